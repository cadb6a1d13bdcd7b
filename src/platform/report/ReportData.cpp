/*
 * Two cursors over rows, one on lists held in memory and one on an item model, with the typed
 * reads both inherit. Amounts and dates are parsed from the virtual text(), which resolves the
 * field name through column() and answers empty for an unknown field or a cursor outside the rows.
 */
#include "platform/report/ReportData.h"

#include "kernel/Format.h"

#include <QAbstractItemModel>

namespace rpt {

Amount DataSource::amount(const QString &field) const
{
    // Values as grids show them may carry blanks between thousands.
    return Amount::parse(text(field).trimmed(), true).value_or(Amount());
}

QDate DataSource::date(const QString &field) const
{
    const QString t = text(field).trimmed();
    // Ten characters hold the date, so a time behind it is ignored; the ISO form is tried only
    // when StrToDate gives no valid date.
    QDate d = StrToDate(t.left(10));
    if (!d.isValid())
        d = QDate::fromString(t.left(10), Qt::ISODate);
    return d;
}

MemoryDataSource::MemoryDataSource(QStringList fields, QList<QStringList> rows)
    : m_fields(std::move(fields)), m_rows(std::move(rows))
{
}

void MemoryDataSource::setRows(QList<QStringList> rows)
{
    m_rows = std::move(rows);
    // The old position could lie past the end of the new rows.
    m_pos = 0;
}

int MemoryDataSource::column(const QString &field) const
{
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString MemoryDataSource::text(const QString &field) const
{
    const int c = column(field);
    // setRecNo() stores its argument unchecked, so the position can be negative.
    if (c < 0 || eof() || m_pos < 0)
        return {};
    const QStringList &row = m_rows[m_pos];
    // A row shorter than the field list reads as empty in its missing cells.
    return c < row.size() ? row[c] : QString();
}

ModelDataSource::ModelDataSource(const QAbstractItemModel *model) : m_model(model) {}

QString ModelDataSource::columnField(int column)
{
    return u'#' + QString::number(column);
}

int ModelDataSource::column(const QString &field) const
{
    if (!m_model)
        return -1;
    // A "#" name is never looked up among the headers: with four columns, "#3" is the last and
    // "#4" gives -1.
    if (field.startsWith(u'#')) {
        bool ok = false;
        const int c = field.mid(1).toInt(&ok);
        return ok && c >= 0 && c < m_model->columnCount() ? c : -1;
    }
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (m_model->headerData(c, Qt::Horizontal).toString().trimmed().compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int ModelDataSource::recordCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

QString ModelDataSource::text(const QString &field) const
{
    const int c = column(field);
    if (c < 0 || eof() || m_row < 0)
        return {};
    return m_model->data(m_model->index(m_row, c), Qt::DisplayRole).toString();
}

} // namespace rpt
