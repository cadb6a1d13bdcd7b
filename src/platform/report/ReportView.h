// The page view of the preview: shows one prepared page at a zoom, or fitted to the
// view's width, in a scrolling area.
#pragma once

#include "platform/report/ReportPages.h"

#include <QScrollArea>
#include <memory>

namespace rpt {

class ReportView : public QScrollArea {
    Q_OBJECT
public:
    explicit ReportView(QWidget *parent = nullptr);

    // The pages shown; nothing (nullptr) detaches them. Setting pages announces them
    // through pageAvailable with their count.
    void setQRPrinter(std::shared_ptr<PreparedReport> pages);
    std::shared_ptr<PreparedReport> QRPrinter() const { return m_pages; }

    int PageNumber() const { return m_pageNumber; }
    void setPageNumber(int page);   // from 1; out-of-range pages are ignored
    int Zoom() const { return m_zoom; }  // percent
    void setZoom(int percent);
    void ZoomToWidth();
    bool zoomedToWidth() const { return m_fitWidth; }

    // The page shown as an image at the current zoom.
    QImage renderPage() const;

signals:
    void pageAvailable(int pageCount);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    class PageWidget;
    const Page *currentPage() const;
    void relayout();
    qreal scale() const;

    std::shared_ptr<PreparedReport> m_pages;
    PageWidget *m_page;
    int m_pageNumber = 1;
    int m_zoom = 100;
    bool m_fitWidth = false;
};

} // namespace rpt
