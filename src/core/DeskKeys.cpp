/*
 * Turns F5 into the calculator and F6 into the calendar. Handle returns true only when it used the
 * key, so its caller can pass other keys on.
 */
#include "core/DeskKeys.h"

#include "core/Messages.h"
#include "core/frmCalendar.h"
#include "platform/Calculator.h"

namespace DeskKeys {

void RunCalculator()
{
    if (!Calculator::StartDetached())
        ShowSystemError(QStringLiteral("Le fichier : 'Calc.exe' est introuvable."));
}

void ShowCalendar()
{
    // Owned by the application: it outlives nothing but stays beside the other windows.
    auto *calendar = new TfrmCalendar(nullptr);
    calendar->ShowModeless();
}

bool Handle(int key, Qt::KeyboardModifiers mods)
{
    if (mods & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier))
        return false;
    if (key == Qt::Key_F5) {
        RunCalculator();
        return true;
    }
    if (key == Qt::Key_F6) {
        // With a calendar already open F6 counts as unused, and no second one is created.
        if (TfrmCalendar::OpenCalendar())
            return false;
        ShowCalendar();
        return true;
    }
    return false;
}

} // namespace DeskKeys
