/*
 * Builds and shows the program's message boxes and turns the button pressed into a ModalResult.
 * ShowMessageBox is the centre: it creates a TfrmError, lets Prepare size it around the text and
 * lay out the buttons, waits in Modal::exec, then adds the outcome to Modal's history. ShowInfo,
 * Confirm and ShowNotSaved are thin wrappers over it. ShowError and the ShowSystem functions use a
 * QMessageBox instead, but wait and record the same way. Prepare has to run before the box is
 * shown, because it creates the buttons that keyPressEvent clicks.
 */
#include "ui/frmError.h"

#include "ui/Colors.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Modal.h"
#include "ui/WindowLook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>

namespace {

// A rounded rectangle painted in a fill colour, with or without an outline.
class RoundShape : public QWidget {
public:
    RoundShape(QWidget *parent, QColor fill, QColor pen) : QWidget(parent), m_fill(fill), m_pen(pen)
    {
        // The shapes are only background, so a click on them goes through to the dialog.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(m_fill);
        // An invalid colour, such as the QColor() given for Shape2, means no outline.
        if (m_pen.isValid())
            p.setPen(QPen(m_pen, 1));
        else
            p.setPen(Qt::NoPen);
        // The half-pixel inset centres the one-pixel outline on whole pixels. Drawn on the
        // widget's very edge, half of its width would be clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
private:
    QColor m_fill;
    QColor m_pen;
};

struct ButtonDef {
    MsgDlgBtn bit;
    const char *name;
    const char *caption;
    int result;
};

// The order here is the order on screen, from left to right, whatever order the caller combined
// the bits in. An ampersand marks the access key of the letter after it. Help carries mrNone,
// which Prepare takes as a button that does not close the box.
const ButtonDef kButtons[] = {
    {mbYes, "Yes", "&Oui", mrYes},
    {mbNo, "No", "&Non", mrNo},
    {mbOK, "OK", "OK", mrOk},
    {mbCancel, "Cancel", "Annuler", mrCancel},
    {mbAbort, "Abort", "&Abandonner", mrAbort},
    {mbRetry, "Retry", "&Retenter", mrRetry},
    {mbIgnore, "Ignore", "&Ignorer", mrIgnore},
    {mbAll, "All", "&Tous", mrAll},
    {mbNoToAll, "NoToAll", "Non &pour tout", mrNoToAll},
    {mbYesToAll, "YesToAll", "O&ui pour tout", mrYesToAll},
    {mbHelp, "Help", "&Aide", mrNone},
};

constexpr int kClientWidth = 500;

} // namespace

TfrmError::TfrmError(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmError"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setWindowOpacity(240.0 / 255.0);
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(13);
    setFont(f);

    Shape1 = new RoundShape(this, TColorToQColor(8421631), TColorToQColor(clMaroon));
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape2 = new RoundShape(this, TColorToQColor(clWhite), QColor());
    Shape2->setObjectName(QStringLiteral("Shape2"));

    lError = new QLabel(this);
    lError->setObjectName(QStringLiteral("lError"));
    lError->setWordWrap(true);
    // A server's message may hold what looks like markup: it is shown as written.
    lError->setTextFormat(Qt::PlainText);
    lError->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette pal = lError->palette();
    // The text lies on the white Shape2, so it is black whatever the desktop's palette says.
    pal.setColor(QPalette::WindowText, Qt::black);
    lError->setPalette(pal);

    chkAll = new QCheckBox(this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    chkAll->hide();
}

QString TfrmError::CaptionOf(MsgDlgType type)
{
    switch (type) {
    case mtWarning: return QStringLiteral("Avertissement");
    case mtError: return QStringLiteral("Erreur");
    case mtInformation: return QStringLiteral("Information");
    case mtConfirmation: return QStringLiteral("Confirmation");
    case mtCustom: break;
    }
    // Reached for mtCustom, which has no caption of its own: the title is the application's.
    return QString::fromLatin1(ApplicationTitle);
}

QString TfrmError::ShownMessage(const QString &message)
{
    // Every line break as written: a "\r\n" pair is one, two in a row leave a blank line.
    QString shown = message;
    // The pairs go first: if lone "\r" were replaced before them, "\r\n" would become two breaks
    // and show an unwanted blank line.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    // A number is never cut at its thousands: the blank between them does not break.
    static const QRegularExpression thousands(QStringLiteral("(?<=\\d) (?=\\d{3}(?!\\d))"));
    // The pattern looks around the blank without consuming digits, so "1 234 567" has both of its
    // blanks replaced. In "12 3456" four digits follow the blank, so it stays an ordinary one.
    shown.replace(thousands, QString(QChar(0x00A0)));
    return shown;
}

// Called once per box: each call adds an icon and a set of buttons without removing earlier ones.
void TfrmError::Prepare(const QString &message, MsgDlgType type, MsgDlgButtons buttons)
{
    const QFontMetrics fm(font());
    const int labelLeft = 60, labelWidth = 425;
    const QString shown = ShownMessage(message);
    QRect bound = fm.boundingRect(QRect(0, 0, labelWidth, 10000), Qt::TextWordWrap | Qt::TextExpandTabs, shown);
    // The text is measured as wrapped in the label's 425 pixels, and short texts count as 53 high.
    // One line thus gives h = 63 and a window 63 + 102 = 165 high; a text 80 high gives h = 90 and
    // a window of 192.
    int h = std::max(bound.height(), 53) + 10;

    lError->setGeometry(labelLeft, 12, labelWidth, h + 18);
    Shape1->setGeometry(8, 8, kClientWidth - 16, h + 23);
    Shape2->setGeometry(12, 10, kClientWidth - 24, h + 18);
    const int height = h + 102;
    setFixedSize(kClientWidth, height);
    chkAll->move(labelLeft, Shape2->geometry().bottom() - 23);

    const QSize avg = AverageCharSize(fm);
    const int cx = avg.width(), cy = avg.height();
    const int iconX = 8 * cx / 4, iconY = 8 * cy / 8;

    setWindowTitle(CaptionOf(type));
    // SP_CustomBase stands for "no icon" here, and mtCustom leaves it in place.
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
    switch (type) {
    case mtWarning: icon = QStyle::SP_MessageBoxWarning; break;
    case mtError: icon = QStyle::SP_MessageBoxCritical; break;
    case mtInformation: icon = QStyle::SP_MessageBoxInformation; break;
    case mtConfirmation: icon = QStyle::SP_MessageBoxQuestion; break;
    case mtCustom: break;
    }
    if (icon != QStyle::SP_CustomBase) {
        Image = new QLabel(this);
        Image->setObjectName(QStringLiteral("Image"));
        Image->setPixmap(style()->standardIcon(icon).pixmap(32, 32));
        Image->setGeometry(iconX + 8, iconY + 8, 32, 32);
        Image->raise();
    }
    lError->setText(shown);
    lError->raise();

    int widest = 0;
    int count = 0;
    for (const ButtonDef &b : kButtons) {
        if (buttons & b.bit) {
            // The ampersand is not drawn in the caption, so it must not count in the width.
            QString plain = QString::fromUtf8(b.caption).remove(u'&');
            widest = std::max(widest, fm.horizontalAdvance(plain));
            ++count;
        }
    }
    // All buttons share one width, that of the widest caption or a minimum taken from the font.
    // With an average letter 7 wide and short captions, it is 50 * 7 / 4 = 87 and the gap is 7.
    // Two buttons then take 181 pixels, so they start at x = 159 and x = 253.
    const int buttonWidth = std::max(50 * cx / 4, widest + 8);
    const int buttonHeight = 14 * cy / 8;
    const int gap = 4 * cx / 4;
    const int groupWidth = count * buttonWidth + std::max(0, count - 1) * gap;
    int x = (kClientWidth - groupWidth) / 2;
    const int y = height - 70 + 23;  // in the band below the panel, 70 pixels from the bottom edge of the frame

    QPushButton *ok = nullptr, *yes = nullptr, *retry = nullptr, *cancel = nullptr, *no = nullptr;
    for (const ButtonDef &b : kButtons) {
        if (!(buttons & b.bit))
            continue;
        auto *btn = new QPushButton(QString::fromUtf8(b.caption), this);
        btn->setObjectName(QString::fromLatin1(b.name));
        btn->setGeometry(x, y, buttonWidth, buttonHeight);
        btn->setAutoDefault(true);
        const int result = b.result;
        // Connecting mrNone would close the box with result 0; left unconnected, the button leaves
        // it open.
        if (result != mrNone)
            connect(btn, &QPushButton::clicked, this, [this, result] { done(result); });
        Buttons.append(btn);
        x += buttonWidth + gap;
        switch (b.bit) {
        case mbOK: ok = btn; break;
        case mbYes: yes = btn; break;
        case mbRetry: retry = btn; break;
        case mbCancel: cancel = btn; break;
        case mbNo: no = btn; break;
        default: break;
        }
    }
    // Yes with No makes Yes the default and No the answer to Esc. Abort, Retry and Ignore make
    // Retry the default and leave CancelButton null.
    DefaultButton = ok ? ok : (yes ? yes : retry);
    CancelButton = cancel ? cancel : (no ? no : ok);
    if (DefaultButton) {
        DefaultButton->setDefault(true);
        DefaultButton->setFocus();
    } else if (!Buttons.isEmpty()) {
        Buttons.first()->setFocus();
    }

    // The available area may not start at 0,0 when a task bar or panel takes an edge, hence its
    // own x and y are added.
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        QRect avail = s->availableGeometry();
        move(avail.x() + (avail.width() - width()) / 2, avail.y() + (avail.height() - height) / 2);
    }
}

void TfrmError::keyPressEvent(QKeyEvent *e)
{
    // Esc clicks a real button, so a box with only OK returns mrOk. Without a CancelButton the key
    // is swallowed and the box stays open.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (CancelButton)
            CancelButton->click();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // The focused button answers Enter; the default one when the focus is elsewhere.
        auto *focused = qobject_cast<QPushButton *>(focusWidget());
        if (focused && Buttons.contains(focused))
            focused->click();
        else if (DefaultButton)
            DefaultButton->click();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// The result is mrCancel even when the box has no Cancel button, so closing an OK box returns 2
// where Esc returns 1. Modal::exec also calls this, in scripted runs, on a box its answer left
// open.
void TfrmError::reject()
{
    // Only the close box gets here (Esc is handled above): it answers Cancel.
    done(mrCancel);
}

int ShowMessageBox(const QString &message, MsgDlgType type, MsgDlgButtons buttons, int)
{
    TfrmError dlg(QApplication::activeWindow());
    dlg.Prepare(message, type, buttons);
    const int result = Modal::exec(&dlg);
    // The history keeps the message as the caller gave it, not the text changed by ShownMessage. A
    // box that a scripted run had to close leaves two records, "unanswered" from Modal::exec and
    // then this one.
    Modal::record({QStringLiteral("message"), dlg.windowTitle(), message, dlg.objectName(), result, true});
    return result;
}

int ShowInfo(const QString &message)
{
    return ShowMessageBox(message, mtInformation, mbOK);
}

// The box is read with the window behind it: it says what that window now holds, never
// that something was put back when the typing is still there.
const QString NotSavedTypingKept = QStringLiteral("Les informations n'ont pas été enregistrées ! "
                                                  "Ce que vous avez saisi est toujours affiché : enregistrez-le de nouveau.");
const QString NotSavedStoredShown = QStringLiteral("Les informations n'ont pas été enregistrées ! "
                                                   "La fenêtre montre ce qui est enregistré.");

void ShowNotSaved(const QString &serverMessage, bool typingKept)
{
    // ShownMessage turns this "\r" into the line break on screen.
    ShowMessageBox(serverMessage + QStringLiteral("\r") + (typingKept ? NotSavedTypingKept : NotSavedStoredShown), mtError,
                   mbOK);
}

bool Confirm(const QString &message)
{
    // Esc gives mrNo and the close box mrCancel, so both count as a refusal.
    return ShowMessageBox(message, mtConfirmation, mbYes | mbNo) == mrYes;
}

void ShowError(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Erreur"), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    const int result = Modal::exec(&box);
    // The result recorded here is the QMessageBox's own code, not a ModalResult.
    Modal::record({QStringLiteral("error"), box.windowTitle(), message, box.objectName(), result, true});
}

namespace {

// The object name follows the icon, which lets a scripted answer or a reader of the history tell
// the three boxes apart although they share one caption.
void showSystemBox(QMessageBox::Icon icon, const QString &message)
{
    QMessageBox box(icon, QString::fromLatin1(ApplicationTitle), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(icon == QMessageBox::Critical ? QStringLiteral("SystemErrorBox")
                      : icon == QMessageBox::Warning ? QStringLiteral("SystemWarningBox")
                                                      : QStringLiteral("SystemInfoBox"));
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    const int result = Modal::exec(&box);
    Modal::record({QStringLiteral("system"), box.windowTitle(), message, box.objectName(), result, true});
}

} // namespace

void ShowSystemError(const QString &message)
{
    showSystemBox(QMessageBox::Critical, message);
}

void ShowSystemInfo(const QString &message)
{
    showSystemBox(QMessageBox::Information, message);
}

void ShowSystemWarning(const QString &message)
{
    showSystemBox(QMessageBox::Warning, message);
}
