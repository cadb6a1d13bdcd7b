// An in-memory result set: a query's rows fetched whole when it is opened. A data set
// opened in blocks (Query::openInBlocks) holds only the rows read so far and reads the
// next block, from a cursor of the browsing transaction that no commit closes, when a
// move, a search or a count needs it; whatever needs every row (the last row, the record
// count, a filter) reads the rest first. A cursor moves over the
// visible rows (all rows, or those the filter keeps); fields are read by name from the
// current row. Calculated and lookup fields are extra columns computed for every row when
// the data is loaded. Writes are statements (Query::exec), never edits of these rows.
//
//   DataSet ds = Query(db, "SELECT ID_CLIENT, NOM, OLDSOLDE FROM FCL").open();
//   for (ds.first(); !ds.eof(); ds.next())
//       total += ds.field("OLDSOLDE").asAmount();     // NUMERIC read exactly
//   ds.locate("NOM", "dupont", LocateCaseInsensitive | LocatePartialKey);
//   ds.refresh();                                       // runs the query again, same row
#pragma once

#include "kernel/Amount.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

enum class FieldKind { Integer, Numeric, Float, Text, Date, Time, DateTime, Boolean, Binary };

struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::Text;
    int scale = 0;       // decimals of a NUMERIC/DECIMAL column
    int size = 0;        // characters of a text column
    bool calculated = false;  // calculated or lookup field
};

enum LocateOption { LocateCaseInsensitive = 1, LocatePartialKey = 2 };
using LocateOptions = int;

class DataSet;

// Rows still to be read: a statement left open that hands out its rows on request.
class RowSource {
public:
    virtual ~RowSource() = default;
    // Appends up to `count` rows; false once there are no more.
    virtual bool fetch(QVector<QVector<QVariant>> &rows, int count) = 0;
    // The columns that tell one row from another (none: the whole row), for a source that
    // may have to find its place again among the rows; `handed`: the rows it handed out
    // so far, in order.
    virtual void setKeyColumns(const QVector<int> &columns, const QVector<QVector<QVariant>> &handed)
    {
        Q_UNUSED(columns);
        Q_UNUSED(handed);
    }
};

// One value of one row. Values are stored typed: integers as qlonglong, NUMERIC/DECIMAL
// as Amount, text as QString (CHAR blanks trimmed), dates as QDate/QTime/QDateTime; a NULL
// is an invalid QVariant.
class Field {
public:
    Field(const DataSet *ds, int row, int column) : m_ds(ds), m_row(row), m_column(column) {}

    QString name() const;
    FieldKind kind() const;
    QVariant value() const;
    bool isNull() const;

    // "" for NULL; amounts in their shortest form ("12.5"), dates "DD/MM/YYYY", times
    // "HH:MM:SS", date-times both with a blank between.
    QString asString() const;
    // 0 for NULL; a NUMERIC's whole part; a text holding a number is read (ConversionError
    // when it does not).
    qint64 asInteger() const;
    Amount asAmount() const;   // 0 for NULL; ConversionError for text that is no number
    QDate asDate() const;      // invalid for NULL
    QTime asTime() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;

private:
    const DataSet *m_ds;
    int m_row;      // index into all rows, -1 when there is no current row
    int m_column;
};

// A row seen by calculated fields and filters.
class RowRef {
public:
    RowRef(const DataSet *ds, int row) : m_ds(ds), m_row(row) {}
    Field field(const QString &name) const;
    int index() const { return m_row; }
    // The data set the row is in, for a calculation that reads the rows beside it (those
    // read so far: readRowCount()).
    const DataSet &dataSet() const { return *m_ds; }
private:
    const DataSet *m_ds;
    int m_row;
};

class DataSet {
public:
    using Bookmark = int;   // the row's place among all rows; valid until the next refresh
    using Requery = std::function<DataSet()>;
    using Calculation = std::function<QVariant(const RowRef &)>;
    using Filter = std::function<bool(const RowRef &)>;

    DataSet() = default;
    DataSet(QVector<FieldDef> fields, QVector<QVector<QVariant>> rows);
    // A data set of the rows `source` still holds, read `rowsPerBlock` at a time.
    DataSet(QVector<FieldDef> fields, std::shared_ptr<RowSource> source, int rowsPerBlock);
    // A copy holds every row: the rows still to read are read first.
    DataSet(const DataSet &other);
    DataSet &operator=(const DataSet &other);
    DataSet(DataSet &&) = default;
    DataSet &operator=(DataSet &&) = default;

    bool isOpen() const { return m_open; }
    void close();   // empties it; fields and calculated fields stay declared

    // Rows the filter keeps (all rows when no filter).
    int recordCount() const { fetchAll(); return int(m_visible.size()); }
    bool isEmpty() const;

    // Reading in blocks: whether rows are left to read, the visible rows read so far, and
    // the next block. A data set read whole has none left.
    bool canFetchMore() const { return bool(m_source); }
    bool readInBlocks() const { return m_rowsPerBlock > 0; }
    int fetchedCount() const;
    void fetchMore();
    void fetchAll() const;

    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof; }   // next() went past the last row, or no rows
    bool bof() const { return m_bof; }   // prior() went before the first row, or no rows
    // Position among the visible rows, 0-based; -1 when empty.
    int recNo() const;
    void setRecNo(int visibleRow);

    int fieldCount() const { return int(m_fields.size()); }
    const FieldDef &fieldDef(int column) const { return m_fields.at(column); }
    QStringList fieldNames() const;
    int fieldIndex(const QString &name) const;  // -1 when missing (names ignore case)
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    // The current row's field; throws DbError for an unknown name.
    Field field(const QString &name) const;
    Field field(int column) const;
    // Any visible row's value, for models.
    QVariant value(int visibleRow, int column) const;
    Field fieldAt(int visibleRow, const QString &name) const;

    // Moves to the first visible row (from the top) whose fields equal `values`; fields and
    // values are parallel ("A;B" names several fields). Text compares without case with
    // LocateCaseInsensitive, by its beginning with LocatePartialKey; other kinds compare
    // by value. Returns false and stays in place when no row matches.
    bool locate(const QString &fields, const QVariantList &values, LocateOptions options = 0);
    bool locate(const QString &field, const QVariant &value, LocateOptions options = 0)
    {
        return locate(field, QVariantList{value}, options);
    }

    // Keeps only the rows the predicate accepts; the cursor goes to the first of them.
    void setFilter(Filter filter);
    void clearFilter();
    bool filtered() const { return bool(m_filter); }

    Bookmark bookmark() const;   // -1 when there is no current row
    bool gotoBookmark(Bookmark b);  // false when the row is not visible

    // A column computed per row from the others (earlier calculated fields included).
    void addCalculatedField(const QString &name, FieldKind kind, Calculation calc);
    // A column holding `resultField` of the row of `source` whose `sourceKey` equals this
    // row's `keyField` (NULL when none). The source is read now; keys compare as text.
    void addLookupField(const QString &name, const QString &keyField, const DataSet &source,
                        const QString &sourceKey, const QString &resultField);
    // Computes the calculated fields again (after what they read has changed).
    void recalculate();

    // Runs the query again. The cursor stays on the row with the same key values when key
    // fields are set, else on the same position, clamped to the new rows.
    void refresh();
    void setKeyFields(const QString &fields);
    const QString &keyFields() const { return m_keyFields; }
    void setRequery(Requery r) { m_requery = std::move(r); }
    bool canRefresh() const { return bool(m_requery); }

    // Raw access for the layer.
    const QVector<QVariant> &rowValues(int row) const { return m_rows.at(row); }
    int rowCount() const { fetchAll(); return int(m_rows.size()); }  // all rows, filter ignored
    // The rows read so far, filter ignored, without reading more: what a calculated field
    // may look at while a block is being read.
    int readRowCount() const { return int(m_rows.size()); }
    int currentRow() const { return m_pos >= 0 ? m_visible.at(m_pos) : -1; }

private:
    struct CalcDef {
        FieldDef def;
        Calculation calc;
    };
    void rebuildIndex();
    void computeCalculated(int fromCalc = 0, int fromRow = 0);
    void applyFilter();
    void rebuildVisible();
    void positionAt(int visibleRow);
    QString keyOf(int row, const QList<int> &columns) const;
    void tellSourceTheKey();
    // Reads one more block; false when nothing was left.
    bool fetchBlock();
    // Reads until `visibleRow` exists among the rows read (or none are left).
    void fetchTo(int visibleRow) const;
    bool matches(int row, const QList<int> &columns, const QVariantList &values, LocateOptions options) const;

    bool m_open = false;
    QVector<FieldDef> m_fields;      // stored columns then calculated ones
    int m_storedCount = 0;
    QHash<QString, int> m_index;     // upper-case name -> column
    QVector<QVector<QVariant>> m_rows;
    QVector<int> m_visible;          // rows the filter keeps
    QVector<CalcDef> m_calcs;
    Filter m_filter;
    Requery m_requery;
    QString m_keyFields;
    std::shared_ptr<RowSource> m_source;   // rows still to read; none once read whole
    int m_rowsPerBlock = 0;
    int m_pos = -1;
    bool m_eof = true;
    bool m_bof = true;
};
