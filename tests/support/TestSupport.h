// Helpers shared by the test executables: a temporary program folder, scripted answers to
// the windows shown through the modal seam, and small ways to drive widgets.
#pragma once

#include "support/TestDay.h"
#include "ui/Modal.h"

#include <QDate>
#include <QString>
#include <functional>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

class Database;
class QLineEdit;
class TfrmInfos;

namespace test {

// A test that shows windows: the seam is scripted, the record of what was shown is
// cleared before, and after the test every queued answer must have been used and every
// window shown must have been answered.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Allows windows to close unanswered in this test (for tests about that very case).
    bool allowUnanswered = false;
};

// A fresh program folder; TARVIK_HOME points to it while the object lives.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const;  // with a trailing "/"
    QString file(const QString &name) const { return path() + name; }
    void write(const QString &name, const QByteArray &content) const;
    QByteArray read(const QString &name) const;
private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

// Answers: each returns a Modal::Answer for Modal::answer().
// Through the window system, as a person gives them (see the input helpers below).
Modal::Answer pressButton(const QString &caption);  // clicks the button with this caption
Modal::Answer pressKey(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);  // a key to the window
Modal::Answer closeBox();                               // the window's close box
Modal::Answer run(std::function<void(QWidget *)> f);   // any script

// Runs `script` on the window shown, which must be a T, and closes the window when the
// script left it open.
template <typename T>
Modal::Answer onWindow(std::function<void(T &)> script)
{
    return [script](QWidget *w) {
        auto *window = qobject_cast<T *>(w);
        ASSERT_NE(window, nullptr) << "shown instead: " << w->metaObject()->className();
        script(*window);
        if (window->isVisible())
            window->close();
    };
}

// Saves a picture of the window as `name` in the folder TARVIK_SHOTS names, when set (to
// look at the windows as a user would).
void shot(QWidget *w, const QString &name);
// The text of a PDF file through pdftotext, laid out as on the page (pages end with \f).
QString pdfText(const QString &file);
// What pdfinfo tells of a PDF file (page count, page size...).
QString pdfInfo(const QString &file);
// Saves pictures of the PDF's pages (`name`-1.png, ...) in the TARVIK_SHOTS folder, when set.
void pdfShot(const QString &file, const QString &name, int dpi = 80);

// The information window on screen, or nullptr.
TfrmInfos *visibleInfos();

// Watches the information window while the object lives: each text it showed (once, in
// order, with a picture of each when pictures are asked for), and whether its progress
// bar or a red text was ever seen.
class InfosWatch : public QObject {
public:
    InfosWatch();
    ~InfosWatch() override;
    QStringList texts;
    bool barShown = false;
    bool redSeen = false;
protected:
    // A wait that lets only painting run (no timer) is seen when the window paints.
    bool eventFilter(QObject *watched, QEvent *event) override;
private:
    void look();
    QTimer m_timer;
};

// Texts of the message boxes shown since the last clear, in order.
QStringList shownMessages();

// The commands of a window that write, as a user reads them on its visible buttons and
// menu items: a new row or document, a change, a deletion, a save or its cancel, a line
// added, changed, deleted or moved. `enabled` names those offered ("objectName caption").
struct WriteCommands {
    int count = 0;
    QStringList enabled;
};
WriteCommands writeCommandsOf(QWidget *window);

// The database out of reach while the object lives, as a station sees a server that is not
// there: disconnected, its path naming a file in no folder, so that every access fails to
// connect. back() gives it its path again without connecting: the program connects at its
// next access, as when the server runs again. The end of the object does the same and
// connects.
class DatabaseOutOfReach {
public:
    explicit DatabaseOutOfReach(Database &db);
    ~DatabaseOutOfReach();
    DatabaseOutOfReach(const DatabaseOutOfReach &) = delete;
    DatabaseOutOfReach &operator=(const DatabaseOutOfReach &) = delete;
    void back();

private:
    Database &m_db;
    QString m_path;
};

// Input as a keyboard and a mouse give it: through the window system, to the top-level window
// that holds `w`, which hands it on as Qt does (to the widget under the mouse, to the window's
// focus widget, to a shortcut), and not to a window that a modal one blocks.
//
// The queue* helpers queue it as the window system does: it reaches the program at its next
// turn through the events, in the order given (a burst of typing, a double click given
// faster than the program answers). The others give it at once.
void queueClick(QWidget *w, QPoint at = {});      // a left click, at `w`'s middle by default
void queueDoubleClick(QWidget *w, QPoint at = {});
void queueKey(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {});
void queueKeys(QWidget *w, const QString &text);  // each character a key press and release
void clickThroughWindow(QWidget *w, QPoint at = {});
void keyThroughWindow(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
void typeThroughWindow(QWidget *w, const QString &text);
// Runs the program's turn until the queued input has been handled (or `ms` have passed).
bool handleQueuedInput(int ms = 10000);

// The visible children of `row` from left to right, as a user reads them: a label by its
// text (except `named`, given by its object name), any other widget by its object name.
QStringList leftToRight(QWidget *row, const QWidget *named = nullptr);
// A menu's items in order, "-" for a separator.
QStringList menuItems(const QWidget *menu);

// Clicks into `edit` where the caret lands at `position` of its text, as the box scrolls it
// when it paints; fails the test when no place of the box puts it there.
void clickAtCaret(QLineEdit *edit, int position);

// Finds a child by object name and type, failing the test when it is missing.
template <typename T>
T *child(QObject *root, const QString &name)
{
    T *c = root->findChild<T *>(name);
    EXPECT_NE(c, nullptr) << "no child " << name.toStdString();
    return c;
}

} // namespace test
