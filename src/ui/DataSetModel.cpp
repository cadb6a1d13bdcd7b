#include "ui/DataSetModel.h"
#include "ui/ActionGate.h"
#include "ui/FigureColumns.h"

#include <QHeaderView>
#include <QStyle>
#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent)
{
}

void DataSetModel::setDataSet(DataSet ds)
{
    beginResetModel();
    m_ds = std::move(ds);
    if (m_columns.isEmpty()) {
        for (int i = 0; i < m_ds.fieldCount(); ++i) {
            const FieldDef &f = m_ds.fieldDef(i);
            DataSetColumn c;
            c.field = f.name;
            c.title = f.name;
            const bool number = f.kind == FieldKind::Integer || f.kind == FieldKind::Numeric || f.kind == FieldKind::Float;
            c.alignment = (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            m_columns << c;
        }
    }
    rebuildVisible();
    m_rows = m_ds.fetchedCount();
    endResetModel();
    applyWidths();
    syncViewToCursor();
}

void DataSetModel::setDataSet(DataSet ds, const RowKey &standOn)
{
    // Placed before the view is told, so that it moves once, to the row it stood on.
    if (standOn.isEmpty() || !ds.locate(standOn.fields, standOn.values))
        ds.first();
    setDataSet(std::move(ds));
}

RowKey DataSetModel::currentKey() const
{
    RowKey key;
    if (!m_ds.isOpen() || m_ds.isEmpty() || m_ds.recNo() < 0)
        return key;
    const QStringList fields = m_ds.keyFields().split(u';', Qt::SkipEmptyParts);
    for (const QString &f : fields) {
        if (!m_ds.hasField(f))
            return {};
        key.values << m_ds.field(f).value();
    }
    key.fields = fields.join(u';');
    return key;
}

void DataSetModel::setColumns(const QList<DataSetColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    rebuildVisible();
    endResetModel();
    applyWidths();
    syncViewToCursor();
}

void DataSetModel::rebuildVisible()
{
    m_visible.clear();
    m_fieldOf.clear();
    for (int i = 0; i < m_columns.size(); ++i) {
        if (!m_columns[i].visible)
            continue;
        m_visible << i;
        m_fieldOf << m_ds.fieldIndex(m_columns[i].field);
    }
}

int DataSetModel::visibleColumnOf(const QString &field) const
{
    for (int i = 0; i < m_visible.size(); ++i)
        if (m_columns[m_visible[i]].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const DataSetColumn &DataSetModel::visibleColumn(int modelColumn) const
{
    return m_columns.at(m_visible.at(modelColumn));
}

void DataSetModel::refresh()
{
    beginResetModel();
    m_ds.refresh();
    rebuildVisible();
    m_rows = m_ds.fetchedCount();
    endResetModel();
    syncViewToCursor();
}

void DataSetModel::setFilter(DataSet::Filter filter)
{
    beginResetModel();
    if (filter)
        m_ds.setFilter(std::move(filter));
    else
        m_ds.clearFilter();
    m_rows = m_ds.fetchedCount();
    endResetModel();
    syncViewToCursor();
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    // Rows read by someone else (a print, a search) wait to be shown too. Not while the
    // windows are drawn in the middle of the program's work: the connection is busy then.
    return !parent.isValid() && !ActionGate::Painting() && m_ds.readInBlocks() && (m_ds.canFetchMore() || m_ds.fetchedCount() > m_rows);
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid())
        return;
    if (m_ds.fetchedCount() <= m_rows)
        m_ds.fetchMore();
    showFetchedRows();
}

void DataSetModel::showFetchedRows()
{
    const int now = m_ds.fetchedCount();
    if (now <= m_rows)
        return;
    beginInsertRows({}, m_rows, now - 1);
    m_rows = now;
    endInsertRows();
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // Rows read in blocks appear as the view is told of them; never more than the data set
    // holds, should it have been emptied behind our back.
    return m_ds.readInBlocks() ? qMin(m_rows, m_ds.fetchedCount()) : m_ds.recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_visible.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_visible.size())
        return {};
    const DataSetColumn &c = visibleColumn(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        const int f = m_fieldOf.at(index.column());
        if (f < 0)
            return QString();
        const Field field = m_ds.fieldAt(index.row(), m_ds.fieldDef(f).name);
        return c.format ? c.format(field) : field.asString();
    }
    case Qt::TextAlignmentRole: return int(c.alignment);
    case Qt::BackgroundRole: return c.color.isValid() ? QVariant(c.color) : QVariant();
    case Qt::ForegroundRole: return c.fontColor.isValid() ? QVariant(c.fontColor) : QVariant();
    case Qt::FontRole: return c.font ? QVariant(*c.font) : QVariant();
    default: return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_visible.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const DataSetColumn &c = visibleColumn(section);
    if (role == Qt::DisplayRole)
        return c.title;
    if (role == Qt::TextAlignmentRole)
        return int(c.alignment);
    return {};
}

void DataSetModel::attachView(QTableView *view)
{
    m_view = view;
    if (view->model() != this)
        view->setModel(this);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_ds.setRecNo(current.row());
            });
    // A reset gives the view a fresh selection model only when the model changes; ours
    // stays, so the connection above survives refreshes.
    // A column the user widens keeps its width in the layout a window stores.
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // A hidden column reports a width of 0 and keeps its own.
        if (size > 0 && logical >= 0 && logical < m_visible.size())
            m_columns[m_visible[logical]].width = size;
    });
    // Narrowed below its widest figure, a column takes that room back.
    KeepColumnsAtLeast(view, this, [this](int column) { return figureRoom(column); });
    applyWidths();
    syncViewToCursor();
}

void DataSetModel::setColumnWidth(int modelColumn, int width)
{
    if (modelColumn < 0 || modelColumn >= m_visible.size())
        return;
    m_columns[m_visible[modelColumn]].width = width;
    if (m_view)
        m_view->setColumnWidth(modelColumn, viewWidth(modelColumn));
}

int DataSetModel::figureRoom(int modelColumn) const
{
    if (!m_view || modelColumn < 0 || modelColumn >= m_visible.size())
        return 0;
    const DataSetColumn &c = visibleColumn(modelColumn);
    if (c.widest.isEmpty())
        return 0;
    // The title of a column of figures stays readable too.
    const QHeaderView *header = m_view->horizontalHeader();
    const int title = header->fontMetrics().horizontalAdvance(c.title.trimmed())
                      + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    return std::max(FigureColumnWidth(m_view, c.font.value_or(m_view->font()), c.widest), title);
}

int DataSetModel::viewWidth(int modelColumn) const
{
    return std::max(visibleColumn(modelColumn).width, figureRoom(modelColumn));
}

void DataSetModel::applyWidths()
{
    if (!m_view)
        return;
    for (int i = 0; i < m_visible.size(); ++i)
        m_view->setColumnWidth(i, viewWidth(i));
}

void DataSetModel::syncViewToCursor()
{
    showFetchedRows();
    if (!m_view || !m_view->selectionModel() || m_ds.recNo() < 0)
        return;
    const int row = m_ds.recNo();
    const QModelIndex current = m_view->currentIndex();
    const QModelIndex target = index(row, current.isValid() ? qMin(current.column(), columnCount() - 1) : 0);
    if (target.isValid())
        m_view->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Setting the view's row moved the cursor back to the same row: nothing changed.
}
