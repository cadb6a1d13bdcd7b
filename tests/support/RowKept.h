// A grid that reads its rows again after this station lost its connection, while another
// station wrote around the row the user stands on, as a case of a table: the grid must stand
// on the same row again and show every row once, in its order.
#pragma once

#include "session/DataModule.h"
#include "ui/DataSetModel.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace test {

// What another station writes: statements one by one, or in one text separated by ";".
struct Statements : QStringList {
    Statements() = default;
    Statements(std::initializer_list<QString> statements) : QStringList(statements) {}
    Statements(const QString &joined) : QStringList(joined.split(u';', Qt::SkipEmptyParts)) {}
};

// `Key`: qint64 for a key column of numbers, QString for one of text (trimmed).
template <typename Key>
struct RowKeptCase {
    const char *name;
    std::function<void()> rows;                          // what is stored before the window opens
    std::function<std::unique_ptr<QWidget>()> open;
    std::function<DataSetModel *(QWidget &)> grid;
    QString key;                                         // the column that tells the rows apart
    Key standOn;                                         // the row the user stands on, never the first
    Statements otherStation;                             // what the other station writes meanwhile
    std::function<void(QWidget &)> readAgain;            // the user's action that reads the rows again
    QList<Key> shownAfter;                               // the rows then shown, by key
};

template <typename Key>
Key RowKeyOf(const Field &f)
{
    if constexpr (std::is_same_v<Key, qint64>)
        return f.asInteger();
    else
        return f.asString().trimmed();
}

// Runs one case with `other` as the other station's connection. A row without a key of its
// own (an opening line) is not among the rows compared.
template <typename Key>
void CheckRowKept(const RowKeptCase<Key> &c, Database &other)
{
    SCOPED_TRACE(c.name);
    c.rows();
    DM->db().commit();
    std::unique_ptr<QWidget> w = c.open();
    DataSetModel *grid = c.grid(*w);
    DataSet &rows = grid->dataSet();
    ASSERT_TRUE(rows.locate(c.key, QVariant::fromValue(c.standOn)));
    grid->syncViewToCursor();
    ASSERT_GT(rows.recNo(), 0) << "the row stood on is not the first";

    for (const QString &statement : c.otherStation)
        run(other, statement);
    other.commit();
    DM->db().disconnect();
    c.readAgain(*w);
    QApplication::processEvents();

    QList<Key> shown;
    for (int r = 0; r < grid->dataSet().recordCount(); ++r) {
        const Key k = RowKeyOf<Key>(grid->dataSet().fieldAt(r, c.key));
        if (k != Key())
            shown << k;
    }
    EXPECT_EQ(shown, c.shownAfter);
    EXPECT_EQ(RowKeyOf<Key>(grid->dataSet().field(c.key)), c.standOn);
    EXPECT_TRUE(DM->db().connected());
}

} // namespace test
