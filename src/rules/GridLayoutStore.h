// The users' grid layouts as T_GRID keeps them: one row per shown column of a user's grid,
// under the user's name and the grid's name, both in upper case. Colours are the Windows
// colour values (0x00BBGGRR) the table has always held; a value outside 0..0xFFFFFF is a
// system colour. Fonts are a name, a size and a four-letter style ("1000" bold only: bold,
// italic, underline, strike-out).
//
//   GridLayoutStore store(db);
//   const QList<GridLayoutColumn> columns = store.Read("manager", "grdClient");
//   store.Replace("manager", "grdClient", columns);   // uncommitted
#pragma once

#include <QList>
#include <QString>

#include <optional>

class Database;

struct GridLayoutColumn {
    int num = 0;                      // the column's place, from 0
    QString field;
    QString title;
    int align = 0;                    // 0 left, 1 centre, 2 right
    std::optional<int> width;         // none stored: the grid's own
    std::optional<qint64> color;      // the background
    QString fontName;                 // empty: the grid's
    int fontSize = 0;                 // 0: the grid's
    std::optional<qint64> fontColor;
    QString fontStyle = QStringLiteral("0000");

    bool operator==(const GridLayoutColumn &) const = default;
};

class GridLayoutStore {
public:
    explicit GridLayoutStore(Database &db) : m_db(db) {}

    // The longest title and font name the table keeps; longer ones are cut when stored.
    static constexpr int TitleLength = 40;
    static constexpr int FontNameLength = 40;

    bool Has(const QString &user, const QString &grid);
    // The stored columns in their order (by place); none when the user has no layout.
    QList<GridLayoutColumn> Read(const QString &user, const QString &grid);
    // The user's layout of the grid becomes `columns`: the old rows go, the new ones are
    // written with the character set the table has always held. Uncommitted: a failure
    // leaves the deletes pending, for the caller to roll back.
    void Replace(const QString &user, const QString &grid, const QList<GridLayoutColumn> &columns);

private:
    Database &m_db;
};
