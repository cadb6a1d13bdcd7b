/*
 * Makes a SELECT resumable after a given row by giving it a total order. The constructor cuts the
 * statement at its outer ORDER BY, resolves each sort term to a column position and appends the
 * key columns as the last terms. From these terms and the values of the last row handed out,
 * after() then writes a second statement that wraps the body and keeps only the later rows. Both
 * statements must sort alike, or rows would be lost or repeated. An order that cannot be resolved
 * to columns throws DbError.
 */
#include "kernel/db/ResumeOrder.h"

#include "kernel/db/DbError.h"
#include "kernel/db/SqlText.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The index past a quoted text or a comment that starts at `i`, or -1.
int skipped(const QString &s, int i)
{
    const QChar c = s.at(i);
    if (c == u'\'' || c == u'"')
        return db::sql::quotedEnd(s, i);
    if (db::sql::startsLineComment(s, i))
        return db::sql::lineCommentEnd(s, i);
    if (db::sql::startsBlockComment(s, i))
        return db::sql::blockCommentEnd(s, i);
    return -1;
}

// True only for the whole word in any case: ORDER_ID and REORDER do not count as ORDER, since the
// characters on both sides must not belong to a name.
bool wordAt(const QString &s, int i, QLatin1String word)
{
    const int end = i + int(word.size());
    return (i == 0 || !isIdentChar(s.at(i - 1))) && end <= s.size()
           && QStringView(s).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0
           && (end == s.size() || !isIdentChar(s.at(end)));
}

// The parts of `s` between its commas outside brackets, quotes and comments.
QStringList splitTopLevel(const QString &s)
{
    // "A, F(B, C) DESC" gives "A" and "F(B, C) DESC": the comma at depth 1 does not cut. An empty
    // text gives one empty part, so the constructor tests for an empty order first.
    QStringList parts;
    int depth = 0;
    int start = 0;
    for (int i = 0; i < s.size();) {
        const int j = skipped(s, i);
        if (j >= 0) {
            i = j;
            continue;
        }
        const QChar c = s.at(i);
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (c == u',' && depth == 0) {
            parts << s.mid(start, i - start).trimmed();
            start = i + 1;
        }
        ++i;
    }
    parts << s.mid(start).trimmed();
    return parts;
}

[[noreturn]] void refuse(const QString &what, const QString &sql)
{
    throw DbError(QStringLiteral("Ordre de lecture impossible à reprendre (%1) :\n%2").arg(what, sql));
}

// The column a term's expression names: a number, or a column's name, qualified or not.
int columnOf(const QString &expression, const QVector<FieldDef> &fields, const QString &sql)
{
    // A number counts the columns from 1, the result from 0: "2" gives 1, while "0" or a number
    // past the last column is refused.
    bool number = false;
    const int n = expression.toInt(&number);
    if (number) {
        if (n < 1 || n > fields.size())
            refuse(expression, sql);
        return n - 1;
    }
    // Only a plain name passes, with at most one qualifier, which is then dropped: F.TOTAL is
    // looked up as TOTAL. An expression such as A + B is refused, and so is a clause left after
    // the last term.
    static const QRegularExpression name(
        QStringLiteral(R"(^(?:(?:[A-Za-z][A-Za-z0-9_$]*|"[^"]+")\s*\.\s*)?([A-Za-z][A-Za-z0-9_$]*|"[^"]+")$)"));
    const QRegularExpressionMatch m = name.match(expression);
    if (!m.hasMatch())
        refuse(expression, sql);
    QString column = m.captured(1);
    const bool quoted = column.startsWith(u'"');
    if (quoted)
        column = column.mid(1, column.size() - 2);
    int found = -1;
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).calculated)
            continue;
        const bool same = quoted ? fields.at(i).name == column
                                 : fields.at(i).name.compare(column, Qt::CaseInsensitive) == 0;
        if (!same)
            continue;
        if (found >= 0)
            refuse(expression, sql);   // two columns of that name: which one the server sorts by is not known here
        found = i;
    }
    if (found < 0)
        refuse(expression, sql);
    return found;
}

} // namespace

// Only an ORDER BY at bracket depth 0 counts, so those of subqueries and window functions stay in
// the body. The scan goes on to the end and the last one found wins. Without one, `body` is the
// whole statement and `order` is empty.
void SplitOrder(const QString &sql, QString *body, QString *order)
{
    int depth = 0;
    int orderAt = -1;
    int orderEnd = -1;
    for (int i = 0; i < sql.size();) {
        const int j = skipped(sql, i);
        if (j >= 0) {
            i = j;
            continue;
        }
        const QChar c = sql.at(i);
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (depth == 0 && wordAt(sql, i, QLatin1String("ORDER"))) {
            int k = i + 5;
            while (k < sql.size() && sql.at(k).isSpace())
                ++k;
            if (wordAt(sql, k, QLatin1String("BY"))) {
                orderAt = i;
                orderEnd = k + 2;
            }
        }
        ++i;
    }
    if (orderAt < 0) {
        *body = sql.trimmed();
        order->clear();
        return;
    }
    *body = sql.left(orderAt).trimmed();
    *order = sql.mid(orderEnd).trimmed();
}

ResumeOrder::ResumeOrder(const QString &sql, const QVector<FieldDef> &fields, const QString &keyFields)
    : m_columns(int(fields.size()))
{
    QString order;
    SplitOrder(sql, &m_body, &order);
    // The lazy first group leaves the direction and the NULLS clause to the later groups: "NAME
    // DESC NULLS FIRST" gives NAME, DESC and FIRST. The dot matches line breaks, so a term may
    // span lines.
    static const QRegularExpression term(
        QStringLiteral(R"(^(.*?)(?:\s+(ASC|ASCENDING|DESC|DESCENDING))?(?:\s+NULLS\s+(FIRST|LAST))?$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (!order.isEmpty()) {
        for (const QString &text : splitTopLevel(order)) {
            const QRegularExpressionMatch m = term.match(text);
            if (!m.hasMatch())
                refuse(text, sql);
            Term t;
            t.column = columnOf(m.captured(1).trimmed(), fields, sql);
            t.descending = m.captured(2).startsWith(u'D', Qt::CaseInsensitive);
            // The engine puts NULLs first in an ascending order and last in a descending one.
            t.nullsLast = m.captured(3).isEmpty() ? t.descending : m.captured(3).toUpper() == QLatin1String("LAST");
            m_terms << t;
        }
    }
    // The key runs the way the order's last term does: an index over the order's columns
    // then the key, in that direction, then hands out the rows in the order without a sort
    // of the whole table, as it would the statement without its key.
    const Term keyWay = m_terms.isEmpty() ? Term{} : m_terms.constLast();
    QStringList keyTerms;
    for (const QString &name : keyFields.split(u';', Qt::SkipEmptyParts)) {
        const int column = columnOf(name.trimmed(), fields, sql);
        // The key is kept both apart and as ordinary terms, so after() needs no special case for
        // it. In the text it goes by position, counted from 1.
        m_key << column;
        m_terms << Term{column, keyWay.descending, keyWay.descending};
        keyTerms << QString::number(column + 1) + (keyWay.descending ? QStringLiteral(" DESC") : QString());
    }
    // Without a key, rows equal on every term could not be told apart, and resuming after one of
    // them would skip the others.
    if (m_key.isEmpty())
        refuse(QStringLiteral("sans clé"), sql);
    // With columns ID and D, key ID and "ORDER BY D DESC", the text ends in "ORDER BY D DESC, 1
    // DESC".
    m_total = m_body + QStringLiteral(" ORDER BY ") + (order.isEmpty() ? QString() : order + QStringLiteral(", "))
              + keyTerms.join(QStringLiteral(", "));
}

// `last` holds the row's values by column position. The parameters are added to `values`, beside
// those the body still names. For C2 descending then C1 descending, after a row with C2 = 50 and
// C1 = 7, the condition keeps rows with C2 below 50 or null, and those with C2 = 50 and C1 below 7
// or null.
QString ResumeOrder::after(const QVector<QVariant> &last, QHash<QString, QVariant> &values) const
{
    const auto column = [](const Term &t) { return QStringLiteral("RESUMED_.C%1").arg(t.column + 1); };
    QStringList alternatives;   // after the last row by the first term, or equal to it there and after it by the next
    QStringList equalSoFar;
    for (int i = 0; i < m_terms.size(); ++i) {
        const Term &t = m_terms.at(i);
        const QString c = column(t);
        const QVariant v = last.value(t.column);
        const bool null = !v.isValid() || v.isNull();
        const QString param = QStringLiteral(":RESUME_AFTER_%1").arg(i + 1);
        if (!null)
            values.insert(param.mid(1), v);
        QString later;
        // After a null that sorts first, every non-null value is later. After one that sorts last,
        // nothing is later by this term, and only the next terms can tell.
        if (null)
            later = t.nullsLast ? QString() : c + QStringLiteral(" IS NOT NULL");
        else {
            later = c + (t.descending ? QStringLiteral(" < ") : QStringLiteral(" > ")) + param;
            // A comparison with NULL is never true, so nulls still to come must be asked for by
            // name; where nulls sort first they are already passed.
            if (t.nullsLast)
                later = QStringLiteral("(") + later + QStringLiteral(" OR ") + c + QStringLiteral(" IS NULL)");
        }
        if (!later.isEmpty())
            alternatives << QStringLiteral("(") + QStringList(equalSoFar + QStringList{later}).join(QStringLiteral(" AND "))
                                + QStringLiteral(")");
        // Added even when the term gave no alternative, because the next terms apply only among
        // rows equal on this one. A null needs IS NULL here, as "=" would match no row.
        equalSoFar << (null ? c + QStringLiteral(" IS NULL") : c + QStringLiteral(" = ") + param);
    }
    // Renaming the columns by position lets the terms reach columns with duplicate names or none.
    // The list must have as many names as the body has columns.
    QStringList columns;
    for (int i = 1; i <= m_columns; ++i)
        columns << QStringLiteral("C%1").arg(i);
    QStringList order;
    // The direction and the place of nulls are written out for each term, so that the sort agrees
    // with the comparisons above.
    for (const Term &t : m_terms)
        order << column(t) + (t.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"))
                     + (t.nullsLast ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST"));
    // No alternative is left when every term was null and sorts nulls last: that row was the end,
    // and "1 = 0" returns nothing.
    return QStringLiteral("SELECT * FROM (") + m_body + QStringLiteral(") RESUMED_ (") + columns.join(QStringLiteral(", "))
           + QStringLiteral(") WHERE ") + (alternatives.isEmpty() ? QStringLiteral("1 = 0") : alternatives.join(QStringLiteral(" OR ")))
           + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
}
