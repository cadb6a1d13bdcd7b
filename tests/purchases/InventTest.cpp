// The general inventory of the stock menu on a real database: per fuel the opening (the
// opening stock row on the exercise's first day, else the stock with it on the day before),
// the litres in and out and the closing stock, worked out by hand and cut toward zero; only
// a figure of exactly 0 leaves its cell empty.
#include "station/FuelStockData.h"

#include "kernel/Format.h"
#include "purchases/frmInvent.h"

#include "reports/frmPreview.h"

#include <QHeaderView>
#include <QTest>
#include <QPushButton>
#include <QTableWidget>

using namespace test;

namespace {

class GeneralInventory : public FuelStockData {
protected:
    void SetUp() override
    {
        FuelStockData::SetUp();
        exec("DELETE FROM T_STK_INIT");
        station();
        fuel(3, 30, "GPL");
        tank(8, 40, "GPL CUVE", 3);
    }
    static QStringList rows(TfrmInvent &w) { return StringGridRows(w.grdInvent); }
    static void build(TfrmInvent &w, const QDate &from, const QDate &to)
    {
        w.DateDeb->setDate(from);
        w.DateFin->setDate(to);
        w.btnOk->click();
    }
};

TEST_F(GeneralInventory, OpeningFromTheStockRowsOnTheFirstDayElseFromTheStockTheDayBefore)
{
    exec("INSERT INTO T_STK_INIT (ID_ART, TYPE_ART, DATE_SLD, QTE, P_UNIT, ID_CUVE) VALUES (2, 0, " + sqlDate(day(1, 1))
         + ", 1000, 0, 5)");
    // February: gasoil +200, 80 sold.
    adjustment(1, 5, day(2, 10), "200");
    readingOn(1, 11, day(2, 20), "08:00:00", 80);
    // March: gasoil 12.5 hl bought, -30 and +10 adjusted, 120 sold; super +100.4 and -0.5;
    // GPL -0.5.
    purchase(1, "000010", 3, day(3, 3), "09:00:00", 2, 5, "12.5");
    adjustment(2, 7, day(3, 5), "-30");
    adjustment(3, 5, day(3, 6), "10");
    readingOn(2, 12, day(3, 7), "08:00:00", 120);
    adjustment(4, 6, day(3, 8), "100.4");
    adjustment(5, 6, day(3, 8), "-0.5");
    adjustment(6, 8, day(3, 9), "-0.5");
    // After the period.
    adjustment(7, 5, day(4, 2), "999");

    auto w = shownWindow<TfrmInvent>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Inventaire général"));
    EXPECT_EQ(w->DateDeb->date(), day(1, 1));
    build(*w, day(1, 1), day(3, 31));
    // Gasoil: 1000 opening; in 200 + 1250 + 10; out 80 + 30 + 120; closing 2230.
    // Super: 100.4 in shows 100, 0.5 out shows 0, 99.9 closing shows 99.
    // GPL: nothing in, 0.5 out and -0.5 closing show 0.
    EXPECT_EQ(rows(*w), (QStringList{"1|1|SUPER||100|0|99", "2|2|GASOIL|1000|1460|230|2230", "3|3|GPL|||0|0"}));
    EXPECT_EQ(w->grdInvent->horizontalHeaderItem(3)->text(), QStringLiteral("Stock Initial"));
    shot(w.get(), "general_inventory");

    // From 1 March: the opening is the stock with its opening row on the last day of
    // February: 1000 + 200 - 80.
    build(*w, day(3, 1), day(3, 31));
    EXPECT_EQ(rows(*w), (QStringList{"1|1|SUPER||100|0|99", "2|2|GASOIL|1120|1260|150|2230", "3|3|GPL|||0|0"}));
    EXPECT_EQ(w->grdInvent->horizontalHeaderItem(3)->text(), "Stk au " + DateToStr(day(3, 1).addDays(-1)));
    EXPECT_TRUE(shownMessages().isEmpty());
}

TEST_F(GeneralInventory, APeriodEndingBeforeItStartsIsRefusedBeforeAnyQuery)
{
    auto w = shownWindow<TfrmInvent>();
    expectPeriodRefusals(w.get(), w->DateDeb, w->DateFin, w->btnOk,
                         {{{}, "32/01/2026", "01/02/2026", "La date de debut période est incorrecte !", "message", w->DateDeb},
                          {{}, "01/01/2026", "xx", "La date de fin période est incorrecte !", "message", w->DateFin},
                          {{}, "02/01/2026", "01/01/2026", "La date de fin est inferieure à la date de debut !", "message",
                           w->DateDeb}},
                         [&] { return w->grdInvent->rowCount(); });
}

TEST_F(GeneralInventory, F10PrintsBeforeTheFirstRunWhileThePrintButtonIsOff)
{
    auto w = shownWindow<TfrmInvent>();
    ASSERT_FALSE(w->btnPrint->isEnabled());
    w->DateFin->setText(QStringLiteral("30/06/2026"));
    bool previewed = false;
    Modal::answer(onWindow<TfrmPreview>([&](TfrmPreview &preview) {
        previewed = true;
        const auto pages = preview.QRPreview->QRPrinter();
        EXPECT_EQ(pages->title, QStringLiteral("Inventaire général"));
        // The end box's text, and no fuel yet: one line numbered 1 and nothing else.
        EXPECT_EQ(pages->texts("lblMois"), QStringList{"Au 30/06/2026"});
        EXPECT_EQ(pages->texts("lNo"), QStringList{"1"});
        EXPECT_EQ(pages->texts("lLibelle"), QStringList{""});
        EXPECT_EQ(pages->texts("lStkFinal"), QStringList{""});
    }));
    QTest::keyClick(w.get(), Qt::Key_F10);
    EXPECT_TRUE(previewed);
    EXPECT_EQ(Modal::pendingAnswers(), 0);
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join('|').toStdString();
}

TEST(GeneralInventoryCells, OnlyExactlyZeroIsEmpty)
{
    EXPECT_EQ(TfrmInvent::Cell(Amount::fromText(u"99.9")), QStringLiteral("99"));
    EXPECT_EQ(TfrmInvent::Cell(Amount::fromText(u"-0.5")), QStringLiteral("0"));
    EXPECT_EQ(TfrmInvent::Cell(Amount::fromText(u"-12.5")), QStringLiteral("-12"));
    EXPECT_EQ(TfrmInvent::Cell(Amount()), QString());
}

} // namespace
