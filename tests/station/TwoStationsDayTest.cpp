// Two stations on the station's day: a reading, a group's payment and a money count saved
// here after the other station changed the same row since this window read it. The save is
// refused in French, nothing of it is kept, the other's change stays, and the window shows
// what is stored.
#include "IndexFixture.h"
#include "support/OtherStation.h"
#include "support/TestDatabase.h"
#include "support/TestSupport.h"

#include "kernel/Format.h"
#include "station/frmMoney_P.h"

#include <QTableView>
#include <QTableWidget>

using namespace test;

namespace {

// Compared whole with the message shown, so the accents and the carriage return between the two
// sentences must match exactly.
const QString Refusal = QStringLiteral("Cet enregistrement a été modifié ou supprimé sur un autre poste.\r"
                                       "Les informations n'ont pas été enregistrées ! Elles ont été restaurées.");

// Runs on the base fixture's data plus two kinds of money; one test walks a table of cases through
// the same steps.
class TwoStationsDay : public IndexFixture {
protected:
    void SetUp() override
    {
        IndexFixture::SetUp();
        // The ids run against the order on screen: the note of 1000 (id 2) is row 0 of the count's
        // grid, the coin of 10 (id 1) row 1.
        exec("INSERT INTO T_TYPE_MONEY (ID_MONEY, TYPE_MONEY, VAL_MONEY, LIB_MONEY) VALUES (1, 1, 10, 'Pièce de 10')");
        exec("INSERT INTO T_TYPE_MONEY (ID_MONEY, TYPE_MONEY, VAL_MONEY, LIB_MONEY) VALUES (2, 0, 1000, 'Billet de 1000')");
    }

    // One row of the table: what is stored before this station opens its window, what the
    // other station writes once the row is open here, and the user's edit and save here
    // (answering its refusal), which gives what the window shows afterwards.
    struct Case {
        const char *name;
        std::function<void(const QDate &today)> before;
        QString elsewhere;
        // Must call `elsewhere` after the window has read the row, or there is no conflict, and
        // queue the refusal's answer before the action that saves.
        std::function<QStringList(TfrmIndex &, const std::function<void()> &elsewhere)> editAndSave;
        QStringList shows;
        QString stored;
        // One string for each row of `stored`, its columns joined by a bar.
        QStringList storedRows;
    };

    // The save's refusal, read and closed.
    static void answerRefusal() { Modal::answer(pressButton(QStringLiteral("OK"))); }
    // The payments page in edit on group "ALI - BOB".
    static void editPayments(TfrmIndex &w)
    {
        w.myPgCtrl->setCurrentIndex(1);
        w.pgVcrP->grdVCR_P->selectRow(0);
        w.pgVcrP->btnModif_VCR->click();
        QApplication::processEvents();
    }
};

TEST_F(TwoStationsDay, ASaveOverARowTheOtherStationChangedSinceIsRefusedAndTheWindowShowsItsChange)
{
    const QString day = sqlToday();
    const QList<Case> cases = {
        {"a reading: the same meter and shift typed on both",
         [](const QDate &today) { reading(1, 11, today.addDays(-1), 3, 4278000, 4279000, 3); },
         QStringLiteral("UPDATE F_INDEX SET OLD_INDEX=4279000, NEW_INDEX=4279500, QTE=500, ID_GRP_POMPISTE=1 "
                        "WHERE ID_CPT=11 AND NO_TEAM=1 AND DATE_IDX=") + day,
         [](TfrmIndex &w, const std::function<void()> &elsewhere) {
             w.pgIndex->btnModifIndex->click();
             // This updates today's row of shift 1, while `before` wrote only yesterday's reading,
             // so it can work only once the window is open.
             elsewhere();
             // Index and group both differ from the other station's (4279600 against 4279500,
             // group 2 against 1), so the 500 litres shown afterwards, 4279500 less 4279000, can
             // come only from the stored row.
             typeInto(w.pgIndex->edNewIdx[0], 4279600);
             chooseGroups(w, 2, -1, -1);
             // Queued before the click, which returns only after the message is closed.
             answerRefusal();
             w.pgIndex->btnPostIndex->click();
             return QStringList{w.pgIndex->IndexEditMode, w.pgIndex->edOldIdx[0]->text(), w.pgIndex->edNewIdx[0]->text(),
                                QString::number(w.pgIndex->cmbPpiste[0]->KeyValue()), w.pgIndex->lNbLitre_Idx->text()};
         },
         {"B", "4 279 000", "4 279 500", "1", "500"},
         QStringLiteral("SELECT NO_TEAM, OLD_INDEX, NEW_INDEX, QTE, ID_GRP_POMPISTE FROM F_INDEX WHERE ID_CPT=11 AND "
                        "DATE_IDX=") + day + QStringLiteral(" ORDER BY NO_TEAM"),
         {"1|4279000|4279500|500|1", "2|0|0|0|-1", "3|0|0|0|-1"}},

        {"a cash payment: its amount changed on both",
         [](const QDate &today) {
             payment(1, 1, today, "1000");
             payment(2, 1, today, "40");
         },
         QStringLiteral("UPDATE VCR_P SET MONTANT=1200 WHERE ID_VCR=900001"),
         [](TfrmIndex &w, const std::function<void()> &elsewhere) {
             editPayments(w);
             elsewhere();
             // The second row typed over: the grid is saved whole, the first row with it.
             w.pgVcrP->grdVCR_Esp->setCurrentCell(1, 0);
             typeText(w.pgVcrP->edMtEsp, QStringLiteral("45"));
             answerRefusal();
             enter(w.pgVcrP->edMtEsp);
             // The 45 is dropped although the other station never touched that row: the total is
             // 1200 + 40 = 1240. The empty third cell lies below the two payments.
             return gridColumn(w.pgVcrP->grdVCR_Esp, 0, 3) << w.pgVcrP->lTotEsp->text() << w.pgVcrP->lTot_VCR_P->text();
         },
         {"1 200.00", "40.00", "", "1 240.00", "1 240.00"},
         QStringLiteral("SELECT ID_VCR, MONTANT FROM VCR_P ORDER BY ID_VCR"),
         {"900001|1200", "900002|40"}},

        {"a cheque: its bank changed there, its amount here",
         [](const QDate &today) {
             payment(1, 1, today, "300", pkCheque);
             // The bank is in a second table, so the stations change different tables for one
             // cheque, F_VCR_P_INFOS there and VCR_P here, and the save must still be refused.
             exec("INSERT INTO F_VCR_P_INFOS (ID_VCR, ID_TERME, NO_CHQ, BNQ, ID_TAC, NBRE) "
                  "VALUES (900001, -1, 'C9', 'BNA', -1, 0)");
         },
         QStringLiteral("UPDATE F_VCR_P_INFOS SET BNQ='STB' WHERE ID_VCR=900001"),
         [](TfrmIndex &w, const std::function<void()> &elsewhere) {
             editPayments(w);
             elsewhere();
             w.pgVcrP->pgMoneyChq->setCurrentWidget(w.pgVcrP->pgChq);
             w.pgVcrP->grdVCR_Chq->setFocus();
             QApplication::processEvents();
             typeText(w.pgVcrP->edMtChq, QStringLiteral("350"));
             enter(w.pgVcrP->edMtChq);
             enter(w.pgVcrP->edNoChq);
             // Queued only here because the Enter in the bank field is the one that saves, after
             // those in the amount and the number.
             answerRefusal();
             enter(w.pgVcrP->edBnq);
             QStringList shown = gridColumn(w.pgVcrP->grdVCR_Chq, 0, 1) << gridColumn(w.pgVcrP->grdVCR_Chq, 3, 1);
             return shown << w.pgVcrP->lTotChqVcr->text();
         },
         {"300.00", "STB", "300.00"},
         QStringLiteral("SELECT V.MONTANT, I.NO_CHQ, I.BNQ FROM VCR_P V JOIN F_VCR_P_INFOS I ON I.ID_VCR=V.ID_VCR"),
         {"300|C9|STB"}},

        {"a money count: the group's notes counted on both",
         [](const QDate &today) {
             Query q(db(), QStringLiteral("INSERT INTO F_MONEY (ID_GRP, DATE_MONEY, ID_MONEY, NB_MONEY) VALUES (1, :D, 2, 9)"));
             q.setParam("D", today);
             q.exec();
             // Without the commit the other connection would not see the row, and its UPDATE would
             // change nothing.
             db().commit();
         },
         QStringLiteral("UPDATE F_MONEY SET NB_MONEY=8 WHERE ID_GRP=1 AND ID_MONEY=2 AND DATE_MONEY=") + day,
         [](TfrmIndex &w, const std::function<void()> &elsewhere) {
             QStringList shown;
             w.myPgCtrl->setCurrentIndex(1);
             w.pgVcrP->grdVCR_P->selectRow(0);
             // Queued now, run while the click on btnMoney below holds the dialog open.
             Modal::answer(onWindow<TfrmMoney_P>([&](TfrmMoney_P &m) {
                 QApplication::setActiveWindow(&m);
                 // Runs before btnEdit, unlike the cases above: the count of 9 read when the
                 // dialog opened is already out of date when the edit starts.
                 elsewhere();
                 m.btnEdit->click();
                 // Notes of 1 000 first, then the coins of 10.
                 m.grdMoney_V->item(0, 2)->setText(QStringLiteral("10"));
                 // No coins were stored, so the refused 5 goes back to 0 and no row for id 1
                 // appears; the total is 8 x 1000 = 8 000.00.
                 m.grdMoney_V->item(1, 2)->setText(QStringLiteral("5"));
                 answerRefusal();
                 m.btnPost->click();
                 shown << m.grdMoney_V->item(0, 2)->text() << m.grdMoney_V->item(1, 2)->text() << m.lTotal->text();
             }));
             w.pgVcrP->btnMoney->click();
             return shown << w.pgVcrP->lTotChq->text();
         },
         {"8", "0", "8 000.00", "8 000.00"},
         QStringLiteral("SELECT ID_GRP, ID_MONEY, NB_MONEY FROM F_MONEY ORDER BY ID_GRP, ID_MONEY"),
         {"1|2|8"}},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *table : {"F_INDEX", "VCR_P", "F_VCR_P_INFOS", "F_MONEY"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        c.before(today);
        OtherStation other;
        auto w = showIndex();
        // Drops any message from opening the window, as exactly one refusal is expected below.
        Modal::clearHistory();
        const QStringList shows = c.editAndSave(*w, [&] {
            run(other.db(), c.elsewhere);
            other.db().commit();
        });
        EXPECT_EQ(shownMessages(), QStringList{Refusal});
        EXPECT_EQ(shows, c.shows);
        // Ends this connection's pending work, so the rows read next are committed ones and not an
        // edit the window left open.
        dm->Rollback();
        EXPECT_EQ(rows(c.stored.toUtf8().constData()), c.storedRows);
        // An answer left unused by a failed case must not serve the next one.
        Modal::clearAnswers();
    }
}

} // namespace
