/*
 * One window class serves several key-and-label tables. The opener sets the table, its columns and
 * its captions, and BeforeShow turns them into the list's SQL, grid columns and delete rules. Rows
 * are edited through a TfrmTable card. When a document is attached, OK opens TfrmQte on the
 * current row and passes on the caller's line writer. The entries at the end register one opener
 * for each menu item.
 */
#include "patterns/frmListTable.h"

#include "session/DataModule.h"
#include "ui/Modal.h"
#include "kernel/db/Query.h"
#include "forms/WindowRegistry.h"
#include "patterns/frmQte.h"
#include "patterns/frmTable.h"

#include <QHeaderView>
#include <QPushButton>
#include <QResizeEvent>

namespace {

// Holds only what is the same for all code tables. It runs during construction, before the opener
// has set TableName and the other fields, so what depends on them waits for BeforeShow.
ListDescription CodeTableList()
{
    ListDescription d;
    d.name = QStringLiteral("frmListTable");
    d.gridName = QStringLiteral("grdTable");
    d.size = QSize(420, 440);
    d.panelWidths = {110, 50, 90, 60, 80};
    d.yearInPanel1 = true;
    d.countPanel = 2;
    d.countText = QStringLiteral(" Enregs");
    d.search = SearchKind::TypeAhead;
    d.blankExtendsSearch = false;
    d.filterInStatusBar = true;
    // The status bar alone shows the filter: the list has no search box to type in.
    d.filterInSearchPanel = false;
    d.editButton = QStringLiteral("btnEdit");
    d.hasPopup = false;
    d.deleteRule.questions = {{DeleteQuestion, mtWarning}, {DeleteConfirmation, mtConfirmation}};
    return d;
}

} // namespace

TfrmListTable::TfrmListTable(QWidget *owner, QString *typeAheadText)
    : TListWindow(owner, CodeTableList(), typeAheadText ? typeAheadText : &SharedTypeAheadText())
{
}

QString &TfrmListTable::SharedTypeAheadText()
{
    static QString text;
    return text;
}

void TfrmListTable::BeforeShow()
{
    // Table and column names cannot be bound as SQL parameters and are joined into the statements
    // below, so they are checked before the first concatenation. The row's key does go in as a
    // parameter, :ID.
    CheckIdentifier(TableName);
    CheckIdentifier(IdColumn);
    CheckIdentifier(LabelColumn);
    d.caption = ListCaption;
    d.rightsKey = RightsKey;
    d.idField = IdColumn;
    d.labelField = LabelColumn;
    d.searchField = LabelColumn;
    d.statement.select = QStringLiteral("SELECT * FROM ") + TableName;
    d.statement.order = NoOrdMode ? QStringLiteral("NO_ORD") : LabelColumn;
    DataSetColumn key;
    // NO_ORD replaces the key only on screen and in the sort order. The idField set above stays
    // IdColumn, so the delete still finds its row by the real key.
    key.field = NoOrdMode ? QStringLiteral("NO_ORD") : IdColumn;
    key.title = NoOrdMode ? QStringLiteral("N° Ord.") : QStringLiteral("Code");
    key.width = 60;
    key.alignment = Qt::AlignCenter;
    DataSetColumn label;
    label.field = LabelColumn;
    label.title = QStringLiteral("Libellé");
    // A window 420 wide gives the label 332 pixels; below 188 the floor of 100 applies.
    label.width = qMax(100, width() - 88);
    d.columns = {key, label};
    d.deleteRule.statements = {QStringLiteral("DELETE FROM ") + TableName + QStringLiteral(" WHERE ") + IdColumn
                               + QStringLiteral("=:ID")};
    d.deleteRule.comparedColumns = TfrmTable::WrittenColumns(NoOrdMode, LabelColumn);
    // Where each code is used: a code still in use keeps its row, whatever the table.
    static const struct {
        const char *table, *usage;
    } uses[] = {
        {"T_FAM_CARB", "SELECT FIRST 1 ID_FAM FROM T_CARB WHERE ID_FAM=:ID"},
        {"T_TYPE_CARB", "SELECT FIRST 1 ID_TYPE_CARB FROM T_CARB WHERE ID_TYPE_CARB=:ID"},
        {"T_FAM_TAC", "SELECT FIRST 1 ID_FAM FROM T_TAC WHERE ID_FAM=:ID"},
        {"FFAM", "SELECT FIRST 1 ID_FAM FROM FART WHERE ID_FAM=:ID"},
        {"FFAM_DEP", "SELECT FIRST 1 ID_FAM FROM FDEP WHERE ID_FAM=:ID"},
        {"T_FAM_CL", "SELECT FIRST 1 ID_FAM FROM FCL WHERE ID_FAM=:ID"},
    };
    // The referencing column can differ from the table's own key: T_TYPE_CARB is opened with
    // ID_TYPE but referenced as ID_TYPE_CARB in T_CARB, so these queries cannot be built from
    // IdColumn. A new code table that other tables refer to needs its own entry here.
    for (const auto &use : uses)
        if (TableName.compare(QLatin1String(use.table), Qt::CaseInsensitive) == 0)
            d.deleteRule.usageSql = QString::fromLatin1(use.usage);
    if (TableName.compare(QLatin1String("T_BNQ"), Qt::CaseInsensitive) == 0) {
        d.deleteRule.usageSql = QStringLiteral("SELECT ID_BNQ FROM FDEPOT_BNQ WHERE ID_BNQ=:ID");
        d.deleteRule.usageMessage = QStringLiteral("Ce compte a subi des opérations !\rSuppression impossible.");
    } else if (TableName.compare(QLatin1String("T_TAXES"), Qt::CaseInsensitive) == 0) {
        // A purchase line names its tax by key alone: without the tax it would print "???".
        // Lines written without a kind may be tax lines too.
        d.deleteRule.usageSql = QStringLiteral("SELECT FIRST 1 ID_ART FROM FDET_H WHERE ID_ART=:ID AND "
                                               "(TYPE_ART=2 OR TYPE_ART IS NULL)");
    }
}

void TfrmListTable::resizeEvent(QResizeEvent *e)
{
    TListWindow::resizeEvent(e);
    // A resize can arrive before the model has its columns, and column 1 does not exist then. The
    // floor is 40 here: at a width of 120, 120 - 88 leaves 32, so 40 is used.
    if (Model->columnCount() > 1)
        Grid->setColumnWidth(1, qMax(40, width() - 88));
}

qint64 TfrmListTable::OpenCard(qint64 id)
{
    TfrmTable card(this, Model);
    return ShowCard(card, id);
}

// The fields are copied before Modal::exec, which returns only once the card is closed. CurrentId
// is read after that, so the card must outlive the call, as the local one in OpenCard does.
qint64 TfrmListTable::ShowCard(TfrmTable &card, qint64 id)
{
    card.RightsKey = RightsKey;
    card.RecordId = id;
    card.IdColumn = IdColumn;
    card.LabelColumn = LabelColumn;
    card.TableName = TableName;
    card.ListCaption = ListCaption;
    card.NoOrdMode = NoOrdMode;
    Modal::exec(&card);
    // The card may have made a new row current: the list stays on the row it showed last.
    return card.CurrentId;
}

// Outside picker mode a double click edits the row. In picker mode it counts as OK for T_TAXES
// alone and does nothing on the other tables.
void TfrmListTable::GridDoubleClick()
{
    if (!PickerMode)
        btnModifClick();
    else if (TableName.compare(QLatin1String("T_TAXES"), Qt::CaseInsensitive) == 0)
        btnOkClick();
}

void TfrmListTable::btnOkClick()
{
    // Without a document OK is a plain pick and closes the list. With one, nothing below accepts
    // the list, so it stays open and further lines can be added.
    if (!HasDocument()) {
        accept();
        return;
    }
    if (Rows().isEmpty())
        return;
    TfrmQte qte(this);
    qte.EditMode = QStringLiteral("I");
    qte.Kind = *Kind;
    // IdArt receives a tax key here. Left at TfrmQte's default, ArticleTypeArticle, the line would
    // present that key as an article's.
    qte.TypeArt = ArticleTypeTax;
    qte.LinesDataset = LinesDataset;
    qte.IdFact = IdFact;
    qte.PartnerId = PartnerId;
    qte.PartnerName = PartnerName;
    qte.IdArt = CurrentId();
    // The line starts as one unit at price 0 and rate 0, so a tax amount can be typed straight in
    // as the price: 1 x 25.00 at 0 % totals 25.00.
    qte.Qty = Amount(1);
    qte.Price = Amount();
    qte.TvaRate = Amount();
    qte.Sign = 1;
    qte.lDesig->setText(Rows().field(LabelColumn).asString());
    qte.ExecAndStore(StoreLine);
}

// LabelColumn is fixed to LIBELLE, so a table opened this way must have that column. Kind stays
// unset, so OK only closes the list, and the row picked is not handed back to the caller.
void TfrmListTable::Open(QWidget *owner, const QString &table, const QString &idColumn, const QString &caption,
                         const QString &rightsKey, bool noOrdMode, bool pickerMode)
{
    TfrmListTable list(owner);
    list.TableName = table;
    list.IdColumn = idColumn;
    list.LabelColumn = QStringLiteral("LIBELLE");
    list.ListCaption = caption;
    list.RightsKey = rightsKey;
    list.NoOrdMode = noOrdMode;
    list.PickerMode = pickerMode;
    Modal::exec(&list);
}

// The item is used twice, as the name the opener is registered under and as the rights key. The
// text arguments go into QStringLiteral and therefore have to be string literals.
#define CODE_TABLE(item, table, key, caption, noOrd)                                                         \
    REGISTER_OPENER(item, [](QWidget *owner) {                                                             \
        TfrmListTable::Open(owner, QStringLiteral(table), QStringLiteral(key), QStringLiteral(caption),    \
                            QStringLiteral(item), noOrd);                                                  \
    })

CODE_TABLE("mnFamCarb", "T_FAM_CARB", "ID_FAM", "Familles Carburants", false);
// The only entry that passes true: its table must have a NO_ORD column.
CODE_TABLE("mnTypeCarb", "T_TYPE_CARB", "ID_TYPE", "Types de Carburants", true);
CODE_TABLE("mnTaxes", "T_TAXES", "ID_TAXE", "Taxes", false);
CODE_TABLE("mnType_Tac", "T_FAM_TAC", "ID_FAM", "Familles Tacs", false);
CODE_TABLE("mnFamille", "FFAM", "ID_FAM", "Familles Articles", false);
CODE_TABLE("mnComptes", "T_BNQ", "ID_BNQ", "Comptes Bancaires", false);
CODE_TABLE("mnFam_Dep", "FFAM_DEP", "ID_FAM", "Familles Dépenses", false);
CODE_TABLE("mnFam_Fcl", "T_FAM_CL", "ID_FAM", "Familles Clients", false);
