// Every command of the main window, opened as a person opens it, through the window system:
// each item of the menus chosen from the keyboard, each toolbar button clicked, each key of
// the window pressed. In the window it shows, a few characters are typed into its first box,
// then Esc is pressed (or a button clicked where Esc does not close it), and the window is
// seen to answer each of them.
#include "app/StartUp.h"
#include "app/StockRecount.h"
#include "app/frmMain.h"
#include "forms/DateTyping.h"
#include "forms/StatusPanels.h"
#include "forms/frmCalendar.h"
#include "kernel/Globals.h"
#include "kernel/IniFile.h"
#include "kernel/MenuNames.h"
#include "kernel/db/Query.h"
#include "kernel/schema/Schema.h"
#include "patterns/ListWindow.h"
#include "platform/KeyboardSides.h"
#include "session/DataModule.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <functional>
#include <memory>

using namespace test;

namespace {

// --- what a person types into a window -------------------------------------------------

// A box a person types into: a text box, a number or date box, an editable list, a text
// area; not one that only shows.
QWidget *typingBox(QWidget *w)
{
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        // The line of a date picker or of an editable list is that box's.
        if (qobject_cast<QAbstractSpinBox *>(w->parentWidget()) || qobject_cast<QComboBox *>(w->parentWidget()))
            return nullptr;
        return edit->isReadOnly() ? nullptr : w;
    }
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
        return spin->isReadOnly() ? nullptr : w;
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->isEditable() ? w : nullptr;
    if (auto *text = qobject_cast<QTextEdit *>(w))
        return text->isReadOnly() ? nullptr : w;
    if (auto *text = qobject_cast<QPlainTextEdit *>(w))
        return text->isReadOnly() ? nullptr : w;
    return nullptr;
}

// The first box of the window, in the order of the Tab key, that a person can type into:
// shown, enabled, taking the focus. A window without one takes typing where its keys go
// when they go to a list (its search) or to the calendar (a date).
QWidget *firstTypingBox(QWidget *window)
{
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w->window() != window || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::ClickFocus))
            continue;
        if (QWidget *box = typingBox(w))
            return box;
    }
    QWidget *focus = window->focusWidget();
    for (QWidget *w = focus; w && w != window; w = w->parentWidget())
        if (qobject_cast<QCalendarWidget *>(w))
            return w;
    return qobject_cast<QAbstractItemView *>(focus) ? focus : nullptr;
}

// What the box shows: its text; for a list, what its search box shows of what was typed;
// for the calendar, its day.
QString shownBy(QWidget *box)
{
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        return edit->text();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(box))
        return spin->text();
    if (auto *combo = qobject_cast<QComboBox *>(box))
        return combo->currentText();
    if (auto *text = qobject_cast<QTextEdit *>(box))
        return text->toPlainText();
    if (auto *text = qobject_cast<QPlainTextEdit *>(box))
        return text->toPlainText();
    if (auto *calendar = qobject_cast<QCalendarWidget *>(box))
        return calendar->selectedDate().toString(QStringLiteral("dd/MM/yyyy"));
    // A list shows what was typed in its search box, or, a code table, on its status bar
    // (panel 4, beside "Filtre ...").
    if (auto *list = qobject_cast<TListWindow *>(box->window())) {
        if (list->pnlSearch->isVisible())
            return list->edSearch->text();
        return list->Description().filterInStatusBar ? list->StatusBar->panelText(4) : QString();
    }
    return {};
}

// The rows a list shows, -1 for any other window.
int rowsOf(QWidget *window)
{
    auto *list = qobject_cast<TListWindow *>(window);
    return list ? list->Model->rowCount() : -1;
}

// Whether the keys go to `box` (or to the line inside it).
bool hasKeys(QWidget *box)
{
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == box || box->isAncestorOf(focus));
}

// What a person types: a whole date into a date box or the calendar, digits into a number
// box, letters elsewhere.
QString typedInto(QWidget *box)
{
    if (TypesDates(box) || qobject_cast<QAbstractSpinBox *>(box) || qobject_cast<QCalendarWidget *>(box))
        return QStringLiteral("01072026");
    if (box->inherits("TNimraNumEdit"))
        return QStringLiteral("12");
    return QStringLiteral("Zq");
}

QAbstractButton *buttonNamed(QWidget *window, const QString &name)
{
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>(name))
        if (b->window() == window)
            return b;
    return nullptr;
}

// What one window showed and how it answered.
struct Walked {
    QString window;         // its class
    QString box;            // the box typed into, null when none
    bool focusAtShow = false;
    bool tookKeys = false;  // the box had the keys when typed into
    QString before, typed, shows;
    int rowsBefore = -1, rowsTyped = -1;
    QStringList afterEsc;   // what the box showed after each Esc that left the window open
    QList<int> rowsAfterEsc;
    int escapes = 0;        // Esc pressed
    bool closedByEsc = false;
    QString button;         // clicked where Esc did not close the window
    bool closed = false;
};

// What typing does to the rows of a list.
enum Rows {
    AnyRows,   // not a list, or one whose box typed into sets its period
    AllRows,   // the list takes nothing typed: its rows stay
    NoRows,    // the list filters on what is typed: "Zq" starts no row
};

// What is expected of the window a command shows.
struct Expected {
    const char *command;      // the item's name, the toolbar button's, or the key
    const char *window;       // the class of the window shown; "" when none shows
    const char *box;          // the box typed into: the first box, or the list or calendar that has the
                              // keys in a window without one; "" none; "*" whichever Qt's own dialog puts first
    const char *shows;        // what it shows once typed
    Rows rows;                // the rows of a list once typed into
    int escapes;              // Esc presses that close the window; 0: Esc does not close it
    const char *escWindow;    // a window Esc shows (answered by Esc), "" none
    const char *button;       // the button clicked where Esc does not close the window
};

// Types into the window's first box through the window, then presses Esc through it as many
// times as should close it (once where it should not), answering with Esc the window an Esc
// shows; then clicks the button named where Esc did not close it.
Walked walk(QWidget *window, const Expected &e)
{
    Walked seen;
    seen.window = QString::fromLatin1(window->metaObject()->className());
    const QPointer<QWidget> guard(window);
    QWidget *box = firstTypingBox(window);
    if (box) {
        seen.box = box->objectName();
        seen.before = shownBy(box);
        seen.rowsBefore = rowsOf(window);
        seen.focusAtShow = hasKeys(box);
        // A click into a text box, as a person gives it the keys; a list and the calendar are
        // typed into at once (a click would choose a row or a day).
        if (!seen.focusAtShow && typingBox(box))
            clickThroughWindow(box);
        seen.tookKeys = hasKeys(box);
        seen.typed = typedInto(box);
        typeThroughWindow(window, seen.typed);
        if (guard) {
            seen.shows = shownBy(box);
            seen.rowsTyped = rowsOf(window);
        }
    }
    if (*e.escWindow) {
        Modal::answer([e](QWidget *w) {
            EXPECT_STREQ(w->metaObject()->className(), e.escWindow);
            const QPointer<QWidget> shown(w);
            keyThroughWindow(w, Qt::Key_Escape);
            EXPECT_TRUE(!shown || !shown->isVisible()) << "Esc did not close " << e.escWindow;
        });
    }
    const int presses = e.escapes > 0 ? e.escapes : 1;
    while (seen.escapes < presses && guard && guard->isVisible()) {
        keyThroughWindow(window, Qt::Key_Escape);
        ++seen.escapes;
        if (guard && guard->isVisible() && box) {
            seen.afterEsc << shownBy(box);
            seen.rowsAfterEsc << rowsOf(window);
        }
    }
    seen.closedByEsc = !guard || !guard->isVisible();
    if (!seen.closedByEsc && *e.button) {
        if (QAbstractButton *b = buttonNamed(window, QString::fromLatin1(e.button))) {
            seen.button = b->objectName();
            clickThroughWindow(b);
        }
    }
    seen.closed = !guard || !guard->isVisible();
    return seen;
}

std::string str(const QString &s)
{
    return s.toStdString();
}

// Checks what the walk saw against what is expected.
void expectAnswered(const Walked &seen, const Expected &e)
{
    EXPECT_EQ(str(seen.window), e.window);
    if (std::string(e.box) == "*") {
        EXPECT_FALSE(seen.box.isNull()) << "nothing to type into";
    } else {
        EXPECT_EQ(str(seen.box), e.box);
    }
    if (!seen.box.isNull()) {
        EXPECT_TRUE(seen.tookKeys) << "the box " << str(seen.box) << " did not get the keys";
        // "*x": whatever the box held, with x typed at its end.
        if (e.shows[0] == '*') {
            EXPECT_TRUE(seen.shows.endsWith(QString::fromUtf8(e.shows + 1)) && seen.shows.size() > seen.typed.size())
                << str(seen.shows) << " typed " << str(seen.typed) << " over " << str(seen.before);
        } else {
            EXPECT_EQ(str(seen.shows), e.shows) << "typed " << str(seen.typed) << " over " << str(seen.before);
        }
        if (e.rows == AllRows) {
            EXPECT_EQ(seen.rowsTyped, seen.rowsBefore) << "a list that takes nothing typed changed its rows";
        }
        if (e.rows == NoRows) {
            EXPECT_GT(seen.rowsBefore, 0);
            EXPECT_EQ(seen.rowsTyped, 0) << "the list did not filter on what was typed";
        }
    }
    if (e.escapes > 0) {
        EXPECT_TRUE(seen.closedByEsc) << "Esc left the window open";
        EXPECT_EQ(seen.escapes, e.escapes);
    } else {
        EXPECT_FALSE(seen.closedByEsc) << "Esc closed the window";
        EXPECT_EQ(str(seen.button), e.button);
        EXPECT_TRUE(seen.closed) << "the button left the window open";
    }
    // The first of two Esc dropped what was typed: the box shows what it held (a list its
    // rows) again.
    if (e.escapes == 2 && !seen.afterEsc.isEmpty()) {
        EXPECT_EQ(str(seen.afterEsc.value(0)), str(seen.before)) << "the first Esc kept what was typed";
        EXPECT_EQ(seen.rowsAfterEsc.value(0), seen.rowsBefore);
    }
}

// --- the program on a little data ------------------------------------------------------

// The program on a database it made, with a little of everything: a fuel station (fuels,
// tanks, meters, a reading of today, an adjustment), its attendants, a customer, a supplier,
// an article with its opening stock and an adjustment, a row in each code table. The stocks
// are then put wrong, for the recounts to set right.
class MenuWalkTest : public WindowTest {
protected:
    static void SetUpTestSuite()
    {
        folder = new TempProgramFolder;
        Schema::CreationPauseMs = 0;
        TDM::BlinkOnMs = TDM::BlinkOffMs = 5;
        StockRecount::PauseMs = 0;
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override
    {
        WindowTest::SetUp();
        ResetGlobals();
        main.reset(StartProgram({0, true, true}));
        ASSERT_TRUE(main);
        ASSERT_NE(DM, nullptr);
        ASSERT_TRUE(DM->IsConnected);
        for (const char *table : {"F_INDEX", "MVT_STK_CARB", "T_CPT", "T_CUVE", "T_CARB", "T_FAM_CARB", "T_TYPE_CARB",
                                  "T_STK_INIT", "MVT_STK", "FART", "FCL", "FFR", "T_GRP_POMPISTE", "T_POMPISTE", "T_TAXES",
                                  "T_FAM_TAC", "FFAM", "FFAM_DEP", "T_FAM_CL"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        for (const char *statement : {
                 "INSERT INTO T_FAM_CARB (ID_FAM, LIBELLE) VALUES (1, 'ESSENCE')",
                 "INSERT INTO T_TYPE_CARB (ID_TYPE, NO_ORD, LIBELLE) VALUES (1, 1, 'CARBURANT')",
                 "INSERT INTO T_CARB (ID_CARB, NO_ORD, ID_FAM, LIBELLE, QT_ST, P_HA, TVA, P_VENTE, ID_TYPE_CARB) "
                 "VALUES (1, 10, 1, 'SUPER', 0, 10, 19, 20, 1)",
                 "INSERT INTO T_CARB (ID_CARB, NO_ORD, ID_FAM, LIBELLE, QT_ST, P_HA, TVA, P_VENTE, ID_TYPE_CARB) "
                 "VALUES (2, 20, 1, 'GASOIL', 0, 10, 19, 20, 1)",
                 "INSERT INTO T_CUVE (ID_CUVE, ID_CARB, NO_ORD, LIBELLE, VOLUME, QT_ST) VALUES (5, 2, 10, 'GASOIL CUVE', 20000, 0)",
                 "INSERT INTO T_CUVE (ID_CUVE, ID_CARB, NO_ORD, LIBELLE, VOLUME, QT_ST) VALUES (6, 1, 20, 'SUPER CUVE', 20000, 0)",
                 "INSERT INTO T_CPT (ID_CPT, ID_CUVE, NO_ORD, LIBELLE) VALUES (11, 5, 10, 'POMPE 1')",
                 "INSERT INTO T_CPT (ID_CPT, ID_CUVE, NO_ORD, LIBELLE) VALUES (13, 6, 30, 'POMPE 3')",
                 "INSERT INTO MVT_STK_CARB (ID_MVT, ID_CUVE, SENS, QTE, LIBELLE) VALUES (1, 6, 1, 300, 'REGUL')",
                 "INSERT INTO T_POMPISTE (ID_POMPISTE, NOM) VALUES (1, 'AHMED')",
                 "INSERT INTO T_POMPISTE (ID_POMPISTE, NOM) VALUES (2, 'KARIM')",
                 "INSERT INTO T_GRP_POMPISTE (ID_GRP, ID_POMPISTE_1, ID_POMPISTE_2, NO_GRP) VALUES (1, 1, 2, 1)",
                 "INSERT INTO FCL (ID_CLIENT, NOM) VALUES (1, 'CLIENT UN')",
                 "INSERT INTO FFR (ID_FOUR, NOM) VALUES (3, 'NAFTAL')",
                 "INSERT INTO FART (ID_ART, DESIG, QT_ST) VALUES (1, 'HUILE MOTEUR', 0)",
                 "INSERT INTO T_STK_INIT (ID_ART, QTE, ID_CUVE) VALUES (1, 10, 0)",
                 "INSERT INTO MVT_STK (ID_MVT, ID_ART, SENS, QTE, LIBELLE) VALUES (1, 1, 1, 5, 'REGUL')",
                 "INSERT INTO T_TAXES (ID_TAXE, LIBELLE, P_UNIT) VALUES (1, 'TIMBRE', 0)",
                 "INSERT INTO T_FAM_TAC (ID_FAM, LIBELLE) VALUES (1, 'BONS')",
                 "INSERT INTO FFAM (ID_FAM, LIBELLE) VALUES (1, 'LUBRIFIANTS')",
                 "INSERT INTO FFAM_DEP (ID_FAM, LIBELLE) VALUES (1, 'ENTRETIEN')",
                 "INSERT INTO T_FAM_CL (ID_FAM, LIBELLE) VALUES (1, 'PARTICULIERS')",
                 "UPDATE T_CUVE SET QT_ST = 999",
                 "UPDATE T_CARB SET QT_ST = 999",
                 "UPDATE FART SET QT_ST = 99",
             })
            exec(QString::fromUtf8(statement));
        exec(QStringLiteral("INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, P_UNIT, DATE_IDX, "
                            "NO_TEAM, ID_GRP_POMPISTE) VALUES (1, 1, 13, 1000, 1100, 100, 20.00, %1, 1, 1)")
                 .arg(sqlToday()));
        main->show();
        activate(main.get());
    }
    void TearDown() override
    {
        QList<QPointer<QWidget>> calendars;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmCalendar *>(w))
                calendars << w;
        for (const QPointer<QWidget> &c : calendars)
            delete c.data();
        KeyboardSides::Forget();
        if (DM)
            DM->Rollback();
        main.reset();
        ResetGlobals();
        WindowTest::TearDown();
    }

    static void exec(const QString &sql)
    {
        Query q(DM->db(), sql);
        q.exec();
        DM->db().commit();
    }
    static QString value(const QString &sql)
    {
        DataSet ds = Query(DM->db(), sql).open();
        return ds.isEmpty() ? QStringLiteral("<none>") : ds.field(0).asString();
    }
    // The main window active, as a desktop's window manager makes it again once a window over
    // it has gone (the offscreen platform leaves that to the program).
    static void activate(QWidget *w)
    {
        w->activateWindow();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w)) << w->objectName().toStdString();
    }

    // Keys go to the menu open, else to the main window.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *popup = QApplication::activePopupWidget();
        keyThroughWindow(popup ? popup : main.get(), k, mods);
    }

    // Chooses `item` of the top menu `top` from the keyboard: Alt+F opens "&Fichier" (no other
    // top item has a letter of its own), Right goes on from menu to menu, Down from item to
    // item, Return takes the item ("A Propos", a top item without a menu, is taken once
    // highlighted).
    ::testing::AssertionResult chooseWithKeys(QAction *top, QAction *item)
    {
        key(Qt::Key_F, Qt::AltModifier);
        for (int i = 0; i < 12; ++i) {
            if (top->menu() ? QApplication::activePopupWidget() == top->menu() : main->MainMenu->activeAction() == top)
                break;
            key(Qt::Key_Right);
        }
        if (top->menu() ? QApplication::activePopupWidget() != top->menu() : main->MainMenu->activeAction() != top)
            return ::testing::AssertionFailure() << "the menu " << top->objectName().toStdString() << " not reached";
        if (item != top) {
            for (int i = 0; i < 40 && top->menu()->activeAction() != item; ++i)
                key(Qt::Key_Down);
            if (top->menu()->activeAction() != item)
                return ::testing::AssertionFailure() << "the item not reached with the arrow keys";
        }
        key(Qt::Key_Return);
        return ::testing::AssertionSuccess();
    }

    static TempProgramFolder *folder;
    std::unique_ptr<TfrmMain> main;
};

TempProgramFolder *MenuWalkTest::folder = nullptr;

// What each command shows and how its window answers.
//
// The lists are typed into at once, where their keys are: the search lists and the code
// tables filter on what is typed ("Zq" starts no row), their first Esc drops the filter and
// the second closes them; the other lists take nothing typed and close on Esc. A date typed
// whole into a date box is taken whole, and Esc is then the window's. The readings, the
// purchases and sales documents and the company's particulars show their boxes disabled
// until their "Modifier" or "Nouveau": nothing there takes typing, and Esc closes them. The
// stock state by fuel prints on Esc and closes on its "Fermer" only. The recounts run in
// place and show no window. Qt's own print and file dialogs take the typing in their first
// box (whichever it is: the print dialog's depends on the printers installed).
const Expected kExpected[] = {
    // command                       window                  box              shows          rows      esc Esc shows       button
    {"mnListCarb",                   "TfrmListCarb",         "grdCarb",       "",            AllRows,  1,  "",             ""},
    {"mnFamCarb",                    "TfrmListTable",        "grdTable",      "Zq",          NoRows,   2,  "",             ""},
    {"mnTypeCarb",                   "TfrmListTable",        "grdTable",      "Zq",          NoRows,   2,  "",             ""},
    {"mnTaxes",                      "TfrmListTable",        "grdTable",      "Zq",          NoRows,   2,  "",             ""},
    {"mnListCuve",                   "TfrmListCuve",         "grdCuve",       "",            AllRows,  1,  "",             ""},
    {"mnListCompteur",               "TfrmListCompteur",     "grdCompteur",   "",            AllRows,  1,  "",             ""},
    {"mnPompiste",                   "TfrmListPompiste",     "grdPompiste",   "",            AllRows,  1,  "",             ""},
    {"mnGrpPpiste",                  "TfrmListGrpPpiste",    "grdGrpPpiste",  "",            AllRows,  1,  "",             ""},
    {"mnTac",                        "TfrmListTac",          "grdTac",        "",            AllRows,  1,  "",             ""},
    {"mnType_Tac",                   "TfrmListTable",        "grdTable",      "Zq",          NoRows,   2,  "",             ""},
    {"mnTypeMoney",                  "TfrmListType_Money",   "grdTypeMoney",  "",            AllRows,  1,  "",             ""},
    {"mnListArt",                    "TfrmListArticle",      "grdArticle",    "Zq",          NoRows,   2,  "",             ""},
    {"mnFamille",                    "TfrmListTable",        "grdTable",      "Zq",          NoRows,   2,  "",             ""},
    {"mnWilaya",                     "TfrmListWilaya",       "grdWilaya",     "",            AllRows,  1,  "",             ""},
    {"mnDossier",                    "TfrmDossier",          "",              "",            AnyRows,  1,  "",             ""},
    {"Configurationdelimprimante1",  "QPrintDialog",         "*",             "*Zq",         AnyRows,  1,  "",             ""},
    {"Quitter1",                     "TfrmError",            "",              "",            AnyRows,  1,  "",             ""},
    {"mnIndex",                      "TfrmIndex",            "grdIndex",      "",            AnyRows,  1,  "",             ""},
    {"mnListIndex",                  "TfrmListIndex",        "edDateD",       "01/07/2026",  AnyRows,  1,  "",             ""},
    {"mnListVcr_P",                  "TfrmListVCR_P",        "edDateD",       "01/07/2026",  AnyRows,  1,  "",             ""},
    {"Achatdecarburant1",            "TfrmHA_Carb",          "",              "",            AnyRows,  1,  "",             ""},
    {"ListingdesBLs1",               "TfrmListHA_Carb",      "edSearch",      "Zq",          AnyRows,  1,  "",             ""},
    {"mnListBL",                     "TfrmListBL",           "edDateD",       "01/07/2026",  AnyRows,  1,  "",             ""},
    {"mnListDep",                    "TfrmListDep",          "edDateD",       "01/07/2026",  AnyRows,  1,  "",             ""},
    {"mnFam_Dep",                    "TfrmListTable",        "grdTable",      "Zq",          NoRows,   2,  "",             ""},
    {"mnmvt_Stk_Carb",               "TfrmListMvtStk_Carb",  "grdMvt",        "Zq",          NoRows,   2,  "",             ""},
    {"mnInventDet_Carb",             "TfrmInventDet_Carb",   "DateDeb",       "01/07/2026",  AnyRows,  1,  "",             ""},
    {"mnInventGen_Carb",             "TfrmInvent_Carb",      "DateDeb",       "01/07/2026",  AnyRows,  1,  "",             ""},
    {"mnEtatStkByCarb",              "TfrmEtatStkByCarb",    "edDateF",       "01/07/2026",  AnyRows,  0,  "TfrmPreview",  "btnClose"},
    {"mnUpdStk_Carb",                "",                     "",              "",            AnyRows,  0,  "",             ""},
    {"mnRegulStock",                 "TfrmListMvtStk",       "grdMvt",        "Zq",          NoRows,   2,  "",             ""},
    {"mnInventG",                    "TfrmInvent",           "DateDeb",       "01/07/2026",  AnyRows,  1,  "",             ""},
    {"mnInventDet",                  "TfrmInventDet",        "DateDeb",       "01/07/2026",  AnyRows,  1,  "",             ""},
    {"mnMajQteStk",                  "",                     "",              "",            AnyRows,  0,  "",             ""},
    {"mnListFact",                   "TfrmListFact",         "edSearch",      "Zq",          AnyRows,  1,  "",             ""},
    {"mnListVCR",                    "TfrmListVCR",          "edDateD",       "01/07/2026",  AnyRows,  1,  "",             ""},
    {"mnSitClient",                  "TfrmSitClient",        "DateDeb",       "01/07/2026",  AnyRows,  1,  "",             ""},
    {"mnListClient",                 "TfrmListClient",       "grdClient",     "Zq",          NoRows,   2,  "",             ""},
    {"mnFam_Fcl",                    "TfrmListTable",        "grdTable",      "Zq",          NoRows,   2,  "",             ""},
    {"mnListHA",                     "TfrmListHA",           "edSearch",      "Zq",          AnyRows,  1,  "",             ""},
    {"mnListVFR",                    "TfrmListVFR",          "edDateD",       "01/07/2026",  AnyRows,  1,  "",             ""},
    {"mnSitFour",                    "TfrmSitFour",          "DateDeb",       "01/07/2026",  AnyRows,  1,  "",             ""},
    {"mnFournisseur",                "TfrmListFour",         "grdFour",       "Zq",          NoRows,   2,  "",             ""},
    {"mnSave",                       "TfrmSaveRestore",      "",              "",            AnyRows,  1,  "",             ""},
    {"mnRestore",                    "TfrmSaveRestore",      "",              "",            AnyRows,  1,  "",             ""},
    {"mnChangerImage",               "QFileDialog",          "fileNameEdit",  "Zq",          AnyRows,  1,  "",             ""},
    {"mnRestaurerImage",             "QMessageBox",          "",              "",            AnyRows,  1,  "",             ""},
    {"APropos2",                     "TfrmSplashEx",         "",              "",            AnyRows,  1,  "",             ""},
    {"btnIndex",                     "TfrmIndex",            "grdIndex",      "",            AnyRows,  1,  "",             ""},
    {"btnBon",                       "TfrmListFact",         "edSearch",      "Zq",          AnyRows,  1,  "",             ""},
    {"btnFact",                      "TFrmFact",             "",              "",            AnyRows,  1,  "",             ""},
    {"btnClient",                    "TfrmListClient",       "grdClient",     "Zq",          NoRows,   2,  "",             ""},
    {"btnArticle",                   "TfrmListArticle",      "grdArticle",    "Zq",          NoRows,   2,  "",             ""},
    {"btnHA",                        "TfrmListHA_Carb",      "edSearch",      "Zq",          AnyRows,  1,  "",             ""},
    {"btnFermer",                    "TfrmError",            "",              "",            AnyRows,  1,  "",             ""},
    {"F8",                           "TfrmIndex",            "grdIndex",      "",            AnyRows,  1,  "",             ""},
    {"F5",                           "QMessageBox",          "",              "",            AnyRows,  1,  "",             ""},
    {"F6",                           "TfrmCalendar",         "myCalend",      "01/07/2026",  AnyRows,  1,  "",             ""},
    {"Alt+F4",                       "TfrmError",            "",              "",            AnyRows,  1,  "",             ""},
    {"Ctrl+Shift+S",                 "TfrmSql",              "Memo1",         "Zq",          AnyRows,  1,  "",             ""},
};

// Left out of the walk, with the reason: every item the main menu holds is either walked or
// named here.
const struct {
    const char *name;
    const char *reason;
} kLeftOut[] = {
    {"mnTrans", "never shown: the menu hides it"},
    {"mnComptes", "never shown: the menu hides it"},
    {"mnPrint", "never shown: the menu hides it"},
    {"mnListDepot", "never shown: the menu hides it"},
    {"mnListBord", "never shown: the menu hides it"},
    {"Imprimer1", "never shown: the menu hides it with all its items"},
    {"mnPrintRecap_J", "in the hidden print menu"},
    {"mnPrintReg_VRS", "in the hidden print menu"},
    {"mnPrintFicheStock", "in the hidden print menu"},
    {"mnPrintConsCarb", "in the hidden print menu"},
    {"mnPrintChifAff", "in the hidden print menu"},
    {"mnPrintSit_Livraison", "in the hidden print menu"},
    {"mnPrintRecette_J", "in the hidden print menu"},
    {"mnParams", "never shown: the menu hides it"},
    {"mnChangePassWord", "never shown: the menu hides it"},
    {"mnUsers", "never shown: the menu hides it"},
    {"mnSecurite", "never shown: the menu hides it"},
};

const Expected *expectedFor(const QString &command)
{
    for (const Expected &e : kExpected)
        if (command == QLatin1String(e.command))
            return &e;
    return nullptr;
}

} // namespace

TEST_F(MenuWalkTest, EveryCommandOpensThroughTheWindowSystemAndItsWindowAnswers)
{
    // The background picture named, for its restoring item to empty.
    IniFile(IniFileName).writeString("PARAMS", "IMAGE", folder->file("fond.bmp"));
    // No calculator on the path: F5 says so. (A calculator found is another program, which
    // nothing here can type into: its start is the F5 test's, with a stand-in on the path.)
    QTemporaryDir noCalculator;
    const QByteArray path = qgetenv("PATH");

    // What a command does beside its window, checked once it has answered.
    const QHash<QString, std::function<void()>> effects = {
        // Esc to the backup question cancels the closing: the program goes on, connected. (Its
        // Yes and No end the program, and the walk with it: the closing tests answer them.)
        {"Quitter1", [&] {
             EXPECT_TRUE(main->isVisible());
             EXPECT_TRUE(DM->db().connected());
             EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Voulez-vous faire une sauvegarde ?")});
         }},
        // The recount puts the stocks right: tank 6 holds the 300 l adjusted less the 100 l
        // read on its meter, tank 5 nothing; each fuel what its tanks hold.
        {"mnUpdStk_Carb", [&] {
             EXPECT_EQ(value("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=6"), "200");
             EXPECT_EQ(value("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=5"), "0");
             EXPECT_EQ(value("SELECT QT_ST FROM T_CARB WHERE ID_CARB=1"), "200");
             EXPECT_EQ(value("SELECT QT_ST FROM T_CARB WHERE ID_CARB=2"), "0");
         }},
        // The article holds its opening stock of 10 and the 5 adjusted.
        {"mnMajQteStk", [&] { EXPECT_EQ(value("SELECT QT_ST FROM FART WHERE ID_ART=1"), "15"); }},
        // Esc to the file dialog chooses nothing.
        {"mnChangerImage", [&] {
             EXPECT_EQ(IniFile(IniFileName).readString("PARAMS", "IMAGE"), folder->file("fond.bmp"));
             EXPECT_TRUE(shownMessages().isEmpty());
         }},
        {"mnRestaurerImage", [&] {
             EXPECT_EQ(IniFile(IniFileName).readString("PARAMS", "IMAGE", "<none>"), QString());
             EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("L'image sera active au prochain démarrage du programme")});
         }},
        {"F5", [&] {
             EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Le fichier : 'Calc.exe' est introuvable.")});
         }},
    };

    QStringList walked;
    // Opens a command as `open` does, answers its window, and checks what it showed.
    const auto command = [&](const QString &name, const std::function<void()> &open) {
        SCOPED_TRACE(name.toStdString());
        walked << name;
        const Expected *e = expectedFor(name);
        static const Expected unknown{"", "?", "", "", AnyRows, 1, "", ""};
        if (!e)
            ADD_FAILURE() << "no expectation for this command";
        const Expected &expected = e ? *e : unknown;
        Modal::clearHistory();
        QList<Walked> seen;
        if (*expected.window && QLatin1String(expected.window) != QLatin1String("TfrmCalendar"))
            Modal::answer([&](QWidget *w) { seen << walk(w, expected); });
        open();
        // The calendar shows beside the windows, without being waited on.
        if (QLatin1String(expected.window) == QLatin1String("TfrmCalendar")) {
            TfrmCalendar *calendar = TfrmCalendar::OpenCalendar();
            EXPECT_NE(calendar, nullptr) << "no calendar";
            if (calendar) {
                // A person sees it come up before typing.
                EXPECT_TRUE(QTest::qWaitForWindowActive(calendar));
                seen << walk(calendar, expected);
            }
        }
        if (*expected.window) {
            EXPECT_EQ(seen.size(), 1) << "the window was not shown";
        } else {
            EXPECT_TRUE(Modal::history().isEmpty()) << Modal::history().value(0).name.toStdString();
        }
        for (const Walked &s : seen)
            expectAnswered(s, expected);
        // Every window shown on the way had its answer, and every answer its window.
        for (const Modal::Record &r : Modal::history())
            EXPECT_TRUE(r.answered) << "shown without an answer: " << str(r.name) << " / " << str(r.caption);
        EXPECT_EQ(Modal::pendingAnswers(), 0) << "an answer left for a window that never showed";
        // The quit button and Alt+F4 close as "Quitter" does.
        const bool quits = name == QLatin1String("btnFermer") || name == QLatin1String("Alt+F4");
        if (const auto effect = effects.value(quits ? QStringLiteral("Quitter1") : name))
            effect();
        Modal::clearAnswers();
        activate(main.get());
    };

    // Every item the menus show, from the keyboard.
    QStringList shownItems;
    for (QAction *top : main->MainMenu->actions()) {
        if (!top->isVisible())
            continue;
        const QList<QAction *> items = top->menu() ? top->menu()->actions() : QList<QAction *>{top};
        for (QAction *item : items) {
            if (item->isSeparator() || !item->isVisible())
                continue;
            shownItems << item->objectName();
            EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString() << " shown but disabled";
            if (item->isEnabled())
                command(item->objectName(), [&] { EXPECT_TRUE(chooseWithKeys(top, item)); });
        }
    }
    // Every toolbar button, clicked.
    for (QToolButton *b : main->pnlButton->findChildren<QToolButton *>()) {
        if (!b->isVisible() || b->objectName().isEmpty())
            continue;
        command(b->objectName(), [&] { clickThroughWindow(b); });
    }
    // The window's keys. The console's key wants the left Ctrl and Shift where the platform
    // tells the sides of the keys; this one does not, and either side counts.
    const struct {
        const char *name;
        int key;
        Qt::KeyboardModifiers mods;
    } keys[] = {
        {"F8", Qt::Key_F8, Qt::NoModifier},
        {"F5", Qt::Key_F5, Qt::NoModifier},
        {"F6", Qt::Key_F6, Qt::NoModifier},
        {"Alt+F4", Qt::Key_F4, Qt::AltModifier},
        {"Ctrl+Shift+S", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier},
    };
    for (const auto &k : keys) {
        if (k.key == Qt::Key_F5)
            qputenv("PATH", QFile::encodeName(noCalculator.path()));
        command(QString::fromLatin1(k.name), [&] { keyThroughWindow(main.get(), k.key, k.mods); });
        qputenv("PATH", path);
    }

    // Each item is walked or left out, with its reason; what is left out is not shown.
    for (const MainMenuEntry &entry : MainMenuEntries()) {
        const QString name = QString::fromLatin1(entry.name);
        if (!entry.parent && name != QLatin1String("APropos2"))
            continue;
        bool leftOut = false;
        for (const auto &l : kLeftOut)
            leftOut = leftOut || name == QLatin1String(l.name);
        EXPECT_NE(shownItems.contains(name), leftOut) << name.toStdString();
    }
    for (const auto &l : kLeftOut) {
        QAction *a = main->MenuItem(QString::fromLatin1(l.name));
        ASSERT_NE(a, nullptr) << l.name;
        const bool inHiddenMenu = main->TopMenu("Imprimer1")->actions().contains(a);
        EXPECT_TRUE(!a->isVisible() || inHiddenMenu) << l.name << " is shown, left out as " << l.reason << ": walk it";
    }
    for (const Expected &e : kExpected)
        EXPECT_TRUE(walked.contains(QLatin1String(e.command))) << e.command << " was not walked";
}
