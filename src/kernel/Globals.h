// The shared start-up values: set once while the program starts (see StartUp.cpp and
// TfrmMain::FormCreate) and read by the windows of every subsystem.
#pragma once

#include "kernel/Amount.h"

#include <QString>
#include <QStringList>

// Folders and files. Paths keep their trailing "/".
extern QString AppPath;      // folder of the executable (or of TARVIK_HOME)
extern QString DataDir;      // AppPath + "Data/"
extern QString TempDir;      // AppPath + "Temp/"
extern QString AppTitle;     // executable name + " v. " + its four-part version
extern QString IniFileName;  // AppPath + "Tarvik.INI"

extern int ExerciseYear;     // calendar year at start-up

// Database access.
extern bool NetworkMode;         // installation setting, see NetworkModeFileName
extern QString DbWorkDir;
extern QString ServerAddress;
extern QString DbPath;
extern QString DbUser;           // "SYSDBA"
extern QString DbPassword;
extern QString DbFileName;       // "Tarvik_DB.DAT"
extern QString DbProtocol;
extern QString LocalAddress;     // first IPv4 address of this machine, empty when none
extern QStringList LocalAddresses;  // every address of this machine's interfaces

// The user.
extern QString CurrentUserName;  // PARAM/USERID, "MANAGER" by default
extern int CurrentUserId;        // 0 for the whole run
extern bool AllRights;           // false for the whole run

// Display.
extern int DecimalsCount;        // decimals of displayed amounts

// Option flags, all set at start-up.
extern bool CanDeletePayments;
extern bool CanModifyDocuments;
extern bool CanDeleteDocuments;
extern bool CanEditSupplierPayments;
extern bool AmountsIncludeMtTh;
extern bool PrintHorizontalRules;
extern bool PrintVerticalRules;
extern bool PrintReceiptBalances;
extern bool ForcedClose;         // set by a forced log-off

extern QString StampFormula;     // empty: no stamp duty
extern int StampDecimals;

// The company's own particulars, one text per column of its row, printed on report
// headers. The identity values keep their printed prefixes (such as "R.C : ").
struct TCompanyHeader {
    QString STATUT;     // company name
    QString ACTIVITE;
    QString CAPITAL;
    QString RC;
    QString RIB;
    QString MF;
    QString AI;
    QString NIS;
    QString ADR;
    QString ADR_SIEGE;
    QString VILLE;
    QString TEL;
    QString MOB;
    QString FAX;
    QString EMAIL;
    QString WEB;
};
extern TCompanyHeader CompanyHeader;

// Name tables.
extern const QStringList DayNames;          // Monday first
extern const QStringList MonthNames;        // January first
extern const QStringList PaymentModeNames;  // by payment mode 0 to 4
extern const QStringList ShiftNames;        // by shift 1 to 3 (index 0 is shift 1)

// Fixed texts.
inline constexpr const char *ApplicationTitle = "Gestion de la station service";
inline constexpr const char *NetworkModeFileName = "Tarvik.NET";  // beside the executable: network mode

// Puts every shared value back to what it is before start-up (tests start the program
// several times in one process), those of the floors above that registered theirs too.
void ResetGlobals();
// Adds `reset` to what ResetGlobals runs: a floor above keeps shared values of its own (the
// colours of the edit controls) and registers from its own file how they are put back.
void AlsoOnResetGlobals(void (*reset)());
