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
#include <QHash>
#include <QString>
#include <QVector>
#include <array>
#include <optional>
#include <utility>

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
// lines' hectolitres made litres, cut), sold by its meters, and at the end of the day: the
// first plus what was bought less what was sold (the day's adjustments count from the next
// day's opening).
struct FuelDayStock {
    qint64 opening = 0, delivered = 0, sold = 0, closing = 0;
};
FuelDayStock FuelDayStockOf(Database &db, qint64 fuelId, const QDate &day, int exerciseYear);

// The day's recap: a group's line, what it sold (its readings at their price), the cash it
// handed in and all it handed in, and how much more it handed in than it sold.
struct RecapGroupLine {
    qint64 group = -1;
    QString label;  // the group's attendants
    Amount sold, cash, handedIn;
    Amount difference() const { return handedIn - sold; }
};
// Every group that sold (a reading of some litres) or handed in that day, in the order of
// their labels (by number where two read the same).
QVector<RecapGroupLine> RecapGroupsOf(Database &db, const QDate &day);
// The fuel families sold that day (a reading of some litres), by name: id and name.
QVector<std::pair<qint64, QString>> FamiliesSoldOn(Database &db, const QDate &day);
// What each group sold of a family that day (`sold` only), in the order of their labels.
QVector<RecapGroupLine> FamilySoldOn(Database &db, const QDate &day, qint64 family);
// The day's money: the readings' gross amount, the groups' cash and their other payments,
// the customers' payments and the expenses; what is left of it in cash.
struct DayMoney {
    Amount gross, cash, others, customers, expenses;
    Amount net() const { return cash + customers - expenses; }
};
DayMoney DayMoneyOf(Database &db, const QDate &day);

// The takings of the attendant groups over a period: for each group that sold or handed
// in, by number, the amount of its readings (`sales`) against what it handed in
// (`payments`), and the same of them all.
struct GroupTakings {
    qint64 group = -1;
    DayFigures figures;
};
struct PeriodTakings {
    QVector<GroupTakings> groups;
    DayFigures total;
};
PeriodTakings TakingsOf(Database &db, const QDate &from, const QDate &to);

// The turnover print: each fuel's whole litres of a day, read through its meters' tanks (a
// fuel not sold that day has none).
QHash<qint64, qint64> FuelLitresOfDay(Database &db, const QDate &day);
// The fuels the print shows, each at its sale price: their litres over the period (each
// day's whole litres added up), their amount at that price, and the general total of them.
struct FuelPrice {
    qint64 fuel = -1;
    Amount price;
};
struct FuelSales {
    qint64 litres = 0;
    Amount amount;
};
struct PeriodFuelSales {
    QVector<FuelSales> fuels;  // in the order of the fuels given
    Amount general;
};
PeriodFuelSales FuelSalesOf(Database &db, const QVector<FuelPrice> &fuels, const QDate &from, const QDate &to);
