/*
 * Drives the lists and cards of both partner tables from one PartnerKind record, which supplies
 * the table names, messages and limits to the delete rule, the duplicate check and the card's
 * boxes. The card's constructor makes the shared boxes and LayOutFields() places them later,
 * together with those of the derived card. OpenLookups() has to fill the region box before
 * ShowFields() can select a region in it. On a save, CheckFields() corrects the boxes in place and
 * WriteRow() binds what they then hold, so the check must come first.
 */
#include "masterdata/Partners.h"
#include "rules/Accounts.h"
#include "kernel/Clock.h"

#include "controls/NimraNumEdit.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Messages.h"
#include "forms/StatusPanels.h"
#include "forms/WindowRegistry.h"
#include "forms/Widgets.h"
#include "kernel/db/Query.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QColor ReadOnlyGrey(242, 242, 242);
// Shared by OpenLookups() and btnWilClick(), so the region box keeps the same content and order
// after a reload.
const QString Regions = QStringLiteral("SELECT * FROM T_WIL ORDER BY LIBELLE");

} // namespace

// The values are positional and follow the member order of PartnerKind. Nearly all are strings, so
// two swapped neighbours would still compile and, for instance, send the delete to another table.
const PartnerKind CustomerKind{
    QStringLiteral("FCL"),
    QStringLiteral("ID_CLIENT"),
    QStringLiteral("mnListClient"),
    QStringLiteral("GEN_ID_CLIENT"),
    QStringLiteral("FENT"),
    QStringLiteral("FVCR"),
    QStringLiteral("Ce Client a déjà des Factures !\rSuppression impossible."),
    QStringLiteral("FENT_L"),
    QStringLiteral("Ce Client a déjà des Bons de Livraison !\rSuppression impossible."),
    QStringLiteral("Le nom du client est manquant !"),
    QStringLiteral("Un client portant ce nom existe déjà !\rVoulez-vous continuer ?"),
    299,
    true,
    QStringLiteral("frmClient"),
    QStringLiteral("Fiche Client"),
    QStringLiteral("SELECT * FROM FCL ORDER BY NOM"),
    {QStringLiteral("NIS"), QStringLiteral("CREDIT_MAX"), QStringLiteral("ID_FAM")},
};

// The `false` after the name length makes the card leave out the length limits of the telephone,
// fax, RC, MF and AI boxes, and take its balance from SupplierBalanceAt().
const PartnerKind SupplierKind{
    QStringLiteral("FFR"),
    QStringLiteral("ID_FOUR"),
    QStringLiteral("mnFournisseur"),
    QStringLiteral("GEN_ID_TABLE"),
    QStringLiteral("FENT_H"),
    QStringLiteral("FVFR"),
    QStringLiteral("Ce fournisseur a déjà des Factures !\rSuppression impossible."),
    QStringLiteral("FENT_B"),
    QStringLiteral("Ce fournisseur a déjà des Bordereaux !\rSuppression impossible."),
    QStringLiteral("Le nom du fournisseur est manquant !"),
    QStringLiteral("Un fournisseur portant ce nom existe déjà !\rVoulez-vous continuer ?"),
    59,
    false,
    QStringLiteral("frmFour"),
    QStringLiteral("Fiche Fournisseur"),
    QStringLiteral("SELECT * FROM FFR"),
    {QStringLiteral("EMAIL"), QStringLiteral("SITE")},
};

// Works on a copy and shifts each letter by the distance between 'a' and 'A': 'b' is 98, 98 - 97 +
// 65 = 66, which is 'B'. "Société" becomes "SOCIéTé".
QString UpperCaseAscii(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return out;
}

// Table and column names are spliced into the texts because SQL parameters can stand for values
// only; the partner's key stays the parameter :ID. The list and the card both take their rule from
// here, so they refuse a delete on the same grounds.
DeleteRule PartnerDeleteRule(const PartnerKind &kind)
{
    DeleteRule rule;
    // %1 is used twice: for a customer this gives SELECT ID_CLIENT FROM FENT WHERE ID_CLIENT=:ID.
    rule.usageSql = QStringLiteral("SELECT %1 FROM %2 WHERE %1=:ID").arg(kind.idField, kind.invoices);
    rule.usageMessage = kind.inUseMessage;
    // Notes and slips left pointing at no partner would lose their customer or supplier.
    rule.moreUsage = {{QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE %1=:ID").arg(kind.idField, kind.notes),
                       kind.notesInUseMessage}};
    // The payments come before the partner, so that no step leaves payments naming a partner
    // already gone.
    rule.statements = {QStringLiteral("DELETE FROM %1 WHERE %2=:ID").arg(kind.payments, kind.idField),
                       QStringLiteral("DELETE FROM %1 WHERE %2=:ID").arg(kind.table, kind.idField)};
    // What the card's save writes back. The current balance is kept by the partner's
    // documents and payments, not by its card.
    rule.comparedColumns = QStringList{QStringLiteral("NOM"), QStringLiteral("ADR"), QStringLiteral("ID_WIL"),
                                       QStringLiteral("TEL"), QStringLiteral("FAX"), QStringLiteral("RC"),
                                       QStringLiteral("MF"),  QStringLiteral("AI"),  QStringLiteral("OLDSOLDE")}
                           + kind.ownColumns;
    return rule;
}

// The index is tested first because an empty box has no data, and an invalid QVariant converts to
// 0, which would look like a key instead of -1.
qint64 LookupKey(const QComboBox *box)
{
    return box->currentIndex() < 0 ? -1 : box->currentData().toLongLong();
}

// findData() answers -1 for a key that is not listed, and setCurrentIndex(-1) deselects, so both
// cases end with an empty choice.
void SetLookupKey(QComboBox *box, qint64 key)
{
    box->setCurrentIndex(key < 0 ? -1 : box->findData(key));
}

void LoadLookup(QComboBox *box, const QString &sql, const QString &keyField, const QString &labelField)
{
    // Read before clear(), which drops the selection along with the items.
    const qint64 chosen = LookupKey(box);
    box->clear();
    DataSet rows = Query(DM->db(), sql).open();
    for (rows.first(); !rows.eof(); rows.next())
        box->addItem(rows.field(labelField).asString(), rows.field(keyField).asInteger());
    // Also needed when nothing was chosen: Qt makes the first item added to an empty box the
    // current one, and -1 undoes that.
    SetLookupKey(box, chosen);
}

// ---------------------------------------------------------------------------------------

TPartnerList::TPartnerList(QWidget *owner, const PartnerKind &kind, ListDescription description)
    : TListWindow(owner, std::move(description)), Kind(kind)
{
    // Each opening starts without a filter.
    TypeAheadText().clear();
    // Only the delete button deletes here: the popup's item stays without an action.
    disconnect(mnDelete, &QAction::triggered, this, nullptr);
}

// Fills in the part that depends on the kind alone; the caller completes the result before handing
// it to the constructor. The label and the search both use NOM, so the column searched is also the
// one that names a row.
ListDescription TPartnerList::PartnerDescription(const PartnerKind &kind)
{
    ListDescription d;
    d.rightsKey = kind.rightsKey;
    d.idField = kind.idField;
    d.labelField = QStringLiteral("NOM");
    d.size = QSize(620, 460);
    d.panelWidths = {120, 60, 110, 100};
    d.yearInPanel1 = true;
    d.countPanel = 2;
    d.search = SearchKind::TypeAhead;
    d.searchField = QStringLiteral("NOM");
    d.searchBox = true;
    d.zebra = QColor(245, 245, 245);
    d.wordWrap = true;
    d.editButton = QStringLiteral("btnEdit");
    d.deleteRule = PartnerDeleteRule(kind);
    return d;
}

// ---------------------------------------------------------------------------------------

CardDescription TPartnerCard::PartnerDescription(const PartnerKind &kind)
{
    CardDescription d;
    d.name = kind.cardName;
    d.caption = kind.cardCaption;
    d.sql = kind.cardSql;
    d.rightsKey = kind.rightsKey;
    d.idField = kind.idField;
    d.generator = kind.generator;
    d.closeQuestion = DefaultCloseQuestion;
    // Yes saves and the card stays open on what was saved.
    d.closeAfterSave = false;
    // Goes with the constructor, which hides the previous and next buttons.
    d.hasNavigation = false;
    d.rightAskedByCommands = true;
    d.deleteRule = PartnerDeleteRule(kind);
    // One list serves both purposes: a column added to the rule's compared columns, or to the
    // kind's ownColumns, counts as written by the card too.
    d.writtenColumns = d.deleteRule.comparedColumns;
    return d;
}

// Creates the shared boxes but gives them no place: the derived card first makes its own fields,
// then calls LayOutFields(). `kind` is kept as a reference and must outlive the card.
TPartnerCard::TPartnerCard(QWidget *owner, const PartnerKind &kind, CardDescription description)
    : TRecordWindow(owner, std::move(description)), Kind(kind)
{
    // No new button: btnModif and edit button are the same object under a second name, as are
    // stBar and the status bar below. Setting the object name changes what a search by name finds.
    btnModif = btnEdit;
    btnModif->setObjectName(QStringLiteral("btnModif"));
    stBar = StatusBar;
    stBar->setObjectName(QStringLiteral("stBar"));
    btnPrior->hide();
    btnNext->hide();
    btnPost->setToolTip(QStringLiteral("Valider les informations"));
    btnCancel->setToolTip(QStringLiteral("Annuler les modifications"));
    btnModif->setToolTip(QStringLiteral("Modifier les informations"));
    btnClose->setToolTip(QStringLiteral("Fermer cet écran"));
    // The partner cards' popup items have no keys: Ctrl+Z and the others stay the boxes'.
    for (QAction *item : {mnAdd, mnEdit, mnDelete, mnPost, mnCancel, mnClose})
        item->setShortcut(QKeySequence());

    // A maxLength of 0 leaves Qt's own default limit in place; it does not mean an empty box.
    auto text = [this](const QString &name, int maxLength = 0) {
        auto *box = new QLineEdit(pnlMain);
        box->setObjectName(name);
        if (maxLength > 0)
            box->setMaxLength(maxLength);
        return box;
    };
    edCode = text(QStringLiteral("edCode"));
    edCode->setMaximumWidth(90);
    // 299 characters for a customer, 59 for a supplier.
    edRS = text(QStringLiteral("edRS"), kind.nameLength);
    edAdr = text(QStringLiteral("edAdr"), 59);
    cmbWil = new QComboBox(pnlMain);
    cmbWil->setObjectName(QStringLiteral("cmbWil"));
    btnWil = new QPushButton(QStringLiteral("..."), pnlMain);
    btnWil->setObjectName(QStringLiteral("btnWil"));
    // Customers' boxes hold what their columns hold; the supplier's columns refuse a longer
    // text themselves.
    const int limit30 = kind.customer ? 30 : 0, limit20 = kind.customer ? 20 : 0;
    edTel = text(QStringLiteral("edTel"), limit30);
    edFax = text(QStringLiteral("edFax"), limit30);
    edRC = text(QStringLiteral("edRC"), limit20);
    edMF = text(QStringLiteral("edMF"), limit20);
    edAI = text(QStringLiteral("edAI"), limit20);
    for (QLineEdit *box : {edTel, edFax, edRC, edMF, edAI})
        box->setMaximumWidth(220);
    edSoldeAnt = NewCompactAmountBox(pnlMain, QStringLiteral("edSoldeAnt"));
    // A sum over the partner's whole history.
    edSoldeAct = NewCompactAmountBox(pnlMain, QStringLiteral("edSoldeAct"), 2, AmountDigits);
    edSoldeAct->setToolTip(QStringLiteral("Double-cliquer pour calculer le solde"));
    // The box has no double-click signal to connect to here, so eventFilter() watches for the
    // event.
    edSoldeAct->installEventFilter(this);

    connect(btnWil, &QPushButton::clicked, this, Command(this, &TPartnerCard::btnWilClick));
}

// Returns the new panel, not the box: the caller must lay out the panel, which has become the
// box's parent.
QWidget *TPartnerCard::ReadOnlyBox(QLineEdit *box)
{
    // Held in a panel of its own, the box is out of reach of the card's colouring: grey
    // and readable whether the card is browsed or edited.
    auto *holder = new QWidget(pnlMain);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    box->setParent(holder);
    box->setReadOnly(true);
    // The Tab key passes over a box that cannot be typed in.
    box->setFocusPolicy(Qt::NoFocus);
    QPalette pal = box->palette();
    // Qt keeps separate colours for each state. Setting the three groups alike stops a disabled
    // box from fading its text.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(g, QPalette::Base, ReadOnlyGrey);
        pal.setColor(g, QPalette::Text, pal.color(QPalette::Active, QPalette::Text));
    }
    box->setPalette(pal);
    box->setAutoFillBackground(true);
    row->addWidget(box);
    // Takes up the spare width, so that a box with a maximum width, such as edCode with 90, stays
    // at the left.
    row->addStretch(1);
    return holder;
}

// Rows are appended in call order, so this is to be called once, after the derived card has made
// the fields it passes in. An empty list simply adds nothing at its place.
void TPartnerCard::LayOutFields(const QList<CardRow> &afterName, const QList<CardRow> &afterFax,
                                const QList<CardRow> &afterAI)
{
    auto add = [this](const CardRow &r) {
        if (!r.button) {
            AddField(r.caption, r.field);
            return;
        }
        // The box and its button stay children of the panel: the box is coloured with the
        // other boxes, and both are locked with the panel while the card is browsed.
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        // The button stays narrow and out of the Tab order, while the box's stretch of 1 gives it
        // the remaining width.
        r.button->setFixedWidth(28);
        r.button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(r.field, 1);
        row->addWidget(r.button);
        auto *label = new QLabel(r.caption, pnlMain);
        label->setBuddy(r.field);
        Fields->addRow(label, row);
    };
    auto addAll = [&](const QList<CardRow> &rows) {
        for (const CardRow &r : rows)
            add(r);
    };
    add({QStringLiteral("Code : "), ReadOnlyBox(edCode)});
    add({QStringLiteral("Nom/R.Soc.: "), edRS});
    addAll(afterName);
    add({QStringLiteral("Adresse : "), edAdr});
    add({QStringLiteral("Wilaya : "), cmbWil, btnWil});
    add({QStringLiteral("Téléphone : "), edTel});
    add({QStringLiteral("Fax : "), edFax});
    addAll(afterFax);
    add({QStringLiteral("R.C : "), edRC});
    add({QStringLiteral("M.F : "), edMF});
    add({QStringLiteral("A.I : "), edAI});
    addAll(afterAI);

    auto *heading = new QLabel(QStringLiteral("Soldes"), pnlMain);
    heading->setObjectName(QStringLiteral("lSoldes"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    Fields->addRow(heading);
    add({QStringLiteral("Antérieur : "), edSoldeAnt});
    add({QStringLiteral("Actuel : "), ReadOnlyBox(edSoldeAct)});
    // Comes last because the size hint depends on the rows just added. The width is at least 520
    // and the height follows the content: a hint of 480 x 610 gives 520 x 610.
    setFixedSize(sizeHint().expandedTo(QSize(520, 0)));
}

// The result is always false, so a check can show the message and fail in one `return
// Refuse(...)`.
bool TPartnerCard::Refuse(const QString &message, QWidget *field)
{
    ShowInfo(message);
    field->setFocus();
    return false;
}

// Any answer other than Yes counts as a refusal.
bool TPartnerCard::GoOn(const QString &question, QWidget *field)
{
    if (ShowMessageBox(question, mtConfirmation, mbYes | mbNo) == mrYes)
        return true;
    field->setFocus();
    return false;
}

void TPartnerCard::OpenLookups()
{
    stBar->setPanel(0, DbUser);
    stBar->setPanel(1, QString::number(ExerciseYear));
    // Selecting a region finds listed keys only, so this list must be there before ShowFields()
    // runs.
    LoadLookup(cmbWil, Regions, QStringLiteral("ID_WIL"), QStringLiteral("LIBELLE"));
}

// Without a row, texts become empty, the region is deselected and amounts take their default
// value; the derived card gets the same flag for its own fields.
void TPartnerCard::ShowFields(bool hasRow)
{
    const DataSet &r = Rows();
    auto text = [&](const char *field) { return hasRow ? r.field(QString::fromLatin1(field)).asString() : QString(); };
    edCode->setText(hasRow ? QString::number(r.field(Kind.idField).asInteger()) : QString());
    edRS->setText(text("NOM"));
    edAdr->setText(text("ADR"));
    // A null region is turned into -1 explicitly, so that it deselects and is not searched for as
    // a key.
    SetLookupKey(cmbWil, hasRow && !r.field(QStringLiteral("ID_WIL")).isNull() ? r.field(QStringLiteral("ID_WIL")).asInteger() : -1);
    edTel->setText(text("TEL"));
    edFax->setText(text("FAX"));
    edRC->setText(text("RC"));
    edMF->setText(text("MF"));
    edAI->setText(text("AI"));
    edSoldeAnt->setAsCurrency(hasRow ? r.field(QStringLiteral("OLDSOLDE")).asAmount() : Amount());
    // Shows the stored balance, replacing a figure that a double-click may have calculated.
    edSoldeAct->setAsCurrency(hasRow ? r.field(QStringLiteral("CURSOLDE")).asAmount() : Amount());
    ShowOwnFields(hasRow);
}

void TPartnerCard::ClearFields()
{
    // With no current partner, a double-click on the balance does nothing.
    CurrentId = -1;
    for (QLineEdit *box : {edCode, edRS, edAdr, edTel, edFax, edRC, edMF, edAI})
        box->clear();
    cmbWil->setCurrentIndex(-1);
    edSoldeAnt->setAsCurrency(Amount());
    edSoldeAct->setAsCurrency(Amount());
    ClearOwnFields();
}

// For a customer the statement reads SELECT ID_CLIENT, NOM FROM FCL WHERE ID_CLIENT<>:ID_CLIENT
// AND NOM=:NOM. The key's column name doubles as its parameter name, which is why Kind.idField is
// bound below.
bool TPartnerCard::IsNameTaken(qint64 id, const QString &name)
{
    Query q(DM->db(), QStringLiteral("SELECT %1, NOM FROM %2 WHERE %1<>:%1 AND NOM=:NOM").arg(Kind.idField, Kind.table));
    q.setParam(Kind.idField, id);
    q.setParam(QStringLiteral("NOM"), name);
    return !q.open().isEmpty();
}

// Runs from the shared fields to the derived card's, and stops at the first refusal, with the
// focus on the field concerned.
bool TPartnerCard::CheckFields()
{
    // Written back to the box because both the duplicate search and WriteRow() read it from there:
    // "  sarl Béta " becomes "SARL BéTA". A name of blanks ends up empty and is refused next.
    edRS->setText(UpperCaseAscii(edRS->text()).trimmed());
    if (edRS->text().isEmpty())
        return Refuse(Kind.nameMissing, edRS);
    // A changed card leaves its own row out of the search, otherwise saving it under the same name
    // would report itself as a duplicate. A new card has no row to leave out.
    const qint64 self = EditMode() == QLatin1String("I") ? -1 : CurrentId;
    // A duplicate is a warning, not a ban: the question appears only when the name is found, and
    // Yes lets the save continue.
    if (IsNameTaken(self, edRS->text()) && !GoOn(Kind.nameTaken, edRS))
        return false;
    edAdr->setText(edAdr->text().trimmed());
    return CheckOwnFields();
}

// Parameters are bound by name, so InsertSql() and UpdateSql() of the derived card must use the
// names given here, with the key under Kind.idField.
qint64 TPartnerCard::WriteRow(bool insert, qint64 id)
{
    const RowAsRead read = AsRead();
    // The text of read.unchanged() is appended directly, so UpdateSql() must end where it can be
    // continued. An insert gets no such addition.
    Query q(DM->db(), insert ? InsertSql() : UpdateSql() + read.unchanged());
    read.bind(q);
    // Read once, so that DATEM and DATEC of a new row cannot differ around midnight.
    const QDate today = Today();
    q.setParam(Kind.idField, id);
    q.setParam(QStringLiteral("NOM"), edRS->text());
    q.setParam(QStringLiteral("ADR"), edAdr->text());
    // Without a chosen region this stores -1, which ShowFields() shows as an empty box again.
    q.setParam(QStringLiteral("ID_WIL"), LookupKey(cmbWil));
    q.setParam(QStringLiteral("TEL"), edTel->text());
    q.setParam(QStringLiteral("FAX"), edFax->text());
    q.setParam(QStringLiteral("RC"), edRC->text());
    q.setParam(QStringLiteral("MF"), edMF->text());
    q.setParam(QStringLiteral("AI"), edAI->text());
    q.setParam(QStringLiteral("OLDSOLDE"), edSoldeAnt->AsCurrency());
    // The audit column records the database login, not the program's user.
    q.setParam(QStringLiteral("ID_USER"), DbUser);
    q.setParam(QStringLiteral("DATEM"), today);
    // DATEC is bound for an insert only, so it belongs in InsertSql() and not in UpdateSql().
    if (insert)
        q.setParam(QStringLiteral("DATEC"), today);
    // The derived card's parameters have to be bound before WriteCardRow() gets the query.
    BindOwnFields(q);
    return WriteCardRow(q, insert, id);
}

bool TPartnerCard::eventFilter(QObject *o, QEvent *e)
{
    // Returning true consumes the double-click, so the box does not also select text; other events
    // go on to the base class.
    if (o == edSoldeAct && e->type() == QEvent::MouseButtonDblClick) {
        RunCommand([this] { edSoldeActDblClick(); });
        return true;
    }
    return TRecordWindow::eventFilter(o, e);
}

void TPartnerCard::edSoldeActDblClick()
{
    // A card without a stored partner has no key to calculate a balance for.
    if (CurrentId < 0)
        return;
    const QDate today = Today();
    Accounts accounts(DM->db(), ExerciseYear);
    const Amount balance = Kind.customer ? accounts.ClientBalanceAt(int(CurrentId), today, QTime(0, 0))
                                         : accounts.SupplierBalanceAt(int(CurrentId), today, QTime(0, 0));
    // Changes the box alone: WriteRow() does not bind CURSOLDE, and the next ShowFields() puts the
    // stored figure back.
    edSoldeAct->setText(FormatAmount(balance));
}

void TPartnerCard::btnWilClick()
{
    WindowRegistry::Open(QStringLiteral("mnWilaya"), this);
    // Picks up changes to the regions. The chosen one stays selected if it is still listed;
    // otherwise the box is left empty.
    LoadLookup(cmbWil, Regions, QStringLiteral("ID_WIL"), QStringLiteral("LIBELLE"));
}
