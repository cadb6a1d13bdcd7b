/*
 * Reads, prices and rewrites the lines of invoices, delivery notes and purchases, and derives from
 * them totals, automatic payments and grid texts. TablesOf turns a document kind into table names,
 * and the SQL built for a kind goes through it. Amounts take one path: PricedLinesOf picks the
 * lines that count, ComputeDocumentVat sums them by tax rate, and DocumentTotalsOf adds the stamp
 * duty. Changes to existing lines carry the values a window read (LineAsRead) as extra conditions,
 * so a stale window does not overwrite newer data. Several writes take more than one statement and
 * none commits here, so the caller must hold them in one transaction.
 */
#include "rules/Documents.h"
#include "rules/Numbering.h"

#include "kernel/Format.h"
#include "kernel/db/DataSet.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"

#include <algorithm>

// Loads the stored lines of the document and leaves the sum to the overload on a data set, so a
// stored subtotal and one shown in a grid follow the same rule.
Amount SubtotalAbove(Database &db, DocumentKind kind, int documentId, int lineNumber)
{
    const QString lineTable = TablesOf(kind).lines;
    // Only the columns every line table has: delivery-note lines carry no discount.
    Query q(db, QStringLiteral("SELECT NUM, QTE, P_UNIT, CTL FROM ") + lineTable + QStringLiteral(" WHERE ID_FACT=:ID_FACT"));
    q.setParam(QStringLiteral("ID_FACT"), documentId);
    return SubtotalAbove(q.open(), lineNumber);
}

Amount SubtotalAbove(const DataSet &lines, int lineNumber)
{
    const auto field = [&lines](int row, const QString &name) { return RowRef(&lines, row).field(name); };
    const QString num = QStringLiteral("NUM");
    // The subtotal just above ends the lines counted; the rows may stand in any order.
    std::optional<qint64> previous;
    // A first pass is needed because rows come in no set order: the highest subtotal number below
    // `lineNumber` must be known before a line can be accepted or refused.
    for (int row = 0; row < lines.readRowCount(); ++row) {
        const Field n = field(row, num);
        if (n.isNull() || n.asInteger() >= lineNumber || field(row, QStringLiteral("CTL")).asString() != QLatin1String("5"))
            continue;
        if (!previous || n.asInteger() > *previous)
            previous = n.asInteger();
    }
    // Without an earlier subtotal `previous` stays empty and the sum starts at the document's
    // first line. Products are added uncut, whereas ComputeDocumentVat cuts each line to two
    // decimals.
    Amount total;
    for (int row = 0; row < lines.readRowCount(); ++row) {
        const Field n = field(row, num);
        if (n.isNull() || n.asInteger() >= lineNumber || (previous && n.asInteger() <= *previous))
            continue;
        total += field(row, QStringLiteral("QTE")).asAmount() * field(row, QStringLiteral("P_UNIT")).asAmount();
    }
    return total;
}

// Returns the key of the document before ("P"), first ("F"), last ("L") or, for any other
// direction, after `number`. It returns 0 when there is none or no table is given. `number` must
// be in its stored, zero-padded form, since it is compared as it stands.
int FindNeighbourDocument(Database &db, const QString &headerTable, const QString &number, const QString &direction)
{
    if (headerTable.isEmpty())
        return 0;
    // A table name cannot be bound as a parameter and is joined into the SQL text, so it is
    // checked first.
    CheckIdentifier(headerTable);
    QString where;
    // The descending order matters: FIRST 1 then takes the nearest lower number. Ascending, going
    // back from 000005 would land on the first document instead of 000004.
    if (direction == QLatin1String("P"))
        where = QStringLiteral(" WHERE NOFACT<:NOFACT ORDER BY NOFACT DESC");
    else if (direction == QLatin1String("F"))
        where = QStringLiteral(" ORDER BY NOFACT");
    else if (direction == QLatin1String("L"))
        where = QStringLiteral(" ORDER BY NOFACT DESC");
    else
        where = QStringLiteral(" WHERE NOFACT>:NOFACT ORDER BY NOFACT");
    Query q(db, QStringLiteral("SELECT FIRST 1 ID_FACT FROM ") + headerTable + where);
    // The first and last searches have no :NOFACT in their text, so the value is bound only where
    // the parameter exists.
    if (q.hasParam(QStringLiteral("NOFACT")))
        q.setParam(QStringLiteral("NOFACT"), number);
    const DataSet ds = q.open();
    return ds.isEmpty() ? 0 : int(ds.field(0).asInteger());
}

int FindNeighbourDocument(Database &db, DocumentKind kind, const QString &number, const QString &direction)
{
    return FindNeighbourDocument(db, TablesOf(kind).header, number, direction);
}

// Looks for another document with the same number; `id` is left out so that a document saved again
// does not clash with itself. Both purchase kinds share one header table, so a number used by one
// is taken for the other too.
bool IsDocumentNumberTaken(Database &db, DocumentKind kind, qint64 id, const QString &number)
{
    Query q(db, QStringLiteral("SELECT ID_FACT, NOFACT FROM ") + TablesOf(kind).header
                    + QStringLiteral(" WHERE (ID_FACT<>:ID_FACT) AND       (NOFACT=:NOFACT)"));
    q.setParam(QStringLiteral("ID_FACT"), id);
    // Numbers are stored padded, so the typed one must be brought to the same form: " 42 " is
    // searched as 000042, and unpadded it would miss the stored row.
    q.setParam(QStringLiteral("NOFACT"), PadLeft(number.trimmed(), QStringLiteral("0"), 6));
    return !q.open().isEmpty();
}

// Compares keys, not dates or numbers: the latest document is the one with the highest ID_FACT
// signed by the user.
bool IsUsersLatestDocument(Database &db, DocumentKind kind, qint64 id, const QString &user)
{
    Query q(db, QStringLiteral("SELECT MAX(ID_FACT) AS LAST_NUM FROM ") + TablesOf(kind).header
                    + QStringLiteral(" WHERE USERID=:USERID"));
    q.setParam(QStringLiteral("USERID"), user);
    const DataSet ds = q.open();
    // MAX over no rows still returns one row, holding NULL. It reads as 0, and a user without
    // documents then gets false for whatever `id` is passed.
    const qint64 last = ds.isEmpty() ? 0 : ds.field(QStringLiteral("LAST_NUM")).asInteger();
    return last != 0 && id >= last;
}

// Groups the lines by tax rate and taxes each group once. Two lines of 3 x 1.12 at rate 19 give
// 3.36 each, a base of 6.72 and a tax of 1.2768, cut to 1.27; taxing each line alone would give
// 0.63 twice, 1.26. Any other code that computes this tax must cut at the same two places to
// agree.
DocumentVat ComputeDocumentVat(const QList<PricedLine> &lines)
{
    struct Slot {
        Amount base, rate;
    };
    constexpr int MaxRates = 5;
    QList<Slot> rates;
    DocumentVat vat;
    for (const PricedLine &line : lines) {
        const Amount ht = TruncDecimals(2, line.qty * line.price);
        vat.totalHT += ht;
        // Once five rates are in use, a line at a sixth still counts in totalHT but its tax is
        // left out, and `overflow` tells the caller so. Lines at the five known rates go on being
        // added. Which rates are kept depends on the order of the lines.
        auto it = std::find_if(rates.begin(), rates.end(), [&](const Slot &s) { return s.rate == line.rate; });
        if (it != rates.end())
            it->base += ht;
        else if (rates.size() < MaxRates)
            rates.append({ht, line.rate});
        else
            vat.overflow = true;
    }
    // The tax is cut per rate and only after every line is in its group, since cutting earlier
    // would change the result.
    for (const Slot &s : rates)
        vat.totalTVA += TruncDecimals(2, s.base * s.rate / Amount(100));
    return vat;
}

// Keeps the lines that count in the totals: text lines ("2") and subtotals ("5") are skipped, as a
// subtotal would count its lines twice. `exceptNumber` leaves out one line by its number; 0 keeps
// them all.
QList<PricedLine> PricedLinesOf(const DataSet &lines, int exceptNumber)
{
    // A data set may lack CTL or NUM: without CTL every row counts as priced, and without NUM
    // `exceptNumber` has no effect.
    const bool kinds = lines.hasField(QStringLiteral("CTL"));
    const bool numbered = exceptNumber != 0 && lines.hasField(QStringLiteral("NUM"));
    QList<PricedLine> priced;
    for (int row = 0; row < lines.recordCount(); ++row) {
        if (kinds) {
            const QString kind = lines.fieldAt(row, QStringLiteral("CTL")).asString();
            if (kind == QLatin1String("2") || kind == QLatin1String("5"))
                continue;
        }
        if (numbered && lines.fieldAt(row, QStringLiteral("NUM")).asInteger() == exceptNumber)
            continue;
        priced.append({lines.fieldAt(row, QStringLiteral("QTE")).asAmount(),
                       lines.fieldAt(row, QStringLiteral("P_UNIT")).asAmount(),
                       lines.fieldAt(row, QStringLiteral("TVA")).asAmount()});
    }
    return priced;
}

// Reads the lines as the caller's transaction sees them now, not as a window loaded them. The
// order by NUM fixes which five rates ComputeDocumentVat keeps when a document has more.
QList<PricedLine> StoredPricedLines(Database &db, DocumentKind kind, qint64 documentId, int exceptNumber)
{
    Query q(db, QStringLiteral("SELECT NUM, QTE, P_UNIT, TVA, CTL FROM ") + TablesOf(kind).lines
                    + QStringLiteral(" WHERE ID_FACT=:ID_FACT ORDER BY NUM"));
    q.setParam(QStringLiteral("ID_FACT"), documentId);
    return PricedLinesOf(q.open(), exceptNumber);
}

DocumentVat StoredDocumentVat(Database &db, DocumentKind kind, qint64 documentId)
{
    return ComputeDocumentVat(StoredPricedLines(db, kind, documentId));
}

// The largest amount allowed has thirteen digits before the decimal point and two after.
// DocumentFits applies it to both signs.
Amount StorableAmountMax()
{
    return Amount::fromText(u"9999999999999.99");
}

QString DocumentTooLargeMessage()
{
    return QStringLiteral("Le montant de la ligne ou le total du document est trop grand !\rIl ne peut pas dépasser "
                          "9 999 999 999 999.99.");
}

// Tells whether each line, both totals and their sum stay within StorableAmountMax. The lines are
// tested one by one because large amounts of opposite sign can cancel out: a total of 0 does not
// prove that its lines fit.
bool DocumentFits(const QList<PricedLine> &lines)
{
    const Amount max = StorableAmountMax();
    bool fits = true;
    // The arithmetic itself can overflow before a comparison is reached, here or inside
    // ComputeDocumentVat. That counts as not fitting, so the caller gets false and no
    // AmountOverflow.
    try {
        for (const PricedLine &line : lines)
            fits = fits && TruncDecimals(2, line.qty * line.price).abs() <= max;
        const DocumentVat vat = ComputeDocumentVat(lines);
        fits = fits && vat.totalHT.abs() <= max && vat.totalTVA.abs() <= max && (vat.totalHT + vat.totalTVA).abs() <= max;
    } catch (const AmountOverflow &) {
        fits = false;
    }
    return fits;
}

// Places the payment one second after its invoice, so that it sorts behind it on the same day:
// 10:15:00 gives 10:15:01. From 23:59:59 on the time stays there, because addSecs would wrap to
// 00:00:00 and put the payment ahead of the invoice.
QTime AutomaticPaymentTime(const QTime &now)
{
    const QTime last(23, 59, 59);
    return now >= last ? last : now.addSecs(1);
}

QString VatOverflowMessage()
{
    return QStringLiteral("Le Nombre de taux de TVA dépasse le maximum de 5 !\rLe Montant de la TVA ne devrait pas être "
                          "correct. ");
}

// The one place that ties a kind to its tables, key and number columns, partner column and key
// generator. The two purchase kinds share all of these and differ only in the last value, 0 or 1,
// so a query on FENT_H that must tell them apart needs that value.
DocumentTables TablesOf(DocumentKind kind)
{
    const QString key = QStringLiteral("ID_FACT"), number = QStringLiteral("NOFACT");
    const QString client = QStringLiteral("ID_CLIENT"), supplier = QStringLiteral("ID_FOUR");
    switch (kind) {
    case DocumentKind::SalesInvoice:
        return {QStringLiteral("FENT"), QStringLiteral("FDET"), key, number, client, QStringLiteral("GEN_ID_FENT")};
    case DocumentKind::DeliveryNote:
        return {QStringLiteral("FENT_L"), QStringLiteral("FDET_L"), key, number, client, QStringLiteral("GEN_ID_FENT_L")};
    case DocumentKind::Purchase:
        return {QStringLiteral("FENT_H"), QStringLiteral("FDET_H"), key, number, supplier, QStringLiteral("GEN_ID_HA"), 0};
    case DocumentKind::FuelPurchase:
        return {QStringLiteral("FENT_H"), QStringLiteral("FDET_H"), key, number, supplier, QStringLiteral("GEN_ID_HA"), 1};
    }
    // A value outside the enumeration is a fault of the caller: nothing is written for it.
    throw DbError(QStringLiteral("Type de document inconnu : ") + QString::number(int(kind)));
}

// Takes the values of the current row that a later change or deletion will require to be still
// stored. Only columns present in the data set can be compared: a change made elsewhere to a
// column the window did not read goes unnoticed.
RowAsRead LineAsRead(const DataSet &lines)
{
    QStringList columns = {QStringLiteral("ID_ART"), QStringLiteral("CTL"), QStringLiteral("QTE"),
                           QStringLiteral("P_UNIT"), QStringLiteral("TVA")};
    // Not every kind's lines carry these, nor does every window read them.
    for (const QString &c : {QStringLiteral("TYPE_ART"), QStringLiteral("DESIG"), QStringLiteral("ID_CUVE")})
        if (lines.hasField(c))
            columns << c;
    return RowAsRead::of(lines, columns);
}

void DeleteDocumentLine(Database &db, DocumentKind kind, qint64 documentId, int lineNumber, const RowAsRead &asRead)
{
    const QString lineTable = TablesOf(kind).lines;
    Query del(db, QStringLiteral("DELETE FROM ") + lineTable + QStringLiteral(" WHERE (ID_FACT=:ID_FACT) AND (NUM=:NUM)")
                      + asRead.unchanged());
    del.setParam(QStringLiteral("ID_FACT"), documentId);
    del.setParam(QStringLiteral("NUM"), lineNumber);
    asRead.bind(del);
    ExecOnRow(del);
    Query renumber(db, QStringLiteral("UPDATE ") + lineTable
                           + QStringLiteral(" SET NUM=NUM - 1 WHERE ID_FACT=:ID_FACT AND NUM>:NUM "));
    renumber.setParam(QStringLiteral("ID_FACT"), documentId);
    renumber.setParam(QStringLiteral("NUM"), lineNumber);
    renumber.exec();
}

void MoveDocumentLine(Database &db, DocumentKind kind, qint64 documentId, int lineNumber, bool up)
{
    const QString lineTable = TablesOf(kind).lines;
    // The neighbour waits under a number no line has while the moved line takes its place.
    const int parking = up ? 3917 : 23917;
    const int neighbour = up ? lineNumber - 1 : lineNumber + 1;
    // `num` fills :NUM wherever the statement has it: the row to find in the first two calls, the
    // new number of the parked line in the third.
    const auto run = [&](const QString &set, const QString &where, int num) {
        Query q(db, QStringLiteral("UPDATE ") + lineTable + set + where);
        q.setParam(QStringLiteral("ID_FACT"), documentId);
        if (q.hasParam(QStringLiteral("NUM")))
            q.setParam(QStringLiteral("NUM"), num);
        // The line and its neighbour as the window showed them, or nothing moves.
        ExecOnRow(q);
    };
    run(QStringLiteral(" SET NUM=%1 ").arg(parking), QStringLiteral("WHERE ID_FACT=:ID_FACT AND NUM=:NUM "), neighbour);
    run(up ? QStringLiteral(" SET NUM=NUM - 1 ") : QStringLiteral(" SET NUM=NUM + 1 "),
        QStringLiteral("WHERE ID_FACT=:ID_FACT AND NUM=:NUM "), lineNumber);
    run(QStringLiteral(" SET NUM=:NUM "), QStringLiteral("WHERE ID_FACT=:ID_FACT AND NUM=%1").arg(parking), lineNumber);
}

// Gives the highest number in use plus one, so numbers freed inside the document are not reused.
// The number is not reserved: the insertion must follow in the same unit.
int NextLineNumber(Database &db, DocumentKind kind, qint64 documentId)
{
    Query last(db, QStringLiteral("SELECT MAX(NUM) AS LAST_NUM FROM ") + TablesOf(kind).lines + QStringLiteral(" WHERE ID_FACT=:ID_FACT"));
    last.setParam(QStringLiteral("ID_FACT"), documentId);
    const DataSet rows = last.open();
    const QString lastNum = rows.isEmpty() ? QString() : rows.field(QStringLiteral("LAST_NUM")).asString();
    // On a document without lines MAX is NULL and its text is empty, hence not numeric, and
    // numbering starts at 1.
    return IsNumeric(lastNum) ? int(rows.field(QStringLiteral("LAST_NUM")).asInteger()) + 1 : 1;
}

// Inserts the line at the end when its number is not above 0, otherwise rewrites that line, and
// returns the number used. A rewrite changes quantity, price and rate (and ID_CUVE on a purchase)
// but not the article: ID_ART is part of the search, so another article's row is not touched.
int WriteDocumentLine(Database &db, const DocumentLine &line)
{
    const QString table = TablesOf(line.kind).lines;
    const bool insert = line.number <= 0;
    const int num = insert ? NextLineNumber(db, line.kind, line.documentId) : line.number;
    QString sql;
    // Each kind has its own statement because the line tables differ: DESIG and P_HA are written
    // for sales invoices only, REMISE and ID_CUVE for purchases only. On delivery notes the
    // rewrite also asks for TYPE_ART=1, which keeps it off fuel lines.
    switch (line.kind) {
    case DocumentKind::SalesInvoice:
        sql = insert ? QStringLiteral("INSERT INTO %1 (ID_FACT, NUM, ID_ART, QTE, P_HA, DESIG, TYPE_ART, P_UNIT, TVA, AVOIR, CTL) "
                                      "VALUES (:ID_FACT, :NUM, :ID_ART, :QTE, :P_HA, :DESIG, 1, :P_UNIT, :TVA, 1, '1')")
                     : QStringLiteral("UPDATE %1 SET QTE=:QTE, P_UNIT=:P_UNIT, TVA=:TVA "
                                      "WHERE ID_FACT=:ID_FACT AND NUM=:NUM AND ID_ART=:ID_ART");
        break;
    case DocumentKind::DeliveryNote:
        sql = insert ? QStringLiteral("INSERT INTO %1 (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, TYPE_ART, CTL) "
                                      "VALUES (:ID_FACT, :NUM, :ID_ART, :QTE, :P_UNIT, :TVA, 1, '1')")
                     : QStringLiteral("UPDATE %1 SET QTE=:QTE, P_UNIT=:P_UNIT, TVA=:TVA "
                                      "WHERE ID_FACT=:ID_FACT AND NUM=:NUM AND ID_ART=:ID_ART AND TYPE_ART=1");
        break;
    case DocumentKind::Purchase:
    case DocumentKind::FuelPurchase:
        sql = insert ? QStringLiteral("INSERT INTO %1 (ID_FACT, NUM, ID_ART, TYPE_ART, REMISE, ID_CUVE, QTE, P_UNIT, TVA, AVOIR, CTL) "
                                      "VALUES (:ID_FACT, :NUM, :ID_ART, :TYPE_ART, 0, :ID_CUVE, :QTE, :P_UNIT, :TVA, 1, '1')")
                     : QStringLiteral("UPDATE %1 SET QTE=:QTE, ID_CUVE=:ID_CUVE, P_UNIT=:P_UNIT, TVA=:TVA "
                                      "WHERE ID_FACT=:ID_FACT AND NUM=:NUM AND ID_ART=:ID_ART");
        break;
    }
    // A rewrite finds its line only as the window read it.
    const RowAsRead asRead = insert ? RowAsRead() : line.asRead;
    // An insertion has no WHERE to extend, so it goes with an empty RowAsRead, which must add
    // nothing to the SQL. For a rewrite the conditions follow the WHERE, which is why every UPDATE
    // text above ends with one.
    Query q(db, sql.arg(table) + asRead.unchanged());
    asRead.bind(q);
    q.setParam(QStringLiteral("ID_FACT"), line.documentId);
    q.setParam(QStringLiteral("NUM"), num);
    q.setParam(QStringLiteral("ID_ART"), line.articleId);
    q.setParam(QStringLiteral("QTE"), line.qty);
    q.setParam(QStringLiteral("P_UNIT"), line.price);
    q.setParam(QStringLiteral("TVA"), line.rate);
    // From here on the columns depend on the statement chosen above; asking the query which
    // parameters it has avoids repeating the switch.
    if (q.hasParam(QStringLiteral("P_HA")))
        q.setParam(QStringLiteral("P_HA"), line.purchasePrice);
    if (q.hasParam(QStringLiteral("DESIG")))
        q.setParam(QStringLiteral("DESIG"), line.designation);
    if (q.hasParam(QStringLiteral("TYPE_ART")))
        q.setParam(QStringLiteral("TYPE_ART"), line.articleType);
    if (q.hasParam(QStringLiteral("ID_CUVE")))
        q.setParam(QStringLiteral("ID_CUVE"), line.tankId);
    if (insert || line.kind != DocumentKind::DeliveryNote) {
        ExecSave(q, insert);
        return num;
    }
    // A delivery note's fuel line is the station's and is left as it is: only an article
    // line that is not there any more, or no longer as read, makes the change fail.
    if (q.exec() == 0) {
        Query still(db, QStringLiteral("SELECT TYPE_ART FROM %1 WHERE ID_FACT=:ID_FACT AND NUM=:NUM AND ID_ART=:ID_ART").arg(table));
        still.setParam(QStringLiteral("ID_FACT"), line.documentId);
        still.setParam(QStringLiteral("NUM"), num);
        still.setParam(QStringLiteral("ID_ART"), line.articleId);
        const DataSet found = still.open();
        if (found.isEmpty() || found.field(QStringLiteral("TYPE_ART")).asInteger() == 1)
            throw RowChangedElsewhere();
    }
    return num;
}

// Adds a fuel line as an amount: quantity 1 and the whole amount as unit price, so that 1 x
// 2500.00 gives 2500.00 in every total. TYPE_ART 0 marks it as fuel for WriteFuelLineChange and
// the designation column.
int InsertFuelLine(Database &db, DocumentKind kind, qint64 documentId, qint64 fuelId, Amount amount, Amount rate)
{
    const QString table = TablesOf(kind).lines;
    const int num = NextLineNumber(db, kind, documentId);
    Query q(db, QStringLiteral("INSERT INTO ") + table
                    + QStringLiteral(" (ID_FACT, NUM, ID_ART, TVA, QTE, P_UNIT, TYPE_ART, CTL) VALUES "
                                     "(:ID_FACT, :NUM, :ID_ART, :TVA, 1, :P_UNIT, 0, '1')"));
    q.setParam(QStringLiteral("ID_FACT"), documentId);
    q.setParam(QStringLiteral("NUM"), num);
    q.setParam(QStringLiteral("ID_ART"), fuelId);
    q.setParam(QStringLiteral("TVA"), rate);
    q.setParam(QStringLiteral("P_UNIT"), amount);
    q.exec();
    return num;
}

// Rewrites a fuel line, again as quantity 1 at the given amount. Unlike WriteDocumentLine it may
// change ID_ART, so the new fuel is set and the former one is checked through `asRead`. TYPE_ART=0
// keeps an article line from being turned into fuel.
void WriteFuelLineChange(Database &db, DocumentKind kind, qint64 documentId, int lineNumber, qint64 fuelId,
                         Amount amount, Amount rate, const QString &fuelLabel, const RowAsRead &asRead)
{
    // Only the sales invoice lines are written with a DESIG column; naming it for another kind
    // would make the statement fail.
    const bool invoice = kind == DocumentKind::SalesInvoice;
    Query q(db, QStringLiteral("UPDATE ") + TablesOf(kind).lines
                    + QStringLiteral(" SET ID_ART=:ID_ART, QTE=1, P_UNIT=:P_UNIT, TVA=:TVA")
                    + (invoice ? QStringLiteral(", DESIG=:DESIG") : QString())
                    + QStringLiteral(" WHERE (ID_FACT=:ID_FACT) AND (NUM=:NUM) AND (TYPE_ART=0)") + asRead.unchanged());
    asRead.bind(q);
    q.setParam(QStringLiteral("ID_ART"), fuelId);
    q.setParam(QStringLiteral("P_UNIT"), amount);
    q.setParam(QStringLiteral("TVA"), rate);
    if (invoice)
        q.setParam(QStringLiteral("DESIG"), fuelLabel);
    q.setParam(QStringLiteral("ID_FACT"), documentId);
    q.setParam(QStringLiteral("NUM"), lineNumber);
    ExecOnRow(q);
}

// The key of a supplier payment comes from the invoice number alone: 000042 gives H000042. Writing
// and deleting must both use this function, or a rebuild would leave the old payment beside the
// new one.
QString AutomaticPaymentId(const QString &invoiceNumber)
{
    return QStringLiteral("H") + invoiceNumber;
}

// Chooses the amount and label by payment mode. Mode 2 pays only the instalment: of 1190.00 with
// 300.00 paid, the payment is 300.00, and with nothing paid it is zero, which the callers take as
// no payment. Other modes pay the total; one not listed keeps it with an empty label. `day` only
// appears in the label of mode 0.
AutomaticPayment AutomaticPaymentFor(int paymentMode, const QString &invoiceNumber, const QString &bank,
                                     const QString &cheque, Amount paid, Amount totalToPay, const QDate &day)
{
    AutomaticPayment p{totalToPay, QString()};
    switch (paymentMode) {
    case 2:
        p.amount = paid;
        if (!p.amount.isZero())
            p.label = QStringLiteral("Vers. Espèces");
        break;
    case 0:
        p.label = QStringLiteral("Pmt Fact. N° ") + invoiceNumber + QStringLiteral(" du ") + DateToStr(day);
        break;
    case 1:
        p.label = QStringLiteral("Chq ") + bank + QStringLiteral(" N° ") + cheque;
        break;
    case 3:
        p.label = QStringLiteral("Vir. ") + bank + QStringLiteral(" N° ") + cheque;
        break;
    default:
        break;
    }
    return p;
}

// Deletes the invoice's payment and writes it anew, so that a change of mode, amount or supplier
// needs no comparison with the old row. Running it twice with the same source leaves one payment,
// though under a new ID_VFR.
void RebuildAutomaticSupplierPayment(Database &db, const Stamp &stamp, const SupplierPaymentSource &source,
                                     const QString &formerNumber)
{
    // The payment is keyed by the invoice number, so after a renumbering the old row still stands
    // under the former one. Going from 000042 to 000050 deletes H000050 and H000042, then inserts
    // H000050.
    QStringList numbers{source.invoiceNumber};
    if (!formerNumber.isEmpty() && formerNumber != source.invoiceNumber)
        numbers << formerNumber;
    for (const QString &number : numbers) {
        Query del(db, QStringLiteral("DELETE FROM FVFR WHERE ID=:ID"));
        del.setParam(QStringLiteral("ID"), AutomaticPaymentId(number));
        del.exec();
    }
    const AutomaticPayment payment = AutomaticPaymentFor(source.paymentMode, source.invoiceNumber, source.bank,
                                                         source.cheque, source.paid, source.totalToPay, stamp.day);
    const Amount amount = payment.amount;
    const QString label = payment.label;
    // The return comes after the deletions on purpose: an invoice whose amount to pay has become
    // zero must lose its former payment.
    if (amount.isZero())
        return;
    Query ins(db, QStringLiteral("INSERT INTO FVFR        (ID_VFR, ID_FOUR, ID, DATE_VFR, TIME_VFR,         LIBELLE, "
                                 "MONTANT, CHQ, USERID, DATEM ) VALUES (:ID_VFR, :ID_FOUR, :ID, :DATE_VFR, :TIME_VFR,  "
                                 "       :LIBELLE, :MONTANT, :CHQ, :USERID, :DATEM)"));
    ins.setParam(QStringLiteral("ID_VFR"), Numbering(db).NextGeneratorValue(QStringLiteral("GEN_ID_VRS")));
    ins.setParam(QStringLiteral("ID_FOUR"), source.supplierId);
    ins.setParam(QStringLiteral("ID"), AutomaticPaymentId(source.invoiceNumber));
    ins.setParam(QStringLiteral("DATE_VFR"), source.invoiceDate);
    // The time follows the invoice's own, so a later rebuild keeps the payment next to its
    // invoice; the stamp's time serves only when the invoice has none.
    ins.setParam(QStringLiteral("TIME_VFR"),
                 AutomaticPaymentTime(source.invoiceTime.isValid() ? source.invoiceTime : stamp.time));
    // The column holds 40 characters: a long bank name and number must not refuse the payment.
    ins.setParam(QStringLiteral("LIBELLE"), label.left(40));
    ins.setParam(QStringLiteral("MONTANT"), amount);
    // Only mode 1 is flagged as a cheque; a transfer (mode 3) stores 0 although its label also
    // carries a bank and a number.
    ins.setParam(QStringLiteral("CHQ"), source.paymentMode == 1 ? 1 : 0);
    ins.setParam(QStringLiteral("USERID"), stamp.user);
    ins.setParam(QStringLiteral("DATEM"), stamp.day);
    ins.exec();
}

// The customer side of the same rebuild. Its rows are found by the invoice key and not by a
// number, so a renumbered invoice needs no former number. Every FVCR row with this ID_FACT is
// deleted, so that column must be set on automatic payments only.
void RebuildAutomaticCustomerPayment(Database &db, const Stamp &stamp, const CustomerPaymentSource &source)
{
    Query del(db, QStringLiteral("DELETE FROM FVCR WHERE ID_FACT=:ID_FACT"));
    del.setParam(QStringLiteral("ID_FACT"), source.invoiceId);
    del.exec();
    const AutomaticPayment payment = AutomaticPaymentFor(source.paymentMode, source.invoiceNumber, source.bank,
                                                         source.cheque, source.paid, source.totalToPay, stamp.day);
    if (payment.amount.isZero())
        return;
    Query ins(db, QStringLiteral("INSERT INTO FVCR        (ID_VCR, ID_CLIENT, ID_FACT, DATE_VCR, TIME_VCR,         LIBELLE, "
                                 "MONTANT, CHQ, USERID, DATEM ) VALUES (:ID_VCR, :ID_CLIENT, :ID_FACT, :DATE_VCR, :TIME_VCR,  "
                                 "       :LIBELLE, :MONTANT, :CHQ, :USERID, :DATEM)"));
    // Customer and supplier payments draw their keys from the same generator, so gaps in either
    // table are normal.
    ins.setParam(QStringLiteral("ID_VCR"), Numbering(db).NextGeneratorValue(QStringLiteral("GEN_ID_VRS")));
    ins.setParam(QStringLiteral("ID_CLIENT"), source.clientId);
    ins.setParam(QStringLiteral("ID_FACT"), source.invoiceId);
    ins.setParam(QStringLiteral("DATE_VCR"), source.invoiceDate);
    ins.setParam(QStringLiteral("TIME_VCR"),
                 AutomaticPaymentTime(source.invoiceTime.isValid() ? source.invoiceTime : stamp.time));
    // The column holds 40 characters: a long bank name and number must not refuse the payment.
    ins.setParam(QStringLiteral("LIBELLE"), payment.label.left(40));
    ins.setParam(QStringLiteral("MONTANT"), payment.amount);
    ins.setParam(QStringLiteral("CHQ"), source.paymentMode == 1 ? 1 : 0);
    ins.setParam(QStringLiteral("USERID"), stamp.user);
    ins.setParam(QStringLiteral("DATEM"), stamp.day);
    ins.exec();
}

// Adds the columns a grid of lines displays. They are computed from the row's own fields, so the
// data set must hold CTL, NUM, ID_ART, QTE, P_UNIT and TVA. The functions stay with the data set
// after this call returns, hence their captures by value.
void AddDocumentLineColumns(DataSet &lines)
{
    const auto kind = [](const RowRef &r) { return r.field(QStringLiteral("CTL")).asString(); };
    const auto money = [](Amount a) { return FormatAmount(a).trimmed(); };
    const QString dashes = QStringLiteral("-----------------");
    // Cut to two decimals as in ComputeDocumentVat, so that the line totals shown add up to the
    // document's amount before tax. Lines of another kind give zero.
    lines.addCalculatedField(QStringLiteral("TOT_HT"), FieldKind::Numeric, [kind](const RowRef &r) {
        if (kind(r) != QLatin1String("1"))
            return QVariant::fromValue(Amount());
        return QVariant::fromValue(
            TruncDecimals(2, r.field(QStringLiteral("P_UNIT")).asAmount() * r.field(QStringLiteral("QTE")).asAmount()));
    });
    // A priced line's text, dashes on a subtotal, nothing on other kinds.
    const auto text = [kind, dashes](std::function<QString(const RowRef &)> priced) {
        return [kind, dashes, priced](const RowRef &r) {
            const QString k = kind(r);
            return QVariant(k == QLatin1String("1") ? priced(r) : k == QLatin1String("5") ? dashes : QString());
        };
    };
    lines.addCalculatedField(QStringLiteral("LIB_ID_ART"), FieldKind::Text,
                             text([](const RowRef &r) { return r.field(QStringLiteral("ID_ART")).asString(); }));
    lines.addCalculatedField(QStringLiteral("LIB_QTE"), FieldKind::Text,
                             text([](const RowRef &r) { return FormatAmount(r.field(QStringLiteral("QTE")).asAmount()); }));
    lines.addCalculatedField(QStringLiteral("LIB_PU"), FieldKind::Text,
                             text([money](const RowRef &r) { return money(r.field(QStringLiteral("P_UNIT")).asAmount()); }));
    lines.addCalculatedField(QStringLiteral("LIB_TVA"), FieldKind::Text,
                             text([money](const RowRef &r) { return money(r.field(QStringLiteral("TVA")).asAmount()); }));
    // A subtotal sums the lines beside it in the data set: the grid holds all of them.
    lines.addCalculatedField(QStringLiteral("LIB_TOTAL"), FieldKind::Text, [kind, money](const RowRef &r) {
        const QString k = kind(r);
        if (k == QLatin1String("1"))
            return QVariant(money(r.field(QStringLiteral("TOT_HT")).asAmount()));
        if (k == QLatin1String("5"))
            return QVariant(money(SubtotalAbove(r.dataSet(), int(r.field(QStringLiteral("NUM")).asInteger()))));
        return QVariant(QString());
    });
}

// ID_ART points to a fuel, an article or a tax depending on TYPE_ART, so all three labels are
// looked up and AddLineDesignationColumn picks the right one. The subqueries refer to the line
// table by its own name: the query that takes these columns must select from it without an alias.
QString LineLabelColumns(DocumentKind kind)
{
    const QString lines = TablesOf(kind).lines;
    // COALESCE tells a reference row without a label (empty text) from no row at all (NULL).
    return QStringLiteral("(SELECT COALESCE(LBL_C.LIBELLE, '') FROM T_CARB LBL_C WHERE LBL_C.ID_CARB=%1.ID_ART) AS LABEL_FUEL, "
                          "(SELECT COALESCE(LBL_A.DESIG, '') FROM FART LBL_A WHERE LBL_A.ID_ART=%1.ID_ART) AS LABEL_ARTICLE, "
                          "(SELECT COALESCE(LBL_T.LIBELLE, '') FROM T_TAXES LBL_T WHERE LBL_T.ID_TAXE=%1.ID_ART) AS LABEL_TAX")
        .arg(lines);
}

// Builds the designation from the LABEL_ columns of LineLabelColumns, which the query must have
// selected. The same ID_ART may exist in several reference tables, so TYPE_ART decides and not
// whichever label was found.
void AddLineDesignationColumn(DataSet &lines)
{
    lines.addCalculatedField(QStringLiteral("LIB_DESIG"), FieldKind::Text, [](const RowRef &r) {
        const QString k = r.field(QStringLiteral("CTL")).asString();
        if (k == QLatin1String("5"))
            return QVariant(QStringLiteral("            S/TOTAL"));
        if (k != QLatin1String("1"))
            return QVariant(QString());
        const auto label = [&r](const char *column, const QString &missing) {
            // NULL means the reference row is gone and question marks are shown; a row with an
            // empty label shows as empty.
            const Field f = r.field(QString::fromLatin1(column));
            return QVariant(f.isNull() ? missing : f.asString());
        };
        switch (r.field(QStringLiteral("TYPE_ART")).asInteger()) {
        case 0:
            return label("LABEL_FUEL", QStringLiteral("???"));
        case 1:
            return label("LABEL_ARTICLE", QStringLiteral("????"));
        case 2:
            return label("LABEL_TAX", QStringLiteral("???"));
        default:
            return QVariant(QStringLiteral("????"));
        }
    });
}

DocumentAmounts ComputeDocumentTotals(const DataSet &lines, int paymentMode)
{
    return DocumentTotalsOf(PricedLinesOf(lines), paymentMode);
}

// Totals in memory, used for lines from a window or from the database alike. `vatOverflow` is
// passed on because the tax is then incomplete and the caller has to say so.
DocumentAmounts DocumentTotalsOf(const QList<PricedLine> &lines, int paymentMode)
{
    const DocumentVat vat = ComputeDocumentVat(lines);
    DocumentAmounts a;
    a.ht = vat.totalHT;
    a.tva = vat.totalTVA;
    a.vatOverflow = vat.overflow;
    // Only payment mode 0 bears the stamp duty, computed from both totals and so after them; for
    // other modes `stamp` keeps its initial value.
    if (paymentMode == 0)
        a.stamp = StampDuty(a.ht, a.tva);
    return a;
}

// Reads the totals stored in a header row without recomputing them. A column the list did not
// select counts as zero, so a list may leave some out.
ListedAmounts ListedAmountsOf(DocumentKind kind, const DataSet &row)
{
    const auto read = [&row](const char *column) {
        const QString name = QString::fromLatin1(column);
        return row.hasField(name) ? row.field(name).asAmount() : Amount();
    };
    ListedAmounts a;
    a.ht = read("MTHT");
    a.tva = read("MTTVA");
    // Delivery notes store only the amount before tax and the tax, so the other three amounts stay
    // zero for them even if the row has columns of those names.
    if (kind != DocumentKind::DeliveryNote) {
        a.discount = read("MTREMISE");
        a.stamp = read("MTTMB");
        a.th = read("MT_TH");
    }
    return a;
}

// Adds each amount separately over the documents listed; an empty list gives zeros. The stored,
// already cut totals are summed, so the result matches the column shown and not a tax recomputed
// on the grand total.
ListedAmounts ListTotalsOf(const QList<ListedAmounts> &documents)
{
    ListedAmounts t;
    for (const ListedAmounts &a : documents) {
        t.ht += a.ht;
        t.discount += a.discount;
        t.tva += a.tva;
        t.stamp += a.stamp;
        t.th += a.th;
    }
    return t;
}
