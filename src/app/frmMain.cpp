#include "app/frmMain.h"
#include "ui/ActionGate.h"
#include "kernel/Clock.h"

#include "session/DataModule.h"
#include "forms/DeskKeys.h"
#include "kernel/Format.h"
#include "kernel/Notices.h"
#include "ui/Command.h"
#include "app/CompanyHeader.h"
#include "app/StockRecount.h"
#include "kernel/db/Database.h"
#include "kernel/db/Query.h"
#include "app/frmAutoSave.h"
#include "kernel/Globals.h"
#include "kernel/ServerLocation.h"
#include "kernel/IniFile.h"
#include "kernel/MenuNames.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "forms/WindowRegistry.h"
#include "patterns/frmGetDateDF.h"
#include "platform/KeyboardSides.h"
#include "platform/report/ReportPainter.h"
#include "ui/Colors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QImageReader>
#include <QNetworkInterface>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QShortcut>
#include <QThread>

namespace {

// The client area: the background picture tiled over it.
class BackgroundArea : public QWidget {
public:
    explicit BackgroundArea(TfrmMain *owner) : QWidget(owner), m_owner(owner)
    {
        setObjectName(QStringLiteral("ClientArea"));
    }
protected:
    void paintEvent(QPaintEvent *) override
    {
        // Tiles from the top-left corner, each copied unchanged.
        static const QPixmap builtIn = TfrmMain::BuiltInBackground();
        QPainter p(this);
        p.drawTiledPixmap(rect(), m_owner->BackgroundPicture.isNull() ? builtIn : m_owner->BackgroundPicture);
    }
private:
    TfrmMain *m_owner;
};

// The items of the print menu and what their period dialog asks.
struct PrintItem {
    const char *name;
    bool startDate;       // false: one day, the end date
    bool askFuelFamily;
    bool askSupplier;
};

constexpr PrintItem kPrintItems[] = {
    {"mnPrintRecap_J", false, false, false},     {"mnPrintReg_VRS", false, false, false},
    {"mnPrintFicheStock", true, false, false},   {"mnPrintConsCarb", true, true, false},
    {"mnPrintChifAff", true, false, false},      {"mnPrintSit_Livraison", true, false, true},
    {"mnPrintRecette_J", true, false, false},
};

const PrintItem *printItem(const QString &name)
{
    for (const PrintItem &p : kPrintItems)
        if (name == QLatin1String(p.name))
            return &p;
    return nullptr;
}

// The main window that shows the waits on the server.
TfrmMain *serverWaitsShownOn = nullptr;

QString withSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace

QString ProgramFolder()
{
    const QString home = qEnvironmentVariable("TARVIK_HOME");
    if (!home.isEmpty())
        return withSlash(QDir(home).absolutePath());
    return withSlash(QCoreApplication::applicationDirPath());
}

QString FileVersionText(const QString &fileName, const QString &format)
{
    // Only the program itself carries a version: it is compiled in.
    if (QFileInfo(fileName).canonicalFilePath() != QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath())
        return {};
    return QString::asprintf(format.toLatin1().constData(), TARVIK_VERSION_MAJOR, TARVIK_VERSION_MINOR,
                             TARVIK_VERSION_PATCH, TARVIK_VERSION_TWEAK);
}

QStringList MachineAddresses()
{
    QStringList outer, loopback;
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        if (a.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        (a.isLoopback() ? loopback : outer).append(a.toString());
    }
    return outer + loopback;
}

bool IsLoopbackHost(const QString &host)
{
    if (host.isEmpty() || host == LoopbackOfAnotherPc)
        return false;
    QString bare = host;
    if (bare.startsWith(u'[') && bare.endsWith(u']'))
        bare = bare.mid(1, bare.size() - 2);
    const QHostAddress address(bare);
    if (!address.isNull())
        return address.isLoopback();
    return bare.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0;
}

bool NamesThisMachine(const QString &host)
{
    if (host.isEmpty() || host == LoopbackOfAnotherPc)
        return false;
    // The loopback reaches nothing but this PC, whatever its interfaces list (every
    // 127.x.x.x answers here, not only the one an interface shows).
    return IsLoopbackHost(host) || LocalAddresses.contains(host)
           || host.compare(QHostInfo::localHostName(), Qt::CaseInsensitive) == 0;
}

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setCentralWidget(new BackgroundArea(this));

    stBar = new QStatusBar(this);
    stBar->setObjectName(QStringLiteral("stBar"));
    stBar->setSizeGripEnabled(true);
    const int widths[] = {100, 50, 150, 150, 50, 50};
    for (int i = 0; i < 6; ++i) {
        auto *panel = new QLabel(stBar);
        panel->setObjectName(QStringLiteral("stPanel%1").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMinimumWidth(widths[i]);
        if (i < 3)
            panel->setAlignment(Qt::AlignCenter);
        // The last panel (the database path) takes what width is left.
        stBar->addWidget(panel, i == 5 ? 1 : 0);
        StatusPanels.append(panel);
    }
    setStatusBar(stBar);

    Disconnect_Timer = new QTimer(this);
    Disconnect_Timer->setObjectName(QStringLiteral("Disconnect_Timer"));
    Disconnect_Timer->setInterval(3000);
    connect(Disconnect_Timer, &QTimer::timeout, this, &TfrmMain::Disconnect_TimerTimer);

    m_inPlace = {
        {QStringLiteral("Quitter1"), [this] { close(); }},
        {QStringLiteral("Configurationdelimprimante1"), [this] { Configurationdelimprimante1Click(); }},
        {QStringLiteral("mnChangerImage"), [this] { mnChangerImageClick(); }},
        {QStringLiteral("mnRestaurerImage"), [this] { mnRestaurerImageClick(); }},
        {QStringLiteral("mnUpdStk_Carb"), [this] { mnUpdStk_CarbClick(); }},
        {QStringLiteral("mnMajQteStk"), [this] { mnMajQteStkClick(); }},
    };
    CreateMenu();
    CreateToolbar();
    CreateShortcuts();
    UpdateCommands();

    // The program's waits on its server are shown on this window.
    serverWaitsShownOn = this;
    Notices::SetServerWait([](bool waiting) {
        if (serverWaitsShownOn)
            serverWaitsShownOn->ShowServerWait(waiting);
    });

    FormCreate();
}

TfrmMain::~TfrmMain()
{
    if (serverWaitsShownOn == this) {
        serverWaitsShownOn = nullptr;
        Notices::SetServerWait(nullptr);
    }
}

QString TfrmMain::ServerWaitText()
{
    return QStringLiteral("Attente de la réponse du serveur…");
}

void TfrmMain::ShowServerWait(bool waiting)
{
    // A backup's connection waits on a thread of its own, which draws nothing.
    if (QThread::currentThread() != thread())
        return;
    if (waiting && m_showingServerWait) {
        // Still waiting: what the window system asks to draw is drawn (a window uncovered,
        // the window manager's ping), nothing else.
        ActionGate::LetWindowsPaint();
        return;
    }
    if (waiting == m_showingServerWait)
        return;
    m_showingServerWait = waiting;
    if (waiting) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        stBar->showMessage(ServerWaitText());
        ActionGate::ShowTriggerBusy(true);
    } else {
        QGuiApplication::restoreOverrideCursor();
        stBar->clearMessage();
        ActionGate::ShowTriggerBusy(false);
    }
    // Painted and put on screen now. What the action changed before it waited (a command
    // disabled, a menu closed over a window, a question answered) is painted too: painting
    // reads nothing from the connection, and no timer, input or other statement runs on the
    // way.
    if (waiting) {
        ActionGate::LetWindowsPaint();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowType() != Qt::Popup && !w->paintingActive())
                w->repaint();
    } else {
        stBar->repaint();
    }
}

QPixmap TfrmMain::BuiltInBackground()
{
    // A quiet tile of steel blue with a faint lozenge, seamless when repeated.
    QPixmap tile(48, 48);
    tile.fill(QColor(46, 74, 104));
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(58, 90, 124), 1));
    p.setBrush(Qt::NoBrush);
    const QPointF diamond[] = {{24, 6}, {42, 24}, {24, 42}, {6, 24}};
    p.drawPolygon(diamond, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(66, 100, 136));
    p.drawEllipse(QPointF(24, 24), 2, 2);
    return tile;
}

void TfrmMain::CreateMenu()
{
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    setMenuBar(MainMenu);
    QHash<QString, QMenu *> menus;
    for (const MainMenuEntry &e : MainMenuEntries()) {
        const QString name = QString::fromLatin1(e.name);
        const QString caption = QString::fromUtf8(e.caption);
        QAction *action = nullptr;
        if (!e.parent) {
            if (name == QLatin1String("APropos2")) {
                action = MainMenu->addAction(caption);
            } else {
                QMenu *menu = MainMenu->addMenu(caption);
                menu->setObjectName(name);
                menus.insert(name, menu);
                action = menu->menuAction();
            }
        } else {
            action = menus.value(QString::fromLatin1(e.parent))->addAction(caption);
        }
        action->setObjectName(name);
        // The actions belong to the window, so that their shortcuts and lookups by name work
        // whichever menu holds them.
        if (action->parent() != this && e.parent)
            action->setParent(this);
        if (*e.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
        action->setVisible(!e.hidden);
        if (e.hasAction && (e.parent || name == QLatin1String("APropos2")))
            connect(action, &QAction::triggered, this, [this, name] { RunCommand(name); });
    }
}

QToolButton *TfrmMain::AddButton(const QString &name, const QString &hint, QIcon icon)
{
    // A picture alone: what the button does is told by its hint.
    auto *b = new QToolButton(pnlButton);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setIcon(icon);
    b->setIconSize(QSize(20, 20));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setAutoRaise(true);
    b->setMinimumHeight(35);
    pnlButton->addWidget(b);
    m_buttons.append(b);
    connect(b, &QToolButton::clicked, this, [this, name] { RunCommand(ButtonCommand(name)); });
    return b;
}

void TfrmMain::CreateToolbar()
{
    pnlButton = new QToolBar(this);
    pnlButton->setObjectName(QStringLiteral("pnlButton"));
    pnlButton->setMovable(false);
    pnlButton->setFloatable(false);
    pnlButton->setFixedHeight(41);
    pnlButton->toggleViewAction()->setVisible(false);
    // Light grey with a reflected grey gradient behind the buttons.
    pnlButton->setStyleSheet(QStringLiteral(
        "QToolBar#pnlButton { border: none; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #C8C8C8, stop:0.5 #E4E4E4, stop:1 #C8C8C8); spacing: 4px; }"));
    addToolBar(Qt::TopToolBarArea, pnlButton);

    const QStyle *st = style();
    btnIndex = AddButton(QStringLiteral("btnIndex"), QStringLiteral("Saisie des index du jours"), QIcon());
    btnIndex->setText(QStringLiteral("Index"));
    btnIndex->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnIndex->setMinimumWidth(90);
    QFont bold = btnIndex->font();
    bold.setBold(true);
    btnIndex->setFont(bold);
    btnBon = AddButton(QStringLiteral("btnBon"), QStringLiteral("Factures clients"),
                       st->standardIcon(QStyle::SP_FileDialogDetailedView));
    btnFact = AddButton(QStringLiteral("btnFact"), QStringLiteral("Saisie des factures (Ctrl-F)"),
                        st->standardIcon(QStyle::SP_FileIcon));
    btnClient = AddButton(QStringLiteral("btnClient"), QStringLiteral("Saisie et mise à jour des clients"),
                          st->standardIcon(QStyle::SP_DirHomeIcon));
    btnArticle = AddButton(QStringLiteral("btnArticle"), QStringLiteral("Saisie et mise à jour des articles (Ctrl-A)"),
                           st->standardIcon(QStyle::SP_DriveHDIcon));
    btnHA = AddButton(QStringLiteral("btnHA"), QStringLiteral("Achats de carburants"),
                      st->standardIcon(QStyle::SP_ArrowDown));

    auto *spring = new QWidget(pnlButton);
    spring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    spring->setAttribute(Qt::WA_TranslucentBackground);
    pnlButton->addWidget(spring);
    btnFermer = AddButton(QStringLiteral("btnFermer"), QStringLiteral("Quitter l'application"),
                          st->standardIcon(QStyle::SP_DialogCloseButton));
}

QString TfrmMain::ButtonCommand(const QString &buttonName)
{
    static const QHash<QString, QString> commands = {
        {QStringLiteral("btnIndex"), QStringLiteral("mnIndex")},
        {QStringLiteral("btnBon"), QStringLiteral("mnListFact")},
        {QStringLiteral("btnFact"), QStringLiteral("btnFact")},  // the sales invoice window itself
        {QStringLiteral("btnClient"), QStringLiteral("mnListClient")},
        {QStringLiteral("btnArticle"), QStringLiteral("mnListArt")},
        // Its hint promises the fuel purchases: it opens their list.
        {QStringLiteral("btnHA"), QStringLiteral("ListingdesBLs1")},
        {QStringLiteral("btnFermer"), QStringLiteral("Quitter1")},
    };
    return commands.value(buttonName);
}

void TfrmMain::CreateShortcuts()
{
    KeyboardSides::Install();
    const QKeySequence keys[] = {QKeySequence(Qt::Key_F5), QKeySequence(Qt::Key_F6),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)};
    for (const QKeySequence &k : keys) {
        auto *sc = new QShortcut(k, this);
        sc->setContext(Qt::WindowShortcut);
        const QKeyCombination combo = k[0];
        connect(sc, &QShortcut::activated, this, [this, combo] {
            FormShortCut(combo.key(), combo.keyboardModifiers());
        });
    }
}

QAction *TfrmMain::MenuItem(const QString &name) const
{
    return findChild<QAction *>(name);
}

QMenu *TfrmMain::TopMenu(const QString &name) const
{
    return MainMenu->findChild<QMenu *>(name, Qt::FindDirectChildrenOnly);
}

bool TfrmMain::CommandAvailable(const QString &command) const
{
    if (printItem(command))
        return bool(WindowRegistry::FindReport(command));
    return m_inPlace.contains(command) || WindowRegistry::IsRegistered(command);
}

bool TfrmMain::RunCommand(const QString &command)
{
    std::function<void()> run;
    if (const auto it = m_inPlace.constFind(command); it != m_inPlace.constEnd())
        run = it.value();
    else if (printItem(command) ? bool(WindowRegistry::FindReport(command)) : WindowRegistry::IsRegistered(command))
        run = [this, command] {
            if (printItem(command))
                PrintItemClick(command);
            else
                WindowRegistry::Open(command, this);
        };
    if (!run)
        return false;
    // A window that fails (the database out of reach) is told, and the program goes on.
    ::RunCommand(run);
    return true;
}

void TfrmMain::PrintItemClick(const QString &item)
{
    const PrintItem *p = printItem(item);
    const WindowRegistry::ReportOpener report = WindowRegistry::FindReport(item);
    if (!p || !report)
        return;
    WindowRegistry::ReportRequest request;
    {
        TfrmGetDateDF dlg(this);
        QString caption;
        for (const MainMenuEntry &e : MainMenuEntries())
            if (item == QLatin1String(e.name))
                caption = QString::fromUtf8(e.caption);
        dlg.lReport->setText(caption);
        const QDate today = Today();
        dlg.edDateD->setDate(today);
        dlg.edDateF->setDate(today);
        dlg.edDateD->setEnabled(p->startDate);
        dlg.lDateD->setEnabled(p->startDate);
        dlg.AskFuelFamily = p->askFuelFamily;
        dlg.AskSupplier = p->askSupplier;
        if (Modal::exec(&dlg) != QDialog::Accepted)
            return;
        request.to = dlg.edDateF->date();
        request.from = p->startDate ? dlg.edDateD->date() : request.to;
        if (p->askSupplier) {
            request.supplierId = dlg.SupplierId();
            request.supplierName = dlg.SupplierName;
        }
    }
    report(this, request);
}

void TfrmMain::UpdateCommands()
{
    for (const MainMenuEntry &e : MainMenuEntries()) {
        if (!e.parent && QLatin1String(e.name) != QLatin1String("APropos2"))
            continue;  // a menu opens whatever its items are
        QAction *item = MenuItem(QString::fromLatin1(e.name));
        if (!item)
            continue;
        item->setEnabled(!e.disabled && (!e.hasAction || CommandAvailable(QString::fromLatin1(e.name))));
    }
    for (QToolButton *b : m_buttons)
        b->setEnabled(CommandAvailable(ButtonCommand(b->objectName())));
}

bool TfrmMain::FormShortCut(int key, Qt::KeyboardModifiers mods)
{
    if (key == Qt::Key_F5 && !(mods & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier))) {
        RunCalculator();
        return true;
    }
    if (key == Qt::Key_S && KeyboardSides::LeftCtrlAndLeftShift(mods)) {
        RunCommand(QStringLiteral("TfrmSql"));
        return false;
    }
    if (key == Qt::Key_F6 && !(mods & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier))) {
        // Taken only when no calendar was open already.
        return DeskKeys::ShowCalendar();
    }
    return false;
}

void TfrmMain::RunCalculator()
{
    DeskKeys::RunCalculator();
}

void TfrmMain::ShowCalendar()
{
    DeskKeys::ShowCalendar();
}

void TfrmMain::mnChangerImageClick()
{
    QFileDialog dlg(this, QString(), AppPath, QStringLiteral("Bitmaps (*.bmp)"));
    dlg.setObjectName(QStringLiteral("OpenPicDial"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    if (Modal::exec(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    const QString chosen = dlg.selectedFiles().constFirst();
    // A file the picture loader cannot read would only fail at the next start.
    if (QImageReader(chosen).format().isEmpty()) {
        ShowSystemWarning(QStringLiteral("Format d'image incorrect !"));
        return;
    }
    const QString target = AppPath + QFileInfo(chosen).fileName();
    if (QFileInfo(chosen).canonicalFilePath() != QFileInfo(target).canonicalFilePath()) {
        QFile::remove(target);
        QFile::copy(chosen, target);  // a failed copy shows at the next start
    }
    if (!IniFile(IniFileName).writeString(QStringLiteral("PARAMS"), QStringLiteral("IMAGE"), target)) {
        ShowSystemWarning(QStringLiteral("Format d'image incorrect !"));
        return;
    }
    ShowSystemInfo(QStringLiteral("L'image sera active au prochain démarrage du programme"));
}

void TfrmMain::mnRestaurerImageClick()
{
    IniFile(IniFileName).writeString(QStringLiteral("PARAMS"), QStringLiteral("IMAGE"), QString());
    ShowSystemInfo(QStringLiteral("L'image sera active au prochain démarrage du programme"));
}

void TfrmMain::Configurationdelimprimante1Click()
{
    // The choice is the program's printer for the rest of the run.
    QPrintDialog PrintDial(&rpt::programPrinter(), this);
    PrintDial.setObjectName(QStringLiteral("PrintDial"));
    Modal::exec(&PrintDial);
}

void TfrmMain::Disconnect_TimerTimer()
{
    // A unit under way (a recount) would be committed half-way by the log-off's stamp:
    // the close waits for the timer's next turn.
    if (DM && DM->db().unitRunning())
        return;
    ForcedClose = true;
    close();
}

void TfrmMain::EndNow()
{
    ForcedClose = true;
    // What was typed and not saved is dropped: only the log-off stamp is committed.
    if (DM && DM->MAIN_DB.connected())
        DM->Rollback();
    close();
    if (DM)
        DM->MAIN_DB.closeForGood();
    QCoreApplication::exit(0);
}

void TfrmMain::SetPanelText(int index, const QString &text)
{
    if (index >= 0 && index < StatusPanels.size())
        StatusPanels[index]->setText(text);
}

bool TfrmMain::EnsureFolder(const QString &folder)
{
    if (QDir(folder).exists() || QDir().mkpath(folder))
        return true;
    ShowSystemError(QStringLiteral("Impossible de créer le répertoire : ") + folder + u'\r');
    return false;
}

bool TfrmMain::ReadConfiguration()
{
    AppPath = ProgramFolder();
    DataDir = AppPath + QStringLiteral("Data/");
    if (!EnsureFolder(DataDir))
        return false;
    TempDir = AppPath + QStringLiteral("Temp/");
    if (!EnsureFolder(TempDir))
        return false;

    EditColor = QApplication::palette().color(QPalette::Base);
    ForcedClose = false;
    NetworkMode = QFileInfo::exists(AppPath + QString::fromLatin1(NetworkModeFileName));

    ExerciseYear = Today().year();
    IniFileName = AppPath + QStringLiteral("Tarvik.INI");
    IniFile ini(IniFileName);
    DbWorkDir = ini.readString(QStringLiteral("PARAM"), QStringLiteral("DB_WORKDIR"));
    ConfiguredWorkDir = DbWorkDir;
    ServerAddress = ini.readString(QStringLiteral("PARAM"), QStringLiteral("IP_ADR")).trimmed();
    CurrentUserName = ini.readString(QStringLiteral("PARAM"), QStringLiteral("USERID"), QStringLiteral("MANAGER"));

    DbUser = QStringLiteral("SYSDBA");
    DbPassword = QStringLiteral("fuelgauge");
    DbFileName = QStringLiteral("Tarvik_DB.DAT");

    LocalAddresses = MachineAddresses();
    LocalAddress = LocalAddresses.value(0);

    if (!NetworkMode)
        WriteEngineConfiguration();

    ServerOnThisMachine = false;
    if (!ServerAddress.isEmpty() && NetworkMode && NamesThisMachine(ServerHost(ServerAddress))) {
        // The server runs here. Its database cannot be opened by this program's own engine
        // while the server serves the other stations (whichever opened it first would lock
        // the other out): this station goes through the server too.
        ServerOnThisMachine = true;
    } else if (!ServerAddress.isEmpty() && (LocalAddresses.contains(ServerAddress) || IsLoopbackHost(ServerAddress))) {
        // Single-station mode: the address is not used for the path; this machine's own is
        // dropped.
        ServerAddress.clear();
    }

    ComputeDatabasePath();
    return true;
}

void TfrmMain::FormCreate()
{
    if (!ReadConfiguration())
        return;
    const QString image = IniFile(IniFileName).readString(QStringLiteral("PARAMS"), QStringLiteral("IMAGE"));

    setWindowTitle(QStringLiteral("Gestion de la Station service - ") + AppTitle);
    SetPanelText(0, DateToStr(Today()));
    SetPanelText(1, QString::number(ExerciseYear));
    SetPanelText(2, AppTitle);

    if (!image.isEmpty()) {
        const QString file = QFileInfo(image).isAbsolute() ? image : AppPath + image;
        if (!BackgroundPicture.load(file)) {
            // A missing picture is no reason to stop the program: say so once and go on.
            BackgroundPicture = QPixmap();
            ShowSystemError(QStringLiteral("Impossible de charger l'image de fond : ") + file);
        }
    }

    SetPanelText(4, QStringLiteral("NT"));
    SetPanelText(5, DbPath);

    setWindowState(windowState() | Qt::WindowMaximized);
    m_prepared = true;
}

void TfrmMain::WriteEngineConfiguration()
{
    // The embedded engine's settings are its own firebird.conf, set up by the data layer in
    // the engine's folder (FIREBIRD); beside the program it would be read by nothing. Its
    // sort and temporary files go to the program's Temp folder.
    // Read again while the engine may be starting on another thread: the environment is
    // only written when it changes.
    const QByteArray folder = QFile::encodeName(TempDir);
    if (qgetenv("FIREBIRD_TMP") != folder)
        qputenv("FIREBIRD_TMP", folder);
}

void TfrmMain::ComputeDatabasePath()
{
    if (NetworkMode && !DbWorkDir.isEmpty()) {
        // Folder and file name are always joined with a separator, in the folder's own style.
        QString joined = DbWorkDir;
        if (!joined.endsWith(u'/') && !joined.endsWith(u'\\'))
            joined += (joined.contains(u'\\') && !joined.contains(u'/')) ? u'\\' : u'/';
        joined += DbFileName;
        if (ServerOnThisMachine) {
            // Through the loopback, which the server answers whatever address it was given.
            const QString port = ServerPort(ServerAddress);
            DbPath = QStringLiteral("127.0.0.1") + (port.isEmpty() ? QString() : u'/' + port) + u':' + joined;
            return;
        }
        if (!ServerAddress.isEmpty()) {
            // The path lies on the server: nothing here can test it.
            DbPath = ServerAddress + u':' + joined;
            return;
        }
        if (QDir(DbWorkDir).exists()) {
            DbPath = joined;
            return;
        }
        // The configured folder is not there (an unmounted disk): use the local one.
    }
    DbWorkDir = DataDir;
    DbPath = DataDir + DbFileName;
}

void TfrmMain::WriteConfiguration()
{
    IniFile ini(IniFileName);
    ini.writeInteger(QStringLiteral("PARAMS"), QStringLiteral("EXER"), ExerciseYear);
    ini.writeString(QStringLiteral("WINDOW"), QStringLiteral("STATE"),
                    (windowState() & Qt::WindowMaximized) ? QStringLiteral("1") : QStringLiteral("0"));
    // The folder the user configured stays, whatever this run fell back to (an unmounted
    // disk, single-station mode): the next start looks for it again.
    ini.writeString(QStringLiteral("PARAM"), QStringLiteral("DB_WORKDIR"),
                    ConfiguredWorkDir.isEmpty() ? DbWorkDir : ConfiguredWorkDir);
    ini.writeString(QStringLiteral("PARAM"), QStringLiteral("IP_ADR"), ServerAddress);
    ini.writeString(QStringLiteral("PARAM"), QStringLiteral("DB_PATH"), DbPath);
    ini.writeString(QStringLiteral("PARAM"), QStringLiteral("USERID"), CurrentUserName);
}

void TfrmMain::FormClose(QCloseEvent *e)
{
    // The program ends with this window: whatever else is open goes with it, without
    // questions (the connection it worked on is closed). A working window left open by a
    // forced log-off, or the calendar, would otherwise keep the program running.
    auto end = [this, e] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != this && w->isVisible())
                w->hide();
        e->accept();
    };
    if (m_prepared)
        WriteConfiguration();
    if (!DM || !DM->IsConnected) {
        end();
        return;
    }
    DM->LogOff(CurrentUserId);
    DM->CloseDatabase();
    // Backups are taken where the database lies: on this machine, or on the server machine.
    if (ForcedClose || (!ServerAddress.isEmpty() && !ServerOnThisMachine)) {
        end();
        return;
    }
    bool close = false;
    switch (ShowMessageBox(QStringLiteral("Voulez-vous faire une sauvegarde ?"), mtConfirmation, mbYes | mbNo | mbCancel)) {
    case mrYes: {
        auto *saving = new TfrmAutoSave(this);
        saving->show();
        close = saving->RunAutoBackup();
        delete saving;
        ActionGate::LetWindowsPaint();
        break;
    }
    case mrNo:
        close = true;
        break;
    default:
        break;
    }
    if (close) {
        end();
        return;
    }
    // Staying open: connected again, with the listeners, so that a forced log-off is still
    // obeyed.
    e->ignore();
    try {
        DM->OpenDatabase();
    } catch (const DbError &err) {
        ShowError(UserText(err));
    }
}

void TfrmMain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmMain::FormShow()
{
    LoadCompanyHeader();
}

void TfrmMain::LoadCompanyHeader()
{
    ReadCompanyHeader();
    QApplication::processEvents();
}

void TfrmMain::mnUpdStk_CarbClick()
{
    StockRecount::RecountFuelStock(this);
}

void TfrmMain::mnMajQteStkClick()
{
    StockRecount::RecountArticleStock(this);
}

void TfrmMain::closeEvent(QCloseEvent *e)
{
    FormClose(e);
}
