// The money of the station's days: what the attendant groups and the customers handed in
// and what was spent, summed by group, by customer and by the kind of payment, and each
// fuel's stock movement of a day, as the payments register and the attendants' recap
// print them.
//
//   const PaymentsRegisterSums sums = PaymentsRegisterOf(db, day);
#pragma once

#include "kernel/Amount.h"
#include "kernel/db/DataSet.h"
#include "rules/StationDay.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

class Database;

// One line of the register: who or what, and the amount.
struct RegisterSum {
    qint64 id = -1;   // the attendant group or the customer; -1 for an expense
    QString name;     // the group's attendants, the customer's name or the expense's label
    Amount amount;
};

// The day's lines of the payments register, each list in its order.
struct PaymentsRegisterSums {
    QVector<RegisterSum> attendantGroups;  // every payment of the day by group
    QVector<RegisterSum> customers;        // every payment of the day by customer
    QVector<RegisterSum> expenses;         // one line per expense
};
PaymentsRegisterSums PaymentsRegisterOf(Database &db, const QDate &day);

// An attendant group's hand-in of a day: cash (pkCash), vouchers (pkVoucher) and deferred
// payments (pkDeferred).
struct GroupDayPayments {
    QVector<Amount> cash;  // in the order handed in
    struct Vouchers {
        Amount value;      // the voucher kind's face value
        Amount amount;     // the amounts recorded for the kind
    };
    QVector<Vouchers> vouchers;  // by voucher kind
    Amount vouchersTotal;        // every voucher kind
    DataSet terms;               // MONTANT and LIBELLE (the term account), in the order handed in
};
GroupDayPayments GroupDayPaymentsOf(Database &db, qint64 group, const QDate &day);

// A customer's cash payments of a day (cheques left out), in the order read.
QVector<Amount> CustomerDayCash(Database &db, qint64 customer, const QDate &day);

// An attendant group's hand-ins over a period by kind (GroupPaymentKind): a kind without a
// payment has none; a kind beyond them counts in the total only.
struct GroupHandIn {
    std::array<std::optional<Amount>, PaymentKinds> byKind;
    Amount total;
};
GroupHandIn GroupHandInOf(Database &db, qint64 group, const QDate &from, const QDate &to);

// The attendants' recap: a group's line prints when the group handed in more than nothing
// over the period; the general line adds up the lines that print, and only those, kind by
// kind (a kind without a payment counting 0).
bool PrintsInRecap(const GroupHandIn &handIn);
struct RecapTotals {
    std::array<Amount, PaymentKinds> byKind{};
    Amount total;
};
RecapTotals RecapGeneralLine(const QVector<GroupHandIn> &groups);

// A fuel's stock on a day, in whole litres: before the day, bought that day (the purchase
// lines' hectolitres made litres, cut), sold by its meters, and at the end of the day (its
// adjustments included).
struct FuelDayStock {
    qint64 opening = 0, delivered = 0, sold = 0, closing = 0;
};
FuelDayStock FuelDayStockOf(Database &db, qint64 fuelId, const QDate &day, int exerciseYear);
