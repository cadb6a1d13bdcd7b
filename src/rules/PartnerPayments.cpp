/*
 * Checks, stores, rewrites and deletes hand-typed payments for customers and suppliers through one
 * path, with PaymentColumnsOf supplying the table and column names that differ. Write runs Check
 * before it builds a statement, so a refusal reaches no table. Rewrites and deletes add the
 * caller's RowAsRead condition to their WHERE and then bind its values, which ties them to the row
 * as the window read it.
 */
#include "rules/PartnerPayments.h"
#include "rules/PaymentsTotal.h"

#include "kernel/Format.h"
#include "kernel/db/DataSet.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"

PaymentColumns PaymentColumnsOf(PaymentSide side)
{
    // The manual marks must stay ones IsGeneratedPayment reads as manual: -1 is below the first
    // invoice id it accepts, 0, and the supplier's empty text is what it tests for.
    if (side == PaymentSide::Customer)
        return {QStringLiteral("FVCR"),    QStringLiteral("ID_VCR"),   QStringLiteral("ID_CLIENT"),
                QStringLiteral("DATE_VCR"), QStringLiteral("TIME_VCR"), QStringLiteral("ID_FACT"),
                QVariant(qint64(-1)),       true};
    return {QStringLiteral("FVFR"),    QStringLiteral("ID_VFR"),   QStringLiteral("ID_FOUR"),
            QStringLiteral("DATE_VFR"), QStringLiteral("TIME_VFR"), QStringLiteral("ID"),
            QVariant(QString()),        false};
}

Amount PaymentsTotalOf(const DataSet &payments)
{
    Amount total;
    // Rows are read by index, so the caller's position in the data set does not move.
    for (int r = 0; r < payments.recordCount(); ++r)
        total += payments.fieldAt(r, QStringLiteral("MONTANT")).asAmount();
    return total;
}

bool IsGeneratedPayment(PaymentSide side, const Field &mark)
{
    // NULL is tested first, so a customer payment without a mark counts as manual whatever
    // asInteger makes of it; -1 is manual too, while 0 and 12 are generated.
    if (side == PaymentSide::Customer)
        return !mark.isNull() && mark.asInteger() >= 0;
    return !mark.asString().trimmed().isEmpty();
}

void PartnerPayments::Check(PaymentSide side, const ManualPayment &payment, int exerciseYear)
{
    // An invalid QDate has year 0, so a date left empty is refused here as well.
    if (payment.date.year() != exerciseYear)
        throw PaymentRefusal(QStringLiteral("La date du versement ne correspond pas à l'exercice en cours !"),
                             PaymentRefusal::Date);
    // Negative amounts pass.
    if (payment.amount.isZero())
        throw PaymentRefusal(QStringLiteral("Le montant doit être <> 0 !"), PaymentRefusal::PaymentAmount);
    // Supplier payments and cash stop here; the two checks below concern a customer's cheque.
    if (!PaymentColumnsOf(side).chequeDetails || !payment.cheque)
        return;
    if (payment.chequeNumber.trimmed().isEmpty())
        throw PaymentRefusal(QStringLiteral("Le N° de chèque est manquant !"), PaymentRefusal::ChequeNumber);
    if (payment.bank.trimmed().isEmpty())
        throw PaymentRefusal(QStringLiteral("La banque est manquante !"), PaymentRefusal::Bank);
}

namespace {

// Each parameter bears its column's name, which lets Write bind through PaymentColumns without
// knowing the side.
QString InsertStatement(PaymentSide side)
{
    if (side == PaymentSide::Customer)
        return QStringLiteral("INSERT INTO FVCR       (ID_VCR, ID_CLIENT, DATE_VCR,        TIME_VCR, NO_CHQ, BNQ,        "
                              "ID_FACT, LIBELLE, MONTANT, CHQ,        USERID, DATEM) VALUES(:ID_VCR, :ID_CLIENT, "
                              ":DATE_VCR,         :TIME_VCR, :NO_CHQ, :BNQ,        :ID_FACT, :LIBELLE, :MONTANT, :CHQ,  "
                              "      :USERID, :DATEM) ");
    return QStringLiteral("INSERT INTO FVFR     (ID_VFR, ID_FOUR, DATE_VFR, TIME_VFR,      ID, LIBELLE, MONTANT, CHQ, "
                          "USERID, DATEM) VALUES(:ID_VFR, :ID_FOUR, :DATE_VFR, :TIME_VFR,        :ID, :LIBELLE, "
                          ":MONTANT, :CHQ, :USERID, :DATEM) ");
}

// Both statements end on the key condition, so that Write can append more conditions directly.
QString UpdateStatement(PaymentSide side)
{
    if (side == PaymentSide::Customer)
        return QStringLiteral("UPDATE FVCR SET        DATE_VCR=:DATE_VCR,        LIBELLE=:LIBELLE,        "
                              "TIME_VCR=:TIME_VCR,        MONTANT=:MONTANT,        CHQ=:CHQ,        NO_CHQ=:NO_CHQ,  "
                              "      BNQ=:BNQ,        USERID=:USERID, DATEM=:DATEM WHERE ID_VCR=:ID_VCR");
    return QStringLiteral("UPDATE FVFR SET DATE_VFR=:DATE_VFR, LIBELLE=:LIBELLE, TIME_VFR=:TIME_VFR, MONTANT=:MONTANT, "
                          "CHQ=:CHQ, USERID=:USERID, DATEM=:DATEM WHERE ID_VFR=:ID_VFR");
}

} // namespace

QStringList PartnerPayments::WrittenColumns(PaymentSide side)
{
    const PaymentColumns c = PaymentColumnsOf(side);
    // The time, USERID and DATEM are rewritten too but come from the stamp, not from the user, so
    // they are left out.
    QStringList columns{c.date, QStringLiteral("LIBELLE"), QStringLiteral("MONTANT"), QStringLiteral("CHQ")};
    if (c.chequeDetails)
        columns << QStringLiteral("NO_CHQ") << QStringLiteral("BNQ");
    return columns;
}

qint64 PartnerPayments::Write(const Stamp &stamp, bool insert, qint64 id, const ManualPayment &payment,
                              const RowAsRead &asRead)
{
    Check(m_side, payment, stamp.exerciseYear);
    const PaymentColumns c = PaymentColumnsOf(m_side);
    // The + binds tighter than the ?:, so the RowAsRead condition goes on the UPDATE alone.
    Query q(m_db, insert ? InsertStatement(m_side) : UpdateStatement(m_side) + asRead.unchanged());
    q.setParam(c.key, id);
    q.setParam(c.date, payment.date);
    q.setParam(c.time, stamp.time);
    q.setParam(QStringLiteral("LIBELLE"), payment.label.trimmed());
    q.setParam(QStringLiteral("MONTANT"), TruncDecimals(2, payment.amount));
    q.setParam(QStringLiteral("CHQ"), qint64(payment.cheque ? 1 : 0));
    if (c.chequeDetails) {
        // Writing empty texts clears the old number and bank when a cheque is changed to cash.
        q.setParam(QStringLiteral("NO_CHQ"), payment.cheque ? payment.chequeNumber.trimmed() : QString());
        q.setParam(QStringLiteral("BNQ"), payment.cheque ? payment.bank.trimmed() : QString());
    }
    q.setParam(QStringLiteral("USERID"), stamp.user);
    q.setParam(QStringLiteral("DATEM"), stamp.day);
    if (insert) {
        // The UPDATE has neither of these parameters, which is how a rewrite keeps its partner and
        // mark.
        q.setParam(c.partner, payment.partnerId);
        q.setValue(c.mark, c.manualMark);
    } else {
        asRead.bind(q);
    }
    ExecSave(q, insert);
    return id;
}

void PartnerPayments::Delete(qint64 id, const RowAsRead &asRead)
{
    const PaymentColumns c = PaymentColumnsOf(m_side);
    // The key's name serves as column and parameter, as in WHERE ID_VCR=:ID_VCR. The extra
    // condition is added after arg() has run, so its text is not searched for place markers.
    Query q(m_db, QStringLiteral("DELETE FROM %1 WHERE %2=:%2").arg(c.table, c.key) + asRead.unchanged());
    q.setParam(c.key, id);
    asRead.bind(q);
    ExecOnRow(q);
}
