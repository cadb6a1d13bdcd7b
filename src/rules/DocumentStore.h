// The writes of a document, each decided by the document's kind: its header, the totals
// stored in it, its automatic payment and its deletion. None commits: the caller's unit
// (TDM::WriteAndCommit) holds one user action, all of it or nothing.
#pragma once

#include "kernel/db/RowWrite.h"
#include "rules/Documents.h"

#include <QDate>
#include <QPair>
#include <QString>
#include <QVector>

#include <functional>

class DataSet;
class Database;

// A document's header as the user typed it.
struct DocumentHeaderValues {
    qint64 id = -1;
    QString number;
    QDate date;
    qint64 partnerId = -1;
    int paymentMode = 0;
    QString bank, cheque, note;
    Amount paid;               // the instalment of an invoice on account
    int sign = 1;              // a new header's: 1 invoice, -1 credit note
    // A new delivery note's ORIGINE: 0 typed in its window, 1 the station's daily note of a
    // customer, made by its first fuel line.
    int origin = 0;
    // The stored header as the window read it (HeaderAsRead): a rewrite finds it only while
    // it still holds what was read. Its totals are no part of it: line changes store them.
    RowAsRead asRead;
};

// The header columns a save writes from what the user typed, as the data set of the
// window's headers holds them on its current row: another station's change of any of them
// since makes the save fail.
RowAsRead HeaderAsRead(DocumentKind kind, const DataSet &headers);

// A document number as stored: six digits, padded with zeros.
QString PaddedDocumentNumber(qint64 number);
// The number a new document of the kind is proposed: the next free one, padded.
QString NextDocumentNumber(Database &db, DocumentKind kind);

// The writes below that sign a row sign it with the stamp's user and day; a header written
// takes the stamp's time.

// Inserts the header of a new invoice or purchase under `values.id`, or a new key when it
// is not above 0, at the stamp's time, with the totals of a document without lines,
// numbered with the next free number: another station may take one meanwhile, and the next
// is tried, each told to `numbered` before it is written. Returns the new key.
qint64 InsertDocumentHeader(Database &db, const Stamp &stamp, DocumentKind kind, const DocumentHeaderValues &values,
                            const std::function<void(const QString &)> &numbered);
// Inserts (under a new key, without lines or totals) or rewrites the header of a delivery
// note with its client, date and note, under the number typed; given `numbered`, under the
// next free number instead, tried again while another station takes it first, each told
// to `numbered`. A rewrite stores the totals of the note's lines as they stand. A header
// to rewrite that another station deleted or changed meanwhile makes it fail
// (RowChangedElsewhere). Returns the note's key.
qint64 WriteDeliveryNoteHeader(Database &db, const Stamp &stamp, const DocumentHeaderValues &values, bool insert,
                               const std::function<void(const QString &)> &numbered = {});
// Rewrites the header `values.id` of an invoice or purchase, then stores in it the totals
// of its lines as they stand, whatever another station changed in them since the window
// read them, and rebuilds its automatic payment from both (carried along when the number
// changes). A header another station deleted or changed meanwhile makes it fail
// (RowChangedElsewhere). Returns the totals stored.
DocumentAmounts UpdateDocumentHeader(Database &db, const Stamp &stamp, DocumentKind kind,
                                     const DocumentHeaderValues &values);

// A write into a document another station deleted meanwhile: refused as any change made
// elsewhere (the window shows what is stored), in words that say the document is gone:
// "Cette facture a été supprimée sur un autre poste." ("Ce B.L ..." for a delivery note).
class DocumentDeletedElsewhere : public RowChangedElsewhere {
public:
    explicit DocumentDeletedElsewhere(DocumentKind kind);
};
// Refuses the unit (DocumentDeletedElsewhere) when the document's header is no longer
// stored: its lines are not to be written, nor its totals.
void RequireStoredDocument(Database &db, DocumentKind kind, qint64 id);

// The totals of the document's lines as they stand, with its stored payment mode (the
// stamp duty of a cash document).
DocumentAmounts StoredDocumentTotals(Database &db, DocumentKind kind, qint64 id);
// After a change of the lines or the header: the totals of the lines as they stand stored
// in the header (a delivery note holds its amounts before tax and its tax only) and the
// automatic payment rebuilt from them. The only writer of a header's totals: read in the
// caller's unit, they are never those of lines a window read before another station
// changed them. Returns the totals.
DocumentAmounts StoreTotalsAndPayment(Database &db, const Stamp &stamp, DocumentKind kind, qint64 id,
                                      const QString &formerNumber = QString());
// What a window read of the document it deletes: its header (the columns its boxes show
// and the totals stored in it) and each of its lines by number (LineAsRead).
struct DocumentAsRead {
    RowAsRead header;
    QVector<QPair<int, RowAsRead>> lines;
};
// From the window's header as its boxes show it (HeaderAsRead), the header row it read
// (for the stored totals) and all the lines it shows.
DocumentAsRead DocumentAsReadOf(DocumentKind kind, const RowAsRead &shownHeader, const DataSet &header,
                                const DataSet &lines);
// Deletes the document: its automatic payment, its lines and its header. Another station's
// change since the window read it (`asRead`) makes it fail (RowChangedElsewhere) and keeps
// that station's work: a header deleted or changed, its totals moved, a line changed,
// deleted or added.
void DeleteDocument(Database &db, DocumentKind kind, qint64 id, const DocumentAsRead &asRead);

// Whether the kind's lines can hold a free-text line ("2" in CTL): only line tables with a
// designation and the priced columns (sales invoice lines) can; purchase and delivery-note
// lines cannot, and the documents on them must not offer it.
bool AcceptsTextLines(Database &db, DocumentKind kind);
// Inserts a text line at `lineNumber`, the lines from there on moved down by one; the
// caller's unit holds both, so that a refused line leaves no line moved.
void InsertTextLine(Database &db, DocumentKind kind, qint64 documentId, int lineNumber, qint64 articleId,
                    const QString &text);
// Replaces the text of the line `lineNumber`.
void ChangeTextLine(Database &db, DocumentKind kind, qint64 documentId, int lineNumber, const QString &text);
