#include "core/DeskTools.h"

#include "core/Messages.h"
#include "core/frmCalendar.h"
#include "platform/Calculator.h"

void RunCalculator()
{
    if (!Calculator::StartDetached())
        ShowSystemError(QStringLiteral("Le fichier : 'Calc.exe' est introuvable."));
}

bool ShowDeskCalendar()
{
    if (TfrmCalendar::OpenCalendar())
        return false;
    // Owned by the application: it stays beside the windows that opened it.
    auto *calendar = new TfrmCalendar(nullptr);
    calendar->ShowModeless();
    return true;
}
