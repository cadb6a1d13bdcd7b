// Identifiers from the generators and the documents' numbers.
//
//   const qint64 id = Numbering(db).NextGeneratorValue("GEN_ID_CLIENT");
//   Numbering(db).InsertWithNextNumber("FENT", "NOFACT", [&](qint64 n) { ... });
#pragma once

#include <QString>
#include <functional>

class Database;
class DbError;

class Numbering {
public:
    explicit Numbering(Database &db) : m_db(db) {}

    // The next value of a generator (each call takes one, committed or not).
    qint64 NextGeneratorValue(const QString &generator);
    // The highest numeric value of `column` in `table` plus 10; 1 when the table holds no
    // numeric value there. Values that are not all digits are left out.
    qint64 NextNumber(const QString &table, const QString &column);
    // Runs `insert` with NextNumber(table, column), and again with a fresh number as long
    // as the server refuses it as a duplicate (another station saved a document with it
    // meanwhile; the document numbers are unique keys). Returns the number used. `insert`
    // must write nothing else before the statement that can collide.
    qint64 InsertWithNextNumber(const QString &table, const QString &column,
                                const std::function<void(qint64 number)> &insert);

private:
    Database &m_db;
};

// Whether the server refused a statement for a value of `column` another row holds (a
// document number another station stored first).
bool IsTakenNumberError(const DbError &e, const QString &column);
