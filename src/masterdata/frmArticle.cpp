/*
 * Shows and edits one row of FART, and holds two rules used beyond the card: the conditions for
 * deleting an article and the tax-inclusive price. The base window drives the card through the
 * overridden methods, which fill the fields from the row, blank them, check them and write them
 * back. The family box is filled from FFAM and speaks in keys, with -1 for no choice throughout.
 * One list of columns serves both the delete and the save, so the two compare the same values.
 */
#include "masterdata/frmArticle.h"
#include "rules/Lookups.h"
#include "kernel/Clock.h"

#include "controls/NimraNumEdit.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "forms/StatusPanels.h"
#include "forms/Widgets.h"
#include "ui/DataSetModel.h"
#include "kernel/db/Query.h"
#include "patterns/frmListTable.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

const QString ArticleInUseMessage =
    QStringLiteral("Cet Article est déjà facturé/acheté ou a subi un mouvement de stock, suppression impossible !");

// Builds a fresh rule at each call, so a caller may change its copy, as the line picker does with
// the questions. The database is fetched inside the check, when it runs, not when the rule is
// built.
DeleteRule ArticleDeleteRule()
{
    DeleteRule rule;
    rule.inUse = [](qint64 id) { return Lookups(DM->db()).IsFuelReferenced(int(id)); };
    rule.usageMessage = ArticleInUseMessage;
    rule.questions = {{QStringLiteral("Etes-vous sûr de vouloir supprimer cet Article ?"), mtWarning},
                      {QStringLiteral("Confirmez la suppression définitive de cet article ?"), mtConfirmation}};
    rule.statements = {QStringLiteral("DELETE FROM FART WHERE ID_ART=:ID")};
    // What the card's save writes back.
    rule.comparedColumns = {QStringLiteral("DESIG"), QStringLiteral("ID_FAM"), QStringLiteral("UM"),
                            QStringLiteral("P_VENTE"), QStringLiteral("P_HA"), QStringLiteral("TVA")};
    return rule;
}

// Works on integers: a price of 10.99 at 19 gives 1099 x 11900 = 13078100, divided by 10000 is
// 1307, so 13.07 where the exact value is 13.0781. A rate of 0 gives factor 10000 and returns the
// price unchanged.
Amount PriceWithTax(Amount price, Amount rate)
{
    // In whole cents and hundredths of a percent, so the cut is exact: no rounding of an
    // intermediate product can push the result to the next cent.
    const __int128 cents = price.toScaled(2);
    const __int128 factor = (Amount(100) + rate).toScaled(2);  // (100 + rate) x 100
    // The product is held in 128 bits because cents times factor can pass 64; it is narrowed after
    // the division has brought it back to cents. Integer division drops the remainder toward zero,
    // so a negative price is cut toward zero too.
    return Amount::fromScaled(int64_t(cents * factor / 10000), 2);
}

namespace {

CardDescription ArticleCard()
{
    CardDescription d;
    d.name = QStringLiteral("frmArticle");
    d.caption = QStringLiteral("Fiche Article");
    d.sql = QStringLiteral("SELECT ID_ART, DESIG, UM,        ID_FAM, P_HA, TVA, P_VENTE FROM FART");
    d.idField = QStringLiteral("ID_ART");
    d.generator = QStringLiteral("GEN_ID_ART");
    d.size = QSize(520, 330);
    d.closeQuestion = DefaultCloseQuestion;
    d.closeAfterSave = false;
    d.cancelOnNo = true;
    d.rightAskedByCommands = true;
    d.addCaption = QStringLiteral("Nouveau");
    d.deleteRule = ArticleDeleteRule();
    // Must follow the assignment of deleteRule, whose column list it copies. A column added to the
    // update in WriteRow belongs in that list, and then also in this select and in those of the
    // lists that use the rule.
    d.writtenColumns = d.deleteRule.comparedColumns;
    return d;
}

} // namespace

TfrmArticle::TfrmArticle(QWidget *owner) : TRecordWindow(owner, ArticleCard())
{
    btnModif = btnEdit;
    btnModif->setObjectName(QStringLiteral("btnModif"));
    btnAdd->setToolTip(QStringLiteral("Ajouter un nouvel article"));
    btnDelete->setToolTip(QStringLiteral("Supprimer l'article"));
    btnNext->setToolTip(QStringLiteral("Article suivant"));
    btnPrior->setToolTip(QStringLiteral("Article précédent"));
    btnMenu->setText(QStringLiteral("&Menu..."));
    btnClose->setToolTip(QStringLiteral("Fermer cet écran"));

    mnAdd->setText(QStringLiteral("Nouveau"));
    mnAdd->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    mnEdit->setText(QStringLiteral("Modifier "));
    mnDelete->setText(QStringLiteral("Supprimer l'article"));
    mnPost->setText(QStringLiteral("Enregistrer"));
    mnCancel->setText(QStringLiteral("Annuler"));
    mnKeyboard = new QAction(QStringLiteral("Afficher le clavier virtuel"), PopMenu);
    mnKeyboard->setObjectName(QStringLiteral("mnKeyboard"));
    PopMenu->insertAction(mnClose, mnKeyboard);
    mnClose->setText(QStringLiteral("Fermer"));
    mnClose->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));

    edDesig = new QLineEdit(pnlMain);
    edDesig->setObjectName(QStringLiteral("edDesig"));
    edDesig->setMaxLength(200);
    TypeInCapitals(edDesig);
    cmbFamille = new QComboBox(pnlMain);
    cmbFamille->setObjectName(QStringLiteral("cmbFamille"));
    cmbFamille->setMinimumWidth(220);
    btnFam = NewButton(pnlMain, QStringLiteral("btnFam"), QStringLiteral("..."), QStringLiteral("Familles Articles"));
    btnFam->setFixedWidth(28);
    auto *familyRow = new QHBoxLayout;
    familyRow->addWidget(cmbFamille);
    familyRow->addWidget(btnFam);
    familyRow->addStretch(1);
    edUM = new QLineEdit(pnlMain);
    edUM->setObjectName(QStringLiteral("edUM"));
    edUM->setMaxLength(20);
    edUM->setMaximumWidth(130);
    TypeInCapitals(edUM);
    edPxVente = NewCompactAmountBox(pnlMain, QStringLiteral("edPxVente"));
    edTVA = NewCompactAmountBox(pnlMain, QStringLiteral("edTVA"));
    edPHA = NewCompactAmountBox(pnlMain, QStringLiteral("edPHA"));

    AddField(QStringLiteral("Désignation : "), edDesig);
    // The family row is a layout holding the box and its button, so it is added to the form
    // directly and its label is tied to the box by hand.
    auto *familyLabel = new QLabel(QStringLiteral("Famille : "), pnlMain);
    familyLabel->setBuddy(cmbFamille);
    Fields->addRow(familyLabel, familyRow);
    AddField(QStringLiteral("U. de mesure : "), edUM);
    AddField(QStringLiteral("Px Vente HT : "), edPxVente);
    AddField(QStringLiteral("T.V.A : "), edTVA);
    AddField(QStringLiteral("Px d'achat : "), edPHA);

    // The sale price with tax, beside the input panel so that it stays readable while the
    // panel is locked for browsing.
    auto *ttcCaption = new QLabel(QStringLiteral("Prix TTC"), this);
    ttcCaption->setObjectName(QStringLiteral("lblPrixTTC"));
    ttcCaption->setAlignment(Qt::AlignCenter);
    ttcCaption->setStyleSheet(QStringLiteral("font-weight: bold; color: #404040;"));
    // A price of a money column raised by its rate may pass the column's digits.
    lblPxTTC = NewFigureLabel(this, QStringLiteral("lblPxTTC"), WidestAmountText(AmountDigits));
    lblPxTTC->setText(QStringLiteral("0.00"));
    lblPxTTC->setAlignment(Qt::AlignCenter);
    lblPxTTC->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-size: 14pt;"));
    auto *ttc = new QVBoxLayout;
    ttc->addStretch(1);
    ttc->addWidget(ttcCaption);
    ttc->addWidget(lblPxTTC);
    ttc->addStretch(2);
    auto *body = new QHBoxLayout;
    // Puts the input panel and the price block side by side in the place the panel had alone. The
    // cast is unchecked: it holds as long as the base window's top layout is a QVBoxLayout.
    auto *outer = static_cast<QVBoxLayout *>(layout());
    const int at = outer->indexOf(pnlMain);
    // The position is taken before this removal, since afterwards the panel can no longer be found
    // in the layout. Removing it from the layout does not delete it or change its parent.
    outer->removeWidget(pnlMain);
    body->addWidget(pnlMain, 1);
    body->addLayout(ttc);
    body->setContentsMargins(0, 0, 12, 0);
    outer->insertLayout(at, body, 1);

    // Each call moves its second widget right behind its first, so the order of the calls matters.
    // Tab then runs through the input fields without stopping at the family button between the
    // family and the unit.
    setTabOrder(edDesig, cmbFamille);
    setTabOrder(cmbFamille, edUM);
    setTabOrder(edUM, edPxVente);
    setTabOrder(edPxVente, edTVA);
    setTabOrder(edTVA, edPHA);

    connect(btnFam, &QPushButton::clicked, this, Command(this, &TfrmArticle::btnFamClick));
    // Enter in the designation, the unit or the family goes to the family box.
    Behaviour->shortCut = [this](QKeyEvent *e) {
        const bool enter = IsEnterKey(e);
        QWidget *focus = focusWidget();
        if (enter && (focus == edDesig || focus == edUM || focus == cmbFamille)) {
            cmbFamille->setFocus();
            return true;
        }
        return false;
    };
}

// The card lives on the stack for the length of the modal run, and the id must be set before that
// run starts. Nothing is returned, so callers reload what they show.
void TfrmArticle::Show(QWidget *owner, qint64 id)
{
    TfrmArticle card(owner);
    card.CurrentId = id;
    Modal::exec(&card);
}

void TfrmArticle::BeforeShow()
{
    StatusBar->setPanel(0, CurrentUserName);
    StatusBar->setPanel(1, QString::number(ExerciseYear));
}

void TfrmArticle::OpenLookups()
{
    OpenFamilies();
}

// Refills the family box and keeps the choice by key, not by position, since an added or renamed
// family can shift the order by LIBELLE. If the chosen family is gone, the box ends with no choice
// and CheckFields will refuse the save.
void TfrmArticle::OpenFamilies()
{
    // Read before clear(), which drops the current choice.
    const int chosen = FamilyId();
    cmbFamille->clear();
    DataSet families = Query(DM->db(), QStringLiteral("SELECT * FROM FFAM ORDER BY LIBELLE")).open();
    for (families.first(); !families.eof(); families.next())
        cmbFamille->addItem(families.field(QStringLiteral("LIBELLE")).asString(),
                            families.field(QStringLiteral("ID_FAM")).isNull()
                                ? QVariant()
                                : QVariant(families.field(QStringLiteral("ID_FAM")).asInteger()));
    // Needed even when nothing was chosen: Qt selects the first item added to an empty combo box,
    // and -1 undoes that.
    SetFamilyId(chosen);
}

// An item whose ID_FAM is null carries an invalid QVariant and so reads as -1, the same as no
// choice.
int TfrmArticle::FamilyId() const
{
    const QVariant key = cmbFamille->currentData();
    return key.isValid() ? key.toInt() : -1;
}

// A negative id clears the choice without a search. An id that no item carries gives -1 from
// findData and clears it as well.
void TfrmArticle::SetFamilyId(int id)
{
    cmbFamille->setCurrentIndex(id < 0 ? -1 : cmbFamille->findData(qlonglong(id)));
}

// Fills the card from the current row, or blanks it when there is none; the row is not touched in
// that second case.
void TfrmArticle::ShowFields(bool hasRow)
{
    if (!hasRow) {
        edDesig->clear();
        edUM->clear();
        SetFamilyId(-1);
        edPxVente->setAsCurrency(Amount());
        edTVA->setAsCurrency(Amount());
        edPHA->setAsCurrency(Amount());
        lblPxTTC->setText(QStringLiteral("0.00"));
        return;
    }
    const DataSet &row = Rows();
    edDesig->setText(row.field(QStringLiteral("DESIG")).asString());
    edUM->setText(row.field(QStringLiteral("UM")).asString());
    // A null family becomes -1, so the box shows no choice instead of looking for a key 0.
    SetFamilyId(row.field(QStringLiteral("ID_FAM")).isNull() ? -1 : int(row.field(QStringLiteral("ID_FAM")).asInteger()));
    const Amount price = row.field(QStringLiteral("P_VENTE")).asAmount();
    const Amount rate = row.field(QStringLiteral("TVA")).asAmount();
    edPxVente->setAsCurrency(price);
    edTVA->setAsCurrency(rate);
    edPHA->setAsCurrency(row.field(QStringLiteral("P_HA")).asAmount());
    // Computed from the price and rate of the row just read, not from the boxes, so the figure
    // stands for the stored article.
    lblPxTTC->setText(FormatAmount(PriceWithTax(price, rate)).trimmed());
}

// Prepares the fields for a new article. It differs from the blank state in ShowFields by the
// unit, which is proposed as U.
void TfrmArticle::ClearFields()
{
    lblPxTTC->setText(QStringLiteral("0.00"));
    SetFamilyId(-1);
    edDesig->clear();
    edUM->setText(QStringLiteral("U"));
    edPxVente->setAsCurrency(Amount());
    edTVA->setAsCurrency(Amount());
    edPHA->setAsCurrency(Amount());
}

QWidget *TfrmArticle::FirstField()
{
    return edDesig;
}

// The family is the one field tested here. Without this test WriteRow would bind the -1 of an
// empty choice as ID_FAM.
bool TfrmArticle::CheckFields()
{
    if (FamilyId() < 0) {
        ShowInfo(QStringLiteral("La famille article est manquante !"));
        cmbFamille->setFocus();
        return false;
    }
    return true;
}

// Writes the fields as a new row or over the row that was read. The values shown when the row was
// read are taken first, because the update's condition is built from them.
qint64 TfrmArticle::WriteRow(bool insert, qint64 id)
{
    const RowAsRead read = AsRead();
    // The update's WHERE goes beyond the key: unchanged() is appended to it, and the same object
    // must later bind its values to the query.
    Query q(DM->db(), insert ? QStringLiteral("INSERT INTO FART        (ID_ART, DESIG, ID_FAM,        P_VENTE, P_HA, TVA,        "
                                              "UM, ID_USER, DATEC, DATEM ) VALUES(:ID_ART, :DESIG, :ID_FAM,        "
                                              ":P_VENTE, :P_HA, :TVA,        :UM, :ID_USER, :DATEC, :DATEM )")
                             : QStringLiteral("UPDATE FART SET        DESIG=:DESIG,        ID_FAM=:ID_FAM,        UM=:UM,        "
                                              "P_VENTE=:P_VENTE,         P_HA=:P_HA,         TVA=:TVA,         "
                                              "ID_USER=:ID_USER,        DATEM=:DATEM WHERE ID_ART=:ID_ART")
                                                + read.unchanged());
    // Read once, so that DATEC and DATEM of a new row hold the same day even if the save runs over
    // midnight.
    const QDate today = Today();
    q.setParam(QStringLiteral("ID_ART"), id);
    q.setParam(QStringLiteral("DESIG"), edDesig->text().toUpper());
    q.setParam(QStringLiteral("UM"), edUM->text());
    q.setParam(QStringLiteral("ID_FAM"), FamilyId());
    q.setParam(QStringLiteral("P_VENTE"), edPxVente->AsCurrency());
    q.setParam(QStringLiteral("P_HA"), edPHA->AsCurrency());
    q.setParam(QStringLiteral("TVA"), edTVA->AsCurrency());
    q.setParam(QStringLiteral("ID_USER"), CurrentUserName);
    // The creation date has a placeholder in the insert alone; an update leaves the stored one as
    // it is.
    if (insert)
        q.setParam(QStringLiteral("DATEC"), today);
    q.setParam(QStringLiteral("DATEM"), today);
    read.bind(q);
    return WriteCardRow(q, insert, id);
}

// The families may have been changed in the list window, so the box is filled again once it
// returns, and the article's own choice is kept.
void TfrmArticle::btnFamClick()
{
    TfrmListTable::Open(this, QStringLiteral("FFAM"), QStringLiteral("ID_FAM"), QStringLiteral("Familles Articles"),
                        QStringLiteral("mnFamille"));
    OpenFamilies();
}
