// The data module's read-only services: labels of reference rows, a meter's fuel, a fuel's
// price, partners' balances and turnovers, and a fuel's stock at a date. Every value goes
// in as a bound parameter; missing rows give the fallback, never an error.
#include "kernel/DataModule.h"
#include "kernel/Clock.h"

#include "kernel/Globals.h"
#include "kernel/WaitCursor.h"
#include "kernel/db/Query.h"

#include <QVector>
#include <algorithm>
#include <optional>

namespace {

const QString Missing = QStringLiteral("???");
const QString MissingLong = QStringLiteral("????");

// The first column of the statement's first row; nothing when there is no row.
std::optional<Field> firstField(const DataSet &ds)
{
    if (ds.isEmpty())
        return std::nullopt;
    return ds.field(0);
}

// The text column of the row whose one parameter is `id`; nothing when there is no row.
std::optional<QString> lookupText(Database &db, const char *sql, int id)
{
    Query dmQuery(db, QString::fromLatin1(sql));
    dmQuery.setParam(dmQuery.paramNames().constFirst(), id);
    const DataSet ds = dmQuery.open();
    if (const auto f = firstField(ds))
        return f->asString();
    return std::nullopt;
}

const char *const AttendantSql = "SELECT NOM FROM T_POMPISTE WHERE ID_POMPISTE=:ID_POMPISTE";

// Callers pass no date as a null QDate; dates read from older rows may hold Delphi's day 0.
bool isZeroDate(const QDate &d)
{
    return !d.isValid() || d == QDate(1899, 12, 30);
}

QDate dateOrYearEnd(const QDate &d)
{
    if (!isZeroDate(d))
        return d;
    return QDate(ExerciseYear > 0 ? ExerciseYear : Today().year(), 12, 31);
}

// Whole units to the nearest, a half going to the even neighbour.
qint64 roundHalfEven(Amount a)
{
    return a.wholeHalfEven();
}

// The first column of the first row as an amount; 0 for no row or NULL (an empty sum).
Amount firstAmount(Query &q)
{
    const DataSet ds = q.open();
    const auto f = firstField(ds);
    return f ? f->asAmount() : Amount();
}

// One partner side of the accounts: its card, documents and payments.
struct PartnerTables {
    const char *openingSql;
    const char *idParam;
    const char *documentsSql;
    const char *paymentsSql;
    const char *turnoverSql;
};

// Each amount column counts 0 when NULL, so a document with one empty total still counts
// with its other totals.
#define DOC_TOTAL "SUM(COALESCE(MTHT, 0) + COALESCE(MTTVA, 0) + COALESCE(MTTMB, 0) - COALESCE(MTREMISE, 0))"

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

Amount balanceAt(Database &db, const PartnerTables &t, int partnerId, const QDate &date, const QTime &time)
{
    WaitCursor wait;
    const QDate day = dateOrYearEnd(date);
    const QTime moment = (!time.isValid() || time == QTime(0, 0)) ? QTime(23, 59, 59) : time;
    const QString id = QString::fromLatin1(t.idParam);

    Query opening(db, QString::fromLatin1(t.openingSql));
    opening.setParam(id, partnerId);
    const Amount old = firstAmount(opening);

    Amount moves[2];
    const char *sqls[2] = {t.documentsSql, t.paymentsSql};
    for (int i = 0; i < 2; ++i) {
        Query q(db, QString::fromLatin1(sqls[i]));
        q.setParam(id, partnerId);
        q.setParam(QStringLiteral("DATE_SLD"), day);
        q.setParam(QStringLiteral("HRE"), moment);
        moves[i] = firstAmount(q);
    }
    return old + moves[0] - moves[1];
}

Amount turnoverTo(Database &db, const PartnerTables &t, int partnerId, const QDate &date)
{
    WaitCursor wait;
    Query q(db, QString::fromLatin1(t.turnoverSql));
    q.setParam(QString::fromLatin1(t.idParam), partnerId);
    // Day 0 is kept as it is: only documents dated before it would count.
    q.setParam(QStringLiteral("DATE_CA"), date.isValid() ? date : QDate(1899, 12, 30));
    return firstAmount(q);
}

bool anyRow(Database &db, const QString &sql, int id)
{
    Query q(db, sql);
    q.setParam(QStringLiteral("ID_ART"), id);
    const DataSet ds = q.open();
    return !ds.isEmpty() && ds.field(0).asInteger() > 0;
}

} // namespace

QString TDM::TaxLabel(int id)
{
    return lookupText(MAIN_DB, "SELECT LIBELLE FROM T_TAXES WHERE ID_TAXE=:ID_TAXE", id).value_or(Missing);
}

QString TDM::MeterLabel(int id)
{
    return lookupText(MAIN_DB, "SELECT LIBELLE FROM T_CPT WHERE ID_CPT=:ID_CPT", id).value_or(Missing);
}

QString TDM::FuelLabel(int id)
{
    return lookupText(MAIN_DB, "SELECT LIBELLE FROM T_CARB WHERE ID_CARB=:ID_CARB", id).value_or(Missing);
}

QString TDM::FuelTypeLabel(int id)
{
    return lookupText(MAIN_DB, "SELECT LIBELLE FROM T_TYPE_CARB WHERE ID_TYPE=:ID_TYPE", id).value_or(Missing);
}

QString TDM::VoucherKindLabel(int id)
{
    return lookupText(MAIN_DB, "SELECT LIBELLE FROM T_TAC WHERE ID_TAC=:ID_TAC", id).value_or(Missing);
}

QString TDM::AttendantName(int id)
{
    return lookupText(MAIN_DB, AttendantSql, id).value_or(Missing);
}

QString TDM::AttendantNameOrEmpty(int id)
{
    return lookupText(MAIN_DB, AttendantSql, id).value_or(QString());
}

QString TDM::TermAccountLabel(int id)
{
    return lookupText(MAIN_DB, "SELECT LIBELLE FROM T_TERME WHERE ID_TERME=:ID_TERME", id).value_or(MissingLong);
}

QString TDM::ArticleDesignation(int id)
{
    return lookupText(MAIN_DB, "SELECT DESIG FROM FART WHERE ID_ART=:ID_ART", id).value_or(MissingLong);
}

QString TDM::AttendantGroupLabel(int id)
{
    Query dmQuery(MAIN_DB, QStringLiteral("SELECT ID_POMPISTE_1, ID_POMPISTE_2 FROM T_GRP_POMPISTE WHERE ID_GRP=:ID_GRP"));
    dmQuery.setParam(QStringLiteral("ID_GRP"), id);
    const DataSet group = dmQuery.open();
    if (group.isEmpty())
        return Missing;
    const int first = int(group.field(QStringLiteral("ID_POMPISTE_1")).asInteger());
    const int second = int(group.field(QStringLiteral("ID_POMPISTE_2")).asInteger());
    const QString label = AttendantNameOrEmpty(first);
    if (const auto other = lookupText(MAIN_DB, AttendantSql, second))
        return label + QStringLiteral(" - ") + *other;
    return label;
}

int TDM::FuelOfMeter(int meterId)
{
    Query meter(MAIN_DB, QStringLiteral("SELECT ID_CUVE FROM T_CPT WHERE ID_CPT=:ID_CPT"));
    meter.setParam(QStringLiteral("ID_CPT"), meterId);
    const DataSet m = meter.open();
    if (m.isEmpty())
        return -1;
    Query tank(MAIN_DB, QStringLiteral("SELECT ID_CARB FROM T_CUVE WHERE ID_CUVE=:ID_CUVE"));
    tank.setParam(QStringLiteral("ID_CUVE"), int(m.field(0).asInteger()));
    const DataSet t = tank.open();
    return t.isEmpty() ? -1 : int(t.field(0).asInteger());
}

Amount TDM::FuelSalePrice(int fuelId)
{
    Query dmQuery(MAIN_DB, QStringLiteral("SELECT P_VENTE FROM T_CARB WHERE ID_CARB=:ID_CARB"));
    dmQuery.setParam(QStringLiteral("ID_CARB"), fuelId);
    return firstAmount(dmQuery);
}

Amount TDM::ClientBalanceAt(int clientId, const QDate &date, const QTime &time)
{
    return balanceAt(MAIN_DB, Clients, clientId, date, time);
}

Amount TDM::SupplierBalanceAt(int supplierId, const QDate &date, const QTime &time)
{
    return balanceAt(MAIN_DB, Suppliers, supplierId, date, time);
}

Amount TDM::ClientTurnoverTo(int clientId, const QDate &date)
{
    return turnoverTo(MAIN_DB, Clients, clientId, date);
}

Amount TDM::SupplierTurnoverTo(int supplierId, const QDate &date)
{
    return turnoverTo(MAIN_DB, Suppliers, supplierId, date);
}

// Before the statements below that are built from it.
const QString TDM::FuelReadings = QStringLiteral(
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
    // The stock in whole litres: the sums are rounded as a whole, never day by day.
    qint64 stock() const { return roundHalfEven(adjusted) + (bought * Amount(100)).integerPart() - sold; }
};

// The fuel's current tanks carry their whole history: meters and adjustments count
// through them, joined from the fuel's few meters and tanks.
const QString FuelSalesSql = QStringLiteral("SELECT %1 SUM(I.QTE) AS QT_V FROM ") + TDM::FuelReadings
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
    m.sold = firstAmount(fuelMovesQuery(q, FuelSalesSql, "I.DATE_IDX", fuelId, QDate(), day)).integerPart();
    m.bought = firstAmount(fuelMovesQuery(q, FuelPurchasesSql, "B.DFACT", fuelId, QDate(), day));
    m.adjusted = firstAmount(fuelMovesQuery(q, FuelAdjustmentsSql, "S.DATE_MVT", fuelId, QDate(), day));
    return m;
}

} // namespace

qint64 TDM::FuelStockAt(int fuelId, const QDate &date)
{
    WaitCursor wait;
    return fuelMovesTo(MAIN_DB, fuelId, dateOrYearEnd(date)).stock();
}

FuelStockByDay::FuelStockByDay(int fuelId, const QDate &first, const QDate &last) : m_first(first)
{
    WaitCursor wait;
    Database &db = DM->db();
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

qint64 TDM::FuelStockWithOpening(int fuelId, const QDate &date)
{
    // Opening stock rows name the fuel by ID_ART, as their stock triggers read them; the
    // fuel's adjustments, purchases and sales are those FuelStockAt counts.
    Query opening(MAIN_DB, QStringLiteral("SELECT SUM(QTE) AS TOT_QTE FROM T_STK_INIT WHERE ID_ART=:ID_ART"));
    opening.setParam(QStringLiteral("ID_ART"), fuelId);
    const qint64 open = roundHalfEven(firstAmount(opening));
    return open + FuelStockAt(fuelId, date);
}

bool TDM::IsFuelReferenced(int articleId)
{
    // Article lines carry kind 1; purchase lines written by the line editor may carry no
    // kind at all, so an empty kind counts as an article too (fuel lines are 0, taxes 2).
    // Article adjustments never record a kind.
    static const char *const checks[] = {
        "SELECT COUNT(*) AS NBRE FROM FDET WHERE ID_ART=:ID_ART AND COALESCE(TYPE_ART, 1)=1",
        "SELECT COUNT(*) AS NBRE FROM FDET_L WHERE ID_ART=:ID_ART AND COALESCE(TYPE_ART, 1)=1",
        "SELECT COUNT(*) AS NBRE FROM FDET_H WHERE ID_ART=:ID_ART AND COALESCE(TYPE_ART, 1)=1",
        "SELECT COUNT(*) AS NBRE FROM MVT_STK WHERE ID_ART=:ID_ART",
    };
    for (const char *sql : checks)
        if (anyRow(MAIN_DB, QString::fromLatin1(sql), articleId))
            return true;
    return false;
}
