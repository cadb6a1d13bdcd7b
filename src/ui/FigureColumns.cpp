#include "ui/FigureColumns.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPointer>
#include <QStyle>
#include <QTableView>
#include <algorithm>

int FigureAdvance(const QFontMetrics &fm, const QString &text)
{
    QChar widestDigit = u'0';
    for (char16_t d = u'1'; d <= u'9'; ++d)
        if (fm.horizontalAdvance(QChar(d)) > fm.horizontalAdvance(widestDigit))
            widestDigit = QChar(d);
    QString widened = text;
    for (QChar &c : widened)
        if (c.isDigit())
            c = widestDigit;
    return fm.horizontalAdvance(widened);
}

int FigureColumnWidth(const QTableView *grid, const QFont &font, const QString &widest)
{
    if (widest.isEmpty())
        return 0;
    // A row's look may draw it bold: the bold figure, never narrower, is the one measured.
    QFont bold = font;
    bold.setBold(true);
    const int advance = std::max(FigureAdvance(QFontMetrics(font), widest), FigureAdvance(QFontMetrics(bold), widest));
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    return advance + 2 * margin + 2;
}

namespace {

// Lays the floors again when what they are measured in changes.
class ColumnFloors : public QObject {
public:
    ColumnFloors(QTableView *grid, QObject *owner, std::function<int(int)> least)
        : QObject(owner), m_grid(grid), m_gridObject(grid), m_least(std::move(least))
    {
        grid->installEventFilter(this);
        connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
            // A hidden column reports a width of 0 and keeps its own.
            if (size > 0)
                widen(column);
        });
        widenAll();
    }

    const QTableView *grid() const { return m_grid; }
    void setLeast(std::function<int(int)> least)
    {
        m_least = std::move(least);
        widenAll();
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Compared as a QObject: the grid may be in its destructor, where it is no table any
        // more and the guarded pointer's cast to one is undefined.
        if (o == m_gridObject && (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange))
            widenAll();
        return QObject::eventFilter(o, e);
    }

private:
    void widen(int column)
    {
        if (!m_grid || m_grid->isColumnHidden(column) || m_widening)
            return;
        const int least = m_least(column);
        if (m_grid->columnWidth(column) < least) {
            // A header that gives the width back (a stretched last section) is not fought.
            m_widening = true;
            m_grid->setColumnWidth(column, least);
            m_widening = false;
        }
    }
    void widenAll()
    {
        if (!m_grid || !m_grid->model())
            return;
        for (int c = 0; c < m_grid->model()->columnCount(); ++c)
            widen(c);
    }

    QPointer<QTableView> m_grid;
    const QObject *m_gridObject;  // the grid, only ever compared
    std::function<int(int)> m_least;
    bool m_widening = false;
};

// Lays a text column at the room the other columns leave.
class RoomLeft : public QObject {
public:
    RoomLeft(QTableView *grid, std::function<int()> column, int least)
        : QObject(grid), m_grid(grid), m_column(std::move(column)), m_least(least)
    {
        QHeaderView *header = grid->horizontalHeader();
        header->setStretchLastSection(false);
        m_viewport = grid->viewport();
        m_viewport->installEventFilter(this);
        connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
            if (m_laying)
                return;
            // The user may narrow the text column, not widen it past the figures.
            if (logical != m_column() || size > room(logical))
                lay();
        });
        connect(header, &QHeaderView::sectionCountChanged, this, [this] { lay(); });
        lay();
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The viewport is told apart by its address: while the grid is being destroyed its
        // pointer may no longer be read as a grid.
        if (e->type() == QEvent::Resize && o == m_viewport && m_grid)
            lay();
        return QObject::eventFilter(o, e);
    }

private:
    int room(int column) const
    {
        const QHeaderView *header = m_grid->horizontalHeader();
        int others = 0;
        for (int c = 0; c < header->count(); ++c)
            if (c != column && !header->isSectionHidden(c))
                others += header->sectionSize(c);
        return std::max(m_least, m_grid->viewport()->width() - others);
    }
    void lay()
    {
        if (!m_grid)
            return;
        const int column = m_column();
        const QHeaderView *header = m_grid->horizontalHeader();
        if (column < 0 || column >= header->count() || header->isSectionHidden(column))
            return;
        const int width = room(column);
        if (header->sectionSize(column) != width) {
            m_laying = true;
            m_grid->setColumnWidth(column, width);
            m_laying = false;
        }
    }

    QPointer<QTableView> m_grid;
    QObject *m_viewport = nullptr;
    std::function<int()> m_column;
    int m_least;
    bool m_laying = false;
};

} // namespace

void GiveRoomLeft(QTableView *grid, std::function<int()> column, int least)
{
    new RoomLeft(grid, std::move(column), least);
}

void KeepColumnsAtLeast(QTableView *grid, QObject *owner, std::function<int(int column)> least)
{
    // Laid again (a grid filled anew), the floors replace the ones laid before.
    for (QObject *child : owner->children())
        if (auto *floors = dynamic_cast<ColumnFloors *>(child); floors && floors->grid() == grid) {
            floors->setLeast(std::move(least));
            return;
        }
    new ColumnFloors(grid, owner, std::move(least));
}

void KeepFiguresWhole(QTableView *grid, QHash<int, QString> widest)
{
    KeepColumnsAtLeast(grid, grid, [grid, widest = std::move(widest)](int column) {
        return FigureColumnWidth(grid, grid->font(), widest.value(column));
    });
}
