#include "rules/Numbering.h"

#include "kernel/db/DbError.h"
#include "kernel/db/Query.h"

#include <algorithm>
#include <optional>

namespace {

// A server's answer to a second document with a number already taken.
constexpr int DuplicateKeySqlCode = -803;

} // namespace

qint64 Numbering::NextGeneratorValue(const QString &generator)
{
    CheckIdentifier(generator);
    Query dmQuery(m_db, QStringLiteral(" SELECT GEN_ID(") + generator + QStringLiteral(", 1) AS NUM FROM  RDB$DATABASE"));
    return dmQuery.open().field(QStringLiteral("NUM")).asInteger();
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

qint64 Numbering::NextNumber(const QString &table, const QString &column)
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
    DataSet low = Query(m_db, QStringLiteral("SELECT ") + column + from + QStringLiteral(" < '0'")).open();
    if (low.fieldDef(0).kind == FieldKind::Text)
        for (low.first(); !low.eof(); low.next())
            take(low.field(0).asString());
    // The highest text first, which is enough where the numbers fill the column's width;
    // then large blocks: where the column is wider than its numbers, every text may have to
    // be read.
    int block = 1;
    for (int skip = 0;; skip += block, block = 1000) {
        Query q(m_db, QStringLiteral("SELECT FIRST %1 SKIP %2 ").arg(block).arg(skip) + column + from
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

qint64 Numbering::InsertWithNextNumber(const QString &table, const QString &column,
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
