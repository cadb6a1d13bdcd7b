// The remittance slips: the fuel vouchers the attendants handed in over a period, passed on
// to a supplier who deducts their value from one of its invoices. A slip's header (FENT_B)
// holds its number, date, supplier, period and deduction; its lines (FDET_B) the vouchers of
// the period by kind, and its MONTANT their total. None of the writes commits: the caller's
// unit (TDM::WriteAndCommit) holds one user action, all of it or nothing.
//
//   RemittanceSlips slips(DM->db());
//   SlipValues v = ...;                       // what the user typed
//   slips.CheckHeader(v);                     // SlipRefusal when a rule refuses
//   slips.CheckDeduction(v);
//   DM->WriteAndCommit([&] { v.id = slips.Save(stamp, v, insert); });
#pragma once

#include "rules/Refusal.h"
#include "rules/Stamp.h"
#include "kernel/Amount.h"
#include "kernel/db/RowWrite.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class Database;

// SlipValues::status
enum SlipStatus { ssDeducted = 0, ssNotDeducted = 1 };

// A rule of the slips refused what was typed: nothing was written. `box` says which value
// the user must look at again.
struct SlipBoxes {
    enum Box { Number, Date, PeriodStart, PeriodEnd, Supplier, Status, DeductionDate };
};
using SlipRefusal = Refusal<SlipBoxes>;

// A slip's header as the user typed it.
struct SlipValues {
    qint64 id = -1;            // the slip saved; -1 for a new one
    QString number;            // padded to SlipNumberWidth (PaddedSlipNumber)
    // A new slip's number left as proposed: it is drawn again at the insert, another
    // station may have taken it meanwhile, so it is never refused as taken.
    bool proposedNumber = false;
    QDate date, start, end;    // invalid when what was typed is no date
    qint64 supplierId = -1;    // -1 when none was chosen
    int status = -1;           // SlipStatus, -1 none
    QString deductionInvoice;  // the supplier invoice it was deducted on
    QDate deducted;            // the deduction's day, only for a deducted slip
    QString note;
};

// A slip numbered below another one yet dated after it.
struct SlipOutOfOrder {
    QString number;
    QDate date;
};

// Slip numbers are stored padded with "0" to this width: they compare as text (the next
// number, paging, the chronology check), which agrees with their order only at one width.
constexpr int SlipNumberWidth = 7;
QString PaddedSlipNumber(const QString &number);

class RemittanceSlips {
public:
    explicit RemittanceSlips(Database &db) : m_db(db) {}

    // The number a new slip is proposed: the highest plus 10, padded.
    QString NextNumber();
    // Whether another slip than `id` has the number.
    bool NumberTaken(qint64 id, const QString &number);
    // The key of the slip before ("P"), after ("N"), first ("F") or last ("L") by number
    // from `number`; 0 when there is none.
    int Neighbour(const QString &number, const QString &direction);
    // Whether another slip's period touches start..end (`id` is the slip being saved).
    bool PeriodIsFree(qint64 id, const QDate &start, const QDate &end);
    // The first slip numbered below `number` but dated after `date`: the user is asked
    // whether to go on.
    std::optional<SlipOutOfOrder> NumberedBeforeButLater(const QString &number, const QDate &date);

    // The checks of the number, the date and the period, in that order; throws SlipRefusal.
    void CheckHeader(const SlipValues &v);
    // The checks of the supplier, the status and, for a deducted slip, its day; throws
    // SlipRefusal.
    void CheckDeduction(const SlipValues &v);
    // Their refusal of a date that is none, in the box of the slip's date, of its period's
    // start or end, or of its deduction.
    static QString DateRefusedMessage(SlipRefusal::Box box);

    // The columns of a slip's header, and of one of its lines, that a rewrite writes back
    // from what the user typed: what the window read of them is handed to the writes below.
    // The header's total is its lines'.
    static QStringList HeaderColumns();
    static QStringList LineColumns();

    // Inserts the slip (a new key, and the next free number: another station may take one
    // meanwhile, and the next is tried, each told to `numbered` before it is written) or
    // rewrites the slip `v.id`; then its lines are built from the period's vouchers. A
    // slip to rewrite that another station deleted or changed (by `asRead`, what the
    // window read of its header) meanwhile makes it fail (RowChangedElsewhere). A slip not
    // deducted keeps no deduction. The header is signed with the stamp's user and day.
    // Returns the slip's key.
    qint64 Save(const Stamp &stamp, const SlipValues &v, bool insert, const RowAsRead &asRead = {},
                const std::function<void(const QString &)> &numbered = {});
    // Replaces the slip's lines by the vouchers handed in with the attendants' voucher
    // payments dated start..end, and its total by theirs.
    void BuildLines(qint64 id, const QDate &start, const QDate &end);
    // Writes the sum of the slip's lines (count times value) into its MONTANT and returns it.
    Amount StoreTotal(qint64 id);
    // Corrects the count and value of the slip's line of voucher kind `kind`; returns the
    // slip's new total. A line deleted or changed (by `asRead`) elsewhere makes it fail
    // (RowChangedElsewhere).
    Amount ChangeLine(qint64 id, qint64 kind, qint64 count, Amount value, const RowAsRead &asRead = {});
    // Deletes the slip's line of voucher kind `kind`; returns the slip's new total. The
    // same failure as ChangeLine's.
    Amount DeleteLine(qint64 id, qint64 kind, const RowAsRead &asRead = {});
    // Deletes the slip: its lines, then its header; a header another station deleted or
    // changed (by `asRead`) meanwhile makes it fail (RowChangedElsewhere).
    void Delete(qint64 id, const RowAsRead &asRead = {});

private:
    Database &m_db;
};
