// The payments a customer makes (FVCR) or that are made to a supplier (FVFR): those typed
// by hand, which the payment windows write, change and delete, beside those an invoice
// generates, which only their invoice changes. Both sides are one design on two tables; a
// customer's cheque also carries its number and bank.
//
//   PartnerPayments payments(db, PaymentSide::Customer);
//   const qint64 id = payments.Write(stamp, true, newId, typed);   // PaymentRefusal when refused
//   payments.Delete(id);                                     // RowChangedElsewhere when gone
#pragma once

#include "rules/Refusal.h"
#include "rules/Stamp.h"
#include "kernel/Amount.h"
#include "kernel/db/RowWrite.h"

#include <QDate>
#include <QString>
#include <QVariant>

class Database;
class Field;

enum class PaymentSide { Customer, Supplier };

// Where a side's payments are stored: the table, its key, partner, date and time columns,
// and the column that marks a generated payment with what a manual one holds there.
struct PaymentColumns {
    QString table;     // FVCR, FVFR
    QString key;       // ID_VCR, ID_VFR
    QString partner;   // ID_CLIENT, ID_FOUR
    QString date;      // DATE_VCR, DATE_VFR
    QString time;      // TIME_VCR, TIME_VFR
    QString mark;      // ID_FACT (-1 manual, else the invoice), ID (empty manual, else "H" + number)
    QVariant manualMark;
    bool chequeDetails = false;   // NO_CHQ and BNQ beside the cheque mark
};
PaymentColumns PaymentColumnsOf(PaymentSide side);
// Whether a payment's mark names what generated it: an invoice's id (0 or more) on the
// customer side, a text on the supplier side.
bool IsGeneratedPayment(PaymentSide side, const Field &mark);

// A payment as typed by hand.
struct ManualPayment {
    qint64 partnerId = -1;   // a new payment's partner; a changed one keeps its own
    QDate date;
    QString label;
    Amount amount;
    bool cheque = false;
    QString chequeNumber, bank;   // the customer side's, for a cheque
};

// A payment typed refused: nothing was written; `box` names what the user must look at.
struct PaymentBoxes {
    enum Box { Date, PaymentAmount, ChequeNumber, Bank };
};
using PaymentRefusal = Refusal<PaymentBoxes>;

class PartnerPayments {
public:
    PartnerPayments(Database &db, PaymentSide side) : m_db(db), m_side(side) {}

    // The refusals in the order the user meets them: a date outside the exercise, an
    // amount of 0, a customer's cheque without its number, then without its bank. Throws
    // PaymentRefusal.
    static void Check(PaymentSide side, const ManualPayment &payment, int exerciseYear);
    // The columns a rewrite writes back from what the user typed on this side: what the
    // window read of them is handed to Write and Delete.
    static QStringList WrittenColumns(PaymentSide side);
    // Checks against the stamp's exercise year, then stores a new manual payment under `id`
    // or rewrites the payment `id` (not its partner nor its mark), stamped with the stamp's
    // time, user and day; amounts are kept to 2 decimals, a cash payment carries no cheque
    // number or bank. A payment another station changed (by `asRead`) or deleted meanwhile
    // makes the rewrite fail (RowChangedElsewhere). No commit. Returns the key.
    qint64 Write(const Stamp &stamp, bool insert, qint64 id, const ManualPayment &payment,
                 const RowAsRead &asRead = {});
    // Deletes the payment `id`; one another station changed (by `asRead`) or deleted
    // meanwhile makes it fail (RowChangedElsewhere). No commit.
    void Delete(qint64 id, const RowAsRead &asRead = {});

private:
    Database &m_db;
    PaymentSide m_side;
};
