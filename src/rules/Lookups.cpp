/*
 * Answers small questions by id, mostly the label to show for a row, with a placeholder when the
 * row does not exist. The plain labels share lookupText, which reports a missing row as nullopt
 * and leaves each method to choose its substitute. Nothing is cached: each call queries the
 * database again, so a caller that loops over many rows should remember the answers, as the fuel
 * stock card does.
 */
#include "rules/Lookups.h"

#include "rules/Reading.h"

#include "kernel/db/Query.h"

#include <optional>

namespace {

const QString Missing = QStringLiteral("???");
const QString MissingLong = QStringLiteral("????");

// The text column of the row whose one parameter is `id`; nothing when there is no row.
std::optional<QString> lookupText(Database &db, const char *sql, int id)
{
    Query q(db, QString::fromLatin1(sql));
    // The parameter's name is taken from the statement itself, so the SQL must contain one;
    // constFirst() on an empty list is undefined.
    q.setParam(q.paramNames().constFirst(), id);
    const DataSet ds = q.open();
    if (const auto f = FirstField(ds))
        return f->asString();
    return std::nullopt;
}

// Shared so that an attendant reads the same alone and within a group.
const char *const AttendantSql = "SELECT NOM FROM T_POMPISTE WHERE ID_POMPISTE=:ID_POMPISTE";

// A COUNT(*) gives a row even when nothing matches, so the count itself is tested and not just the
// presence of a row.
bool anyRow(Database &db, const QString &sql, int id)
{
    Query q(db, sql);
    q.setParam(QStringLiteral("ID_ART"), id);
    const DataSet ds = q.open();
    return !ds.isEmpty() && ds.field(0).asInteger() > 0;
}

} // namespace

QString Lookups::TaxLabel(int id)
{
    return lookupText(m_db, "SELECT LIBELLE FROM T_TAXES WHERE ID_TAXE=:ID_TAXE", id).value_or(Missing);
}

QString Lookups::MeterLabel(int id)
{
    return lookupText(m_db, "SELECT LIBELLE FROM T_CPT WHERE ID_CPT=:ID_CPT", id).value_or(Missing);
}

QString Lookups::FuelLabel(int id)
{
    return lookupText(m_db, "SELECT LIBELLE FROM T_CARB WHERE ID_CARB=:ID_CARB", id).value_or(Missing);
}

QString Lookups::FuelTypeLabel(int id)
{
    return lookupText(m_db, "SELECT LIBELLE FROM T_TYPE_CARB WHERE ID_TYPE=:ID_TYPE", id).value_or(Missing);
}

QString Lookups::VoucherKindLabel(int id)
{
    return lookupText(m_db, "SELECT LIBELLE FROM T_TAC WHERE ID_TAC=:ID_TAC", id).value_or(Missing);
}

QString Lookups::AttendantName(int id)
{
    return lookupText(m_db, AttendantSql, id).value_or(Missing);
}

QString Lookups::AttendantNameOrEmpty(int id)
{
    return lookupText(m_db, AttendantSql, id).value_or(QString());
}

QString Lookups::TermAccountLabel(int id)
{
    return lookupText(m_db, "SELECT LIBELLE FROM T_TERME WHERE ID_TERME=:ID_TERME", id).value_or(MissingLong);
}

QString Lookups::ArticleDesignation(int id)
{
    return lookupText(m_db, "SELECT DESIG FROM FART WHERE ID_ART=:ID_ART", id).value_or(MissingLong);
}

QString Lookups::AttendantGroupLabel(int id)
{
    Query q(m_db, QStringLiteral("SELECT ID_POMPISTE_1, ID_POMPISTE_2 FROM T_GRP_POMPISTE WHERE ID_GRP=:ID_GRP"));
    q.setParam(QStringLiteral("ID_GRP"), id);
    const DataSet group = q.open();
    if (group.isEmpty())
        return Missing;
    const int first = int(group.field(QStringLiteral("ID_POMPISTE_1")).asInteger());
    const int second = int(group.field(QStringLiteral("ID_POMPISTE_2")).asInteger());
    const QString label = AttendantNameOrEmpty(first);
    if (const auto other = lookupText(m_db, AttendantSql, second))
        return label + QStringLiteral(" - ") + *other;
    return label;
}

// Goes from the meter to its tank and from the tank to its fuel; -1 when either row is missing,
// which callers must test before using it as an id.
int Lookups::FuelOfMeter(int meterId)
{
    Query meter(m_db, QStringLiteral("SELECT ID_CUVE FROM T_CPT WHERE ID_CPT=:ID_CPT"));
    meter.setParam(QStringLiteral("ID_CPT"), meterId);
    const DataSet m = meter.open();
    if (m.isEmpty())
        return -1;
    Query tank(m_db, QStringLiteral("SELECT ID_CARB FROM T_CUVE WHERE ID_CUVE=:ID_CUVE"));
    tank.setParam(QStringLiteral("ID_CUVE"), int(m.field(0).asInteger()));
    const DataSet t = tank.open();
    return t.isEmpty() ? -1 : int(t.field(0).asInteger());
}

// An unknown fuel gives 0, which cannot be told from a stored price of 0.
Amount Lookups::FuelSalePrice(int fuelId)
{
    Query q(m_db, QStringLiteral("SELECT P_VENTE FROM T_CARB WHERE ID_CARB=:ID_CARB"));
    q.setParam(QStringLiteral("ID_CARB"), fuelId);
    return FirstAmount(q);
}

// The id is an article's. The test on the kind matters because fuels and articles may share a
// number: a purchase line of kind 0 with ID_ART 5 concerns fuel 5 and does not count for article
// 5.
bool Lookups::IsFuelReferenced(int articleId)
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
    // Stops at the first table that has a match. A further table holding article lines counts only
    // once it is listed in checks, with its parameter named ID_ART as anyRow expects.
    for (const char *sql : checks)
        if (anyRow(m_db, QString::fromLatin1(sql), articleId))
            return true;
    return false;
}
