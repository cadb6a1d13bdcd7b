/*
 * Turns a customer's picked delivery notes into a new sales invoice. The lines are stored first,
 * the totals are then read back from them, the header is inserted under the next free number, and
 * last the picks are cleared. The merged form finds its notes in the database through TO_IMPORT,
 * the customer and the period, while the note by note form follows the list it is given. Both
 * write through one InvoiceLines, which numbers the lines. The steps belong in one transaction,
 * which the caller ends.
 */
#include "rules/DeliveryNoteImport.h"
#include "rules/Numbering.h"
#include "rules/Lookups.h"

#include "kernel/Format.h"
#include "kernel/db/DataSet.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "rules/DocumentStore.h"

#include <QVariant>

namespace {

// The picked notes of the customer and period, as a sub-select.
const QString PickedNotes = QStringLiteral("(SELECT ID_FACT           FROM FENT_L           WHERE (TO_IMPORT=1) AND "
                                           "                (DFACT BETWEEN :DATE_D AND                  :DATE_F ) AND "
                                           "                (ID_CLIENT=:ID_CLIENT)  )");

// TYPE_ART of a line: what its ID_ART names.
constexpr qint64 FuelType = 0, ArticleType = 1;

// Binds the three parameters PickedNotes contains, so a statement built with it needs this call.
// BETWEEN includes both the first and the last day.
void BindPicks(Query &q, const DeliveryNotePicks &picks)
{
    q.setParam(QStringLiteral("ID_CLIENT"), picks.clientId);
    q.setParam(QStringLiteral("DATE_D"), picks.from);
    q.setParam(QStringLiteral("DATE_F"), picks.to);
}

// The lines of the invoice being written, numbered from 1 in the order written.
class InvoiceLines {
public:
    // The line counter lives in the object, so an invoice needs a single instance for all its
    // lines; a second one would start again at 1.
    InvoiceLines(Database &db, qint64 invoiceId) : m_db(db), m_id(invoiceId) {}

    // A text line names no article (-1) and has no type. Its quantity, price and rate are 0, so it
    // adds nothing to the amounts, and CTL "2" sets it apart from the "1" of priced lines.
    void text(const QString &text) { write(text, -1, QVariant(), Amount(), Amount(), Amount(), QStringLiteral("2")); }
    void priced(const QString &desig, qint64 article, qint64 type, Amount qty, Amount price, Amount rate)
    {
        write(desig, article, qlonglong(type), qty, price, rate, QStringLiteral("1"));
    }

private:
    void write(const QString &desig, qint64 article, const QVariant &type, Amount qty, Amount price, Amount rate,
               const QString &ctl)
    {
        Query q(m_db, QStringLiteral("INSERT INTO FDET        (ID_FACT, NUM, ID_ART, QTE, DESIG,         P_UNIT, TVA, REMISE, "
                                     "AVOIR, TYPE_ART, CTL) VALUES(:ID_FACT, :NUM, :ID_ART, :QTE, :DESIG,        :P_UNIT, :TVA, "
                                     ":REMISE, :AVOIR, :TYPE_ART, :CTL) "));
        q.setParam(QStringLiteral("ID_FACT"), m_id);
        // Incremented before use, so the first line gets 1.
        q.setParam(QStringLiteral("NUM"), ++m_num);
        q.setParam(QStringLiteral("ID_ART"), article);
        q.setParam(QStringLiteral("QTE"), qty);
        q.setParam(QStringLiteral("DESIG"), desig);
        q.setParam(QStringLiteral("P_UNIT"), price);
        q.setParam(QStringLiteral("TVA"), rate);
        q.setParam(QStringLiteral("REMISE"), Amount());
        q.setParam(QStringLiteral("AVOIR"), 1);
        // The type travels as a QVariant because a text line has none to store, and 0 would mean
        // fuel.
        q.setValue(QStringLiteral("TYPE_ART"), type);
        q.setParam(QStringLiteral("CTL"), ctl);
        q.exec();
    }

    Database &m_db;
    qint64 m_id;
    int m_num = 0;
};

void WriteMerged(Database &db, InvoiceLines &out, const DeliveryNotePicks &picks)
{
    Query dates(db, QStringLiteral("SELECT DFACT FROM FENT_L WHERE (TO_IMPORT=1) AND       (DFACT BETWEEN :DATE_D AND "
                                   ":DATE_F ) AND       (ID_CLIENT=:ID_CLIENT) ORDER BY DFACT "));
    BindPicks(dates, picks);
    // One row per note, sorted by date: the count gives the number of notes, and the first and
    // last rows give the days for the heading.
    DataSet d = dates.open();
    d.first();
    const QString first = DateToStr(d.field(QStringLiteral("DFACT")).asDate());
    d.last();
    const QString last = DateToStr(d.field(QStringLiteral("DFACT")).asDate());
    QString heading = QString::number(d.recordCount()) + QStringLiteral(" B.Ls DU ") + first;
    // Three notes of one day read "3 B.Ls DU" and that day; the "AU" part is added when the last
    // day differs.
    if (last != first)
        heading += QStringLiteral(" AU ") + last;
    out.text(heading);

    // One line per fuel and rate: the fuel keeps the rate its notes carry, as in the note
    // by note import, so that the same notes make the same invoice either way.
    Query fuels(db, QStringLiteral("SELECT ID_ART, TVA, SUM(P_UNIT) AS TOTAL FROM FDET_L WHERE (TYPE_ART=:TYPE_ART) AND "
                                   "      (ID_FACT IN          ")
                        + PickedNotes + QStringLiteral(" )GROUP BY ID_ART, TVA ORDER BY ID_ART, TVA "));
    BindPicks(fuels, picks);
    fuels.setParam(QStringLiteral("TYPE_ART"), FuelType);
    DataSet f = fuels.open();
    for (f.first(); !f.eof(); f.next()) {
        const int fuel = int(f.field(QStringLiteral("ID_ART")).asInteger());
        // A fuel goes in as quantity 1 at the summed P_UNIT: two notes of 1500 and 2500 for one
        // fuel at one rate make a single line of 1 at 4000. The quantities on the notes are not
        // read.
        out.priced(Lookups(db).FuelLabel(fuel), fuel, FuelType, Amount(1), f.field(QStringLiteral("TOTAL")).asAmount(),
                   f.field(QStringLiteral("TVA")).asAmount());
    }

    // The price is part of the grouping, so the sum of quantities stays true: 3 and 2 at 100
    // become 5 at 100, while 1 at 120 keeps a line of its own.
    Query articles(db, QStringLiteral("SELECT ID_ART, P_UNIT, TVA, SUM(QTE) AS TOT_QTE FROM FDET_L WHERE (TYPE_ART=1) "
                                      "AND       (ID_FACT IN          ")
                           + PickedNotes + QStringLiteral(" )GROUP BY ID_ART, P_UNIT, TVA ORDER BY ID_ART "));
    BindPicks(articles, picks);
    DataSet a = articles.open();
    for (a.first(); !a.eof(); a.next()) {
        const int article = int(a.field(QStringLiteral("ID_ART")).asInteger());
        out.priced(Lookups(db).ArticleDesignation(article), article, ArticleType, a.field(QStringLiteral("TOT_QTE")).asAmount(),
                   a.field(QStringLiteral("P_UNIT")).asAmount(), a.field(QStringLiteral("TVA")).asAmount());
    }
}

// The list decides which notes are read, not TO_IMPORT, so the caller must pass the notes that are
// picked. Each line is copied with the quantity, price and rate it has on the note, in the note's
// order.
void WriteNoteByNote(Database &db, InvoiceLines &out, const QList<PickedNote> &notes)
{
    for (const PickedNote &note : notes) {
        out.text(QStringLiteral("B. L N° ") + note.number + QStringLiteral(" du ") + DateToStr(note.date));
        Query q(db, QStringLiteral("SELECT * FROM FDET_L WHERE ID_FACT=:ID_FACT ORDER BY NUM"));
        q.setParam(QStringLiteral("ID_FACT"), note.id);
        DataSet lines = q.open();
        for (lines.first(); !lines.eof(); lines.next()) {
            const int article = int(lines.field(QStringLiteral("ID_ART")).asInteger());
            const qint64 type = lines.field(QStringLiteral("TYPE_ART")).asInteger();
            // ID_ART alone does not say what it names: the same number can be an article or a
            // fuel, so the type chooses where the label is looked up. A type other than
            // ArticleType is read as a fuel.
            out.priced(type == ArticleType ? Lookups(db).ArticleDesignation(article) : Lookups(db).FuelLabel(article), article, type,
                       lines.field(QStringLiteral("QTE")).asAmount(), lines.field(QStringLiteral("P_UNIT")).asAmount(),
                       lines.field(QStringLiteral("TVA")).asAmount());
        }
        // The empty line separates this note from the next and takes a line number like the
        // others.
        out.text(QString());
    }
}

} // namespace

void MarkDeliveryNote(Database &db, qint64 noteId, bool picked)
{
    Query q(db, QStringLiteral("UPDATE FENT_L SET        TO_IMPORT=:FLAG WHERE ID_FACT=:ID_FACT"));
    q.setParam(QStringLiteral("FLAG"), picked ? 1 : 0);
    q.setParam(QStringLiteral("ID_FACT"), noteId);
    ExecOnRow(q);
}

// Having no picked note left is not an error here, so the number of rows changed is not looked at.
void ClearDeliveryNotePicks(Database &db, const DeliveryNotePicks &picks)
{
    Query q(db, QStringLiteral("UPDATE FENT_L SET TO_IMPORT=0 WHERE ID_FACT IN ") + PickedNotes);
    BindPicks(q, picks);
    q.exec();
}

void ImportDeliveryNotes(Database &db, const Stamp &stamp, qint64 invoiceId, const DeliveryNotePicks &picks,
                         bool merged, const QList<PickedNote> &notes)
{
    InvoiceLines out(db, invoiceId);
    // The lines must be stored before the totals are asked for below, since those are computed
    // from the stored lines. The merged form does not use `notes`.
    if (merged)
        WriteMerged(db, out, picks);
    else
        WriteNoteByNote(db, out, notes);

    // The totals the invoice window will show for these lines, cut as it cuts them.
    const DocumentVat vat = StoredDocumentVat(db, DocumentKind::SalesInvoice, invoiceId);
    // NOFACT is the one parameter not bound here: it is known only when a number is tried.
    Query q(db, QStringLiteral("INSERT INTO FENT        (ID_FACT, NOFACT, DFACT, HFACT, REMISE,        ID_CLIENT, MP, BNQ, "
                               "CHQ, NB, AVOIR,        MTHT, MTTVA, MTREMISE, MTTMB, MT_VERSE,        DATEM, USERID ) "
                               "VALUES(:ID_FACT, :NOFACT, :DFACT, :HFACT, :REMISE,        :ID_CLIENT, :MP, :BNQ, :CHQ, "
                               ":NB, :AVOIR,        :MTHT, :MTTVA, :MTREMISE, :MTTMB, :MT_VERSE,        :DATEM, :USERID )"));
    q.setParam(QStringLiteral("ID_FACT"), invoiceId);
    q.setParam(QStringLiteral("DFACT"), stamp.day);
    q.setParam(QStringLiteral("HFACT"), stamp.time);
    for (const char *zero : {"REMISE", "MTREMISE", "MTTMB", "MT_VERSE"})
        q.setParam(QString::fromLatin1(zero), Amount());
    q.setParam(QStringLiteral("ID_CLIENT"), picks.clientId);
    // The invoice is on account: MP is fixed at 2, nothing is paid (MT_VERSE 0), and bank and
    // cheque stay empty.
    q.setParam(QStringLiteral("MP"), 2);
    for (const char *empty : {"BNQ", "CHQ", "NB"})
        q.setParam(QString::fromLatin1(empty), QString());
    q.setParam(QStringLiteral("AVOIR"), 1);
    q.setParam(QStringLiteral("MTHT"), vat.totalHT);
    q.setParam(QStringLiteral("MTTVA"), vat.totalTVA);
    q.setParam(QStringLiteral("DATEM"), stamp.day);
    q.setParam(QStringLiteral("USERID"), stamp.user);
    // Another station may take the number meanwhile: the next free one is used.
    Numbering(db).InsertWithNextNumber(QStringLiteral("FENT"), QStringLiteral("NOFACT"), [&q](qint64 number) {
        // Runs again if the number was taken. The other values stay bound in the same query, so
        // the number alone changes from one try to the next.
        q.setParam(QStringLiteral("NOFACT"), PaddedDocumentNumber(number));
        q.exec();
    });
    // The notes imported are no longer picked: with the invoice, or not at all.
    ClearDeliveryNotePicks(db, picks);
}
