// Entry point of every test executable: an offscreen application (the program's own, so
// exceptions and keys are handled as in the program) with the program's formats,
// and the modal seam scripted so that no window waits for a person.
#include "app/Application.h"
#include "kernel/Clock.h"
#include "kernel/Format.h"
#include "kernel/Modal.h"
#include "support/TestSupport.h"

#include <QApplication>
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

} // namespace

int main(int argc, char **argv)
{
    g_previousHandler = qInstallMessageHandler(quietHandler);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    SetFrenchFormats();
    Modal::setScripted(true);
    // Every test starts on one fixed day, whatever the machine's date: a test that needs
    // another day sets the clock itself.
    SetClock(QDateTime(test::testDay(), QTime(10, 0)));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
