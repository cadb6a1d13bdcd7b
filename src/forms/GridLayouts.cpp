// Grid layouts in T_GRID: one row per shown column of a user's grid, with its place,
// field, title, width, alignment, background and font. Colours are stored as the Windows
// colour values (0x00BBGGRR) the table has always held, fonts as name, size, character set
// and a four-letter style ("1000" bold only: bold, italic, underline, strike-out).
#include "forms/GridLayouts.h"

#include "kernel/DataModule.h"

#include "kernel/Globals.h"
#include "kernel/db/DataSetModel.h"
#include "kernel/db/Query.h"

#include <QFontInfo>
#include <QTableView>

namespace {

// Windows' DEFAULT_CHARSET: Qt fonts carry no character set of their own.
constexpr int DefaultCharset = 1;
constexpr int DefaultWidth = 40;
const QString DefaultStyle = QStringLiteral("0000");
// The widths of T_GRID's text columns.
constexpr int TitleLength = 40;
constexpr int FontNameLength = 40;

const QString InsertSql = QStringLiteral(
    "INSERT INTO T_GRID (USER_NAME, GRID_NAME, NUM, FLD_NAME, FLD_ALIGN, FLD_WIDTH, FLD_COLOR, FLD_TITLE, "
    "FLD_FONT_CHARSET, FLD_FONT_COLOR, FLD_FONT_NAME, FLD_FONT_SIZE, FLD_FONT_STYLE) "
    "VALUES (:USER_NAME, :GRID_NAME, :NUM, :FLD_NAME, :FLD_ALIGN, :FLD_WIDTH, :FLD_COLOR, :FLD_TITLE, "
    ":FLD_FONT_CHARSET, :FLD_FONT_COLOR, :FLD_FONT_NAME, :FLD_FONT_SIZE, :FLD_FONT_STYLE)");

DataSetModel *modelOf(const QTableView *grid)
{
    return grid ? qobject_cast<DataSetModel *>(grid->model()) : nullptr;
}

QString gridName(const QTableView *grid)
{
    return grid ? grid->objectName().toUpper() : QString();
}

int toColorRef(const QColor &c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// System colours (high byte set) stand for the grid's own colours.
QColor fromColorRef(qint64 value)
{
    if (value < 0 || value > 0xFFFFFF)
        return {};
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QString styleOf(const QFont &f)
{
    auto flag = [](bool on) { return on ? QLatin1Char('1') : QLatin1Char('0'); };
    return QString() + flag(f.bold()) + flag(f.italic()) + flag(f.underline()) + flag(f.strikeOut());
}

void applyStyle(QFont &f, const QString &style)
{
    auto on = [&](int i) { return style.size() > i && style.at(i) == QLatin1Char('1'); };
    f.setBold(on(0));
    f.setItalic(on(1));
    f.setUnderline(on(2));
    f.setStrikeOut(on(3));
}

int pointSize(const QFont &f)
{
    return f.pointSize() > 0 ? f.pointSize() : QFontInfo(f).pointSize();
}

QColor gridBackground(const QTableView *grid)
{
    return grid->palette().color(QPalette::Base);
}

QColor gridText(const QTableView *grid)
{
    return grid->palette().color(QPalette::Text);
}

// The first column showing `field` (case ignored), -1 when none.
int columnOf(const QList<DataSetColumn> &columns, const QString &field)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

struct StoredColumn {
    QString field;
    QString title;
    int align = 0;
    int width = DefaultWidth;
    QColor color;
    QFont font;
    QColor fontColor;
    QString style = DefaultStyle;
};

void insertRow(Database &db, const QString &user, const QString &grid, int num, const StoredColumn &c)
{
    Query q(db, InsertSql);
    q.setParam(QStringLiteral("USER_NAME"), user);
    q.setParam(QStringLiteral("GRID_NAME"), grid);
    q.setParam(QStringLiteral("NUM"), num);
    q.setParam(QStringLiteral("FLD_NAME"), c.field);
    q.setParam(QStringLiteral("FLD_ALIGN"), c.align);
    q.setParam(QStringLiteral("FLD_WIDTH"), c.width);
    q.setParam(QStringLiteral("FLD_COLOR"), toColorRef(c.color));
    q.setParam(QStringLiteral("FLD_TITLE"), c.title.left(TitleLength));
    q.setParam(QStringLiteral("FLD_FONT_CHARSET"), DefaultCharset);
    q.setParam(QStringLiteral("FLD_FONT_COLOR"), toColorRef(c.fontColor));
    q.setParam(QStringLiteral("FLD_FONT_NAME"), c.font.family().left(FontNameLength));
    q.setParam(QStringLiteral("FLD_FONT_SIZE"), pointSize(c.font));
    q.setParam(QStringLiteral("FLD_FONT_STYLE"), c.style);
    q.exec();
}

void deleteLayout(Database &db, const QString &user, const QString &grid)
{
    Query q(db, QStringLiteral("DELETE FROM T_GRID WHERE USER_NAME=:USER_NAME AND GRID_NAME=:GRID_NAME"));
    q.setParam(QStringLiteral("USER_NAME"), user);
    q.setParam(QStringLiteral("GRID_NAME"), grid);
    q.exec();
}

} // namespace

int GridAlignmentCode(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return 1;
    if (a & Qt::AlignRight)
        return 2;
    return 0;
}

Qt::Alignment GridAlignmentOf(qint64 code)
{
    const Qt::Alignment h = code == 0 ? Qt::AlignLeft : code == 1 ? Qt::AlignHCenter : Qt::AlignRight;
    return h | Qt::AlignVCenter;
}

// Runs writes of a layout; a database failure rolls back what they left pending (a delete
// without its inserts must not reach a later commit) and goes on to the caller.
template <typename Writes>
static void undoOnFailure(TDM *dm, Writes &&writes)
{
    try {
        writes();
    } catch (const DbError &) {
        dm->Rollback();
        throw;
    }
}

bool HasGridLayout(Database &db, const QString &user, const QTableView *grid)
{
    Query q(db, QStringLiteral("SELECT GRID_NAME FROM T_GRID WHERE USER_NAME=:USER_NAME AND GRID_NAME=:GRID_NAME"));
    q.setParam(QStringLiteral("USER_NAME"), user.toUpper());
    q.setParam(QStringLiteral("GRID_NAME"), gridName(grid));
    return !q.open().isEmpty();
}

void LoadGridLayout(Database &db, const QString &user, QTableView *grid)
{
    GridFieldNames.clear();
    GridFieldTitles.clear();

    Query dmQuery(db, QStringLiteral("SELECT * FROM T_GRID WHERE USER_NAME=:USER_NAME AND GRID_NAME=:GRID_NAME ORDER BY NUM"));
    dmQuery.setParam(QStringLiteral("USER_NAME"), user.toUpper());
    dmQuery.setParam(QStringLiteral("GRID_NAME"), gridName(grid));
    DataSet rows = dmQuery.open();
    DataSetModel *model = modelOf(grid);
    if (rows.isEmpty() || !model)
        return;

    QList<DataSetColumn> columns = model->columns();
    for (DataSetColumn &c : columns)
        c.visible = false;

    for (rows.first(); !rows.eof(); rows.next()) {
        const QString name = rows.field(QStringLiteral("FLD_NAME")).asString().trimmed().toUpper();
        const int at = columnOf(columns, name);
        if (at < 0)
            continue;  // a field the grid no longer has
        DataSetColumn c = columns.takeAt(at);
        c.visible = true;
        GridFieldNames << name;
        GridFieldTitles << rows.field(QStringLiteral("FLD_TITLE")).asString();

        const int dot = name.indexOf(QLatin1Char('.'));
        c.field = dot >= 0 ? name.mid(dot + 1) : name;

        QFont font = c.font.value_or(grid->font());
        const QString family = rows.field(QStringLiteral("FLD_FONT_NAME")).asString();
        if (!family.isEmpty())
            font.setFamily(family);
        const qint64 size = rows.field(QStringLiteral("FLD_FONT_SIZE")).asInteger();
        if (size > 0)
            font.setPointSize(int(size));
        applyStyle(font, rows.field(QStringLiteral("FLD_FONT_STYLE")).asString());
        c.font = font;
        if (!rows.field(QStringLiteral("FLD_FONT_COLOR")).isNull())
            c.fontColor = fromColorRef(rows.field(QStringLiteral("FLD_FONT_COLOR")).asInteger());
        if (!rows.field(QStringLiteral("FLD_WIDTH")).isNull())
            c.width = int(rows.field(QStringLiteral("FLD_WIDTH")).asInteger());
        c.title = rows.field(QStringLiteral("FLD_TITLE")).asString();
        if (!rows.field(QStringLiteral("FLD_COLOR")).isNull())
            c.color = fromColorRef(rows.field(QStringLiteral("FLD_COLOR")).asInteger());
        c.alignment = GridAlignmentOf(rows.field(QStringLiteral("FLD_ALIGN")).asInteger());

        const qint64 num = rows.field(QStringLiteral("NUM")).asInteger();
        columns.insert(int(qBound<qint64>(0, num, columns.size())), c);
    }
    model->setColumns(columns);
}

// A shown column as stored: its own title, width, alignment, colour and font, the grid's
// where the column has none of its own.
static StoredColumn storedFrom(const QTableView *grid, const DataSetColumn &c)
{
    StoredColumn s;
    s.field = c.field.toUpper();
    s.title = c.title;
    s.align = GridAlignmentCode(c.alignment);
    s.width = c.width;
    s.color = c.color.isValid() ? c.color : gridBackground(grid);
    s.font = c.font.value_or(grid->font());
    s.fontColor = c.fontColor.isValid() ? c.fontColor : gridText(grid);
    s.style = styleOf(s.font);
    return s;
}

void SaveGridLayout(TDM &dm, const QString &user, const QTableView *grid)
{
    const QString userName = user.toUpper();
    const QString name = gridName(grid);
    const DataSetModel *model = modelOf(grid);
    const QList<DataSetColumn> columns = model ? model->columns() : QList<DataSetColumn>();
    undoOnFailure(&dm, [&] {
        deleteLayout(dm.db(), userName, name);
        // Hidden columns keep their place in the numbering.
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].visible)
                insertRow(dm.db(), userName, name, i, storedFrom(grid, columns[i]));
    });
    dm.CommitOrRollback();
}

void SaveGridLayoutFromLists(TDM &dm, const QString &user, const QTableView *grid)
{
    SaveListedGridLayout(dm, user, grid, ListedLook::Grid);
}

void SaveListedGridLayout(TDM &dm, const QString &user, const QTableView *grid, ListedLook look)
{
    if (GridFieldNames.isEmpty())
        return;
    const QString userName = user.toUpper();
    const QString name = gridName(grid);
    const DataSetModel *model = modelOf(grid);
    const QList<DataSetColumn> columns = model ? model->columns() : QList<DataSetColumn>();
    // The old layout goes with the new one's rows, in one commit: a failed insert keeps it.
    undoOnFailure(&dm, [&] {
        deleteLayout(dm.db(), userName, name);
        for (int i = 0; i < GridFieldNames.size(); ++i) {
            const int at = columnOf(columns, GridFieldNames[i]);
            StoredColumn s;
            if (look == ListedLook::Columns && at >= 0) {
                s = storedFrom(grid, columns[at]);
            } else {
                s.title = GridFieldTitles.value(i);
                s.color = gridBackground(grid);
                s.font = grid->font();
                s.fontColor = gridText(grid);
                if (at >= 0) {
                    const DataSetColumn &c = columns[at];
                    s.align = GridAlignmentCode(c.alignment);
                    s.width = c.width;
                    s.style = styleOf(c.font.value_or(grid->font()));
                }
            }
            s.field = look == ListedLook::Columns ? GridFieldNames[i].toUpper() : GridFieldNames[i];
            insertRow(dm.db(), userName, name, i, s);
        }
    });
    dm.CommitOrRollback();
}

void ShowDefaultGridLayout(const QString &user, QTableView *grid, const QStringList &fields, const QStringList &titles)
{
    GridFieldNames = fields;
    GridFieldTitles = titles;
    SaveGridLayoutFromLists(*DM, user, grid);
    LoadGridLayout(DM->db(), user, grid);
}

void RestoreGridLayout(const QString &user, QTableView *grid, const QStringList &fields, const QStringList &titles)
{
    if (HasGridLayout(DM->db(), user, grid))
        LoadGridLayout(DM->db(), user, grid);
    else
        ShowDefaultGridLayout(user, grid, fields, titles);
}
