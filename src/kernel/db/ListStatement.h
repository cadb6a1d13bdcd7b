// The statement a list browses, kept in its parts: what it selects, the condition that
// filters it and the order that sorts it. A filter replaces the condition and a click on a
// column title the order; neither touches the rest, and the text is put together only when
// the list opens.
#pragma once

#include <QString>

struct ListStatement {
    QString select;      // "SELECT ... FROM ...": the columns and the tables
    QString condition;   // without "WHERE"; empty: every row
    QString order;       // without "ORDER BY"; empty: the server's order

    QString text() const;
    // Sorts by `field` as a click on its title does: by `field`, descending when the rows
    // were in `field`'s ascending order. A statement without an order keeps the server's:
    // it has no sort to toggle.
    void sortBy(const QString &field);

    bool operator==(const ListStatement &) const = default;
};
