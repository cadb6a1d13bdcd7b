/*
 * Reads a partner's balance or turnover from the database and writes nothing. A balance is the
 * opening amount on the partner's card, plus the documents, minus the payments dated before a
 * moment; a turnover sums the documents alone, up to and including a day. Clients and suppliers
 * share the same functions and differ in the PartnerTables handed to them, except for the
 * several-moments form, which serves clients and builds its own statements for documents and
 * payments. The class methods add their connection and exercise year to each call, so no call
 * depends on an earlier one.
 */
#include "rules/Accounts.h"

#include "rules/Reading.h"

#include "kernel/WaitCursor.h"
#include "kernel/db/Query.h"

namespace {

// One partner side of the accounts: its card, documents and payments.
struct PartnerTables {
    // The statements must keep to fixed parameter names, since the functions below bind them
    // blindly: idParam in all four, DATE_SLD and HRE in documentsSql and paymentsSql, DATE_CA in
    // turnoverSql.
    const char *openingSql;
    const char *idParam;
    const char *documentsSql;
    const char *paymentsSql;
    const char *turnoverSql;
};

// Each amount column counts 0 when NULL, so a document with one empty total still counts
// with its other totals.
#define DOC_TOTAL "SUM(COALESCE(MTHT, 0) + COALESCE(MTTVA, 0) + COALESCE(MTTMB, 0) - COALESCE(MTREMISE, 0))"

// With MTHT 100, MTTVA 19, MTTMB NULL and MTREMISE 5, a document counts 100 + 19 + 0 - 5 = 114.
const PartnerTables Clients = {
    "SELECT OLDSOLDE FROM FCL WHERE ID_CLIENT=:ID_CLIENT",
    "ID_CLIENT",
    "SELECT " DOC_TOTAL " AS TOT_V FROM FENT WHERE (ID_CLIENT=:ID_CLIENT) AND "
    "((DFACT<:DATE_SLD) OR ((DFACT=:DATE_SLD) AND (HFACT<:HRE)))",
    "SELECT SUM(MONTANT) AS TOT_P FROM FVCR WHERE (ID_CLIENT=:ID_CLIENT) AND "
    "((DATE_VCR<:DATE_SLD) OR ((DATE_VCR=:DATE_SLD) AND (TIME_VCR<:HRE)))",
    "SELECT " DOC_TOTAL " AS TOT_V FROM FENT WHERE ID_CLIENT=:ID_CLIENT AND DFACT<=:DATE_CA",
};

const PartnerTables Suppliers = {
    "SELECT OLDSOLDE FROM FFR WHERE ID_FOUR=:ID_FOUR",
    "ID_FOUR",
    "SELECT " DOC_TOTAL " AS TOT_H FROM FENT_H WHERE (ID_FOUR=:ID_FOUR) AND "
    "((DFACT<:DATE_SLD) OR ((DFACT=:DATE_SLD) AND (HFACT<:HRE)))",
    "SELECT SUM(MONTANT) AS TOT_P FROM FVFR WHERE (ID_FOUR=:ID_FOUR) AND "
    "((DATE_VFR<:DATE_SLD) OR ((DATE_VFR=:DATE_SLD) AND (TIME_VFR<:HRE)))",
    "SELECT " DOC_TOTAL " AS TOT_H FROM FENT_H WHERE ID_FOUR=:ID_FOUR AND DFACT<=:DATE_CA",
};

#undef DOC_TOTAL

// The moment a balance is taken at: a null date is the exercise's last day, a null time or
// midnight the day's last second.
std::pair<QDate, QTime> balanceMoment(const QDate &date, const QTime &time, int exerciseYear)
{
    return {DateOrYearEnd(date, exerciseYear), (!time.isValid() || time == QTime(0, 0)) ? QTime(23, 59, 59) : time};
}

Amount balanceAt(Database &db, const PartnerTables &t, int partnerId, const QDate &date, const QTime &time,
                 int exerciseYear)
{
    WaitCursor wait;
    // Both parts are settled before binding, because the statements compare the day first and look
    // at the time only for rows of that same day.
    const auto [day, moment] = balanceMoment(date, time, exerciseYear);
    const QString id = QString::fromLatin1(t.idParam);

    Query opening(db, QString::fromLatin1(t.openingSql));
    opening.setParam(id, partnerId);
    const Amount old = FirstAmount(opening);

    Amount moves[2];
    const char *sqls[2] = {t.documentsSql, t.paymentsSql};
    // Documents and payments take the same three parameters, so one loop serves both; index 0 is
    // what the partner was billed, index 1 what was paid.
    for (int i = 0; i < 2; ++i) {
        Query q(db, QString::fromLatin1(sqls[i]));
        q.setParam(id, partnerId);
        q.setParam(QStringLiteral("DATE_SLD"), day);
        q.setParam(QStringLiteral("HRE"), moment);
        moves[i] = FirstAmount(q);
    }
    // An opening 1000, documents of 500 and payments of 300 give 1200.
    return old + moves[0] - moves[1];
}

// A customer's documents and payments, for the balances at several moments read in one pass:
// each moment's sum counts the rows its own condition keeps, as balanceAt's statements do.
QVector<Amount> clientBalancesAt(Database &db, int clientId, const QVector<std::pair<QDate, QTime>> &moments,
                                 int exerciseYear)
{
    WaitCursor wait;
    // Without a moment the SELECT below would have no column at all, which is not valid SQL.
    if (moments.isEmpty())
        return {};
    Query opening(db, QString::fromLatin1(Clients.openingSql));
    opening.setParam(QStringLiteral("ID_CLIENT"), clientId);
    const Amount old = FirstAmount(opening);

    struct Moves {
        const char *table, *date, *time, *amount;
    };
    // The amounts stand without their SUM because the CASE goes inside it. The FENT expression
    // must stay the same as DOC_TOTAL, or these balances would part from balanceAt's.
    const Moves sides[2] = {
        {"FENT", "DFACT", "HFACT", "COALESCE(MTHT, 0) + COALESCE(MTTVA, 0) + COALESCE(MTTMB, 0) - COALESCE(MTREMISE, 0)"},
        {"FVCR", "DATE_VCR", "TIME_VCR", "MONTANT"},
    };
    QVector<std::pair<QDate, QTime>> at;
    QDate last;
    for (const auto &[date, time] : moments) {
        at << balanceMoment(date, time, exerciseYear);
        // A null QDate sorts before any valid one, so the first valid day replaces it.
        last = std::max(last, at.last().first);
    }
    QVector<Amount> sums[2];
    for (int side = 0; side < 2; ++side) {
        const Moves &m = sides[side];
        QStringList columns;
        // Each moment gets its own column and its own pair of parameters: moment 0 reads D0 and
        // H0, moment 1 reads D1 and H1. A row that fails the condition yields NULL, which SUM
        // skips.
        for (int i = 0; i < at.size(); ++i)
            columns << QStringLiteral("SUM(CASE WHEN (%1<:D%3) OR ((%1=:D%3) AND (%2<:H%3)) THEN %4 END)")
                           .arg(QLatin1String(m.date), QLatin1String(m.time)).arg(i).arg(QLatin1String(m.amount));
        // Rows after the latest day would count in no column, so this bound shortens the reading
        // without changing a sum.
        Query q(db, QStringLiteral("SELECT %1 FROM %2 WHERE (ID_CLIENT=:ID_CLIENT) AND (%3<=:LAST_DAY)")
                        .arg(columns.join(QStringLiteral(", ")), QLatin1String(m.table), QLatin1String(m.date)));
        q.setParam(QStringLiteral("ID_CLIENT"), clientId);
        q.setParam(QStringLiteral("LAST_DAY"), last);
        for (int i = 0; i < at.size(); ++i) {
            q.setParam(QStringLiteral("D%1").arg(i), at[i].first);
            q.setParam(QStringLiteral("H%1").arg(i), at[i].second);
        }
        const DataSet ds = q.open();
        // Columns are taken by position, in the order of the moments. An amount is added even when
        // no row came back, so that both lists keep one entry per moment for the subtraction
        // below.
        for (int i = 0; i < at.size(); ++i)
            sums[side] << (ds.isEmpty() ? Amount() : ds.field(i).asAmount());
    }
    QVector<Amount> balances;
    for (int i = 0; i < at.size(); ++i)
        balances << old + sums[0][i] - sums[1][i];
    return balances;
}

// Neither the opening balance nor the payments enter here, and the day is included whole, whatever
// the document's time. Unlike a balance, a null date does not become the exercise's last day.
Amount turnoverTo(Database &db, const PartnerTables &t, int partnerId, const QDate &date)
{
    WaitCursor wait;
    Query q(db, QString::fromLatin1(t.turnoverSql));
    q.setParam(QString::fromLatin1(t.idParam), partnerId);
    // Day 0 is kept as it is: only documents dated before it would count.
    q.setParam(QStringLiteral("DATE_CA"), date.isValid() ? date : QDate(1899, 12, 30));
    return FirstAmount(q);
}

} // namespace

Amount Accounts::ClientBalanceAt(int clientId, const QDate &date, const QTime &time)
{
    return balanceAt(m_db, Clients, clientId, date, time, m_exerciseYear);
}

QVector<Amount> Accounts::ClientBalancesAt(int clientId, const QVector<std::pair<QDate, QTime>> &moments)
{
    return clientBalancesAt(m_db, clientId, moments, m_exerciseYear);
}

Amount Accounts::SupplierBalanceAt(int supplierId, const QDate &date, const QTime &time)
{
    return balanceAt(m_db, Suppliers, supplierId, date, time, m_exerciseYear);
}

Amount Accounts::ClientTurnoverTo(int clientId, const QDate &date)
{
    return turnoverTo(m_db, Clients, clientId, date);
}

Amount Accounts::SupplierTurnoverTo(int supplierId, const QDate &date)
{
    return turnoverTo(m_db, Suppliers, supplierId, date);
}
