/*
 * Checks bank deposits and stores, rewrites or deletes their rows in FDEPOT_BNQ. Write repeats
 * both groups of checks itself before it touches the table, so a caller that skipped them still
 * gets the refusal; the comparison of numbers with dates is left to the caller, who may ask the
 * user. Receipt numbers pass through StoredReceipt before being compared or stored. Rewrites and
 * deletes carry the values the window read, so that a row changed meanwhile is not overwritten.
 */
#include "rules/BankDeposits.h"

#include "kernel/Format.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "rules/Numbering.h"

#include <QDateTime>

// "123" typed with blanks around it becomes "000123". The padding is what makes a text comparison
// of two numbers right: "99" sorts after "123", but "000099" sorts before "000123".
QString BankDeposits::StoredReceipt(const QString &typed)
{
    return PadLeft(typed.trimmed(), QStringLiteral("0"), ReceiptLength);
}

void BankDeposits::CheckReceiptAndDate(const BankDeposit &d)
{
    // Tested before the padding, which would turn an empty entry into "000000", a number like any
    // other.
    if (d.receipt.trimmed().isEmpty())
        throw DepositRefusal(QStringLiteral("le N° de reçu est manquant !"), DepositRefusal::ReceiptBox);
    Query q(m_db, QStringLiteral("SELECT ID_DEPOT, NO_RECU FROM FDEPOT_BNQ WHERE ID_DEPOT<>:ID_DEPOT AND       "
                                 "NO_RECU=:NO_RECU"));
    // Leaving out the deposit's own row lets a rewrite keep the number it already holds.
    q.setParam(QStringLiteral("ID_DEPOT"), d.id);
    q.setParam(QStringLiteral("NO_RECU"), StoredReceipt(d.receipt));
    if (!q.open().isEmpty())
        throw DepositRefusal(QStringLiteral("Ce N° de reçu est déjà attribué !"), DepositRefusal::ReceiptBox);
    if (!d.date.isValid())
        throw DepositRefusal(DateRefusedMessage(), DepositRefusal::DateBox);
}

QString BankDeposits::DateRefusedMessage()
{
    return QStringLiteral("La date du dépôt est invalide !");
}

// Typing 120 dated the 5th finds a stored 000118 dated the 7th. An equal date is no disagreement.
// When several deposits match, one is returned, in no set order.
std::optional<DepositReceipt> BankDeposits::EarlierReceiptDatedLater(const BankDeposit &d)
{
    Query q(m_db, QStringLiteral("SELECT NO_RECU, DATE_DEPOT FROM FDEPOT_BNQ WHERE (NO_RECU<:NO_RECU) AND "
                                 "(DATE_DEPOT>:DATE_DEPOT)"));
    q.setParam(QStringLiteral("NO_RECU"), StoredReceipt(d.receipt));
    q.setParam(QStringLiteral("DATE_DEPOT"), d.date);
    const DataSet later = q.open();
    if (later.isEmpty())
        return std::nullopt;
    return DepositReceipt{later.field(QStringLiteral("NO_RECU")).asString().trimmed(),
                          later.field(QStringLiteral("DATE_DEPOT")).asDate()};
}

// The first rule broken is the one reported, in this order. An account below 0 means none was
// chosen, and an amount of exactly 0 is refused too.
void BankDeposits::CheckDetails(const BankDeposit &d)
{
    if (d.depositor.trimmed().isEmpty())
        throw DepositRefusal(QStringLiteral("Le dépositaire est manquant !"), DepositRefusal::DepositorBox);
    if (d.account < 0)
        throw DepositRefusal(QStringLiteral("La banque de destination est manquante !"), DepositRefusal::AccountBox);
    if (d.amount <= Amount())
        throw DepositRefusal(QStringLiteral("Le montant à déposer est incorrect !"), DepositRefusal::AmountBox);
}

// Must follow the UPDATE in Write. DATEM and USERID are left out because they come from the stamp,
// not from the user's typing.
QStringList BankDeposits::WrittenColumns()
{
    return {QStringLiteral("NO_RECU"),     QStringLiteral("DATE_DEPOT"), QStringLiteral("ID_BNQ"),
            QStringLiteral("DEPOSITAIRE"), QStringLiteral("NB"),         QStringLiteral("MONTANT")};
}

void BankDeposits::Write(const Stamp &stamp, BankDeposit &d, const RowAsRead &asRead)
{
    CheckReceiptAndDate(d);
    CheckDetails(d);
    // Remembered before the id is set, since afterwards a new deposit can no longer be told from a
    // stored one. The checks come earlier still, so a refused deposit draws no key.
    const bool insert = d.id < 0;
    if (insert)
        d.id = Numbering(m_db).NextGeneratorValue(QStringLiteral("GEN_ID_DEPOT"));
    Query q(m_db, insert ? QStringLiteral("INSERT INTO FDEPOT_BNQ        (ID_DEPOT, NO_RECU, MONTANT, NB,        "
                                          "DATE_DEPOT, ID_BNQ, DEPOSITAIRE,        TIME_DEPOT, DATEM, USERID ) "
                                          "VALUES(:ID_DEPOT, :NO_RECU, :MONTANT, :NB,        :DATE_DEPOT, "
                                          ":ID_BNQ, :DEPOSITAIRE,         :TIME_DEPOT, :DATEM, :USERID )")
                         : QStringLiteral("UPDATE FDEPOT_BNQ SET        NO_RECU=:NO_RECU,        "
                                          "DATE_DEPOT=:DATE_DEPOT,        ID_BNQ=:ID_BNQ,        "
                                          "DEPOSITAIRE=:DEPOSITAIRE,        NB=:NB,        MONTANT=:MONTANT,  "
                                          "      DATEM=:DATEM,        USERID=:USERID WHERE ID_DEPOT=:ID_DEPOT")
                                + asRead.unchanged());
    q.setParam(QStringLiteral("ID_DEPOT"), d.id);
    q.setParam(QStringLiteral("NO_RECU"), StoredReceipt(d.receipt));
    q.setParam(QStringLiteral("DATE_DEPOT"), d.date);
    q.setParam(QStringLiteral("ID_BNQ"), d.account);
    q.setParam(QStringLiteral("DEPOSITAIRE"), d.depositor);
    q.setParam(QStringLiteral("NB"), d.note);
    q.setParam(QStringLiteral("MONTANT"), d.amount);
    q.setParam(QStringLiteral("DATEM"), stamp.day);
    q.setParam(QStringLiteral("USERID"), stamp.user);
    // TIME_DEPOT appears in the INSERT alone, so a rewrite keeps the time first stored; the values
    // as read are bound for the UPDATE alone, whose WHERE holds them.
    if (insert)
        q.setParam(QStringLiteral("TIME_DEPOT"), stamp.time);
    else
        asRead.bind(q);
    ExecSave(q, insert);
}

void BankDeposits::Delete(qint64 id, const RowAsRead &asRead)
{
    Query q(m_db, QStringLiteral("DELETE FROM FDEPOT_BNQ WHERE ID_DEPOT=:ID_DEPOT") + asRead.unchanged());
    q.setParam(QStringLiteral("ID_DEPOT"), id);
    asRead.bind(q);
    ExecOnRow(q);
}
