// Turnover by fuel and pump: day lines over the period from the meters' readings, columns
// laid out from the fuels and meters, totals at the fuel's current price, and the indexes
// the day after opens on.
#include "StationDayData.h"

#include "platform/report/ReportPainter.h"
#include "reports/frmRptChif_Aff.h"

using namespace reports_test;

class RptChif_AffTest : public StationDayData {};

TEST_F(RptChif_AffTest, PeriodOfTheStationDay)
{
    TfrmRptChif_Aff w;
    w.DateD = day(9);
    w.DateF = day(10);
    auto p = w.RptChif_Aff->Prepare();
    ASSERT_EQ(p->pageCount(), 1);
    EXPECT_EQ(p->title, QStringLiteral("Etat du chiffre d'affaire"));
    EXPECT_EQ(p->pages[0].orientation, QPageLayout::Landscape);
    expectPrinted(*p, {
        {"lblStatut", {"STATION NAFTAL EL BAHIA"}},
        {"lTitle", {QStringLiteral("CONSOMMATION : ") + PeriodCaption(w.DateD, w.DateF)}},
        {"lIndex", {"COMPTEURS DU 09/03/2026 AU 10/03/2026"}},
        {"lCarb_1", {"SUPER"}},
        {"lCarb_2", {"GASOIL"}},
        {"lCarb_3", {}},
        {"lCpt_1", {"POMPE 1"}},
        {"lCpt_2", {"POMPE 2"}},
        {"lCpt_3", {"POMPE 3"}},
        {"lCpt_4", {}},
    });

    expectPrinted(*p, {
        {"dbDate", {"09/03/2026", "10/03/2026"}},
        {"dbNbL_1", {"200", "250"}},
        {"dbNbL_2", {"200", "760"}},
    });
    // Each pump's index at the end of the day: that of its last shift read, whatever the
    // shifts not read.
    expectPrinted(*p, {
        {"dbCpt_1", {"1000", "1500"}},
        {"dbCpt_2", {"20000", "20260"}},
        {"dbCpt_3", {"5000", "5250"}},
    });

    // At the fuels' prices before tax, not those of the readings: 450 x 38.34 = 17 253.00,
    // 960 x 24.38 = 23 404.80.
    expectPrinted(*p, {
        {"sNbL_1", {"450"}},
        {"sNbL_2", {"960"}},
        {"sPU_1", {"38.34"}},
        {"sPU_2", {"24.38"}},
        {"sMt_1", {"17 253.00"}},
        {"sMt_2", {"23 404.80"}},
        {"lTotal", {"TOTAL GENERAL : 40 657.80"}},
    });
    // The day after opens on the last readings up to the period's end, not on those the
    // next day goes on to enter (POMPE 1 reads 1600 on 11/03).
    expectPrinted(*p, {
        {"lIndexJ", {"I N D E X   D U  : 11/03/2026"}},
        {"sCpt_1", {"1500"}},
        {"sCpt_2", {"20260"}},
        {"sCpt_3", {"5250"}},
        {"lProduct", {AppTitle}},
    });

    // Two fuels and three pumps: a narrow table, 20 mm from the left edge; pumps after the fuels.
    EXPECT_EQ(w.RptChif_Aff->leftMargin, 20);
    const qreal left = rpt::mmToPixels(20);
    EXPECT_DOUBLE_EQ(p->pages[0].find("lCpt_1")->rect.left() - left, 76 * 2 + 78 + 1);
    EXPECT_DOUBLE_EQ(p->pages[0].find("lCpt_3")->rect.left() - left, 76 * 2 + 78 + 1 + 2 * 86);

    const QString pdf = file(QStringLiteral("chiffre.pdf"));
    ASSERT_TRUE(rpt::exportPdf(*p, pdf));
    const QString text = pdfText(pdf);
    for (const char *s : {"TOTAL GENERAL : 40 657.80", "Nbres Litres", "POMPE 3", "TOT. LITRES", "PRIX UNIT.", "MT TOTAL", "23 404.80"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    test::pdfShot(pdf, QStringLiteral("chiffre_affaires"), 80);
}

TEST_F(RptChif_AffTest, OneDayAndTheDayAfterAlreadyEntered)
{
    // A period of one day, the next day entered: POMPE 1 opens 11/03 on 1500 all the same;
    // POMPE 2 and 3, not read on 11/03, on their readings of 10/03.
    TfrmRptChif_Aff w;
    w.DateD = w.DateF = day(10);
    auto p = w.RptChif_Aff->Prepare();
    expectPrinted(*p, {
        {"dbDate", {"10/03/2026"}},
        {"dbNbL_2", {"760"}},
        {"dbCpt_1", {"1500"}},
        {"sCpt_1", {"1500"}},
        {"sCpt_3", {"5250"}},
    });
    // 11/03 alone: POMPE 1 closes on 1600, the others are not read that day (0) and the next
    // day opens on their last readings.
    TfrmRptChif_Aff next;
    next.DateD = next.DateF = day(11);
    auto n = next.RptChif_Aff->Prepare();
    expectPrinted(*n, {
        {"dbCpt_1", {"1600"}},
        {"dbCpt_2", {"0"}},
        {"sCpt_1", {"1600"}},
        {"sCpt_2", {"20260"}},
    });
    EXPECT_EQ(n->texts("lTotal"), QStringList{"TOTAL GENERAL : 2 438.00"});  // 100 x 24.38
}

TEST_F(RptChif_AffTest, AMeterRollingOverClosesOnItsLastShift)
{
    // 12/03, POMPE 2 rolls over during shift 2: 99950 -> 99990, 99990 -> 40, 40 -> 100.
    reading(40, 12, day(12), 1, 99950, 99990, "29.01", 1);
    reading(41, 12, day(12), 2, 99990, 40, "29.01", 2);
    reading(42, 12, day(12), 3, 40, 100, "29.01", 1);
    TfrmRptChif_Aff w;
    w.DateD = w.DateF = day(12);
    auto p = w.RptChif_Aff->Prepare();
    EXPECT_EQ(p->texts("dbCpt_2"), QStringList{"100"});
    EXPECT_EQ(p->texts("sCpt_2"), QStringList{"100"});
    // The litres are the readings' own: 40 + 0 + 60.
    EXPECT_EQ(p->texts("dbNbL_2"), QStringList{"100"});
}

TEST_F(RptChif_AffTest, ColumnsBeyondTheElementsAreLeftOut)
{
    for (int f = 3; f <= 6; ++f) {
        fuel(f, 20 + f, QStringLiteral("CARB %1").arg(f), "10.00", "19.00", "10.00", 0, 1, 1);
        tank(f + 10, 20 + f, QStringLiteral("CUVE %1").arg(f), f);
    }
    for (int m = 4; m <= 8; ++m)
        meter(20 + m, 100 + m, QStringLiteral("P%1").arg(m), m == 8 ? 16 : 13);
    // The eighth meter draws the sixth fuel: its 1000 litres count nowhere.
    reading(50, 28, day(12), 1, 0, 1000, "10.00", 1);
    reading(51, 13, day(12), 1, 5250, 5260, "45.62", 1);
    TfrmRptChif_Aff w;
    w.DateD = w.DateF = day(12);
    auto p = w.RptChif_Aff->Prepare();
    expectPrinted(*p, {
        {"lCarb_5", {"CARB 5"}},
        {"lCarb_6", {}},
        {"lCpt_7", {"P7"}},
        {"lCpt_8", {}},
    });
    EXPECT_FALSE(p->allTexts().contains("P8"));
    EXPECT_EQ(p->texts("lTotal"), QStringList{"TOTAL GENERAL : 383.40"});  // 10 x 38.34
    // The sixth fuel still pushes the pumps to the right; the table is wide: 8 mm.
    EXPECT_EQ(w.RptChif_Aff->leftMargin, 8);
    EXPECT_DOUBLE_EQ(p->pages[0].find("lCpt_1")->rect.left() - rpt::mmToPixels(8), 76 * 6 + 78 + 1);
}

TEST_F(RptChif_AffTest, AStationWithoutMetersPrintsZeros)
{
    exec(QStringLiteral("DELETE FROM T_CPT"));
    TfrmRptChif_Aff w;
    w.DateD = day(9);
    w.DateF = day(10);
    auto p = w.RptChif_Aff->Prepare();
    expectPrinted(*p, {
        {"dbNbL_1", {"0", "0"}},
        {"lCpt_1", {}},
        {"lTotal", {"TOTAL GENERAL : 0.00"}},
    });
}
