#include "platform/report/ReportPainter.h"

#include "platform/report/PrintQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryFile>

namespace rpt {

namespace {

QPageLayout pageLayout(const Page &page)
{
    return QPageLayout(QPageSize(QPageSize::A4), page.orientation, QMarginsF(0, 0, 0, 0));
}

// Starts each page of the document (the first is begun by QPainter::begin) and paints.
PrintOutcome::Failure paintAll(QPdfWriter &device, const QList<const Page *> &pages)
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
    }
    // The document's end is written when the painter ends, even after a failure.
    const bool ended = painter.end();
    return painted && ended ? PrintOutcome::None : PrintOutcome::Painting;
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

namespace {

// Writes the pages as one PDF document into `out`, open for writing. Qt's PDF writer
// reports no failed write: whether every byte reached the file is the caller's check.
PrintOutcome::Failure writePdf(QIODevice &out, const QList<const Page *> &pages, const QString &title,
                               const QString &creator, int resolution)
{
    QPdfWriter writer(&out);
    writer.setResolution(resolution);
    writer.setTitle(title);
    writer.setCreator(creator);
    return paintAll(writer, pages);
}

// Whether every byte written into `file`, a plain file, is in it: no write failed (a full
// disk, a medium removed), and the file holds as many bytes as were written.
bool writtenWhole(QFileDevice &file)
{
    return file.flush() && file.error() == QFileDevice::NoError && file.size() == file.pos();
}

// The PDF file `fileName`: written beside it under another name, checked, then put in
// its place, so that a write that fails leaves no broken file under the user's name (and
// an older file of that name as it was). A device (not a plain file) takes the bytes as
// they come, and is only told whether they all went.
PrintOutcome::Failure writePdfFile(const QString &fileName, const QList<const Page *> &pages, const QString &title,
                                   const QString &creator, int resolution)
{
    if (fileName.isEmpty())
        return PrintOutcome::NotOpened;
    const QFileInfo existing(fileName);
    if (existing.exists() && !existing.isFile() && !existing.isDir()) {
        QFile device(fileName);
        if (!device.open(QIODevice::WriteOnly))
            return PrintOutcome::NotOpened;
        const PrintOutcome::Failure painted = writePdf(device, pages, title, creator, resolution);
        const bool went = device.flush() && device.error() == QFileDevice::NoError;
        return painted != PrintOutcome::None || went ? painted : PrintOutcome::Painting;
    }
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly))
        return PrintOutcome::NotOpened;
    const PrintOutcome::Failure painted = writePdf(out, pages, title, creator, resolution);
    if (painted != PrintOutcome::None || !writtenWhole(out)) {
        out.cancelWriting();
        out.commit();  // removes what was written
        return painted == PrintOutcome::NotOpened ? painted : PrintOutcome::Painting;
    }
    return out.commit() ? PrintOutcome::None : PrintOutcome::Painting;
}

// What CUPS takes besides the document, as Qt's own CUPS printing passes it: the paper,
// the copies, the sides, the orientation, and the options the print dialog's
// properties set on the printer.
QueueOptions queueOptions(const QPrinter &printer, const Page &page, int copies)
{
    QueueOptions options;
    const auto add = [&options](const QByteArray &name, const QByteArray &value) { options.append(qMakePair(name, value)); };
    add("media", QPageSize(QPageSize::A4).key().toUtf8());
    if (copies > 1) {
        add("copies", QByteArray::number(copies));
        if (printer.collateCopies())
            add("Collate", "True");
    }
    const bool landscape = page.orientation == QPageLayout::Landscape;
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        add("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        add("sides", landscape ? "two-sided-short-edge" : "two-sided-long-edge");
        break;
    case QPrinter::DuplexLongSide:
        add("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        add("sides", "two-sided-short-edge");
        break;
    }
    if (landscape)
        add("landscape", "");
    // The key under which Qt's print dialog keeps the CUPS options of its "Propriétés"
    // (pages per sheet, banners, the printer's own settings): name, value, name, value...
    const auto dialogOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);
    if (QPrintEngine *engine = printer.printEngine()) {
        const QStringList pairs = engine->property(dialogOptionsKey).toStringList();
        for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
            add(pairs[i].toUtf8(), pairs[i + 1].toUtf8());
    }
    return options;
}

PrintOutcome fromQueue(const QueueAnswer &answer)
{
    PrintOutcome outcome;
    outcome.words = answer.words;
    switch (answer.kind) {
    case QueueAnswer::Queued:
        outcome.failure = PrintOutcome::None;
        break;
    case QueueAnswer::NotAccepting:
        outcome.failure = PrintOutcome::NotAccepting;
        break;
    case QueueAnswer::NoSuchQueue:
        outcome.failure = PrintOutcome::PrinterGone;
        break;
    case QueueAnswer::NoService:
        outcome.failure = PrintOutcome::NoService;
        break;
    case QueueAnswer::Refused:
        outcome.failure = PrintOutcome::Refused;
        break;
    }
    return outcome;
}

} // namespace

PrintOutcome printPages(const PreparedReport &pages, QPrinter &printer, const PrinterSettings &settings)
{
    const int n = pages.pageCount();
    const int from = settings.firstPage > 0 ? std::min(settings.firstPage, n) : 1;
    const int to = settings.lastPage > 0 ? std::min(settings.lastPage, n) : n;
    const int copies = std::max(1, settings.copies);
    printer.setFullPage(true);
    printer.setCopyCount(copies);
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    // A file holds each copy as its own run of pages; a queue makes the copies itself.
    const int runs = toFile ? copies : 1;
    QList<const Page *> list;
    for (int c = 0; c < runs; ++c)
        for (int p = from; p <= to; ++p)
            list.append(&pages.pages[p - 1]);
    if (list.isEmpty())
        return {};
    const QString creator = printer.creator().isEmpty() ? QCoreApplication::applicationName() : printer.creator();
    if (toFile)
        return {writePdfFile(printer.outputFileName(), list, printer.docName(), creator, printer.resolution()), {}};
    if (printer.printerName().isEmpty())
        return {PrintOutcome::NotOpened, {}};
    // The job is handed to CUPS here rather than through Qt's printing, which does not
    // read CUPS's answer: the pages go as a PDF document, as Qt's would.
    QTemporaryFile document(QDir::tempPath() + QStringLiteral("/tarvik-impression-XXXXXX.pdf"));
    if (!document.open())
        return {PrintOutcome::NotOpened, {}};
    const PrintOutcome::Failure painted = writePdf(document, list, printer.docName(), creator, printer.resolution());
    if (painted != PrintOutcome::None || !writtenWhole(document))
        return {painted == PrintOutcome::NotOpened ? painted : PrintOutcome::Painting, {}};
    return fromQueue(sendToQueue(printer.printerName(), document.fileName(), printer.docName(),
                                 queueOptions(printer, *list.first(), copies)));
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
    QList<const Page *> list;
    for (const Page &p : pages.pages)
        list.append(&p);
    if (list.isEmpty())
        return false;
    return writePdfFile(fileName, list, pages.title, QStringLiteral("Tarvik"), 600) == PrintOutcome::None;
}

} // namespace rpt
