/*
 * Keeps a query's rows in memory and moves, searches, filters and refreshes over them. m_rows
 * holds the rows in the order read, m_visible the indices of those the filter keeps, and m_pos a
 * place in m_visible; Field and RowRef carry an index into m_rows instead. Rows left in a
 * RowSource come in through fetchBlock, which computes the calculated columns of the new rows
 * before the filter sees them. Moves and searches call it until they have the row they need or the
 * source is used up. A refresh swaps in the rows of a new query, then rebuilds the calculated
 * columns, the visible list and the position in that order.
 */
#include "kernel/db/DataSet.h"

#include "kernel/Format.h"
#include "kernel/db/DbError.h"
#include "kernel/db/TimeOfDay.h"

#include <algorithm>

namespace {

QString timeText(const QTime &t)
{
    return t.toString(QStringLiteral("HH:mm:ss"));
}

Amount amountOfText(const QString &text)
{
    return Amount::fromText(QStringView(text).trimmed());
}

// A value asked for by a caller against a stored one of another type: numbers compare as
// amounts, dates and times as such.
std::optional<Amount> asNumber(const QVariant &v)
{
    // Amount is a custom type whose id is given at run time, so it is tested here and cannot be a
    // case label below.
    if (v.userType() == qMetaTypeId<Amount>())
        return v.value<Amount>();
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::Bool: return Amount(v.toLongLong());
    case QMetaType::QString: return Amount::parse(QStringView(v.toString()).trimmed());
    default: return std::nullopt;
    }
}

// The stored value decides how to compare: when it is a number, the wanted one must be a number
// too, so a stored 12 is found by the text " 12 " but not by "abc".
bool sameValue(const QVariant &have, const QVariant &want)
{
    const auto a = asNumber(have);
    if (a) {
        const auto b = asNumber(want);
        return b && *a == *b;
    }
    // A stored date has no time, so the time of the wanted date-time is ignored.
    if (have.typeId() == QMetaType::QDate && want.typeId() == QMetaType::QDateTime)
        return have.toDate() == want.toDateTime().date();
    // A time asked for to the millisecond finds the stored one of that millisecond.
    if (have.userType() == qMetaTypeId<TimeOfDay>() && want.typeId() == QMetaType::QTime)
        return have.toTime() == want.toTime();
    return have == want;
}

} // namespace

// ---- Field

QString Field::name() const
{
    return m_ds->fieldDef(m_column).name;
}

FieldKind Field::kind() const
{
    return m_ds->fieldDef(m_column).kind;
}

QVariant Field::value() const
{
    // No current row reads as NULL, so a field of an empty data set gives the empty value of its
    // type and no error.
    if (m_row < 0)
        return {};
    // value() gives an invalid QVariant past the end of the row: a calculated column not yet
    // computed for this row also reads as NULL.
    return m_ds->rowValues(m_row).value(m_column);
}

bool Field::isNull() const
{
    return !value().isValid();
}

QString Field::asString() const
{
    const QVariant v = value();
    if (!v.isValid())
        return {};
    if (v.userType() == qMetaTypeId<TimeOfDay>())
        return timeText(v.toTime());
    switch (v.typeId()) {
    case QMetaType::QDate: return DateToStr(v.toDate());
    case QMetaType::QTime: return timeText(v.toTime());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return DateToStr(dt.date()) + u' ' + timeText(dt.time());
    }
    // Fifteen significant digits hide the binary rounding of a double: 0.1 + 0.2 reads "0.3", not
    // "0.30000000000000004".
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: break;
    }
    if (v.canConvert<Amount>() && v.userType() == qMetaTypeId<Amount>())
        return v.value<Amount>().toString();
    return v.toString();
}

qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0;
    if (v.userType() == qMetaTypeId<Amount>())
        return v.value<Amount>().integerPart();
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool: return v.toLongLong();
    // The cast drops the decimals toward zero: 2.9 gives 2 and -2.9 gives -2.
    case QMetaType::Double: return qint64(v.toDouble());
    case QMetaType::QString: return amountOfText(v.toString()).integerPart();
    default: throw ConversionError(QStringLiteral("'%1' n'est pas un entier valide").arg(asString()));
    }
}

Amount Field::asAmount() const
{
    const QVariant v = value();
    if (!v.isValid())
        return {};
    if (v.userType() == qMetaTypeId<Amount>())
        return v.value<Amount>();
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool: return Amount(v.toLongLong());
    // Only an expression of the statement's own (never a stored column) comes as a float.
    case QMetaType::Double: return amountOfText(QString::number(v.toDouble(), 'f', Amount::Decimals));
    case QMetaType::QString: return amountOfText(v.toString());
    default: throw ConversionError(QStringLiteral("'%1' n'est pas un montant valide").arg(asString()));
    }
}

QDate Field::asDate() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString)
        return StrToDate(v.toString());
    return v.toDate();
}

QTime Field::asTime() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    return v.toTime();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    // Each bare time gets the same fixed day, so two of them still compare by their time alone.
    if (v.typeId() == QMetaType::QTime || v.userType() == qMetaTypeId<TimeOfDay>())
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    return v.toDateTime();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (!v.isValid())
        return false;
    // Text is true only as "true" in any case or as exactly "1"; other text is false and raises no
    // error.
    if (v.typeId() == QMetaType::QString)
        return v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v.toString() == u"1";
    // The other kinds go through asInteger: an amount of 0.5 has the whole part 0 and is false,
    // and a date raises ConversionError.
    return asInteger() != 0;
}

Field RowRef::field(const QString &name) const
{
    const int c = m_ds->fieldIndex(name);
    if (c < 0)
        throw DbError(QStringLiteral("Champ inconnu : ") + name);
    return Field(m_ds, m_row, c);
}

// ---- DataSet

DataSet::DataSet(QVector<FieldDef> fields, QVector<QVector<QVariant>> rows)
    : m_open(true), m_fields(std::move(fields)), m_rows(std::move(rows))
{
    // Calculated columns are added after these, so this count is also the column of the first one.
    m_storedCount = int(m_fields.size());
    rebuildIndex();
    applyFilter();
}

DataSet::DataSet(QVector<FieldDef> fields, std::shared_ptr<RowSource> source, int rowsPerBlock)
    : m_open(true), m_fields(std::move(fields)), m_source(std::move(source)), m_rowsPerBlock(qMax(1, rowsPerBlock))
{
    m_storedCount = int(m_fields.size());
    rebuildIndex();
    // Called for its effect: it reads blocks until a row is visible, so that positionAt(0) has a
    // row to stand on.
    isEmpty();
    positionAt(0);
}

DataSet::DataSet(const DataSet &other)
{
    // The source is not copied, since two data sets reading from one cursor would each miss the
    // other's rows. Reading everything first leaves nothing in it that the copy would lack.
    other.fetchAll();
    m_open = other.m_open;
    m_fields = other.m_fields;
    m_storedCount = other.m_storedCount;
    m_index = other.m_index;
    m_rows = other.m_rows;
    m_visible = other.m_visible;
    m_calcs = other.m_calcs;
    m_filter = other.m_filter;
    m_requery = other.m_requery;
    m_keyFields = other.m_keyFields;
    m_rowsPerBlock = other.m_rowsPerBlock;
    m_pos = other.m_pos;
    m_eof = other.m_eof;
    m_bof = other.m_bof;
}

DataSet &DataSet::operator=(const DataSet &other)
{
    if (this != &other) {
        // The copy may have to read rows and can throw; made apart first, it leaves this data set
        // unchanged in that case.
        DataSet copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Returns true when rows were read, even if the filter kept none of them, so callers that need a
// visible row loop on it.
bool DataSet::fetchBlock()
{
    if (!m_source)
        return false;
    const int from = int(m_rows.size());
    bool more = false;
    try {
        more = m_source->fetch(m_rows, m_rowsPerBlock);
    } catch (...) {
        // The part of the block already appended is cut off, because those rows have no calculated
        // values and are not in m_visible. The rows of earlier blocks stay, and the data set then
        // counts as read to its end.
        m_source.reset();
        m_rows.resize(from);
        throw;
    }
    const int added = int(m_rows.size()) - from;
    if (!more || added == 0)
        m_source.reset();
    if (added == 0)
        return false;
    // Only the new rows are computed, and before the filter runs, because a filter may read
    // calculated fields.
    computeCalculated(0, from);
    QVector<int> kept;
    for (int r = from; r < m_rows.size(); ++r)
        if (!m_filter || m_filter(RowRef(this, r)))
            kept.append(r);
    m_visible += kept;
    return true;
}

void DataSet::fetchTo(int visibleRow) const
{
    auto *self = const_cast<DataSet *>(this);
    // One block may add too few visible rows, hence the loop. With blocks of 100, no filter and
    // 100 rows read, asking for row 250 reads two more blocks and stops at 300. A negative row
    // reads nothing.
    while (self->m_visible.size() <= visibleRow && self->fetchBlock()) {
    }
}

void DataSet::fetchAll() const
{
    auto *self = const_cast<DataSet *>(this);
    while (self->fetchBlock()) {
    }
}

bool DataSet::isEmpty() const
{
    auto *self = const_cast<DataSet *>(this);
    while (self->m_visible.isEmpty() && self->fetchBlock()) {
    }
    return m_visible.isEmpty();
}

int DataSet::fetchedCount() const
{
    return int(m_visible.size());
}

void DataSet::fetchMore()
{
    fetchBlock();
}

int DataSet::recNo() const
{
    return m_pos;
}

void DataSet::rebuildIndex()
{
    m_index.clear();
    // When two columns have the same name apart from case, the later one replaces the earlier in
    // the index; the earlier is then reached by column number only.
    for (int i = 0; i < m_fields.size(); ++i)
        m_index.insert(m_fields[i].name.toUpper(), i);
}

// The filter, the key fields and the requery stay as well, so refresh() can open the data set
// again.
void DataSet::close()
{
    m_source.reset();
    m_rows.clear();
    m_visible.clear();
    m_open = false;
    positionAt(-1);
}

// Clamps to the rows already read and never reads more, so callers fetch first. With 5 visible
// rows, 9 becomes 4 and -1 becomes 0. Outside the empty case both end flags are cleared.
void DataSet::positionAt(int visibleRow)
{
    if (m_visible.isEmpty()) {
        m_pos = -1;
        m_eof = m_bof = true;
        return;
    }
    m_pos = qBound(0, visibleRow, int(m_visible.size()) - 1);
    m_eof = m_bof = false;
}

void DataSet::first()
{
    fetchTo(0);
    positionAt(0);
}

void DataSet::last()
{
    fetchAll();
    positionAt(int(m_visible.size()) - 1);
}

void DataSet::next()
{
    // On the last row read, more is fetched before deciding, so m_eof is set only when no visible
    // row is left in the source either.
    if (m_pos + 1 >= m_visible.size())
        fetchTo(m_pos + 1);
    if (m_visible.isEmpty()) {
        positionAt(-1);
        return;
    }
    m_bof = false;
    if (m_pos + 1 < m_visible.size())
        ++m_pos;
    else
        m_eof = true;
}

void DataSet::prior()
{
    if (m_visible.isEmpty()) {
        positionAt(-1);
        return;
    }
    // After eof() the position is still the last row, so this steps to the one before it: with 3
    // rows, from 2 to 1.
    m_eof = false;
    if (m_pos > 0)
        --m_pos;
    else
        m_bof = true;
}

void DataSet::setRecNo(int visibleRow)
{
    fetchTo(visibleRow);
    positionAt(visibleRow);
}

QStringList DataSet::fieldNames() const
{
    QStringList names;
    for (const FieldDef &f : m_fields)
        names << f.name;
    return names;
}

int DataSet::fieldIndex(const QString &name) const
{
    return m_index.value(name.trimmed().toUpper(), -1);
}

Field DataSet::field(const QString &name) const
{
    return RowRef(this, currentRow()).field(name);
}

Field DataSet::field(int column) const
{
    return Field(this, currentRow(), column);
}

QVariant DataSet::value(int visibleRow, int column) const
{
    fetchTo(visibleRow);
    if (visibleRow < 0 || visibleRow >= m_visible.size())
        return {};
    return m_rows.at(m_visible.at(visibleRow)).value(column);
}

Field DataSet::fieldAt(int visibleRow, const QString &name) const
{
    fetchTo(visibleRow);
    // An index outside the visible rows gives a field that reads as NULL, while an unknown name
    // still throws.
    const int row = (visibleRow >= 0 && visibleRow < m_visible.size()) ? m_visible.at(visibleRow) : -1;
    return RowRef(this, row).field(name);
}

bool DataSet::matches(int row, const QList<int> &columns, const QVariantList &values, LocateOptions options) const
{
    const Qt::CaseSensitivity cs = (options & LocateCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QVector<QVariant> &stored = m_rows.at(row);
    for (int i = 0; i < columns.size(); ++i) {
        const QVariant have = stored.value(columns[i]);
        const QVariant want = values.value(i);
        bool match = true;
        // NULL equals only NULL. A value missing because `values` is shorter than `columns` counts
        // as NULL too.
        if (!have.isValid() || !want.isValid()) {
            match = !have.isValid() && !want.isValid();
        } else if (m_fields[columns[i]].kind == FieldKind::Text) {
            const QString h = have.toString(), w = want.toString();
            match = (options & LocatePartialKey) ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
        } else {
            match = sameValue(have, want);
        }
        if (!match)
            return false;
    }
    return true;
}

bool DataSet::locate(const QString &fields, const QVariantList &values, LocateOptions options)
{
    // All names are resolved before any row is read or the cursor moves, so an unknown one throws
    // with the position unchanged.
    const QStringList names = fields.split(u';', Qt::SkipEmptyParts);
    QList<int> columns;
    for (const QString &n : names) {
        const int c = fieldIndex(n);
        if (c < 0)
            throw DbError(QStringLiteral("Champ inconnu : ") + n);
        columns << c;
    }
    // Rows are kept in the order they were read, which is the visible order from the top:
    // the first match found is the first from the top.
    for (int row = 0;;) {
        // `row` lives outside this loop, so after another block the search goes on with the new
        // rows and tests none twice.
        for (; row < m_rows.size(); ++row) {
            if (!matches(row, columns, values, options))
                continue;
            // A matching row hidden by the filter is passed over and the search continues.
            const int v = int(m_visible.indexOf(row));
            if (v >= 0) {
                positionAt(v);
                return true;
            }
        }
        if (!fetchBlock())
            return false;
    }
}

void DataSet::rebuildVisible()
{
    m_visible.clear();
    m_visible.reserve(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r)
        if (!m_filter || m_filter(RowRef(this, r)))
            m_visible.append(r);
}

void DataSet::applyFilter()
{
    rebuildVisible();
    positionAt(0);
}

void DataSet::setFilter(Filter filter)
{
    // Read under the old filter, before it is replaced: if reading fails, the filter in place is
    // still the old one. applyFilter then tests every row again.
    fetchAll();
    m_filter = std::move(filter);
    applyFilter();
}

void DataSet::clearFilter()
{
    fetchAll();
    m_filter = nullptr;
    applyFilter();
}

DataSet::Bookmark DataSet::bookmark() const
{
    // An index into all rows, so it still names the same row after the filter changes.
    return currentRow();
}

bool DataSet::gotoBookmark(Bookmark b)
{
    const int v = int(m_visible.indexOf(b));
    if (v < 0)
        return false;
    positionAt(v);
    return true;
}

void DataSet::addCalculatedField(const QString &name, FieldKind kind, Calculation calc)
{
    FieldDef def;
    def.name = name;
    def.kind = kind;
    def.calculated = true;
    // m_calcs and m_fields grow together: calculation c belongs to column m_storedCount + c, which
    // computeCalculated relies on.
    m_calcs.append({def, std::move(calc)});
    m_fields.append(def);
    rebuildIndex();
    // Fills the new column for the rows read so far; fetchBlock does it for later ones.
    computeCalculated(int(m_calcs.size()) - 1);
}

void DataSet::addLookupField(const QString &name, const QString &keyField, const DataSet &source,
                             const QString &sourceKey, const QString &resultField)
{
    const int k = source.fieldIndex(sourceKey);
    const int r = source.fieldIndex(resultField);
    if (k < 0 || r < 0)
        throw DbError(QStringLiteral("Champ inconnu : ") + (k < 0 ? sourceKey : resultField));
    QHash<QString, QVariant> map;
    // rowCount() reads the source to its end and ignores its filter, so hidden rows can be found
    // as well.
    for (int row = 0; row < source.rowCount(); ++row) {
        const QString key = Field(&source, row, k).asString();
        // For a duplicate key the first row read wins.
        if (!map.contains(key))
            map.insert(key, source.rowValues(row).value(r));
    }
    // The map is captured by value, so the source may change or go away afterwards; recalculate()
    // still uses the values taken here.
    addCalculatedField(name, source.fieldDef(r).kind, [map, keyField](const RowRef &row) {
        const Field key = row.field(keyField);
        // A NULL key is tested apart, because as text it is "" and would match a source row whose
        // key is NULL or empty.
        return key.isNull() ? QVariant() : map.value(key.asString());
    });
}

void DataSet::computeCalculated(int fromCalc, int fromRow)
{
    // Goes column by column, so a calculation finds the earlier calculated columns complete in the
    // neighbouring rows too. With 3 stored columns, calculation 1 fills column 4 and a shorter row
    // is resized to 5.
    for (int c = fromCalc; c < m_calcs.size(); ++c) {
        const int column = m_storedCount + c;
        for (int r = fromRow; r < m_rows.size(); ++r) {
            // This reference points into m_rows, so a calculation must not read further rows:
            // rowCount() or recordCount() could append a block and move the rows under it.
            QVector<QVariant> &row = m_rows[r];
            if (row.size() <= column)
                row.resize(column + 1);
            row[column] = m_calcs[c].calc(RowRef(this, r));
        }
    }
}

void DataSet::recalculate()
{
    computeCalculated(0);
}

QString DataSet::keyOf(int row, const QList<int> &columns) const
{
    QStringList parts;
    for (int c : columns)
        parts << Field(this, row, c).asString();
    // The separator keeps composite keys apart: "1" with "23" and "12" with "3" would both join to
    // "123" without it.
    return parts.join(QChar(0x1f));
}

void DataSet::setKeyFields(const QString &fields)
{
    m_keyFields = fields;
    tellSourceTheKey();
}

void DataSet::tellSourceTheKey()
{
    if (!m_source)
        return;
    QVector<int> columns;
    for (const QString &n : m_keyFields.split(u';', Qt::SkipEmptyParts)) {
        const int c = fieldIndex(n);
        if (c < 0 || c >= m_storedCount)
            return;   // a key the statement does not hand out: the whole row tells
        columns << c;
    }
    // The rows already handed out go along, as the key may be set after the first block was read.
    m_source->setKeyColumns(columns, m_rows);
}

void DataSet::refresh()
{
    if (!m_requery)
        return;
    const int oldPos = m_pos;
    QList<int> keyColumns;
    for (const QString &n : m_keyFields.split(u';', Qt::SkipEmptyParts))
        if (fieldIndex(n) >= 0)
            keyColumns << fieldIndex(n);
    // Taken as text before the rows are replaced, since the row's index means nothing among the
    // new ones.
    const QString oldKey = (!keyColumns.isEmpty() && currentRow() >= 0) ? keyOf(currentRow(), keyColumns) : QString();

    // Until here only locals were set, so a query that throws leaves the old rows and position in
    // place.
    DataSet fresh = m_requery();
    m_rows = std::move(fresh.m_rows);
    m_source = std::move(fresh.m_source);
    m_rowsPerBlock = fresh.m_rowsPerBlock;
    QVector<FieldDef> fields = fresh.m_fields;
    // The new query sets the stored columns, and the calculated ones are put back behind them in
    // their old order.
    m_storedCount = int(fields.size());
    for (const CalcDef &c : m_calcs)
        fields.append(c.def);
    m_fields = fields;
    m_open = true;
    rebuildIndex();
    // The source is a new one and has not been told the key. This comes after rebuildIndex because
    // the key names are looked up there.
    tellSourceTheKey();
    computeCalculated(0);
    rebuildVisible();
    // The old position refers to the previous visible list and must not be used while blocks are
    // read below.
    m_pos = -1;

    if (!oldKey.isNull()) {
        // Searches as locate does, reading on block by block; when the row is gone, this reads the
        // rest of the query.
        for (int row = 0;;) {
            for (; row < m_rows.size(); ++row) {
                if (keyOf(row, keyColumns) != oldKey)
                    continue;
                const int v = int(m_visible.indexOf(row));
                if (v >= 0) {
                    positionAt(v);
                    return;
                }
            }
            if (!fetchBlock())
                break;
        }
    }
    // Without a key, or when its row is gone or hidden, the old position is kept as far as the
    // rows allow: position 7 of 5 rows becomes 4.
    fetchTo(oldPos < 0 ? 0 : oldPos);
    positionAt(oldPos < 0 ? 0 : oldPos);
}
