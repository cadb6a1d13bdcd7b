// The program's main window: menus, toolbar and shortcuts open the working windows; its
// creation prepares the shared start-up values and its closing writes the configuration back.
#pragma once

#include <QAction>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    QStatusBar *stBar;
    QList<QLabel *> StatusPanels;  // the six panels, left to right

    // The picture named by PARAMS/IMAGE; null when none is set or it could not be loaded,
    // and the built-in picture is tiled instead.
    QPixmap BackgroundPicture;
    static QPixmap BuiltInBackground();

    QMenuBar *MainMenu;
    QToolBar *pnlButton;
    QToolButton *btnIndex, *btnBon, *btnFact, *btnClient, *btnArticle, *btnHA, *btnFermer;
    QTimer *Disconnect_Timer;

    // A menu's top item or item by its component name (the rights key); nullptr when the
    // menu has no such name.
    QAction *MenuItem(const QString &name) const;
    QMenu *TopMenu(const QString &name) const;
    // The command a toolbar button runs (a menu item's name, or its own for the sales
    // invoice button).
    static QString ButtonCommand(const QString &buttonName);

    // Runs a command: the in-place ones here, the others through the window registry.
    // False when nothing is behind it.
    bool RunCommand(const QString &command);
    // Whether a command has something behind it (else its item and button are disabled).
    bool CommandAvailable(const QString &command) const;
    // Enables every item and button whose command is available; run again after windows
    // were registered or unregistered.
    void UpdateCommands();

    // The window's own keys: F5, F6 and the console key. Returns whether the key was used.
    bool FormShortCut(int key, Qt::KeyboardModifiers mods);
    void RunCalculator();
    void ShowCalendar();

    // An item of the print menu: asks for the period (and the supplier or the fuel family
    // where the report needs one), then shows the report registered for the item.
    void PrintItemClick(const QString &item);

    void mnUpdStk_CarbClick();
    void mnMajQteStkClick();
    void mnChangerImageClick();
    void mnRestaurerImageClick();
    void Configurationdelimprimante1Click();
    void Disconnect_TimerTimer();
    // Ends the program now, as a forced close does, whatever windows are open: asked from
    // outside (a logout, a shutdown, Ctrl+C). Ends the event loops with exit code 0.
    void EndNow();

    // False when a folder could not be created: the program then stops.
    bool Prepared() const { return m_prepared; }
    // Reads the station's configuration into the shared start-up values (folders, INI,
    // database path), making the program's folders; false, after telling, when one cannot
    // be made. Reading it again gives the same values.
    static bool ReadConfiguration();

    // Writes the configuration values back (the first step of closing).
    void WriteConfiguration();

    // Reads the company's particulars printed on report headers (also after the company
    // window saved them).
    void LoadCompanyHeader();

    void SetPanelText(int index, const QString &text);

    // What the status bar says while a call on the server has gone unanswered for a while.
    static QString ServerWaitText();
    // Shows (or ends) a wait on the server: the hourglass and ServerWaitText(), both on
    // screen at once, as the event loop does not run while the program waits.
    void ShowServerWait(bool waiting);

protected:
    void FormCreate();
    void FormShow();
    void FormClose(QCloseEvent *e);
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void CreateMenu();
    void CreateToolbar();
    void CreateShortcuts();
    QToolButton *AddButton(const QString &name, const QString &hint, QIcon icon);

    QHash<QString, std::function<void()>> m_inPlace;
    QList<QToolButton *> m_buttons;

    static bool EnsureFolder(const QString &folder);
    static void ComputeDatabasePath();
    static void WriteEngineConfiguration();

    // DB_WORKDIR as read from the configuration, before any fallback.
    static inline QString ConfiguredWorkDir;

    bool m_prepared = false;
    bool m_shown = false;
    bool m_showingServerWait = false;
};

// The version of the program file as text in `format` ("%d.%d.%d.%d"), empty for any
// other file.
QString FileVersionText(const QString &fileName, const QString &format);

// The base folder of the program: TARVIK_HOME when set (tests run the program on a folder
// of their own), else the folder of the executable; with a trailing "/".
QString ProgramFolder();

// This machine's IPv4 addresses, first the ones that are not loopback.
QStringList MachineAddresses();
// Whether a server host of IP_ADR is this machine: one of its addresses or its host name,
// as the other stations name it, or a loopback name or address ("localhost", 127.x.x.x,
// "::1"), which can only be this PC.
bool NamesThisMachine(const QString &host);
// Whether a host is a loopback name or address of this PC.
bool IsLoopbackHost(const QString &host);
// A loopback address that stands for another PC instead of this one: tests play a remote
// station through it, on a machine that may know no host name. Empty in the program.
inline QString LoopbackOfAnotherPc;
