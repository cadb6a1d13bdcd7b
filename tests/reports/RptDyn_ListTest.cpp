// The listing of a grid: visible columns in grid order, titles, widths, fonts, the turn to
// landscape, and the print command with its title box.
#include "ReportsTestSupport.h"

#include "reports/frmPreview.h"
#include "reports/frmRptDyn_List.h"
#include "platform/report/ReportPainter.h"

#include <QHeaderView>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>

using namespace reports_test;
using test::pdfInfo;

namespace {

// Declaration order matters: the view holds a pointer to the model, and members are destroyed in
// reverse order, so the view goes first. A Grid must also outlive the report that receives &view
// as its SourceGrid.
struct Grid {
    QStandardItemModel model;
    QTableView view;
    // Columns: CODE, NOM, ADR, VILLE, SOLDE; `rows` rows.
    Grid(int rows, QList<int> widths)
    {
        // The stray spaces around Code and after Ville are deliberate: the first test expects the
        // titles back as "Code" and "Ville", so the report has to trim them.
        model.setHorizontalHeaderLabels({QStringLiteral(" Code "), QStringLiteral("Nom"), QStringLiteral("Adresse"),
                                         QStringLiteral("Ville  "), QStringLiteral("Solde")});
        for (int r = 0; r < rows; ++r) {
            QList<QStandardItem *> items;
            // Values derive from the row number so a test can name any row: r = 0 gives C1, Client
            // 1, Rue 1, Oran and 100.00, r = 59 gives C60 and 6000.00.
            items << new QStandardItem(QStringLiteral("C%1").arg(r + 1)) << new QStandardItem(QStringLiteral("Client %1").arg(r + 1))
                  << new QStandardItem(QStringLiteral("Rue %1").arg(r + 1)) << new QStandardItem(QStringLiteral("Oran"))
                  << new QStandardItem(QStringLiteral("%1.00").arg((r + 1) * 100));
            // Only the amounts are aligned right. The report must pick this up from the cell, as
            // the first test reads it back on QRDBText4.
            items[4]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // appendRow hands the items over to the model, which deletes them.
            model.appendRow(items);
        }
        // The model goes in before the widths are set: without it the header has no sections, and
        // setColumnWidth would do nothing.
        view.setModel(&model);
        // A list shorter than the five columns leaves the remaining ones at the header's default
        // width, so a test counting pixels has to hide them.
        for (int c = 0; c < widths.size(); ++c)
            view.setColumnWidth(c, widths[c]);
    }
};

// Returns the text items whose element name starts with the prefix, in the page's own item order.
// The pointers lead into page.items, so they hold only as long as that page is alive and
// unchanged.
QList<const rpt::Item *> itemsStartingWith(const rpt::Page &page, const QString &prefix)
{
    QList<const rpt::Item *> out;
    // The loop must go by reference, since the address of each item is kept; a copy would leave
    // dangling pointers.
    for (const rpt::Item &it : page.items)
        if (it.kind == rpt::Item::Text && it.element.startsWith(prefix))
            out.append(&it);
    return out;
}

} // namespace

class RptDyn_ListTest : public ReportWindowTest {};

TEST_F(RptDyn_ListTest, PrintsTheVisibleColumnsInGridOrder)
{
    Grid g(3, {60, 200, 150, 100, 90});
    g.view.setColumnHidden(2, true);
    // moveSection takes visual positions, not column indexes. The order becomes 0, 4, 1, 2, 3 and,
    // with column 2 hidden, Code, Solde, Nom, Ville are left.
    g.view.horizontalHeader()->moveSection(4, 1);  // Solde shown second
    CompanyHeader.STATUT = QStringLiteral("STATION NAFTAL");
    TfrmRptDyn_List w;
    w.lTitle->caption = QStringLiteral("Listing des Clients");
    w.SourceGrid = &g.view;
    auto p = w.RptDyn_List->Prepare();
    ASSERT_EQ(p->pageCount(), 1);
    // This reference, like the item pointers taken from it below, leads into the current result of
    // Prepare. None of them may be used once p is assigned again at the end of the test.
    const rpt::Page &page = p->pages[0];
    EXPECT_EQ(page.orientation, QPageLayout::Portrait);

    QStringList titles;
    QList<qreal> lefts;
    for (const rpt::Item *it : itemsStartingWith(page, QStringLiteral("QRLabel"))) {
        titles << it->text;
        // Positions on the page include the 10 mm left margin; taking it off gives offsets within
        // the band.
        lefts << it->rect.left() - rpt::mmToPixels(10);
        EXPECT_TRUE(it->font.bold());
        EXPECT_EQ(it->font.pointSizeF(), 8);
    }
    EXPECT_EQ(titles, (QStringList{"Code", "Solde", "Nom", "Ville"}));
    // From 12 pixels, 10 between columns.
    EXPECT_EQ(lefts, (QList<qreal>{12, 82, 182, 392}));

    // Data elements keep the grid's column index in their names.
    EXPECT_EQ(p->texts(QStringLiteral("QRDBText0")), (QStringList{"C1", "C2", "C3"}));
    EXPECT_EQ(p->texts(QStringLiteral("QRDBText4")), (QStringList{"100.00", "200.00", "300.00"}));
    EXPECT_EQ(p->texts(QStringLiteral("QRDBText3")).first(), QStringLiteral("Oran"));
    // A hidden column gets no data element at all, rather than an empty one.
    EXPECT_TRUE(p->texts(QStringLiteral("QRDBText2")).isEmpty());
    const rpt::Item *solde = page.find(QStringLiteral("QRDBText4"));
    // The mask drops the vertical bits, so only the horizontal side is compared.
    EXPECT_EQ(solde->alignment & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
    EXPECT_EQ(solde->rect.width(), 90);

    EXPECT_EQ(page.texts(QStringLiteral("lStatut")), QStringList{QStringLiteral("STATION NAFTAL")});
    EXPECT_EQ(page.texts(QStringLiteral("lTitle")), QStringList{QStringLiteral("Listing des Clients")});
    // One empty string, not an empty list: the element is on the page but has no text.
    EXPECT_EQ(page.texts(QStringLiteral("lPeriode")), QStringList{QString()});
    EXPECT_EQ(page.texts(QStringLiteral("lInfos")), QStringList{QStringLiteral("Quillon 6 - v. Tarvik v. 1.0.0.1")});
    EXPECT_EQ(page.texts(QStringLiteral("SysPgNumber")), QStringList{QStringLiteral("1")});
    // The grey title box runs the width of the detail band, behind the titles.
    const rpt::Item *shape = page.find(QStringLiteral("HeaderShape"));
    // 195 mm at 96 pixels an inch is 737.008, hence the tolerance.
    EXPECT_NEAR(shape->rect.width(), 737, 0.01);
    EXPECT_EQ(shape->brush.color(), QColor(242, 242, 242));
    // Subtracting the start of the list turns each pointer into an index. Items are painted in
    // list order, so the box needs the lower index to stay behind the text.
    EXPECT_LT(shape - page.items.data(), page.find(QStringLiteral("lStatut")) - page.items.data());

    // A second run does not build the columns again.
    p = w.RptDyn_List->Prepare();
    // Columns built twice would give eight titles here.
    EXPECT_EQ(itemsStartingWith(p->pages[0], QStringLiteral("QRLabel")).size(), 4);
}

TEST_F(RptDyn_ListTest, TurnsLandscapeWhenTheWholePrintedWidthPassesTheBand)
{
    // The 737 pixels of the band hold the 12-pixel offset, the columns and the 10 pixels
    // between each two of them: 12 + 695 + 3 x 10.
    struct Case { QList<int> widths; QPageLayout::Orientation expected; };
    // Widths of 695 need 737 pixels and just fit; one more pixel makes 738 and turns the page. The
    // last case sums to exactly 737 without the offset and gaps, but needs 779 with them.
    const Case cases[] = {
        {{200, 200, 200, 95}, QPageLayout::Portrait},
        {{200, 200, 200, 96}, QPageLayout::Landscape},
        {{200, 200, 200, 137}, QPageLayout::Landscape},  // the columns alone would fit
    };
    for (const Case &c : cases) {
        Grid g(2, c.widths);
        // The fifth column has no width in the cases, and its default one would upset the sums.
        g.view.setColumnHidden(4, true);
        // Each case needs a new report window, because a report that has run once keeps the
        // columns it built.
        TfrmRptDyn_List w;
        w.SourceGrid = &g.view;
        auto p = w.RptDyn_List->Prepare();
        EXPECT_EQ(p->pages[0].orientation, c.expected);
        // The title box and the centred texts follow the page.
        const qreal band = c.expected == QPageLayout::Portrait ? rpt::mmToPixels(195) : rpt::mmToPixels(282);
        EXPECT_NEAR(p->pages[0].find(QStringLiteral("HeaderShape"))->rect.width(), band, 0.01);
        // The centre is measured from the paper's edge: 10 + 195 / 2 = 107.5 mm in portrait, 10 +
        // 282 / 2 = 151 mm in landscape.
        EXPECT_NEAR(p->pages[0].find(QStringLiteral("lTitle"))->rect.center().x(), rpt::mmToPixels(10) + band / 2, 0.01);
    }
}

namespace {

// A grid of `columns` columns: text columns ("Nom 3") and amount columns ("1 234 567.89")
// in turn, each `width` pixels wide, as the console shows a wide table.
struct WideGrid {
    QStandardItemModel model;
    QTableView view;
    WideGrid(int columns, int width, int rows)
    {
        QStringList titles;
        for (int c = 0; c < columns; ++c)
            titles << (c % 2 ? QStringLiteral("Montant %1").arg(c) : QStringLiteral("Libellé %1").arg(c));
        model.setHorizontalHeaderLabels(titles);
        for (int r = 0; r < rows; ++r) {
            QList<QStandardItem *> items;
            for (int c = 0; c < columns; ++c) {
                auto *item = new QStandardItem(c % 2 ? amount(r, c) : QStringLiteral("Station de service %1").arg(r + 1));
                if (c % 2)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                items << item;
            }
            model.appendRow(items);
        }
        view.setModel(&model);
        for (int c = 0; c < columns; ++c)
            view.setColumnWidth(c, width);
    }
    // The middle group is the column times 37, padded to three digits: row 0, column 1 gives "1
    // 037 572.50", row 2, column 13 gives "3 481 572.50". The amounts of the cells all differ, so
    // finding one in a PDF points to a single cell.
    static QString amount(int row, int column) { return QStringLiteral("%1 %2 572.50").arg(row + 1).arg(column * 37 % 1000, 3, 10, QChar('0')); }
};

// What the prepared page holds past the band's right edge, by element name.
QStringList pastTheBand(const rpt::Page &page, qreal band)
{
    QStringList out;
    for (const rpt::Item &it : page.items)
        if (it.kind == rpt::Item::Text && it.rect.right() > rpt::mmToPixels(10) + band + 0.5)
            out << it.element;
    return out;
}

} // namespace

TEST_F(RptDyn_ListTest, AListWiderThanLandscapeFitsAndItsAmountsPrintWhole)
{
    // The index list's columns (730 pixels) turn the page; a table of the console's width
    // (14 columns of 150 pixels) is made to fit the landscape page.
    struct Case { int columns, width; QList<int> widths; };
    // With offset and gaps, the first case needs 730 + 12 + 60 = 802 pixels: too wide for
    // portrait, within the 1065.8 of landscape. The second needs 2100 + 12 + 130 = 2242, so its
    // columns have to shrink. The zero width of the first case is replaced by the seven listed
    // ones.
    const Case cases[] = {{7, 0, {80, 200, 60, 100, 100, 80, 110}}, {14, 150, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.columns);
        WideGrid g(c.columns, c.width, 3);
        for (int i = 0; i < c.widths.size(); ++i)
            g.view.setColumnWidth(i, c.widths[i]);
        TfrmRptDyn_List w;
        w.lTitle->caption = QStringLiteral("Listing des index");
        w.SourceGrid = &g.view;
        auto p = w.RptDyn_List->Prepare();
        ASSERT_EQ(p->pageCount(), 1);
        EXPECT_EQ(p->pages[0].orientation, QPageLayout::Landscape);
        EXPECT_EQ(pastTheBand(p->pages[0], rpt::mmToPixels(282)), QStringList());

        const QString pdf = folder.file(QStringLiteral("wide%1.pdf").arg(c.columns));
        ASSERT_TRUE(rpt::exportPdf(*p, pdf));
        const QString text = pdfText(pdf);
        // Amounts stand in the odd columns. Each must turn up unbroken in the extracted text, so
        // one split over two lines would fail.
        for (int r = 0; r < 3; ++r)
            for (int col = 1; col < c.columns; col += 2)
                EXPECT_TRUE(text.contains(WideGrid::amount(r, col))) << WideGrid::amount(r, col).toStdString() << "\n"
                                                                     << text.toStdString();
        // The last column's title is there too.
        EXPECT_TRUE(text.contains(g.model.horizontalHeaderItem(c.columns - 1)->text())) << text.toStdString();
        test::pdfShot(pdf, QStringLiteral("wide%1").arg(c.columns));
    }
}

TEST_F(RptDyn_ListTest, WideListingPrintsOnLandscapePaper)
{
    // 870 pixels of columns: landscape. Rows of a 14-pixel font are 24 pixels high; between
    // the 99-pixel page header and the 24-pixel page footer a landscape page holds 621.5
    // pixels of rows (210 mm less 13 mm of margins): 25 rows a page.
    Grid g(60, {200, 200, 200, 150, 120});
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(14);
    g.view.setFont(f);
    CompanyHeader.STATUT = QStringLiteral("SARL STATION DES ROSES");
    TfrmRptDyn_List w;
    w.lTitle->caption = QStringLiteral("Listing des Clients");
    w.SourceGrid = &g.view;
    auto p = w.RptDyn_List->Prepare();
    // 621.5 / 24 leaves room for 25 whole rows, so 60 rows fall into pages of 25, 25 and 10.
    ASSERT_EQ(p->pageCount(), 3);
    EXPECT_EQ(p->pages[2].orientation, QPageLayout::Landscape);
    EXPECT_EQ(p->pages[0].texts(QStringLiteral("QRDBText1")).size(), 25);
    EXPECT_EQ(p->pages[2].texts(QStringLiteral("QRDBText1")).size(), 10);

    const QString pdf = folder.file(QStringLiteral("clients.pdf"));
    ASSERT_TRUE(rpt::exportPdf(*p, pdf));
    const QString infoText = pdfInfo(pdf);
    EXPECT_TRUE(infoText.contains(QRegularExpression(QStringLiteral("Page size:\\s+842 x 595 pts")))) << infoText.toStdString();
    EXPECT_TRUE(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))));
    const QString text = pdfText(pdf);
    // Once per page: the header repeats on all three.
    EXPECT_EQ(text.count(QStringLiteral("SARL STATION DES ROSES")), 3);
    EXPECT_EQ(text.count(QStringLiteral("Listing des Clients")), 3);
    // The pattern allows only spaces between the words, so the titles have to share one line of
    // text; the same goes for the row below.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Code +Nom +Adresse +Ville +Solde"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("C60 +Client 60 +Rue 60 +Oran +6000.00"))));

    // The last page alone through the printer: landscape paper too.
    const QString printed = folder.file(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    rpt::PrinterSettings last;
    // Page numbers count from 1 here, so 3 means pages[2], which holds rows 51 to 60.
    last.firstPage = last.lastPage = 3;
    ASSERT_TRUE(rpt::printPages(*p, printer, last));
    const QString printedInfo = pdfInfo(printed);
    EXPECT_TRUE(printedInfo.contains(QRegularExpression(QStringLiteral("Page size:\\s+842 x 595 pts")))) << printedInfo.toStdString();
    EXPECT_TRUE(printedInfo.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));
    const QString printedText = pdfText(printed);
    EXPECT_TRUE(printedText.contains(QStringLiteral("Client 60")));
    EXPECT_FALSE(printedText.contains(QStringLiteral("Client 50 ")));
    EXPECT_TRUE(printedText.contains(QStringLiteral("Client 51")));
    test::pdfShot(pdf, QStringLiteral("clients"));
}

TEST_F(RptDyn_ListTest, RowHeightFollowsTheTallestFont)
{
    Grid g(3, {80, 80, 80, 80, 80});
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(14);
    g.view.setFont(f);
    TfrmRptDyn_List w;
    w.SourceGrid = &g.view;
    auto p = w.RptDyn_List->Prepare();
    // The distance between the tops of two successive rows is the real row height, whatever the
    // offset of the text inside its band.
    const QList<const rpt::Item *> rows = p->pages[0].findAll(QStringLiteral("QRDBText1"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_NEAR(rows[1]->rect.top() - rows[0]->rect.top(), 24, 0.01);
    EXPECT_EQ(w.DetBand->height, 24);
}

TEST_F(RptDyn_ListTest, GridWithoutVisibleColumnsPrintsEmptyRows)
{
    Grid g(4, {80, 80, 80, 80, 80});
    // The model keeps its four rows; only the columns disappear, so the report still has records
    // to go through.
    for (int c = 0; c < 5; ++c)
        g.view.setColumnHidden(c, true);
    TfrmRptDyn_List w;
    w.SourceGrid = &g.view;
    auto p = w.RptDyn_List->Prepare();
    ASSERT_EQ(p->pageCount(), 1);
    EXPECT_EQ(p->pages[0].orientation, QPageLayout::Portrait);
    // The detail band's background, once per row.
    EXPECT_EQ(p->pages[0].findAll(QStringLiteral("DetBand")).size(), 4);
    EXPECT_TRUE(itemsStartingWith(p->pages[0], QStringLiteral("QRDBText")).isEmpty());
}

TEST_F(RptDyn_ListTest, PrintCommandAsksTheTitleAndPrintsToPdf)
{
    Grid g(40, {60, 200, 150, 100, 90});
    const QString pdf = folder.file(QStringLiteral("listing.pdf"));
    // Modal windows block the call that opens them, so their answers are registered beforehand, in
    // the order the windows appear: the title box, then the preview.
    Modal::answer(test::run([](QWidget *w) {
        auto *box = qobject_cast<QInputDialog *>(w);
        // An ASSERT inside a lambda leaves only the lambda, not the test, and compiles only
        // because the lambda returns nothing.
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Impression"));
        EXPECT_EQ(box->labelText(), QStringLiteral("Tapez le titre du rapport SVP"));
        EXPECT_EQ(box->textValue(), QStringLiteral("Listing des Clients"));
        box->setTextValue(QStringLiteral("Clients de Oran"));
        box->accept();
    }));
    Modal::answer(test::run([&](QWidget *w) {
        auto *f = qobject_cast<TfrmPreview *>(w);
        ASSERT_NE(f, nullptr);
        // The report's own title, whatever was typed.
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Listing des Etudiants  - 1 page"));
        // Registered before the click below, which does not return until the print dialog is
        // closed.
        Modal::answer(test::run([&](QWidget *d) {
            auto *dlg = qobject_cast<QPrintDialog *>(d);
            // The dialog's own printer is pointed at a file before the dialog is accepted, so the
            // test needs no real printer.
            dlg->printer()->setOutputFormat(QPrinter::PdfFormat);
            dlg->printer()->setOutputFileName(pdf);
            dlg->done(QDialog::Accepted);
        }));
        f->Print->click();
        f->close();
    }));
    PrintGridListing(nullptr, &g.view, QStringLiteral("Listing des Clients"));
    // The PDF is readable here because the preview printed it and was closed before the command
    // returned.
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Clients de Oran")));
    EXPECT_TRUE(text.contains(QStringLiteral("Client 40")));
    EXPECT_TRUE(text.contains(QStringLiteral("4000.00")));

    // Cancelling the box keeps the default title; without asking, the default is used.
    Modal::answer(test::run([](QWidget *w) {
        // Text is typed before the box is cancelled, to show that the edit is dropped and not
        // merely left unchanged.
        qobject_cast<QInputDialog *>(w)->setTextValue(QStringLiteral("autre"));
        qobject_cast<QDialog *>(w)->reject();
    }));
    Modal::answer(test::run([](QWidget *w) {
        auto *f = qobject_cast<TfrmPreview *>(w);
        // The pointer is only borrowed, so the pages are read before the window closes.
        auto *pages = f->QRPreview->QRPrinter().get();
        EXPECT_EQ(pages->texts(QStringLiteral("lTitle")).first(), QStringLiteral("Listing des Clients"));
        f->close();
    }));
    PrintGridListing(nullptr, &g.view, QStringLiteral("Listing des Clients"));
    Modal::answer(test::run([](QWidget *w) {
        auto *f = qobject_cast<TfrmPreview *>(w);
        EXPECT_EQ(f->QRPreview->QRPrinter()->texts(QStringLiteral("lTitle")).first(), QStringLiteral("Ventes de carburant"));
        // At 100 %, as the user sees it.
        f->resize(1100, 900);
        f->cmbZoom->setCurrentIndex(2);
        // Called by hand because setCurrentIndex signals no change when index 2 is already the
        // current one.
        f->cmbZoomChange(2);
        test::shot(f, QStringLiteral("listing.png"));
        f->close();
    }));
    // With false as the last argument no title box opens, so only the preview's answer is
    // registered for this call.
    PrintGridListing(nullptr, &g.view, QStringLiteral("Ventes de carburant"), false);
}
