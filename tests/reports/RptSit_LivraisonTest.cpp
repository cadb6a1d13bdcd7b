// Fuel deliveries of a supplier: one row per fuel line of its purchases of the period (one
// row with no litres for an invoice without a fuel line, an article purchase among them),
// the litres in the column of the line's fuel, each invoice's total counted once.
#include "StationDayData.h"

#include "platform/report/ReportPainter.h"
#include "reports/frmRptSit_Livraison.h"

using namespace reports_test;

class RptSit_LivraisonTest : public StationDayData {};

TEST_F(RptSit_LivraisonTest, FuelLinesOfThePeriod)
{
    TfrmRptSit_Livraison w;
    w.IdFour = 1;
    w.NomFour = QStringLiteral("NAFTAL");
    w.DateD = day(1);
    w.DateF = day(31);
    auto p = w.RptSit_Livraison->Prepare();
    ASSERT_EQ(p->pageCount(), 1);
    EXPECT_EQ(p->title, QStringLiteral("Situation des Livraisons"));
    EXPECT_EQ(p->pages[0].orientation, QPageLayout::Landscape);
    expectPrinted(*p, {
        {"lblStatut", {"STATION NAFTAL EL BAHIA"}},
        {"lTitle", {"SITUATION DES LIVRAISONS DES PRODUITS NAFTAL"}},
        {"lPeriode", {PeriodCaption(w.DateD, w.DateF)}},
        {"lCarb_1", {"SUPER"}},
        {"lCarb_2", {"GASOIL"}},
        {"lCarb_3", {}},
    });
    for (const char *h : {"Date", "N° Facture", "Montant", "N° Chèque", "Observations"})
        EXPECT_TRUE(p->allTexts().contains(QString::fromUtf8(h))) << h;

    // Neither the invoice of February nor STAR's; the article purchase with no litres; lines
    // in the order of the invoices, hectolitres as litres, the decimals cut (50.505 hl: 5050 l).
    expectPrinted(*p, {
        {"dbDate", {"05/03/2026", "05/03/2026", "06/03/2026", "10/03/2026", "10/03/2026"}},
        {"dbNoFact", {"000005", "000005", "000006", "000010", "000010"}},
        {"dbNbL_1", {"0", "2525", "0", "2000", "0"}},
        {"dbNbL_2", {"3000", "0", "0", "0", "5050"}},
    });
    // The invoice's total on its first line, an empty stamp counting as 0:
    // 150 000 + 28 500 + 0, 300 + 57 + 0 and 190 000 + 36 100.
    expectPrinted(*p, {
        {"dbMontant", {"178 500.00", "", "357.00", "226 100.00", ""}},
        {"dbChq", {"CHQ 55", "CHQ 55", "", "CHQ 56", "CHQ 56"}},
        {"dbObs", {"Livraison mars", "Livraison mars", "", "", ""}},
        {"sNbL_1", {"4525"}},
        {"sNbL_2", {"8050"}},
        {"sMontant", {"404 957.00"}},
    });

    const QString pdf = file(QStringLiteral("livraisons.pdf"));
    ASSERT_TRUE(rpt::exportPdf(*p, pdf));
    const QString text = pdfText(pdf);
    for (const char *s : {"SITUATION DES LIVRAISONS DES PRODUITS NAFTAL", "TOT. LITRES", "404 957.00", "N° Chèque", "Livraison mars"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    test::pdfShot(pdf, QStringLiteral("livraisons"), 80);
}

TEST_F(RptSit_LivraisonTest, PeriodBoundsAndInvoicesWithoutFuelLines)
{
    // An invoice without lines, and one whose only line is not a fuel's, show once each
    // with their total and no litres; the bounds of the period belong to it.
    purchase(105, "000008", "2026-03-08", 1, "1000, 190, 0", {});
    purchase(106, "000009", "2026-03-09", 1, "500, 0, 0", {});
    exec(QStringLiteral("INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, TYPE_ART, AVOIR, QTE, P_UNIT, CTL) VALUES (106, 1, 9, 2, 0, 1, 500, '1')"));
    TfrmRptSit_Livraison w;
    w.IdFour = 1;
    w.NomFour = QStringLiteral("NAFTAL");
    w.DateD = day(8);
    w.DateF = day(10);
    auto p = w.RptSit_Livraison->Prepare();
    expectPrinted(*p, {
        {"dbNoFact", {"000008", "000009", "000010", "000010"}},
        {"dbNbL_1", {"0", "0", "2000", "0"}},
        {"dbNbL_2", {"0", "0", "0", "5050"}},
        {"dbMontant", {"1 190.00", "500.00", "226 100.00", ""}},
        {"sMontant", {"227 790.00"}},
        {"sNbL_2", {"5050"}},
    });
}

TEST_F(RptSit_LivraisonTest, SupplierWithoutInvoicesPrintsZeros)
{
    TfrmRptSit_Livraison w;
    w.IdFour = 2;
    w.DateD = w.DateF = day(10);
    auto p = w.RptSit_Livraison->Prepare();
    ASSERT_EQ(p->pageCount(), 1);
    expectPrinted(*p, {
        {"dbDate", {}},
        {"lCarb_1", {"SUPER"}},
        {"sNbL_1", {"0"}},
        {"sNbL_2", {"0"}},
        {"sMontant", {"0.00"}},
    });
}
