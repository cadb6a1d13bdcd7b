// The grids' table model over a DataSet. Each column shows one field with its title,
// width, alignment, colours, font and visibility (what a grid layout stores); only the
// visible columns are the model's columns, in the order of the list. A view attached with
// attachView() moves the data set's cursor with its current row, so a window reads the
// selected row through dataSet().field(...).
//
//   auto *model = new DataSetModel(this);
//   model->setDataSet(Query(DM->db(), "SELECT ...").open());
//   model->setColumns({{"NOFACT", "N° Facture", 80}, {"MTTTC", "Montant", 100, Qt::AlignRight}});
//   model->attachView(grid);      // widths and the cursor follow the grid
//   model->refresh();             // after a write: same row stays current
#pragma once

#include "kernel/db/DataSet.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <functional>
#include <optional>

class QTableView;

// The row a grid stands on, by the values of its data set's key fields (a unique key: the
// table's key, or a document's id and line number), to stand on it again among rows read
// again. Empty: no row, or rows without key fields.
struct RowKey {
    QString fields;
    QVariantList values;
    bool isEmpty() const { return values.isEmpty(); }
};

struct DataSetColumn {
    QString field;
    QString title;
    int width = 64;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color{};                // background; invalid: the grid's own
    QColor fontColor{};            // invalid: the grid's own
    std::optional<QFont> font{};   // none: the grid's own
    bool visible = true;
    // The cell's text; by default the field's asString().
    std::function<QString(const Field &)> format{};
    // The widest text a cell of the column can show (a figure at its column's largest):
    // the view never lays the column narrower than that text in the column's font, so that
    // no digit is cut. Empty: the width alone.
    QString widest{};
};

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject *parent = nullptr);

    // Takes the rows; columns that name no field of the new data show empty cells. With
    // no columns declared yet, every field gets one (numbers right-aligned).
    void setDataSet(DataSet ds);
    // Takes rows read again and stands on the row of `standOn` among them, or on the first
    // row when that row is gone (or none was given); the view follows.
    void setDataSet(DataSet ds, const RowKey &standOn);
    // The key of the row the data set stands on.
    RowKey currentKey() const;
    DataSet &dataSet() { return m_ds; }
    const DataSet &dataSet() const { return m_ds; }

    void setColumns(const QList<DataSetColumn> &columns);
    QList<DataSetColumn> columns() const { return m_columns; }  // all, hidden ones included
    // The model column of a field among the visible ones, -1 when hidden or missing.
    int visibleColumnOf(const QString &field) const;
    const DataSetColumn &visibleColumn(int modelColumn) const;
    // Gives a shown column a width of its own, kept through requeries and stored layouts
    // (never below the room its widest text takes).
    void setColumnWidth(int modelColumn, int width);
    // The width the view gives a shown column: its own, or the room its widest text takes.
    int viewWidth(int modelColumn) const;

    // Runs the query again; the same row stays current (see DataSet::refresh).
    void refresh();
    // Filter of the data set, with the view told.
    void setFilter(DataSet::Filter filter);

    // Applies widths to the view and follows its current row with the cursor.
    void attachView(QTableView *view);
    // Makes the data set's current row the view's current row.
    void syncViewToCursor();

    // A data set read in blocks shows the rows read so far; the view asks for more as it
    // scrolls down.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void rebuildVisible();
    void applyWidths();
    // Tells the view of the rows the data set read since (a search or a move went further).
    void showFetchedRows();

    DataSet m_ds;
    QList<DataSetColumn> m_columns;
    QList<int> m_visible;  // indexes into m_columns
    QList<int> m_fieldOf;  // field index of each visible column (-1 none)
    QPointer<QTableView> m_view;
    int m_rows = 0;        // the rows the view was told of
};
