// Daily payments register: the meters grouped by fuel with their day's indexes, the day's
// lines, each group's and customer's cash block with vouchers and
// deferred payments, expenses numbered through the report, and the day's fuel stock, the
// stock card's own figures.
#include "StationDayData.h"

#include "platform/report/ReportPainter.h"
#include "reports/frmRptReg_VRS.h"
#include "ui/DataSetModel.h"
#include "support/OtherStation.h"
#include "forms/LookupCombo.h"
#include "patterns/StockPeriod.h"
#include "station/frmInventDet_Carb.h"

#include <QApplication>
#include <QPushButton>

using namespace reports_test;

class RptReg_VRSTest : public StationDayData {};

TEST_F(RptReg_VRSTest, TheStationDay)
{
    TfrmRptReg_VRS w;
    w.DateJ = day(10);
    auto p = w.RptReg_VRS->Prepare();
    ASSERT_GE(p->pageCount(), 1);
    EXPECT_EQ(p->title, QStringLiteral("Registre des Versements"));
    expectPrinted(*p, {
        {"lblStatut", {"STATION NAFTAL EL BAHIA"}},
        {"lTitle", {"REGISTRE DES VERSEMENTS"}},
        {"lPeriode", {"JOURNEE DU 10/03/2026"}},
    });

    // Meters by fuel (SUPER first), then display order; one fuel's meters make a group.
    // The opening index is shift 1's, the closing that of the last shift read.
    expectPrinted(*p, {
        {"lCpt_1", {"POMPE 3"}},
        {"lCpt_2", {"POMPE 1"}},
        {"lCpt_3", {"POMPE 2"}},
        {"lCpt_4", {}},
        {"lOpen_1", {"5000"}},
        {"lClose_1", {"5250"}},
        {"lVente_1", {"250"}},
        {"lOpen_2", {"1000"}},
        {"lClose_2", {"1500"}},
        {"lVente_2", {"500"}},
        {"lOpen_3", {"20000"}},
        {"lClose_3", {"20260"}},
        {"lVente_3", {"260"}},
        {"lVenteT_1", {"250"}},
        {"lVenteT_2", {}},
        {"lVenteT_3", {"760"}},
    });
    // Halfway between the group's two rows.
    EXPECT_DOUBLE_EQ(p->pages[0].find("lVenteT_3")->rect.top(), p->pages[0].find("lVente_2")->rect.top() + 27.0 / 2);
    const rpt::Item *thick = p->pages[0].find("lH_1");
    const rpt::Item *thin = p->pages[0].find("lH_2");
    ASSERT_TRUE(thin && thick);
    EXPECT_EQ(thin->pen.width(), 1);
    EXPECT_DOUBLE_EQ(thin->rect.width(), 604);
    EXPECT_EQ(thick->pen.width(), 3);
    EXPECT_DOUBLE_EQ(thick->rect.width(), 736);
    EXPECT_DOUBLE_EQ(w.bdTitle->height, 3 * 27 + 97);

    // Printed: the headings, the groups, the customer who paid cash (not the one who paid
    // by cheque only), the expenses.
    const QStringList lines = p->texts("dbLibelle");
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], QStringLiteral("VERSEMENTS POMPISTES"));
    EXPECT_EQ(sorted(lines.mid(1, 3)), (QStringList{"ALI - OMAR", "KARIM", "OMAR - KARIM"}));
    EXPECT_EQ(lines.mid(4, 3), (QStringList{"VERSEMENTS CLIENTS", "SARL ALPHA", "ACOMPTES ET DEPENSES"}));
    EXPECT_EQ(sorted(lines.mid(7)), (QStringList{"Café", "Eau minérale"}));
    EXPECT_EQ(sorted(p->texts("dbMontant").mid(0, 4)), (QStringList{"1 500.00", "12 000.00", "200.00", "22 400.50"}));
    EXPECT_EQ(p->texts("lNumDep"), (QStringList{"1 - ", "2 - "}));

    // Cash cells in the order handed in, three per row: group 1's four, group 2's two,
    // group 3's one, ALPHA's one.
    const QStringList cash = p->texts("dbMt_1") + p->texts("dbMt_2") + p->texts("dbMt_3") + p->texts("dbMt_4");
    EXPECT_EQ(sorted(cash), sorted({"10 000.00", "5 000.00", "2 500.50", "1 000.00", "9 000.00", "2 500.00", "200.00", "1 500.00"}));
    EXPECT_TRUE(p->texts("dbMt_1").contains(QStringLiteral("10 000.00")));
    expectPrinted(*p, {
        {"dbMt_4", {"1 000.00"}},
        {"lNum_4", {"4 - "}},
        {"lNum_5", {}},
    });
    const rpt::Item *fourth = p->pages[0].find("lNum_4");
    const rpt::Item *third = p->pages[0].find("lNum_3");
    ASSERT_TRUE(fourth && third);
    EXPECT_DOUBLE_EQ(fourth->rect.top(), third->rect.top() + 18);

    // Vouchers by kind at the amounts recorded: group 1 2 x 500 and 1 x 1000, group 2 1 x 500.
    EXPECT_EQ(sorted(p->texts("lTac_1")), (QStringList{"500.00", "500.00"}));
    EXPECT_EQ(sorted(p->texts("dbTac_1")), (QStringList{"1 000.00", "500.00"}));
    EXPECT_EQ(p->texts("lTac_2"), QStringList{"1 000.00"});
    EXPECT_EQ(p->texts("dbTac_2"), QStringList{"1 000.00"});
    EXPECT_EQ(sorted(p->texts("dbTotalTacs")), (QStringList{"2 000.00", "500.00"}));
    // Group 1's deferred payment, named after its account.
    expectPrinted(*p, {
        {"lTermes", {"TERMES"}},
        {"lNumT", {"1 - "}},
        {"dbLibT", {"DEBITS"}},
        {"dbMtT", {"1 200.00"}},
    });

    // Stock: SUPER 2 325 at the end of 09/03 (2 525 in, 200 out), 2 000 in, 250 out: 4 075;
    // GASOIL 3 800 (4 000 in, 200 out), 5 050 in, 760 out: 8 090, the line adding up (the
    // 40 adjusted away that day are not on it). The opening rows of the older layout count
    // nowhere, as on the stock card.
    expectPrinted(*p, {
        {"lCarb_1", {"SUPER"}},
        {"lSI_1", {"2325"}},
        {"lAppro_1", {"2000"}},
        {"lOut_1", {"250"}},
        {"lSF_1", {"4075"}},
        {"lCarb_2", {"GASOIL"}},
        {"lSI_2", {"3800"}},
        {"lAppro_2", {"5050"}},
        {"lOut_2", {"760"}},
        {"lSF_2", {"8090"}},
        {"lCarb_3", {}},
    });
    EXPECT_NE(p->pages.last().find("hStock_1"), nullptr);
    EXPECT_EQ(p->pages.last().find("hStock_2"), nullptr);

    const QString pdf = file(QStringLiteral("registre.pdf"));
    ASSERT_TRUE(rpt::exportPdf(*p, pdf));
    const QString text = pdfText(pdf);
    for (const char *s : {"REGISTRE DES VERSEMENTS", "OUVERTURE", "VERSEMENTS POMPISTES", "ESPECES", "TOTAL TACS", "TERMES",
                          "STOCK CARBURANTS", "ALI - OMAR", "8090", "DEBITS"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    test::pdfShot(pdf, QStringLiteral("registre_versements"), 80);

    // A second run of the same window reuses its lines; the counters restart.
    exec(QStringLiteral("INSERT INTO FDEP (ID_DEP, DATE_DEP, MONTANT, LIBELLE) VALUES (3, '2026-03-10', 50, 'Pain')"));
    auto again = w.RptReg_VRS->Prepare();
    EXPECT_EQ(again->texts("lNumDep"), (QStringList{"1 - ", "2 - "}));
    EXPECT_EQ(again->texts("lNumT"), QStringList{"1 - "});
    EXPECT_EQ(again->texts("dbLibelle"), lines);
}

TEST_F(RptReg_VRSTest, TheOpeningStockIsTheStockCardsAndTheLineAddsUp)
{
    TfrmRptReg_VRS w;
    w.DateJ = day(10);
    auto p = w.RptReg_VRS->Prepare();
    // The stock card of each fuel over the register's day: its first balance is the stock
    // before the day; the final stock is that, plus the deliveries, less the sales.
    for (const auto &[slot, fuel] : {std::pair{1, 1}, std::pair{2, 2}}) {
        SCOPED_TRACE(fuel);
        auto card = std::make_unique<TfrmInventDet_Carb>();
        card->show();
        QApplication::processEvents();
        card->cmbCarb->setKeyValue(fuel);
        card->DateDeb->setDate(day(10));
        card->DateFin->setDate(day(10));
        card->btnOk->click();
        const DataSet &rows = card->qInvent->dataSet();
        ASSERT_GE(rows.recordCount(), 2);
        const auto balance = [&](int r) { return QString::number(rows.fieldAt(r, "QT_SLD").asAmount().integerPart()); };
        EXPECT_EQ(p->texts(QStringLiteral("lSI_%1").arg(slot)), QStringList{balance(0)});
        const auto printed = [&](const char *cell) {
            return p->texts(QString::fromLatin1(cell) + QString::number(slot)).value(0).toLongLong();
        };
        EXPECT_EQ(printed("lSF_"), printed("lSI_") + printed("lAppro_") - printed("lOut_"));
    }
}

TEST_F(RptReg_VRSTest, AMeterRollingOverKeepsItsShiftsInOrder)
{
    // 12/03, POMPE 2 rolls over during shift 2: 99950 -> 99990, 99990 -> 40, 40 -> 100.
    reading(40, 12, day(12), 1, 99950, 99990, "29.01", 1);
    reading(41, 12, day(12), 2, 99990, 40, "29.01", 2);
    reading(42, 12, day(12), 3, 40, 100, "29.01", 1);
    TfrmRptReg_VRS w;
    w.DateJ = day(12);
    auto p = w.RptReg_VRS->Prepare();
    expectPrinted(*p, {
        {"lCpt_3", {"POMPE 2"}},
        {"lOpen_3", {"99950"}},
        {"lClose_3", {"100"}},
        {"lVente_3", {"100"}},
    });
    // Meters not read that day.
    expectPrinted(*p, {
        {"lOpen_1", {"-"}},
        {"lClose_1", {"-"}},
        {"lVente_1", {"-"}},
        {"lVenteT_1", {"0"}},
    });
}

TEST_F(RptReg_VRSTest, NamesLongerThanTheRegisterColumnAreCut)
{
    attendant(7, QStringLiteral("Abdelkader Benmohamed Ould Sidi"));
    attendant(8, QStringLiteral("Mohamed Amine"));
    group(7, 7, 8);
    groupPayment(30, 7, 1, Cash, day(12), "1000.00");
    TfrmRptReg_VRS w;
    w.DateJ = day(12);
    auto p = w.RptReg_VRS->Prepare();
    EXPECT_TRUE(test::shownMessages().isEmpty());
    EXPECT_EQ(p->texts("dbLibelle")[1], QStringLiteral("Abdelkader Benmohamed Ould Sidi - Mohame"));
}

TEST_F(RptReg_VRSTest, TenPumpRowsAtMost)
{
    for (int m = 4; m <= 11; ++m)
        meter(20 + m, 100 + m, QStringLiteral("P%1").arg(m), 5);
    reading(40, 30, day(12), 1, 0, 40, "29.01", 1);
    TfrmRptReg_VRS w;
    w.DateJ = day(12);
    auto p = w.RptReg_VRS->Prepare();
    // SUPER's POMPE 3 first, then the gasoil meters: the tenth row is P10.
    EXPECT_EQ(p->texts("lCpt_10"), QStringList{"P10"});
    EXPECT_EQ(p->texts("lVente_10"), QStringList{"40"});
    EXPECT_FALSE(p->allTexts().contains("P11"));
    EXPECT_NE(p->pages[0].find("lH_9"), nullptr);
    EXPECT_EQ(p->pages[0].find("lH_10"), nullptr);
    // The gasoil group's total stands on its last row, the eleventh, which has no place.
    for (int i = 2; i <= 10; ++i)
        EXPECT_TRUE(p->texts(QStringLiteral("lVenteT_%1").arg(i)).isEmpty()) << i;
}

TEST_F(RptReg_VRSTest, TwoStationsUnderOneUserNameEachPrintTheirOwnDayAndWriteNothing)
{
    // Both stations run as MANAGER; the other one prints 09/03, when only group 1 paid
    // (999.00) and nobody else.
    db().commit();
    test::OtherStation other;
    int writes = 0;
    db().setWriteObserver([&] { ++writes; });
    TfrmRptReg_VRS mine;
    mine.DateJ = day(10);
    const QStringList myLines = mine.RptReg_VRS->Prepare()->texts("dbLibelle");
    QStringList theirLines, theirAgain;
    other.run([&] {
        TfrmRptReg_VRS theirs;
        theirs.DateJ = day(9);
        theirLines = theirs.RptReg_VRS->Prepare()->texts("dbLibelle");
        // Printed again after this station printed its own in between.
        TfrmRptReg_VRS again;
        again.DateJ = day(10);
        again.RptReg_VRS->Prepare();
        theirAgain = theirs.RptReg_VRS->Prepare()->texts("dbLibelle");
    });
    // This station prints again, as from its preview, after the other built its lines.
    const QStringList myAgain = mine.RptReg_VRS->Prepare()->texts("dbLibelle");
    db().setWriteObserver({});
    EXPECT_EQ(myLines.size(), 9);
    EXPECT_EQ(myAgain, myLines);
    EXPECT_EQ(theirLines, (QStringList{"VERSEMENTS POMPISTES", "ALI - OMAR", "VERSEMENTS CLIENTS", "ACOMPTES ET DEPENSES"}));
    EXPECT_EQ(theirAgain, theirLines);
    // Nothing was written for the print: no transaction holds pending rows meanwhile.
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(test::shownMessages().isEmpty()) << test::shownMessages().join('|').toStdString();
}
