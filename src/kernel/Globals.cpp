/*
 * Holds the process-wide values with their state before start-up, puts them back on request, and
 * takes server addresses and database paths apart. ResetGlobals repeats the initial values by
 * hand, so a new variable or a changed default must be entered in both places. The path functions
 * read ServerAddress, DbPath and ServerOnThisMachine at each call and so need these set
 * beforehand.
 */
#include "kernel/Globals.h"
#include "kernel/ServerLocation.h"

#include <QList>

QString AppPath;
QString DataDir;
QString TempDir;
QString AppTitle;
QString IniFileName;
int ExerciseYear = 0;

bool NetworkMode = false;
QString DbWorkDir;
QString ServerAddress;
QString DbPath;
QString DbUser = QStringLiteral("SYSDBA");
QString DbPassword = QStringLiteral("fuelgauge");
QString DbFileName = QStringLiteral("Tarvik_DB.DAT");
QString DbProtocol = QStringLiteral("firebird-2.5");
QString LocalAddress;
QStringList LocalAddresses;
bool ServerOnThisMachine = false;

QString CurrentUserName = QStringLiteral("MANAGER");
int CurrentUserId = 0;
bool AllRights = false;

int DecimalsCount = 2;

bool CanDeletePayments = true;
bool CanModifyDocuments = true;
bool CanDeleteDocuments = true;
bool CanEditSupplierPayments = true;
bool AmountsIncludeMtTh = true;
bool PrintHorizontalRules = true;
bool PrintVerticalRules = true;
bool PrintReceiptBalances = true;
bool ForcedClose = false;

QString StampFormula;
int StampDecimals = 2;

TCompanyHeader CompanyHeader;

const QStringList DayNames = {
    QStringLiteral("Lundi"), QStringLiteral("Mardi"), QStringLiteral("Mercredi"), QStringLiteral("Jeudi"),
    QStringLiteral("Vendredi"), QStringLiteral("Samedi"), QStringLiteral("Dimanche")};

// The spaced letters are part of the text: PeriodCaption prints March as "M A R S".
const QStringList MonthNames = {
    QStringLiteral("Janvier"), QStringLiteral("Fevrier"), QStringLiteral("M a r s"), QStringLiteral("A v r i l"),
    QStringLiteral("M a i"), QStringLiteral("J u i n"), QStringLiteral("Juillet"), QStringLiteral("A o u t"),
    QStringLiteral("Septembre"), QStringLiteral("Octobre"), QStringLiteral("Novembre"), QStringLiteral("Decembre")};

const QStringList PaymentModeNames = {
    QStringLiteral("Espèce"), QStringLiteral("Chèque"), QStringLiteral("Terme"), QStringLiteral("Virement"),
    QStringLiteral("Versement")};

const QStringList ShiftNames = {
    QStringLiteral("Brigade 1 - (Soir)"), QStringLiteral("Brigade 2 - (Nuit)"), QStringLiteral("Brigade 3 - (Matin) ")};

namespace {

// A local static is built on first use, so another file can register from its own static
// initialisation, whatever order the files are initialised in.
QList<void (*)()> &resetsAbove()
{
    static QList<void (*)()> resets;
    return resets;
}

} // namespace

void ResetGlobals()
{
    AppPath.clear();
    DataDir.clear();
    TempDir.clear();
    AppTitle.clear();
    IniFileName.clear();
    ExerciseYear = 0;
    NetworkMode = false;
    DbWorkDir.clear();
    ServerAddress.clear();
    DbPath.clear();
    DbUser = QStringLiteral("SYSDBA");
    DbPassword = QStringLiteral("fuelgauge");
    DbFileName = QStringLiteral("Tarvik_DB.DAT");
    DbProtocol = QStringLiteral("firebird-2.5");
    LocalAddress.clear();
    LocalAddresses.clear();
    ServerOnThisMachine = false;
    CurrentUserName = QStringLiteral("MANAGER");
    CurrentUserId = 0;
    AllRights = false;
    DecimalsCount = 2;
    CanDeletePayments = CanModifyDocuments = CanDeleteDocuments = CanEditSupplierPayments = true;
    AmountsIncludeMtTh = true;
    PrintHorizontalRules = PrintVerticalRules = PrintReceiptBalances = true;
    ForcedClose = false;
    StampFormula.clear();
    StampDecimals = 2;
    CompanyHeader = TCompanyHeader();
    // These run last, when the values above are already back. The list itself is kept, so one
    // registration serves every later reset, and a function registered twice runs twice.
    for (auto reset : resetsAbove())
        reset();
}

void AlsoOnResetGlobals(void (*reset)())
{
    resetsAbove().append(reset);
}

QString ServerHost(const QString &address)
{
    return address.section(u'/', 0, 0).trimmed();
}

// Everything after the first "/" is the port: "srv/3051" gives "3051", and "srv" gives an empty
// text.
QString ServerPort(const QString &address)
{
    return address.contains(u'/') ? address.section(u'/', 1).trimmed() : QString();
}

namespace {

// "host:" or "host/port:" at the head of a server path.
qsizetype serverHeadLength(const QString &path)
{
    if (ServerAddress.isEmpty())
        return 0;
    const qsizetype colon = path.indexOf(u':');
    // A colon at index 1 is a drive letter, as in "C:/Data", not a host. For "srv/3051:C:/Data"
    // the first colon is at 8, so the head is 9 characters long.
    return colon > 1 ? colon + 1 : 0;
}

} // namespace

// Gives the database file as a local path: DbPath itself without a server, DbPath without its head
// when the server runs here, and an empty text when it runs elsewhere.
QString DbFileOnThisMachine()
{
    if (ServerAddress.isEmpty())
        return DbPath;
    if (!ServerOnThisMachine)
        return {};
    return DbPath.mid(serverHeadLength(DbPath));
}

QString LocalServiceManager()
{
    if (!ServerOnThisMachine)
        return {};
    // Keeping the head reaches the same host and port as the database: "srv/3051:" gives
    // "srv/3051:service_mgr".
    return DbPath.left(serverHeadLength(DbPath)) + QStringLiteral("service_mgr");
}
