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
        : QObject(owner), m_grid(grid), m_least(std::move(least))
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
        if (o == m_grid && (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange))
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
    std::function<int(int)> m_least;
    bool m_widening = false;
};

} // namespace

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
