// What every working window shares, built once:
// - one "may this window close?" hook (mayClose) behind Esc, the close box, Close buttons
//   and every other way of closing, which asks the closing question while the window is
//   in insert or edit state, and lets Esc cancel an edit before it closes the window;
// - the window's own keys, served before the focused control;
// - Enter reserved to the buttons made default (or moving to the next field);
// - popup menus whose shortcuts work from whichever control of the window has the focus.
//
// A dialog derives from TBaseForm; any other window (the main window) creates a
// FormBehaviour on itself.
#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QKeyEvent;
class QMenu;

// "Les informations modifiées n'ont pas été enregistrées !" + line break + "Voulez-vous les
// enregistrer maintenant ?"
extern const QString DefaultCloseQuestion;

class FormBehaviour : public QObject {
    Q_OBJECT
public:
    explicit FormBehaviour(QWidget *window);

    // The behaviour of the window holding `w`, or null.
    static FormBehaviour *of(const QWidget *w);
    QWidget *window() const { return m_window; }

    // Edit state "B" browse, "I" insert, "E" edit: the window keeps it (its own EditMode)
    // and says here where. Unbound windows are always in browse.
    void bindEditMode(QString *mode) { m_mode = mode; }
    QString editMode() const;
    bool isEditing() const;  // "I" or "E"

    // The window's save: true when it went through. Run by Yes to the closing question.
    std::function<bool()> save;
    // Drops what was typed and goes back to browse. Run by Esc while editing.
    std::function<void()> cancelEdit;
    // Replaces the standard closing question when set: true lets the window close.
    std::function<bool()> closeQuery;
    // Runs once, guarded, when the window is first shown (the FormShow handlers).
    std::function<void()> formShow;
    // Runs once the window has agreed to close (saving positions, closing queries...).
    std::function<void()> formClose;

    // Whether the window shows what is stored. An opening or a refresh that failed leaves it
    // showing something else (the database out of reach): nothing may be written over what
    // could not be read, and no grid layout is stored from it. When the database could not
    // be reached, the window reads again at the user's next action in it (a click, a key,
    // its activation) once the server answers, and may write again once it has read; any
    // other failure keeps it so until the window is closed and opened again.
    bool showsStored() const { return m_reads == Shown::Stored; }
    // The window's own enabling of its writing commands reads mayWrite(); updateCommands is
    // that enabling, run again when the window stops or starts showing what is stored.
    bool mayWrite() const { return showsStored(); }
    std::function<void()> updateCommands;
    // Runs the window's opening (the reads it shows), guarded as a command; when it fails,
    // the window no longer shows what is stored (above) and the opening is what it reads
    // again. formShow runs through it.
    bool open(const std::function<void()> &opening);
    // Runs a refresh of the window, guarded as a command: `reading` reads again all that the
    // window shows in its present state (its day, its filter). When it fails, as for the
    // opening; once the opening has failed, the opening stays what is read again.
    bool refresh(const std::function<void()> &reading);
    // The window's own key handler, before the focused control: true when it took the key.
    std::function<bool(QKeyEvent *)> shortCut;

    QString closeQuestion = DefaultCloseQuestion;
    // Yes to the question saves and closes (the master-data cards); otherwise the window
    // stays open, in browse once the save went through.
    bool closeAfterSave = false;
    // No to the question runs cancelEdit before the window closes.
    bool cancelOnNo = false;
    bool escapeCloses = true;
    bool escapeCancelsEdit = true;
    // Enter moves to the next field (the line dialogs).
    bool enterMovesFocus = false;

    // A key of the window (F10 = OK...): runs `action`, guarded, before the focused control.
    void bindKey(const QKeySequence &key, std::function<void()> action);
    bool bindsKey(const QKeySequence &key) const;

    // The hook: true when the window may close now. Asks the closing question in insert
    // or edit state.
    bool mayClose();

    // Serves a key for the window: own handler, bound keys, Esc, Enter. True when taken.
    bool handleKey(QKeyEvent *e);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    enum class Shown {
        Stored,       // what the window shows is what was read
        Unreachable,  // the database could not be reached: read again at the next action
        Failed,       // any other failure: until the window is opened again
    };
    class ActionWatch;
    friend class ActionWatch;

    bool askToClose();
    // Runs `reading` guarded; true when it ran to its end, else the window's state follows
    // the failure.
    bool read(const std::function<void()> &reading, bool opening);
    // At the user's action in the window: reads again when the server answers.
    void readAgain();
    // The window shows what is stored again: its writing commands come back.
    void showingStored();
    void dropWatch();
    void moveToNextField();
    void CentreIfUnplaced();

    QWidget *m_window;
    QString *m_mode = nullptr;
    bool m_asking = false;
    bool m_shown = false;
    Shown m_reads = Shown::Stored;
    std::function<void()> m_readAgain;
    bool m_openingUnread = false;  // what is read again is the opening, not a refresh
    bool m_readingAgain = false;
    int m_failures = 0;
    ActionWatch *m_watch = nullptr;
    struct BoundKey {
        QKeySequence key;
        std::function<void()> action;
    };
    QList<BoundKey> m_keys;
};

// The base of the program's dialogs and working windows. Closing by any path (accept,
// reject, Esc, the close box, close()) goes through Behaviour->mayClose().
class TBaseForm : public QDialog {
    Q_OBJECT
public:
    explicit TBaseForm(QWidget *parent = nullptr);

    FormBehaviour *Behaviour;

    void done(int r) override;
};

// Attaches `menu` as the popup menu of `control`: it opens on a right click, and its
// shortcuts work while the focus is on the control or on any control inside it.
void AttachPopupMenu(QWidget *control, QMenu *menu);
QMenu *AttachedPopupMenu(const QWidget *control);

// Return, or Enter on the keypad (which comes with the keypad's modifier), with no other
// modifier: the two Enter keys act the same everywhere.
bool IsEnterKey(const QKeyEvent *e);

// Installs the application-wide key handling (popup shortcuts, windows' keys). Done by
// TApplication; harmless to call again.
void InstallWindowKeys();
