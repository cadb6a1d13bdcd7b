// A fuel's stock over a period: the general inventory's line (the stock before the period,
// the litres in and out, the stock at its end) and the stock card (every movement in time
// order with its running balance from the stock before the period).
//
//   const FuelPeriodLine line = FuelPeriod(db, fuelId, from, to, opening);
//   const FuelStockCard card = ReadFuelStockCard(db, fuelId, from, to, opening, TimeNow());
#pragma once

#include "kernel/Amount.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QTime>
#include <QVector>
#include <functional>

class Database;

// The condition selecting a fuel's adjustments (":ID_CARB" the fuel) over its current tanks.
extern const QString TanksOfFuel;

// One fuel's line of the general inventory, in litres.
struct FuelPeriodLine {
    Amount opening;  // the stock before the period, as the caller counts it
    Amount in;       // adjustments that add, purchase lines (hectolitres made litres)
    Amount out;      // adjustments that remove (as a positive quantity), meter readings
    Amount closing() const { return opening + in - out; }
};

// The fuel's litres in and out over [from, to], after `opening`.
FuelPeriodLine FuelPeriod(Database &db, qint64 fuelId, const QDate &from, const QDate &to, Amount opening);

// The quantity of the fuel's opening stock row (the first one met), as the stock triggers
// name the fuel (ID_ART); 0 without one.
Amount FuelOpeningRow(Database &db, qint64 fuelId);

// A row of the stock card. The piece is "S" and the adjustment's key, "H" and the purchase
// invoice's number, "V" and the reading's key, or empty for the stock before the period.
struct StockCardRow {
    qint64 id = 0;      // the order the rows were made in, with a gap before each group
    // Unique in a card, whatever was added to the period since: "S" and the adjustment's
    // key, "H" and the purchase line's invoice and number, "V" and the reading's key;
    // empty for the opening stock.
    QString key;
    QDate date;
    QTime time;         // none: first in its day
    QString piece, label;
    Amount in, out;             // litres
    Amount moneyIn, moneyOut;   // a meter's litres, repeated
    Amount balance;             // the stock after this row
};

// The litres in and out of a card's rows, and the stock they leave.
struct StockTotals {
    Amount in, out;
    void add(Amount litresIn, Amount litresOut)
    {
        in += litresIn;
        out += litresOut;
    }
    Amount closing() const { return in - out; }
};

struct FuelStockCard {
    QVector<StockCardRow> rows;  // in time order
    StockTotals totals;          // the stock before the period counts in them
};

// The card of `rows` as made: ordered by date, time of day (none first) and the order they
// were made in, each with the stock after it, and the totals.
FuelStockCard RunStockCard(QVector<StockCardRow> rows);

// What a card's reading tells as it goes: each group of rows with its count, then each row.
enum class StockCardGroup { Adjustments, Purchases, Readings };
struct StockCardProgress {
    std::function<void(StockCardGroup group, int count)> group;
    std::function<void()> step;
};

// The card of the fuel over [from, to]: a row for the stock before the period (`opening`,
// when not zero, dated the day before), the adjustments of its tanks, its purchase lines
// and the readings of its meters in the order entered. The rows without a time of their
// own (the opening, the adjustments) take `builtAt`.
FuelStockCard ReadFuelStockCard(Database &db, qint64 fuelId, const QDate &from, const QDate &to, Amount opening,
                                const QTime &builtAt, const StockCardProgress &progress = {});

// Whether a tank of `volume` litres holding `stock` overflows when a line that had put
// `before` litres in it puts `after` instead.
bool OverfillsTank(Amount volume, Amount stock, Amount before, Amount after);

// One line of a supplier's fuel deliveries: a fuel line of one of its fuel purchase
// invoices, or the invoice alone when it has no fuel line.
struct FuelDeliveryLine {
    qint64 invoiceId = 0;
    QString number;
    QDate date;
    QString cheque, notes;
    qint64 fuelId = -1;  // -1: an invoice without a fuel line
    qint64 litres = 0;   // the line's hectolitres as whole litres, the decimals cut
    bool firstOfInvoice = false;  // the invoice's total shows and counts on this line only
    Amount invoiceTotal;          // excluding tax, tax and stamp
};

// A supplier's fuel deliveries over a period, in the order of the invoices (date, number)
// and of their lines; the litres of each fuel and the invoices' total, each invoice counted
// once, its article purchases among them with no litres.
struct FuelDeliveries {
    QVector<FuelDeliveryLine> lines;
    QHash<qint64, qint64> litres;  // by fuel
    Amount invoices;
    qint64 litresOf(qint64 fuelId) const { return litres.value(fuelId, 0); }
};
FuelDeliveries FuelDeliveriesOf(Database &db, qint64 supplierId, const QDate &from, const QDate &to);
