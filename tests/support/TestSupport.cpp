/*
 * Drives the program's widgets from tests and reads back what they showed. Mouse and key input
 * goes through Qt's platform interface to the top-level window of a widget; the helper templates
 * take the kind of delivery, so queued and immediate input share one path and one clock,
 * g_inputTime. Queued input waits for the event loop, which handleQueuedInput runs. The answer
 * factories return closures that act later, on the window the modal seam hands them. The guards
 * for the program folder and for the database change shared state when built and put it back when
 * destroyed, so their scope decides what a test sees.
 */
#include "support/TestSupport.h"
#include "kernel/Notices.h"

#include "kernel/db/Database.h"
#include "ui/frmInfos.h"

#include <QAbstractButton>
#include <algorithm>
#include <QAction>
#include <QPushButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace test {

void WindowTest::SetUp()
{
    // What an earlier test left noted is not this one's to tell.
    Notices::TakeNotes();
    Modal::setScripted(true);
    // Answers and history belong to Modal, not to the fixture, so those of an earlier test would
    // otherwise count in this one.
    Modal::clearAnswers();
    Modal::clearHistory();
}

void WindowTest::TearDown()
{
    // Counted before clearAnswers(), which would hide the leftovers. They are then dropped so that
    // they cannot answer a window of the next test.
    EXPECT_EQ(Modal::pendingAnswers(), 0) << "answers queued for windows that never showed";
    Modal::clearAnswers();
    // The flag lifts only this check: an answer left in the queue fails the test all the same.
    if (!allowUnanswered) {
        for (const Modal::Record &r : Modal::history())
            EXPECT_TRUE(r.answered) << "window shown without an answer: " << r.name.toStdString() << " / "
                                    << r.caption.toStdString();
    }
}

TempProgramFolder::TempProgramFolder()
{
    // qgetenv gives an empty value both for an unset variable and for one set to nothing; the flag
    // keeps the two apart for the destructor.
    m_hadPrevious = qEnvironmentVariableIsSet("TARVIK_HOME");
    m_previous = qgetenv("TARVIK_HOME");
    qputenv("TARVIK_HOME", QFile::encodeName(m_dir.path()));
}

TempProgramFolder::~TempProgramFolder()
{
    if (m_hadPrevious)
        qputenv("TARVIK_HOME", m_previous);
    else
        qunsetenv("TARVIK_HOME");
}

QString TempProgramFolder::path() const
{
    // QTemporaryDir gives its path without a closing slash, and file() appends the name directly
    // to this result.
    return m_dir.path() + u'/';
}

void TempProgramFolder::write(const QString &name, const QByteArray &content) const
{
    // WriteOnly truncates, so a second write under the same name replaces the content.
    QFile f(file(name));
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
}

QByteArray TempProgramFolder::read(const QString &name) const
{
    QFile f(file(name));
    // A file that cannot be opened reads as empty, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void shot(QWidget *w, const QString &name)
{
    // The picture's format comes from the suffix of `name`, which therefore has to carry one, such
    // as ".png".
    if (qEnvironmentVariableIsSet("TARVIK_SHOTS"))
        w->grab().save(qEnvironmentVariable("TARVIK_SHOTS") + u'/' + name);
}

namespace {

// The window system's clock for the input given: a double click is two presses close in time.
ulong g_inputTime = 1000;

QWindow *topLevelOf(QWidget *w)
{
    QWidget *top = w->window();
    // A widget gets its QWindow only once it is native; winId() forces that, so input can also be
    // sent to a window not shown yet.
    if (!top->windowHandle())
        top->winId();
    return top->windowHandle();
}

QPointF inWindow(QWidget *w, QPoint at)
{
    // A null point stands for the middle, so the pixel (0, 0) itself cannot be asked for. For a
    // widget of 100 x 20 the middle is (49, 9).
    const QPoint local = at.isNull() ? w->rect().center() : at;
    return w->mapTo(w->window(), local);
}

template <typename Delivery>
void mouse(QWidget *w, QPoint at, const QList<QEvent::Type> &types)
{
    QWindow *window = topLevelOf(w);
    const QPointF local = inWindow(w, at);
    const QPointF global = w->window()->mapToGlobal(local);
    // The pointer moves there first, with no button down, so that Qt updates what is under the
    // mouse before the press arrives.
    QWindowSystemInterface::handleMouseEvent<Delivery>(window, g_inputTime++, local, global, Qt::NoButton,
                                                       Qt::NoButton, QEvent::MouseMove);
    for (QEvent::Type type : types) {
        const bool press = type == QEvent::MouseButtonPress;
        // The first button argument is the state after the event (left held after a press, none
        // after a release), the second the button that changed.
        QWindowSystemInterface::handleMouseEvent<Delivery>(window, g_inputTime, local, global,
                                                           press ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton, type);
        // Five milliseconds a step keep presses within the double-click interval. With the clock
        // at 1000, the move takes 1000, then press 1001, release 1006, press 1011, release 1016.
        // Two separate clicks on one spot have presses only 11 ms apart and can pair up too.
        g_inputTime += 5;
    }
}

// The text a key types, as a keyboard gives it.
QString textOf(int key, Qt::KeyboardModifiers mods)
{
    // With Ctrl or Alt held the key is a command, and a text would risk being typed into the
    // field.
    if (mods & (Qt::ControlModifier | Qt::AltModifier))
        return {};
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Escape:
        return QString(QChar(27));
    default:
        break;
    }
    // In this range Qt's key codes equal the ASCII codes, with letters in upper case: Key_A gives
    // "a", or "A" with Shift. Shift changes letters only, so Key_1 with Shift still gives "1".
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
        const QChar c(key);
        return (mods & Qt::ShiftModifier) ? QString(c.toUpper()) : QString(c.toLower());
    }
    return {};
}

int keyOf(QChar c)
{
    // Letters take the code of their capital: 'a' (97) becomes 65, which is Key_A.
    if (c.isLetter() && c.unicode() < 128)
        return c.toUpper().unicode();
    if (c == u'\n' || c == u'\r')
        return Qt::Key_Return;
    if (c == u'\t')
        return Qt::Key_Tab;
    // Other ASCII characters are their own key code. Beyond ASCII, as for 'é', the key is unknown
    // and the event's text alone carries the character.
    return c.unicode() < 128 ? int(c.unicode()) : int(Qt::Key_unknown);
}

template <typename Delivery>
void key(QWidget *w, int k, Qt::KeyboardModifiers mods, const QString &text)
{
    QWindow *window = topLevelOf(w);
    // Press and release each advance the clock by one, so keys and clicks mixed in a test keep
    // their order in time.
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QWindowSystemInterface::handleKeyEvent<Delivery>(window, g_inputTime++, type, k, mods, text);
}

template <typename Delivery>
void keys(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        // Shift accompanies capitals only; a sign such as '!' comes without it, its text being
        // enough for an edit field.
        const bool upper = c.isUpper();
        key<Delivery>(w, keyOf(c), upper ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
    }
}

using Queued = QWindowSystemInterface::AsynchronousDelivery;
using AtOnce = QWindowSystemInterface::SynchronousDelivery;

} // namespace

void queueClick(QWidget *w, QPoint at)
{
    mouse<Queued>(w, at, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease});
}

void queueDoubleClick(QWidget *w, QPoint at)
{
    // Two plain clicks and no double-click event: Qt recognises the pair itself from the times and
    // the place, as it does for a real mouse.
    mouse<Queued>(w, at, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                          QEvent::MouseButtonRelease});
}

void queueKey(QWidget *w, int k, Qt::KeyboardModifiers mods, const QString &text)
{
    // Only a null text is replaced by the key's usual one; an empty but non-null string sends the
    // key without text.
    key<Queued>(w, k, mods, text.isNull() ? textOf(k, mods) : text);
}

void queueKeys(QWidget *w, const QString &text)
{
    keys<Queued>(w, text);
}

void clickThroughWindow(QWidget *w, QPoint at)
{
    // The click's handlers have run when this returns, so `w` may already be closed or deleted by
    // then.
    mouse<AtOnce>(w, at, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease});
}

void keyThroughWindow(QWidget *w, int k, Qt::KeyboardModifiers mods)
{
    key<AtOnce>(w, k, mods, textOf(k, mods));
}

void typeThroughWindow(QWidget *w, const QString &text)
{
    keys<AtOnce>(w, text);
}

bool handleQueuedInput(int ms)
{
    // One turn runs even when no window-system event is queued, which lets posted events through.
    // The result is false when input is still queued after `ms`.
    QCoreApplication::processEvents();
    return QTest::qWaitFor([] {
        QCoreApplication::processEvents();
        return !QWindowSystemInterface::windowSystemEventsQueued();
    }, ms);
}

void clickAtCaret(QLineEdit *edit, int position)
{
    // The field settles its horizontal scroll while painting, and cursorPositionAt() depends on
    // that scroll.
    edit->repaint();
    // Tries each pixel from the left at mid-height and clicks the first that gives the position.
    // In a field scrolled so that its left edge gives 12, position 3 is found nowhere and the test
    // fails.
    for (int x = 0; x < edit->width(); ++x)
        if (edit->cursorPositionAt(QPoint(x, edit->height() / 2)) == position) {
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
            return;
        }
    ADD_FAILURE() << "no place for the caret at " << position << " in " << edit->objectName().toStdString();
}

QString pdfText(const QString &file)
{
    QProcess p;
    // The final "-" sends the text to standard output. If the tool does not start, the result is
    // empty.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfInfo(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

void pdfShot(const QString &file, const QString &name, int dpi)
{
    // execute() returns only when pdftoppm has ended, so the PDF may be removed right afterwards.
    if (qEnvironmentVariableIsSet("TARVIK_SHOTS"))
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), file,
                                                       qEnvironmentVariable("TARVIK_SHOTS") + u'/' + name});
}

Modal::Answer pressButton(const QString &caption)
{
    // The caption is copied into the closure, which runs after this function has returned. It must
    // match the whole text of the button, "&" included.
    return [caption](QWidget *w) {
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
            if (b->text() == caption && b->isVisible()) {
                // The click is delivered at once and may destroy the window with its buttons, so
                // the loop must end here without touching them again.
                clickThroughWindow(b);
                return;
            }
        }
        ADD_FAILURE() << "no button " << caption.toStdString() << " on " << w->objectName().toStdString();
    };
}

Modal::Answer pressKey(int key, Qt::KeyboardModifiers mods)
{
    return [key, mods](QWidget *w) { keyThroughWindow(w, key, mods); };
}

Modal::Answer closeBox()
{
    return [](QWidget *w) {
        QWidget *top = w->window();
        if (!top->windowHandle())
            top->winId();
        // Goes in as the platform's close request, so the window's own close handling runs and may
        // refuse it.
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(top->windowHandle());
    };
}

Modal::Answer run(std::function<void(QWidget *)> f)
{
    // The answer owns `f`, but whatever `f` captures by reference must live until the window is
    // shown.
    return [f = std::move(f)](QWidget *w) { f(w); };
}

TfrmInfos *visibleInfos()
{
    // The list of top-level widgets includes hidden ones, hence the visibility test.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *infos = qobject_cast<TfrmInfos *>(w); infos && infos->isVisible())
            return infos;
    return nullptr;
}

InfosWatch::InfosWatch()
{
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
    // A timer of zero looks at each turn of the event loop; the filter on the application covers
    // waits in which timers do not run.
    m_timer.start(0);
    qApp->installEventFilter(this);
}

InfosWatch::~InfosWatch()
{
    qApp->removeEventFilter(this);
}

bool InfosWatch::eventFilter(QObject *watched, QEvent *event)
{
    // The application's filter sees events of every kind of object, so the widget test must come
    // before the cast. Events of the window's children count too, through their window().
    if (event->type() == QEvent::Show || event->type() == QEvent::UpdateRequest)
        if (qobject_cast<TfrmInfos *>(watched) || (watched->isWidgetType() && qobject_cast<TfrmInfos *>(static_cast<QWidget *>(watched)->window())))
            look();
    // Only watches: the event goes on to its receiver.
    return false;
}

void InfosWatch::look()
{
    if (TfrmInfos *infos = visibleInfos()) {
        // A text that comes back is not noted again: A, B, A leaves two entries. The picture's
        // number is the size of the list after adding, so the first one is 1.
        if (!texts.contains(infos->lInfos->text())) {
            texts << infos->lInfos->text();
            const auto *t = ::testing::UnitTest::GetInstance()->current_test_info();
            shot(infos, QStringLiteral("%1-infos-%2.png").arg(QString::fromLatin1(t ? t->name() : "run")).arg(texts.size()));
        }
        // Once true these stay true, even after the bar is hidden or the text changes colour.
        barShown = barShown || infos->pBar->isVisible();
        redSeen = redSeen || infos->lInfos->palette().color(QPalette::WindowText) == QColor(Qt::red);
    }
}

QStringList leftToRight(QWidget *row, const QWidget *named)
{
    QList<QWidget *> shown;
    for (QWidget *child : row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            shown << child;
    // Children are listed in order of creation, not of place. Being direct children of one row,
    // they can be compared by x() as it stands.
    std::sort(shown.begin(), shown.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    QStringList names;
    for (QWidget *child : shown) {
        auto *label = qobject_cast<QLabel *>(child);
        names << (label && child != named ? label->text() : child->objectName());
    }
    return names;
}

QStringList menuItems(const QWidget *menu)
{
    QStringList items;
    // Hidden items are listed too, and texts keep their "&".
    for (QAction *a : menu->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return items;
}

WriteCommands writeCommandsOf(QWidget *window)
{
    // Decides by how the caption begins, once the "&" is removed: "&Modifier" counts as a write. A
    // new command that starts with another word is not counted until that word joins `verbs`.
    const auto writes = [](QString caption) {
        caption.remove(u'&');
        static const QStringList verbs = {"Nouveau", "Nouvel", "Modifier", "Supprimer", "Valider", "Enregistrer",
                                          "Annuler", "Ajouter", "Décaler", "Mise à jour", "Carburant", "Autres",
                                          "▲", "▼"};
        // The filter is no data; the partners' own window reads them again; an item bound
        // to no command.
        static const QStringList notWrites = {"Annuler le filtre", "Mise à jour des", "Ajouter un article par code barre"};
        // Must come before the verbs: "Annuler le filtre" also begins with "Annuler" and would
        // count as a write.
        for (const QString &n : notWrites)
            if (caption.startsWith(n))
                return false;
        for (const QString &v : verbs)
            if (caption.startsWith(v))
                return true;
        return false;
    };
    WriteCommands found;
    for (QPushButton *b : window->findChildren<QPushButton *>()) {
        // A button without text is known to the user by its tooltip, so that is judged instead.
        const QString caption = b->text().isEmpty() ? b->toolTip() : b->text();
        // isVisibleTo() asks whether the button would show with its window, so the window itself
        // need not be on screen.
        if (!b->isVisibleTo(window) || !writes(caption))
            continue;
        // Disabled commands count here as well, so a test can tell "all disabled" from "none
        // found".
        ++found.count;
        if (b->isEnabled())
            found.enabled << b->objectName() + QStringLiteral(" ") + caption;
    }
    for (QAction *a : window->findChildren<QAction *>()) {
        if (!a->isVisible() || !writes(a->text()))
            continue;
        ++found.count;
        if (a->isEnabled())
            found.enabled << a->objectName() + QStringLiteral(" ") + a->text();
    }
    return found;
}

QStringList shownMessages()
{
    // Covers what was shown since the history was last cleared, which WindowTest does before each
    // test; windows of other kinds are left out.
    QStringList out;
    for (const Modal::Record &r : Modal::history())
        if (r.kind == QStringLiteral("message") || r.kind == QStringLiteral("error") || r.kind == QStringLiteral("system"))
            out << r.text;
    return out;
}

DatabaseOutOfReach::DatabaseOutOfReach(Database &db) : m_db(db), m_path(db.path())
{
    // The real path was saved in the initialiser list. The connection is closed before the path
    // changes, so that the next access has to open the new one.
    m_db.disconnect();
    m_db.setPath(QDir::tempPath() + QStringLiteral("/tarvik-no-such-folder/Tarvik_DB.DAT"));
}

DatabaseOutOfReach::~DatabaseOutOfReach()
{
    // Harmless after an earlier back(): the same path is set again.
    back();
    m_db.connect();
}

void DatabaseOutOfReach::back()
{
    m_db.setPath(m_path);
}

} // namespace test
