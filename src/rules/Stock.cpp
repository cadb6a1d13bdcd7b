#include "rules/Stock.h"

#include "rules/Reading.h"

#include "kernel/WaitCursor.h"
#include "kernel/db/Query.h"

#include <algorithm>
#include <functional>

// Before the statements below that are built from it.
const QString Stock::FuelReadings = QStringLiteral(
    "(SELECT DISTINCT ID_CPT FROM T_CPT WHERE ID_CUVE IN (SELECT ID_CUVE FROM T_CUVE WHERE ID_CARB=:ID_CARB)) M "
    "JOIN F_INDEX I ON I.ID_CPT=M.ID_CPT");

namespace {

// A fuel's movements as summed, before the stock's rounding: meter litres, purchase
// hectolitres and adjustment litres.
struct FuelMoves {
    qint64 sold = 0;
    Amount bought, adjusted;
    void add(const FuelMoves &m)
    {
        sold += m.sold;
        bought += m.bought;
        adjusted += m.adjusted;
    }
    // The stock in whole litres: the sums are rounded as a whole, never day by day, a half
    // going to the even neighbour.
    qint64 stock() const { return adjusted.wholeHalfEven() + (bought * Amount(100)).integerPart() - sold; }
};

// The fuel's current tanks carry their whole history: meters and adjustments count
// through them, joined from the fuel's few meters and tanks.
const QString FuelSalesSql = QStringLiteral("SELECT %1 SUM(I.QTE) AS QT_V FROM ") + Stock::FuelReadings
                             + QStringLiteral(" WHERE %2 %3");
// Purchase lines are in hectolitres; a line without its invoice has no date and is left out.
const QString FuelPurchasesSql = QStringLiteral(
    "SELECT %1 SUM(QTE) AS QT_H FROM FDET_H A LEFT JOIN FENT_H B ON A.ID_FACT=B.ID_FACT "
    "WHERE %2 AND (TYPE_ART=:TYPE_ART) AND (ID_ART=:ID_CARB) %3");
const QString FuelAdjustmentsSql = QStringLiteral(
    "SELECT %1 SUM(S.QTE) AS QT_MVT FROM (SELECT DISTINCT ID_CUVE FROM T_CUVE WHERE ID_CARB=:ID_CARB) T "
    "JOIN MVT_STK_CARB S ON S.ID_CUVE=T.ID_CUVE WHERE %2 %3");

// One of the statements above: up to the end of `to` (from invalid), or per day of
// [from, to] (the day first, grouped).
Query &fuelMovesQuery(Query &q, const QString &sql, const char *dateColumn, int fuelId, const QDate &from, const QDate &to)
{
    const QString column = QString::fromLatin1(dateColumn);
    const bool byDay = from.isValid();
    q.setSQL(sql.arg(byDay ? column + QStringLiteral(" AS DAY_,") : QString(),
                     byDay ? u'(' + column + QStringLiteral(" BETWEEN :D1 AND :D2)")
                           : u'(' + column + QStringLiteral("<=:D2)"),
                     byDay ? QStringLiteral(" GROUP BY ") + column : QString()));
    if (q.hasParam(QStringLiteral("TYPE_ART")))
        q.setParam(QStringLiteral("TYPE_ART"), 0);
    q.setParam(QStringLiteral("ID_CARB"), fuelId);
    if (byDay)
        q.setParam(QStringLiteral("D1"), from);
    q.setParam(QStringLiteral("D2"), to);
    return q;
}

FuelMoves fuelMovesTo(Database &db, int fuelId, const QDate &day)
{
    FuelMoves m;
    Query q(db);
    m.sold = FirstAmount(fuelMovesQuery(q, FuelSalesSql, "I.DATE_IDX", fuelId, QDate(), day)).integerPart();
    m.bought = FirstAmount(fuelMovesQuery(q, FuelPurchasesSql, "B.DFACT", fuelId, QDate(), day));
    m.adjusted = FirstAmount(fuelMovesQuery(q, FuelAdjustmentsSql, "S.DATE_MVT", fuelId, QDate(), day));
    return m;
}

} // namespace

qint64 Stock::FuelStockAt(int fuelId, const QDate &date)
{
    WaitCursor wait;
    return fuelMovesTo(m_db, fuelId, DateOrYearEnd(date)).stock();
}

qint64 Stock::FuelStockWithOpening(int fuelId, const QDate &date)
{
    // Opening stock rows name the fuel by ID_ART, as their stock triggers read them; the
    // fuel's adjustments, purchases and sales are those FuelStockAt counts.
    Query opening(m_db, QStringLiteral("SELECT SUM(QTE) AS TOT_QTE FROM T_STK_INIT WHERE ID_ART=:ID_ART"));
    opening.setParam(QStringLiteral("ID_ART"), fuelId);
    const qint64 open = FirstAmount(opening).wholeHalfEven();
    return open + FuelStockAt(fuelId, date);
}

FuelStockByDay::FuelStockByDay(Database &db, int fuelId, const QDate &first, const QDate &last) : m_first(first)
{
    WaitCursor wait;
    FuelMoves moves = fuelMovesTo(db, fuelId, first);
    if (!last.isValid() || last <= first) {
        m_stocks.append(moves.stock());
        return;
    }
    // Each later day's movements, added to the sums up to the first day.
    QVector<FuelMoves> days(int(first.daysTo(last)) + 1);
    Query q(db);
    const QDate from = first.addDays(1);
    const auto each = [&](const QString &sql, const char *column, const std::function<void(FuelMoves &, const Field &)> &put) {
        DataSet ds = fuelMovesQuery(q, sql, column, fuelId, from, last).open();
        for (ds.first(); !ds.eof(); ds.next()) {
            const QDate day = ds.field(0).asDate();
            if (day.isValid())
                put(days[int(first.daysTo(day))], ds.field(1));
        }
    };
    each(FuelSalesSql, "I.DATE_IDX", [](FuelMoves &m, const Field &f) { m.sold = f.asAmount().integerPart(); });
    each(FuelPurchasesSql, "B.DFACT", [](FuelMoves &m, const Field &f) { m.bought = f.asAmount(); });
    each(FuelAdjustmentsSql, "S.DATE_MVT", [](FuelMoves &m, const Field &f) { m.adjusted = f.asAmount(); });
    m_stocks.reserve(days.size());
    m_stocks.append(moves.stock());
    for (int i = 1; i < days.size(); ++i) {
        moves.add(days[i]);
        m_stocks.append(moves.stock());
    }
}

qint64 FuelStockByDay::at(const QDate &day) const
{
    const qint64 i = m_first.daysTo(day);
    return m_stocks.at(int(std::clamp<qint64>(i, 0, m_stocks.size() - 1)));
}
