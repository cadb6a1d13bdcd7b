// Stations on a real Firebird server: the server machine's own station and remote ones
// working at once, numbered saves from two programs, the forced log-off carried by the
// server, a server that stops and comes back under a running station, what a station that
// cannot reach its database says and offers, and backups taken on the server machine while
// others are connected.
#include "session/DataModule.h"
#include "kernel/Later.h"
#include "kernel/Notices.h"
#include "forms/BaseForm.h"
#include "ui/Command.h"
#include "kernel/Clock.h"
#include "app/Gbak.h"
#include "kernel/Globals.h"
#include "kernel/IniFile.h"
#include "kernel/ServerLocation.h"
#include "app/StartUp.h"
#include "kernel/db/EventAlerter.h"
#include "kernel/db/Query.h"
#include "kernel/Format.h"
#include "ui/frmInfos.h"
#include "app/frmMain.h"
#include "app/frmSaveRestore.h"
#include "kernel/schema/Schema.h"
#include "masterdata/frmListClient.h"
#include "masterdata/frmListFour.h"
#include "sales/frmBL.h"
#include "sales/frmFact.h"
#include "sales/frmGet_BL.h"
#include "station/frmBord.h"
#include "purchases/frmHA_Carb.h"
#include "rules/DocumentStore.h"
#include "app/frmListUsers.h"
#include "app/frmUsers.h"
#include "masterdata/frmArticle.h"
#include "masterdata/frmCarb.h"
#include "masterdata/frmClient.h"
#include "masterdata/frmCompteur.h"
#include "masterdata/frmCuve.h"
#include "masterdata/frmFour.h"
#include "masterdata/frmGrpPPiste.h"
#include "masterdata/frmListArticle.h"
#include "masterdata/frmListCarb.h"
#include "masterdata/frmListCompteur.h"
#include "masterdata/frmListCuve.h"
#include "masterdata/frmListGrpPpiste.h"
#include "masterdata/frmListPompiste.h"
#include "masterdata/frmListTac.h"
#include "masterdata/frmListType_Money.h"
#include "masterdata/frmListWilaya.h"
#include "masterdata/frmPompiste.h"
#include "masterdata/frmTac.h"
#include "masterdata/frmTypeMoney.h"
#include "purchases/frmHA.h"
#include "purchases/frmListHA_Carb.h"
#include "purchases/frmListMvtStk.h"
#include "purchases/frmListVFR.h"
#include "purchases/frmMvtStk.h"
#include "purchases/frmVFR.h"
#include "sales/frmListBL.h"
#include "sales/frmListFact.h"
#include "sales/frmListVCR.h"
#include "sales/frmVCR.h"
#include "station/frmBL_Glob.h"
#include "station/frmDep.h"
#include "station/frmDepotBnq.h"
#include "station/frmIndex.h"
#include "station/frmListBord.h"
#include "station/frmListDep.h"
#include "station/frmListDepot.h"
#include "station/frmListIndex.h"
#include "station/frmListMvtStk_Carb.h"
#include "station/frmListVCR_P.h"
#include "station/frmMoney_P.h"
#include "station/frmMvtStk_Carb.h"
#include "station/frmVcr_P.h"
#include "controls/NimraNumEdit.h"
#include "forms/LookupCombo.h"
#include "support/GbakKiller.h"
#include "support/LastResort.h"
#include "support/PrivateServer.h"
#include "support/ShortWaits.h"
#include "support/TestDatabase.h"
#include "support/TestSupport.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QAbstractButton>
#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QMap>
#include <QSet>
#include <QTableWidget>
#include <QTimer>
#include <QGuiApplication>
#include <QCursor>
#include <QTest>
#include <QStatusBar>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>

using namespace test;

namespace {

// A program that plays a remote station names the server by a second loopback address,
// which the program is told stands for another PC: an address, which needs no /etc/hosts.
const QString RemotePc = QStringLiteral("127.0.0.2");
void PlayRemoteStationsThrough()
{
    LoopbackOfAnotherPc = RemotePc;
}

// Every test runs on its own database in the server's folder.
class NetworkStation : public WindowTest {
protected:
    static void SetUpTestSuite()
    {
        Schema::CreationPauseMs = 0;
        TDM::BlinkOnMs = TDM::BlinkOffMs = 5;
        TfrmSaveRestore::StepPauseMs = 0;
        Gbak::PollMs = 20;
        PlayRemoteStationsThrough();
    }
    void SetUp() override
    {
        WindowTest::SetUp();
        server = PrivateServer::shared();
        if (!server->running() && !server->start())
            GTEST_SKIP() << server->whyNot().toStdString();
        static int serial = 0;
        workDir = server->dataDir() + QStringLiteral("case%1/").arg(++serial);
        ASSERT_TRUE(QDir().mkpath(workDir));
    }
    void TearDown() override
    {
        stopStation();
        remote.reset();
        if (server && !server->running())
            server->start();  // a test that stopped it leaves it running for the next
        WindowTest::TearDown();
    }

    // Starts the program in network mode on this test's database, with IP_ADR naming the
    // server through `host` ("127.0.0.1" is this machine: the server machine's station).
    void startStation(const QString &host)
    {
        launchStation(server->address(host), workDir);
        ASSERT_TRUE(main);
        ASSERT_NE(DM, nullptr);
        ASSERT_TRUE(DM->IsConnected) << DbPath.toStdString();
    }
    // The same with IP_ADR and DB_WORKDIR as given, whether the database can be reached or not.
    void launchStation(const QString &address, const QString &dir)
    {
        stopStation();
        folder = std::make_unique<TempProgramFolder>();
        folder->write("Tarvik.NET", "");
        IniFile ini(folder->file("Tarvik.INI"));
        ini.writeString("PARAM", "DB_WORKDIR", dir);
        ini.writeString("PARAM", "IP_ADR", address);
        ResetGlobals();
        main.reset(StartProgram({0, true, true}));
    }
    void stopStation()
    {
        if (main) {
            ForcedClose = true;  // no backup question
            main->close();
        }
        main.reset();
        folder.reset();
        ResetGlobals();
    }
    // Another station's connection: the data layer reaches the server over the loopback as
    // any other station's would over the network.
    Database &remoteStation()
    {
        if (!remote) {
            remote = std::make_unique<Database>();
            remote->setPath(server->path(QStringLiteral("127.0.0.1"), workDir.mid(server->dataDir().size()) + DbFileName()));
            remote->setUser(QStringLiteral("SYSDBA"));
            remote->setPassword(QString::fromLatin1(PrivateServer::Password));
            remote->connect();
        }
        return *remote;
    }
    // A later action on the station: the invoices window, which reads them, opened with its
    // messages answered "OK" and the history cleared before, so that shownMessages() holds
    // what it said.
    static std::unique_ptr<TFrmFact> openInvoicesAfterwards()
    {
        Modal::clearHistory();
        Modal::answer(pressButton(QStringLiteral("OK")));
        auto w = std::make_unique<TFrmFact>();
        w->InvoiceId = -1;
        w->show();
        QApplication::processEvents();
        return w;
    }
    static QString DbFileName() { return QStringLiteral("Tarvik_DB.DAT"); }
    QString dbFile() const { return workDir + DbFileName(); }

    static void exec(Database &db, const QString &sql)
    {
        Query(db, sql).exec();
        db.commit();
    }
    static QString value(Database &db, const QString &sql)
    {
        const DataSet ds = Query(db, sql).open();
        return ds.isEmpty() ? QStringLiteral("<none>") : ds.field(0).asString();
    }

    // The server's process stops (SIGSTOP) once the program's `writes`-th statement of a
    // unit is done: the next call, the commit, goes unanswered and is given up as a lost
    // connection, yet the server had been sent it and may carry it out once it runs again.
    // The message that follows runs the server again and waits until it has ended the old
    // connection, having carried the commit out or not, before it is answered OK: the
    // window then reads what is stored. The guard puts the server and the program back.
    [[nodiscard]] auto cutTheCommitAfter(int writes, bool &stopped)
    {
        const QString attachment = value(DM->db(), QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
        auto done = std::make_shared<int>(0);
        DM->db().setWriteObserver([this, &stopped, done, writes] {
            if (!stopped && DM->db().inTransaction() && ++*done == writes)
                stopped = server->suspend();
        });
        Modal::answer([this, attachment](QWidget *box) {
            server->resume();
            EXPECT_TRUE(waitFor(
                [&] {
                    Database &other = remoteStation();
                    other.commit();  // a new look at the server's monitoring tables
                    return value(other, QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ")
                                            + attachment)
                           == QLatin1String("0");
                },
                60000));
            pressButton(QStringLiteral("OK"))(box);
        });
        return qScopeGuard([this] {
            DM->db().setWriteObserver({});
            server->resume();
        });
    }

    // Every row of every table and every generator's value, as text: two databases
    // holding the same data give the same text.
    static QString everyRow(Database &db)
    {
        QStringList out;
        DataSet tables = Query(db, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                                                  "RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1"))
                             .open();
        for (tables.first(); !tables.eof(); tables.next()) {
            const QString table = tables.field(0).asString();
            const DataSet rows = Query(db, QStringLiteral("SELECT * FROM ") + table).open();
            QStringList lines;
            for (int r = 0; r < rows.recordCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < rows.fieldCount(); ++c)
                    cells << rows.value(r, c).toString();
                lines << cells.join(u'|');
            }
            lines.sort();
            out << table + QStringLiteral(": ") + QString::number(lines.size()) << lines;
        }
        DataSet gens = Query(db, QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE "
                                                "RDB$SYSTEM_FLAG = 0 ORDER BY 1"))
                           .open();
        for (gens.first(); !gens.eof(); gens.next())
            out << gens.field(0).asString() + u'='
                       + value(db, QStringLiteral("SELECT GEN_ID(") + gens.field(0).asString()
                                       + QStringLiteral(", 0) FROM RDB$DATABASE"));
        return out.join(u'\n');
    }

    PrivateServer *server = nullptr;
    QString workDir;
    std::unique_ptr<TempProgramFolder> folder;
    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<Database> remote;
};

// Answers whatever box comes: "&Oui" when it asks, else "OK"; the closing question of a
// window left unsaved is answered "&Non".
Modal::Answer anyBox()
{
    return [](QWidget *w) {
        QAbstractButton *yes = nullptr, *ok = nullptr, *no = nullptr;
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
            if (!b->isVisible())
                continue;
            if (b->text() == QLatin1String("&Oui"))
                yes = b;
            else if (b->text() == QLatin1String("OK"))
                ok = b;
            else if (b->text() == QLatin1String("&Non"))
                no = b;
        }
        const bool closing = !Modal::history().isEmpty()
                             && Modal::history().constLast().text.contains(QStringLiteral("Voulez-vous les enregistrer"));
        QAbstractButton *b = closing && no ? no : yes ? yes : ok ? ok : no;
        if (b)
            b->click();
        else
            w->close();
    };
}

// Presses "Nouveau", lets `fill` type what the window cannot propose, then saves, answering
// every box as a user who wants the document saved: the number the window shows once saved,
// or empty when the save was refused (the messages tell why).
template <typename W, typename Fill>
QString saveNew(W &w, Fill fill)
{
    w.btnNew->click();
    fill(w);
    for (int i = 0; i < 4; ++i)
        Modal::answer(anyBox());
    w.btnSave->click();
    // A document window refuses the number it proposed when the other station took it
    // meanwhile: the user types the next free number, as often as the other station is
    // first again.
    if constexpr (requires { w.Kind; }) {
        for (int tries = 0; tries < 60 && w.EditMode == QLatin1String("I")
                            && shownMessages().value(shownMessages().size() - 1).contains(QStringLiteral("est déjà attribué !"));
             ++tries) {
            Modal::clearAnswers();
            w.edNoFact->setText(NextDocumentNumber(DM->db(), w.Kind));
            for (int i = 0; i < 4; ++i)
                Modal::answer(anyBox());
            w.btnSave->click();
        }
    }
    const QString number = w.EditMode == QLatin1String("B") ? w.edNoFact->text() : QString();
    w.close();
    Modal::clearAnswers();
    return number;
}

template <typename W>
QString saveNew(W &w)
{
    return saveNew(w, [](W &) {});
}

// The customer, or supplier, picker that "Nouveau" opens chooses `id`.
Modal::Answer pickCustomer(qint64 id)
{
    return onWindow<TfrmListClient>([id](TfrmListClient &list) {
        ASSERT_TRUE(list.Rows().locate(QStringLiteral("ID_CLIENT"), id));
        list.Model->syncViewToCursor();
        list.btnOk->click();
    });
}
Modal::Answer pickSupplier(qint64 id)
{
    return onWindow<TfrmListFour>([id](TfrmListFour &list) {
        ASSERT_TRUE(list.Rows().locate(QStringLiteral("ID_FOUR"), id));
        list.Model->syncViewToCursor();
        list.btnOk->click();
    });
}

// A new invoice for customer 3 saved through the invoice window, as a user would.
QString saveNewInvoice()
{
    auto w = std::make_unique<TFrmFact>();
    w->InvoiceId = -1;
    w->InvoiceSign = 1;
    w->show();
    QApplication::processEvents();
    Modal::answer(pickCustomer(3));
    w->btnNew->click();
    for (int i = 0; i < 4; ++i)
        Modal::answer(anyBox());
    w->btnSave->click();
    // The number the window proposed, taken meanwhile by the other station, is refused: the
    // user types a number nobody stores (the insert draws the next one all the same).
    if (w->EditMode == QLatin1String("I")
        && shownMessages().contains(QStringLiteral("Ce N° de facture est déjà attribué !"))) {
        Modal::clearAnswers();
        w->edNoFact->setText(QStringLiteral("999999"));
        for (int i = 0; i < 4; ++i)
            Modal::answer(anyBox());
        w->btnSave->click();
    }
    const QString number = w->EditMode == QLatin1String("B") ? w->edNoFact->text() : QString();
    w->close();
    Modal::clearAnswers();
    return number;
}

// A new delivery note for customer 3 saved through its window.
QString saveNewDeliveryNote()
{
    auto w = std::make_unique<TfrmBL>();
    w->NoteId = -1;
    w->show();
    QApplication::processEvents();
    Modal::answer(pickCustomer(3));
    return saveNew(*w);
}

// A new fuel purchase from supplier 7 saved through its window.
QString saveNewFuelPurchase()
{
    auto w = std::make_unique<TfrmHA_Carb>();
    w->InvoiceId = -1;
    w->InvoiceSign = 1;
    w->PeriodStart = QDate(Today().year(), 1, 1);
    w->PeriodEnd = QDate(Today().year(), 12, 31);
    w->show();
    QApplication::processEvents();
    Modal::answer(pickSupplier(7));
    return saveNew(*w);
}

void addCustomer(Database &db)
{
    Query(db, QStringLiteral("INSERT INTO FCL (ID_CLIENT, NOM, ADR, ID_WIL, OLDSOLDE, CREDIT_MAX, ID_FAM) "
                             "VALUES (3, 'BENALI', 'Oran', 16, 0, 0, -1)"))
        .exec();
    db.commit();
}

void addSupplier(Database &db)
{
    Query(db, QStringLiteral("INSERT INTO FFR (ID_FOUR, NOM, ADR, OLDSOLDE) VALUES (7, 'NAFTAL', 'Alger', 0)")).exec();
    db.commit();
}

} // namespace

TEST_F(NetworkStation, TheServerMachineIsAStationThroughTheServerBesideARemoteOne)
{
    startStation(QStringLiteral("127.0.0.1"));
    // The first start on the server machine made the database, through the server.
    EXPECT_TRUE(ServerOnThisMachine);
    EXPECT_EQ(DbPath, server->path(QStringLiteral("127.0.0.1"), workDir.mid(server->dataDir().size()) + DbFileName()));
    EXPECT_TRUE(QFile::exists(dbFile()));
    EXPECT_EQ(value(DM->db(), QStringLiteral("SELECT TRIM(MON$REMOTE_PROTOCOL) FROM MON$ATTACHMENTS "
                                             "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION")),
              QStringLiteral("TCPv4"));
    EXPECT_EQ(value(DM->db(), QStringLiteral("SELECT COUNT(*) FROM T_WIL")), QStringLiteral("48"));

    // A remote station works at the same time, and each sees what the other committed.
    Database &other = remoteStation();
    addCustomer(other);
    const QString first = saveNewInvoice();
    EXPECT_EQ(first, QStringLiteral("000001")) << shownMessages().join(u'|').toStdString();
    EXPECT_EQ(value(other, QStringLiteral("SELECT COUNT(*) FROM FENT WHERE NOFACT = '000001'")), QStringLiteral("1"));
    exec(other, QStringLiteral("UPDATE FCL SET ADR = 'Sidi Bel Abbès' WHERE ID_CLIENT = 3"));
    EXPECT_EQ(value(DM->db(), QStringLiteral("SELECT ADR FROM FCL WHERE ID_CLIENT = 3")), QStringLiteral("Sidi Bel Abbès"));

    // Closing on the server machine offers the backup, as where the database is a local
    // file; the configured address is written back as it was, for the next start to go
    // through the server again.
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("&Non")));
    main->close();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Voulez-vous faire une sauvegarde ?")});
    EXPECT_EQ(IniFile(folder->file("Tarvik.INI")).readString("PARAM", "IP_ADR"), server->address(QStringLiteral("127.0.0.1")));
}

TEST_F(NetworkStation, ARemoteStationLeavesBackupsToTheServerMachine)
{
    startStation(QStringLiteral("127.0.0.1"));
    stopStation();
    startStation(RemotePc);
    EXPECT_FALSE(ServerOnThisMachine);
    EXPECT_TRUE(DbFileOnThisMachine().isEmpty());
    TfrmSaveRestore w(main.get());
    Modal::answer(pressButton(QStringLiteral("OK")));
    w.btnSaveClick();
    Modal::answer(pressButton(QStringLiteral("OK")));
    w.btnRestoreClick();
    EXPECT_EQ(shownMessages(),
              (QStringList{QStringLiteral("La sauvegarde de la base de données ne se fait que sur le serveur !"),
                           QStringLiteral("La restauration de la base de données ne se fait que sur le serveur !")}));
}

TEST_F(NetworkStation, AForcedLogOffComesOverTheNetwork)
{
    startStation(QStringLiteral("127.0.0.1"));
    bool requested = false;
    QObject::connect(DM, &TDM::DisconnectRequested, [&] { requested = true; });
    Database &other = remoteStation();
    exec(other, QStringLiteral("INSERT INTO T_USERS (ID_USER, ACCESS, NOM, PRENOM) VALUES (7, 0, 'CHEF', 'Karim')"));
    exec(other, QStringLiteral("INSERT INTO T_LOG_OFF (ID_USER, ID_USER_LOGGED_OFF, PGM) VALUES (7, 0, 'F')"));
    InfosWatch watch;
    exec(other, QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'DISCONNECT'; END"));
    ASSERT_TRUE(waitFor([&] { return requested; }, 30000));
    main->Disconnect_Timer->stop();
    ASSERT_FALSE(watch.texts.isEmpty());
    EXPECT_EQ(watch.texts.first(),
              QStringLiteral("Vous serez déconnecté dans quelques secondes !\nAction déclenchée par : CHEF  Karim"));
    EXPECT_EQ(value(other, QStringLiteral("SELECT COUNT(*) FROM T_LOG_OFF")), QStringLiteral("0"));
}

TEST_F(NetworkStation, AServerStoppedAndRestartedUnderARunningStation)
{
    startStation(QStringLiteral("127.0.0.1"));
    addCustomer(DM->db());
    ASSERT_EQ(saveNewInvoice(), QStringLiteral("000001")) << shownMessages().join(u'|').toStdString();

    // An invoice begun before the server stops.
    auto w = std::make_unique<TFrmFact>();
    w->InvoiceId = -1;
    w->show();
    Modal::answer(pickCustomer(3));
    w->btnNew->click();

    server->stop();
    // While it is down, its save is refused in French, once, and the window keeps it.
    Modal::clearHistory();
    Modal::answer(anyBox());
    w->btnSave->click();
    EXPECT_EQ(w->EditMode, QStringLiteral("I"));
    EXPECT_EQ(shownMessages(), QStringList{Database::unreachableMessage()});

    ASSERT_TRUE(server->start()) << server->whyNot().toStdString();
    // The next save goes through, on a new connection.
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    w->btnSave->click();
    EXPECT_EQ(w->EditMode, QStringLiteral("B")) << shownMessages().join(u'|').toStdString();
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000011"));
    w.reset();
    EXPECT_EQ(saveNewInvoice(), QStringLiteral("000021")) << shownMessages().join(u'|').toStdString();
    Database &other = remoteStation();
    EXPECT_EQ(value(other, QStringLiteral("SELECT LIST(NOFACT, ',') FROM (SELECT NOFACT FROM FENT ORDER BY NOFACT)")),
              QStringLiteral("000001,000011,000021"));

    // And the station listens again: a forced log-off still reaches it.
    bool requested = false;
    QObject::connect(DM, &TDM::DisconnectRequested, [&] { requested = true; });
    exec(other, QStringLiteral("INSERT INTO T_LOG_OFF (ID_USER, ID_USER_LOGGED_OFF, PGM) VALUES (7, 0, 'F')"));
    exec(other, QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'DISCONNECT'; END"));
    ASSERT_TRUE(waitFor([&] { return requested; }, 30000));
    main->Disconnect_Timer->stop();
}

// A station listens again by itself, with nobody using it: started while its server did
// not answer (its process stopped), or left idle while the server restarted, it closes on a
// forced log-off requested once the server runs again, within 30 seconds.
TEST_F(NetworkStation, AStationLeftAloneHearsAForcedLogOffOnceItsServerIsBack)
{
    struct Case {
        const char *name;
        std::function<void()> start;  // the station started, its server away, then back
    };
    const QList<Case> cases = {
        {"started while its server did not answer",
         [this] {
             ASSERT_TRUE(server->suspend());
             LastResort resume(std::chrono::seconds(90), [&] { server->resume(); });
             Modal::answer(anyBox());
             launchStation(server->address(QStringLiteral("127.0.0.1")), workDir);
             ASSERT_TRUE(main);
             EXPECT_FALSE(DM->Listening());
             server->resume();
         }},
        {"left idle while its server restarted",
         [this] {
             startStation(QStringLiteral("127.0.0.1"));
             server->stop();
             EXPECT_TRUE(waitFor([] { return DM->db().lost(); }, 30000));
             ASSERT_TRUE(server->start()) << server->whyNot().toStdString();
         }},
    };
    // The database is made once, by a station that then leaves.
    startStation(QStringLiteral("127.0.0.1"));
    stopStation();
    exec(remoteStation(), QStringLiteral("INSERT INTO T_USERS (ID_USER, ACCESS, NOM, PRENOM) VALUES (7, 0, 'CHEF', 'Karim')"));
    remote.reset();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.start();
        if (HasFatalFailure())
            return;
        Database &other = remoteStation();
        exec(other, QStringLiteral("INSERT INTO T_LOG_OFF (ID_USER, ID_USER_LOGGED_OFF, PGM) VALUES (7, 0, 'F')"));
        exec(other, QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'DISCONNECT'; END"));
        EXPECT_TRUE(waitFor([&] { return !main->isVisible(); }, 30000));
        EXPECT_EQ(value(other, QStringLiteral("SELECT COUNT(*) FROM T_LOG_OFF")), QStringLiteral("0"));
        exec(other, QStringLiteral("DELETE FROM T_LOG_OFF"));
        remote.reset();
        main.reset();
        stopStation();
    }
}

// A forced log-off reaches every station of the user connected: the station that has
// seen the request leaves it for another station of the user that has not seen it yet
// (busy, or listening again after its server came back), and the last one to see it
// deletes it.
TEST_F(NetworkStation, AForcedLogOffStaysUntilEveryStationOfTheUserHasSeenIt)
{
    startStation(QStringLiteral("127.0.0.1"));
    int requested = 0;
    QObject::connect(DM, &TDM::DisconnectRequested, [&] { ++requested; });
    Database &other = remoteStation();
    exec(other, QStringLiteral("INSERT INTO T_USERS (ID_USER, ACCESS, NOM, PRENOM) VALUES (7, 0, 'CHEF', 'Karim')"));
    // Another station of the same user, which has not seen the request yet.
    value(other, QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'TARVIK_POSTE', 'F:0') FROM RDB$DATABASE"));
    exec(other, QStringLiteral("INSERT INTO T_LOG_OFF (ID_USER, ID_USER_LOGGED_OFF, PGM) VALUES (7, 0, 'F')"));
    exec(other, QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'DISCONNECT'; END"));
    ASSERT_TRUE(waitFor([&] { return requested == 1; }, 30000));
    main->Disconnect_Timer->stop();
    EXPECT_EQ(value(other, QStringLiteral("SELECT COUNT(*) FROM T_LOG_OFF")), QStringLiteral("1"));

    // The other station has seen it: this one, told again, deletes it.
    value(other, QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'TARVIK_POSTE', 'F:0:VU') FROM RDB$DATABASE"));
    other.commit();
    exec(other, QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'DISCONNECT'; END"));
    ASSERT_TRUE(waitFor([&] { return requested == 2; }, 30000));
    main->Disconnect_Timer->stop();
    EXPECT_EQ(value(other, QStringLiteral("SELECT COUNT(*) FROM T_LOG_OFF")), QStringLiteral("0"));
}

// A station is closed only by the requests posted since it started: one that the requesting
// program dated before its start, or one that a station running before saw first, leaves it
// open (it is for the stations of its time), and the next request closes it, naming its own
// requester.
TEST_F(NetworkStation, ARequestOlderThanTheStationLeavesItOpen)
{
    struct Case {
        const char *name;
        std::function<void(Database &)> post;  // the old request
    };
    const QList<Case> cases = {
        {"dated by the requesting program a minute before the station started",
         [](Database &other) {
             exec(other, QStringLiteral("INSERT INTO T_LOG_OFF (ID_USER, ID_USER_LOGGED_OFF, DATE_LOG_OFF, TIME_LOG_OFF, "
                                        "PGM) VALUES (7, 0, CAST(DATEADD(-1 MINUTE TO CURRENT_TIMESTAMP) AS DATE), "
                                        "CAST(DATEADD(-1 MINUTE TO CURRENT_TIMESTAMP) AS TIME), 'F')"));
         }},
        {"left undated, and seen first by a station that ran before",
         [this](Database &other) {
             // Another station of the user, which has not seen it, keeps it on the server.
             value(other, QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'TARVIK_POSTE', 'F:0') FROM RDB$DATABASE"));
             exec(other, QStringLiteral("INSERT INTO T_LOG_OFF (ID_USER, ID_USER_LOGGED_OFF, PGM) VALUES (7, 0, 'F')"));
             startStation(QStringLiteral("127.0.0.1"));
             bool requested = false;
             QObject::connect(DM, &TDM::DisconnectRequested, [&] { requested = true; });
             exec(other, QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'DISCONNECT'; END"));
             ASSERT_TRUE(waitFor([&] { return requested; }, 30000));
             stopStation();
             // The next station starts at least a second later, by the server's clock.
             ASSERT_TRUE(waitFor(
                 [&] {
                     other.commit();
                     return value(other, QStringLiteral("SELECT IIF(CURRENT_TIMESTAMP >= DATEADD(1 SECOND TO (SELECT "
                                                        "MAX(DATE_LOG_OFF + TIME_LOG_OFF) FROM T_LOG_OFF)), 1, 0) "
                                                        "FROM RDB$DATABASE"))
                            == QLatin1String("1");
                 },
                 10000));
         }},
    };
    startStation(QStringLiteral("127.0.0.1"));
    stopStation();
    exec(remoteStation(), QStringLiteral("INSERT INTO T_USERS (ID_USER, ACCESS, NOM, PRENOM) VALUES (7, 0, 'CHEF', 'Karim')"));
    exec(remoteStation(), QStringLiteral("INSERT INTO T_USERS (ID_USER, ACCESS, NOM, PRENOM) VALUES (8, 0, 'GERANT', 'Nadia')"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        remote.reset();
        Database &other = remoteStation();
        c.post(other);
        if (HasFatalFailure())
            return;
        startStation(QStringLiteral("127.0.0.1"));
        bool requested = false;
        QObject::connect(DM, &TDM::DisconnectRequested, [&] { requested = true; });
        InfosWatch watch;
        exec(other, QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'DISCONNECT'; END"));
        exec(other, QStringLiteral("INSERT INTO T_LOG_OFF (ID_USER, ID_USER_LOGGED_OFF, PGM) VALUES (8, 0, 'F')"));
        exec(other, QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'DISCONNECT'; END"));
        ASSERT_TRUE(waitFor([&] { return requested; }, 30000));
        main->Disconnect_Timer->stop();
        EXPECT_EQ(watch.texts, QStringList{QStringLiteral("Vous serez déconnecté dans quelques secondes !\n"
                                                          "Action déclenchée par : GERANT  Nadia")});
        exec(other, QStringLiteral("DELETE FROM T_LOG_OFF"));
        stopStation();
    }
}

// A request goes once no station still has to see it: a connection of this very station
// that the server still holds after the station lost it and connected again sees nothing
// more, and a station of the user started after the request does not have to see it; a
// station started before it, which has not seen it yet, keeps it.
TEST_F(NetworkStation, ARequestGoesOnceNoLiveStationStillHasToSeeIt)
{
    struct Case {
        const char *name;
        std::function<QString()> mark;  // what the other connection says of itself
        const char *kept;               // requests left once the station has seen it
    };
    // A start by the server's clock, `seconds` from now, as stations write it.
    const auto serverTime = [this](int seconds) {
        return value(remoteStation(), QStringLiteral("SELECT SUBSTRING(CAST(DATEADD(%1 SECOND TO CURRENT_TIMESTAMP) AS "
                                                     "VARCHAR(24)) FROM 1 FOR 19) FROM RDB$DATABASE")
                                          .arg(seconds));
    };
    const QList<Case> cases = {
        {"a connection of this station that it lost",
         [] {
             return value(DM->db(), QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', 'TARVIK_POSTE') FROM "
                                                   "RDB$DATABASE"));
         },
         "0"},
        {"a station of the user started after the request",
         [&] { return QStringLiteral("F:0@") + serverTime(60) + QStringLiteral("@autre"); }, "0"},
        {"a station of the user started before the request",
         [&] { return QStringLiteral("F:0@") + serverTime(-60) + QStringLiteral("@autre"); }, "1"},
    };
    startStation(QStringLiteral("127.0.0.1"));
    exec(remoteStation(), QStringLiteral("INSERT INTO T_USERS (ID_USER, ACCESS, NOM, PRENOM) VALUES (7, 0, 'CHEF', 'Karim')"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startStation(QStringLiteral("127.0.0.1"));
        bool requested = false;
        QObject::connect(DM, &TDM::DisconnectRequested, [&] { requested = true; });
        remote.reset();
        Database &other = remoteStation();
        const QString mark = c.mark();
        ASSERT_TRUE(mark.startsWith(QStringLiteral("F:0@"))) << mark.toStdString();
        value(other, QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'TARVIK_POSTE', '%1') FROM RDB$DATABASE").arg(mark));
        exec(other, QStringLiteral("INSERT INTO T_LOG_OFF (ID_USER, ID_USER_LOGGED_OFF, PGM) VALUES (7, 0, 'F')"));
        exec(other, QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'DISCONNECT'; END"));
        ASSERT_TRUE(waitFor([&] { return requested; }, 30000));
        main->Disconnect_Timer->stop();
        EXPECT_EQ(value(other, QStringLiteral("SELECT COUNT(*) FROM T_LOG_OFF")), QString::fromLatin1(c.kept));
        exec(other, QStringLiteral("DELETE FROM T_LOG_OFF"));
        stopStation();
    }
}

// A station left idle while its server restarted listens again as soon as the server
// answers: a request posted as the server returns closes it within 30 seconds, its warning
// (about 15 seconds) and the 3 seconds after it included. Its attempt to connect just
// before the server is back is turned away, the worst moment for it.
TEST_F(NetworkStation, ARequestPostedAsTheServerReturnsClosesAnIdleStationWithin30Seconds)
{
    const int blinkOn = TDM::BlinkOnMs, blinkOff = TDM::BlinkOffMs;
    const auto blinks = qScopeGuard([&] {
        TDM::BlinkOnMs = blinkOn;
        TDM::BlinkOffMs = blinkOff;
    });
    TDM::BlinkOnMs = 800;
    TDM::BlinkOffMs = 900;
    startStation(QStringLiteral("127.0.0.1"));
    stopStation();
    exec(remoteStation(), QStringLiteral("INSERT INTO T_USERS (ID_USER, ACCESS, NOM, PRENOM) VALUES (7, 0, 'CHEF', 'Karim')"));
    remote.reset();
    startStation(QStringLiteral("127.0.0.1"));
    server->stop();
    ASSERT_TRUE(waitFor([] { return !DM->Listening(); }, 30000));
    {
        QTcpServer port;
        ASSERT_TRUE(port.listen(QHostAddress::LocalHost, quint16(server->port())));
        ASSERT_TRUE(waitFor([&] { return port.hasPendingConnections(); }, 30000));
        delete port.nextPendingConnection();
    }
    ASSERT_TRUE(server->start()) << server->whyNot().toStdString();
    Database &other = remoteStation();
    exec(other, QStringLiteral("INSERT INTO T_LOG_OFF (ID_USER, ID_USER_LOGGED_OFF, PGM) VALUES (7, 0, 'F')"));
    exec(other, QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'DISCONNECT'; END"));
    EXPECT_TRUE(waitFor([&] { return !main->isVisible(); }, 30000));
}

// A station started while its server did not answer is, once it has connected, a station
// like any other at its close: it stamps its log-off and offers the backup.
TEST_F(NetworkStation, AStationStartedDuringAnOutageAsksTheBackupQuestionOnceConnected)
{
    startStation(QStringLiteral("127.0.0.1"));
    stopStation();
    {
        ASSERT_TRUE(server->suspend());
        LastResort resume(std::chrono::seconds(90), [&] { server->resume(); });
        Modal::answer(anyBox());
        launchStation(server->address(QStringLiteral("127.0.0.1")), workDir);
        ASSERT_TRUE(main);
        EXPECT_FALSE(DM->IsConnected);
        server->resume();
    }
    ASSERT_TRUE(waitFor([] { return DM->Listening(); }, 60000));
    Database &other = remoteStation();
    exec(other, QStringLiteral("INSERT INTO T_LOGGING (ID_USER, DATE_LOG_ON, TIME_LOG_ON, PGM) VALUES (0, CURRENT_DATE, "
                               "CURRENT_TIME, 'F')"));
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("&Non")));
    main->close();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Voulez-vous faire une sauvegarde ?")});
    other.commit();
    EXPECT_EQ(value(other, QStringLiteral("SELECT COUNT(*) FROM T_LOGGING WHERE DATE_LOG_OFF IS NOT NULL")),
              QStringLiteral("1"));
}

// "localhost" names the server PC itself: its station makes the database through the server
// and offers the backup at its close.
TEST_F(NetworkStation, LocalhostOnTheServerMachineMakesTheDatabaseAndOffersTheBackup)
{
    startStation(QStringLiteral("localhost"));
    EXPECT_TRUE(ServerOnThisMachine);
    EXPECT_TRUE(QFile::exists(dbFile()));
    EXPECT_EQ(value(DM->db(), QStringLiteral("SELECT COUNT(*) FROM T_WIL")), QStringLiteral("48"));
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("&Non")));
    main->close();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Voulez-vous faire une sauvegarde ?")});
    EXPECT_EQ(IniFile(folder->file("Tarvik.INI")).readString("PARAM", "IP_ADR"), server->address(QStringLiteral("localhost")));
}

// A station that cannot reach its database says in French what to check, with the server's
// own text under it for the administrator: at its start, and again at its next action.
TEST_F(NetworkStation, AStationThatCannotReachItsDatabaseSaysWhatToCheckInFrench)
{
    // The database, made once by the server machine's station.
    startStation(QStringLiteral("127.0.0.1"));
    stopStation();
    const QString here = server->address(QStringLiteral("127.0.0.1"));
    const QString unusedPort = QStringLiteral("127.0.0.1/%1").arg(PrivateServer::freeLoopbackPort());
    const QString unknownHost = QStringLiteral("tarvik-no-such-host.invalid/%1").arg(server->port());
    const QString emptyDir = workDir + QStringLiteral("empty/");
    ASSERT_TRUE(QDir().mkpath(emptyDir));
    const QString notAnswering = QStringLiteral("Le serveur de la base de données ne répond pas à l'adresse %1.\n"
                                                "Vérifiez que le PC serveur est allumé et que son serveur Firebird est "
                                                "en marche, que l'adresse et le port sont les bons (IP_ADR de la section "
                                                "[PARAM] du fichier INI du programme) et que le réseau fonctionne.");
    struct Case {
        const char *name;
        QString address, dir;
        std::function<void()> before, after;
        QString french;  // the first lines of what the user reads
        QString engine;  // the server's text, under them
    };
    const std::function<void()> nothing = [] {};
    const QString password = QString::fromLatin1(PrivateServer::Password);
    const auto setPassword = [&](const QString &from, const QString &to) {
        Database db;
        db.setPath(server->path(QStringLiteral("127.0.0.1"), workDir.mid(server->dataDir().size()) + DbFileName()));
        db.setUser(QStringLiteral("SYSDBA"));
        db.setPassword(from);
        db.connect();
        exec(db, QStringLiteral("ALTER USER SYSDBA PASSWORD '%1' USING PLUGIN Srp").arg(to));
    };
    const QList<Case> cases = {
        {"the server stopped", here, workDir, [&] { server->stop(); },
         [&] { ASSERT_TRUE(server->start()) << server->whyNot().toStdString(); }, notAnswering.arg(here),
         QStringLiteral("Unable to complete network request to host")},
        {"a port where no server listens", unusedPort, workDir, nothing, nothing, notAnswering.arg(unusedPort),
         QStringLiteral("Unable to complete network request to host")},
        {"an unknown host name", unknownHost, workDir, nothing, nothing,
         QStringLiteral("Le serveur de la base de données « %1 » est introuvable sur le réseau.\n"
                        "Vérifiez le nom ou l'adresse du serveur (IP_ADR de la section [PARAM] du fichier INI du "
                        "programme) et que ce poste est relié au réseau.")
             .arg(unknownHost),
         QStringLiteral("Unable to complete network request to host \"tarvik-no-such-host.invalid\"")},
        {"a wrong password", here, workDir, [&] { setPassword(password, QStringLiteral("autre")); },
         [&] { setPassword(QStringLiteral("autre"), password); },
         QStringLiteral("Le serveur de la base de données a refusé le nom d'utilisateur ou le mot de passe du "
                        "programme.\nVérifiez que l'utilisateur SYSDBA du serveur a bien le mot de passe attendu par "
                        "le programme (voir l'installation du PC serveur)."),
         QStringLiteral("Your user name and password are not defined")},
        {"no database on the server", server->address(RemotePc), emptyDir, nothing, nothing,
         QStringLiteral("La base de données %1 n'existe pas sur le serveur %2.\n"
                        "Vérifiez le dossier de la base (DB_WORKDIR de la section [PARAM] du fichier INI du "
                        "programme). Lors d'une première installation, démarrez d'abord le programme sur le PC "
                        "serveur : il y crée la base de données.")
             .arg(emptyDir + DbFileName(), server->address(RemotePc)),
         QStringLiteral("No such file or directory")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        const auto putBack = qScopeGuard(c.after);
        Modal::clearHistory();
        Modal::answer(pressButton(QStringLiteral("OK")));
        launchStation(c.address, c.dir);
        ASSERT_TRUE(main);
        EXPECT_FALSE(DM->IsConnected);
        const auto readsFrench = [&](const QStringList &shown) {
            ASSERT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
            EXPECT_TRUE(shown.first().startsWith(c.french + QStringLiteral("\n\n"))) << shown.first().toStdString();
            EXPECT_TRUE(shown.first().contains(c.engine)) << shown.first().toStdString();
        };
        readsFrench(shownMessages());

        // A later action: the invoices window, which reads them. Left blank, it offers
        // nothing that writes.
        {
            const auto w = openInvoicesAfterwards();
            readsFrench(shownMessages());
            for (QPushButton *b : {w->btnNew, w->btnEdit, w->btnDelFact, w->btnSave, w->btnCancel, w->btnAddLine,
                                   w->btnModifLine, w->btnDelLine})
                EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
            EXPECT_TRUE(w->edNoFact->text().isEmpty());
        }
        stopStation();
    }
}

namespace {

// A folder whose owner cannot write in it: its mode, and for root, whom modes do not stop,
// the immutable flag. False when neither holds it back.
bool lockFolder(const QString &dir)
{
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    const auto writable = [&] {
        QFile probe(dir + QStringLiteral("probe"));
        const bool made = probe.open(QIODevice::WriteOnly);
        if (made)
            probe.remove();
        return made;
    };
    if (writable())
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), dir});
    return !writable();
}

void unlockFolder(const QString &dir)
{
    if (!QFileInfo::exists(dir))
        return;
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), dir});
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

// The server machine's station makes the database through the server at its start; a
// DB_WORKDIR the server cannot make it in is told in French, naming the folder and what to
// check on that PC, and so is the missing database at the next action, rather than
// sending the user to start the program on the server PC, where it already runs.
TEST_F(NetworkStation, TheServerMachineSaysWhichFolderToCheckWhenTheServerCannotMakeTheDatabase)
{
    const QString here = server->address(QStringLiteral("127.0.0.1"));
    const QString missing = workDir + QStringLiteral("absent/");
    const QString locked = workDir + QStringLiteral("locked/");
    ASSERT_TRUE(QDir().mkpath(locked));
    const auto unlock = qScopeGuard([&] { unlockFolder(locked); });
    const QString check = QStringLiteral("Vérifiez que le dossier %1 (DB_WORKDIR de la section [PARAM] du fichier INI "
                                         "du programme) existe sur %2 et que le compte du serveur Firebird (firebird) "
                                         "peut y entrer et y écrire");
    struct Case {
        const char *name;
        QString dir;
        std::function<bool()> before;
    };
    const QList<Case> cases = {
        {"a folder that does not exist", missing, [] { return true; }},
        {"a folder the server's account cannot write", locked, [&] { return lockFolder(locked); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.before()) {
            // Root on a file system without the immutable flag: nothing holds the server back.
            std::printf("[  SKIPPED ] %s: the folder could not be made unwritable here\n", c.name);
            continue;
        }
        const QString file = c.dir + DbFileName();
        Modal::clearHistory();
        Modal::answer(pressButton(QStringLiteral("OK")));
        launchStation(here, c.dir);
        ASSERT_TRUE(main);
        EXPECT_TRUE(ServerOnThisMachine);
        EXPECT_FALSE(DM->IsConnected);
        QStringList shown = shownMessages();
        ASSERT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
        EXPECT_TRUE(shown.first().startsWith(
            QStringLiteral("Le serveur de la base de données %1 n'a pas pu créer la base de données %2.\n").arg(here, file)
            + check.arg(c.dir, QStringLiteral("le PC serveur")) + QStringLiteral(".\n\n")))
            << shown.first().toStdString();
        // The server's own text stays under it, for the administrator.
        EXPECT_TRUE(shown.first().contains(QStringLiteral("open O_CREAT"))) << shown.first().toStdString();

        {
            const auto w = openInvoicesAfterwards();
            shown = shownMessages();
            ASSERT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
            EXPECT_TRUE(shown.first().startsWith(
                QStringLiteral("La base de données %1 n'existe pas sur ce PC, qui est le PC serveur.\n").arg(file)
                + check.arg(c.dir, QStringLiteral("ce PC"))
                + QStringLiteral(", puis démarrez de nouveau le programme : il y crée la base de données.\n\n")))
                << shown.first().toStdString();
            EXPECT_FALSE(w->btnNew->isEnabled());
        }
        stopStation();
        EXPECT_FALSE(QFile::exists(file));
    }
}

// Every window that reads what it shows when it opens, opened on a station that cannot reach
// its database: it says why, and offers nothing that writes over what it could not read,
// only its way out.
TEST_F(NetworkStation, AWindowWhoseDataCouldNotBeReadOffersNothingThatWrites)
{
    const QString unusedPort = QStringLiteral("127.0.0.1/%1").arg(PrivateServer::freeLoopbackPort());
    Modal::answer(anyBox());
    launchStation(unusedPort, workDir);
    ASSERT_TRUE(main);
    ASSERT_FALSE(DM->IsConnected);
    using Make = std::function<std::unique_ptr<QWidget>()>;
    const QList<std::pair<const char *, Make>> windows = {
        {"TfrmArticle", [] { return std::make_unique<TfrmArticle>(); }},
        {"TfrmCarb", [] { return std::make_unique<TfrmCarb>(); }},
        {"TfrmClient", [] { return std::make_unique<TfrmClient>(); }},
        {"TfrmCompteur", [] { return std::make_unique<TfrmCompteur>(); }},
        {"TfrmCuve", [] { return std::make_unique<TfrmCuve>(); }},
        {"TfrmFour", [] { return std::make_unique<TfrmFour>(); }},
        {"TfrmGrpPPiste", [] { return std::make_unique<TfrmGrpPPiste>(); }},
        {"TfrmListArticle", [] { return std::make_unique<TfrmListArticle>(); }},
        {"TfrmListCarb", [] { return std::make_unique<TfrmListCarb>(); }},
        {"TfrmListClient", [] { return std::make_unique<TfrmListClient>(); }},
        {"TfrmListCompteur", [] { return std::make_unique<TfrmListCompteur>(); }},
        {"TfrmListCuve", [] { return std::make_unique<TfrmListCuve>(); }},
        {"TfrmListFour", [] { return std::make_unique<TfrmListFour>(); }},
        {"TfrmListGrpPpiste", [] { return std::make_unique<TfrmListGrpPpiste>(); }},
        {"TfrmListPompiste", [] { return std::make_unique<TfrmListPompiste>(); }},
        {"TfrmListTac", [] { return std::make_unique<TfrmListTac>(); }},
        {"TfrmListType_Money", [] { return std::make_unique<TfrmListType_Money>(); }},
        {"TfrmListWilaya", [] { return std::make_unique<TfrmListWilaya>(); }},
        {"TfrmPompiste", [] { return std::make_unique<TfrmPompiste>(); }},
        {"TfrmTac", [] { return std::make_unique<TfrmTac>(); }},
        {"TfrmTypeMoney", [] { return std::make_unique<TfrmTypeMoney>(); }},
        {"TfrmHA", [] { auto w = std::make_unique<TfrmHA>(); w->InvoiceId = -1; return w; }},
        {"TfrmHA_Carb", [] { auto w = std::make_unique<TfrmHA_Carb>(); w->InvoiceId = -1; return w; }},
        {"TfrmListHA_Carb", [] { return std::make_unique<TfrmListHA_Carb>(); }},
        {"TfrmListMvtStk", [] { return std::make_unique<TfrmListMvtStk>(); }},
        {"TfrmListVFR", [] { return std::make_unique<TfrmListVFR>(); }},
        {"TfrmMvtStk", [] { return std::make_unique<TfrmMvtStk>(); }},
        {"TfrmVFR", [] { return std::make_unique<TfrmVFR>(); }},
        {"TfrmBL", [] { auto w = std::make_unique<TfrmBL>(); w->NoteId = -1; return w; }},
        {"TfrmListBL", [] { return std::make_unique<TfrmListBL>(); }},
        {"TfrmListFact", [] { return std::make_unique<TfrmListFact>(); }},
        {"TfrmListVCR", [] { return std::make_unique<TfrmListVCR>(); }},
        {"TfrmVCR", [] { return std::make_unique<TfrmVCR>(); }},
        {"TfrmBord", [] { return std::make_unique<TfrmBord>(); }},
        {"TfrmDep", [] { return std::make_unique<TfrmDep>(); }},
        {"TfrmDepotBnq", [] { return std::make_unique<TfrmDepotBnq>(); }},
        {"TfrmIndex", [] { return std::make_unique<TfrmIndex>(); }},
        {"TfrmListBord", [] { return std::make_unique<TfrmListBord>(); }},
        {"TfrmListDep", [] { return std::make_unique<TfrmListDep>(); }},
        {"TfrmListDepot", [] { return std::make_unique<TfrmListDepot>(); }},
        {"TfrmListIndex", [] { return std::make_unique<TfrmListIndex>(); }},
        {"TfrmListMvtStk_Carb", [] { return std::make_unique<TfrmListMvtStk_Carb>(); }},
        {"TfrmListVCR_P", [] { return std::make_unique<TfrmListVCR_P>(); }},
        {"TfrmMoney_P", [] { return std::make_unique<TfrmMoney_P>(); }},
        {"TfrmMvtStk_Carb", [] { return std::make_unique<TfrmMvtStk_Carb>(); }},
        {"TfrmVcr_P", [] { return std::make_unique<TfrmVcr_P>(); }},
        {"TfrmBL_Glob", [] { return std::make_unique<TfrmBL_Glob>(); }},
        {"TfrmListUsers", [] { return std::make_unique<TfrmListUsers>(); }},
        {"TfrmUsers", [] { return std::make_unique<TfrmUsers>(); }},
        {"TFrmFact", [] { auto w = std::make_unique<TFrmFact>(); w->InvoiceId = -1; return w; }},
    };
    for (const auto &[name, make] : windows) {
        SCOPED_TRACE(name);
        Modal::clearHistory();
        for (int i = 0; i < 4; ++i)
            Modal::answer(anyBox());
        auto w = make();
        w->show();
        QApplication::processEvents();
        EXPECT_FALSE(shownMessages().isEmpty());
        QStringList closing;
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->isVisibleTo(w.get()) && b->text() == QLatin1String("Fermer") && b->isEnabled())
                closing << b->text();
        const WriteCommands commands = writeCommandsOf(w.get());
        EXPECT_GT(commands.count, 0);
        EXPECT_TRUE(commands.enabled.isEmpty()) << commands.enabled.join(u'|').toStdString();
        EXPECT_FALSE(closing.isEmpty());
        // The window's own enabling, run again, still offers nothing that writes.
        const FormBehaviour *behaviour = FormBehaviour::of(w.get());
        ASSERT_NE(behaviour, nullptr);
        EXPECT_FALSE(behaviour->mayWrite());
        if (behaviour->updateCommands) {
            RunCommand(behaviour->updateCommands);
            EXPECT_TRUE(writeCommandsOf(w.get()).enabled.isEmpty()) << writeCommandsOf(w.get()).enabled.join(u'|').toStdString();
        }
        Modal::clearAnswers();
        w.reset();
    }
}

TEST_F(NetworkStation, InvoicesBegunWhileTheServerIsDownAreSavedUnderFreeNumbersOnceItIsBack)
{
    startStation(QStringLiteral("127.0.0.1"));
    addCustomer(DM->db());
    ASSERT_EQ(saveNewInvoice(), QStringLiteral("000001")) << shownMessages().join(u'|').toStdString();
    auto w = std::make_unique<TFrmFact>();
    w->InvoiceId = -1;
    w->show();
    QApplication::processEvents();
    // A user at the station: New, the customer, save; whatever comes is answered.
    const auto newAndSave = [&] {
        Modal::clearAnswers();
        for (int i = 0; i < 6; ++i)
            Modal::answer([](QWidget *box) {
                if (auto *list = qobject_cast<TfrmListClient *>(box)) {
                    if (list->Rows().isOpen() && list->Rows().locate(QStringLiteral("ID_CLIENT"), 3)) {
                        list->Model->syncViewToCursor();
                        list->btnOk->click();
                    } else {
                        list->close();
                    }
                    return;
                }
                anyBox()(box);
            });
        w->btnNew->click();
        w->btnSave->click();
        Modal::clearAnswers();
    };

    server->stop();
    for (int i = 0; i < 3; ++i)
        newAndSave();
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    ASSERT_TRUE(server->start()) << server->whyNot().toStdString();
    for (const char *expected : {"000011", "000021"}) {
        Modal::clearHistory();
        newAndSave();
        EXPECT_EQ(w->EditMode, QStringLiteral("B")) << shownMessages().join(u'|').toStdString();
        EXPECT_EQ(w->edNoFact->text(), QString::fromLatin1(expected)) << shownMessages().join(u'|').toStdString();
        EXPECT_FALSE(shownMessages().join(u'|').contains(QStringLiteral("déjà attribué")));
    }
    EXPECT_EQ(value(remoteStation(), QStringLiteral("SELECT LIST(NOFACT, ',') FROM (SELECT NOFACT FROM FENT ORDER BY NOFACT)")),
              QStringLiteral("000001,000011,000021"));
}

TEST_F(NetworkStation, AnIdleStationNoticesTheServersStopAndItsNextSaveSucceeds)
{
    startStation(QStringLiteral("127.0.0.1"));
    addCustomer(DM->db());
    server->stop();
    // Noticed without any action of the user: the events' line broke.
    EXPECT_TRUE(waitFor([] { return DM->db().lost(); }, 30000));
    EXPECT_FALSE(DM->db().connected());
    ASSERT_TRUE(server->start()) << server->whyNot().toStdString();
    Modal::clearHistory();
    EXPECT_EQ(saveNewInvoice(), QStringLiteral("000001")) << shownMessages().join(u'|').toStdString();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Enregistrer la facture ?")});
    EXPECT_TRUE(DM->ZIBEventAlerter1.isRegistered());
    EXPECT_TRUE(DM->ZIBEventAlerter2.isRegistered());
}

namespace {

// What the status bar of the main window painted, in order: its message at each paint.
class PaintedMessages : public QObject {
public:
    explicit PaintedMessages(QStatusBar *bar) : m_bar(bar) { bar->installEventFilter(this); }
    ~PaintedMessages() override { m_bar->removeEventFilter(this); }
    QStringList said;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_bar && event->type() == QEvent::Paint)
            said << m_bar->currentMessage();
        return false;
    }

private:
    QStatusBar *m_bar;
};

bool hourglassShown()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

} // namespace

// A call on a server that does not answer (its process stopped) shows, past a second, that
// the program is waiting for its server: the hourglass, and the main window's status bar
// says so, painted while the call still waits. Nothing else runs meanwhile: a timer due
// before the call fires only after it. Both go when the call ends, with its answer (the
// server runs again as the wait shows) or with its failure (the server stays silent);
// a quick call shows nothing.
TEST_F(NetworkStation, AWaitOnTheServerShowsTheHourglassAndSaysSo)
{
    startStation(QStringLiteral("127.0.0.1"));
    addCustomer(DM->db());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));  // as a user's screen shows it
    ASSERT_FALSE(hourglassShown());
    Database &db = DM->db();
    struct Case {
        const char *name;
        bool answers;  // the server runs again once the wait shows
        // Prepares, with the server running, and returns the call made once it is stopped.
        std::function<std::function<QString()>()> ready;
        QString gives;  // what the call gives, or the message of its failure
    };
    const QList<Case> cases = {
        {"a read", true,
         [&] { return [&] { return value(db, QStringLiteral("SELECT NOM FROM FCL WHERE ID_CLIENT = 3")); }; },
         QStringLiteral("BENALI")},
        {"the next blocks of a list", true,
         [&]() -> std::function<QString()> {
             // 250 rows by blocks of 100: the first block is read now, the rest under the stop.
             // Rows of a few kilobytes: the client library receives them a few at a time.
             auto ds = std::make_shared<DataSet>(
                 Query(db, QStringLiteral("WITH RECURSIVE S (N) AS (SELECT 1 FROM RDB$DATABASE UNION ALL "
                                          "SELECT N + 1 FROM S WHERE N < 250) SELECT N, RPAD('', 2000, 'x') FROM S"))
                     .openInBlocks(100));
             return [ds] {
                 const int rows = ds->recordCount();
                 qint64 sum = 0;
                 for (ds->first(); !ds->eof(); ds->next())
                     sum += ds->field(QStringLiteral("N")).asInteger();
                 return QStringLiteral("%1 %2").arg(rows).arg(sum);
             };
         },
         QStringLiteral("250 31375")},
        {"the commit of a unit", true,
         [&]() -> std::function<QString()> {
             Query(db, QStringLiteral("UPDATE FCL SET ADR = 'Tlemcen' WHERE ID_CLIENT = 3")).exec();
             return [&] {
                 db.commit();
                 return value(remoteStation(), QStringLiteral("SELECT ADR FROM FCL WHERE ID_CLIENT = 3"));
             };
         },
         QStringLiteral("Tlemcen")},
        {"a read on a server that stays silent", false,
         [&] { return [&] { return value(db, QStringLiteral("SELECT NOM FROM FCL WHERE ID_CLIENT = 3")); }; },
         Database::unreachableMessage()},
        {"the connection that the silent server cost, made again", true,
         [&] {
             EXPECT_FALSE(db.connected());
             return [&] { return value(db, QStringLiteral("SELECT NOM FROM FCL WHERE ID_CLIENT = 3")); };
         },
         QStringLiteral("BENALI")},
    };
    const std::function<void(bool)> programs = Notices::CurrentDisplay().serverWait;
    ASSERT_TRUE(programs);
    const auto putBack = qScopeGuard([&] {
        Notices::SetServerWait(programs);
        server->resume();
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A silent server is given up after two seconds and a look of two more.
        const ShortWaits shorter(c.answers ? Database::AnswerWaitMs : 2000, 2, Database::LockTimeoutS);
        const std::function<QString()> call = c.ready();
        PaintedMessages painted(main->stBar);
        QElapsedTimer clock;
        bool returned = false;
        bool timerRan = false;
        struct Seen {
            qint64 afterMs = -1;
            bool hourglass = false;
            QString message;
            bool painted = false;   // the status bar had painted that message by then
            bool timerRan = true;
            bool returned = true;
        } began, ended;
        int begins = 0, ends = 0;
        bool inWait = false;
        Notices::SetServerWait([&](bool waiting) {
            programs(waiting);
            // Told again while the wait goes on, for the windows to be drawn.
            if (waiting && std::exchange(inWait, true))
                return;
            inWait = waiting;
            // The first wait of the call, and its last end: once the server runs again, a
            // later call of the same action may be slow too on a loaded machine.
            if (waiting && begins++ > 0)
                return;
            if (!waiting)
                ++ends;
            Seen &seen = waiting ? began : ended;
            seen.afterMs = clock.elapsed();
            seen.hourglass = hourglassShown();
            seen.message = main->stBar->currentMessage();
            seen.painted = !painted.said.isEmpty() && painted.said.constLast() == seen.message;
            seen.timerRan = timerRan;
            seen.returned = returned;
            if (waiting && c.answers)
                server->resume();
        });
        // A call deferred to the loop, and a timer due at once.
        Later::Call(main.get(), [&] { timerRan = true; });
        QTimer due;
        due.setSingleShot(true);
        QObject::connect(&due, &QTimer::timeout, [&] { timerRan = true; });
        due.start(1);
        ASSERT_TRUE(server->suspend());
        QString gave;
        {
            // A wait without an end would last until the server runs again: after a minute.
            LastResort resume(std::chrono::seconds(60), [&] { server->resume(); });
            clock.start();
            try {
                gave = call();
            } catch (const DbError &e) {
                gave = e.message();
            }
            returned = true;
            EXPECT_FALSE(resume.ran());
        }
        Notices::SetServerWait(programs);
        server->resume();
        EXPECT_EQ(gave, c.gives);
        ASSERT_GE(begins, 1);
        ASSERT_EQ(ends, begins);
        EXPECT_GE(began.afterMs, Database::WaitShownAfterMs);
        EXPECT_TRUE(began.hourglass);
        EXPECT_EQ(began.message, TfrmMain::ServerWaitText());
        EXPECT_TRUE(began.painted) << painted.said.join(u'|').toStdString();
        EXPECT_FALSE(began.timerRan);
        EXPECT_FALSE(began.returned);
        EXPECT_GE(ended.afterMs, began.afterMs);
        EXPECT_FALSE(ended.hourglass);
        EXPECT_EQ(ended.message, QString());
        EXPECT_TRUE(ended.painted) << painted.said.join(u'|').toStdString();
        EXPECT_FALSE(ended.returned);
        EXPECT_FALSE(timerRan);
        EXPECT_FALSE(hourglassShown());
        EXPECT_TRUE(main->stBar->currentMessage().isEmpty());
        EXPECT_TRUE(waitFor([&] { return timerRan; }));
    }

    // Quick calls, with the server running: nothing shows.
    db.rollback();
    int shown = 0;
    Notices::SetServerWait([&](bool waiting) {
        programs(waiting);
        ++shown;
    });
    EXPECT_EQ(value(db, QStringLiteral("SELECT NOM FROM FCL WHERE ID_CLIENT = 3")), QStringLiteral("BENALI"));
    Query(db, QStringLiteral("UPDATE FCL SET ADR = 'Oran' WHERE ID_CLIENT = 3")).exec();
    db.commit();
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(hourglassShown());
}

// A listener's first counts that are slow to come (a slow link) are a wait on the server like
// any other: past its first second the hourglass and the status bar say so, and the
// listener hears what is posted once it has registered.
TEST_F(NetworkStation, ASlowFirstCountOfAListenerIsShownAsAWaitOnTheServer)
{
    startStation(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    EventAlerter &alerter = DM->ZIBEventAlerter2;  // "FENT_CS UPDATED", heard and ignored
    alerter.unregisterEvents();

    // The counts are held on the client library's thread until the wait shows (at most ten
    // seconds, twice the registration's bound).
    std::mutex m;
    std::condition_variable shownCv;
    bool shown = false;
    bool hourglass = false;
    QString said;
    const std::function<void(bool)> programs = Notices::CurrentDisplay().serverWait;
    ASSERT_TRUE(programs);
    Notices::SetServerWait([&](bool waiting) {
        programs(waiting);
        std::lock_guard lock(m);
        if (!waiting || shown)
            return;
        hourglass = hourglassShown();
        said = main->stBar->currentMessage();
        shown = true;
        shownCv.notify_all();
    });
    EventAlerter::FirstCountsCame = [&] {
        std::unique_lock lock(m);
        shownCv.wait_for(lock, std::chrono::seconds(10), [&] { return shown; });
    };
    const auto putBack = qScopeGuard([&] {
        EventAlerter::FirstCountsCame = nullptr;
        Notices::SetServerWait(programs);
    });
    alerter.registerEvents();
    EventAlerter::FirstCountsCame = nullptr;
    Notices::SetServerWait(programs);
    {
        std::lock_guard lock(m);
        EXPECT_TRUE(shown) << "the wait for the first counts was not shown";
        EXPECT_TRUE(hourglass);
        EXPECT_EQ(said, TfrmMain::ServerWaitText());
    }
    EXPECT_FALSE(hourglassShown());
    EXPECT_TRUE(main->stBar->currentMessage().isEmpty());

    int heard = 0;
    QObject::connect(&alerter, &EventAlerter::eventAlert, main.get(), [&] { ++heard; });
    exec(remoteStation(), QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'FENT_CS UPDATED'; END"));
    EXPECT_TRUE(waitFor([&] { return heard == 1; }, 30000));
}

TEST_F(NetworkStation, AWriteCutByTheServersStopIsNeverCompletedLater)
{
    startStation(QStringLiteral("127.0.0.1"));
    addCustomer(DM->db());
    // Half of a write: one statement done, not committed, then the server goes.
    Query(DM->db(), QStringLiteral("UPDATE FCL SET ADR = 'moitié' WHERE ID_CLIENT = 3")).exec();
    server->stop();
    ASSERT_TRUE(server->start()) << server->whyNot().toStdString();
    // The rest of the write fails, and so does its commit: nothing of it reaches the database.
    try {
        Query(DM->db(), QStringLiteral("UPDATE FCL SET NOM = 'autre moitié' WHERE ID_CLIENT = 3")).exec();
        ADD_FAILURE() << "the second half ran on a new connection";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), Database::lostWritesMessage());
    }
    Modal::answer(pressButton(QStringLiteral("OK")));
    EXPECT_FALSE(DM->CommitOrRollback());
    ASSERT_EQ(shownMessages().size(), 1);
    EXPECT_TRUE(shownMessages().first().startsWith(Database::lostWritesMessage())) << shownMessages().first().toStdString();
    EXPECT_EQ(value(DM->db(), QStringLiteral("SELECT NOM || '/' || ADR FROM FCL WHERE ID_CLIENT = 3")),
              QStringLiteral("BENALI/Oran"));
}

// The server's process stops (SIGSTOP) once a card's change is written and before its
// commit is answered: the commit is given up as a lost connection, yet the server had been
// sent it and may carry it out once it runs again. "Not saved" could be false: the user
// reads that the connection was lost during the save and that it may or may not be stored,
// and the card then shows what is stored, whichever it is.
TEST_F(NetworkStation, ACommitCutByTheServersStopSaysItMayBeStoredAndTheCardShowsWhatIsStored)
{
    const ShortWaits shorter(1000, 2, Database::LockTimeoutS);
    startStation(QStringLiteral("127.0.0.1"));
    addCustomer(DM->db());
    auto card = std::make_unique<TfrmClient>();
    card->CurrentId = 3;
    card->show();
    QApplication::processEvents();
    ASSERT_EQ(card->edAdr->text(), QStringLiteral("Oran"));
    card->btnModif->click();
    card->edAdr->setText(QStringLiteral("Tlemcen"));

    // The first statement of the save done, the server stops: the next call is the commit.
    bool stopped = false;
    Modal::clearHistory();
    const auto putBack = cutTheCommitAfter(1, stopped);
    card->btnPost->click();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(shownMessages(), QStringList{Database::commitOutcomeUnknownMessage()});
    remoteStation().commit();
    const QString stored = value(remoteStation(), QStringLiteral("SELECT ADR FROM FCL WHERE ID_CLIENT = 3"));
    EXPECT_TRUE(stored == QLatin1String("Oran") || stored == QLatin1String("Tlemcen")) << stored.toStdString();
    EXPECT_EQ(card->EditMode(), QStringLiteral("B"));
    EXPECT_EQ(card->CurrentId, 3);
    EXPECT_EQ(card->edAdr->text(), stored);
}

// Clicks given while a save waits on a server that has stopped (SIGSTOP) are handled once it
// answers, as the card then stands: "Valider", drawn disabled while the save waits, saves
// nothing more on a card back in browsing.
TEST_F(NetworkStation, InputGivenWhileASaveWaitsOnTheServerRunsNothingOnceItAnswers)
{
    startStation(QStringLiteral("127.0.0.1"));
    addCustomer(DM->db());
    auto card = std::make_unique<TfrmClient>();
    card->CurrentId = 3;
    card->show();
    QApplication::processEvents();
    card->btnModif->click();
    card->edAdr->setText(QStringLiteral("Tlemcen"));

    // The change written, the server stops: the commit waits on it. Once the wait shows,
    // the clerk clicks "Valider" again, twice; the server then runs again and answers.
    bool stopped = false;
    bool given = false;
    bool drawnDisabled = false;
    DM->db().setWriteObserver([&] {
        if (!stopped && DM->db().inTransaction())
            stopped = server->suspend();
    });
    const std::function<void(bool)> programs = Notices::CurrentDisplay().serverWait;
    Notices::SetServerWait([&](bool waiting) {
        programs(waiting);
        if (!waiting || !stopped || given)
            return;
        given = true;
        drawnDisabled = !card->btnPost->isEnabled();
        queueDoubleClick(card->btnPost);
        server->resume();
    });
    const auto putBack = qScopeGuard([&] {
        Notices::SetServerWait(programs);
        DM->db().setWriteObserver({});
        server->resume();
    });
    Modal::clearHistory();
    const quint64 statementsBefore = DM->db().statementsRun();
    clickThroughWindow(card->btnPost);
    ASSERT_TRUE(given) << "the save did not wait on the server";
    EXPECT_TRUE(drawnDisabled);
    const quint64 statementsOfTheSave = DM->db().statementsRun() - statementsBefore;
    ASSERT_TRUE(handleQueuedInput());
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join(u'\n').toStdString();
    EXPECT_EQ(DM->db().statementsRun() - statementsBefore, statementsOfTheSave);
    EXPECT_EQ(card->EditMode(), QStringLiteral("B"));
    remoteStation().commit();
    EXPECT_EQ(value(remoteStation(), QStringLiteral("SELECT ADR FROM FCL WHERE ID_CLIENT = 3")), QStringLiteral("Tlemcen"));
}

// The same cut under the readings page of the index window: its three shifts are posted
// as one unit, and the page then shows, in browse, the readings as they are stored.
TEST_F(NetworkStation, ACommitCutByTheServersStopLeavesTheReadingsPageShowingWhatIsStored)
{
    const ShortWaits shorter(1000, 2, Database::LockTimeoutS);
    startStation(QStringLiteral("127.0.0.1"));
    Database &other = remoteStation();
    for (const char *sql :
         {"INSERT INTO T_CARB (ID_CARB, NO_ORD, LIBELLE, QT_ST, TVA, P_VENTE) VALUES (1, 10, 'GASOIL', 50000, 10, 20)",
          "INSERT INTO T_CUVE (ID_CUVE, ID_CARB, LIBELLE, VOLUME, QT_ST, NO_ORD) VALUES (1, 1, 'CUVE GASOIL', 30000, 10000, 10)",
          "INSERT INTO T_CPT (ID_CPT, ID_CUVE, NO_ORD, LIBELLE) VALUES (11, 1, 10, 'POMPE 1')",
          "INSERT INTO T_POMPISTE (ID_POMPISTE, NOM) VALUES (1, 'ALI')",
          "INSERT INTO T_GRP_POMPISTE (ID_GRP, ID_POMPISTE_1, ID_POMPISTE_2, NO_GRP) VALUES (1, 1, -1, 10)"})
        exec(other, QString::fromLatin1(sql));
    auto w = std::make_unique<TfrmIndex>();
    w->show();
    QApplication::processEvents();
    TIndexReadingsPage &page = *w->pgIndex;
    ASSERT_EQ(page.CurrentMeter(), 11);
    const QString shift1 = QStringLiteral("SELECT COALESCE(OLD_INDEX, 0) || '|' || COALESCE(NEW_INDEX, 0) || '|' || "
                                          "COALESCE(QTE, 0) FROM F_INDEX WHERE ID_CPT = 11 AND NO_TEAM = 1");
    other.commit();
    const QString made = value(other, shift1);
    page.btnModifIndex->click();
    ASSERT_EQ(page.IndexEditMode, QStringLiteral("E"));
    page.edOldIdx[0]->setAsInteger(1000);
    page.edNewIdx[0]->setAsInteger(1250);
    page.cmbPpiste[0]->setKeyValue(1);

    // The three shifts' updates done, the server stops: the next call is the commit.
    bool stopped = false;
    Modal::clearHistory();
    const auto putBack = cutTheCommitAfter(3, stopped);
    page.btnPostIndex->click();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(shownMessages(), QStringList{Database::commitOutcomeUnknownMessage()});
    other.commit();
    const QString stored = value(other, shift1);
    // 1250 - 1000 = 250 litres when the posting was stored; the row as it was made when not.
    EXPECT_TRUE(stored == QLatin1String("1000|1250|250") || stored == made) << stored.toStdString();
    EXPECT_EQ(page.IndexEditMode, QStringLiteral("B"));
    const QString shown = QStringLiteral("%1|%2|%3")
                              .arg(page.edOldIdx[0]->AsInteger())
                              .arg(page.edNewIdx[0]->AsInteger())
                              .arg(page.lDif[0]->text());
    EXPECT_EQ(shown, stored);
}

// The same cut under the bank deposit window, saving a new deposit: the window then shows,
// in browse, the new deposit when it was stored and an empty window when it was not.
TEST_F(NetworkStation, ACommitCutByTheServersStopLeavesTheDepositWindowShowingWhatIsStored)
{
    const ShortWaits shorter(1000, 2, Database::LockTimeoutS);
    startStation(QStringLiteral("127.0.0.1"));
    Database &other = remoteStation();
    exec(other, QStringLiteral("INSERT INTO T_BNQ (ID_BNQ, NO_ORD, LIBELLE) VALUES (1, 1, 'CPA BLIDA')"));
    auto w = std::make_unique<TfrmDepotBnq>();
    w->CurrentId = 0;
    w->show();
    QApplication::processEvents();
    ASSERT_FALSE(w->HasDeposit());
    w->btnNew->click();
    w->edNoRecu->setText(QStringLiteral("12"));
    w->edDateDepot->setText(DateToStr(Today()));
    w->cmbCpt->setKeyValue(1);
    w->edNom->setText(QStringLiteral("SAIDI"));
    w->edMontant->setAsCurrency(Amount::fromText(QStringLiteral("5000.00")));

    // The insert done, the server stops: the next call is the commit.
    bool stopped = false;
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    const auto putBack = cutTheCommitAfter(1, stopped);
    w->btnSave->click();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(shownMessages(),
              (QStringList{QStringLiteral("Enregistrer le Dépôt ?"), Database::commitOutcomeUnknownMessage()}));
    other.commit();
    const QString stored = value(other, QStringLiteral("SELECT ID_DEPOT || '|' || TRIM(NO_RECU) || '|' || MONTANT "
                                                       "FROM FDEPOT_BNQ"));
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    const QString shown = w->HasDeposit() ? QStringLiteral("%1|%2|%3")
                                                .arg(w->CurrentId)
                                                .arg(w->edNoRecu->text(), w->edMontant->AsCurrency().toFixed(2))
                                          : QStringLiteral("<none>");
    EXPECT_TRUE(stored == QLatin1String("<none>") || stored.endsWith(QLatin1String("|000012|5000.00")))
        << stored.toStdString();
    EXPECT_EQ(shown, stored);
    EXPECT_TRUE(w->DepositsChanged);
}

// The same cut under the money count: the group's counts of the day are replaced as one
// unit, and the window then shows, in browse, the counts as they are stored.
TEST_F(NetworkStation, ACommitCutByTheServersStopLeavesTheMoneyCountShowingWhatIsStored)
{
    const ShortWaits shorter(1000, 2, Database::LockTimeoutS);
    startStation(QStringLiteral("127.0.0.1"));
    Database &other = remoteStation();
    for (const char *sql : {"INSERT INTO T_POMPISTE (ID_POMPISTE, NOM) VALUES (1, 'ALI')",
                            "INSERT INTO T_GRP_POMPISTE (ID_GRP, ID_POMPISTE_1, ID_POMPISTE_2, NO_GRP) VALUES (1, 1, -1, 10)"})
        exec(other, QString::fromLatin1(sql));
    auto m = std::make_unique<TfrmMoney_P>();
    m->GroupId = 1;
    m->Day = Today();
    m->show();
    QApplication::processEvents();
    // The counts shown, as denomination:count, none for a count of 0.
    const auto shown = [&] {
        QMap<qint64, QString> counts;
        for (int r = 0; r < m->grdMoney_V->rowCount(); ++r)
            if (m->grdMoney_V->item(r, 2)->text() != QLatin1String("0"))
                counts.insert(m->grdMoney_V->item(r, 3)->text().toLongLong(), m->grdMoney_V->item(r, 2)->text());
        QStringList out;
        for (auto c = counts.cbegin(); c != counts.cend(); ++c)
            out << QStringLiteral("%1:%2").arg(c.key()).arg(c.value());
        return out.join(u'|');
    };
    ASSERT_GE(m->grdMoney_V->rowCount(), 2);
    ASSERT_EQ(shown(), QString());
    m->btnEdit->click();
    m->grdMoney_V->item(0, 2)->setText(QStringLiteral("4"));
    m->grdMoney_V->item(1, 2)->setText(QStringLiteral("7"));
    const QString typed = shown();

    // The delete and the two inserts done, the server stops: the next call is the commit.
    bool stopped = false;
    Modal::clearHistory();
    const auto putBack = cutTheCommitAfter(3, stopped);
    m->btnPost->click();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(shownMessages(), QStringList{Database::commitOutcomeUnknownMessage()});
    other.commit();
    QStringList counts;
    DataSet rows = Query(other, QStringLiteral("SELECT ID_MONEY, NB_MONEY FROM F_MONEY ORDER BY ID_MONEY")).open();
    for (rows.first(); !rows.eof(); rows.next())
        counts << rows.field(0).asString() + u':' + rows.field(1).asString();
    const QString stored = counts.join(u'|');
    EXPECT_TRUE(stored == typed || stored.isEmpty()) << stored.toStdString();
    EXPECT_FALSE(m->Editing);
    EXPECT_EQ(shown(), stored);
}

TEST_F(NetworkStation, BackupOnTheServerMachineWhileAnotherStationWorksThenRestore)
{
    startStation(QStringLiteral("127.0.0.1"));
    Database &other = remoteStation();
    addCustomer(other);
    ASSERT_EQ(saveNewInvoice(), QStringLiteral("000001")) << shownMessages().join(u'|').toStdString();
    exec(other, QStringLiteral("INSERT INTO FART (ID_ART, DESIG, QT_ST, P_VENTE) VALUES (1, 'Huile éàç', 12.5, 1250.75)"));
    // Enough rows for a backup that takes a while to stream. The query goes before its
    // connection does: it hands its statement back to the connection when it ends.
    {
        Query fill(other, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 2; BEGIN WHILE (I <= 20000) DO BEGIN "
                                         "INSERT INTO FART (ID_ART, DESIG, QT_ST) VALUES (:I, 'Article ' || :I || "
                                         "' ................................................', :I); I = I + 1; END END"));
        fill.setParamCheck(false);
        fill.exec();
        other.commit();
    }
    const QString before = everyRow(other);

    // Taken while the remote station is connected.
    QTemporaryDir target;
    const QString file = TfrmSaveRestore::BackupFileName(target.path(), Today());
    {
        TfrmSaveRestore w(main.get());
        ASSERT_TRUE(w.BackupTo(file)) << shownMessages().join(u'|').toStdString();
    }
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(QDir(target.path()).entryList(QDir::Files) == QStringList{QFileInfo(file).fileName()});
    EXPECT_TRUE(other.connected());
    EXPECT_EQ(value(other, QStringLiteral("SELECT COUNT(*) FROM FENT")), QStringLiteral("1"));

    // A second backup of the day, killed part-way: the first stays as it was.
    const QByteArray firstBackup = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    {
        TfrmSaveRestore w(main.get());
        GbakKiller killer(target.path(), QFileInfo(file).size() / 3);
        QString failure;
        EXPECT_FALSE(w.RunBackup(file, &failure));
        EXPECT_TRUE(killer.killed);
    }
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == firstBackup);
    }
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});

    exec(other, QStringLiteral("DELETE FROM FART"));
    exec(other, QStringLiteral("INSERT INTO FART (ID_ART, DESIG, QT_ST) VALUES (9, 'Après', 1)"));

    // The restore is refused while the other station is connected, and says so.
    Modal::clearHistory();
    {
        TfrmSaveRestore w(main.get());
        Modal::answer(pressButton(QStringLiteral("OK")));
        EXPECT_FALSE(w.RestoreFrom(file));
        ASSERT_EQ(shownMessages().size(), 1) << shownMessages().join(u'|').toStdString();
        EXPECT_TRUE(shownMessages().first().startsWith(
            QStringLiteral("La restauration est impossible tant que d'autres postes sont connectés")))
            << shownMessages().first().toStdString();
    }
    EXPECT_EQ(value(other, QStringLiteral("SELECT DESIG FROM FART")), QStringLiteral("Après"));

    // Once it has left, the restore gives back every row.
    remote.reset();
    Modal::clearHistory();
    {
        TfrmSaveRestore w(main.get());
        Modal::answer(pressButton(QStringLiteral("&Oui")));
        Modal::answer(pressButton(QStringLiteral("&Oui")));
        ASSERT_TRUE(w.RestoreFrom(file)) << shownMessages().join(u'|').toStdString();
    }
    EXPECT_TRUE(DM->db().connected());
    EXPECT_EQ(everyRow(DM->db()), before);
    EXPECT_EQ(everyRow(remoteStation()), before);
    EXPECT_TRUE(QFile::exists(TfrmSaveRestore::PreviousDatabaseName()));
    EXPECT_EQ(TfrmSaveRestore::PreviousDatabaseName(), dbFile() + QStringLiteral(".old"));
}

// --- two programs saving at once ------------------------------------------------------

namespace {

constexpr int SavesPerStation = 20;
constexpr const char *SecondStationVariable = "TARVIK_SECOND_STATION";

// What a station's saves of one window gave: the numbers, and the messages of the refused
// ones.
struct Saves {
    QStringList numbers;
    QStringList refusals;
};

// In a second program started by a test: the program started on the folder `home`, as a
// remote station.
std::unique_ptr<TfrmMain> startSecondStation(const QString &home)
{
    qputenv("TARVIK_HOME", QFile::encodeName(home));
    PlayRemoteStationsThrough();
    ResetGlobals();
    Schema::CreationPauseMs = 0;
    Modal::clearAnswers();
    return std::unique_ptr<TfrmMain>(StartProgram({0, true, true}));
}

// Starts this test program again as a second station on its own folder (named to it by
// `variable`), running `test` alone, and waits until it says "READY". What it printed
// goes to `out`.
void startSecondProgram(QProcess &child, const char *variable, const QString &folder, const char *test, QByteArray &out)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variable), folder);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QLatin1String(test)});
    ASSERT_TRUE(child.waitForStarted(30000));
    ASSERT_TRUE(waitFor(
        [&] {
            child.waitForReadyRead(20);
            out += child.readAllStandardOutput();
            return out.contains("READY\n") || child.state() == QProcess::NotRunning;
        },
        120000));
    ASSERT_TRUE(out.contains("READY\n")) << out.toStdString() << child.readAllStandardError().toStdString();
}

// 0 for the test's own program, 1 for the second one it starts.
int stationIndex()
{
    return qEnvironmentVariableIsSet(SecondStationVariable) ? 1 : 0;
}

// A new remittance slip to supplier 7 saved through its window. A slip's period may touch
// no other slip's, whoever saved it: each save covers a day of its own.
QString saveNewSlip()
{
    static int made = 0;
    const QString day = DateToStr(QDate(2021, 1, 1).addDays(2 * made++ + stationIndex()));
    auto w = std::make_unique<TfrmBord>();
    w->CurrentId = -1;
    w->show();
    QApplication::processEvents();
    Modal::answer(pickSupplier(7));
    return saveNew(*w, [&](TfrmBord &slip) {
        slip.edDateD->setText(day);
        slip.edDateF->setText(day);
    });
}

// The day of the delivery note a station turns into invoices: each station its own, so
// that neither lists, picks or clears the other's picks.
QDate importedNoteDay(int station)
{
    return QDate(2021, 6, 1).addDays(station);
}

// The station's delivery note picked and imported into a new invoice, as a user would:
// the number of the invoice made, or empty when the import was refused.
QString saveNewImport()
{
    auto w = std::make_unique<TfrmGet_BL>();
    w->show();
    QApplication::processEvents();
    EXPECT_EQ(w->CurrentClient(), 3);
    const QDate day = importedNoteDay(stationIndex());
    w->edDateD->setDate(day);
    w->edDateF->setDate(day);
    EXPECT_TRUE(w->btnAdd->isEnabled());
    w->btnAdd->click();
    for (int i = 0; i < 3; ++i)
        Modal::answer(anyBox());
    w->btnImporte->click();
    Modal::clearAnswers();
    if (!shownMessages().contains(QStringLiteral("Importation terminée !")))
        return QString();
    Query q(DM->db(), QStringLiteral("SELECT NOFACT FROM FENT WHERE ID_FACT = :ID_FACT"));
    q.setParam(QStringLiteral("ID_FACT"), w->CreatedInvoiceId);
    const DataSet invoice = q.open();
    return invoice.isEmpty() ? QString() : invoice.field(0).asString().trimmed();
}

// The numbering windows saved at once, each with its table and its own way to save.
struct NumberedWindow {
    const char *name;
    const char *table;
    QString (*saveNew)();
};
const NumberedWindow numberedWindows[] = {
    {"invoice", "FENT", saveNewInvoice},
    {"delivery-note", "FENT_L", saveNewDeliveryNote},
    {"fuel-purchase", "FENT_H", saveNewFuelPurchase},
    {"slip", "FENT_B", saveNewSlip},
    {"delivery-note-import", "FENT", saveNewImport},
};

// The numbers stored in a numbered table.
QStringList storedNumbers(const char *table)
{
    const DataSet rows = Query(DM->db(), QStringLiteral("SELECT NOFACT FROM ") + QLatin1String(table)).open();
    QStringList out;
    for (int r = 0; r < rows.recordCount(); ++r)
        out << rows.value(r, 0).toString().trimmed();
    return out;
}

// `count` saves of each window in turn.
QMap<QString, Saves> saveDocuments(int count)
{
    QMap<QString, Saves> all;
    for (int i = 0; i < count; ++i) {
        for (const NumberedWindow &kind : numberedWindows) {
            Modal::clearHistory();
            const QString n = kind.saveNew();
            Saves &s = all[QString::fromLatin1(kind.name)];
            if (n.isEmpty())
                s.refusals << shownMessages().join(QStringLiteral(" / "));
            else
                s.numbers << n;
        }
    }
    return all;
}

} // namespace

// The second program of the test below: a remote station started by it, which tells when
// it is ready, saves its documents and tells what it got.
TEST(NetworkSecondStation, SavesDocuments)
{
    const QString home = qEnvironmentVariable(SecondStationVariable);
    if (home.isEmpty())
        return;  // a part of NetworkStation.TwoProgramsSaveAtOnceWithDistinctNumbers, run only by it
    const std::unique_ptr<TfrmMain> main = startSecondStation(home);
    ASSERT_TRUE(main && DM && DM->IsConnected);
    printf("READY\n");
    fflush(stdout);
    const QMap<QString, Saves> saves = saveDocuments(SavesPerStation);
    for (auto it = saves.begin(); it != saves.end(); ++it) {
        printf("NUMBERS %s %s\n", qPrintable(it.key()), qPrintable(it->numbers.join(u',')));
        for (const QString &r : it->refusals)
            printf("REFUSED %s %s\n", qPrintable(it.key()), qPrintable(QString(r).replace(u'\n', u' ').replace(u'\r', u' ')));
    }
    fflush(stdout);
    ForcedClose = true;
    main->close();
    Modal::clearAnswers();
    Modal::clearHistory();
}

TEST_F(NetworkStation, TwoProgramsSaveAtOnceWithDistinctNumbers)
{
    startStation(QStringLiteral("127.0.0.1"));
    addCustomer(DM->db());
    addSupplier(DM->db());
    // The delivery note each station turns into invoices, again and again.
    for (int station : {0, 1}) {
        Query note(DM->db(), QStringLiteral("INSERT INTO FENT_L (ID_FACT, NOFACT, DFACT, ID_CLIENT, MTHT, MTTVA, USERID, "
                                            "TO_IMPORT) VALUES (:ID_FACT, :NOFACT, :DFACT, 3, 1000, 190, 'LIVREUR', 0)"));
        note.setParam(QStringLiteral("ID_FACT"), 900001 + station);
        note.setParam(QStringLiteral("NOFACT"), QStringLiteral("00000%1").arg(station + 1));
        note.setParam(QStringLiteral("DFACT"), importedNoteDay(station));
        note.exec();
    }
    DM->db().commit();
    QMap<QString, QStringList> before;
    for (const NumberedWindow &kind : numberedWindows)
        before[QLatin1String(kind.table)] = storedNumbers(kind.table);

    // The second program, a remote station on its own folder.
    TempProgramFolder second;
    second.write("Tarvik.NET", "");
    {
        IniFile ini(second.file("Tarvik.INI"));
        ini.writeString("PARAM", "DB_WORKDIR", workDir);
        ini.writeString("PARAM", "IP_ADR", server->address(RemotePc));
        ini.writeString("PARAM", "USERID", QStringLiteral("CAISSE2"));
    }
    QProcess child;
    QByteArray out;
    startSecondProgram(child, SecondStationVariable, second.path(), "NetworkSecondStation.SavesDocuments", out);
    if (HasFatalFailure())
        return;

    const QMap<QString, Saves> mine = saveDocuments(SavesPerStation);
    if (child.state() != QProcess::NotRunning) {
        ASSERT_TRUE(child.waitForFinished(300000));
    }
    out += child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString() << child.readAllStandardError().toStdString();

    QMap<QString, Saves> theirs;
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() < 2)
            continue;
        const QString kind = QString::fromUtf8(words[1]);
        const QString rest = QString::fromUtf8(line.mid(words[0].size() + words[1].size() + 2));
        if (words[0] == "NUMBERS")
            theirs[kind].numbers = rest.split(u',', Qt::SkipEmptyParts);
        else if (words[0] == "REFUSED")
            theirs[kind].refusals << rest;
    }

    // Each window's saves: none refused in the end (the number proposed at "Nouveau" and
    // left alone, when the other station took it meanwhile, is drawn again by the slips;
    // the document windows refuse it until a free number is typed), each with its number.
    QMap<QString, std::pair<QStringList, QStringList>> byTable;   // this station's, the second's
    for (const NumberedWindow &kind : numberedWindows) {
        const QString name = QString::fromLatin1(kind.name);
        SCOPED_TRACE(kind.name);
        const Saves &m = mine[name], &t = theirs[name];
        EXPECT_EQ(m.refusals, QStringList()) << "this station: " << m.refusals.join(u'|').toStdString();
        EXPECT_EQ(t.refusals, QStringList()) << "the second station: " << t.refusals.join(u'|').toStdString();
        EXPECT_EQ(m.numbers.size(), SavesPerStation);
        EXPECT_EQ(t.numbers.size(), SavesPerStation);
        byTable[QLatin1String(kind.table)].first += m.numbers;
        byTable[QLatin1String(kind.table)].second += t.numbers;
    }
    // Every document stored under a number of its own, in its table's one series (imports
    // make invoices), and each window showed the number its document got.
    for (auto it = byTable.cbegin(); it != byTable.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QStringList all = it->first + it->second;
        EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size()) << all.join(u',').toStdString();
        const DataSet stored =
            Query(DM->db(), QStringLiteral("SELECT NOFACT, USERID FROM ") + it.key() + QStringLiteral(" ORDER BY NOFACT")).open();
        QStringList storedMine, storedTheirs;
        for (int r = 0; r < stored.recordCount(); ++r) {
            const QString number = stored.value(r, 0).toString().trimmed();
            if (!before[it.key()].contains(number))
                (stored.value(r, 1).toString().trimmed() == QLatin1String("CAISSE2") ? storedTheirs : storedMine) << number;
        }
        QStringList sortedMine = it->first, sortedTheirs = it->second;
        sortedMine.sort();
        sortedTheirs.sort();
        EXPECT_EQ(storedMine, sortedMine);
        EXPECT_EQ(storedTheirs, sortedTheirs);
    }
}

// --- two stations of one user logged off at once ---------------------------------------

namespace {

constexpr const char *LogOffStationVariable = "TARVIK_LOGGED_OFF_STATION";
// The warning blinks long enough for both programs to read the request, as the real one
// (15 s) does.
constexpr int LogOffBlinkMs = 300;

} // namespace

// The second program of the test below: a remote station of the same user, which tells
// when it is ready, then what it showed until its main window closed.
TEST(NetworkSecondStation, LeavesAtAForcedLogOff)
{
    const QString home = qEnvironmentVariable(LogOffStationVariable);
    if (home.isEmpty())
        return;  // a part of NetworkStation.AForcedLogOffClosesEveryStationOfTheUser, run only by it
    TDM::BlinkOnMs = TDM::BlinkOffMs = LogOffBlinkMs;
    Modal::setScripted(true);
    Modal::clearHistory();
    const std::unique_ptr<TfrmMain> main = startSecondStation(home);
    ASSERT_TRUE(main && DM && DM->IsConnected);
    InfosWatch watch;
    printf("READY\n");
    fflush(stdout);
    const bool closed = waitFor([&] { return !main->isVisible(); }, 120000);
    for (const QString &text : watch.texts)
        printf("WARNED %s\n", qPrintable(QString(text).replace(u'\n', u' ')));
    for (const QString &text : shownMessages())
        printf("SHOWN %s\n", qPrintable(QString(text).replace(u'\n', u' ')));
    if (closed)
        printf("CLOSED\n");
    fflush(stdout);
    Modal::clearHistory();
}

TEST_F(NetworkStation, AForcedLogOffClosesEveryStationOfTheUser)
{
    startStation(QStringLiteral("127.0.0.1"));
    const int blinkOn = TDM::BlinkOnMs, blinkOff = TDM::BlinkOffMs;
    const auto blinks = qScopeGuard([&] {
        TDM::BlinkOnMs = blinkOn;
        TDM::BlinkOffMs = blinkOff;
    });
    TDM::BlinkOnMs = TDM::BlinkOffMs = LogOffBlinkMs;

    // The same user (the default one) on a remote station.
    TempProgramFolder second;
    second.write("Tarvik.NET", "");
    {
        IniFile ini(second.file("Tarvik.INI"));
        ini.writeString("PARAM", "DB_WORKDIR", workDir);
        ini.writeString("PARAM", "IP_ADR", server->address(RemotePc));
    }
    QProcess child;
    QByteArray out;
    startSecondProgram(child, LogOffStationVariable, second.path(), "NetworkSecondStation.LeavesAtAForcedLogOff", out);
    if (HasFatalFailure())
        return;

    Database &other = remoteStation();
    exec(other, QStringLiteral("INSERT INTO T_USERS (ID_USER, ACCESS, NOM, PRENOM) VALUES (7, 0, 'CHEF', 'Karim')"));
    exec(other, QStringLiteral("INSERT INTO T_LOG_OFF (ID_USER, ID_USER_LOGGED_OFF, PGM) VALUES (7, 0, 'F')"));
    InfosWatch watch;
    Modal::clearHistory();
    exec(other, QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'DISCONNECT'; END"));

    // Both warn, then close.
    const QString warning = QStringLiteral("Vous serez déconnecté dans quelques secondes !\nAction déclenchée par : CHEF  Karim");
    EXPECT_TRUE(waitFor([&] { return !main->isVisible(); }, 60000));
    EXPECT_EQ(watch.texts, QStringList{warning});
    EXPECT_EQ(shownMessages(), QStringList());
    ASSERT_TRUE(waitFor(
        [&] {
            child.waitForReadyRead(20);
            out += child.readAllStandardOutput();
            return child.state() == QProcess::NotRunning;
        },
        120000));
    out += child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString() << child.readAllStandardError().toStdString();
    const QString told = QString::fromUtf8(out);
    EXPECT_TRUE(told.contains(QStringLiteral("WARNED ") + QString(warning).replace(u'\n', u' ') + u'\n')) << out.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("SHOWN "))) << out.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("CLOSED\n"))) << out.toStdString();
    // The request went with them.
    EXPECT_EQ(value(other, QStringLiteral("SELECT COUNT(*) FROM T_LOG_OFF")), QStringLiteral("0"));
}
