/*
 * Tells whether a log-on code is held, stores a user's card, and supplies the statements that
 * delete a user. IsCodeTaken is a separate query from Write, which does not call it, so a caller
 * wanting unique codes asks first. Write takes one path for a new row and another for a rewrite,
 * and WrittenColumns must name the columns that the rewrite sets.
 */
#include "rules/Users.h"

#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"

bool Users::IsCodeTaken(const QString &code, std::optional<qint64> self)
{
    Query q(m_db, QStringLiteral("SELECT ID_USER, USER_ID FROM T_USERS WHERE USER_ID=:USER_ID"));
    q.setParam(QStringLiteral("USER_ID"), code);
    DataSet users = q.open();
    // Each holder is looked at, because the first row may be the edited user's own. Without
    // `self`, one row is enough to answer true.
    for (users.first(); !users.eof(); users.next())
        if (!self || users.field(QStringLiteral("ID_USER")).asInteger() != *self)
            return true;
    return false;
}

QStringList Users::WrittenColumns()
{
    return {QStringLiteral("NOM"),       QStringLiteral("PRENOM"), QStringLiteral("USER_ID"),
            QStringLiteral("TYPE_USER"), QStringLiteral("PW"),     QStringLiteral("IS_BLOQUED")};
}

qint64 Users::Write(bool insert, qint64 id, const UserCard &user, const RowAsRead &asRead)
{
    Query q(m_db, insert ? QStringLiteral("INSERT INTO T_USERS       (ID_USER, NOM, PRENOM, IS_BLOQUED,        "
                                          "USER_ID, PW, TYPE_USER, ACCESS) VALUES(:ID_USER, :NOM, :PRENOM, "
                                          ":IS_BLOQUED,        :USER_ID, :PW, :TYPE_USER, :ACCESS) RETURNING ID_USER")
                         : QStringLiteral("UPDATE T_USERS SET        NOM=:NOM,        PRENOM=:PRENOM,        "
                                          "USER_ID=:USER_ID,        TYPE_USER=:TYPE_USER,        PW=:PW, "
                                          "IS_BLOQUED=:IS_BLOQUED WHERE ID_USER=:ID_USER")
                                + asRead.unchanged());
    // These parameters are common to both statements. ACCESS is only in the insert, so a rewrite
    // leaves the stored value alone.
    q.setParam(QStringLiteral("ID_USER"), id);
    q.setParam(QStringLiteral("NOM"), user.lastName);
    q.setParam(QStringLiteral("PRENOM"), user.firstName);
    q.setParam(QStringLiteral("USER_ID"), user.code);
    q.setParam(QStringLiteral("PW"), user.password);
    q.setParam(QStringLiteral("TYPE_USER"), user.type);
    q.setParam(QStringLiteral("IS_BLOQUED"), user.blocked ? 1 : 0);
    if (!insert) {
        // asRead.unchanged() extended the WHERE above, and its values are bound here, on the
        // rewrite path only.
        asRead.bind(q);
        ExecOnRow(q);
        return id;
    }
    q.setParam(QStringLiteral("ACCESS"), 0);
    return InsertReturningKey(q, QStringLiteral("ID_USER"));
}

QStringList Users::DeletionStatements()
{
    return {QStringLiteral("DELETE FROM T_SECUR WHERE ID_USER=:ID_USER"),
            QStringLiteral("DELETE FROM T_USERS WHERE ID_USER=:ID_USER")};
}
