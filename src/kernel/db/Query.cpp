#include "kernel/db/Query.h"

#include "kernel/db/CallWatchdog.h"
#include "kernel/db/Database.h"
#include "kernel/db/DatabaseUses.h"
#include "kernel/db/DbNative.h"
#include "kernel/db/ResumeOrder.h"
#include "kernel/db/SqlText.h"
#include "kernel/db/StatementCache.h"
#include "kernel/db/TimeOfDay.h"

#include <QRegularExpression>
#include <QSet>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

using namespace db::native;

namespace {

constexpr int UTF8_CHARSET = 4;
constexpr int OCTETS_CHARSET = 1;
constexpr int ISC_DATE_BASE = 2400001;  // Julian day of 17 November 1858, Firebird's day 0

// The engine's day number of a date. A date that does not exist (an empty period bound)
// is the first day of the Julian count, before any stored date: a period with no first day
// starts at the beginning.
ISC_DATE engineDay(const QDate &d)
{
    return ISC_DATE((d.isValid() ? d.toJulianDay() : 0) - ISC_DATE_BASE);
}

SqldaPtr newSqlda(int n)
{
    n = qMax(n, 1);
    auto *p = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(n)));
    p->version = SQLDA_VERSION1;
    p->sqln = short(n);
    return SqldaPtr(p);
}

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

int baseType(const XSQLVAR &v)
{
    return v.sqltype & ~1;
}

qint64 readInt(const XSQLVAR &v)
{
    switch (baseType(v)) {
    case SQL_SHORT: { ISC_SHORT x; std::memcpy(&x, v.sqldata, sizeof x); return x; }
    case SQL_LONG: { ISC_LONG x; std::memcpy(&x, v.sqldata, sizeof x); return x; }
    default: { ISC_INT64 x; std::memcpy(&x, v.sqldata, sizeof x); return x; }
    }
}

QTime timeOf(ISC_TIME t)
{
    return QTime::fromMSecsSinceStartOfDay(int(t / 10));
}

QDate dateOf(ISC_DATE d)
{
    return QDate::fromJulianDay(qint64(d) + ISC_DATE_BASE);
}

QByteArray readBlob(Database &db, isc_tr_handle *tr, const ISC_QUAD &id)
{
    ISC_STATUS_ARRAY status;
    return ServerCall::run(db, status, [&] {
        isc_blob_handle blob = 0;
        ISC_QUAD blobId = id;
        isc_open_blob2(status, db.nativeDb(), tr, &blob, &blobId, 0, nullptr);
        check(status);
        QByteArray data;
        char segment[16384];
        for (;;) {
            unsigned short got = 0;
            const ISC_STATUS rc = isc_get_segment(status, &blob, &got, sizeof segment, segment);
            if (rc != 0 && rc != isc_segment)
                break;
            data.append(segment, got);
        }
        const bool ended = status[1] == isc_segstr_eof;
        ISC_STATUS_ARRAY closing;
        isc_close_blob(closing, &blob);
        if (!ended)
            check(status);
        return data;
    });
}

FieldDef fieldDefOf(const XSQLVAR &v)
{
    FieldDef f;
    f.name = QString::fromUtf8(v.aliasname, v.aliasname_length);
    if (f.name.isEmpty())
        f.name = QString::fromUtf8(v.sqlname, v.sqlname_length);
    switch (baseType(v)) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        f.kind = v.sqlscale < 0 ? FieldKind::Numeric : FieldKind::Integer;
        f.scale = -v.sqlscale;
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: f.kind = FieldKind::Float; break;
    case SQL_TYPE_DATE: f.kind = FieldKind::Date; break;
    case SQL_TYPE_TIME: f.kind = FieldKind::Time; break;
    case SQL_TIMESTAMP: f.kind = FieldKind::DateTime; break;
    case SQL_BOOLEAN: f.kind = FieldKind::Boolean; break;
    case SQL_BLOB: f.kind = v.sqlsubtype == 1 ? FieldKind::Text : FieldKind::Binary; break;
    case SQL_TEXT:
    case SQL_VARYING:
        f.kind = (v.sqlsubtype & 0xff) == OCTETS_CHARSET ? FieldKind::Binary : FieldKind::Text;
        // Lengths come in bytes of the connection's character set (UTF8: 4 a character).
        f.size = (v.sqlsubtype & 0xff) == UTF8_CHARSET ? v.sqllen / 4 : v.sqllen;
        break;
    default: f.kind = FieldKind::Binary; break;
    }
    return f;
}

// `tr`: the transaction the row was read in, which its blobs are read in too.
QVariant readValue(Database &db, isc_tr_handle *tr, const XSQLVAR &v)
{
    if ((v.sqltype & 1) && *v.sqlind < 0)
        return {};
    switch (baseType(v)) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        const qint64 x = readInt(v);
        if (v.sqlscale < 0)
            return QVariant::fromValue(Amount::fromScaled(x, -v.sqlscale));
        return QVariant(qlonglong(x));
    }
    case SQL_FLOAT: { float x; std::memcpy(&x, v.sqldata, sizeof x); return double(x); }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: { double x; std::memcpy(&x, v.sqldata, sizeof x); return x; }
    case SQL_TYPE_DATE: { ISC_DATE d; std::memcpy(&d, v.sqldata, sizeof d); return dateOf(d); }
    case SQL_TYPE_TIME: { ISC_TIME t; std::memcpy(&t, v.sqldata, sizeof t); return QVariant::fromValue(TimeOfDay(t)); }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, v.sqldata, sizeof ts);
        return QDateTime(dateOf(ts.timestamp_date), timeOf(ts.timestamp_time));
    }
    case SQL_BOOLEAN: return bool(*reinterpret_cast<const unsigned char *>(v.sqldata));
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, v.sqldata, sizeof id);
        const QByteArray data = readBlob(db, tr, id);
        if (v.sqlsubtype == 1)
            return QString::fromUtf8(data);
        return data;
    }
    case SQL_VARYING: {
        unsigned short len;
        std::memcpy(&len, v.sqldata, sizeof len);
        const QByteArray bytes(v.sqldata + 2, len);
        if ((v.sqlsubtype & 0xff) == OCTETS_CHARSET)
            return bytes;
        return QString::fromUtf8(bytes);
    }
    case SQL_TEXT: {
        QByteArray bytes(v.sqldata, v.sqllen);
        if ((v.sqlsubtype & 0xff) == OCTETS_CHARSET)
            return bytes;
        // CHAR columns come padded with blanks to their full length.
        int n = int(bytes.size());
        while (n > 0 && bytes.at(n - 1) == ' ')
            --n;
        bytes.truncate(n);
        return QString::fromUtf8(bytes);
    }
    default: return {};
    }
}

// Buffers of one described row.
struct RowBuffers {
    std::vector<QByteArray> data;
    std::vector<short> ind;
    void attach(XSQLDA *da)
    {
        data.resize(size_t(da->sqld));
        ind.assign(size_t(da->sqld), 0);
        for (int i = 0; i < da->sqld; ++i) {
            XSQLVAR &v = da->sqlvar[i];
            int size = v.sqllen;
            if (baseType(v) == SQL_VARYING)
                size += 2;
            data[size_t(i)] = QByteArray(qMax(size, 8), '\0');
            v.sqldata = data[size_t(i)].data();
            v.sqlind = &ind[size_t(i)];
            v.sqltype |= 1;  // every column reports NULL through its indicator
        }
    }
};

struct StatementInfo {
    int type = 0;
    qint64 changed = 0;
};

int infoInt(const char *p, int len)
{
    return int(isc_vax_integer(p, short(len)));
}

StatementInfo statementInfo(Database &db, isc_stmt_handle *stmt, bool counts)
{
    StatementInfo info;
    const char items[] = {isc_info_sql_stmt_type, isc_info_sql_records};
    char buffer[256];
    ISC_STATUS_ARRAY status;
    ServerCall::run(db, status, [&] { isc_dsql_sql_info(status, stmt, counts ? 2 : 1, items, sizeof buffer, buffer); });
    check(status);
    const char *p = buffer;
    const char *end = buffer + sizeof buffer;
    while (p < end && *p != isc_info_end) {
        const char item = *p++;
        const int len = infoInt(p, 2);
        p += 2;
        if (item == isc_info_sql_stmt_type) {
            info.type = infoInt(p, len);
        } else if (item == isc_info_sql_records) {
            const char *q = p;
            while (q < p + len && *q != isc_info_end) {
                const char sub = *q++;
                const int sublen = infoInt(q, 2);
                q += 2;
                const int count = infoInt(q, sublen);
                q += sublen;
                if (sub == isc_info_req_insert_count || sub == isc_info_req_update_count
                    || sub == isc_info_req_delete_count)
                    info.changed += count;
            }
        } else if (item == isc_info_truncated) {
            break;
        }
        p += len;
    }
    return info;
}

} // namespace

QString ParseParams(const QString &sql, QStringList *markers)
{
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        int j = -1;
        if (c == u'\'' || c == u'"')
            j = db::sql::quotedEnd(sql, i);
        else if (db::sql::startsLineComment(sql, i))
            j = db::sql::lineCommentEnd(sql, i);
        else if (db::sql::startsBlockComment(sql, i))
            j = db::sql::blockCommentEnd(sql, i);
        if (j >= 0) {
            out += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == u':' && i + 1 < n && isIdentChar(sql.at(i + 1))) {
            int end = i + 1;
            while (end < n && isIdentChar(sql.at(end)))
                ++end;
            markers->append(sql.mid(i + 1, end - i - 1).toUpper());
            out += u'?';
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

Query::Query(Database &db, const QString &sql) : m_db(db)
{
    DatabaseUses::Enter(this, db, sql, DatabaseUses::Statement);
    setSQL(sql);
}

Query::~Query()
{
    release();
    DatabaseUses::Leave(this);
}

void Query::release()
{
    if (!m_prepared)
        return;
    std::unique_ptr<PreparedStatement> p(std::exchange(m_prepared, nullptr));
    if (!DatabaseUses::Alive(this))
        return;  // its handle went with the connection
    m_db.statements().keep(m_db, m_nativeSql, std::move(p));
}

void Query::setSQL(const QString &sql)
{
    release();
    m_sql = sql;
    DatabaseUses::Describe(this, sql);
    m_writes = false;
    m_values.clear();
    m_markers.clear();
    m_names.clear();
    if (m_paramCheck) {
        m_nativeSql = ParseParams(sql, &m_markers).toUtf8();
        for (const QString &m : std::as_const(m_markers))
            if (!m_names.contains(m))
                m_names << m;
    } else {
        m_nativeSql = sql.toUtf8();
    }
}

void Query::setParamCheck(bool on)
{
    if (on == m_paramCheck)
        return;
    m_paramCheck = on;
    const QHash<QString, QVariant> values = m_values;
    setSQL(m_sql);
    m_values = values;
}

bool Query::hasParam(const QString &name) const
{
    return m_names.contains(name.toUpper());
}

void Query::bind(const QString &name, const QVariant &value)
{
    const QString key = name.toUpper();
    if (!m_names.contains(key))
        throw DbError(QStringLiteral("Paramètre inconnu : %1\n%2").arg(name, m_sql));
    m_values.insert(key, value);
}

void Query::clearParams()
{
    m_values.clear();
}

void Query::prepare()
{
    m_db.ensureConnected();
    if (m_prepared && m_prepared->generation == m_db.generation())
        return;
    if (m_prepared) {
        // Prepared on a connection since closed: its handle went with it.
        delete m_prepared;
        m_prepared = nullptr;
    }
    if (std::unique_ptr<PreparedStatement> kept = m_db.statements().take(m_db, m_nativeSql)) {
        m_prepared = kept.release();
        return;
    }
    auto p = std::make_unique<PreparedStatement>();
    p->generation = m_db.generation();
    isc_tr_handle *tr = m_db.nativeTrForRead();
    ISC_STATUS_ARRAY status;
    ServerCall::run(m_db, status, [&] {
        isc_dsql_allocate_statement(status, m_db.nativeDb(), &p->stmt);
        check(status);
        auto dropOnError = [&] {
            ISC_STATUS_ARRAY ignored;
            isc_dsql_free_statement(ignored, &p->stmt, DSQL_drop);
        };
        p->out = newSqlda(16);
        isc_dsql_prepare(status, tr, &p->stmt, 0, m_nativeSql.constData(), 3, p->out.get());
        if (failed(status)) {
            const DbError e = errorOf(status);
            dropOnError();
            throw e;
        }
        if (p->out->sqld > p->out->sqln) {
            p->out = newSqlda(p->out->sqld);
            isc_dsql_describe(status, &p->stmt, 1, p->out.get());
        }
        if (!failed(status)) {
            p->in = newSqlda(16);
            isc_dsql_describe_bind(status, &p->stmt, 1, p->in.get());
            if (!failed(status) && p->in->sqld > p->in->sqln) {
                p->in = newSqlda(p->in->sqld);
                isc_dsql_describe_bind(status, &p->stmt, 1, p->in.get());
            }
        }
        if (failed(status)) {
            const DbError e = errorOf(status);
            dropOnError();
            throw e;
        }
        try {
            p->type = statementInfo(m_db, &p->stmt, false).type;
        } catch (...) {
            dropOnError();
            throw;
        }
    });
    m_prepared = p.release();
}

namespace {

// Every scaled column of the database is declared with 15 digits (DECIMAL(15,2),
// DECIMAL(15,4)), which the server does not enforce: a larger amount would be stored
// beyond what the column promises to every program that reads it. It is refused before
// the statement runs.
void CheckDeclaredDigits(const XSQLVAR &v, Amount amount)
{
    if (baseType(v) != SQL_INT64 || v.sqlscale >= 0 || v.sqlscale < -Amount::Decimals)
        return;
    const int decimals = -v.sqlscale;
    const int wholeDigits = 15 - decimals;
    int64_t limit = Amount::Scale;
    for (int d = 0; d < wholeDigits; ++d)
        limit *= 10;
    const int64_t raw = amount.truncated(decimals).raw();
    if (raw >= limit || raw <= -limit)
        throw DbError(QStringLiteral("Le montant %1 est trop grand pour être enregistré : au plus %2 chiffres avant le point "
                                     "décimal.")
                          .arg(amount.toString())
                          .arg(wholeDigits));
}

// The input row: each marker's value converted to a type the server takes and converts.
struct InputRow {
    SqldaPtr da;
    std::vector<QByteArray> data;
    std::vector<short> ind;

    void build(const XSQLDA *described, const QStringList &markers, const QHash<QString, QVariant> &values)
    {
        const int n = described->sqld;
        da = newSqlda(n);
        da->sqld = short(n);
        data.resize(size_t(n));
        ind.assign(size_t(n), 0);
        for (int i = 0; i < n; ++i) {
            XSQLVAR &v = da->sqlvar[i];
            v = described->sqlvar[i];
            const QVariant value = values.value(markers.value(i));
            setValue(v, size_t(i), value);
            v.sqldata = data[size_t(i)].data();
            v.sqlind = &ind[size_t(i)];
            v.sqltype |= 1;
        }
    }

    template <typename T>
    void put(size_t i, XSQLVAR &v, int type, T x, int scale = 0)
    {
        v.sqltype = short(type);
        v.sqlscale = short(scale);
        v.sqlsubtype = 0;
        v.sqllen = short(sizeof x);
        data[i] = QByteArray(reinterpret_cast<const char *>(&x), sizeof x);
    }

    void setValue(XSQLVAR &v, size_t i, const QVariant &value)
    {
        if (!value.isValid() || value.isNull()) {
            ind[i] = -1;
            int size = v.sqllen + (baseType(v) == SQL_VARYING ? 2 : 0);
            data[i] = QByteArray(qMax(size, 8), '\0');
            return;
        }
        if (value.userType() == qMetaTypeId<Amount>()) {
            const Amount amount = value.value<Amount>();
            CheckDeclaredDigits(v, amount);
            put<ISC_INT64>(i, v, SQL_INT64, amount.raw(), -Amount::Decimals);
            return;
        }
        if (value.userType() == qMetaTypeId<TimeOfDay>()) {
            put<ISC_TIME>(i, v, SQL_TYPE_TIME, ISC_TIME(value.value<TimeOfDay>().ticks()));
            return;
        }
        switch (value.typeId()) {
        case QMetaType::Bool:
            if (baseType(v) == SQL_BOOLEAN)
                put<unsigned char>(i, v, SQL_BOOLEAN, value.toBool() ? 1 : 0);
            else
                put<ISC_INT64>(i, v, SQL_INT64, value.toBool() ? 1 : 0);
            return;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
            put<ISC_INT64>(i, v, SQL_INT64, ISC_INT64(value.toLongLong()));
            return;
        case QMetaType::Double: put<double>(i, v, SQL_DOUBLE, value.toDouble()); return;
        case QMetaType::QDate:
            put<ISC_DATE>(i, v, SQL_TYPE_DATE, engineDay(value.toDate()));
            return;
        case QMetaType::QTime:
            put<ISC_TIME>(i, v, SQL_TYPE_TIME, ISC_TIME(value.toTime().msecsSinceStartOfDay()) * 10);
            return;
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            ISC_TIMESTAMP ts;
            ts.timestamp_date = engineDay(dt.date());
            ts.timestamp_time = ISC_TIME(dt.time().msecsSinceStartOfDay()) * 10;
            put<ISC_TIMESTAMP>(i, v, SQL_TIMESTAMP, ts);
            return;
        }
        case QMetaType::QByteArray: setText(v, i, value.toByteArray(), OCTETS_CHARSET); return;
        default: break;
        }
        const int described = baseType(v);
        const bool textTarget = described == SQL_TEXT || described == SQL_VARYING;
        int charset = textTarget ? (v.sqlsubtype & 0xff) : UTF8_CHARSET;
        if (charset != OCTETS_CHARSET)
            charset = UTF8_CHARSET;
        setText(v, i, value.toString().toUtf8(), charset);
    }

    void setText(XSQLVAR &v, size_t i, const QByteArray &bytes, int charset)
    {
        if (bytes.size() > 32765)
            throw DbError(QStringLiteral("Texte trop long pour un paramètre (%1 octets)").arg(bytes.size()));
        v.sqltype = SQL_TEXT;
        v.sqlsubtype = short(charset);
        v.sqlscale = 0;
        v.sqllen = short(bytes.size());
        data[i] = bytes;
        if (data[i].isEmpty())
            data[i] = QByteArray(1, '\0');  // a buffer even for an empty text
    }
};

} // namespace

namespace {

bool isSelect(const PreparedStatement &p)
{
    return p.type == isc_info_sql_stmt_select;
}

} // namespace

bool Query::mayRunAgainToWrite(const DbError &e)
{
    // A SELECT of a procedure that writes, refused where reads run between units: its
    // writes were undone with it, and it runs again as the write it is.
    if (m_writes || e.gdsCode() != isc_read_only_trans)
        return false;
    m_writes = true;
    return true;
}

isc_tr_handle *Query::transactionFor(const PreparedStatement &p)
{
    if (isSelect(p) && !m_writes)
        return m_db.nativeTrForRead();
    return m_db.nativeWriteTr();
}

qint64 Query::exec()
{
    DatabaseUses::Reach(this);  // throws once the database has ended
    for (int attempt = 0;;) {
        try {
            return execOnce();
        } catch (const DbError &e) {
            if (mayRunAgainToWrite(e))
                continue;
            if (!m_db.recoverFrom(e, attempt++))
                throw;
        }
    }
}

DataSet Query::open()
{
    DatabaseUses::Reach(this);  // throws once the database has ended
    for (int attempt = 0;;) {
        try {
            return openOnce();
        } catch (const DbError &e) {
            if (mayRunAgainToWrite(e))
                continue;
            if (!m_db.recoverFrom(e, attempt++))
                throw;
        }
    }
}

qint64 Query::execOnce()
{
    prepare();
    PreparedStatement &p = *m_prepared;
    ISC_STATUS_ARRAY status;
    if (p.type == isc_info_sql_stmt_ddl) {
        // A kept statement, or the browsing transaction, would hold the objects it reads in use.
        m_db.statements().clear(m_db);
        m_db.releaseBrowsing();
    }
    if (p.type == isc_info_sql_stmt_commit) {
        m_db.commit();
        return 0;
    }
    if (p.type == isc_info_sql_stmt_rollback) {
        m_db.rollback();
        return 0;
    }
    InputRow input;
    input.build(p.in.get(), m_markers, m_values);
    isc_tr_handle *tr = transactionFor(p);
    m_db.countStatementRun();
    if (p.type == isc_info_sql_stmt_exec_procedure) {
        RowBuffers outBuf;
        outBuf.attach(p.out.get());
        ServerCall::run(m_db, status, [&] {
            isc_dsql_execute2(status, tr, &p.stmt, 3, input.da.get(), p.out->sqld ? p.out.get() : nullptr);
        });
    } else {
        ServerCall::run(m_db, status, [&] { isc_dsql_execute(status, tr, &p.stmt, 3, input.da.get()); });
    }
    check(status);
    const bool select = p.type == isc_info_sql_stmt_select || p.type == isc_info_sql_stmt_select_for_upd;
    p.cursorOpen = select;
    if (!isSelect(p) || m_writes)
        m_db.noteWrite();
    const qint64 changed = statementInfo(m_db, &p.stmt, true).changed;
    if (select) {
        ServerCall::run(m_db, status, [&] { isc_dsql_free_statement(status, &p.stmt, DSQL_close); });
        check(status);
        p.cursorOpen = false;
    }
    // Once the statement is wholly done: a watcher that stops the server here stops it
    // between two calls, not inside this one.
    m_db.notifyWrite();
    return changed;
}

namespace {

// What tells a row from the others: its key columns (every column when none is known),
// as one text.
QString RowIdentity(const QVector<QVariant> &row, const QVector<int> &keyColumns)
{
    QString id;
    const auto add = [&](const QVariant &v) {
        if (!v.isValid() || v.isNull())
            id += u'\x1e';
        else if (v.userType() == qMetaTypeId<Amount>())
            id += QString::number(v.value<Amount>().raw());
        else if (v.typeId() == QMetaType::QByteArray)
            id += QString::fromLatin1(v.toByteArray().toHex());
        else if (v.typeId() == QMetaType::Double)
            id += QString::number(v.toDouble(), 'g', 17);
        else
            id += v.toString();
        id += u'\x1f';
    };
    if (keyColumns.isEmpty()) {
        for (const QVariant &v : row)
            add(v);
    } else {
        for (int c : keyColumns)
            add(row.value(c));
    }
    return id;
}

} // namespace

// A data set's way to run its statement again, known to the database while it lives.
struct RerunUse {
    RerunUse(Database &db, const QString &sql) { DatabaseUses::Enter(this, db, sql, DatabaseUses::Rerun); }
    ~RerunUse() { DatabaseUses::Leave(this); }
    RerunUse(const RerunUse &) = delete;
    RerunUse &operator=(const RerunUse &) = delete;
    Database &db() const { return DatabaseUses::Reach(this); }
};

// The rows of a SELECT run in the browsing transaction, fetched on request; its statement
// handle is its own. A connection lost on the way, or a change of the metadata, takes the
// cursor with it: the next fetch runs the statement again, under the reconnect rules of
// every statement, and goes on after the last row it handed out. A cursor given its key
// when it opens reads in its order made total by that key, and runs again only for the
// rows after the last one in that order, found by its values. Otherwise the statement runs
// again from the top and the place is found again by the key set later (the whole row
// when none): counting the rows would not do, another station may have added or deleted
// rows above it meanwhile. Rows added above the place are left out either way, as they
// were before; a row handed out already never comes twice.
class StatementCursor : public RowSource, public OpenCursor {
public:
    StatementCursor(Database &db, QString sql, bool paramCheck, QHash<QString, QVariant> values)
        : m_db(db), m_sql(std::move(sql)), m_paramCheck(paramCheck), m_values(std::move(values))
    {
        DatabaseUses::Enter(this, db, m_sql, DatabaseUses::Statement);
    }
    ~StatementCursor() override
    {
        finish();
        DatabaseUses::Leave(this);
    }

    // Reads in the statement's order then by `keyFields` from now on; the columns of its rows.
    QVector<FieldDef> orderByKey(const QString &keyFields)
    {
        Query q(m_db, m_sql);
        q.setParamCheck(m_paramCheck);
        q.prepare();
        QVector<FieldDef> fields;
        for (int i = 0; i < q.m_prepared->out->sqld; ++i)
            fields.append(fieldDefOf(q.m_prepared->out->sqlvar[i]));
        m_order = std::make_unique<ResumeOrder>(m_sql, fields, keyFields);
        m_keyColumns = m_order->keyColumns();
        return fields;
    }

    // Runs the statement; the fields of its rows.
    QVector<FieldDef> execute() { return execute(m_order ? m_order->totalStatement() : m_sql, m_values); }

    bool fetch(QVector<QVector<QVariant>> &rows, int count) override
    {
        DatabaseUses::Reach(this);  // throws once the database has ended
        for (int attempt = 0;; ++attempt) {
            try {
                return fetchOnce(rows, count);
            } catch (const DbError &e) {
                finish();
                if (!m_db.recoverFrom(e, attempt))
                    throw;
                m_lost = true;
            }
        }
    }

    void setKeyColumns(const QVector<int> &columns, const QVector<QVector<QVariant>> &handed) override
    {
        if (!m_order)
            m_keyColumns = columns;
        m_handedIds.clear();
        for (const QVector<QVariant> &row : handed)
            m_handedIds.insert(RowIdentity(row, m_keyColumns));
        m_lastId = handed.isEmpty() ? QString() : RowIdentity(handed.constLast(), m_keyColumns);
        m_last = handed.isEmpty() ? QVector<QVariant>() : handed.constLast();
    }

    void setAside() override
    {
        if (!m_p)
            return;
        finish();
        m_lost = true;
    }

    void connectionGone() override
    {
        // Its handle went with the connection.
        if (m_p)
            m_p->stmt = 0;
        finish();
        m_lost = true;
    }

private:
    QVector<FieldDef> execute(const QString &sql, const QHash<QString, QVariant> &values)
    {
        Query q(m_db, sql);
        q.setParamCheck(m_paramCheck);
        q.m_values = values;
        q.prepare();
        PreparedStatement &p = *q.m_prepared;
        QVector<FieldDef> fields;
        for (int i = 0; i < p.out->sqld; ++i)
            fields.append(fieldDefOf(p.out->sqlvar[i]));
        InputRow input;
        input.build(p.in.get(), q.m_markers, q.m_values);
        ISC_STATUS_ARRAY status;
        isc_tr_handle *tr = m_db.nativeReadTr();
        m_db.countStatementRun();
        ServerCall::run(m_db, status, [&] { isc_dsql_execute(status, tr, &p.stmt, 3, input.da.get()); });
        check(status);
        m_p = std::exchange(q.m_prepared, nullptr);  // the cursor's now
        m_out.attach(m_p->out.get());
        m_db.addOpenCursor(this);
        return fields;
    }

    // Runs the statement again for the rows still to hand out.
    void runAgain()
    {
        m_ranAgain = true;
        if (m_order && !m_last.isEmpty()) {
            QHash<QString, QVariant> values = m_values;
            execute(m_order->after(m_last, values), values);
            return;
        }
        execute();
        if (!m_order)
            findPlaceAgain();
    }

    bool fetchOnce(QVector<QVector<QVariant>> &rows, int count)
    {
        if (m_lost) {
            runAgain();
            m_lost = false;
        }
        while (count > 0 && !m_waiting.isEmpty()) {
            hand(rows, m_waiting.takeFirst());
            --count;
        }
        // The block is read on the connection's thread, each fetch watched on its own: one
        // hand-over for the block, not one a row.
        auto read = [&] {
            while (count > 0 && m_p) {
                QVector<QVariant> row;
                if (!fetchRow(row))
                    break;
                if (m_ranAgain && m_handedIds.contains(RowIdentity(row, m_keyColumns)))
                    continue;   // moved down past the place: handed out already
                hand(rows, std::move(row));
                --count;
            }
        };
        m_db.handOver(WorkRef(read));
        return m_p != nullptr || !m_waiting.isEmpty();
    }

    void hand(QVector<QVector<QVariant>> &rows, QVector<QVariant> row)
    {
        m_lastId = RowIdentity(row, m_keyColumns);
        m_handedIds.insert(m_lastId);
        if (m_order)
            m_last = row;
        rows.append(std::move(row));
    }

    // Reads the statement run again up to the last row handed out. When that row is gone,
    // the place is after the last of the rows handed out that is still there: the rows
    // read after it wait to be handed out.
    void findPlaceAgain()
    {
        m_waiting.clear();
        if (m_lastId.isNull())
            return;
        QVector<QVector<QVariant>> afterLastSeen;
        while (m_p) {
            QVector<QVariant> row;
            if (!fetchRow(row))
                break;
            const QString id = RowIdentity(row, m_keyColumns);
            if (id == m_lastId)
                return;
            if (m_handedIds.contains(id))
                afterLastSeen.clear();
            else
                afterLastSeen.append(std::move(row));
        }
        m_waiting = std::move(afterLastSeen);
    }

    // False at the end (the statement is then dropped); throws on a failed fetch.
    bool fetchRow(QVector<QVariant> &row)
    {
        ISC_STATUS_ARRAY status;
        const ISC_STATUS rc =
            ServerCall::run(m_db, status, [&] { return isc_dsql_fetch(status, &m_p->stmt, 3, m_p->out.get()); });
        if (rc == 100) {
            finish();
            return false;
        }
        check(status);
        row.clear();
        row.reserve(m_p->out->sqld);
        for (int i = 0; i < m_p->out->sqld; ++i)
            row.append(readValue(m_db, m_db.nativeReadTr(), m_p->out->sqlvar[i]));
        m_db.countFetchedRow();
        return true;
    }

    void finish()
    {
        if (!m_p)
            return;
        if (DatabaseUses::Alive(this)) {
            m_db.removeOpenCursor(this);
            FreePreparedStatement(m_db, *m_p);
        }
        delete m_p;
        m_p = nullptr;
    }

    Database &m_db;
    QString m_sql;
    bool m_paramCheck;
    QHash<QString, QVariant> m_values;
    std::unique_ptr<ResumeOrder> m_order;   // the total order, when the key was given at the opening
    PreparedStatement *m_p = nullptr;
    RowBuffers m_out;
    QVector<int> m_keyColumns;          // none known: the whole row tells
    QSet<QString> m_handedIds;          // every row handed out so far
    QString m_lastId;                   // the last of them; null before the first
    QVector<QVariant> m_last;           // its values, with a total order
    QVector<QVector<QVariant>> m_waiting;      // found after the place, still to hand out
    bool m_lost = false;   // to run again before the next fetch
    bool m_ranAgain = false;
};

DataSet Query::openInBlocks(int rowsPerBlock)
{
    return openInBlocks(QString(), rowsPerBlock);
}

DataSet Query::openInBlocks(const QString &keyFields, int rowsPerBlock)
{
    DatabaseUses::Reach(this);  // throws once the database has ended
    for (int attempt = 0;; ++attempt) {
        try {
            return openInBlocksOnce(keyFields, rowsPerBlock);
        } catch (const DbError &e) {
            if (!m_db.recoverFrom(e, attempt))
                throw;
        }
    }
}

DataSet Query::openInBlocksOnce(const QString &keyFields, int rowsPerBlock)
{
    prepare();
    if (m_prepared->type != isc_info_sql_stmt_select && m_prepared->type != isc_info_sql_stmt_select_for_upd)
        return openOnce();
    release();  // kept prepared, for the cursor to take
    auto cursor = std::make_shared<StatementCursor>(m_db, m_sql, m_paramCheck, m_values);
    if (!keyFields.isEmpty())
        cursor->orderByKey(keyFields);
    QVector<FieldDef> fields = cursor->execute();
    DataSet ds(fields, cursor, rowsPerBlock);
    if (!keyFields.isEmpty())
        ds.setKeyFields(keyFields);
    ds.setRequery([use = std::make_shared<RerunUse>(m_db, m_sql), sql = m_sql, check = m_paramCheck, values = m_values,
                   keyFields, rowsPerBlock] {
        Query again(use->db(), sql);
        again.setParamCheck(check);
        again.m_values = values;
        return again.openInBlocks(keyFields, rowsPerBlock);
    });
    return ds;
}

DataSet Query::openOnce()
{
    prepare();
    PreparedStatement &p = *m_prepared;
    const bool select = p.type == isc_info_sql_stmt_select || p.type == isc_info_sql_stmt_select_for_upd;
    if (!select && p.type != isc_info_sql_stmt_exec_procedure)
        throw DbError(QStringLiteral("La requête ne renvoie aucun résultat :\n") + m_sql);

    InputRow input;
    input.build(p.in.get(), m_markers, m_values);
    RowBuffers outBuf;
    outBuf.attach(p.out.get());
    QVector<FieldDef> fields;
    for (int i = 0; i < p.out->sqld; ++i)
        fields.append(fieldDefOf(p.out->sqlvar[i]));

    QVector<QVector<QVariant>> rows;
    ISC_STATUS_ARRAY status;
    isc_tr_handle *tr = transactionFor(p);
    auto readRow = [&] {
        QVector<QVariant> row;
        row.reserve(p.out->sqld);
        for (int i = 0; i < p.out->sqld; ++i)
            row.append(readValue(m_db, tr, p.out->sqlvar[i]));
        rows.append(std::move(row));
        m_db.countFetchedRow();
    };
    m_db.countStatementRun();
    if (select) {
        // Read whole on the connection's thread, each call watched on its own: one hand-over
        // for the read, not one a row.
        auto read = [&] {
            ServerCall::run(m_db, status, [&] { isc_dsql_execute(status, tr, &p.stmt, 3, input.da.get()); });
            check(status);
            p.cursorOpen = true;
            try {
                for (;;) {
                    const ISC_STATUS rc =
                        ServerCall::run(m_db, status, [&] { return isc_dsql_fetch(status, &p.stmt, 3, p.out.get()); });
                    if (rc == 100)
                        break;
                    check(status);
                    readRow();
                }
            } catch (...) {
                ISC_STATUS_ARRAY ignored;
                ServerCall::run(m_db, ignored, [&] { isc_dsql_free_statement(ignored, &p.stmt, DSQL_close); });
                throw;
            }
            ServerCall::run(m_db, status, [&] { isc_dsql_free_statement(status, &p.stmt, DSQL_close); });
            check(status);
        };
        m_db.handOver(WorkRef(read));
        p.cursorOpen = false;
        if (m_writes)
            m_db.noteWrite();
    } else {
        ServerCall::run(m_db, status, [&] {
            isc_dsql_execute2(status, tr, &p.stmt, 3, input.da.get(), p.out->sqld ? p.out.get() : nullptr);
        });
        check(status);
        m_db.noteWrite();  // INSERT ... RETURNING, EXECUTE PROCEDURE
        if (p.out->sqld)
            readRow();
    }

    DataSet ds(fields, std::move(rows));
    ds.first();
    ds.setRequery([use = std::make_shared<RerunUse>(m_db, m_sql), sql = m_sql, check = m_paramCheck, values = m_values] {
        Query again(use->db(), sql);
        again.setParamCheck(check);
        again.m_values = values;
        return again.open();
    });
    return ds;
}

void CheckIdentifier(const QString &name)
{
    // The longest name Firebird 3 takes for a table.
    constexpr int MaxIdentifierLength = 31;
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!identifier.match(name).hasMatch() || name.size() > MaxIdentifierLength)
        throw DbError(QStringLiteral("Nom d'objet de la base incorrect : ") + name);
}
