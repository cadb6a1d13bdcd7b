/*
 * Keeps users' grid layouts in T_GRID, one row per column, and reads them back in order of place.
 * All the statements find their rows by the same user and grid pair, which setKey binds in upper
 * case. A value the user never set travels as an empty optional on one side and NULL on the other.
 * Replace deletes and then inserts without committing, so the caller must hold both in one
 * transaction.
 */
#include "rules/GridLayoutStore.h"

#include "kernel/db/Query.h"

namespace {

// Windows' DEFAULT_CHARSET: the fonts stored carry no character set of their own.
constexpr int DefaultCharset = 1;

// Its two parameters are the ones setKey binds; the names must change together.
const QString KeyCondition = QStringLiteral("USER_NAME=:USER_NAME AND GRID_NAME=:GRID_NAME");

// Upper case on writing as on reading makes the names case-insensitive: "manager" and "Manager"
// reach the same rows.
void setKey(Query &q, const QString &user, const QString &grid)
{
    q.setParam(QStringLiteral("USER_NAME"), user.toUpper());
    q.setParam(QStringLiteral("GRID_NAME"), grid.toUpper());
}

// Keeps NULL apart from a stored 0, which is a real value: as a colour it is black.
template <typename T>
std::optional<T> optionalOf(const Field &f)
{
    if (f.isNull())
        return std::nullopt;
    return T(f.asInteger());
}

// One query serves all the columns of a layout, so a missing value is set to NULL outright instead
// of relying on what the previous column bound.
void setOptional(Query &q, const QString &name, const std::optional<qint64> &value)
{
    if (value)
        q.setParam(name, *value);
    else
        q.setNull(name);
}

} // namespace

// A layout replaced by an empty list leaves no row, and so reads as no layout at all.
bool GridLayoutStore::Has(const QString &user, const QString &grid)
{
    Query q(m_db, QStringLiteral("SELECT GRID_NAME FROM T_GRID WHERE ") + KeyCondition);
    setKey(q, user, grid);
    return !q.open().isEmpty();
}

QList<GridLayoutColumn> GridLayoutStore::Read(const QString &user, const QString &grid)
{
    Query q(m_db, QStringLiteral("SELECT * FROM T_GRID WHERE ") + KeyCondition + QStringLiteral(" ORDER BY NUM"));
    setKey(q, user, grid);
    DataSet rows = q.open();
    QList<GridLayoutColumn> columns;
    for (rows.first(); !rows.eof(); rows.next()) {
        GridLayoutColumn c;
        c.num = int(rows.field(QStringLiteral("NUM")).asInteger());
        c.field = rows.field(QStringLiteral("FLD_NAME")).asString();
        c.title = rows.field(QStringLiteral("FLD_TITLE")).asString();
        c.align = int(rows.field(QStringLiteral("FLD_ALIGN")).asInteger());
        c.width = optionalOf<int>(rows.field(QStringLiteral("FLD_WIDTH")));
        c.color = optionalOf<qint64>(rows.field(QStringLiteral("FLD_COLOR")));
        c.fontName = rows.field(QStringLiteral("FLD_FONT_NAME")).asString();
        c.fontSize = int(rows.field(QStringLiteral("FLD_FONT_SIZE")).asInteger());
        c.fontColor = optionalOf<qint64>(rows.field(QStringLiteral("FLD_FONT_COLOR")));
        // A fixed-width column: the four letters come back padded.
        c.fontStyle = rows.field(QStringLiteral("FLD_FONT_STYLE")).asString().trimmed();
        columns << c;
    }
    return columns;
}

// The delete has to come first: its condition would match the new rows as well. With no columns,
// only the delete runs and the layout is gone.
void GridLayoutStore::Replace(const QString &user, const QString &grid, const QList<GridLayoutColumn> &columns)
{
    Query gone(m_db, QStringLiteral("DELETE FROM T_GRID WHERE ") + KeyCondition);
    setKey(gone, user, grid);
    gone.exec();
    Query q(m_db, QStringLiteral(
                      "INSERT INTO T_GRID (USER_NAME, GRID_NAME, NUM, FLD_NAME, FLD_ALIGN, FLD_WIDTH, FLD_COLOR, FLD_TITLE, "
                      "FLD_FONT_CHARSET, FLD_FONT_COLOR, FLD_FONT_NAME, FLD_FONT_SIZE, FLD_FONT_STYLE) "
                      "VALUES (:USER_NAME, :GRID_NAME, :NUM, :FLD_NAME, :FLD_ALIGN, :FLD_WIDTH, :FLD_COLOR, :FLD_TITLE, "
                      ":FLD_FONT_CHARSET, :FLD_FONT_COLOR, :FLD_FONT_NAME, :FLD_FONT_SIZE, :FLD_FONT_STYLE)"));
    for (const GridLayoutColumn &c : columns) {
        setKey(q, user, grid);
        // The place comes from the column, not from its position in the list: columns given with
        // places 2, 0, 1 are read back as 0, 1, 2.
        q.setParam(QStringLiteral("NUM"), c.num);
        q.setParam(QStringLiteral("FLD_NAME"), c.field);
        q.setParam(QStringLiteral("FLD_ALIGN"), c.align);
        setOptional(q, QStringLiteral("FLD_WIDTH"), c.width ? std::optional<qint64>(*c.width) : std::nullopt);
        setOptional(q, QStringLiteral("FLD_COLOR"), c.color);
        // A title of 45 characters keeps its first 40, so a column read back may differ from the
        // one given.
        q.setParam(QStringLiteral("FLD_TITLE"), c.title.left(TitleLength));
        q.setParam(QStringLiteral("FLD_FONT_CHARSET"), DefaultCharset);
        setOptional(q, QStringLiteral("FLD_FONT_COLOR"), c.fontColor);
        q.setParam(QStringLiteral("FLD_FONT_NAME"), c.fontName.left(FontNameLength));
        q.setParam(QStringLiteral("FLD_FONT_SIZE"), c.fontSize);
        q.setParam(QStringLiteral("FLD_FONT_STYLE"), c.fontStyle);
        q.exec();
    }
}
