// The optimizer's plan of a statement as the server reports it, such as
// "PLAN (F_INDEX INDEX (IDX_F_INDEX_DATE))": shows whether a read of a long history goes
// through an index or scans the whole table.
#pragma once

#include <QString>

class Database;

// Prepares `sql` (":NAME" parameters allowed, none bound) without running it.
// Throws DbError when the statement does not prepare.
QString QueryPlan(Database &db, const QString &sql);
