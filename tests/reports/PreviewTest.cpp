// The preview window: caption, navigation, page box, zoom kept in the configuration,
// printing through the print dialog.
#include "ReportsTestSupport.h"

#include "kernel/IniFile.h"
#include "controls/QRRoundRect.h"
#include "kernel/Format.h"
#include "reports/ReportWindow.h"
#include "reports/frmPreview.h"
#include "platform/report/ReportPainter.h"
#include "support/PrivatePrintService.h"

#include <QPrintDialog>
#include <functional>
#include <QPrinter>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <sys/mount.h>

using namespace reports_test;

namespace {

// n pages of one row each, titled "Listing des Factures".
struct PagedReport {
    // Points at the rows member below once the constructor has run, so a PagedReport has to stay
    // where it was built: a copied or moved one would carry a pointer to the first object's rows.
    rpt::Report report;
    rpt::MemoryDataSource rows{{QStringLiteral("N")}};
    // With n = 0 the loop adds nothing and the report has a data source without rows, the case
    // OnePageReportAndEmptyReport uses.
    explicit PagedReport(int n)
    {
        report.ReportTitle = QStringLiteral("Listing des Factures");
        // Preview() reaches the TfrmPreview window through this handler; the tests' scripts then
        // receive that window as their QWidget.
        report.OnPreview = &ShowPreview;
        // Counting from 1 makes the row's value equal to the number of its page, so text found in
        // a PDF tells which page was printed.
        for (int i = 1; i <= n; ++i)
            rows.append({QString::number(i)});
        report.dataSource = &rows;
        // The height of 1000 is what leaves room for a single row on a page. The page counts
        // expected below, such as 3 rows giving "3 pages", depend on it.
        rpt::Band *det = report.addBand(rpt::BandKind::Detail, QStringLiteral("DetBand"), 1000);
        // The handler changes the text by reference as it is printed: the row "2" comes out as
        // "Ligne numéro 2", the words the PDF checks count.
        det->addDBText(QStringLiteral("dbN"), {0, 0, 200, 20}, QStringLiteral("N"))->OnPrint = [](rpt::TextElement &, QString &t) {
            t = QStringLiteral("Ligne numéro ") + t;
        };
    }
};

// Expected enabled states, filled by position: {false, false, true, true, true} is the first page
// of several, with both backward buttons off and the page box usable.
struct NavState {
    bool first, previous, next, last, page;
};

// Uses EXPECT and not ASSERT, so one wrong button does not hide the state of the others.
void expectNavigation(TfrmPreview *f, NavState s, const QString &status)
{
    EXPECT_EQ(f->sbFirstPage->isEnabled(), s.first);
    EXPECT_EQ(f->sbPreviousPage->isEnabled(), s.previous);
    EXPECT_EQ(f->sbNextPage->isEnabled(), s.next);
    EXPECT_EQ(f->sbLastPage->isEnabled(), s.last);
    EXPECT_EQ(f->sePage->isEnabled(), s.page);
    // Printing and the number of copies do not depend on the page shown, so they have no place in
    // NavState and must be enabled whatever it says.
    EXPECT_TRUE(f->Print->isEnabled());
    EXPECT_TRUE(f->SpinEditCopies->isEnabled());
    EXPECT_EQ(f->panelText(0), status);
}

// Prints `r` from its preview through the print dialog, which `choose` sets up; a box the
// print tells is answered with OK when `told`. Answers whether the preview stayed open with
// its print command ready.
bool printFromPreview(PagedReport &r, const std::function<void(QPrintDialog *)> &choose, bool told)
{
    // Stays false if the preview's script does not run or stops at its ASSERT, which leaves the
    // lambda and not this function. The caller then sees a failure and not a stale success.
    bool openAfter = false;
    Modal::answer(test::run([&](QWidget *w) {
        auto *f = qobject_cast<TfrmPreview *>(w);
        ASSERT_NE(f, nullptr);
        // Queued before the click on Print, because that click returns only when the dialog has
        // been dealt with.
        Modal::answer(test::run([&](QWidget *d) {
            auto *dlg = qobject_cast<QPrintDialog *>(d);
            ASSERT_NE(dlg, nullptr);
            choose(dlg);
            // Accepted last, once `choose` has set the printer up, since accepting is what lets
            // the print start with those settings.
            dlg->done(QDialog::Accepted);
        }));
        // The message box comes after the print dialog, so its answer is queued second. When no
        // message is expected nothing is queued for one.
        if (told)
            Modal::answer(test::pressButton(QStringLiteral("OK")));
        f->Print->click();
        // Read before close(), after which the window would be hidden whatever the print had done.
        openAfter = f->isVisible() && f->Print->isEnabled();
        f->close();
    }));
    r.report.Preview();
    rpt::forgetProgramPrinter();
    return openAfter;
}

} // namespace

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class PreviewTest : public ReportWindowTest {};

TEST_F(PreviewTest, PagesAndNavigation)
{
    PagedReport r(3);
    // The checks sit in a script that runs only if the window appears. Without this flag the test
    // would pass with none of them carried out.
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
        // The button is disabled on the last page and click() does nothing on a disabled button,
        // so the page stays at 3.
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
        // The last button clicked was "first page", so the buttons and the text still describe
        // page 1 while the view already shows page 3.
        expectNavigation(f, {false, false, true, true, true}, QStringLiteral("Page : 1/3"));
        f->sePage->setValue(2);
        EXPECT_EQ(f->QRPreview->PageNumber(), 2);

        // Typed: a number past the last page shows the last one, 0 the first one.
        struct Typed { const char *text; int page; };
        // The cases run in order on the same box, each starting from the page the one before left:
        // 3, 1, 2, then 3 again.
        for (const Typed t : {Typed{"9", 3}, Typed{"0", 1}, Typed{"2", 2}, Typed{"45", 3}}) {
            SCOPED_TRACE(t.text);
            // Selecting the old number makes the typed digits replace it; otherwise they would be
            // added to the digits already there.
            f->sePage->selectAll();
            QTest::keyClicks(f->sePage, QString::fromLatin1(t.text));
            EXPECT_EQ(f->sePage->value(), t.page);
            EXPECT_EQ(f->QRPreview->PageNumber(), t.page);
        }

        EXPECT_EQ(f->SpinEditCopies->minimum(), 1);
        EXPECT_EQ(f->SpinEditCopies->maximum(), 99);
        // Closing the window is what lets Preview() return to the test.
        f->btnClose->click();
    }));
    r.report.Preview();
    EXPECT_TRUE(ran);
    // The caller frees the pages once the preview has closed.
    ASSERT_TRUE(r.report.QRPrinter);
    // The report's own pointer is the one owner left. A higher count would mean that the closed
    // window still holds the pages.
    EXPECT_EQ(r.report.QRPrinter.use_count(), 1);
}

TEST_F(PreviewTest, OnePageReportAndEmptyReport)
{
    // A report without rows still gives one page, so both cases share the same expectations, with
    // "page" in the singular and no navigation at all.
    for (int rows : {1, 0}) {
        PagedReport r(rows);
        Modal::answer(test::run([&](QWidget *w) {
            auto *f = qobject_cast<TfrmPreview *>(w);
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Listing des Factures - 1 page"));
            expectNavigation(f, {false, false, false, false, false}, QStringLiteral("Page : 1/1"));
            // Esc is sent to the zoom box and not to the window, so the key has to work from
            // inside a tool bar control. It also ends Preview().
            QTest::keyClick(f->cmbZoom, Qt::Key_Escape);
        }));
        r.report.Preview();
    }
}

// Builds the window by hand instead of going through Preview(), so that the state between its
// creation and the arrival of the pages can be looked at.
TEST_F(PreviewTest, UntilThePagesAreHandedOverTheWindowWaits)
{
    PagedReport r(2);
    auto pages = r.report.Prepare();
    // The window deletes itself after closing; the QPointer then turns null, which is how the end
    // of the test sees it.
    QPointer<TfrmPreview> f = new TfrmPreview;
    f->Report = &r.report;
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Aperçu avant impression"));
    EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(f->ToolBar->isEnabled());
    EXPECT_FALSE(f->sePage->isEnabled());
    EXPECT_FALSE(f->SpinEditCopies->isEnabled());
    EXPECT_EQ(f->panelText(1), QStringLiteral("Impression en cours ..."));
    // ASSERT because the next line goes through this pointer, which is null when no override
    // cursor is set.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // The saved zoom is chosen but not applied yet.
    EXPECT_EQ(f->cmbZoom->currentIndex(), 3);
    // Index 3 stands for 75 %, yet the view is still at 100: the saved choice takes effect when
    // the pages arrive.
    EXPECT_EQ(f->QRPreview->Zoom(), 100);

    // This one call takes the window from waiting to ready. No events are processed before the
    // checks, so title, tool bar, status text, cursor and zoom must have changed by the time it
    // returns.
    f->QRPreview->setQRPrinter(pages);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Listing des Factures - 2 pages"));
    EXPECT_TRUE(f->ToolBar->isEnabled());
    EXPECT_EQ(f->panelText(1), QString());
    EXPECT_EQ(f->panelText(0), QStringLiteral("Page : 1/2"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(f->QRPreview->Zoom(), 75);

    // F10 opens the print dialog whatever the state of the tool bar; Esc closes the
    // window, which frees itself.
    f->show();
    f->activateWindow();
    // Keyboard shortcuts are matched against the active window, so the key is sent only once the
    // window system has activated this one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    f->ToolBar->setEnabled(false);
    QString shown;
    Modal::answer(test::run([&](QWidget *d) {
        // The name is copied while the dialog exists; after reject() it may be gone.
        shown = d->objectName();
        qobject_cast<QDialog *>(d)->reject();
    }));
    QTest::keyClick(f, Qt::Key_F10);
    EXPECT_EQ(shown, QStringLiteral("PrintDialog1"));
    // The print dialog may have taken the activation with it, so the window is made active again
    // before Esc is sent.
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    QTest::keyClick(f, Qt::Key_Escape);
    // No event loop runs here to carry out a deferred deletion, so it is delivered by hand;
    // without it the QPointer could still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
    EXPECT_EQ(IniFile(IniFileName).readInteger(QStringLiteral("INFORMATIONS"), QStringLiteral("ZOOM"), -5), 3);
    // The pages are the caller's: the window let them go.
    EXPECT_EQ(pages.use_count(), 2);
}

// What is saved is the position in the zoom list and not a percentage: 0 is 200 %, 3 is 75 %, 6 is
// the page width. The three previews run in sequence, the second opening with the value the first
// one left.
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
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the signal is sent by hand to stand for that choice.
        emit f->cmbZoom->activated(6);
        EXPECT_TRUE(f->QRPreview->zoomedToWidth());
        f->close();
    }));
    r.report.Preview();
    // Read once Preview() has returned, when the window has closed and its choice has been
    // written.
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
    // The default asked for is -5 because -1 is a value the window really writes: with -1 as the
    // default, a missing key would look the same as a saved "no zoom".
    EXPECT_EQ(ini.readInteger(QStringLiteral("INFORMATIONS"), QStringLiteral("ZOOM"), -5), -1);
}

TEST_F(PreviewTest, F10PrintsThroughTheDialog)
{
    PagedReport r(3);
    const QString pdf = folder.file(QStringLiteral("printed.pdf"));
    bool dialogSeen = false;
    Modal::answer(test::run([&](QWidget *w) {
        auto *f = qobject_cast<TfrmPreview *>(w);
        // Set before the dialog opens, since the dialog's printer is expected to start with this
        // number of copies.
        f->SpinEditCopies->setValue(2);
        // The print dialog: the user prints pages 2 to 3 into a PDF file.
        Modal::answer(test::run([&](QWidget *d) {
            auto *dlg = qobject_cast<QPrintDialog *>(d);
            ASSERT_NE(dlg, nullptr);
            dialogSeen = true;
            EXPECT_EQ(dlg->minPage(), 1);
            EXPECT_EQ(dlg->maxPage(), 3);
            // The dialog opens on the whole document, 1 to 3; the script narrows it to 2 to 3
            // below, so the settings checked at the end can only come from the user's choice.
            EXPECT_EQ(dlg->fromPage(), 1);
            EXPECT_EQ(dlg->toPage(), 3);
            EXPECT_EQ(dlg->printer()->copyCount(), 2);
            dlg->printer()->setOutputFormat(QPrinter::PdfFormat);
            dlg->printer()->setOutputFileName(pdf);
            dlg->printer()->setPrintRange(QPrinter::PageRange);
            dlg->printer()->setFromTo(2, 3);
            dlg->done(QDialog::Accepted);
        }));
        // Sent to the page box, so F10 has to work while a control has the focus. The call returns
        // after the dialog has been answered, which is why the next line can look at the window at
        // once.
        QTest::keyClick(f->sePage, Qt::Key_F10);
        EXPECT_TRUE(f->isVisible());  // the preview stays open
        // Cancelling the dialog prints nothing.
        Modal::answer(test::run([](QWidget *d) { qobject_cast<QDialog *>(d)->reject(); }));
        // Besides printing nothing, this second and cancelled dialog must leave the report's
        // settings alone: those checked below are still pages 2 to 3 in 2 copies from the first
        // print.
        f->Print->click();
        f->close();
    }));
    r.report.Preview();
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(r.report.printerSettings.firstPage, 2);
    EXPECT_EQ(r.report.printerSettings.lastPage, 3);
    EXPECT_EQ(r.report.printerSettings.copies, 2);
    const QString text = pdfText(pdf);
    // Pages 2 and 3 hold one line each and are printed in 2 copies, so each line is found twice.
    EXPECT_EQ(text.count(QStringLiteral("Ligne numéro 2")), 2);
    EXPECT_EQ(text.count(QStringLiteral("Ligne numéro 3")), 2);
    EXPECT_FALSE(text.contains(QStringLiteral("Ligne numéro 1")));
    // The extracted text has one form feed per page: 2 pages in 2 copies make 4.
    EXPECT_EQ(text.count(u'\f'), 4);
    test::pdfShot(pdf, QStringLiteral("printed"), 60);
}

// A printer that cannot be opened (its file in a folder that does not exist) prints
// nothing: the user is told so in French, and the preview stays open to print again, which
// then goes through.
TEST_F(PreviewTest, APrintThatFailsIsToldAndThePreviewStaysOpen)
{
    PagedReport r(2);
    // The folder "absent" is not created by the test, so the file cannot be opened for writing.
    const QString missing = folder.file(QStringLiteral("absent/imprime.pdf"));
    const QString pdf = folder.file(QStringLiteral("imprime.pdf"));
    // Builds the script for one print dialog. The file name is captured by value because the
    // script runs later, when this function has already returned.
    const auto printTo = [](const QString &file) {
        return test::run([file](QWidget *d) {
            auto *dlg = qobject_cast<QPrintDialog *>(d);
            ASSERT_NE(dlg, nullptr);
            dlg->printer()->setOutputFormat(QPrinter::PdfFormat);
            dlg->printer()->setOutputFileName(file);
            dlg->done(QDialog::Accepted);
        });
    };
    bool openAfterFailure = false;
    QStringList told;
    Modal::answer(test::run([&](QWidget *w) {
        auto *f = qobject_cast<TfrmPreview *>(w);
        ASSERT_NE(f, nullptr);
        Modal::answer(printTo(missing));
        // Answers the box that reports the failure. It is queued after the dialog's script because
        // the two windows appear in that order.
        Modal::answer(test::pressButton(QStringLiteral("OK")));
        f->Print->click();
        // Taken between the two prints, so it holds what the first one said and serves as the
        // reference for the second.
        told = test::shownMessages();
        openAfterFailure = f->isVisible() && f->Print->isEnabled();
        // Printed again, to a file that can be written.
        Modal::answer(printTo(pdf));
        f->Print->click();
        f->close();
    }));
    r.report.Preview();
    rpt::forgetProgramPrinter();
    EXPECT_TRUE(openAfterFailure);
    EXPECT_EQ(told, QStringList{QStringLiteral("L'impression n'a pas pu commencer : le fichier « %1 » n'a pas pu être "
                                               "ouvert. Rien n'a été imprimé.\nVérifiez que son dossier existe et que "
                                               "vous pouvez y écrire, puis relancez l'impression.")
                                    .arg(missing)});
    EXPECT_FALSE(QFileInfo::exists(missing));
    // The second print went through without a word.
    EXPECT_EQ(test::shownMessages(), told);
    const QString text = pdfText(pdf);
    // Two rows in a single copy give two lines.
    EXPECT_EQ(text.count(QStringLiteral("Ligne numéro")), 2);
}

// The print service's answer reaches the user: a queue that refuses jobs, a printer
// removed while the print dialog was open, a service that stopped answering are told in
// French and leave the preview open; a stopped queue keeps the job, as CUPS does, without
// a word. Through a cupsd of the test's own, whose queues print into /dev/null.
TEST_F(PreviewTest, TheAnswerOfThePrintServiceIsTold)
{
    test::PrivatePrintService cups;
    // Where a private print service cannot be started the test is skipped with the reason, and not
    // counted as failed.
    if (!cups.start())
        GTEST_SKIP() << cups.whyNot().toStdString();
    const QString check = QStringLiteral("\nVérifiez l'imprimante choisie (en marche, reliée, acceptant les impressions, "
                                         "avec du papier), puis relancez l'impression.");
    // One row per situation of a queue. `before` prepares it and `whileChosen` changes it between
    // the choice of the printer and the start of the print; both answer whether they succeeded.
    struct Case {
        // The same name serves as the printer chosen in the dialog, the name quoted in the message
        // and the key for looking up held jobs.
        const char *queue;
        std::function<bool()> before;       // the queue as the user finds it in the dialog
        std::function<bool()> whileChosen;  // what happens to it while the dialog is open
        QString told;                       // empty: nothing is said
        QStringList held;                   // the jobs the queue then holds
    };
    const auto nothing = [] { return true; };
    // The lambdas run inside the loop, not here: building the table adds no queue, and a queue
    // comes into being when its own case is reached.
    const Case cases[] = {
        {"refuse", [&] { return cups.addQueue(QStringLiteral("refuse")) && cups.refuseJobs(QStringLiteral("refuse")); },
         nothing,
         QStringLiteral("L'imprimante « refuse » refuse les impressions : sa file d'attente n'accepte plus de travaux. "
                        "Rien n'a été imprimé.\nFaites-lui accepter de nouveau les impressions ou choisissez une autre "
                        "imprimante, puis relancez l'impression."),
         {}},
        {"partie", [&] { return cups.addQueue(QStringLiteral("partie")); },
         [&] { return cups.removeQueue(QStringLiteral("partie")); },
         QStringLiteral("L'imprimante « partie » n'existe plus sur ce poste : rien n'a été imprimé.\nChoisissez une "
                        "autre imprimante, puis relancez l'impression."),
         {}},
        {"arret", [&] { return cups.addQueue(QStringLiteral("arret")) && cups.stopQueue(QStringLiteral("arret")); },
         nothing, QString(), {QStringLiteral("Listing des Factures")}},
        // Last: the service is not started again.
        {"eteinte", [&] { return cups.addQueue(QStringLiteral("eteinte")); },
         [&] { cups.stop(); return true; },
         QStringLiteral("Le service d'impression (CUPS) ne répond pas : rien n'a été imprimé sur l'imprimante "
                        "« eteinte ».\nVérifiez que le service d'impression est démarré, puis relancez l'impression."),
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.queue);
        const QString queue = QString::fromLatin1(c.queue);
        ASSERT_TRUE(c.before());
        PagedReport r(2);
        // Messages pile up from one case to the next, so the count taken here marks where this
        // case's own begin.
        const qsizetype toldBefore = test::shownMessages().size();
        bool chosen = false;
        const bool openAfter = printFromPreview(
            r,
            [&](QPrintDialog *dlg) {
                // Native output goes to the print queue; with the PDF format the job would end in
                // a file and the service would not be asked.
                dlg->printer()->setOutputFormat(QPrinter::NativeFormat);
                dlg->printer()->setPrinterName(queue);
                // The name is read back because a printer that Qt does not find is not selected;
                // without this check the case could run against another printer.
                chosen = dlg->printer()->printerName() == queue;
                // Called after the printer is chosen and before the dialog is accepted, so the
                // queue or the service disappears at the moment the user can no longer see it.
                EXPECT_TRUE(c.whileChosen());
            },
            !c.told.isEmpty());
        EXPECT_TRUE(chosen);
        EXPECT_TRUE(openAfter);
        const QStringList told = test::shownMessages().mid(toldBefore);
        // An empty text stands for no message, so it has to become an empty list and not a list
        // holding one empty string.
        EXPECT_EQ(told, c.told.isEmpty() ? QStringList() : QStringList{c.told});
        // The string_view makes this a comparison of characters, where two char pointers would be
        // compared by address. The service is stopped in that case and cannot be asked for its
        // jobs.
        if (c.queue != std::string_view("eteinte")) {
            EXPECT_EQ(cups.heldJobs(queue), c.held);
        }
    }
}

// A PDF file that cannot be written whole (a full disk) is told, and no file is left under
// the name chosen: an older file of that name stays as it was.
TEST_F(PreviewTest, APdfFileOnAFullDiskIsToldAndLeavesNoFile)
{
    struct Target {
        QString file;
        QString why;  // not tried, and why
    };
    // /dev/full can be opened but fails on writing with "no space left", so the error comes during
    // the print and not at its start.
    QList<Target> targets{{QStringLiteral("/dev/full"), QString()}};
    // A file system of 12 KB, where the test may mount one.
    const QString tiny = folder.file(QStringLiteral("petit"));
    QDir().mkpath(tiny);
    // Mounting takes rights the test may not have; a failure is kept in `mounted` and leads to the
    // target being passed over. The mount comes before the older file is written, as it would
    // otherwise cover that file.
    const bool mounted = ::mount("tmpfs", QFile::encodeName(tiny).constData(), "tmpfs", 0, "size=12k") == 0;
    // Runs on whichever way the test is left. Being declared after `tiny` and `mounted`, it is
    // destroyed before them and can still use both by reference.
    const auto unmount = qScopeGuard([&] {
        if (mounted)
            ::umount(QFile::encodeName(tiny).constData());
    });
    // The target is listed even when nothing could be mounted, so that the output names what was
    // not tried.
    targets.append({tiny + QStringLiteral("/etat.pdf"), mounted ? QString() : QStringLiteral("no tmpfs may be mounted here")});
    const QByteArray older = "un ancien fichier";
    if (mounted)
        folder.write(QStringLiteral("petit/etat.pdf"), older);
    for (const Target &t : targets) {
        SCOPED_TRACE(t.file.toStdString());
        if (!t.why.isEmpty()) {
            // Printed instead of using GTEST_SKIP, which would leave the whole test and mark it
            // skipped although /dev/full had been checked.
            std::printf("not tried: %s (%s)\n", qPrintable(t.file), qPrintable(t.why));
            continue;
        }
        // Enough pages that the document cannot fit.
        PagedReport r(40);
        const qsizetype toldBefore = test::shownMessages().size();
        const bool openAfter = printFromPreview(
            r,
            [&](QPrintDialog *dlg) {
                dlg->printer()->setOutputFormat(QPrinter::PdfFormat);
                dlg->printer()->setOutputFileName(t.file);
            },
            true);
        EXPECT_TRUE(openAfter);
        EXPECT_EQ(test::shownMessages().mid(toldBefore),
                  QStringList{QStringLiteral("L'écriture du fichier « %1 » a échoué (le disque est peut-être plein) : "
                                             "aucun fichier n'a été enregistré sous ce nom.\nLibérez de la place ou "
                                             "choisissez un autre dossier, puis relancez l'impression.")
                                  .arg(t.file)});
        // The folder that holds the target; its listing shows whether a partial file was left next
        // to it.
        const QFileInfo dir(QFileInfo(t.file).absolutePath());
        if (t.file == QStringLiteral("/dev/full")) {
            EXPECT_FALSE(QFileInfo(t.file).isFile());  // still the device, and nothing beside it
            // QDir::System is needed for device files to be listed. The pattern "full*" would also
            // show a leftover whose name begins with that of the target.
            EXPECT_EQ(QDir(QStringLiteral("/dev")).entryList({QStringLiteral("full*")}, QDir::AllEntries | QDir::System),
                      QStringList{QStringLiteral("full")});
        } else {
            // Hidden files are included so that a temporary file with a leading dot would show up
            // too.
            EXPECT_EQ(QDir(dir.absoluteFilePath()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("etat.pdf")});
            EXPECT_EQ(folder.read(QStringLiteral("petit/etat.pdf")), older);
        }
    }
}

TEST_F(PreviewTest, RendersADocumentPage)
{
    // A document-like page: company block in a rounded box, a line grid, a total.
    CompanyHeader.STATUT = QStringLiteral("SARL STATION DES ROSES");
    CompanyHeader.ACTIVITE = QStringLiteral("Distribution de carburants et lubrifiants");
    CompanyHeader.RC = QStringLiteral("R.C : 31/00-0123456 B 12");
    rpt::Report r;
    r.ReportTitle = QStringLiteral("Facture de vente");
    r.leftMargin = 15;
    r.rightMargin = 12;
    r.topMargin = r.bottomMargin = 5;
    r.OnPreview = &ShowPreview;
    // CTL decides how a row is printed: "1" gives a priced line, "2" plain text and "5" a
    // subtotal. The decimal quantity 2.75 is there to check both its display and the amount worked
    // out from it.
    rpt::MemoryDataSource lines({QStringLiteral("CTL"), QStringLiteral("DESIG"), QStringLiteral("QTE"), QStringLiteral("P_UNIT")},
                                {{"1", "Huile moteur 5L", "2.75", "1250"}, {"2", "Livraison du 03/03", "", ""},
                                 {"1", "Filtre à air", "1", "850.5"}, {"5", "Sous-total", "", ""}});
    r.dataSource = &lines;
    // Taken after the margins are set, because the printable width depends on them and the
    // right-hand blocks are placed from it.
    const qreal w = r.printableWidth();
    rpt::Band *title = r.addBand(rpt::BandKind::Title, QStringLiteral("bdTitle"), 150);
    auto *box = title->add<TQRRoundRect>(QStringLiteral("rrCompany"), QRectF(0, 0, 360, 90));
    // The shape has a Width and Height of its own besides the rectangle given to add(), and both
    // are set to the same 360 by 90.
    box->Width = 360;
    box->Height = 90;
    box->EllipseWidth = box->EllipseHeight = 10;
    box->Brush = QBrush(QColor(226, 226, 226));
    // The labels are added without text and matter by their names: FillCompanyBlock() fills them
    // below. The one at 6, the company's name, is the large bold one.
    for (auto [name, top] : {std::pair{"lEnt", 6}, {"lblActivite", 30}, {"lblRC", 50}}) {
        rpt::Label *l = title->addLabel(QLatin1String(name), {8, qreal(top), 340, 18});
        if (top == 6) {
            l->font.setPointSize(13);
            l->font.setBold(true);
        }
    }
    auto *black = title->add<TQRRoundRect>(QStringLiteral("rrTitle"), QRectF(w - 250, 10, 250, 40));
    black->Width = 250;
    black->Height = 40;
    black->EllipseWidth = black->EllipseHeight = 15;
    black->Brush = QBrush(Qt::black);
    rpt::Label *t = title->addLabel(QStringLiteral("lAvoir"), {w - 250, 18, 250, 26}, QStringLiteral("F A C T U R E"));
    t->font.setPointSize(14);
    t->font.setBold(true);
    t->color = Qt::white;
    t->alignment = Qt::AlignHCenter;
    title->addLabel(QStringLiteral("lblNoFact"), {w - 250, 60, 250, 18}, QStringLiteral("N° ") + DocumentNumber(QStringLiteral("000012")));
    // Has to follow the creation of the labels it fills; lEnt, for one, is expected to show the
    // STATUT set at the top.
    FillCompanyBlock(r);
    rpt::Band *colHead = r.addBand(rpt::BandKind::ColumnHeader, QStringLiteral("bdCols"), 22);
    colHead->addShape(QStringLiteral("shCols"), {0, 0, w, 22})->brush = QColor(230, 230, 230);
    // The text serves as both name and caption of a heading. The left edges 4, 40, 350, 440 and
    // 570 match those of the detail labels, and the last width, w - 574, ends the column 4 units
    // before the right edge (570 + w - 574 = w - 4).
    const QList<std::pair<QString, QRectF>> cols = {{QStringLiteral("No"), {4, 3, 30, 16}},
                                                    {QStringLiteral("Désignation"), {40, 3, 300, 16}},
                                                    {QStringLiteral("Quantité"), {350, 3, 80, 16}},
                                                    {QStringLiteral("Px Unitaire "), {440, 3, 120, 16}},
                                                    {QStringLiteral("Montant "), {570, 3, w - 574, 16}}};
    for (const auto &[text, rect] : cols)
        colHead->addLabel(text, rect, text)->font.setBold(true);
    rpt::Band *det = r.addBand(rpt::BandKind::Detail, QStringLiteral("DetBand"), 20);
    rpt::Label *num = det->addLabel(QStringLiteral("lNum"), {4, 2, 30, 16});
    rpt::Label *desig = det->addLabel(QStringLiteral("lDesig"), {40, 2, 300, 16});
    rpt::Label *qte = det->addLabel(QStringLiteral("lQte"), {350, 2, 80, 16});
    rpt::Label *pu = det->addLabel(QStringLiteral("lPu"), {440, 2, 120, 16});
    rpt::Label *mt = det->addLabel(QStringLiteral("lMt"), {570, 2, w - 574, 16});
    for (rpt::Label *l : {qte, pu, mt})
        l->alignment = Qt::AlignRight;
    // The rules stand 4 units left of the columns they open: 36 for the one at 40, 346 for the one
    // at 350, and so on.
    for (qreal x : {36.0, 346.0, 436.0, 566.0})
        det->addShape(QStringLiteral("vRule"), {x, 0, 1, 20}, rpt::Shape::VertLine);
    // Lives outside the handler because the numbering runs on from row to row: priced lines get 1
    // and 2, while the text and subtotal rows get none. The handler holds it by reference, so it
    // must last until Preview() returns.
    DocumentLines printer;
    // Runs for the current data row before the band is printed. The same labels serve every row,
    // so each caption is set again each time, to an empty text where the row has nothing to show.
    det->BeforePrint = [&](rpt::Band &, bool &) {
        // The callback supplies the figure of the subtotal row. 4 287.25 is therefore taken as
        // given and not added up from the lines, which would make 3 437.50 + 850.50 = 4 288.00.
        const auto l = printer.line(lines.text(QStringLiteral("CTL")), lines.text(QStringLiteral("DESIG")),
                                    lines.amount(QStringLiteral("QTE")), lines.amount(QStringLiteral("P_UNIT")),
                                    [] { return Amount::fromText(u"4287.25"); });
        num->caption = l.number;
        desig->caption = l.designation;
        desig->font.setUnderline(l.kind == DocumentLines::Text);
        desig->alignment = l.kind == DocumentLines::Subtotal ? Qt::AlignRight : Qt::AlignLeft;
        // Only the whole part is shown, so 2.75 prints as "2", while the amount still uses the
        // full quantity: 2.75 x 1250 = 3 437.50.
        qte->caption = l.kind == DocumentLines::Priced ? QString::number(l.quantity.integerPart()) : QString();
        pu->caption = l.unitPrice;
        mt->caption = l.amount;
    };
    rpt::Band *sum = r.addBand(rpt::BandKind::Summary, QStringLiteral("bdSummary"), 60);
    sum->addShape(QStringLiteral("shTop"), {0, 0, w, 2}, rpt::Shape::HorLine);
    sum->addLabel(QStringLiteral("lArrete"), {0, 10, 400, 16}, QStringLiteral("Arrêtée la présente facture à la somme de :"));
    sum->addLabel(QStringLiteral("lblMtLettre"), {0, 30, 450, 16}, AmountInWords(Amount::fromText(u"4287.25")))->font.setItalic(true);
    rpt::Label *total = sum->addLabel(QStringLiteral("lblAPayer"), {w - 200, 10, 200, 20}, MoneyText(Amount::fromText(u"4287.25")));
    total->alignment = Qt::AlignRight;
    total->font.setBold(true);

    Modal::answer(test::run([&](QWidget *wdg) {
        auto *f = qobject_cast<TfrmPreview *>(wdg);
        const rpt::PreparedReport &pages = *f->QRPreview->QRPrinter();
        // texts() gives one entry per printed row for the named label, empty ones included, so the
        // four rows of data can be compared by position.
        EXPECT_EQ(pages.texts(QStringLiteral("lNum")), (QStringList{"1", "", "2", ""}));
        EXPECT_EQ(pages.texts(QStringLiteral("lMt")), (QStringList{"3 437.50", "", "850.50", "4 287.25"}));
        EXPECT_EQ(pages.texts(QStringLiteral("lQte")), (QStringList{"2", "", "1", ""}));
        EXPECT_EQ(pages.texts(QStringLiteral("lEnt")), QStringList{QStringLiteral("SARL STATION DES ROSES")});
        f->resize(1000, 800);
        f->cmbZoom->setCurrentIndex(2);
        // The zoom handler is called directly, as setCurrentIndex() alone does not count as a
        // choice by the user.
        f->cmbZoomChange(2);
        // Pictures are saved only when the variable names a folder; they are for looking at and
        // decide nothing in the test.
        if (qEnvironmentVariableIsSet("TARVIK_SHOTS")) {
            f->grab().save(qEnvironmentVariable("TARVIK_SHOTS") + QStringLiteral("/preview.png"));
            f->QRPreview->renderPage().save(qEnvironmentVariable("TARVIK_SHOTS") + QStringLiteral("/page.png"));
        }
        f->close();
    }));
    r.Preview();
}

TEST_F(PreviewTest, PageWidthFillsTheViewWithoutSideScrolling)
{
    PagedReport r(3);
    Modal::answer(test::run([&](QWidget *w) {
        auto *f = qobject_cast<TfrmPreview *>(w);
        // The preview opens maximised; back in the normal state, the sizes given by resize() are
        // the ones that apply.
        f->setWindowState(Qt::WindowNoState);
        f->resize(1000, 700);
        f->show();
        QApplication::processEvents();
        f->cmbZoom->setCurrentIndex(6);
        emit f->cmbZoom->activated(6);
        // Lets pending layout and resize events through, so that the widths below are measured on
        // the settled view.
        QApplication::processEvents();
        QScrollBar *side = f->QRPreview->horizontalScrollBar();
        EXPECT_EQ(side->maximum(), 0);
        // At this width the page is taller than the view, so there is vertical scrolling; the page
        // must fit the width left inside the viewport.
        EXPECT_TRUE(f->QRPreview->verticalScrollBar()->maximum() > 0);
        const int paper = f->QRPreview->widget()->width();
        EXPECT_LE(paper, f->QRPreview->viewport()->width());
        // Together with the check above, this keeps the page within 10 pixels of the viewport's
        // width: a page merely small enough to fit would not pass.
        EXPECT_GT(paper, f->QRPreview->viewport()->width() - 10);
        // Wider window, wider page.
        f->resize(1200, 700);
        QApplication::processEvents();
        EXPECT_EQ(side->maximum(), 0);
        // The window gains 200 pixels, and the page has to follow by more than 150 without the
        // zoom being chosen again.
        EXPECT_GT(f->QRPreview->widget()->width(), paper + 150);
        f->close();
    }));
    r.report.Preview();
}

TEST_F(PreviewTest, PreviewWaitsThroughAMinimisedWindowUntilItIsClosed)
{
    // A preview put aside by the window system is still open: the caller keeps waiting
    // (it frees the report only once the preview is gone).
    PagedReport r(2);
    // Shared with the timers, which hold it by value: a timer that fired after the test body had
    // ended would still find it alive.
    struct State {
        QPointer<TfrmPreview> preview;
        bool returned = false;
        bool waitedWhileMinimised = false;
    };
    auto state = std::make_shared<State>();
    // Scripted answers are switched off so that Preview() waits for the window itself; the timers
    // below play the user.
    Modal::setScripted(false);
    // Queued before Preview() is called, it fires once that call processes events, and by then the
    // window can be found.
    QTimer::singleShot(0, [state] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<TfrmPreview *>(w); f && f->isVisible())
                state->preview = f;
        // With no preview found, waitedWhileMinimised stays false and the test fails at its end.
        if (!state->preview)
            return;
        state->preview->showMinimized();
        // The 100 ms leave Preview() time to return if minimising were taken for closing;
        // `returned` would then be true when the timer fires.
        QTimer::singleShot(100, [state] {
            state->waitedWhileMinimised = !state->returned;
            if (state->preview)
                state->preview->close();
        });
    });
    r.report.Preview();
    state->returned = true;
    // Put back before the checks, so that the tests that follow have their scripts again.
    Modal::setScripted(true);
    // Needed when Preview() came back too early: the window would otherwise outlive the report it
    // shows.
    if (state->preview)
        state->preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(state->waitedWhileMinimised);
    EXPECT_TRUE(state->preview.isNull());
}

TEST_F(PreviewTest, EscClosesFromEveryBoxOfTheToolBar)
{
    PagedReport r(3);
    // Object names, which findChild() looks up, covering the three boxes of the tool bar and the
    // page view itself.
    const char *boxes[] = {"sePage", "SpinEditCopies", "cmbZoom", "QRPreview"};
    for (const char *box : boxes) {
        SCOPED_TRACE(box);
        bool closed = false;
        Modal::answer(test::run([&](QWidget *w) {
            auto *f = qobject_cast<TfrmPreview *>(w);
            f->activateWindow();
            // setFocus() gives a control the keyboard focus only in an active window, so the
            // activation is awaited first.
            ASSERT_TRUE(QTest::qWaitForWindowActive(f));
            QWidget *target = f->findChild<QWidget *>(QLatin1String(box));
            ASSERT_NE(target, nullptr);
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Escape);
            closed = !f->isVisible();
            // If Esc did not work the window is closed here, so that Preview() returns and the
            // remaining boxes are still tried; `closed` has already recorded the failure.
            if (!closed)
                f->close();
        }));
        r.report.Preview();
        EXPECT_TRUE(closed);
    }
}
