#include "session/DataModule.h"
#include "kernel/Clock.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "kernel/ServerLocation.h"
#include "kernel/IniFile.h"
#include "app/StartUp.h"
#include "app/frmMain.h"
#include "app/frmSaveRestore.h"
#include "app/frmSplash.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QFile>
#include <memory>

using namespace test;

namespace {

class StartUpTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ResetGlobals();
    }
    void TearDown() override
    {
        main.reset();
        ResetGlobals();
        WindowTest::TearDown();
    }
    void start()
    {
        // The database has tests of its own: these starts leave it closed.
        main.reset(StartProgram({0, true, false}));
    }
    void closeMain()
    {
        ASSERT_TRUE(main);
        main->close();
    }
    QString ini(const char *section, const char *key) const
    {
        return IniFile(folder.file("Tarvik.INI")).readString(section, key, "<none>");
    }

    TempProgramFolder folder;
    std::unique_ptr<TfrmMain> main;
};

} // namespace

TEST_F(StartUpTest, EmptyFolderMakesFoldersShowsStatusAndWritesTheIniAtClose)
{
    start();
    ASSERT_TRUE(main);
    EXPECT_TRUE(QDir(folder.file("Data")).exists());
    EXPECT_TRUE(QDir(folder.file("Temp")).exists());
    EXPECT_EQ(AppPath, folder.path());
    EXPECT_EQ(CurrentUserName, QStringLiteral("MANAGER"));
    EXPECT_EQ(DbPath, folder.path() + "Data/Tarvik_DB.DAT");
    EXPECT_TRUE(AppTitle.startsWith(QStringLiteral("test_app v. ")));
    EXPECT_TRUE(AppTitle.endsWith(QStringLiteral("%1.%2.%3.%4").arg(TARVIK_VERSION_MAJOR).arg(TARVIK_VERSION_MINOR)
                                      .arg(TARVIK_VERSION_PATCH).arg(TARVIK_VERSION_TWEAK)));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Gestion de la Station service - ") + AppTitle);
    EXPECT_NE(DM, nullptr);

    ASSERT_EQ(main->StatusPanels.size(), 6);
    EXPECT_EQ(main->StatusPanels[0]->text(), DateToStr(Today()));
    EXPECT_EQ(main->StatusPanels[1]->text(), QString::number(Today().year()));
    EXPECT_EQ(main->StatusPanels[2]->text(), AppTitle);
    EXPECT_EQ(main->StatusPanels[3]->text(), QString());
    EXPECT_EQ(main->StatusPanels[4]->text(), QStringLiteral("NT"));
    EXPECT_EQ(main->StatusPanels[5]->text(), DbPath);
    EXPECT_TRUE(main->isVisible());

    EXPECT_FALSE(QFile::exists(folder.file("Tarvik.INI")));
    closeMain();
    EXPECT_EQ(ini("PARAMS", "EXER"), QString::number(Today().year()));
    EXPECT_EQ(ini("WINDOW", "STATE"), QStringLiteral("1"));
    EXPECT_EQ(ini("PARAM", "DB_WORKDIR"), folder.path() + "Data/");
    EXPECT_EQ(ini("PARAM", "IP_ADR"), QString());
    EXPECT_EQ(ini("PARAM", "DB_PATH"), DbPath);
    EXPECT_EQ(ini("PARAM", "USERID"), QStringLiteral("MANAGER"));
    // The sections in the order they were first written.
    const QByteArray text = folder.read("Tarvik.INI");
    EXPECT_LT(text.indexOf("[PARAMS]"), text.indexOf("[WINDOW]"));
    EXPECT_LT(text.indexOf("[WINDOW]"), text.indexOf("[PARAM]\r"));
}

TEST_F(StartUpTest, SingleStationSendsTheEnginesTemporaryFilesToTempAndWritesNoSecondEngineConfiguration)
{
    // A firebird.conf left beside the program by an older version stays as it was; the
    // engine reads only the one in its own folder.
    folder.write("firebird.conf", "# mine\nDefaultDbCachePages = 2048\n");
    start();
    ASSERT_TRUE(main);
    EXPECT_EQ(folder.read("firebird.conf"), QByteArray("# mine\nDefaultDbCachePages = 2048\n"));
    EXPECT_EQ(qEnvironmentVariable("FIREBIRD_TMP"), folder.path() + "Temp/");
    closeMain();
    main.reset();

    TempProgramFolder fresh;
    start();
    ASSERT_TRUE(main);
    EXPECT_FALSE(QFile::exists(fresh.file("firebird.conf")));
}

TEST_F(StartUpTest, UserNameAndAHandEditedPathComeFromTheIni)
{
    folder.write("Tarvik.INI", "[PARAM]\r\nUSERID=ALI\r\nDB_PATH=/elsewhere/x.fdb\r\nDB_WORKDIR=/nowhere/\r\n");
    start();
    ASSERT_TRUE(main);
    EXPECT_EQ(CurrentUserName, QStringLiteral("ALI"));
    // Single-station mode: the configured folder is not used and DB_PATH is recomputed; the
    // folder stays configured for the network mode.
    EXPECT_EQ(DbPath, folder.path() + "Data/Tarvik_DB.DAT");
    closeMain();
    EXPECT_EQ(ini("PARAM", "DB_PATH"), folder.path() + "Data/Tarvik_DB.DAT");
    EXPECT_EQ(ini("PARAM", "DB_WORKDIR"), QStringLiteral("/nowhere/"));
}

TEST_F(StartUpTest, SingleStationKeepsAForeignServerAddress)
{
    folder.write("Tarvik.INI", "[PARAM]\r\nIP_ADR= 192.0.2.77 \r\n");
    start();
    ASSERT_TRUE(main);
    EXPECT_EQ(ServerAddress, QStringLiteral("192.0.2.77"));
    EXPECT_EQ(DbPath, folder.path() + "Data/Tarvik_DB.DAT");
}

// In single-station mode an address of this PC is dropped, the loopback names and
// addresses included: the database is the local file, and backups are taken here.
TEST_F(StartUpTest, SingleStationDropsThisPcsLoopbackAddress)
{
    const struct {
        const char *address;
        const char *kept;
    } cases[] = {{"localhost", ""}, {"127.0.0.1", ""}, {"127.0.1.1", ""}, {"::1", ""}, {"192.0.2.77", "192.0.2.77"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        ResetGlobals();
        QFile::remove(folder.file("Tarvik.INI"));
        IniFile(folder.file("Tarvik.INI")).writeString("PARAM", "IP_ADR", QString::fromLatin1(c.address));
        start();
        ASSERT_TRUE(main);
        EXPECT_EQ(ServerAddress, QString::fromLatin1(c.kept));
        EXPECT_EQ(DbPath, folder.path() + "Data/Tarvik_DB.DAT");
        closeMain();
        EXPECT_EQ(ini("PARAM", "IP_ADR"), QString::fromLatin1(c.kept));
        main.reset();
    }
}

TEST_F(StartUpTest, NetworkModePathRule)
{
    QTemporaryDir base;
    const QString existing = base.path() + "/BASE";
    QDir().mkpath(existing);
    struct Case {
        QString workDir, address;
        QString path, workDirAfter, addressAfter;
    } cases[] = {
        // A server elsewhere: its path is never tested here.
        {"D:\\BASE\\", "192.0.2.20", "192.0.2.20:D:\\BASE\\Tarvik_DB.DAT", "D:\\BASE\\", "192.0.2.20"},
        // The machine's own address: the server runs here, and this station reaches it
        // through the loopback like any other station; the address is kept.
        {existing + "/", "127.0.0.1", "127.0.0.1:" + existing + "/Tarvik_DB.DAT", existing + "/", "127.0.0.1"},
        {"/srv/base/", "127.0.0.1/3051", "127.0.0.1/3051:/srv/base/Tarvik_DB.DAT", "/srv/base/", "127.0.0.1/3051"},
        // The loopback names and addresses can only be this PC.
        {"/srv/base/", "localhost/3051", "127.0.0.1/3051:/srv/base/Tarvik_DB.DAT", "/srv/base/", "localhost/3051"},
        {"/srv/base/", "LOCALHOST", "127.0.0.1:/srv/base/Tarvik_DB.DAT", "/srv/base/", "LOCALHOST"},
        {"/srv/base/", "127.0.1.1/3051", "127.0.0.1/3051:/srv/base/Tarvik_DB.DAT", "/srv/base/", "127.0.1.1/3051"},
        {"/srv/base/", "::1/3051", "127.0.0.1/3051:/srv/base/Tarvik_DB.DAT", "/srv/base/", "::1/3051"},
        {"/srv/base/", "[::1]", "127.0.0.1:/srv/base/Tarvik_DB.DAT", "/srv/base/", "[::1]"},
        // Names that only begin like them are other PCs.
        {"/srv/base/", "localhost2", "localhost2:/srv/base/Tarvik_DB.DAT", "/srv/base/", "localhost2"},
        {"/srv/base/", "128.0.0.1", "128.0.0.1:/srv/base/Tarvik_DB.DAT", "/srv/base/", "128.0.0.1"},
        // A server elsewhere on another port.
        {"/srv/base/", "192.0.2.20/3051", "192.0.2.20/3051:/srv/base/Tarvik_DB.DAT", "/srv/base/", "192.0.2.20/3051"},
        // A host name never equals an address.
        {"/srv/base/", "serveur", "serveur:/srv/base/Tarvik_DB.DAT", "/srv/base/", "serveur"},
        // No trailing separator: joined with one, never glued to the folder name.
        {existing, "", existing + "/Tarvik_DB.DAT", existing, ""},
        {"D:\\BASE", "192.0.2.20", "192.0.2.20:D:\\BASE\\Tarvik_DB.DAT", "D:\\BASE", "192.0.2.20"},
        // A folder that is not there (an unmounted disk) falls back to Data without a word,
        // for this run only: the configured one stays, to be found again at the next start.
        {base.path() + "/missing/", "", "<data>Tarvik_DB.DAT", base.path() + "/missing/", ""},
        // No folder configured.
        {"", "", "<data>Tarvik_DB.DAT", "<data>", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.workDir.toStdString() + " @ " + c.address.toStdString());
        ResetGlobals();
        QFile::remove(folder.file("Tarvik.INI"));
        folder.write("Tarvik.NET", "");
        IniFile(folder.file("Tarvik.INI")).writeString("PARAM", "DB_WORKDIR", c.workDir);
        IniFile(folder.file("Tarvik.INI")).writeString("PARAM", "IP_ADR", c.address);
        start();
        ASSERT_TRUE(main);
        EXPECT_TRUE(NetworkMode);
        const QString data = folder.path() + "Data/";
        QString expectedPath = c.path;
        expectedPath.replace("<data>", data);
        QString expectedDir = c.workDirAfter;
        expectedDir.replace("<data>", data);
        EXPECT_EQ(DbPath, expectedPath);
        EXPECT_EQ(ServerOnThisMachine, c.path.startsWith("127.0.0.1"));
        closeMain();
        EXPECT_EQ(ini("PARAM", "DB_WORKDIR"), expectedDir);
        EXPECT_EQ(ini("PARAM", "IP_ADR"), c.addressAfter);
        EXPECT_EQ(ini("PARAM", "DB_PATH"), expectedPath);
        main.reset();
    }
    EXPECT_TRUE(shownMessages().isEmpty());
}

TEST_F(StartUpTest, AFolderThatCannotBeMadeStopsWithOneMessage)
{
    // A file where the Data folder should be.
    folder.write("Data", "not a folder");
    Modal::answer(pressButton(QStringLiteral("OK")));
    start();
    EXPECT_FALSE(main);
    ASSERT_EQ(shownMessages().size(), 1);
    EXPECT_EQ(shownMessages()[0], QStringLiteral("Impossible de créer le répertoire : ") + folder.path() + "Data/\r");
}

TEST_F(StartUpTest, ABackgroundPictureThatCannotBeLoadedIsReportedOnce)
{
    folder.write("Tarvik.INI", "[PARAMS]\r\nIMAGE=absent.bmp\r\n");
    Modal::answer(pressButton(QStringLiteral("OK")));
    start();
    ASSERT_TRUE(main);
    EXPECT_EQ(shownMessages().size(), 1);
    EXPECT_TRUE(main->BackgroundPicture.isNull());
    // The rest of the preparation ran.
    EXPECT_EQ(main->StatusPanels[5]->text(), folder.path() + "Data/Tarvik_DB.DAT");
}

TEST_F(StartUpTest, SplashIsShownCentredWhileLoadingAndGoneOnceTheMainWindowIsUp)
{
    TfrmSplash splash;
    EXPECT_EQ(splash.size(), QSize(337, 148));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(splash.lText->text(), QStringLiteral("Chargement en cours..."));
    EXPECT_EQ(splash.geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());

    main.reset(StartProgram({1, true, false}));
    ASSERT_TRUE(main);
    int splashes = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        splashes += (qobject_cast<TfrmSplash *>(w) && w != &splash) ? 1 : 0;
    EXPECT_EQ(splashes, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Qt's own dialogs and buttons speak French once the program has started: the folder
// dialog of "Sauvegarder", and the standard buttons of any button box.
TEST_F(StartUpTest, QtsOwnDialogsAndButtonsSpeakFrench)
{
    start();
    ASSERT_TRUE(main);
    QStringList labels, buttons;
    Modal::answer([&](QWidget *w) {
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->isVisible())
                labels << l->text();
        for (QDialogButtonBox *box : w->findChildren<QDialogButtonBox *>())
            for (QAbstractButton *b : box->buttons())
                if (b->isVisible())
                    buttons << b->text();
        static_cast<QDialog *>(w)->reject();
    });
    {
        TfrmSaveRestore dlg(main.get());
        dlg.btnSaveClick();
    }
    EXPECT_TRUE(labels.contains(QStringLiteral("Voir dans :"))) << labels.join(u'|').toStdString();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("&Choisir"), QStringLiteral("Annuler")}));

    const struct {
        QDialogButtonBox::StandardButton button;
        const char *caption;  // without its accelerator mark
    } standard[] = {{QDialogButtonBox::Ok, "OK"},         {QDialogButtonBox::Cancel, "Annuler"},
                    {QDialogButtonBox::Yes, "Oui"},        {QDialogButtonBox::No, "Non"},
                    {QDialogButtonBox::Open, "Ouvrir"},    {QDialogButtonBox::Save, "Enregistrer"},
                    {QDialogButtonBox::Close, "Fermer"}};
    QDialogButtonBox box;
    for (const auto &s : standard) {
        box.setStandardButtons(s.button);
        EXPECT_EQ(box.button(s.button)->text().remove(u'&'), QString::fromUtf8(s.caption));
    }
}
