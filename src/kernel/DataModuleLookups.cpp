// The data module's read-only services: labels of reference rows, a meter's fuel, a fuel's
// price, partners' balances and turnovers, and a fuel's stock at a date. Every value goes
// in as a bound parameter; missing rows give the fallback, never an error.
#include "kernel/DataModule.h"

#include "kernel/Globals.h"
#include "kernel/WaitCursor.h"
#include "kernel/db/Query.h"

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
    return QDate(ExerciseYear > 0 ? ExerciseYear : QDate::currentDate().year(), 12, 31);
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

qint64 TDM::FuelStockAt(int fuelId, const QDate &date)
{
    WaitCursor wait;
    const QDate day = dateOrYearEnd(date);

    // The fuel's current tanks carry their whole history: meters and adjustments count
    // through them.
    Query sales(MAIN_DB, QStringLiteral(
        "SELECT SUM(QTE) AS QT_V FROM F_INDEX WHERE (DATE_IDX<=:DATE_IDX) AND "
        "(ID_CPT IN (SELECT ID_CPT FROM T_CPT WHERE ID_CUVE IN "
        "(SELECT ID_CUVE FROM T_CUVE WHERE ID_CARB=:ID_CARB)))"));
    sales.setParam(QStringLiteral("DATE_IDX"), day);
    sales.setParam(QStringLiteral("ID_CARB"), fuelId);
    const DataSet s = sales.open();
    const qint64 sold = s.isEmpty() ? 0 : s.field(0).asInteger();

    // Purchase lines are in hectolitres; a line without its invoice has no date and is left out.
    Query purchases(MAIN_DB, QStringLiteral(
        "SELECT SUM(QTE) AS QT_H FROM FDET_H A LEFT JOIN FENT_H B ON A.ID_FACT=B.ID_FACT "
        "WHERE (DFACT<=:DATE_F) AND (TYPE_ART=:TYPE_ART) AND (ID_ART=:ID_ART)"));
    purchases.setParam(QStringLiteral("DATE_F"), day);
    purchases.setParam(QStringLiteral("TYPE_ART"), 0);
    purchases.setParam(QStringLiteral("ID_ART"), fuelId);
    const qint64 bought = (firstAmount(purchases) * Amount(100)).integerPart();

    Query adjustments(MAIN_DB, QStringLiteral(
        "SELECT SUM(QTE) AS QT_MVT FROM MVT_STK_CARB WHERE (DATE_MVT<=:DATE_F) AND "
        "(ID_CUVE IN (SELECT ID_CUVE FROM T_CUVE WHERE ID_CARB=:ID_CARB))"));
    adjustments.setParam(QStringLiteral("DATE_F"), day);
    adjustments.setParam(QStringLiteral("ID_CARB"), fuelId);
    const qint64 adjusted = roundHalfEven(firstAmount(adjustments));

    return adjusted + bought - sold;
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
