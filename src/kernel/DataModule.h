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
//   DM->WriteAndCommit([&] { q1.exec(); q2.exec(); });   // all of it or nothing
//   const qint64 id = DM->NextGeneratorValue("GEN_ID_CLIENT");
#pragma once

#include "kernel/db/DataSet.h"
#include "kernel/db/Database.h"
#include "kernel/db/EventAlerter.h"

#include <QDateTime>
#include <QVector>
#include <QObject>
#include <functional>

class QTableView;

// FuelStockAt for every day of a period, in order: one whole-history sum for the first
// day, then each day's movements added (a month's stock sheet asks for 30 days).
class FuelStockByDay {
public:
    // Days first..last (last may equal first).
    FuelStockByDay(int fuelId, const QDate &first, const QDate &last);
    // The stock at the end of `day`, one of the period's days.
    qint64 at(const QDate &day) const;

private:
    QDate m_first;
    QVector<qint64> m_stocks;
};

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

    // Commits; on failure rolls back and shows the server's message and "Les informations
    // n'ont pas été enregistrées ! Elles ont été restaurées.". Returns whether it committed.
    // A connection lost during the commit call leaves unknown whether the server stored the
    // work: the user is told so, and LastSaveShowsStored() asks the window to show what is
    // stored.
    bool CommitOrRollback();
    // Rolls back what is pending (failure paths).
    void Rollback();
    // One save: runs `writes`, then CommitOrRollback. When a statement of `writes` fails
    // (DbError), the user sees the server's message with the same French lines and
    // everything written so far is rolled back, so no later commit can store half of it.
    // Returns whether the save was stored.
    // Called again inside `writes`, it only runs its own writes: the outermost one commits
    // them all as one unit, and a failure anywhere rolls the whole unit back.
    bool WriteAndCommit(const std::function<void()> &writes);
    // Whether the window of the last save that failed must read again what is stored
    // instead of keeping what was typed: its row had been changed or deleted on another
    // station (RowChangedElsewhere), or the connection was lost during the commit, which
    // the server may have carried out or not.
    bool LastSaveShowsStored() const { return m_showStored; }

    // The next value of a generator (each call takes one, committed or not).
    qint64 NextGeneratorValue(const QString &generator);
    // The server's date and time as "DD/MM/YYYY HH:MM:SS".
    QString ServerNow();
    QDateTime ServerDateTime();
    // The highest numeric value of `column` in `table` plus 10; 1 when the table holds no
    // numeric value there. Values that are not all digits are left out.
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
    // Shows "Alerte de sécurité : Ecriture non autorisée !" and ends the calling command
    // silently (AbortCommand, caught by the command guard).
    [[noreturn]] void DenyWrite();
    // Stamps the end of the user's open log-on rows of this program. False when the
    // database refused (nothing is left pending then).
    bool LogOff(int userId);

    // Handlers.
    void MAIN_DBBeforeDisconnect();
    void ZIBEventAlerter1EventAlert(const QString &eventName, int eventCount);

    // Lookups, balances and stock at a date
    // Read-only services over the reference rows and the documents. Labels give "???"
    // ("????" where said) for a missing row and empty text for a NULL column. A null date
    // (or 30/12/1899) stands for "none"; the balances and stocks take 31/12 of ExerciseYear
    // for it.
    QString TaxLabel(int id);
    QString MeterLabel(int id);
    QString FuelLabel(int id);
    QString FuelTypeLabel(int id);
    QString VoucherKindLabel(int id);
    QString AttendantName(int id);
    QString AttendantNameOrEmpty(int id);        // empty text for a missing attendant
    QString TermAccountLabel(int id);            // "????" when missing
    QString ArticleDesignation(int id);          // "????" when missing
    // "first - second", or the first attendant's name alone when the group has one.
    QString AttendantGroupLabel(int id);
    // The fuel of the meter's tank; -1 when the meter or its tank is missing.
    int FuelOfMeter(int meterId);
    // The price before tax; 0 when the fuel is missing or has no price.
    Amount FuelSalePrice(int fuelId);
    // Opening balance plus documents minus payments dated strictly before the moment; a
    // time of 00:00:00 (or a null one) means 23:59:59.
    Amount ClientBalanceAt(int clientId, const QDate &date, const QTime &time);
    Amount SupplierBalanceAt(int supplierId, const QDate &date, const QTime &time);
    // The total of the partner's documents dated on or before the day.
    Amount ClientTurnoverTo(int clientId, const QDate &date);
    Amount SupplierTurnoverTo(int supplierId, const QDate &date);
    // Whole litres at the end of the day from adjustments, purchases and meter sales.
    qint64 FuelStockAt(int fuelId, const QDate &date);
    // The readings (I) of the meters of the fuel :ID_CARB, a FROM clause: joined from the
    // fuel's few meters (each once, as an IN would count them), so that the readings are
    // reached through their meter's index rather than read whole.
    static const QString FuelReadings;
    // FuelStockAt plus the fuel's opening stock rows.
    qint64 FuelStockWithOpening(int fuelId, const QDate &date);
    // Whether a document line or a stock adjustment still names the article (asked before
    // deleting it).
    bool IsFuelReferenced(int articleId);

    // Grid layouts
    // Each user's columns of a grid (order, titles, widths, alignment, colours, fonts),
    // kept in T_GRID under the user's name and the grid's objectName, both in upper case.
    // The grid's model is a DataSetModel; GridFieldNames/GridFieldTitles carry the choice.
    bool HasGridLayout(const QString &user, const QTableView *grid);
    // Applies the stored layout and refills the shared lists; no stored row leaves the
    // grid (and the lists, emptied) as they are.
    void LoadGridLayout(const QString &user, QTableView *grid);
    // Replaces the stored layout by the grid's visible columns.
    void SaveGridLayout(const QString &user, const QTableView *grid);
    // Replaces the stored layout by the fields of the shared lists (nothing when empty).
    void SaveGridLayoutFromLists(const QString &user, const QTableView *grid);

signals:
    // A forced log-off was requested and the user warned: the main window starts its
    // Disconnect_Timer (3000 ms), then closes as a forced close.
    void DisconnectRequested();

private:
    bool m_inBeforeDisconnect = false;
    int m_unitDepth = 0;
    bool m_showStored = false;
    bool m_loggingOff = false;
};

// The data module of the run, created after the main window (nullptr before).
extern TDM *DM;

class DbError;
// Whether the server refused a statement for a value of `column` another row holds (a
// document number another station stored first).
bool IsTakenNumberError(const DbError &e, const QString &column);

// Table and column names go into statement text, never user input: refuse anything else.
void CheckIdentifier(const QString &name);
