/*
 * Maps F5 to a detached calculator and F6 to a modeless calendar, with Handle choosing between
 * them from the key and its modifiers.
 */
#include "forms/DeskKeys.h"

#include "ui/Messages.h"
#include "forms/frmCalendar.h"
#include "platform/Calculator.h"

namespace DeskKeys {

void RunCalculator()
{
    if (!Calculator::StartDetached())
        ShowSystemError(QStringLiteral("Le fichier : 'Calc.exe' est introuvable."));
}

bool ShowCalendar()
{
    if (TfrmCalendar::OpenCalendar())
        return false;
    // Owned by the application: it outlives nothing but stays beside the other windows.
    auto *calendar = new TfrmCalendar(nullptr);
    calendar->ShowModeless();
    return true;
}

bool Handle(int key, Qt::KeyboardModifiers mods)
{
    // Keypad and Meta modifiers are not tested, so they do not stop a key here.
    if (mods & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier))
        return false;
    if (key == Qt::Key_F5) {
        RunCalculator();
        // True even when the calculator failed to start, since the error was already shown.
        return true;
    }
    // With a calendar already open this gives false, the same result as for a key not served here.
    if (key == Qt::Key_F6)
        return ShowCalendar();
    return false;
}

} // namespace DeskKeys
