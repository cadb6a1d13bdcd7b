// Private to the data-access layer: the order of a statement read in blocks, made total by
// the key of its rows, and the statement that reads the rows after a given one in that
// order. A cursor lost on the way (a connection made again, a change of the metadata) runs
// the latter: it goes on after the last row it handed out, found by its values rather than
// by reading the rows again from the top, where rows of equal order (a date, a name) may
// come in another sequence.
#pragma once

#include "kernel/db/DataSet.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

class ResumeOrder {
public:
    struct Term {
        int column = 0;           // 0-based among the statement's columns
        bool descending = false;
        bool nullsLast = false;   // the engine's own placement unless the term says
    };

    // `sql`: a SELECT, with or without an ORDER BY at its end; `fields`: its columns;
    // `keyFields`: the columns (";" between them) that tell one row from another. Every
    // term of the order must name one of the columns (by name, qualified or not, or by
    // number): DbError otherwise.
    ResumeOrder(const QString &sql, const QVector<FieldDef> &fields, const QString &keyFields);

    // The statement in its order, then by the key, in the direction of the order's last term.
    QString totalStatement() const { return m_total; }
    // The rows after `last` (a row of the statement) in that order, with the values it binds
    // added to `values`.
    QString after(const QVector<QVariant> &last, QHash<QString, QVariant> &values) const;

    const QVector<Term> &terms() const { return m_terms; }
    const QVector<int> &keyColumns() const { return m_key; }

private:
    QString m_body;           // the statement without its order
    int m_columns = 0;
    QVector<Term> m_terms;    // the statement's order, then the key
    QVector<int> m_key;
    QString m_total;
};

// The statement without its ORDER BY, and the order's text (empty when it has none).
void SplitOrder(const QString &sql, QString *body, QString *order);
