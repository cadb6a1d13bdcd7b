// A write of the row the user works on, found by its key. Another station may have changed
// its key or deleted it since the window read it: the statement then touches nothing, and
// that must not pass for a save. Bulk writes (a document's lines, its automatic payment),
// where finding nothing is ordinary, run with Query::exec.
//
// Another station may also have changed the row and left its key alone: the UPDATE would
// then find it and write over that station's change. A save therefore carries what the
// window read of the columns it writes back, and finds the row only while it still holds
// those values:
//
//   RowAsRead read;
//   read.add("LIBELLE", shown.nature);               // as read, not as typed
//   read.add("MONTANT", shown.amount);
//   Query q(db, "UPDATE FDEP SET LIBELLE=:LIBELLE, MONTANT=:MONTANT WHERE ID_DEP=:ID"
//               + read.unchanged());
//   read.bind(q);
//   ExecOnRow(q);        // RowChangedElsewhere when the row changed or went
//
// Columns that triggers or other documents keep up to date (stock quantities, a header's
// totals) are left out: their change is no other station's edit of this row.
#pragma once

#include "kernel/Amount.h"
#include "kernel/db/DbError.h"

#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

class DataSet;
class Query;

// "Cet enregistrement a été modifié ou supprimé sur un autre poste."
extern const QString RowChangedElsewhereMessage;

// The refusal of such a write: the unit it belongs to is rolled back like any other
// database failure, and the window reads again what is stored.
class RowChangedElsewhere : public DbError {
public:
    RowChangedElsewhere() : DbError(RowChangedElsewhereMessage) {}

protected:
    // A refusal that knows what happened to the row, in its own words.
    explicit RowChangedElsewhere(const QString &message) : DbError(message) {}
};

// What a window read of the columns its save writes back. An empty one (a new row, or a
// write that has nothing of its own to compare) adds no condition.
class RowAsRead {
public:
    RowAsRead() = default;
    // A column and the value it held when the window read it (a QVariant as DataSet gives
    // it: qlonglong, Amount, QString, QDate, QTime, QDateTime; invalid for NULL). The name is
    // checked as an identifier, since it goes into the statement's text.
    RowAsRead &add(const QString &column, const QVariant &value);
    RowAsRead &add(const QString &column, Amount value) { return add(column, QVariant::fromValue(value)); }
    RowAsRead &add(const QString &column, qint64 value) { return add(column, QVariant(qlonglong(value))); }
    RowAsRead &add(const QString &column, int value) { return add(column, QVariant(qlonglong(value))); }
    // The named columns of the data set's current row.
    static RowAsRead of(const DataSet &row, const QStringList &columns);

    bool isEmpty() const { return m_columns.isEmpty(); }
    QStringList columns() const;
    QVariant value(const QString &column) const;

    // The conditions to put after the key's in the WHERE of the UPDATE or DELETE:
    // " AND COL IS NOT DISTINCT FROM :READ$COL ..." ("" when empty). `alias` names the table
    // where the statement gives it one.
    QString unchanged(const QString &alias = {}) const;
    // Binds the values read to the parameters unchanged() named.
    void bind(Query &q) const;

private:
    QVector<QPair<QString, QVariant>> m_columns;
};

// Runs the UPDATE or DELETE of one row; throws RowChangedElsewhere when it touched none.
qint64 ExecOnRow(Query &q);
// A window's save: its INSERT as it is, its UPDATE through ExecOnRow.
qint64 ExecSave(Query &q, bool insert);
// Runs an INSERT ... RETURNING `keyField` and gives the key the row was stored with (a
// trigger may have replaced the one given); -1 when it returned no row.
qint64 InsertReturningKey(Query &insert, const QString &keyField);
