/*
 * Installs the program-wide hooks once, at construction, then runs event delivery inside a
 * catch-all so that a handler's exception does not unwind into Qt's event loop.
 */
#include "app/Application.h"

#include "app/ConnectionMessages.h"
#include "kernel/db/ConnectionWording.h"
#include "forms/BaseForm.h"
#include "ui/ActionGate.h"
#include "ui/Command.h"

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    InstallWindowKeys();
    ActionGate::Install();
    SetConnectionWording(ConnectionFailureMessage);
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Showing the error can itself throw; that second exception is dropped, because nothing
        // may leave this function.
        try {
            ShowCurrentException();
        } catch (...) {
        }
        return true;  // handled: the user has been told
    }
}
