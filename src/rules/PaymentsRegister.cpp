/*
 * Reads payments, meter readings, expenses and deliveries and turns them into the figures of the
 * register, the recap, the fuel stock line and the takings of a period. The functions share no
 * state: each queries the database it is given, mostly through read(), and returns a filled
 * structure. Some feed others: PrintsInRecap decides which hand-ins RecapGeneralLine adds,
 * FamiliesSoldOn yields the family ids FamilySoldOn takes, and FuelSalesOf adds up FuelLitresOfDay
 * day by day. Sales are quantity times the unit price stored on the reading, except in
 * FuelSalesOf, which uses the prices its caller passes.
 */
#include "rules/PaymentsRegister.h"

#include "rules/Hectolitres.h"
#include "rules/Lookups.h"
#include "rules/Reading.h"
#include "rules/Stock.h"

#include "kernel/db/Query.h"

#include <QMap>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// Parameter names are given without their colon. A name repeated in the SQL, such as :DATE_D in
// the UNION of TakingsOf, is listed once.
DataSet read(Database &db, const QString &sql, std::initializer_list<std::pair<const char *, QVariant>> params)
{
    Query q(db, sql);
    for (const auto &[name, value] : params)
        q.setValue(QLatin1String(name), value);
    return q.open();
}

} // namespace

PaymentsRegisterSums PaymentsRegisterOf(Database &db, const QDate &day)
{
    PaymentsRegisterSums sums;
    const QVariant d = QVariant(day);
    // Attendants hand in by group; a group reads as its attendants' names.
    DataSet a = read(db, QStringLiteral("SELECT ID_GRP_POMPISTE AS ID_POMPISTE, SUM(MONTANT) AS T_VCR FROM VCR_P "
                                        "WHERE DATE_VCR=:DATE_VCR GROUP BY ID_GRP_POMPISTE"),
                     {{"DATE_VCR", d}});
    Lookups lookups(db);
    for (a.first(); !a.eof(); a.next()) {
        // The query renames ID_GRP_POMPISTE to ID_POMPISTE, but the value is still a group's id,
        // hence the group label.
        const qint64 group = a.field(QStringLiteral("ID_POMPISTE")).asInteger();
        sums.attendantGroups.append({group, lookups.AttendantGroupLabel(int(group)), a.field(QStringLiteral("T_VCR")).asAmount()});
    }
    // The LEFT JOIN keeps payments whose customer row is missing, and grouping by id as well as
    // name keeps two customers of the same name apart. Cheques and cash are summed together.
    DataSet c = read(db, QStringLiteral("SELECT A.ID_CLIENT, NOM,         SUM(MONTANT) AS T_VCR FROM FVCR A "
                                        "LEFT JOIN FCL B ON A.ID_CLIENT=B.ID_CLIENT WHERE DATE_VCR=:DATE_VCR GROUP BY A.ID_CLIENT, NOM"),
                     {{"DATE_VCR", d}});
    for (c.first(); !c.eof(); c.next())
        sums.customers.append({c.field(QStringLiteral("ID_CLIENT")).asInteger(), c.field(QStringLiteral("NOM")).asString().trimmed(),
                               c.field(QStringLiteral("T_VCR")).asAmount()});
    DataSet e = read(db, QStringLiteral("SELECT LIBELLE, MONTANT FROM FDEP WHERE DATE_DEP=:DATE_DEP"), {{"DATE_DEP", d}});
    // Expenses are listed one by one, not summed; -1 fills the id they do not have.
    for (e.first(); !e.eof(); e.next())
        sums.expenses.append({-1, e.field(QStringLiteral("LIBELLE")).asString().trimmed(), e.field(QStringLiteral("MONTANT")).asAmount()});
    return sums;
}

GroupDayPayments GroupDayPaymentsOf(Database &db, qint64 group, const QDate &day)
{
    GroupDayPayments p;
    const QVariant g = QVariant(qlonglong(group));
    const QVariant d = QVariant(day);
    // A group's cash in the order it was handed in, its vouchers by kind at the amount
    // recorded, its deferred payments named after their account.
    DataSet cash = read(db, QStringLiteral("SELECT MONTANT FROM VCR_P WHERE ID_GRP_POMPISTE=:ID_GRP AND TYPE_VCR=0 AND DATE_VCR=:DATE_VCR "
                                           "ORDER BY NUM_VCR, ID_VCR"),
                        {{"ID_GRP", g}, {"DATE_VCR", d}});
    for (cash.first(); !cash.eof(); cash.next())
        p.cash.append(cash.field(QStringLiteral("MONTANT")).asAmount());
    // The LEFT JOINs keep a voucher without details: it falls in a group with a NULL kind and
    // still counts in the total. The amount is the sum of what was recorded, not a number of
    // vouchers times VALEUR.
    DataSet vouchers = read(db, QStringLiteral("SELECT I.ID_TAC, T.VALEUR AS VAL_TAC, SUM(P.MONTANT) AS MT_TAC FROM VCR_P P "
                                               "LEFT JOIN F_VCR_P_INFOS I ON I.ID_VCR=P.ID_VCR LEFT JOIN T_TAC T ON T.ID_TAC=I.ID_TAC "
                                               "WHERE P.ID_GRP_POMPISTE=:ID_GRP AND P.TYPE_VCR=1 AND P.DATE_VCR=:DATE_VCR "
                                               "GROUP BY I.ID_TAC, T.VALEUR ORDER BY I.ID_TAC, T.VALEUR"),
                            {{"ID_GRP", g}, {"DATE_VCR", d}});
    for (vouchers.first(); !vouchers.eof(); vouchers.next()) {
        const Amount amount = vouchers.field(QStringLiteral("MT_TAC")).asAmount();
        p.vouchers.append({vouchers.field(QStringLiteral("VAL_TAC")).asAmount(), amount});
        p.vouchersTotal += amount;
    }
    // Unlike the cash and vouchers, these rows are handed over as a data set, for the caller to
    // walk.
    p.terms = read(db, QStringLiteral("SELECT P.MONTANT, T.LIBELLE FROM VCR_P P LEFT JOIN F_VCR_P_INFOS I ON I.ID_VCR=P.ID_VCR "
                                      "LEFT JOIN T_TERME T ON T.ID_TERME=I.ID_TERME "
                                      "WHERE P.ID_GRP_POMPISTE=:ID_GRP AND P.TYPE_VCR=2 AND P.DATE_VCR=:DATE_VCR "
                                      "ORDER BY P.NUM_VCR, P.ID_VCR"),
                   {{"ID_GRP", g}, {"DATE_VCR", d}});
    return p;
}

QVector<Amount> CustomerDayCash(Database &db, qint64 customer, const QDate &day)
{
    // CHQ=0 is what PartnerPayments::Write stores for a payment that is not a cheque. A row with a
    // NULL there does not match and is left out.
    DataSet cash = read(db, QStringLiteral("SELECT MONTANT FROM FVCR WHERE (ID_CLIENT=:ID_CLIENT) AND       (CHQ=:CHQ) AND       "
                                           "(DATE_VCR=:DATE_VCR)"),
                        {{"ID_CLIENT", QVariant(qlonglong(customer))}, {"CHQ", 0}, {"DATE_VCR", QVariant(day)}});
    QVector<Amount> amounts;
    for (cash.first(); !cash.eof(); cash.next())
        amounts.append(cash.field(QStringLiteral("MONTANT")).asAmount());
    return amounts;
}

GroupHandIn GroupHandInOf(Database &db, qint64 group, const QDate &from, const QDate &to)
{
    // BETWEEN includes both end days; a period with no payments gives no rows and a total of 0.
    DataSet paid = read(db, QStringLiteral("SELECT TYPE_VCR, SUM(MONTANT) AS TOT_VCR FROM VCR_P WHERE (ID_GRP_POMPISTE=:ID_GRP) AND "
                                           "      (DATE_VCR BETWEEN :DATE_D AND :DATE_F) GROUP BY TYPE_VCR"),
                        {{"ID_GRP", QVariant(qlonglong(group))}, {"DATE_D", QVariant(from)}, {"DATE_F", QVariant(to)}});
    GroupHandIn handIn;
    for (paid.first(); !paid.eof(); paid.next()) {
        const Amount amount = paid.field(QStringLiteral("TOT_VCR")).asAmount();
        const qint64 kind = paid.field(QStringLiteral("TYPE_VCR")).asInteger();
        handIn.total += amount;
        // The range test guards the array index. A type outside it still counts in the total, so
        // the total can exceed the sum of the kinds. A kind without payments stays empty, which is
        // distinct from one whose payments sum to 0.
        if (kind >= 0 && kind < PaymentKinds)
            handIn.byKind[size_t(kind)] = handIn.byKind[size_t(kind)].value_or(Amount()) + amount;
    }
    return handIn;
}

bool PrintsInRecap(const GroupHandIn &handIn)
{
    // A group whose payments cancel out, or come to less than 0, is not printed.
    return handIn.total > Amount();
}

RecapTotals RecapGeneralLine(const QVector<GroupHandIn> &groups)
{
    RecapTotals t;
    for (const GroupHandIn &g : groups) {
        // The same test as for the printed lines, so that the general line is their sum: with
        // groups at 300 and -50 it shows 300, not 250.
        if (!PrintsInRecap(g))
            continue;
        t.total += g.total;
        for (size_t k = 0; k < t.byKind.size(); ++k)
            t.byKind[k] += g.byKind[k].value_or(Amount());
    }
    return t;
}

FuelDayStock FuelDayStockOf(Database &db, qint64 fuelId, const QDate &day, int exerciseYear)
{
    FuelDayStock s;
    Stock stock(db);
    // The opening stock is the one asked for the day before, so the day's own deliveries and sales
    // are not in it.
    s.opening = stock.FuelStockAt(int(fuelId), day.addDays(-1), exerciseYear);
    Query out(db, QStringLiteral("SELECT SUM(I.QTE) AS TOT_VENTE FROM F_INDEX I JOIN T_CPT M ON M.ID_CPT=I.ID_CPT "
                                 "JOIN T_CUVE T ON T.ID_CUVE=M.ID_CUVE WHERE I.DATE_IDX=:DATE_IDX AND T.ID_CARB=:ID_CARB"));
    out.setParam(QStringLiteral("DATE_IDX"), day);
    out.setParam(QStringLiteral("ID_CARB"), fuelId);
    // Sold and delivered are each cut to whole litres before the closing stock is worked out. With
    // 5000 at opening, 1000.6 delivered and 300.9 sold, the line reads 5000 + 1000 - 300 = 5700,
    // where the uncut figures would make 5699.7 and the printed ones would not add up.
    s.sold = FirstAmount(out).integerPart();
    // ID_ART is compared with a fuel's id, which holds for the lines with TYPE_ART=0; the
    // condition keeps out other articles that bear the same number.
    Query in(db, QStringLiteral("SELECT SUM(B.QTE) AS TOT_APPRO FROM FDET_H B JOIN FENT_H A ON A.ID_FACT=B.ID_FACT "
                                "WHERE B.TYPE_ART=0 AND B.ID_ART=:ID_CARB AND A.DFACT=:DATE_D"));
    in.setParam(QStringLiteral("ID_CARB"), fuelId);
    in.setParam(QStringLiteral("DATE_D"), day);
    // Deliveries are stored in hectolitres and converted before the decimals are cut: 12.345
    // becomes 1234.5, then 1234 litres. Cutting first would leave 1200.
    s.delivered = LitresOfHectolitres(FirstAmount(in)).integerPart();
    // The printed line adds up: what was there, what came in, what the meters sold.
    s.closing = s.opening + s.delivered - s.sold;
    return s;
}

namespace {

// Lines of the groups in the order of their labels.
QVector<RecapGroupLine> byLabel(QVector<RecapGroupLine> lines)
{
    // Labels compare by character code, not by the language's rules, so an accented capital sorts
    // after Z. The sort is stable: groups with equal labels keep the order they came in, which is
    // by rising id for both callers.
    std::stable_sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) { return a.label < b.label; });
    return lines;
}

// The day's readings with their meter's fuel family.
const QString ReadingsOfFamilies = QStringLiteral(
    "FROM F_INDEX I JOIN T_CPT M ON M.ID_CPT=I.ID_CPT JOIN T_CUVE T ON T.ID_CUVE=M.ID_CUVE "
    "JOIN T_CARB C ON C.ID_CARB=T.ID_CARB JOIN T_FAM_CARB F ON F.ID_FAM=C.ID_FAM "
    "WHERE I.DATE_IDX=:DATE_IDX AND I.QTE<>0 ");

// Each group's amount of rows (ID_GRP_POMPISTE, then the amount).
QMap<qint64, Amount> amountsByGroup(DataSet ds, const QString &field)
{
    QMap<qint64, Amount> out;
    // A group's first row starts from an empty Amount, and any further row for it adds on.
    for (ds.first(); !ds.eof(); ds.next())
        out[ds.field(QStringLiteral("ID_GRP_POMPISTE")).asInteger()] += ds.field(field).asAmount();
    return out;
}

} // namespace

QVector<RecapGroupLine> RecapGroupsOf(Database &db, const QDate &day)
{
    // Sales and payments are read separately and merged by group below; joining the two tables
    // would repeat each payment for every reading of its group.
    const QMap<qint64, Amount> soldBy =
        amountsByGroup(read(db, QStringLiteral("SELECT ID_GRP_POMPISTE, SUM(QTE*P_UNIT) AS MT_R FROM F_INDEX "
                                               "WHERE DATE_IDX=:DATE_IDX AND QTE<>0 GROUP BY ID_GRP_POMPISTE"),
                            {{"DATE_IDX", day}}),
                       QStringLiteral("MT_R"));
    DataSet p = read(db, QStringLiteral("SELECT ID_GRP_POMPISTE, TYPE_VCR, MONTANT FROM VCR_P WHERE DATE_VCR=:DATE_VCR"),
                     {{"DATE_VCR", day}});
    QMap<qint64, Amount> paidBy, cashBy;
    for (p.first(); !p.eof(); p.next()) {
        const qint64 g = p.field(QStringLiteral("ID_GRP_POMPISTE")).asInteger();
        const Amount amount = p.field(QStringLiteral("MONTANT")).asAmount();
        // Cash goes into both figures, so paid is the whole hand-in and cash is a part of it, not
        // an amount beside it.
        paidBy[g] += amount;
        if (p.field(QStringLiteral("TYPE_VCR")).asInteger() == pkCash)
            cashBy[g] += amount;
    }
    // A group with only sales or only payments gets a line too, with value() filling in the
    // missing side. Sales for 2 and 5 and payments for 3 and 5 give 2, 5, 3, 5, then 2, 3, 5 once
    // sorted, as std::unique drops only neighbouring duplicates. The keys of cashBy are already
    // among those of paidBy.
    QList<qint64> ids = soldBy.keys() + paidBy.keys();
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    Lookups lookups(db);
    QVector<RecapGroupLine> lines;
    for (qint64 g : ids)
        lines.append({g, lookups.AttendantGroupLabel(int(g)), soldBy.value(g), cashBy.value(g), paidBy.value(g)});
    return byLabel(lines);
}

QVector<std::pair<qint64, QString>> FamiliesSoldOn(Database &db, const QDate &day)
{
    // The shared text ends with a blank, so a clause can be appended directly. Its inner joins
    // leave out a reading whose meter, tank, fuel or family is missing, though RecapGroupsOf still
    // counts it; the families can therefore sum to less than the recap.
    DataSet f = read(db, QStringLiteral("SELECT DISTINCT F.ID_FAM, F.LIBELLE ") + ReadingsOfFamilies + QStringLiteral("ORDER BY F.LIBELLE"),
                     {{"DATE_IDX", day}});
    QVector<std::pair<qint64, QString>> families;
    for (f.first(); !f.eof(); f.next())
        families.append({f.field(QStringLiteral("ID_FAM")).asInteger(), f.field(QStringLiteral("LIBELLE")).asString()});
    return families;
}

QVector<RecapGroupLine> FamilySoldOn(Database &db, const QDate &day, qint64 family)
{
    // Built on the same joins and conditions as FamiliesSoldOn, so a family listed there has at
    // least one group here.
    const QMap<qint64, Amount> soldBy =
        amountsByGroup(read(db, QStringLiteral("SELECT I.ID_GRP_POMPISTE, SUM(I.QTE*I.P_UNIT) AS MT_R ") + ReadingsOfFamilies
                                    + QStringLiteral("AND F.ID_FAM=:ID_FAM GROUP BY I.ID_GRP_POMPISTE"),
                                {{"DATE_IDX", day}, {"ID_FAM", family}}),
                       QStringLiteral("MT_R"));
    Lookups lookups(db);
    QVector<RecapGroupLine> lines;
    for (auto it = soldBy.cbegin(); it != soldBy.cend(); ++it)
        lines.append({it.key(), lookups.AttendantGroupLabel(int(it.key())), it.value(), {}, {}});
    return byLabel(lines);
}

DayMoney DayMoneyOf(Database &db, const QDate &day)
{
    DayMoney m;
    DataSet p = read(db, QStringLiteral("SELECT TYPE_VCR, MONTANT FROM VCR_P WHERE DATE_VCR=:DATE_VCR"), {{"DATE_VCR", day}});
    // The ?: picks which total the amount is added to. Whatever is not cash goes to the others,
    // including a type the program does not know, so the two together cover every payment of the
    // day.
    for (p.first(); !p.eof(); p.next())
        (p.field(QStringLiteral("TYPE_VCR")).asInteger() == pkCash ? m.cash : m.others) += p.field(QStringLiteral("MONTANT")).asAmount();
    auto sumOfDay = [&](const QString &sql, const char *param) {
        // A SUM without GROUP BY returns one row even when nothing matches, with a NULL in it; the
        // emptiness test covers a result with no row at all.
        DataSet ds = read(db, sql, {{param, day}});
        return ds.isEmpty() ? Amount() : ds.fieldAt(0, QStringLiteral("T")).asAmount();
    };
    // Cheques are included, unlike in CustomerDayCash.
    m.customers = sumOfDay(QStringLiteral("SELECT SUM(MONTANT) AS T FROM FVCR WHERE DATE_VCR=:DATE_VCR"), "DATE_VCR");
    m.expenses = sumOfDay(QStringLiteral("SELECT SUM(MONTANT) AS T FROM FDEP WHERE DATE_DEP=:DATE_DEP"), "DATE_DEP");
    m.gross = sumOfDay(QStringLiteral("SELECT SUM(QTE*P_UNIT) AS T FROM F_INDEX WHERE DATE_IDX=:DATE_IDX"), "DATE_IDX");
    return m;
}

PeriodTakings TakingsOf(Database &db, const QDate &from, const QDate &to)
{
    // A group that only handed money in is listed too: the money it brought belongs in the
    // takings and in their total.
    DataSet groups = read(db, QStringLiteral("SELECT ID_GRP_POMPISTE FROM F_INDEX WHERE (QTE <> 0) AND "
                                             "      (DATE_IDX BETWEEN :DATE_D AND :DATE_F) "
                                             "UNION SELECT ID_GRP_POMPISTE FROM VCR_P WHERE DATE_VCR BETWEEN :DATE_D AND :DATE_F "
                                             "ORDER BY 1"),
                          {{"DATE_D", from}, {"DATE_F", to}});
    PeriodTakings t;
    // UNION drops duplicates, so a group that both sold and paid comes up once and is not added
    // twice to the total.
    for (groups.first(); !groups.eof(); groups.next()) {
        // The columns of a UNION take their names from its first SELECT.
        const qint64 group = groups.field(QStringLiteral("ID_GRP_POMPISTE")).asInteger();
        auto sum = [&](const QString &sql) {
            // The sum comes back as a single row, read where the data set stands on opening,
            // without a call to first().
            return read(db, sql, {{"ID_GRP", group}, {"DATE_D", from}, {"DATE_F", to}}).field(QStringLiteral("T")).asAmount();
        };
        // Filled by position: the sales first, then the payments. Swapping the two queries would
        // swap the figures without an error.
        const DayFigures f{sum(QStringLiteral("SELECT SUM(QTE * P_UNIT) AS T FROM F_INDEX WHERE ID_GRP_POMPISTE=:ID_GRP AND "
                                              "      (DATE_IDX BETWEEN :DATE_D AND :DATE_F)")),
                           sum(QStringLiteral("SELECT SUM(MONTANT) AS T FROM VCR_P WHERE (ID_GRP_POMPISTE=:ID_GRP) AND "
                                              "      (DATE_VCR BETWEEN :DATE_D AND :DATE_F)"))};
        t.groups.append({group, f});
        t.total.sales += f.sales;
        t.total.payments += f.payments;
    }
    return t;
}

QHash<qint64, qint64> FuelLitresOfDay(Database &db, const QDate &day)
{
    // Grouping by fuel adds up the meters of all its tanks and gives one row per fuel, so insert()
    // overwrites nothing. A fuel without readings that day has no entry; read the result with
    // value(), which gives 0 for it.
    DataSet l = read(db, QStringLiteral("SELECT T.ID_CARB, SUM(I.QTE) AS NB_L FROM F_INDEX I JOIN T_CPT M ON M.ID_CPT=I.ID_CPT "
                                        "JOIN T_CUVE T ON T.ID_CUVE=M.ID_CUVE WHERE I.DATE_IDX=:DATE_V GROUP BY T.ID_CARB"),
                     {{"DATE_V", day}});
    QHash<qint64, qint64> litres;
    for (l.first(); !l.eof(); l.next())
        litres.insert(l.field(QStringLiteral("ID_CARB")).asInteger(), l.field(QStringLiteral("NB_L")).asInteger());
    return litres;
}

PeriodFuelSales FuelSalesOf(Database &db, const QVector<FuelPrice> &fuels, const QDate &from, const QDate &to)
{
    PeriodFuelSales s;
    // Result k belongs to fuels[k]; the caller matches them by position.
    s.fuels.resize(fuels.size());
    // Both end days count, and a start after the end gives zeros. Each day is one query, and its
    // litres are already whole when added, so a period equals the sum of its days as
    // FuelLitresOfDay gives them.
    for (QDate day = from; day <= to; day = day.addDays(1)) {
        const QHash<qint64, qint64> litres = FuelLitresOfDay(db, day);
        // Litres of a fuel that is not in the caller's list are dropped and do not reach the
        // general total.
        for (qsizetype k = 0; k < fuels.size(); ++k)
            s.fuels[k].litres += litres.value(fuels[k].fuel);
    }
    for (qsizetype k = 0; k < fuels.size(); ++k) {
        // One price covers the whole period: 1200 litres at 45.5 make 54600, whatever price the
        // readings carry. The result can therefore differ from the sales of TakingsOf for the same
        // dates.
        s.fuels[k].amount = Amount(s.fuels[k].litres) * fuels[k].price;
        s.general += s.fuels[k].amount;
    }
    return s;
}
