// The meter index window on a real database: the three shift rows made for a meter and day,
// the typing rules, the posting's checks and writes, the day's figures, the meters marked
// in red, the Enter chain, the day buttons, the closing question and the write right.
// Every figure below is computed by hand from the readings: litres = new - old (0 when the
// new reading is 0; a new reading below the old one is refused), priced at the fuel's price
// with its tax.
#include "IndexFixture.h"

#include "ui/Colors.h"
#include "kernel/Format.h"
#include "forms/StatusPanels.h"
#include "forms/WindowRegistry.h"
#include "forms/frmCalendar.h"
#include "patterns/ListWindow.h"
#include "masterdata/frmListGrpPpiste.h"
#include "station/frmListIndex.h"

#include <QDateEdit>
#include <QTabWidget>
#include <QTableView>

using namespace test;

namespace {

class Index : public IndexFixture {};

QColor TextColor(QLabel *l)
{
    return l->palette().color(QPalette::WindowText);
}

TEST_F(Index, OpensOnTodayAndTheFirstMeterAndMakesItsThreeShiftRowsOnce)
{
    reading(40, 12, today.addDays(-3), 1, 0, 10, 1);  // the table's highest NO_INDEX is 40
    auto w = showIndex();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Saisie des Index"));
    EXPECT_EQ(w->pnlDate->text(), today.toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(w->CurrentMeter(), 11);
    EXPECT_EQ(w->StatusBar->panelText(0), QStringLiteral("SYSDBA"));
    // Readings 0, litres 0, no group, the fuel's price with its tax: 20.00 + 10 % = 22.00.
    EXPECT_EQ(dayRows(11, today), (QStringList{"1|0|0|0|-1|22", "2|0|0|0|-1|22", "3|0|0|0|-1|22"}));
    EXPECT_EQ(rows("SELECT NO_INDEX FROM F_INDEX WHERE ID_CPT=11 ORDER BY NO_TEAM"), (QStringList{"41", "42", "43"}));
    EXPECT_EQ(w->pgIndex->edPVente->text(), QStringLiteral("22.00"));
    EXPECT_EQ(w->pgIndex->lNbLitre_Idx->text(), QStringLiteral("0"));
    EXPECT_EQ(w->pgIndex->lTotIdx_Idx->text(), QStringLiteral("0.00"));
    // The second meter is not shown, so it has no rows yet.
    EXPECT_TRUE(dayRows(12, today).isEmpty());
    // The rows are committed: a rollback keeps them.
    dm->Rollback();
    EXPECT_EQ(dayRows(11, today).size(), 3);

    // Showing the meter again makes no more rows; the other meter gets its own.
    w->pgIndex->grdIndex->selectRow(1);
    EXPECT_EQ(w->CurrentMeter(), 12);
    w->pgIndex->grdIndex->selectRow(0);
    EXPECT_EQ(dayRows(11, today).size(), 3);
    EXPECT_EQ(dayRows(12, today).size(), 3);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM F_INDEX"), 7);

    // A day already begun is only read: no statement writes and nothing is committed.
    int writes = 0;
    db().setWriteObserver([&] { ++writes; });
    w->pgIndex->grdIndex->selectRow(1);
    w->pgIndex->grdIndex->selectRow(0);
    db().setWriteObserver({});
    EXPECT_EQ(writes, 0);
    // A day that lost one of its shifts gets that one back, and only that one.
    exec("DELETE FROM F_INDEX WHERE ID_CPT=12 AND NO_TEAM=2");
    db().commit();
    w->pgIndex->grdIndex->selectRow(1);
    EXPECT_EQ(dayRows(12, today), (QStringList{"1|0|0|0|-1|49.94", "2|0|0|0|-1|49.94", "3|0|0|0|-1|49.94"}));
    shot(w.get(), "index_window.png");
}

// The price's rounding is the day's rule (tests/rules); the window shows what the rows hold.
TEST_F(Index, TheMetersPriceWithTaxShowsAsTheRowsHoldIt)
{
    auto w = showIndex();
    // The second meter's rows take 49.9443 into a column of 2 decimals.
    w->pgIndex->grdIndex->selectRow(1);
    EXPECT_EQ(w->pgIndex->edPVente->text(), QStringLiteral("49.94"));
}

TEST_F(Index, TypedReadingsGiveLitresAndCarryIntoTheNextShiftAndPostingStoresThem)
{
    const QDate yesterday = today.addDays(-1);
    reading(1, 11, yesterday, 1, 500, 700, 1);
    reading(2, 11, yesterday, 2, 700, 900, 2);
    reading(3, 11, yesterday, 3, 900, 1000, 3);
    auto w = showIndex();
    w->pgIndex->btnModifIndex->click();
    ASSERT_EQ(w->pgIndex->IndexEditMode, QStringLiteral("E"));
    EXPECT_TRUE(w->pgIndex->pnlIdx->isEnabled());
    EXPECT_FALSE(w->btnPrevDate->isEnabled());

    // Shift 1's old reading is the last reading before the day: yesterday's shift 3.
    typeInto(w->pgIndex->edNewIdx[0], 1250);
    EXPECT_EQ(w->pgIndex->edOldIdx[0]->AsInteger(), 1000);
    EXPECT_EQ(w->pgIndex->lDif[0]->text(), QStringLiteral("250"));
    EXPECT_EQ(w->pgIndex->edOldIdx[1]->AsInteger(), 1250);
    typeInto(w->pgIndex->edNewIdx[1], 1600);
    EXPECT_EQ(w->pgIndex->lDif[1]->text(), QStringLiteral("350"));
    EXPECT_EQ(w->pgIndex->edOldIdx[2]->AsInteger(), 1600);
    // Typing an old reading copies nothing.
    typeInto(w->pgIndex->edOldIdx[2], 1500);
    EXPECT_EQ(w->pgIndex->lDif[2]->text(), QStringLiteral("0"));
    typeInto(w->pgIndex->edNewIdx[2], 2900);
    EXPECT_EQ(w->pgIndex->lDif[2]->text(), QStringLiteral("1 400"));
    typeInto(w->pgIndex->edOldIdx[2], 1600);
    typeInto(w->pgIndex->edNewIdx[2], 1900);
    EXPECT_EQ(w->pgIndex->lDif[2]->text(), QStringLiteral("300"));
    // Two shifts may share a group.
    chooseGroups(*w, 1, 2, 1);
    shot(w.get(), "index_window_edit.png");
    w->pgIndex->btnPostIndex->click();

    EXPECT_EQ(w->pgIndex->IndexEditMode, QStringLiteral("B"));
    EXPECT_EQ(dayRows(11, today), (QStringList{"1|1000|1250|250|1|22", "2|1250|1600|350|2|22", "3|1600|1900|300|1|22"}));
    // 900 litres at 22.00.
    EXPECT_EQ(w->pgIndex->lNbLitre_Idx->text(), QStringLiteral("900"));
    EXPECT_EQ(w->pgIndex->lTotIdx_Idx->text(), QStringLiteral("19 800.00"));
    EXPECT_EQ(w->lTot_Idx_J->text(), QStringLiteral("19 800.00"));
    // The triggers took the litres out of the tank's and the fuel's stock: yesterday's
    // 200 + 200 + 100 and today's 900.
    EXPECT_EQ(rows("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=1"), QStringList{"8600"});
    EXPECT_EQ(rows("SELECT QT_ST FROM T_CARB WHERE ID_CARB=1"), QStringList{"48600"});
    dm->Rollback();
    EXPECT_EQ(dayRows(11, today).value(1), QStringLiteral("2|1250|1600|350|2|22"));
}

TEST_F(Index, AShiftLeftUnreadPassesOnTheLastReadingEnteredBeforeIt)
{
    reading(1, 11, today.addDays(-1), 1, 19000, 20000, 1);
    auto w = showIndex();
    w->pgIndex->btnModifIndex->click();
    // Shift 1 read, shift 2 left, shift 3 read: shift 3 starts from shift 1's 20 100, so
    // it sold 20 400 - 20 100 = 300 litres, not the meter's whole 20 400.
    typeInto(w->pgIndex->edNewIdx[0], 20100);
    EXPECT_EQ(w->pgIndex->lDif[0]->text(), QStringLiteral("100"));
    typeInto(w->pgIndex->edNewIdx[1], 0);
    EXPECT_EQ(w->pgIndex->edOldIdx[2]->AsInteger(), 20100);
    typeInto(w->pgIndex->edNewIdx[2], 20400);
    EXPECT_EQ(w->pgIndex->lDif[2]->text(), QStringLiteral("300"));
    chooseGroups(*w, 1, -1, 2);
    w->pgIndex->btnPostIndex->click();
    EXPECT_TRUE(shownMessages().isEmpty());
    EXPECT_EQ(dayRows(11, today), (QStringList{"1|20000|20100|100|1|22", "2|20100|0|0|-1|22", "3|20100|20400|300|2|22"}));
    // 400 litres at 22.00; the tank lost those 400 and yesterday's 1 000.
    EXPECT_EQ(w->pgIndex->lNbLitre_Idx->text(), QStringLiteral("400"));
    EXPECT_EQ(w->pgIndex->lTotIdx_Idx->text(), QStringLiteral("8 800.00"));
    EXPECT_EQ(rows("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=1"), QStringList{"8600"});

    // On the next day, shift 1 left unread: shift 2 starts from the day before's last.
    w->btnNextDateClick();
    w->pgIndex->btnModifIndex->click();
    typeInto(w->pgIndex->edNewIdx[1], 20450);
    EXPECT_EQ(w->pgIndex->edOldIdx[1]->AsInteger(), 20400);
    EXPECT_EQ(w->pgIndex->lDif[1]->text(), QStringLiteral("50"));
    EXPECT_EQ(w->pgIndex->edOldIdx[2]->AsInteger(), 20450);
    // Reading shift 2 again as unread hands shift 3 the same opening.
    typeInto(w->pgIndex->edNewIdx[1], 0);
    EXPECT_EQ(w->pgIndex->edOldIdx[2]->AsInteger(), 20400);
}

TEST_F(Index, AZeroReadingGivesNoLitresALowerOneIsRefusedOnEveryShiftAndNoEarlierReadingLeavesTheOldOneAtZero)
{
    auto w = showIndex();
    w->pgIndex->btnModifIndex->click();
    // No earlier reading: the old reading stays 0 and the litres are the new reading.
    typeInto(w->pgIndex->edNewIdx[0], 800);
    EXPECT_EQ(w->pgIndex->edOldIdx[0]->AsInteger(), 0);
    EXPECT_EQ(w->pgIndex->lDif[0]->text(), QStringLiteral("800"));
    // Shift 2 below its old reading of 800: no litres while typing, refused when posted.
    typeInto(w->pgIndex->edNewIdx[1], 700);
    EXPECT_EQ(w->pgIndex->lDif[1]->text(), QStringLiteral("0"));
    typeInto(w->pgIndex->edOldIdx[2], 650);
    typeInto(w->pgIndex->edNewIdx[2], 0);
    EXPECT_EQ(w->pgIndex->lDif[2]->text(), QStringLiteral("0"));
    chooseGroups(*w, 2, -1, -1);
    Modal::answer(pressButton("OK"));
    w->pgIndex->btnPostIndex->click();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Le nouvel index doit être  > ou = à l'ancien index !")});
    EXPECT_EQ(w->focusWidget(), w->pgIndex->edNewIdx[1]);
    EXPECT_EQ(w->pgIndex->IndexEditMode, QStringLiteral("E"));
    EXPECT_EQ(dayRows(11, today), (QStringList{"1|0|0|0|-1|22", "2|0|0|0|-1|22", "3|0|0|0|-1|22"}));

    // Shift 2 at 0, as a shift nobody worked: it sells nothing and posts, as does shift 3's 0.
    typeInto(w->pgIndex->edNewIdx[1], 0);
    typeInto(w->pgIndex->edOldIdx[2], 650);
    w->pgIndex->btnPostIndex->click();
    EXPECT_EQ(shownMessages().size(), 1);
    EXPECT_EQ(dayRows(11, today), (QStringList{"1|0|800|800|2|22", "2|800|0|0|-1|22", "3|650|0|0|-1|22"}));
}

TEST_F(Index, ShiftOneTakesTheLastTypedReadingNotAnUntypedLastShift)
{
    // Yesterday's third shift was never typed: its new reading is still 0.
    const QDate yesterday = today.addDays(-1);
    reading(1, 11, yesterday, 1, 500, 700, 1);
    reading(2, 11, yesterday, 2, 700, 820, 2);
    reading(3, 11, yesterday, 3, 0, 0, -1);
    reading(4, 12, yesterday.addDays(-1), 3, 100, 300, 1);  // another meter's reading
    auto w = showIndex();
    w->pgIndex->btnModifIndex->click();
    typeInto(w->pgIndex->edNewIdx[0], 1000);
    EXPECT_EQ(w->pgIndex->edOldIdx[0]->AsInteger(), 820);
    EXPECT_EQ(w->pgIndex->lDif[0]->text(), QStringLiteral("180"));
    // A double click on the old reading puts it back.
    typeInto(w->pgIndex->edOldIdx[0], 5);
    QTest::mouseDClick(w->pgIndex->edOldIdx[0], Qt::LeftButton);
    EXPECT_EQ(w->pgIndex->edOldIdx[0]->AsInteger(), 820);
}

struct PostCheck {
    const char *name;
    std::array<qint64, 3> oldIdx, newIdx, groups;
    const char *message;
    const char *focus;
};

TEST_F(Index, PostingChecksGroupsAndReadingsInOrderAndWritesNothingWhenRefused)
{
    const PostCheck cases[] = {
        {"shift 2 sold without a group", {0, 100, 0}, {100, 200, 0}, {1, -1, 3},
         "Les pompistes de la 2ème équipe sont manquants !", "cmbPpiste_2"},
        {"shift 1 is told first", {0, 100, 200}, {100, 200, 300}, {-1, -1, -1},
         "Les pompistes de la 1ère équipe sont manquants !", "cmbPpiste_1"},
        {"shift 3 without a group", {0, 100, 200}, {100, 200, 300}, {1, 2, -1},
         "Les pompistes de la 3ème équipe sont manquants !", "cmbPpiste_3"},
        {"the same group three times", {0, 100, 200}, {100, 200, 300}, {2, 2, 2},
         "Vous avez choisi les mêmes pompistes pour les 3 équipes !", "cmbPpiste_1"},
        {"no group on any shift, nothing sold", {0, 0, 0}, {0, 0, 0}, {-1, -1, -1},
         "Vous avez choisi les mêmes pompistes pour les 3 équipes !", "cmbPpiste_1"},
        {"shift 1's new reading below its old one", {500, 0, 0}, {400, 0, 0}, {1, 2, -1},
         "Le nouvel index doit être  > ou = à l'ancien index !", "edNewIdx_1"},
        {"shift 2's new reading below its old one", {0, 500, 0}, {500, 450, 0}, {1, 2, -1},
         "Le nouvel index doit être  > ou = à l'ancien index !", "edNewIdx_2"},
        {"shift 3's new reading below its old one", {0, 500, 600}, {500, 600, 599}, {1, 2, 3},
         "Le nouvel index doit être  > ou = à l'ancien index !", "edNewIdx_3"},
    };
    auto w = showIndex();
    for (const PostCheck &c : cases) {
        SCOPED_TRACE(c.name);
        Modal::clearHistory();
        w->pgIndex->btnModifIndex->click();
        for (int k = 0; k < 3; ++k) {
            typeInto(w->pgIndex->edOldIdx[k], c.oldIdx[k]);
            typeInto(w->pgIndex->edNewIdx[k], c.newIdx[k]);
            w->pgIndex->edOldIdx[k]->setAsInteger(c.oldIdx[k]);
        }
        chooseGroups(*w, c.groups[0], c.groups[1], c.groups[2]);
        Modal::answer(pressButton("OK"));
        w->pgIndex->btnPostIndex->click();
        EXPECT_EQ(shownMessages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(w->focusWidget() ? w->focusWidget()->objectName() : QString(), QString::fromLatin1(c.focus));
        // The page stays in edit with what was typed; nothing is written.
        EXPECT_EQ(w->pgIndex->IndexEditMode, QStringLiteral("E"));
        EXPECT_EQ(w->pgIndex->edNewIdx[0]->AsInteger(), c.newIdx[0]);
        EXPECT_EQ(dayRows(11, today), (QStringList{"1|0|0|0|-1|22", "2|0|0|0|-1|22", "3|0|0|0|-1|22"}));
        w->pgIndex->btnCancelIndex->click();
        EXPECT_EQ(w->pgIndex->IndexEditMode, QStringLiteral("B"));
    }
}

// The litres shown beside a shift follow its new reading only: an old reading lowered
// afterwards still sells the litres between the two, and they need their group.
TEST_F(Index, AnOldReadingLoweredAfterTheLitresShowedStillNeedsItsGroup)
{
    auto w = showIndex();
    w->pgIndex->btnModifIndex->click();
    typeInto(w->pgIndex->edOldIdx[0], 600);
    typeInto(w->pgIndex->edNewIdx[0], 600);
    EXPECT_EQ(w->pgIndex->lDif[0]->text(), QStringLiteral("0"));
    typeInto(w->pgIndex->edOldIdx[0], 500);
    chooseGroups(*w, -1, -1, -1);
    Modal::answer(pressButton("OK"));
    w->pgIndex->btnPostIndex->click();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Les pompistes de la 1ère équipe sont manquants !")});
    EXPECT_EQ(w->focusWidget() ? w->focusWidget()->objectName() : QString(), QStringLiteral("cmbPpiste_1"));
    // No 100 litres sold by no one.
    EXPECT_EQ(w->pgIndex->IndexEditMode, QStringLiteral("E"));
    EXPECT_EQ(dayRows(11, today), (QStringList{"1|0|0|0|-1|22", "2|0|0|0|-1|22", "3|0|0|0|-1|22"}));
}

TEST_F(Index, AReadingTooLargeForItsColumnOrNegativeIsRefusedBeforeAnythingIsWrittenAndStaysTyped)
{
    const struct {
        const char *name;
        int shift;
        bool onNew;
        qint64 value;
        const char *message;
        const char *focus;
    } cases[] = {
        {"three thousand million as a new reading", 1, true, 3000000000LL,
         "L'index 3 000 000 000 est trop grand : il ne peut pas dépasser 2 147 483 647 !", "edNewIdx_2"},
        {"ten nines, all the box takes, as a new reading", 2, true, 9999999999LL,
         "L'index 9 999 999 999 est trop grand : il ne peut pas dépasser 2 147 483 647 !", "edNewIdx_3"},
        {"an old reading one above the column's largest", 0, false, 2147483648LL,
         "L'index 2 147 483 648 est trop grand : il ne peut pas dépasser 2 147 483 647 !", "edOldIdx_1"},
        // No meter shows a reading below 0: stored, it would sell nothing and pass itself on.
        {"a negative new reading", 0, true, -500, "L'index -500 est négatif : il ne peut pas être inférieur à 0 !",
         "edNewIdx_1"},
        {"a negative new reading on the last shift", 2, true, -20,
         "L'index -20 est négatif : il ne peut pas être inférieur à 0 !", "edNewIdx_3"},
        {"a negative old reading", 2, false, -1500, "L'index -1 500 est négatif : il ne peut pas être inférieur à 0 !",
         "edOldIdx_3"},
    };
    auto w = showIndex();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Modal::clearHistory();
        w->pgIndex->btnModifIndex->click();
        typeInto(w->pgIndex->edNewIdx[0], 100);
        typeInto(c.onNew ? w->pgIndex->edNewIdx[c.shift] : w->pgIndex->edOldIdx[c.shift], c.value);
        chooseGroups(*w, 1, 2, 3);
        Modal::answer(pressButton("OK"));
        w->pgIndex->btnPostIndex->click();
        EXPECT_EQ(shownMessages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(w->focusWidget() ? w->focusWidget()->objectName() : QString(), QString::fromLatin1(c.focus));
        // No engine error, nothing written, and what was typed is still there.
        EXPECT_EQ(w->pgIndex->IndexEditMode, QStringLiteral("E"));
        EXPECT_EQ((c.onNew ? w->pgIndex->edNewIdx[c.shift] : w->pgIndex->edOldIdx[c.shift])->AsInteger(), c.value);
        EXPECT_EQ(dayRows(11, today), (QStringList{"1|0|0|0|-1|22", "2|0|0|0|-1|22", "3|0|0|0|-1|22"}));
        w->pgIndex->btnCancelIndex->click();
    }
    // The column's largest reading itself is taken.
    w->pgIndex->btnModifIndex->click();
    typeInto(w->pgIndex->edNewIdx[0], 2147483647);
    chooseGroups(*w, 1, -1, -1);
    w->pgIndex->btnPostIndex->click();
    EXPECT_EQ(dayRows(11, today).value(0), QStringLiteral("1|0|2147483647|2147483647|1|22"));
}

TEST_F(Index, AMeterWithNoGroupOnAnyShiftIsRefusedAndTheEnterChainStopsThere)
{
    // No group on any shift, even with nothing sold, is the same group three times.
    auto w = showIndex();
    w->pgIndex->btnModifIndex->click();
    w->pgIndex->cmbPpiste[2]->setFocus();
    Modal::answer(pressButton("OK"));
    QTest::keyClick(w->pgIndex->cmbPpiste[2], Qt::Key_Return);
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Vous avez choisi les mêmes pompistes pour les 3 équipes !")});
    EXPECT_EQ(w->focusWidget() ? w->focusWidget()->objectName() : QString(), QStringLiteral("cmbPpiste_1"));
    // The chain does not move on: the same meter, still in edit, nothing written.
    EXPECT_EQ(w->CurrentMeter(), 11);
    EXPECT_EQ(w->pgIndex->IndexEditMode, QStringLiteral("E"));
    EXPECT_EQ(dayRows(11, today), (QStringList{"1|0|0|0|-1|22", "2|0|0|0|-1|22", "3|0|0|0|-1|22"}));
}

TEST_F(Index, TheDaysThreeShiftRowsAreMadeTogetherOrNotAtAll)
{
    // The running number is at its column's limit: shift 1 would take the last one, and
    // shift 2's row cannot be made.
    exec("INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, DATE_IDX, NO_TEAM, OLD_INDEX, NEW_INDEX, QTE, "
         "ID_GRP_POMPISTE, P_UNIT) VALUES (900001, 2147483646, 12, '2020-01-01', 1, 0, 0, 0, -1, 22)");
    Modal::answer(pressButton("OK"));
    auto w = showIndex();
    ASSERT_EQ(shownMessages().size(), 1);
    EXPECT_TRUE(shownMessages().at(0).contains(QStringLiteral("Les informations n'ont pas été enregistrées !")));
    // No shift left pending for the next commit.
    dm->CommitOrRollback();
    EXPECT_TRUE(dayRows(11, today).isEmpty());
    exec("DELETE FROM F_INDEX");
}

TEST_F(Index, ASecondDayFollowsTheFirstThroughTheWindow)
{
    const QDate yesterday = today.addDays(-1);
    auto w = showIndex();
    w->myPgCtrl->setCurrentIndex(0);
    // The first day: meter 11 read at 1 000, then 1 200, 1 500 and 1 600: 600 litres.
    w->btnPrevDate->click();
    w->pgIndex->btnModifIndex->click();
    typeInto(w->pgIndex->edOldIdx[0], 1000);
    typeInto(w->pgIndex->edNewIdx[0], 1200);
    typeInto(w->pgIndex->edNewIdx[1], 1500);
    typeInto(w->pgIndex->edNewIdx[2], 1600);
    chooseGroups(*w, 1, 2, 3);
    w->pgIndex->btnPostIndex->click();
    ASSERT_TRUE(shownMessages().isEmpty());
    EXPECT_EQ(dayRows(11, yesterday), (QStringList{"1|1000|1200|200|1|22", "2|1200|1500|300|2|22", "3|1500|1600|100|3|22"}));
    // 600 litres out of the tank's 10 000 and the fuel's 50 000; 600 x 22.00 sold.
    EXPECT_EQ(rows("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=1"), QStringList{"9400"});
    EXPECT_EQ(rows("SELECT QT_ST FROM T_CARB WHERE ID_CARB=1"), QStringList{"49400"});
    EXPECT_EQ(w->lTot_Idx_J->text(), QStringLiteral("13 200.00"));

    // The second day: shift 1 starts from the first day's last reading.
    w->btnNextDate->click();
    ASSERT_EQ(w->CurrentDay, today);
    w->pgIndex->btnModifIndex->click();
    typeInto(w->pgIndex->edNewIdx[0], 1700);
    EXPECT_EQ(w->pgIndex->edOldIdx[0]->AsInteger(), 1600);
    EXPECT_EQ(w->pgIndex->lDif[0]->text(), QStringLiteral("100"));
    typeInto(w->pgIndex->edNewIdx[1], 1900);
    typeInto(w->pgIndex->edNewIdx[2], 2000);
    chooseGroups(*w, 2, 3, 1);
    w->pgIndex->btnPostIndex->click();
    ASSERT_TRUE(shownMessages().isEmpty());
    EXPECT_EQ(dayRows(11, today), (QStringList{"1|1600|1700|100|2|22", "2|1700|1900|200|3|22", "3|1900|2000|100|1|22"}));
    // 400 more litres: 9 400 - 400 and 49 400 - 400; 400 x 22.00 sold on the day.
    EXPECT_EQ(rows("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=1"), QStringList{"9000"});
    EXPECT_EQ(rows("SELECT QT_ST FROM T_CARB WHERE ID_CARB=1"), QStringList{"49000"});
    EXPECT_EQ(w->pgIndex->lNbLitre_Idx->text(), QStringLiteral("400"));
    EXPECT_EQ(w->lTot_Idx_J->text(), QStringLiteral("8 800.00"));
    // The first day is as it was posted.
    EXPECT_EQ(dayRows(11, yesterday).value(2), QStringLiteral("3|1500|1600|100|3|22"));
    // The other fuel's stock did not move.
    EXPECT_EQ(rows("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=2"), QStringList{"10000"});
}

TEST_F(Index, PostedRowsAllTakeShiftOnesPrice)
{
    auto w = showIndex();
    exec("UPDATE F_INDEX SET P_UNIT=30 WHERE NO_TEAM>1");
    // The window reads the rows as they now are: a posting over rows changed since they
    // were read is refused.
    w->pgIndex->LoadMeterDay(11, today);
    w->pgIndex->btnModifIndex->click();
    typeInto(w->pgIndex->edNewIdx[0], 100);
    typeInto(w->pgIndex->edNewIdx[1], 150);
    typeInto(w->pgIndex->edNewIdx[2], 160);
    chooseGroups(*w, 1, 2, 3);
    w->pgIndex->btnPostIndex->click();
    EXPECT_EQ(rows("SELECT P_UNIT FROM F_INDEX WHERE ID_CPT=11 ORDER BY NO_TEAM"), (QStringList{"22", "22", "22"}));
    // 160 litres at 22.00.
    EXPECT_EQ(w->pgIndex->lTotIdx_Idx->text(), QStringLiteral("3 520.00"));
}

TEST_F(Index, ARefusedUpdateLeavesNoShiftWrittenAndReloadsInBrowse)
{
    auto w = showIndex();
    w->pgIndex->btnModifIndex->click();
    typeInto(w->pgIndex->edNewIdx[0], 100);
    typeInto(w->pgIndex->edNewIdx[1], 200);
    typeInto(w->pgIndex->edNewIdx[2], 260);
    // The server refuses the third shift's reading only.
    exec("ALTER TABLE F_INDEX ADD CONSTRAINT CHK_NOT_260 CHECK (NEW_INDEX <> 260)");
    db().commit();
    chooseGroups(*w, 1, 2, 3);
    Modal::answer(pressButton("OK"));
    w->pgIndex->btnPostIndex->click();
    exec("ALTER TABLE F_INDEX DROP CONSTRAINT CHK_NOT_260");
    db().commit();
    ASSERT_EQ(Modal::history().size(), 1);
    EXPECT_TRUE(Modal::history().at(0).text.contains(QStringLiteral("Les informations n'ont pas été enregistrées !")));
    EXPECT_EQ(w->pgIndex->IndexEditMode, QStringLiteral("B"));
    // The first two shifts were rolled back with the third, and stay so after any commit.
    w->pgIndex->grdIndex->selectRow(1);
    EXPECT_EQ(dayRows(11, today), (QStringList{"1|0|0|0|-1|22", "2|0|0|0|-1|22", "3|0|0|0|-1|22"}));
    EXPECT_EQ(rows("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=1"), QStringList{"10000"});
}

TEST_F(Index, MovingMeterOrDayDropsTheEditAndTheDayButtonsMoveOneDay)
{
    reading(1, 11, today.addDays(-1), 1, 0, 300, 1);
    reading(2, 11, today.addDays(-1), 2, 300, 400, 2);
    auto w = showIndex();
    w->pgIndex->btnModifIndex->click();
    typeInto(w->pgIndex->edNewIdx[0], 999);
    w->pgIndex->grdIndex->selectRow(1);
    EXPECT_TRUE(Modal::history().isEmpty());
    EXPECT_EQ(w->pgIndex->IndexEditMode, QStringLiteral("B"));
    w->pgIndex->grdIndex->selectRow(0);
    EXPECT_EQ(w->pgIndex->edNewIdx[0]->AsInteger(), 0);

    w->btnPrevDate->click();
    EXPECT_EQ(w->CurrentDay, today.addDays(-1));
    EXPECT_EQ(w->pnlDate->text(), DateToStr(today.addDays(-1)));
    EXPECT_EQ(w->pgIndex->edNewIdx[0]->AsInteger(), 300);
    EXPECT_EQ(w->pgIndex->lNbLitre_Idx->text(), QStringLiteral("400"));
    EXPECT_EQ(w->pgIndex->lTotIdx_Idx->text(), QStringLiteral("8 800.00"));
    EXPECT_EQ(w->lTot_Idx_J->text(), QStringLiteral("8 800.00"));
    // The missing third shift was made.
    EXPECT_EQ(dayRows(11, today.addDays(-1)).size(), 3);
    w->btnNextDate->click();
    EXPECT_EQ(w->CurrentDay, today);
    EXPECT_EQ(w->lTot_Idx_J->text(), QStringLiteral("0.00"));
}

TEST_F(Index, MetersWithoutLitresOnTheDayAreRed)
{
    reading(1, 12, today, 1, 0, 0, 1);   // a reading of 0 litres
    auto w = showIndex();
    const QColor red = TColorToQColor(clRed);
    EXPECT_EQ(w->pgIndex->grdIndexDelegate->LookOf(0, 0).text, red);
    EXPECT_EQ(w->pgIndex->grdIndexDelegate->LookOf(1, 0).text, red);
    w->pgIndex->btnModifIndex->click();
    typeInto(w->pgIndex->edNewIdx[0], 10);
    chooseGroups(*w, 1, 2, 3);
    w->pgIndex->btnPostIndex->click();
    EXPECT_NE(w->pgIndex->grdIndexDelegate->LookOf(0, 0).text, red);
    EXPECT_EQ(w->pgIndex->grdIndexDelegate->LookOf(1, 0).text, red);
    // Even rows are shaded.
    EXPECT_EQ(w->pgIndex->grdIndexDelegate->LookOf(1, 0).background, QColor(245, 245, 245));
}

TEST_F(Index, DayAndGroupTotalsSetSalesAgainstPayments)
{
    // Meter 11: group 1 sells 100 + 50 litres, group 2 sells 200; all at 22.00: 7 700.00.
    reading(1, 11, today, 1, 0, 100, 1);
    reading(2, 11, today, 2, 100, 300, 2);
    reading(3, 11, today, 3, 300, 350, 1);
    payment(1, 1, today, "3000");
    payment(2, 2, today, "4699.99");
    payment(3, 2, today.addDays(-1), "9999");
    {
        auto w = showIndex();
        EXPECT_EQ(w->lTot_Idx_J->text(), QStringLiteral("7 700.00"));
        EXPECT_EQ(w->lTot_Vcr_J->text(), QStringLiteral("7 699.99"));
        EXPECT_EQ(w->lDiff_J->text(), QStringLiteral("0.01"));
        EXPECT_EQ(TextColor(w->lDiff_J), TColorToQColor(clRed));
        // The group list is ordered by the first attendant's name: ALI's group first.
        w->myPgCtrl->setCurrentIndex(1);
        EXPECT_EQ(w->CurrentGroup(), 1);
        EXPECT_EQ(w->pgVcrP->lTot_Idx_P->text(), QStringLiteral("3 300.00"));
        EXPECT_EQ(w->pgVcrP->lTot_VCR_P->text(), QStringLiteral("3 000.00"));
        EXPECT_EQ(w->pgVcrP->lDiff_P->text(), QStringLiteral("300.00"));
        EXPECT_EQ(TextColor(w->pgVcrP->lDiff_P), TColorToQColor(clRed));
        w->pgVcrP->grdVCR_P->selectRow(1);
        EXPECT_EQ(w->CurrentGroup(), 2);
        EXPECT_EQ(w->pgVcrP->lTot_Idx_P->text(), QStringLiteral("4 400.00"));
        EXPECT_EQ(w->pgVcrP->lDiff_P->text(), QStringLiteral("-299.99"));
        EXPECT_EQ(TextColor(w->pgVcrP->lDiff_P), TColorToQColor(clGreen));
        shot(w.get(), "index_window_payments.png");
        w->close();
    }
    // One centime more and the day is covered.
    payment(4, 1, today, "0.01");
    auto w = showIndex();
    EXPECT_EQ(w->lDiff_J->text(), QStringLiteral("0.00"));
    EXPECT_EQ(TextColor(w->lDiff_J), TColorToQColor(clGreen));
    // The page shown is kept in the configuration file.
    EXPECT_EQ(w->myPgCtrl->currentIndex(), 1);
}

TEST_F(Index, ADayWithoutReadingOrPaymentShowsZerosInGreen)
{
    auto w = showIndex();
    EXPECT_EQ(w->lTot_Idx_J->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->lTot_Vcr_J->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->lDiff_J->text(), QStringLiteral("0.00"));
    EXPECT_EQ(TextColor(w->lDiff_J), TColorToQColor(clGreen));
}

TEST_F(Index, EnterWalksTheBoxesAndPostsMeterAfterMeter)
{
    auto w = showIndex();
    w->pgIndex->btnModifIndex->click();
    typeInto(w->pgIndex->edNewIdx[0], 100);
    QTest::keyClick(w->pgIndex->edNewIdx[0], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->pgIndex->cmbPpiste[0]);
    QTest::keyClick(w->pgIndex->cmbPpiste[0], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->pgIndex->edOldIdx[1]);
    chooseGroups(*w, 1, 2, 3);
    w->pgIndex->cmbPpiste[2]->setFocus();
    QTest::keyClick(w->pgIndex->cmbPpiste[2], Qt::Key_Return);
    // Posted, then the next meter in edit.
    EXPECT_EQ(dayRows(11, today).value(0), QStringLiteral("1|0|100|100|1|22"));
    EXPECT_EQ(w->CurrentMeter(), 12);
    EXPECT_EQ(w->pgIndex->IndexEditMode, QStringLiteral("E"));
    // The last meter: Enter posts and edits the same meter again, a second Enter posts and
    // leaves the page in browse.
    typeInto(w->pgIndex->edNewIdx[0], 50);
    chooseGroups(*w, 2, 3, 1);
    w->pgIndex->cmbPpiste[2]->setFocus();
    QTest::keyClick(w->pgIndex->cmbPpiste[2], Qt::Key_Return);
    EXPECT_EQ(w->CurrentMeter(), 12);
    EXPECT_EQ(w->pgIndex->IndexEditMode, QStringLiteral("E"));
    EXPECT_EQ(dayRows(12, today).value(0), QStringLiteral("1|0|50|50|2|49.94"));
    chooseGroups(*w, 2, 3, 1);
    w->pgIndex->cmbPpiste[2]->setFocus();
    QTest::keyClick(w->pgIndex->cmbPpiste[2], Qt::Key_Return);
    EXPECT_EQ(w->pgIndex->IndexEditMode, QStringLiteral("B"));
    EXPECT_EQ(w->CurrentMeter(), 12);
}

TEST_F(Index, KeysEditPostAndCancelAndEscClosesInBrowse)
{
    auto w = showIndex();
    QTest::keyClick(w->pgIndex->grdIndex, Qt::Key_F2);
    EXPECT_EQ(w->pgIndex->IndexEditMode, QStringLiteral("E"));
    typeInto(w->pgIndex->edNewIdx[0], 70);
    QTest::keyClick(w->pgIndex->edNewIdx[0], Qt::Key_Escape);
    EXPECT_EQ(w->pgIndex->IndexEditMode, QStringLiteral("B"));
    EXPECT_EQ(w->pgIndex->edNewIdx[0]->AsInteger(), 0);
    QTest::keyClick(w->pgIndex->grdIndex, Qt::Key_F2);
    typeInto(w->pgIndex->edNewIdx[0], 70);
    chooseGroups(*w, 1, 2, 3);
    QTest::keyClick(w->pgIndex->edNewIdx[0], Qt::Key_F10);
    EXPECT_EQ(dayRows(11, today).value(0), QStringLiteral("1|0|70|70|1|22"));
    QTest::keyClick(w->pgIndex->grdIndex, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Index, ClosingDuringAnEditAsks)
{
    auto w = showIndex();
    w->pgIndex->btnModifIndex->click();
    typeInto(w->pgIndex->edNewIdx[0], 40);
    chooseGroups(*w, 1, 2, 3);
    Modal::answer(pressButton("Annuler"));
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(shownMessages().value(0), DefaultCloseQuestion);
    // Yes posts and keeps the window open.
    Modal::answer(pressButton("&Oui"));
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(dayRows(11, today).value(0), QStringLiteral("1|0|40|40|1|22"));
    EXPECT_EQ(w->pgIndex->IndexEditMode, QStringLiteral("B"));
    // No drops the edit and closes.
    w->pgIndex->btnModifIndex->click();
    typeInto(w->pgIndex->edNewIdx[0], 90);
    Modal::answer(pressButton("&Non"));
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(dayRows(11, today).value(0), QStringLiteral("1|0|40|40|1|22"));
}

TEST_F(Index, TheGroupPickerFillsTheShiftOfItsButton)
{
    auto w = showIndex();
    w->pgIndex->btnModifIndex->click();
    Modal::answer(run([](QWidget *wnd) {
        auto *list = qobject_cast<TfrmListGrpPpiste *>(wnd);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->PickerMode);
        list->Rows().locate(QStringLiteral("ID_GRP"), 3);
        list->Model->syncViewToCursor();
        list->btnOk->click();
    }));
    w->pgIndex->btnGrp[1]->click();
    EXPECT_EQ(w->pgIndex->cmbPpiste[1]->KeyValue(), 3);
    EXPECT_EQ(w->pgIndex->cmbPpiste[1]->currentText(), QStringLiteral("DRISS"));
    EXPECT_EQ(w->pgIndex->cmbPpiste[0]->KeyValue(), -1);
    // Cancelled: nothing changes.
    Modal::answer(pressButton("Fermer"));
    w->pgIndex->btnGrp[2]->click();
    EXPECT_EQ(w->pgIndex->cmbPpiste[2]->KeyValue(), -1);
    // The group boxes show both attendants of a group.
    w->pgIndex->cmbPpiste[0]->setKeyValue(1);
    EXPECT_EQ(w->pgIndex->cmbPpiste[0]->currentText(), QStringLiteral("ALI - BOB"));
}

TEST_F(Index, WithoutTheWriteRightEditAndPostAreRefused)
{
    denyWrite("MNLISTINDEX");
    auto w = showIndex();
    Modal::answer(pressButton("OK"));
    w->pgIndex->btnModifIndex->click();
    EXPECT_EQ(w->pgIndex->IndexEditMode, QStringLiteral("B"));
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Alerte de sécurité : Ecriture non autorisée !")});
}

TEST_F(Index, NoMeterDefinedMakesNoRowsAndCannotEdit)
{
    exec("DELETE FROM T_CPT");
    auto w = showIndex();
    EXPECT_EQ(w->CurrentMeter(), -1);
    EXPECT_FALSE(w->pgIndex->btnModifIndex->isEnabled());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM F_INDEX"), 0);
}

TEST_F(Index, PrintsAndDeliveryNotesFollowTheBrowseStateAndTheMainWindowReachesTheIndexWindows)
{
    auto w = showIndex();
    EXPECT_TRUE(w->btnPrint->isEnabled());
    EXPECT_TRUE(w->mnPrint->isEnabled());
    EXPECT_TRUE(w->mnBL->isEnabled());
    EXPECT_TRUE(w->btnBL->isEnabled());
    w->pgIndex->btnModifIndex->click();
    ASSERT_EQ(w->pgIndex->IndexEditMode, QStringLiteral("E"));
    EXPECT_FALSE(w->btnPrint->isEnabled());
    EXPECT_FALSE(w->mnPrint->isEnabled());
    EXPECT_FALSE(w->mnBL->isEnabled());
    EXPECT_FALSE(w->btnBL->isEnabled());
    w->pgIndex->btnCancelIndex->click();
    EXPECT_TRUE(w->btnShowListing->isEnabled());
    EXPECT_TRUE(w->mnMoney->isEnabled());
    EXPECT_TRUE(w->mnListVCR_P->isEnabled());
    for (const char *command : {"mnIndex", "mnListIndex", "mnListVcr_P"})
        EXPECT_TRUE(WindowRegistry::IsRegistered(QString::fromLatin1(command))) << command;
}

TEST_F(Index, ALaterShiftsLitresFollowTheOldReadingAnEarlierShiftGivesIt)
{
    reading(1, 11, today.addDays(-1), 3, 19000, 20000, 1);
    auto w = showIndex();
    w->pgIndex->btnModifIndex->click();
    typeInto(w->pgIndex->edNewIdx[0], 20500);
    typeInto(w->pgIndex->edNewIdx[1], 20700);
    EXPECT_EQ(w->pgIndex->lDif[1]->text(), QStringLiteral("200"));
    // Shift 1 read again past shift 2's reading: shift 2 now starts at 20 999, above its
    // 20 700, so it sells nothing, and its posting is refused.
    typeInto(w->pgIndex->edNewIdx[0], 20999);
    EXPECT_EQ(w->pgIndex->edOldIdx[1]->AsInteger(), 20999);
    EXPECT_EQ(w->pgIndex->lDif[0]->text(), QStringLiteral("999"));
    EXPECT_EQ(w->pgIndex->lDif[1]->text(), QStringLiteral("0"));
    chooseGroups(*w, 1, 2, 3);
    Modal::answer(pressButton("OK"));
    w->pgIndex->btnPostIndex->click();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Le nouvel index doit être  > ou = à l'ancien index !")});
    // Shift 1 at 20 600: shift 2 sells 20 700 - 20 600 = 100.
    typeInto(w->pgIndex->edNewIdx[0], 20600);
    EXPECT_EQ(w->pgIndex->lDif[1]->text(), QStringLiteral("100"));
    // Shift 3 read at 21 000 from 20 700 sells 300; shift 2 read again at 20 800 leaves
    // it 200.
    typeInto(w->pgIndex->edNewIdx[2], 21000);
    EXPECT_EQ(w->pgIndex->lDif[2]->text(), QStringLiteral("300"));
    typeInto(w->pgIndex->edNewIdx[1], 20800);
    EXPECT_EQ(w->pgIndex->lDif[1]->text(), QStringLiteral("200"));
    EXPECT_EQ(w->pgIndex->edOldIdx[2]->AsInteger(), 20800);
    EXPECT_EQ(w->pgIndex->lDif[2]->text(), QStringLiteral("200"));
    shot(w.get(), "index_window_later_shifts.png");
    // What the boxes showed is what is stored.
    const QStringList shown = {w->pgIndex->lDif[0]->text(), w->pgIndex->lDif[1]->text(), w->pgIndex->lDif[2]->text()};
    w->pgIndex->btnPostIndex->click();
    EXPECT_EQ(shownMessages().size(), 1);
    EXPECT_EQ(dayRows(11, today),
              (QStringList{"1|20000|20600|600|1|22", "2|20600|20800|200|2|22", "3|20800|21000|200|3|22"}));
    EXPECT_EQ(shown, (QStringList{"600", "200", "200"}));
    EXPECT_EQ(w->pgIndex->lNbLitre_Idx->text(), QStringLiteral("1000"));
}

TEST_F(Index, ClosingTheListingShowsTheDayAsStored)
{
    // Meter 11 today: 100, 150 and 50 litres at 22.00 by groups 1, 2 and 3.
    reading(1, 11, today, 1, 1000, 1100, 1);
    reading(2, 11, today, 2, 1100, 1250, 2);
    reading(3, 11, today, 3, 1250, 1300, 3);
    auto w = showIndex();
    w->myPgCtrl->setCurrentIndex(1);
    w->pgVcrP->grdVCR_P->selectRow(1);
    ASSERT_EQ(w->CurrentGroup(), 2);
    EXPECT_EQ(w->lTot_Idx_J->text(), QStringLiteral("6 600.00"));
    EXPECT_EQ(w->pgIndex->lNbLitre_Idx->text(), QStringLiteral("300"));
    EXPECT_EQ(w->pgVcrP->lTot_Idx_P->text(), QStringLiteral("3 300.00"));

    // Shift 2 deleted from the listing.
    Modal::answer(onWindow<TfrmListIndex>([&](TfrmListIndex &list) {
        ASSERT_TRUE(list.Rows().locate(QStringLiteral("ID_INDEX"), 900002));
        list.Model->syncViewToCursor();
        Modal::answer(pressButton("&Oui"));
        list.btnDelete->click();
        EXPECT_EQ(list.Rows().recordCount(), 2);
    }));
    w->btnShowListing->click();

    // The window shows the day as stored: shift 2 made again empty, shift 3 as it was
    // posted, 150 litres left at 22.00.
    EXPECT_EQ(dayRows(11, today), (QStringList{"1|1000|1100|100|1|22", "2|0|0|0|-1|22", "3|1250|1300|50|3|22"}));
    EXPECT_EQ(w->pgIndex->edOldIdx[1]->AsInteger(), 0);
    EXPECT_EQ(w->pgIndex->edNewIdx[1]->AsInteger(), 0);
    EXPECT_EQ(w->pgIndex->lDif[1]->text(), QStringLiteral("0"));
    EXPECT_EQ(w->pgIndex->edOldIdx[2]->AsInteger(), 1250);
    EXPECT_EQ(w->pgIndex->lNbLitre_Idx->text(), QStringLiteral("150"));
    EXPECT_EQ(w->pgIndex->lTotIdx_Idx->text(), QStringLiteral("3 300.00"));
    EXPECT_EQ(w->lTot_Idx_J->text(), QStringLiteral("3 300.00"));
    EXPECT_EQ(w->lDiff_J->text(), QStringLiteral("3 300.00"));
    // Group 2's shift is gone from its sales.
    EXPECT_EQ(w->pgVcrP->lTot_Idx_P->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->pgVcrP->lDiff_P->text(), QStringLiteral("0.00"));
}

TEST_F(Index, TheListingButtonOpensTheListOnTheDayShown)
{
    reading(1, 11, today.addDays(-1), 1, 0, 10, 1);
    auto w = showIndex();
    w->btnPrevDate->click();
    Modal::answer(onWindow<TfrmListIndex>([&](TfrmListIndex &list) {
        EXPECT_EQ(list.edDateD->date(), today.addDays(-1));
        EXPECT_EQ(list.edDateF->date(), today.addDays(-1));
        EXPECT_EQ(list.Rows().recordCount(), 3);
    }));
    w->btnShowListing->click();
}

} // namespace

namespace {

TEST_F(Index, TheCalendarOnTheDayPanelChangesTheDayOnlyWithOKAndF11EditsThePayments)
{
    reading(1, 11, today.addDays(-7), 1, 0, 40, 1);
    auto w = showIndex();
    // Cancelled: the day stays.
    Modal::answer(run([](QWidget *c) { static_cast<QDialog *>(c)->reject(); }));
    QTest::mouseDClick(w->pnlDate, Qt::LeftButton);
    EXPECT_EQ(w->CurrentDay, today);
    Modal::answer(onWindow<TfrmCalendar>([&](TfrmCalendar &c) {
        EXPECT_EQ(c.Date(), today);
        c.SetDate(today.addDays(-7));
        c.btnOk->click();
    }));
    QTest::mouseDClick(w->pnlDate, Qt::LeftButton);
    EXPECT_EQ(w->CurrentDay, today.addDays(-7));
    EXPECT_EQ(w->pgIndex->lNbLitre_Idx->text(), QStringLiteral("40"));
    EXPECT_EQ(w->lTot_Idx_J->text(), QStringLiteral("880.00"));

    QTest::keyClick(w->pgIndex->grdIndex, Qt::Key_F11);
    EXPECT_EQ(w->pgVcrP->PaymentEditMode, QStringLiteral("E"));
    EXPECT_EQ(w->myPgCtrl->currentIndex(), 1);
    EXPECT_FALSE(w->pgIndex->btnModifIndex->isEnabled());
}

} // namespace

namespace {

// A date typed into the day's calendar: two typings run together make no year of 2613, and
// the OK that follows keeps the window on a day the station can have, with no row written
// on any other.
TEST_F(Index, TheDaysCalendarTakesNoDayAfter2099AndOKStoresNoRowThere)
{
    auto w = showIndex();
    const qint64 rowsBefore = scalar("SELECT COUNT(*) FROM F_INDEX");
    for (const char *typed : {"1/1/2613122026", "13122613", "01011899"}) {
        SCOPED_TRACE(typed);
        Modal::answer(onWindow<TfrmCalendar>([&](TfrmCalendar &c) {
            auto *month = c.myCalend->findChild<QTableView *>();
            month->setFocus();
            QTest::keyClicks(month, QString::fromLatin1(typed));
            EXPECT_EQ(c.Date(), today);
            c.btnOk->click();
        }));
        QTest::mouseDClick(w->pnlDate, Qt::LeftButton);
        EXPECT_EQ(w->CurrentDay, today);
        EXPECT_EQ(w->pnlDate->text(), DateToStr(today));
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM F_INDEX WHERE DATE_IDX < '1900-01-01' OR DATE_IDX > '2099-12-31'"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM F_INDEX"), rowsBefore);
}

} // namespace
