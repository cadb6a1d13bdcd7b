/*
 * Fills a drop-down from a query and translates between its rows and their keys. Open() stores the
 * query and leaves the filling to Refresh(), which takes the chosen key out before clearing and
 * puts it back afterwards.
 */
#include "masterdata/LookupCombo.h"

#include "core/DataModule.h"
#include "core/db/Query.h"

TLookupCombo::TLookupCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    setMaxVisibleItems(16);
}

void TLookupCombo::Open(const QString &sql, const QString &keyField, const QString &listField)
{
    m_sql = sql;
    m_keyField = keyField;
    m_listField = listField;
    Refresh();
}

void TLookupCombo::Refresh()
{
    const qint64 key = KeyValue();
    DataSet rows = Query(DM->db(), m_sql).open();
    const QSignalBlocker quiet(this);
    clear();
    for (rows.first(); !rows.eof(); rows.next()) {
        // A row without a key could not be told from others by its key, so it is not listed.
        const Field k = rows.field(m_keyField);
        if (!k.isNull())
            addItem(rows.field(m_listField).asString(), k.asInteger());
    }
    // Needed even for -1: Qt selects the first item added to an empty box.
    setKeyValue(key);
}

qint64 TLookupCombo::KeyValue() const
{
    return currentIndex() < 0 ? -1 : currentData().toLongLong();
}

void TLookupCombo::setKeyValue(qint64 key)
{
    setCurrentIndex(key < 0 ? -1 : findData(key));
}
