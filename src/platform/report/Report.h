// The banded report engine's definition side: a report of bands (title, page header,
// column header, detail, sub-detail with its own rows, group header and footer, summary,
// page footer) holding printable elements (texts, data texts with masks, sums, page
// numbers, shapes, pictures), with the events through which report windows fill them at
// run time. Positions and sizes are report pixels (1/96 inch), relative to the band.
// Prepare() lays the bands out into a PreparedReport; Preview() hands that to the preview.
//
//   rpt::DataSetSource qDet;                       // rows: any DataSource
//   report->dataSource = &qDet;
//   report->BeforePrint = [&](rpt::Report &, bool &) { qDet.open(Query(db, "SELECT ...").open()); };
//   rpt::Band *det = report->addBand(rpt::BandKind::Detail, "DetBand", 20);
//   det->addDBText("dbMontant", {600, 2, 120, 16}, "MONTANT", "### ### ### ##0.00")->alignment = Qt::AlignRight;
//   det->BeforePrint = [&](rpt::Band &b, bool &print) { print = ...; b.color = ...; };
//   report->addBand(rpt::BandKind::Summary, "bdSummary", 30)->addExpr("qrTotal", {600, 4, 120, 16}, "SUM(MONTANT)");
//   report->Preview();   // or Prepare() for the pages alone
#pragma once

#include "platform/report/ReportData.h"
#include "platform/report/ReportPages.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <vector>

namespace rpt {

class Band;
class Report;

// What an element sees while it prints.
struct PrintContext {
    Report &report;
    Band &band;
    QPointF origin;    // top left of the band on the page
    int pageNumber;    // from 1
    int detailNumber;  // records of the main rows printed so far, from 1
    QList<Item> &out;
};

// Lines drawn along chosen sides of an element or a band.
struct Frame {
    Qt::Edges sides;
    QPen pen = QPen(Qt::black, 1);
};

class Element {
public:
    Element(Band *band, QString name);
    virtual ~Element();
    Element(const Element &) = delete;
    Element &operator=(const Element &) = delete;

    QString name() const { return m_name; }
    Band *band() const { return m_band; }

    QRectF rect;          // within the band
    bool enabled = true;  // a disabled element prints nothing
    Frame frame;

    void setBounds(qreal left, qreal top, qreal width, qreal height) { rect = QRectF(left, top, width, height); }

    // Called by the runner for each printing of the band, in this order.
    virtual void prepare(PrintContext &) {}
    virtual qreal neededHeight() const { return rect.height(); }
    virtual void print(PrintContext &ctx) = 0;

protected:
    Item baseItem(Item::Kind kind, const PrintContext &ctx, const QRectF &r) const;

private:
    Band *m_band;
    QString m_name;
};

class TextElement : public Element {
public:
    TextElement(Band *band, QString name);

    QFont font;
    QColor color = Qt::black;
    QColor background = Qt::white;
    bool transparent = true;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool autoSize = false;     // the width follows the text
    bool autoStretch = false;  // the height (and the band's) grows with wrapped text
    bool wordWrap = false;

    // May change the text about to print.
    std::function<void(TextElement &, QString &text)> OnPrint;

    // The text of the last printing (after OnPrint).
    QString printedText() const { return m_text; }

    void prepare(PrintContext &ctx) override;
    qreal neededHeight() const override;
    void print(PrintContext &ctx) override;
    // Width of a text in this element's font, in report pixels.
    qreal textWidth(const QString &text) const;
    // Height of a text in this element's font, wrapped at the element's width.
    qreal wrappedHeight(const QString &text) const;

protected:
    virtual QString value(PrintContext &ctx) = 0;

private:
    QString m_text;
};

class Label : public TextElement {
public:
    using TextElement::TextElement;
    QString caption;
protected:
    QString value(PrintContext &) override { return caption; }
};

// A field of a data source; with a mask, numbers print through it ("### ### ##0.00") and
// dates too ("dd/mm/yyyy").
class DBText : public TextElement {
public:
    using TextElement::TextElement;
    DataSource *dataSource = nullptr;  // none: the rows of the band
    QString field;
    QString mask;
protected:
    QString value(PrintContext &ctx) override;
};

// A running value over the records of a master (the report's rows, or a sub-detail's):
// "SUM(FIELD)", "COUNT", or a field's value; or any sum given by sumOf. Records of a band
// suppressed in its BeforePrint still count.
class Expr : public TextElement {
public:
    Expr(Band *band, QString name);
    QString expression;
    QString mask = QStringLiteral("0.00");  // of sums; counts print as whole numbers
    bool resetAfterPrint = false;
    Band *master = nullptr;                 // none: the report's rows
    std::function<Amount()> sumOf;          // replaces the expression's field

    void accumulate(const DataSource *rows);
    void reset();
    Amount total() const { return m_total; }
    int count() const { return m_count; }

    void print(PrintContext &ctx) override;

protected:
    QString value(PrintContext &ctx) override;

private:
    Amount m_total;
    int m_count = 0;
};

class SysData : public TextElement {
public:
    enum Kind { PageNumber, PageCount, PageOfPages, Date, Time, DateTime, ReportTitle, DetailNumber };
    SysData(Band *band, QString name);
    Kind data = PageNumber;
    QString text;  // printed before the value
    void print(PrintContext &ctx) override;
protected:
    QString value(PrintContext &ctx) override;
};

class Shape : public Element {
public:
    enum Kind { Rectangle, HorLine, VertLine, TopAndBottom, RightAndLeft };
    using Element::Element;
    Kind shape = Rectangle;
    QPen pen = QPen(Qt::black, 1);
    QBrush brush;  // Qt::NoBrush: not filled
    void print(PrintContext &ctx) override;
};

// A picture drawn stretched to its box.
class Image : public Element {
public:
    using Element::Element;
    QImage picture;
    // Loads the picture; false (and an empty picture) when the file cannot be read.
    bool load(const QString &fileName);
    void print(PrintContext &ctx) override;
};

enum class BandKind { Title, PageHeader, ColumnHeader, Detail, SubDetail, GroupHeader, GroupFooter, Summary, PageFooter };

class Band {
public:
    Band(Report *report, BandKind kind, QString name);
    ~Band();
    Band(const Band &) = delete;
    Band &operator=(const Band &) = delete;

    QString name() const { return m_name; }
    BandKind kind() const { return m_kind; }
    Report *report() const { return m_report; }

    qreal height = 40;     // 0 or less: the band takes no room and prints nothing
    bool enabled = true;   // a disabled band is skipped, BeforePrint included
    QColor color;          // background; invalid: none
    Frame frame;
    bool forceNewPage = false;  // starts on a new page (unless the page holds no rows yet)

    // May clear printBand: the band then takes no room, but its records still count.
    std::function<void(Band &, bool &printBand)> BeforePrint;
    std::function<void(Band &, bool printed)> AfterPrint;

    // Sub-detail: its own rows, printed under each record of its master (a detail or
    // sub-detail band; none: the report's detail band).
    DataSource *dataSource = nullptr;
    Band *master = nullptr;
    Band *header = nullptr;  // printed before the rows
    Band *footer = nullptr;  // printed after them
    bool printIfEmpty = false;  // header and footer even when there are no rows
    // Without a data source: asked before each record whether there is one more.
    std::function<void(Band &, bool &moreData)> OnNeedData;

    // Group header: starts again (printing its footer first) whenever the value changes.
    QString expression;                  // a field of the master's rows
    std::function<QString()> groupValue; // or any value

    // Summary: when it does not fit under the last rows, the last record moves to the
    // next page with it rather than leaving it alone there.
    bool keepWithLastRows = true;

    // Sub-detail: the header and footer bands, created with it.
    Band *addHeader(const QString &name, qreal height);
    Band *addFooter(const QString &name, qreal height);

    qreal width() const;  // the page's printable width, or a column's for detail bands

    template <typename T>
    T *add(const QString &name, const QRectF &rect = {})
    {
        auto e = std::make_unique<T>(this, name);
        e->rect = rect;
        T *raw = e.get();
        m_elements.push_back(std::move(e));
        return raw;
    }
    Label *addLabel(const QString &name, const QRectF &rect, const QString &caption = {});
    DBText *addDBText(const QString &name, const QRectF &rect, const QString &field, const QString &mask = {});
    Expr *addExpr(const QString &name, const QRectF &rect, const QString &expression, const QString &mask = QStringLiteral("0.00"));
    SysData *addSysData(const QString &name, const QRectF &rect, SysData::Kind data = SysData::PageNumber);
    Shape *addShape(const QString &name, const QRectF &rect, Shape::Kind shape = Shape::Rectangle);
    Image *addImage(const QString &name, const QRectF &rect);

    Element *element(const QString &name) const;
    const std::vector<std::unique_ptr<Element>> &elements() const { return m_elements; }
    // Draws this element before the others (behind them).
    void sendToBack(Element *e);
    bool isGroup() const { return m_kind == BandKind::GroupHeader && (!expression.isEmpty() || groupValue); }

private:
    Report *m_report;
    BandKind m_kind;
    QString m_name;
    std::vector<std::unique_ptr<Element>> m_elements;
};

struct PrinterSettings {
    QString printerName;  // empty: the printer as given
    int copies = 1;
    int firstPage = 0;    // 0: from the first
    int lastPage = 0;     // 0: to the last
};

class Report {
public:
    explicit Report(QString name = {});
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    QString name() const { return m_name; }

    QString ReportTitle;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;  // A4
    // Margins in millimetres.
    qreal topMargin = 10, bottomMargin = 10, leftMargin = 10, rightMargin = 10;
    bool printIfEmpty = true;        // a report without rows still prints one page
    bool printFirstPageHeader = true;
    bool printLastPageFooter = true;
    int columns = 1;                 // detail bands fill the left column, then the right
    qreal columnSpace = 0;           // between columns, report pixels
    PrinterSettings printerSettings;
    DataSource *dataSource = nullptr;  // rows of the detail band

    // The report starts: may clear printReport to produce nothing.
    std::function<void(Report &, bool &printReport)> BeforePrint;
    std::function<void(Report &)> AfterPrint;
    // Receives the prepared pages; opens the preview on them (see Preview()).
    std::function<void(Report &, std::shared_ptr<PreparedReport>)> OnPreview;
    // After the preview has closed (reports close their queries here).
    std::function<void(Report &)> AfterPreview;
    // Without a data source: asked before each record whether there is one more. Without
    // both, the detail band prints once.
    std::function<void(Report &, bool &moreData)> OnNeedData;

    Band *addBand(BandKind kind, const QString &name, qreal height = 40);
    // Sub-detail under `master` (none: the detail band), over its own rows.
    Band *addSubDetail(const QString &name, qreal height, DataSource *rows, Band *master = nullptr);
    Band *addGroup(const QString &name, qreal height, const QString &expression, Band *master = nullptr);

    Band *band(const QString &name) const;
    Band *band(BandKind kind) const;  // the first of the kind
    const std::vector<std::unique_ptr<Band>> &bands() const { return m_bands; }
    Element *element(const QString &name) const;  // over every band, case ignored
    template <typename T>
    T *find(const QString &name) const { return dynamic_cast<T *>(element(name)); }

    // The rows a band prints from: a sub-detail's own, its header's and footer's, a
    // group's master's, else the report's.
    DataSource *rowsOf(const Band *band) const;

    QSizeF pageSize() const;       // of the current orientation, report pixels
    qreal printableWidth() const;  // between the margins
    qreal columnWidth() const;

    // Lays the report out. Database and other errors pass through to the caller.
    std::shared_ptr<PreparedReport> Prepare();
    // Prepares, then hands the pages to OnPreview (or the program's preview window) and
    // returns when the preview has been closed. An error while preparing shows the
    // standard error box and opens no preview.
    void Preview();
    // The pages of the last run, kept until freed.
    std::shared_ptr<PreparedReport> QRPrinter;
    void freePages() { QRPrinter.reset(); }

    // While running: the page being filled, from 1.
    int pageNumber() const { return m_pageNumber; }

private:
    friend class Runner;
    QString m_name;
    std::vector<std::unique_ptr<Band>> m_bands;
    int m_pageNumber = 0;
};

// Adds the frame's lines around `rect` (on the page) to `out`.
void appendFrame(QList<Item> &out, const Frame &frame, const QRectF &rect, const QString &element, const QString &band);

using PreviewHandler = std::function<void(Report &, std::shared_ptr<PreparedReport>)>;
// What Preview() does when the report has no OnPreview: the program's preview window
// installs itself here.
void setDefaultPreviewHandler(PreviewHandler handler);
PreviewHandler defaultPreviewHandler();

} // namespace rpt
