// The windows that write, opened while their database is out of reach: after the message,
// none offers a command that writes, and none does after its own updates either (rows
// moved, the state changed), which read the window's one write state.
#include "IndexFixture.h"

#include "forms/BaseForm.h"
#include "kernel/Command.h"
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

#include <QDir>
#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QTableView>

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

} // namespace

TEST_F(OpeningFailure, NoWindowOffersACommandThatWritesNorDoesItAfterItsOwnUpdates)
{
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
        {"customer payments list", make<TfrmListVCR>(), update<TListWindow>(&TListWindow::UpdateListButtons)},
        {"readings list", make<TfrmListIndex>(), update<TListWindow>(&TListWindow::UpdateListButtons)},
        {"attendant payments list", make<TfrmListVCR_P>(), update<TListWindow>(&TListWindow::UpdateListButtons)},
        {"stock movements list", make<TfrmListMvtStk>(), update<TListWindow>(&TListWindow::UpdateListButtons)},
        {"invoices list", make<TfrmListFact>(), {}},
    };

    Database &base = db();
    const QString path = base.path();
    base.disconnect();
    base.setPath(QDir::tempPath() + QStringLiteral("/tarvik-no-such-folder/Tarvik_DB.DAT"));
    const auto back = qScopeGuard([&] {
        base.setPath(path);
        base.connect();
    });
    for (const auto &window : windows) {
        SCOPED_TRACE(window.name);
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
        w.reset();
    }
}
