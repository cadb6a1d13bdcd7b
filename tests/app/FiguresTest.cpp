// Every total, count and stock label of the windows at the widest figure it can be given,
// in the window laid out at its own size: the figure is shown whole, no digit cut.
#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "documents/AccountStatement.h"
#include "masterdata/frmArticle.h"
#include "masterdata/frmAddArt.h"
#include "masterdata/frmCarb.h"
#include "masterdata/frmListArticle.h"
#include "masterdata/frmListCarb.h"
#include "masterdata/frmListClient.h"
#include "masterdata/Partners.h"
#include "masterdata/frmListCuve.h"
#include "masterdata/frmListTac.h"
#include "patterns/frmQte.h"
#include "purchases/frmHA.h"
#include "purchases/frmHA_Carb.h"
#include "purchases/frmInvent.h"
#include "purchases/frmListHA.h"
#include "purchases/frmListHA_Carb.h"
#include "purchases/frmListMvtStk.h"
#include "purchases/frmListVFR.h"
#include "purchases/frmSitFour.h"
#include "sales/frmBL.h"
#include "sales/frmFact.h"
#include "sales/frmGet_BL.h"
#include "sales/frmListBL.h"
#include "sales/frmListFact.h"
#include "sales/frmListVCR.h"
#include "sales/frmSitClient.h"
#include "documents/Payments.h"
#include "station/frmAddArt_Quick.h"
#include "station/frmBL_Glob.h"
#include "station/frmBord.h"
#include "station/frmIndex.h"
#include "station/frmInventDet_Carb.h"
#include "station/frmInvent_Carb.h"
#include "patterns/StockPeriod.h"
#include "station/frmListBord.h"
#include "station/frmListDep.h"
#include "station/frmListDepot.h"
#include "station/frmListIndex.h"
#include "station/frmListMvtStk_Carb.h"
#include "station/frmListVCR_P.h"
#include "station/frmMoney_P.h"
#include "station/frmQte_Carb.h"
#include "support/DataModuleDatabase.h"
#include "support/TestSupport.h"

#include "forms/LookupCombo.h"
#include "forms/WindowRegistry.h"
#include "masterdata/FuelStationData.h"
#include "ui/DataSetModel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QLayout>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTreeView>
#include <functional>
#include <map>
#include <memory>
#include <ostream>

using namespace test;

namespace {

// The widest amount an Amount holds: 2^63 ten-thousandths, 922 337 203 685 477.5808, cut
// to two decimals: any sum of many rows, which no column bounds.
const char *const AnySum = "-922 337 203 685 477.58";
// The widest amount of a money column, DECIMAL(15,2).
const char *const Stored = "-9 999 999 999 999.99";
// The widest quantity of a DECIMAL(15,4) column, shown with two decimals.
const char *const Quantity = "-99 999 999 999.99";
// A sum's whole litres, cut toward zero and written without blanks.
const char *const WholeLitres = "-922337203685477";

struct FigureCase {
    const char *window;
    const char *label;
    const char *widest;  // the widest text the window writes there
};

void PrintTo(const FigureCase &c, std::ostream *os)
{
    *os << c.window << "." << c.label << " \"" << c.widest << "\"";
}

// What each case's window is, made as its opener makes it.
std::unique_ptr<QWidget> makeWindow(const QString &name)
{
    static const std::map<QString, std::function<QWidget *()>> makers = {
        {"frmIndex", [] { return new TfrmIndex; }},
        {"frmMoney_P", [] { return new TfrmMoney_P; }},
        {"frmBord", [] { return new TfrmBord; }},
        {"frmListBord", [] { return new TfrmListBord; }},
        {"frmListDep", [] { return new TfrmListDep; }},
        {"frmListDepot", [] { return new TfrmListDepot; }},
        {"frmListIndex", [] { return new TfrmListIndex; }},
        {"frmListVCR_P", [] { return new TfrmListVCR_P; }},
        {"frmInventDet_Carb", [] { return new TfrmInventDet_Carb; }},
        {"frmInvent_Carb", [] { return new TfrmInvent_Carb; }},
        {"frmInvent", [] { return new TfrmInvent; }},
        {"frmQte_Carb", [] { return new TfrmQte_Carb; }},
        {"frmBL_Glob", [] { return new TfrmBL_Glob; }},
        {"frmCarb", [] { return new TfrmCarb; }},
        {"frmArticle", [] { return new TfrmArticle; }},
        {"frmQte", [] { return new TfrmQte; }},
        {"frmFact", [] { return new TFrmFact; }},
        {"frmBL", [] { return new TfrmBL; }},
        {"frmHA", [] { return new TfrmHA; }},
        {"frmHA_Carb", [] { return new TfrmHA_Carb; }},
        {"frmGet_BL", [] { return new TfrmGet_BL; }},
        {"frmListFact", [] { return new TfrmListFact; }},
        {"frmListBL", [] { return new TfrmListBL; }},
        {"frmListHA", [] { return new TfrmListHA; }},
        {"frmListHA_Carb", [] { return new TfrmListHA_Carb; }},
        {"frmListVCR", [] { return new TfrmListVCR; }},
        {"frmListVFR", [] { return new TfrmListVFR; }},
        {"frmSitClient", [] { return new TfrmSitClient; }},
        {"frmSitFour", [] { return new TfrmSitFour; }},
        {"frmListCarb", [] { return new TfrmListCarb; }},
        {"frmListCuve", [] { return new TfrmListCuve; }},
        {"frmListTac", [] { return new TfrmListTac; }},
        {"frmListClient", [] { return new TfrmListClient; }},
        {"frmListArticle", [] { return new TfrmListArticle; }},
        {"frmAddArt", [] { return new TfrmAddArt; }},
        {"frmAddArt_Quick", [] { return new TfrmAddArt_Quick; }},
        {"frmListMvtStk", [] { return new TfrmListMvtStk; }},
        {"frmListMvtStk_Carb", [] { return new TfrmListMvtStk_Carb; }},
    };
    const auto found = makers.find(name);
    return std::unique_ptr<QWidget>(found == makers.end() ? nullptr : found->second());
}

// The room QLabel draws its text in: its contents, less its margins and the indent it
// keeps on its aligned side (half an "x" for a framed label without an indent of its own).
int textRoom(const QLabel *l)
{
    int indent = l->indent();
    if (indent < 0)
        indent = l->frameWidth() > 0 ? l->fontMetrics().horizontalAdvance(u'x') / 2 : 0;
    return l->contentsRect().width() - 2 * l->margin() - indent;
}

// Brings forward every page of a tab or stack on the way to `w`.
void bringForward(QWidget *w)
{
    for (QWidget *child = w, *parent = w->parentWidget(); parent; child = parent, parent = parent->parentWidget())
        if (auto *stack = qobject_cast<QStackedWidget *>(parent))
            stack->setCurrentWidget(child);
}

// A window of a case, opened on the shared database; what it left pending rolled back.
template <typename Case>
class OnSharedDatabase : public WindowTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        sharedDataModule();
    }
    void TearDown() override
    {
        DM->Rollback();
        WindowTest::TearDown();
    }
};

class Figures : public OnSharedDatabase<FigureCase> {};

} // namespace

TEST_P(Figures, TheWidestFigureOfEveryTotalLabelIsShownWholeAtTheWindowsSize)
{
    const FigureCase c = GetParam();
    std::unique_ptr<QWidget> w = makeWindow(QString::fromLatin1(c.window));
    ASSERT_NE(w, nullptr) << c.window;
    w->show();
    QApplication::processEvents();
    auto *label = w->findChild<QLabel *>(QString::fromLatin1(c.label));
    ASSERT_NE(label, nullptr) << c.window << " has no " << c.label;
    bringForward(label);
    label->setText(QString::fromUtf8(c.widest));
    QApplication::processEvents();
    if (w->layout())
        w->layout()->activate();
    QApplication::processEvents();
    shot(w.get(), QStringLiteral("figures-%1-%2").arg(QString::fromLatin1(c.window), QString::fromLatin1(c.label)));

    EXPECT_TRUE(label->isVisibleTo(w.get())) << c.label;
    EXPECT_EQ(label->text(), QString::fromUtf8(c.widest));
    EXPECT_GE(textRoom(label), label->fontMetrics().horizontalAdvance(label->text()))
        << c.window << "." << c.label << " is " << label->width() << " pixels wide in a window of " << w->width();
    // Nothing beyond the window's edge either.
    const QPoint right = label->mapTo(w.get(), QPoint(label->width(), 0));
    EXPECT_LE(right.x(), w->width()) << c.label;
    w->close();
}

INSTANTIATE_TEST_SUITE_P(
    EveryTotal, Figures,
    ::testing::Values(
        // The index window's day, the meter's day and its shifts: sums of rows; litres of
        // three shifts of at most 2 147 483 647 each; a shift's new reading 0 below an old
        // one of 2 147 483 647.
        FigureCase{"frmIndex", "lTot_Idx_J", AnySum}, FigureCase{"frmIndex", "lTot_Vcr_J", AnySum},
        FigureCase{"frmIndex", "lDiff_J", AnySum}, FigureCase{"frmIndex", "lTotIdx_Idx", AnySum},
        FigureCase{"frmIndex", "lNbLitre_Idx", "6 442 450 941"}, FigureCase{"frmIndex", "lDif_1", "-2 147 483 647"},
        FigureCase{"frmIndex", "lDif_2", "-2 147 483 647"}, FigureCase{"frmIndex", "lDif_3", "-2 147 483 647"},
        // Its payments page: a group's sums, its payments of each kind, its counted money.
        FigureCase{"frmIndex", "lTot_Idx_P", AnySum}, FigureCase{"frmIndex", "lTot_VCR_P", AnySum},
        FigureCase{"frmIndex", "lDiff_P", AnySum}, FigureCase{"frmIndex", "lTotEsp", AnySum},
        FigureCase{"frmIndex", "lTotTPE", AnySum}, FigureCase{"frmIndex", "lTotTac", AnySum},
        FigureCase{"frmIndex", "lTotTrm", AnySum}, FigureCase{"frmIndex", "lTotChqVcr", AnySum},
        FigureCase{"frmIndex", "lTotChq", AnySum}, FigureCase{"frmIndex", "lNbreChq", AnySum},
        // The counts beside them: a group's payments of the day (rows keyed by an INTEGER),
        // and the vouchers they hold, a SMALLINT each.
        FigureCase{"frmIndex", "lNbreTrm", "2147483647"}, FigureCase{"frmIndex", "lNbreChqVcr", "2147483647"},
        FigureCase{"frmIndex", "lNbreTac", "-70366596661248"},
        FigureCase{"frmMoney_P", "lTotal", AnySum},
        // Station lists and windows of sums.
        FigureCase{"frmBord", "lTotal", AnySum}, FigureCase{"frmListBord", "lTotal", "Total :  -922 337 203 685 477.58"},
        FigureCase{"frmListDep", "lTot", AnySum}, FigureCase{"frmListDepot", "lTotFact", "Total :  -922 337 203 685 477.58"},
        FigureCase{"frmListIndex", "lTotal", AnySum}, FigureCase{"frmListVCR_P", "lTotal", AnySum},
        FigureCase{"frmInventDet_Carb", "pnlTotDb", AnySum}, FigureCase{"frmInventDet_Carb", "pnlTotCr", AnySum},
        FigureCase{"frmInventDet_Carb", "pnlStock", AnySum},
        // Stocks and capacities of whole litres (INTEGER columns).
        FigureCase{"frmQte_Carb", "lQteStk", "-2 147 483 648"}, FigureCase{"frmQte_Carb", "lVolume", "-2 147 483 648"},
        FigureCase{"frmCarb", "lQteStk", "-2 147 483 648"},
        // A price with its tax: a money column's price raised by its rate.
        FigureCase{"frmArticle", "lblPxTTC", AnySum},
        // Documents: their amounts are refused beyond a money column; the stamp comes from
        // a formula and the amount to pay adds it.
        FigureCase{"frmQte", "lTotTTC", Stored}, FigureCase{"frmBL_Glob", "lTotHT", Stored},
        FigureCase{"frmBL_Glob", "lTotTVA", Stored}, FigureCase{"frmBL_Glob", "lTotTTC", Stored},
        FigureCase{"frmFact", "lblHTBrut", Stored}, FigureCase{"frmFact", "lblHT", Stored},
        FigureCase{"frmFact", "lblTVA", Stored}, FigureCase{"frmFact", "lblTTC", Stored},
        FigureCase{"frmFact", "lblTimbre", AnySum}, FigureCase{"frmFact", "lblTotAPayer", AnySum},
        FigureCase{"frmBL", "lblHT", Stored}, FigureCase{"frmBL", "lblTVA", Stored},
        FigureCase{"frmBL", "lblTTC", Stored}, FigureCase{"frmBL", "lblTotAPayer", AnySum},
        FigureCase{"frmHA", "lblHT", Stored}, FigureCase{"frmHA", "lblTTC", Stored},
        FigureCase{"frmHA", "lblTotAPayer", AnySum}, FigureCase{"frmHA_Carb", "lblTTC", Stored},
        FigureCase{"frmHA_Carb", "lblTotAPayer", AnySum},
        FigureCase{"frmGet_BL", "lTotBL", AnySum}, FigureCase{"frmGet_BL", "lTotBLToDo", AnySum},
        // Document and payment lists, account statements: sums over a period.
        FigureCase{"frmListFact", "lTotFact", "Total :  -922 337 203 685 477.58"},
        FigureCase{"frmListHA", "lTotFact", "Total :  -922 337 203 685 477.58"},
        FigureCase{"frmListHA_Carb", "lTotFact", "Total :  -922 337 203 685 477.58"},
        FigureCase{"frmListVCR", "lTotal", AnySum}, FigureCase{"frmListVFR", "lTotal", AnySum},
        FigureCase{"frmSitClient", "lDB", AnySum}, FigureCase{"frmSitClient", "lCr", AnySum},
        FigureCase{"frmSitClient", "lSolde", AnySum}, FigureCase{"frmSitFour", "lDB", AnySum},
        FigureCase{"frmSitFour", "lCr", AnySum}, FigureCase{"frmSitFour", "lSolde", AnySum}),
    [](const ::testing::TestParamInfo<FigureCase> &info) {
        return std::string(info.param.window).substr(3) + "_" + info.param.label;
    });

namespace {

struct ColumnCase {
    const char *window;
    // A field of a grid over a data set, or, with `column`, the name of a grid of its own cells.
    const char *field;
    const char *widest;  // the widest text a cell of the column shows
    int column = -1;
};

void PrintTo(const ColumnCase &c, std::ostream *os)
{
    *os << c.window << "." << c.field;
    if (c.column >= 0)
        *os << "[" << c.column << "]";
    *os << " \"" << c.widest << "\"";
}

class FigureColumns : public OnSharedDatabase<ColumnCase> {};

} // namespace

// Every grid column of amounts at the widest figure its column holds: the cell's room (its
// width less the item margins the style keeps on each side) takes the whole text in the
// cell's font, so that neither a cut nor an ellipsis takes a digit.
TEST_P(FigureColumns, TheWidestFigureOfEveryAmountColumnFitsItsCell)
{
    const ColumnCase c = GetParam();
    std::unique_ptr<QWidget> w = makeWindow(QString::fromLatin1(c.window));
    ASSERT_NE(w, nullptr) << c.window;
    w->show();
    QApplication::processEvents();
    const QString field = QString::fromLatin1(c.field);
    QTableView *grid = nullptr;
    int column = c.column;
    QFont font;
    if (column >= 0) {
        grid = w->findChild<QTableWidget *>(field);
        ASSERT_NE(grid, nullptr) << c.window << " has no grid " << c.field;
        bringForward(grid);
        font = grid->font();
    } else {
        DataSetModel *model = nullptr;
        for (QTableView *view : w->findChildren<QTableView *>()) {
            auto *m = qobject_cast<DataSetModel *>(view->model());
            if (m && m->visibleColumnOf(field) >= 0) {
                grid = view;
                model = m;
            }
        }
        // A column the list hides until the user picks it: shown as the field chooser shows it.
        for (QTableView *view : grid ? QList<QTableView *>() : w->findChildren<QTableView *>()) {
            auto *m = qobject_cast<DataSetModel *>(view->model());
            if (!m)
                continue;
            QList<DataSetColumn> columns = m->columns();
            for (DataSetColumn &col : columns)
                if (col.field == field && !grid) {
                    col.visible = true;
                    m->setColumns(columns);
                    grid = view;
                    model = m;
                }
        }
        ASSERT_NE(grid, nullptr) << c.window << " shows no column " << c.field;
        column = model->visibleColumnOf(field);
        font = model->visibleColumn(column).font.value_or(grid->font());
    }
    QApplication::processEvents();
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    const int needed = QFontMetrics(font).horizontalAdvance(QString::fromUtf8(c.widest)) + 2 * margin;
    EXPECT_GE(grid->columnWidth(column), needed) << c.window << "." << c.field;
    // A user who narrows the column does not cut the figure either.
    grid->setColumnWidth(column, 20);
    QApplication::processEvents();
    EXPECT_GE(grid->columnWidth(column), needed) << c.window << "." << c.field << " narrowed";
    w->close();
}

INSTANTIATE_TEST_SUITE_P(
    EveryAmountColumn, FigureColumns,
    ::testing::Values(
        // Amounts of DECIMAL(15,2) columns: documents' totals, payments, expenses, deposits.
        ColumnCase{"frmListFact", "TOT", Stored}, ColumnCase{"frmListBL", "TOT", Stored},
        ColumnCase{"frmListHA", "TOT", Stored}, ColumnCase{"frmListHA_Carb", "TOT", Stored},
        ColumnCase{"frmGet_BL", "TOT", Stored}, ColumnCase{"frmListVCR", "MONTANT", Stored},
        ColumnCase{"frmListVFR", "MONTANT", Stored}, ColumnCase{"frmListDep", "MONTANT", Stored},
        ColumnCase{"frmListDepot", "MONTANT", Stored}, ColumnCase{"frmListVCR_P", "MONTANT", Stored},
        ColumnCase{"frmListBord", "MONTANT", Stored},
        ColumnCase{"frmSitClient", "MT_DB", Stored}, ColumnCase{"frmSitClient", "MT_CR", Stored},
        ColumnCase{"frmSitFour", "MT_DB", Stored}, ColumnCase{"frmSitFour", "MT_CR", Stored},
        // Sums over rows and products: a statement's running balance, a reading's amount,
        // a delivery line's amount.
        ColumnCase{"frmSitClient", "MT_SLD", AnySum}, ColumnCase{"frmSitFour", "MT_SLD", AnySum},
        ColumnCase{"frmListIndex", "TOTAL", AnySum}, ColumnCase{"frmBL_Glob", "MONTANT", AnySum},
        // The index window's payments, a grid per kind: amounts of a DECIMAL(15,2) column; the
        // vouchers of a line and the pieces of money counted, SMALLINT columns.
        ColumnCase{"frmIndex", "grdVCR_Esp", Stored, 0}, ColumnCase{"frmIndex", "grdVCR_TPE", Stored, 0},
        ColumnCase{"frmIndex", "grdVCR_Chq", Stored, 0}, ColumnCase{"frmIndex", "grdVCR_Trm", Stored, 3},
        ColumnCase{"frmIndex", "grdVCR_Tac", Stored, 3}, ColumnCase{"frmIndex", "grdVCR_Tac", "-32768", 2},
        ColumnCase{"frmIndex", "grdMoney_P", "-32768", 2}, ColumnCase{"frmMoney_P", "grdMoney_V", "-32768", 2},
        // Documents' lines: quantities of DECIMAL(15,4) columns, prices, rates and a line's
        // amount of DECIMAL(15,2) ones; a subtotal sums lines of either sign.
        ColumnCase{"frmFact", "LIB_QTE", Quantity}, ColumnCase{"frmFact", "LIB_PU", Stored},
        ColumnCase{"frmFact", "LIB_TVA", Stored}, ColumnCase{"frmFact", "LIB_TOTAL", AnySum},
        ColumnCase{"frmHA", "LIB_QTE", Quantity}, ColumnCase{"frmHA", "LIB_PU", Stored},
        ColumnCase{"frmHA", "LIB_TVA", Stored}, ColumnCase{"frmHA", "LIB_TOTAL", AnySum},
        ColumnCase{"frmHA_Carb", "LIB_QTE", Quantity}, ColumnCase{"frmHA_Carb", "LIB_TOTAL", AnySum},
        ColumnCase{"frmBL", "QTE", Quantity}, ColumnCase{"frmBL", "P_UNIT", Stored},
        ColumnCase{"frmBL", "TOT_HT", Stored}, ColumnCase{"frmBL_Glob", "QTE", Quantity},
        ColumnCase{"frmBL_Glob", "P_UNIT", Stored},
        // A remittance slip's vouchers, their value and its product (the engine holds 13 digits).
        ColumnCase{"frmBord", "QTE", "-99 999 999 999"}, ColumnCase{"frmBord", "P_UNIT", Stored},
        ColumnCase{"frmBord", "TOT_TAC", Stored},
        // Customers' balances and credit, prices, rates and values of the reference lists.
        ColumnCase{"frmListClient", "CREDIT_MAX", Stored}, ColumnCase{"frmListClient", "OLDSOLDE", Stored},
        ColumnCase{"frmListClient", "CURSOLDE", Stored},
        ColumnCase{"frmListCarb", "P_HA", Stored}, ColumnCase{"frmListCarb", "TVA", Stored},
        ColumnCase{"frmListCarb", "P_VENTE", Stored}, ColumnCase{"frmListTac", "VALEUR", Stored},
        ColumnCase{"frmListArticle", "P_VENTE", Stored}, ColumnCase{"frmListArticle", "TVA", Stored},
        ColumnCase{"frmListArticle", "P_HA", Stored}, ColumnCase{"frmAddArt", "P_VENTE", Stored},
        // The article list's stock, the text of its DECIMAL(15,4) column.
        ColumnCase{"frmListArticle", "QT_ST", "-99999999999.9999"},
        ColumnCase{"frmAddArt", "QT_ST", Quantity}, ColumnCase{"frmAddArt_Quick", "P_VENTE", Stored},
        // Stocks, capacities and readings of whole litres (INTEGER columns), movements of
        // DECIMAL(15,4) ones, a fuel card's days and running balance (sums).
        ColumnCase{"frmListCarb", "QT_ST", "-9 999 999 999"}, ColumnCase{"frmListCuve", "VOLUME", "-9 999 999 999"},
        ColumnCase{"frmListCuve", "QT_ST", "-9 999 999 999"}, ColumnCase{"frmAddArt_Quick", "QT_ST", "-9 999 999 999"},
        ColumnCase{"frmListIndex", "NEW_INDEX", "-9 999 999 999"}, ColumnCase{"frmListIndex", "OLD_INDEX", "-9 999 999 999"},
        ColumnCase{"frmListMvtStk", "QTE", Quantity}, ColumnCase{"frmListMvtStk_Carb", "QTE", "-99 999 999 999"},
        ColumnCase{"frmInventDet_Carb", "QT_DB", AnySum}, ColumnCase{"frmInventDet_Carb", "QT_CR", AnySum},
        ColumnCase{"frmInventDet_Carb", "QT_SLD", AnySum},
        // The general inventories' stocks, entries and exits: sums in whole litres.
        ColumnCase{"frmInvent_Carb", "grdInvent", WholeLitres, 3}, ColumnCase{"frmInvent_Carb", "grdInvent", WholeLitres, 4},
        ColumnCase{"frmInvent_Carb", "grdInvent", WholeLitres, 5}, ColumnCase{"frmInvent_Carb", "grdInvent", WholeLitres, 6},
        ColumnCase{"frmInvent", "grdInvent", WholeLitres, 3}, ColumnCase{"frmInvent", "grdInvent", WholeLitres, 4},
        ColumnCase{"frmInvent", "grdInvent", WholeLitres, 5}, ColumnCase{"frmInvent", "grdInvent", WholeLitres, 6}),
    [](const ::testing::TestParamInfo<ColumnCase> &info) {
        QString name = QString::fromLatin1(info.param.window).mid(3) + u'_' + QString::fromLatin1(info.param.field);
        if (info.param.column >= 0)
            name += u'_' + QString::number(info.param.column);
        return name.toStdString();
    });

namespace {

// A cell's text that is a figure: a sign, digits grouped by spaces, decimals. A code kept
// with its leading zeros ("000010") is a number that names, not a figure.
bool isFigure(const QString &text)
{
    static const QRegularExpression figure(QStringLiteral("^-?([1-9][0-9 ]*|0)(\\.[0-9]+)?$"));
    return figure.match(text).hasMatch();
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The part of a grid's viewport its window shows, from left to right, in the viewport's
// coordinates: what the grid's parents or the window's edge hide is not room.
std::pair<int, int> shownSpan(const QAbstractItemView *view, const QWidget *window)
{
    const QWidget *viewport = view->viewport();
    QRect shown = viewport->rect();
    for (const QWidget *w = viewport; w != window && !w->isWindow(); w = w->parentWidget())
        shown = shown.translated(w->pos()) & w->parentWidget()->rect();
    const int origin = viewport->mapTo(window, QPoint(0, 0)).x();
    return shown.isEmpty() ? std::pair{0, 0} : std::pair{shown.left() - origin, shown.right() + 1 - origin};
}

// The widest part of a column the user sees at once, the horizontal scroll bar moved
// wherever it goes (or left at its start): the cell's room less the grid line drawn in it.
int shownRoom(QAbstractItemView *view, const QHeaderView *header, int column, const QWidget *window, bool scrolling)
{
    const auto [low, high] = shownSpan(view, window);
    const auto *table = qobject_cast<const QTableView *>(view);
    const int gridLine = table && table->showGrid() ? 1 : 0;
    QScrollBar *bar = view->horizontalScrollBar();
    const int was = bar->value();
    if (!scrolling)
        bar->setValue(bar->minimum());
    const bool scrolls = scrolling && view->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    const int from = scrolls ? bar->minimum() : bar->value();
    const int to = scrolls ? bar->maximum() : bar->value();
    const int step = std::max(1, (to - from) / 200);
    int best = 0;
    for (int v = from;; v = std::min(to, v + step)) {
        bar->setValue(v);
        const int x = header->sectionViewportPosition(column);
        const int left = std::max(x, low);
        const int right = std::min(x + header->sectionSize(column) - gridLine, high);
        best = std::max(best, right - left);
        if (v == to)
            break;
    }
    bar->setValue(was);
    return best;
}

// A column of figures: the texts its cells show or can show, and the font they are drawn in.
struct FigureColumn {
    int column;
    QStringList texts;
    QFont font;
};

// The columns of figures of a grid: the widest figure a column over a data set can hold, and
// every figure its rows show, in a column whose figures are not laid against the left edge
// (a cell without an alignment of its own is laid as its column's title).
QList<FigureColumn> figureColumnsOf(const QAbstractItemView *view, const QHeaderView *header)
{
    QList<FigureColumn> found;
    const QAbstractItemModel *model = view->model();
    const auto *data = qobject_cast<const DataSetModel *>(model);
    for (int c = 0; c < model->columnCount(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        FigureColumn column{c, {}, view->font()};
        // A key, a code or an order number names a row: it is not a figure.
        const QString field = data ? data->visibleColumn(c).field : QString();
        if (field.startsWith(QLatin1String("ID_")) || field.startsWith(QLatin1String("NO_")) || field.startsWith(QLatin1String("CODE")))
            continue;
        if (data) {
            column.font = data->visibleColumn(c).font.value_or(view->font());
            if (!data->visibleColumn(c).widest.isEmpty())
                column.texts << data->visibleColumn(c).widest;
        }
        for (int r = 0; r < std::min(model->rowCount(), 50); ++r) {
            const QModelIndex cell = model->index(r, c);
            const QString text = cell.data().toString();
            QVariant aligned = cell.data(Qt::TextAlignmentRole);
            if (!aligned.isValid())
                aligned = model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole);
            const auto alignment = Qt::Alignment::fromInt(aligned.toInt());
            if (isFigure(text) && (alignment & (Qt::AlignRight | Qt::AlignHCenter)))
                column.texts << text;
        }
        if (!column.texts.isEmpty())
            found << column;
    }
    return found;
}

// Every figure and every title of the figure columns of the window's grids, measured against
// the room they are drawn in; what does not fit, told as "window, state, grid, column".
// Without `scrolling`, only what the grid shows as it opens counts.
void measureGrids(QWidget *window, const QString &state, QStringList &cut, bool scrolling = true)
{
    for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
        QHeaderView *header = nullptr;
        if (auto *table = qobject_cast<QTableView *>(view))
            header = table->horizontalHeader();
        else if (auto *tree = qobject_cast<QTreeView *>(view))
            header = tree->header();
        if (!header || !view->model() || !view->isVisibleTo(window))
            continue;
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        const int headerMargin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (const FigureColumn &c : figureColumnsOf(view, header)) {
            const int room = shownRoom(view, header, c.column, window, scrolling);
            const QString title = view->model()->headerData(c.column, Qt::Horizontal).toString().trimmed();
            const QString where = QStringLiteral("%1 %2: %3 \"%4\"").arg(window->objectName(), state, view->objectName(), title);
            // A row's look may draw it bold.
            QFont bold = c.font;
            bold.setBold(true);
            for (const QString &text : c.texts) {
                const int needed = std::max(QFontMetrics(c.font).horizontalAdvance(text), QFontMetrics(bold).horizontalAdvance(text)) + 2 * margin;
                if (room < needed)
                    cut << QStringLiteral("%1 shows \"%2\" in %3 px of the %4 it takes").arg(where, text).arg(room).arg(needed);
            }
            const int titleNeeded = QFontMetrics(header->font()).horizontalAdvance(title) + 2 * headerMargin;
            if (room + 1 < titleNeeded)
                cut << QStringLiteral("%1 heads it in %2 px of the %3 its title takes").arg(where).arg(room).arg(titleNeeded);
        }
    }
}

// The window at its own size, where the text columns give way and the grid shows every
// figure as it opens, its scroll bars counted; maximised, and at its own size with each
// column of figures narrowed by the user to 20 pixels in turn, where the grid may scroll
// sideways to show a figure; then on a wide screen (1600 x 900), where every column fits
// and the grid shows every figure as it opens.
void walkWindow(QWidget *window, QStringList &cut)
{
    settle();
    const QString name = window->objectName();
    const QSize own = window->size();
    shot(window, name + QStringLiteral("-own.png"));
    measureGrids(window, QStringLiteral("at its size"), cut, false);
    for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
        auto *table = qobject_cast<QTableView *>(view);
        if (!table || !table->model())
            continue;
        bringForward(table);
        settle();
        if (!table->isVisibleTo(window))
            continue;
        QHeaderView *header = table->horizontalHeader();
        for (const FigureColumn &c : figureColumnsOf(table, header)) {
            const int before = header->sectionSize(c.column);
            header->resizeSection(c.column, 20);
            settle();
            measureGrids(window, QStringLiteral("with column %1 of %2 narrowed").arg(c.column).arg(table->objectName()), cut);
            header->resizeSection(c.column, before);
            settle();
        }
    }
    window->showMaximized();
    settle();
    shot(window, name + QStringLiteral("-maximised.png"));
    measureGrids(window, QStringLiteral("maximised"), cut);
    window->showNormal();
    window->resize(1600, 900);
    settle();
    shot(window, name + QStringLiteral("-wide.png"));
    measureGrids(window, QStringLiteral("at 1600 x 900"), cut, false);
    window->resize(own);
}

class EveryGrid : public FuelStockRows<FuelStationData> {};

} // namespace

// Every window the main window's commands open, and the windows they open in turn, with
// rows of large figures: a reading of 9 190 575 litres at 47.62 (437 655 181.50 dinars), a
// purchase of as many litres, a customer's payment, payments of 1 234 567 890.12 each way,
// an article's stock of 9 876 543 210.123. Every figure a column shows or can hold, and its
// title, fit the part of the cell the user sees, or reaches with the scroll bar once the
// window is resized or a column narrowed.
TEST_F(EveryGrid, ShowsEveryFigureWholeAtTheWindowsSizeMaximisedAndWithAColumnNarrowed)
{
    station();
    exec("INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, P_UNIT, DATE_IDX, NO_TEAM, "
         "ID_GRP_POMPISTE) VALUES (1, 1, 11, 0, 9190575, 9190575, 47.62, " + sqlToday() + ", 1, -1)");
    purchase(1, "000010", 3, Today(), "08:00:00", 2, 5, "91905.75");
    // A gasoil stock before the day: the inventories of the day show its four figures.
    adjustment(901, 5, Today().addDays(-14), "1234567");
    exec("INSERT INTO FCL (ID_CLIENT, NOM, ADR, ID_WIL, OLDSOLDE, ID_FAM) VALUES (901, 'BENALI', 'ALGER', 16, 0, -1)");
    exec("INSERT INTO FVCR (ID_VCR, ID_CLIENT, ID_FACT, DATE_VCR, TIME_VCR, MONTANT) "
         "VALUES (901, 901, -1, " + sqlToday() + ", '10:00', 9190575.25)");
    // A history longer than the statements' and the payment lists' grids show at once (their
    // scroll bar takes room from the figures): 40 payments of 1 234 567 890.12 each way, the
    // customer's balance running down from -9 190 575.25 to -49 391 906 180.05, the
    // supplier's from the purchase's.
    for (int i = 1; i <= 40; ++i) {
        const QString time = QStringLiteral("'11:%1'").arg(i, 2, 10, QLatin1Char('0'));
        exec(QStringLiteral("INSERT INTO FVCR (ID_VCR, ID_CLIENT, ID_FACT, DATE_VCR, TIME_VCR, LIBELLE, MONTANT) "
                            "VALUES (%1, 901, -1, %2, %3, 'VERS. ESPECE', 1234567890.12)").arg(901 + i).arg(sqlToday(), time));
        exec(QStringLiteral("INSERT INTO FVFR (ID_VFR, ID_FOUR, DATE_VFR, TIME_VFR, LIBELLE, MONTANT) "
                            "VALUES (%1, 3, %2, %3, 'VERS. ESPECE', 1234567890.12)").arg(900 + i).arg(sqlToday(), time));
    }
    // A stock of the widest scale its DECIMAL(15,4) column keeps.
    exec("INSERT INTO FART (ID_ART, DESIG, P_VENTE, TVA, P_HA, QT_ST) "
         "VALUES (901, 'HUILE MOTEUR 5W40', 1234567890.12, 19, 987654321.98, 9876543210.123)");
    const auto customerGone = qScopeGuard([] {
        exec("DELETE FROM FVCR WHERE ID_VCR BETWEEN 901 AND 941");
        exec("DELETE FROM FVFR WHERE ID_VFR BETWEEN 901 AND 940");
        exec("DELETE FROM FCL WHERE ID_CLIENT=901");
        exec("DELETE FROM FART WHERE ID_ART=901");
    });

    QStringList cut;
    QSet<QString> walked;
    Modal::Answer walk;
    // The customer 901 or the supplier 3 chosen in the picker `find` opens, as the clerk
    // chooses one; the walks waiting for the windows to come are put back after it.
    const auto pick = [&walk](QPushButton *find, bool customer) {
        const int walks = Modal::pendingAnswers();
        Modal::clearAnswers();
        Modal::answer(run([customer](QWidget *picker) {
            auto *list = qobject_cast<TPartnerList *>(picker);
            ASSERT_NE(list, nullptr);
            ASSERT_TRUE(list->Rows().locate(customer ? QStringLiteral("ID_CLIENT") : QStringLiteral("ID_FOUR"),
                                            customer ? 901 : 3));
            list->Model->syncViewToCursor();
            list->btnOk->click();
        }));
        find->click();
        for (int i = 0; i < walks; ++i)
            Modal::answer(walk);
    };
    // What the clerk does first in a window that shows nothing until asked.
    const auto ask = [&pick](QWidget *w) {
        if (auto *card = qobject_cast<TfrmInventDet_Carb *>(w)) {
            card->cmbCarb->setKeyValue(2);
            card->btnOk->click();
        } else if (auto *inventory = qobject_cast<TfrmInvent_Carb *>(w)) {
            // The day of the reading: the gasoil's 1 234 567 litres before it, its 9 190 575
            // in and out, and its final stock.
            inventory->DateDeb->setDate(Today());
            inventory->btnOk->click();
            EXPECT_EQ(inventory->grdInvent->rowCount(), 2) << inventory->objectName().toStdString();
        } else if (auto *payments = qobject_cast<TPaymentList *>(w)) {
            pick(payments->btnFind, payments->objectName() == QLatin1String("frmListVCR"));
            // 41 payments of the customer, 40 to the supplier.
            EXPECT_GE(payments->grdVrs->model()->rowCount(), 40) << payments->objectName().toStdString();
        } else if (auto *statement = qobject_cast<TAccountStatement *>(w)) {
            pick(statement->btnFind, qobject_cast<TfrmSitClient *>(w) != nullptr);
            EXPECT_TRUE(statement->btnOk->isEnabled()) << statement->objectName().toStdString();
            statement->btnOk->click();
            // The opening row, the purchase (for the supplier) and 40 or 41 payments.
            EXPECT_GT(statement->grdSit->model()->rowCount(), 40) << statement->objectName().toStdString();
        }
        settle();
    };
    walk = [&](QWidget *w) {
        walked << QString::fromLatin1(w->metaObject()->className());
        ask(w);
        walkWindow(w, cut);
        w->close();
    };
    const QStringList commands = WindowRegistry::Commands();
    for (const QString &command : commands) {
        // The backup and the restore run the backup tool, and show no grid.
        if (command == QLatin1String("mnSave") || command == QLatin1String("mnRestore"))
            continue;
        for (int i = 0; i < 4; ++i)
            Modal::answer(walk);
        WindowRegistry::Open(command, nullptr);
        Modal::clearAnswers();
    }
    // The windows other windows open: pickers, cards, documents.
    for (const char *name : {"frmIndex", "frmMoney_P", "frmBord", "frmInventDet_Carb", "frmQte_Carb", "frmBL_Glob",
                             "frmCarb", "frmArticle", "frmQte", "frmFact", "frmBL", "frmHA", "frmHA_Carb", "frmGet_BL",
                             "frmSitFour", "frmAddArt", "frmAddArt_Quick"}) {
        std::unique_ptr<QWidget> w = makeWindow(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        if (walked.contains(QString::fromLatin1(w->metaObject()->className())))
            continue;
        walked << QString::fromLatin1(w->metaObject()->className());
        for (int i = 0; i < 4; ++i)
            Modal::answer(walk);
        w->show();
        ask(w.get());
        walkWindow(w.get(), cut);
        w->close();
        Modal::clearAnswers();
    }
    Modal::clearAnswers();
    EXPECT_GT(walked.size(), 30);
    EXPECT_TRUE(cut.isEmpty()) << cut.size() << " figures or titles cut:\n" << cut.join(u'\n').toStdString();
}
