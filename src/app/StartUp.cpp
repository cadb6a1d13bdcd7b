#include "app/StartUp.h"

#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <memory>

namespace {

// Qt's own dialogs (files and folders, printing, colours) and its standard buttons speak
// French, as in any French desktop program. Without the translations installed they stay
// in English, and the program goes on.
void LoadQtTranslations()
{
    static bool loaded = false;
    if (loaded)
        return;
    auto *qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qt"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
        loaded = true;
    } else {
        delete qt;
    }
}

} // namespace

TfrmMain *StartProgram(const StartUpOptions &options)
{
    SetFrenchFormats();
    LoadQtTranslations();
    AppTitle = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral(" v. ")
               + FileVersionText(QCoreApplication::applicationFilePath(), QStringLiteral("%d.%d.%d.%d"));

    // The configuration first, so that the database starts opening while the splash shows
    // and the main window is built: the engine's start is most of the wait.
    if (!TfrmMain::ReadConfiguration())
        return nullptr;
    auto opening = std::make_unique<TDM>();
    if (options.openDatabase)
        opening->StartOpening();

    if (options.splashMs > 0) {
        auto *splash = new TfrmSplash;
        splash->show();
        splash->repaint();
        QApplication::processEvents();
        QThread::msleep(options.splashMs);
        delete splash;
        QApplication::processEvents();
    }

    // The application title ("Gestion de la station service") is what the message boxes
    // of the custom type show; Qt would append a display name to every window title, so
    // it is kept as a constant rather than set on the application.

    auto *main = new TfrmMain;
    if (!main->Prepared()) {
        delete main;
        return nullptr;
    }
    TDM *dm = opening.release();
    dm->setParent(main);
    // A forced log-off closes the main window 3000 ms after the user was warned.
    QObject::connect(dm, &TDM::DisconnectRequested, main->Disconnect_Timer, qOverload<>(&QTimer::start));
    if (options.openDatabase)
        dm->DataModuleCreate();
    if (options.showMain) {
        // Without a window manager (a bare X server) maximising does nothing: start at the
        // screen's size so the window fills it either way.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            main->setGeometry(screen->availableGeometry());
        main->showMaximized();
    }
    return main;
}
