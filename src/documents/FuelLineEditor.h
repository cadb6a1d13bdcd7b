// The fuel line dialog, which a sales invoice opens on its fuel lines: it belongs to the
// station, above this floor, so the station registers from its own file how it is run.
#pragma once

#include "kernel/Amount.h"

#include <QString>

class QWidget;

// The fuel line to correct and the document it stands in.
struct FuelLineEdit {
    qint64 documentId = -1;
    QString headerTable, lineTable;
    qint64 clientId = -1;
    qint64 fuelId = -1;
    Amount amount;
    int lineNumber = 0;
};

// Runs the dialog on the line; true when it rewrote the line.
using FuelLineEditor = bool (*)(QWidget *owner, const FuelLineEdit &line);
bool RegisterFuelLineEditor(FuelLineEditor editor);
// The registered dialog on `line`; false, and nothing shown, while none is registered.
bool EditFuelLine(QWidget *owner, const FuelLineEdit &line);
