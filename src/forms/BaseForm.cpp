#include "forms/BaseForm.h"

#include "forms/DateTyping.h"
#include "forms/TextGuard.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "ui/Messages.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTextEdit>

#include <utility>

const QString DefaultCloseQuestion =
    QStringLiteral("Les informations modifiées n'ont pas été enregistrées !\rVoulez-vous les enregistrer maintenant ?");

namespace {

QKeySequence sequenceOf(const QKeyEvent *e)
{
    return QKeySequence(QKeyCombination(e->modifiers() & ~Qt::KeypadModifier, Qt::Key(e->key())));
}

bool isModifierKey(int key)
{
    return key == 0 || key == Qt::Key_unknown || key == Qt::Key_Shift || key == Qt::Key_Control
           || key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

// An editor open in a grid cell keeps Esc and Enter for itself (cancel or commit the cell).
bool isCellEditor(const QWidget *w)
{
    for (const QWidget *p = w ? w->parentWidget() : nullptr; p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p))
            return true;
    return false;
}

struct FoundItem {
    QAction *action = nullptr;
    bool enabled = false;  // the item and every menu above it
};

FoundItem findInMenu(const QMenu *menu, const QKeySequence &seq, bool enabled)
{
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (a->shortcuts().contains(seq))
            return {a, enabled && a->isEnabled()};
        if (a->menu()) {
            FoundItem f = findInMenu(a->menu(), seq, enabled && a->isEnabled());
            if (f.action)
                return f;
        }
    }
    return {};
}

// The application-wide key handling: popup menu shortcuts first (from the focused control
// up to its window), then the window's own keys, then the focused control.
class WindowKeys : public QObject {
public:
    static WindowKeys *instance()
    {
        static QPointer<WindowKeys> keys;
        if (!keys) {
            keys = new WindowKeys(qApp);
            qApp->installEventFilter(keys);
        }
        return keys;
    }

    QHash<const QWidget *, QPointer<QMenu>> popups;

    FoundItem findPopupItem(QWidget *w, const QKeySequence &seq) const
    {
        for (QWidget *x = w; x; x = x->isWindow() ? nullptr : x->parentWidget()) {
            const QPointer<QMenu> menu = popups.value(x);
            if (!menu)
                continue;
            FoundItem f = findInMenu(menu, seq, menu->isEnabled());
            if (f.action)
                return f;
        }
        return {};
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        const bool press = e->type() == QEvent::KeyPress;
        // A text box made after its window showed (a grid's cell editor) is guarded as it
        // takes the focus or its first key.
        if ((press || e->type() == QEvent::FocusIn) && o->isWidgetType())
            if (auto *box = qobject_cast<QLineEdit *>(o))
                TextGuard::Attach(box);
        if (!press && e->type() != QEvent::ShortcutOverride)
            return false;
        if (!o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        // A key event not taken by a control goes on to its parents: serve it only once.
        const int slot = press ? 0 : 1;
        const bool propagated = m_lastEvent[slot] == e && m_lastReceiver[slot] && m_lastReceiver[slot]->parentWidget() == w;
        m_lastEvent[slot] = e;
        m_lastReceiver[slot] = w;
        if (propagated)
            return false;
        QWidget *win = w->window();
        if (!win || win->windowType() == Qt::Popup)
            return false;
        auto *ke = static_cast<QKeyEvent *>(e);
        if (isModifierKey(ke->key()))
            return false;
        // The first Esc in a half-typed date puts the box's date back; the next is the window's.
        if (ke->key() == Qt::Key_Escape && TypingADate(w))
            return false;
        const QKeySequence seq = sequenceOf(ke);
        const FoundItem item = findPopupItem(w, seq);
        FormBehaviour *behaviour = FormBehaviour::of(w);
        if (!press) {
            // Select all stays with the text box being typed in: a date or a note is
            // selected whole as in any box.
            if (ke->matches(QKeySequence::SelectAll))
                if (auto *box = qobject_cast<QLineEdit *>(w); box && !box->isReadOnly() && box->isEnabled())
                    return false;
            // Claim the key before the control (an edit box wants Ctrl+Z) or a shortcut does.
            if (item.action || (behaviour && behaviour->bindsKey(seq))) {
                e->accept();
                return true;
            }
            return false;
        }
        if (ke->matches(QKeySequence::SelectAll))
            if (auto *box = qobject_cast<QLineEdit *>(w); box && !box->isReadOnly() && box->isEnabled())
                return false;
        if (item.action) {
            // A disabled item uses its key up without effect.
            if (item.enabled) {
                QPointer<QAction> a = item.action;
                RunCommand([a] { if (a) a->trigger(); });
            }
            return true;
        }
        return behaviour && behaviour->handleKey(ke);
    }

private:
    using QObject::QObject;
    const QEvent *m_lastEvent[2] = {nullptr, nullptr};
    QPointer<QWidget> m_lastReceiver[2];
};

} // namespace

void InstallWindowKeys()
{
    if (qApp)
        WindowKeys::instance();
}

void AttachPopupMenu(QWidget *control, QMenu *menu)
{
    InstallWindowKeys();
    WindowKeys *keys = WindowKeys::instance();
    keys->popups.insert(control, menu);
    QObject::connect(control, &QObject::destroyed, keys, [keys, control] { keys->popups.remove(control); });
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(control, &QWidget::customContextMenuRequested, menu,
                     [control, menu](const QPoint &pos) { menu->popup(control->mapToGlobal(pos)); });
}

QMenu *AttachedPopupMenu(const QWidget *control)
{
    return WindowKeys::instance()->popups.value(control);
}

// ---------------------------------------------------------------------------------------

FormBehaviour::FormBehaviour(QWidget *window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("FormBehaviour"));
    window->installEventFilter(this);
    InstallWindowKeys();
}

FormBehaviour *FormBehaviour::of(const QWidget *w)
{
    const QWidget *win = w ? w->window() : nullptr;
    return win ? win->findChild<FormBehaviour *>(QStringLiteral("FormBehaviour"), Qt::FindDirectChildrenOnly) : nullptr;
}

QString FormBehaviour::editMode() const
{
    return m_mode ? *m_mode : QStringLiteral("B");
}

bool FormBehaviour::isEditing() const
{
    const QString m = editMode();
    return m == QLatin1String("I") || m == QLatin1String("E");
}

void FormBehaviour::bindKey(const QKeySequence &key, std::function<void()> action)
{
    m_keys.append({key, std::move(action)});
}

bool FormBehaviour::bindsKey(const QKeySequence &key) const
{
    for (const BoundKey &k : m_keys)
        if (k.key == key)
            return true;
    return false;
}

bool FormBehaviour::mayClose()
{
    if (m_asking)
        return false;
    if (closeQuery) {
        bool ok = false;
        RunCommand([&] { ok = closeQuery(); });
        return ok;
    }
    return !isEditing() || askToClose();
}

bool FormBehaviour::askToClose()
{
    m_asking = true;
    const int answer = ShowMessageBox(closeQuestion, mtWarning, mbYes | mbNo | mbCancel);
    m_asking = false;
    if (answer == mrYes) {
        bool saved = false;
        RunCommand([&] { saved = save && save(); });
        return saved && closeAfterSave;
    }
    if (answer == mrNo) {
        if (cancelOnNo && cancelEdit)
            RunCommand(cancelEdit);
        return true;
    }
    return false;
}

bool FormBehaviour::handleKey(QKeyEvent *e)
{
    if (shortCut) {
        bool taken = false;
        RunCommand([&] { taken = shortCut(e); });
        if (taken)
            return true;
    }
    const QKeySequence seq = sequenceOf(e);
    for (const BoundKey &k : m_keys) {
        if (k.key == seq) {
            const auto action = k.action;  // the action may change the bound keys
            RunCommand(action);
            return true;
        }
    }
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    QWidget *focus = m_window->focusWidget();
    if (e->key() == Qt::Key_Escape && mods == Qt::NoModifier && !isCellEditor(focus)) {
        if (escapeCancelsEdit && isEditing() && cancelEdit)
            RunCommand(cancelEdit);
        else if (escapeCloses)
            m_window->close();
        return true;
    }
    if (IsEnterKey(e) && enterMovesFocus
        && focus && !qobject_cast<QAbstractButton *>(focus) && !qobject_cast<QTextEdit *>(focus)
        && !qobject_cast<QPlainTextEdit *>(focus) && !isCellEditor(focus)) {
        moveToNextField();
        return true;
    }
    return false;
}

void FormBehaviour::moveToNextField()
{
    QWidget *focus = m_window->focusWidget();
    if (!focus)
        return;
    for (QWidget *n = focus->nextInFocusChain(); n && n != focus; n = n->nextInFocusChain()) {
        if (n->window() == m_window && n->isVisible() && n->isEnabled() && (n->focusPolicy() & Qt::TabFocus)
            && !n->focusProxy()) {
            n->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// A dialog is centred before its layout has given it its final size, and the show handler
// may resize it again: a window with no place of its own is centred once more on the size
// it opens with, over its parent window or else on the screen.
void FormBehaviour::CentreIfUnplaced()
{
    if (!qobject_cast<QDialog *>(m_window) || m_window->testAttribute(Qt::WA_Moved) || !m_window->isWindow())
        return;
    QRect area;
    if (QWidget *parent = m_window->parentWidget(); parent && parent->window()->isVisible())
        area = parent->window()->frameGeometry();
    else if (QScreen *screen = m_window->screen())
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    const QRect frame = m_window->frameGeometry();
    m_window->move(m_window->pos() + area.center() - frame.center());
    // Still no place of the user's: a later show centres it again.
    m_window->setAttribute(Qt::WA_Moved, false);
}

// Watches the application's events while the window waits to read again: the user's
// click, key or activation in the window makes it look at the server.
class FormBehaviour::ActionWatch : public QObject {
public:
    explicit ActionWatch(FormBehaviour *behaviour) : QObject(behaviour), m_behaviour(behaviour)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (!o->isWidgetType())
            return false;
        const QWidget *w = static_cast<QWidget *>(o);
        QWidget *window = m_behaviour->m_window;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
            if (w->window() != window)
                return false;
            break;
        case QEvent::WindowActivate:
            if (w != window)
                return false;
            break;
        default:
            return false;
        }
        // The action goes on once the window has read: it acts on what is stored. This
        // object may be gone by then.
        const QPointer<QObject> target = o;
        m_behaviour->readAgain();
        return !target;
    }

private:
    FormBehaviour *m_behaviour;
};

namespace {

// The database failed to be reached or was lost on the way, rather than refusing a statement.
bool isUnreachable(const DbError &e)
{
    return e.connectionLost() || e.connectionFailure().kind != ConnectionFailureKind::None;
}

// Whether the server answers now; nobody is told when it does not.
bool databaseAnswers()
{
    if (!DM)
        return false;
    Database &db = DM->db();
    try {
        db.ensureConnected();
        return db.probe();
    } catch (const DbError &) {
        return false;
    }
}

} // namespace

// The watch may be serving the event that read: it goes once that is done.
void FormBehaviour::dropWatch()
{
    if (m_watch)
        std::exchange(m_watch, nullptr)->deleteLater();
}

bool FormBehaviour::open(const std::function<void()> &opening)
{
    return read(opening, true);
}

bool FormBehaviour::refresh(const std::function<void()> &reading)
{
    if (!read(reading, false))
        return false;
    // The refresh that failed has now read what the window shows.
    if (m_reads == Shown::Unreachable && !m_openingUnread)
        showingStored();
    return true;
}

bool FormBehaviour::read(const std::function<void()> &reading, bool opening)
{
    bool unreachable = false;
    const bool done = RunCommand([&] {
        try {
            reading();
        } catch (const DbError &e) {
            unreachable = isUnreachable(e);
            throw;
        }
    });
    if (done)
        return true;
    ++m_failures;
    if (!unreachable || m_reads == Shown::Failed) {
        m_reads = Shown::Failed;
        m_readAgain = {};
        dropWatch();
    } else {
        m_reads = Shown::Unreachable;
        if (opening || !m_openingUnread) {
            m_readAgain = reading;
            m_openingUnread = opening;
        }
        if (!m_watch)
            m_watch = new ActionWatch(this);
    }
    if (updateCommands)
        RunCommand(updateCommands);
    return false;
}

void FormBehaviour::readAgain()
{
    if (m_reads != Shown::Unreachable || m_readingAgain)
        return;
    m_readingAgain = true;
    const auto done = qScopeGuard([this] { m_readingAgain = false; });
    if (!databaseAnswers())
        return;
    // A refresh inside the reading may fail and tell it by itself.
    const int failures = m_failures;
    const auto again = m_readAgain;  // a failure below may replace it
    if (read(again, m_openingUnread) && m_failures == failures)
        showingStored();
}

void FormBehaviour::showingStored()
{
    m_reads = Shown::Stored;
    m_readAgain = {};
    m_openingUnread = false;
    dropWatch();
    if (updateCommands)
        RunCommand(updateCommands);
}

bool FormBehaviour::eventFilter(QObject *o, QEvent *e)
{
    if (o != m_window)
        return false;
    if (e->type() == QEvent::Show) {
        // Only the buttons made default answer Enter: Qt's dialogs would otherwise make
        // the first button, and any button that gets the focus, the default one.
        for (QPushButton *b : m_window->findChildren<QPushButton *>())
            if (!b->isDefault())
                b->setAutoDefault(false);
        TextGuard::AttachAll(m_window);
        if (!m_shown) {
            m_shown = true;
            if (formShow)
                open(formShow);
            CentreIfUnplaced();
        }
    } else if (e->type() == QEvent::Close && !qobject_cast<TBaseForm *>(m_window)) {
        // Dialogs of ours take every way of closing in done(); other windows here.
        if (!mayClose()) {
            e->ignore();
            return true;
        }
        if (formClose)
            RunCommand(formClose);
    }
    return false;
}

bool IsEnterKey(const QKeyEvent *e)
{
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
           && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// ---------------------------------------------------------------------------------------

TBaseForm::TBaseForm(QWidget *parent) : QDialog(parent), Behaviour(new FormBehaviour(this))
{
}

void TBaseForm::done(int r)
{
    if (!Behaviour->mayClose())
        return;
    if (Behaviour->formClose)
        RunCommand(Behaviour->formClose);
    QDialog::done(r);
}
