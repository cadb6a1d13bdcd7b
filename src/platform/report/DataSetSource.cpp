/*
 * Adapts a DataSet, its own or an external one, to the report's DataSource interface. Reads go
 * through the current row, and a missing row or field gives an empty value instead of an error.
 */
#include "platform/report/DataSetSource.h"

namespace rpt {

void DataSetSource::open(DataSet ds)
{
    m_own = std::move(ds);
    m_ds = &m_own;
    // The rows are read from the start wherever the cursor stood.
    m_ds->first();
}

int DataSetSource::recNo() const
{
    // Past the last row counts as one more row, as the report's runner expects.
    return m_ds->eof() ? m_ds->recordCount() : m_ds->recNo();
}

void DataSetSource::setRecNo(int recNo)
{
    // Stepping past the last row restores the end position that recNo gives: with 5 rows,
    // setRecNo(5) leads back to eof.
    if (recNo >= m_ds->recordCount()) {
        m_ds->last();
        m_ds->next();
    } else {
        m_ds->setRecNo(recNo);
    }
}

QString DataSetSource::text(const QString &field) const
{
    return onRow() && hasField(field) ? m_ds->field(field).asString() : QString();
}

Amount DataSetSource::amount(const QString &field) const
{
    if (!onRow() || !hasField(field))
        return Amount();
    try {
        return m_ds->field(field).asAmount();
    } catch (const ConversionError &) {
        return Amount();
    }
}

QDate DataSetSource::date(const QString &field) const
{
    if (!onRow() || !hasField(field))
        return {};
    const Field f = m_ds->field(field);
    if (f.kind() == FieldKind::DateTime)
        return f.asDateTime().date();
    // Text is left to the base class's date.
    if (f.kind() == FieldKind::Text)
        return DataSource::date(field);
    return f.asDate();
}

bool DataSetSource::isNull(const QString &field) const
{
    return !onRow() || !hasField(field) || m_ds->field(field).isNull();
}

} // namespace rpt
