// The attendant payments list on a real database: the period's payments of every group or
// one, newest day first and by number within a day, the kind labels, the total and count,
// the delete with its detail row (committed), and the list opened from the index window.
#include "IndexFixture.h"

#include "kernel/Format.h"
#include "forms/StatusPanels.h"
#include "station/frmListVCR_P.h"

#include <QAction>
#include <QDateEdit>

using namespace test;

namespace {

// Checks the attendant payments list window against four payments seeded over two days and two
// groups. A test opens the list on a period, by default for every group, and compares its rows,
// total and count with known amounts; the deletion is then checked in the tables themselves after
// a rollback. The last test reaches the same window through the index window's menu, which must
// hand over its day and the group of the selected payment.
class ListVCR_P : public IndexFixture {
protected:
    void SetUp() override
    {
        IndexFixture::SetUp();
        yesterday = today.addDays(-1);
        payment(1, 1, yesterday, "100");
        // Stored before payment 2, so a list left in insertion order would not match the expected
        // order by number.
        payment(3, 2, today, "300", 3);
        payment(2, 1, today, "250.50", 1);
        payment(4, 1, today, "40", 4);
        // The detail row of payment 3, the cheque, whose stored key is 900003.
        exec("INSERT INTO F_VCR_P_INFOS (ID_VCR, ID_TAC, NBRE, ID_TERME, NO_CHQ, BNQ) VALUES (900003, -1, 0, -1, '12', 'BNA')");
    }
    std::unique_ptr<TfrmListVCR_P> showList(const QDate &from, const QDate &to, qint64 group = -1)
    {
        // Key -1 means no group chosen, which lists the payments of all groups.
        return showPeriodList<TfrmListVCR_P>(from, to, [group](TfrmListVCR_P &l) { l.cmbGrp->setKeyValue(group); });
    }
    QDate yesterday;
};

TEST_F(ListVCR_P, EveryGroupsPaymentsNewestDayFirstWithKindsTotalAndCount)
{
    auto list = showList(yesterday, today);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Versements Pompistes"));
    const QString t = DateToStr(today), y = DateToStr(yesterday);
    // Within a day by payment number; a card payment (kind 4) has no label here: "??".
    EXPECT_EQ(StaffFixture::shown(*list), (QStringList{t + "|ALI - BOB|250.50|T A C", t + "|CHAFIK|300.00|CHEQUE",
                                                       t + "|ALI - BOB|40.00|??", y + "|ALI - BOB|100.00|ESPECE"}));
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("690.50"));
    EXPECT_EQ(list->StatusBar->panelText(3), QStringLiteral("4 Versements"));
    shot(list.get(), "payments_list.png");

    // One group.
    list->cmbGrp->setKeyValue(1);
    list->btnOk->click();
    EXPECT_EQ(list->Rows().recordCount(), 3);
    // Group 1 without CHAFIK's cheque: 100 + 250.50 + 40.
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("390.50"));
    // An empty period.
    list->edDateD->setDate(today.addDays(-30));
    list->edDateF->setDate(today.addDays(-20));
    list->btnOk->click();
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("0.00"));
    EXPECT_EQ(list->StatusBar->panelText(3), QStringLiteral("0 Versements"));
    EXPECT_FALSE(list->btnDelete->isEnabled());
    EXPECT_FALSE(list->btnPrint->isEnabled());
}

TEST_F(ListVCR_P, DeletingAPaymentTakesItsDetailRowAndIsCommitted)
{
    auto list = showList(today, today);
    list->grdVrs->selectRow(1);
    // Today's rows are payments 2, 3 and 4, so row 1 must be the cheque. The test stops here
    // otherwise, as the checks below rely on the payment that has a detail row.
    ASSERT_EQ(list->Rows().field(QStringLiteral("ID_VCR")).asInteger(), 900003);
    Modal::answer(pressButton("&Oui"));
    list->btnDelete->click();
    EXPECT_EQ(list->Rows().recordCount(), 2);
    // 250.50 + 40 remain of today's 590.50.
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("290.50"));
    // Would bring back a delete still pending on this connection, so the two counts of 0 show that
    // payment and detail row were both committed.
    dm->Rollback();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM VCR_P WHERE ID_VCR=900003"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM F_VCR_P_INFOS"), 0);
}

TEST_F(ListVCR_P, WithoutTheWriteRightTheDeleteIsRefused)
{
    denyWrite("MNLISTVCR_P");
    auto list = showList(today, today);
    Modal::answer(pressButton("OK"));
    // Enabled by hand because trigger() does nothing on a disabled action, and the refusal must
    // come from the check of the right.
    list->mnDelete->setEnabled(true);
    list->mnDelete->trigger();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Alerte de sécurité : Ecriture non autorisée !")});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM VCR_P"), 4);
}

TEST_F(ListVCR_P, OpenedFromTheIndexWindowOnItsDayAndGroup)
{
    auto w = showIndex();
    // Back to yesterday, where payment 1 of group 1 is the only one, so row 0 of the payments page
    // fixes both values expected in the list.
    w->btnPrevDate->click();
    w->myPgCtrl->setCurrentIndex(1);
    w->pgVcrP->grdVCR_P->selectRow(0);
    Modal::answer(onWindow<TfrmListVCR_P>([&](TfrmListVCR_P &list) {
        EXPECT_EQ(list.edDateD->date(), yesterday);
        EXPECT_EQ(list.cmbGrp->KeyValue(), 1);
        EXPECT_EQ(StaffFixture::shown(list), QStringList{DateToStr(yesterday) + "|ALI - BOB|100.00|ESPECE"});
    }));
    w->mnListVCR_P->trigger();
}

} // namespace
