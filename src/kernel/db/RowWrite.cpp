#include "kernel/db/RowWrite.h"

#include "kernel/db/Query.h"

const QString RowChangedElsewhereMessage = QStringLiteral("Cet enregistrement a été modifié ou supprimé sur un autre poste.");

qint64 ExecOnRow(Query &q)
{
    const qint64 changed = q.exec();
    if (changed == 0)
        throw RowChangedElsewhere();
    return changed;
}

qint64 ExecSave(Query &q, bool insert)
{
    return insert ? q.exec() : ExecOnRow(q);
}

qint64 InsertReturningKey(Query &insert, const QString &keyField)
{
    DataSet stored = insert.open();
    return stored.isEmpty() ? -1 : stored.field(keyField).asInteger();
}
