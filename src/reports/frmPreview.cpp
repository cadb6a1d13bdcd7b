/*
 * Shows prepared report pages in a window of their own, with page navigation, zoom and printing.
 * ShowPreview is registered as the report library's default handler; it creates the window, gives
 * it the pages and waits until it closes. The tool bar stays disabled until the view has announced
 * the complete page count, after which the navigation buttons, the page box and the view are kept
 * in step by showPage. Printing goes through the program's shared printer and a dialog, and a
 * failure is explained in a message while the preview stays open. The zoom chosen is kept in the
 * ini file between previews.
 */
#include "reports/frmPreview.h"

#include "kernel/Globals.h"
#include "kernel/IniFile.h"
#include "ui/Modal.h"
#include "ui/Messages.h"
#include "kernel/WaitCursor.h"
#include "forms/Widgets.h"
#include "platform/report/ReportPainter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const char *const IniSection = "INFORMATIONS";
const char *const ZoomKey = "ZOOM";
// Indexed by the position in cmbZoom, so the order must match the items added in the constructor.
// PageWidthItem is the entry after these six, and the position is also what the ini file stores;
// inserting a step would change the meaning of values already saved.
const int ZoomSteps[] = {200, 150, 100, 75, 50, 25};
const int PageWidthItem = 6;

// Reports previewed without a window of their own still reach the preview.
const bool registered = [] {
    // Runs while static objects are initialised, with no call needed from elsewhere. The bool
    // exists so that the registration can be written as an initialiser.
    rpt::setDefaultPreviewHandler(&ShowPreview);
    return true;
}();

QToolButton *pictureButton(QWidget *parent, const char *name, QStyle::StandardPixmap icon, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setFixedSize(35, 30);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

// A small printer, for desktops whose icon theme has none.
QIcon printerIcon()
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel coordinates below put a line one pixel wide on pixel centres, which keeps the
    // edges sharp with antialiasing on.
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 1.5, 9, 6));
    p.setBrush(QColor(150, 150, 150));
    p.drawRoundedRect(QRectF(1.5, 6.5, 17, 8), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 11.5, 9, 7));
    p.drawLine(QPointF(7.5, 14), QPointF(12.5, 14));
    p.drawLine(QPointF(7.5, 16), QPointF(12.5, 16));
    return QIcon(pm);
}

QLabel *caption(QWidget *parent, const QString &text, QWidget *buddy)
{
    auto *l = new QLabel(text, parent);
    // The buddy makes the letter marked with & in the text a shortcut: Alt+P for "&Page" moves the
    // focus to the page box.
    l->setBuddy(buddy);
    return l;
}

// The page box takes any number typed: past the last page it shows the last, below the
// first the first, instead of refusing the keystroke.
class PageBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
protected:
    // Accepts an unsigned number beyond the last page too, so that valueFromText gets the chance
    // to clamp it; the base class would refuse the keystroke. Empty text is Intermediate, which
    // lets the user clear the box before typing. Signed text, and numbers too long for 64 bits,
    // are left to QSpinBox.
    QValidator::State validate(QString &text, int &pos) const override
    {
        const QString digits = text.trimmed();
        if (digits.isEmpty())
            return QValidator::Intermediate;
        bool ok = false;
        digits.toLongLong(&ok);
        return ok && !digits.startsWith(u'-') && !digits.startsWith(u'+') ? QValidator::Acceptable
                                                                          : QSpinBox::validate(text, pos);
    }
    int valueFromText(const QString &text) const override
    {
        bool ok = false;
        // Read as 64 bits and clamped before the cast to int. With 12 pages, 40 gives 12, 0 gives
        // 1, and 5000000000 gives 12 instead of overflowing.
        const qlonglong typed = text.trimmed().toLongLong(&ok);
        return ok ? int(std::clamp<qlonglong>(typed, minimum(), maximum())) : QSpinBox::valueFromText(text);
    }
};

} // namespace

TfrmPreview::TfrmPreview(QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    Q_UNUSED(registered);
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Aperçu avant impression"));
    // The window deletes itself when closed, so no pointer to it may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 700);

    ToolBar = new QFrame(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ToolBar->setFixedHeight(36);

    sbFirstPage = pictureButton(ToolBar, "sbFirstPage", QStyle::SP_MediaSkipBackward, QStringLiteral("premiére page"));
    sbPreviousPage = pictureButton(ToolBar, "sbPreviousPage", QStyle::SP_MediaSeekBackward, QStringLiteral("page précédente"));
    sbNextPage = pictureButton(ToolBar, "sbNextPage", QStyle::SP_MediaSeekForward, QStringLiteral("page suivante"));
    sbLastPage = pictureButton(ToolBar, "sbLastPage", QStyle::SP_MediaSkipForward, QStringLiteral("derniére page"));

    sePage = new PageBox(ToolBar);
    sePage->setObjectName(QStringLiteral("sePage"));
    sePage->setToolTip(QStringLiteral("aller à cette page"));
    sePage->setRange(1, 1);
    sePage->setValue(1);
    sePage->setEnabled(false);
    sePage->setMinimumWidth(60);

    cmbZoom = new QComboBox(ToolBar);
    cmbZoom->setObjectName(QStringLiteral("cmbZoom"));
    cmbZoom->setToolTip(QStringLiteral("Adapter l'affichage"));
    // Same order as ZoomSteps, with the page width last at position PageWidthItem.
    cmbZoom->addItems({QStringLiteral("200 %"), QStringLiteral("150 %"), QStringLiteral("100 %"), QStringLiteral(" 75 %"),
                       QStringLiteral(" 50 %"), QStringLiteral(" 25 %"), QStringLiteral("Largeur de page")});

    SpinEditCopies = new QSpinBox(ToolBar);
    SpinEditCopies->setObjectName(QStringLiteral("SpinEditCopies"));
    SpinEditCopies->setToolTip(QStringLiteral("nombre de copies à imprimer"));
    SpinEditCopies->setRange(1, 99);
    SpinEditCopies->setValue(1);
    SpinEditCopies->setEnabled(false);

    Print = pictureButton(ToolBar, "Print", QStyle::SP_FileDialogDetailedView, QStringLiteral("lancer l'impression"));
    // Replaces the icon set by pictureButton: the theme's printer icon when there is one,
    // otherwise the one drawn above.
    Print->setIcon(QIcon::fromTheme(QStringLiteral("document-print"), printerIcon()));
    Print->setText(QStringLiteral("Imprimer"));
    Print->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Print->setFixedSize(100, 30);
    btnClose = new QPushButton(QStringLiteral("&Fermer"), ToolBar);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setToolTip(QStringLiteral("Quitter cette fenêtre"));
    btnClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    auto *bar = new QHBoxLayout(ToolBar);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(2);
    bar->addWidget(sbFirstPage);
    bar->addWidget(sbPreviousPage);
    bar->addWidget(sbNextPage);
    bar->addWidget(sbLastPage);
    bar->addSpacing(12);
    bar->addWidget(caption(ToolBar, QStringLiteral("&Page"), sePage));
    bar->addWidget(sePage);
    bar->addSpacing(12);
    bar->addWidget(caption(ToolBar, QStringLiteral("&Zoom"), cmbZoom));
    bar->addWidget(cmbZoom);
    bar->addSpacing(12);
    bar->addWidget(caption(ToolBar, QStringLiteral("&Copies"), SpinEditCopies));
    bar->addWidget(SpinEditCopies);
    bar->addStretch(1);
    bar->addWidget(Print);
    bar->addWidget(btnClose);

    QRPreview = new rpt::ReportView(this);
    QRPreview->setObjectName(QStringLiteral("QRPreview"));

    stBar = new QStatusBar(this);
    stBar->setObjectName(QStringLiteral("stBar"));
    stBar->setSizeGripEnabled(false);
    // Panel 0 shows the page position and panel 1 the progress text. The object names count from
    // 1, while panelText counts from 0.
    for (int i = 0; i < 2; ++i) {
        m_panels[i] = new QLabel(stBar);
        m_panels[i]->setObjectName(QStringLiteral("stBarPanel%1").arg(i + 1));
        m_panels[i]->setFixedWidth(i == 0 ? 200 : 500);
        m_panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        stBar->addWidget(m_panels[i]);
    }

    StackPanels(this, {ToolBar, QRPreview, stBar}, QRPreview);

    connect(sbFirstPage, &QToolButton::clicked, this, &TfrmPreview::sbFirstPageClick);
    connect(sbPreviousPage, &QToolButton::clicked, this, &TfrmPreview::sbPreviousPageClick);
    connect(sbNextPage, &QToolButton::clicked, this, &TfrmPreview::sbNextPageClick);
    connect(sbLastPage, &QToolButton::clicked, this, &TfrmPreview::sbLastPageClick);
    connect(sePage, &QSpinBox::valueChanged, this, &TfrmPreview::sePageChange);
    // `activated` fires when the user picks an item and not on setCurrentIndex. The zoom restored
    // by FormCreate is therefore applied later, in QRPreviewPageAvailable.
    connect(cmbZoom, &QComboBox::activated, this, &TfrmPreview::cmbZoomChange);
    connect(Print, &QToolButton::clicked, this, &TfrmPreview::PrintClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    // Connected here, before ShowPreview hands the pages to the view, so that the announcement of
    // the pages is not missed.
    connect(QRPreview, &rpt::ReportView::pageAvailable, this, &TfrmPreview::QRPreviewPageAvailable);
    // Esc and F10 act wherever the focus is, whatever the state of the tool bar.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::close);
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, &TfrmPreview::PrintClick);

    // Comes last because it works on the widgets created above.
    FormCreate();
}

TfrmPreview::~TfrmPreview() = default;

QString TfrmPreview::panelText(int panel) const
{
    return panel >= 0 && panel < 2 ? m_panels[panel]->text() : QString();
}

// Puts the window in its waiting state: zoom restored, tool bar disabled, progress text shown,
// wait cursor held. QRPreviewPageAvailable ends that state, except for the zoom it then applies.
void TfrmPreview::FormCreate()
{
    IniFile ini(IniFileName);
    // Without a stored value the position is 3, which is 75 %.
    const int zoom = ini.readInteger(QLatin1String(IniSection), QLatin1String(ZoomKey), 3);
    // A value outside the list leaves no zoom chosen: the pages stay at 100 %.
    cmbZoom->setCurrentIndex(zoom >= 0 && zoom < cmbZoom->count() ? zoom : -1);
    sePage->setMinimum(1);
    setWindowState(windowState() | Qt::WindowMaximized);
    ToolBar->setEnabled(false);
    m_panels[1]->setText(QStringLiteral("Impression en cours ..."));
    m_wait = std::make_unique<WaitCursor>();
}

// Gives 0 as long as the view has no pages, which PrintClick relies on.
int TfrmPreview::pageCount() const
{
    return QRPreview->QRPrinter() ? QRPreview->QRPrinter()->pageCount() : 0;
}

// The parameter hides the method of the same name, hence `this->pageCount()` further down. The
// box's maximum is kept at 1 or more so that its range stays valid for a report with no page.
void TfrmPreview::QRPreviewPageAvailable(int pageCount)
{
    const QString title = QRPreview->QRPrinter() ? QRPreview->QRPrinter()->title : QString();
    setWindowTitle(title + QStringLiteral(" - ") + QString::number(pageCount) + (pageCount > 1 ? QStringLiteral(" pages") : QStringLiteral(" page")));
    // Pages are handed over once the report is complete.
    sePage->setMaximum(std::max(1, pageCount));
    sePage->setValue(1);
    // The tool bar is opened when the number announced equals the number of pages the view holds.
    // The wait cursor is released at the end of the same block, after the zoom is applied.
    if (pageCount == this->pageCount()) {
        ToolBar->setEnabled(true);
        UpdateNavigation();
        m_panels[1]->clear();
        cmbZoomChange(cmbZoom->currentIndex());
        m_wait.reset();
    }
}

// Derives the state of the buttons from the page count and the view's current page. On page 1 of
// 3, first and previous are off, next and last on; with a single page the four buttons and the
// page box are disabled.
void TfrmPreview::UpdateNavigation()
{
    const int n = pageCount();
    // The page is read from the view and not from the box, so the view must already have been
    // moved when this is called.
    const int p = QRPreview->PageNumber();
    Print->setEnabled(true);
    SpinEditCopies->setEnabled(true);
    sbPreviousPage->setEnabled(n > 1 && p > 1);
    sbFirstPage->setEnabled(sbPreviousPage->isEnabled());
    sbNextPage->setEnabled(n > 1 && p < n);
    sbLastPage->setEnabled(sbNextPage->isEnabled());
    sePage->setEnabled(n > 1);
    m_panels[0]->setText(QStringLiteral("Page : %1/%2").arg(p).arg(n));
}

// Setting the box emits valueChanged when the number differs, which moves the view through
// sePageChange. The explicit call covers the case where the box already held that number and emits
// nothing. The buttons come last, since they read the view's page.
void TfrmPreview::showPage(int page)
{
    sePage->setValue(page);
    QRPreview->setPageNumber(page);
    UpdateNavigation();
}

void TfrmPreview::sbFirstPageClick()
{
    showPage(1);
}

void TfrmPreview::sbPreviousPageClick()
{
    // Needed although the button is disabled on page 1: typing a page moves the view without
    // refreshing the buttons. After going from page 3 to 1 in the box, this one is still enabled.
    if (sePage->value() < 2)
        return;
    showPage(sePage->value() - 1);
}

void TfrmPreview::sbNextPageClick()
{
    // The same case at the other end, when the last page was reached by typing.
    if (sePage->value() >= pageCount())
        return;
    showPage(sePage->value() + 1);
}

void TfrmPreview::sbLastPageClick()
{
    showPage(pageCount());
}

// Reached from typing and the box's arrows as well as from showPage, so the view follows the box
// whichever way its value changes.
void TfrmPreview::sePageChange(int value)
{
    // The box keeps its value within 1..N; the buttons and the page text are refreshed
    // by the navigation buttons only.
    const int page = std::clamp(value, sePage->minimum(), sePage->maximum());
    if (page != value) {
        sePage->setValue(page);
        return;
    }
    QRPreview->setPageNumber(page);
}

void TfrmPreview::cmbZoomChange(int index)
{
    // Position 3 sets 75 %, position 6 fits the page width, and -1 (no zoom chosen) changes
    // nothing.
    if (index >= 0 && index < PageWidthItem)
        QRPreview->setZoom(ZoomSteps[index]);
    else if (index == PageWidthItem)
        QRPreview->ZoomToWidth();
}

namespace {

// What the user reads of a print that failed, naming the printer (or the file) chosen.
QString PrintFailureMessage(const rpt::PrintOutcome &outcome, const QPrinter &printer)
{
    // The PDF output format marks a print to a file. It decides the name shown, the advice given
    // and the French agreement further down.
    const bool file = printer.outputFormat() == QPrinter::PdfFormat;
    const QString name = file ? QStringLiteral("le fichier « %1 »").arg(printer.outputFileName())
                              : QStringLiteral("l'imprimante « %1 »").arg(printer.printerName());
    const QString check = file ? QStringLiteral("\nVérifiez que son dossier existe et que vous pouvez y écrire, puis "
                                                "relancez l'impression.")
                               : QStringLiteral("\nVérifiez l'imprimante choisie (en marche, reliée, acceptant les "
                                                "impressions, avec du papier), puis relancez l'impression.");
    switch (outcome.failure) {
    case rpt::PrintOutcome::NotOpened:
        // Both values go into a single arg() call: with two chained calls, a file name containing
        // "%2" would have its own text replaced.
        return QStringLiteral("L'impression n'a pas pu commencer : %1 n'a pas pu être %2. Rien n'a été imprimé.")
                   .arg(name, file ? QStringLiteral("ouvert") : QStringLiteral("ouverte"))
               + check;
    case rpt::PrintOutcome::Painting:
        // The file case brings its own advice about disk space and folder, so `check` is not
        // appended to it.
        if (file)
            return QStringLiteral("L'écriture du fichier « %1 » a échoué (le disque est peut-être plein) : "
                                  "aucun fichier n'a été enregistré sous ce nom.\nLibérez de la place ou choisissez "
                                  "un autre dossier, puis relancez l'impression.")
                .arg(printer.outputFileName());
        return QStringLiteral("L'impression a échoué pendant la préparation des pages pour %1 (le disque est peut-être "
                              "plein) : rien n'a été imprimé.").arg(name)
               + check;
    case rpt::PrintOutcome::NotAccepting:
        return QStringLiteral("L'imprimante « %1 » refuse les impressions : sa file d'attente n'accepte plus de "
                              "travaux. Rien n'a été imprimé.\nFaites-lui accepter de nouveau les impressions ou "
                              "choisissez une autre imprimante, puis relancez l'impression.")
            .arg(printer.printerName());
    case rpt::PrintOutcome::PrinterGone:
        return QStringLiteral("L'imprimante « %1 » n'existe plus sur ce poste : rien n'a été imprimé.\nChoisissez "
                              "une autre imprimante, puis relancez l'impression.")
            .arg(printer.printerName());
    case rpt::PrintOutcome::NoService:
        return QStringLiteral("Le service d'impression (CUPS) ne répond pas : rien n'a été imprimé sur %1.\nVérifiez "
                              "que le service d'impression est démarré, puis relancez l'impression.")
            .arg(name);
    // These two cases leave the switch for the general message below. A failure kind added to the
    // enumeration without a case here would end there as well.
    case rpt::PrintOutcome::Refused:
    case rpt::PrintOutcome::None:
        break;
    }
    // The words that came with the outcome are added in brackets when there are some; otherwise
    // the sentence closes without them.
    const QString why = outcome.words.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(outcome.words);
    return QStringLiteral("Le système d'impression a refusé l'impression vers %1%2 : rien n'a été imprimé.").arg(name, why)
           + check;
}

} // namespace

// Sets up the shared printer, lets the user adjust it in the dialog, then prints the pages already
// prepared; the report is not run again.
void TfrmPreview::PrintClick()
{
    const auto pages = QRPreview->QRPrinter();
    const int n = pageCount();
    // F10 calls this even while the tool bar is disabled, so it can arrive before the view has
    // pages.
    if (!pages || n == 0)
        return;
    QPrinter &printer = rpt::programPrinter();
    // The printer chosen last is kept; the pages and copies are this print's own.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setDocName(pages->title);
    // The copies box is a starting value for the dialog; the count used for printing is read back
    // from the printer after the dialog is accepted.
    printer.setCopyCount(SpinEditCopies->value());
    QPrintDialog dlg(&printer, this);
    dlg.setObjectName(QStringLiteral("PrintDialog1"));
    dlg.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile
                   | QAbstractPrintDialog::PrintShowPageSize);
    // Limits the range that can be entered to the pages that exist, and proposes the whole report.
    dlg.setMinMax(1, n);
    dlg.setFromTo(1, n);
    if (Modal::exec(&dlg) != QDialog::Accepted)
        return;
    rpt::PrinterSettings settings;
    settings.printerName = printer.printerName();
    settings.copies = std::max(1, printer.copyCount());
    // All pages is the range it was given.
    settings.firstPage = printer.fromPage() > 0 ? printer.fromPage() : 1;
    // Qt reports 0 for a page bound that was not set, and the first or last page then takes its
    // place. For 8 pages, an unset range gives 1 to 8, and a choice of 3 to 5 is kept as it is.
    settings.lastPage = printer.toPage() > 0 ? printer.toPage() : n;
    // Leaves the chosen settings with the report for its own use. Printing below works from
    // `settings`, so it does not depend on Report being set.
    if (Report)
        Report->printerSettings = settings;
    const rpt::PrintOutcome printed = rpt::printPages(*pages, printer, settings);
    // The preview stays open whatever came of it: the user prints again from here.
    if (!printed)
        ShowMessageBox(PrintFailureMessage(printed, printer), mtError, mbOK);
}


// Runs for every way of closing, the button and Esc included, since both are connected to
// QWidget::close.
void TfrmPreview::closeEvent(QCloseEvent *e)
{
    QRPreview->setQRPrinter(nullptr);
    // The position may be -1 when no zoom was chosen; FormCreate reads that back as no choice.
    IniFile(IniFileName).writeInteger(QLatin1String(IniSection), QLatin1String(ZoomKey), cmbZoom->currentIndex());
    // Releases the wait cursor when the window is closed before its pages were announced; after
    // that it is already empty.
    m_wait.reset();
    e->accept();
}

// Blocks until the preview is closed. The window is created without an owner and needs no delete
// here, as it destroys itself on closing.
void ShowPreview(rpt::Report &report, std::shared_ptr<rpt::PreparedReport> pages)
{
    auto *preview = new TfrmPreview(nullptr);
    // The caller waits in Preview() until the window closes, often from a modal window of
    // its own: only a modal preview takes input past that one.
    preview->setWindowModality(Qt::ApplicationModal);
    // A plain address of the caller's report, used by PrintClick, so the report must exist as long
    // as the window is open.
    preview->Report = &report;
    // Done after the constructor, which has connected the view's signal and set the waiting state
    // that the arrival of the pages brings to an end.
    preview->QRPreview->setQRPrinter(std::move(pages));
    Modal::execWindow(preview);
}
