// The expenses by family: family totals in the order of their identifiers with their
// expenses under them by date, the general total of every family, one family without it,
// expenses without a known family under "???" with their own lines, and an empty period.
#include "station/CashFixture.h"

#include "kernel/Format.h"
#include "platform/report/ReportPainter.h"
#include "reports/frmrptListRD.h"

#include <QRegularExpression>

using namespace test;

namespace {

class ExpensesReport : public CashFixture {
protected:
    void SetUp() override
    {
        CashFixture::SetUp();
        CompanyHeader.STATUT = QStringLiteral("STATION DES ROSES");
    }
    // March: VIDANGES (1) 99.99 + 1 500.00, ACHATS (2) 250.50 + 1 000.00 on the last day,
    // 10.00 without family (NULL), 5.00 under -1 and 1.00 under a family that is gone.
    void march()
    {
        family(1, "VIDANGES");
        family(2, "ACHATS");
        family(3, "VIDE");
        expense(1, 1, day(3, 10), "HUILE", "1500.00");
        expense(2, 2, day(3, 5), "PAPIER", "250.50");
        expense(3, 1, day(3, 1), "FILTRE", "99.99");
        expense(4, 2, day(3, 31), "ENCRE", "1000.00");
        expense(5, 1, day(4, 1), "AVRIL", "777.00");
        expense(6, 1, day(2, 28), "FEVRIER", "333.00");
        expense(7, -2, day(3, 15), "SANS FAMILLE", "10.00");
        expense(8, -1, day(3, 20), "DIVERS", "5.00");
        expense(9, 9, day(3, 2), "INCONNUE", "1.00");
    }
    static std::shared_ptr<rpt::PreparedReport> print(int family, const QDate &from, const QDate &to, bool detail = true)
    {
        TfrmrptListRD w;
        w.FamilyId = family;
        w.WithDetail = detail;
        w.FirstDay = from;
        w.LastDay = to;
        return w.rptListRD->Prepare();
    }
};

TEST_F(ExpensesReport, EveryFamilyByIdentifierWithItsExpensesAndTheGeneralTotal)
{
    march();
    TfrmrptListRD w;
    EXPECT_FALSE(w.WithDetail);
    EXPECT_EQ(w.FamilyId, -1);
    const auto p = print(-1, day(3, 1), day(3, 31));
    ASSERT_EQ(p->pageCount(), 1);
    EXPECT_EQ(p->title, QStringLiteral("Listing des Recettes et Dépenses"));
    EXPECT_EQ(p->texts("lblStatut"), QStringList{"STATION DES ROSES"});
    EXPECT_EQ(p->texts("lTitle"), QStringList{"Listing des Dépenses"});
    EXPECT_EQ(p->texts("lPeriode"), QStringList{"Période du " + dayText(3, 1) + "  au " + dayText(3, 31)});
    // NULL first, then -1, 1, 2 and 9: identifiers, not names.
    EXPECT_EQ(p->texts("lFamille"), (QStringList{"???", "???", "VIDANGES", "ACHATS", "???"}));
    EXPECT_EQ(p->texts("qrTotFam"), (QStringList{"10.00", "5.00", "1 599.99", "1 250.50", "1.00"}));
    // Each group lists its own expenses by date, the last day of the period included.
    EXPECT_EQ(p->texts("qrLibelle"), (QStringList{"SANS FAMILLE", "DIVERS", "FILTRE", "HUILE", "PAPIER", "ENCRE", "INCONNUE"}));
    EXPECT_EQ(p->texts("qrDateDep"), (QStringList{dayText(3, 15), dayText(3, 20), dayText(3, 1), dayText(3, 10),
                                                 dayText(3, 5), dayText(3, 31), dayText(3, 2)}));
    EXPECT_EQ(p->texts("lMontant"), (QStringList{"10.00", "5.00", "99.99", "1 500.00", "250.50", "1 000.00", "1.00"}));
    // 10 + 5 + 1 599.99 + 1 250.50 + 1
    EXPECT_EQ(p->texts("lTotGen"), QStringList{"TOTAL GENERAL "});
    EXPECT_EQ(p->texts("qrTotGen"), QStringList{"2 866.49"});
    EXPECT_EQ(p->texts("SysPgNumber"), QStringList{"1"});

    // Without detail: the totals alone.
    const auto totals = print(-1, day(3, 1), day(3, 31), false);
    EXPECT_EQ(totals->texts("qrTotFam").size(), 5);
    EXPECT_TRUE(totals->texts("qrLibelle").isEmpty());
    EXPECT_EQ(totals->texts("qrTotGen"), QStringList{"2 866.49"});
}

TEST_F(ExpensesReport, OneFamilyPrintsNoGeneralTotal)
{
    march();
    const auto p = print(1, day(3, 1), day(3, 31));
    EXPECT_EQ(p->texts("lFamille"), QStringList{"VIDANGES"});
    EXPECT_EQ(p->texts("qrTotFam"), QStringList{"1 599.99"});
    EXPECT_EQ(p->texts("qrLibelle"), (QStringList{"FILTRE", "HUILE"}));
    EXPECT_TRUE(p->texts("qrTotGen").isEmpty());
    EXPECT_TRUE(p->texts("lTotGen").isEmpty());

    // A family without expenses in the period: the heading alone.
    const auto empty = print(3, day(3, 1), day(3, 31));
    ASSERT_EQ(empty->pageCount(), 1);
    EXPECT_EQ(empty->texts("lTitle"), QStringList{"Listing des Dépenses"});
    EXPECT_TRUE(empty->texts("lFamille").isEmpty());
    EXPECT_TRUE(empty->texts("qrTotGen").isEmpty());

    // Every family over a period without expenses: the heading and a general total of 0.00.
    const auto none = print(-1, day(9, 1), day(9, 30));
    ASSERT_EQ(none->pageCount(), 1);
    EXPECT_TRUE(none->texts("lFamille").isEmpty());
    EXPECT_EQ(none->texts("qrTotGen"), QStringList{"0.00"});
}

TEST_F(ExpensesReport, ManyExpensesRunOverPagesAndPrint)
{
    family(1, "CARBURANT GROUPE");
    family(2, "SALAIRES");
    // 40 + 30 expenses: 40 x 12.25 = 490.00 and 30 x 100.10 = 3 003.00.
    for (int i = 0; i < 70; ++i)
        expense(100 + i, i < 40 ? 1 : 2, day(5, 1 + i % 28), i < 40 ? "GASOIL GROUPE" : "AVANCE", i < 40 ? "12.25" : "100.10");
    const auto p = print(-1, day(5, 1), day(5, 31));
    ASSERT_EQ(p->pageCount(), 2);
    EXPECT_EQ(p->texts("SysPgNumber"), (QStringList{"1", "2"}));
    EXPECT_EQ(p->texts("lblStatut").size(), 2);
    EXPECT_EQ(p->texts("qrTotFam"), (QStringList{"490.00", "3 003.00"}));
    EXPECT_EQ(p->texts("qrTotGen"), QStringList{"3 493.00"});
    EXPECT_EQ(p->texts("qrLibelle").size(), 70);

    const QString pdf = folder.path() + "/expenses.pdf";
    ASSERT_TRUE(rpt::exportPdf(*p, pdf));
    const QString text = pdfText(pdf);
    EXPECT_EQ(text.count("Listing des Dépenses"), 2);
    EXPECT_TRUE(text.contains(QRegularExpression("CARBURANT GROUPE +490.00")));
    EXPECT_TRUE(text.contains(QRegularExpression("TOTAL GENERAL +3 493.00")));
    EXPECT_TRUE(text.contains(QRegularExpression(QRegularExpression::escape(dayText(5, 2)) + " +GASOIL GROUPE +12.25")));
    pdfShot(pdf, "expenses_by_family");
}

} // namespace
