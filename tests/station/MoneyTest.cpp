// The money count of an attendant group and day on a real database, opened from the index
// window: the denominations with their stored counts, the total, the checks of a save,
// the save replacing the group's count of the day, and the change of group.
#include "IndexFixture.h"
#include "support/LastResort.h"
#include "support/OtherStation.h"
#include "support/ShortWaits.h"
#include "support/TestDatabase.h"
#include "support/TestSupport.h"

#include "ui/Colors.h"
#include "kernel/Format.h"
#include "station/frmMoney_P.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using namespace test;

namespace {

class Money : public IndexFixture {
protected:
    void SetUp() override
    {
        IndexFixture::SetUp();
        exec("INSERT INTO T_TYPE_MONEY (ID_MONEY, TYPE_MONEY, VAL_MONEY, LIB_MONEY) VALUES (1, 1, 10, 'Pièce de 10')");
        exec("INSERT INTO T_TYPE_MONEY (ID_MONEY, TYPE_MONEY, VAL_MONEY, LIB_MONEY) VALUES (2, 0, 1000, 'Billet de 1000')");
        exec("INSERT INTO T_TYPE_MONEY (ID_MONEY, TYPE_MONEY, VAL_MONEY, LIB_MONEY) VALUES (3, 0, 2000, 'Billet de 2000')");
    }
    static QStringList counts(QTableWidget *grid)
    {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->item(r, 2)->text();
        return out;
    }
    static QStringList stored()
    {
        return rows("SELECT ID_GRP, DATE_MONEY, ID_MONEY, NB_MONEY FROM F_MONEY ORDER BY ID_GRP, ID_MONEY");
    }
    // Opens the money count from the index window's payments page for the group in `row`,
    // runs `script` on it, and closes it.
    void withMoney(TfrmIndex &w, int row, std::function<void(TfrmMoney_P &)> script)
    {
        w.myPgCtrl->setCurrentIndex(1);
        w.pgVcrP->grdVCR_P->selectRow(row);
        Modal::answer(onWindow<TfrmMoney_P>([script](TfrmMoney_P &m) {
            QApplication::setActiveWindow(&m);
            script(m);
        }));
        w.pgVcrP->btnMoney->click();
    }
};

TEST_F(Money, CountsAreTypedSavedAndShownInTheIndexWindow)
{
    exec("INSERT INTO F_MONEY (ID_GRP, DATE_MONEY, ID_MONEY, NB_MONEY) VALUES (1, " + sqlToday() + ", 2, 9)");
    exec("INSERT INTO F_MONEY (ID_GRP, DATE_MONEY, ID_MONEY, NB_MONEY) VALUES (2, " + sqlToday() + ", 2, 4)");
    auto w = showIndex();
    withMoney(*w, 0, [&](TfrmMoney_P &m) {
        EXPECT_EQ(m.windowTitle(), QStringLiteral("Monnaie Pompiste"));
        EXPECT_EQ(m.GroupId, 1);
        EXPECT_EQ(m.cmbDateExp->date(), today);
        EXPECT_EQ(m.lPpiste_1->text(), QStringLiteral("ALI"));
        EXPECT_EQ(m.lPpiste_2->text(), QStringLiteral("BOB"));
        // Notes before coins, largest first; the stored 9 notes of 1 000.
        EXPECT_EQ(counts(m.grdMoney_V), (QStringList{"0", "9", "0"}));
        EXPECT_EQ(m.lTotal->text(), QStringLiteral("9 000.00"));
        EXPECT_FALSE(m.btnPost->isEnabled());
        m.btnEdit->click();
        // 3 notes of 2 000, the 1 000s back to 0, 5 coins of 10: 6 050.00.
        m.grdMoney_V->item(0, 2)->setText(QStringLiteral("3"));
        m.grdMoney_V->item(1, 2)->setText(QStringLiteral("0"));
        m.grdMoney_V->item(2, 2)->setText(QStringLiteral("5"));
        EXPECT_EQ(m.lTotal->text(), QStringLiteral("6 050.00"));
        shot(&m, "money_count.png");
        m.btnPost->click();
        EXPECT_FALSE(m.btnPost->isEnabled());
    });
    // The group's count replaced as a whole; the other group's stays.
    dm->Rollback();
    const QString d = DateToStr(today);
    EXPECT_EQ(stored(), (QStringList{"1|" + d + "|1|5", "1|" + d + "|3|3", "2|" + d + "|2|4"}));
    // The index window shows it at once.
    EXPECT_EQ(w->pgVcrP->grdMoney_P->item(0, 2)->text(), QStringLiteral("3"));
    EXPECT_EQ(w->pgVcrP->lTotChq->text(), QStringLiteral("6 050.00"));
}

// Another station saving the same group's count holds its rows a moment: the save is
// refused in French, the typed counts stay in edit, and the same save once the other
// station is done stores them.
TEST_F(Money, ACountAnotherStationIsSavingKeepsWhatWasTypedForTheNextSave)
{
    exec("INSERT INTO F_MONEY (ID_GRP, DATE_MONEY, ID_MONEY, NB_MONEY) VALUES (1, " + sqlToday() + ", 2, 9)");
    db().commit();
    const ShortWaits shorter(Database::AnswerWaitMs, Database::ProbeTimeoutS, 1);
    auto w = showIndex();
    withMoney(*w, 0, [&](TfrmMoney_P &m) {
        OtherStation other;
        // Without a bound the save would wait for ever: the other station gives up after a
        // minute, and the save then goes through, which fails the test.
        LastResort release(std::chrono::seconds(60), [&] { other.db().rollback(); });
        run(other.db(), QStringLiteral("UPDATE F_MONEY SET NB_MONEY=9 WHERE ID_GRP=1"));
        m.btnEdit->click();
        m.grdMoney_V->item(0, 2)->setText(QStringLiteral("3"));
        m.grdMoney_V->item(2, 2)->setText(QStringLiteral("5"));
        Modal::answer(pressButton("OK"));
        m.btnPost->click();
        EXPECT_EQ(shownMessages(), QStringList{QStringLiteral(
                                       "Un autre poste est en train de modifier les mêmes données.\n"
                                       "Attendez qu'il ait terminé, puis recommencez.\r"
                                       "Les informations n'ont pas été enregistrées ! Ce que vous avez saisi est toujours affiché : enregistrez-le de nouveau.")});
        // 3 x 2 000 + 9 x 1 000 + 5 x 10, still in edit.
        EXPECT_EQ(counts(m.grdMoney_V), (QStringList{"3", "9", "5"}));
        EXPECT_EQ(m.lTotal->text(), QStringLiteral("15 050.00"));
        EXPECT_TRUE(m.btnPost->isEnabled());

        other.db().commit();
        EXPECT_FALSE(release.ran());
        Modal::clearHistory();
        m.btnPost->click();
        EXPECT_EQ(shownMessages(), QStringList());
        EXPECT_FALSE(m.btnPost->isEnabled());
    });
    dm->Rollback();
    const QString d = DateToStr(today);
    EXPECT_EQ(stored(), (QStringList{"1|" + d + "|1|5", "1|" + d + "|2|9", "1|" + d + "|3|3"}));
}

TEST_F(Money, WrongCountsWriteNothing)
{
    exec("INSERT INTO F_MONEY (ID_GRP, DATE_MONEY, ID_MONEY, NB_MONEY) VALUES (2, " + sqlToday() + ", 2, 4)");
    auto w = showIndex();
    withMoney(*w, 1, [&](TfrmMoney_P &m) {
        // A group of one attendant shows one name.
        EXPECT_EQ(m.lPpiste_1->text(), QStringLiteral("CHAFIK"));
        EXPECT_TRUE(m.lPpiste_2->isHidden());
        m.btnEdit->click();
        struct Case {
            const char *text;
            const char *message;
        };
        const Case cases[] = {{"-2", "Valeur Incorrecte !"},
                              {"abc", "Valeur Incorrecte !"},
                              {"1.5", "'1.5' n'est pas une valeur numérique correcte"},
                              {"", "'' n'est pas une valeur numérique correcte"},
                              // Beyond a SMALLINT, refused in French before anything is written.
                              {"40000", "Le nombre 40 000 de « Billet de 1000 » est trop grand : il ne peut pas "
                                        "dépasser 32 767 !"},
                              {"32768", "Le nombre 32 768 de « Billet de 1000 » est trop grand : il ne peut pas "
                                        "dépasser 32 767 !"}};
        for (const Case &c : cases) {
            SCOPED_TRACE(c.text);
            Modal::clearHistory();
            m.grdMoney_V->setCurrentCell(0, 2);
            m.grdMoney_V->item(1, 2)->setText(QString::fromUtf8(c.text));
            Modal::answer(pressButton("OK"));
            m.btnPost->click();
            EXPECT_EQ(shownMessages(), QStringList{QString::fromUtf8(c.message)});
            // The count stays typed, still to be put right, on its row.
            EXPECT_TRUE(m.btnPost->isEnabled());
            EXPECT_EQ(m.grdMoney_V->item(1, 2)->text(), QString::fromUtf8(c.text));
            if (QString::fromUtf8(c.message).contains(QStringLiteral("trop grand"))) {
                EXPECT_EQ(m.grdMoney_V->currentRow(), 1);
            }
            EXPECT_EQ(stored(), QStringList{"2|" + DateToStr(today) + "|2|4"});
            if (m.btnEdit->isEnabled())
                m.btnEdit->click();
        }
    });
}

// Choosing another group changes whose count it is, not the counts shown: what the grid
// holds is saved under the group chosen, for the same day.
TEST_F(Money, AnotherGroupChosenKeepsTheCountsShownAndSavesThemUnderIt)
{
    exec("INSERT INTO F_MONEY (ID_GRP, DATE_MONEY, ID_MONEY, NB_MONEY) VALUES (1, " + sqlToday() + ", 3, 2)");
    exec("INSERT INTO F_MONEY (ID_GRP, DATE_MONEY, ID_MONEY, NB_MONEY) VALUES (3, " + sqlToday() + ", 2, 7)");
    auto w = showIndex();
    withMoney(*w, 0, [&](TfrmMoney_P &m) {
        EXPECT_EQ(counts(m.grdMoney_V), (QStringList{"2", "0", "0"}));
        m.btnEdit->click();
        m.grdMoney_V->item(2, 2)->setText(QStringLiteral("4"));
        const int index = m.cmbGrp->findData(3);
        m.cmbGrp->setCurrentIndex(index);
        emit m.cmbGrp->activated(index);
        EXPECT_EQ(m.GroupId, 3);
        EXPECT_EQ(m.lPpiste_1->text(), QStringLiteral("DRISS"));
        // Group 1's 2 notes of 2 000 and the 4 coins typed, not DRISS's 7 notes of 1 000:
        // 2 x 2 000 + 4 x 10.
        EXPECT_EQ(counts(m.grdMoney_V), (QStringList{"2", "0", "4"}));
        EXPECT_EQ(m.lTotal->text(), QStringLiteral("4 040.00"));
        EXPECT_TRUE(m.btnPost->isEnabled());
        m.btnPost->click();
        EXPECT_EQ(shownMessages(), QStringList());
        EXPECT_FALSE(m.btnPost->isEnabled());
    });
    // Group 1's count untouched; DRISS's replaced by the counts shown.
    dm->Rollback();
    const QString d = DateToStr(today);
    EXPECT_EQ(stored(), (QStringList{"1|" + d + "|3|2", "3|" + d + "|1|4", "3|" + d + "|3|2"}));
}

TEST_F(Money, ATypedCountReplacesTheZeroOfItsCell)
{
    auto w = showIndex();
    withMoney(*w, 0, [&](TfrmMoney_P &m) {
        m.btnEdit->click();
        QApplication::processEvents();
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(qobject_cast<QLineEdit *>(editor), nullptr);
        EXPECT_EQ(qobject_cast<QLineEdit *>(editor)->text(), QStringLiteral("0"));
        // A click into the cell puts the caret after its "0".
        QTest::mouseClick(editor, Qt::LeftButton, {}, editor->rect().center());
        QTest::keyClicks(editor, QStringLiteral("3"));
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(m.grdMoney_V->item(0, 2)->text(), QStringLiteral("3"));
        // The next row's editor opens on its own "0", which the typing replaces too.
        QApplication::processEvents();
        editor = QApplication::focusWidget();
        ASSERT_NE(qobject_cast<QLineEdit *>(editor), nullptr);
        QTest::keyClicks(editor, QStringLiteral("12"));
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(m.grdMoney_V->item(1, 2)->text(), QStringLiteral("12"));
        // 3 x 2 000 + 12 x 1 000.
        EXPECT_EQ(m.lTotal->text(), QStringLiteral("18 000.00"));
        shot(&m, "money_count_typed.png");
        m.btnPost->click();
    });
    const QString d = DateToStr(today);
    EXPECT_EQ(stored(), (QStringList{"1|" + d + "|2|12", "1|" + d + "|3|3"}));
}

} // namespace
