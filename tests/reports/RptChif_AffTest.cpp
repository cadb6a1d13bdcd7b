// Turnover by fuel and pump: day lines over the period, columns laid out from the fuels
// and pumps, totals at the fuel's current price, the indexes of the day after.
#include "StationReportsTestSupport.h"

#include "platform/report/ReportPainter.h"
#include "reports/frmRptChif_Aff.h"

using namespace reports_test;

class RptChif_AffTest : public OldLayoutTest {};

TEST_F(RptChif_AffTest, DayLinesTotalsAndIndexes)
{
    CompanyHeader.STATUT = QStringLiteral("STATION BENALI");
    run({"INSERT INTO T_CARB (QT_ST, ID_CARB, NO_ORD, LIBELLE, P_VENTE) VALUES (0, 1, 1, 'Gasoil', 23.50)",
         "INSERT INTO T_CARB (QT_ST, ID_CARB, NO_ORD, LIBELLE, P_VENTE) VALUES (0, 2, 2, 'Essence', 41.97)",
         "INSERT INTO T_POMPE (ID_POMPE, ID_CUVE, NO_ORD, LIBELLE, ID_CARB) VALUES (10, 1, 1, 'Pompe A', 1)",
         "INSERT INTO T_POMPE (ID_POMPE, ID_CUVE, NO_ORD, LIBELLE, ID_CARB) VALUES (11, 1, 2, 'Pompe B', 2)",
         // Sold at other prices than today's: the totals take the fuel's price.
         "INSERT INTO VENTE (ID_VENTE, NO_VENTE, ID_POMPISTE, ID_POMPE, OLD_INDEX, NEW_INDEX, P_UNIT, DATE_V) VALUES (1, 1, 1, 10, 1000, 1250, 99, '2026-03-01')",
         "INSERT INTO VENTE (ID_VENTE, NO_VENTE, ID_POMPISTE, ID_POMPE, OLD_INDEX, NEW_INDEX, P_UNIT, DATE_V) VALUES (2, 2, 1, 11, 500, 600, 99, '2026-03-01')",
         "INSERT INTO VENTE (ID_VENTE, NO_VENTE, ID_POMPISTE, ID_POMPE, OLD_INDEX, NEW_INDEX, P_UNIT, DATE_V) VALUES (3, 3, 1, 10, 1250, 1300, 99, '2026-03-02')",
         "INSERT INTO VENTE (ID_VENTE, NO_VENTE, ID_POMPISTE, ID_POMPE, OLD_INDEX, NEW_INDEX, P_UNIT, DATE_V) VALUES (4, 4, 1, 10, 1300, 1320, 99, '2026-03-02')",
         "INSERT INTO VENTE (ID_VENTE, NO_VENTE, ID_POMPISTE, ID_POMPE, OLD_INDEX, NEW_INDEX, P_UNIT, DATE_V) VALUES (5, 5, 1, 11, 600, 777, 99, '2026-03-04')",
         "INSERT INTO VENTE (ID_VENTE, NO_VENTE, ID_POMPISTE, ID_POMPE, OLD_INDEX, NEW_INDEX, P_UNIT, DATE_V) VALUES (6, 6, 1, 11, 400, 500, 99, '2026-02-28')"});
    TfrmRptChif_Aff w;
    w.DateD = QDate(2026, 3, 1);
    w.DateF = QDate(2026, 3, 3);
    auto p = w.RptChif_Aff->Prepare();
    ASSERT_EQ(p->pageCount(), 1);
    EXPECT_EQ(p->title, QStringLiteral("Etat du chiffre d'affaire"));
    EXPECT_EQ(p->pages[0].orientation, QPageLayout::Landscape);
    EXPECT_EQ(p->texts("lblStatut"), QStringList{"STATION BENALI"});
    EXPECT_EQ(p->texts("lTitle"), QStringList{QStringLiteral("CONSOMMATION : ") + PeriodCaption(w.DateD, w.DateF)});
    EXPECT_EQ(p->texts("lIndex"), QStringList{"COMPTEURS DU 01/03/2026 AU 03/03/2026"});
    EXPECT_EQ(p->texts("lCarb_1"), QStringList{"Gasoil"});
    EXPECT_EQ(p->texts("lCarb_2"), QStringList{"Essence"});
    EXPECT_TRUE(p->texts("lCarb_3").isEmpty());
    EXPECT_EQ(p->texts("lCpt_1"), QStringList{"Pompe A"});
    EXPECT_EQ(p->texts("lCpt_2"), QStringList{"Pompe B"});
    EXPECT_TRUE(p->texts("lCpt_3").isEmpty());

    EXPECT_EQ(p->texts("dbDate"), (QStringList{"01/03/2026", "02/03/2026", "03/03/2026"}));
    EXPECT_EQ(p->texts("dbNbL_1"), (QStringList{"250", "70", "0"}));
    EXPECT_EQ(p->texts("dbNbL_2"), (QStringList{"100", "0", "0"}));
    EXPECT_TRUE(p->texts("dbNbL_3").isEmpty());
    // The sum of the day's new indexes of the pump.
    EXPECT_EQ(p->texts("dbCpt_1"), (QStringList{"1250", "2620", "0"}));
    EXPECT_EQ(p->texts("dbCpt_2"), (QStringList{"600", "0", "0"}));

    // 320 x 23.50 = 7520.00; 100 x 41.97 = 4197.00
    EXPECT_EQ(p->texts("sNbL_1"), QStringList{"320"});
    EXPECT_EQ(p->texts("sNbL_2"), QStringList{"100"});
    EXPECT_EQ(p->texts("sPU_1"), QStringList{"23.50"});
    EXPECT_EQ(p->texts("sMt_1"), QStringList{"7 520.00"});
    EXPECT_EQ(p->texts("sMt_2"), QStringList{"4 197.00"});
    EXPECT_EQ(p->texts("lTotal"), QStringList{"TOTAL GENERAL : 11 717.00"});
    EXPECT_EQ(p->texts("lIndexJ"), QStringList{"I N D E X   D U  : 04/03/2026"});
    EXPECT_EQ(p->texts("sCpt_1"), QStringList{"0"});
    EXPECT_EQ(p->texts("sCpt_2"), QStringList{"777"});
    EXPECT_EQ(p->texts("lProduct"), QStringList{AppTitle});

    // Two fuels and two pumps: a narrow table, 20 mm from the left edge; pumps after the fuels.
    EXPECT_EQ(w.RptChif_Aff->leftMargin, 20);
    const qreal left = rpt::mmToPixels(20);
    EXPECT_DOUBLE_EQ(p->pages[0].find("lCpt_1")->rect.left() - left, 76 * 2 + 78 + 1);
    EXPECT_DOUBLE_EQ(p->pages[0].find("lCpt_2")->rect.left() - left, 76 * 2 + 78 + 1 + 86);

    const QString pdf = folder.file(QStringLiteral("chiffre.pdf"));
    ASSERT_TRUE(rpt::exportPdf(*p, pdf));
    const QString text = pdfText(pdf);
    for (const char *s : {"TOTAL GENERAL : 11 717.00", "Nbres Litres", "Pompe B", "TOT. LITRES", "PRIX UNIT.", "MT TOTAL", "7 520.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    test::pdfShot(pdf, QStringLiteral("chiffre_affaires"), 80);

    // A period of one day: one day line.
    TfrmRptChif_Aff one;
    one.DateD = one.DateF = QDate(2026, 3, 2);
    EXPECT_EQ(one.RptChif_Aff->Prepare()->texts("dbNbL_1"), QStringList{"70"});
}

TEST_F(RptChif_AffTest, ColumnsBeyondTheElementsAreLeftOut)
{
    for (int f = 1; f <= 6; ++f)
        Query(DM->db(), QStringLiteral("INSERT INTO T_CARB (QT_ST, ID_CARB, NO_ORD, LIBELLE, P_VENTE) VALUES (0, %1, %1, 'Carb %1', 10)").arg(f)).exec();
    for (int pmp = 1; pmp <= 8; ++pmp)
        Query(DM->db(), QStringLiteral("INSERT INTO T_POMPE (ID_POMPE, ID_CUVE, NO_ORD, LIBELLE, ID_CARB) VALUES (%1, 1, %1, 'P%1', %2)")
                            .arg(pmp)
                            .arg(pmp == 8 ? 6 : 1))
            .exec();
    run({"INSERT INTO VENTE (ID_VENTE, NO_VENTE, ID_POMPISTE, ID_POMPE, OLD_INDEX, NEW_INDEX, DATE_V) VALUES (7, 7, 1, 1, 0, 10, '2026-03-01')",
         "INSERT INTO VENTE (ID_VENTE, NO_VENTE, ID_POMPISTE, ID_POMPE, OLD_INDEX, NEW_INDEX, DATE_V) VALUES (8, 8, 1, 8, 0, 1000, '2026-03-01')"});
    TfrmRptChif_Aff w;
    w.DateD = w.DateF = QDate(2026, 3, 1);
    auto p = w.RptChif_Aff->Prepare();
    EXPECT_EQ(p->texts("lCarb_5"), QStringList{"Carb 5"});
    EXPECT_TRUE(p->texts("lCarb_6").isEmpty());
    EXPECT_EQ(p->texts("lCpt_7"), QStringList{"P7"});
    EXPECT_TRUE(p->texts("lCpt_8").isEmpty());
    EXPECT_FALSE(p->allTexts().contains("P8"));
    // The sixth fuel's 1000 litres count nowhere: 10 x 10.
    EXPECT_EQ(p->texts("lTotal"), QStringList{"TOTAL GENERAL : 100.00"});
    // The sixth fuel still pushes the pumps to the right; the table is wide: 8 mm.
    EXPECT_EQ(w.RptChif_Aff->leftMargin, 8);
    EXPECT_DOUBLE_EQ(p->pages[0].find("lCpt_1")->rect.left() - rpt::mmToPixels(8), 76 * 6 + 78 + 1);
}

TEST_F(RptChif_AffTest, EmptyOldTablesPrintZeros)
{
    run({"INSERT INTO T_CARB (QT_ST, ID_CARB, NO_ORD, LIBELLE, P_VENTE) VALUES (0, 1, 1, 'Gasoil', 23.50)"});
    TfrmRptChif_Aff w;
    w.DateD = QDate(2026, 3, 1);
    w.DateF = QDate(2026, 3, 2);
    auto p = w.RptChif_Aff->Prepare();
    EXPECT_EQ(p->texts("dbNbL_1"), (QStringList{"0", "0"}));
    EXPECT_TRUE(p->texts("lCpt_1").isEmpty());
    EXPECT_EQ(p->texts("lTotal"), QStringList{"TOTAL GENERAL : 0.00"});
}

TEST_F(RptChif_AffTest, ScriptDatabaseShowsTheServerMessage)
{
    useScriptDatabase();
    TfrmRptChif_Aff w;
    w.DateD = w.DateF = QDate(2026, 3, 1);
    const QStringList shown = refusedPreview(*w.RptChif_Aff);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("ID_CARB"))) << shown[0].toStdString();
}
