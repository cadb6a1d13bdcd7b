#include "kernel/db/Database.h"

#include "kernel/Notices.h"
#include "kernel/db/CallThread.h"
#include "kernel/db/CallWatchdog.h"
#include "kernel/db/ConnectionError.h"
#include "kernel/db/DatabaseUses.h"
#include "kernel/db/DbNative.h"
#include "kernel/db/EngineFolder.h"
#include "kernel/db/EventAlerter.h"
#include "kernel/db/StatementCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <optional>
#include <system_error>
#include <thread>
#include <mutex>
#include <type_traits>
#include <utility>
#include <unistd.h>

static_assert(std::is_same_v<FB_API_HANDLE, unsigned int>, "handle type of the client library");

using namespace db::native;

namespace {

// A database parameter block.
class Dpb {
public:
    Dpb() { m_bytes.append(char(isc_dpb_version1)); }
    void add(char item, const QByteArray &value)
    {
        m_bytes.append(item);
        m_bytes.append(char(value.size()));
        m_bytes.append(value);
    }
    void addInt(char item, int value)
    {
        m_bytes.append(item);
        m_bytes.append(char(4));
        for (int i = 0; i < 4; ++i)
            m_bytes.append(char((value >> (8 * i)) & 0xff));
    }
    short size() const { return short(m_bytes.size()); }
    const char *data() const { return m_bytes.constData(); }
private:
    QByteArray m_bytes;
};

Dpb connectionDpb(const QString &user, const QString &password, int timeoutS)
{
    Dpb dpb;
    if (!user.isEmpty())
        dpb.add(isc_dpb_user_name, user.toUtf8());
    if (!password.isEmpty())
        dpb.add(isc_dpb_password, password.toUtf8());
    // The client library's own limit is three minutes: a station frozen that long looks dead.
    dpb.addInt(isc_dpb_connect_timeout, timeoutS);
    dpb.add(isc_dpb_lc_ctype, "UTF8");
    dpb.add(isc_dpb_utf8_filename, QByteArray());
    return dpb;
}

// The embedded engine in its default mode (Super) holds a database file for its process
// alone, so no other local program could open it to post a forced log-off. In SuperClassic
// mode several processes share the file. The mode is a setting of the engine's
// firebird.conf only (the attachment's isc_dpb_config does not reach it: measured), read
// from the folder that FIREBIRD names before the library's first call. That folder also
// has to hold the character-set module, which the engine loads from there and refuses
// through a symbolic link. The same file gives each connection a cache of 2048 pages
// (8 MB) instead of SuperClassic's 256: a list that counts and totals years of invoices
// then reads them from memory, not page by page from the system.
void prepareEmbeddedEngine()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!qEnvironmentVariableIsEmpty("FIREBIRD"))
            return;  // an installation that sets up its own engine folder
        const QString root = QDir::tempPath() + QStringLiteral("/tarvik-firebird-%1").arg(getuid());
        // An engine told to take all its files from its folder (its log among them) finds
        // them there too.
        if (PrepareEngineFolder(root, qEnvironmentVariableIsSet("FIREBIRD_BOOT_BUILD")))
            qputenv("FIREBIRD", QFile::encodeName(root));
    });
}

// Attaches to `path`, giving up when a server has not answered within `timeoutS` seconds,
// or throws what the engine said, in the station user's words.
unsigned int attachTo(const QString &path, const QString &user, const QString &password, int timeoutS)
{
    ISC_STATUS_ARRAY status;
    const Dpb dpb = connectionDpb(user, password, timeoutS);
    const QByteArray file = path.toUtf8();
    isc_db_handle handle = 0;
    isc_attach_database(status, short(file.size()), file.constData(), &handle, dpb.size(), dpb.data());
    if (failed(status))
        throw connectionError(status, path);
    return handle;
}

// The failure of an attachment that `path`'s server took and never answered, as the
// library gives it when it ends such a wait by itself.
DbError serverSilent(const QString &path)
{
    const QByteArray host = path.left(path.indexOf(u':')).toUtf8();
    const ISC_STATUS status[] = {isc_arg_gds, isc_network_error, isc_arg_string,
                                 reinterpret_cast<ISC_STATUS>(host.constData()), isc_arg_gds, isc_connect_reject,
                                 isc_arg_end};
    return connectionError(status, path);
}

// Whether the server of `path` answers a new connection within `timeoutS` seconds, whatever
// it answers: a refusal is an answer.
bool serverAnswers(const QString &path, const QString &user, const QString &password, int timeoutS)
{
    try {
        unsigned int handle = attachTo(path, user, password, timeoutS);
        ISC_STATUS_ARRAY ignored;
        isc_detach_database(ignored, &handle);
        return true;
    } catch (const DbError &e) {
        return !e.connectionLost();
    }
}

// The writing transaction: read committed, record version, waiting for a row that another
// connection changes, but not for ever.
QByteArray writingTpb()
{
    QByteArray tpb;
    for (const char item : {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait})
        tpb.append(item);
    tpb.append(char(isc_tpb_lock_timeout));
    tpb.append(char(4));
    for (int i = 0; i < 4; ++i)
        tpb.append(char((Database::LockTimeoutS >> (8 * i)) & 0xff));
    return tpb;
}

void (*forwardedSignal)() = nullptr;

int refuseSignalShutdown(const int reason, const int, void *)
{
    if (reason != fb_shutrsn_signal)
        return 0;
    if (forwardedSignal)
        forwardedSignal();
    return 1;  // not now: the program closes its connection itself
}

// Registered with the library's first use, not before: the first call reads the engine's
// configuration, which prepareEmbeddedEngine() has to have set up.
void armSignalForwarding()
{
    static bool armed = false;
    if (armed || !forwardedSignal)
        return;
    armed = true;
    ISC_STATUS_ARRAY status;
    fb_shutdown_callback(status, refuseSignalShutdown, fb_shut_confirmation, nullptr);
}

} // namespace

int Database::ConnectTimeoutS = 10;
int Database::AnswerWaitMs = 10000;
int Database::ProbeTimeoutS = 5;
int Database::LockTimeoutS = 8;
int Database::CallLimitS = 60;
int Database::WaitShownAfterMs = 1000;

void Database::forwardShutdownSignals(void (*onSignal)())
{
    forwardedSignal = onSignal;
}

struct Database::PendingAttach {
    struct Result {
        unsigned int handle = 0;
        std::optional<DbError> error;
    };
    QString path, user, password;
    std::future<Result> result;
    std::chrono::steady_clock::time_point started;
    bool quiet = false;  // started by connectWithoutWaiting, not by the start

    // When a server that has not answered is given up: the library's own bound, which it
    // does not always keep once the server has taken the connection (a server process
    // stopped), and then as long as a silent call waits for its look at the server.
    std::chrono::steady_clock::time_point givenUpAt() const
    {
        return started + std::chrono::seconds(ConnectTimeoutS + ProbeTimeoutS);
    }

    // Waits for the attachment until its bound; whether it ended (made or failed) by then.
    // The embedded engine's attachment is work in the program and is always waited for.
    bool await()
    {
        const auto until = givenUpAt();
        if (!isRemotePath(path)) {
            result.wait();
            return true;
        }
        const auto showAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitShownAfterMs);
        if (result.wait_until(std::min(showAt, until)) == std::future_status::ready)
            return true;
        // As for a call: shown without running an event loop, and whatever the showing meets,
        // the attachment is waited for all the same.
        bool showing = false;
        const std::function<void(bool)> showWait = Notices::CurrentDisplay().serverWait;
        if (showWait) {
            try {
                showWait(true);
                showing = true;
            } catch (...) {
            }
        }
        bool answered = false;
        for (;;) {
            const auto next = std::min(std::chrono::steady_clock::now() + std::chrono::milliseconds(100), until);
            answered = result.wait_until(next) == std::future_status::ready;
            if (answered || next >= until)
                break;
            if (showing) {
                try {
                    showWait(true);
                } catch (...) {
                }
            }
        }
        if (showing) {
            try {
                showWait(false);
            } catch (...) {
            }
        }
        return answered;
    }

    // Lets the attachment go: detached once it is made, by a thread of its own, since a
    // server that does not answer keeps it waiting for as long as it likes. Nothing else
    // ever sees its handle. The embedded engine's is waited for here: its work is bounded,
    // and the program may be ending.
    static void letGo(std::unique_ptr<PendingAttach> pending)
    {
        auto detach = [](std::future<Result> result) {
            Result r = result.get();
            if (r.handle != 0) {
                ISC_STATUS_ARRAY ignored;
                isc_detach_database(ignored, &r.handle);
            }
        };
        if (!isRemotePath(pending->path)) {
            detach(std::move(pending->result));
            return;
        }
        try {
            std::thread(detach, std::move(pending->result)).detach();
        } catch (const std::system_error &) {
            detach(std::move(pending->result));  // no thread to be had: waited for here
        }
    }
};

Database::Database() : m_statements(std::make_unique<StatementCache>()) {}

Database::~Database()
{
    DatabaseUses::CheckLeftBehind(*this);
    disconnect();
    DatabaseUses::DatabaseEnded(*this);
}

bool Database::isRemotePath(const QString &path)
{
    // "host:/path", "host/3051:path", "192.168.1.2:C:\..." but not "C:\path" or "/path".
    static const QRegularExpression remote(QStringLiteral("^[^:/\\\\]{2,}(/\\w+)?:"));
    return remote.match(path).hasMatch();
}

void Database::connect()
{
    if (connected())
        return;
    if (m_closedForGood)
        throw DbError(QStringLiteral("La connexion à la base de données est fermée : le programme se termine."));
    prepareEmbeddedEngine();
    armSignalForwarding();
    try {
        m_db = takePendingAttach();
        if (m_db == 0 && isRemotePath(m_path)) {
            // Attaching to a server is a wait on it like any call, shown as one; it is made
            // on a thread of its own, which is let go when the server does not answer.
            connectInBackground();
            m_db = takePendingAttach();
        }
        if (m_db == 0)
            m_db = attachTo(m_path, m_user, m_password, ConnectTimeoutS);
    } catch (const DbError &e) {
        m_db = 0;
        if (m_lost && e.connectionLost()) {
            // Still no server: said in the user's language, as the loss was.
            DbError french(unreachableMessage(), e.sqlCode(), e.gdsCode());
            french.setConnectionLost(true);
            throw french;
        }
        throw;
    }
    attached();
}

void Database::attached()
{
    ++m_generation;
    watchCalls();
    m_written = false;
    if (m_lost) {
        m_lost = false;
        // Listening again for what was listened for when the connection went.
        const QList<EventAlerter *> again = std::exchange(m_relisten, {});
        for (EventAlerter *a : again) {
            try {
                a->registerEvents();
            } catch (const DbError &) {
                // Tried again at the next loss and reconnection; the work goes on.
            }
        }
    }
}

void Database::connectInBackground()
{
    if (connected() || m_pending || m_closedForGood)
        return;
    // Both read the engine's settings and environment on its first use: done here, before
    // any other thread uses the library.
    prepareEmbeddedEngine();
    armSignalForwarding();
    auto pending = std::make_unique<PendingAttach>();
    pending->path = m_path;
    pending->user = m_user;
    pending->password = m_password;
    pending->started = std::chrono::steady_clock::now();
    try {
        pending->result = std::async(std::launch::async, [path = m_path, user = m_user, password = m_password,
                                                          timeoutS = ConnectTimeoutS] {
            PendingAttach::Result r;
            try {
                r.handle = attachTo(path, user, password, timeoutS);
            } catch (const DbError &e) {
                // The message is made on this thread, while the engine's status texts live.
                r.error = e;
            }
            return r;
        });
    } catch (const std::system_error &) {
        return;  // no thread to be had: connect() attaches by itself
    }
    m_pending = std::move(pending);
}

unsigned int Database::takePendingAttach()
{
    if (!m_pending)
        return 0;
    std::unique_ptr<PendingAttach> pending = std::move(m_pending);
    if (pending->path != m_path || pending->user != m_user || pending->password != m_password) {
        PendingAttach::letGo(std::move(pending));
        return 0;
    }
    if (!pending->await()) {
        PendingAttach::letGo(std::move(pending));
        throw serverSilent(m_path);
    }
    PendingAttach::Result r = pending->result.get();
    // A quiet attempt that a server refused may be older than the server now there: tried
    // afresh. One that waited for a silent server is not waited for twice.
    if (r.error && pending->quiet && r.error->connectionFailure().kind != ConnectionFailureKind::ServerSilent)
        return 0;
    if (r.error)
        throw *r.error;
    return r.handle;
}

void Database::ensureConnected()
{
    if (m_lostWrites) {
        DbError e(lostWritesMessage(), 0, isc_lost_db_connection);
        throw e;
    }
    if (!connected())
        connect();
}

bool Database::connectWithoutWaiting()
{
    if (connected())
        return true;
    if (m_closedForGood || m_lostWrites)
        return false;
    if (!m_pending) {
        connectInBackground();
        if (m_pending)
            m_pending->quiet = true;
        return false;
    }
    if (m_pending->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        // An attempt that a silent server holds past its bound is let go: the next call
        // makes a fresh one.
        if (std::chrono::steady_clock::now() >= m_pending->givenUpAt())
            PendingAttach::letGo(std::exchange(m_pending, {}));
        return false;
    }
    std::unique_ptr<PendingAttach> pending = std::move(m_pending);
    if (pending->path != m_path || pending->user != m_user || pending->password != m_password) {
        PendingAttach::letGo(std::move(pending));
        return false;
    }
    // A failure is forgotten here: an action of the user's tries afresh, and tells.
    const PendingAttach::Result r = pending->result.get();
    if (r.error || r.handle == 0)
        return false;
    m_db = r.handle;
    attached();
    return true;
}

QString Database::lostWritesMessage()
{
    return QStringLiteral("La connexion avec le serveur de la base de données a été perdue.\n"
                          "L'opération en cours n'a pas été enregistrée : recommencez-la.");
}

QString Database::commitOutcomeUnknownMessage()
{
    return QStringLiteral("La connexion avec le serveur de la base de données a été perdue pendant l'enregistrement.\n"
                          "Les informations ont pu être enregistrées ou non : la fenêtre montre maintenant ce qui "
                          "est enregistré.");
}

QString Database::unreachableMessage()
{
    return QStringLiteral("Le serveur de la base de données ne répond pas.\n"
                          "Vérifiez qu'il est en marche et que le réseau fonctionne, puis recommencez.");
}

QString Database::overdueMessage()
{
    return QStringLiteral("Le serveur de la base de données n'a pas terminé l'opération en %1 secondes : elle a été "
                          "annulée.\nVérifiez qu'il est en marche et que le réseau fonctionne, puis recommencez.")
        .arg(CallLimitS);
}

QString Database::lockConflictMessage()
{
    return QStringLiteral("Un autre poste est en train de modifier les mêmes données.\n"
                          "Attendez qu'il ait terminé, puis recommencez.");
}

void Database::watchCalls()
{
    m_abandoned = false;
    m_watched = isRemotePath(m_path);
    if (!m_watched)
        return;  // the embedded engine waits on nothing but rows, and those waits are bounded
    if (!m_watchdog) {
        try {
            m_watchdog = std::make_unique<CallWatchdog>([this](bool abort) {
                // Runs only while the call it ends is in progress, on the handle that call was
                // made on, which changes at the next call only.
                ISC_STATUS_ARRAY ignored;
                isc_db_handle db = m_callDb;
                fb_cancel_operation(ignored, &db, abort ? fb_cancel_abort : fb_cancel_raise);
            });
        } catch (const std::system_error &) {
            m_watched = false;  // no thread to be had: the connection works, unwatched
            return;
        }
    }
    m_watchdog->setLook([path = m_path, user = m_user, password = m_password](int seconds) {
        return serverAnswers(path, user, password, seconds);
    });
}

void Database::handOver(const WorkRef &work)
{
    // The embedded engine's waits are work in the program, bounded: nothing changes there.
    if (!m_watched || !connected()) {
        work();
        return;
    }
    waitOnServer(work);
}

void Database::waitOnServer(const WorkRef &work)
{
    if (m_handedOver) {
        // Only the work handed over calls again meanwhile: the waiting thread shows the wait
        // and does nothing else, which keeps the calls on the attachment from overlapping.
        Q_ASSERT(m_callThread->isCurrent());
        work();
        return;
    }
    if (!m_callThread) {
        try {
            m_callThread = std::make_unique<CallThread>();
        } catch (const std::system_error &) {
            work();  // no thread to be had: the call is made here, unseen as before
            return;
        }
    }
    m_handedOver = true;
    try {
        // Its own copy: a display put in place while the call waits takes over at the next.
        const std::function<void(bool)> showWait = Notices::CurrentDisplay().serverWait;
        m_callThread->run(work, std::chrono::milliseconds(WaitShownAfterMs), showWait);
    } catch (...) {
        m_handedOver = false;
        throw;
    }
    m_handedOver = false;
}

void Database::beginServerCall()
{
    if (m_serverCalls++ > 0 || !m_watched || !connected())
        return;
    m_armed = true;
    m_callDb = m_db;
    m_watchdog->arm(std::chrono::milliseconds(AnswerWaitMs), ProbeTimeoutS, std::chrono::seconds(CallLimitS));
}

void Database::endServerCall(bool answered)
{
    if (--m_serverCalls > 0 || !m_armed)
        return;
    m_armed = false;
    const CallWatchdog::Ending ending = m_watchdog->disarm();
    // A call that returned its answer keeps it, even when the watchdog closed the
    // connection right after: that loss is found at the next call, as any other.
    if (answered)
        return;
    switch (ending) {
    case CallWatchdog::Ending::Returned:
        break;
    case CallWatchdog::Ending::Cancelled:
        m_cancelled = true;
        break;
    case CallWatchdog::Ending::CutSilent:
        m_abandoned = true;
        break;
    case CallWatchdog::Ending::CutOverdue:
        m_abandoned = true;
        m_overdue = true;
        break;
    }
}

DbError Database::explained(const DbError &e)
{
    if (!std::exchange(m_cancelled, false))
        return e;
    return DbError(overdueMessage(), e.sqlCode(), e.gdsCode());
}

void Database::forgetLostConnection()
{
    if (!connected())
        return;
    // Handles of a dead connection: dropped first, so that nothing below talks to it.
    isc_db_handle db = m_db;
    isc_tr_handle tr = m_tr;
    isc_tr_handle readTr = m_readTr;
    m_db = 0;
    m_tr = 0;
    m_readTr = 0;
    m_statements->clear(*this);  // their handles went with the connection
    dropOpenCursors();
    QList<EventAlerter *> listening;
    for (EventAlerter *a : QList<EventAlerter *>(m_alerters)) {
        if (a->isRegistered())
            listening.append(a);
        a->unregisterEvents();
    }
    for (EventAlerter *a : listening)
        if (!m_relisten.contains(a))
            m_relisten.append(a);
    // The client library frees what it can of them (each call fails on the dead line).
    ISC_STATUS_ARRAY ignored;
    if (tr != 0)
        isc_rollback_transaction(ignored, &tr);
    if (readTr != 0)
        isc_rollback_transaction(ignored, &readTr);
    isc_detach_database(ignored, &db);
    m_lost = true;
    if (m_written)
        m_lostWrites = true;
    m_written = false;
    m_abandoned = false;
    m_overdue = false;
    m_cancelled = false;
}

bool Database::recoverFrom(const DbError &error, int attempt)
{
    if (!error.connectionLost()) {
        const DbError said = explained(error);
        if (said.message() != error.message())
            throw said;
        return false;
    }
    if (m_lostWrites)
        return false;
    if (!connected())
        return false;  // a failed reconnection: its own message already says it
    const bool hadWrites = m_written;
    const bool unanswered = m_abandoned;
    const QString cut = cutMessage();
    forgetLostConnection();
    if (hadWrites || attempt > 0) {
        DbError e(lostWritesMessage(), error.sqlCode(), error.gdsCode());
        throw e;
    }
    if (unanswered) {
        // Connecting again now would wait for the silent server as long again.
        DbError e(cut, error.sqlCode(), error.gdsCode());
        e.setConnectionLost(true);
        throw e;
    }
    return true;
}

bool Database::probe()
{
    if (!connected())
        return false;
    static const ISC_SCHAR items[] = {isc_info_attachment_id, isc_info_end};
    ISC_SCHAR answer[64];
    ISC_STATUS_ARRAY status;
    ServerCall::run(*this, status,
                    [&] { isc_database_info(status, &m_db, short(sizeof items), items, short(sizeof answer), answer); });
    if (!failed(status))
        return true;
    if (errorOf(status).connectionLost())
        forgetLostConnection();
    return false;
}

unsigned int *Database::nativeWriteTr()
{
    ensureConnected();
    if (m_tr != 0)
        return &m_tr;
    const QByteArray tpb = writingTpb();
    ISC_STATUS_ARRAY status;
    ServerCall::run(*this, status,
                    [&] { isc_start_transaction(status, &m_tr, 1, &m_db, short(tpb.size()), tpb.constData()); });
    if (failed(status)) {
        m_tr = 0;
        check(status);
    }
    return &m_tr;
}

unsigned int *Database::nativeTrForRead()
{
    if (m_tr != 0 || m_unitDepth > 0)
        return nativeWriteTr();
    ensureConnected();
    return nativeReadTr();
}

unsigned int *Database::nativeReadTr()
{
    if (m_readTr == 0 && connected()) {
        static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                                   isc_tpb_wait};
        ISC_STATUS_ARRAY status;
        ServerCall::run(*this, status,
                        [&] { isc_start_transaction(status, &m_readTr, 1, &m_db, short(sizeof tpb), tpb); });
        if (failed(status)) {
            m_readTr = 0;
            check(status);
        }
    }
    return &m_readTr;
}

void Database::releaseBrowsing()
{
    for (OpenCursor *c : QList<OpenCursor *>(m_openCursors))
        c->setAside();
    m_openCursors.clear();
    endBrowsingTransaction();
}

void Database::endBrowsingTransaction()
{
    if (m_readTr == 0)
        return;
    ISC_STATUS_ARRAY status;
    ServerCall::run(*this, status, [&] {
        isc_commit_transaction(status, &m_readTr);
        if (failed(status)) {
            // It wrote nothing: a connection that went takes it along, and the next read
            // starts another.
            ISC_STATUS_ARRAY ignored;
            isc_rollback_transaction(ignored, &m_readTr);
        }
    });
    m_readTr = 0;
}

void Database::dropOpenCursors()
{
    for (OpenCursor *c : QList<OpenCursor *>(m_openCursors))
        c->connectionGone();
    m_openCursors.clear();
}

void Database::commit()
{
    ensureConnected();
    if (m_tr == 0) {
        // Nothing was written since the last end: there is nothing to store.
        if (m_openCursors.isEmpty())
            endBrowsingTransaction();
        return;
    }
    ISC_STATUS_ARRAY status;
    ServerCall::run(*this, status, [&] { isc_commit_transaction(status, &m_tr); });
    if (failed(status)) {
        const DbError e = errorOf(status);
        if (e.connectionLost()) {
            const bool hadWrites = m_written;
            const bool unanswered = m_abandoned;
            const QString cut = cutMessage();
            forgetLostConnection();
            if (!hadWrites && unanswered) {
                DbError silent(cut, e.sqlCode(), e.gdsCode());
                silent.setConnectionLost(true);
                throw silent;
            }
            // Nothing to commit: nothing lost, the next access connects again.
            if (!hadWrites)
                return;
            // The request may have reached the server, which then stores the work whether
            // or not its answer comes back: saying "not saved" could be false. The caller
            // rolls back, which ends the refusals, and shows what is stored.
            CommitOutcomeUnknown unknown(commitOutcomeUnknownMessage(), e.sqlCode(), e.gdsCode());
            unknown.setConnectionLost(true);
            throw unknown;
        }
        throw explained(e);  // the transaction is still open with its work
    }
    m_tr = 0;
    m_written = false;
    notifyWrite();
    // Nothing browses: the objects read so far are let go.
    if (m_openCursors.isEmpty())
        endBrowsingTransaction();
}

void Database::rollback()
{
    m_lostWrites = false;
    m_written = false;
    if (!connected())
        return;
    if (m_tr == 0)
        return;
    ISC_STATUS_ARRAY status;
    ServerCall::run(*this, status, [&] { isc_rollback_transaction(status, &m_tr); });
    // A rollback that fails leaves nothing worth keeping.
    m_tr = 0;
    // On a lost connection nothing is pending any more: the next access connects again.
    if (failed(status) && errorOf(status).connectionLost())
        forgetLostConnection();
}

void Database::disconnect()
{
    if (m_disconnecting)
        return;
    if (m_pending)
        PendingAttach::letGo(std::exchange(m_pending, {}));
    if (!connected()) {
        // Closing a lost connection: nothing is pending any more, nothing listens again.
        m_written = m_lost = m_lostWrites = false;
        m_relisten.clear();
        return;
    }
    m_disconnecting = true;
    if (m_beforeDisconnect) {
        try {
            m_beforeDisconnect();
        } catch (...) {
            // Closing goes on whatever the hook met.
        }
    }
    for (EventAlerter *a : QList<EventAlerter *>(m_alerters))
        a->unregisterEvents();
    dropOpenCursors();
    m_statements->clear(*this);
    ISC_STATUS_ARRAY status;
    if (m_tr != 0)
        ServerCall::run(*this, status, [&] { isc_rollback_transaction(status, &m_tr); });
    m_tr = 0;
    endBrowsingTransaction();
    ServerCall::run(*this, status, [&] { isc_detach_database(status, &m_db); });
    m_db = 0;
    m_written = false;
    m_lost = false;
    m_lostWrites = false;
    m_relisten.clear();
    m_disconnecting = false;
}

void Database::closeForGood()
{
    m_closedForGood = true;
    disconnect();
}

void Database::createDatabase(const QString &path, const QString &user, const QString &password)
{
    Dpb dpb;
    if (!user.isEmpty())
        dpb.add(isc_dpb_user_name, user.toUtf8());
    if (!password.isEmpty())
        dpb.add(isc_dpb_password, password.toUtf8());
    dpb.addInt(isc_dpb_page_size, 4096);
    dpb.addInt(isc_dpb_sql_dialect, 3);
    dpb.addInt(isc_dpb_connect_timeout, ConnectTimeoutS);
    dpb.add(isc_dpb_utf8_filename, QByteArray());
    prepareEmbeddedEngine();
    armSignalForwarding();
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    const QByteArray file = path.toUtf8();
    isc_create_database(status, short(file.size()), file.constData(), &handle, dpb.size(), dpb.data(), 0);
    if (failed(status))
        throw connectionError(status, path);
    isc_detach_database(status, &handle);
    check(status);
}

void Database::addEventAlerter(EventAlerter *a)
{
    if (!m_alerters.contains(a))
        m_alerters.append(a);
}

void Database::removeEventAlerter(EventAlerter *a)
{
    m_alerters.removeAll(a);
    m_relisten.removeAll(a);
}
