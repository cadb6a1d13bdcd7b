// The fuel line dialog, which a sales invoice opens on its fuel lines: it belongs to the
// station, above this floor, so the station registers from its own file how it is run.
#pragma once

#include "kernel/Amount.h"

#include <QString>
#include <optional>

class Database;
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

// What the dialog gives back for the document's window to write: the fuel the line now
// holds, with the fuel's rate, and the amount of money taken.
struct FuelLineChange {
    qint64 fuelId = -1;
    Amount amount;
    Amount rate;
    QString fuelLabel;
};

// Rewrites the fuel line `line` names as one unit of `change.fuelId` at `change.amount`,
// taxed at the fuel's rate (an invoice's line takes the fuel's name too). No commit.
void WriteFuelLineChange(Database &db, const FuelLineEdit &line, const FuelLineChange &change);

// Runs the dialog on the line; the change accepted, or none.
using FuelLineEditor = std::optional<FuelLineChange> (*)(QWidget *owner, const FuelLineEdit &line);
bool RegisterFuelLineEditor(FuelLineEditor editor);
// The registered dialog on `line`; none, and nothing shown, while none is registered.
std::optional<FuelLineChange> EditFuelLine(QWidget *owner, const FuelLineEdit &line);
