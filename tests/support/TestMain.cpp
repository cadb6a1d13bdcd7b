// Entry point of every test executable: an offscreen application (the program's own, so
// exceptions and keys are handled as in the program) with the program's formats,
// and the modal seam scripted so that no window waits for a person.
#include "kernel/db/ProgrammingError.h"
#include "app/Application.h"
#include "kernel/Clock.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "ui/Modal.h"
#include "support/NoUnitLeftOpen.h"
#include "support/SkippedTests.h"
#include "support/TestEngine.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QWidget>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

QtMessageHandler g_previousHandler = nullptr;

// The offscreen platform says at every window that it cannot raise or size it: noise.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    if (msg.startsWith(QLatin1String("This plugin does not support")) || msg.startsWith(QLatin1String("QStandardPaths:")))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, msg);
    else
        fprintf(stderr, "%s\n", qPrintable(msg));
}

// Whether the program's connection holds a writing transaction, or runs a unit that
// will: either way, other stations' record versions and rows wait on it.
bool HoldsAUnit()
{
    return DM && (DM->db().inTransaction() || DM->db().unitRunning());
}

// A window or message that shows while the program's connection holds a writing
// transaction holds it for as long as the person takes to read and answer: the program
// ends its unit before asking or telling, or asks before the unit starts.
void FailWhenAUnitIsHeld(QWidget *w)
{
    if (!HoldsAUnit())
        return;
    QString what = w->objectName() + QStringLiteral(" \"") + w->windowTitle() + u'"';
    if (auto *box = qobject_cast<QMessageBox *>(w))
        what += QStringLiteral(": ") + box->text();
    else if (auto *label = w->findChild<QLabel *>(QStringLiteral("lError")))
        what += QStringLiteral(": ") + label->text();
    ADD_FAILURE() << "shown while the program's connection holds a writing transaction: " << what.toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    test::UsePrivateEngine();
    g_previousHandler = qInstallMessageHandler(quietHandler);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    SetFrenchFormats();
    Modal::setScripted(true);
    // Every test starts on one fixed day, whatever the machine's date: a test that needs
    // another day sets the clock itself.
    SetClock(QDateTime(test::testDay(), QTime(10, 0)));
    Modal::setBeforeShow(FailWhenAUnitIsHeld);
    // A column list naming a column its statement does not read stops the run where it is.
    StopAtProgrammingErrors = true;
    ::testing::InitGoogleTest(&argc, argv);
    auto *held = new test::NoUnitLeftOpen("the program's connection", HoldsAUnit, [] { DM->Rollback(); });
    ::testing::UnitTest::GetInstance()->listeners().Append(held);  // owned by the listeners
    const int result = RUN_ALL_TESTS();
    return test::WithSkipsTold(result != 0 ? result : held->failures != 0 ? 1 : 0);
}
