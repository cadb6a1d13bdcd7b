// The plumbing every window shares: the closing hook and its question, Esc, Enter and the
// window's keys, popup menu shortcuts, and commands that fail without ending the program.
#include "forms/BaseForm.h"
#include "ui/Colors.h"
#include "ui/Command.h"
#include "kernel/db/DbError.h"
#include "kernel/WaitCursor.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

namespace {

// A record window with an edit box, in the state it is told, counting saves and cancels.
class FormFixture : public test::WindowTest {
protected:
    // Builds a new form for each test but does not show it, so that a test can still set its
    // Behaviour before the first showing. The hooks and the bound mode refer to members of the
    // fixture, which therefore have to outlive the form.
    void SetUp() override
    {
        test::WindowTest::SetUp();
        form = new TBaseForm;
        form->setObjectName(QStringLiteral("frmTest"));
        form->resize(300, 200);
        edit = new QLineEdit(form);
        edit->setObjectName(QStringLiteral("edName"));
        other = new QLineEdit(form);
        other->move(0, 40);
        // The address is given, so a test puts the window in another state just by assigning mode.
        form->Behaviour->bindEditMode(&mode);
        // A failed save returns before mode changes, so the edit is still pending afterwards. The
        // counter goes up either way: it counts attempts, not successes.
        form->Behaviour->save = [this] {
            ++saves;
            if (!saveWorks)
                return false;
            mode = QStringLiteral("B");
            return true;
        };
        form->Behaviour->cancelEdit = [this] {
            ++cancels;
            mode = QStringLiteral("B");
        };
    }
    void TearDown() override
    {
        // Takes the edit boxes and the other children with it, while the members its hooks use
        // still exist.
        delete form;
        test::WindowTest::TearDown();
    }
    // The form has to be the active window for the edit box to really hold the focus that the key
    // tests rely on.
    void showForm()
    {
        form->show();
        QApplication::setActiveWindow(form);
        edit->setFocus();
    }

    TBaseForm *form = nullptr;
    QLineEdit *edit = nullptr;
    QLineEdit *other = nullptr;
    // "B" is browse, where closing asks nothing; the tests use "E" and "I" for an edit that is
    // still pending.
    QString mode = QStringLiteral("B");
    bool saveWorks = true;
    int saves = 0;
    int cancels = 0;
};

using WindowClosing = FormFixture;

// Esc works in two steps. The first runs cancelEdit, which puts mode back to "B"; the second then
// finds nothing pending and closes without a question.
TEST_F(WindowClosing, EscCancelsTheEditFirstThenCloses)
{
    showForm();
    mode = QStringLiteral("E");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(mode, QStringLiteral("B"));
    EXPECT_TRUE(form->isVisible());
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(test::shownMessages().isEmpty());
}

TEST_F(WindowClosing, CloseBoxAsksAndCancelKeepsTheWindow)
{
    showForm();
    mode = QStringLiteral("I");
    // Annuler leaves everything as it was: the window, the mode and the save count.
    Modal::answer(test::pressButton(QStringLiteral("Annuler")));
    form->close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(mode, QStringLiteral("I"));
    ASSERT_EQ(test::shownMessages().size(), 1);
    EXPECT_EQ(test::shownMessages().first(), QStringLiteral("Les informations modifiées n'ont pas été enregistrées !\r"
                                                            "Voulez-vous les enregistrer maintenant ?"));
    EXPECT_EQ(saves, 0);

    // Yes saves and keeps the window open, in browse; closing again asks nothing.
    Modal::answer(test::pressButton(QStringLiteral("&Oui")));
    form->close();
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(mode, QStringLiteral("B"));
    form->close();
    EXPECT_FALSE(form->isVisible());
    // Three closes but two questions, since the save had already brought mode back to "B" before
    // the last one.
    EXPECT_EQ(test::shownMessages().size(), 2);
}

// With cancelOnNo left unset, No runs neither hook: the window closes while mode is still "E".
TEST_F(WindowClosing, NoClosesWithoutSaving)
{
    showForm();
    mode = QStringLiteral("E");
    Modal::answer(test::pressButton(QStringLiteral("&Non")));
    form->reject();  // a Close or Cancel button takes the same way
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(cancels, 0);
}

TEST_F(WindowClosing, CardsSaveAndCloseOnYesButStayWhenTheSaveFails)
{
    // With this set, Yes goes on to close the window, but only if save returned true; compare the
    // default, where Yes saves and leaves the window open.
    form->Behaviour->closeAfterSave = true;
    form->Behaviour->cancelOnNo = true;
    form->Behaviour->closeQuestion = QStringLiteral("Voulez-vous enregistrer les modifications apportées à cet élément ?");
    showForm();
    mode = QStringLiteral("E");
    saveWorks = false;
    // Esc asks nothing, so this answer is not used up by it and serves the question that accept
    // raises below.
    Modal::answer(test::pressButton(QStringLiteral("&Oui")));
    QTest::keyClick(form, Qt::Key_Escape);  // Esc in the window itself, not in a control
    EXPECT_EQ(cancels, 1);                  // Esc cancelled the edit: nothing asked
    // The Esc has put mode back to "B"; without this the next close would have nothing to ask.
    mode = QStringLiteral("E");
    // The accept goes through the closing hook as well, so a failed save keeps the window open.
    form->accept();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(saves, 1);
    saveWorks = true;
    Modal::answer(test::pressButton(QStringLiteral("&Oui")));
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(test::shownMessages().last(), QStringLiteral("Voulez-vous enregistrer les modifications apportées à cet élément ?"));
}

// The behaviour object is attached here to a plain QMainWindow, with its own closing hooks in
// place of an edit mode.
TEST_F(WindowClosing, MainWindowUsesTheSameHook)
{
    QMainWindow main;
    auto *behaviour = new FormBehaviour(&main);
    behaviour->escapeCloses = false;
    bool allow = false;
    int closes = 0;
    // A false answer vetoes the close. The formClose hook runs only for a close that goes through,
    // hence a count of 1 after two calls to close.
    behaviour->closeQuery = [&] { return allow; };
    behaviour->formClose = [&] { ++closes; };
    main.show();
    main.close();
    EXPECT_TRUE(main.isVisible());
    QTest::keyClick(&main, Qt::Key_Escape);
    EXPECT_TRUE(main.isVisible());
    allow = true;
    main.close();
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(closes, 1);
}

TEST_F(WindowClosing, FormShowRunsOnceAtTheFirstShowingAndItsFailureIsShown)
{
    int shows = 0;
    // The counter goes up before the throw, so a showing that failed counts as the one showing:
    // the hook is not tried again.
    form->Behaviour->formShow = [&] {
        ++shows;
        throw DbError(QStringLiteral("table inconnue"));
    };
    // Has to come before showForm, because the error box opens during the showing itself.
    Modal::answer(test::pressButton("OK"));
    showForm();
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(test::shownMessages(), QStringList{QStringLiteral("table inconnue")});
    form->hide();
    showForm();
    EXPECT_EQ(shows, 1) << "showing the window again does not fill it again";
}

using WindowKeys = FormFixture;

// In an ordinary QDialog a push button can answer Enter without having been made the default. Here
// neither the edit box nor a focused button triggers anything until setDefault is called.
TEST_F(WindowKeys, OnlyTheDefaultButtonAnswersEnter)
{
    auto *first = new QPushButton(QStringLiteral("Premier"), form);
    auto *ok = new QPushButton(QStringLiteral("OK"), form);
    int firstClicks = 0, okClicks = 0;
    QObject::connect(first, &QPushButton::clicked, [&] { ++firstClicks; });
    QObject::connect(ok, &QPushButton::clicked, [&] { ++okClicks; });
    showForm();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(firstClicks + okClicks, 0);  // no default button: Enter does nothing
    EXPECT_FALSE(first->isDefault());
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(firstClicks, 0);

    ok->setDefault(true);
    // The keypad's Enter is a different key code from Return, and it has to press the default
    // button too.
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(firstClicks, 0);
}

// Return in the first edit box moves to the one created after it, and F10 typed there still
// reaches the handler bound to the window.
TEST_F(WindowKeys, EnterMovesToTheNextFieldAndF10IsOk)
{
    form->Behaviour->enterMovesFocus = true;
    int oks = 0;
    form->Behaviour->bindKey(Qt::Key_F10, [&] { ++oks; });
    showForm();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(form->focusWidget(), other);
    QTest::keyClick(other, Qt::Key_F10);
    EXPECT_EQ(oks, 1);
}

// A panel carrying a popup menu around an edit box, in a window with a key handler of its own.
class PopupShortcuts : public FormFixture {
protected:
    // Shows the form itself instead of calling showForm, because the focus has to be in the box
    // inside the panel.
    void SetUp() override
    {
        FormFixture::SetUp();
        panel = new QWidget(form);
        panel->resize(300, 100);
        box = new QLineEdit(panel);
        menu = new QMenu(form);
        undoItem = menu->addAction(QStringLiteral("Annuler la ligne"));
        // Chosen to clash with the undo key of a line edit, so the tests can see which of the two
        // gets it.
        undoItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
        QObject::connect(undoItem, &QAction::triggered, [this] { ++fired; });
        // The submenu is the second entry of the menu, which is why a test below reaches it as
        // action 1.
        auto *sub = menu->addMenu(QStringLiteral("Imprimer"));
        printItem = sub->addAction(QStringLiteral("Facture"));
        printItem->setShortcut(QKeySequence(Qt::Key_F9));
        QObject::connect(printItem, &QAction::triggered, [this] { ++printed; });
        AttachPopupMenu(panel, menu);
        // Counts the keys that get as far as the window and answers false to each.
        form->Behaviour->shortCut = [this](QKeyEvent *) {
            ++windowKeys;
            return false;
        };
        form->show();
        QApplication::setActiveWindow(form);
        box->setFocus();
        // Gives the box something to undo, so a Ctrl+Z that slipped through to it would change the
        // text. These letters may pass the window's handler as well, so the count restarts at zero
        // afterwards.
        QTest::keyClicks(box, QStringLiteral("abc"));
        windowKeys = 0;
    }
    QWidget *panel = nullptr;
    QLineEdit *box = nullptr;
    QMenu *menu = nullptr;
    QAction *undoItem = nullptr;
    QAction *printItem = nullptr;
    int fired = 0;
    int printed = 0;
    int windowKeys = 0;
};

// Order of service for a key: the menu of the panel around the focused box, submenus included,
// then the window's handler. Ctrl+Z and F9 stop at the menu; F8 belongs to no item and goes on.
TEST_F(PopupShortcuts, ServedFromTheFocusedControlBeforeTheWindow)
{
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(box->text(), QStringLiteral("abc"));  // the edit box did not undo
    EXPECT_EQ(windowKeys, 0);
    QTest::keyClick(box, Qt::Key_F9);
    EXPECT_EQ(printed, 1);
    QTest::keyClick(box, Qt::Key_F8);
    EXPECT_EQ(windowKeys, 1);  // not a menu key: the window's handler sees it
    EXPECT_EQ(AttachedPopupMenu(panel), menu);
    EXPECT_EQ(panel->contextMenuPolicy(), Qt::CustomContextMenu);
}

// The shortcut of a disabled item is swallowed: the item does not fire, the box does not undo and
// the window's handler is not called.
TEST_F(PopupShortcuts, DisabledItemEatsItsKey)
{
    undoItem->setEnabled(false);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(box->text(), QStringLiteral("abc"));
    // An item under a disabled submenu is disabled too.
    menu->actions().at(1)->setEnabled(false);
    QTest::keyClick(box, Qt::Key_F9);
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(windowKeys, 0);
}

// The second edit box is a child of the form and not of the panel, so the menu is not looked up
// from there and Ctrl+Z keeps its usual meaning.
TEST_F(PopupShortcuts, ControlsOutsideThePanelDoNotReachItsMenu)
{
    other->setFocus();
    QTest::keyClicks(other, QStringLiteral("xy"));
    QTest::keyClick(other, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(other->text(), QString());  // the edit box's own undo
}

using Commands = test::WindowTest;

TEST_F(Commands, AnExceptionInAHandlerIsShownAndTheProgramGoesOn)
{
    QWidget w;
    auto *button = new QPushButton(QStringLiteral("Go"), &w);
    int runs = 0;
    // Command wraps the handler so that an exception ends in a message box instead of travelling
    // out through the signal.
    QObject::connect(button, &QPushButton::clicked, &w, Command([&] {
                         ++runs;
                         throw std::runtime_error("Erreur de lecture de la table");
                     }));
    Modal::answer(test::pressButton(QStringLiteral("OK")));
    button->click();
    // Each error box needs an answer of its own. The second click proves that the handler is still
    // connected after a failure.
    Modal::answer(test::pressButton(QStringLiteral("OK")));
    button->click();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(test::shownMessages(), QStringList({QStringLiteral("Erreur de lecture de la table"),
                                                  QStringLiteral("Erreur de lecture de la table")}));
}

TEST_F(Commands, TheHourglassIsGoneBeforeTheErrorIsShown)
{
    // The check runs while the error box is open; the button is then pressed from here, since the
    // box would otherwise stay open and RunCommand would not return.
    Modal::answer(test::run([](QWidget *box) {
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        test::pressButton(QStringLiteral("OK"))(box);
    }));
    EXPECT_FALSE(RunCommand([] {
        // Two nested cursors: both are destroyed as the exception unwinds the block, so none is
        // left when the message appears.
        WaitCursor outer;
        WaitCursor inner;
        throw std::runtime_error("Erreur pendant le recalcul");
    }));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(test::shownMessages(), QStringList({QStringLiteral("Erreur pendant le recalcul")}));
}

// Abort leaves the block at once, so the line after it is not reached. RunCommand returns false as
// for an error, but shows no message.
TEST_F(Commands, AbortEndsSilently)
{
    bool after = false;
    EXPECT_FALSE(RunCommand([&] {
        Abort();
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_TRUE(test::shownMessages().isEmpty());
}

TEST_F(Commands, AnExceptionEscapingAnyEventIsCaughtByTheApplication)
{
    QWidget w;
    auto *button = new QPushButton(QStringLiteral("Go"), &w);
    button->resize(80, 30);
    // No Command around this handler, so the exception leaves the slot and has to be caught
    // further out.
    QObject::connect(button, &QPushButton::clicked, [] { throw std::runtime_error("Panne"); });
    w.show();
    Modal::answer(test::pressButton(QStringLiteral("OK")));
    // A mouse event sent to the button, rather than a call to click, so the exception passes
    // through the application's event delivery.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(test::shownMessages(), QStringList({QStringLiteral("Panne")}));
    EXPECT_TRUE(w.isVisible());
}

// Red is in the lowest byte: 6217213 is 94 * 65536 + 221 * 256 + 253, that is red 253, green 221,
// blue 94.
TEST(Colors, TColorIsBlueGreenRed)
{
    EXPECT_EQ(TColorToQColor(6217213), QColor(253, 221, 94));
    EXPECT_EQ(TColorToQColor(16744448), QColor(0, 128, 255));
    EXPECT_EQ(TColorToQColor(2197237), QColor(245, 134, 33));
    EXPECT_EQ(TColorToQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(QColorToTColor(QColor(253, 221, 94)), 6217213);
    // A system colour has no bytes of its own to split: it is looked up in the application's
    // palette.
    EXPECT_EQ(TColorToQColor(clBtnFace), QApplication::palette().color(QPalette::Button));
}

// A palette keeps separate colours for disabled widgets, so setting the active group alone would
// lose the colour once the box is disabled.
TEST(Colors, ControlColourHoldsWhenDisabled)
{
    QLineEdit box;
    SetControlColor(&box, TColorToQColor(6217213));
    box.setEnabled(false);
    EXPECT_EQ(box.palette().color(QPalette::Disabled, QPalette::Base), QColor(253, 221, 94));
    EXPECT_EQ(box.palette().color(QPalette::Active, QPalette::Base), QColor(253, 221, 94));
}

} // namespace
