/*
 * Keeps a station's day: the meter readings of three shifts, the payments each pump group hands
 * in, and the sums that compare the two. Readings are loaded with a snapshot of their stored
 * values, checked, then written back on condition that the row still holds that snapshot; payments
 * follow the same path. The methods that write several rows count on the caller's unit to undo
 * them together when one throws. Free functions at the end work out consumption per meter and per
 * fuel, from stored rows or from readings handed in.
 */
#include "rules/StationDay.h"
#include "rules/Numbering.h"

#include "kernel/db/Unit.h"
#include "kernel/Format.h"
#include "kernel/db/DataSet.h"
#include "kernel/db/Database.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "rules/IndexDaySql.h"

#include <algorithm>

namespace {

// The meter's row of `shift` (1..3) on the day: the oldest when two stations both made it.
DataSet ReadShiftRow(Database &db, int meter, const QDate &day, int shift)
{
    Query q(db, IndexDaySql::TeamRow);
    q.setParam(QStringLiteral("DATE_IDX"), day);
    q.setParam(QStringLiteral("ID_CPT"), meter);
    q.setParam(QStringLiteral("NO_TEAM"), shift);
    DataSet ds = q.open();
    // Puts the cursor on the row, so that callers can test eof() for a shift not made yet and
    // otherwise read the fields directly.
    ds.first();
    return ds;
}

// The particulars a kind of payment writes back.
QStringList ParticularColumns(int kind)
{
    // These columns form the snapshot taken in GroupPayments and must match what WritePayment
    // updates for the same kind. A column updated there but absent here would be overwritten
    // without noticing that another station had changed it.
    switch (kind) {
    case pkCheque: return {QStringLiteral("NO_CHQ"), QStringLiteral("BNQ")};
    case pkDeferred: return {QStringLiteral("ID_TERME")};
    case pkVoucher: return {QStringLiteral("ID_TAC"), QStringLiteral("NBRE")};
    default: return {};
    }
}

void DeletePaymentRow(Database &db, qint64 paymentId, const RowAsRead &asRead)
{
    // unchanged() adds the snapshot's conditions to the WHERE clause and bind() gives them their
    // values, so the two go together on one query.
    Query q(db, QStringLiteral("DELETE FROM VCR_P WHERE ID_VCR=:ID_VCR") + asRead.unchanged());
    q.setParam(QStringLiteral("ID_VCR"), paymentId);
    asRead.bind(q);
    ExecOnRow(q);
}

// A payment's particulars, kept or deleted with it. Particulars that were read must still
// be as read; a payment read without any has nothing to find.
void WriteParticulars(Query &q, const RowAsRead &asRead)
{
    asRead.bind(q);
    if (asRead.isEmpty())
        q.exec();
    else
        ExecOnRow(q);
}

void DeletePaymentWithParticulars(Database &db, qint64 paymentId, const RowAsRead &asRead,
                                  const RowAsRead &particularsAsRead)
{
    // The payment's own row goes first: if it has changed since it was read, the refusal comes
    // before the particulars are touched.
    DeletePaymentRow(db, paymentId, asRead);
    Query qi(db, QStringLiteral("DELETE FROM F_VCR_P_INFOS WHERE ID_VCR=:ID_VCR") + particularsAsRead.unchanged());
    qi.setParam(QStringLiteral("ID_VCR"), paymentId);
    WriteParticulars(qi, particularsAsRead);
}

// Gives the first column of the first row, or 0 without a row. A MAX over an empty table is
// another case: it returns one row holding null, so numbering from 1 then rests on asInteger()
// reading null as 0.
qint64 FirstInteger(Database &db, const QString &sql, const QString &param, const QVariant &value)
{
    Query q(db, sql);
    // An empty name means that the SQL takes no parameter, as for the highest NO_INDEX.
    if (!param.isEmpty())
        q.setValue(param, value);
    DataSet ds = q.open();
    ds.first();
    return ds.eof() ? 0 : ds.field(0).asInteger();
}

} // namespace

// What a posting writes back of a shift row and finds it by: where the row sits and its
// figures. The stamps (time, user, day of the change) say who wrote last, not what: a
// posting over the same figures loses nothing.
const QStringList StationDay::ReadingColumns = {QStringLiteral("NO_TEAM"),   QStringLiteral("ID_CPT"),
                                                QStringLiteral("DATE_IDX"),  QStringLiteral("OLD_INDEX"),
                                                QStringLiteral("NEW_INDEX"), QStringLiteral("QTE"),
                                                QStringLiteral("ID_GRP_POMPISTE"), QStringLiteral("P_UNIT")};
// Of a stored payment's row, the payments page writes back only its amount: its kind and
// group are where the page shows it.
const QStringList StationDay::PaymentColumns = {QStringLiteral("MONTANT")};

qint64 MeterReadings::litres() const
{
    qint64 total = 0;
    for (const ShiftReading &s : shifts)
        total += s.litres;
    return total;
}

Amount MeterReadings::amount() const
{
    // One price serves the three shifts: LoadMeter takes it from the first, and PostMeter writes
    // the same one on all of them. Shifts of 120, 80 and 0 litres at 1.5 make 300.
    return price * Amount(litres());
}

// ---------------------------------------------------------------------------------------
// Readings

qint64 StationDay::ShiftLitres(qint64 oldReading, qint64 newReading)
{
    // A new reading below 1 counts as not read yet. From 1000 to 1250 gives 250 litres; from 1000
    // to 0, or back to 900, gives 0.
    return newReading >= 1 ? std::max<qint64>(0, newReading - oldReading) : 0;
}

// The reading that `shift` starts from. `shift` counts from 0 here, while NO_TEAM in the table
// counts from 1. If the first shift ended at 1500 and the second is unread, the third (2) starts
// from 1500.
qint64 StationDay::ReadingBefore(int meter, const std::array<ShiftReading, 3> &shifts, int shift) const
{
    // A shift left unread in between passes on nothing, or the next one would sell the
    // meter's whole index.
    for (int k = shift - 1; k >= 0; --k)
        if (shifts[k].newReading > 0)
            return shifts[k].newReading;
    // Reached when no earlier shift of the day was read, and at once for the first shift. An
    // opening reading typed or stored on the first shift wins over the search in earlier rows,
    // which also needs a real meter.
    const qint64 opening = shifts[0].oldReading;
    return opening > 0 || meter < 0 ? opening : PreviousReading(meter);
}

qint64 StationDay::PreviousReading(int meter) const
{
    Query q(m_db, IndexDaySql::LastReading);
    q.setParam(QStringLiteral("ID_CPT"), meter);
    q.setParam(QStringLiteral("DATE_IDX"), m_day);
    DataSet ds = q.open();
    ds.first();
    // A meter with no earlier reading starts from 0.
    return ds.eof() ? 0 : ds.field(QStringLiteral("NEW_INDEX")).asInteger();
}

// Goes from the tank to its fuel, then to the fuel's price. TVA is a percentage: a price of 100 at
// 20 gives 120. When no fuel row is found, the price is zero and no error is raised.
Amount StationDay::FuelPriceWithTax(int tank) const
{
    const qint64 fuel = FirstInteger(m_db, QStringLiteral("SELECT ID_CARB FROM T_CUVE  WHERE ID_CUVE=:ID_CUVE "),
                                     QStringLiteral("ID_CUVE"), tank);
    Query qf(m_db, QStringLiteral("SELECT P_VENTE, TVA FROM T_CARB  WHERE ID_CARB=:ID_CARB "));
    qf.setParam(QStringLiteral("ID_CARB"), fuel);
    DataSet fuels = qf.open();
    fuels.first();
    if (fuels.eof())
        return Amount();
    const Amount price = fuels.field(QStringLiteral("P_VENTE")).asAmount();
    const Amount rate = fuels.field(QStringLiteral("TVA")).asAmount();
    // One rounding to 4 decimals, halves to even: price x rate is exact with 4 decimals.
    return price + (price * rate) / Amount(100);
}

// Adds only the shifts the day lacks and leaves existing rows alone, so it can be called again: a
// day that has only shift 2 gets 1 and 3. It must run inside a unit of the caller, since the lock
// taken on the meter lasts only as long as the transaction.
void StationDay::MakeMissingShifts(const Stamp &stamp, int meter)
{
    // The meter's row is held first, so that two stations making the meter's day run one
    // after the other, also on a database whose rows already repeat a shift (where the
    // key on the shifts waits): the second waits for the first, and then finds its rows.
    // A wait ended by the other station's commit is refused (the row changed meanwhile):
    // the row is asked for once more.
    DataSet tanks;
    for (int attempt = 1;; ++attempt) {
        Query qt(m_db, QStringLiteral("SELECT ID_CUVE FROM T_CPT WHERE ID_CPT=:ID_CPT WITH LOCK"));
        qt.setParam(QStringLiteral("ID_CPT"), meter);
        try {
            tanks = qt.open();
            break;
        } catch (const DbError &e) {
            // Only a lock conflict on the first attempt is tried again; any other error, or a
            // second conflict, goes to the caller.
            if (attempt >= 2 || e.message() != Database::lockConflictMessage())
                throw;
        }
    }
    tanks.first();
    if (tanks.eof())
        return;   // a meter deleted meanwhile gets no rows
    const int tank = int(tanks.field(QStringLiteral("ID_CUVE")).asInteger());
    // The three rows are made together or not at all: in the caller's unit.
    for (int shift = 1; shift <= 3; ++shift) {
        if (!ReadShiftRow(m_db, meter, m_day, shift).eof())
            continue;
        const qint64 id = Numbering(m_db).NextGeneratorValue(QStringLiteral("GEN_ID_INDEX"));
        // Read again for each shift, so that it sees the row just inserted: after 40, three new
        // shifts get 41, 42 and 43.
        const qint64 number =
            FirstInteger(m_db, QStringLiteral("SELECT MAX(NO_INDEX) AS NEXT_NUM FROM F_INDEX "), {}, {}) + 1;
        Query ins(m_db, QStringLiteral("INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, DATE_IDX, TIME_IDX, NO_TEAM, "
                                       "OLD_INDEX, NEW_INDEX, QTE, ID_GRP_POMPISTE, P_UNIT, USERID, DATEC, DATEM) "
                                       "VALUES (:ID_INDEX, :NO_INDEX, :ID_CPT, :DATE_IDX, :TIME_IDX, :NO_TEAM, "
                                       ":OLD_INDEX, :NEW_INDEX, :QTE, :ID_GRP_POMPISTE, :P_UNIT, :USERID, :DATEC, :DATEM)"));
        ins.setParam(QStringLiteral("ID_INDEX"), id);
        ins.setParam(QStringLiteral("NO_INDEX"), number);
        ins.setParam(QStringLiteral("ID_CPT"), meter);
        ins.setParam(QStringLiteral("DATE_IDX"), m_day);
        ins.setParam(QStringLiteral("TIME_IDX"), stamp.time);
        ins.setParam(QStringLiteral("NO_TEAM"), shift);
        ins.setParam(QStringLiteral("OLD_INDEX"), 0);
        ins.setParam(QStringLiteral("NEW_INDEX"), 0);
        ins.setParam(QStringLiteral("QTE"), 0);
        // No group yet. CheckReadings refuses to post litres on a shift left this way.
        ins.setParam(QStringLiteral("ID_GRP_POMPISTE"), -1);
        // The price is copied into the row, so the shift keeps it when the fuel's price changes
        // later, until PostMeter writes another.
        ins.setParam(QStringLiteral("P_UNIT"), FuelPriceWithTax(tank));
        ins.setParam(QStringLiteral("USERID"), stamp.user);
        ins.setParam(QStringLiteral("DATEC"), stamp.day);
        ins.setParam(QStringLiteral("DATEM"), stamp.day);
        // Only a clash on the shift's key is passed over; any other failed insert is thrown on,
        // for the caller to undo the whole set.
        try {
            ins.exec();
        } catch (const DbError &e) {
            // A program that makes the rows without holding the meter made this one
            // meanwhile (the insert waited for it): it is the day's row, and stays the
            // only one.
            if (!IsTakenNumberError(e, QStringLiteral("NO_TEAM")))
                throw;
        }
    }
}

// Reads without making anything: `shiftsMissing` reports that at least one shift has no row, and
// MakeMissingShifts is what adds them. A negative meter means that none is chosen and gives an
// empty result.
MeterReadings StationDay::LoadMeter(int meter) const
{
    MeterReadings result;
    if (meter < 0)
        return result;
    std::array<DataSet, 3> rows;
    for (int k = 0; k < 3; ++k) {
        rows[k] = ReadShiftRow(m_db, meter, m_day, k + 1);
        result.shiftsMissing = result.shiftsMissing || rows[k].eof();
    }
    for (int k = 0; k < 3; ++k) {
        const DataSet &row = rows[k];
        // A shift without a row keeps the default values of ShiftReading, and the others are still
        // loaded.
        if (row.eof())
            continue;
        ShiftReading &s = result.shifts[k];
        s.id = row.field(QStringLiteral("ID_INDEX")).asInteger();
        s.oldReading = row.field(QStringLiteral("OLD_INDEX")).asInteger();
        s.newReading = row.field(QStringLiteral("NEW_INDEX")).asInteger();
        s.litres = row.field(QStringLiteral("QTE")).asInteger();
        s.group = row.field(QStringLiteral("ID_GRP_POMPISTE")).asInteger();
        // PostMeter compares the stored row with this snapshot, so the same ShiftReading must
        // travel from here to the posting, with only its figures edited.
        s.asRead = RowAsRead::of(row, ReadingColumns);
        // The day's price is the first shift's. If that row is missing, the price keeps its
        // default even when the other shifts have one.
        if (k == 0)
            result.price = row.field(QStringLiteral("P_UNIT")).asAmount();
    }
    return result;
}

// Throws at the first rule broken, naming the box and the shift (from 0) so that the window can
// point at it. Ranges come first on all shifts, then missing groups, then one group on all three,
// and last a meter running backwards. Groups 4, 4, 4 are refused but 4, 4, 5 pass. A new reading
// of 0 below an old one of 1000 also passes, as a shift not read yet.
void StationDay::CheckReadings(const std::array<ShiftReading, 3> &shifts)
{
    for (int k = 0; k < 3; ++k) {
        // Both readings of a shift go through the same two limits, the old one first, each paired
        // with the box to blame.
        for (const auto &[reading, box] : {std::pair{shifts[k].oldReading, DayRefusal::OldReading},
                                           std::pair{shifts[k].newReading, DayRefusal::NewReading}}) {
            if (reading < 0)
                throw DayRefusal(QStringLiteral("L'index %1 est négatif : il ne peut pas être inférieur à 0 !")
                                     .arg(FormatIntAmount(reading)),
                                 box, k);
            if (reading > MaxReading)
                throw DayRefusal(QStringLiteral("L'index %1 est trop grand : il ne peut pas dépasser %2 !")
                                     .arg(FormatIntAmount(reading), FormatIntAmount(MaxReading)),
                                 box, k);
        }
    }
    static const QString missing[3] = {QStringLiteral("Les pompistes de la 1ère équipe sont manquants !"),
                                       QStringLiteral("Les pompistes de la 2ème équipe sont manquants !"),
                                       QStringLiteral("Les pompistes de la 3ème équipe sont manquants !")};
    // The litres as they will be posted, whatever the shift showed last.
    for (int k = 0; k < 3; ++k)
        if (shifts[k].newReading > shifts[k].oldReading && shifts[k].group < 0)
            throw DayRefusal(missing[k], DayRefusal::Group, k);
    // No group chosen on any shift (-1 three times) is the same choice three times too.
    if (shifts[0].group == shifts[1].group && shifts[1].group == shifts[2].group)
        throw DayRefusal(QStringLiteral("Vous avez choisi les mêmes pompistes pour les 3 équipes !"), DayRefusal::Group, 0);
    // A meter does not run backwards, on any shift.
    for (int k = 0; k < 3; ++k)
        if (shifts[k].newReading > 0 && shifts[k].newReading < shifts[k].oldReading)
            throw DayRefusal(QStringLiteral("Le nouvel index doit être  > ou = à l'ancien index !"),
                             DayRefusal::NewReading, k);
}

// Each shift needs the id and snapshot that LoadMeter gave it. The litres in `shifts` are replaced
// by those computed here, so the caller ends up with what was stored. The snapshots are not
// renewed: after figures have changed, load the meter again before another posting.
void StationDay::PostMeter(const Stamp &stamp, int meter, std::array<ShiftReading, 3> &shifts, const Amount &price)
{
    // Before the first update, so that a refused reading writes nothing. It also rules out
    // negative readings, which is why the litres below agree with ShiftLitres.
    CheckReadings(shifts);
    for (ShiftReading &s : shifts)
        s.litres = std::max<qint64>(0, s.newReading - s.oldReading);
    // The three shifts are one posting, in the caller's unit: a refused update leaves none
    // of them written.
    for (int k = 0; k < 3; ++k) {
        const ShiftReading &s = shifts[k];
        // The snapshot's conditions follow the key in the WHERE clause: a row changed by another
        // station since LoadMeter no longer matches, and ExecOnRow refuses the posting.
        Query q(m_db, QStringLiteral("UPDATE F_INDEX SET        NO_TEAM=:NO_TEAM,        ID_CPT=:ID_CPT,        "
                                     "DATE_IDX=:DATE_IDX,        TIME_IDX=:TIME_IDX,        OLD_INDEX=:OLD_INDEX, "
                                     "       ID_GRP_POMPISTE=:ID_GRP_POMPISTE,        NEW_INDEX=:NEW_INDEX,        "
                                     "QTE=:QTE,        P_UNIT=:P_UNIT,        USERID=:USERID,        DATEM=:DATEM "
                                     "WHERE ID_INDEX=:ID_INDEX")
                         + s.asRead.unchanged());
        q.setParam(QStringLiteral("ID_INDEX"), s.id);
        q.setParam(QStringLiteral("NO_TEAM"), k + 1);
        q.setParam(QStringLiteral("ID_CPT"), meter);
        q.setParam(QStringLiteral("DATE_IDX"), m_day);
        q.setParam(QStringLiteral("TIME_IDX"), stamp.time);
        q.setParam(QStringLiteral("OLD_INDEX"), s.oldReading);
        q.setParam(QStringLiteral("ID_GRP_POMPISTE"), s.group);
        q.setParam(QStringLiteral("NEW_INDEX"), s.newReading);
        q.setParam(QStringLiteral("QTE"), s.litres);
        q.setParam(QStringLiteral("P_UNIT"), price);
        q.setParam(QStringLiteral("USERID"), stamp.user);
        q.setParam(QStringLiteral("DATEM"), stamp.day);
        s.asRead.bind(q);
        ExecOnRow(q);
    }
}

// Removes one shift's row, not the whole day. LoadMeter then reports the day as having shifts
// missing, and MakeMissingShifts can make the row anew with zero readings.
void StationDay::DeleteReading(Database &db, qint64 readingId, const RowAsRead &asRead)
{
    Query q(db, QStringLiteral("DELETE FROM F_INDEX WHERE ID_INDEX=:ID_INDEX") + asRead.unchanged());
    q.setParam(QStringLiteral("ID_INDEX"), readingId);
    asRead.bind(q);
    ExecOnRow(q);
}

// A meter for which the query returns no row has no entry here. QHash::value() gives 0 for it.
QHash<int, qint64> StationDay::LitresByMeter() const
{
    QHash<int, qint64> litres;
    Query q(m_db, IndexDaySql::DayLitres);
    q.setParam(QStringLiteral("DATE_IDX"), m_day);
    DataSet ds = q.open();
    for (ds.first(); !ds.eof(); ds.next())
        litres.insert(int(ds.field(QStringLiteral("ID_CPT")).asInteger()), ds.field(QStringLiteral("T_QTE")).asInteger());
    return litres;
}

// ---------------------------------------------------------------------------------------
// Payments

QList<GroupPayment> StationDay::GroupPayments(int group) const
{
    // A stable order: the group's payments by their number.
    Query q(m_db, QStringLiteral("SELECT ID_VCR, MONTANT, TYPE_VCR, NUM_VCR FROM VCR_P  WHERE (ID_GRP_POMPISTE=:ID_GRP) "
                                 "AND       (DATE_VCR=:DATE_VCR) ORDER BY NUM_VCR, ID_VCR"));
    q.setParam(QStringLiteral("ID_GRP"), group);
    q.setParam(QStringLiteral("DATE_VCR"), m_day);
    DataSet ds = q.open();
    // The payments' particulars come in one read.
    Query qi(m_db, IndexDaySql::PaymentInfos);
    qi.setParam(QStringLiteral("ID_GRP"), group);
    qi.setParam(QStringLiteral("DATE_VCR"), m_day);
    const DataSet infos = qi.open();
    // Leads from a payment's id to its row in `infos`, so that the loop below needs no query per
    // payment.
    QHash<qint64, int> infoRow;
    // Goes backwards because insert() replaces an earlier entry: if rows 2 and 5 both belong to
    // payment 9, row 5 goes in first and row 2 takes its place, so the first row read wins.
    for (int r = infos.recordCount() - 1; r >= 0; --r)
        if (!infos.fieldAt(r, QStringLiteral("ID_VCR")).isNull())
            infoRow.insert(infos.fieldAt(r, QStringLiteral("ID_VCR")).asInteger(), r);
    QList<GroupPayment> payments;
    for (ds.first(); !ds.eof(); ds.next()) {
        GroupPayment p;
        p.id = ds.field(QStringLiteral("ID_VCR")).asInteger();
        p.kind = int(ds.field(QStringLiteral("TYPE_VCR")).asInteger());
        p.amount = ds.field(QStringLiteral("MONTANT")).asAmount();
        p.asRead = RowAsRead::of(ds, PaymentColumns);
        const auto info = infoRow.constFind(p.id);
        // Cash and card payments have no particulars of their own; a row found for one is ignored,
        // and `particulars` keeps its default.
        if (info != infoRow.cend() && p.kind != pkCash && p.kind != pkCard) {
            const auto field = [&](const char *name) { return infos.fieldAt(*info, QString::fromLatin1(name)); };
            p.particulars = true;
            p.chequeNumber = field("NO_CHQ").asString().trimmed();
            p.bank = field("BNQ").asString().trimmed();
            p.account = field("ID_TERME").asInteger();
            p.voucher = field("ID_TAC").asInteger();
            p.count = field("NBRE").asInteger();
            // Only the columns that this kind writes back join the snapshot, so a change in
            // another column does not block the save.
            for (const QString &column : ParticularColumns(p.kind))
                p.particularsAsRead.add(column, infos.fieldAt(*info, column).value());
        }
        payments.append(p);
    }
    return payments;
}

// Nothing in SavePayments or WritePayment calls this, so the caller has to run it on each payment
// before saving. `whole` changes only the wording of the message for a missing account.
void StationDay::CheckPayment(const GroupPayment &p, bool whole)
{
    // A payment is money handed in: a minus sign would be stored as a payment of its own
    // size, or take a stored one away.
    if (p.amount.isNegative() || (p.kind == pkVoucher && p.count < 0))
        throw DayRefusal(QStringLiteral("Un versement ne peut pas être négatif !"), DayRefusal::PaymentAmount);
    // The sign is checked in every case, the particulars only for a payment whose amount is shown.
    if (!p.amountShown)
        return;
    if (p.kind == pkCheque && p.chequeNumber.trimmed().isEmpty())
        throw DayRefusal(QStringLiteral("Le N° de chèque est manquant !"), DayRefusal::ChequeNumber);
    if (p.kind == pkCheque && p.bank.trimmed().isEmpty())
        throw DayRefusal(QStringLiteral("La banque est manquante !"), DayRefusal::Bank);
    if (p.kind == pkDeferred && p.account == -1)
        throw DayRefusal(whole ? QStringLiteral("Le Client est manquant !")
                               : QStringLiteral("Le type de versement est manquant !"),
                         DayRefusal::Account);
}

// The payments go in list order, and that order gives new ones their numbers.
void StationDay::SavePayments(const Stamp &stamp, int group, const QList<GroupPayment> &payments)
{
    // A grid is saved whole, in the caller's unit: a refusal of any of its rows leaves none
    // of them written.
    for (const GroupPayment &p : payments)
        WritePayment(stamp, group, p);
}

// The id and the amount choose the action. A new payment (negative id) is inserted when its amount
// is above zero and otherwise skipped, so empty grid lines cost nothing. A stored one is updated
// when its amount is above zero and deleted when it has been brought down to zero.
void StationDay::WritePayment(const Stamp &stamp, int group, const GroupPayment &p)
{
    const bool stored = p.id >= 0;
    if (!stored && p.amount <= Amount())
        return;
    // The kinds that have a second row in F_VCR_P_INFOS, which is inserted, updated and deleted
    // along with the payment.
    const bool detailed = p.kind == pkVoucher || p.kind == pkDeferred || p.kind == pkCheque;
    const QString chequeNumber = p.chequeNumber.trimmed();
    const QString bank = p.bank.trimmed();
    if (!stored) {
        // Numbers run per group over all days, not per day. Two new payments in one save get 13
        // and 14 after 12, as the second query sees the first insert.
        const qint64 number = 1 + FirstInteger(m_db,
                                               QStringLiteral("SELECT MAX(NUM_VCR) AS NEXT_NUM FROM VCR_P "
                                                              "WHERE ID_GRP_POMPISTE=:ID_GRP"),
                                               QStringLiteral("ID_GRP"), group);
        // Taken before the inserts because it keys both the payment and its particulars.
        const qint64 newId = Numbering(m_db).NextGeneratorValue(QStringLiteral("GEN_ID_VRS"));
        Query qi(m_db, QStringLiteral("INSERT INTO VCR_P       (ID_VCR, NUM_VCR, DATE_VCR, TIME_VCR,        "
                                      "ID_GRP_POMPISTE, TYPE_VCR, MONTANT, USERID, DATEM) VALUES(:ID_VCR, "
                                      ":NUM_VCR, :DATE_VCR, :TIME_VCR,        :ID_GRP_POMPISTE, :TYPE_VCR, "
                                      ":MONTANT, :USERID, :DATEM) "));
        qi.setParam(QStringLiteral("ID_VCR"), newId);
        qi.setParam(QStringLiteral("NUM_VCR"), number);
        qi.setParam(QStringLiteral("DATE_VCR"), m_day);
        qi.setParam(QStringLiteral("TIME_VCR"), stamp.time);
        qi.setParam(QStringLiteral("ID_GRP_POMPISTE"), group);
        qi.setParam(QStringLiteral("TYPE_VCR"), p.kind);
        qi.setParam(QStringLiteral("MONTANT"), p.amount);
        qi.setParam(QStringLiteral("USERID"), stamp.user);
        qi.setParam(QStringLiteral("DATEM"), stamp.day);
        qi.exec();
        if (detailed) {
            Query qd(m_db, QStringLiteral("INSERT INTO F_VCR_P_INFOS       (ID_VCR, ID_TAC, NBRE,        "
                                          "ID_TERME, NO_CHQ, BNQ) VALUES(:ID_VCR, :ID_TAC, :NBRE,        "
                                          ":ID_TERME, :NO_CHQ, :BNQ) "));
            qd.setParam(QStringLiteral("ID_VCR"), newId);
            // Columns that belong to another kind get a neutral value: a cheque is stored with
            // ID_TAC -1, NBRE 0 and ID_TERME -1. -1 is also what CheckPayment takes for a missing
            // account.
            qd.setParam(QStringLiteral("ID_TAC"), p.kind == pkVoucher ? p.voucher : -1);
            qd.setParam(QStringLiteral("NBRE"), p.kind == pkVoucher ? p.count : 0);
            qd.setParam(QStringLiteral("ID_TERME"), p.kind == pkDeferred ? p.account : -1);
            qd.setParam(QStringLiteral("NO_CHQ"), p.kind == pkCheque ? chequeNumber : QString());
            qd.setParam(QStringLiteral("BNQ"), p.kind == pkCheque ? bank : QString());
            qd.exec();
        }
    } else if (p.amount > Amount()) {
        // Only the amount changes. The payment keeps its number, day, kind and group, and its
        // time, user and DATEM stamps are left as they were.
        Query qu(m_db, QStringLiteral("UPDATE VCR_P SET        MONTANT=:MONTANT WHERE ID_VCR=:ID_VCR") + p.asRead.unchanged());
        qu.setParam(QStringLiteral("MONTANT"), p.amount);
        qu.setParam(QStringLiteral("ID_VCR"), p.id);
        p.asRead.bind(qu);
        ExecOnRow(qu);
        if (detailed) {
            // Each kind updates only its own columns, the same ones ParticularColumns puts in the
            // snapshot tested at the end of the WHERE clause.
            Query qd(m_db, (p.kind == pkCheque
                                ? QStringLiteral("UPDATE F_VCR_P_INFOS SET        NO_CHQ=:NO_CHQ,        "
                                                 "BNQ=:BNQ WHERE ID_VCR=:ID_VCR")
                            : p.kind == pkDeferred
                                ? QStringLiteral("UPDATE F_VCR_P_INFOS SET        ID_TERME=:ID_TERME WHERE "
                                                 "ID_VCR=:ID_VCR")
                                : QStringLiteral("UPDATE F_VCR_P_INFOS SET        ID_TAC=:ID_TAC,        "
                                                 "NBRE=:NBRE WHERE ID_VCR=:ID_VCR"))
                               + p.particularsAsRead.unchanged());
            qd.setParam(QStringLiteral("ID_VCR"), p.id);
            // Must branch exactly as the choice of SQL above does, since each statement names only
            // its own parameters.
            if (p.kind == pkCheque) {
                qd.setParam(QStringLiteral("NO_CHQ"), chequeNumber);
                qd.setParam(QStringLiteral("BNQ"), bank);
            } else if (p.kind == pkDeferred) {
                qd.setParam(QStringLiteral("ID_TERME"), p.account);
            } else {
                qd.setParam(QStringLiteral("ID_TAC"), p.voucher);
                qd.setParam(QStringLiteral("NBRE"), p.count);
            }
            WriteParticulars(qd, p.particularsAsRead);
        }
    } else if (detailed) {
        // The amount was brought down to zero on a stored payment, so its particulars must go too
        // or they would stay behind without a payment.
        DeletePaymentWithParticulars(m_db, p.id, p.asRead, p.particularsAsRead);
    } else {
        DeletePaymentRow(m_db, p.id, p.asRead);
    }
}

// The empty snapshot passed for the particulars sets no condition on them and accepts that there
// are none, so one call serves cash as well as cheques. The payment's own row must still be as it
// was read.
void StationDay::DeletePayment(Database &db, qint64 paymentId, const RowAsRead &asRead)
{
    // A list shows no particulars: they go with the payment as they are.
    DeletePaymentWithParticulars(db, paymentId, asRead, {});
}

// ---------------------------------------------------------------------------------------
// Figures

Amount StationDay::SumOf(const QString &sql, int group) const
{
    Query q(m_db, sql);
    q.setParam(QStringLiteral("DAY"), m_day);
    // The sums over the whole day name no group; their callers pass -1, which is then never used.
    if (q.hasParam(QStringLiteral("ID_GRP")))
        q.setParam(QStringLiteral("ID_GRP"), group);
    DataSet ds = q.open();
    ds.first();
    // A SUM over no rows returns one row holding null, so a day without entries goes through
    // asAmount() and not through the eof() case.
    return ds.eof() ? Amount() : ds.field(0).asAmount();
}

// The value of the litres first, then the money handed in, in the order of DayFigures' fields.
// Shifts without a group count here too. Both come from stored rows, so figures typed but not yet
// saved are left out.
DayFigures StationDay::Figures() const
{
    return {SumOf(QStringLiteral("SELECT SUM(QTE * P_UNIT) AS TOT_IDX FROM F_INDEX WHERE DATE_IDX=:DAY"), -1),
            SumOf(QStringLiteral("SELECT SUM(MONTANT) AS TOT_VCR FROM VCR_P WHERE DATE_VCR=:DAY"), -1)};
}

// The gap between a group's litres and payments is taken off whichever way it goes: with 500
// counted, a difference of 12.50 or of -12.50 leaves 487.50.
Amount StationDay::MoneyLeft(const Amount &counted, const DayFigures &group)
{
    return counted - TruncDecimals(2, group.difference()).abs();
}

// The same two sums as Figures, narrowed to one group. The two queries must go on matching those
// of the whole day, or the groups would no longer add up to it.
DayFigures StationDay::GroupFigures(int group) const
{
    return {SumOf(QStringLiteral("SELECT SUM(QTE * P_UNIT) AS TOT_IDX FROM F_INDEX WHERE (ID_GRP_POMPISTE=:ID_GRP) "
                                 "AND       (DATE_IDX=:DAY)"),
                  group),
            SumOf(QStringLiteral("SELECT SUM(MONTANT) AS TOT_VCR FROM VCR_P WHERE (ID_GRP_POMPISTE=:ID_GRP) AND "
                                 "      (DATE_VCR=:DAY)"),
                  group)};
}

// `count` means payments for most kinds, but pieces for vouchers: two cheques count 2, while two
// voucher payments of 3 and 5 pieces count 8. A voucher without particulars adds its amount and no
// pieces.
std::array<StationDay::KindTotal, PaymentKinds> StationDay::PaymentTotals(const QList<GroupPayment> &payments)
{
    std::array<KindTotal, PaymentKinds> totals{};
    for (const GroupPayment &p : payments) {
        // The kind is used as an index into the array, so a stored value outside its range must be
        // dropped here.
        if (p.kind < 0 || p.kind >= PaymentKinds)
            continue;
        KindTotal &t = totals[p.kind];
        t.total += p.amount;
        if (p.kind != pkVoucher)
            ++t.count;
        else if (p.particulars)
            t.count += p.count;
    }
    return totals;
}

// ---------------------------------------------------------------------------------------
// A meter's figures

namespace {

// The rows of a meter's readings `sql` selects, up to or on a day (:ID_CPT, :DATE_IDX).
DataSet MeterRows(Database &db, const QString &sql, qint64 meter, const QDate &day)
{
    Query q(db, sql);
    q.setParam(QStringLiteral("ID_CPT"), meter);
    q.setParam(QStringLiteral("DATE_IDX"), day);
    return q.open();
}

} // namespace

// Sums up a meter's day from its shift rows in order. With shifts 1000 to 1200, one unread, and
// 1200 to 1500, it opens at 1000 and closes at 1500. The litres are the sum of the stored QTE, not
// closing less opening, so they show what was posted even if the readings leave a gap.
MeterDay MeterDayOf(Database &db, qint64 meter, const QDate &day)
{
    DataSet shifts = MeterRows(db, QStringLiteral("SELECT OLD_INDEX, NEW_INDEX, QTE FROM F_INDEX WHERE ID_CPT=:ID_CPT AND "
                                                  "DATE_IDX=:DATE_IDX ORDER BY NO_TEAM"),
                               meter, day);
    MeterDay d;
    for (shifts.first(); !shifts.eof(); shifts.next()) {
        // recNo() counts from 0: the opening comes from the first row, even when that shift was
        // not read.
        if (shifts.recNo() == 0)
            d.opening = shifts.field(QStringLiteral("OLD_INDEX")).asInteger();
        d.litres += shifts.field(QStringLiteral("QTE")).asInteger();
        const qint64 closing = shifts.field(QStringLiteral("NEW_INDEX")).asInteger();
        // An unread shift does not wipe out the closing of an earlier one. If none was read,
        // `read` keeps its default, which tells such a day from one with readings.
        if (closing > 0) {
            d.read = true;
            d.closing = closing;
        }
    }
    return d;
}

// The day itself counts, and on one day the latest shift wins. Rows with a reading of 0 are passed
// over, so a day made but not yet read falls back on the one before. The result is 0 if the meter
// was never read.
qint64 LastReadingUpTo(Database &db, qint64 meter, const QDate &day)
{
    const DataSet ds = MeterRows(db, QStringLiteral("SELECT FIRST 1 NEW_INDEX FROM F_INDEX WHERE ID_CPT=:ID_CPT AND "
                                                    "DATE_IDX<=:DATE_IDX AND NEW_INDEX>0 ORDER BY DATE_IDX DESC, NO_TEAM DESC"),
                                 meter, day);
    return ds.isEmpty() ? 0 : ds.field(QStringLiteral("NEW_INDEX")).asInteger();
}

QVector<PumpDay> PumpsDayOf(Database &db, const QDate &day)
{
    // The order by fuel is needed by the totals below, which take neighbouring rows of equal fuel
    // as one group. The left join keeps meters whose tank is missing.
    DataSet meters = Query(db, QStringLiteral("SELECT M.ID_CPT, T.ID_CARB, M.LIBELLE FROM T_CPT M "
                                              "LEFT JOIN T_CUVE T ON T.ID_CUVE=M.ID_CUVE ORDER BY T.ID_CARB, M.NO_ORD"))
                         .open();
    QVector<PumpDay> pumps;
    qint64 fuelLitres = 0;
    int fuelPumps = 0;
    for (meters.first(); !meters.eof(); meters.next()) {
        PumpDay p;
        p.meter = meters.field(QStringLiteral("ID_CPT")).asInteger();
        p.label = meters.field(QStringLiteral("LIBELLE")).asString();
        p.day = MeterDayOf(db, p.meter, day);
        fuelLitres += p.litres();
        ++fuelPumps;
        // A meter without tank or fuel stands with the others that have none.
        const QVariant fuel = meters.field(QStringLiteral("ID_CARB")).value();
        const int next = meters.recNo() + 1;
        // The fuel's totals go on its last pump only. Pumps of 100 and 250 litres on one fuel,
        // then one of 80 on another, put 350 litres and 2 pumps on the second row, 80 and 1 on the
        // third. The first row keeps its defaults.
        if (next >= meters.recordCount() || meters.fieldAt(next, QStringLiteral("ID_CARB")).value() != fuel) {
            p.fuelLitres = fuelLitres;
            p.fuelPumps = fuelPumps;
            // Cleared for the next fuel, which would otherwise carry this one's litres and pumps.
            fuelLitres = 0;
            fuelPumps = 0;
        }
        pumps.append(p);
    }
    return pumps;
}

// Each reading is valued at its own price, so a price change within the period is kept: 100 litres
// at 2 and 50 at 3 amount to 350. `price` is just the last one met, going shift by shift, here 3,
// so total times price need not give the amount.
MeterConsumption MeterConsumptionOf(const std::array<QVector<ShiftRead>, 3> &shifts)
{
    MeterConsumption m;
    for (int k = 0; k < 3; ++k)
        for (const ShiftRead &r : shifts[k]) {
            const qint64 litres = StationDay::ShiftLitres(r.oldReading, r.newReading);
            m.litres[k] += litres;
            m.total += litres;
            m.amount += Amount(litres) * r.price;
            m.price = r.price;
        }
    return m;
}

// Adds litres and amounts meter by meter. `price` is the last meter's, not an average, so take the
// amount from `amount` when the meters' prices differ. An empty list gives a default
// MeterConsumption.
MeterConsumption ConsumptionTotalOf(const QVector<MeterConsumption> &meters)
{
    MeterConsumption total;
    for (const MeterConsumption &m : meters) {
        for (int k = 0; k < 3; ++k)
            total.litres[k] += m.litres[k];
        total.total += m.total;
        total.amount += m.amount;
        total.price = m.price;
    }
    return total;
}
