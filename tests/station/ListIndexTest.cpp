// The meter index list on a real database: the period's readings by meter display order
// and newest day first, the meter and shift filters, the shift labels, the period's
// total, the delete (committed, the stock given back) and the buttons of an empty list.
#include "IndexFixture.h"

#include "kernel/Format.h"
#include "forms/StatusPanels.h"
#include "reports/frmPreview.h"
#include "station/frmListIndex.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>

using namespace test;

namespace {

// Checks the meter index list window against readings seeded in a real database. SetUp stores six
// readings for yesterday, three shifts on each of two meters, and one for today. A test opens the
// window on a period with showList, then compares its rows, total and buttons with figures worked
// out by hand. Filters and dates are set on the window's own controls and applied with btnPost
// before the rows are read again. An expected message or window gets its answer queued before the
// click that brings it up.
class ListIndex : public IndexFixture {
protected:
    void SetUp() override
    {
        IndexFixture::SetUp();
        // One day before the fixture's today, so the seeds fall on two adjacent days whatever the
        // date of the run.
        yesterday = today.addDays(-1);
        // Meter 11 (display order 10) at 22.00, meter 12 (order 20) at 49.94.
        reading(1, 11, yesterday, 1, 0, 100, 1);
        // Readings of a meter chain: the old index is the new index of the shift before, and the
        // quantity is new minus old, here 250 - 100 = 150. Reading 2 is stored under ID_INDEX
        // 900002, the key the delete test looks up.
        reading(2, 11, yesterday, 2, 100, 250, 2);
        reading(3, 11, yesterday, 3, 250, 300, 3);
        reading(4, 12, yesterday, 1, 1000, 1010, 1, "49.94");
        reading(5, 12, yesterday, 2, 1010, 1030, 2, "49.94");
        // A shift without sales: both indexes are 1030, and the row must still be listed, with
        // quantity 0 and amount 0.00.
        reading(6, 12, yesterday, 3, 1030, 1030, 3, "49.94");
        reading(7, 11, today, 1, 300, 400, 1);
    }
    std::unique_ptr<TfrmListIndex> showList(const QDate &from, const QDate &to)
    {
        return showPeriodList<TfrmListIndex>(from, to);
    }
    QDate yesterday;
};

TEST_F(ListIndex, ADayListsEveryReadingByMeterOrderWithItsAmountAndTheDaysTotal)
{
    auto list = showList(yesterday, yesterday);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Listing des index"));
    QStringList titles;
    for (int c = 0; c < list->Model->columnCount(); ++c)
        titles << list->Model->headerData(c, Qt::Horizontal).toString();
    // Compared exactly, including the space that ends the last four titles.
    EXPECT_EQ(titles, (QStringList{"Date", "Compteur", "Equipe", "Nouv. Index ", "Anc. Index ", "Différence ", "Montant "}));
    const QString d = DateToStr(yesterday);
    // Meter order first ("POMPE 1" before "A POMPE 2"); 100 x 22.00 = 2 200.00, 10 x 49.94 = 499.40.
    EXPECT_EQ(StaffFixture::shown(*list),
              (QStringList{d + "|POMPE 1|1 ère|100|0|100|2 200.00", d + "|POMPE 1|2 éme|250|100|150|3 300.00",
                           d + "|POMPE 1|3 éme|300|250|50|1 100.00", d + "|A POMPE 2|1 ère|1 010|1 000|10|499.40",
                           d + "|A POMPE 2|2 éme|1 030|1 010|20|998.80", d + "|A POMPE 2|3 éme|1 030|1 030|0|0.00"}));
    // 300 litres x 22.00 + 30 litres x 49.94 = 6 600.00 + 1 498.20.
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("8 098.20"));
    EXPECT_TRUE(list->btnDelete->isEnabled());
    EXPECT_TRUE(list->btnPrint->isEnabled());
    EXPECT_EQ(list->StatusBar->panelText(0), CurrentUserName);

    // Two days: newest day first within a meter.
    list->edDateF->setDate(today);
    list->btnPost->click();
    EXPECT_EQ(list->Rows().recordCount(), 7);
    EXPECT_EQ(list->Rows().fieldAt(0, QStringLiteral("DATE_IDX")).asDate(), today);
    // Yesterday's 8 098.20 plus today's 100 x 22.00 = 2 200.00.
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("10 298.20"));
    shot(list.get(), "index_list.png");
}

TEST_F(ListIndex, MeterAndShiftFiltersAndTheirRemoval)
{
    auto list = showList(yesterday, today);
    list->cmbCpt->setKeyValue(12);
    // Entry 0 is "<Toutes>", so entry 2 is shift 2. With meter 12 that leaves reading 5 alone: 20
    // x 49.94 = 998.80.
    list->cmbTeam->setCurrentIndex(2);
    list->btnPost->click();
    EXPECT_EQ(StaffFixture::shown(*list), (QStringList{DateToStr(yesterday) + "|A POMPE 2|2 éme|1 030|1 010|20|998.80"}));
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("998.80"));
    // "<Toutes>" removes the shift filter.
    list->cmbTeam->setCurrentIndex(0);
    list->btnPost->click();
    EXPECT_EQ(list->Rows().recordCount(), 3);
    // Meter 12 is still chosen, so its three shifts return: 499.40 + 998.80 + 0.00.
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("1 498.20"));
    // Dropping the meter list down removes the meter filter.
    list->cmbCpt->showPopup();
    list->cmbCpt->hidePopup();
    EXPECT_EQ(list->cmbCpt->KeyValue(), -1);
    list->btnPost->click();
    EXPECT_EQ(list->Rows().recordCount(), 7);
}

TEST_F(ListIndex, AnUnknownShiftHasNoLabelAndAnEmptyPeriodDisablesDeleteAndPrint)
{
    // Shift 7 is none of the labelled shifts 1 to 3, so the label between the bars is empty while
    // quantity and amount (5 x 22.00) are still shown.
    reading(8, 11, today.addDays(-5), 7, 0, 5, 1);
    auto list = showList(today.addDays(-5), today.addDays(-5));
    EXPECT_EQ(StaffFixture::shown(*list), (QStringList{DateToStr(today.addDays(-5)) + "|POMPE 1||5|0|5|110.00"}));
    list->edDateD->setDate(today.addDays(-30));
    list->edDateF->setDate(today.addDays(-20));
    list->btnPost->click();
    EXPECT_EQ(list->Rows().recordCount(), 0);
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(list->btnDelete->isEnabled());
    EXPECT_FALSE(list->btnPrint->isEnabled());
    EXPECT_FALSE(list->mnDelete->isEnabled());
}

TEST_F(ListIndex, DeletingAReadingIsCommittedAndGivesItsLitresBackToTheStock)
{
    // The hand-made readings took 300 + 100 litres from tank 1 and 30 from tank 2.
    ASSERT_EQ(rows("SELECT QT_ST FROM T_CUVE ORDER BY ID_CUVE"), (QStringList{"9600", "9970"}));
    auto list = showList(yesterday, yesterday);
    list->grdIndex->selectRow(1);
    Modal::answer(pressButton("&Non"));
    list->btnDelete->click();
    EXPECT_EQ(list->Rows().recordCount(), 6);
    Modal::answer(pressButton("&Oui"));
    list->btnDelete->click();
    // Both questions are in the history: entry 0 was answered no and left the six rows, entry 1
    // was answered yes.
    EXPECT_EQ(shownMessages().value(1), QStringLiteral("Etes-vous sûr de vouloir supprimer cet enregistrement ?"));
    EXPECT_EQ(list->Rows().recordCount(), 5);
    // The selected row 1 was shift 2 of meter 11, so 150 x 22.00 = 3 300.00 leaves the total of 8
    // 098.20.
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("4 798.20"));
    // Stored at once: a rollback by another window cannot bring the reading back.
    dm->Rollback();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM F_INDEX WHERE ID_INDEX=900002"), 0);
    // 9600 plus the 150 litres of the deleted reading.
    EXPECT_EQ(rows("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=1"), QStringList{"9750"});
}

TEST_F(ListIndex, WithoutTheWriteRightTheDeleteIsRefused)
{
    denyWrite("MNLISTINDEX");
    auto list = showList(yesterday, yesterday);
    Modal::answer(pressButton("OK"));
    // A disabled QAction ignores trigger(), so it is enabled here to make sure the call reaches
    // the check of the right.
    list->mnDelete->setEnabled(true);
    list->mnDelete->trigger();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Alerte de sécurité : Ecriture non autorisée !")});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM F_INDEX"), 7);
}

TEST_F(ListIndex, ModifyOpensTheIndexWindowOnTodayThenRefreshesTheList)
{
    auto list = showList(today, today);
    EXPECT_EQ(list->Rows().recordCount(), 1);
    Modal::answer(onWindow<TfrmIndex>([&](TfrmIndex &w) {
        EXPECT_EQ(w.CurrentDay, today);
        EXPECT_EQ(w.CurrentMeter(), 11);
    }));
    list->btnEdit->click();
    // The index window made the missing shifts of the first meter today.
    EXPECT_EQ(list->Rows().recordCount(), 3);
}

TEST_F(ListIndex, PrintsTheGridAsSalesOfFuel)
{
    auto list = showList(yesterday, yesterday);
    // A failed ASSERT inside the lambda leaves only the lambda. The flag, set after the cast is
    // checked, shows that the preview really opened.
    bool previewed = false;
    Modal::answer(run([&](QWidget *w) {
        auto *f = qobject_cast<TfrmPreview *>(w);
        ASSERT_NE(f, nullptr);
        previewed = true;
        const rpt::PreparedReport &p = *f->QRPreview->QRPrinter();
        EXPECT_EQ(p.texts(QStringLiteral("lTitle")), QStringList{QStringLiteral("Ventes de carburant")});
        w->close();
    }));
    list->btnPrint->click();
    EXPECT_TRUE(previewed);
}

} // namespace
