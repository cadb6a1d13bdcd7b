#include "ui/DataModule.h"
#include "ui/ActionGate.h"
#include "kernel/Clock.h"

#include "ui/RestoreRecovery.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "kernel/ServerLocation.h"
#include "ui/Messages.h"
#include "kernel/WaitCursor.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "kernel/db/ServerClock.h"
#include "kernel/db/Unit.h"
#include "ui/frmInfos.h"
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

// What a station's connection says of it to the other stations, in a variable of its
// session that the server's monitoring tables show them: the program and user it runs
// for, and whether it has seen the user's forced log-off.
const QString StationVariable = QStringLiteral("TARVIK_POSTE");
QString stationMark(bool seen)
{
    return ProgramCode + u':' + QString::number(CurrentUserId) + (seen ? QStringLiteral(":VU") : QString());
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

// Tells the user once that the upgrade was not complete and where its refusals are written.
void tellRefusedSteps(const QList<Schema::RefusedStep> &steps)
{
    if (steps.isEmpty())
        return;
    ShowMessageBox(QStringLiteral("La mise à jour de la base de données n'a pas pu être achevée : %1 modification(s) "
                                  "refusée(s) par le serveur.\r"
                                  "Elle sera reprise au prochain démarrage.\rLe détail est dans le fichier %2")
                       .arg(steps.size())
                       .arg(QDir::toNativeSeparators(Schema::UpgradeLogFile())),
                   mtWarning, mbOK);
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
    // Heard again after a lost connection: the station says so to the others, and looks for
    // a request posted while it did not hear; both once the action under way is done.
    connect(&ZIBEventAlerter1, &EventAlerter::listening, this, [this] {
        m_markPending = true;
        if (!m_opening)
            m_missedLook = true;
    });
    connect(&m_relisten, &QTimer::timeout, this, &TDM::ListenAgain);
}

TDM::~TDM()
{
    m_wantEvents = false;
    m_relisten.stop();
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
        ShowError(UserText(e));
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
    // From now on the station listens for forced log-offs, and listens again by itself
    // whenever it does not hear them, whether the server answers now or later.
    m_wantEvents = true;
    m_relisten.start(RelistenMs);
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
        m_opening = true;
        const auto opened = qScopeGuard([this] { m_opening = false; });
        ZIBEventAlerter1.registerEvents();
        ZIBEventAlerter2.registerEvents();
        m_markPending = false;
        MarkStation(m_seen);
    } catch (const DbError &) {
        Rollback();
        throw;
    }
    tellRefusedSteps(refused);
    return MAIN_DB.connected();
}

void TDM::CloseDatabase()
{
    m_wantEvents = false;
    m_relisten.stop();
    ZIBEventAlerter1.unregisterEvents();
    ZIBEventAlerter2.unregisterEvents();
    MAIN_DB.disconnect();
}

void TDM::ListenAgain()
{
    if (!m_wantEvents || m_loggingOff || m_inBeforeDisconnect)
        return;
    if (!Listening()) {
        // The connection is made in the background: a server that does not answer yet
        // holds nothing up here.
        if (!MAIN_DB.connectWithoutWaiting())
            return;
        try {
            ZIBEventAlerter1.registerEvents();
            ZIBEventAlerter2.registerEvents();
        } catch (const DbError &) {
            return;  // tried again at the next round
        }
    }
    if (MAIN_DB.unitRunning() || MAIN_DB.inTransaction())
        return;  // the action under way first
    if (std::exchange(m_markPending, false))
        MarkStation(m_seen);
    if (std::exchange(m_missedLook, false))
        ZIBEventAlerter1EventAlert(QString(), 0);
}

void TDM::MarkStation(bool seen)
{
    try {
        Query mark(MAIN_DB, QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', :NAME, :MARK) FROM RDB$DATABASE"));
        mark.setParam(QStringLiteral("NAME"), StationVariable);
        mark.setParam(QStringLiteral("MARK"), stationMark(seen));
        mark.open();
    } catch (const DbError &) {
        m_markPending = true;  // said at the next round
    }
}

void TDM::DeleteSeenRequests()
{
    // Read in a transaction of its own: the monitoring tables show what they showed at a
    // transaction's first look at them.
    MAIN_DB.beginUnit();
    const auto ended = qScopeGuard([this] { MAIN_DB.endUnit(); });
    try {
        Query others(MAIN_DB, QStringLiteral("SELECT COUNT(*) FROM MON$CONTEXT_VARIABLES WHERE MON$VARIABLE_NAME = :NAME "
                                             "AND MON$VARIABLE_VALUE = :MARK AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
        others.setParam(QStringLiteral("NAME"), StationVariable);
        others.setParam(QStringLiteral("MARK"), stationMark(false));
        if (others.open().field(0).asInteger() == 0) {
            Query del(MAIN_DB, QStringLiteral("DELETE FROM T_LOG_OFF WHERE ID_USER_LOGGED_OFF=:ID_USER AND PGM=:PGM"));
            del.setParam(QStringLiteral("ID_USER"), CurrentUserId);
            del.setParam(QStringLiteral("PGM"), ProgramCode);
            del.exec();
        }
        MAIN_DB.commit();
    } catch (const DbError &) {
        Rollback();
    }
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
    m_inBeforeDisconnect = false;
}

bool TDM::CommitOrRollback()
{
    return Tell(CommitUnit(MAIN_DB));
}

bool TDM::Tell(const UnitOutcome &outcome)
{
    m_showStored = outcome.showStored;
    switch (outcome.kind) {
    case UnitOutcome::Stored:
        break;
    case UnitOutcome::Refused:
        // The window that asked reads the rule's own refusal, as it catches it around the unit.
        std::rethrow_exception(outcome.refusal);
    case UnitOutcome::NotStored:
        ShowNotSaved(outcome.message);
        break;
    case UnitOutcome::Unknown:
        ShowMessageBox(outcome.message, mtWarning, mbOK);
        break;
    }
    // No event runs here: a click queued while the unit ran would be a second save of a
    // window that still shows what it has just stored (ui/ActionGate.h drops it).
    return outcome.stored();
}

bool TDM::WriteAndCommit(const std::function<void()> &writes)
{
    // A forced log-off that came during the unit is carried out once it has ended.
    const auto afterUnit = qScopeGuard([this] {
        if (!MAIN_DB.unitRunning() && std::exchange(m_logOffWaiting, false))
            QTimer::singleShot(0, this, [this] { ZIBEventAlerter1EventAlert(QStringLiteral("DISCONNECT"), 1); });
    });
    if (MAIN_DB.unitRunning()) {
        // Part of an enclosing unit: its failure is the unit's.
        writes();
        return true;
    }
    return Tell(RunUnit(MAIN_DB, writes));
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
    return done;
}

void TDM::ZIBEventAlerter1EventAlert(const QString &, int)
{
    // An event that comes while the user is being warned: the log-off is under way.
    if (m_loggingOff)
        return;
    // A unit that lets messages run (a recount) must not be committed half-way by the
    // request's commit, nor by the close that follows: the log-off waits for its end.
    if (MAIN_DB.unitRunning()) {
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
        ShowError(UserText(e));
        return;
    }
    if (!found)
        return;

    // The warning lets the windows paint and blink, but no action starts meanwhile.
    const ActionGate::ActionScope warning;
    m_loggingOff = true;
    // Seen: the other stations of the user no longer wait for this one to delete the request.
    m_seen = true;
    MarkStation(true);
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
            pauseWithMessages(BlinkOnMs);
            infos->lInfos->setPalette(normal);
            pauseWithMessages(BlinkOffMs);
        }
    }

    // The requests go only once every station of the user connected has seen them: a
    // station busy when the event came, or listening again after its server came back,
    // finds them still. The last to see them deletes them; two at the same moment may
    // both try, whichever does it, they are gone, and the log-off goes on.
    DeleteSeenRequests();
    emit DisconnectRequested();
}
