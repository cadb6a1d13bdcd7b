// The session's boxes, its forced log-off's warning and the action that frames it, put on
// screen here (see session/Telling.h). Handed over while the program loads, before
// anything runs.
#include "session/DataModule.h"
#include "session/Telling.h"
#include "ui/ActionGate.h"
#include "ui/Messages.h"
#include "ui/frmInfos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <memory>

namespace {

// Waits `ms` while window messages keep running, as the warning's pauses do.
void pauseWithMessages(int ms)
{
    QElapsedTimer t;
    t.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (t.elapsed() < ms)
            QThread::msleep(qMin<qint64>(10, ms - t.elapsed()));
    } while (t.elapsed() < ms);
}

void logOffWarning(const QString &requester)
{
    auto infos = std::make_unique<TfrmInfos>();
    infos->lInfos->setText(QStringLiteral("Vous serez déconnecté dans quelques secondes !\nAction déclenchée par : ")
                           + requester);
    infos->pBar->hide();
    infos->show();
    const QPalette normal = infos->lInfos->palette();
    QPalette red = normal;
    red.setColor(QPalette::WindowText, Qt::red);
    for (int i = 0; i < 9; ++i) {
        infos->lInfos->setPalette(red);
        pauseWithMessages(TDM::BlinkOnMs);
        infos->lInfos->setPalette(normal);
        pauseWithMessages(TDM::BlinkOffMs);
    }
}

[[maybe_unused]] const bool g_handedOver = [] {
    Telling::Hooks h;
    h.error = [](const QString &message) { ShowError(message); };
    h.notSaved = [](const QString &serverMessage, bool typingKept) { ShowNotSaved(serverMessage, typingKept); };
    h.warning = [](const QString &message) { ShowMessageBox(message, mtWarning, mbOK); };
    h.information = [](const QString &message) { ShowMessageBox(message, mtInformation, mbOK); };
    h.question = [](const QString &message) { return ShowMessageBox(message, mtWarning, mbYes | mbNo) == mrYes; };
    h.asOneAction = [](const std::function<void()> &work) {
        const ActionGate::ActionScope action;
        work();
    };
    h.logOffWarning = logOffWarning;
    Telling::Install(h);
    return true;
}();

} // namespace
