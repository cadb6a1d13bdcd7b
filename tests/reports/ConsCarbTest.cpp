// The fuel consumption reports, by fuel type and by tank: the period's readings (and the
// group's) read once per window and never written anywhere, meter rows, total lines,
// global mode, several days, readings not finished, and the print menu entry.
#include "StationReportData.h"

#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "kernel/db/Database.h"
#include "forms/WindowRegistry.h"
#include "platform/report/ReportPainter.h"
#include "reports/frmPreview.h"
#include "reports/frmRptConsCarb.h"
#include "reports/frmRptConsCarbByCuve.h"
#include "support/OtherStation.h"

using namespace reports_test;
using test::shownMessages;

class ConsCarbTest : public StationReportData {
protected:
// The day of the readings of most tests: 10/03/2026.
//   POMPE 1 (gasoil, 29.01): shift 1 1000 -> 1500 (group 1), shift 2 1500 -> 1800 (group 2),
//                            shift 3 1800 -> 1850 (group 1): 850 l, 24 658.50
//   POMPE 2 (gasoil, 29.01): shift 1 20000 -> 20400 (group 1), shift 3 20400 -> 20400
//                            (group 2): 400 l, 11 604.00
//   POMPE 3 (super, 45.62):  shift 1 5000 -> 5120 (group 1), shift 2 5120 -> 0, not typed
//                            yet (group 2): 120 l, 5 474.40
//   POMPE 4 (sans plomb, 45.62): shift 1 300 -> 350, no group: 50 l, 2 281.00
    static void readingsOfTheDay()
    {
    using D = StationReportData;
    const QDate d = QDate(2026, 3, 10);
    D::reading(1, 11, d, 1, 1000, 1500, "29.01", 1);
    D::reading(2, 11, d, 2, 1500, 1800, "29.01", 2);
    D::reading(3, 11, d, 3, 1800, 1850, "29.01", 1);
    D::reading(4, 12, d, 1, 20000, 20400, "29.01", 1);
    D::reading(5, 12, d, 3, 20400, 20400, "29.01", 2);
    D::reading(6, 13, d, 1, 5000, 5120, "45.62", 1);
    D::reading(7, 13, d, 2, 5120, 0, "45.62", 2);
    D::reading(8, 14, d, 1, 300, 350, "45.62", -1);
    }
};

TEST_F(ConsCarbTest, DetailedByFuelTypeForEveryGroup)
{
    station();
    readingsOfTheDay();
    TfrmRptConsCarb w;
    w.DateD = w.DateF = day(10);
    w.IsDetailed = true;
    auto p = w.RptConsCarb->Prepare();
    ASSERT_EQ(p->pageCount(), 1);
    EXPECT_EQ(p->title, QStringLiteral("Consommation carburant"));
    EXPECT_EQ(p->texts("lblStatut"), QStringList{"STATION NAFTAL EL BAHIA"});
    EXPECT_EQ(p->texts("lblTitre"), QStringList{"ETAT DES CONSOMMATIONSDE CARBURANT"});
    EXPECT_EQ(p->texts("lblPeriode"), QStringList{"JOURNEE DU 10/03/2026"});
    EXPECT_EQ(p->texts("lblGrp"), QStringList{QString()});
    EXPECT_EQ(p->texts("lblCol1"), QStringList{"Compteurs "});

    // Gasoil first (its type's order), then essence with sans plomb (fuel order 5) first.
    EXPECT_EQ(p->texts("lblGroupe"), (QStringList{"GASOIL", "ESSENCE"}));
    EXPECT_EQ(p->texts("lblCpt"), (QStringList{"POMPE 1", "POMPE 2", "POMPE 4", "POMPE 3"}));
    EXPECT_EQ(p->texts("lblOld1"), (QStringList{"1 000", "20 000", "300", "5 000"}));
    EXPECT_EQ(p->texts("lblNew1"), (QStringList{"1 500", "20 400", "350", "5 120"}));
    EXPECT_EQ(p->texts("lblOld2"), (QStringList{"1 500", "-", "-", "5 120"}));
    EXPECT_EQ(p->texts("lblNew2"), (QStringList{"1 800", "-", "-", "0"}));
    EXPECT_EQ(p->texts("lblOld3"), (QStringList{"1 800", "20 400", "-", "-"}));
    EXPECT_EQ(p->texts("lblQte"), (QStringList{"850", "400", "50", "120"}));
    EXPECT_EQ(p->texts("lblPU"), (QStringList{"29.01", "29.01", "45.62", "45.62"}));
    EXPECT_EQ(p->texts("lblMontant"), (QStringList{"24 658.50", "11 604.00", "2 281.00", "5 474.40"}));

    EXPECT_EQ(p->texts("lblTotGroupe"), (QStringList{"TOTAL GASOIL", "TOTAL ESSENCE"}));
    EXPECT_EQ(p->texts("lblQteBrig1"), (QStringList{"900", "170"}));
    EXPECT_EQ(p->texts("lblQteBrig2"), (QStringList{"300", "-"}));
    EXPECT_EQ(p->texts("lblQteBrig3"), (QStringList{"50", "-"}));
    EXPECT_EQ(p->texts("lblQteTot"), (QStringList{"1 250", "170"}));
    EXPECT_EQ(p->texts("lblPUTot"), (QStringList{"29.01", "45.62"}));
    EXPECT_EQ(p->texts("lblMontantTot"), (QStringList{"36 262.50", "7 755.40"}));
    EXPECT_EQ(p->texts("lblTotGen"), QStringList{"44 017.90"});
    // The detailed total lines are grey.
    EXPECT_EQ(p->pages[0].find("shpTotGroupe")->brush.color(), QColor(218, 218, 218));
    const QString pdf = folder.path() + QStringLiteral("/detailed.pdf");
    ASSERT_TRUE(rpt::exportPdf(*p, pdf));
    test::pdfShot(pdf, QStringLiteral("conscarb_detailed"), 90);

    // Preparing the same window again does not read the readings again.
    reading(9, 14, day(10), 2, 350, 1350, "45.62", -1);
    p = w.RptConsCarb->Prepare();
    EXPECT_EQ(p->texts("lblTotGen"), QStringList{"44 017.90"});
    // A new window does.
    TfrmRptConsCarb again;
    again.DateD = again.DateF = day(10);
    EXPECT_EQ(again.RptConsCarb->Prepare()->texts("lblTotGen"), QStringList{"89 637.90"});
}

TEST_F(ConsCarbTest, GlobalModeKeepsTheTotalsWithoutMeterRows)
{
    station();
    readingsOfTheDay();
    TfrmRptConsCarb w;
    EXPECT_EQ(w.IdGrp, -1);
    EXPECT_FALSE(w.IsDetailed);
    w.DateD = day(1);
    w.DateF = day(31);
    auto p = w.RptConsCarb->Prepare();
    EXPECT_EQ(p->texts("lblPeriode"), QStringList{PeriodCaption(day(1), day(31))});
    EXPECT_TRUE(p->texts("lblPeriode").first().startsWith(QStringLiteral("MOIS DE  ")));
    EXPECT_EQ(p->texts("lblCol1"), QStringList{"Carburants"});
    EXPECT_TRUE(p->texts("lblCpt").isEmpty());
    EXPECT_TRUE(p->texts("lblGroupe").isEmpty());
    EXPECT_EQ(p->texts("lblTotGroupe"), (QStringList{"TOTAL GASOIL", "TOTAL ESSENCE"}));
    EXPECT_EQ(p->texts("lblMontantTot"), (QStringList{"36 262.50", "7 755.40"}));
    EXPECT_EQ(p->texts("lblTotGen"), QStringList{"44 017.90"});
    EXPECT_EQ(p->pages[0].find("shpTotGroupe")->brush.color(), QColor(Qt::white));
}

TEST_F(ConsCarbTest, OneGroupTakesOnlyItsReadings)
{
    station();
    readingsOfTheDay();
    TfrmRptConsCarb w;
    w.DateD = w.DateF = day(10);
    w.IdGrp = 1;
    w.IsDetailed = true;
    auto p = w.RptConsCarb->Prepare();
    EXPECT_EQ(p->texts("lblGrp"), QStringList{"Pompistes : ALI - OMAR"});
    EXPECT_EQ(p->texts("lblCpt"), (QStringList{"POMPE 1", "POMPE 2", "POMPE 3"}));
    // POMPE 1: shifts 1 and 3 = 550 l x 29.01; POMPE 2: 400 l; POMPE 3: 120 l x 45.62.
    EXPECT_EQ(p->texts("lblOld2"), (QStringList{"-", "-", "-"}));
    EXPECT_EQ(p->texts("lblMontant"), (QStringList{"15 955.50", "11 604.00", "5 474.40"}));
    EXPECT_EQ(p->texts("lblMontantTot"), (QStringList{"27 559.50", "5 474.40"}));
    EXPECT_EQ(p->texts("lblTotGen"), QStringList{"33 033.90"});
}

TEST_F(ConsCarbTest, SeveralDaysAddUpAndUnfinishedReadingsCountNothing)
{
    station();
    readingsOfTheDay();
    // The next day, shift 1 of POMPE 1 at another price; a reading outside the period.
    reading(9, 11, day(11), 1, 1850, 2000, "30.00", 1);
    reading(10, 11, day(12), 1, 2000, 9000, "30.00", 1);
    TfrmRptConsCarb w;
    w.DateD = day(10);
    w.DateF = day(11);
    w.IsDetailed = true;
    auto p = w.RptConsCarb->Prepare();
    EXPECT_EQ(p->texts("lblPeriode"), QStringList{"PERIODE DU 10/03/2026  AU 11/03/2026"});
    // Shift 1 of POMPE 1 from its first old index to its last new index, both days counted,
    // each at its own price: 850 x 29.01 + 150 x 30.00.
    EXPECT_EQ(p->texts("lblOld1").first(), QStringLiteral("1 000"));
    EXPECT_EQ(p->texts("lblNew1").first(), QStringLiteral("2 000"));
    EXPECT_EQ(p->texts("lblQte").first(), QStringLiteral("1 000"));
    EXPECT_EQ(p->texts("lblMontant").first(), QStringLiteral("29 158.50"));
    EXPECT_EQ(p->texts("lblQteBrig1").first(), QStringLiteral("1 050"));
    // POMPE 3's second shift (5 120 -> 0) adds no negative litres.
    EXPECT_EQ(p->texts("lblQte").last(), QStringLiteral("120"));
    EXPECT_EQ(p->texts("lblTotGen"), QStringList{"48 517.90"});
}

TEST_F(ConsCarbTest, EmptyPeriodAndFuelsWithoutType)
{
    station();
    readingsOfTheDay();
    TfrmRptConsCarb empty;
    empty.DateD = empty.DateF = day(20);
    auto p = empty.RptConsCarb->Prepare();
    ASSERT_EQ(p->pageCount(), 1);
    EXPECT_TRUE(p->texts("lblTotGroupe").isEmpty());
    EXPECT_EQ(p->texts("lblTotGen"), QStringList{"0.00"});
    EXPECT_EQ(p->texts("lblCol1"), QStringList{"Carburants"});

    // A fuel without type, a meter without tank: both under type 0, "???".
    exec("INSERT INTO T_CARB (ID_CARB, NO_ORD, LIBELLE, QT_ST, P_VENTE) VALUES (4, 40, 'GPL', 0, 20.00)");
    tank(9, 40, "CUVE GPL", 4);
    meter(15, 50, "POMPE GPL", 9);
    meter(16, 60, "POMPE SEULE", -1);
    reading(20, 15, day(21), 1, 0, 100, "20.00");
    reading(21, 16, day(21), 1, 0, 10, "20.00");
    TfrmRptConsCarb w;
    w.DateD = w.DateF = day(21);
    w.IsDetailed = true;
    p = w.RptConsCarb->Prepare();
    EXPECT_TRUE(shownMessages().isEmpty());
    EXPECT_EQ(p->texts("lblGroupe"), QStringList{"???"});
    EXPECT_EQ(p->texts("lblCpt"), (QStringList{"POMPE SEULE", "POMPE GPL"}));
    EXPECT_EQ(p->texts("lblTotGen"), QStringList{"2 200.00"});
}

TEST_F(ConsCarbTest, TwoStationsUnderOneUserNameEachPrintTheirOwnAndWriteNothing)
{
    station();
    readingsOfTheDay();
    // 11/03: POMPE 1 1850 -> 1950 for group 1, 100 l at 29.01.
    reading(20, 11, day(11), 1, 1850, 1950, "29.01", 1);
    db().commit();
    test::OtherStation other;
    int writes = 0;
    db().setWriteObserver([&] { ++writes; });
    TfrmRptConsCarb w;
    w.DateD = w.DateF = day(10);
    TfrmRptConsCarbByCuve t;
    t.DateD = t.DateF = day(10);
    EXPECT_EQ(w.RptConsCarb->Prepare()->texts("lblTotGen"), QStringList{"44 017.90"});
    EXPECT_EQ(t.RptConsCarbByCuve->Prepare()->texts("lblTotGen"), QStringList{"44 017.90"});
    // Meanwhile the other station, as MANAGER too, prints 11/03 with both reports.
    QStringList theirs;
    other.run([&] {
        TfrmRptConsCarb o;
        o.DateD = o.DateF = day(11);
        TfrmRptConsCarbByCuve ot;
        ot.DateD = ot.DateF = day(11);
        theirs << o.RptConsCarb->Prepare()->texts("lblTotGen") << ot.RptConsCarbByCuve->Prepare()->texts("lblTotGen");
        theirs << o.RptConsCarb->Prepare()->texts("lblTotGen");
    });
    EXPECT_EQ(theirs, (QStringList{"2 901.00", "2 901.00", "2 901.00"}));
    // Printed again from this station's previews: still its own day.
    EXPECT_EQ(w.RptConsCarb->Prepare()->texts("lblTotGen"), QStringList{"44 017.90"});
    EXPECT_EQ(t.RptConsCarbByCuve->Prepare()->texts("lblTotGen"), QStringList{"44 017.90"});
    db().setWriteObserver({});
    // Nothing was written: no transaction holds pending rows while a preview shows.
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(column("SELECT COUNT(*) AS N FROM F_CONS_CARB", "N"), QStringList{"0"});
    EXPECT_EQ(column("SELECT COUNT(*) AS N FROM F_CONS_CARB_CUVE", "N"), QStringList{"0"});
}

TEST_F(ConsCarbTest, ByTankUnderEachTankWithItsMeters)
{
    station();
    readingsOfTheDay();
    // A reading of a meter that no longer exists prints nowhere.
    reading(30, 99, day(10), 1, 0, 500, "29.01");
    TfrmRptConsCarbByCuve w;
    w.DateD = w.DateF = day(10);
    w.IsDetailed = true;
    auto p = w.RptConsCarbByCuve->Prepare();
    EXPECT_EQ(p->title, QStringLiteral("Consommation carburant"));
    EXPECT_EQ(p->texts("lblTitre"), QStringList{"ETAT DES CONSOMMATIONS PAR CUVE"});
    EXPECT_EQ(p->texts("lblGroupe"), (QStringList{"CUVE GASOIL", "CUVE SUPER", "CUVE SANS PLOMB"}));
    EXPECT_EQ(p->texts("lblCpt"), (QStringList{"POMPE 1", "POMPE 2", "POMPE 3", "POMPE 4"}));
    EXPECT_EQ(p->texts("lblTotGroupe"), (QStringList{"TOTAL CUVE GASOIL", "TOTAL CUVE SUPER", "TOTAL CUVE SANS PLOMB"}));
    EXPECT_EQ(p->texts("lblQteTot"), (QStringList{"1 250", "120", "50"}));
    EXPECT_EQ(p->texts("lblMontantTot"), (QStringList{"36 262.50", "5 474.40", "2 281.00"}));
    EXPECT_EQ(p->texts("lblTotGen"), QStringList{"44 017.90"});

    // Group 2: POMPE 1's second shift only (POMPE 2's third gives 0, POMPE 3's is unfinished);
    // the super tank has readings of the group, so it shows with nothing sold.
    TfrmRptConsCarbByCuve g;
    g.DateD = g.DateF = day(10);
    g.IdGrp = 2;
    g.IsDetailed = true;
    p = g.RptConsCarbByCuve->Prepare();
    EXPECT_EQ(p->texts("lblGrp"), QStringList{"Pompistes : KARIM"});
    EXPECT_EQ(p->texts("lblGroupe"), (QStringList{"CUVE GASOIL", "CUVE SUPER"}));
    EXPECT_EQ(p->texts("lblQteBrig2"), (QStringList{"300", "-"}));
    EXPECT_EQ(p->texts("lblTotGen"), QStringList{"8 703.00"});
}

TEST_F(ConsCarbTest, PrintMenuEntryShowsTheReportForTheChosenPeriod)
{
    station();
    readingsOfTheDay();
    const WindowRegistry::ReportOpener open = WindowRegistry::FindReport("mnPrintConsCarb");
    ASSERT_TRUE(open);
    QString caption, status;
    rpt::Report *shown = nullptr;
    Modal::answer(test::onWindow<TfrmPreview>([&](TfrmPreview &preview) {
        caption = preview.windowTitle();
        shown = preview.Report;
        const QString pdf = folder.path() + QStringLiteral("/conscarb.pdf");
        ASSERT_TRUE(rpt::exportPdf(*preview.Report->QRPrinter, pdf));
        test::pdfShot(pdf, QStringLiteral("conscarb"), 90);
        status = pdfText(pdf);
    }));
    open(nullptr, WindowRegistry::ReportRequest{day(10), day(10)});
    EXPECT_EQ(caption, QStringLiteral("Consommation carburant - 1 page"));
    ASSERT_NE(shown, nullptr);
    // Global: the total lines and the general amount, as a user reads them.
    EXPECT_TRUE(status.contains(QStringLiteral("ETAT DES CONSOMMATIONS"))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("TOTAL GASOIL")));
    EXPECT_TRUE(status.contains(QStringLiteral("36 262.50")));
    EXPECT_TRUE(status.contains(QStringLiteral("Totale général")));
    EXPECT_TRUE(status.contains(QStringLiteral("44 017.90")));
    EXPECT_FALSE(status.contains(QStringLiteral("POMPE 1")));
}
