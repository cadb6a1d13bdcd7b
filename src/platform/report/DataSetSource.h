// Feeds a report from a data set of the data-access layer: the report walks the data
// set's own cursor and reads its typed fields (NUMERIC exactly, dates as dates).
//
//   DataSetSource qDet;
//   qDet.open(Query(DM->db(), "SELECT ... WHERE ID_FACT=:ID_FACT ORDER BY NUM")...open());
//   report->dataSource = &qDet;
#pragma once

#include "kernel/db/DataSet.h"
#include "platform/report/ReportData.h"

namespace rpt {

class DataSetSource : public DataSource {
public:
    DataSetSource() : m_ds(&m_own) {}
    // Over a data set that lives elsewhere (a list window's); not owned.
    explicit DataSetSource(DataSet *external) : m_ds(external ? external : &m_own) {}
    DataSetSource(const DataSetSource &) = delete;
    DataSetSource &operator=(const DataSetSource &) = delete;

    // Takes the rows of a query and reads from them.
    void open(DataSet ds);
    DataSet &dataSet() { return *m_ds; }

    void first() override { m_ds->first(); }
    void next() override { m_ds->next(); }
    bool eof() const override { return m_ds->eof(); }
    int recordCount() const override { return m_ds->recordCount(); }
    int recNo() const override;
    void setRecNo(int recNo) override;

    bool hasField(const QString &field) const override { return m_ds->hasField(field); }
    QString text(const QString &field) const override;
    Amount amount(const QString &field) const override;
    QDate date(const QString &field) const override;
    bool isNull(const QString &field) const override;

private:
    bool onRow() const { return !m_ds->eof() && m_ds->recNo() >= 0; }
    DataSet m_own;
    DataSet *m_ds;
};

} // namespace rpt
