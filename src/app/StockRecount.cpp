#include "app/StockRecount.h"

#include "session/DataModule.h"
#include "ui/Messages.h"
#include "kernel/WaitCursor.h"
#include "ui/frmInfos.h"
#include "rules/Stock.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <memory>
#include <optional>

namespace StockRecount {
namespace {

// What both recounts share: the information window and the progress of the loop. A recount
// runs to its end: Esc does not stop it. It lets the windows paint and nothing else, so
// that no window used meanwhile could save, and so commit half of the recount's unit, or
// read stocks half recomputed.
class Run {
public:
    explicit Run(QWidget *owner) : m_infos(std::make_unique<TfrmInfos>(owner))
    {
        m_wait.emplace();
        m_infos->setWindowModality(Qt::ApplicationModal);
        m_infos->setFocusPolicy(Qt::StrongFocus);
        m_infos->lInfos->setText(QStringLiteral("Ouverture des requêtes ..."));
        m_infos->pBar->hide();
        m_infos->show();
        m_infos->activateWindow();
        m_infos->setFocus();
        TfrmInfos::ProcessMessages();
    }

    // The window goes before any message, and gives the program back.
    void close()
    {
        m_infos.reset();
        m_wait.reset();
    }

    Stock::Progress progress()
    {
        return {[this](int count) { startLoop(count); }, [this] { step(); }};
    }

private:
    void startLoop(int count)
    {
        pause(PauseMs);
        m_infos->lInfos->setText(QStringLiteral("Mise à jour en cours ..."));
        m_infos->pBar->setRange(0, std::max(count, 1));
        m_infos->pBar->setValue(0);
        m_infos->pBar->show();
        TfrmInfos::ProcessMessages();
    }

    void step()
    {
        m_infos->StepIt();
    }

    static void pause(int ms)
    {
        QElapsedTimer t;
        t.start();
        do {
            TfrmInfos::ProcessMessages();
            if (t.elapsed() < ms)
                QThread::msleep(std::min<qint64>(20, ms - t.elapsed()));
        } while (t.elapsed() < ms);
    }

    std::optional<WaitCursor> m_wait;
    std::unique_ptr<TfrmInfos> m_infos;
};

// Runs a recount as one unit: the clean-up and the new stocks are stored together or not
// at all, so that a refusal anywhere leaves every stock as it was (the clean-up's
// deletions move the fuel stocks through the triggers). Either way the user reads one
// message.
bool guarded(QWidget *owner, const std::function<void(Run &)> &body)
{
    Run run(owner);
    return DM->WriteAndCommit([&] {
        const auto closed = qScopeGuard([&] { run.close(); });
        body(run);
    });
}

} // namespace

bool RecountFuelStock(QWidget *owner)
{
    return guarded(owner, [](Run &run) {
        Stock stock(DM->db());
        stock.CleanUpBeforeFuelRecount();
        stock.RecountFuelStock(run.progress());
    });
}

bool RecountArticleStock(QWidget *owner)
{
    return guarded(owner, [](Run &run) {
        Stock stock(DM->db());
        stock.CleanUpBeforeArticleRecount();
        stock.RecountArticleStock(run.progress());
    });
}

} // namespace StockRecount
