// The data module: owns the program's one database connection (MAIN_DB) and the services
// every window calls around it — opening and closing, the commit that ends every write,
// generators, document numbers, the server's clock, write rights, the log-off stamp, the
// per-user work tables and the forced log-off that another program requests through the
// "DISCONNECT" event.
//
//   Query q(DM->db(), "UPDATE FCL SET NOM=:NOM WHERE ID_CLIENT=:ID");
//   q.setParam("NOM", name); q.setParam("ID", id);
//   q.exec();                         // a DbError goes to the caller's catch
//   DM->CommitOrRollback();           // commits, or tells the user and rolls back
//   const qint64 id = DM->NextGeneratorValue("GEN_ID_CLIENT");
#pragma once

#include "core/db/DataSet.h"
#include "core/db/Database.h"
#include "core/db/EventAlerter.h"

#include <QDateTime>
#include <QObject>
#include <functional>

class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    Database MAIN_DB;
    EventAlerter ZIBEventAlerter1;   // "DISCONNECT"
    EventAlerter ZIBEventAlerter2;   // "FENT_CS UPDATED", received and ignored
    DataSet qSecur;                  // the write rights of CurrentUserId

    Database &db() { return MAIN_DB; }

    // The connected state noted by the last OpenDatabase (CloseDatabase leaves it).
    bool IsConnected = false;

    // Pauses of the forced log-off warning (tests shorten them).
    static inline int BlinkOnMs = 800;
    static inline int BlinkOffMs = 900;

    // The creation handler: OpenDatabase, with a failure shown in an error box.
    void DataModuleCreate();

    // Creates the file when it is missing and no server is configured, connects (a failure
    // is kept quiet here), upgrades the schema, seeds what is missing, loads the rights and
    // listens for the events. Throws DbError when the seeds fail (a connection that could
    // not be made fails there), after rolling back. Returns the connected state.
    bool OpenDatabase();
    // Stops listening, disconnects (stamping the log-off first) and lets messages run.
    void CloseDatabase();

    // Commits; on failure shows the server's message and "Les informations n'ont pas été
    // enregistrées ! Elles ont été restaurées." and rolls back. Returns whether it committed.
    bool CommitOrRollback();
    // Rolls back what is pending (failure paths).
    void Rollback();

    // The next value of a generator (each call takes one, committed or not).
    qint64 NextGeneratorValue(const QString &generator);
    // The server's date and time as "DD/MM/YYYY HH:MM:SS".
    QString ServerNow();
    QDateTime ServerDateTime();
    // The highest value of `column` in `table` plus 10; 1 for an empty table or a highest
    // value that is no number.
    qint64 NextNumber(const QString &table, const QString &column);
    // Runs `insert` with NextNumber(table, column), and again with a fresh number as long
    // as the server refuses it as a duplicate (another station saved a document with it
    // meanwhile; the document numbers are unique keys). Returns the number used. `insert`
    // must write nothing else before the statement that can collide.
    qint64 InsertWithNextNumber(const QString &table, const QString &column,
                                const std::function<void(qint64 number)> &insert);

    // The write right of `userId` in the windows of a main-menu item. A name that neither
    // starts with "REP" nor names a main-menu item is reported ("Menu inconnu ... ").
    bool HasWriteAccess(const QString &menuItemName, int userId);
    bool IsMainMenuItem(const QString &name) const;
    // Shows "Alerte de sécurité : Ecriture non autorisée !". The caller returns right after:
    // the action ends without any other message.
    void DenyWrite();
    // Stamps the end of the user's open log-on rows of this program. False when the
    // database refused (nothing is left pending then).
    bool LogOff(int userId);

    // The user's work table `prefix` + CurrentUserName (upper case), created with `columns`
    // when missing (and committed, as a new table must be before rows go in), then emptied.
    // Returns its name. Throws DbError when the user name cannot name a table.
    QString PrepareUserWorkTable(const QString &prefix, const QString &columns);
    // The account statement table SIT_TIERS_ + user and the payments register table
    // REG_VRS_ + user, ready and empty.
    QString PrepareStatementTable();
    QString PrepareRegisterTable();
    // The name of the user's work table, or DbError with the reason it cannot be one.
    static QString UserWorkTableName(const QString &prefix, const QString &userName);

    // Handlers.
    void MAIN_DBBeforeDisconnect();
    void ZIBEventAlerter1EventAlert(const QString &eventName, int eventCount);

signals:
    // A forced log-off was requested and the user warned: the main window starts its
    // Disconnect_Timer (3000 ms), then closes as a forced close.
    void DisconnectRequested();

private:
    bool m_inBeforeDisconnect = false;
};

// The data module of the run, created after the main window (nullptr before).
extern TDM *DM;

// Table and column names go into statement text, never user input: refuse anything else.
void CheckIdentifier(const QString &name);
