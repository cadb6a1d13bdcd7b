/*
 * Lets a dialog be registered as one function pointer; the function-local static exists from its
 * first use, even when registration runs during static initialisation.
 */
#include "documents/FuelLineEditor.h"


namespace {

FuelLineEditor &Registered()
{
    static FuelLineEditor editor = nullptr;
    return editor;
}

} // namespace

bool RegisterFuelLineEditor(FuelLineEditor editor)
{
    Registered() = editor;
    return true;
}

bool EditFuelLine(QWidget *owner, const FuelLineEdit &line, const FuelLineStore &store)
{
    const FuelLineEditor editor = Registered();
    return editor && editor(owner, line, store);
}
