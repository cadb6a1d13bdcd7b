// Deliveries of a supplier: one row per purchase line, its quantity in its fuel's column,
// the invoice's total on each of its rows, every date listed.
#include "StationReportsTestSupport.h"

#include "platform/report/ReportPainter.h"
#include "reports/frmRptSit_Livraison.h"

using namespace reports_test;

class RptSit_LivraisonTest : public OldLayoutTest {};

TEST_F(RptSit_LivraisonTest, LinesOfEveryDateWithTheirFuelColumn)
{
    run({"INSERT INTO T_CARB (QT_ST, ID_CARB, NO_ORD, LIBELLE) VALUES (0, 1, 1, 'Gasoil')",
         "INSERT INTO T_CARB (QT_ST, ID_CARB, NO_ORD, LIBELLE) VALUES (0, 2, 2, 'Essence')",
         "INSERT INTO FENT_H (ID_FACT, NOFACT, DFACT, ID_FOUR, MP, AVOIR, IS_CARB, CHQ, NB, MTHT, MTTVA, MTTMB) "
         "VALUES (100, '000010', '2026-03-05', 1, 0, 0, 1, 'CHQ 55', 'Livraison mars', 1000, 190, 10)",
         "INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, AVOIR, QTE, ID_CARB) VALUES (100, 1, 1, 0, 120.5, 1)",
         "INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, AVOIR, QTE, ID_CARB) VALUES (100, 2, 2, 0, 80, 2)",
         // A fuel without a column (or none known): 0 everywhere.
         "INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, AVOIR, QTE, ID_CARB) VALUES (100, 3, 7, 0, 5, 7)",
         // Outside the period and without lines: listed once, with its total.
         "INSERT INTO FENT_H (ID_FACT, NOFACT, DFACT, ID_FOUR, MP, AVOIR, IS_CARB, MTHT, MTTVA, MTTMB) "
         "VALUES (101, '000020', '2026-01-15', 1, 0, 0, 1, 500, 0, 0)",
         "INSERT INTO FENT_H (ID_FACT, NOFACT, DFACT, ID_FOUR, MP, AVOIR, IS_CARB, MTHT, MTTVA, MTTMB) "
         "VALUES (102, '000030', '2026-03-06', 2, 0, 0, 1, 9999, 0, 0)",
         "INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, AVOIR, QTE, ID_CARB) VALUES (102, 1, 1, 0, 999, 1)"});
    CompanyHeader.STATUT = QStringLiteral("STATION BENALI");
    TfrmRptSit_Livraison w;
    w.IdFour = 1;
    w.NomFour = QStringLiteral("Naftal");
    w.DateD = QDate(2026, 3, 1);
    w.DateF = QDate(2026, 3, 31);
    auto p = w.RptSit_Livraison->Prepare();
    ASSERT_EQ(p->pageCount(), 1);
    EXPECT_EQ(p->title, QStringLiteral("Situation des Livraisons"));
    EXPECT_EQ(p->pages[0].orientation, QPageLayout::Landscape);
    EXPECT_EQ(p->texts("lblStatut"), QStringList{"STATION BENALI"});
    EXPECT_EQ(p->texts("lTitle"), QStringList{"SITUATION DES LIVRAISONS DES PRODUITS Naftal"});
    EXPECT_EQ(p->texts("lPeriode"), QStringList{PeriodCaption(w.DateD, w.DateF)});
    EXPECT_EQ(p->texts("lCarb_1"), QStringList{"Gasoil"});
    EXPECT_EQ(p->texts("lCarb_2"), QStringList{"Essence"});
    EXPECT_TRUE(p->texts("lCarb_3").isEmpty());
    for (const char *h : {"Date", "N° Facture", "Montant", "N° Chèque", "Observations"})
        EXPECT_TRUE(p->allTexts().contains(QString::fromUtf8(h))) << h;

    EXPECT_EQ(p->texts("dbDate"), (QStringList{"15/01/2026", "05/03/2026", "05/03/2026", "05/03/2026"}));
    EXPECT_EQ(p->texts("dbNoFact"), (QStringList{"000020", "000010", "000010", "000010"}));
    EXPECT_EQ(p->texts("dbMontant"), (QStringList{"500.00", "1 200.00", "1 200.00", "1 200.00"}));
    EXPECT_EQ(p->texts("dbChq"), (QStringList{"", "CHQ 55", "CHQ 55", "CHQ 55"}));
    EXPECT_EQ(p->texts("dbObs")[1], QStringLiteral("Livraison mars"));
    EXPECT_EQ(p->texts("dbNbL_1").first(), QStringLiteral("0"));
    EXPECT_EQ(sorted(p->texts("dbNbL_1").mid(1)), (QStringList{"0", "0", "120"}));
    EXPECT_EQ(sorted(p->texts("dbNbL_2").mid(1)), (QStringList{"0", "0", "80"}));
    EXPECT_TRUE(p->texts("dbNbL_3").isEmpty());
    // 500 + 3 x 1200: the invoice's total counts on each of its rows.
    EXPECT_EQ(p->texts("sMontant"), QStringList{"4 100.00"});
    EXPECT_EQ(p->texts("sNbL_1"), QStringList{"120"});
    EXPECT_EQ(p->texts("sNbL_2"), QStringList{"80"});

    const QString pdf = folder.file(QStringLiteral("livraisons.pdf"));
    ASSERT_TRUE(rpt::exportPdf(*p, pdf));
    const QString text = pdfText(pdf);
    for (const char *s : {"SITUATION DES LIVRAISONS DES PRODUITS Naftal", "TOT. LITRES", "4 100.00", "N° Chèque", "Livraison mars"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    test::pdfShot(pdf, QStringLiteral("livraisons"), 80);
}

TEST_F(RptSit_LivraisonTest, SupplierWithoutInvoicesPrintsZeros)
{
    run({"INSERT INTO T_CARB (QT_ST, ID_CARB, NO_ORD, LIBELLE) VALUES (0, 1, 1, 'Gasoil')"});
    TfrmRptSit_Livraison w;
    w.IdFour = 5;
    w.DateD = w.DateF = QDate(2026, 3, 1);
    auto p = w.RptSit_Livraison->Prepare();
    ASSERT_EQ(p->pageCount(), 1);
    EXPECT_TRUE(p->texts("dbDate").isEmpty());
    EXPECT_EQ(p->texts("lCarb_1"), QStringList{"Gasoil"});
    EXPECT_EQ(p->texts("sNbL_1"), QStringList{"0"});
    EXPECT_EQ(p->texts("sMontant"), QStringList{"0.00"});
}

TEST_F(RptSit_LivraisonTest, ScriptDatabaseShowsTheServerMessage)
{
    useScriptDatabase();
    TfrmRptSit_Livraison w;
    w.IdFour = 1;
    w.DateD = w.DateF = QDate(2026, 3, 1);
    const QStringList shown = refusedPreview(*w.RptSit_Livraison);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("ID_CARB"))) << shown[0].toStdString();
}
