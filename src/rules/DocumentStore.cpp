/*
 * Stores, totals and deletes sales invoices, purchases and delivery notes with one set of
 * functions, which take their table and column names from TablesOf. After a header is rewritten,
 * StoreTotalsAndPayment recomputes the totals from the stored lines, writes them into the header
 * and rebuilds the automatic payment, so the lines must be stored before it runs. Rewrites and
 * deletes are held to the values read earlier and throw when another station changed them. Nothing
 * is committed here: after an exception the caller must roll back, as earlier steps may already
 * have been written.
 */
#include "rules/DocumentStore.h"
#include "rules/Numbering.h"

#include "kernel/Format.h"
#include "kernel/db/DataSet.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"

// Being a RowChangedElsewhere, it is also caught by handlers of that type; those that need to tell
// a deletion from a change must catch this one first.
DocumentDeletedElsewhere::DocumentDeletedElsewhere(DocumentKind kind)
    : RowChangedElsewhere(kind == DocumentKind::DeliveryNote ? QStringLiteral("Ce B.L a été supprimé sur un autre poste.")
                                                             : QStringLiteral("Cette facture a été supprimée sur un autre poste."))
{
}

void RequireStoredDocument(Database &db, DocumentKind kind, qint64 id)
{
    const DocumentTables t = TablesOf(kind);
    Query q(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=:ID").arg(t.header, t.key));
    q.setParam(QStringLiteral("ID"), id);
    // COUNT returns a row even when nothing matches, so the field can be read without testing for
    // an empty result.
    if (q.open().field(0).asInteger() == 0)
        throw DocumentDeletedElsewhere(kind);
}

namespace {

// The header as stored, in the unit's transaction; empty when there is none.
DataSet StoredHeaderOf(Database &db, const DocumentTables &t, qint64 id)
{
    Query q(db, QStringLiteral("SELECT * FROM %1 WHERE %2=:ID").arg(t.header, t.key));
    q.setParam(QStringLiteral("ID"), id);
    return q.open();
}

// Binds what the INSERT and the UPDATE of a header have in common; the INSERT's other parameters
// are bound by its caller. The time comes from the stamp, not from the values, so a rewrite moves
// HFACT to the moment of the save. PARTNER stands for the client or the supplier column, whichever
// the statement names.
void BindHeader(Query &q, const DocumentHeaderValues &v, const Stamp &stamp)
{
    q.setParam(QStringLiteral("ID_FACT"), v.id);
    q.setParam(QStringLiteral("NOFACT"), v.number);
    q.setParam(QStringLiteral("DFACT"), v.date);
    q.setParam(QStringLiteral("HFACT"), stamp.time);
    q.setParam(QStringLiteral("REMISE"), Amount());
    q.setParam(QStringLiteral("MP"), v.paymentMode);
    q.setParam(QStringLiteral("BNQ"), v.bank);
    q.setParam(QStringLiteral("CHQ"), v.cheque);
    q.setParam(QStringLiteral("NB"), v.note);
    q.setParam(QStringLiteral("MT_VERSE"), v.paid);
    q.setParam(QStringLiteral("PARTNER"), v.partnerId);
}

// Stores the totals in the header: a delivery note holds its amounts before tax and its
// tax only.
void StoreDocumentTotals(Database &db, DocumentKind kind, qint64 id, const DocumentAmounts &amounts)
{
    const DocumentTables t = TablesOf(kind);
    const QString set = kind == DocumentKind::DeliveryNote
                            ? QStringLiteral(" SET MTHT=:MTHT, MTTVA=:MTTVA")
                            : QStringLiteral(" SET MTHT=:MTHT, MTTVA=:MTTVA, MTTMB=:MTTMB, MTREMISE=0");
    Query q(db, QStringLiteral("UPDATE ") + t.header + set + QStringLiteral(" WHERE ") + t.key + QStringLiteral("=:ID"));
    q.setParam(QStringLiteral("MTHT"), amounts.ht);
    q.setParam(QStringLiteral("MTTVA"), amounts.tva);
    // Asking the statement itself keeps the binding in step with the text chosen above: a delivery
    // note's has no MTTMB.
    if (q.hasParam(QStringLiteral("MTTMB")))
        q.setParam(QStringLiteral("MTTMB"), amounts.stamp);
    q.setParam(QStringLiteral("ID"), id);
    // The header is found by its key alone: missing, it was deleted.
    try {
        // ExecOnRow reports a row not found as changed; with no values as read in the condition,
        // that can only mean deleted, hence the more exact exception.
        ExecOnRow(q);
    } catch (const RowChangedElsewhere &) {
        throw DocumentDeletedElsewhere(kind);
    }
}

// Replaces the document's automatic payment from its header as stored and `totalToPay`:
// a customer payment for a sales invoice, a supplier payment for a purchase (found under
// `formerNumber` too, the number it had before a renumbering), none for a delivery note.
void RebuildAutomaticPayment(Database &db, const Stamp &stamp, DocumentKind kind, qint64 id, Amount totalToPay,
                             const QString &formerNumber)
{
    if (kind == DocumentKind::DeliveryNote)
        return;
    const DocumentTables t = TablesOf(kind);
    // Read back rather than passed in, so that the payment follows what the database now holds,
    // including the number and time just written.
    const DataSet header = StoredHeaderOf(db, t, id);
    if (header.isEmpty())
        return;
    // The two payment sources are different types with these members in common; the generic
    // parameter lets one body fill either.
    const auto fill = [&](auto &source) {
        source.invoiceNumber = header.field(t.number).asString();
        source.invoiceDate = header.field(QStringLiteral("DFACT")).asDate();
        source.invoiceTime = header.field(QStringLiteral("HFACT")).asTime();
        source.paymentMode = int(header.field(QStringLiteral("MP")).asInteger());
        source.bank = header.field(QStringLiteral("BNQ")).asString();
        source.cheque = header.field(QStringLiteral("CHQ")).asString();
        source.paid = header.field(QStringLiteral("MT_VERSE")).asAmount();
        source.totalToPay = totalToPay;
    };
    // A customer payment is tied to its invoice by id, so a new invoice number does not lose it. A
    // supplier payment is tied by number: after a purchase goes from 000012 to 000015, its payment
    // is still under 000012, which is why the former number goes along.
    if (kind == DocumentKind::SalesInvoice) {
        CustomerPaymentSource source;
        fill(source);
        source.invoiceId = id;
        source.clientId = header.field(t.partner).asInteger();
        RebuildAutomaticCustomerPayment(db, stamp, source);
    } else {
        SupplierPaymentSource source;
        fill(source);
        source.supplierId = header.field(t.partner).asInteger();
        RebuildAutomaticSupplierPayment(db, stamp, source, formerNumber);
    }
}

// Invoices and purchases have a payment mode and a payment; delivery notes neither.
void RefuseDeliveryNote(DocumentKind kind)
{
    if (kind == DocumentKind::DeliveryNote)
        throw DbError(QStringLiteral("Un bon de livraison n'a pas cet en-tête."));
}

} // namespace

// Takes the columns a header's rewrite can change from the user's typing. The payment columns are
// added for invoices and purchases, as a delivery note's header is written without them. The
// totals are not among them: DocumentAsReadOf adds those for a delete.
RowAsRead HeaderAsRead(DocumentKind kind, const DataSet &headers)
{
    const DocumentTables t = TablesOf(kind);
    QStringList columns = {t.number, QStringLiteral("DFACT"), t.partner, QStringLiteral("NB")};
    if (kind != DocumentKind::DeliveryNote)
        columns << QStringLiteral("MP") << QStringLiteral("BNQ") << QStringLiteral("CHQ") << QStringLiteral("MT_VERSE");
    return RowAsRead::of(headers, columns);
}

// 42 becomes "000042".
QString PaddedDocumentNumber(qint64 number)
{
    return PadLeft(QString::number(number), QStringLiteral("0"), 6);
}

// The number is a proposal and is not reserved: inserting the header looks for the next free one
// again, so the stored number may differ from the one shown.
QString NextDocumentNumber(Database &db, DocumentKind kind)
{
    const DocumentTables t = TablesOf(kind);
    return PaddedDocumentNumber(Numbering(db).NextNumber(t.header, t.number));
}

qint64 InsertDocumentHeader(Database &db, const Stamp &stamp, DocumentKind kind, const DocumentHeaderValues &values,
                            const std::function<void(const QString &)> &numbered)
{
    RefuseDeliveryNote(kind);
    const DocumentTables t = TablesOf(kind);
    // A copy, because the id and number are set here. The caller learns the id from the return
    // value and the number through `numbered`.
    DocumentHeaderValues v = values;
    // A caller that already has a key passes it; 0 or less asks for a new one.
    if (v.id <= 0)
        v.id = Numbering(db).NextGeneratorValue(t.generator);
    // A negative fuelMark means the table is written without IS_CARB. Otherwise the column and its
    // value join the two lists together: a mark of 1 adds ", IS_CARB" to one and ", 1" to the
    // other.
    const QString mark = t.fuelMark < 0 ? QString() : QStringLiteral(", IS_CARB");
    const QString markValue = t.fuelMark < 0 ? QString() : QStringLiteral(", ") + QString::number(t.fuelMark);
    // The number is taken at the save; another station may take it meanwhile, and then
    // the next free one is used.
    Numbering(db).InsertWithNextNumber(t.header, t.number, [&](qint64 number) {
        v.number = PaddedDocumentNumber(number);
        // Called before the insert and once for each number tried, so the last number the caller
        // was given is the one stored.
        if (numbered)
            numbered(v.number);
        Query q(db, QStringLiteral("INSERT INTO ") + t.header + QStringLiteral(" (ID_FACT, NOFACT, DFACT, HFACT, ") + t.partner
                        + QStringLiteral(", MP, BNQ, CHQ, AVOIR, REMISE, MTHT, MTTVA, MTREMISE, MTTMB, MT_VERSE, NB, DATEM, USERID")
                        + mark
                        + QStringLiteral(") VALUES (:ID_FACT, :NOFACT, :DFACT, :HFACT, :PARTNER, :MP, :BNQ, :CHQ, :AVOIR, "
                                         ":REMISE, :MTHT, :MTTVA, :MTREMISE, :MTTMB, :MT_VERSE, :NB, :DATEM, :USERID")
                        + markValue + QStringLiteral(")"));
        BindHeader(q, v, stamp);
        // A new document has no lines yet.
        const DocumentAmounts none = DocumentTotalsOf({}, v.paymentMode);
        // Amounts of a document without lines. No automatic payment is made at this point;
        // StoreTotalsAndPayment does that, and brings the totals up to date once lines are stored.
        q.setParam(QStringLiteral("MTHT"), none.ht);
        q.setParam(QStringLiteral("MTTVA"), none.tva);
        q.setParam(QStringLiteral("MTTMB"), none.stamp);
        q.setParam(QStringLiteral("MTREMISE"), none.discount);
        q.setParam(QStringLiteral("AVOIR"), v.sign);
        q.setParam(QStringLiteral("DATEM"), stamp.day);
        q.setParam(QStringLiteral("USERID"), stamp.user);
        q.exec();
    });
    return v.id;
}

DocumentAmounts UpdateDocumentHeader(Database &db, const Stamp &stamp, DocumentKind kind,
                                     const DocumentHeaderValues &values)
{
    RefuseDeliveryNote(kind);
    const DocumentTables t = TablesOf(kind);
    // A purchase's payment is known by its number: the one stored before this rewrite.
    const DataSet before = StoredHeaderOf(db, t, values.id);
    // Must be read before the UPDATE, which replaces the number. If the header is gone, the empty
    // text does no harm, since the UPDATE then finds no row and throws.
    const QString former = before.isEmpty() ? QString() : before.field(t.number).asString();
    // AVOIR, DATEM and USERID are not in the list, so they keep what they held.
    Query q(db, QStringLiteral("UPDATE ") + t.header
                    + QStringLiteral(" SET NOFACT=:NOFACT, DFACT=:DFACT, HFACT=:HFACT, REMISE=:REMISE, ") + t.partner
                    + QStringLiteral("=:PARTNER, MP=:MP, BNQ=:BNQ, CHQ=:CHQ, NB=:NB, MT_VERSE=:MT_VERSE WHERE ID_FACT=:ID_FACT")
                    + values.asRead.unchanged());
    BindHeader(q, values, stamp);
    values.asRead.bind(q);
    // Throws when the header changed since it was read, before the totals or the payment are
    // touched.
    ExecOnRow(q);
    return StoreTotalsAndPayment(db, stamp, kind, values.id, former);
}

// Two choices are made apart from each other: `insert` selects a new row or a rewrite, and
// `numbered`, when given, has the next free number drawn. Without it the note is stored under the
// number in the values.
qint64 WriteDeliveryNoteHeader(Database &db, const Stamp &stamp, const DocumentHeaderValues &values, bool insert,
                               const std::function<void(const QString &)> &numbered)
{
    const DocumentTables t = TablesOf(DocumentKind::DeliveryNote);
    DocumentHeaderValues v = values;
    if (insert)
        v.id = Numbering(db).NextGeneratorValue(t.generator);
    // A new note starts with totals of 0 and not picked for import. A rewrite leaves ORIGINE and
    // TO_IMPORT alone, so a note picked meanwhile stays picked.
    const QString sql =
        insert ? QStringLiteral("INSERT INTO FENT_L (ID_FACT, NOFACT, DFACT, ID_CLIENT, MTHT, MTTVA, NB, ORIGINE, TO_IMPORT, "
                                "DATEM, USERID) VALUES (:ID_FACT, :NOFACT, :DFACT, :ID_CLIENT, 0, 0, :NB, :ORIGINE, "
                                "0, :DATEM, :USERID)")
               : QStringLiteral("UPDATE FENT_L SET NOFACT=:NOFACT, DFACT=:DFACT, ID_CLIENT=:ID_CLIENT, NB=:NB, "
                                "USERID=:USERID, DATEM=:DATEM WHERE ID_FACT=:ID_FACT")
                     + v.asRead.unchanged();
    // Builds a fresh query at each call, as the numbering may call it again with another number.
    const auto write = [&](const QString &number) {
        Query q(db, sql);
        // Only the UPDATE's text holds the conditions on the values as read; the INSERT has no
        // parameter for them.
        if (!insert)
            v.asRead.bind(q);
        q.setParam(QStringLiteral("ID_FACT"), v.id);
        q.setParam(QStringLiteral("NOFACT"), number);
        q.setParam(QStringLiteral("DFACT"), v.date);
        q.setParam(QStringLiteral("ID_CLIENT"), v.partnerId);
        q.setParam(QStringLiteral("NB"), v.note);
        q.setParam(QStringLiteral("DATEM"), stamp.day);
        q.setParam(QStringLiteral("USERID"), stamp.user);
        if (insert)
            q.setParam(QStringLiteral("ORIGINE"), v.origin);
        ExecSave(q, insert);
    };
    if (numbered)
        Numbering(db).InsertWithNextNumber(t.header, t.number, [&](qint64 number) {
            v.number = PaddedDocumentNumber(number);
            numbered(v.number);
            write(v.number);
        });
    else
        write(v.number);
    // A new note has no lines yet, and the zeros in its INSERT are already its totals.
    if (!insert)
        StoreTotalsAndPayment(db, stamp, DocumentKind::DeliveryNote, v.id);
    return v.id;
}

// Computes from the lines stored now, not from the totals in the header, and writes nothing. Lines
// changed earlier in the same transaction are therefore counted.
DocumentAmounts StoredDocumentTotals(Database &db, DocumentKind kind, qint64 id)
{
    const DocumentTables t = TablesOf(kind);
    Query q(db, QStringLiteral("SELECT QTE, P_UNIT, TVA, CTL FROM %1 WHERE %2=:ID ORDER BY NUM").arg(t.lines, t.key));
    q.setParam(QStringLiteral("ID"), id);
    const DataSet lines = q.open();
    // Delivery notes have no payment mode: neither stamp duty nor discount.
    int mode = -1;
    // The payment mode bears on the stamp duty and discount, so it is taken from the stored
    // header. If that header is missing, the mode stays -1, as for a delivery note.
    if (kind != DocumentKind::DeliveryNote) {
        const DataSet header = StoredHeaderOf(db, t, id);
        if (!header.isEmpty())
            mode = int(header.field(QStringLiteral("MP")).asInteger());
    }
    return ComputeDocumentTotals(lines, mode);
}

// The totals go in first: if the header was deleted meanwhile, that step throws before a payment
// is rebuilt. The payment then gets the amount to pay from the same computation, so the two cannot
// disagree.
DocumentAmounts StoreTotalsAndPayment(Database &db, const Stamp &stamp, DocumentKind kind, qint64 id,
                                      const QString &formerNumber)
{
    const DocumentAmounts amounts = StoredDocumentTotals(db, kind, id);
    StoreDocumentTotals(db, kind, id, amounts);
    RebuildAutomaticPayment(db, stamp, kind, id, amounts.toPay(), formerNumber);
    return amounts;
}

DocumentAsRead DocumentAsReadOf(DocumentKind kind, const RowAsRead &shownHeader, const DataSet &header,
                                const DataSet &lines)
{
    DocumentAsRead read;
    // Starts from what the window showed, so that a change of the header made since then also
    // stops the delete.
    read.header = shownHeader;
    // Any line another station stored since moved these: they stand for the lines too
    // while this unit deletes them, which a line inserted meanwhile would otherwise escape.
    QStringList totals = {QStringLiteral("MTHT"), QStringLiteral("MTTVA")};
    if (kind != DocumentKind::DeliveryNote)
        totals << QStringLiteral("MTTMB");
    const RowAsRead stored = RowAsRead::of(header, totals);
    for (const QString &c : stored.columns())
        read.header.add(c, stored.value(c));
    // Moving through the rows needs a data set that can be changed, and the parameter is const.
    DataSet each = lines;
    for (each.first(); !each.eof(); each.next())
        read.lines.append({int(each.field(QStringLiteral("NUM")).asInteger()), LineAsRead(each)});
    return read;
}

// Deletes the payment, the lines and then the header, once the header is locked and found as read.
// A later step can still throw after rows were deleted, so the caller must roll back the unit on
// any exception.
void DeleteDocument(Database &db, DocumentKind kind, qint64 id, const DocumentAsRead &asRead)
{
    const DocumentTables t = TablesOf(kind);
    // The header first: a change of it or of its lines stored since stops the delete before
    // it takes anything, and its row stays locked by this unit until it ends.
    Query lock(db, QStringLiteral("SELECT %1 FROM %2 WHERE %1=:ID").arg(t.key, t.header) + asRead.header.unchanged()
                       + QStringLiteral(" WITH LOCK"));
    lock.setParam(QStringLiteral("ID"), id);
    asRead.header.bind(lock);
    // No row means the header was either deleted or changed; the two are not told apart.
    if (lock.open().isEmpty())
        throw RowChangedElsewhere();
    if (kind == DocumentKind::SalesInvoice) {
        Query pay(db, QStringLiteral("DELETE FROM FVCR WHERE ID_FACT=:ID_FACT"));
        pay.setParam(QStringLiteral("ID_FACT"), id);
        pay.exec();
    } else if (IsPurchase(kind)) {
        // A purchase's payment is known by the purchase's number as stored.
        const DataSet header = StoredHeaderOf(db, t, id);
        // The number is read while the header still exists, one reason the header is deleted last.
        // The payment's key is derived from it.
        if (!header.isEmpty()) {
            Query pay(db, QStringLiteral("DELETE FROM FVFR WHERE ID=:ID"));
            pay.setParam(QStringLiteral("ID"), AutomaticPaymentId(header.field(t.number).asString()));
            // A purchase may have no automatic payment, so deleting no row is accepted here,
            // unlike for the lines and the header.
            pay.exec();
        }
    }
    // Each line read, only while it is as read; then any line left is one another station
    // added.
    for (const auto &[number, line] : asRead.lines) {
        // The line must still have the number and the values it was read with; one that was moved,
        // changed or removed makes ExecOnRow throw.
        Query del(db, QStringLiteral("DELETE FROM %1 WHERE %2=:ID AND NUM=:NUM").arg(t.lines, t.key) + line.unchanged());
        del.setParam(QStringLiteral("ID"), id);
        del.setParam(QStringLiteral("NUM"), number);
        line.bind(del);
        ExecOnRow(del);
    }
    Query added(db, QStringLiteral("DELETE FROM %1 WHERE %2=:ID").arg(t.lines, t.key));
    added.setParam(QStringLiteral("ID"), id);
    if (added.exec() > 0)
        throw RowChangedElsewhere();
    Query header(db, QStringLiteral("DELETE FROM %1 WHERE %2=:ID").arg(t.header, t.key));
    header.setParam(QStringLiteral("ID"), id);
    ExecOnRow(header);
}

// Looks the table up in the database's own catalogue and returns true when the columns listed are
// all there. A table that does not exist gives no names, hence false. The list must follow what
// InsertTextLine writes.
bool AcceptsTextLines(Database &db, DocumentKind kind)
{
    // What a text line writes besides its designation.
    static const QStringList columns = {QStringLiteral("DESIG"), QStringLiteral("QTE"),    QStringLiteral("P_UNIT"),
                                        QStringLiteral("TVA"),   QStringLiteral("REMISE"), QStringLiteral("AVOIR"),
                                        QStringLiteral("CTL")};
    // Firebird pads the names in its system tables with blanks; without TRIM the comparison below
    // could fail.
    Query q(db, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) AS FIELD_NAME FROM RDB$RELATION_FIELDS "
                               "WHERE RDB$RELATION_NAME=:TABLE_NAME"));
    q.setParam(QStringLiteral("TABLE_NAME"), TablesOf(kind).lines);
    DataSet fields = q.open();
    QStringList names;
    for (fields.first(); !fields.eof(); fields.next())
        names << fields.field(QStringLiteral("FIELD_NAME")).asString();
    for (const QString &column : columns)
        if (!names.contains(column))
            return false;
    return true;
}

void InsertTextLine(Database &db, DocumentKind kind, qint64 documentId, int lineNumber, qint64 articleId,
                    const QString &text)
{
    const QString table = TablesOf(kind).lines;
    // Highest first, so that no two lines ever share a number.
    Query move(db, QStringLiteral("UPDATE ") + table
                       + QStringLiteral(" SET NUM=NUM + 1 WHERE ID_FACT=:ID_FACT AND NUM>=:NUM ORDER BY NUM DESC"));
    move.setParam(QStringLiteral("ID_FACT"), documentId);
    move.setParam(QStringLiteral("NUM"), lineNumber);
    // Adding after the last line moves nothing, so a count of 0 is no error.
    move.exec();
    // The quantity, price and rate are 0, so the text adds nothing to the document's amounts. CTL
    // '2' is the same mark the delivery note import gives its text lines.
    Query add(db, QStringLiteral("INSERT INTO ") + table
                      + QStringLiteral(" (ID_FACT, NUM, ID_ART, DESIG, QTE, P_UNIT, TVA, REMISE, AVOIR, CTL) "
                                       "VALUES (:ID_FACT, :NUM, :ID_ART, :DESIG, 0, 0, 0, 0, 0, '2')"));
    add.setParam(QStringLiteral("ID_FACT"), documentId);
    add.setParam(QStringLiteral("NUM"), lineNumber);
    add.setParam(QStringLiteral("ID_ART"), articleId);
    add.setParam(QStringLiteral("DESIG"), text);
    add.exec();
}

// The line is found by its number and nothing checks that it is a text line, so the caller must
// give the current number of one. Only the designation changes, and the totals need no new
// computation.
void ChangeTextLine(Database &db, DocumentKind kind, qint64 documentId, int lineNumber, const QString &text)
{
    Query change(db, QStringLiteral("UPDATE ") + TablesOf(kind).lines
                         + QStringLiteral(" SET DESIG=:DESIG WHERE ID_FACT=:ID_FACT AND NUM=:NUM"));
    change.setParam(QStringLiteral("DESIG"), text);
    change.setParam(QStringLiteral("ID_FACT"), documentId);
    change.setParam(QStringLiteral("NUM"), lineNumber);
    // Throws when no line has that number any more.
    ExecOnRow(change);
}
