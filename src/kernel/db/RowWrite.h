// A write of the row the user works on, found by its key. Another station may have changed
// its key or deleted it since the window read it: the statement then touches nothing, and
// that must not pass for a save. Bulk writes (a document's lines, its automatic payment),
// where finding nothing is ordinary, run with Query::exec.
#pragma once

#include "kernel/db/DbError.h"

class Query;

// "Cet enregistrement a été modifié ou supprimé sur un autre poste."
extern const QString RowChangedElsewhereMessage;

// The refusal of such a write: the unit it belongs to is rolled back like any other
// database failure, and the window reads again what is stored.
class RowChangedElsewhere : public DbError {
public:
    RowChangedElsewhere() : DbError(RowChangedElsewhereMessage) {}
};

// Runs the UPDATE or DELETE of one row; throws RowChangedElsewhere when it touched none.
qint64 ExecOnRow(Query &q);
// A window's save: its INSERT as it is, its UPDATE through ExecOnRow.
qint64 ExecSave(Query &q, bool insert);
// Runs an INSERT ... RETURNING `keyField` and gives the key the row was stored with (a
// trigger may have replaced the one given); -1 when it returned no row.
qint64 InsertReturningKey(Query &insert, const QString &keyField);
