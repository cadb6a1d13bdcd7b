#include "kernel/DataModule.h"

#include <optional>
#include "kernel/Clock.h"

#include "kernel/Command.h"

#include "kernel/RestoreRecovery.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "kernel/ServerLocation.h"
#include "kernel/MenuNames.h"
#include "kernel/Messages.h"
#include "kernel/WaitCursor.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "kernel/frmInfos.h"
#include "kernel/schema/Schema.h"

#include <QApplication>
#include <optional>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>
#include <memory>

TDM *DM = nullptr;

namespace {

// This program in T_LOGGING and T_LOG_OFF.
const QString ProgramCode = QStringLiteral("F");

// The longest name Firebird 3 takes for a table.
constexpr int MaxIdentifierLength = 31;

// A server's answer to a second document with a number already taken.
constexpr int DuplicateKeySqlCode = -803;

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

void CheckIdentifier(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!identifier.match(name).hasMatch() || name.size() > MaxIdentifierLength)
        throw DbError(QStringLiteral("Nom d'objet de la base incorrect : ") + name);
}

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

qint64 TDM::NextGeneratorValue(const QString &generator)
{
    CheckIdentifier(generator);
    Query dmQuery(MAIN_DB, QStringLiteral(" SELECT GEN_ID(") + generator + QStringLiteral(", 1) AS NUM FROM  RDB$DATABASE"));
    return dmQuery.open().field(QStringLiteral("NUM")).asInteger();
}

QDateTime TDM::ServerDateTime()
{
    Query dmQuery(MAIN_DB, QStringLiteral("SELECT (CAST('NOW' AS TIMESTAMP)) AS FB_DATE FROM RDB$DATABASE "));
    return dmQuery.open().field(QStringLiteral("FB_DATE")).asDateTime();
}

QString TDM::ServerNow()
{
    Query dmQuery(MAIN_DB, QStringLiteral("SELECT (CAST('NOW' AS TIMESTAMP)) AS FB_DATE FROM RDB$DATABASE "));
    return dmQuery.open().field(QStringLiteral("FB_DATE")).asString();
}

namespace {

// The stored text as a number when it holds digits only, blanks around them aside.
std::optional<qint64> numberIn(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return t.toLongLong();
}

// The highest number any text of at most `width` characters that sorts at or below `text`,
// and not below "0", can hold: once the numbers read down the column's order reach it,
// none further down can be higher. A shorter number sorts apart from the padded ones ("99"
// above "000100"), so each position of the text is looked at: a lower digit there, and
// nines after it; or the number ending there.
qint64 highestNumberAtOrBelow(const QString &text, int width)
{
    width = std::min(width, 18);
    const auto nines = [](int count) {
        qint64 v = 0;
        for (int i = 0; i < count; ++i)
            v = v * 10 + 9;
        return v;
    };
    qint64 highest = numberIn(text).value_or(0);
    qint64 prefix = 0;  // the digits before position i, as a number
    for (int i = 0; i < text.size() && i < width; ++i) {
        const QChar c = text.at(i);
        const int rest = width - i - 1;
        if (c > u'0') {
            const int below = c > u'9' ? 9 : c.digitValue() - 1;
            highest = std::max(highest, (prefix * 10 + below) * (nines(rest) + 1) + nines(rest));
        }
        highest = std::max(highest, prefix);
        if (c < u'0' || c > u'9')
            break;
        prefix = prefix * 10 + c.digitValue();
    }
    return highest;
}

} // namespace

qint64 TDM::NextNumber(const QString &table, const QString &column)
{
    CheckIdentifier(table);
    CheckIdentifier(column);
    // Only numbers count: a stray text stored in the column (typed by an older version)
    // must not stop the numbering. The texts are read down the column's index, highest
    // first, until no text further down can hold a higher number: on a long history that
    // is the first block, not every document. They are read in the writing transaction,
    // which sees the numbers the unit under way has already taken.
    std::optional<qint64> found;
    const auto take = [&found](const QString &text) {
        if (const auto n = numberIn(text); n && (!found || *n > *found))
            found = n;
    };
    const QString from = QStringLiteral(" AS NUM FROM ") + table + QStringLiteral(" WHERE ") + column;
    // Texts below "0" (blanks ahead of a number) are few, if any: all are read.
    DataSet low = Query(MAIN_DB, QStringLiteral("SELECT ") + column + from + QStringLiteral(" < '0'")).open();
    if (low.fieldDef(0).kind == FieldKind::Text)
        for (low.first(); !low.eof(); low.next())
            take(low.field(0).asString());
    // The highest text first, which is enough where the numbers fill the column's width;
    // then large blocks: where the column is wider than its numbers, every text may have to
    // be read.
    int block = 1;
    for (int skip = 0;; skip += block, block = 1000) {
        Query q(MAIN_DB, QStringLiteral("SELECT FIRST %1 SKIP %2 ").arg(block).arg(skip) + column + from
                             + QStringLiteral(" >= '0' ORDER BY ") + column + QStringLiteral(" DESC"));
        DataSet ds = q.open();
        if (ds.isEmpty())
            break;
        if (ds.fieldDef(0).kind != FieldKind::Text)
            return skip == 0 ? ds.field(0).asInteger() + 10 : 1;  // a number column, in the numbers' order
        const int width = ds.fieldDef(0).size;
        for (ds.first(); !ds.eof(); ds.next()) {
            const QString text = ds.field(0).asString();
            take(text);
            if (found && highestNumberAtOrBelow(text, width) <= *found)
                return *found + 10;
        }
        if (ds.recordCount() < block)
            break;
    }
    return found ? *found + 10 : 1;
}

bool IsTakenNumberError(const DbError &e, const QString &column)
{
    return e.sqlCode() == DuplicateKeySqlCode && e.message().contains(u'"' + column.toUpper() + QStringLiteral("\" ="));
}

qint64 TDM::InsertWithNextNumber(const QString &table, const QString &column,
                                 const std::function<void(qint64)> &insert)
{
    for (int attempt = 1;; ++attempt) {
        const qint64 number = NextNumber(table, column);
        try {
            insert(number);
            return number;
        } catch (const DbError &e) {
            // The failed statement changed nothing; another station's document holds the
            // number, and is committed now (the insert waited for it): take the next one.
            // Any other duplicate (an identifier) would fail again with every number.
            if (!IsTakenNumberError(e, column) || attempt >= 20)
                throw;
        }
    }
}

bool TDM::IsMainMenuItem(const QString &name) const
{
    return IsMainMenuName(name);
}

bool TDM::HasWriteAccess(const QString &menuItemName, int userId)
{
    if (!menuItemName.startsWith(QLatin1String("REP")) && !IsMainMenuItem(menuItemName))
        ShowInfo(QStringLiteral("Menu inconnu ... ") + menuItemName);
    if (AllRights)
        return true;
    if (!qSecur.isOpen())
        qSecur = Query(MAIN_DB, QStringLiteral("SELECT * FROM T_SECUR WHERE ID_USER=:ID_USER")).open();
    const QString key = menuItemName.toUpper();
    for (qSecur.first(); !qSecur.eof(); qSecur.next()) {
        if (qSecur.field(QStringLiteral("OBJECT_NAME")).asString() == key
            && qSecur.field(QStringLiteral("ID_USER")).asInteger() == userId)
            return qSecur.field(QStringLiteral("TYPE_ACCES")).asInteger() == 2;
    }
    return true;
}

void TDM::DenyWrite()
{
    ShowMessageBox(QStringLiteral("Alerte de sécurité : Ecriture non autorisée !"), mtError, mbOK);
    // Commands run guarded (kernel/Command.h): this ends the calling action without a
    // further message.
    Abort();
}

bool TDM::LogOff(int userId)
{
    bool done = true;
    {
        WaitCursor wait;
        QDateTime when;
        try {
            when = ServerDateTime();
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
