/*
 * Keeps a small fixed-size window alive over long work while the working loop holds the thread.
 * The loop sets the text and the bar, shows the window, then calls StepIt or ProcessMessages
 * between its steps. Whether lEsc is shown when the window opens decides the rest: setVisible
 * turns it into modality, and ProcessMessages then lets keys through instead of only painting. Esc
 * merely sets CancelRequested, which the loop must poll.
 */
#include "ui/frmInfos.h"
#include "ui/ActionGate.h"
#include "kernel/Later.h"

#include <memory>

#include "kernel/WaitCursor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>

TfrmInfos::TfrmInfos(QWidget *owner) : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
                                                          | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmInfos"));
    setWindowTitle(QStringLiteral("Informations"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    Image->setGeometry(12, 16, 32, 32);

    lInfos = new QLabel(this);
    lInfos->setObjectName(QStringLiteral("lInfos"));
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(13);
    lInfos->setFont(f);
    lInfos->setWordWrap(true);
    lInfos->setGeometry(56, 12, 330, 60);

    lEsc = new QLabel(QStringLiteral("Appuyer sur ESC pour annuler"), this);
    lEsc->setObjectName(QStringLiteral("lEsc"));
    lEsc->setGeometry(56, 76, 330, 18);
    // Hidden explicitly so that isVisibleTo answers false: the window stays non-modal unless the
    // caller shows this label first.
    lEsc->hide();

    pBar = new QProgressBar(this);
    pBar->setObjectName(QStringLiteral("pBar"));
    pBar->setGeometry(12, 100, 376, 18);
    pBar->setTextVisible(false);
    pBar->setRange(0, 100);
    pBar->setValue(0);

    setFixedSize(400, 135);
}

// Defined here because the header only declares WaitCursor, and unique_ptr needs the whole type to
// delete it.
TfrmInfos::~TfrmInfos() = default;

void TfrmInfos::showEvent(QShowEvent *e)
{
    if (!m_wait)
        m_wait = std::make_unique<WaitCursor>();
    // The bar counts as visible unless the caller hid it, and is looked at only on show: hiding it
    // later leaves the height at 150.
    setFixedSize(400, pBar->isVisibleTo(this) ? 150 : 135);
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        move(a.x() + (a.width() - width()) / 2, a.y() + (a.height() - height()) / 2);
    }
    QWidget::showEvent(e);
}

void TfrmInfos::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        CancelRequested = true;
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TfrmInfos::StepIt()
{
    pBar->setValue(std::min(pBar->maximum(), pBar->value() + 1));
    ProcessMessages();
}

// Qt applies a new modality only to a hidden window, so it is set before the base call;
// lEsc->isVisible() would still be false there, hence isVisibleTo.
void TfrmInfos::setVisible(bool visible)
{
    // A work that Esc may stop takes its keys through this window, and the others wait: a
    // click elsewhere would start a second action inside this one.
    if (visible && !isVisible())
        setWindowModality(lEsc->isVisibleTo(this) ? Qt::ApplicationModal : Qt::NonModal);
    QWidget::setVisible(visible);
}

void TfrmInfos::ProcessMessages()
{
    bool heard = false;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *infos = qobject_cast<TfrmInfos *>(w))
            heard = heard || (infos->isVisible() && infos->isModal() && infos->lEsc->isVisible());
    if (!heard) {
        ActionGate::LetWindowsPaint();
        return;
    }
    // Esc reaches the window, the others' input is what the window's modality blocks; no
    // timer and no deferred call of the program runs inside the work.
    const Later::Hold held;
    // Returns when nothing is pending or after about 20 ms, so the work goes on.
    QApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers, 20);
}
