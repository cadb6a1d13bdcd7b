#include "forms/LookupCombo.h"
#include "kernel/Later.h"

#include "session/DataModule.h"
#include "kernel/db/Query.h"

#include <QTimer>

TLookupCombo::TLookupCombo(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling)
            m_key = index < 0 ? -1 : itemData(index).toLongLong();
    });
    // Qt closes the list before it applies the row clicked or chosen with Enter: that
    // choice closes the list up once more, now with the row chosen.
    connect(this, &QComboBox::activated, this, [this] {
        if (!m_awaitingChoice)
            return;
        m_awaitingChoice = false;
        if (KeyValue() != m_keyAtCloseUp && OnCloseUp)
            OnCloseUp();
    });
}

void TLookupCombo::Open(const QString &sql, const QString &keyField, const QString &listField)
{
    m_sql = sql;
    m_keyField = keyField;
    m_listField = listField;
    m_rows = Query(DM->db(), sql).open();
    QList<QPair<qint64, QString>> items;
    for (m_rows.first(); !m_rows.eof(); m_rows.next())
        items.append({m_rows.field(keyField).asInteger(), m_rows.field(listField).asString().trimmed()});
    m_rows.first();
    SetItems(items);
}

void TLookupCombo::Refresh()
{
    if (!m_sql.isEmpty())
        Open(m_sql, m_keyField, m_listField);
}

void TLookupCombo::SetItems(const QList<QPair<qint64, QString>> &items)
{
    m_filling = true;
    clear();
    for (const auto &item : items)
        addItem(item.second, item.first);
    m_filling = false;
    Choose();
}

void TLookupCombo::setKeyValue(qint64 key)
{
    m_key = key;
    Choose();
}

void TLookupCombo::Choose()
{
    // A key with no row shows nothing but is kept: the row may come with the next refill.
    const qint64 key = m_key;
    m_filling = true;
    setCurrentIndex(key < 0 ? -1 : findData(key));
    m_filling = false;
}

void TLookupCombo::showPopup()
{
    if (OnDropDown)
        OnDropDown();
    m_dropped = true;
    QComboBox::showPopup();
}

void TLookupCombo::hidePopup()
{
    // Qt also hides the popup when the box is hidden, shown or not: only a list that was
    // dropped down closes up.
    const bool wasDropped = m_dropped;
    m_dropped = false;
    QComboBox::hidePopup();
    if (wasDropped && OnCloseUp) {
        OnCloseUp();
        m_keyAtCloseUp = KeyValue();
        m_awaitingChoice = true;
        Later::Call(this, [this] { m_awaitingChoice = false; });
    }
}
