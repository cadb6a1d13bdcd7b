// Daily recap: attendants' cash per fuel family and their gap against their pump sales, the
// day's takings, the bank deposit, and the first voucher slip sent and deducted that day.
#include "StationReportsTestSupport.h"

#include "platform/report/ReportPainter.h"
#include "reports/frmRptRecap_J.h"

using namespace reports_test;

class RptRecap_JTest : public OldLayoutTest {
protected:
    const QDate day{2026, 3, 10};
};

TEST_F(RptRecap_JTest, FamiliesTakingsDepositAndVouchers)
{
    run({"INSERT INTO T_FAM_CARB (ID_FAM, LIBELLE) VALUES (1, 'Gasoil')",
         "INSERT INTO T_FAM_CARB (ID_FAM, LIBELLE) VALUES (2, 'Essences')",
         "INSERT INTO T_FAM_CARB (ID_FAM, LIBELLE) VALUES (3, 'GPL')",
         "INSERT INTO T_CARB (QT_ST, ID_CARB, NO_ORD, ID_FAM, LIBELLE) VALUES (0, 1, 1, 1, 'Gasoil')",
         "INSERT INTO T_CARB (QT_ST, ID_CARB, NO_ORD, ID_FAM, LIBELLE) VALUES (0, 2, 2, 2, 'Super')",
         "INSERT INTO T_POMPE (ID_POMPE, ID_CUVE, NO_ORD, LIBELLE, ID_CARB) VALUES (10, 1, 1, 'P1', 1)",
         "INSERT INTO T_POMPE (ID_POMPE, ID_CUVE, NO_ORD, LIBELLE, ID_CARB) VALUES (11, 1, 2, 'P2', 2)",
         "INSERT INTO T_POMPISTE (ID_POMPISTE, NOM) VALUES (5, 'Amine')",
         "INSERT INTO T_POMPISTE (ID_POMPISTE, NOM) VALUES (6, 'Karim')",
         "INSERT INTO VCR_P (ID_VCR, TYPE_VCR, DATE_VCR, MONTANT, ID_POMPISTE, ID_FAM_CARB) VALUES (1, 0, '2026-03-10', 10000, 5, 1)",
         "INSERT INTO VCR_P (ID_VCR, TYPE_VCR, DATE_VCR, MONTANT, ID_POMPISTE, ID_FAM_CARB) VALUES (2, 0, '2026-03-10', 2500.50, 5, 1)",
         "INSERT INTO VCR_P (ID_VCR, TYPE_VCR, DATE_VCR, MONTANT, ID_POMPISTE, ID_FAM_CARB) VALUES (3, 1, '2026-03-10', 3000, 5, 1)",
         "INSERT INTO VCR_P (ID_VCR, TYPE_VCR, DATE_VCR, MONTANT, ID_POMPISTE, ID_FAM_CARB) VALUES (4, 0, '2026-03-10', 8000, 6, 1)",
         "INSERT INTO VCR_P (ID_VCR, TYPE_VCR, DATE_VCR, MONTANT, ID_POMPISTE, ID_FAM_CARB) VALUES (5, 0, '2026-03-10', 4000, 6, 2)",
         "INSERT INTO VCR_P (ID_VCR, TYPE_VCR, DATE_VCR, MONTANT, ID_POMPISTE, ID_FAM_CARB) VALUES (6, 3, '2026-03-10', 1000, 6, 2)",
         // Vouchers only: the family prints nothing.
         "INSERT INTO VCR_P (ID_VCR, TYPE_VCR, DATE_VCR, MONTANT, ID_POMPISTE, ID_FAM_CARB) VALUES (7, 1, '2026-03-10', 700, 5, 3)",
         "INSERT INTO VCR_P (ID_VCR, TYPE_VCR, DATE_VCR, MONTANT, ID_POMPISTE, ID_FAM_CARB) VALUES (8, 0, '2026-03-09', 999, 5, 1)",
         "INSERT INTO VENTE (ID_VENTE, NO_VENTE, ID_POMPE, ID_POMPISTE, OLD_INDEX, NEW_INDEX, P_UNIT, DATE_V) VALUES (1, 1, 10, 5, 0, 500, 23.50, '2026-03-10')",
         "INSERT INTO VENTE (ID_VENTE, NO_VENTE, ID_POMPE, ID_POMPISTE, OLD_INDEX, NEW_INDEX, P_UNIT, DATE_V) VALUES (2, 2, 10, 6, 500, 800, 23.50, '2026-03-10')",
         "INSERT INTO VENTE (ID_VENTE, NO_VENTE, ID_POMPE, ID_POMPISTE, OLD_INDEX, NEW_INDEX, P_UNIT, DATE_V) VALUES (3, 3, 11, 6, 0, 100, 41.97, '2026-03-10')",
         "INSERT INTO FVCR (ID_VCR, ID_CLIENT, ID_FACT, DATE_VCR, MONTANT, CHQ) VALUES (1, 1, -1, '2026-03-10', 1500, 0)",
         "INSERT INTO FVCR (ID_VCR, ID_CLIENT, ID_FACT, DATE_VCR, MONTANT, CHQ) VALUES (2, 2, -1, '2026-03-10', 250.25, 1)",
         "INSERT INTO FDEP (ID_DEP, DATE_DEP, MONTANT, LIBELLE) VALUES (1, '2026-03-10', 300, 'Eau')",
         "INSERT INTO FDEP (ID_DEP, DATE_DEP, MONTANT, LIBELLE) VALUES (2, '2026-03-10', 200, 'Café')",
         "INSERT INTO T_BNQ (ID_BNQ, LIBELLE) VALUES (2, 'BADR')",
         "INSERT INTO FDEPOT_BNQ (ID_DEPOT, ID_BNQ, DATE_DEPOT, DEPOSITAIRE, NO_RECU, MONTANT) VALUES (1, 2, '2026-03-10', 'Said', 'R-77', 20000)",
         "INSERT INTO T_TYPE_TAC (ID_TAC, LIBELLE, NO_ORD) VALUES (1, 'Naftal 500', 1)",
         "INSERT INTO T_TYPE_TAC (ID_TAC, LIBELLE, NO_ORD) VALUES (2, 'Naftal 1000', 2)",
         "INSERT INTO FENT_B (ID_FACT, NOFACT, DFACT, ID_FOUR, STATUT) VALUES (1, '0000010', '2026-03-10', 1, 1)",
         "INSERT INTO FENT_B (ID_FACT, NOFACT, DFACT, ID_FOUR, STATUT) VALUES (2, '0000020', '2026-03-10', 1, 1)",
         "INSERT INTO FENT_B (ID_FACT, NOFACT, DFACT, ID_FOUR, STATUT, DATE_DED) VALUES (3, '0000030', '2026-03-01', 1, 0, '2026-03-10')",
         "INSERT INTO FDET_B (ID_FACT, ID_TAC, QTE, P_UNIT) VALUES (1, 1, 10, 500)",
         "INSERT INTO FDET_B (ID_FACT, ID_TAC, QTE, P_UNIT) VALUES (1, 1, 4, 500)",
         "INSERT INTO FDET_B (ID_FACT, ID_TAC, QTE, P_UNIT) VALUES (2, 2, 99, 1000)",
         "INSERT INTO FDET_B (ID_FACT, ID_TAC, QTE, P_UNIT) VALUES (3, 2, 3, 1000)"});
    CompanyHeader.STATUT = QStringLiteral("STATION BENALI");
    TfrmRptRecap_J w;
    w.DateJ = day;
    auto p = w.RptRecap_J->Prepare();
    ASSERT_EQ(p->pageCount(), 1);
    EXPECT_EQ(p->title, QStringLiteral("Récap. Journalière"));
    EXPECT_EQ(p->texts("lTitle"), QStringList{"RECAP. JOURNALIERE"});
    EXPECT_EQ(p->texts("lPeriode"), QStringList{PeriodCaption(day, day)});
    EXPECT_TRUE(p->texts("lPeriode").first().startsWith("JOURNEE DU "));

    // By family name; GPL had no cash that day.
    EXPECT_EQ(p->texts("lFamille"), (QStringList{"Essences", "Gasoil"}));
    EXPECT_EQ(p->texts("lHead_1"), (QStringList{"Nom du pompiste", "Nom du pompiste"}));
    EXPECT_EQ(p->texts("dbNom"), (QStringList{"Karim", "Amine", "Karim"}));
    EXPECT_EQ(p->texts("dbMontant"), (QStringList{"4 000.00", "12 500.50", "8 000.00"}));
    // Karim, Essences: 4000 + 1000 handed in - 100 x 41.97 sold = 803.00
    // Amine, Gasoil: 15500.50 - 500 x 23.50 = 3750.50; Karim, Gasoil: 8000 - 300 x 23.50 = 950.00
    EXPECT_EQ(p->texts("dbEcart"), (QStringList{"803.00", "3 750.50", "950.00"}));

    EXPECT_EQ(p->texts("lRecapMt_1"), QStringList{"22 997.00"});  // gross: 11750 + 7050 + 4197
    EXPECT_EQ(p->texts("lRecapMt_2"), QStringList{"24 500.50"});  // cash
    EXPECT_EQ(p->texts("lRecapMt_3"), QStringList{"4 700.00"});   // vouchers, cheque
    EXPECT_EQ(p->texts("lRecapMt_4"), QStringList{"1 750.25"});   // customers, cheques too
    EXPECT_EQ(p->texts("lRecapMt_5"), QStringList{"500.00"});
    // Net: cash + customers - expenses, without the other payments nor the gross.
    EXPECT_EQ(p->texts("lRecapMt_6"), QStringList{"25 750.75"});

    EXPECT_EQ(p->texts("lDepot_1"), QStringList{"BADR"});
    EXPECT_EQ(p->texts("lDepot_2"), QStringList{"10/03/2026"});
    EXPECT_EQ(p->texts("lDepot_3"), QStringList{"Said"});
    EXPECT_EQ(p->texts("lDepot_4"), QStringList{"R-77"});

    EXPECT_EQ(p->texts("lTac_1"), QStringList{"Naftal 500"});
    EXPECT_EQ(p->texts("lTac_2"), QStringList{"Naftal 1000"});
    EXPECT_TRUE(p->texts("lTac_3").isEmpty());
    // Only the first slip of the day, for every kind.
    EXPECT_EQ(p->texts("lNbTac_1"), QStringList{"14"});
    EXPECT_EQ(p->texts("lMtTac_1"), QStringList{"7 000.00"});
    EXPECT_EQ(p->texts("lNoBord_1"), QStringList{"0000010"});
    EXPECT_EQ(p->texts("lDateEnv_1"), QStringList{"10/03/2026"});
    EXPECT_EQ(p->texts("lNbTac_2"), QStringList{"0"});
    EXPECT_EQ(p->texts("lMtTac_2"), QStringList{"0.00"});
    EXPECT_EQ(p->texts("lNoBord_2"), QStringList{"0000010"});
    EXPECT_EQ(p->texts("lMtDed_1"), QStringList{"0.00"});
    EXPECT_EQ(p->texts("lMtDed_2"), QStringList{"3 000.00"});
    EXPECT_EQ(p->texts("lNoBordD_2"), QStringList{"0000030"});
    EXPECT_EQ(p->texts("lDateD_2"), QStringList{"01/03/2026"});
    EXPECT_TRUE(p->pages[0].find("lMtDed_2")->alignment & Qt::AlignRight);
    // Two kinds: a rule under the first row only.
    EXPECT_NE(p->pages[0].find("hTacEnv_1"), nullptr);
    EXPECT_EQ(p->pages[0].find("hTacEnv_2"), nullptr);
    EXPECT_EQ(w.eTacEnv->rect.height(), 2 * 36 - 2);

    const QString pdf = folder.file(QStringLiteral("recap.pdf"));
    ASSERT_TRUE(rpt::exportPdf(*p, pdf));
    const QString text = pdfText(pdf);
    for (const char *s : {"RECAPITULATION JOURNALIERE", "RECETTE NETTE", "25 750.75", "ENVOI DES TACS", "DEDUCTION DES TACS",
                          "Montant versé", "BADR"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    test::pdfShot(pdf, QStringLiteral("recap_journaliere"), 80);
}

TEST_F(RptRecap_JTest, QuietDay)
{
    run({"INSERT INTO T_TYPE_TAC (ID_TAC, LIBELLE, NO_ORD) VALUES (1, 'Naftal 500', 1)"});
    TfrmRptRecap_J w;
    w.DateJ = day;
    auto p = w.RptRecap_J->Prepare();
    ASSERT_EQ(p->pageCount(), 1);
    EXPECT_TRUE(p->texts("lFamille").isEmpty());
    EXPECT_EQ(p->texts("lRecapMt_6"), QStringList{"0.00"});
    EXPECT_EQ(p->texts("lDepot_1"), QStringList{"***"});
    EXPECT_EQ(p->texts("lDepot_2"), QStringList{"-"});
    EXPECT_EQ(p->texts("lDepot_3"), QStringList{"***"});
    EXPECT_EQ(p->texts("lDepot_4"), QStringList{"-"});
    EXPECT_EQ(p->texts("lNbTac_1"), QStringList{"0"});
    EXPECT_EQ(p->texts("lMtTac_1"), QStringList{"0.00"});
    EXPECT_TRUE(p->pages[0].find("lMtTac_1")->alignment & Qt::AlignHCenter);
    EXPECT_EQ(p->texts("lNoBord_1"), QStringList{"-"});
    EXPECT_EQ(p->texts("lDateEnv_1"), QStringList{"-"});
    EXPECT_EQ(p->texts("lNoBordD_1"), QStringList{"-"});
    EXPECT_EQ(p->texts("lDateD_1"), QStringList{"-"});
}

TEST_F(RptRecap_JTest, ScriptDatabaseShowsTheServerMessage)
{
    useScriptDatabase();
    // With a family, its band fails on the attendant of the payments; without, the summary
    // fails on the voucher kinds.
    for (const bool family : {true, false}) {
        SCOPED_TRACE(family);
        if (family)
            run({"INSERT INTO T_FAM_CARB (ID_FAM, LIBELLE) VALUES (77, 'Gasoil')"});
        TfrmRptRecap_J w;
        w.DateJ = day;
        const QStringList shown = refusedPreview(*w.RptRecap_J);
        if (family)
            run({"DELETE FROM T_FAM_CARB WHERE ID_FAM=77"});
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(family ? QStringLiteral("ID_") : QStringLiteral("T_TYPE_TAC"))) << shown[0].toStdString();
        if (family) {
            EXPECT_FALSE(shown[0].contains(QStringLiteral("T_TYPE_TAC")));
        }
    }
}
