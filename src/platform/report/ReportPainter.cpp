#include "platform/report/ReportPainter.h"

#include <QPainter>
#include <QPdfWriter>
#include <QCoreApplication>
#include <QPrinter>

namespace rpt {

namespace {

QPageLayout pageLayout(const Page &page)
{
    return QPageLayout(QPageSize(QPageSize::A4), page.orientation, QMarginsF(0, 0, 0, 0));
}

// Whether a printer gave up while the pages were painted (a file that could not be
// written further, a job the print system aborted).
bool failedWhilePainting(const QPrinter &printer)
{
    return printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted;
}
bool failedWhilePainting(const QPdfWriter &)
{
    return false;
}

// Starts each page on a paged device (the first is begun by QPainter::begin) and paints.
template <typename Device>
PrintOutcome::Failure paintAll(Device &device, const QList<const Page *> &pages)
{
    if (pages.isEmpty())
        return PrintOutcome::None;
    device.setPageLayout(pageLayout(*pages.first()));
    QPainter painter;
    if (!painter.begin(&device))
        return PrintOutcome::NotOpened;
    bool painted = true;
    for (qsizetype i = 0; i < pages.size() && painted; ++i) {
        if (i > 0) {
            device.setPageLayout(pageLayout(*pages[i]));
            painted = device.newPage();
        }
        // Device pixels per report pixel, from the paper's real size in device pixels.
        const QRectF paper = device.pageLayout().fullRectPixels(device.resolution());
        painter.resetTransform();
        if (painted)
            paintPage(painter, *pages[i], paper.width() / pages[i]->size.width(), paper.height() / pages[i]->size.height());
        painted = painted && !failedWhilePainting(device);
    }
    // The job goes to the print system when the painter ends, even after a failure, so that
    // the device lets it go.
    const bool ended = painter.end();
    if (!painted)
        return PrintOutcome::Painting;
    return ended && !failedWhilePainting(device) ? PrintOutcome::None : PrintOutcome::Refused;
}

} // namespace

void paintPage(QPainter &painter, const Page &page, qreal scaleX, qreal scaleY)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.scale(scaleX, scaleY);
    // A point size is turned into device pixels with the device's resolution before the
    // scale applies: bring it back to report pixels.
    const qreal deviceDpi = painter.device() ? painter.device()->logicalDpiY() : PixelsPerInch;
    const qreal fontFactor = PixelsPerInch / deviceDpi;

    for (const Item &it : page.items) {
        switch (it.kind) {
        case Item::Text: {
            QFont f = it.font;
            f.setHintingPreference(QFont::PreferNoHinting);
            if (f.pointSizeF() > 0)
                f.setPointSizeF(f.pointSizeF() * fontFactor);
            painter.setFont(f);
            painter.setPen(it.color);
            int flags = it.alignment | Qt::TextDontClip;
            if (it.wordWrap)
                flags |= Qt::TextWordWrap;
            painter.drawText(it.rect, flags, it.text);
            break;
        }
        case Item::Line:
            painter.setPen(it.pen);
            painter.drawLine(it.rect.topLeft(), it.rect.bottomRight());
            break;
        case Item::Rect:
            painter.setPen(it.pen);
            painter.setBrush(it.brush);
            painter.drawRect(it.rect);
            break;
        case Item::RoundRect:
            painter.setPen(it.pen);
            painter.setBrush(it.brush);
            painter.drawRoundedRect(it.rect, it.radii.width(), it.radii.height(), Qt::AbsoluteSize);
            break;
        case Item::Image:
            painter.drawImage(it.rect, it.image);
            break;
        }
    }
    painter.restore();
}

PrintOutcome printPages(const PreparedReport &pages, QPrinter &printer, const PrinterSettings &settings)
{
    const int n = pages.pageCount();
    const int from = settings.firstPage > 0 ? std::min(settings.firstPage, n) : 1;
    const int to = settings.lastPage > 0 ? std::min(settings.lastPage, n) : n;
    const int copies = std::max(1, settings.copies);
    printer.setFullPage(true);
    // Printers that cannot count copies themselves (PDF files among them) get each copy
    // as its own run of pages.
    printer.setCopyCount(copies);
    const int runs = printer.copyCount() == copies && printer.supportsMultipleCopies() ? 1 : copies;
    QList<const Page *> list;
    for (int c = 0; c < runs; ++c)
        for (int p = from; p <= to; ++p)
            list.append(&pages.pages[p - 1]);
    return {paintAll(printer, list)};
}

namespace {
QPrinter *g_programPrinter = nullptr;
void deleteProgramPrinter()
{
    delete g_programPrinter;
    g_programPrinter = nullptr;
}
} // namespace

QPrinter &programPrinter()
{
    if (!g_programPrinter) {
        g_programPrinter = new QPrinter(QPrinter::HighResolution);
        qAddPostRoutine(deleteProgramPrinter);
    }
    return *g_programPrinter;
}

void forgetProgramPrinter()
{
    if (!g_programPrinter)
        return;
    delete g_programPrinter;
    g_programPrinter = new QPrinter(QPrinter::HighResolution);
}

bool exportPdf(const PreparedReport &pages, const QString &fileName)
{
    QPdfWriter writer(fileName);
    writer.setResolution(600);
    writer.setTitle(pages.title);
    writer.setCreator(QStringLiteral("Tarvik"));
    QList<const Page *> list;
    for (const Page &p : pages.pages)
        list.append(&p);
    if (list.isEmpty())
        return false;
    return paintAll(writer, list) == PrintOutcome::None;
}

} // namespace rpt
