// Many rows into one table, a block at a time: each round trip to the server runs one
// EXECUTE BLOCK of up to `rowsPerBlock` inserts instead of one statement per row (a work
// table of a few thousand rows fills in a tenth of the time). Values are bound as
// parameters typed like the table's columns, so they are converted as a plain INSERT
// would convert them.
//
//   RowBatch rows(db, "T_INVENT", {"ID_INV", "DATE_INV", "LIBELLE"});
//   rows.add({1, QDate(2026, 3, 1), "STOCK"});
//   rows.flush();   // the rows still pending
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class Database;
class Query;

class RowBatch {
public:
    // `table` and `columns` are the program's own names, never user text.
    RowBatch(Database &db, const QString &table, const QStringList &columns, int rowsPerBlock = 50);
    ~RowBatch();
    // One value per column, in their order (an invalid QVariant is NULL).
    void add(const QVariantList &values);
    // Inserts the rows added since the last flush.
    void flush();

private:
    QString blockSql(int rows) const;
    void run(Query &q, int rows);

    Database &m_db;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerBlock;
    QVector<QVariantList> m_pending;
    std::unique_ptr<Query> m_full;   // a whole block, prepared once
};
