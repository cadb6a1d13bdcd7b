/*
 * Shows one prepared page on a grey surface inside a scroll area. A change of pages, page number
 * or zoom ends in relayout, which sizes the inner widget from the current page and scale and asks
 * for a repaint; paintEvent then reads the same page and scale back from the view. With no page,
 * the surface takes the size of a 210 by 297 mm sheet and stays plain grey.
 */
#include "platform/report/ReportView.h"

#include "platform/report/ReportPainter.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

namespace rpt {

namespace {
constexpr int PageMargin = 12;  // grey border around the paper
}

class ReportView::PageWidget : public QWidget {
public:
    explicit PageWidget(ReportView *view) : QWidget(view), m_view(view) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The widget is declared opaque, so Qt clears nothing beforehand: the whole rectangle must
        // be filled here, even with no page.
        p.fillRect(rect(), QColor(128, 128, 128));
        const Page *page = m_view->currentPage();
        if (!page)
            return;
        const qreal s = m_view->scale();
        const QRectF paper(PageMargin, PageMargin, page->size.width() * s, page->size.height() * s);
        p.fillRect(paper.translated(3, 3), QColor(64, 64, 64));
        p.fillRect(paper, Qt::white);
        p.translate(paper.topLeft());
        paintPage(p, *page, s, s);
    }

private:
    ReportView *m_view;
};

ReportView::ReportView(QWidget *parent) : QScrollArea(parent), m_page(new PageWidget(this))
{
    setObjectName(QStringLiteral("QRPreview"));
    setWidget(m_page);
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);
    relayout();
}

const Page *ReportView::currentPage() const
{
    // The upper test also covers a report of no pages: page 1 is then already past the count of 0.
    if (!m_pages || m_pageNumber < 1 || m_pageNumber > m_pages->pageCount())
        return nullptr;
    return &m_pages->pages[m_pageNumber - 1];
}

void ReportView::setQRPrinter(std::shared_ptr<PreparedReport> pages)
{
    m_pages = std::move(pages);
    m_pageNumber = 1;
    relayout();
    if (m_pages)
        emit pageAvailable(m_pages->pageCount());
}

void ReportView::setPageNumber(int page)
{
    if (!m_pages || page < 1 || page > m_pages->pageCount())
        return;
    m_pageNumber = page;
    relayout();
}

void ReportView::setZoom(int percent)
{
    m_fitWidth = false;
    m_zoom = std::clamp(percent, 5, 800);
    relayout();
}

void ReportView::ZoomToWidth()
{
    m_fitWidth = true;
    relayout();
}

qreal ReportView::scale() const
{
    if (m_fitWidth) {
        const Page *page = currentPage();
        const qreal paperWidth = page ? page->size.width() : mmToPixels(210);
        // With a viewport 828 wide and a page 1000 wide, 828 - 24 - 4 leaves 800 and the scale is
        // 0.8. The floor of 0.05 keeps a very narrow view from giving a zero or negative scale.
        const int available = viewport()->width() - 2 * PageMargin - 4;
        return std::max<qreal>(0.05, available / paperWidth);
    }
    return m_zoom / 100.0;
}

void ReportView::relayout()
{
    const Page *page = currentPage();
    const QSizeF size = page ? page->size : QSizeF(mmToPixels(210), mmToPixels(297));
    const qreal s = scale();
    // The last 4 pixels leave room for the shadow, drawn 3 to the right of and below the paper.
    m_page->resize(int(size.width() * s) + 2 * PageMargin + 4, int(size.height() * s) + 2 * PageMargin + 4);
    m_page->update();
}

void ReportView::resizeEvent(QResizeEvent *e)
{
    QScrollArea::resizeEvent(e);
    if (m_fitWidth)
        relayout();
}

QImage ReportView::renderPage() const
{
    QImage img(m_page->size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    m_page->render(&img);
    return img;
}

} // namespace rpt
