// The database connection: one attachment (embedded engine for a local path, the server
// for "host:path") and two transactions on it, both read committed.
//
// The writing one (record version, wait) is open only while a unit of work runs: the
// first statement that needs it starts it — a write, or any statement while a unit is
// marked running (beginUnit) — and commit() or rollback() ends it; nothing starts another
// until the next such statement. Between units the connection holds no writing
// transaction at all: the engine keeps every record version newer than the oldest
// transaction still active, so a station idle on a window would otherwise hold back the
// clean-up of the whole database for every station.
//
// Reads outside a unit run in the second transaction, read only, which the engine lets
// hold back nothing. It also holds the cursors that windows browse through
// (Query::openInBlocks): it stays open with the connection, so no commit or rollback
// closes a cursor on screen. While a writing transaction is open, the reads of its unit
// run in it and see its own uncommitted writes; the browsing cursors never do. The
// connection character set is UTF8. Closed connections reopen on the next access
// (Query::exec/open call ensureConnected()).
//
//   Database db;
//   db.setPath(DbPath); db.setUser(DbUser); db.setPassword(DbPassword);
//   db.connect();                 // throws DbError with the server's message
//   ... Query q(db, "...") ... db.commit();
//   db.disconnect();              // runs the before-disconnect hook, rolls back the rest
//
// Local files are opened by the embedded engine in SuperClassic mode (set up on first use
// in a folder of its own that FIREBIRD names, unless FIREBIRD is already set), so other
// local programs — isql-fb, gbak, a second copy of this program — can open the same file.
// Writes made in one transaction become visible to other connections at commit only; a
// table created in a transaction takes rows only after that transaction is committed.
#pragma once

#include "kernel/db/DbError.h"
#include "kernel/db/WorkRef.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class CallThread;
class CallWatchdog;
class EventAlerter;
class StatementCache;

// A cursor of the browsing transaction whose rows are still being read. When the
// connection goes, its handle goes with it: it is told so, and runs again on the next
// connection when it is read further.
class OpenCursor {
public:
    virtual ~OpenCursor() = default;
    virtual void connectionGone() = 0;
    // Its statement is freed, to run again when it is read further.
    virtual void setAside() = 0;
};

class Database {
public:
    Database();
    ~Database();  // disconnects
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void setPath(const QString &path) { m_path = path; }
    QString path() const { return m_path; }
    void setUser(const QString &user) { m_user = user; }
    QString user() const { return m_user; }
    void setPassword(const QString &password) { m_password = password; }

    // Every wait on a server has an end. A connection attempt gives up when the server has
    // not answered within ConnectTimeoutS seconds; one that the server took and never
    // answered (the library then waits on) is let go ProbeTimeoutS later, and fails as a
    // silent server. A call on a connection to a server (a
    // statement, a fetch, a commit...) that has had no answer for AnswerWaitMs makes the
    // connection look at the server: when a new connection gets no answer within
    // ProbeTimeoutS either, the call is abandoned and fails as a lost connection; a server
    // that answers is left to finish. A write waits at most LockTimeoutS for a row that
    // another connection is changing, then fails with lockConflictMessage(). A call that
    // has lasted CallLimitS is cancelled, even on a server that answers (a connection cut
    // on the way, half open, or a statement stuck on the server), and fails with
    // overdueMessage(); a call that the cancel does not end within ProbeTimeoutS is cut as
    // under a silent server. Read at each connection and call; tests shorten them.
    static int ConnectTimeoutS;
    static int AnswerWaitMs;
    static int ProbeTimeoutS;
    static int LockTimeoutS;
    static int CallLimitS;
    // A call on a server blocks the thread that makes it. A call that has not returned after
    // WaitShownAfterMs is shown as a wait, through the display the floor that draws hands
    // the ground floor (Notices::Display::serverWait).
    static int WaitShownAfterMs;

    // Attaches, waiting for a server at most its bound (ConnectTimeoutS above). Does nothing
    // when already connected.
    void connect();
    // Starts attaching on a thread of its own: a first attachment starts the engine, which
    // is most of a program's start, and the caller goes on meanwhile. connect() takes the
    // attachment (or its failure) when path, user and password are still those it was
    // started with, and otherwise lets it go and attaches anew.
    void connectInBackground();
    // Runs the before-disconnect hook (still connected), cancels the event registrations,
    // rolls back what is left uncommitted and detaches. Never throws.
    void disconnect();
    bool connected() const { return m_db != 0; }
    // Disconnects for the rest of the run: a later access fails instead of reconnecting
    // (the program is ending and must write nothing more).
    void closeForGood();
    // Reconnects after a close; throws DbError when that fails.
    void ensureConnected();
    // Connects without making the caller wait for the server: the first calls start an
    // attachment in the background, a later one takes it once it is made. Returns whether
    // the connection is there. Never throws; does nothing while lost writes wait for the
    // caller's rollback, or once closed for good.
    bool connectWithoutWaiting();

    // Commits the writing transaction, which ends it; with none open there is nothing to
    // store. On failure the transaction stays open with its work (the caller rolls back)
    // and DbError is thrown. A connection lost during the commit call with writes pending
    // throws CommitOutcomeUnknown (commitOutcomeUnknownMessage): the server may have
    // stored them before the loss. Lost before, with none pending, it is simply forgotten.
    void commit();
    // Rolls back and ends the writing transaction (on a lost connection: forgets the
    // connection, to be made again at the next access). Never throws.
    void rollback();
    // Whether a writing transaction is open: from a unit's first statement that needed
    // it to its commit or rollback.
    bool inTransaction() const { return m_tr != 0; }

    // Marks a unit of work running: until the matching endUnit(), every statement, reads
    // too, runs in the writing transaction, whatever its kind. Units may nest.
    void beginUnit() { ++m_unitDepth; }
    void endUnit()
    {
        if (m_unitDepth > 0)
            --m_unitDepth;
    }
    bool unitRunning() const { return m_unitDepth > 0; }

    // Runs after every statement Query::exec ran and every commit: a watcher follows the
    // program's writes one by one (a crash test stops the program between any two).
    void setWriteObserver(std::function<void()> observer) { m_writeObserver = std::move(observer); }
    void notifyWrite() const
    {
        if (m_writeObserver)
            m_writeObserver();
    }

    // Runs first in every disconnect(), while the connection is still usable.
    void setBeforeDisconnect(std::function<void()> hook) { m_beforeDisconnect = std::move(hook); }

    // Creates the database file (page size 4096, dialect 3, no default character set).
    // Fails when the file exists, the folder is not writable or the server refuses.
    static void createDatabase(const QString &path, const QString &user, const QString &password);

    // The client library ends every connection of the process by itself on SIGINT and
    // SIGTERM. From this call on it refuses to and calls `onSignal` instead, from a thread
    // of its own (only async-signal-safe work there).
    static void forwardShutdownSignals(void (*onSignal)());

    // A path with "host:" in front goes to a server; anything else opens the file with the
    // embedded engine ("C:\..." is a local path).
    static bool isRemotePath(const QString &path);

    // A lost connection (DbError::connectionLost: the server stopped or the network
    // broke). Its transaction is gone on the server's side, whatever it held. Called by a
    // statement that failed on its `attempt`-th run: forgets the connection and returns
    // true when the statement may simply run again (this was its first run and the lost
    // transaction had written nothing, so nothing half-done is replayed; the next access
    // connects again and listens again for the events it listened for). Throws DbError
    // with the French explanation when the loss cost uncommitted writes: every access
    // then refuses with it until the caller ends the transaction (commit or rollback),
    // so that no later commit can store the rest of a half-done write. Returns false for
    // any other failure.
    bool recoverFrom(const DbError &error, int attempt);
    // Tells the connection that the current transaction has written something.
    void noteWrite() { m_written = true; }
    // Whether the writing transaction holds writes not committed yet.
    bool hasPendingWrites() const { return m_tr != 0 && m_written; }
    // Checks that the connection still answers, and forgets it (as above) when it does
    // not. Returns whether it answers.
    bool probe();
    // Whether the connection was lost and not made again yet.
    bool lost() const { return m_lost; }

    // The message of a loss that cost uncommitted writes, and of a failed reconnection.
    static QString lostWritesMessage();
    // The message of a connection lost during the commit call itself.
    static QString commitOutcomeUnknownMessage();
    static QString unreachableMessage();
    // The message of a call cancelled at the end of CallLimitS.
    static QString overdueMessage();
    // The message of a write that waited its bound for a row another station is changing.
    static QString lockConflictMessage();

    // Counts connects: statements prepared under an older value are void.
    quint64 generation() const { return m_generation; }

    // For the rest of the data-access layer (Firebird handles).
    unsigned int *nativeDb() { return &m_db; }
    // The writing transaction, started now when none is open (connecting first).
    unsigned int *nativeWriteTr();
    // Where a read runs: the writing transaction while a unit is under way (an open
    // writing transaction, or beginUnit), the read-only one otherwise.
    unsigned int *nativeTrForRead();
    // The browsing transaction, started at its first use on this connection.
    unsigned int *nativeReadTr();
    // Ends the browsing transaction, setting aside the cursors still open on it: the
    // objects it read are held in use until it ends, and a change of the metadata
    // (dropping a table or a trigger it read) is refused meanwhile.
    void releaseBrowsing();
    // Runs `work`, calls of the client library on this connection. On a connection to a
    // server it runs on the connection's own thread while the caller waits (shown as a wait);
    // anywhere else (the embedded engine, no connection,
    // work already handed over) here. What it throws comes back to the caller.
    void handOver(const WorkRef &work);
    // Around every call of the client library that waits on the server (ServerCall): on a
    // connection to a server, the watchdog sees it.
    void beginServerCall();
    // `answered`: the call returned an answer, which stands whatever the watchdog did.
    void endServerCall(bool answered);
    void addEventAlerter(EventAlerter *a);
    void removeEventAlerter(EventAlerter *a);
    void addOpenCursor(OpenCursor *c) { m_openCursors.append(c); }
    void removeOpenCursor(OpenCursor *c) { m_openCursors.removeAll(c); }

    // Rows handed to the program by the statements of this connection, counted from its
    // creation: what a user action cost in reading, whatever the machine's speed.
    quint64 rowsFetched() const { return m_rowsFetched; }
    void countFetchedRow() { ++m_rowsFetched; }
    // Statements run on this connection, counted from its creation: what an action costs in
    // round trips to the server, however many rows each one reads.
    quint64 statementsRun() const { return m_statementsRun; }
    void countStatementRun() { ++m_statementsRun; }
    // The statements prepared lately, kept for their next run.
    StatementCache &statements() { return *m_statements; }

private:
    struct PendingAttach;
    // The attachment connectInBackground() made, when it is for this path, user and
    // password (0 when there is none); throws its failure. Let go otherwise.
    unsigned int takePendingAttach();
    // A connection was just made: watched, and listening again where it was.
    void attached();
    void forgetLostConnection();
    // The connection's handles are gone: every open cursor forgets its own.
    void dropOpenCursors();
    void endBrowsingTransaction();
    // The connection just made is watched when it goes to a server.
    void watchCalls();
    // Runs `work` on the connection's own thread while the caller waits (shown as a wait).
    void waitOnServer(const WorkRef &work);

    QString m_path, m_user, m_password;
    unsigned int m_db = 0;
    unsigned int m_tr = 0;
    unsigned int m_readTr = 0;
    int m_unitDepth = 0;
    quint64 m_generation = 0;
    bool m_disconnecting = false;
    bool m_closedForGood = false;
    std::function<void()> m_beforeDisconnect;
    std::function<void()> m_writeObserver;
    QList<EventAlerter *> m_alerters;
    QList<EventAlerter *> m_relisten;  // listening when the connection was lost
    bool m_written = false;            // the transaction holds uncommitted writes
    bool m_lost = false;
    bool m_lostWrites = false;         // lost with uncommitted writes, not yet ended by the caller
    QList<OpenCursor *> m_openCursors;
    quint64 m_rowsFetched = 0;
    quint64 m_statementsRun = 0;
    std::unique_ptr<StatementCache> m_statements;
    std::unique_ptr<PendingAttach> m_pending;
    std::unique_ptr<CallWatchdog> m_watchdog;  // made at the first connection to a server
    std::unique_ptr<CallThread> m_callThread;  // made at the first call handed over
    bool m_handedOver = false;                 // work runs on m_callThread
    bool m_watched = false;                    // the current connection goes to a server
    int m_serverCalls = 0;                     // calls in progress (nested ones count once)
    bool m_armed = false;
    unsigned int m_callDb = 0;                 // the handle of the watched call
    bool m_abandoned = false;                  // a call failed as the watchdog cut it
    bool m_overdue = false;                    // and the cut ended a call past its limit
    bool m_cancelled = false;                  // a call failed as the watchdog cancelled it
    // The French message of a call the watchdog cut (after a failure that says so).
    QString cutMessage() const { return m_overdue ? overdueMessage() : unreachableMessage(); }
    // A statement's failure, in French when the watchdog cancelled it.
    DbError explained(const DbError &e);
};
