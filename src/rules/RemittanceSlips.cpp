/*
 * Numbers, checks and stores slip headers in FENT_B and their voucher lines in FDET_B. The two
 * checks only read and throw at the first rule broken, so they belong before the write. Save
 * writes the header, then has BuildLines derive the lines from the period's vouchers, which ends
 * in StoreTotal. Correcting or deleting a line ends there too, which keeps MONTANT equal to the
 * lines after these changes. The object holds nothing but the database reference; a write that
 * throws halfway relies on the caller's unit to undo the statements already run.
 */
#include "rules/RemittanceSlips.h"
#include "rules/Documents.h"
#include "rules/Numbering.h"

#include "kernel/Format.h"
#include "kernel/db/DataSet.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"

// For example "130" becomes "0000130", so that as text it sorts after "0000120".
QString PaddedSlipNumber(const QString &number)
{
    return PadLeft(number, QStringLiteral("0"), SlipNumberWidth);
}

// This is a proposal for display: an insert in Save draws its own number and doesn't use this one.
QString RemittanceSlips::NextNumber()
{
    return PaddedSlipNumber(QString::number(Numbering(m_db).NextNumber(QStringLiteral("FENT_B"), QStringLiteral("NOFACT"))));
}

int RemittanceSlips::Neighbour(const QString &number, const QString &direction)
{
    return FindNeighbourDocument(m_db, QStringLiteral("FENT_B"), number, direction);
}

// A new slip comes with id -1, so a row with the number counts whichever slip it belongs to. The
// comparison is on text, so the number must come padded as it is stored.
bool RemittanceSlips::NumberTaken(qint64 id, const QString &number)
{
    Query q(m_db, QStringLiteral("SELECT ID_FACT, NOFACT FROM FENT_B WHERE ID_FACT<>:ID_FACT AND       NOFACT=:NOFACT"));
    q.setParam(QStringLiteral("ID_FACT"), id);
    q.setParam(QStringLiteral("NOFACT"), number);
    return !q.open().isEmpty();
}

// Bounds count as inside: a slip for the 1st to the 10th occupies a period starting on the 10th.
bool RemittanceSlips::PeriodIsFree(qint64 id, const QDate &start, const QDate &end)
{
    // A slip whose period holds the whole new one has handed in its vouchers already, so it
    // occupies the period as much as one with a bound inside it.
    QString sql = QStringLiteral("SELECT ID_FACT FROM FENT_B WHERE (DATE_D BETWEEN :DATE_D AND :DATE_F) OR       "
                                 "(DATE_F BETWEEN :DATE_D AND :DATE_F)");
    // Added only for bounds in order: with a start of the 20th and an end of the 10th, this test
    // would also match a slip from the 12th to the 15th, which doesn't hold both days.
    if (start <= end)
        sql += QStringLiteral(" OR (DATE_D<=:DATE_D AND DATE_F>=:DATE_F)");
    Query q(m_db, sql);
    q.setParam(QStringLiteral("DATE_D"), start);
    q.setParam(QStringLiteral("DATE_F"), end);
    DataSet rows = q.open();
    if (rows.isEmpty())
        return true;
    // A single match may be the slip being saved, met through its own stored period. Two matches
    // mean that at least one belongs to another slip.
    return rows.recordCount() == 1 && rows.field(QStringLiteral("ID_FACT")).asInteger() == id;
}

// Both comparisons are strict, so a lower number with the same date is in order. The numbers
// compare as text: "0000090" is below "0000100", whereas "90" would come after "100".
std::optional<SlipOutOfOrder> RemittanceSlips::NumberedBeforeButLater(const QString &number, const QDate &date)
{
    Query q(m_db, QStringLiteral("SELECT NOFACT, DFACT FROM FENT_B WHERE NOFACT<:NOFACT AND DFACT>:DFACT"));
    q.setParam(QStringLiteral("NOFACT"), number);
    q.setParam(QStringLiteral("DFACT"), date);
    DataSet later = q.open();
    if (later.isEmpty())
        return std::nullopt;
    later.first();
    return SlipOutOfOrder{later.field(QStringLiteral("NOFACT")).asString().trimmed(), later.field(QStringLiteral("DFACT")).asDate()};
}

QString RemittanceSlips::DateRefusedMessage(SlipRefusal::Box box)
{
    switch (box) {
    case SlipRefusal::PeriodStart:
        return QStringLiteral("La date de début de période est invalide !");
    case SlipRefusal::PeriodEnd:
        return QStringLiteral("La date de fin de période est invalide !");
    case SlipRefusal::DeductionDate:
        return QStringLiteral("La date de déduction du bordereau est invalide !");
    default:
        return QStringLiteral("La date facture est invalide !");
    }
}

// The dates are checked before the period, because PeriodIsFree binds both bounds into its query
// and needs real days. A period already occupied is reported on the start box.
void RemittanceSlips::CheckHeader(const SlipValues &v)
{
    if (v.number.trimmed().isEmpty())
        throw SlipRefusal(QStringLiteral("le N° de bordereau est manquant !"), SlipRefusal::Number);
    if (!v.proposedNumber && NumberTaken(v.id, v.number))
        throw SlipRefusal(QStringLiteral("Ce N° de bordereau est déjà attribué !"), SlipRefusal::Number);
    if (!v.date.isValid())
        throw SlipRefusal(DateRefusedMessage(SlipRefusal::Date), SlipRefusal::Date);
    if (!v.start.isValid())
        throw SlipRefusal(DateRefusedMessage(SlipRefusal::PeriodStart), SlipRefusal::PeriodStart);
    if (!v.end.isValid())
        throw SlipRefusal(DateRefusedMessage(SlipRefusal::PeriodEnd), SlipRefusal::PeriodEnd);
    if (!PeriodIsFree(v.id, v.start, v.end))
        throw SlipRefusal(QStringLiteral("Une partie de cette période a déjà été traitée !"), SlipRefusal::PeriodStart);
}

void RemittanceSlips::CheckDeduction(const SlipValues &v)
{
    // Only negative values mean that nothing was chosen; a status of 0 is a real choice,
    // ssDeducted.
    if (v.supplierId < 0)
        throw SlipRefusal(QStringLiteral("Le code Four est manquant !"), SlipRefusal::Supplier);
    if (v.status < 0)
        throw SlipRefusal(QStringLiteral("Le statut du bordereau est manquant !"), SlipRefusal::Status);
    if (v.status != ssNotDeducted && !v.deducted.isValid())
        throw SlipRefusal(DateRefusedMessage(SlipRefusal::DeductionDate), SlipRefusal::DeductionDate);
}

// These are the columns the UPDATE in Save sets, apart from the stamp's USERID and DATEM. A column
// added to one belongs in the other, or a change made to it elsewhere would go unnoticed and be
// overwritten.
QStringList RemittanceSlips::HeaderColumns()
{
    return {QStringLiteral("NOFACT"), QStringLiteral("DFACT"),       QStringLiteral("ID_FOUR"),
            QStringLiteral("DATE_D"), QStringLiteral("DATE_F"),      QStringLiteral("STATUT"),
            QStringLiteral("NB"),     QStringLiteral("NOFACT_FOUR"), QStringLiteral("DATE_DED")};
}

// The same two columns ChangeLine sets.
QStringList RemittanceSlips::LineColumns()
{
    return {QStringLiteral("QTE"), QStringLiteral("P_UNIT")};
}

qint64 RemittanceSlips::Save(const Stamp &stamp, const SlipValues &v, bool insert, const RowAsRead &asRead,
                             const std::function<void(const QString &)> &numbered)
{
    qint64 id = v.id;
    const bool deducted = v.status != ssNotDeducted;
    // Binds the parameters that the INSERT and the UPDATE have in common, so both statements must
    // keep the same names. It captures id by reference: the key drawn below for a new slip is the
    // one bound. The number is passed in because an insert takes a drawn one and a rewrite takes
    // v.number.
    auto bind = [&](Query &q, const QString &number) {
        q.setParam(QStringLiteral("ID_FACT"), id);
        q.setParam(QStringLiteral("NOFACT"), number);
        q.setParam(QStringLiteral("DFACT"), v.date);
        q.setParam(QStringLiteral("ID_FOUR"), v.supplierId);
        q.setParam(QStringLiteral("DATE_D"), v.start);
        q.setParam(QStringLiteral("DATE_F"), v.end);
        q.setParam(QStringLiteral("NB"), v.note);
        q.setParam(QStringLiteral("STATUT"), v.status);
        q.setParam(QStringLiteral("NOFACT_FOUR"), deducted ? v.deductionInvoice.trimmed() : QString());
        // Clears the stored day when a slip goes back to not deducted, even if v still carries
        // one.
        if (deducted && v.deducted.isValid())
            q.setParam(QStringLiteral("DATE_DED"), v.deducted);
        else
            q.setNull(QStringLiteral("DATE_DED"));
        q.setParam(QStringLiteral("DATEM"), stamp.day);
        q.setParam(QStringLiteral("USERID"), stamp.user);
    };
    if (insert) {
        // Drawn once, outside the callback, so that further tries at a number keep the same key.
        id = Numbering(m_db).NextGeneratorValue(QStringLiteral("GEN_ID_BORD"));
        Numbering(m_db).InsertWithNextNumber(QStringLiteral("FENT_B"), QStringLiteral("NOFACT"), [&](qint64 n) {
            const QString generated = PaddedSlipNumber(QString::number(n));
            if (numbered)
                numbered(generated);
            // MONTANT starts at 0 and stays so when the period has no vouchers, since BuildLines
            // then returns before StoreTotal.
            Query q(m_db, QStringLiteral(
                "INSERT INTO FENT_B (ID_FACT, NOFACT, DFACT, MONTANT, ID_FOUR, DATE_D, DATE_F, NB, STATUT, "
                "NOFACT_FOUR, DATE_DED, DATEM, USERID) VALUES (:ID_FACT, :NOFACT, :DFACT, 0, :ID_FOUR, :DATE_D, "
                ":DATE_F, :NB, :STATUT, :NOFACT_FOUR, :DATE_DED, :DATEM, :USERID)"));
            bind(q, generated);
            q.exec();
        });
    } else {
        // MONTANT is left out: the stored total stands until the lines are rebuilt. The condition
        // added by asRead makes the row match only while it still holds what the window read.
        Query q(m_db, QStringLiteral(
            "UPDATE FENT_B SET NOFACT=:NOFACT, DFACT=:DFACT, ID_FOUR=:ID_FOUR, DATE_D=:DATE_D, DATE_F=:DATE_F, "
            "STATUT=:STATUT, NOFACT_FOUR=:NOFACT_FOUR, DATE_DED=:DATE_DED, NB=:NB, USERID=:USERID, DATEM=:DATEM "
            "WHERE ID_FACT=:ID_FACT") + asRead.unchanged());
        bind(q, v.number);
        asRead.bind(q);
        ExecOnRow(q);
    }
    // The header must be written first, because StoreTotal updates its row.
    BuildLines(id, v.start, v.end);
    return id;
}

// When the period does have vouchers, all the slip's lines are replaced, corrections made by hand
// included. The LEFT JOIN keeps a voucher kind that is absent from T_TAC; its line then gets a
// value of 0.
void RemittanceSlips::BuildLines(qint64 id, const QDate &start, const QDate &end)
{
    // The vouchers handed in with the attendants' voucher payments (kind 1) of the period,
    // whatever the supplier, by kind; a kind's value is the one of the voucher table.
    Query q(m_db, QStringLiteral(
        "SELECT I.ID_TAC, T.VALEUR AS VAL_TAC, SUM(I.NBRE) AS QTE FROM F_VCR_P_INFOS I "
        "JOIN VCR_P P ON P.ID_VCR=I.ID_VCR LEFT JOIN T_TAC T ON T.ID_TAC=I.ID_TAC "
        "WHERE P.TYPE_VCR=1 AND P.DATE_VCR BETWEEN :DATE_D AND :DATE_F GROUP BY I.ID_TAC, T.VALEUR"));
    q.setParam(QStringLiteral("DATE_D"), start);
    q.setParam(QStringLiteral("DATE_F"), end);
    DataSet vouchers = q.open();
    // A period without vouchers leaves the slip as it stands: lines corrected by hand and
    // their total survive a save that only changes the header.
    if (vouchers.isEmpty())
        return;
    Query del(m_db, QStringLiteral("DELETE FROM FDET_B WHERE ID_FACT=:ID_FACT"));
    del.setParam(QStringLiteral("ID_FACT"), id);
    del.exec();
    Query ins(m_db, QStringLiteral("INSERT INTO FDET_B        (ID_FACT, ID_TAC, QTE, P_UNIT, CTL) VALUES(:ID_FACT, :ID_TAC, "
                                   ":QTE, :P_UNIT, :CTL)"));
    for (vouchers.first(); !vouchers.eof(); vouchers.next()) {
        ins.setParam(QStringLiteral("ID_FACT"), id);
        ins.setParam(QStringLiteral("ID_TAC"), vouchers.field(QStringLiteral("ID_TAC")).asInteger());
        ins.setParam(QStringLiteral("QTE"), vouchers.field(QStringLiteral("QTE")).asInteger());
        ins.setParam(QStringLiteral("P_UNIT"), vouchers.field(QStringLiteral("VAL_TAC")).asAmount());
        ins.setParam(QStringLiteral("CTL"), QStringLiteral("1"));
        ins.exec();
    }
    StoreTotal(id);
}

// Lines of 3 at 10 and 2 at 5 give 40. Without lines the SUM is NULL, which reads as 0, so
// deleting the last line brings the total back to 0.
Amount RemittanceSlips::StoreTotal(qint64 id)
{
    Query sum(m_db, QStringLiteral("SELECT SUM(QTE * P_UNIT) AS TOTAL FROM FDET_B WHERE ID_FACT=:ID_FACT"));
    sum.setParam(QStringLiteral("ID_FACT"), id);
    const DataSet rows = sum.open();
    const Amount total = rows.isEmpty() ? Amount() : rows.field(QStringLiteral("TOTAL")).asAmount();
    Query update(m_db, QStringLiteral("UPDATE FENT_B SET MONTANT=:MONTANT WHERE ID_FACT=:ID_FACT"));
    update.setParam(QStringLiteral("MONTANT"), total);
    update.setParam(QStringLiteral("ID_FACT"), id);
    ExecOnRow(update);
    return total;
}

// asRead guards the line only, not the header. If the line no longer matches, ExecOnRow throws
// before the total is touched.
Amount RemittanceSlips::ChangeLine(qint64 id, qint64 kind, qint64 count, Amount value, const RowAsRead &asRead)
{
    Query q(m_db, QStringLiteral("UPDATE FDET_B SET QTE=:QTE, P_UNIT=:P_UNIT WHERE ID_FACT=:ID_FACT AND ID_TAC=:ID_TAC")
                      + asRead.unchanged());
    asRead.bind(q);
    q.setParam(QStringLiteral("QTE"), count);
    q.setParam(QStringLiteral("P_UNIT"), value);
    q.setParam(QStringLiteral("ID_FACT"), id);
    q.setParam(QStringLiteral("ID_TAC"), kind);
    ExecOnRow(q);
    return StoreTotal(id);
}

Amount RemittanceSlips::DeleteLine(qint64 id, qint64 kind, const RowAsRead &asRead)
{
    Query q(m_db, QStringLiteral("DELETE FROM FDET_B WHERE (ID_FACT=:ID_FACT) AND       (ID_TAC=:ID_TAC)")
                      + asRead.unchanged());
    asRead.bind(q);
    q.setParam(QStringLiteral("ID_FACT"), id);
    q.setParam(QStringLiteral("ID_TAC"), kind);
    ExecOnRow(q);
    return StoreTotal(id);
}

// The header's check comes after the lines are gone, so a conflict found there leaves them deleted
// until the caller's unit rolls back.
void RemittanceSlips::Delete(qint64 id, const RowAsRead &asRead)
{
    Query lines(m_db, QStringLiteral("DELETE FROM FDET_B WHERE ID_FACT=:ID_FACT"));
    lines.setParam(QStringLiteral("ID_FACT"), id);
    lines.exec();
    Query header(m_db, QStringLiteral("DELETE FROM FENT_B WHERE ID_FACT=:ID_FACT") + asRead.unchanged());
    header.setParam(QStringLiteral("ID_FACT"), id);
    asRead.bind(header);
    ExecOnRow(header);
}
