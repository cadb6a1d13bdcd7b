// The bank deposits (FDEPOT_BNQ): cash taken from the station to a bank, each under the
// bank's receipt number. Receipt numbers are kept as 6 characters padded with "0", so that
// their text order is their number order.
//
//   BankDeposit d;                                  // as typed
//   BankDeposits deposits(db);
//   deposits.CheckReceiptAndDate(d);                // DepositRefusal when a rule refuses
//   deposits.EarlierReceiptDatedLater(d);           // a deposit to ask the user about
//   BankDeposits::CheckDetails(d);
//   deposits.Write(stamp, d);                       // within the caller's unit
#pragma once

#include "rules/Refusal.h"
#include "rules/Stamp.h"
#include "kernel/Amount.h"
#include "kernel/db/RowWrite.h"

#include <QDate>
#include <QString>
#include <optional>

class Database;

// A deposit as typed.
struct BankDeposit {
    qint64 id = -1;   // -1: a new deposit; Write sets the key it is stored under
    QString receipt;  // the receipt number; blanks around it do not count
    QDate date;       // invalid when the date typed does not read as one
    qint64 account = -1;
    QString depositor;
    QString note;
    Amount amount;
};

// A rule that refuses the deposit, with the box it is about.
struct DepositBoxes {
    enum Box { ReceiptBox, DateBox, DepositorBox, AccountBox, AmountBox };
};
using DepositRefusal = Refusal<DepositBoxes>;

// Another deposit, as its receipt number and date.
struct DepositReceipt {
    QString receipt;
    QDate date;
};

class BankDeposits {
public:
    static constexpr int ReceiptLength = 6;

    explicit BankDeposits(Database &db) : m_db(db) {}

    // The receipt number as it is stored: trimmed, padded on the left with "0".
    static QString StoredReceipt(const QString &typed);
    // Refuses a deposit without a receipt number, with one another deposit holds, or
    // without a date.
    void CheckReceiptAndDate(const BankDeposit &d);
    // Its refusal of a date that is none.
    static QString DateRefusedMessage();
    // A deposit with a lower receipt number and a later date, when there is one: the
    // numbers and the dates disagree, which the user may accept.
    std::optional<DepositReceipt> EarlierReceiptDatedLater(const BankDeposit &d);
    // Refuses a deposit without a depositor, without an account, or of no amount or less.
    static void CheckDetails(const BankDeposit &d);
    // The columns a rewrite writes back from what the user typed: what the window read of
    // them is handed to Write and Delete.
    static QStringList WrittenColumns();
    // Checks the deposit as above (the disagreement of numbers and dates aside) and stores
    // it: a new one under a key drawn now and set in `d.id`, else the deposit `d.id`
    // rewritten (RowChangedElsewhere when another station changed, by `asRead`, or
    // deleted it meanwhile). The writer is the stamp's user, the row dated and (a new one)
    // timed by the stamp. Uncommitted.
    void Write(const Stamp &stamp, BankDeposit &d, const RowAsRead &asRead = {});
    // Deletes the deposit `id` (RowChangedElsewhere when it is gone already, or changed
    // since the window read `asRead`). Uncommitted.
    void Delete(qint64 id, const RowAsRead &asRead = {});

private:
    Database &m_db;
};
