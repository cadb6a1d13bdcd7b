/*
 * Turns a report's bands and rows into pages of positioned drawing items and hands those pages to
 * a preview. Prepare() makes a Runner, which opens a page, walks the records with their groups and
 * sub-details, then places the summary and the last footers. Bands pass through placeBand, which
 * fires their events, prepares and measures their elements, breaks the column or page when needed
 * and has layOut append the items. These steps share one cursor, so a page must be open before a
 * band is placed.
 */
#include "platform/report/Report.h"
#include "kernel/Clock.h"

#include "ui/Messages.h"
#include "kernel/db/DbError.h"
#include "platform/report/ReportFormat.h"

#include <QFontMetricsF>
#include <QImageReader>

namespace rpt {

namespace {

// Text is measured as it prints: at 96 dots per inch.
const QPaintDevice *measureDevice()
{
    // 3780 dots per metre is 96 per inch, so font metrics come out in report pixels whatever the
    // screen: a 10 point font is about 13.3 pixels high.
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        return img;
    }();
    return &device;
}

// Replaced by the page count once every page is laid out.
const QString PageCountMarker = QStringLiteral("\uE000PAGES\uE000");

// Kept inside a function so that the handler exists at its first use, even during static
// initialisation.
PreviewHandler &previewHandler()
{
    static PreviewHandler handler;
    return handler;
}

// These kinds are one column wide and flow from column to column; the others span the printable
// width.
bool isColumnBand(BandKind k)
{
    return k == BandKind::Detail || k == BandKind::SubDetail || k == BandKind::GroupHeader || k == BandKind::GroupFooter;
}

} // namespace

void setDefaultPreviewHandler(PreviewHandler handler) { previewHandler() = std::move(handler); }
PreviewHandler defaultPreviewHandler() { return previewHandler(); }

void appendFrame(QList<Item> &out, const Frame &frame, const QRectF &r, const QString &element, const QString &band)
{
    // The item's rectangle carries the two end points, so its width or height is zero for a
    // straight side.
    auto line = [&](QPointF a, QPointF b) {
        Item it;
        it.kind = Item::Line;
        it.element = element;
        it.band = band;
        it.rect = QRectF(a, b);
        it.pen = frame.pen;
        out.append(it);
    };
    if (frame.sides & Qt::TopEdge)
        line(r.topLeft(), r.topRight());
    if (frame.sides & Qt::BottomEdge)
        line(r.bottomLeft(), r.bottomRight());
    if (frame.sides & Qt::LeftEdge)
        line(r.topLeft(), r.bottomLeft());
    if (frame.sides & Qt::RightEdge)
        line(r.topRight(), r.bottomRight());
}

// ---------------------------------------------------------------------------------------
// Elements

Element::Element(Band *band, QString name) : m_band(band), m_name(std::move(name)) {}
Element::~Element() = default;

Item Element::baseItem(Item::Kind kind, const PrintContext &ctx, const QRectF &r) const
{
    Item it;
    it.kind = kind;
    it.element = m_name;
    it.band = ctx.band.name();
    // Elements are placed relative to their band; the origin turns that into a position on the
    // page.
    it.rect = r.translated(ctx.origin);
    return it;
}

TextElement::TextElement(Band *band, QString name) : Element(band, std::move(name))
{
    font = QFont(QStringLiteral("Arial"));
    font.setPointSizeF(10);
}

void TextElement::prepare(PrintContext &ctx)
{
    // The text is fixed here, before the band is measured, so neededHeight() and print() work on
    // the same string. Calling neededHeight() earlier would measure the previous record's text.
    m_text = value(ctx);
    if (OnPrint)
        OnPrint(*this, m_text);
}

qreal TextElement::textWidth(const QString &text) const
{
    QFontMetricsF fm(font, const_cast<QPaintDevice *>(measureDevice()));
    return fm.horizontalAdvance(text);
}

qreal TextElement::wrappedHeight(const QString &text) const
{
    QFontMetricsF fm(font, const_cast<QPaintDevice *>(measureDevice()));
    // The height of 1e6 is in effect unlimited, so that only the element's width shapes the
    // wrapping.
    return fm.boundingRect(QRectF(0, 0, rect.width(), 1e6), int(alignment) | Qt::TextWordWrap, text).height();
}

qreal TextElement::neededHeight() const
{
    // A box grows only with both flags set; otherwise overflowing text leaves the band's height
    // alone.
    if (!autoStretch || !wordWrap)
        return rect.height();
    QFontMetricsF fm(font, const_cast<QPaintDevice *>(measureDevice()));
    // With a box 16 high, a line height of 15 and text wrapped to 45, the result is 16 + (45 - 15)
    // = 46.
    const QRectF r = fm.boundingRect(QRectF(0, 0, rect.width(), 1e6), int(alignment) | Qt::TextWordWrap, m_text);
    // Only the lines beyond the first add height: a box may be designed a little lower
    // than the font's full line.
    return rect.height() + std::max<qreal>(0, r.height() - fm.height());
}

void TextElement::print(PrintContext &ctx)
{
    QRectF r = rect;
    r.setHeight(neededHeight());
    // The box shrinks or grows around the edge the alignment holds. Right-aligned text 50 wide in
    // a box from 600 to 720 gets a box from 670 to 720. Wrapped text keeps the designed width,
    // since the wrapping depends on it.
    if (autoSize && !wordWrap) {
        const qreal w = textWidth(m_text);
        if (alignment & Qt::AlignRight)
            r.setLeft(r.right() - w);
        else if (alignment & Qt::AlignHCenter)
            r = QRectF(r.center().x() - w / 2, r.top(), w, r.height());
        else
            r.setWidth(w);
    }
    // The background comes before the text in the item list so that it lies behind it, and it uses
    // the adjusted box.
    if (!transparent) {
        Item bg = baseItem(Item::Rect, ctx, r);
        bg.pen = Qt::NoPen;
        bg.brush = background;
        ctx.out.append(bg);
    }
    Item it = baseItem(Item::Text, ctx, r);
    it.text = m_text;
    it.font = font;
    it.color = color;
    it.alignment = int(alignment);
    it.wordWrap = wordWrap;
    ctx.out.append(it);
}

QString DBText::value(PrintContext &ctx)
{
    // An element's own source wins over the rows its band reads. No source, no current record, an
    // unknown field or a null value all print as blank.
    const DataSource *rows = dataSource ? dataSource : ctx.report.rowsOf(&ctx.band);
    if (!rows || rows->eof() || !rows->hasField(field) || rows->isNull(field))
        return {};
    if (mask.isEmpty())
        return rows->text(field);
    // The mask, not the field, decides between number and date, and the numeric test comes first.
    if (IsNumericMask(mask))
        return FormatMask(rows->amount(field), mask);
    // A field that gives no valid date falls back to its plain text instead of printing blank.
    const QDate d = rows->date(field);
    return d.isValid() ? FormatDateMask(QDateTime(d, QTime(0, 0)), mask) : rows->text(field);
}

Expr::Expr(Band *band, QString name) : TextElement(band, std::move(name)) {}

void Expr::accumulate(const DataSource *rows)
{
    // Called once per record of the master, so the count rises whatever the expression is.
    ++m_count;
    if (sumOf) {
        m_total += sumOf();
        return;
    }
    const QString e = expression.trimmed();
    if (e.startsWith(QLatin1String("SUM("), Qt::CaseInsensitive) && e.endsWith(u')')) {
        // Cuts the field name out of the brackets: "SUM(MONTANT)" has 12 characters, so 7 are
        // taken from position 4.
        const QString field = e.mid(4, e.size() - 5).trimmed();
        // Rows may be null when a handler feeds the report; such records then add nothing here,
        // and a sum needs sumOf.
        if (rows && !rows->eof())
            m_total += rows->amount(field);
    }
}

void Expr::reset()
{
    m_total = Amount();
    m_count = 0;
}

QString Expr::value(PrintContext &)
{
    // Only the beginning is compared, ignoring case, and the mask is not applied to counts.
    if (expression.trimmed().startsWith(QLatin1String("COUNT"), Qt::CaseInsensitive))
        return QString::number(m_count);
    return mask.isEmpty() ? m_total.toString() : FormatMask(m_total, mask);
}

void Expr::print(PrintContext &ctx)
{
    TextElement::print(ctx);
    // Resetting after printing gives a group footer the total of its own group. The total is still
    // readable in OnPrint, but is already zero in the band's AfterPrint. An element that does not
    // print keeps its total.
    if (resetAfterPrint)
        reset();
}

SysData::SysData(Band *band, QString name) : TextElement(band, std::move(name)) {}

QString SysData::value(PrintContext &ctx)
{
    QString v;
    switch (data) {
    case PageNumber: v = QString::number(ctx.pageNumber); break;
    // The number of pages is unknown while pages are being laid out, so a marker stands in until
    // run() ends. On page 3 of 12, PageOfPages is first "3/" plus the marker and ends as "3/12".
    case PageCount: v = PageCountMarker; break;
    case PageOfPages: v = QString::number(ctx.pageNumber) + u'/' + PageCountMarker; break;
    case Date: v = Today().toString(QStringLiteral("dd/MM/yyyy")); break;
    case Time: v = TimeNow().toString(QStringLiteral("HH:mm")); break;
    case DateTime: v = Now().toString(QStringLiteral("dd/MM/yyyy HH:mm")); break;
    case ReportTitle: v = ctx.report.ReportTitle; break;
    case DetailNumber: v = QString::number(ctx.detailNumber); break;
    }
    return text + v;
}

// Preparing again means OnPrint runs twice for each printing. Each call starts from a fresh value,
// so changes to the text do not add up, but other effects of a handler do.
void SysData::print(PrintContext &ctx)
{
    // The page may have changed since the band was measured.
    prepare(ctx);
    TextElement::print(ctx);
}

void Shape::print(PrintContext &ctx)
{
    const QRectF r = rect;
    auto line = [&](QPointF a, QPointF b) {
        Item it = baseItem(Item::Line, ctx, QRectF(a, b));
        it.pen = pen;
        ctx.out.append(it);
    };
    switch (shape) {
    case Rectangle: {
        Item it = baseItem(Item::Rect, ctx, r);
        it.pen = pen;
        it.brush = brush;
        ctx.out.append(it);
        break;
    }
    case HorLine: {
        // The line runs through the middle of the box: a top of 4 and a height of 10 put it at 9.
        const qreal y = r.top() + r.height() / 2;
        line({r.left(), y}, {r.right(), y});
        break;
    }
    case VertLine: {
        const qreal x = r.left() + r.width() / 2;
        line({x, r.top()}, {x, r.bottom()});
        break;
    }
    case TopAndBottom:
        line(r.topLeft(), r.topRight());
        line(r.bottomLeft(), r.bottomRight());
        break;
    case RightAndLeft:
        line(r.topLeft(), r.bottomLeft());
        line(r.topRight(), r.bottomRight());
        break;
    }
}

bool Image::load(const QString &fileName)
{
    // The old picture is dropped first, so that an empty file name leaves nothing to print rather
    // than the previous picture.
    picture = QImage();
    if (fileName.isEmpty())
        return false;
    QImageReader reader(fileName);
    return reader.read(&picture) && !picture.isNull();
}

void Image::print(PrintContext &ctx)
{
    if (picture.isNull())
        return;
    Item it = baseItem(Item::Image, ctx, rect);
    it.image = picture;
    ctx.out.append(it);
}

// ---------------------------------------------------------------------------------------
// Bands

Band::Band(Report *report, BandKind kind, QString name) : m_report(report), m_kind(kind), m_name(std::move(name)) {}
Band::~Band() = default;

Band *Band::addHeader(const QString &name, qreal h)
{
    // The band is a GroupHeader without an expression, so isGroup() is false and the runner does
    // not treat it as a group; runSubDetail places it instead. Its master link lets rowsOf() find
    // the sub-detail's rows.
    header = m_report->addBand(BandKind::GroupHeader, name, h);
    header->master = this;
    return header;
}

Band *Band::addFooter(const QString &name, qreal h)
{
    // On a group header this makes the footer that closes the group; on a sub-detail, the one
    // printed after its rows.
    footer = m_report->addBand(BandKind::GroupFooter, name, h);
    footer->master = this;
    return footer;
}

qreal Band::width() const
{
    return isColumnBand(m_kind) ? m_report->columnWidth() : m_report->printableWidth();
}

Label *Band::addLabel(const QString &name, const QRectF &r, const QString &caption)
{
    Label *l = add<Label>(name, r);
    l->caption = caption;
    return l;
}

DBText *Band::addDBText(const QString &name, const QRectF &r, const QString &field, const QString &mask)
{
    DBText *t = add<DBText>(name, r);
    t->field = field;
    t->mask = mask;
    return t;
}

Expr *Band::addExpr(const QString &name, const QRectF &r, const QString &expression, const QString &mask)
{
    Expr *e = add<Expr>(name, r);
    e->expression = expression;
    e->mask = mask;
    return e;
}

SysData *Band::addSysData(const QString &name, const QRectF &r, SysData::Kind data)
{
    SysData *s = add<SysData>(name, r);
    s->data = data;
    return s;
}

Shape *Band::addShape(const QString &name, const QRectF &r, Shape::Kind kind)
{
    Shape *s = add<Shape>(name, r);
    s->shape = kind;
    return s;
}

Image *Band::addImage(const QString &name, const QRectF &r)
{
    return add<Image>(name, r);
}

Element *Band::element(const QString &name) const
{
    // Names are compared ignoring case, and the first match in printing order wins.
    for (const auto &e : m_elements)
        if (e->name().compare(name, Qt::CaseInsensitive) == 0)
            return e.get();
    return nullptr;
}

void Band::sendToBack(Element *e)
{
    auto it = std::find_if(m_elements.begin(), m_elements.end(), [e](const auto &p) { return p.get() == e; });
    if (it == m_elements.end())
        return;
    // Ownership is taken out of the list before the erase, which would otherwise destroy the
    // element. The front of the list prints first, so the element ends up behind the others.
    std::unique_ptr<Element> owned = std::move(*it);
    m_elements.erase(it);
    m_elements.insert(m_elements.begin(), std::move(owned));
}

// ---------------------------------------------------------------------------------------
// Report

Report::Report(QString name) : m_name(std::move(name)) {}
Report::~Report() = default;

Band *Report::addBand(BandKind kind, const QString &name, qreal h)
{
    // Bands are held by pointer, so the returned address stays valid as more are added. Order
    // matters: bands of one kind print in the order they were added, and groups nest the same way,
    // outermost first.
    m_bands.push_back(std::make_unique<Band>(this, kind, name));
    m_bands.back()->height = h;
    return m_bands.back().get();
}

Band *Report::addSubDetail(const QString &name, qreal h, DataSource *rows, Band *master)
{
    Band *b = addBand(BandKind::SubDetail, name, h);
    b->dataSource = rows;
    b->master = master;
    return b;
}

Band *Report::addGroup(const QString &name, qreal h, const QString &expression, Band *master)
{
    Band *b = addBand(BandKind::GroupHeader, name, h);
    b->expression = expression;
    // A group over the report's own rows must have no master, because groupsOf() compares this
    // pointer exactly.
    b->master = master;
    return b;
}

Band *Report::band(const QString &name) const
{
    for (const auto &b : m_bands)
        if (b->name().compare(name, Qt::CaseInsensitive) == 0)
            return b.get();
    return nullptr;
}

Band *Report::band(BandKind kind) const
{
    for (const auto &b : m_bands)
        if (b->kind() == kind)
            return b.get();
    return nullptr;
}

Element *Report::element(const QString &name) const
{
    for (const auto &b : m_bands)
        if (Element *e = b->element(name))
            return e;
    return nullptr;
}

DataSource *Report::rowsOf(const Band *b) const
{
    // Headers and footers read the rows of what they head; groups those of their master.
    for (int guard = 0; b && guard < 8; ++guard) {
        // A sub-detail ends the walk even when its source is null, so its texts print blank rather
        // than reading the outer rows. The limit of eight steps ends the walk if masters form a
        // circle, and the report's rows are then the answer.
        if (b->kind() == BandKind::SubDetail)
            return b->dataSource;
        b = b->master;
    }
    return dataSource;
}

QSizeF Report::pageSize() const
{
    const QSizeF a4mm = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    QSizeF px(mmToPixels(a4mm.width()), mmToPixels(a4mm.height()));
    return orientation == QPageLayout::Landscape ? px.transposed() : px;
}

qreal Report::printableWidth() const
{
    return pageSize().width() - mmToPixels(leftMargin + rightMargin);
}

qreal Report::columnWidth() const
{
    // Fewer than one column counts as one. A printable width of 700 with two columns 20 apart
    // gives (700 - 20) / 2 = 340 each.
    const int n = std::max(1, columns);
    return (printableWidth() - (n - 1) * columnSpace) / n;
}

// ---------------------------------------------------------------------------------------
// The runner: lays bands out on pages.

class Runner {
public:
    // A runner serves a single run: its cursor, record number and last-row mark start fresh with
    // each Prepare().
    explicit Runner(Report &r) : R(r) {}
    std::shared_ptr<PreparedReport> run();

private:
    // The reference points into the page list, to which startPage() appends, so fetch it again
    // after a page break.
    Page &page() { return out->pages.last(); }
    void startPage();
    void endPage(bool last);
    // Runs the band's BeforePrint (then `counted`, whether or not it prints) and lays it
    // out. Returns whether it printed.
    bool placeBand(Band *b, const std::function<void()> &counted = {});
    void layOut(Band *b, qreal h, qreal x, qreal atY);
    // `masterKey` selects the groups and sums that belong to these rows: null for the report's
    // rows, otherwise the sub-detail band.
    int runRows(Band *row, DataSource *rows, const std::function<bool()> &more, Band *masterKey);
    void runSubDetail(Band *sd);
    QList<Band *> bandsOf(BandKind k) const;
    QList<Band *> groupsOf(Band *masterKey) const;
    QList<Expr *> exprsOf(Band *masterKey) const;
    QStringList groupValues(const QList<Band *> &groups, DataSource *rows) const;

    Report &R;
    std::shared_ptr<PreparedReport> out;
    // All are page positions: the cursor, the lowest point the body may reach, the top where every
    // column starts, and the deepest point any column has reached on this page.
    qreal y = 0, yLimit = 0, columnTop = 0, columnsBottom = 0;
    int col = 0;
    int detailNo = 0;
    bool bodyEmpty = true;  // nothing but headers on the page (or column) yet
    // The last detail or sub-detail band placed: its page index from 0, its first item in that
    // page's list and its top. The summary uses it to move that record.
    struct Placed { int page = -1; qsizetype first = 0; qreal y = 0; } lastRow;
};

QList<Band *> Runner::bandsOf(BandKind k) const
{
    QList<Band *> list;
    for (const auto &b : R.bands())
        if (b->kind() == k)
            list.append(b.get());
    return list;
}

QList<Band *> Runner::groupsOf(Band *masterKey) const
{
    QList<Band *> list;
    for (const auto &b : R.bands())
        if (b->isGroup() && b->master == masterKey)
            list.append(b.get());
    return list;
}

QList<Expr *> Runner::exprsOf(Band *masterKey) const
{
    // Bands of every kind are searched, so a sum in a page footer or summary still follows the
    // rows its master names.
    QList<Expr *> list;
    for (const auto &b : R.bands())
        for (const auto &e : b->elements())
            if (auto *x = dynamic_cast<Expr *>(e.get()); x && x->master == masterKey)
                list.append(x);
    return list;
}

QStringList Runner::groupValues(const QList<Band *> &groups, DataSource *rows) const
{
    QStringList v;
    // Values are compared as text. A group with neither a function nor rows gives an empty string
    // each time and so never changes.
    for (Band *g : groups)
        v.append(g->groupValue ? g->groupValue() : (rows ? rows->text(g->expression) : QString()));
    return v;
}

void Runner::startPage()
{
    Page p;
    p.size = R.pageSize();
    p.orientation = R.orientation;
    out->pages.append(p);
    // Set before any band is placed, so that headers print the number of the new page.
    R.m_pageNumber = int(out->pages.size());
    y = mmToPixels(R.topMargin);
    col = 0;
    qreal footers = 0;
    for (Band *f : bandsOf(BandKind::PageFooter))
        if (f->enabled && f->height > 0)
            footers += f->height;
    // Room for the footers is reserved up front: a page 1123 high with a margin of 38 and footers
    // of 50 gives a limit of 1035.
    yLimit = p.size.height() - mmToPixels(R.bottomMargin) - footers;
    // The order down the page is page header, title, column header. placeBand never breaks the
    // page for these kinds; if it did, it would call startPage() again from here.
    if (R.m_pageNumber > 1 || R.printFirstPageHeader)
        for (Band *b : bandsOf(BandKind::PageHeader))
            placeBand(b);
    if (R.m_pageNumber == 1)
        for (Band *b : bandsOf(BandKind::Title))
            placeBand(b);
    for (Band *b : bandsOf(BandKind::ColumnHeader))
        placeBand(b);
    // Must follow the headers: it sets where columns begin and clears the depth left over from the
    // previous page.
    columnTop = columnsBottom = y;
    bodyEmpty = true;
}

void Runner::endPage(bool last)
{
    // Only the footers are left out; the room startPage() reserved for them stays blank.
    if (last && !R.printLastPageFooter)
        return;
    const QList<Band *> footers = bandsOf(BandKind::PageFooter);
    qreal total = 0;
    for (Band *f : footers)
        if (f->enabled && f->height > 0)
            total += f->height;
    // Footers are placed up from the bottom margin, wherever the body ended. The sum uses the same
    // test as startPage(), so they begin at the limit the body kept to.
    y = page().size.height() - mmToPixels(R.bottomMargin) - total;
    yLimit = page().size.height();
    col = 0;
    for (Band *f : footers)
        placeBand(f);
}

void Runner::layOut(Band *b, qreal h, qreal x, qreal atY)
{
    PrintContext ctx{R, *b, QPointF(x, atY), R.m_pageNumber, detailNo, page().items};
    // Items are appended from back to front: the band's background, each element followed by its
    // own frame, then the band's frame.
    if (b->color.isValid()) {
        Item bg;
        bg.kind = Item::Rect;
        bg.element = b->name();
        bg.band = b->name();
        bg.rect = QRectF(x, atY, b->width(), h);
        bg.pen = Qt::NoPen;
        bg.brush = b->color;
        page().items.append(bg);
    }
    for (const auto &e : b->elements()) {
        if (!e->enabled)
            continue;
        e->print(ctx);
        if (e->frame.sides) {
            QRectF r = e->rect;
            // An element's frame follows the stretched height but keeps the designed left edge and
            // width.
            r.setHeight(e->neededHeight());
            appendFrame(page().items, e->frame, r.translated(x, atY), e->name(), b->name());
        }
    }
    if (b->frame.sides)
        appendFrame(page().items, b->frame, QRectF(x, atY, b->width(), h), b->name(), b->name());
}

bool Runner::placeBand(Band *b, const std::function<void()> &counted)
{
    // Null is allowed, for a group without a footer or a report without a detail band. The record
    // still counts, but no event fires.
    if (!b || !b->enabled) {
        if (counted)
            counted();
        return false;
    }
    bool print = true;
    if (b->BeforePrint)
        b->BeforePrint(*b, print);
    // Counting comes after BeforePrint, so sumOf can use values the handler has just set, and
    // before prepare(), so a sum in this very band includes the current record.
    if (counted)
        counted();
    // The height is tested after BeforePrint, so a handler may change it or set it to zero to drop
    // the band.
    if (!print || b->height <= 0) {
        if (b->AfterPrint)
            b->AfterPrint(*b, false);
        return false;
    }
    {
        // The origin is empty because the band's place is known only once its height is.
        PrintContext ctx{R, *b, QPointF(), R.m_pageNumber, detailNo, page().items};
        for (const auto &e : b->elements())
            if (e->enabled)
                e->prepare(ctx);
    }
    // The band grows by what its tallest stretched text needs beyond its own box.
    qreal h = b->height;
    // A band 20 high holding a 16 high box that needs 46 grows to 20 + 46 - 16 = 50.
    for (const auto &e : b->elements())
        if (e->enabled)
            h = std::max(h, b->height + e->neededHeight() - e->rect.height());

    const BandKind k = b->kind();
    const bool fixed = k == BandKind::PageHeader || k == BandKind::PageFooter || k == BandKind::Title || k == BandKind::ColumnHeader;
    const bool columnar = R.columns > 1 && isColumnBand(k);
    if (b->forceNewPage && !fixed && !bodyEmpty) {
        endPage(false);
        startPage();
    }
    if (!columnar && R.columns > 1 && !fixed) {
        y = std::max(y, columnsBottom);  // full-width bands go under every column
        col = 0;
    }
    // A band that fits exactly stays. On an empty body it is placed even if too tall, because a
    // break would only leave a blank page behind.
    if (!fixed && y + h > yLimit && !bodyEmpty) {
        if (columnar && col < R.columns - 1) {
            // The page ends only when the last column is full. The horizontal position is worked
            // out from `col` below.
            ++col;
            y = columnTop;
            bodyEmpty = true;
        } else if (k == BandKind::Summary && b->keepWithLastRows && R.columns == 1 && lastRow.page == out->pageCount() - 1
                   && lastRow.y > columnTop) {
            // Take the last record (and what followed it) along, so that the summary
            // does not stand alone on its page.
            const qsizetype n = page().items.size() - lastRow.first;
            // These items are taken off before endPage() adds the footers to the same list, so the
            // footers stay on the old page. A record at the top of the body is not moved, as its
            // page would be left without rows.
            QList<Item> moved = page().items.mid(lastRow.first, n);
            page().items.remove(lastRow.first, n);
            // Measured before the page change moves the cursor. With the record's top at 960 and
            // the cursor at 1000, the span is 40; if the new body starts at 100, the items shift
            // by -860 and the summary starts at 140.
            const qreal span = y - lastRow.y;
            const qreal from = lastRow.y;
            endPage(false);
            startPage();
            for (Item &it : moved) {
                it.rect.translate(0, y - from);
                page().items.append(it);
            }
            y += span;
            bodyEmpty = false;
        } else {
            endPage(false);
            startPage();
        }
    }
    const qreal x = mmToPixels(R.leftMargin) + (columnar ? col * (R.columnWidth() + R.columnSpace) : 0);
    // Taken after any page break and before layOut(), so that the mark covers the band's
    // background too.
    const qsizetype first = page().items.size();
    layOut(b, h, x, y);
    if (k == BandKind::Detail || k == BandKind::SubDetail) {
        lastRow.page = out->pageCount() - 1;
        lastRow.first = first;
        lastRow.y = y;
    }
    y += h;
    columnsBottom = std::max(columnsBottom, y);
    if (!fixed)
        bodyEmpty = false;
    if (b->AfterPrint)
        b->AfterPrint(*b, true);
    return true;
}

// One loop serves three cases: a data source read to its end, a handler asked before each record,
// or neither, which gives a single pass. Returns the number of records, including those whose band
// did not print.
int Runner::runRows(Band *row, DataSource *rows, const std::function<bool()> &more, Band *masterKey)
{
    const QList<Band *> groups = groupsOf(masterKey);
    const QList<Expr *> exprs = exprsOf(masterKey);
    QList<Band *> subDetails;
    for (const auto &b : R.bands())
        if (b->kind() == BandKind::SubDetail && row && (b->master == row || (!b->master && row->kind() == BandKind::Detail)))
            subDetails.append(b.get());

    // Footers close from the innermost group outwards: with three groups and `from` at 1, group 2
    // closes before group 1.
    auto printFooters = [&](int from) {
        for (int g = int(groups.size()) - 1; g >= from; --g)
            placeBand(groups[g]->footer);
    };

    int count = 0;
    QStringList previous;
    // Rewinding here lets a sub-detail's rows be read from the start again under each master
    // record.
    if (rows)
        rows->first();
    for (;;) {
        if (rows) {
            if (rows->eof())
                break;
        } else if (more) {
            if (!more())
                break;
        } else if (count > 0) {
            break;
        }
        const QStringList values = groupValues(groups, rows);
        // The index of the outermost group to open. It is 0 for the first record, so all headers
        // print. With two groups, a change in the inner one gives 1, while a change in the outer
        // one gives 0 and reopens both; no change gives 2 and opens none.
        int changed = 0;
        if (count > 0) {
            changed = int(groups.size());
            for (int g = 0; g < groups.size(); ++g)
                if (values[g] != previous[g]) {
                    changed = g;
                    break;
                }
            if (changed < groups.size()) {
                // Footers print with the record they close.
                if (rows)
                    rows->setRecNo(rows->recNo() - 1);
                // The record that opens the new group has not been accumulated yet, so these
                // footers show totals of the closed group alone.
                printFooters(changed);
                if (rows)
                    rows->setRecNo(rows->recNo() + 1);
            }
        }
        for (int g = changed; g < groups.size(); ++g)
            placeBand(groups[g]);
        previous = values;
        ++count;
        // Raised before the band prints, so the first record is number 1; sub-detail records leave
        // it unchanged.
        if (!masterKey)
            ++detailNo;
        placeBand(row, [&] {
            for (Expr *e : exprs)
                e->accumulate(rows);
        });
        for (Band *sd : subDetails)
            runSubDetail(sd);
        // The cursor moves only after the sub-details, which may depend on the current master
        // record.
        if (rows)
            rows->next();
    }
    // The groups still open are closed after the loop, stepping back one record so that their
    // footers read the last one. Without records no header was printed, so nothing is closed.
    if (count > 0 && !groups.isEmpty()) {
        if (rows)
            rows->setRecNo(rows->recNo() - 1);
        printFooters(0);
        if (rows)
            rows->next();
    }
    return count;
}

void Runner::runSubDetail(Band *sd)
{
    // Unlike a disabled band in placeBand, a disabled sub-detail is passed over whole: header,
    // footer and sums included.
    if (!sd->enabled)
        return;
    DataSource *rows = sd->dataSource;
    bool hasRows = false;
    // Without a data source the first question is asked before the header, so that a
    // sub-detail with nothing to serve prints no header or footer either.
    bool firstAnswer = false;
    if (rows) {
        rows->first();
        hasRows = !rows->eof();
    } else if (sd->OnNeedData) {
        // The handler may move to its next record when asked, so this answer is kept and handed to
        // runRows as the first one; asking twice could lose a record.
        sd->OnNeedData(*sd, firstAnswer);
        hasRows = firstAnswer;
    }
    if (!hasRows && !sd->printIfEmpty)
        return;
    placeBand(sd->header);
    std::function<bool()> more;
    if (!rows && sd->OnNeedData)
        more = [sd, asked = false, firstAnswer]() mutable {
            if (!asked) {
                asked = true;
                return firstAnswer;
            }
            bool m = false;
            sd->OnNeedData(*sd, m);
            return m;
        };
    // With neither rows nor a handler, runRows would print the band once; here printIfEmpty gives
    // just the header and footer.
    if (rows || more)
        runRows(sd, rows, more, sd);
    placeBand(sd->footer);
}

std::shared_ptr<PreparedReport> Runner::run()
{
    out = std::make_shared<PreparedReport>();
    // Sums live in the report's elements, so a second Prepare() would otherwise carry on from the
    // first one's totals.
    for (const auto &b : R.bands())
        for (const auto &e : b->elements())
            if (auto *x = dynamic_cast<Expr *>(e.get()))
                x->reset();
    bool go = true;
    // Runs before the title, page layout and data source are read, so the handler may still set
    // them or open its query.
    if (R.BeforePrint)
        R.BeforePrint(R, go);
    out->title = R.ReportTitle;
    // A refused report gives a result without pages, not a null pointer, and AfterPrint is not
    // called.
    if (!go)
        return out;

    startPage();
    std::function<bool()> more;
    if (!R.dataSource && R.OnNeedData)
        more = [this] {
            bool m = false;
            R.OnNeedData(R, m);
            return m;
        };
    const int rows = runRows(R.band(BandKind::Detail), R.dataSource, more, nullptr);
    if (rows == 0 && R.dataSource && !R.printIfEmpty) {
        // The headers were laid out before it was known that there are no rows, so the pages are
        // dropped afterwards.
        out->pages.clear();
    } else {
        for (Band *b : bandsOf(BandKind::Summary))
            placeBand(b);
        endPage(true);
        // Counted only now, because the summary may have added a page.
        const QString count = QString::number(out->pageCount());
        for (Page &p : out->pages)
            for (Item &it : p.items)
                if (it.kind == Item::Text && it.text.contains(PageCountMarker))
                    it.text.replace(PageCountMarker, count);
    }
    R.m_pageNumber = 0;
    if (R.AfterPrint)
        R.AfterPrint(R);
    return out;
}

std::shared_ptr<PreparedReport> Report::Prepare()
{
    // Releasing the old pages first means that a run that throws leaves none behind. The caller
    // shares ownership of the new ones, so they outlive freePages() while it holds them.
    QRPrinter.reset();
    Runner runner(*this);
    QRPrinter = runner.run();
    return QRPrinter;
}

void Report::Preview()
{
    std::shared_ptr<PreparedReport> pages;
    try {
        pages = Prepare();
    } catch (const DbError &e) {
        // An exception leaves run() before it clears the page number, so it is done here.
        m_pageNumber = 0;
        ShowError(UserText(e));
        return;
    } catch (const std::exception &e) {
        m_pageNumber = 0;
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    // The report's own handler takes precedence over the program's. Either must return only once
    // the preview has closed, because AfterPreview follows at once and may close the rows.
    if (OnPreview)
        OnPreview(*this, pages);
    else if (previewHandler())
        previewHandler()(*this, pages);
    if (AfterPreview)
        AfterPreview(*this);
}

} // namespace rpt
