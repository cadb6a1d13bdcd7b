#include "session/DataModule.h"
#include "kernel/Later.h"
#include "session/LastSave.h"
#include "session/RestoreRecovery.h"
#include "session/Telling.h"

#include "kernel/Clock.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "kernel/ServerLocation.h"
#include "kernel/WaitCursor.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "kernel/db/ServerClock.h"
#include "kernel/db/Unit.h"
#include "kernel/schema/Schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTimer>
#include <optional>
#include <utility>

TDM *DM = nullptr;

namespace {

// This program in T_LOGGING and T_LOG_OFF.
const QString ProgramCode = QStringLiteral("F");

// What a station's connection says of it to the other stations, in a variable of its
// session that the server's monitoring tables show them: the program and user it runs
// for, and whether it has seen the user's forced log-off ("F:<user>:VU"); until then,
// when it started by the server's clock and which run of the program it is
// ("F:<user>@<start>@<run>"). A mark "F:<user>" alone is a station that has to see every
// request.
const QString StationVariable = QStringLiteral("TARVIK_POSTE");
const QString StampFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
QString userMark()
{
    return ProgramCode + u':' + QString::number(CurrentUserId);
}

// A request's time: when the requesting program dated it, else when a station of this
// program first saw it (a date without a time is the day's start).
const QString RequestTime = QStringLiteral("(DATE_LOG_OFF + COALESCE(TIME_LOG_OFF, TIME '00:00:00'))");

// Tells the user once that the upgrade was not complete and where its refusals are written.
void tellRefusedSteps(const QList<Schema::RefusedStep> &steps)
{
    if (steps.isEmpty())
        return;
    Telling::Warning(QStringLiteral("La mise à jour de la base de données n'a pas pu être achevée : %1 modification(s) "
                                    "refusée(s) par le serveur.\r"
                                    "Elle sera reprise au prochain démarrage.\rLe détail est dans le fichier %2")
                         .arg(steps.size())
                         .arg(QDir::toNativeSeparators(Schema::UpgradeLogFile())));
}

} // namespace

TDM::TDM(QObject *parent)
    : QObject(parent),
      ZIBEventAlerter1(MAIN_DB, {QStringLiteral("DISCONNECT")}),
      ZIBEventAlerter2(MAIN_DB, {QStringLiteral("FENT_CS UPDATED")})
{
    setObjectName(QStringLiteral("DM"));
    DM = this;
    m_sinceCreated.start();
    m_runToken = QString::number(QRandomGenerator::global()->generate64(), 36);
    m_connectPoll.setSingleShot(true);
    m_connectPoll.setInterval(ConnectPollMs);
    connect(&m_connectPoll, &QTimer::timeout, this, &TDM::ListenAgain);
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
    m_connectPoll.stop();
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
        Telling::Error(UserText(e));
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
    if (IsConnected)
        NoteStart();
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
    // A request posted while the connection was closed (a backup, a restore, the exit
    // question, the opening itself) came with no event this connection heard: its post went
    // into the first counts. Looked for now, or, when a user's action opened, as soon as it
    // has ended: the warning never shows inside it.
    const auto look = [this] {
        if (m_wantEvents && Listening())
            ZIBEventAlerter1EventAlert(QString(), 0);
    };
    if (Later::ActionUnderWay())
        Later::AfterAction(this, look);
    else
        look();
    return MAIN_DB.connected();
}

void TDM::CloseDatabase()
{
    m_wantEvents = false;
    m_relisten.stop();
    m_connectPoll.stop();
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
        // holds nothing up here. The attempt is looked at again shortly, and made again
        // once it failed, so that the station listens as soon as its server answers, not
        // a round later.
        if (!MAIN_DB.connectWithoutWaiting()) {
            m_connectPoll.start(ConnectPollMs);
            return;
        }
        // A station that started while its server was away is connected from now on, as
        // if it had started so: the backup question and the log-off stamp at its close.
        IsConnected = true;
        NoteStart();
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
    // Both run once the user's action under way, if any, has ended (a round may come while
    // one of its boxes is open): the warning never shows inside the action.
    if (std::exchange(m_missedLook, false))
        Later::AfterAction(this, [this] { ZIBEventAlerter1EventAlert(QString(), 0); });
    // A request that came while writes waited for the user's commit.
    if (std::exchange(m_logOffWaiting, false))
        Later::AfterAction(this, [this] { ZIBEventAlerter1EventAlert(QStringLiteral("DISCONNECT"), 1); });
}

void TDM::NoteStart()
{
    if (m_started.isValid())
        return;
    try {
        const QDateTime now = ServerDateTime(MAIN_DB);
        if (!now.isValid())
            return;
        // To the whole second, the precision of a request's time: a request of the second
        // the program started in is not older than it.
        const QDateTime started = now.addMSecs(-m_sinceCreated.elapsed());
        m_started = QDateTime(started.date(), QTime(started.time().hour(), started.time().minute(), started.time().second()));
    } catch (const DbError &) {
        // Noted at the next look.
    }
}

void TDM::MarkStation(bool seen)
{
    try {
        Query mark(MAIN_DB, QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', :NAME, :MARK) FROM RDB$DATABASE"));
        mark.setParam(QStringLiteral("NAME"), StationVariable);
        mark.setParam(QStringLiteral("MARK"), seen || !m_started.isValid()
                                                  ? userMark() + (seen ? QStringLiteral(":VU") : QString())
                                                  : userMark() + u'@' + m_started.toString(StampFormat) + u'@' + m_runToken);
        mark.open();
    } catch (const DbError &) {
        m_markPending = true;  // said at the next round
    }
}

void TDM::DeleteSeenRequests(bool leaving)
{
    if (!leaving && !m_started.isValid())
        return;
    // Read in a unit of its own: the monitoring tables show what they showed at a
    // transaction's first look at them. A failure leaves the requests for the next look.
    RunUnit(MAIN_DB, [&] {
        // The other connections of the user that have not seen a request. One of this run
        // (a connection the server still holds after this station lost it and connected
        // again) is gone: it sees nothing more. Another station has to see the requests
        // posted since it started, every one when its start is not said.
        Query others(MAIN_DB, QStringLiteral("SELECT MON$VARIABLE_VALUE FROM MON$CONTEXT_VARIABLES WHERE "
                                             "MON$VARIABLE_NAME = :NAME AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND "
                                             "(MON$VARIABLE_VALUE = :MARK OR MON$VARIABLE_VALUE STARTING WITH :HEAD)"));
        others.setParam(QStringLiteral("NAME"), StationVariable);
        others.setParam(QStringLiteral("MARK"), userMark());
        others.setParam(QStringLiteral("HEAD"), userMark() + u'@');
        const DataSet marks = others.open();
        bool keepAll = false;
        QDateTime before = leaving ? QDateTime() : m_started;  // invalid: none is needed
        for (int r = 0; r < marks.recordCount(); ++r) {
            const QStringList parts = marks.value(r, 0).toString().split(u'@');
            if (parts.size() == 3 && parts[2] == m_runToken)
                continue;
            const QDateTime started = parts.size() == 3 ? QDateTime::fromString(parts[1], StampFormat) : QDateTime();
            if (!started.isValid()) {
                keepAll = true;
                break;
            }
            if (!before.isValid() || started < before)
                before = started;
        }
        if (!keepAll) {
            Query del(MAIN_DB, QStringLiteral("DELETE FROM T_LOG_OFF WHERE ID_USER_LOGGED_OFF=:ID_USER AND PGM=:PGM")
                                   + (before.isValid() ? QStringLiteral(" AND ") + RequestTime + QStringLiteral(" < :BEFORE")
                                                       : QString()));
            del.setParam(QStringLiteral("ID_USER"), CurrentUserId);
            del.setParam(QStringLiteral("PGM"), ProgramCode);
            if (before.isValid())
                del.setParam(QStringLiteral("BEFORE"), before);
            del.exec();
        }
    });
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

bool TDM::CommitOrRollback(AfterRefusal after)
{
    return Tell(CommitUnit(MAIN_DB), after);
}

namespace {
const char *const RowInUseProperty = "lastSaveMetRowInUse";
} // namespace

bool LastSaveMetRowInUse(const TDM &dm)
{
    return dm.property(RowInUseProperty).toBool();
}

bool TDM::Tell(const UnitOutcome &outcome, AfterRefusal after)
{
    // A forced log-off that came during the unit is carried out once the action has ended,
    // its outcome told: its warning never shows inside one of the action's own boxes, nor
    // while the action goes on against a connection about to close.
    const auto afterUnit = qScopeGuard([this] {
        if (!MAIN_DB.unitRunning() && !MAIN_DB.inTransaction() && std::exchange(m_logOffWaiting, false))
            Later::AfterAction(this, [this] { ZIBEventAlerter1EventAlert(QStringLiteral("DISCONNECT"), 1); });
    });
    m_showStored = outcome.showStored;
    // The row was held, not changed: the refusal is the wait's, in its own words.
    const bool held = outcome.kind == UnitOutcome::NotStored && outcome.message == Database::lockConflictMessage();
    setProperty(RowInUseProperty, held);
    const bool typingKept = !outcome.showStored
                            && (after == AfterRefusal::TypingKept || (after == AfterRefusal::StoredUnlessHeld && held));
    switch (outcome.kind) {
    case UnitOutcome::Stored:
        break;
    case UnitOutcome::Refused:
        // The window that asked reads the rule's own refusal, as it catches it around the unit.
        std::rethrow_exception(outcome.refusal);
    case UnitOutcome::NotStored:
        Telling::NotSaved(outcome.message, typingKept);
        break;
    case UnitOutcome::Unknown:
        Telling::Warning(outcome.message);
        break;
    }
    // No event runs here: a click queued while the unit ran waits until the window shows
    // what it has just stored, where its save command no longer offers a second save.
    return outcome.stored();
}

bool TDM::WriteAndCommit(const std::function<void()> &writes, AfterRefusal after)
{
    return Tell(RunUnit(MAIN_DB, writes), after);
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
    // request's commit, nor by the close that follows: the log-off waits for its end. Nor
    // must writes left pending for the user's own commit (the SQL console's) be committed
    // by it: it waits until they are committed or rolled back.
    if (MAIN_DB.unitRunning() || MAIN_DB.inTransaction()) {
        m_logOffWaiting = true;
        return;
    }
    bool found = false;
    bool older = false;
    QString requester;
    try {
        NoteStart();
        // A request the requesting program left undated is dated when a station of this
        // program first sees it, so that a station started later knows it is older.
        // Another station dating them at the same moment: theirs stands.
        RunUnit(MAIN_DB, [this] {
            Query date(MAIN_DB, QStringLiteral("UPDATE T_LOG_OFF SET DATE_LOG_OFF = CURRENT_DATE, TIME_LOG_OFF = "
                                               "CURRENT_TIME WHERE PGM=:PGM AND ID_USER_LOGGED_OFF=:ID_USER AND "
                                               "DATE_LOG_OFF IS NULL"));
            date.setParam(QStringLiteral("ID_USER"), CurrentUserId);
            date.setParam(QStringLiteral("PGM"), ProgramCode);
            date.exec();
        });
        // A request older than this station's start was meant for the stations running
        // then, not for this one.
        Query q(MAIN_DB, QStringLiteral("SELECT ID_USER, IIF(") + RequestTime
                             + QStringLiteral(" < :STARTED, 1, 0) AS OLDER FROM T_LOG_OFF WHERE (PGM=:PGM) AND       "
                                              "(ID_USER_LOGGED_OFF=:ID_USER)"));
        q.setParam(QStringLiteral("ID_USER"), CurrentUserId);
        q.setParam(QStringLiteral("PGM"), ProgramCode);
        q.setParam(QStringLiteral("STARTED"), m_started.isValid() ? m_started : QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
        const DataSet requests = q.open();
        int requesterId = 0;
        for (int r = 0; r < requests.recordCount() && !found; ++r) {
            if (requests.value(r, 1).toInt() == 1) {
                older = true;
            } else {
                found = true;
                requesterId = requests.value(r, 0).toInt();
            }
        }
        if (found) {
            Query user(MAIN_DB, QStringLiteral("SELECT NOM, PRENOM FROM T_USERS WHERE ID_USER=:ID_USER"));
            user.setParam(QStringLiteral("ID_USER"), requesterId);
            const DataSet u = user.open();
            requester = u.field(QStringLiteral("NOM")).asString() + QStringLiteral("  ")
                        + u.field(QStringLiteral("PRENOM")).asString();
        }
    } catch (const DbError &e) {
        // An event arrives outside any window's action: tell, and drop what was pending.
        Rollback();
        Telling::Error(UserText(e));
        return;
    }
    if (!found) {
        // Only requests older than this station: gone once no station still has to see them.
        if (older)
            DeleteSeenRequests(false);
        return;
    }

    // The warning lets the windows paint and blink, but no action starts meanwhile.
    Telling::AsOneAction([&] {
        m_loggingOff = true;
        // Seen: the other stations of the user no longer wait for this one to delete the request.
        m_seen = true;
        MarkStation(true);
        const auto loggedOff = qScopeGuard([this] { m_loggingOff = false; });
        Telling::LogOffWarning(requester);

        // The requests go only once every station of the user connected has seen them: a
        // station busy when the event came, or listening again after its server came back,
        // finds them still. The last to see them deletes them; two at the same moment may
        // both try, whichever does it, they are gone, and the log-off goes on.
        DeleteSeenRequests(true);
        emit DisconnectRequested();
    });
}
