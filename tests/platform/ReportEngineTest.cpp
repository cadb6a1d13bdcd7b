// The report engine: bands laid out over pages, sums, masks, events, the page model.
#include "controls/QRRoundRect.h"
#include "platform/report/Report.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/ReportPainter.h"
#include "support/TestSupport.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rpt;

// Readable failures.
void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A4 portrait, 10 mm margins: the body runs from 37.80 to 1084.72 report pixels.
// With a 50 pixel page header, a 60 pixel title (first page) and a 30 pixel page footer,
// 20 pixel rows fit 45 on the first page (906.9 pixels) and 48 on the next (966.9).
struct Synthetic {
    // The bands live in report, while rows is a separate member that the report reaches through
    // its address, so both have to exist for as long as run() may be called.
    Report report{QStringLiteral("rptTest")};
    MemoryDataSource rows{{QStringLiteral("NAME"), QStringLiteral("MT")}};
    // These pointers come from addBand and are never deleted here. They stay set after
    // construction so that a test can change a band, such as keepWithLastRows on the summary, and
    // run the report again.
    Band *pageHeader, *title, *detail, *summary, *pageFooter;
    Expr *total;

    // Builds a report over n records. Record i has the amount i x 1000 plus a half, stored as
    // text, so the printed total is 1000 x n(n+1)/2 + n/2. For n = 60 that is 1 830 030.00. With n
    // = 0 the source stays empty but the bands are all there.
    explicit Synthetic(int n)
    {
        for (int i = 1; i <= n; ++i)
            rows.append({QStringLiteral("row %1").arg(i), QStringLiteral("%1.5").arg(i * 1000)});
        report.ReportTitle = QStringLiteral("Essai");
        report.dataSource = &rows;
        pageHeader = report.addBand(BandKind::PageHeader, QStringLiteral("pgHeader"), 50);
        pageHeader->addLabel(QStringLiteral("lHead"), {0, 0, 200, 20}, QStringLiteral("EN-TETE"));
        title = report.addBand(BandKind::Title, QStringLiteral("bdTitle"), 60);
        title->addLabel(QStringLiteral("lTitle"), {0, 0, 300, 30}, QStringLiteral("TITRE"));
        detail = report.addBand(BandKind::Detail, QStringLiteral("DetBand"), 20);
        detail->addDBText(QStringLiteral("dbName"), {0, 0, 200, 18}, QStringLiteral("NAME"));
        detail->addDBText(QStringLiteral("dbMt"), {300, 0, 200, 18}, QStringLiteral("MT"), QStringLiteral("### ### ### ##0.00"));
        summary = report.addBand(BandKind::Summary, QStringLiteral("bdSummary"), 40);
        total = summary->addExpr(QStringLiteral("qrTotal"), {300, 0, 200, 18}, QStringLiteral("SUM(MT)"),
                                 QStringLiteral("### ### ### ##0.00"));
        pageFooter = report.addBand(BandKind::PageFooter, QStringLiteral("pgFooter"), 30);
        // The label sits 5 pixels down in a 30 pixel band, and the position check of the footer
        // adds that offset.
        pageFooter->addSysData(QStringLiteral("SysPgNumber"), {300, 5, 100, 18}, SysData::PageOfPages);
    }
    // Lays the report out afresh on each call, from the bands and rows as they stand then. Sums
    // start over too, so one instance can be run several times with different settings.
    std::shared_ptr<PreparedReport> run() { return report.Prepare(); }
};

// Counts the dbName items on each page, one per printed detail band. A page without rows gives a 0
// instead of being left out, so the list is as long as the page count.
QList<int> rowsPerPage(const PreparedReport &p)
{
    QList<int> counts;
    for (const Page &page : p.pages)
        counts.append(int(page.findAll(QStringLiteral("dbName")).size()));
    return counts;
}

} // namespace

// Each case pins one rule of the masks: a 0 forces a digit and a # drops an empty one, a comma or
// a space in the mask groups by spaces, and semicolons split the mask into positive, negative and
// zero parts.
TEST(ReportMask, NumbersThroughMasks)
{
    struct Case { const char *value; const char *mask; const char *expected; };
    // The parts after a semicolon replace the default sign handling: -3 under "0.00;(0.00)" gives
    // "(3.00)" without a minus. A mask shorter than the number does not cut it, so 1500 under "##0
    // DA" keeps its four digits.
    const Case cases[] = {
        {"1234.5", "### ### ### ##0.00", "1 234.50"},
        {"0", "### ### ### ##0.00", "0.00"},
        {"-1234567.891", "### ### ### ##0.00", "-1 234 567.89"},
        {"999999999999.99", "### ### ### ##0.00", "999 999 999 999.99"},
        {"1234.5", "#,##0.00", "1 234.50"},
        {"12.345", "0.0", "12.3"},
        {"12", "000", "012"},
        {"0.5", "#.##", ".5"},
        {"7", "0.##", "7"},
        {"-3", "0.00;(0.00)", "(3.00)"},
        {"0", "0.00;-0.00;'-'", "-"},
        {"1500", "##0 DA", "1500 DA"},
    };
    // The value and mask are added to the message because the loop goes on after a mismatch, and
    // the line number alone would not tell which case failed.
    for (const Case &c : cases)
        EXPECT_EQ(FormatMask(Amount::fromText(QString::fromLatin1(c.value)), QString::fromLatin1(c.mask)),
                  QString::fromUtf8(c.expected)) << c.value << " " << c.mask;
    // In these masks mm is the month and nn the minutes: 7 March at 9:05 shows 03 in the date and
    // 05 in the time.
    EXPECT_EQ(FormatDateMask(QDateTime(QDate(2024, 3, 7), QTime(9, 5)), QStringLiteral("dd/mm/yyyy hh:nn")),
              QStringLiteral("07/03/2024 09:05"));
}

// Covers the plain flow over three pages: which bands repeat, how many rows a page takes, and
// where each band lands.
TEST(ReportLayout, ManyRowsBreakPagesWithHeaderOnEach)
{
    Synthetic s(100);
    auto p = s.run();
    ASSERT_EQ(p->pageCount(), 3);
    // The title takes 60 pixels from the first page alone, hence 45 rows there against 48 on the
    // second. The 7 rows left over share the third page with the summary.
    EXPECT_EQ(rowsPerPage(*p), (QList<int>{45, 48, 7}));
    EXPECT_EQ(p->texts(QStringLiteral("lHead")).size(), 3);
    EXPECT_EQ(p->texts(QStringLiteral("lTitle")).size(), 1);
    // The first page already shows the total of 3, which is known only once the last row and the
    // summary have been placed.
    EXPECT_EQ(p->texts(QStringLiteral("SysPgNumber")), (QStringList{"1/3", "2/3", "3/3"}));
    // 1000.5 + 2000.5 + ... + 100000.5 = 1000 x 5050 + 50
    EXPECT_EQ(p->texts(QStringLiteral("qrTotal")), QStringList{QStringLiteral("5 050 050.00")});
    // The list is counted from 0, so at(1) is the second record: 2000.5 padded to two decimals and
    // grouped.
    EXPECT_EQ(p->texts(QStringLiteral("dbMt")).at(1), QStringLiteral("2 000.50"));

    // Bands sit where the rules put them: the page header at the top margin, the title
    // under it on the first page, the first row under the title, the footer at the bottom.
    const Page &first = p->pages[0];
    EXPECT_NEAR(first.find(QStringLiteral("lHead"))->rect.top(), mmToPixels(10), 0.01);
    EXPECT_NEAR(first.find(QStringLiteral("lTitle"))->rect.top(), mmToPixels(10) + 50, 0.01);
    // 110 is the 50 pixel page header plus the 60 pixel title.
    EXPECT_NEAR(first.find(QStringLiteral("dbName"))->rect.top(), mmToPixels(10) + 110, 0.01);
    EXPECT_NEAR(first.find(QStringLiteral("dbName"))->rect.left(), mmToPixels(10), 0.01);
    // Measured from the bottom: the page ends 10 mm above the paper's edge, the footer starts 30
    // pixels higher, and its label is 5 pixels inside it.
    EXPECT_NEAR(first.find(QStringLiteral("SysPgNumber"))->rect.top(), mmToPixels(297 - 10) - 30 + 5, 0.01);
    // The second page has no title, so its first row comes directly under the 50 pixel header.
    EXPECT_NEAR(p->pages[1].find(QStringLiteral("dbName"))->rect.top(), mmToPixels(10) + 50, 0.01);
    EXPECT_EQ(first.find(QStringLiteral("dbName"))->band, QStringLiteral("DetBand"));
}

// An empty source prints a page by default, with a sum of zero and not a blank. Turning
// printIfEmpty off on the report gives a result with no pages at all, which callers must expect.
TEST(ReportLayout, NoRowsStillPrintsOnePageWithSummary)
{
    Synthetic s(0);
    auto p = s.run();
    ASSERT_EQ(p->pageCount(), 1);
    EXPECT_EQ(p->texts(QStringLiteral("lHead")).size(), 1);
    EXPECT_EQ(p->texts(QStringLiteral("qrTotal")), QStringList{QStringLiteral("0.00")});
    EXPECT_EQ(p->texts(QStringLiteral("SysPgNumber")), QStringList{QStringLiteral("1/1")});

    s.report.printIfEmpty = false;
    EXPECT_EQ(s.run()->pageCount(), 0);
}

TEST(ReportLayout, OneRow)
{
    Synthetic s(1);
    auto p = s.run();
    ASSERT_EQ(p->pageCount(), 1);
    EXPECT_EQ(p->texts(QStringLiteral("dbName")), QStringList{QStringLiteral("row 1")});
    EXPECT_EQ(p->texts(QStringLiteral("qrTotal")), QStringList{QStringLiteral("1 000.50")});
}

// The second page has 966.9 pixels for rows and 48 of them use 960, so the 6.9 left cannot take
// the 40 pixel summary. Instead of printing the summary alone on a third page, the engine moves
// row 93 there with it.
TEST(ReportLayout, SummaryKeepsTheLastRowWithIt)
{
    // 93 rows fill two pages exactly; the summary does not fit under the last one.
    Synthetic s(93);
    auto p = s.run();
    ASSERT_EQ(p->pageCount(), 3);
    EXPECT_EQ(rowsPerPage(*p), (QList<int>{45, 47, 1}));
    EXPECT_EQ(p->pages[2].texts(QStringLiteral("dbName")), QStringList{QStringLiteral("row 93")});
    EXPECT_NEAR(p->pages[2].find(QStringLiteral("dbName"))->rect.top(), mmToPixels(10) + 50, 0.01);
    // 70 is the 50 pixel page header plus the one 20 pixel row carried over.
    EXPECT_NEAR(p->pages[2].find(QStringLiteral("qrTotal"))->rect.top(), mmToPixels(10) + 70, 0.01);
    EXPECT_EQ(p->pages[1].texts(QStringLiteral("qrTotal")).size(), 0);

    // Without the rule, row 93 goes back to the second page and the third holds the summary with
    // no row, which shows up as the 0 in the list.
    s.summary->keepWithLastRows = false;
    p = s.run();
    EXPECT_EQ(rowsPerPage(*p), (QList<int>{45, 48, 0}));
}

// Separates printing from counting: a record whose band is held back or switched off still goes
// into the report's sums.
TEST(ReportLayout, SuppressedAndDisabledBandsStillCount)
{
    Synthetic s(10);
    int seen = 0;
    // Even rows are suppressed; after the seventh record the band is switched off.
    s.detail->BeforePrint = [&](Band &b, bool &print) {
        ++seen;
        // Odd calls print and even ones do not. The seventh call both allows printing and disables
        // the band, and row 7 still comes out, so the switch takes effect from the next record.
        print = seen % 2 == 1;
        if (seen == 7)
            b.enabled = false;
    };
    auto p = s.run();
    // A disabled band gets no further BeforePrint, so records 8 to 10 pass without a call,
    // although the sum below includes them.
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(p->texts(QStringLiteral("dbName")), (QStringList{"row 1", "row 3", "row 5", "row 7"}));
    // Every record counts in the sum: 1000 x 55 + 10 x 0.5.
    EXPECT_EQ(p->texts(QStringLiteral("qrTotal")), QStringList{QStringLiteral("55 005.00")});
}

// Follows a master band whose event refills the source of its sub-detail, for masters with two,
// one and no children.
TEST(ReportLayout, SubDetailWithHeaderAndFooter)
{
    Report r;
    MemoryDataSource masters({QStringLiteral("ID"), QStringLiteral("LABEL")},
                             {{"1", "Gasoil"}, {"2", "Essence"}, {"3", "GPL"}});
    MemoryDataSource children({QStringLiteral("CPT"), QStringLiteral("L")});
    r.dataSource = &masters;
    Band *det = r.addBand(BandKind::Detail, QStringLiteral("bdType"), 30);
    det->addDBText(QStringLiteral("dbType"), {0, 0, 200, 20}, QStringLiteral("LABEL"));
    // This has to run before the sub-detail starts reading, since setRows replaces the children of
    // the previous master. The empty list for the last master matters as well: without it GPL
    // would find the rows of Essence.
    det->BeforePrint = [&](Band &, bool &) {
        // The master's band reopens the rows of its sub-detail, as the station reports do.
        const QString id = masters.text(QStringLiteral("ID"));
        if (id == QLatin1String("1"))
            children.setRows({{"P1", "100"}, {"P2", "250"}});
        else if (id == QLatin1String("2"))
            children.setRows({{"P3", "40"}});
        else
            children.setRows({});
    };
    Band *sub = r.addSubDetail(QStringLiteral("bdCpt"), 20, &children, det);
    sub->addDBText(QStringLiteral("dbCpt"), {0, 0, 100, 18}, QStringLiteral("CPT"));
    sub->addHeader(QStringLiteral("bdCptHead"), 20)->addLabel(QStringLiteral("lCptHead"), {0, 0, 100, 18}, QStringLiteral("Compteurs"));
    Band *foot = sub->addFooter(QStringLiteral("bdCptFoot"), 20);
    Expr *subTotal = foot->addExpr(QStringLiteral("qrSubTotal"), {0, 0, 100, 18}, QStringLiteral("SUM(L)"), QStringLiteral("0"));
    // Ties the sum to the rows of the sub-detail. The COUNT in the summary has no master and so
    // counts the report's own records, giving 3.
    subTotal->master = sub;
    // Clears the sum once the footer has printed. Otherwise the second footer would show 390, the
    // 350 of Gasoil plus the 40 of Essence.
    subTotal->resetAfterPrint = true;
    Band *summary = r.addBand(BandKind::Summary, QStringLiteral("bdSummary"), 20);
    summary->addExpr(QStringLiteral("qrCount"), {0, 0, 100, 18}, QStringLiteral("COUNT"));

    auto p = r.Prepare();
    // GPL has no children, so its header and footer are left out and its label is followed
    // directly by the final count.
    EXPECT_EQ(p->allTexts(), (QStringList{"Gasoil", "Compteurs", "P1", "P2", "350", "Essence", "Compteurs", "P3", "40",
                                          "GPL", "3"}));

    // This flag is the sub-detail's own, separate from the report's flag of the same name. The
    // first nine texts belong to Gasoil and Essence, so mid(9) starts at GPL, which now gets a
    // header and a sum of 0.
    sub->printIfEmpty = true;
    p = r.Prepare();
    EXPECT_EQ(p->allTexts().mid(9), (QStringList{"GPL", "Compteurs", "0", "3"}));
}

// Here the lines come from a counter in place of a data source, with the same header and footer
// rules as for a sub-detail with rows.
TEST(ReportLayout, SubDetailAsksForItsRowsWithoutADataSource)
{
    // Per fuel, as many shift lines as the fuel's count: the sub-detail's OnNeedData
    // answers until it has served them; a fuel without lines prints no header or footer.
    Report r;
    MemoryDataSource fuels({QStringLiteral("LABEL"), QStringLiteral("N")}, {{"Gasoil", "3"}, {"GPL", "0"}, {"Essence", "1"}});
    r.dataSource = &fuels;
    Band *det = r.addBand(BandKind::Detail, QStringLiteral("bdCarb"), 20);
    det->addDBText(QStringLiteral("dbCarb"), {0, 0, 100, 18}, QStringLiteral("LABEL"));
    int served = 0;
    Band *sub = r.addSubDetail(QStringLiteral("bdShift"), 20, nullptr, det);
    Label *shift = sub->addLabel(QStringLiteral("lShift"), {0, 0, 100, 18});
    // Asked once before each line and once more to end the list. For a count of 3, served goes 0,
    // 1, 2 and yields three lines, then 3 < 3 is false. The caption is set here, ahead of the
    // printing of the line it belongs to.
    sub->OnNeedData = [&](Band &, bool &more) {
        more = served < fuels.text(QStringLiteral("N")).toInt();
        if (more)
            shift->caption = QStringLiteral("Brigade %1").arg(++served);
    };
    // The counter starts again with each fuel. Without this, Gasoil would leave it at 3 and
    // Essence, with a count of 1, would get no line.
    det->BeforePrint = [&](Band &, bool &) { served = 0; };
    sub->addHeader(QStringLiteral("bdShiftHead"), 20)->addLabel(QStringLiteral("lHead"), {0, 0, 100, 18}, QStringLiteral("Brigades"));
    Expr *count = sub->addFooter(QStringLiteral("bdShiftFoot"), 20)->addExpr(QStringLiteral("qrCount"), {0, 0, 100, 18}, QStringLiteral("COUNT"));
    // Makes COUNT follow the lines served by the event, and the reset below keeps the 3 of Gasoil
    // out of the count for Essence.
    count->master = sub;
    count->resetAfterPrint = true;
    auto p = r.Prepare();
    EXPECT_EQ(p->allTexts(), (QStringList{"Gasoil", "Brigades", "Brigade 1", "Brigade 2", "Brigade 3", "3", "GPL", "Essence",
                                          "Brigades", "Brigade 1", "1"}));
    // Printed when empty: the header and a footer counting none.
    sub->printIfEmpty = true;
    // Gasoil gives six texts, its label, the header, three lines and the count, so the three texts
    // from index 6 are those of GPL.
    p = r.Prepare();
    EXPECT_EQ(p->allTexts().mid(6, 3), (QStringList{"GPL", "Brigades", "0"}));
}

namespace {

// The whole set of bands at once: title, page header, detail, a sub-detail of two readings
// per record with its header and footer, summary and page footer. Every band is 20 pixels
// high but the page header (50), the title (60), the summary (40) and the page footer (30):
// 45 bands fit on the first page (906.9 pixels), 48 on the next ones (966.9).
struct WithSubDetail {
    Report report{QStringLiteral("rptSub")};
    MemoryDataSource rows{{QStringLiteral("NAME"), QStringLiteral("MT")}};
    MemoryDataSource readings{{QStringLiteral("CPT"), QStringLiteral("L")}};

    // Builds n records whose amounts are 1 to n, so 30 records sum to 465. The detail event refers
    // to this object's own rows and readings, so the report must be run while the object is still
    // in place.
    explicit WithSubDetail(int n)
    {
        for (int i = 1; i <= n; ++i)
            rows.append({QStringLiteral("row %1").arg(i), QString::number(i)});
        report.dataSource = &rows;
        report.addBand(BandKind::PageHeader, QStringLiteral("pgHeader"), 50)
            ->addLabel(QStringLiteral("lHead"), {0, 0, 200, 20}, QStringLiteral("EN-TETE"));
        report.addBand(BandKind::Title, QStringLiteral("bdTitle"), 60)
            ->addLabel(QStringLiteral("lTitle"), {0, 0, 300, 30}, QStringLiteral("TITRE"));
        Band *det = report.addBand(BandKind::Detail, QStringLiteral("DetBand"), 20);
        det->addDBText(QStringLiteral("dbName"), {0, 0, 200, 18}, QStringLiteral("NAME"));
        det->BeforePrint = [this](Band &, bool &) {
            // Drops the four characters of "row ", so that "row 19" yields "19" and its readings
            // are named m19-c1 and m19-c2. The names show which record a line belongs to when a
            // page breaks between them.
            const QString name = rows.text(QStringLiteral("NAME")).mid(4);
            // The lengths 10 and 5 make every subtotal 15. A sum that leaked from one record to
            // the next would show 30 instead.
            readings.setRows({{QStringLiteral("m%1-c1").arg(name), QStringLiteral("10")},
                              {QStringLiteral("m%1-c2").arg(name), QStringLiteral("5")}});
        };
        Band *sub = report.addSubDetail(QStringLiteral("bdCpt"), 20, &readings, det);
        sub->addDBText(QStringLiteral("dbCpt"), {0, 0, 100, 18}, QStringLiteral("CPT"));
        sub->addHeader(QStringLiteral("bdCptHead"), 20)->addLabel(QStringLiteral("lCptHead"), {0, 0, 100, 18}, QStringLiteral("Compteurs"));
        Expr *subTotal = sub->addFooter(QStringLiteral("bdCptFoot"), 20)
                             ->addExpr(QStringLiteral("qrSubTotal"), {0, 0, 100, 18}, QStringLiteral("SUM(L)"), QStringLiteral("0"));
        // With the sub-detail as master the sum adds the two readings. The SUM(MT) in the summary
        // stays on the main records, so a record counts once there however many readings it has.
        subTotal->master = sub;
        subTotal->resetAfterPrint = true;
        report.addBand(BandKind::Summary, QStringLiteral("bdSummary"), 40)
            ->addExpr(QStringLiteral("qrTotal"), {300, 0, 200, 18}, QStringLiteral("SUM(MT)"), QStringLiteral("### ### ### ##0.00"));
        report.addBand(BandKind::PageFooter, QStringLiteral("pgFooter"), 30)
            ->addSysData(QStringLiteral("SysPgNumber"), {300, 5, 100, 18}, SysData::PageOfPages);
    }
};

// The texts of a page between its page header and its page footer.
QStringList bodyTexts(const Page &page)
{
    // Keeps the order in which the items were laid out, so the first and last entries show where a
    // page break fell. Lines and fills are skipped because they carry no text of their own.
    QStringList out;
    for (const Item &it : page.items)
        if (it.kind == Item::Text && it.band != QLatin1String("pgHeader") && it.band != QLatin1String("pgFooter"))
            out.append(it.text);
    return out;
}

} // namespace

// Runs the same set of bands over 0, 1 and 30 records, from a page without details to breaks
// inside a record.
TEST(ReportLayout, SubDetailReportOverNoneOneAndManyRows)
{
    {
        WithSubDetail s(0);
        auto p = s.report.Prepare();
        ASSERT_EQ(p->pageCount(), 1);
        EXPECT_EQ(p->texts(QStringLiteral("lHead")).size(), 1);
        // With no record the detail event does not run, so no reading, sub-detail header or
        // subtotal appears between the title and the zero total.
        EXPECT_EQ(bodyTexts(p->pages[0]), (QStringList{"TITRE", "0.00"}));
        EXPECT_EQ(p->texts(QStringLiteral("SysPgNumber")), QStringList{QStringLiteral("1/1")});
    }
    {
        WithSubDetail s(1);
        auto p = s.report.Prepare();
        ASSERT_EQ(p->pageCount(), 1);
        // The page footer comes last in the item order, after the summary.
        EXPECT_EQ(p->allTexts(), (QStringList{"EN-TETE", "TITRE", "row 1", "Compteurs", "m1-c1", "m1-c2", "15", "1.00", "1/1"}));
    }
    {
        // 30 records of 5 bands each: 150 bands, 45 + 48 + 48 + 9 and the summary.
        WithSubDetail s(30);
        auto p = s.report.Prepare();
        ASSERT_EQ(p->pageCount(), 4);
        EXPECT_EQ(p->texts(QStringLiteral("lHead")).size(), 4);
        EXPECT_EQ(p->texts(QStringLiteral("lTitle")).size(), 1);
        EXPECT_EQ(p->texts(QStringLiteral("SysPgNumber")), (QStringList{"1/4", "2/4", "3/4", "4/4"}));
        const QStringList second = bodyTexts(p->pages[1]);
        // The first page's 45 bands are exactly nine records of five, so the second page opens on
        // record 10.
        EXPECT_EQ(second.first(), QStringLiteral("row 10"));
        // Records 10 to 18 use 45 of the 48 places. The last three take the row, the header and
        // the first reading of record 19.
        EXPECT_EQ(second.mid(second.size() - 3), (QStringList{"row 19", "Compteurs", "m19-c1"}));
        // The record's readings go on over the page break, under the page header.
        const QStringList third = bodyTexts(p->pages[2]);
        // The sub-detail header is not repeated after the break: the second reading of record 19
        // comes straight under the page header, followed by its subtotal.
        EXPECT_EQ(third.mid(0, 3), (QStringList{"m19-c2", "15", "row 20"}));
        // Two bands of record 19 and nine whole records make 47, leaving one place. The row of
        // record 29 takes it, and its readings start on the next page.
        EXPECT_EQ(third.last(), QStringLiteral("row 29"));
        EXPECT_NEAR(p->pages[2].find(QStringLiteral("dbCpt"))->rect.top(), mmToPixels(10) + 50, 0.01);
        EXPECT_EQ(bodyTexts(p->pages[3]), (QStringList{"Compteurs", "m29-c1", "m29-c2", "15", "row 30", "Compteurs", "m30-c1",
                                                       "m30-c2", "15", "465.00"}));
        // All thirty subtotals are 15, including those of records 19 and 29, so a page break
        // neither resets a sum nor counts a reading twice.
        EXPECT_EQ(p->texts(QStringLiteral("qrSubTotal")), QStringList(30, QStringLiteral("15")));
        EXPECT_EQ(p->texts(QStringLiteral("dbCpt")).size(), 60);
    }
}

// Two families, the first with two records, check that a footer prints at the change of family and
// again after the last record.
TEST(ReportLayout, GroupsPrintFootersWithTheRecordsTheyClose)
{
    Report r;
    MemoryDataSource rows({QStringLiteral("FAM"), QStringLiteral("MT")},
                          {{"A", "10"}, {"A", "5"}, {"B", "7"}});
    r.dataSource = &rows;
    Band *g = r.addGroup(QStringLiteral("bdFam"), 20, QStringLiteral("FAM"));
    g->addDBText(QStringLiteral("dbFam"), {0, 0, 100, 18}, QStringLiteral("FAM"));
    Band *det = r.addBand(BandKind::Detail, QStringLiteral("DetBand"), 20);
    det->addDBText(QStringLiteral("dbMt"), {0, 0, 100, 18}, QStringLiteral("MT"));
    // The footer is created as a band of its own and belongs to the group only through this
    // assignment.
    g->footer = r.addBand(BandKind::GroupFooter, QStringLiteral("bdFamFoot"), 20);
    g->footer->addDBText(QStringLiteral("dbFamFoot"), {0, 0, 100, 18}, QStringLiteral("FAM"));
    Expr *sum = g->footer->addExpr(QStringLiteral("qrFam"), {100, 0, 100, 18}, QStringLiteral("SUM(MT)"), QStringLiteral("0"));
    // Without the reset the footer of B would show 22, the 15 of A plus 7.
    sum->resetAfterPrint = true;
    auto p = r.Prepare();
    // The change of family is seen on the first B record, yet the footer before it still prints A
    // with 15. Its field and its sum both refer to the records being closed.
    EXPECT_EQ(p->allTexts(), (QStringList{"A", "10", "5", "A", "15", "B", "7", "B", "7"}));
}

// Checks that rows go down the left column, then the right, and that a new page starts when both
// are full.
TEST(ReportLayout, TwoColumnsFillLeftThenRight)
{
    Report r;
    MemoryDataSource rows({QStringLiteral("N")});
    for (int i = 1; i <= 100; ++i)
        rows.append({QString::number(i)});
    r.dataSource = &rows;
    r.columns = 2;
    r.columnSpace = 17;
    Band *det = r.addBand(BandKind::Detail, QStringLiteral("DetBand"), 20);
    det->addDBText(QStringLiteral("dbN"), {0, 0, 50, 18}, QStringLiteral("N"));
    // The body runs 1046.9 pixels: 52 rows a column.
    auto p = r.Prepare();
    ASSERT_EQ(p->pageCount(), 1);
    const QList<const Item *> items = p->pages[0].findAll(QStringLiteral("dbN"));
    ASSERT_EQ(items.size(), 100);
    const qreal left = mmToPixels(10);
    // The 190 mm between the margins, less the 17 pixel gap, is shared by two columns. The detail
    // band takes this width when the report is prepared.
    const qreal colWidth = (mmToPixels(190) - 17) / 2;
    EXPECT_NEAR(det->width(), colWidth, 0.01);
    EXPECT_NEAR(items[51]->rect.left(), left, 0.01);
    // Index 52 is the 53rd row, the first one past the 52 that the left column holds.
    EXPECT_EQ(items[52]->text, QStringLiteral("53"));
    EXPECT_NEAR(items[52]->rect.left(), left + colWidth + 17, 0.01);
    // The value named left serves as the top here because both margins are 10 mm and this report
    // has no header or title.
    EXPECT_NEAR(items[52]->rect.top(), left, 0.01);

    for (int i = 101; i <= 110; ++i)
        rows.append({QString::number(i)});
    // Preparing again reads the source from its start, with the ten added rows. One page holds 2 x
    // 52 = 104 rows, so row 105 opens the second.
    p = r.Prepare();
    ASSERT_EQ(p->pageCount(), 2);
    EXPECT_EQ(p->pages[1].texts(QStringLiteral("dbN")).first(), QStringLiteral("105"));
}

// Runs a report without a data source, with its records counted out by OnNeedData and its page
// turned by its own start event.
TEST(ReportLayout, EventsAndRunTimeChanges)
{
    Report r;
    QStringList order;
    bool needData = true;
    int served = 0;
    // The counter goes up before the detail band's BeforePrint reads it, so the first line says 1
    // and not 0. After the third record the event answers false and the report ends.
    r.OnNeedData = [&](Report &, bool &more) {
        more = needData && served < 3;
        if (more)
            ++served;
    };
    r.BeforePrint = [&](Report &rep, bool &) {
        order << "report";
        // The start event comes before the page is measured, so the landscape width reaches the
        // page size and the band width checked below.
        rep.orientation = QPageLayout::Landscape;
    };
    r.AfterPrint = [&](Report &) { order << "after"; };
    Band *det = r.addBand(BandKind::Detail, QStringLiteral("DetBand"), 20);
    Label *l = det->addLabel(QStringLiteral("lLine"), {0, 0, 100, 18});
    det->BeforePrint = [&](Band &, bool &) { l->caption = QStringLiteral("ligne %1").arg(served); };
    // Runs after the band's event has set the caption, and changes the text on its way to the
    // page.
    l->OnPrint = [&](TextElement &, QString &text) { text = text.toUpper(); };
    // Controls and bands are found by name without regard to case.
    EXPECT_EQ(r.find<Label>(QStringLiteral("LLINE")), l);
    EXPECT_EQ(r.band(QStringLiteral("detband")), det);

    auto p = r.Prepare();
    EXPECT_EQ(order, (QStringList{"report", "after"}));
    EXPECT_EQ(p->texts(QStringLiteral("lLine")), (QStringList{"LIGNE 1", "LIGNE 2", "LIGNE 3"}));
    ASSERT_EQ(p->pageCount(), 1);
    EXPECT_EQ(p->pages[0].orientation, QPageLayout::Landscape);
    EXPECT_NEAR(p->pages[0].size.width(), mmToPixels(297), 0.01);
    // Landscape paper is 297 mm wide, and 20 mm go to the two side margins.
    EXPECT_NEAR(det->width(), mmToPixels(297 - 20), 0.01);
}

TEST(ReportLayout, BandHeightAndColourSetWhileRunning)
{
    Report r;
    MemoryDataSource rows({QStringLiteral("N")}, {{"1"}, {"2"}, {"3"}});
    r.dataSource = &rows;
    Band *det = r.addBand(BandKind::Detail, QStringLiteral("DetBand"), 20);
    det->addDBText(QStringLiteral("dbN"), {0, 0, 50, 16}, QStringLiteral("N"));
    // Rows of 20, 30 and 40 pixels; the second one shaded.
    det->BeforePrint = [&](Band &b, bool &) {
        const int n = rows.text(QStringLiteral("N")).toInt();
        b.height = 10 * n + 10;
        // Both properties are set for every record because the band keeps its last values. An
        // invalid QColor means no fill, and without it the third row would keep the grey of the
        // second.
        b.color = n == 2 ? QColor(230, 230, 230) : QColor();
    };
    r.addBand(BandKind::Summary, QStringLiteral("bdSummary"), 20)->addLabel(QStringLiteral("lEnd"), {0, 0, 50, 16}, QStringLiteral("fin"));
    auto p = r.Prepare();
    const Page &page = p->pages[0];
    const qreal top = mmToPixels(10);
    const QList<const Item *> n = page.findAll(QStringLiteral("dbN"));
    ASSERT_EQ(n.size(), 3);
    EXPECT_NEAR(n[1]->rect.top(), top + 20, 0.01);
    // The rows start at 0, 20 and 50 pixels, and the summary at 20 + 30 + 40 = 90, so each height
    // applies to the record whose event set it.
    EXPECT_NEAR(n[2]->rect.top(), top + 50, 0.01);
    EXPECT_NEAR(page.find(QStringLiteral("lEnd"))->rect.top(), top + 90, 0.01);
    // The fill is a rectangle item that carries the name of the band. The unshaded rows leave no
    // such item, hence a single match.
    const QList<const Item *> shaded = page.findAll(QStringLiteral("DetBand"));
    ASSERT_EQ(shaded.size(), 1);
    EXPECT_EQ(shaded[0]->kind, Item::Rect);
    EXPECT_EQ(shaded[0]->brush.color(), QColor(230, 230, 230));
    EXPECT_NEAR(shaded[0]->rect.top(), top + 20, 0.01);
    EXPECT_NEAR(shaded[0]->rect.height(), 30, 0.01);
    EXPECT_NEAR(shaded[0]->rect.width(), mmToPixels(190), 0.01);
}

TEST(ReportLayout, FramesAndNewPages)
{
    Report r;
    MemoryDataSource rows({QStringLiteral("N")}, {{"1"}, {"2"}, {"3"}});
    r.dataSource = &rows;
    Band *det = r.addBand(BandKind::Detail, QStringLiteral("DetBand"), 20);
    Label *l = det->addLabel(QStringLiteral("lN"), {10, 2, 50, 16});
    l->frame.sides = Qt::LeftEdge | Qt::RightEdge;
    det->frame.sides = Qt::BottomEdge;
    det->frame.pen = QPen(Qt::black, 2);
    det->BeforePrint = [&](Band &b, bool &) {
        l->caption = rows.text(QStringLiteral("N"));
        // Assigned for each record, so the flag holds for the third alone. It is set before the
        // band is placed, and that same record moves to the new page.
        b.forceNewPage = rows.text(QStringLiteral("N")) == QLatin1String("3");
    };
    Band *sum = r.addBand(BandKind::Summary, QStringLiteral("bdSummary"), 20);
    sum->forceNewPage = true;
    sum->addLabel(QStringLiteral("lEnd"), {0, 0, 50, 16}, QStringLiteral("fin"));
    int afterPreview = 0;
    // An empty handler takes the prepared report in place of a preview window. Preview still calls
    // AfterPreview once and leaves the pages in QRPrinter.
    r.OnPreview = [](Report &, std::shared_ptr<PreparedReport>) {};
    r.AfterPreview = [&](Report &) { ++afterPreview; };
    r.Preview();
    EXPECT_EQ(afterPreview, 1);
    auto p = r.QRPrinter;
    ASSERT_EQ(p->pageCount(), 3);
    EXPECT_EQ(p->pages[0].texts(QStringLiteral("lN")), (QStringList{"1", "2"}));
    EXPECT_EQ(p->pages[1].texts(QStringLiteral("lN")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(p->pages[2].texts(QStringLiteral("lEnd")), QStringList{QStringLiteral("fin")});
    // Two sides of the label, the band's bottom rule.
    const QList<const Item *> lines = p->pages[1].findAll(QStringLiteral("lN"));
    // The text and the two sides drawn around it share the label's name, which makes three items,
    // with the text first.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1]->kind, Item::Line);
    EXPECT_NEAR(lines[1]->rect.left(), mmToPixels(10) + 10, 0.01);
    // The label starts at 10 and is 50 wide, so its right side is at 60.
    EXPECT_NEAR(lines[2]->rect.left(), mmToPixels(10) + 60, 0.01);
    const Item *rule = p->pages[1].find(QStringLiteral("DetBand"));
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->kind, Item::Line);
    // The third record is the first band on this page and there is no header, so its bottom edge
    // is 20 pixels under the margin.
    EXPECT_NEAR(rule->rect.top(), mmToPixels(10) + 20, 0.01);
    EXPECT_EQ(rule->pen.widthF(), 2);
}

// The report has neither a source nor an OnNeedData, and its detail band prints once.
TEST(ReportLayout, WrappedTextStretchesItsBand)
{
    Report r;
    Band *det = r.addBand(BandKind::Detail, QStringLiteral("DetBand"), 20);
    Label *l = det->addLabel(QStringLiteral("lLong"), {0, 0, 80, 18}, QStringLiteral("un texte bien trop long pour une ligne"));
    // One flag breaks the text into lines at the 80 pixel width and the other lets the box, and
    // with it the band, grow. If the text needed 54 pixels, the band would become 20 + 54 - 18 =
    // 56 high.
    l->wordWrap = l->autoStretch = true;
    det->addLabel(QStringLiteral("lNext"), {0, 0, 80, 18}, QString());
    Band *sum = r.addBand(BandKind::Summary, QStringLiteral("bdSummary"), 20);
    sum->addLabel(QStringLiteral("lEnd"), {0, 0, 80, 18}, QStringLiteral("fin"));
    auto p = r.Prepare();
    const Item *item = p->pages[0].find(QStringLiteral("lLong"));
    EXPECT_GT(item->rect.height(), 40);
    // The band grows by what the text needs beyond its 18 pixel box.
    EXPECT_NEAR(p->pages[0].find(QStringLiteral("lEnd"))->rect.top(), mmToPixels(10) + 20 + item->rect.height() - 18, 0.01);
}

// The corner ellipse is given in the units of Width and Height, while rect holds the printed box
// in pixels. The corners are scaled from the one to the other.
TEST(ReportRoundRect, CornersKeepTheirProportion)
{
    Report r;
    Band *b = r.addBand(BandKind::Title, QStringLiteral("bdTitle"), 100);
    auto *box = b->add<TQRRoundRect>(QStringLiteral("QRRoundRect1"));
    EXPECT_EQ(box->Width, 65);
    EXPECT_EQ(box->EllipseWidth, 40.0);
    box->Width = 100;
    box->Height = 40;
    box->EllipseWidth = 10;
    box->EllipseHeight = 10;
    // The width differs from the 100 above on purpose: an ellipse of 10 in 100 is a tenth, so 5 mm
    // of the 50 mm box. The height is 40 in both, so that side keeps its 10 units, a radius of 5
    // pixels.
    box->rect = QRectF(0, 0, mmToPixels(50), 40);
    box->Brush = QBrush(Qt::black);
    auto p = r.Prepare();
    const Item *it = p->pages[0].find(QStringLiteral("qrroundrect1"));
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->kind, Item::RoundRect);
    // The ellipse is 5 mm wide at 50 mm: Qt draws it with radii of 2.5 mm.
    EXPECT_NEAR(pixelsToMm(it->radii.width() * 2), 5.0, 1e-9);
    EXPECT_NEAR(it->radii.height(), 5.0, 1e-9);
    EXPECT_EQ(it->brush.color(), QColor(Qt::black));
}

// Sixty rows make two pages, 45 and 15. The checks read the text back out of the file, so they
// also show that the pages are written as text and not as pictures.
TEST(ReportPdf, WritesThePagesAsText)
{
    Synthetic s(60);
    auto p = s.run();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("essai.pdf"));
    ASSERT_TRUE(exportPdf(*p, pdf));
    const QString text = test::pdfText(pdf);
    EXPECT_EQ(text.count(QStringLiteral("EN-TETE")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("row 60")));
    EXPECT_TRUE(text.contains(QStringLiteral("60 000.50")));
    EXPECT_TRUE(text.contains(QStringLiteral("1 830 030.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("2/2")));
    // The extracted text has one form feed for each page.
    EXPECT_EQ(text.count(u'\f'), 2);

    // A report turned at run time prints on landscape paper.
    s.report.orientation = QPageLayout::Landscape;
    ASSERT_TRUE(exportPdf(*s.run(), pdf));
    const QString info = test::pdfInfo(pdf);
    // A4 on its side in points: 297 / 25.4 x 72 is about 842, and 210 mm gives 595. The second
    // export replaces the file of the first.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+842 x 595 pts")))) << info.toStdString();
}

class ReportPreviewTest : public test::WindowTest {};

// An exception in a report event is turned into an error box by Preview and does not reach the
// caller. The same report can then be previewed once the cause is gone.
TEST_F(ReportPreviewTest, AnErrorWhilePreparingShowsTheErrorBoxAndNoPreview)
{
    Report r;
    r.addBand(BandKind::Detail, QStringLiteral("DetBand"), 20);
    r.BeforePrint = [](Report &, bool &) { throw std::runtime_error("Table unknown F_CONS_CARB"); };
    bool previewed = false;
    r.OnPreview = [&](Report &, std::shared_ptr<PreparedReport>) { previewed = true; };
    // The answer is registered first because the error box opens during the call to Preview.
    Modal::answer(test::pressButton(QStringLiteral("OK")));
    r.Preview();
    EXPECT_FALSE(previewed);
    EXPECT_EQ(test::shownMessages(), QStringList{QStringLiteral("Table unknown F_CONS_CARB")});
    EXPECT_EQ(Modal::history().last().kind, QStringLiteral("error"));

    // With the failing event removed, the detail band prints once without any data, which gives
    // the single page expected below.
    r.BeforePrint = nullptr;
    r.Preview();
    EXPECT_TRUE(previewed);
    ASSERT_TRUE(r.QRPrinter);
    EXPECT_EQ(r.QRPrinter->pageCount(), 1);
}

// Paints a page into an image and reads single pixels back, to tie the coordinates of the page
// model to what is drawn.
TEST(ReportPainting, PaintsBoxesLinesAndTextWhereThePageModelSaysSo)
{
    Report r;
    // With no margins and the title as the first band, positions in the band are also pixel
    // positions in the image.
    r.leftMargin = r.topMargin = 0;
    Band *title = r.addBand(BandKind::Title, QStringLiteral("bdTitle"), 300);
    auto *box = title->add<TQRRoundRect>(QStringLiteral("rrBox"), QRectF(100, 100, 200, 100));
    box->Width = 200;
    box->Height = 100;
    box->EllipseWidth = box->EllipseHeight = 40;  // corners of radius 20
    box->Brush = QBrush(Qt::black);
    // The line runs through the middle of its box: top 250 and height 4 put it at 252, and the 2
    // pixel pen covers about 251 to 253.
    Shape *rule = title->addShape(QStringLiteral("shRule"), {0, 250, 400, 4}, Shape::HorLine);
    rule->pen = QPen(Qt::black, 2);
    Label *l = title->addLabel(QStringLiteral("lBig"), {400, 100, 300, 60}, QStringLiteral("FACTURE"));
    l->font.setPointSize(36);
    l->font.setBold(true);
    auto p = r.Prepare();

    QImage img(p->pages[0].size.toSize(), QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The braces end the painter before the image is read.
        QPainter painter(&img);
        paintPage(painter, p->pages[0], 1, 1);
    }
    // Takes a pixel as ink below a grey of 100, so the pale pixels of smoothed edges do not count.
    auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 100; };
    EXPECT_TRUE(dark(150, 150));
    // The corner's centre is at (120, 120), and this point is about 19.7 away, just inside the
    // radius of 20. With a radius of 40 the centre would be (140, 140) and the point, 47.6 away,
    // would be blank.
    EXPECT_TRUE(dark(110, 103));   // inside a corner of radius 20 (not 40)
    // About 25.5 from the centre of the corner, so outside the curve though inside the rectangle.
    EXPECT_FALSE(dark(102, 102));  // cut off by the rounding
    EXPECT_FALSE(dark(98, 150));
    EXPECT_TRUE(dark(200, 252));   // the rule across the band's middle
    EXPECT_FALSE(dark(200, 248));
    // 36 points of text: about 48 pixels high, drawn inside its box.
    int top = -1, bottom = -1;
    // The scan starts 10 pixels above the text box and ends 10 below it, so ink over the top edge
    // would be found and fail the check on top.
    for (int y = 90; y < 170; ++y)
        for (int x = 400; x < 700; ++x)
            if (dark(x, y)) {
                // Rows are read downwards, so the first dark one fixes top and the last one seen
                // is left in bottom. If nothing is drawn, top stays at -1 and the first check
                // fails.
                if (top < 0)
                    top = y;
                bottom = y;
            }
    EXPECT_GE(top, 100);
    // 36 points are 48 pixels, and 0.72 of that is about 35. The margin of 6 leaves room for
    // differences between fonts.
    EXPECT_NEAR(bottom - top, 35, 6);  // capital letters of 36 points: 0.72 em
}
