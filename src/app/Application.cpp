#include "core/Application.h"

#include "core/BaseForm.h"
#include "core/Command.h"

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    InstallWindowKeys();
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        try {
            ShowCurrentException();
        } catch (...) {
        }
        return true;  // handled: the user has been told
    }
}
