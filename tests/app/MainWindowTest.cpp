/*
 * Drives the main window and the calendar as a user does, with keys, clicks and menu choices, and
 * checks what they show, run and store. Each main-window case starts the program on a temporary
 * folder and reads the outcome back from the widgets, the window registry, the message history or
 * the INI file. A modal window holds up the call that opens it, so a case queues its answers with
 * Modal::answer before the action that shows the window. The registry, the globals, the remembered
 * key sides and PATH belong to the whole process, so whatever a case replaces there has to be put
 * back before the next one runs.
 */
#include "kernel/Globals.h"
#include "kernel/Clock.h"
#include "kernel/db/DbError.h"
#include "kernel/IniFile.h"
#include "kernel/MenuNames.h"
#include "app/StartUp.h"
#include "forms/WindowRegistry.h"
#include "forms/frmCalendar.h"
#include "app/frmMain.h"
#include "app/frmSplashEx.h"
#include "platform/KeyboardSides.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPainter.h"
#include "reports/frmPreview.h"
#include "support/TestSupport.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace test;

namespace {

// The main window on a fresh program folder.
class MainWindowTest : public WindowTest {
protected:
    // Runs before each case. The globals are reset before StartProgram so that the new window does
    // not start on values an earlier case left.
    void SetUp() override
    {
        WindowTest::SetUp();
        ResetGlobals();
        // The database is not what these cases are about: they start without it.
        main.reset(StartProgram({0, true, false}));
        // A fatal failure here makes GoogleTest skip the case's body but still run TearDown, which
        // therefore has to work with a null main.
        ASSERT_TRUE(main);
        // Shortcuts are matched in the active window, so the cases that press F5, F6 or F8 depend
        // on this.
        activate(main.get());
    }
    // Undoes the case in order: shared registrations first, then leftover calendars, then the main
    // window, and the globals once no window of the program is left from the case.
    void TearDown() override
    {
        // The real windows' openers come back for the tests that follow.
        for (auto it = replaced.cbegin(); it != replaced.cend(); ++it) {
            // An empty opener means that the command had none when keep() looked, so it is
            // unregistered instead of being given an empty function.
            if (it.value())
                WindowRegistry::Register(it.key(), it.value());
            else
                WindowRegistry::Unregister(it.key());
        }
        // What a case taught about the sides of the modifier keys is not the next one's.
        KeyboardSides::Forget();
        // The calendars are collected first and deleted in a second loop, because a deletion
        // inside the first could leave dangling pointers in the list being walked. A QPointer
        // turns null if its calendar goes along with another one, and deleting null does nothing.
        QList<QPointer<QWidget>> calendars;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmCalendar *>(w))
                calendars << w;
        for (const QPointer<QWidget> &c : calendars)
            delete c.data();
        main.reset();
        ResetGlobals();
        WindowTest::TearDown();
    }
    // Makes a window active without waiting for a window manager; processEvents then delivers the
    // activation events. Cases call it again after another window has taken the activation from
    // the main one.
    static void activate(QWidget *w)
    {
        w->activateWindow();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
    }
    // Registers a test opener that counts its calls.
    void fake(const QString &command, int *calls)
    {
        // Must come before Register, which overwrites the opener that TearDown is to put back.
        keep(command);
        // The lambda holds a bare pointer to the case's own counter, so the command must not be
        // run once the case's body has ended.
        WindowRegistry::Register(command, [calls](QWidget *) { ++*calls; });
        // Registering does not by itself turn a command on: the menu item and button follow the
        // registry when UpdateCommands runs, and a disabled button ignores click().
        main->UpdateCommands();
    }
    // Counts shown calendars, not existing ones, so one that is closed but still waiting to be
    // deleted does not count.
    static int visibleCalendars()
    {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmCalendar *>(w) && w->isVisible())
                ++n;
        return n;
    }

    // Made with the fixture, before SetUp starts the program, and new for each case, so INI
    // settings and pictures written by one case do not reach another. Declared before main, it is
    // also destroyed after it.
    TempProgramFolder folder;
    std::unique_ptr<TfrmMain> main;
    // A command whose opener a test replaces: what it had is put back afterwards.
    void keep(const QString &command)
    {
        // The first opener noted wins. If a case replaces the same command twice, the second call
        // would otherwise save the test's own opener as the one to restore.
        if (!replaced.contains(command))
            replaced.insert(command, WindowRegistry::Find(command));
    }
    // Command name to the opener it had before the case touched it; an empty opener stands for a
    // command that was not registered.
    QHash<QString, WindowRegistry::Opener> replaced;
};

// One expected menu item: the object names of its top menu and of itself, its caption in UTF-8,
// and its shortcut, "" for none. The visible flag is the item's own, whatever its menu does: the
// items of Imprimer1 are marked true although that menu is hidden.
struct ItemCase {
    const char *top, *name, *caption, *shortcut;
    bool visible;
};

// The main menu as the users know it, written out independently of the program's table.
const ItemCase kItems[] = {
    {"Fichier2", "mnListCarb", "Carburant", "", true},
    {"Fichier2", "mnFamCarb", "Famille carburant", "", true},
    {"Fichier2", "mnTypeCarb", "Type de carburant", "", true},
    {"Fichier2", "mnTaxes", "Taxes", "", true},
    {"Fichier2", "mnListCuve", "C u v e s", "", true},
    {"Fichier2", "mnListCompteur", "Compteurs", "", true},
    {"Fichier2", "mnPompiste", "Pompistes", "", true},
    {"Fichier2", "mnGrpPpiste", "Groupe de pompistes", "", true},
    {"Fichier2", "mnTrans", "Transporteurs", "", false},
    {"Fichier2", "mnTac", "T a c s", "", true},
    {"Fichier2", "mnType_Tac", "Types de Tacs", "", true},
    {"Fichier2", "mnTypeMoney", "Type de monnaies", "", true},
    {"Fichier2", "mnListArt", "Articles et Accessoires", "", true},
    {"Fichier2", "mnFamille", "Famille Articles", "", true},
    {"Fichier2", "mnComptes", "Comptes", "", false},
    {"Fichier2", "mnWilaya", "Wilayas", "", true},
    {"Fichier2", "mnDossier", "Infos entreprise", "", true},
    {"Fichier2", "mnPrint", "&Imprimer", "", false},
    {"Fichier2", "Configurationdelimprimante1", "&Configuration de l'imprimante", "", true},
    {"Fichier2", "Quitter1", "&Quitter", "Alt+F4", true},
    {"Distribution1", "mnIndex", "Saisie des Index", "F8", true},
    {"Distribution1", "mnListIndex", "Listing des index", "", true},
    {"Distribution1", "mnListVcr_P", "Listing des versements", "", true},
    {"Distribution1", "Achatdecarburant1", "Achat de carburant", "", true},
    {"Distribution1", "ListingdesBLs1", "Listing des Achats de carburant", "", true},
    {"Distribution1", "mnListBL", "Listing des BLs", "", true},
    {"Distribution1", "mnListDep", "Dépenses", "", true},
    {"Distribution1", "mnFam_Dep", "Familles dépenses", "", true},
    {"Distribution1", "mnListDepot", "Dépôts en banques", "", false},
    {"Distribution1", "mnListBord", "Bordereaux", "", false},
    {"Distribution1", "mnmvt_Stk_Carb", "Régul. stocks carburants", "", true},
    {"Distribution1", "mnInventDet_Carb", "Inventaire détaillé carburant", "", true},
    {"Distribution1", "mnInventGen_Carb", "Inventaire général carburant", "", true},
    {"Distribution1", "mnEtatStkByCarb", "Etat des stocks carburant", "", true},
    {"Distribution1", "mnUpdStk_Carb", "Mise à jour des quantités en stock carburant", "", true},
    {"mnStock", "mnRegulStock", "Régularisation des stocks", "", true},
    {"mnStock", "mnInventG", "Inventaire Général", "", true},
    {"mnStock", "mnInventDet", "Inventaire Détaillé", "", true},
    {"mnStock", "mnMajQteStk", "Mise à jour du stock", "", true},
    {"Client1", "mnListFact", "Factures de vente", "", true},
    {"Client1", "mnListVCR", "Versements clients", "", true},
    {"Client1", "mnSitClient", "Situations clients", "", true},
    {"Client1", "mnListClient", "Mise à jour des Clients", "", true},
    {"Client1", "mnFam_Fcl", "Familles clients", "", true},
    {"Achats1", "mnListHA", "Achats Articles && Accessoires", "", true},
    {"Achats1", "mnListVFR", "Versements aux fournisseurs", "", true},
    {"Achats1", "mnSitFour", "Situation fournisseurs", "", true},
    {"Achats1", "mnFournisseur", "Fournisseurs", "", true},
    {"Imprimer1", "mnPrintRecap_J", "Récap. Journalière", "", true},
    {"Imprimer1", "mnPrintReg_VRS", "Registre des Versements", "", true},
    {"Imprimer1", "mnPrintFicheStock", "Fiche de Stock", "", true},
    {"Imprimer1", "mnPrintConsCarb", "Etat de consommation de carburant", "", true},
    {"Imprimer1", "mnPrintChifAff", "Chiffre d'affaires", "", true},
    {"Imprimer1", "mnPrintSit_Livraison", "Situation des livraisons", "", true},
    {"Imprimer1", "mnPrintRecette_J", "Recette journalière", "", true},
    {"mnOptions", "mnParams", "Paramètres", "", false},
    {"mnOptions", "mnSave", "Sauvegarder", "", true},
    {"mnOptions", "mnRestore", "Restaurer", "", true},
    {"mnOptions", "mnChangePassWord", "Changement du mot de passe", "", false},
    {"mnOptions", "mnUsers", "Gestion des utilisateurs", "", false},
    {"mnOptions", "mnSecurite", "Gestion de la sécurité", "", false},
    {"mnOptions", "mnChangerImage", "Changer l'image d'accueil", "", true},
    {"mnOptions", "mnRestaurerImage", "Restaurer l'image d'accueil", "", true},
};

// The expected top items, in the order of the menu bar. APropos2 has no rows in kItems.
const struct {
    const char *name, *caption;
    bool visible;
} kTops[] = {
    {"Fichier2", "&Fichier", true}, {"Distribution1", "Station", true}, {"mnStock", "Stock", true},
    {"Client1", "Ventes", true},    {"Achats1", "Achats", true},        {"Imprimer1", "Imprimer", false},
    {"mnOptions", "Outils", true},  {"APropos2", "A Propos", true},
};

} // namespace

// Compares the live menu with both tables in each direction: every row must have its action, and
// the ordered lists of names must be equal, so an extra, missing or misplaced item fails as well.
TEST_F(MainWindowTest, EveryMenuItemWithItsCaptionShortcutAndVisibility)
{
    QStringList menuOrder;
    for (QAction *a : main->MainMenu->actions())
        menuOrder << a->objectName();
    QStringList expectedTops;
    for (const auto &t : kTops) {
        expectedTops << t.name;
        QAction *a = main->MenuItem(t.name);
        // Stops the case here, as the next lines go through the pointer.
        ASSERT_NE(a, nullptr) << t.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(t.caption)) << t.name;
        EXPECT_EQ(a->isVisible(), t.visible) << t.name;
    }
    EXPECT_EQ(menuOrder, expectedTops);

    QHash<QString, QStringList> itemsOf;
    for (const ItemCase &c : kItems) {
        SCOPED_TRACE(c.name);
        // Rows are gathered by menu in table order, so the order of kItems is itself part of what
        // is checked further down.
        itemsOf[c.top] << c.name;
        QAction *a = main->MenuItem(c.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromUtf8(c.caption));
        // An empty text gives an empty key sequence, so a row with "" requires that the item has
        // no shortcut at all.
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(c.shortcut)));
        EXPECT_EQ(a->isVisible(), c.visible);
        EXPECT_TRUE(IsMainMenuName(c.name));
        // The lookup has to ignore case: "MNTAXES" counts as well as "mnTaxes".
        EXPECT_TRUE(IsMainMenuName(QString::fromLatin1(c.name).toUpper()));
    }
    // Each menu holds its items in this order and nothing else.
    for (auto it = itemsOf.cbegin(); it != itemsOf.cend(); ++it) {
        QStringList actual;
        for (QAction *a : main->TopMenu(it.key())->actions())
            actual << a->objectName();
        // The hash yields the menus in no fixed order, which does no harm because each menu is
        // compared on its own and named in the failure message.
        EXPECT_EQ(actual, it.value()) << it.key().toStdString();
    }
    EXPECT_FALSE(main->MenuItem("mnSecurite")->isEnabled());
    // The hidden print menu keeps its items visible inside it: the menu itself is hidden.
    EXPECT_FALSE(main->TopMenu("Imprimer1")->menuAction()->isVisible());
    // The "&&" of a caption shows one ampersand.
    EXPECT_EQ(QAction(main->MenuItem("mnListHA")->text()).iconText(), QStringLiteral("Achats Articles & Accessoires"));

    // The whole name has to match: "Fichier" fails for want of the 2 in "Fichier2", and toolbar
    // buttons such as btnHA are not menu names.
    for (const char *other : {"mnFoo", "REPORT", "", "btnHA", "frmMain", "Fichier"})
        EXPECT_FALSE(IsMainMenuName(other)) << other;
    EXPECT_TRUE(IsMainMenuName("apropos2"));
    EXPECT_TRUE(IsMainMenuName("Imprimer1"));
}

// Opens each visible menu for real and compares the captions it lays out with the visible rows of
// the table. For mnOptions, four of the eight rows are visible, so four captions are expected.
TEST_F(MainWindowTest, EachMenuOpensOnItsVisibleItemsOnly)
{
    main->resize(1024, 600);
    shot(main.get(), "main_window.png");
    for (const auto &t : kTops) {
        QMenu *menu = main->TopMenu(t.name);
        // Passes over the hidden print menu and a top item that has no menu to open.
        if (!menu || !t.visible)
            continue;
        SCOPED_TRACE(t.name);
        QStringList expected;
        for (const ItemCase &c : kItems)
            if (QLatin1String(c.top) == QLatin1String(t.name) && c.visible)
                expected << QString::fromUtf8(c.caption);
        // popup() returns at once, where exec() would wait for a choice, so the case can look at
        // the open menu and hide it itself. The point is the lower left corner of the menu's title
        // in the bar, turned into screen coordinates.
        menu->popup(main->mapToGlobal(main->MainMenu->actionGeometry(menu->menuAction()).bottomLeft()));
        QApplication::processEvents();
        ASSERT_TRUE(menu->isVisible());
        // What the open menu lays out: its visible items, in order.
        QStringList shown;
        // An action the menu did not lay out has an empty geometry, so this reads what is on
        // screen and not just the visible flags.
        for (QAction *a : menu->actions())
            if (!menu->actionGeometry(a).isEmpty() && a->isVisible())
                shown << a->text();
        EXPECT_EQ(shown, expected);
        shot(menu, QStringLiteral("main_menu_%1.png").arg(t.name));
        menu->hide();
    }
}

TEST_F(MainWindowTest, ToolbarButtonsWithTheirHints)
{
    const struct {
        const char *name, *hint;
    } buttons[] = {
        {"btnIndex", "Saisie des index du jours"},
        {"btnBon", "Factures clients"},
        {"btnFact", "Saisie des factures (Ctrl-F)"},
        {"btnClient", "Saisie et mise à jour des clients"},
        {"btnArticle", "Saisie et mise à jour des articles (Ctrl-A)"},
        {"btnHA", "Achats de carburants"},
        {"btnFermer", "Quitter l'application"},
    };
    // Starts below zero so that a first button at x = 0 passes. From there each x must exceed the
    // one before, which makes the table's order the order from left to right.
    int previousX = -1;
    for (const auto &b : buttons) {
        auto *w = child<QToolButton>(main.get(), b.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->toolTip(), QString::fromUtf8(b.hint)) << b.name;
        EXPECT_TRUE(w->isVisible()) << b.name;
        EXPECT_GT(w->x(), previousX) << b.name << " out of order";
        previousX = w->x();
    }
    EXPECT_EQ(main->btnIndex->text(), QStringLiteral("Index"));
    EXPECT_TRUE(main->btnIndex->font().bold());
    EXPECT_EQ(main->pnlButton->height(), 41);
    // The quit button sits at the right edge.
    EXPECT_GT(main->btnFermer->geometry().right(), main->pnlButton->width() - 80);
}

TEST_F(MainWindowTest, ToolbarButtonsShowTheirPictureAloneButIndexItsCaption)
{
    // btnIndex is left out because it is the reverse case, checked after the loop: a caption and
    // no picture. For these six the text itself has to be empty, not merely kept from view by the
    // button's style.
    for (const char *name : {"btnBon", "btnFact", "btnClient", "btnArticle", "btnHA", "btnFermer"}) {
        auto *w = child<QToolButton>(main.get(), name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(w->text().isEmpty()) << name << ": " << w->text().toStdString();
        EXPECT_FALSE(w->icon().isNull()) << name;
    }
    EXPECT_EQ(main->btnIndex->text(), QStringLiteral("Index"));
    EXPECT_EQ(main->btnIndex->toolButtonStyle(), Qt::ToolButtonTextOnly);
}

TEST_F(MainWindowTest, CommandsWithoutTheirWindowAreDisabledAndTurnOnWhenRegistered)
{
    // Nothing of the other subsystems is in this build's registry for these names.
    for (const char *name : {"mnListCarb", "mnIndex", "mnListFact", "mnListHA", "ListingdesBLs1", "mnSitFour"}) {
        // A command that does have an opener is skipped, so the case holds whichever windows are
        // linked into the test program.
        if (WindowRegistry::IsRegistered(name))
            continue;
        EXPECT_FALSE(main->MenuItem(name)->isEnabled()) << name;
        // Running a command that has no window is refused with false instead of failing.
        EXPECT_FALSE(main->RunCommand(name)) << name;
    }
    // Every visible item is either disabled or has something behind it.
    for (const MainMenuEntry &e : MainMenuEntries()) {
        QAction *a = main->MenuItem(e.name);
        // Leaves the enabled, visible items below the top level. For those, being enabled has to
        // mean that CommandAvailable agrees.
        if (!e.parent || !a->isVisible() || !a->isEnabled())
            continue;
        EXPECT_TRUE(main->CommandAvailable(e.name)) << e.name;
    }
    // The in-place commands are always on.
    for (const char *name : {"Quitter1", "Configurationdelimprimante1", "mnChangerImage", "mnRestaurerImage", "APropos2"})
        EXPECT_TRUE(main->MenuItem(name)->isEnabled()) << name;
    EXPECT_TRUE(main->btnFermer->isEnabled());

    // One counter for each opener, so a button wired to the wrong command shows up as a count that
    // did not move.
    int carb = 0, fuelPurchases = 0, articles = 0, index = 0;
    fake("mnListCarb", &carb);
    fake("ListingdesBLs1", &fuelPurchases);
    fake("mnListArt", &articles);
    fake("mnIndex", &index);
    EXPECT_TRUE(main->MenuItem("mnListCarb")->isEnabled());
    main->MenuItem("mnListCarb")->trigger();
    EXPECT_EQ(carb, 1);
    // The button whose hint promises the fuel purchases opens their list.
    ASSERT_TRUE(main->btnHA->isEnabled());
    main->btnHA->click();
    EXPECT_EQ(fuelPurchases, 1);
    main->btnArticle->click();
    EXPECT_EQ(articles, 1);
    // F8 and the wide button open the index window.
    QTest::keyClick(main.get(), Qt::Key_F8);
    EXPECT_EQ(index, 1);
    main->btnIndex->click();
    EXPECT_EQ(index, 2);

    // Removing the opener turns the item off once UpdateCommands has run. TearDown still restores
    // what the command had, as fake() noted it earlier.
    WindowRegistry::Unregister("mnListCarb");
    main->UpdateCommands();
    EXPECT_FALSE(main->MenuItem("mnListCarb")->isEnabled());
}

TEST_F(MainWindowTest, AWindowThatFailsToOpenIsToldAndTheProgramGoesOn)
{
    // This opener is registered directly, without fake(), so the old one has to be noted by hand.
    keep("mnListCarb");
    WindowRegistry::Register("mnListCarb", [](QWidget *) {
        throw DbError(QStringLiteral("Unable to complete network request to host \"serveur\"."));
    });
    main->UpdateCommands();
    // Queued first because trigger() does not return until the error box has been closed.
    Modal::answer(pressButton("OK"));
    main->MenuItem("mnListCarb")->trigger();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Unable to complete network request to host \"serveur\".")});
    // The standard error box, as for any error the program did not foresee.
    EXPECT_EQ(Modal::history().last().name, QStringLiteral("ErrorBox"));
    EXPECT_EQ(Modal::history().last().caption, QStringLiteral("Erreur"));
    // The same through a toolbar button and the console key.
    keep("mnListClient");
    keep("TfrmSql");
    for (const char *command : {"mnListClient", "TfrmSql"})
        WindowRegistry::Register(command, [](QWidget *) { throw DbError(QStringLiteral("connexion perdue")); });
    main->UpdateCommands();
    // Empties the history so that the check below counts just the two failures that follow.
    Modal::clearHistory();
    // One answer for each box: the first for the button's failure, the second for the key's.
    Modal::answer(pressButton("OK"));
    Modal::answer(pressButton("OK"));
    main->btnClient->click();
    // The error box took the activation, and the console key is a key of the main window.
    activate(main.get());
    QTest::keyClick(main.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // The first argument is a count: the same message twice, once from btnClient and once from the
    // console key.
    EXPECT_EQ(shownMessages(), QStringList(2, QStringLiteral("connexion perdue")));
    EXPECT_TRUE(main->isVisible());
}

// Follows the life of a window opened through ShowModal: one instance, owned by the main window,
// while it is shown, and none by the time trigger() returns.
TEST_F(MainWindowTest, RegisteredWindowClassOpensModallyAndIsFreed)
{
    keep("mnListCarb");
    // Static because a class local to a function cannot use that function's ordinary variables.
    // Constructor and destructor keep it at the number of living FakeList objects.
    static int alive = 0;
    struct FakeList : QDialog {
        explicit FakeList(QWidget *owner) : QDialog(owner) { setObjectName("frmListCarb"); ++alive; }
        ~FakeList() override { --alive; }
    };
    WindowRegistry::Register("mnListCarb", &WindowRegistry::ShowModal<FakeList>);
    main->UpdateCommands();
    bool wasModal = false;
    Modal::answer(run([&](QWidget *w) {
        wasModal = w->isModal();
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(w->parentWidget(), main.get());
        // Ends the dialog; without it trigger() would not come back.
        static_cast<QDialog *>(w)->accept();
    }));
    main->MenuItem("mnListCarb")->trigger();
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(alive, 0);
}

TEST_F(MainWindowTest, ClosingEndsTheProgramWhateverElseIsOpen)
{
    // The calendar beside the main window, and a working window over it when a forced
    // log-off closes it.
    keep("mnListCarb");
    // A bare QDialog is enough here, since the case only needs some modal window open above the
    // main one.
    WindowRegistry::Register("mnListCarb", &WindowRegistry::ShowModal<QDialog>);
    main->UpdateCommands();
    QTest::keyClick(main.get(), Qt::Key_F6);
    ASSERT_EQ(visibleCalendars(), 1);
    // Starts as true so that the check below also fails when the handler did not run.
    bool workingStillShown = true;
    // The handler runs while the modal dialog is open, so the main window is closed from inside
    // the dialog's own wait. The timer's slot is called directly instead of waiting for the timer,
    // and processEvents lets the closing take effect before the dialog is looked at.
    Modal::answer(run([&](QWidget *w) {
        main->Disconnect_TimerTimer();
        QApplication::processEvents();
        workingStillShown = w->isVisible();
    }));
    main->MenuItem("mnListCarb")->trigger();
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(workingStillShown);
    EXPECT_EQ(visibleCalendars(), 0);
    // No window left shown: the application quits on the last one closed.
    QStringList shown;
    // Looks at every top-level widget, not just those the case opened, because a single one left
    // visible would keep Qt from quitting on the last window closed.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown << w->objectName();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(',').toStdString();
}

TEST_F(MainWindowTest, F6ShowsOneCalendarAtATime)
{
    EXPECT_EQ(visibleCalendars(), 0);
    QTest::keyClick(main.get(), Qt::Key_F6);
    ASSERT_EQ(visibleCalendars(), 1);
    TfrmCalendar *first = TfrmCalendar::OpenCalendar();
    EXPECT_EQ(first->Date(), Today());
    EXPECT_FALSE(first->isModal());
    // A second F6, the calendar still open: nothing.
    activate(main.get());
    // Compared by pointer two lines on: the open calendar must be kept, not replaced by another
    // that would also give a count of one.
    QTest::keyClick(main.get(), Qt::Key_F6);
    EXPECT_EQ(visibleCalendars(), 1);
    EXPECT_EQ(TfrmCalendar::OpenCalendar(), first);
    // OK does nothing beside the other windows; Esc closes and frees it.
    QPointer<TfrmCalendar> guard(first);
    first->btnOk->click();
    EXPECT_TRUE(first->isVisible());
    QTest::keyClick(first, Qt::Key_Escape);
    // A deferred deletion waits for an event loop that the case does not return to, so it is sent
    // by hand. Otherwise the closed calendar could still exist and the guard would not be null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(visibleCalendars(), 0);
    // After it closed, F6 opens a new one.
    activate(main.get());
    QTest::keyClick(main.get(), Qt::Key_F6);
    EXPECT_EQ(visibleCalendars(), 1);
}

TEST_F(MainWindowTest, F5StartsTheFirstCalculatorOnThePathOrSaysItIsMissing)
{
    QTemporaryDir bin;
    // PATH belongs to the whole process, so it is saved here and put back on the last line of the
    // case.
    const QByteArray oldPath = qgetenv("PATH");
    // The only directory on the path is a new, empty one, so no calculator of the machine running
    // the test can be found.
    qputenv("PATH", QFile::encodeName(bin.path()));
    Modal::answer(pressButton("OK"));
    QTest::keyClick(main.get(), Qt::Key_F5);
    ASSERT_EQ(shownMessages(), QStringList{QStringLiteral("Le fichier : 'Calc.exe' est introuvable.")});
    EXPECT_EQ(Modal::history().last().name, QStringLiteral("SystemErrorBox"));

    // A calculator on the path is started and not waited for: it is still running, held
    // on a pipe the test opens only once the key has returned.
    const QString started = bin.path() + "/started", ended = bin.path() + "/ended", hold = bin.path() + "/hold";
    // The pipe has to exist before the script starts, since the script opens it first of all.
    ASSERT_EQ(::mkfifo(QFile::encodeName(hold).constData(), 0600), 0);
    QFile script(bin.path() + "/xcalc");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script opens the pipe for reading and writing, so its open does not block for want of a
    // writer. It then creates "started", waits up to 60 seconds for a line and creates "ended".
    // The arguments fill %1, %2 and %3 in the order started, hold, ended, and touch has its full
    // path because PATH holds nothing but this directory.
    script.write(QStringLiteral("#!/bin/bash\nexec 3<>'%2'\n/usr/bin/touch '%1'\nread -t 60 line <&3\n/usr/bin/touch '%3'\n")
                     .arg(started, hold, ended)
                     .toUtf8());
    script.close();
    // Without the execute right the script could not be started as a program.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Modal::clearHistory();
    activate(main.get());
    QTest::keyClick(main.get(), Qt::Key_F5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(started); }, 30000));
    // Shows that F5 did not wait: had it done so, the script's read would have run out and "ended"
    // would already be there.
    EXPECT_FALSE(QFile::exists(ended));
    EXPECT_TRUE(shownMessages().isEmpty());
    // Opening for writing without blocking fails at once if nobody has the pipe open for reading.
    // Success therefore shows that the script is still alive.
    const int release = ::open(QFile::encodeName(hold).constData(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(release, 0);
    // The newline completes the line the script is reading, which lets it go on and finish.
    EXPECT_EQ(::write(release, "go\n", 3), 3);
    ::close(release);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(ended); }, 30000));
    qputenv("PATH", oldPath);
}

TEST_F(MainWindowTest, ConsoleKeyOpensTheConsole)
{
    int console = 0;
    fake("TfrmSql", &console);
    QTest::keyClick(main.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(console, 1);
    // Ctrl or Shift alone with S must not open the console, so the count stays at 1.
    QTest::keyClick(main.get(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(main.get(), Qt::Key_S, Qt::ShiftModifier);
    EXPECT_EQ(console, 1);
}

TEST_F(MainWindowTest, PrinterSetupShowsThePlatformsPrintDialog)
{
    // Stays empty if no dialog appears, which makes the last check fail.
    QString shown;
    Modal::answer(run([&](QWidget *w) {
        EXPECT_NE(qobject_cast<QPrintDialog *>(w), nullptr);
        shown = w->objectName();
        static_cast<QDialog *>(w)->reject();
    }));
    main->MenuItem("Configurationdelimprimante1")->trigger();
    EXPECT_EQ(shown, QStringLiteral("PrintDial"));
}

TEST_F(MainWindowTest, ConsoleKeyWantsTheLeftKeysWhereThePlatformTellsTheSides)
{
    int console = 0;
    fake("TfrmSql", &console);
    // Modifier keys as X11 reports them, with the key symbol of their side.
    constexpr quint32 ShiftL = 0xffe1, ShiftR = 0xffe2, ControlL = 0xffe3, ControlR = 0xffe4;
    auto modifier = [&](QEvent::Type type, int key, quint32 keysym) {
        // The key symbol travels as the event's native virtual key, the one field that tells left
        // from right, as Qt::Key_Control and Qt::Key_Shift are the same for both sides.
        QKeyEvent e(type, key, Qt::NoModifier, 0, keysym, 0);
        QApplication::sendEvent(main.get(), &e);
    };
    // The counts add up over the rows: a right key on either side leaves the counter at 0, and the
    // last row, both keys left, brings it to 1.
    const struct {
        quint32 ctrl, shift;
        int opened;   // consoles opened so far
    } cases[] = {{ControlR, ShiftL, 0}, {ControlL, ShiftR, 0}, {ControlR, ShiftR, 0}, {ControlL, ShiftL, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::asprintf("%x %x", c.ctrl, c.shift).toStdString());
        modifier(QEvent::KeyPress, Qt::Key_Control, c.ctrl);
        modifier(QEvent::KeyPress, Qt::Key_Shift, c.shift);
        QTest::keyClick(main.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(console, c.opened);
        // Each row releases what it pressed, in reverse order, so the next row does not start with
        // a side still held down.
        modifier(QEvent::KeyRelease, Qt::Key_Shift, c.shift);
        modifier(QEvent::KeyRelease, Qt::Key_Control, c.ctrl);
    }
}

TEST_F(MainWindowTest, AboutBoxShowsTheTitleAndClosesOnEsc)
{
    QString version, shown;
    Modal::answer(run([&](QWidget *w) {
        shown = w->objectName();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("A propos ..."));
        // Read while the box is open, because the label may be gone once trigger() has returned.
        version = child<QLabel>(w, "lVersion")->text();
        QTest::keyClick(w, Qt::Key_Escape);
    }));
    main->MenuItem("APropos2")->trigger();
    EXPECT_EQ(shown, QStringLiteral("frmSplashEx"));
    EXPECT_EQ(version, AppTitle);
}

TEST_F(MainWindowTest, BackgroundPictureItems)
{
    // A picture chosen elsewhere is copied beside the program and named in the INI.
    QTemporaryDir elsewhere;
    const QString picture = elsewhere.path() + "/fond.bmp";
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(picture, "BMP"));
    // Builds the handler that plays the user in the file dialog. The path is captured by value
    // because the handler runs later, when the dialog is shown.
    auto choose = [](const QString &file) {
        return run([file](QWidget *w) {
            auto *d = qobject_cast<QFileDialog *>(w);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->objectName(), QStringLiteral("OpenPicDial"));
            EXPECT_EQ(d->nameFilters(), QStringList{QStringLiteral("Bitmaps (*.bmp)")});
            // As the user would: the name typed in, then Open.
            auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(file);
            static_cast<QDialog *>(d)->accept();
        });
    };
    // Answers are used in the order they are queued: the file dialog first, then the message that
    // follows it.
    Modal::answer(choose(picture));
    Modal::answer(pressButton("OK"));
    main->MenuItem("mnChangerImage")->trigger();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("L'image sera active au prochain démarrage du programme")});
    EXPECT_TRUE(QFile::exists(folder.file("fond.bmp")));
    EXPECT_EQ(IniFile(folder.file("Tarvik.INI")).readString("PARAMS", "IMAGE"), folder.file("fond.bmp"));
    EXPECT_TRUE(main->BackgroundPicture.isNull()) << "the new picture waits for the next start";

    // Choosing the copy itself again keeps it.
    Modal::clearHistory();
    Modal::answer(choose(folder.file("fond.bmp")));
    Modal::answer(pressButton("OK"));
    main->MenuItem("mnChangerImage")->trigger();
    // Copying a file onto itself could empty it. An unreadable picture would load with no size, so
    // 8 by 6 shows that the file is intact.
    EXPECT_EQ(QImage(folder.file("fond.bmp")).size(), QSize(8, 6));

    // A file that is no picture is refused and the setting stays.
    const QString text = elsewhere.path() + "/notes.bmp";
    // The name ends in .bmp but the contents are text, so the refusal has to come from reading the
    // file and not from its extension.
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    Modal::clearHistory();
    Modal::answer(choose(text));
    Modal::answer(pressButton("OK"));
    main->MenuItem("mnChangerImage")->trigger();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Format d'image incorrect !")});
    EXPECT_EQ(IniFile(folder.file("Tarvik.INI")).readString("PARAMS", "IMAGE"), folder.file("fond.bmp"));

    // Cancelled: nothing.
    Modal::clearHistory();
    // No answer is queued for a message, as cancelling must not show one.
    Modal::answer(run([](QWidget *w) { static_cast<QDialog *>(w)->reject(); }));
    main->MenuItem("mnChangerImage")->trigger();
    EXPECT_TRUE(shownMessages().isEmpty());

    // Restoring empties the setting; the copied file stays.
    Modal::answer(pressButton("OK"));
    main->MenuItem("mnRestaurerImage")->trigger();
    EXPECT_EQ(IniFile(folder.file("Tarvik.INI")).readString("PARAMS", "IMAGE", "<none>"), QString());
    EXPECT_TRUE(QFile::exists(folder.file("fond.bmp")));

    // At the next start the chosen picture is tiled.
    IniFile(folder.file("Tarvik.INI")).writeString("PARAMS", "IMAGE", folder.file("fond.bmp"));
    // StartProgram runs before reset() deletes the old window, so both exist for a moment.
    main.reset(StartProgram({0, true, false}));
    ASSERT_TRUE(main);
    EXPECT_EQ(main->BackgroundPicture.size(), QSize(8, 6));
    const QImage shown = main->centralWidget()->grab().toImage();
    // Pixel (9, 7) lies outside the first 8 by 6 tile, which covers x 0 to 7 and y 0 to 5. It is
    // point (1, 1) of the tile one across and one down, so red there shows that the picture
    // repeats both ways.
    EXPECT_EQ(QColor(shown.pixel(9, 7)), QColor(Qt::red));
}

TEST(CalendarTest, MonthButtonsCutToTheMonthsLastDay)
{
    TfrmCalendar c;
    EXPECT_EQ(c.Date(), Today());
    EXPECT_EQ(c.windowTitle(), QStringLiteral("Calendrier"));
    EXPECT_EQ(c.myCalend->firstDayOfWeek(), Qt::Saturday);
    // February 2026 has no 31st, so the day is cut to 28. The next click gives 28 March and not
    // the 31st: the day first chosen is not remembered.
    c.SetDate(QDate(2026, 1, 31));
    c.btnNextMonth->click();
    EXPECT_EQ(c.Date(), QDate(2026, 2, 28));
    c.btnNextMonth->click();
    EXPECT_EQ(c.Date(), QDate(2026, 3, 28));
    // Going back is cut the same way, to the 29th because 2024 is a leap year.
    c.SetDate(QDate(2024, 3, 31));
    c.btnPrevMonth->click();
    EXPECT_EQ(c.Date(), QDate(2024, 2, 29));
    // A day that exists in both months is kept, and going back from January moves to December of
    // the year before, along with the month the calendar displays.
    c.SetDate(QDate(2026, 1, 15));
    c.btnPrevMonth->click();
    EXPECT_EQ(c.Date(), QDate(2025, 12, 15));
    EXPECT_EQ(c.myCalend->monthShown(), 12);
}

// Uses the window support of WindowTest without starting the program, since the calendar can be
// picked from on its own.
class CalendarPickTest : public WindowTest {};

TEST_F(CalendarPickTest, ModalPickWritesTheDateIntoTheBoxOnOkOnly)
{
    QLineEdit box;
    box.setText("15/01/2026");
    // The calendar has to open on the box's own date, read as day/month/year. One month on and OK
    // then give 15/02/2026, and PickInto returns true because a date was chosen.
    Modal::answer(run([](QWidget *w) {
        auto *c = qobject_cast<TfrmCalendar *>(w);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Date(), QDate(2026, 1, 15));
        c->btnNextMonth->click();
        c->btnOk->click();
    }));
    EXPECT_TRUE(TfrmCalendar::PickInto(&box));
    EXPECT_EQ(box.text(), QStringLiteral("15/02/2026"));

    // Esc leaves the box alone; an empty box starts on today.
    box.clear();
    Modal::answer(run([](QWidget *w) {
        EXPECT_EQ(static_cast<TfrmCalendar *>(w)->Date(), Today());
        QTest::keyClick(w, Qt::Key_Escape);
    }));
    EXPECT_FALSE(TfrmCalendar::PickInto(&box));
    EXPECT_EQ(box.text(), QString());

    // A double-click on a day (the calendar's activation) chooses it.
    QDate d(2026, 3, 5);
    Modal::answer(run([](QWidget *w) {
        auto *c = static_cast<TfrmCalendar *>(w);
        c->myCalend->setSelectedDate(QDate(2026, 3, 9));
        // Emits the calendar's signal directly in place of a real double-click. The same day is
        // selected just before, as a click would do.
        emit c->myCalend->activated(QDate(2026, 3, 9));
    }));
    // Pick writes the choice into its argument: d goes from 5 to 9 March.
    EXPECT_TRUE(TfrmCalendar::Pick(d));
    EXPECT_EQ(d, QDate(2026, 3, 9));
}

// Sets the printer in one dialog and prints from another, to show that both work on the same
// printer settings.
TEST_F(MainWindowTest, ThePrinterSetUpIsTheOneTheProgramPrintsOn)
{
    QTemporaryDir dir;
    const QString pdf = dir.path() + QStringLiteral("/chosen.pdf");
    // "Configuration de l'imprimante": the user picks a printer (here: a PDF file).
    Modal::answer(run([&](QWidget *w) {
        auto *dlg = qobject_cast<QPrintDialog *>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->objectName(), QStringLiteral("PrintDial"));
        dlg->printer()->setOutputFormat(QPrinter::PdfFormat);
        dlg->printer()->setOutputFileName(pdf);
        dlg->done(QDialog::Accepted);
    }));
    main->MenuItem("Configurationdelimprimante1")->trigger();

    // A report printed later from its preview goes to that printer, the dialog left as it
    // opens.
    rpt::Report report;
    // The report shows its preview through this hook, so ShowPreview is what brings up the
    // TfrmPreview handled below.
    report.OnPreview = &ShowPreview;
    rpt::MemoryDataSource rows{{QStringLiteral("N")}};
    // One row makes the detail band print once, with this text in the field bound to column N.
    rows.append({QStringLiteral("Ligne imprimée")});
    report.dataSource = &rows;
    report.addBand(rpt::BandKind::Detail, QStringLiteral("DetBand"), 30)->addDBText(QStringLiteral("dbN"), {0, 0, 300, 20}, QStringLiteral("N"));
    // Two handlers nested: the outer one runs with the preview open and queues the answer to the
    // print dialog just before clicking Print, which opens that dialog.
    Modal::answer(run([&](QWidget *w) {
        auto *preview = qobject_cast<TfrmPreview *>(w);
        ASSERT_NE(preview, nullptr);
        Modal::answer(run([&](QWidget *d) {
            auto *dlg = qobject_cast<QPrintDialog *>(d);
            ASSERT_NE(dlg, nullptr);
            // The file name set in the first dialog is already there, without the case setting it
            // again.
            EXPECT_EQ(dlg->printer()->outputFileName(), pdf);
            dlg->done(QDialog::Accepted);
        }));
        preview->Print->click();
        // Closing the preview lets report.Preview() return, after which the PDF can be read.
        preview->close();
    }));
    report.Preview();
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Ligne imprimée")));
    // The chosen printer outlives the main window, so it is dropped here. A later case would
    // otherwise inherit a printer aimed at a file in this temporary directory.
    rpt::forgetProgramPrinter();
}
