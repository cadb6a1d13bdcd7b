// The windows that write, opened while their database is out of reach: after the message,
// none offers a command that writes, and none does after its own updates either (rows
// moved, the state changed), which read the window's one write state. Once the server
// answers again, the user's next action in the window (a click, a key, its activation)
// reads its data: it then shows what a window opened now shows, and offers the same
// commands.
#include "IndexFixture.h"

#include "forms/BaseForm.h"
#include "ui/Command.h"
#include "patterns/RecordWindow.h"
#include "purchases/frmHA_Carb.h"
#include "purchases/frmListMvtStk.h"
#include "sales/frmBL.h"
#include "sales/frmFact.h"
#include "sales/frmListFact.h"
#include "sales/frmListVCR.h"
#include "sales/frmVCR.h"
#include "station/IndexReadingsPage.h"
#include "station/frmBL_Glob.h"
#include "station/frmBord.h"
#include "station/frmDep.h"
#include "station/frmDepotBnq.h"
#include "station/frmIndex.h"
#include "station/frmListDep.h"
#include "station/frmListIndex.h"
#include "station/frmListVCR_P.h"
#include "station/frmMoney_P.h"
#include "station/frmVcr_P.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>

using namespace test;

namespace {

class OpeningFailure : public IndexFixture {};

template <typename W>
std::function<std::unique_ptr<QWidget>()> make(std::function<void(W &)> before = {})
{
    return [before] {
        auto w = std::make_unique<W>();
        if (before)
            before(*w);
        return std::unique_ptr<QWidget>(std::move(w));
    };
}

template <typename W>
std::function<void(QWidget *)> update(void (W::*own)())
{
    return [own](QWidget *w) { (static_cast<W *>(w)->*own)(); };
}

// What a window shows of its data: the rows of its grids and lists, its named labels and
// boxes.
QStringList shownData(QWidget *w)
{
    QStringList shown;
    for (const QAbstractItemView *v : w->findChildren<QAbstractItemView *>())
        if (v->isVisibleTo(w) && v->model())
            shown << v->objectName() + QStringLiteral(": ") + QString::number(v->model()->rowCount()) + QStringLiteral(" rows");
    for (const QLabel *l : w->findChildren<QLabel *>())
        if (l->isVisibleTo(w) && !l->objectName().isEmpty())
            shown << l->objectName() + QStringLiteral(" = ") + l->text();
    for (const QLineEdit *e : w->findChildren<QLineEdit *>())
        if (e->isVisibleTo(w) && !e->objectName().isEmpty())
            shown << e->objectName() + QStringLiteral(" = ") + e->text();
    return shown;
}

// The user's actions that make a window read again.
enum class Action { Click, Key, Activation };

void act(QWidget *w, Action action)
{
    switch (action) {
    case Action::Click: {
        // On a grid when there is one, else on the window: nothing that a click runs.
        QWidget *target = w;
        for (QAbstractItemView *v : w->findChildren<QAbstractItemView *>())
            if (v->isVisibleTo(w)) {
                target = v->viewport();
                break;
            }
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(target->width() - 2, target->height() - 2));
        break;
    }
    case Action::Key:
        QTest::keyClick(w, Qt::Key_Shift);
        break;
    case Action::Activation: {
        QWidget elsewhere;
        elsewhere.show();
        QApplication::setActiveWindow(&elsewhere);
        QApplication::setActiveWindow(w);
        break;
    }
    }
    QApplication::processEvents();
}

} // namespace

TEST_F(OpeningFailure, NoWindowOffersACommandThatWritesUntilItHasReadItsDataOnceTheServerAnswers)
{
    // Something to show: a reading and a payment of the day, a customer and its payment.
    reading(1, 11, today, 1, 1000, 1100, 1);
    payment(1, 1, today, "1500.00");
    exec("INSERT INTO FCL (ID_CLIENT, NOM, ADR, ID_WIL, OLDSOLDE, ID_FAM) VALUES (901, 'BENALI', 'ALGER', 16, 0, -1)");
    exec("INSERT INTO FVCR (ID_VCR, ID_CLIENT, ID_FACT, DATE_VCR, TIME_VCR, MONTANT) "
         "VALUES (901, 901, -1, " + sqlToday() + ", '10:00', 800)");
    const auto customerGone = qScopeGuard([] {
        exec("DELETE FROM FVCR WHERE ID_VCR=901");
        exec("DELETE FROM FCL WHERE ID_CLIENT=901");
    });

    const struct {
        const char *name;
        std::function<std::unique_ptr<QWidget>()> make;
        std::function<void(QWidget *)> ownUpdate;
    } windows[] = {
        {"sales invoice", make<TFrmFact>([](TFrmFact &w) { w.InvoiceId = -1; }), update(&TFrmFact::UpdateInvoiceCommands)},
        {"delivery note", make<TfrmBL>([](TfrmBL &w) { w.NoteId = -1; }), update(&TfrmBL::UpdateDeliveryNoteCommands)},
        {"fuel purchase", make<TfrmHA_Carb>([](TfrmHA_Carb &w) { w.InvoiceId = -1; }),
         update<TFrmFact>(&TFrmFact::UpdateInvoiceCommands)},
        {"bank deposits", make<TfrmDepotBnq>(), update(&TfrmDepotBnq::UpdateCommands)},
        {"purchase slip", make<TfrmBord>(), update(&TfrmBord::UpdateSlipCommands)},
        {"money count", make<TfrmMoney_P>(), update(&TfrmMoney_P::UpdateMoneyButtons)},
        {"attendant payment", make<TfrmVcr_P>(), {}},
        {"index", make<TfrmIndex>(), [](QWidget *w) { emit static_cast<TfrmIndex *>(w)->pgIndex->stateChanged(); }},
        {"daily notes", make<TfrmBL_Glob>(),
         [](QWidget *w) {
             QTableView *grid = static_cast<TfrmBL_Glob *>(w)->grdBL_Glob;
             emit grid->selectionModel()->currentRowChanged(QModelIndex(), QModelIndex());
         }},
        {"expense card", make<TfrmDep>(), update<TRecordWindow>(&TRecordWindow::UpdateCardButtons)},
        {"customer payment card", make<TfrmVCR>(), update<TRecordWindow>(&TRecordWindow::UpdateCardButtons)},
        {"expenses list", make<TfrmListDep>(), update<TListWindow>(&TListWindow::UpdateListButtons)},
        {"customer payments list", make<TfrmListVCR>([](TfrmListVCR &w) { w.PartnerId = 901; }), update<TListWindow>(&TListWindow::UpdateListButtons)},
        {"readings list", make<TfrmListIndex>(), update<TListWindow>(&TListWindow::UpdateListButtons)},
        {"attendant payments list", make<TfrmListVCR_P>(), update<TListWindow>(&TListWindow::UpdateListButtons)},
        {"stock movements list", make<TfrmListMvtStk>(), update<TListWindow>(&TListWindow::UpdateListButtons)},
        {"invoices list", make<TfrmListFact>(), {}},
    };

    int n = 0;
    for (const auto &window : windows) {
        SCOPED_TRACE(window.name);
        // What the window shows and offers when it opens with the server answering.
        QStringList expectedData;
        QStringList expectedCommands;
        {
            auto reference = window.make();
            reference->show();
            QApplication::processEvents();
            expectedData = shownData(reference.get());
            expectedCommands = writeCommandsOf(reference.get()).enabled;
        }
        EXPECT_FALSE(expectedCommands.isEmpty());

        DatabaseOutOfReach away(db());
        Modal::clearHistory();
        for (int i = 0; i < 4; ++i)
            Modal::answer(pressButton(QStringLiteral("OK")));
        auto w = window.make();
        w->show();
        QApplication::processEvents();
        EXPECT_FALSE(shownMessages().isEmpty());
        const FormBehaviour *behaviour = FormBehaviour::of(w.get());
        ASSERT_NE(behaviour, nullptr);
        EXPECT_FALSE(behaviour->mayWrite());
        const WriteCommands opened = writeCommandsOf(w.get());
        EXPECT_GT(opened.count, 0);
        EXPECT_TRUE(opened.enabled.isEmpty()) << opened.enabled.join(u'|').toStdString();
        if (window.ownUpdate) {
            RunCommand([&] { window.ownUpdate(w.get()); });
            const WriteCommands updated = writeCommandsOf(w.get());
            EXPECT_TRUE(updated.enabled.isEmpty()) << updated.enabled.join(u'|').toStdString();
        }
        Modal::clearAnswers();

        // An action while the server is still away changes nothing, and tells nothing more.
        const Action action = Action(n++ % 3);
        const int told = int(shownMessages().size());
        act(w.get(), action);
        EXPECT_EQ(shownMessages().size(), told);
        EXPECT_FALSE(behaviour->mayWrite());
        EXPECT_TRUE(writeCommandsOf(w.get()).enabled.isEmpty());

        away.back();
        act(w.get(), action);
        EXPECT_EQ(shownMessages().size(), told);
        EXPECT_TRUE(behaviour->mayWrite());
        EXPECT_EQ(shownData(w.get()), expectedData);
        EXPECT_EQ(writeCommandsOf(w.get()).enabled, expectedCommands);
        w.reset();
    }
}
TEST_F(OpeningFailure, TheReadingsWindowReadsTheDayItCouldNotReadAtTheNextActionOnceTheServerAnswers)
{
    // Today: shift 1 of POMPE 1 from 1 000 to 1 100, 100 litres at 22.00 = 2 200.00, against
    // 1 500.00 paid; yesterday: 800 to 1 000, 200 litres = 4 400.00.
    reading(1, 11, today, 1, 1000, 1100, 1);
    reading(2, 11, today.addDays(-1), 1, 800, 1000, 1);
    payment(1, 1, today, "1500.00");

    std::unique_ptr<TfrmIndex> w;
    // The day, POMPE 1's first shift (old, new, litres), the day's sales, payments, difference.
    const auto dayShown = [&] {
        return QStringList{w->pnlDate->text(),      w->pgIndex->edOldIdx[0]->text(), w->pgIndex->edNewIdx[0]->text(),
                           w->pgIndex->lNbLitre_Idx->text(), w->lTot_Idx_J->text(), w->lTot_Vcr_J->text(),
                           w->lDiff_J->text()};
    };
    {
        DatabaseOutOfReach away(db());
        for (int i = 0; i < 4; ++i)
            Modal::answer(pressButton(QStringLiteral("OK")));
        w = showIndex();
        Modal::clearAnswers();
        EXPECT_FALSE(shownMessages().isEmpty());
        EXPECT_EQ(w->pgIndex->grdIndex->model()->rowCount(), 0);
        EXPECT_FALSE(w->pgIndex->btnModifIndex->isEnabled());
        away.back();
        // Opened while the server was away: the first click reads the day, meters and all.
        QTest::mouseClick(w->pgIndex->grdIndex->viewport(), Qt::LeftButton);
        EXPECT_EQ(w->pgIndex->grdIndex->model()->rowCount(), 2);
        EXPECT_EQ(dayShown(), (QStringList{"15/07/2026", "1 000", "1 100", "100", "2 200.00", "1 500.00", "700.00"}));
        EXPECT_TRUE(w->pgIndex->btnModifIndex->isEnabled());
    }

    // A day that could not be read is read at the next key once the server answers.
    DatabaseOutOfReach away(db());
    Modal::clearHistory();
    for (int i = 0; i < 4; ++i)
        Modal::answer(pressButton(QStringLiteral("OK")));
    QTest::mouseClick(w->btnPrevDate, Qt::LeftButton);
    Modal::clearAnswers();
    EXPECT_FALSE(shownMessages().isEmpty());
    EXPECT_FALSE(FormBehaviour::of(w.get())->mayWrite());
    EXPECT_FALSE(w->pgIndex->btnModifIndex->isEnabled());
    away.back();
    QTest::keyClick(w->pgIndex->grdIndex, Qt::Key_Shift);
    EXPECT_EQ(dayShown(), (QStringList{"14/07/2026", "800", "1 000", "200", "4 400.00", "0.00", "4 400.00"}));
    EXPECT_TRUE(FormBehaviour::of(w.get())->mayWrite());
    EXPECT_TRUE(w->pgIndex->btnModifIndex->isEnabled());
}
