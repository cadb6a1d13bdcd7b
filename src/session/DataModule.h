// The data module: the life of the program's one database connection (MAIN_DB). It opens
// it (making, upgrading and seeding the file where needed), closes and reopens it, frames
// each save as one unit of work that commits whole or rolls back with the user told, reads
// the log-on's rights rows, stamps the log-off, and carries out the forced log-off another
// program requests through the "DISCONNECT" event. It draws nothing: what it tells the user,
// and the warning of a forced log-off, go through session/Telling.h to the floor that draws.
// What the station reads and writes over the connection is the rules' (src/rules/):
// numbering, rights, lookups, accounts, stock.
//
//   Query q(DM->db(), "UPDATE FCL SET NOM=:NOM WHERE ID_CLIENT=:ID");
//   q.setParam("NOM", name); q.setParam("ID", id);
//   q.exec();                         // a DbError goes to the caller's catch
//   DM->CommitOrRollback();           // commits, or tells the user and rolls back
//   DM->WriteAndCommit([&] { q1.exec(); q2.exec(); });   // all of it or nothing
#pragma once

#include "kernel/db/DataSet.h"
#include "kernel/db/Database.h"
#include "kernel/db/EventAlerter.h"
#include "kernel/db/Unit.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

// What a window shows once its save was refused, which the refusal's box says: what the
// user typed, kept to be saved again (TypingKept); what is stored, read again
// (StoredShown); or what is stored, but the typing when another station only held the
// row, to be saved again once it is done (StoredUnlessHeld). A row another station changed
// or deleted, or a commit whose fate is unknown, always shows what is stored.
enum class AfterRefusal { StoredShown, TypingKept, StoredUnlessHeld };

class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    Database MAIN_DB;
    EventAlerter ZIBEventAlerter1;   // "DISCONNECT"
    EventAlerter ZIBEventAlerter2;   // "FENT_CS UPDATED", received and ignored
    DataSet qSecur;                  // the rights rows read at log-on (rules/Rights reads them)

    Database &db() { return MAIN_DB; }

    // Whether the connection was made since the last OpenDatabase: by it, or later, by a
    // station that started while its server was away (CloseDatabase leaves it).
    bool IsConnected = false;

    // Pauses of the forced log-off warning (tests shorten them).
    static inline int BlinkOnMs = 800;
    static inline int BlinkOffMs = 900;
    // How often a station that does not hear the events (its server did not answer at its
    // start, or went since) tries to listen again, without waiting for the server.
    static inline int RelistenMs = 5000;
    // How often, while the events are not heard, the attempt to connect again is looked
    // at (and made again once it failed): the station listens as soon as its server
    // answers, not at the next round.
    static inline int ConnectPollMs = 500;

    // The creation handler: OpenDatabase, with a failure shown in an error box.
    void DataModuleCreate();
    // Starts connecting while the program does other work (see Database::connectInBackground);
    // OpenDatabase then goes on from there. Not for a file that is still to be made.
    void StartOpening();

    // Creates the file when it is missing and no server is configured, connects (a failure
    // is kept quiet here), upgrades the schema, seeds what is missing, loads the rights and
    // listens for the events. Throws DbError when the seeds fail (a connection that could
    // not be made fails there), after rolling back. Returns the connected state.
    bool OpenDatabase();
    // Stops listening, disconnects (stamping the log-off first) and lets messages run.
    void CloseDatabase();
    // Whether the forced log-offs are heard now.
    bool Listening() const { return ZIBEventAlerter1.isRegistered(); }

    // Commits; on failure rolls back and shows the server's message, "Les informations
    // n'ont pas été enregistrées !" and what the window now shows (`after`). Returns
    // whether it committed.
    // A connection lost during the commit call leaves unknown whether the server stored the
    // work: the user is told so, and LastSaveShowsStored() asks the window to show what is
    // stored.
    bool CommitOrRollback(AfterRefusal after = AfterRefusal::StoredShown);
    // Rolls back what is pending (failure paths).
    void Rollback();
    // The unit of the user's action: runs `writes`, then CommitOrRollback. When a statement
    // of `writes` fails (DbError), the user sees the server's message with the same French
    // lines and everything written so far is rolled back, so no later commit can store half
    // of it. Returns whether the save was stored. The action has one unit: another started
    // inside `writes` is a fault of the program (RunUnit). A forced log-off requested while
    // the unit runs is carried out once the user's action has ended, its outcome told.
    // `after` is what the window shows once a refusal is told, for the box to say so.
    bool WriteAndCommit(const std::function<void()> &writes, AfterRefusal after = AfterRefusal::StoredShown);
    // Tells the user what came of a unit run on this connection (RunUnit), as WriteAndCommit
    // does: nothing when it was stored; the server's refusal with the not-saved lines; the
    // unknown fate of a commit; a rule's refusal is thrown again for the window to read.
    // Returns whether it was stored, and notes whether the window must show what is stored.
    // A forced log-off put off by the unit waits for the end of the action (Later::AfterAction).
    bool Tell(const UnitOutcome &outcome, AfterRefusal after = AfterRefusal::StoredShown);
    // Whether the window of the last save that failed must read again what is stored
    // instead of keeping what was typed: its row had been changed or deleted on another
    // station (RowChangedElsewhere), or the connection was lost during the commit, which
    // the server may have carried out or not.
    bool LastSaveShowsStored() const { return m_showStored; }

    // Stamps the end of the user's open log-on rows of this program. False when the
    // database refused (nothing is left pending then).
    bool LogOff(int userId);

    // Handlers.
    void MAIN_DBBeforeDisconnect();
    void ZIBEventAlerter1EventAlert(const QString &eventName, int eventCount);

signals:
    // A forced log-off was requested and the user warned: the main window starts its
    // Disconnect_Timer (3000 ms), then closes as a forced close.
    void DisconnectRequested();

private:
    // Listens again when the events are not heard, and looks for a request missed meanwhile.
    void ListenAgain();
    // Marks this connection as a station of the user, which has `seen` a request or not:
    // a request goes only once every station of the user connected has seen it.
    void MarkStation(bool seen);
    // Deletes the user's requests that no other station of the user still has to see: none
    // is connected that started before a request and has not seen it. A station that stays
    // (`leaving` false) keeps those it has to see itself.
    void DeleteSeenRequests(bool leaving);
    // When this run started, by the server's clock, to the second (the first connection
    // notes it).
    void NoteStart();

    QElapsedTimer m_sinceCreated;   // from the program's start
    QDateTime m_started;            // the server's time at the program's start
    QString m_runToken;             // tells this run's connections from other stations'
    QTimer m_connectPoll;

    bool m_inBeforeDisconnect = false;
    bool m_wantEvents = false;      // between OpenDatabase and CloseDatabase
    bool m_opening = false;         // OpenDatabase registers: no request was missed
    bool m_missedLook = false;      // listening again: a request may have come meanwhile
    bool m_markPending = false;     // the station's mark is still to be set on this connection
    bool m_seen = false;            // this station has seen a request and is leaving
    QTimer m_relisten;
    bool m_showStored = false;
    bool m_loggingOff = false;
    bool m_logOffWaiting = false;  // a forced log-off came during a unit
};

// The data module of the run, created after the main window (nullptr before).
extern TDM *DM;
