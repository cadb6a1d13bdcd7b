/*
 * Checks an expense, then inserts, updates or deletes its row in FDEP. A save runs the checks
 * before it builds its statement, so a refused expense reaches no SQL. Updates and deletes add the
 * condition of the row as it was read to their WHERE clause, then bind its values to the same
 * query.
 */
#include "rules/Expenses.h"

#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"

#include <QDateTime>

QString Expenses::DateRefusedMessage()
{
    return QStringLiteral("La Date de la dépense est incorrecte !");
}

// Throws at the first failing field, so one refusal is reported at a time, with the box it
// concerns.
void Expenses::Check(const Expense &e)
{
    if (!e.family)
        throw ExpenseRefusal(QStringLiteral("La Famille de la dépense est manquante !"), ExpenseRefusal::FamilyBox);
    if (!e.date.isValid())
        throw ExpenseRefusal(DateRefusedMessage(), ExpenseRefusal::DateBox);
    if (e.nature.trimmed().isEmpty())
        throw ExpenseRefusal(QStringLiteral("La Nature de la dépense est manquante !"), ExpenseRefusal::NatureBox);
    // Only zero is refused: a negative amount such as -50 passes.
    if (e.amount == Amount())
        throw ExpenseRefusal(QStringLiteral("Le Montant de la dépense doit être différent de zéro !"),
                             ExpenseRefusal::AmountBox);
}

// The expense's own fields that the UPDATE in Write sets; its ID_USER and DATEM, taken from the
// stamp, are not listed. Keep both in step.
QStringList Expenses::WrittenColumns()
{
    return {QStringLiteral("LIBELLE"), QStringLiteral("DATE_DEP"), QStringLiteral("ID_FAM"), QStringLiteral("MONTANT")};
}

void Expenses::Write(const Stamp &stamp, bool insert, qint64 id, const Expense &e, const RowAsRead &asRead)
{
    Check(e);
    Query q(m_db, insert ? QStringLiteral("INSERT INTO FDEP     (ID_DEP, ID_FAM, DATE_DEP, TIME_DEP,      MONTANT, "
                                          "LIBELLE, ID_USER, DATEC, DATEM) VALUES(:ID_DEP, :ID_FAM, :DATE_DEP, "
                                          ":TIME_DEP,        :MONTANT, :LIBELLE, :ID_USER, :DATEC, :DATEM )")
                         : QStringLiteral("UPDATE FDEP SET LIBELLE=:LIBELLE, DATE_DEP=:DATE_DEP, ID_FAM=:ID_FAM, "
                                          "MONTANT=:MONTANT, ID_USER=:ID_USER, DATEM=:DATEM WHERE ID_DEP=:ID_DEP")
                                + asRead.unchanged());
    q.setParam(QStringLiteral("ID_DEP"), id);
    // Check has thrown on an empty family, so there is a value to read here.
    q.setParam(QStringLiteral("ID_FAM"), *e.family);
    q.setParam(QStringLiteral("DATE_DEP"), e.date);
    q.setParam(QStringLiteral("MONTANT"), e.amount);
    q.setParam(QStringLiteral("LIBELLE"), e.nature.trimmed());
    q.setParam(QStringLiteral("ID_USER"), stamp.login);
    q.setParam(QStringLiteral("DATEM"), stamp.day);
    // An update keeps the row's TIME_DEP and DATEC, while ID_USER and DATEM follow the latest
    // save.
    if (insert) {
        q.setParam(QStringLiteral("TIME_DEP"), stamp.time);
        q.setParam(QStringLiteral("DATEC"), stamp.day);
    } else {
        asRead.bind(q);
    }
    ExecSave(q, insert);
}

void Expenses::Delete(qint64 id, const RowAsRead &asRead)
{
    Query q(m_db, QStringLiteral("DELETE FROM FDEP WHERE ID_DEP=:ID_DEP") + asRead.unchanged());
    q.setParam(QStringLiteral("ID_DEP"), id);
    asRead.bind(q);
    ExecOnRow(q);
}
