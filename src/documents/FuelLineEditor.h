// The fuel line dialog, which a sales invoice opens on its fuel lines: it belongs to the
// station, above this floor, so the station registers from its own file how it is run.
#pragma once

#include "kernel/Amount.h"
#include "rules/Documents.h"

#include <QString>
#include <functional>

class Database;
class QWidget;

// The fuel line to correct and the document it stands in.
struct FuelLineEdit {
    qint64 documentId = -1;
    DocumentKind kind = DocumentKind::SalesInvoice;
    qint64 clientId = -1;
    qint64 fuelId = -1;
    Amount amount;
    int lineNumber = 0;
};

// What the dialog gives back for the document's window to write: the fuel the line now
// holds, with the fuel's rate, and the amount of money taken.
struct FuelLineChange {
    qint64 fuelId = -1;
    Amount amount;
    Amount rate;
    QString fuelLabel;
};

// Writes the change in the unit of the document's window; false when the database refused
// it (the user has been told).
using FuelLineStore = std::function<bool(const FuelLineChange &)>;
// Runs the dialog on the line. "Valider" hands the change to `store`; a refused change
// keeps the dialog open with what was typed. Whether a change was stored.
using FuelLineEditor = bool (*)(QWidget *owner, const FuelLineEdit &line, const FuelLineStore &store);
bool RegisterFuelLineEditor(FuelLineEditor editor);
// The registered dialog on `line`; nothing stored, and nothing shown, while none is registered.
bool EditFuelLine(QWidget *owner, const FuelLineEdit &line, const FuelLineStore &store);
