// What the report engine reads rows from: a cursor over records whose fields are read by
// name. Any result set, item model or list of rows can feed a report through it.
#pragma once

#include "kernel/Amount.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QAbstractItemModel;

namespace rpt {

class DataSource {
public:
    virtual ~DataSource() = default;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual int recordCount() const = 0;
    // Position of the current record, 0 for the first; group footers step back with it.
    virtual int recNo() const = 0;
    virtual void setRecNo(int recNo) = 0;

    virtual bool hasField(const QString &field) const = 0;
    // Field values of the current record; empty, zero or invalid when the field is null
    // or the cursor is past the last record.
    virtual QString text(const QString &field) const = 0;
    virtual Amount amount(const QString &field) const;
    virtual QDate date(const QString &field) const;
    virtual bool isNull(const QString &field) const { return text(field).isEmpty(); }
};

// Rows held in memory, each a list of texts in the order of the field names.
class MemoryDataSource : public DataSource {
public:
    explicit MemoryDataSource(QStringList fields = {}, QList<QStringList> rows = {});

    void setFields(QStringList fields) { m_fields = std::move(fields); }
    void setRows(QList<QStringList> rows);
    void append(QStringList row) { m_rows.append(std::move(row)); }
    void clear() { m_rows.clear(); m_pos = 0; }

    void first() override { m_pos = 0; }
    void next() override { if (m_pos < m_rows.size()) ++m_pos; }
    bool eof() const override { return m_pos >= m_rows.size(); }
    int recordCount() const override { return int(m_rows.size()); }
    int recNo() const override { return int(m_pos); }
    void setRecNo(int recNo) override { m_pos = recNo; }
    bool hasField(const QString &field) const override { return column(field) >= 0; }
    QString text(const QString &field) const override;

private:
    int column(const QString &field) const;
    QStringList m_fields;
    QList<QStringList> m_rows;
    qsizetype m_pos = 0;
};

// The rows of an item model in the model's order, each value as the model displays it.
// A field is named by the column's header text, or by ModelDataSource::columnField(c).
class ModelDataSource : public DataSource {
public:
    explicit ModelDataSource(const QAbstractItemModel *model);

    static QString columnField(int column);  // "#3" for column 3
    int column(const QString &field) const;

    void first() override { m_row = 0; }
    void next() override { if (m_row < recordCount()) ++m_row; }
    bool eof() const override { return m_row >= recordCount(); }
    int recordCount() const override;
    int recNo() const override { return m_row; }
    void setRecNo(int recNo) override { m_row = recNo; }
    bool hasField(const QString &field) const override { return column(field) >= 0; }
    QString text(const QString &field) const override;

private:
    const QAbstractItemModel *m_model;
    int m_row = 0;
};

} // namespace rpt
