/*
 * The message is kept twice, as UTF-8 for what() and as a QString for message(), which UserText
 * builds on.
 */
#include "kernel/db/DbError.h"

DbError::DbError(const QString &message, int sqlCode, long gdsCode)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode), m_gdsCode(gdsCode)
{
}

QString UserText(const DbError &e)
{
    if (!e.engineText())
        return e.message();
    return QStringLiteral("La base de données a refusé l'opération. Son message :\n") + e.message();
}
