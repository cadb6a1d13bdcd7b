// Routines over any document's header or line table that the document windows share:
// the amount of a subtotal line and the document before or after a number.
#pragma once

#include "rules/Stamp.h"
#include "kernel/Amount.h"
#include "kernel/db/RowWrite.h"

#include <QDate>
#include <QTime>
#include <QList>
#include <QString>
#include <optional>

class DataSet;
class Database;

// The kinds of document the program writes. Each is stored in tables of its own, which
// its kind alone decides: a line is written under a kind, never under a table's name.
enum class DocumentKind {
    SalesInvoice,   // "Facture de Vente"
    DeliveryNote,   // "Bon de Livraison"
    Purchase,       // an article purchase
    FuelPurchase,   // a fuel purchase: a purchase marked IS_CARB
};

// Where a kind of document is stored: its header and line tables, the header's key and
// number columns, its partner column, the generator of a new header's key, and the
// IS_CARB a new header carries (-1: its table has none).
struct DocumentTables {
    QString header, lines;
    QString key, number;
    QString partner;
    QString generator;
    int fuelMark = -1;
};
DocumentTables TablesOf(DocumentKind kind);
// Whether the kind is sold to a customer: a sales invoice or a delivery note.
inline bool IsCustomerDocument(DocumentKind kind)
{
    return kind == DocumentKind::SalesInvoice || kind == DocumentKind::DeliveryNote;
}
// Whether the kind is bought from a supplier (its lines are priced at cost).
inline bool IsPurchase(DocumentKind kind)
{
    return kind == DocumentKind::Purchase || kind == DocumentKind::FuelPurchase;
}

// The sum of quantity x unit price of the lines above `lineNumber` of the document, back
// to the previous subtotal line (kind "5"), which is not counted; each product is kept to
// four decimals and the sum is neither cut nor rounded.
Amount SubtotalAbove(Database &db, DocumentKind kind, int documentId, int lineNumber);
// The same among one document's lines already read (NUM, QTE, P_UNIT, CTL), in whatever
// order they stand: the rows read so far, which are all of them once it was read whole.
Amount SubtotalAbove(const DataSet &lines, int lineNumber);

// The identifier of the document numbered just before `number` (direction "P"), just
// after it ("N"), of the lowest number ("F") or of the highest ("L") in `headerTable`,
// each read on the number's index; 0 when there is none or no table is given. Numbers
// compare as text: they are padded to one width.
int FindNeighbourDocument(Database &db, DocumentKind kind, const QString &number, const QString &direction);
// The same in a numbered header table that is no kind's (the station's slips, FENT_B).
int FindNeighbourDocument(Database &db, const QString &headerTable, const QString &number, const QString &direction);
// Whether `number` (padded to 6) is held by another document of the kind's table than `id`.
bool IsDocumentNumberTaken(Database &db, DocumentKind kind, qint64 id, const QString &number);
// Whether `id` is at least the highest id the user saved in the kind's table (false when
// the user saved none).
bool IsUsersLatestDocument(Database &db, DocumentKind kind, qint64 id, const QString &user);

// One priced line as the totals see it: quantity, unit price, VAT rate.
struct PricedLine {
    Amount qty, price, rate;
};

// A document's amounts before tax and its tax, computed per rate in at most five rates:
// each line's quantity x price cut to 2 decimals; each rate's tax taken once from the
// rate's whole base and cut to 2 decimals. A sixth distinct rate leaves its tax out
// (its amount still counts before tax) and sets `overflow`.
struct DocumentVat {
    Amount totalHT;
    Amount totalTVA;
    bool overflow = false;
};
DocumentVat ComputeDocumentVat(const QList<PricedLine> &lines);
// The lines of a document as its totals see them (QTE, P_UNIT, TVA; null counts as 0):
// every row but the text ("2") and subtotal ("5") lines, which carry no amount and must
// not take a rate of their own.
// `exceptNumber`, when not 0, leaves out the line of that number (NUM): the line being
// rewritten.
QList<PricedLine> PricedLinesOf(const DataSet &lines, int exceptNumber = 0);
// The priced lines of a stored document as they stand in the database.
QList<PricedLine> StoredPricedLines(Database &db, DocumentKind kind, qint64 documentId, int exceptNumber = 0);
// The totals of a stored document from its lines as they stand in the database: what its
// window shows, for the writers of header totals that have no window.
DocumentVat StoredDocumentVat(Database &db, DocumentKind kind, qint64 documentId);

// The largest amount the money columns hold (DECIMAL(15,2)): 9 999 999 999 999.99.
Amount StorableAmountMax();
// Whether the money columns hold the document's line amounts and totals (before tax, tax,
// with tax), and they can be computed at all. Asked before a line is written, so that
// nothing is when they cannot: the user is told DocumentTooLargeMessage().
bool DocumentFits(const QList<PricedLine> &lines);
QString DocumentTooLargeMessage();
// "Le Nombre de taux de TVA dépasse le maximum de 5 !" + line break + "Le Montant de la
// TVA ne devrait pas être correct. "
QString VatOverflowMessage();

// What a window read of the line it stands on, to find it again only while it still holds
// it: its article, kind, quantity, price and rate, and its designation and tank where the
// lines carry them. Another station may have changed the line, or deleted it and moved the
// lines below it up into its number.
RowAsRead LineAsRead(const DataSet &lines);

// Deletes line `lineNumber` of the document and closes the gap in the numbers below it;
// no commit (the caller ends the write). A line no longer as `asRead` holds it makes it
// fail (RowChangedElsewhere).
void DeleteDocumentLine(Database &db, DocumentKind kind, qint64 documentId, int lineNumber,
                        const RowAsRead &asRead = {});
// Swaps line `lineNumber` with the line above (up) or below it through a parking number;
// no commit. The caller checks that the neighbour exists.
void MoveDocumentLine(Database &db, DocumentKind kind, qint64 documentId, int lineNumber, bool up);

// The number of a new line of the document: the highest NUM plus 1, or 1 when the
// document has no line yet.
int NextLineNumber(Database &db, DocumentKind kind, qint64 documentId);

// A priced line of a document as its line dialog gives it back to the window that opened
// it, which writes it with the totals that follow from it.
struct DocumentLine {
    DocumentKind kind = DocumentKind::SalesInvoice;
    qint64 documentId = 0;
    int number = 0;          // 0: a new line, numbered when written
    qint64 articleId = 0;
    int articleType = 1;     // TYPE_ART of a new purchase line: 0 fuel, 1 article, 2 tax
    int tankId = -1;         // a purchase line's tank (-1 none)
    Amount qty;              // with the document's sign
    Amount price, rate;
    Amount purchasePrice;    // what a sold article cost
    QString designation;     // a new sales line's
    // The line to rewrite as its window read it (LineAsRead); empty for a new line.
    RowAsRead asRead;
};
// Inserts a new line under the next number or rewrites the quantity, price and rate of the
// line numbered `number` (and a purchase line's tank), in the line table of the line's
// kind; a line another station changed or deleted since `line.asRead` makes it fail
// (RowChangedElsewhere). No commit. Returns the number.
int WriteDocumentLine(Database &db, const DocumentLine &line);

// Adds a fuel line to the document under the next number: one unit of `fuelId` at
// `amount`, taxed at `rate`. No commit. Returns the number.
int InsertFuelLine(Database &db, DocumentKind kind, qint64 documentId, qint64 fuelId, Amount amount, Amount rate);

// Rewrites the fuel line `lineNumber` of the document as one unit of `fuelId` at `amount`,
// taxed at `rate` (an invoice's line takes the fuel's name `fuelLabel` too); a line no
// longer as `asRead` holds it makes it fail (RowChangedElsewhere). No commit.
void WriteFuelLineChange(Database &db, DocumentKind kind, qint64 documentId, int lineNumber, qint64 fuelId,
                         Amount amount, Amount rate, const QString &fuelLabel, const RowAsRead &asRead = {});

// What a purchase invoice's automatic supplier payment is made from.
struct SupplierPaymentSource {
    qint64 supplierId = -1;
    QString invoiceNumber;   // the invoice's NOFACT; the payment's ID is "H" + it
    QDate invoiceDate;
    // The invoice's stored time (HFACT): the payment is timed one second after it, so that
    // a balance taken just after the invoice counts the invoice with its own payment,
    // whether the payment was written by the header's save or by a line added later.
    // Null: the time of the rebuild's stamp.
    QTime invoiceTime;
    int paymentMode = 2;     // 0 "Espèce" ... 4 "Versement"
    QString bank, cheque;
    Amount paid;             // the instalment typed on an invoice on account ("Terme")
    Amount totalToPay;       // taken as paid in full by any other mode
};
// The amount and label of an invoice's automatic payment by its payment mode: the
// instalment for "Terme" (labelled only when not 0), the whole total to pay otherwise; a
// cash payment's label names the day it is written (`day`).
struct AutomaticPayment {
    Amount amount;
    QString label;
};
AutomaticPayment AutomaticPaymentFor(int paymentMode, const QString &invoiceNumber, const QString &bank,
                                     const QString &cheque, Amount paid, Amount totalToPay, const QDate &day);

// Replaces the automatic payment of the invoice: the old row (under `formerNumber` too,
// when the invoice was renumbered) is deleted and a new one written when its amount is not
// 0, signed with the stamp's user and day. No commit.
void RebuildAutomaticSupplierPayment(Database &db, const Stamp &stamp, const SupplierPaymentSource &source,
                                     const QString &formerNumber = QString());
// The time an automatic payment written at `now` carries: one second after it, so that it
// sorts after its invoice, but never past the day's last second, which would carry it to
// the start of the day, before its invoice.
QTime AutomaticPaymentTime(const QTime &now);
// "H" + the invoice number: the mark of a purchase invoice's automatic payment.
QString AutomaticPaymentId(const QString &invoiceNumber);

// What a sales invoice's automatic customer payment is made from.
struct CustomerPaymentSource {
    qint64 invoiceId = -1;   // the payment's ID_FACT
    qint64 clientId = -1;
    QString invoiceNumber;
    QDate invoiceDate;
    QTime invoiceTime;       // as for a supplier's payment: one second after it; null, the rebuild's moment
    int paymentMode = 2;
    QString bank, cheque;
    Amount paid;
    Amount totalToPay;
};
// Replaces the automatic customer payment of the invoice (the FVCR row carrying its id):
// the old row is deleted and a new one written when its amount is not 0, timed after the
// stamp's time and signed with its user and day. No commit.
void RebuildAutomaticCustomerPayment(Database &db, const Stamp &stamp, const CustomerPaymentSource &source);

// The calculated columns of a document's lines grid, by line kind (CTL): a priced line
// ("1") shows its code, quantity, price, rate and TOT_HT = quantity x price cut to 2
// decimals; a subtotal ("5") dashes and the sum of the priced lines above it; any other
// kind nothing. Columns TOT_HT, LIB_ID_ART, LIB_QTE, LIB_PU, LIB_TVA, LIB_TOTAL. The data
// set holds one document's lines (NUM, CTL, ID_ART, QTE, P_UNIT, TVA), all of them: a
// subtotal is computed from the others.
void AddDocumentLineColumns(DataSet &lines);

// What a statement of the kind's lines selects besides them for their designations: the
// labels of each line's code as a fuel, an article and a tax, read with the line.
QString LineLabelColumns(DocumentKind kind);
// The designation of each line of a purchase, whose lines carry none (column LIB_DESIG),
// from the labels its statement read (LineLabelColumns): a priced line's fuel (type 0 or
// none) or tax (2), "???" when missing, its article (1), "????" when missing, "????" for any
// other type; a subtotal "            S/TOTAL"; any other kind nothing.
void AddLineDesignationColumn(DataSet &lines);

// A document's amounts: before tax, tax, discount and stamp duty.
struct DocumentAmounts {
    Amount ht, tva, discount, stamp;
    // More distinct rates than the tax is cut for: the tax shown may be wrong.
    bool vatOverflow = false;
    Amount ttc() const { return ht + tva; }
    Amount toPay() const { return ht + tva + stamp - discount; }
};

// The amounts of the lines with the payment mode (0 "Espèce" takes the stamp duty); no
// discount.
DocumentAmounts DocumentTotalsOf(const QList<PricedLine> &lines, int paymentMode);
// The same of the lines of a data set (QTE, P_UNIT, TVA; null counts as 0).
DocumentAmounts ComputeDocumentTotals(const DataSet &lines, int paymentMode);

// A document as a list of documents prints it, from the list's row: before tax, discount,
// tax, stamp duty and MT_TH, which counts in the total only (each 0 when the list does not
// read it). A delivery note's list counts no discount, stamp duty nor MT_TH.
struct ListedAmounts {
    Amount ht, discount, tva, stamp, th;
    Amount total() const { return ht + tva + th + stamp - discount; }
};
ListedAmounts ListedAmountsOf(DocumentKind kind, const DataSet &row);
// The list's totals: each amount summed over the documents listed.
ListedAmounts ListTotalsOf(const QList<ListedAmounts> &documents);
