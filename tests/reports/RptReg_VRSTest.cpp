// Daily payments register: the pump table grouped by fuel, the work table of the day's
// lines, each attendant's and customer's cash block with vouchers and deferred payments,
// expenses numbered through the report, and the day's fuel stock.
#include "StationReportsTestSupport.h"

#include "platform/report/ReportPainter.h"
#include "reports/frmRptReg_VRS.h"

using namespace reports_test;

class RptReg_VRSTest : public OldLayoutTest {
protected:
    const QDate day{2026, 3, 10};
    int registerRows()
    {
        return int(Query(DM->db(), QStringLiteral("SELECT COUNT(*) AS N FROM REG_VRS_MANAGER")).open().field("N").asInteger());
    }
};

TEST_F(RptReg_VRSTest, PumpsLinesBlocksAndStock)
{
    run({"INSERT INTO T_CARB (QT_ST, ID_CARB, NO_ORD, LIBELLE) VALUES (0, 1, 1, 'Gasoil')",
         "INSERT INTO T_CARB (QT_ST, ID_CARB, NO_ORD, LIBELLE) VALUES (0, 2, 2, 'Super')",
         "INSERT INTO T_POMPE (ID_POMPE, ID_CUVE, NO_ORD, LIBELLE, ID_CARB) VALUES (12, 1, 1, 'S1', 2)",
         "INSERT INTO T_POMPE (ID_POMPE, ID_CUVE, NO_ORD, LIBELLE, ID_CARB) VALUES (11, 1, 2, 'G2', 1)",
         "INSERT INTO T_POMPE (ID_POMPE, ID_CUVE, NO_ORD, LIBELLE, ID_CARB) VALUES (10, 1, 1, 'G1', 1)",
         "INSERT INTO VENTE (ID_VENTE, NO_VENTE, ID_POMPE, ID_POMPISTE, OLD_INDEX, NEW_INDEX, DATE_V) VALUES (1, 1, 10, 5, 1000, 1300, '2026-03-10')",
         "INSERT INTO VENTE (ID_VENTE, NO_VENTE, ID_POMPE, ID_POMPISTE, OLD_INDEX, NEW_INDEX, DATE_V) VALUES (2, 2, 12, 5, 500, 600, '2026-03-10')",
         "INSERT INTO VENTE (ID_VENTE, NO_VENTE, ID_POMPE, ID_POMPISTE, OLD_INDEX, NEW_INDEX, DATE_V) VALUES (3, 3, 11, 5, 1, 9, '2026-03-09')",
         "INSERT INTO T_POMPISTE (ID_POMPISTE, NOM, PRENOM) VALUES (5, 'Benali', 'Amine')",
         "INSERT INTO T_POMPISTE (ID_POMPISTE, NOM, PRENOM) VALUES (6, 'Haddad', 'Karim')",
         "INSERT INTO VCR_P (ID_VCR, TYPE_VCR, DATE_VCR, MONTANT, ID_POMPISTE) VALUES (1, 0, '2026-03-10', 1000, 5)",
         "INSERT INTO VCR_P (ID_VCR, TYPE_VCR, DATE_VCR, MONTANT, ID_POMPISTE) VALUES (2, 0, '2026-03-10', 2000, 5)",
         "INSERT INTO VCR_P (ID_VCR, TYPE_VCR, DATE_VCR, MONTANT, ID_POMPISTE) VALUES (3, 0, '2026-03-10', 3000, 5)",
         "INSERT INTO VCR_P (ID_VCR, TYPE_VCR, DATE_VCR, MONTANT, ID_POMPISTE) VALUES (4, 0, '2026-03-10', 4000, 5)",
         "INSERT INTO VCR_P (ID_VCR, TYPE_VCR, DATE_VCR, MONTANT, ID_POMPISTE) VALUES (5, 1, '2026-03-10', 1500, 5)",
         "INSERT INTO VCR_P (ID_VCR, TYPE_VCR, DATE_VCR, MONTANT, ID_POMPISTE, LIBELLE) VALUES (6, 2, '2026-03-10', 2500, 5, 'Client X')",
         "INSERT INTO VCR_P (ID_VCR, TYPE_VCR, DATE_VCR, MONTANT, ID_POMPISTE, LIBELLE) VALUES (7, 2, '2026-03-10', 700, 5, 'Client Y')",
         // Vouchers only: in the table, not printed.
         "INSERT INTO VCR_P (ID_VCR, TYPE_VCR, DATE_VCR, MONTANT, ID_POMPISTE) VALUES (8, 1, '2026-03-10', 800, 6)",
         "INSERT INTO VCR_P (ID_VCR, TYPE_VCR, DATE_VCR, MONTANT, ID_POMPISTE) VALUES (9, 0, '2026-03-09', 999, 6)",
         "INSERT INTO VCR_TAC (ID_VCR, ID_IDX, ID_TAC, NB_TAC, VAL_TAC) VALUES (5, 1, 1, 2, 500)",
         "INSERT INTO VCR_TAC (ID_VCR, ID_IDX, ID_TAC, NB_TAC, VAL_TAC) VALUES (5, 1, 1, 1, 1000)",
         "INSERT INTO VCR_TAC (ID_VCR, ID_IDX, ID_TAC, NB_TAC, VAL_TAC) VALUES (8, 1, 1, 1, 800)",
         "INSERT INTO FCL (ID_CLIENT, NOM) VALUES (1, 'Société Alpha')",
         "INSERT INTO FCL (ID_CLIENT, NOM) VALUES (2, 'Beta')",
         "INSERT INTO FVCR (ID_VCR, ID_CLIENT, ID_FACT, DATE_VCR, MONTANT, CHQ) VALUES (1, 1, -1, '2026-03-10', 600, 0)",
         "INSERT INTO FVCR (ID_VCR, ID_CLIENT, ID_FACT, DATE_VCR, MONTANT, CHQ) VALUES (2, 1, -1, '2026-03-10', 400, 1)",
         "INSERT INTO FVCR (ID_VCR, ID_CLIENT, ID_FACT, DATE_VCR, MONTANT, CHQ) VALUES (3, 2, -1, '2026-03-10', 900, 1)",
         "INSERT INTO FDEP (ID_DEP, DATE_DEP, MONTANT, LIBELLE) VALUES (1, '2026-03-10', 300, 'Eau')",
         "INSERT INTO FDEP (ID_DEP, DATE_DEP, MONTANT, LIBELLE) VALUES (2, '2026-03-10', 200, 'Café')",
         "INSERT INTO T_STK_INIT (ID_ART, TYPE_ART, QTE, ID_CUVE) VALUES (1, 0, 1000, 1)",
         "INSERT INTO FENT_H (ID_FACT, NOFACT, DFACT, ID_FOUR, MP, AVOIR, IS_CARB) VALUES (100, '000100', '2026-03-01', 1, 0, 0, 1)",
         "INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, TYPE_ART, AVOIR, QTE, ID_CARB) VALUES (100, 1, 1, 0, 0, 50, 1)",
         "INSERT INTO FENT_H (ID_FACT, NOFACT, DFACT, ID_FOUR, MP, AVOIR, IS_CARB) VALUES (101, '000101', '2026-03-10', 1, 0, 0, 1)",
         "INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, TYPE_ART, AVOIR, QTE, ID_CARB) VALUES (101, 1, 1, 0, 0, 20.555, 1)"});
    CompanyHeader.STATUT = QStringLiteral("STATION BENALI");
    TfrmRptReg_VRS w;
    w.DateJ = day;
    auto p = w.RptReg_VRS->Prepare();
    ASSERT_GE(p->pageCount(), 1);
    EXPECT_EQ(p->title, QStringLiteral("Registre des Versements"));
    EXPECT_EQ(p->texts("lTitle"), QStringList{"REGISTRE DES VERSEMENTS"});
    EXPECT_EQ(p->texts("lPeriode"), QStringList{QStringLiteral("JOURNEE DU 10/03/2026")});

    // Pumps by fuel, then display order; one fuel's pumps make a group.
    EXPECT_EQ(p->texts("lCpt_1"), QStringList{"G1"});
    EXPECT_EQ(p->texts("lCpt_2"), QStringList{"G2"});
    EXPECT_EQ(p->texts("lCpt_3"), QStringList{"S1"});
    EXPECT_EQ(p->texts("lOpen_1"), QStringList{"1000"});
    EXPECT_EQ(p->texts("lClose_1"), QStringList{"1300"});
    EXPECT_EQ(p->texts("lVente_1"), QStringList{"300"});
    // No sale that day.
    EXPECT_EQ(p->texts("lOpen_2"), QStringList{"-"});
    EXPECT_EQ(p->texts("lClose_2"), QStringList{"-"});
    EXPECT_EQ(p->texts("lVente_2"), QStringList{"-"});
    EXPECT_TRUE(p->texts("lVenteT_1").isEmpty());
    EXPECT_EQ(p->texts("lVenteT_2"), QStringList{"300"});
    EXPECT_EQ(p->texts("lVenteT_3"), QStringList{"100"});
    // Halfway between the group's two rows.
    EXPECT_DOUBLE_EQ(p->pages[0].find("lVenteT_2")->rect.top(), p->pages[0].find("lVente_1")->rect.top() + 27.0 / 2);
    const rpt::Item *thin = p->pages[0].find("lH_1");
    const rpt::Item *thick = p->pages[0].find("lH_2");
    ASSERT_TRUE(thin && thick);
    EXPECT_EQ(thin->pen.width(), 1);
    EXPECT_DOUBLE_EQ(thin->rect.width(), 604);
    EXPECT_EQ(thick->pen.width(), 3);
    EXPECT_DOUBLE_EQ(thick->rect.width(), 736);
    EXPECT_DOUBLE_EQ(w.bdTitle->height, 3 * 27 + 97);

    // The work table: every line of the day, kept for the user.
    DataSet rows = Query(DM->db(), QStringLiteral("SELECT ID_POMPISTE, NUM, LIBELLE, MONTANT FROM REG_VRS_MANAGER ORDER BY NUM, ID_POMPISTE")).open();
    QStringList table;
    for (rows.first(); !rows.eof(); rows.next())
        table << rows.field("ID_POMPISTE").asString() + '|' + rows.field("NUM").asString() + '|' + rows.field("LIBELLE").asString() + '|'
                     + rows.field("MONTANT").asString();
    EXPECT_EQ(sorted(table), sorted({"-2|1|VERSEMENTS POMPISTES|0", "5|2|Benali Amine|14700", "6|2|Haddad Karim|800",
                                  "-2|3|VERSEMENTS CLIENTS|0", "1|4|Société Alpha|1000", "2|4|Beta|900",
                                  "-2|5|ACOMPTES ET DEPENSES|0", "-1|10|Eau|300", "-1|10|Café|200"}));

    // Printed: the headings, the attendant and the customer with cash, the expenses.
    const QStringList lines = p->texts("dbLibelle");
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"VERSEMENTS POMPISTES", "Benali Amine", "VERSEMENTS CLIENTS", "Société Alpha"}));
    EXPECT_EQ(lines[4], QStringLiteral("ACOMPTES ET DEPENSES"));
    EXPECT_EQ(sorted(lines.mid(5)), (QStringList{"Café", "Eau"}));
    EXPECT_EQ(p->texts("dbMontant").mid(0, 2), (QStringList{"14 700.00", "1 000.00"}));
    EXPECT_EQ(p->texts("lNumDep"), (QStringList{"1 - ", "2 - "}));

    // Amine's four cash payments, three per row; Alpha's one.
    EXPECT_EQ(p->texts("lNum_1"), (QStringList{"1 - ", "1 - "}));
    EXPECT_EQ(sorted(p->texts("dbMt_1") + p->texts("dbMt_2") + p->texts("dbMt_3") + p->texts("dbMt_4")),
              (QStringList{"1 000.00", "2 000.00", "3 000.00", "4 000.00", "600.00"}));
    EXPECT_EQ(p->texts("lNum_4"), QStringList{"4 - "});
    EXPECT_TRUE(p->texts("lNum_5").isEmpty());
    const QList<const rpt::Item *> first = p->pages[0].findAll("lNum_1");
    EXPECT_DOUBLE_EQ(p->pages[0].find("lNum_4")->rect.top(), first[0]->rect.top() + 18);
    EXPECT_DOUBLE_EQ(p->pages[0].find("lNum_3")->rect.top(), first[0]->rect.top());
    // Vouchers by value: 2 x 500 and 1 x 1000.
    EXPECT_EQ(p->texts("lTac_1"), QStringList{"500.00"});
    EXPECT_EQ(p->texts("dbTac_1"), QStringList{"1 000.00"});
    EXPECT_EQ(p->texts("lTac_2"), QStringList{"1 000.00"});
    EXPECT_EQ(p->texts("dbTotalTacs"), QStringList{"2 000.00"});
    EXPECT_EQ(p->texts("lTotalTacs"), QStringList{"TOTAL TACS "});
    EXPECT_EQ(p->texts("lTermes"), QStringList{"TERMES"});
    EXPECT_EQ(p->texts("lNumT"), (QStringList{"1 - ", "2 - "}));
    EXPECT_EQ(sorted(p->texts("dbLibT")), (QStringList{"Client X", "Client Y"}));
    EXPECT_EQ(sorted(p->texts("dbMtT")), (QStringList{"2 500.00", "700.00"}));

    // Stock: 1000 opening + 50 hl bought before the day; 20.555 hl that day, cut; 300 sold.
    EXPECT_EQ(p->texts("lCarb_1"), QStringList{"Gasoil"});
    EXPECT_EQ(p->texts("lSI_1"), QStringList{"6000"});
    EXPECT_EQ(p->texts("lAppro_1"), QStringList{"2055"});
    EXPECT_EQ(p->texts("lOut_1"), QStringList{"300"});
    EXPECT_EQ(p->texts("lSF_1"), QStringList{"7755"});
    EXPECT_EQ(p->texts("lSF_2"), QStringList{"-100"});
    EXPECT_TRUE(p->texts("lCarb_3").isEmpty());
    EXPECT_NE(p->pages.last().find("hStock_1"), nullptr);
    EXPECT_EQ(p->pages.last().find("hStock_2"), nullptr);

    const QString pdf = folder.file(QStringLiteral("registre.pdf"));
    ASSERT_TRUE(rpt::exportPdf(*p, pdf));
    const QString text = pdfText(pdf);
    for (const char *s : {"REGISTRE DES VERSEMENTS", "OUVERTURE", "VERSEMENTS POMPISTES", "ESPECES", "TOTAL TACS", "TERMES",
                          "STOCK CARBURANTS", "Benali Amine", "7755"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    test::pdfShot(pdf, QStringLiteral("registre_versements"), 80);

    // A second run of the same window reuses its table; the counters restart.
    run({"INSERT INTO FDEP (ID_DEP, DATE_DEP, MONTANT, LIBELLE) VALUES (3, '2026-03-10', 50, 'Pain')"});
    auto again = w.RptReg_VRS->Prepare();
    EXPECT_EQ(again->texts("lNumDep"), (QStringList{"1 - ", "2 - "}));
    EXPECT_EQ(registerRows(), 9);
}

TEST_F(RptReg_VRSTest, NamesLongerThanTheRegisterColumnAreCut)
{
    run({"INSERT INTO T_POMPISTE (ID_POMPISTE, NOM, PRENOM) VALUES (5, 'Abdelkader Benmohamed Ould Sidi', 'Mohamed Amine')",
         "INSERT INTO VCR_P (ID_VCR, TYPE_VCR, DATE_VCR, MONTANT, ID_POMPISTE) VALUES (1, 0, '2026-03-10', 1000, 5)"});
    TfrmRptReg_VRS w;
    w.DateJ = day;
    auto p = w.RptReg_VRS->Prepare();
    EXPECT_TRUE(test::shownMessages().isEmpty());
    EXPECT_EQ(p->texts("dbLibelle")[1], QStringLiteral("Abdelkader Benmohamed Ould Sidi Mohamed"));
}

TEST_F(RptReg_VRSTest, AFailedFillLeavesNothingPending)
{
    // Without the attendants' first names the fill fails after its first line.
    run({"ALTER TABLE T_POMPISTE DROP PRENOM", "INSERT INTO FDEP (ID_DEP, DATE_DEP, MONTANT, LIBELLE) VALUES (1, '2026-03-09', 300, 'Eau')"});
    TfrmRptReg_VRS w;
    w.DateJ = day;
    const QStringList shown = refusedPreview(*w.RptReg_VRS);
    run({"ALTER TABLE T_POMPISTE ADD PRENOM CHAR(60)"});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("PRENOM"))) << shown[0].toStdString();
    EXPECT_EQ(registerRows(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(RptReg_VRSTest, ScriptDatabaseFailsBeforeTheWorkTable)
{
    useScriptDatabase();
    run({"INSERT INTO REG_VRS_MANAGER (ID_POMPISTE, NUM, LIBELLE, MONTANT) VALUES (9, 2, 'Ligne précédente', 10)"});
    TfrmRptReg_VRS w;
    w.DateJ = day;
    const QStringList shown = refusedPreview(*w.RptReg_VRS);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("ID_CARB"))) << shown[0].toStdString();
    EXPECT_EQ(registerRows(), 1);
    run({"DELETE FROM REG_VRS_MANAGER"});
}

TEST_F(RptReg_VRSTest, TenPumpRowsAtMost)
{
    for (int pmp = 1; pmp <= 11; ++pmp)
        Query(DM->db(), QStringLiteral("INSERT INTO T_POMPE (ID_POMPE, ID_CUVE, NO_ORD, LIBELLE, ID_CARB) VALUES (%1, 1, %1, 'P%1', 1)").arg(pmp)).exec();
    run({"INSERT INTO VENTE (ID_VENTE, NO_VENTE, ID_POMPE, ID_POMPISTE, OLD_INDEX, NEW_INDEX, DATE_V) VALUES (1, 1, 10, 5, 0, 40, '2026-03-10')"});
    TfrmRptReg_VRS w;
    w.DateJ = day;
    auto p = w.RptReg_VRS->Prepare();
    EXPECT_EQ(p->texts("lCpt_10"), QStringList{"P10"});
    EXPECT_EQ(p->texts("lVente_10"), QStringList{"40"});
    EXPECT_FALSE(p->allTexts().contains("P11"));
    EXPECT_NE(p->pages[0].find("lH_9"), nullptr);
    EXPECT_EQ(p->pages[0].find("lH_10"), nullptr);
    // One fuel: its total stands on its last row, the eleventh, which has no place.
    for (int i = 1; i <= 10; ++i)
        EXPECT_TRUE(p->texts(QStringLiteral("lVenteT_%1").arg(i)).isEmpty()) << i;
}

TEST_F(RptReg_VRSTest, AnyUserNameBuildsInATableOfItsOwn)
{
    run({"INSERT INTO VCR_P (ID_VCR, TYPE_VCR, DATE_VCR, MONTANT, ID_POMPISTE) VALUES (1, 0, '2026-03-10', 1000, 5)"});
    const int managerRows = registerRows();
    CurrentUserName = QStringLiteral("Hélène; DROP TABLE FCL");
    const QString table = TDM::UserWorkTableName(QStringLiteral("REG_VRS_"), CurrentUserName);
    EXPECT_TRUE(table.startsWith(QStringLiteral("REG_VRS_HELENE__DROP_"))) << table.toStdString();
    {
        TfrmRptReg_VRS w;
        w.DateJ = day;
        w.RptReg_VRS->Prepare();
    }
    EXPECT_TRUE(test::shownMessages().isEmpty()) << test::shownMessages().join('|').toStdString();
    EXPECT_GT(Query(DM->db(), QStringLiteral("SELECT COUNT(*) FROM ") + table).open().field(0).asInteger(), 0);
    EXPECT_EQ(registerRows(), managerRows);
    // Nothing was run with the name.
    EXPECT_NO_THROW(Query(DM->db(), QStringLiteral("SELECT COUNT(*) FROM FCL")).open());
    run({"DELETE FROM VCR_P"});
    Query(DM->db(), QStringLiteral("DROP TABLE ") + table).exec();
    DM->db().commit();
}
