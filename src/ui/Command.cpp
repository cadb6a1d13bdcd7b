#include "ui/Command.h"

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
    try {
        f();
        return true;
    } catch (...) {
        // Showing the message must not bring the program down either.
        try {
            ShowCurrentException();
        } catch (...) {
        }
        return false;
    }
}
