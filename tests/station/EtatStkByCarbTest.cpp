// The fuel stock tree on a real database: fuels in display order with their stock at the
// chosen date from their movements, their tanks by label with the tanks' current stock,
// the padding of the node texts, and the drawing of the two levels.
#include "FuelStockData.h"
#include "kernel/Clock.h"

#include "kernel/Format.h"
#include "reports/frmPreview.h"
#include "platform/report/ReportView.h"
#include "station/frmEtatStkByCarb.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace test;

namespace {

// Each test fills the tables, opens the window through shownTree() and sets a date. The tree is
// built by the OK button, so a test that changes the date must click it again before reading
// nodes().
class StockTree : public FuelStockData {
protected:
    static std::unique_ptr<TfrmEtatStkByCarb> shownTree() { return shownWindow<TfrmEtatStkByCarb>(); }
    // Flattens the two levels into one list, a fuel followed by its tanks, so that one comparison
    // checks texts, order and nesting. Tank lines get two leading spaces here; they are not part
    // of the node text.
    static QStringList nodes(QTreeWidget *tree)
    {
        QStringList out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *fuel = tree->topLevelItem(i);
            out << fuel->text(0);
            for (int j = 0; j < fuel->childCount(); ++j)
                out << "  " + fuel->child(j)->text(0);
        }
        return out;
    }
};

TEST_F(StockTree, FuelsShowTheirStockAtTheDateAndTanksTheirCurrentStock)
{
    // Identifiers, display numbers and labels are out of step on purpose: GASOIL has identifier 2
    // but number 10, so it must come first. Likewise CUVE B has the lower tank number and CUVE A
    // must still precede it, which shows that tanks go by label.
    fuel(1, 20, "SUPER");
    fuel(2, 10, "GASOIL");
    fuel(3, 30, "CARBURANT SANS PLOMB");  // 20 characters
    tank(5, 10, "CUVE B", 2);
    tank(7, 30, "CUVE A", 2);
    tank(6, 20, "CUVE SUPER", 1);
    meter(11, 10, "POMPE 1", 5);
    // Gasoil: 1 234 567 litres on 10 January, 1 234 567 + 1 000 - 300 = 1 235 267 from 5 March.
    adjustment(1, 5, day(1, 10), "1234567");
    purchase(1, "000010", 1, day(3, 5), "08:00:00", 2, 7, "10");
    readingOn(1, 11, day(3, 5), "20:00:00", 300);
    // The fraction is there for the rounding: 800.6 must be shown as 801.
    adjustment(2, 6, day(2, 1), "800.6");

    auto w = shownTree();
    EXPECT_EQ(w->edDateF->date(), Today());
    EXPECT_EQ(w->MyTV->topLevelItemCount(), 0);
    EXPECT_EQ(w->edDateF->minimumDate(), QDate(2020, 1, 1));
    EXPECT_TRUE(w->btnPrint->isEnabled());
    w->edDateF->setDate(day(3, 5));
    w->btnOk->click();
    shot(w.get(), "fuel_stock_tree");
    // CUVE B holds 1 234 567 - 300 = 1 234 267 and CUVE A the 1 000 purchased, together the fuel's
    // 1 235 267. Fuel labels are padded to 12 characters, tank labels to 15 and numbers to 8, each
    // followed or preceded by one space; a longer label or number pushes the rest to the right.
    EXPECT_EQ(nodes(w->MyTV), (QStringList{
        "GASOIL       ..... 1 235 267",
        "  CUVE A          ---->    1 000",
        "  CUVE B          ----> 1 234 267",
        "SUPER        .....      801",
        "  CUVE SUPER      ---->      801",
        "CARBURANT SANS PLOMB .....        0",
    }));
    EXPECT_TRUE(w->MyTV->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(w->MyTV->topLevelItem(1)->isExpanded());
    EXPECT_EQ(w->MyTV->topLevelItem(2)->childCount(), 0);
    EXPECT_FALSE(w->MyTV->topLevelItem(0)->icon(0).isNull());
    EXPECT_FALSE(w->MyTV->topLevelItem(0)->child(0)->icon(0).isNull());

    // An earlier date: the fuels' figures change, the tanks' stay.
    w->edDateF->setDate(day(2, 1));
    w->btnOk->click();
    // 1 February is itself counted, since SUPER already has its 801. GASOIL loses the purchase and
    // the reading of 5 March, so its figure no longer equals the sum of its tanks.
    EXPECT_EQ(nodes(w->MyTV), (QStringList{
        "GASOIL       ..... 1 234 567",
        "  CUVE A          ---->    1 000",
        "  CUVE B          ----> 1 234 267",
        "SUPER        .....      801",
        "  CUVE SUPER      ---->      801",
        "CARBURANT SANS PLOMB .....        0",
    }));
    w->edDateF->setDate(day(1, 9));
    w->btnOk->click();
    EXPECT_EQ(nodes(w->MyTV).value(0), QStringLiteral("GASOIL       .....        0"));
    // Index 3 is SUPER, after GASOIL and its two tanks. The day before the first adjustment gives
    // zero.
    EXPECT_EQ(nodes(w->MyTV).value(3), QStringLiteral("SUPER        .....        0"));

    // Esc is the print button's key: the state at the chosen date is previewed, and the
    // window stays.
    bool previewed = false;
    // The answer is queued before the key is pressed because the preview runs inside that key
    // press. The flag proves that the script did run, as its own checks would otherwise be skipped
    // silently.
    Modal::answer(run([&](QWidget *shown) {
        previewed = true;
        auto *preview = qobject_cast<TfrmPreview *>(shown);
        ASSERT_NE(preview, nullptr);
        const auto pages = preview->QRPreview->QRPrinter();
        EXPECT_EQ(pages->title, QStringLiteral("Etat des stocks carburant"));
        EXPECT_EQ(pages->texts("lDate"), QStringList{"Au " + DateToStr(day(1, 9))});
        // The report has one row per tank, with the fuel's name and stock on its first row and
        // blanks on the next. A fuel without tanks still gets a row, with an empty tank.
        EXPECT_EQ(pages->texts("lCarb"), (QStringList{"GASOIL", "", "SUPER", "CARBURANT SANS PLOMB"}));
        EXPECT_EQ(pages->texts("lQteCarb"), (QStringList{"0", "", "0", "0"}));
        EXPECT_EQ(pages->texts("lCuve"), (QStringList{"CUVE A", "CUVE B", "CUVE SUPER", ""}));
        preview->close();
    }));
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(w->isVisible());
    w->btnClose->click();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(StockTree, WithNoFuelTheTreeStaysEmpty)
{
    auto w = shownTree();
    w->btnOk->click();
    EXPECT_EQ(w->MyTV->topLevelItemCount(), 0);
    EXPECT_TRUE(shownMessages().isEmpty());
}

// The look depends on the node's level alone, 0 for a fuel and 1 for a tank, so no window or
// database is needed here.
TEST(StockTreeLooks, FuelsLargeBlackOnWhiteTanksSmallUnderlinedRedOnGrey)
{
    const auto fuel = StockTreeDelegate::LookOf(0);
    EXPECT_EQ(fuel.font.family(), QStringLiteral("Courier New"));
    EXPECT_EQ(fuel.font.pointSize(), 12);
    EXPECT_TRUE(fuel.font.bold());
    EXPECT_FALSE(fuel.font.underline());
    EXPECT_EQ(fuel.text, QColor(Qt::black));
    EXPECT_EQ(fuel.background, QColor(Qt::white));
    const auto tank = StockTreeDelegate::LookOf(1);
    EXPECT_EQ(tank.font.pointSize(), 9);
    EXPECT_TRUE(tank.font.bold());
    EXPECT_TRUE(tank.font.underline());
    EXPECT_EQ(tank.text, QColor(Qt::red));
    EXPECT_EQ(tank.background, QColor(245, 245, 245));
    // Wider numbers and labels are not cut.
    EXPECT_EQ(TfrmEtatStkByCarb::FuelNodeText(" GO ", 123456789), QStringLiteral("GO           ..... 123 456 789"));
    EXPECT_EQ(TfrmEtatStkByCarb::TankNodeText("UNE CUVE TRES LONGUE", -5), QStringLiteral("UNE CUVE TRES LONGUE ---->       -5"));
}

} // namespace
