#include "kernel/DataModule.h"
#include "kernel/Clock.h"

#include "kernel/RestoreRecovery.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "kernel/ServerLocation.h"
#include "kernel/Messages.h"
#include "kernel/WaitCursor.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "kernel/db/ServerClock.h"
#include "kernel/frmInfos.h"
#include "kernel/schema/Schema.h"

#include <QApplication>
#include <optional>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <memory>
#include <utility>

TDM *DM = nullptr;

namespace {

// This program in T_LOGGING and T_LOG_OFF.
const QString ProgramCode = QStringLiteral("F");

void processMessages()
{
    QApplication::processEvents();
}

// Waits `ms` while window messages keep running, as the warning's pauses do.
void pauseWithMessages(int ms)
{
    QElapsedTimer t;
    t.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (t.elapsed() < ms)
            QThread::msleep(qMin<qint64>(10, ms - t.elapsed()));
    } while (t.elapsed() < ms);
}

} // namespace

TDM::TDM(QObject *parent)
    : QObject(parent),
      ZIBEventAlerter1(MAIN_DB, {QStringLiteral("DISCONNECT")}),
      ZIBEventAlerter2(MAIN_DB, {QStringLiteral("FENT_CS UPDATED")})
{
    setObjectName(QStringLiteral("DM"));
    DM = this;
    MAIN_DB.setBeforeDisconnect([this] { MAIN_DBBeforeDisconnect(); });
    connect(&ZIBEventAlerter1, &EventAlerter::eventAlert, this, &TDM::ZIBEventAlerter1EventAlert);
}

TDM::~TDM()
{
    // The last disconnect of the run still stamps the log-off.
    ZIBEventAlerter1.unregisterEvents();
    ZIBEventAlerter2.unregisterEvents();
    MAIN_DB.disconnect();
    if (DM == this)
        DM = nullptr;
}

void TDM::DataModuleCreate()
{
    try {
        OpenDatabase();
    } catch (const DbError &e) {
        ShowError(e.message());
    }
}

void TDM::StartOpening()
{
    const QString file = DbFileOnThisMachine();
    if (!file.isEmpty() && !QFile::exists(file))
        return;
    MAIN_DB.setPath(DbPath);
    MAIN_DB.setUser(DbUser);
    MAIN_DB.setPassword(DbPassword);
    MAIN_DB.connectInBackground();
}

bool TDM::OpenDatabase()
{
    MAIN_DB.setPath(DbPath);
    MAIN_DB.setUser(DbUser);
    MAIN_DB.setPassword(DbPassword);
    // The file is made where it lies on this machine: a local file, or the server's file
    // when the server runs here (made through the server, which then owns it). A remote
    // station never makes one. A missing file may be a restore cut off half-way: that is
    // put right first, and a new database never replaces what it left without the user's
    // word.
    const QString file = DbFileOnThisMachine();
    if (!file.isEmpty() && !QFile::exists(file)) {
        if (!RestoreRecovery::RecoverMissingDatabase(file))
            throw DbError(QStringLiteral("Base de données introuvable : ") + QDir::toNativeSeparators(file)
                          + QStringLiteral("\rAucune base de données n'a été créée."));
        if (!QFile::exists(file))
            Schema::CreateDatabase(MAIN_DB, DbPath);
    }
    std::optional<DbError> unreachable;
    try {
        MAIN_DB.connect();
    } catch (const DbError &e) {
        unreachable = e;
    }
    QList<Schema::RefusedStep> refused;
    if (MAIN_DB.connected())
        refused = Schema::UpgradeSchema(MAIN_DB);
    IsConnected = MAIN_DB.connected();
    // Told now: trying again at the first statement would wait for a silent server as long again.
    if (unreachable)
        throw *unreachable;

    try {
        Schema::SeedDefaults(MAIN_DB);
        Query secur(MAIN_DB, QStringLiteral("SELECT * FROM T_SECUR WHERE ID_USER=:ID_USER"));
        qSecur = secur.open();  // ID_USER left unset: no row, every right granted
        ZIBEventAlerter1.registerEvents();
        ZIBEventAlerter2.registerEvents();
    } catch (const DbError &) {
        Rollback();
        throw;
    }
    processMessages();
    Schema::TellRefusedSteps(refused);
    return MAIN_DB.connected();
}

void TDM::CloseDatabase()
{
    ZIBEventAlerter1.unregisterEvents();
    ZIBEventAlerter2.unregisterEvents();
    MAIN_DB.disconnect();
    processMessages();
}

void TDM::MAIN_DBBeforeDisconnect()
{
    if (m_inBeforeDisconnect)
        return;
    m_inBeforeDisconnect = true;
    LogOff(CurrentUserId);
    try {
        MAIN_DB.commit();
    } catch (const DbError &) {
        MAIN_DB.rollback();
    }
    processMessages();
    m_inBeforeDisconnect = false;
}

bool TDM::CommitOrRollback()
{
    bool committed = true;
    try {
        MAIN_DB.commit();
    } catch (const CommitOutcomeUnknown &e) {
        committed = false;
        m_showStored = true;
        Rollback();
        ShowMessageBox(e.message(), mtWarning, mbOK);
    } catch (const DbError &e) {
        committed = false;
        // Ended before the message: no writing transaction waits on the user's answer.
        Rollback();
        ShowNotSaved(e.message());
    }
    processMessages();
    return committed;
}

bool TDM::WriteAndCommit(const std::function<void()> &writes)
{
    if (m_unitDepth > 0) {
        // Part of an enclosing unit: its failure is the unit's.
        writes();
        return true;
    }
    // A forced log-off that came during the unit is carried out once it has ended.
    const auto afterUnit = qScopeGuard([this] {
        if (std::exchange(m_logOffWaiting, false))
            QTimer::singleShot(0, this, [this] { ZIBEventAlerter1EventAlert(QStringLiteral("DISCONNECT"), 1); });
    });
    // Its reads run in its writing transaction: they see what it wrote so far. The mark
    // goes before the unit ends, so that nothing shown after it reopens one.
    const auto begin = [this] {
        ++m_unitDepth;
        MAIN_DB.beginUnit();
    };
    const auto end = [this] {
        --m_unitDepth;
        MAIN_DB.endUnit();
    };
    begin();
    m_showStored = false;
    try {
        writes();
    } catch (const DbError &e) {
        end();
        m_showStored = dynamic_cast<const RowChangedElsewhere *>(&e) != nullptr;
        Rollback();
        ShowNotSaved(e.message());
        processMessages();
        return false;
    } catch (...) {
        // Any other stop (an aborted command) must not leave half of the unit pending for
        // a later commit.
        end();
        Rollback();
        throw;
    }
    end();
    return CommitOrRollback();
}

void TDM::Rollback()
{
    try {
        MAIN_DB.rollback();
    } catch (const DbError &) {
        // No transaction could start again: the next access reconnects or tells.
    }
}

bool TDM::LogOff(int userId)
{
    bool done = true;
    {
        WaitCursor wait;
        QDateTime when;
        try {
            when = ServerDateTime(MAIN_DB);
        } catch (const DbError &) {
        }
        if (!when.isValid())
            when = Now();
        try {
            Query q(MAIN_DB, QStringLiteral("UPDATE T_LOGGING SET        DATE_LOG_OFF=:DATE_LOG_OFF,        "
                                            "TIME_LOG_OFF=:TIME_LOG_OFF WHERE ID_USER=:ID_USER AND PGM=:PGM AND       "
                                            "DATE_LOG_OFF IS NULL"));
            q.setParam(QStringLiteral("DATE_LOG_OFF"), when.date());
            q.setParam(QStringLiteral("TIME_LOG_OFF"), QTime(when.time().hour(), when.time().minute(), when.time().second()));
            q.setParam(QStringLiteral("ID_USER"), userId);
            q.setParam(QStringLiteral("PGM"), ProgramCode);
            q.exec();
            done = CommitOrRollback();
        } catch (const DbError &) {
            Rollback();
            done = false;
        }
    }
    processMessages();
    return done;
}

void TDM::ZIBEventAlerter1EventAlert(const QString &, int)
{
    // An event that comes while the user is being warned: the log-off is under way.
    if (m_loggingOff)
        return;
    // A unit that lets messages run (a recount) must not be committed half-way by the
    // request's commit, nor by the close that follows: the log-off waits for its end.
    if (m_unitDepth > 0) {
        m_logOffWaiting = true;
        return;
    }
    bool found = false;
    QString requester;
    try {
        Query q(MAIN_DB, QStringLiteral("SELECT ID_USER FROM T_LOG_OFF WHERE (PGM=:PGM) AND       "
                                        "(ID_USER_LOGGED_OFF=:ID_USER)"));
        q.setParam(QStringLiteral("ID_USER"), CurrentUserId);
        q.setParam(QStringLiteral("PGM"), ProgramCode);
        const DataSet requests = q.open();
        found = !requests.isEmpty();
        if (found) {
            Query user(MAIN_DB, QStringLiteral("SELECT NOM, PRENOM FROM T_USERS WHERE ID_USER=:ID_USER"));
            user.setParam(QStringLiteral("ID_USER"), requests.field(QStringLiteral("ID_USER")).asInteger());
            const DataSet u = user.open();
            requester = u.field(QStringLiteral("NOM")).asString() + QStringLiteral("  ")
                        + u.field(QStringLiteral("PRENOM")).asString();
        }
    } catch (const DbError &e) {
        // An event arrives outside any window's action: tell, and drop what was pending.
        Rollback();
        ShowError(e.message());
        return;
    }
    if (!found)
        return;

    m_loggingOff = true;
    const auto loggedOff = qScopeGuard([this] { m_loggingOff = false; });
    {
        auto infos = std::make_unique<TfrmInfos>();
        infos->lInfos->setText(QStringLiteral("Vous serez déconnecté dans quelques secondes !\nAction déclenchée par : ")
                               + requester);
        infos->pBar->hide();
        infos->show();
        const QPalette normal = infos->lInfos->palette();
        QPalette red = normal;
        red.setColor(QPalette::WindowText, Qt::red);
        for (int i = 0; i < 9; ++i) {
            infos->lInfos->setPalette(red);
            processMessages();
            pauseWithMessages(BlinkOnMs);
            infos->lInfos->setPalette(normal);
            processMessages();
            pauseWithMessages(BlinkOffMs);
        }
    }

    // The requests go only now: every station of the same user, told by the same event,
    // has found them meanwhile, and each one closes. Another of them may be deleting them
    // at the same moment; whichever does it, they are gone, and the log-off goes on.
    try {
        Query del(MAIN_DB, QStringLiteral("DELETE FROM T_LOG_OFF WHERE ID_USER_LOGGED_OFF=:ID_USER AND PGM=:PGM"));
        del.setParam(QStringLiteral("ID_USER"), CurrentUserId);
        del.setParam(QStringLiteral("PGM"), ProgramCode);
        del.exec();
        MAIN_DB.commit();
    } catch (const DbError &) {
        Rollback();
    }
    emit DisconnectRequested();
}
