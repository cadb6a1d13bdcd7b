// The station's day: per meter, three shift rows (old and new reading, attendant group) from
// which the litres sold follow at the fuel's price with tax; the attendant groups' payments
// of the day, by kind; and the figures set against each other: what was sold, what was paid
// and the difference, for the day and for each group, and the group's counted money beside
// its difference.
//
//   StationDay day(db, shownDay);
//   MeterReadings readings = day.LoadMeter(11);
//   if (readings.shiftsMissing) ... day.MakeMissingShifts(stamp, 11) in the action's unit, then LoadMeter again
//   readings.shifts[0].newReading = 1200;
//   day.PostMeter(stamp, 11, readings);             // in the action's unit; DayRefusal when a check refuses
//   const DayFigures group = day.GroupFigures(2);   // sales, payments, difference
//   StationDay::MoneyLeft(counted, group);          // the line below the money count
#pragma once

#include "rules/Refusal.h"
#include "rules/Stamp.h"
#include "kernel/Amount.h"
#include "kernel/db/RowWrite.h"
#include "kernel/db/Unit.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>
#include <stdexcept>

class Database;

// A rule of the day refused what was typed: nothing was written. `shift` (0..2) and `box`
// say which value the user must look at again; for a payment `shift` is unused.
struct DayBoxes {
    enum Box { OldReading, NewReading, Group, PaymentAmount, ChequeNumber, Bank, Account };
};
class DayRefusal : public Refusal<DayBoxes> {
public:
    DayRefusal(const QString &message, Box box, int shift = 0) : Refusal(message, box), shift(shift) {}
    int shift;
};

// One shift's row of a meter's day.
struct ShiftReading {
    qint64 id = -1;   // ID_INDEX; -1 when the row is missing
    qint64 oldReading = 0;
    qint64 newReading = 0;
    qint64 litres = 0;
    qint64 group = -1;   // ID_GRP_POMPISTE; -1 for none
    // The row's figures as LoadMeter read them: a posting finds the row only while it still
    // holds them, so that another station's posting since is not written over.
    RowAsRead asRead;
};

// A meter's day as stored: its three shifts and the price of its litres (the first shift's).
struct MeterReadings {
    std::array<ShiftReading, 3> shifts;
    Amount price;
    // Whether a shift row of the day is missing (MakeMissingShifts makes them).
    bool shiftsMissing = false;
    qint64 litres() const;
    // The day's litres at its price.
    Amount amount() const;
};

// What was sold against what was paid, for the day or for one group.
struct DayFigures {
    Amount sales;      // litres x price
    Amount payments;   // the payments' amounts
    Amount difference() const { return sales - payments; }
    // The payments cover the sales.
    bool covered() const { return payments >= sales; }
};

// The kinds of payment (TYPE_VCR).
enum GroupPaymentKind { pkCash = 0, pkVoucher = 1, pkDeferred = 2, pkCheque = 3, pkCard = 4 };
constexpr int PaymentKinds = 5;

// One payment of a group's day with its particulars: the vouchers' kind and count, the
// deferred account, the cheque's number and bank, as its kind has them.
struct GroupPayment {
    qint64 id = -1;   // ID_VCR; -1 for a payment not yet written
    bool particulars = false;   // a stored payment's row of particulars was found
    int kind = pkCash;
    Amount amount;
    // The row shows an amount: its cell holds more than nothing or a bare "0". A row that
    // shows one, even "0.00", must carry its cheque's number and bank or its account.
    bool amountShown = false;
    qint64 voucher = -1;   // ID_TAC
    qint64 count = 0;      // NBRE of vouchers
    qint64 account = -1;   // ID_TERME
    QString chequeNumber;
    QString bank;
    // The stored payment's amount and particulars as GroupPayments read them: a save finds
    // the rows only while they still hold them.
    RowAsRead asRead;
    RowAsRead particularsAsRead;
};

class StationDay {
public:
    // The reading columns are 32-bit integers.
    static constexpr qint64 MaxReading = 2147483647;

    StationDay(Database &db, const QDate &day) : m_db(db), m_day(day) {}
    const QDate &day() const { return m_day; }

    // ---- Readings

    // The litres of a shift: none while its new reading is not typed (0), none below its
    // old reading.
    static qint64 ShiftLitres(qint64 oldReading, qint64 newReading);
    // The reading a shift (0..2) starts from: the new reading of the day's last earlier
    // shift that was read, else the first shift's old reading, else (0) the meter's last
    // reading before the day. `meter` -1: no meter, no earlier day.
    qint64 ReadingBefore(int meter, const std::array<ShiftReading, 3> &shifts, int shift) const;
    // The meter's last reading typed before the day; 0 when none. A shift whose new
    // reading was left at 0 is no reading.
    qint64 PreviousReading(int meter) const;
    // The price with tax of the fuel of a tank, to 4 decimals; 0 for a missing tank or fuel.
    Amount FuelPriceWithTax(int tank) const;

    // The meter's day as stored; a missing shift row is an empty shift. A meter deleted
    // meanwhile gives empty shifts, none missing.
    MeterReadings LoadMeter(int meter) const;
    // Makes the meter's missing shift rows of the day, timed and signed by the stamp, in the
    // caller's unit: the three together or none. A meter deleted meanwhile gets none. The
    // meter's row is held until the unit ends: a station making the same day meanwhile
    // waits, then finds the rows made and makes none.
    void MakeMissingShifts(const Stamp &stamp, int meter);
    // The refusals of a posting, in the order the user meets them: a reading the column
    // cannot hold or that is negative, a shift with litres (new reading above the old
    // one; its `litres` are not read) and no group, the same group (or none, -1)
    // on the three shifts, a new reading below its old one. Throws DayRefusal.
    static void CheckReadings(const std::array<ShiftReading, 3> &shifts);
    // Checks, then writes the three shifts with their litres at `price`, timed and signed by
    // the stamp, in the caller's unit, which stores them together or none. A shift row
    // another station changed since it was read (`asRead`) refuses the whole posting
    // (RowChangedElsewhere). The shifts' litres are set to what was posted. The checks
    // refuse before anything is written.
    void PostMeter(const Stamp &stamp, int meter, std::array<ShiftReading, 3> &shifts, const Amount &price);
    // What a posting compares of a shift row: where the row sits and its figures.
    static const QStringList ReadingColumns;
    // Deletes one reading row (the fuel's stock follows through the table's triggers); a
    // row another station deleted meanwhile, or changed from what the deleting window read
    // of ReadingColumns (`asRead`), refuses it. No commit.
    static void DeleteReading(Database &db, qint64 readingId, const RowAsRead &asRead = {});

    // The day's litres per meter.
    QHash<int, qint64> LitresByMeter() const;

    // ---- Payments

    // A group's payments of the day with their particulars, by number.
    QList<GroupPayment> GroupPayments(int group) const;
    // The refusals of a payment as typed: negative, a cheque without number or bank, a
    // deferred payment without account (`whole`: the whole page is saved). Throws
    // DayRefusal; a payment of no amount passes (it is deleted or never written).
    static void CheckPayment(const GroupPayment &payment, bool whole);
    // Writes payments of the group, all in the caller's unit: a new one with its number and
    // particulars (timed and signed by the stamp), a stored one with its new amount and
    // particulars, a stored one of no
    // amount deleted with them. A new payment of no amount writes nothing. A stored one
    // another station changed or deleted since it was read refuses them all (a refusal of
    // CheckPayment too).
    void SavePayments(const Stamp &stamp, int group, const QList<GroupPayment> &payments);
    // What a save compares of a stored payment's row (its particulars aside).
    static const QStringList PaymentColumns;
    // What the payments page shows under each kind's grid: the total of its payments and
    // their count; for vouchers the count is of the vouchers handed in (the payments whose
    // particulars were found), not of the payments. A kind beyond the five counts nowhere.
    struct KindTotal {
        Amount total;
        qint64 count = 0;
    };
    static std::array<KindTotal, PaymentKinds> PaymentTotals(const QList<GroupPayment> &payments);
    // Deletes a stored payment with its particulars, if any; a payment another station
    // deleted meanwhile, or changed from what the deleting window read of PaymentColumns
    // (`asRead`), refuses it. No commit.
    static void DeletePayment(Database &db, qint64 paymentId, const RowAsRead &asRead = {});

    // ---- Figures

    DayFigures Figures() const;
    DayFigures GroupFigures(int group) const;
    // The line below the money count: the counted money minus the group's difference
    // (sales minus payments) as the page shows it, cut to two decimals and without its
    // sign: the count has to make up the gap whichever way it goes, so a group that paid
    // 464.00 more than it sold and counted nothing shows -464.00.
    static Amount MoneyLeft(const Amount &counted, const DayFigures &group);

private:
    // One payment's writes, inside the unit of SavePayments.
    void WritePayment(const Stamp &stamp, int group, const GroupPayment &payment);
    Amount SumOf(const QString &sql, int group) const;

    Database &m_db;
    QDate m_day;
};

// ---- A meter's figures as the station's prints show them

// One meter's day from its shift rows: the opening reading is shift 1's old reading, the
// closing reading the new reading of the last shift read (a new reading above 0), the
// litres those the readings counted. Shifts are taken in their order, never by the size of
// their readings, since a meter may roll over during the day.
struct MeterDay {
    bool read = false;  // at least one shift read that day
    qint64 opening = 0;
    qint64 closing = 0;
    qint64 litres = 0;
};
MeterDay MeterDayOf(Database &db, qint64 meter, const QDate &day);
// The new reading of the meter's last shift read on `day` or before: the next day's
// opening reading, known before that day is entered. 0 when the meter was never read.
qint64 LastReadingUpTo(Database &db, qint64 meter, const QDate &day);

// The meters of the payments register, by the fuel of their tank then in their order, each
// with its day; the last meter of a fuel carries the fuel's litres of the day and how many
// meters it has.
struct PumpDay {
    qint64 meter = -1;
    QString label;
    MeterDay day;
    std::optional<qint64> fuelLitres;  // on the last meter of its fuel only
    int fuelPumps = 0;                 // idem
    // The litres the meter sold that day: none while it was not read.
    qint64 litres() const { return day.read ? day.litres : 0; }
};
QVector<PumpDay> PumpsDayOf(Database &db, const QDate &day);

// The fuel consumption prints: a meter's readings of one shift over the period, in the
// order of their days, each with the price it was sold at.
struct ShiftRead {
    qint64 oldReading = 0;
    qint64 newReading = 0;
    Amount price;
};
// A meter's consumption over the period: the whole litres of each shift (ShiftLitres of each
// reading, added up), their sum, the amount (each reading's litres at its own price) and
// the price of the last reading read (0 when none).
struct MeterConsumption {
    std::array<qint64, 3> litres{};
    qint64 total = 0;
    Amount price;
    Amount amount;
};
MeterConsumption MeterConsumptionOf(const std::array<QVector<ShiftRead>, 3> &shifts);
// Meters taken together (a group's line, the general total): the litres of each shift and
// their sum, the amount, and the price of the last meter (0 when there is none).
MeterConsumption ConsumptionTotalOf(const QVector<MeterConsumption> &meters);
