/*
 * Builds a partner's statement in two passes. The first takes the opening balance, then appends
 * the period's invoices and after them its payments, and adds each to a plain balance that becomes
 * the closing one. The second sorts all the rows together and only then works out the running
 * balances and totals. What differs between customers and suppliers (SQL, column names, balance
 * method, time shift) sits in two constant tables, so the code itself has one path for both.
 */
#include "rules/Statements.h"
#include "rules/Accounts.h"

#include "kernel/Format.h"
#include "kernel/db/DataSet.h"
#include "kernel/db/Query.h"

#include <algorithm>

namespace {

// 1/680 of a day.
constexpr int PaymentShiftMs = 127059;

// What a statement reads on one partner side.
struct StatementTables {
    // A pointer to a member of Accounts, so that AccountStatement can call the right side's
    // balance method without a branch of its own.
    Amount (Accounts::*balanceAt)(int, const QDate &, const QTime &);
    const char *invoicesSql, *paymentsSql, *idParam;
    const char *paymentDate, *paymentTime, *paymentKey;
    bool shiftPayments;  // payments listed after invoices of about the same time
};

const StatementTables ClientTables = {
    &Accounts::ClientBalanceAt,
    "SELECT * FROM FENT  WHERE (ID_CLIENT=:ID_CLIENT) AND        (DFACT BETWEEN :DATED AND :DATEF)",
    "SELECT * FROM FVCR WHERE (ID_CLIENT=:ID_CLIENT) AND       (DATE_VCR BETWEEN :DATED AND :DATEF)",
    "ID_CLIENT", "DATE_VCR", "TIME_VCR", "ID_VCR", /*shiftPayments*/ true,
};

const StatementTables SupplierTables = {
    &Accounts::SupplierBalanceAt,
    "SELECT * FROM FENT_H  WHERE ID_FOUR=:ID_FOUR AND        DFACT BETWEEN :DATED AND :DATEF",
    "SELECT * FROM FVFR WHERE (ID_FOUR=:ID_FOUR) AND       (DATE_VFR BETWEEN :DATED AND :DATEF)",
    "ID_FOUR", "DATE_VFR", "TIME_VFR", "ID_VFR", /*shiftPayments*/ false,
};

// `sql` must name the partner parameter as `t.idParam` does and the period as DATED and DATEF.
// BETWEEN takes in both end days.
DataSet PeriodRows(Database &db, const char *sql, const StatementTables &t, int partnerId, const QDate &from, const QDate &to)
{
    Query q(db, QString::fromLatin1(sql));
    q.setParam(QString::fromLatin1(t.idParam), partnerId);
    q.setParam(QStringLiteral("DATED"), from);
    q.setParam(QStringLiteral("DATEF"), to);
    return q.open();
}

// An amount in the debit column when it is positive, in the credit one as a positive
// amount otherwise.
void PutBySign(StatementRow &r, Amount a)
{
    r.debit = a.isNegative() ? Amount() : a;
    r.credit = a.isNegative() ? -a : Amount();
}

} // namespace

QTime ShiftedPaymentTime(const QTime &t)
{
    if (!t.isValid())
        return t;
    // 10:00:00 becomes 10:02:07.059. 23:58:30 would pass midnight, so it becomes 23:59:59.999 and
    // the payment stays on its own day.
    const int ms = t.msecsSinceStartOfDay() + PaymentShiftMs;
    return ms >= 24 * 3600 * 1000 ? QTime(23, 59, 59, 999) : QTime::fromMSecsSinceStartOfDay(ms);
}

bool StatementRow::before(const StatementRow &a, const StatementRow &b)
{
    // As the server orders them: no date or time before any, then "" < "F" < "V".
    if (a.date != b.date)
        return !a.date.isValid() || (b.date.isValid() && a.date < b.date);
    // A missing time is not midnight: on the same day, a row without a time comes before one
    // stamped 00:00.
    if (a.time != b.time)
        return !a.time.isValid() || (b.time.isValid() && a.time < b.time);
    if (a.kind != b.kind)
        return a.kind < b.kind;
    return a.num < b.num;
}

PartnerStatement AccountStatement(Database &db, PartnerSide side, int partnerId, const QDate &from, const QDate &to,
                                  int exerciseYear)
{
    const StatementTables &t = side == PartnerSide::Client ? ClientTables : SupplierTables;
    PartnerStatement s;
    const QDate dayBefore = from.addDays(-1);
    s.opening = (Accounts(db, exerciseYear).*t.balanceAt)(partnerId, dayBefore, QTime(0, 0));
    Amount balance = s.opening;
    int n = 1;
    if (!balance.isZero()) {
        StatementRow r;
        r.num = 1;
        r.label = QStringLiteral("Situation au ") + DateToStr(dayBefore) + QStringLiteral(" ...");
        PutBySign(r, balance);
        s.rows.push_back(r);
        // The opening row has taken number 1. Without it, the first invoice gets 1.
        n = 2;
    }

    DataSet docs = PeriodRows(db, t.invoicesSql, t, partnerId, from, to);
    const int mtht = docs.fieldIndex(QStringLiteral("MTHT")), remise = docs.fieldIndex(QStringLiteral("MTREMISE"));
    const int mttva = docs.fieldIndex(QStringLiteral("MTTVA")), mttmb = docs.fieldIndex(QStringLiteral("MTTMB"));
    for (docs.first(); !docs.eof(); docs.next()) {
        // Net of the discount, plus the two tax columns: 1000 - 50 + 190 + 10 gives 1150.
        const Amount a = docs.field(mtht).asAmount() - docs.field(remise).asAmount() + docs.field(mttva).asAmount()
                         + docs.field(mttmb).asAmount();
        const bool creditNote = docs.field(QStringLiteral("AVOIR")).asInteger() == -1;
        balance += a;
        StatementRow r;
        r.id = int(docs.field(QStringLiteral("ID_FACT")).asInteger());
        r.num = n;
        r.key = QStringLiteral("F") + QString::number(r.id);
        r.date = docs.field(QStringLiteral("DFACT")).asDate();
        r.time = docs.field(QStringLiteral("HFACT")).asTime();
        r.kind = QStringLiteral("F");
        r.label = (creditNote ? QStringLiteral("AVOIR N° ") : QStringLiteral("FACTURE N° "))
                  + docs.field(QStringLiteral("NOFACT")).asString();
        // The column follows the total's sign, so that the statement's balance stays the
        // account's whatever sign an invoice or credit note was stored with.
        PutBySign(r, a);
        s.rows.push_back(r);
        // Only the order of the numbers counts, not their gaps: they serve as the last tie-break
        // in StatementRow::before.
        n += 2;
    }

    DataSet paid = PeriodRows(db, t.paymentsSql, t, partnerId, from, to);
    for (paid.first(); !paid.eof(); paid.next()) {
        const Amount m = paid.field(QStringLiteral("MONTANT")).asAmount();
        const QTime time = paid.field(QString::fromLatin1(t.paymentTime)).asTime();
        // A payment lowers the balance. A negative one raises it and stands in the debit column as
        // a positive amount: -30 gives debit 30, credit 0.
        balance -= m;
        StatementRow r;
        r.num = n;
        r.date = paid.field(QString::fromLatin1(t.paymentDate)).asDate();
        r.time = t.shiftPayments ? ShiftedPaymentTime(time) : time;
        r.kind = QStringLiteral("V");
        r.key = QStringLiteral("V") + QString::number(paid.field(QString::fromLatin1(t.paymentKey)).asInteger());
        r.label = paid.field(QStringLiteral("LIBELLE")).asString();
        r.debit = m > Amount() ? Amount() : -m;
        r.credit = m > Amount() ? m : Amount();
        s.rows.push_back(r);
        ++n;
    }
    s.closing = balance;

    // Payments were appended after all the invoices, so the running balance means nothing before
    // this sort.
    std::stable_sort(s.rows.begin(), s.rows.end(), StatementRow::before);
    // Starts from zero, not from the opening balance, which is already counted through its own
    // row. With an opening of 100, an invoice of 50 and a payment of 30, the balances run 100,
    // 150, 120, and the last equals `closing`.
    Amount running;
    for (StatementRow &r : s.rows) {
        s.debit += r.debit;
        s.credit += r.credit;
        running += r.debit - r.credit;
        r.balance = running;
    }
    return s;
}
