/*
 * Builds a one-sheet workbook in memory and writes it out with libxlsxwriter. At turns two cell
 * names into a Range, whose setters change the sheet's sparse maps of cells and column widths and
 * return the Range so that calls can be chained. Nothing reaches the disk until Save walks those
 * maps; Show does so under a time-stamped name and hands the path to Opener. A Range keeps a plain
 * pointer to its sheet and must not outlive it.
 */
#include "platform/ExcelSheet.h"
#include "kernel/Clock.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QRegularExpression>
#include <QUrl>

#include <stdexcept>
#include <xlsxwriter.h>

// Accepts one or two letters and a row from 1 to 999999, after trimming and raising to capitals.
// On a false return, row and column are left as they were.
bool ExcelSheet::CellPosition(const QString &name, int &row, int &column)
{
    static const QRegularExpression re(QStringLiteral("^([A-Z]{1,2})([1-9][0-9]{0,5})$"));
    const auto m = re.match(name.trimmed().toUpper());
    if (!m.hasMatch())
        return false;
    // The letters are read as a number in base 26 with A as 1, then shifted to start at 0. For
    // "AB12", A gives 1, B gives 1 * 26 + 2 = 28, so the column is 27 and the row 11.
    column = 0;
    for (QChar c : m.captured(1))
        column = column * 26 + (c.unicode() - 'A' + 1);
    column -= 1;
    row = m.captured(2).toInt() - 1;
    return true;
}

ExcelSheet::Range ExcelSheet::At(const QString &from, const QString &to)
{
    int r1, c1, r2, c2;
    if (!CellPosition(from, r1, c1) || !CellPosition(to.isEmpty() ? from : to, r2, c2))
        throw std::invalid_argument("cellule invalide : " + (from + QLatin1Char(':') + to).toStdString());
    // Sorting the corners lets the names come in either order: "I46" and "I40" give rows 39 to 45
    // of column 8. The loops over a range rely on the first corner being the smaller.
    return Range(this, std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2));
}

ExcelSheet::Range::Range(ExcelSheet *sheet, int row1, int col1, int row2, int col2)
    : m_sheet(sheet), m_row1(row1), m_col1(col1), m_row2(row2), m_col2(col2)
{
}

void ExcelSheet::Range::each(const std::function<void(Cell &)> &f)
{
    // Indexing the map creates a cell that is not there yet, so setting only a format on an empty
    // range still adds its cells to the sheet.
    for (int r = m_row1; r <= m_row2; ++r)
        for (int c = m_col1; c <= m_col2; ++c)
            f(m_sheet->m_cells[{r, c}]);
}

ExcelSheet::Range &ExcelSheet::Range::SetColumnWidth(double width)
{
    // A width belongs to the whole column: the rows of the range play no part and no cell is
    // created.
    for (int c = m_col1; c <= m_col2; ++c)
        m_sheet->m_widths[c] = width;
    return *this;
}
ExcelSheet::Range &ExcelSheet::Range::SetValue(const QString &text)
{
    each([&](Cell &c) { c.value = text; });
    return *this;
}
ExcelSheet::Range &ExcelSheet::Range::SetValue(Amount number)
{
    // The Amount is stored under its own type, which Text and Save look for to tell a number from
    // text.
    each([&](Cell &c) { c.value = QVariant::fromValue(number); });
    return *this;
}
ExcelSheet::Range &ExcelSheet::Range::SetHorizontalAlignment(int a)
{
    each([&](Cell &c) { c.horizontal = a; });
    return *this;
}
ExcelSheet::Range &ExcelSheet::Range::SetVerticalAlignment(int a)
{
    each([&](Cell &c) { c.vertical = a; });
    return *this;
}
ExcelSheet::Range &ExcelSheet::Range::SetWrapText(bool on)
{
    each([&](Cell &c) { c.wrap = on; });
    return *this;
}
ExcelSheet::Range &ExcelSheet::Range::SetOrientation(int degrees)
{
    each([&](Cell &c) { c.orientation = degrees; });
    return *this;
}
ExcelSheet::Range &ExcelSheet::Range::SetIndentLevel(int level)
{
    each([&](Cell &c) { c.indent = level; });
    return *this;
}
ExcelSheet::Range &ExcelSheet::Range::SetShrinkToFit(bool on)
{
    each([&](Cell &c) { c.shrink = on; });
    return *this;
}
ExcelSheet::Range &ExcelSheet::Range::SetMergeCells(bool on)
{
    each([&](Cell &c) { c.merged = on; });
    return *this;
}
ExcelSheet::Range &ExcelSheet::Range::SetBold(bool on)
{
    each([&](Cell &c) { c.bold = on; });
    return *this;
}
ExcelSheet::Range &ExcelSheet::Range::SetItalic(bool on)
{
    each([&](Cell &c) { c.italic = on; });
    return *this;
}
ExcelSheet::Range &ExcelSheet::Range::SetFontSize(int size)
{
    each([&](Cell &c) { c.fontSize = size; });
    return *this;
}
ExcelSheet::Range &ExcelSheet::Range::SetBorder(int edge, int lineStyle, int weight, int colorIndex)
{
    // An edge of a range is the outer edge of its cells on that side.
    for (int r = m_row1; r <= m_row2; ++r)
        for (int c = m_col1; c <= m_col2; ++c) {
            // For A1 to C3, EdgeTop touches A1, B1 and C1 only. In a range of one cell, each of
            // the four edges is an outer edge. Other cells are neither changed nor created.
            const bool outer = (edge == EdgeTop && r == m_row1) || (edge == EdgeBottom && r == m_row2)
                               || (edge == EdgeLeft && c == m_col1) || (edge == EdgeRight && c == m_col2);
            if (outer)
                m_sheet->m_cells[{r, c}].borders[edge] = Border{lineStyle, weight, colorIndex};
        }
    return *this;
}

const ExcelSheet::Cell *ExcelSheet::CellAt(const QString &name) const
{
    int r, c;
    if (!CellPosition(name, r, c))
        return nullptr;
    // constFind looks without adding, so asking about a cell never creates it. The pointer
    // returned leads into the map and should not be kept across changes to the sheet.
    auto it = m_cells.constFind({r, c});
    return it == m_cells.cend() ? nullptr : &*it;
}

QString ExcelSheet::Text(const QString &name) const
{
    const Cell *cell = CellAt(name);
    if (!cell || !cell->value.isValid())
        return QString();
    // The exact type is compared because a value of another type might also be convertible to
    // Amount.
    if (cell->value.canConvert<Amount>() && cell->value.userType() == qMetaTypeId<Amount>())
        return cell->value.value<Amount>().toString();
    return cell->value.toString();
}

double ExcelSheet::ColumnWidth(int column) const
{
    return m_widths.value(column, 8.43);
}

int ExcelSheet::LastRow() const
{
    int last = 0;
    // Cells that carry only a format are passed over. The + 1 turns the 0-based row into the
    // 1-based result, which leaves 0 for a sheet without values.
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        if (it.value().value.isValid())
            last = std::max(last, it.key().first + 1);
    return last;
}

namespace {

// Weight 2 gives a thin line, 3 a medium one, and 4 or more a thick one; a lineStyle of 0 gives
// none whatever the weight.
uint8_t borderStyle(const ExcelSheet::Border &b)
{
    if (b.lineStyle == 0)
        return LXW_BORDER_NONE;
    return b.weight >= ExcelSheet::WeightThick ? LXW_BORDER_THICK
           : b.weight == 3                      ? LXW_BORDER_MEDIUM
                                                : LXW_BORDER_THIN;
}

// Cells with equal keys share one workbook format in Save, so a property that Save starts to write
// into the format must be added here too, or cells that differ in it would take the look of the
// first one met.
QString formatKey(const ExcelSheet::Cell &c)
{
    QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                      .arg(c.bold)
                      .arg(c.italic)
                      .arg(c.fontSize)
                      .arg(c.horizontal)
                      .arg(c.vertical)
                      .arg(c.wrap)
                      .arg(c.shrink)
                      .arg(c.orientation)
                      .arg(c.indent);
    // The map runs in order of edge, so the same borders give the same text in whatever order they
    // were set.
    for (auto it = c.borders.cbegin(); it != c.borders.cend(); ++it)
        key += QStringLiteral("|b%1:%2").arg(it.key()).arg(borderStyle(it.value()));
    return key;
}

} // namespace

void ExcelSheet::Save(const QString &path) const
{
    const QByteArray file = QDir::toNativeSeparators(path).toLocal8Bit();
    lxw_workbook *book = workbook_new(file.constData());
    if (!book)
        throw std::runtime_error("Le classeur ne peut pas être créé : " + path.toStdString());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    for (auto it = m_widths.cbegin(); it != m_widths.cend(); ++it)
        worksheet_set_column(sheet, lxw_col_t(it.key()), lxw_col_t(it.key()), it.value(), nullptr);
    // One format is made for each distinct look rather than for each cell. The formats belong to
    // the workbook, which frees them when it is closed.
    QHash<QString, lxw_format *> formats;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        const Cell &c = it.value();
        const QString key = formatKey(c);
        lxw_format *f = formats.value(key);
        if (!f) {
            f = workbook_add_format(book);
            if (c.bold)
                format_set_bold(f);
            if (c.italic)
                format_set_italic(f);
            format_set_font_size(f, c.fontSize);
            // Any other horizontal value keeps the spreadsheet's general alignment, which puts
            // text on the left and numbers on the right.
            if (c.horizontal == AlignLeft)
                format_set_align(f, LXW_ALIGN_LEFT);
            else if (c.horizontal == AlignRight)
                format_set_align(f, LXW_ALIGN_RIGHT);
            format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM);
            if (c.wrap)
                format_set_text_wrap(f);
            if (c.shrink)
                format_set_shrink(f);
            if (c.orientation != 0)
                format_set_rotation(f, int16_t(c.orientation));
            if (c.indent > 0)
                format_set_indent(f, uint8_t(c.indent));
            for (auto b = c.borders.cbegin(); b != c.borders.cend(); ++b) {
                const uint8_t style = borderStyle(b.value());
                switch (b.key()) {
                case EdgeLeft: format_set_left(f, style); break;
                case EdgeTop: format_set_top(f, style); break;
                case EdgeBottom: format_set_bottom(f, style); break;
                case EdgeRight: format_set_right(f, style); break;
                default: break;
                }
            }
            formats.insert(key, f);
        }
        const auto row = lxw_row_t(it.key().first);
        const auto col = lxw_col_t(it.key().second);
        // A cell without a value is still written, so that its borders and other formatting
        // appear.
        if (!c.value.isValid())
            worksheet_write_blank(sheet, row, col, f);
        else if (c.value.userType() == qMetaTypeId<Amount>())
            worksheet_write_number(sheet, row, col, c.value.value<Amount>().toString().toDouble(), f);
        else
            worksheet_write_string(sheet, row, col, c.value.toString().toUtf8().constData(), f);
    }
    // The file is really assembled and written here, so a full disk or a path that cannot be
    // written shows up at this call. It also frees the workbook, even on failure: book, sheet and
    // the formats must not be used after it.
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(std::string("Le classeur n'a pas pu être écrit : ") + lxw_strerror(error));
}

QString ExcelSheet::Show(const QString &folder, const QString &baseName) const
{
    QDir().mkpath(folder);
    // The time goes down to the millisecond so that successive exports of the same baseName get
    // separate files.
    const QString path = QDir(folder).filePath(
        baseName + Now().toString(QStringLiteral("_yyyyMMdd_hhmmss_zzz")) + QStringLiteral(".xlsx"));
    Save(path);
    Opener()(path);
    return path;
}

// Returns a reference to one function shared by the whole program, so assigning to it changes how
// each later Show opens its file.
std::function<void(const QString &)> &ExcelSheet::Opener()
{
    // Without a spreadsheet program nothing would open and the user would wait for a
    // workbook that never comes: that is a failure, told with where the file stays.
    static std::function<void(const QString &)> opener = [](const QString &path) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            throw std::runtime_error(("Aucun tableur n'a pu ouvrir le classeur " + QDir::toNativeSeparators(path)
                                      + QStringLiteral(" ."))
                                         .toStdString());
    };
    return opener;
}
