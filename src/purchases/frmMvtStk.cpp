/*
 * Describes the adjustment card to its base class, adds an article row above the inherited
 * movement fields, and writes the result through Stock. The base drives browsing and editing and
 * calls back here to show, clear, check and write the fields. ArticleId and the code box go
 * together: showing a row, clearing and picking set both, and the check before a save takes the id
 * from the box again. The first showing decides between the requested adjustment and a new one.
 */
#include "purchases/frmMvtStk.h"
#include "rules/Stock.h"
#include "rules/Lookups.h"

#include "controls/NimraNumEdit.h"
#include "ui/Colors.h"
#include "ui/Command.h"
#include "kernel/Globals.h"
#include "session/DataModule.h"
#include "ui/Modal.h"
#include "forms/ActionStamp.h"
#include "forms/Widgets.h"
#include "kernel/db/Query.h"
#include "masterdata/frmListArticle.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

CardDescription TfrmMvtStk::Description()
{
    CardDescription d;
    d.name = QStringLiteral("frmMvtStk");
    d.caption = QStringLiteral("Régularisation des Stocks");
    d.rightsKey = QStringLiteral("mnRegulStock");
    // Any stable order will do for previous and next.
    d.sql = QStringLiteral("SELECT * FROM MVT_STK ORDER BY ID_MVT");
    // This column is the identity compared in showEvent through CurrentId, and the order of the
    // query above follows it.
    d.idField = QStringLiteral("ID_MVT");
    d.generator = QStringLiteral("GEN_ID_MVT_STK");
    d.size = QSize(600, 300);
    d.closeQuestion = DefaultCloseQuestion;
    // Yes saves and the window stays, in browse; No closes without saving.
    d.closeAfterSave = false;
    d.cancelOnNo = true;
    // The commands answer their buttons and menu only; the status bar holds the login and
    // the year, no state.
    d.commandKeys = false;
    d.statePanel = false;
    d.rightAskedByCommands = true;
    // A save the server refused reads the rows again and shows them in browse.
    d.browseAfterFailedSave = true;
    // The deletion statement and the written columns both come from Stock, which also does the
    // writing in WriteRow, so the table's rules stay in one place.
    d.deleteRule.statements = {Stock::AdjustmentDeletion(QStringLiteral("MVT_STK"))};
    d.writtenColumns = Stock::AdjustmentColumns(QStringLiteral("ID_ART"));
    return d;
}

TfrmMvtStk::TfrmMvtStk(QWidget *owner) : TStockMovementCard(owner, Description())
{
    btnPrior->setToolTip(QStringLiteral("Enregistrement précédent"));
    btnNext->setToolTip(QStringLiteral("Enregistrement suivant"));
    btnAdd->setToolTip(QStringLiteral("Ajouter une nouvelle régul"));
    btnEdit->setToolTip(QStringLiteral("Modifier les informations"));
    btnDelete->setToolTip(QStringLiteral("Supprimer la régul"));
    btnPost->setToolTip(QStringLiteral("Valider les informations"));
    btnCancel->setToolTip(QStringLiteral("Annuler les modifications"));
    btnClose->setToolTip(QStringLiteral("Fermer"));
    mnAdd->setText(QStringLiteral("Nouveau"));
    mnDelete->setText(QStringLiteral("Supprimer"));
    mnPost->setText(QStringLiteral("Enregistrer"));
    mnCancel->setText(QStringLiteral("Annuler"));
    mnClose->setText(QStringLiteral("Quitter"));
    // Inserted before mnPost, which parts the adding and deleting entries from the saving ones.
    PopMenu->insertSeparator(mnPost);

    // The article row is a panel of its own: the card's edit colours leave its code box grey.
    auto *pnlArt = new QWidget(pnlMain);
    pnlArt->setObjectName(QStringLiteral("pnlArt"));
    edCodeArt = new QLineEdit(pnlArt);
    edCodeArt->setObjectName(QStringLiteral("edCodeArt"));
    edCodeArt->setReadOnly(true);
    edCodeArt->setFocusPolicy(Qt::NoFocus);
    edCodeArt->setFixedWidth(70);
    SetControlColor(edCodeArt, DisabledEditColor);
    lDesig = new QLabel(pnlArt);
    lDesig->setObjectName(QStringLiteral("lDesig"));
    QFont bold = lDesig->font();
    bold.setBold(true);
    lDesig->setFont(bold);
    lDesig->setMinimumWidth(260);
    btnGetArt = new QPushButton(QStringLiteral("..."), pnlArt);
    btnGetArt->setObjectName(QStringLiteral("btnGetArt"));
    btnGetArt->setToolTip(QStringLiteral("Choisir l'article (F3)"));
    btnGetArt->setFixedWidth(26);
    // Out of the tab order, like the code box: the keyboard reaches the picker by F3, bound below.
    btnGetArt->setFocusPolicy(Qt::NoFocus);
    btnGetArt->setAutoDefault(false);
    auto *articleRow = new QHBoxLayout(pnlArt);
    articleRow->setContentsMargins(0, 0, 0, 0);
    articleRow->setSpacing(4);
    articleRow->addWidget(edCodeArt);
    articleRow->addWidget(btnGetArt);
    articleRow->addWidget(lDesig, 1);
    auto *articleCaption = new QLabel(QStringLiteral("Article : "), pnlMain);
    articleCaption->setBuddy(edCodeArt);
    Fields->addRow(articleCaption, pnlArt);
    AddMovementFields(QStringLiteral("Prix Unit.: "));

    connect(btnGetArt, &QPushButton::clicked, this, Command(this, &TfrmMvtStk::btnGetArtClick));
    Behaviour->bindKey(QKeySequence(Qt::Key_F3), [this] { btnGetArtClick(); });
}

void TfrmMvtStk::BeforeShow()
{
    // MovementId is another name for CurrentId, which changes as the card moves between rows. The
    // requested id is copied before that, so that showEvent can tell whether the row now shown is
    // the one asked for.
    m_requested = MovementId;
}

void TfrmMvtStk::showEvent(QShowEvent *e)
{
    TStockMovementCard::showEvent(e);
    // Qt can send several show events in a window's life, for instance after it was hidden. Only
    // the first may start a new adjustment; a later one would disturb the row being worked on.
    if (m_opened)
        return;
    m_opened = true;
    // An adjustment that is not stored (0 and -1 included) opens a new one.
    if (m_requested <= 0 || !HasRow() || CurrentId != m_requested)
        RunCommand([this] { btnAddClick(); });
}

// Without a row the id falls back to -1 and the texts are emptied, so no article of a former row
// lingers. The designation is looked up by id, as the query reads MVT_STK alone.
void TfrmMvtStk::ShowFields(bool hasRow)
{
    ArticleId = hasRow ? Rows().field(QStringLiteral("ID_ART")).asInteger() : -1;
    edCodeArt->setText(hasRow ? QString::number(ArticleId) : QString());
    lDesig->setText(hasRow ? Lookups(DM->db()).ArticleDesignation(int(ArticleId)) : QString());
    ShowMovementFields(hasRow);
}

void TfrmMvtStk::ClearFields()
{
    ArticleId = -1;
    edCodeArt->clear();
    lDesig->clear();
    ClearMovementFields();
}

QWidget *TfrmMvtStk::FirstField()
{
    return edQte;
}

QWidget *TfrmMvtStk::EditField()
{
    return edDate;
}

// Cancelling, or a choice without a positive id, leaves the article and the price untouched. An
// accepted choice replaces a unit price already typed with the article's purchase price, even when
// the same article is picked again.
void TfrmMvtStk::btnGetArtClick()
{
    TfrmListArticle picker(this);
    picker.PickerMode = true;
    picker.SelectedId = ArticleId;
    if (Modal::exec(&picker) != QDialog::Accepted || picker.SelectedId <= 0)
        return;
    ArticleId = picker.SelectedId;
    edCodeArt->setText(QString::number(ArticleId));
    lDesig->setText(picker.SelectedLabel);
    edPu->setAsCurrency(picker.SelectedPurchasePrice);
    edDate->setFocus();
}

// The article is checked first, then the inherited movement fields. The code is parsed from the
// box, so an empty text, a text that is no number and a number too large for 64 bits are all
// refused before ArticleId is touched.
bool TfrmMvtStk::CheckFields()
{
    if (edCodeArt->text().trimmed().isEmpty())
        return RefuseSave(QStringLiteral("L'article à régulariser est manquant !"), edCodeArt);
    bool isNumber = false;
    const qint64 id = edCodeArt->text().trimmed().toLongLong(&isNumber);
    if (!isNumber)
        return RefuseSave(QStringLiteral("Le code article à régulariser est incorrect !"), edCodeArt);
    ArticleId = id;
    return CheckMovementFields();
}

// The caller supplies the id for an insert as well as for a change, and gets the same one back.
// Movement() carries the typed values and AsRead() the row as it was read.
qint64 TfrmMvtStk::WriteRow(bool insert, qint64 id)
{
    Stock(DM->db()).WriteArticleAdjustment(ActionStamp(), insert, id, ArticleId, Movement(), AsRead());
    return id;
}
