// Daily recap: per fuel family what each attendant group sold of it, each group's money
// against all it sold, the day's takings, the bank deposit, and the first voucher slip sent
// and deducted that day.
#include "StationDayData.h"

#include "platform/report/ReportPainter.h"
#include "reports/frmRptRecap_J.h"

using namespace reports_test;

class RptRecap_JTest : public StationDayData {};

TEST_F(RptRecap_JTest, TheStationDay)
{
    TfrmRptRecap_J w;
    w.DateJ = day(10);
    auto p = w.RptRecap_J->Prepare();
    ASSERT_EQ(p->pageCount(), 1);
    EXPECT_EQ(p->title, QStringLiteral("Récap. Journalière"));
    expectPrinted(*p, {
        {"lblStatut", {"STATION NAFTAL EL BAHIA"}},
        {"lTitle", {"RECAP. JOURNALIERE"}},
        {"lPeriode", {"JOURNEE DU 10/03/2026"}},
    });

    // The families sold that day, by name; in each, the groups by name with what they sold
    // of it: ESSENCES 120 l and 130 l x 45.62, GASOIL 550 l and 210 l x 29.01.
    expectPrinted(*p, {
        {"lFamille", {"ESSENCES", "GASOIL"}},
        {"lHead_1", {"Nom du pompiste", "Nom du pompiste"}},
        {"lHead_2", {"Montant vendu", "Montant vendu"}},
        {"dbNom", {"ALI - OMAR", "KARIM", "ALI - OMAR", "KARIM"}},
        {"dbVendu", {"5 474.40", "5 930.60", "15 955.50", "6 092.10"}},
    });

    // Then each group once, the one that only paid included: its cash, all it handed in
    // and that less all it sold.
    expectPrinted(*p, {
        {"lGroupes", {"VERSEMENTS POMPISTES"}},
        {"lGrpHead_2", {"Montant versé"}},
        {"lGrpHead_3", {"Total versé"}},
        {"lGrpHead_4", {"E c a r t "}},
        {"lGrpHead_5", {"Signature"}},
        {"dbGrpNom", {"ALI - OMAR", "KARIM", "OMAR - KARIM"}},
        {"dbMontant", {"18 500.50", "11 500.00", "200.00"}},
        {"dbVerse", {"22 400.50", "12 000.00", "200.00"}},
        {"dbEcart", {"970.60", "-22.70", "200.00"}},
    });
    // The groups' section follows the families.
    EXPECT_GT(p->pages[0].find("lGroupes")->rect.top(), p->pages[0].findAll("dbVendu").last()->rect.top());

    EXPECT_EQ(p->texts("lRecapMt_1"), QStringList{"33 452.60"});  // gross
    EXPECT_EQ(p->texts("lRecapMt_2"), QStringList{"30 200.50"});  // cash
    EXPECT_EQ(p->texts("lRecapMt_3"), QStringList{"4 400.00"});   // vouchers, deferred, cheque
    EXPECT_EQ(p->texts("lRecapMt_4"), QStringList{"1 750.25"});   // customers, cheques too
    EXPECT_EQ(p->texts("lRecapMt_5"), QStringList{"450.50"});
    // Net: cash + customers - expenses, without the other payments nor the gross.
    EXPECT_EQ(p->texts("lRecapMt_6"), QStringList{"31 500.25"});

    expectPrinted(*p, {
        {"lDepot_1", {"BADR"}},
        {"lDepot_2", {"10/03/2026"}},
        {"lDepot_3", {"SAID"}},
        {"lDepot_4", {"R-77"}},
    });

    // The voucher kinds in their order; slip 0000010 sent that day, 0000005 deducted.
    expectPrinted(*p, {
        {"lTac_1", {"BON 500"}},
        {"lTac_2", {"BON 1000"}},
        {"lTac_3", {}},
        {"lNbTac_1", {"3"}},
        {"lMtTac_1", {"1 500.00"}},
        {"lNoBord_1", {"0000010"}},
        {"lDateEnv_1", {"10/03/2026"}},
        {"lNbTac_2", {"1"}},
        {"lMtTac_2", {"1 000.00"}},
        {"lMtDed_1", {"2 000.00"}},
        {"lNoBordD_1", {"0000005"}},
        {"lDateD_1", {"01/03/2026"}},
        {"lMtDed_2", {"0.00"}},
    });
    EXPECT_TRUE(p->pages[0].find("lMtDed_1")->alignment & Qt::AlignRight);
    // Two kinds: a rule under the first row only.
    EXPECT_NE(p->pages[0].find("hTacEnv_1"), nullptr);
    EXPECT_EQ(p->pages[0].find("hTacEnv_2"), nullptr);
    EXPECT_EQ(w.eTacEnv->rect.height(), 2 * 36 - 2);

    const QString pdf = file(QStringLiteral("recap.pdf"));
    ASSERT_TRUE(rpt::exportPdf(*p, pdf));
    const QString text = pdfText(pdf);
    for (const char *s : {"RECAPITULATION JOURNALIERE", "RECETTE NETTE", "31 500.25", "ENVOI DES TACS", "DEDUCTION DES TACS",
                          "Montant versé", "BADR", "OMAR - KARIM"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    test::pdfShot(pdf, QStringLiteral("recap_journaliere"), 80);

    // Again from the same window: the same figures.
    EXPECT_EQ(w.RptRecap_J->Prepare()->texts("dbEcart"), (QStringList{"970.60", "-22.70", "200.00"}));
}

TEST_F(RptRecap_JTest, OnlyTheFirstSlipOfTheDay)
{
    exec(QStringLiteral("INSERT INTO FENT_B (ID_FACT, NOFACT, DFACT, ID_FOUR, STATUT) VALUES (3, '0000011', '2026-03-10', 1, 1)"));
    exec(QStringLiteral("INSERT INTO FDET_B (ID_FACT, ID_TAC, QTE, P_UNIT, CTL) VALUES (3, 2, 99, 1000, '1')"));
    TfrmRptRecap_J w;
    w.DateJ = day(10);
    auto p = w.RptRecap_J->Prepare();
    EXPECT_EQ(p->texts("lNbTac_2"), QStringList{"1"});
    EXPECT_EQ(p->texts("lNoBord_2"), QStringList{"0000010"});
}

TEST_F(RptRecap_JTest, QuietDay)
{
    TfrmRptRecap_J w;
    w.DateJ = day(20);
    auto p = w.RptRecap_J->Prepare();
    ASSERT_EQ(p->pageCount(), 1);
    expectPrinted(*p, {
        {"lFamille", {}},
        {"lGroupes", {}},
        {"lRecapMt_1", {"0.00"}},
        {"lRecapMt_6", {"0.00"}},
        {"lDepot_1", {"***"}},
        {"lDepot_2", {"-"}},
        {"lDepot_3", {"***"}},
        {"lDepot_4", {"-"}},
        {"lNbTac_1", {"0"}},
        {"lMtTac_1", {"0.00"}},
    });
    EXPECT_TRUE(p->pages[0].find("lMtTac_1")->alignment & Qt::AlignHCenter);
    expectPrinted(*p, {
        {"lNoBord_1", {"-"}},
        {"lDateEnv_1", {"-"}},
        {"lNoBordD_1", {"-"}},
        {"lDateD_1", {"-"}},
    });
}
