/*
 * Makes a save find its row only while the row still holds what was read. RowAsRead collects
 * columns and their values, unchanged() turns them into conditions for the WHERE, and bind() fills
 * the parameters those conditions name. ExecOnRow() then takes a count of zero rows as the sign
 * that the row changed or went.
 */
#include "kernel/db/RowWrite.h"

#include "kernel/db/DataSet.h"
#include "kernel/db/ProgrammingError.h"
#include "kernel/db/Query.h"

const QString RowChangedElsewhereMessage = QStringLiteral("Cet enregistrement a été modifié ou supprimé sur un autre poste.");

namespace {

// The prefix keeps the value read apart from the value written: an UPDATE can bind :LIBELLE in its
// SET and :READ$LIBELLE in its WHERE.
QString readParam(const QString &column)
{
    return QStringLiteral("READ$") + column.toUpper();
}

} // namespace

RowAsRead &RowAsRead::add(const QString &column, const QVariant &value)
{
    CheckIdentifier(column);
    // A column added twice keeps its place and takes the later value, so the WHERE names it once.
    for (auto &c : m_columns) {
        if (c.first.compare(column, Qt::CaseInsensitive) == 0) {
            c.second = value;
            return *this;
        }
    }
    m_columns.append({column.toUpper(), value});
    return *this;
}

// The one builder of what a window read of a row: empty when the data set holds no row; a
// column the data set does not read is a ProgrammingError, since the write would compare
// less than it must.
RowAsRead RowAsRead::of(const DataSet &row, const QStringList &columns)
{
    RowAsRead read;
    if (!row.isOpen() || row.isEmpty())
        return read;
    for (const QString &c : columns) {
        if (!row.hasField(c))
            throw ProgrammingError(QStringLiteral("La colonne %1 comparée n'est pas lue (%2).")
                                       .arg(c, columns.join(QStringLiteral(", "))));
        read.add(c, row.field(c).value());
    }
    return read;
}

QStringList RowAsRead::columns() const
{
    QStringList names;
    for (const auto &c : m_columns)
        names << c.first;
    return names;
}

QVariant RowAsRead::value(const QString &column) const
{
    for (const auto &c : m_columns)
        if (c.first.compare(column, Qt::CaseInsensitive) == 0)
            return c.second;
    // A column held as NULL gives an invalid QVariant too; columns() tells the two cases apart.
    return {};
}

QString RowAsRead::unchanged(const QString &alias) const
{
    if (!alias.isEmpty())
        CheckIdentifier(alias);
    const QString prefix = alias.isEmpty() ? QString() : alias + u'.';
    QString text;
    // With a plain "=", a column read as NULL would never match and the save would be refused;
    // this comparison holds for two NULLs.
    for (const auto &c : m_columns)
        text += QStringLiteral(" AND ") + prefix + c.first + QStringLiteral(" IS NOT DISTINCT FROM :") + readParam(c.first);
    return text;
}

void RowAsRead::bind(Query &q) const
{
    for (const auto &c : m_columns)
        q.setValue(readParam(c.first), c.second);
}

qint64 ExecOnRow(Query &q)
{
    const qint64 changed = q.exec();
    if (changed == 0)
        throw RowChangedElsewhere();
    return changed;
}

qint64 ExecSave(Query &q, bool insert)
{
    // An INSERT has no earlier row to lose, so its count is returned unchecked.
    return insert ? q.exec() : ExecOnRow(q);
}

qint64 InsertReturningKey(Query &insert, const QString &keyField)
{
    DataSet stored = insert.open();
    return stored.isEmpty() ? -1 : stored.field(keyField).asInteger();
}
