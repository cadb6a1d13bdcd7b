// The takings report: each group that sold fuel or handed money in, what it should have taken against what it
// handed in, the difference, the totals; one day or a period from the print menu.
#include "StationReportData.h"

#include "forms/WindowRegistry.h"
#include "platform/report/ReportPainter.h"
#include "reports/frmPreview.h"
#include "reports/frmRptRecette_J.h"

using namespace reports_test;

class Recette_JTest : public StationReportData {
protected:
    // 10/03: group 1 sells 500 l x 29.01 + 120 l x 45.62 = 19 979.40 and hands in
    // 15 000 + 4 000.40; group 2 sells 300 l x 29.01 = 8 703.00 and hands in 9 000; readings
    // without group sell 50 l x 45.62 = 2 281.00; group 3 reads nothing and hands in 500.
    // 11/03: group 1 sells 150 l x 30.00 and hands in 4 500.
    void SetUp() override
    {
        StationReportData::SetUp();
        station();
        reading(1, 11, day(10), 1, 1000, 1500, "29.01", 1);
        reading(2, 11, day(10), 2, 1500, 1800, "29.01", 2);
        reading(3, 12, day(10), 3, 20400, 20400, "29.01", 3);
        reading(4, 13, day(10), 1, 5000, 5120, "45.62", 1);
        reading(5, 14, day(10), 1, 300, 350, "45.62", -1);
        reading(6, 11, day(11), 1, 1800, 1950, "30.00", 1);
        payment(1, 1, 0, day(10), "15000.00");
        payment(2, 1, 1, day(10), "4000.40");
        payment(3, 2, 0, day(10), "9000.00");
        payment(4, 3, 3, day(10), "500.00");
        payment(5, 1, 0, day(11), "4500.00");
    }
};

TEST_F(Recette_JTest, OneDayByGroup)
{
    TfrmRptRecette_J w;
    w.DateD = w.DateF = day(10);
    auto p = w.RptRecette_J->Prepare();
    ASSERT_EQ(p->pageCount(), 1);
    EXPECT_EQ(p->title, QStringLiteral("Recette Journalière"));
    EXPECT_EQ(p->texts("lblStatut"), QStringList{"STATION NAFTAL EL BAHIA"});
    EXPECT_EQ(p->texts("lblTitre"), QStringList{"Recette Journalière"});
    EXPECT_EQ(p->texts("lblPeriode"), QStringList{"JOURNEE DU 10/03/2026"});
    EXPECT_EQ(p->texts("lblRecTheo"), QStringList{"Recette théorique "});
    EXPECT_EQ(p->texts("lblGrp"), (QStringList{"???", "ALI - OMAR", "KARIM", "OMAR - KARIM"}));
    EXPECT_EQ(p->texts("lblTheo"), (QStringList{"2 281.00", "19 979.40", "8 703.00", "0.00"}));
    EXPECT_EQ(p->texts("lblReel"), (QStringList{"0.00", "19 000.40", "9 000.00", "500.00"}));
    EXPECT_EQ(p->texts("lblEcart"), (QStringList{"2 281.00", "979.00", "-297.00", "-500.00"}));
    // Group 3 sold nothing but handed in 500.00: it is listed, and the total is every
    // payment of the day, 15 000 + 4 000.40 + 9 000 + 500 = 28 500.40.
    EXPECT_EQ(p->texts("lblTotGenTitre"), QStringList{"Total Général : "});
    EXPECT_EQ(p->texts("lblTotTheo"), QStringList{"30 963.40"});
    EXPECT_EQ(p->texts("lblTotReel"), QStringList{"28 500.40"});
    EXPECT_EQ(p->texts("lblTotEcart"), QStringList{"2 463.00"});

    // Again from the same window: the totals start from zero.
    EXPECT_EQ(w.RptRecette_J->Prepare()->texts("lblTotTheo"), QStringList{"30 963.40"});
}

TEST_F(Recette_JTest, ADayWithoutSalesPrintsZeros)
{
    TfrmRptRecette_J w;
    w.DateD = w.DateF = day(12);
    auto p = w.RptRecette_J->Prepare();
    ASSERT_EQ(p->pageCount(), 1);
    EXPECT_TRUE(p->texts("lblGrp").isEmpty());
    EXPECT_EQ(p->texts("lblPompistes"), QStringList{"Pompistes"});
    EXPECT_EQ(p->texts("lblTotTheo"), QStringList{"0.00"});
    EXPECT_EQ(p->texts("lblTotReel"), QStringList{"0.00"});
    EXPECT_EQ(p->texts("lblTotEcart"), QStringList{"0.00"});
}

TEST_F(Recette_JTest, PrintMenuPeriodCountsEveryDayOfIt)
{
    const WindowRegistry::ReportOpener open = WindowRegistry::FindReport("mnPrintRecette_J");
    ASSERT_TRUE(open);
    QString caption, text;
    QStringList groups;
    Modal::answer(test::onWindow<TfrmPreview>([&](TfrmPreview &preview) {
        caption = preview.windowTitle();
        groups = preview.Report->QRPrinter->texts("lblGrp");
        const QString pdf = folder.path() + QStringLiteral("/recette.pdf");
        ASSERT_TRUE(rpt::exportPdf(*preview.Report->QRPrinter, pdf));
        test::pdfShot(pdf, QStringLiteral("recette"), 90);
        text = pdfText(pdf);
    }));
    open(nullptr, WindowRegistry::ReportRequest{day(10), day(11)});
    EXPECT_EQ(caption, QStringLiteral("Recette Journalière - 1 page"));
    EXPECT_EQ(groups, (QStringList{"???", "ALI - OMAR", "KARIM", "OMAR - KARIM"}));
    // (pdftotext folds the two blanks before "AU".)
    // The heading names the period, and the figures are the period's: group 1 adds its
    // second day (4 500.00 sold and handed in), group 3 its 500.00 handed in.
    EXPECT_TRUE(text.contains(QStringLiteral("PERIODE DU 10/03/2026 AU 11/03/2026"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("24 479.40")));
    EXPECT_TRUE(text.contains(QStringLiteral("23 500.40")));
    EXPECT_TRUE(text.contains(QStringLiteral("35 463.40")));
    EXPECT_TRUE(text.contains(QStringLiteral("33 000.40")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total Général")));
}
