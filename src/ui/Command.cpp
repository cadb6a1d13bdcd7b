#include "ui/Command.h"
#include "ui/ActionGate.h"
#include "kernel/Notices.h"

#include "ui/Messages.h"
#include "kernel/db/DbError.h"

#include <QString>

void Abort()
{
    throw AbortCommand();
}

void ShowCurrentException()
{
    try {
        throw;
    } catch (const AbortCommand &) {
    } catch (const DbError &e) {
        ShowError(UserText(e));
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        ShowError(text.isEmpty() ? QStringLiteral("Erreur inattendue.") : text);
    } catch (...) {
        ShowError(QStringLiteral("Erreur inattendue."));
    }
}

bool RunCommand(const std::function<void()> &f)
{
    // The notes of the user's action are told once it has ended whole: the commands it runs
    // inside (a dialog's buttons, a reload) are parts of it.
    static int depth = 0;
    // From here until the outcome is told, a click or a key runs nothing (ui/ActionGate.h).
    const ActionGate::ActionScope action;
    const auto tellAtTheEnd = [] {
        if (depth == 0)
            TellNotes();
    };
    try {
        ++depth;
        f();
        --depth;
        tellAtTheEnd();
        return true;
    } catch (...) {
        --depth;
        // Showing the message must not bring the program down either.
        try {
            tellAtTheEnd();
            ShowCurrentException();
        } catch (...) {
        }
        return false;
    }
}

void TellNotes()
{
    for (const QString &note : Notices::TakeNotes())
        ShowSystemError(note);
}
