#include "app/StockRecount.h"

#include "kernel/DataModule.h"
#include "kernel/Messages.h"
#include "kernel/WaitCursor.h"
#include "kernel/frmInfos.h"
#include "rules/Stock.h"

#include <QElapsedTimer>
#include <QThread>

namespace StockRecount {
namespace {

// Stopped by Esc: not an error, nothing to show.
struct Cancelled {};

// What both recounts share: the information window, the clean-up committed first, the
// progress of the loop with Esc, and the commit at the end.
class Run {
public:
    explicit Run(QWidget *owner) : m_infos(owner)
    {
        m_infos.lInfos->setText(QStringLiteral("Ouverture des requêtes ..."));
        m_infos.pBar->hide();
        m_infos.show();
        TfrmInfos::ProcessMessages();
    }

    // The clean-up goes first, committed on its own.
    void cleanUp(const std::function<void()> &writes)
    {
        writes();
        if (!DM->CommitOrRollback())
            throw Cancelled{};  // the data module has told the user
    }

    Stock::Progress progress()
    {
        return {[this](int count) { startLoop(count); }, [this] { step(); }};
    }

    void startLoop(int count)
    {
        pause(PauseMs);
        m_infos.lInfos->setText(QStringLiteral("Mise à jour en cours ..."));
        m_infos.lEsc->show();
        m_infos.pBar->setRange(0, std::max(count, 1));
        m_infos.pBar->setValue(0);
        m_infos.pBar->show();
        TfrmInfos::ProcessMessages();
        checkCancel();
    }

    void step()
    {
        m_infos.StepIt();
        checkCancel();
    }

private:
    void checkCancel()
    {
        if (m_infos.CancelRequested)
            throw Cancelled{};
    }
    static void pause(int ms)
    {
        // Messages keep running, so that Esc is heard during the pause too.
        QElapsedTimer t;
        t.start();
        do {
            TfrmInfos::ProcessMessages();
            if (t.elapsed() < ms)
                QThread::msleep(std::min<qint64>(20, ms - t.elapsed()));
        } while (t.elapsed() < ms);
    }

    WaitCursor m_wait;
    TfrmInfos m_infos;
};

// Runs a recount; a failure or Esc rolls back what was not committed.
bool guarded(QWidget *owner, const std::function<void(Run &)> &body)
{
    try {
        Run run(owner);
        body(run);
        return DM->CommitOrRollback();
    } catch (const Cancelled &) {
        DM->Rollback();
    } catch (const DbError &e) {
        DM->Rollback();
        ShowError(e.message());
    }
    return false;
}

} // namespace

bool RecountFuelStock(QWidget *owner)
{
    return guarded(owner, [](Run &run) {
        Stock stock(DM->db());
        run.cleanUp([&] { stock.CleanUpBeforeFuelRecount(); });
        stock.RecountFuelStock(run.progress());
    });
}

bool RecountArticleStock(QWidget *owner)
{
    return guarded(owner, [](Run &run) {
        Stock stock(DM->db());
        run.cleanUp([&] { stock.CleanUpBeforeArticleRecount(); });
        stock.RecountArticleStock(run.progress());
    });
}

} // namespace StockRecount
