// The attendant payments recap: each group's payments of the period by kind, its total,
// the lines that print, and the general line for every group.
#include "StationReportData.h"

#include "platform/report/ReportPainter.h"
#include "reports/frmRptRecap_Vrs.h"

using namespace reports_test;

class Recap_VrsTest : public StationReportData {
protected:
    // In March: group 1 (ALI - OMAR) hands in cash 15 000 + 4 500, vouchers 4 000.40, card
    // 1 200 and 100 of an unknown kind 7 (24 800.40); group 2 (KARIM alone) vouchers
    // 3 000 only; group 3 (OMAR - KARIM) nothing; group 4 gives back 50 in cash and hands in
    // nothing else (a total below zero). Outside: group 2's cash of 1 April, and the
    // payment of a group that does not exist.
    void SetUp() override
    {
        StationReportData::SetUp();
        station();
        attendant(4, "ZAKI");
        group(4, 4, 9);
        payment(1, 1, 0, day(10), "15000.00");
        payment(2, 1, 0, day(11), "4500.00");
        payment(3, 1, 1, day(10), "4000.40");
        payment(4, 1, 4, day(12), "1200.00");
        payment(5, 1, 7, day(12), "100.00");
        payment(6, 2, 1, day(1), "3000.00");
        payment(7, 2, 0, QDate(2026, 4, 1), "999.00");
        payment(8, 5, 0, day(10), "777.00");
        payment(9, 4, 0, day(10), "-50.00");
    }
};

TEST_F(Recap_VrsTest, EveryGroupWithTheGeneralLine)
{
    TfrmRptRecap_Vrs w;
    EXPECT_EQ(w.IdGrp, -1);
    w.DateD = day(1);
    w.DateF = day(31);
    auto p = w.RptRecap_Vrs->Prepare();
    ASSERT_EQ(p->pageCount(), 1);
    EXPECT_EQ(p->title, QStringLiteral("Récap. des versements pompistes"));
    EXPECT_EQ(p->texts("lblTitre"), QStringList{"Récap. des versements"});
    EXPECT_EQ(p->texts("lblStatut"), QStringList{"STATION NAFTAL EL BAHIA"});
    EXPECT_EQ(p->texts("lblPompisteCol"), QStringList{"Pompiste Pompiste"});
    // By the first attendant's name; group 3 (nothing) and group 4 (below zero) print no line.
    EXPECT_EQ(p->texts("lblPompiste1"), (QStringList{"ALI", "KARIM"}));
    EXPECT_EQ(p->texts("lblPompiste2"), (QStringList{"OMAR", QString()}));
    EXPECT_EQ(p->texts("lblKind0"), (QStringList{"19 500.00", "-"}));
    EXPECT_EQ(p->texts("lblKind1"), (QStringList{"4 000.40", "3 000.00"}));
    EXPECT_EQ(p->texts("lblKind2"), (QStringList{"-", "-"}));
    EXPECT_EQ(p->texts("lblKind3"), (QStringList{"-", "-"}));
    EXPECT_EQ(p->texts("lblKind4"), (QStringList{"1 200.00", "-"}));
    EXPECT_EQ(p->texts("lblMontant"), (QStringList{"24 800.40", "3 000.00"}));

    // "-" is centred, amounts right-aligned; a lone attendant stands in the middle.
    const QList<const rpt::Item *> cash = p->pages[0].findAll("lblKind0");
    EXPECT_EQ(cash[0]->alignment & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
    EXPECT_EQ(cash[1]->alignment & Qt::AlignHorizontal_Mask, int(Qt::AlignHCenter));
    const QList<const rpt::Item *> first = p->pages[0].findAll("lblPompiste1");
    EXPECT_EQ(first[1]->rect.top() - first[0]->rect.top(), 34 + 8);

    EXPECT_EQ(p->texts("lblTotGenTitre"), QStringList{"Total Général "});
    EXPECT_EQ(p->texts("lblTotKind0"), QStringList{"19 500.00"});
    EXPECT_EQ(p->texts("lblTotKind1"), QStringList{"7 000.40"});
    EXPECT_EQ(p->texts("lblTotKind2"), QStringList{"0.00"});
    EXPECT_EQ(p->texts("lblTotKind4"), QStringList{"1 200.00"});
    // The unknown kind counts in the total only.
    EXPECT_EQ(p->texts("lblTotMontant"), QStringList{"27 800.40"});

    const QString pdf = folder.path() + QStringLiteral("/recap.pdf");
    ASSERT_TRUE(rpt::exportPdf(*p, pdf));
    test::pdfShot(pdf, QStringLiteral("recap_vrs"), 90);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Total Général"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("27 800.40")));
}

TEST_F(Recap_VrsTest, OneGroupPrintsItsLineWithoutTheGeneralLine)
{
    struct Case { int group; QStringList names; QStringList totals; };
    const Case cases[] = {
        {2, {"KARIM"}, {"3 000.00"}},
        {3, {}, {}},                       // nothing handed in: no line
        {4, {}, {}},                       // below zero: no line
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.group);
        TfrmRptRecap_Vrs w;
        w.IdGrp = c.group;
        w.DateD = day(1);
        w.DateF = day(31);
        auto p = w.RptRecap_Vrs->Prepare();
        ASSERT_EQ(p->pageCount(), 1);
        EXPECT_EQ(p->texts("lblPompiste1"), c.names);
        EXPECT_EQ(p->texts("lblMontant"), c.totals);
        EXPECT_TRUE(p->texts("lblTotMontant").isEmpty());
        EXPECT_TRUE(p->texts("lblTotGenTitre").isEmpty());
    }
    // Group 4's second attendant is missing.
    TfrmRptRecap_Vrs w;
    w.IdGrp = 4;
    w.DateD = day(1);
    w.DateF = day(31);
    exec("UPDATE VCR_P SET MONTANT=50 WHERE ID_VCR=9");
    EXPECT_EQ(w.RptRecap_Vrs->Prepare()->texts("lblPompiste2"), QStringList{"???"});
}
