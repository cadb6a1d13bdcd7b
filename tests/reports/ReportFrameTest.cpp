// What every report prints alike: company block, logo, document number, money text,
// document lines by their kind.
#include "ReportsTestSupport.h"

#include "reports/ReportWindow.h"

#include <QDateTime>
#include <QFile>
#include <QImage>

using namespace reports_test;

// Checks the helpers that reports share, against plain reports built on the spot and the global
// settings the fixture resets around each test. The company block and the logo change labels and
// images of a report, so they are called before Prepare and judged on the prepared page. Number,
// money and period texts are plain conversions. Document lines carry a running count from one call
// to the next, so the order of those calls is part of what is tested.
class ReportFrameTest : public ReportWindowTest {};

TEST_F(ReportFrameTest, CompanyBlockPrintsTheStoredTexts)
{
    // The tax number is left unset on purpose, to see what an empty value prints.
    CompanyHeader.STATUT = QStringLiteral("SARL STATION");
    CompanyHeader.ACTIVITE = QStringLiteral("Distribution de carburants");
    CompanyHeader.RC = QStringLiteral("R.C : 31/00-123456");
    CompanyHeader.RIB = QStringLiteral("R.I.B : 001 002");
    CompanyHeader.ADR = QStringLiteral("Route nationale 4");
    CompanyHeader.VILLE = QStringLiteral("Oran");
    CompanyHeader.TEL = QStringLiteral("041 00 00 00");
    CompanyHeader.FAX = QStringLiteral("041 11 11 11");
    rpt::Report r;
    rpt::Band *title = r.addBand(rpt::BandKind::Title, QStringLiteral("bdTitle"), 120);
    // The block finds its labels by these names, so a report gets the values for which it has a
    // label.
    for (const char *name : {"lEnt", "lblRC", "lblCB", "lblAdresse", "lblTEL", "lblFax", "lblMF"})
        title->addLabel(QLatin1String(name), {0, 0, 300, 16});
    FillCompanyBlock(r);
    auto p = r.Prepare();
    EXPECT_EQ(p->texts(QStringLiteral("lEnt")).first(), QStringLiteral("SARL STATION"));
    EXPECT_EQ(p->texts(QStringLiteral("lblRC")).first(), QStringLiteral("R.C : 31/00-123456"));
    EXPECT_EQ(p->texts(QStringLiteral("lblCB")).first(), QStringLiteral("R.I.B : 001 002"));
    // Address and town are joined by a comma after the caption. RC and RIB print as stored, since
    // their text already holds a caption.
    EXPECT_EQ(p->texts(QStringLiteral("lblAdresse")).first(), QStringLiteral("Adresse : Route nationale 4, Oran"));
    EXPECT_EQ(p->texts(QStringLiteral("lblTEL")).first(), QStringLiteral("Tél. : 041 00 00 00"));
    EXPECT_EQ(p->texts(QStringLiteral("lblFax")).first(), QStringLiteral("Fax  : 041 11 11 11"));
    // The label is still on the page, with an empty text; first() needs at least one entry.
    EXPECT_EQ(p->texts(QStringLiteral("lblMF")).first(), QString());
    EXPECT_EQ(CompanyName(), QStringLiteral("SARL STATION"));
}

TEST_F(ReportFrameTest, LogoFromTheConfiguration)
{
    rpt::Report r;
    rpt::Image *logo = r.addBand(rpt::BandKind::Title, QStringLiteral("bdTitle"), 100)->addImage(QStringLiteral("Logo"), {0, 0, 80, 60});
    // No value, then a missing file: no logo, no message.
    EXPECT_FALSE(LoadLogo(logo));
    EXPECT_FALSE(logo->enabled);
    folder.write(QStringLiteral("Tarvik.INI"), "[INFORMATIONS]\nLOGO=images\\absent.png\n");
    EXPECT_FALSE(LoadLogo(logo));
    // A disabled image leaves no item on the page, so no empty frame prints.
    EXPECT_EQ(r.Prepare()->pages[0].find(QStringLiteral("Logo")), nullptr);

    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(folder.file(QStringLiteral("logo.png"))));
    folder.write(QStringLiteral("Tarvik.INI"), "[INFORMATIONS]\nLOGO=logo.png\n");
    EXPECT_TRUE(LoadLogo(logo));
    EXPECT_TRUE(logo->enabled);
    // Looked up in lower case though added as "Logo": element names match whatever their case.
    const rpt::Item *it = r.Prepare()->pages[0].find(QStringLiteral("logo"));
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->kind, rpt::Item::Image);
    // The picture is 40 x 30, but the item keeps the 80 x 60 frame of the layout.
    EXPECT_EQ(it->rect.size(), QSizeF(80, 60));
    EXPECT_TRUE(Modal::history().isEmpty());
}

TEST_F(ReportFrameTest, EachDocumentPrintsTheLogoFileAsItIsThen)
{
    rpt::Report r;
    rpt::Image *logo = r.addBand(rpt::BandKind::Title, QStringLiteral("bdTitle"), 100)->addImage(QStringLiteral("Logo"), {0, 0, 80, 60});
    // Prepares the report afresh at each call and reads one pixel, which is enough as each picture
    // is of one colour. An invalid colour means no logo printed.
    const auto printed = [&] {
        const rpt::Item *it = r.Prepare()->pages[0].find(QStringLiteral("Logo"));
        return it ? it->image.pixelColor(0, 0) : QColor();
    };
    // Sets the file time explicitly, because two quick writes could otherwise carry the same time.
    // A failed ASSERT in here leaves the lambda, not the test.
    const auto save = [&](const QColor &colour, const QDateTime &stamp) {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(folder.file(QStringLiteral("logo.png"))));
        QFile f(folder.file(QStringLiteral("logo.png")));
        // The file must be open for its time to be set, and ReadWrite keeps the picture just
        // saved, where WriteOnly would empty it.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    };
    folder.write(QStringLiteral("Tarvik.INI"), "[INFORMATIONS]\nLOGO=logo.png\n");
    const QDateTime monday(QDate(2026, 7, 13), QTime(9, 0));
    save(Qt::red, monday);
    ASSERT_TRUE(LoadLogo(logo));
    EXPECT_EQ(printed(), QColor(Qt::red));
    // Loading again with the file unchanged must give the same picture.
    ASSERT_TRUE(LoadLogo(logo));
    EXPECT_EQ(printed(), QColor(Qt::red));

    // The picture replaced by another of the same size: the next document prints the new one.
    save(Qt::blue, monday.addSecs(60));
    ASSERT_TRUE(LoadLogo(logo));
    EXPECT_EQ(printed(), QColor(Qt::blue));

    // Removed, then named by the configuration no more: no logo either way.
    QFile::remove(folder.file(QStringLiteral("logo.png")));
    EXPECT_FALSE(LoadLogo(logo));
    EXPECT_FALSE(logo->enabled);
    // The file is put back first, so that the refusal comes from the empty setting and not from a
    // missing picture.
    save(Qt::green, monday.addSecs(120));
    folder.write(QStringLiteral("Tarvik.INI"), "[INFORMATIONS]\nLOGO=\n");
    EXPECT_FALSE(LoadLogo(logo));
}

TEST_F(ReportFrameTest, NumbersAndMoney)
{
    // The exercise year, not the document's date.
    EXPECT_EQ(DocumentNumber(QStringLiteral("000012")), QStringLiteral("000012/24"));
    EXPECT_EQ(MoneyText(Amount::fromText(u"1234.5")), QStringLiteral("1 234.50"));
    // The half cent is rounded away from zero, -1 234 567.555 to .56, unlike the line amounts of
    // the next test, which are cut.
    EXPECT_EQ(MoneyText(Amount::fromText(u"-1234567.555")), QStringLiteral("-1 234 567.56"));
    EXPECT_EQ(MoneyText(Amount()), QStringLiteral("0.00"));
    EXPECT_EQ(PeriodLine(QDate(2024, 3, 1), QDate(2024, 3, 31)), QStringLiteral("Période du 01/03/2024  au 31/03/2024"));
}

TEST_F(ReportFrameTest, DocumentLinesByKind)
{
    // One object for the whole document, as it holds the line count.
    DocumentLines lines;
    int asked = 0;
    // Counts its calls, to show when a subtotal is really worked out.
    auto subtotal = [&] {
        ++asked;
        return Amount::fromText(u"5501.25");
    };
    const auto a = lines.line(QStringLiteral("1"), QStringLiteral("  Huile moteur "), Amount::fromText(u"2.75"),
                              Amount::fromText(u"333.33"), subtotal);
    EXPECT_EQ(a.kind, DocumentLines::Priced);
    EXPECT_EQ(a.number, QStringLiteral("1"));
    EXPECT_EQ(a.designation, QStringLiteral("Huile moteur"));
    // 2.75 x 333.33 = 916.6575, cut to 916.65
    EXPECT_EQ(a.amount, QStringLiteral("916.65"));
    EXPECT_EQ(a.unitPrice, QStringLiteral("333.33"));

    // A text line keeps its designation but takes no number and shows no amount, even though zero
    // values are passed.
    const auto t = lines.line(QStringLiteral("2"), QStringLiteral("Livraison du mois "), Amount(), Amount(), subtotal);
    EXPECT_EQ(t.kind, DocumentLines::Text);
    EXPECT_TRUE(t.number.isEmpty());
    EXPECT_TRUE(t.amount.isEmpty());
    const auto s = lines.line(QStringLiteral("5"), QStringLiteral("Sous-total"), Amount(), Amount(), subtotal);
    EXPECT_EQ(s.kind, DocumentLines::Subtotal);
    EXPECT_EQ(s.amount, QStringLiteral("5 501.25"));
    EXPECT_TRUE(s.number.isEmpty());
    // The function was handed to three lines by now and called for the subtotal alone, so a costly
    // sum is not made for the others.
    EXPECT_EQ(asked, 1);
    // An unknown code gives a blank line even when it comes with a text, a quantity and a price.
    const auto o = lines.line(QStringLiteral("9"), QStringLiteral("x"), Amount(1), Amount(1), subtotal);
    EXPECT_EQ(o.kind, DocumentLines::Other);
    EXPECT_TRUE(o.designation.isEmpty());

    // The priced line after them continues the count; a new report starts again.
    EXPECT_EQ(lines.line(QStringLiteral("1"), QStringLiteral("b"), Amount(1), Amount(1)).number, QStringLiteral("2"));
    lines.restart();
    EXPECT_EQ(lines.line(QStringLiteral("1"), QStringLiteral("c"), Amount(1), Amount(1)).number, QStringLiteral("1"));
}
