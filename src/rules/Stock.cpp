/*
 * Works out fuel and article stocks from their movements, rewrites the stored QT_ST figures and
 * writes the stock adjustments. Dated fuel stocks all go through fuelMovesQuery into FuelMoves,
 * which holds the sums until they are rounded. FuelStockByDay extends one such sum day by day, and
 * FuelStockSheet sets those stocks beside each day's purchases. The two recounts take the whole
 * history without dates and store the result; each relies on its clean-up having run first, since
 * it counts rows that the clean-up removes or resets.
 */
#include "rules/Stock.h"
#include "rules/Hectolitres.h"

#include "rules/Reading.h"

#include "kernel/WaitCursor.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"

#include <QHash>
#include <algorithm>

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
    // Adds before any rounding, so fractions of several days can build up: adjustments of 0.4 on
    // each of two days make 0.8, which stock() counts as 1, where rounding each day would give 0.
    void add(const FuelMoves &m)
    {
        sold += m.sold;
        bought += m.bought;
        adjusted += m.adjusted;
    }
    // The stock in whole litres: the sums are rounded as a whole, never day by day, a half
    // going to the even neighbour.
    qint64 stock() const { return adjusted.wholeHalfEven() + LitresOfHectolitres(bought).integerPart() - sold; }
};

// The fuel's current tanks carry their whole history: meters and adjustments count
// through them, joined from the fuel's few meters and tanks.
const QString FuelSalesSql = QStringLiteral("SELECT %1 SUM(I.QTE) AS QT_V FROM ") + Stock::FuelReadings
                             + QStringLiteral(" WHERE %2 %3");
// Purchase lines are in hectolitres; a line without its invoice has no date and is left out.
const QString FuelPurchasesSql = QStringLiteral(
    "SELECT %1 SUM(QTE) AS QT_H FROM FDET_H A LEFT JOIN FENT_H B ON A.ID_FACT=B.ID_FACT "
    "WHERE %2 AND (TYPE_ART=:TYPE_ART) AND (ID_ART=:ID_CARB) %3");
// Readings and adjustments follow the tank's present fuel: a tank given to another fuel takes its
// past ones along, while purchases stay with the fuel named on their line. DISTINCT keeps a tank
// from being joined twice and its adjustments from counting double.
const QString FuelAdjustmentsSql = QStringLiteral(
    "SELECT %1 SUM(S.QTE) AS QT_MVT FROM (SELECT DISTINCT ID_CUVE FROM T_CUVE WHERE ID_CARB=:ID_CARB) T "
    "JOIN MVT_STK_CARB S ON S.ID_CUVE=T.ID_CUVE WHERE %2 %3");

// One of the statements above: up to the end of `to` (from invalid), or per day of
// [from, to] (the day first, grouped).
Query &fuelMovesQuery(Query &q, const QString &sql, const char *dateColumn, int fuelId, const QDate &from, const QDate &to)
{
    const QString column = QString::fromLatin1(dateColumn);
    const bool byDay = from.isValid();
    // Fills the three places of the statement: leading day column, date condition, grouping. By
    // day, the sum is therefore field 1 behind the day; otherwise it is the only field.
    q.setSQL(sql.arg(byDay ? column + QStringLiteral(" AS DAY_,") : QString(),
                     byDay ? u'(' + column + QStringLiteral(" BETWEEN :D1 AND :D2)")
                           : u'(' + column + QStringLiteral("<=:D2)"),
                     byDay ? QStringLiteral(" GROUP BY ") + column : QString()));
    // Only the purchase statement has this parameter; the sales and adjustment statements pass
    // here without it.
    if (q.hasParam(QStringLiteral("TYPE_ART")))
        q.setParam(QStringLiteral("TYPE_ART"), 0);
    q.setParam(QStringLiteral("ID_CARB"), fuelId);
    if (byDay)
        q.setParam(QStringLiteral("D1"), from);
    q.setParam(QStringLiteral("D2"), to);
    return q;
}

// The invalid `from` asks for the running total. One Query serves the three statements in turn, so
// each result is reduced to its number before the next statement replaces it.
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

// Opening stock rows are not counted here; FuelStockWithOpening adds them.
qint64 Stock::FuelStockAt(int fuelId, const QDate &date, int exerciseYear)
{
    WaitCursor wait;
    return fuelMovesTo(m_db, fuelId, DateOrYearEnd(date, exerciseYear)).stock();
}

qint64 Stock::FuelStockWithOpening(int fuelId, const QDate &date, int exerciseYear)
{
    // Opening stock rows name the fuel by ID_ART, as their stock triggers read them; the
    // fuel's adjustments, purchases and sales are those FuelStockAt counts.
    Query opening(m_db, QStringLiteral("SELECT SUM(QTE) AS TOT_QTE FROM T_STK_INIT WHERE ID_ART=:ID_ART"));
    opening.setParam(QStringLiteral("ID_ART"), fuelId);
    // The opening is rounded by itself, then added to a stock already whole: an opening of 0.5 and
    // adjustments of 0.5 give 0 + 0, not 1. No date narrows the opening rows, so the same opening
    // is added whatever the date.
    const qint64 open = FirstAmount(opening).wholeHalfEven();
    return open + FuelStockAt(fuelId, date, exerciseYear);
}

// Reads the history once, up to the end of `first`, then only the movements of the later days,
// grouped by day. This takes six statements at most for the whole period instead of three for each
// day.
FuelStockByDay::FuelStockByDay(Database &db, int fuelId, const QDate &first, const QDate &last) : m_first(first)
{
    WaitCursor wait;
    FuelMoves moves = fuelMovesTo(db, fuelId, first);
    // An invalid or earlier `last` still leaves one stock, that of `first`; at() needs the list
    // never to be empty.
    if (!last.isValid() || last <= first) {
        m_stocks.append(moves.stock());
        return;
    }
    // Each later day's movements, added to the sums up to the first day.
    QVector<FuelMoves> days(int(first.daysTo(last)) + 1);
    Query q(db);
    // The first day is already inside `moves`; starting on it again would count its movements
    // twice. Slot 0 of `days` thus stays unused.
    const QDate from = first.addDays(1);
    // Runs one statement by day and hands each row to `put`, which assigns rather than adds: the
    // grouping gives a day one row per statement. The BETWEEN bounds keep the slot within `days`.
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
    // Each stock is rounded from the sums so far, not from the stock before it. With 1000 on the
    // first day, 200 sold on the second and 5 hectolitres bought on the third, the list reads
    // 1000, 800, 1300.
    for (int i = 1; i < days.size(); ++i) {
        moves.add(days[i]);
        m_stocks.append(moves.stock());
    }
}

// A day before the period gets the first stock and a day after it the last one.
qint64 FuelStockByDay::at(const QDate &day) const
{
    const qint64 i = m_first.daysTo(day);
    return m_stocks.at(int(std::clamp<qint64>(i, 0, m_stocks.size() - 1)));
}

FuelStockSheet::FuelStockSheet(Database &db, const QVector<qint64> &fuelIds, const QDate &first, const QDate &last)
    : m_first(first), m_in(fuelIds.size()), m_periodIn(fuelIds.size(), 0)
{
    // Without a usable period the stocks and daily lists stay empty, so at() answers every day
    // with an empty one; the period's purchases stay 0.
    if (!first.isValid() || !last.isValid() || last < first)
        return;
    const int days = int(first.daysTo(last)) + 1;
    // The stocks are taken one day early because a sheet's day opens with the stock at the end of
    // the day before: a sheet from the 2nd to the 5th needs the stocks of the 1st to the 4th. They
    // are kept in the order of `fuelIds`.
    for (qint64 id : fuelIds)
        m_stocks.append(FuelStockByDay(db, int(id), first.addDays(-1), last.addDays(-1)));
    for (QVector<qint64> &in : m_in)
        in.fill(0, days);
    // The fuel purchases' lines by day and article.
    Query q(db, QStringLiteral("SELECT B.DFACT, A.ID_ART, SUM(A.QTE) AS QTE FROM FDET_H A LEFT JOIN FENT_H B ON "
                               "A.ID_FACT=B.ID_FACT WHERE (B.IS_CARB=1) AND (B.DFACT BETWEEN :D1 AND :D2) "
                               "GROUP BY B.DFACT, A.ID_ART"));
    q.setParam(QStringLiteral("D1"), first);
    q.setParam(QStringLiteral("D2"), last);
    DataSet ds = q.open();
    for (ds.first(); !ds.eof(); ds.next()) {
        // From here on a fuel is known by its position in `fuelIds`. Purchases of an article not
        // in the list are passed over.
        const int fuel = int(fuelIds.indexOf(ds.field(QStringLiteral("ID_ART")).asInteger()));
        if (fuel < 0)
            continue;
        const qint64 litres = LitresOfHectolitres(ds.field(QStringLiteral("QTE")).asAmount()).integerPart();
        m_in[fuel][int(first.daysTo(ds.field(QStringLiteral("DFACT")).asDate()))] = litres;
        // Adds the daily figures once cut to whole litres, so the period equals the sum of its
        // days: 100.5 litres on each of two days make 200, not 201.
        m_periodIn[fuel] += litres;
    }
}

// `fuel` is the position in the constructor's list, not the fuel's id. A position or day outside
// the sheet gives an empty day.
FuelSheetDay FuelStockSheet::at(int fuel, const QDate &day) const
{
    const qint64 i = m_first.daysTo(day);
    if (fuel < 0 || fuel >= m_stocks.size() || i < 0 || i >= m_in[fuel].size())
        return {};
    return {m_stocks[fuel].at(day.addDays(-1)), m_in[fuel][int(i)]};
}

namespace {

void execAll(Database &db, std::initializer_list<const char *> statements)
{
    Query q(db);
    for (const char *sql : statements) {
        q.setSQL(QString::fromUtf8(sql));
        q.exec();
    }
}

// Runs a prepared sum for another id: `param` names its one parameter, and the statement must call
// its sum TOT_QTE.
Amount sumOf(Query &q, const char *param, qint64 id)
{
    q.setParam(QString::fromLatin1(param), id);
    const DataSet ds = q.open();
    return ds.isEmpty() ? Amount() : ds.field(QStringLiteral("TOT_QTE")).asAmount();
}

// The statement must return ID_ART and TOT_QTE, grouped by ID_ART, since a second row for an id
// would replace the first. An id without rows is absent, and value() then gives an empty amount.
QHash<qint64, Amount> sumsById(Database &db, const QString &sql, const QHash<QString, QVariant> &params = {})
{
    Query q(db, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setValue(it.key(), it.value());
    DataSet ds = q.open();
    QHash<qint64, Amount> sums;
    for (ds.first(); !ds.eof(); ds.next())
        sums.insert(ds.field(QStringLiteral("ID_ART")).asInteger(), ds.field(QStringLiteral("TOT_QTE")).asAmount());
    return sums;
}

} // namespace

void Stock::CleanUpBeforeFuelRecount()
{
    // Invoices are deleted before the lines that no longer have one are looked for. The empty
    // stocks are set to 0 because the recount passes over fuels without tanks, which would
    // otherwise keep theirs empty.
    execAll(m_db, {"DELETE FROM F_INDEX WHERE ID_INDEX < 0",
                   "DELETE FROM FENT_H WHERE ID_FACT < 0",
                   "DELETE FROM FDET_H WHERE ID_FACT < 0",
                   "DELETE FROM FDET_H WHERE ID_FACT NOT IN         (SELECT ID_FACT FROM FENT_H)",
                   "UPDATE T_CARB SET QT_ST=0 WHERE QT_ST IS NULL",
                   "UPDATE T_CUVE SET QT_ST=0 WHERE QT_ST IS NULL"});
}

// Works in two passes whose order matters: each tank's stock from its own purchases, adjustments
// and readings, then each fuel's stock from the tank figures just stored.
void Stock::RecountFuelStock(const Progress &progress)
{
    Query update(m_db, QStringLiteral("UPDATE T_CUVE SET QT_ST=:QT_ST WHERE ID_CUVE=:ID_CUVE"));
    // Joined from the tank's meters (each once), so that readings are reached through
    // their meter's index rather than read whole for every tank.
    Query sales(m_db, QStringLiteral("SELECT SUM(I.QTE) AS TOT_QTE FROM (SELECT DISTINCT ID_CPT FROM T_CPT "
                                     "WHERE ID_CUVE=:ID_CUVE) M JOIN F_INDEX I ON I.ID_CPT=M.ID_CPT"));
    Query purchases(m_db, QStringLiteral("SELECT SUM(QTE) AS TOT_QTE FROM FDET_H WHERE ID_CUVE=:ID_CUVE"));
    Query adjustments(m_db, QStringLiteral("SELECT SUM(QTE) AS TOT_QTE FROM MVT_STK_CARB WHERE ID_CUVE=:ID_CUVE"));
    DataSet tanks = Query(m_db, QStringLiteral("SELECT ID_CUVE FROM T_CUVE")).open();

    // Progress counts the tanks only; the fuels' pass makes no steps.
    progress.start(tanks.recordCount());
    for (tanks.first(); !tanks.eof(); tanks.next()) {
        const qint64 tank = tanks.field(QStringLiteral("ID_CUVE")).asInteger();
        // Purchase lines are in hectolitres.
        const Amount stock = LitresOfHectolitres(sumOf(purchases, "ID_CUVE", tank)) + sumOf(adjustments, "ID_CUVE", tank)
                             - sumOf(sales, "ID_CUVE", tank);
        // Stored with its decimals, unlike the whole litres of FuelStockAt. A tank with 50
        // hectolitres bought, adjustments of -20 and 3000 litres sold gets 5000 - 20 - 3000 =
        // 1980.
        update.setParam(QStringLiteral("QT_ST"), stock);
        update.setParam(QStringLiteral("ID_CUVE"), tank);
        update.exec();
        progress.step();
    }

    // A fuel without tanks keeps its stock.
    Query fuel(m_db, QStringLiteral("UPDATE T_CARB A SET        QT_ST=:QT_ST WHERE ID_CARB=:ID_CARB"));
    DataSet totals = Query(m_db, QStringLiteral("SELECT ID_CARB, SUM(QT_ST) AS TOT_QTE FROM T_CUVE GROUP BY ID_CARB")).open();
    for (totals.first(); !totals.eof(); totals.next()) {
        fuel.setParam(QStringLiteral("QT_ST"), totals.field(QStringLiteral("TOT_QTE")).asAmount());
        fuel.setParam(QStringLiteral("ID_CARB"), totals.field(QStringLiteral("ID_CARB")).asInteger());
        fuel.exec();
    }
}

void Stock::CleanUpBeforeArticleRecount()
{
    // The recount sums FDET without looking at its invoices, so lines left without one would still
    // lower the stock. A negative opening would lower it too, hence the reset to 0.
    execAll(m_db, {"DELETE FROM FENT WHERE ID_FACT < 0",
                   "DELETE FROM FDET WHERE ID_FACT < 0",
                   "DELETE FROM FDET WHERE ID_FACT NOT IN       (SELECT ID_FACT FROM FENT)",
                   "DELETE FROM FENT_H WHERE ID_FACT < 0",
                   "DELETE FROM FDET_H WHERE ID_FACT < 0",
                   "DELETE FROM FDET_H WHERE ID_FACT NOT IN       (SELECT ID_FACT FROM FENT_H)",
                   "UPDATE T_STK_INIT SET QTE=0 WHERE QTE < 0"});
}

// Reads each kind of movement once, grouped by article, and combines them in memory, so that only
// the update runs per article. An article without movements is written with stock 0, not left as
// it was. An invoice whose IS_CARB is empty counts as an article purchase.
void Stock::RecountArticleStock(const Progress &progress)
{
    const auto opening = sumsById(m_db, QStringLiteral("SELECT ID_ART, SUM(QTE) AS TOT_QTE FROM T_STK_INIT GROUP BY ID_ART"));
    const auto sold = sumsById(m_db, QStringLiteral("SELECT ID_ART, SUM(QTE) AS TOT_QTE FROM FDET GROUP BY ID_ART"));
    // Article purchases are the lines of the purchase invoices that are not fuel ones:
    // the kind is kept on the invoice, not on its lines.
    const auto bought = sumsById(m_db, QStringLiteral("SELECT D.ID_ART, SUM(D.QTE) AS TOT_QTE FROM FDET_H D "
                                                      "JOIN FENT_H H ON H.ID_FACT=D.ID_FACT "
                                                      "WHERE COALESCE(H.IS_CARB, 0)=:IS_CARB GROUP BY D.ID_ART"),
                                 {{QStringLiteral("IS_CARB"), QVariant(qlonglong(0))}});
    const auto adjusted = sumsById(m_db, QStringLiteral("SELECT ID_ART, SUM(QTE) AS TOT_QTE FROM MVT_STK GROUP BY ID_ART"));
    DataSet articles = Query(m_db, QStringLiteral("SELECT ID_ART FROM FART")).open();
    Query update(m_db, QStringLiteral("UPDATE FART SET QT_ST=:QT_ST WHERE ID_ART=:ID_ART"));

    progress.start(articles.recordCount());
    for (articles.first(); !articles.eof(); articles.next()) {
        const qint64 id = articles.field(QStringLiteral("ID_ART")).asInteger();
        // Sales lines carry the document's sign: a credit note's return adds back.
        const Amount stock = opening.value(id) - sold.value(id) + bought.value(id) + adjusted.value(id);
        // With an opening of 10, sales of 4 and a return of -1 (3 sold), 5 bought and adjustments
        // of -2, the stock is 10 - 3 + 5 - 2 = 10.
        update.setParam(QStringLiteral("QT_ST"), stock);
        update.setParam(QStringLiteral("ID_ART"), id);
        update.exec();
        progress.step();
    }
}

namespace {

// Writes an adjustment's row: `subjectColumn` names the tank or the article it adjusts.
void writeAdjustment(Database &db, const Stamp &stamp, bool insert, const char *insertSql, const char *updateSql,
                     const char *subjectColumn, qint64 subjectId, qint64 id, const StockAdjustment &a,
                     const RowAsRead &asRead)
{
    // The condition on the figures as read is appended to the update's text, so `updateSql` must
    // end with its WHERE clause. An insert has no earlier row to compare and ignores `asRead`.
    Query q(db, insert ? QString::fromLatin1(insertSql) : QString::fromLatin1(updateSql) + asRead.unchanged());
    if (!insert)
        asRead.bind(q);
    q.setParam(QStringLiteral("ID_MVT"), id);
    // Both statements name the parameter after the column, so one name serves for either.
    q.setParam(QString::fromLatin1(subjectColumn), subjectId);
    q.setParam(QStringLiteral("DATE_MVT"), a.date);
    // SENS repeats the sign that QTE already carries: a quantity of -30 is stored as SENS -1 and
    // QTE -30, and 0 gets SENS 1. The stock sums add QTE alone.
    q.setParam(QStringLiteral("SENS"), a.quantity.isNegative() ? -1 : 1);
    q.setParam(QStringLiteral("LIBELLE"), a.motive);
    q.setParam(QStringLiteral("QTE"), a.quantity);
    q.setParam(QStringLiteral("P_UNIT"), a.unitPrice);
    q.setParam(QStringLiteral("USERID"), stamp.login);
    q.setParam(QStringLiteral("DATEM"), stamp.day);
    ExecSave(q, insert);
}

} // namespace

// The columns that the two updates below set, less the signature in USERID and DATEM. Keep the
// list in step with those statements.
QStringList Stock::AdjustmentColumns(const QString &subjectColumn)
{
    return {subjectColumn,          QStringLiteral("SENS"),     QStringLiteral("DATE_MVT"),
            QStringLiteral("P_UNIT"), QStringLiteral("LIBELLE"), QStringLiteral("QTE")};
}

// The caller supplies `id` for an insert too. An update also sets ID_CUVE, so it can move an
// adjustment to another tank.
void Stock::WriteFuelAdjustment(const Stamp &stamp, bool insert, qint64 id, qint64 tankId,
                                const StockAdjustment &adjustment, const RowAsRead &asRead)
{
    writeAdjustment(m_db, stamp, insert,
                    "INSERT INTO MVT_STK_CARB        (ID_MVT, ID_CUVE, DATE_MVT, SENS,         "
                    "LIBELLE, QTE, P_UNIT, USERID, DATEM) VALUES(:ID_MVT, :ID_CUVE, :DATE_MVT, "
                    ":SENS,        :LIBELLE, :QTE, :P_UNIT, :USERID, :DATEM) ",
                    "UPDATE MVT_STK_CARB SET        ID_CUVE=:ID_CUVE,        SENS=:SENS,         "
                    "DATE_MVT=:DATE_MVT,        P_UNIT=:P_UNIT,        LIBELLE=:LIBELLE,        "
                    "QTE=:QTE,        USERID=:USERID,        DATEM=:DATEM WHERE ID_MVT=:ID_MVT",
                    "ID_CUVE", tankId, id, adjustment, asRead);
}

// Writes to MVT_STK, which RecountArticleStock sums by ID_ART; the fuel stocks above read
// MVT_STK_CARB instead.
void Stock::WriteArticleAdjustment(const Stamp &stamp, bool insert, qint64 id, qint64 articleId,
                                   const StockAdjustment &adjustment, const RowAsRead &asRead)
{
    // TYPE_ART and ID_CUVE stay empty: the fuel triggers leave the row alone.
    writeAdjustment(m_db, stamp, insert,
                    "INSERT INTO MVT_STK (ID_MVT, ID_ART, DATE_MVT, SENS, LIBELLE, QTE, P_UNIT, "
                    "USERID, DATEM) VALUES (:ID_MVT, :ID_ART, :DATE_MVT, :SENS, :LIBELLE, :QTE, "
                    ":P_UNIT, :USERID, :DATEM)",
                    "UPDATE MVT_STK SET ID_ART=:ID_ART, SENS=:SENS, DATE_MVT=:DATE_MVT, "
                    "P_UNIT=:P_UNIT, LIBELLE=:LIBELLE, QTE=:QTE, USERID=:USERID, DATEM=:DATEM "
                    "WHERE ID_MVT=:ID_MVT",
                    "ID_ART", articleId, id, adjustment, asRead);
}

// A table name cannot be a bound parameter, so it goes into the text and is checked before that.
// The caller binds ID_MVT and runs the statement.
QString Stock::AdjustmentDeletion(const QString &table)
{
    CheckIdentifier(table);
    return QStringLiteral("DELETE FROM %1 WHERE ID_MVT=:ID_MVT").arg(table);
}
