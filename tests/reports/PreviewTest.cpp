// The preview window: caption, navigation, page box, zoom kept in the configuration,
// printing through the print dialog.
#include "ReportsTestSupport.h"

#include "core/IniFile.h"
#include "reports/frmPreview.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTest>

using namespace reports_test;

namespace {

// n pages of one row each, titled "Listing des Factures".
struct PagedReport {
    rpt::Report report;
    rpt::MemoryDataSource rows{{QStringLiteral("N")}};
    explicit PagedReport(int n)
    {
        report.ReportTitle = QStringLiteral("Listing des Factures");
        report.OnPreview = &ShowPreview;
        for (int i = 1; i <= n; ++i)
            rows.append({QString::number(i)});
        report.dataSource = &rows;
        rpt::Band *det = report.addBand(rpt::BandKind::Detail, QStringLiteral("DetBand"), 1000);
        det->addDBText(QStringLiteral("dbN"), {0, 0, 200, 20}, QStringLiteral("N"))->OnPrint = [](rpt::TextElement &, QString &t) {
            t = QStringLiteral("Ligne numéro ") + t;
        };
    }
};

struct NavState {
    bool first, previous, next, last, page;
};

void expectNavigation(TfrmPreview *f, NavState s, const QString &status)
{
    EXPECT_EQ(f->sbFirstPage->isEnabled(), s.first);
    EXPECT_EQ(f->sbPreviousPage->isEnabled(), s.previous);
    EXPECT_EQ(f->sbNextPage->isEnabled(), s.next);
    EXPECT_EQ(f->sbLastPage->isEnabled(), s.last);
    EXPECT_EQ(f->sePage->isEnabled(), s.page);
    EXPECT_TRUE(f->Print->isEnabled());
    EXPECT_TRUE(f->SpinEditCopies->isEnabled());
    EXPECT_EQ(f->panelText(0), status);
}

} // namespace

class PreviewTest : public ReportWindowTest {};

TEST_F(PreviewTest, PagesAndNavigation)
{
    PagedReport r(3);
    bool ran = false;
    Modal::answer(test::run([&](QWidget *w) {
        auto *f = qobject_cast<TfrmPreview *>(w);
        ASSERT_NE(f, nullptr);
        ran = true;
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Listing des Factures - 3 pages"));
        EXPECT_TRUE(f->ToolBar->isEnabled());
        EXPECT_EQ(f->panelText(1), QString());
        EXPECT_EQ(f->sePage->maximum(), 3);
        expectNavigation(f, {false, false, true, true, true}, QStringLiteral("Page : 1/3"));

        f->sbPreviousPage->click();  // nothing on the first page
        EXPECT_EQ(f->QRPreview->PageNumber(), 1);
        f->sbNextPage->click();
        EXPECT_EQ(f->QRPreview->PageNumber(), 2);
        expectNavigation(f, {true, true, true, true, true}, QStringLiteral("Page : 2/3"));
        f->sbLastPage->click();
        expectNavigation(f, {true, true, false, false, true}, QStringLiteral("Page : 3/3"));
        f->sbNextPage->click();
        EXPECT_EQ(f->QRPreview->PageNumber(), 3);
        f->sbFirstPage->click();
        expectNavigation(f, {false, false, true, true, true}, QStringLiteral("Page : 1/3"));

        // The page box stays within 1..3 and shows the page, leaving the buttons and the
        // page text as they were.
        f->sePage->setValue(0);
        EXPECT_EQ(f->sePage->value(), 1);
        f->sePage->setValue(99);
        EXPECT_EQ(f->sePage->value(), 3);
        EXPECT_EQ(f->QRPreview->PageNumber(), 3);
        expectNavigation(f, {false, false, true, true, true}, QStringLiteral("Page : 1/3"));
        f->sePage->setValue(2);
        EXPECT_EQ(f->QRPreview->PageNumber(), 2);

        EXPECT_EQ(f->SpinEditCopies->minimum(), 1);
        EXPECT_EQ(f->SpinEditCopies->maximum(), 99);
        f->btnClose->click();
    }));
    r.report.Preview();
    EXPECT_TRUE(ran);
    // The caller frees the pages once the preview has closed.
    ASSERT_TRUE(r.report.QRPrinter);
    EXPECT_EQ(r.report.QRPrinter.use_count(), 1);
}

TEST_F(PreviewTest, OnePageReportAndEmptyReport)
{
    for (int rows : {1, 0}) {
        PagedReport r(rows);
        Modal::answer(test::run([&](QWidget *w) {
            auto *f = qobject_cast<TfrmPreview *>(w);
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Listing des Factures - 1 page"));
            expectNavigation(f, {false, false, false, false, false}, QStringLiteral("Page : 1/1"));
            QTest::keyClick(f->cmbZoom, Qt::Key_Escape);
        }));
        r.report.Preview();
    }
}

TEST_F(PreviewTest, ZoomIsKeptInTheConfiguration)
{
    PagedReport r(2);
    IniFile ini(IniFileName);
    // First run: no saved value, " 75 %".
    Modal::answer(test::run([&](QWidget *w) {
        auto *f = qobject_cast<TfrmPreview *>(w);
        EXPECT_EQ(f->cmbZoom->currentIndex(), 3);
        EXPECT_EQ(f->cmbZoom->currentText(), QStringLiteral(" 75 %"));
        EXPECT_EQ(f->QRPreview->Zoom(), 75);
        f->cmbZoom->setCurrentIndex(6);
        emit f->cmbZoom->activated(6);
        EXPECT_TRUE(f->QRPreview->zoomedToWidth());
        f->close();
    }));
    r.report.Preview();
    EXPECT_EQ(ini.readInteger(QStringLiteral("INFORMATIONS"), QStringLiteral("ZOOM"), -5), 6);

    Modal::answer(test::run([&](QWidget *w) {
        auto *f = qobject_cast<TfrmPreview *>(w);
        EXPECT_EQ(f->cmbZoom->currentText(), QStringLiteral("Largeur de page"));
        EXPECT_TRUE(f->QRPreview->zoomedToWidth());
        f->cmbZoom->setCurrentIndex(0);
        emit f->cmbZoom->activated(0);
        EXPECT_EQ(f->QRPreview->Zoom(), 200);
        EXPECT_FALSE(f->QRPreview->zoomedToWidth());
        f->close();
    }));
    r.report.Preview();
    EXPECT_EQ(ini.readInteger(QStringLiteral("INFORMATIONS"), QStringLiteral("ZOOM"), -5), 0);

    // A value outside the list: no zoom chosen, the page at 100 %, -1 written back.
    ini.writeInteger(QStringLiteral("INFORMATIONS"), QStringLiteral("ZOOM"), 9);
    Modal::answer(test::run([&](QWidget *w) {
        auto *f = qobject_cast<TfrmPreview *>(w);
        EXPECT_EQ(f->cmbZoom->currentIndex(), -1);
        EXPECT_EQ(f->QRPreview->Zoom(), 100);
        f->close();
    }));
    r.report.Preview();
    EXPECT_EQ(ini.readInteger(QStringLiteral("INFORMATIONS"), QStringLiteral("ZOOM"), -5), -1);
}

TEST_F(PreviewTest, F10PrintsThroughTheDialog)
{
    PagedReport r(3);
    const QString pdf = folder.file(QStringLiteral("printed.pdf"));
    bool dialogSeen = false;
    Modal::answer(test::run([&](QWidget *w) {
        auto *f = qobject_cast<TfrmPreview *>(w);
        f->SpinEditCopies->setValue(2);
        // The print dialog: the user prints pages 2 to 3 into a PDF file.
        Modal::answer(test::run([&](QWidget *d) {
            auto *dlg = qobject_cast<QPrintDialog *>(d);
            ASSERT_NE(dlg, nullptr);
            dialogSeen = true;
            EXPECT_EQ(dlg->minPage(), 1);
            EXPECT_EQ(dlg->maxPage(), 3);
            EXPECT_EQ(dlg->fromPage(), 1);
            EXPECT_EQ(dlg->toPage(), 3);
            EXPECT_EQ(dlg->printer()->copyCount(), 2);
            dlg->printer()->setOutputFormat(QPrinter::PdfFormat);
            dlg->printer()->setOutputFileName(pdf);
            dlg->printer()->setPrintRange(QPrinter::PageRange);
            dlg->printer()->setFromTo(2, 3);
            dlg->done(QDialog::Accepted);
        }));
        QTest::keyClick(f->sePage, Qt::Key_F10);
        EXPECT_TRUE(f->isVisible());  // the preview stays open
        // Cancelling the dialog prints nothing.
        Modal::answer(test::run([](QWidget *d) { qobject_cast<QDialog *>(d)->reject(); }));
        f->Print->click();
        f->close();
    }));
    r.report.Preview();
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(r.report.printerSettings.firstPage, 2);
    EXPECT_EQ(r.report.printerSettings.lastPage, 3);
    EXPECT_EQ(r.report.printerSettings.copies, 2);
    const QString text = pdfText(pdf);
    EXPECT_EQ(text.count(QStringLiteral("Ligne numéro 2")), 2);
    EXPECT_EQ(text.count(QStringLiteral("Ligne numéro 3")), 2);
    EXPECT_FALSE(text.contains(QStringLiteral("Ligne numéro 1")));
    EXPECT_EQ(text.count(u'\f'), 4);
}

TEST_F(PreviewTest, RendersThePage)
{
    PagedReport r(2);
    Modal::answer(test::run([&](QWidget *w) {
        auto *f = qobject_cast<TfrmPreview *>(w);
        f->resize(1000, 800);
        const QImage page = f->QRPreview->renderPage();
        EXPECT_GT(page.width(), 400);
        if (qEnvironmentVariableIsSet("TARVIK_SHOTS")) {
            f->grab().save(qEnvironmentVariable("TARVIK_SHOTS") + QStringLiteral("/preview.png"));
            page.save(qEnvironmentVariable("TARVIK_SHOTS") + QStringLiteral("/page.png"));
        }
        f->close();
    }));
    r.report.Preview();
}
