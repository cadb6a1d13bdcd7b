/*
 * Works out a fuel's stock movements over a period, either as sums for one inventory line or as a
 * card of dated rows, and lists a supplier's invoices with their fuel litres. Both stock forms
 * draw on tank adjustments, purchase lines and meter readings, and take the opening stock from the
 * caller. FuelPeriod lets the database do the sums, while ReadFuelStockCard gathers rows source by
 * source and hands them to RunStockCard, which sorts them before running the balance. Purchase
 * quantities are in hectolitres and must go through LitresOfHectolitres before they meet the other
 * quantities.
 */
#include "rules/FuelInventory.h"

#include "rules/Hectolitres.h"
#include "rules/Lookups.h"
#include "rules/Reading.h"
#include "rules/Stock.h"

#include "kernel/Format.h"
#include "kernel/db/Query.h"

#include <QHash>
#include <algorithm>

// Appended to statements that end in "AND", hence its own outer parentheses. The subquery reads
// T_CUVE as it stands now, so a tank given to another fuel takes its past adjustments with it.
const QString TanksOfFuel = QStringLiteral("(ID_CUVE IN           (SELECT ID_CUVE FROM T_CUVE            WHERE ID_CARB=:ID_CARB) )");

namespace {

// The sum of one statement over the fuel and the period; 0 when there is nothing to sum.
Amount periodSum(Database &db, const QString &sql, qint64 fuelId, const QDate &from, const QDate &to)
{
    Query q(db, sql);
    // The adjustments and readings name the fuel ID_CARB, the purchase lines ID_ART; whichever the
    // statement has receives the same id.
    for (const QString &key : {QStringLiteral("ID_CARB"), QStringLiteral("ID_ART")})
        if (q.hasParam(key))
            q.setParam(key, fuelId);
    // Kind 0 marks a fuel line, which keeps out an article that happens to have the same ID_ART.
    if (q.hasParam(QStringLiteral("TYPE_ART")))
        q.setParam(QStringLiteral("TYPE_ART"), 0);
    // Both days count, as the statements compare with BETWEEN.
    q.setParam(QStringLiteral("DATE_D"), from);
    q.setParam(QStringLiteral("DATE_F"), to);
    return FirstAmount(q);
}

} // namespace

// Runs one sum per source and combines them. With an opening of 1000, adjustments of +50 and -20,
// 30 hectolitres bought and 2500 litres read, in is 50 + 3000 = 3050, out is 20 + 2500 = 2520 and
// closing() gives 1530.
FuelPeriodLine FuelPeriod(Database &db, qint64 fuelId, const QDate &from, const QDate &to, Amount opening)
{
    // Additions and removals are summed apart so that they do not cancel out: +50 and -50 show as
    // 50 in and 50 out, not as no movement.
    const QString adjustmentsIn = QStringLiteral("SELECT SUM(QTE)  AS T_QTE FROM MVT_STK_CARB WHERE (QTE > 0) AND        "
                                                 "(DATE_MVT BETWEEN :DATE_D AND :DATE_F) AND       ")
                                  + TanksOfFuel;
    // The period is tested on the invoice's date, so a line whose invoice is not found has a NULL
    // date and drops out despite the LEFT JOIN.
    const QString purchases = QStringLiteral("SELECT SUM(QTE) AS T_QTE FROM FDET_H A LEFT JOIN FENT_H B ON A.ID_FACT=B.ID_FACT "
                                             "WHERE (ID_ART=:ID_ART) AND       (TYPE_ART=:TYPE_ART) AND       "
                                             "(DFACT BETWEEN :DATE_D AND :DATE_F)");
    const QString adjustmentsOut = QStringLiteral("SELECT SUM(QTE)  AS T_QTE FROM MVT_STK_CARB WHERE (QTE < 0) AND        "
                                                  "(DATE_MVT BETWEEN :DATE_D AND :DATE_F) AND       ")
                                   + TanksOfFuel;
    const QString sales = QStringLiteral("SELECT SUM(I.QTE) AS T_QTE FROM ") + Stock::FuelReadings
                          + QStringLiteral(" WHERE I.DATE_IDX BETWEEN :DATE_D AND :DATE_F");
    FuelPeriodLine line;
    line.opening = opening;
    // Removals are negative quantities.
    line.in = periodSum(db, adjustmentsIn, fuelId, from, to)
              + LitresOfHectolitres(periodSum(db, purchases, fuelId, from, to));
    // The removals' sum is negative or zero; abs() makes it a quantity that closing() can
    // subtract.
    line.out = periodSum(db, adjustmentsOut, fuelId, from, to).abs() + periodSum(db, sales, fuelId, from, to);
    return line;
}

Amount FuelOpeningRow(Database &db, qint64 fuelId)
{
    Query q(db, QStringLiteral("SELECT FIRST 1 QTE FROM T_STK_INIT WHERE ID_ART=:ID_ART"));
    q.setParam(QStringLiteral("ID_ART"), fuelId);
    return FirstAmount(q);
}

// Sorts first, because each balance depends on the rows before it. Rows of 1000 in, 300 out and 50
// in get the balances 1000, 700 and 750, the last being also totals.closing().
FuelStockCard RunStockCard(QVector<StockCardRow> rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const StockCardRow &a, const StockCardRow &b) {
        if (a.date != b.date)
            return a.date < b.date;
        // A row without a time comes before the timed ones of its day; two without a time compare
        // equal here and fall through to the id.
        if (a.time != b.time)
            return !a.time.isValid() || (b.time.isValid() && a.time < b.time);
        // The id settles equal dates and times by the order the rows were made in.
        return a.id < b.id;
    });
    FuelStockCard card;
    Amount balance;
    for (StockCardRow &r : rows) {
        // The balance starts from zero: an opening stock has to be among the rows to count.
        balance += r.in - r.out;
        r.balance = balance;
        card.totals.add(r.in, r.out);
    }
    card.rows = std::move(rows);
    return card;
}

// Builds the card in the order opening, adjustments, purchases, readings. That order only decides
// between rows of the same date and time, as RunStockCard sorts the whole at the end.
FuelStockCard ReadFuelStockCard(Database &db, qint64 fuelId, const QDate &from, const QDate &to, Amount opening,
                                const QTime &builtAt, const StockCardProgress &progress)
{
    QVector<StockCardRow> rows;
    // Shared by all the groups, so ids keep growing across them. An opening row takes 0 and the
    // gap makes the first adjustment 2; three adjustments take 2 to 4 and the first purchase gets
    // 6.
    qint64 counter = 0;
    // A quantity that adds goes in, one that removes goes out as a positive quantity.
    const auto add = [&](const QString &key, const QDate &date, const QTime &time, const QString &piece,
                         const QString &label, Amount in, Amount out, Amount moneyIn = Amount(), Amount moneyOut = Amount()) {
        StockCardRow r;
        r.id = counter++;
        r.key = key;
        r.date = date;
        r.time = time;
        r.piece = piece;
        r.label = label;
        r.in = in;
        r.out = out;
        r.moneyIn = moneyIn;
        r.moneyOut = moneyOut;
        rows.append(r);
    };
    // Splits a signed quantity into the two columns: 30 gives 30 in, -30 gives 30 out, and zero
    // leaves both at zero.
    const auto moved = [&](const QString &key, const QDate &date, const QTime &time, const QString &piece,
                           const QString &label, Amount litres) {
        add(key, date, time, piece, label, litres > Amount() ? litres : Amount(), litres > Amount() ? Amount() : -litres);
    };
    // Each group's rows are numbered after a gap.
    const auto startGroup = [&](StockCardGroup group, int count) {
        ++counter;
        // Either callback may be left unset, and calling an empty std::function would throw.
        if (progress.group)
            progress.group(group, count);
    };
    const auto step = [&] {
        if (progress.step)
            progress.step();
    };

    // Dated before the period so that the opening sorts ahead of every movement, even one without
    // a time.
    const QDate dayBefore = from.addDays(-1);
    // A negative opening goes out as a positive quantity: -200 becomes 200 out and the balance
    // starts at -200. A zero one would change no balance and gets no row.
    if (!opening.isZero())
        add(QString(), dayBefore, builtAt, QString(), QStringLiteral("Stock au ") + DateToStr(dayBefore),
            opening.isNegative() ? Amount() : opening, opening.isNegative() ? -opening : Amount());

    Query adjustments(db, QStringLiteral("SELECT * FROM MVT_STK_CARB WHERE (DATE_MVT BETWEEN :DATE_D AND :DATE_F) AND       ")
                              + TanksOfFuel);
    adjustments.setParam(QStringLiteral("DATE_D"), from);
    adjustments.setParam(QStringLiteral("DATE_F"), to);
    adjustments.setParam(QStringLiteral("ID_CARB"), fuelId);
    DataSet moves = adjustments.open();
    startGroup(StockCardGroup::Adjustments, moves.recordCount());
    for (moves.first(); !moves.eof(); moves.next()) {
        // With builtAt as its time, an adjustment falls among its day's timed rows: on a card
        // built at 18:00 it follows a 10:00 delivery and precedes a 20:00 reading, whatever the
        // day.
        moved(QStringLiteral("S") + QString::number(moves.field(QStringLiteral("ID_MVT")).asInteger()),
              moves.field(QStringLiteral("DATE_MVT")).asDate(), builtAt,
              QStringLiteral("S") + moves.field(QStringLiteral("ID_MVT")).asString(),
              moves.field(QStringLiteral("LIBELLE")).asString(), moves.field(QStringLiteral("QTE")).asAmount());
        step();
    }

    Query purchases(db, QStringLiteral("SELECT A.ID_FACT, A.NUM, NOFACT, DFACT, HFACT,        ID_FOUR, QTE, P_UNIT FROM FDET_H A "
                                       "LEFT JOIN FENT_H B ON A.ID_FACT=B.ID_FACT WHERE (TYPE_ART=:TYPE_ART) AND "
                                       "      (ID_ART=:ID_ART) AND       (DFACT BETWEEN :DATE_D AND :DATE_F) "));
    purchases.setParam(QStringLiteral("TYPE_ART"), 0);
    purchases.setParam(QStringLiteral("ID_ART"), fuelId);
    purchases.setParam(QStringLiteral("DATE_D"), from);
    purchases.setParam(QStringLiteral("DATE_F"), to);
    DataSet lines = purchases.open();
    startGroup(StockCardGroup::Purchases, lines.recordCount());
    Query supplier(db, QStringLiteral("SELECT NOM FROM FFR WHERE ID_FOUR=:ID_FOUR"));
    QHash<qint64, QString> suppliers;
    for (lines.first(); !lines.eof(); lines.next()) {
        const qint64 supplierId = lines.field(QStringLiteral("ID_FOUR")).asInteger();
        auto name = suppliers.find(supplierId);
        if (name == suppliers.end()) {
            supplier.setParam(QStringLiteral("ID_FOUR"), supplierId);
            const DataSet found = supplier.open();
            // The iterator now points at the new entry and is read just below, before another
            // insert can invalidate it.
            name = suppliers.insert(supplierId, found.isEmpty() ? QStringLiteral("????") : found.field(QStringLiteral("NOM")).asString());
        }
        // The key joins the invoice's id and the line number, such as "H12/3", because lines of
        // one invoice share the same piece.
        moved(QStringLiteral("H%1/%2").arg(lines.field(QStringLiteral("ID_FACT")).asInteger()).arg(lines.field(QStringLiteral("NUM")).asInteger()),
              lines.field(QStringLiteral("DFACT")).asDate(), lines.field(QStringLiteral("HFACT")).asTime(),
              QStringLiteral("H") + lines.field(QStringLiteral("NOFACT")).asString().trimmed(), *name,
              LitresOfHectolitres(lines.field(QStringLiteral("QTE")).asAmount()));
        step();
    }

    // In the order they were entered.
    Query readings(db, QStringLiteral("SELECT I.ID_INDEX, I.DATE_IDX, I.TIME_IDX, I.QTE, I.ID_GRP_POMPISTE, I.ID_CPT FROM ")
                           + Stock::FuelReadings
                           + QStringLiteral(" WHERE I.DATE_IDX BETWEEN :DATE_D AND :DATE_F ORDER BY I.ID_INDEX+0"));
    readings.setParam(QStringLiteral("DATE_D"), from);
    readings.setParam(QStringLiteral("DATE_F"), to);
    readings.setParam(QStringLiteral("ID_CARB"), fuelId);
    DataSet sales = readings.open();
    // The rows get their ids in the order of this read, so readings with the same date and time
    // stay in the order of ID_INDEX.
    startGroup(StockCardGroup::Readings, sales.recordCount());
    // A meter and a group are looked up once for the whole card.
    QHash<qint64, QString> meters, groups;
    Lookups lookups(db);
    // Meters and groups need separate hashes, as their ids come from different tables and may
    // coincide. The label is returned as a copy, so a later insert cannot disturb it.
    const auto label = [&](QHash<qint64, QString> &known, qint64 id, QString (Lookups::*lookup)(int)) {
        auto l = known.find(id);
        if (l == known.end())
            l = known.insert(id, (lookups.*lookup)(int(id)));
        return *l;
    };
    for (sales.first(); !sales.eof(); sales.next()) {
        // A reading sells; a negative one gives back.
        const Amount litres = sales.field(QStringLiteral("QTE")).asAmount();
        // The reverse of moved(): a reading of 120 is 120 out, one of -5 is 5 in.
        const Amount out = litres > Amount() ? litres : Amount();
        const Amount in = litres > Amount() ? Amount() : -litres;
        add(QStringLiteral("V") + QString::number(sales.field(QStringLiteral("ID_INDEX")).asInteger()),
            sales.field(QStringLiteral("DATE_IDX")).asDate(), sales.field(QStringLiteral("TIME_IDX")).asTime(),
            QStringLiteral("V") + sales.field(QStringLiteral("ID_INDEX")).asString(),
            label(meters, sales.field(QStringLiteral("ID_CPT")).asInteger(), &Lookups::MeterLabel) + QStringLiteral(" - ")
                + label(groups, sales.field(QStringLiteral("ID_GRP_POMPISTE")).asInteger(), &Lookups::AttendantGroupLabel),
            in, out, in, out);
        step();
    }
    // Until here the rows are grouped by source and have no balance.
    return RunStockCard(std::move(rows));
}

// The stock already includes `before`, so only the difference is added. With a volume of 10000, a
// stock of 9000 and 2000 litres before, 3000 after fills the tank exactly and passes, while 3001
// overfills it.
bool OverfillsTank(Amount volume, Amount stock, Amount before, Amount after)
{
    return volume < stock + after - before;
}

FuelDeliveries FuelDeliveriesOf(Database &db, qint64 supplierId, const QDate &from, const QDate &to)
{
    // The supplier's purchase invoices of the period, fuel and article alike, with their fuel
    // lines in hectolitres; an invoice without such a line (an article purchase among them)
    // still shows once, with no litres, and its total counts.
    Query q(db, QStringLiteral(
        "SELECT A.ID_FACT, A.NOFACT, (COALESCE(A.MTHT,0)+COALESCE(A.MTTVA,0)+COALESCE(A.MTTMB,0)) AS TOT_FACT, "
        "A.DFACT, A.CHQ, A.NB, B.ID_ART AS ID_CARB, B.QTE FROM FENT_H A "
        "LEFT JOIN FDET_H B ON B.ID_FACT=A.ID_FACT AND B.TYPE_ART=0 "
        "WHERE A.ID_FOUR=:ID_FOUR AND A.DFACT BETWEEN :DATE_D AND :DATE_F "
        "ORDER BY A.DFACT, A.NOFACT, A.ID_FACT, B.NUM"));
    q.setParam(QStringLiteral("ID_FOUR"), supplierId);
    q.setParam(QStringLiteral("DATE_D"), from);
    q.setParam(QStringLiteral("DATE_F"), to);
    DataSet ds = q.open();
    FuelDeliveries d;
    // Telling a new invoice by comparing with the previous row needs an invoice's rows to be
    // adjacent. ID_FACT in the ORDER BY ensures it when two invoices share a date and number;
    // otherwise their lines could interleave and a total count twice.
    qint64 previous = -1;
    for (ds.first(); !ds.eof(); ds.next()) {
        FuelDeliveryLine line;
        line.invoiceId = ds.field(QStringLiteral("ID_FACT")).asInteger();
        line.number = ds.field(QStringLiteral("NOFACT")).asString().trimmed();
        line.date = ds.field(QStringLiteral("DFACT")).asDate();
        line.cheque = ds.field(QStringLiteral("CHQ")).asString().trimmed();
        line.notes = ds.field(QStringLiteral("NB")).asString().trimmed();
        // NULL when the join found no fuel line; the line then keeps fuelId -1 and 0 litres.
        if (!ds.field(QStringLiteral("ID_CARB")).isNull()) {
            line.fuelId = ds.field(QStringLiteral("ID_CARB")).asInteger();
            // Decimals are cut line by line, before the sum: two lines of 100.5 litres add 200 to
            // the fuel, not 201.
            line.litres = LitresOfHectolitres(ds.field(QStringLiteral("QTE")).asAmount()).integerPart();
            d.litres[line.fuelId] += line.litres;
        }
        // Every line carries the total, but only an invoice's first line adds it to d.invoices.
        line.invoiceTotal = ds.field(QStringLiteral("TOT_FACT")).asAmount();
        line.firstOfInvoice = line.invoiceId != previous;
        if (line.firstOfInvoice)
            d.invoices += line.invoiceTotal;
        previous = line.invoiceId;
        d.lines.append(line);
    }
    return d;
}
