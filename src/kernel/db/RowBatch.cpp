/*
 * Gathers rows in m_pending and sends them as one EXECUTE BLOCK once add() has a full block, whose
 * statement is built once and reused. flush() builds a shorter block for the remainder. Both go
 * through run(), which binds by the names blockSql() wrote, so the two must number rows and
 * columns alike. Destruction sends nothing: flush() has to come last.
 */
#include "kernel/db/RowBatch.h"

#include "kernel/db/DbError.h"
#include "kernel/db/Query.h"

RowBatch::RowBatch(Database &db, const QString &table, const QStringList &columns, int rowsPerBlock)
    : m_db(db), m_table(table), m_columns(columns), m_rowsPerBlock(std::max(1, rowsPerBlock))
{
}

// Defined here because destroying m_full needs the complete Query type, which the header only
// declares.
RowBatch::~RowBatch() = default;

// Two rows of two columns give the inputs R0_0, R0_1, R1_0, R1_1 and two INSERTs in the body.
QString RowBatch::blockSql(int rows) const
{
    QStringList inputs, inserts;
    const QString columns = m_columns.join(QStringLiteral(", "));
    for (int r = 0; r < rows; ++r) {
        QStringList names;
        for (int c = 0; c < m_columns.size(); ++c) {
            const QString name = QStringLiteral("R%1_%2").arg(r).arg(c);
            inputs << name + QStringLiteral(" TYPE OF COLUMN ") + m_table + u'.' + m_columns[c] + QStringLiteral(" = :") + name;
            // In the block's body a variable is ":" and its quoted name, which the
            // statement's own parameters (":NAME") leave alone.
            names << QStringLiteral(":\"") + name + u'"';
        }
        inserts << QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" (") + columns + QStringLiteral(") VALUES (")
                       + names.join(QStringLiteral(", ")) + QStringLiteral(");");
    }
    return QStringLiteral("EXECUTE BLOCK (") + inputs.join(QStringLiteral(", ")) + QStringLiteral(") AS BEGIN ")
           + inserts.join(u' ') + QStringLiteral(" END");
}

void RowBatch::add(const QVariantList &values)
{
    // run() indexes each row up to the column count, so a row of another length must not enter
    // m_pending.
    if (values.size() != m_columns.size())
        throw DbError(QStringLiteral("%1 valeurs pour %2 colonnes de %3").arg(values.size()).arg(m_columns.size()).arg(m_table));
    m_pending.append(values);
    if (m_pending.size() == m_rowsPerBlock) {
        if (!m_full)
            m_full = std::make_unique<Query>(m_db, blockSql(m_rowsPerBlock));
        run(*m_full, m_rowsPerBlock);
    }
}

void RowBatch::flush()
{
    if (m_pending.isEmpty())
        return;
    Query q(m_db, blockSql(int(m_pending.size())));
    run(q, int(m_pending.size()));
}

void RowBatch::run(Query &q, int rows)
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < m_columns.size(); ++c)
            q.setValue(QStringLiteral("R%1_%2").arg(r).arg(c), m_pending[r][c]);
    // Cleared before the run: a block that throws is not sent again by a later flush().
    m_pending.clear();
    q.exec();
}
