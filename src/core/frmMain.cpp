/*
 * Builds the main window and works out the run's settings: folders, INI values, local addresses
 * and the database path, most of them left in globals for other code. The constructor creates the
 * status panels and then calls FormCreate, whose steps depend on each other: folders before the
 * INI file, addresses before the server check, and that check before ComputeDatabasePath. Closing
 * the window writes the settings back, but only if FormCreate reached its end.
 */
#include "core/frmMain.h"

#include "core/Format.h"
#include "core/Globals.h"
#include "core/IniFile.h"
#include "core/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QPainter>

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
        QPainter p(this);
        // The picture is read from the window at each paint, because this widget is created before
        // FormCreate loads it. Without a picture the area is filled with the palette's dark
        // colour.
        if (m_owner->BackgroundPicture.isNull())
            p.fillRect(rect(), palette().color(QPalette::Dark));
        else
            p.drawTiledPixmap(rect(), m_owner->BackgroundPicture);
    }
private:
    TfrmMain *m_owner;
};

// Folder variables here end in a slash, so a file name can be appended directly. An empty string
// becomes "/".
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
    // A relative folder is made absolute now, so a later change of the current directory does not
    // move it.
    if (!home.isEmpty())
        return withSlash(QDir(home).absolutePath());
    return withSlash(QCoreApplication::applicationDirPath());
}

// Canonical paths resolve links, so the program is recognised by any path that leads to it. Any
// other file, or one that does not exist, gives an empty string.
QString FileVersionText(const QString &fileName, const QString &format)
{
    // Only the program itself carries a version: it is compiled in.
    if (QFileInfo(fileName).canonicalFilePath() != QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath())
        return {};
    // The format must accept exactly these four integers, such as "%d.%d.%d.%d"; nothing checks it
    // at run time.
    return QString::asprintf(format.toLatin1().constData(), TARVIK_VERSION_MAJOR, TARVIK_VERSION_MINOR,
                             TARVIK_VERSION_PATCH, TARVIK_VERSION_TWEAK);
}

// IPv4 only, with loopback addresses last, so the first entry is an outside address whenever the
// machine has one.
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

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setCentralWidget(new BackgroundArea(this));

    stBar = new QStatusBar(this);
    stBar->setObjectName(QStringLiteral("stBar"));
    stBar->setSizeGripEnabled(true);
    // One minimum width for each panel; the loop count and the stretch test on index 5 below must
    // change with this list.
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

    // Must follow the loop above: SetPanelText ignores an index with no panel, so texts set
    // earlier would be lost without a sign.
    FormCreate();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::SetPanelText(int index, const QString &text)
{
    if (index >= 0 && index < StatusPanels.size())
        StatusPanels[index]->setText(text);
}

bool TfrmMain::EnsureFolder(const QString &folder)
{
    // mkpath also creates missing parent folders.
    if (QDir(folder).exists() || QDir().mkpath(folder))
        return true;
    ShowSystemError(QStringLiteral("Impossible de créer le répertoire : ") + folder + u'\r');
    return false;
}

// Any early return leaves m_prepared false, and FormClose then writes no configuration, so
// half-filled settings do not replace those in the INI file.
void TfrmMain::FormCreate()
{
    AppPath = ProgramFolder();
    DataDir = AppPath + QStringLiteral("Data/");
    if (!EnsureFolder(DataDir))
        return;
    TempDir = AppPath + QStringLiteral("Temp/");
    if (!EnsureFolder(TempDir))
        return;

    GridFieldNames.clear();
    GridFieldTitles.clear();
    EditColor = QApplication::palette().color(QPalette::Base);
    ForcedClose = false;
    // The mere presence of this file turns network mode on; its content is not read here.
    NetworkMode = QFileInfo::exists(AppPath + QString::fromLatin1(NetworkModeFileName));

    ExerciseYear = QDate::currentDate().year();
    IniFileName = AppPath + QStringLiteral("Tarvik.INI");
    IniFile ini(IniFileName);
    // The INI file has two sections with close names: IMAGE and EXER are in PARAMS, the database
    // and user settings in PARAM.
    const QString image = ini.readString(QStringLiteral("PARAMS"), QStringLiteral("IMAGE"));

    setWindowTitle(QStringLiteral("Gestion de la Station service - ") + AppTitle);
    SetPanelText(0, DateToStr(QDate::currentDate()));
    SetPanelText(1, QString::number(ExerciseYear));
    SetPanelText(2, AppTitle);

    if (!image.isEmpty()) {
        // A relative picture name is taken from the program folder, not from the current
        // directory.
        const QString file = QFileInfo(image).isAbsolute() ? image : AppPath + image;
        if (!BackgroundPicture.load(file)) {
            // A missing picture is no reason to stop the program: say so once and go on.
            BackgroundPicture = QPixmap();
            ShowSystemError(QStringLiteral("Impossible de charger l'image de fond : ") + file);
        }
    }

    DbWorkDir = ini.readString(QStringLiteral("PARAM"), QStringLiteral("DB_WORKDIR"));
    ServerAddress = ini.readString(QStringLiteral("PARAM"), QStringLiteral("IP_ADR")).trimmed();
    CurrentUserName = ini.readString(QStringLiteral("PARAM"), QStringLiteral("USERID"), QStringLiteral("MANAGER"));

    DbUser = QStringLiteral("SYSDBA");
    DbPassword = QStringLiteral("fuelgauge");
    DbFileName = QStringLiteral("Tarvik_DB.DAT");

    LocalAddresses = MachineAddresses();
    // value(0) gives an empty string when the machine has no IPv4 address, where indexing would
    // fail.
    LocalAddress = LocalAddresses.value(0);

    SetPanelText(4, QStringLiteral("NT"));

    if (!NetworkMode) {
        if (!EnsureFolder(TempDir))
            return;
        WriteEngineConfiguration();
    }

    // An address that is one of this machine's own is dropped: the file is opened locally.
    if (!ServerAddress.isEmpty() && LocalAddresses.contains(ServerAddress))
        ServerAddress.clear();

    // Needs NetworkMode, DataDir, DbWorkDir, DbFileName and the final ServerAddress, since an
    // address still set puts a host prefix on the path.
    ComputeDatabasePath();
    SetPanelText(5, DbPath);

    setWindowState(windowState() | Qt::WindowMaximized);
    // Set last, as the sign that every setting WriteConfiguration saves has been filled in.
    m_prepared = true;
}

// FormCreate calls this only outside network mode, once AppPath and TempDir are known. The
// environment variable holds for this process and those it starts.
void TfrmMain::WriteEngineConfiguration()
{
    IniFile conf(AppPath + QStringLiteral("firebird.conf"));
    conf.writeString(QStringLiteral("#FB"), QStringLiteral("RootDirectory"), AppPath);
    conf.writeString(QStringLiteral("#FB"), QStringLiteral("TempDirectories"), TempDir);
    // The embedded engine reads its temporary folder from the environment.
    qputenv("FIREBIRD_TMP", QFile::encodeName(TempDir));
}

// There are three outcomes: host:path for a server, the configured folder when it exists here, and
// otherwise the local Data folder. Outside network mode the configured folder is not considered.
void TfrmMain::ComputeDatabasePath()
{
    if (NetworkMode && !DbWorkDir.isEmpty()) {
        // Folder and file name are always joined with a separator, in the folder's own style.
        QString joined = DbWorkDir;
        // "C:\base" gets a backslash and "/srv/base" a slash; a folder with both kinds or neither
        // gets a slash.
        if (!joined.endsWith(u'/') && !joined.endsWith(u'\\'))
            joined += (joined.contains(u'\\') && !joined.contains(u'/')) ? u'\\' : u'/';
        joined += DbFileName;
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
    // DbWorkDir follows the fallback, so folder and path agree.
    DbWorkDir = DataDir;
    DbPath = DataDir + DbFileName;
}

void TfrmMain::WriteConfiguration()
{
    IniFile ini(IniFileName);
    ini.writeInteger(QStringLiteral("PARAMS"), QStringLiteral("EXER"), ExerciseYear);
    // Tests the maximized bit alone, because windowState can carry other flags with it.
    ini.writeString(QStringLiteral("WINDOW"), QStringLiteral("STATE"),
                    (windowState() & Qt::WindowMaximized) ? QStringLiteral("1") : QStringLiteral("0"));
    ini.writeString(QStringLiteral("PARAM"), QStringLiteral("DB_WORKDIR"), DbWorkDir);
    ini.writeString(QStringLiteral("PARAM"), QStringLiteral("IP_ADR"), ServerAddress);
    ini.writeString(QStringLiteral("PARAM"), QStringLiteral("DB_PATH"), DbPath);
    ini.writeString(QStringLiteral("PARAM"), QStringLiteral("USERID"), CurrentUserName);
}

void TfrmMain::FormClose(QCloseEvent *e)
{
    // The window closes either way; only the saving depends on a completed start.
    if (m_prepared)
        WriteConfiguration();
    e->accept();
}

void TfrmMain::closeEvent(QCloseEvent *e)
{
    FormClose(e);
}
