// Grid layouts: the user's stored columns (rules/GridLayoutStore) put on a grid's model,
// and the grid's columns as they are to be stored. Columns without a colour or font of
// their own are stored with the grid's.
#include "forms/GridLayouts.h"

#include "forms/BaseForm.h"
#include "session/DataModule.h"

#include "ui/DataSetModel.h"
#include "rules/GridLayoutStore.h"

#include <QFontInfo>
#include <QTableView>

namespace {

constexpr int DefaultWidth = 40;
const QString DefaultStyle = QStringLiteral("0000");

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

GridLayoutColumn toStored(int num, const StoredColumn &c)
{
    GridLayoutColumn s;
    s.num = num;
    s.field = c.field;
    s.title = c.title;
    s.align = c.align;
    s.width = c.width;
    s.color = toColorRef(c.color);
    s.fontName = c.font.family();
    s.fontSize = pointSize(c.font);
    s.fontColor = toColorRef(c.fontColor);
    s.fontStyle = c.style;
    return s;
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

// Replaces the stored layout of (user, grid) by `stored`, in a unit of its own. A layout
// already stored as it is (a list closed as it was opened) is left alone: its rewrite and
// commit would make every close wait on the disk for nothing.
static bool storeLayout(TDM &dm, const QString &user, const QTableView *grid, const QList<GridLayoutColumn> &stored)
{
    if (GridLayoutStore(dm.db()).Read(user, gridName(grid)) == stored)
        return true;
    // The grid keeps the layout the user gave it.
    return dm.WriteAndCommit([&] { GridLayoutStore(dm.db()).Replace(user, gridName(grid), stored); },
                             AfterRefusal::TypingKept);
}

bool HasGridLayout(Database &db, const QString &user, const QTableView *grid)
{
    return GridLayoutStore(db).Has(user, gridName(grid));
}

GridFields LoadGridLayout(Database &db, const QString &user, QTableView *grid)
{
    const QList<GridLayoutColumn> stored = GridLayoutStore(db).Read(user, gridName(grid));
    DataSetModel *model = modelOf(grid);
    GridFields loaded;
    if (stored.isEmpty() || !model)
        return loaded;

    QList<DataSetColumn> columns = model->columns();
    for (DataSetColumn &c : columns)
        c.visible = false;

    for (const GridLayoutColumn &row : stored) {
        const QString name = row.field.trimmed().toUpper();
        const int at = columnOf(columns, name);
        if (at < 0)
            continue;  // a field the grid no longer has
        DataSetColumn c = columns.takeAt(at);
        c.visible = true;
        loaded.names << name;
        loaded.titles << row.title;

        const int dot = name.indexOf(QLatin1Char('.'));
        c.field = dot >= 0 ? name.mid(dot + 1) : name;

        QFont font = c.font.value_or(grid->font());
        if (!row.fontName.isEmpty())
            font.setFamily(row.fontName);
        if (row.fontSize > 0)
            font.setPointSize(row.fontSize);
        applyStyle(font, row.fontStyle);
        c.font = font;
        if (row.fontColor)
            c.fontColor = fromColorRef(*row.fontColor);
        if (row.width)
            c.width = *row.width;
        c.title = row.title;
        if (row.color)
            c.color = fromColorRef(*row.color);
        c.alignment = GridAlignmentOf(row.align);

        columns.insert(qBound(0, row.num, int(columns.size())), c);
    }
    model->setColumns(columns);
    return loaded;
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

bool SaveGridLayout(TDM &dm, const QString &user, const QTableView *grid)
{
    // A window that could not read its data never put the user's layout on its grid:
    // what it shows would replace theirs.
    if (const FormBehaviour *behaviour = FormBehaviour::of(grid); behaviour && !behaviour->showsStored())
        return true;
    const DataSetModel *model = modelOf(grid);
    const QList<DataSetColumn> columns = model ? model->columns() : QList<DataSetColumn>();
    QList<GridLayoutColumn> stored;
    // Hidden columns keep their place in the numbering.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].visible)
            stored << toStored(i, storedFrom(grid, columns[i]));
    return storeLayout(dm, user, grid, stored);
}

bool SaveGridLayoutFromLists(TDM &dm, const QString &user, const QTableView *grid, const GridFields &fields)
{
    return SaveListedGridLayout(dm, user, grid, ListedLook::Grid, fields);
}

bool SaveListedGridLayout(TDM &dm, const QString &user, const QTableView *grid, ListedLook look, const GridFields &fields)
{
    if (fields.names.isEmpty())
        return true;
    const DataSetModel *model = modelOf(grid);
    const QList<DataSetColumn> columns = model ? model->columns() : QList<DataSetColumn>();
    QList<GridLayoutColumn> stored;
    for (int i = 0; i < fields.names.size(); ++i) {
        const int at = columnOf(columns, fields.names[i]);
        StoredColumn s;
        if (look == ListedLook::Columns && at >= 0) {
            s = storedFrom(grid, columns[at]);
        } else {
            s.title = fields.titles.value(i);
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
        s.field = look == ListedLook::Columns ? fields.names[i].toUpper() : fields.names[i];
        stored << toStored(i, s);
    }
    // The old layout goes with the new one's rows, in one unit: a failed insert keeps it.
    return storeLayout(dm, user, grid, stored);
}

GridFields ShowDefaultGridLayout(const QString &user, QTableView *grid, const QStringList &fields, const QStringList &titles)
{
    SaveGridLayoutFromLists(*DM, user, grid, GridFields{fields, titles});
    return LoadGridLayout(DM->db(), user, grid);
}

GridFields RestoreGridLayout(const QString &user, QTableView *grid, const QStringList &fields, const QStringList &titles)
{
    if (HasGridLayout(DM->db(), user, grid))
        return LoadGridLayout(DM->db(), user, grid);
    return ShowDefaultGridLayout(user, grid, fields, titles);
}
