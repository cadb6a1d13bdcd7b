// A drop-down list over the rows of a small table, chosen by key and showing a text: the
// boxes of the cards and dialogs that name a row of another table (fuel, attendant,
// family, group). The key is -1 when nothing is chosen; a key given before the rows are
// read, or kept over a refill, is chosen as soon as its row is there.
//
//   cmbCarb->Open("SELECT ID_CARB, LIBELLE FROM T_CARB ORDER BY LIBELLE", "ID_CARB", "LIBELLE");
//   cmbCarb->setKeyValue(id);             // -1, or a key with no row: nothing chosen
//   const qint64 fuel = cmbCarb->KeyValue();
#pragma once

#include "kernel/db/DataSet.h"

#include <QComboBox>
#include <QList>
#include <QPair>
#include <functional>

class TLookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TLookupCombo(QWidget *parent = nullptr);

    // Reads the rows of `sql` (bound to the program's connection): `keyField` the key,
    // `listField` the text shown. The chosen key stays chosen when its row is still there.
    void Open(const QString &sql, const QString &keyField, const QString &listField);
    // Reads the rows again with the last statement.
    void Refresh();
    // Lists given rows: key and text.
    void SetItems(const QList<QPair<qint64, QString>> &items);
    // The rows read by Open (other columns of the statement included).
    DataSet &ListRows() { return m_rows; }

    // -1 while the key chosen has no row listed (a row deleted since): a card's check then
    // asks for a choice.
    qint64 KeyValue() const { return currentIndex() >= 0 ? m_key : -1; }
    void setKeyValue(qint64 key);

    // Runs before the list drops down.
    std::function<void()> OnDropDown;
    // Runs once the dropped-down list has closed, whether a row was chosen or not.
    std::function<void()> OnCloseUp;

    void showPopup() override;
    void hidePopup() override;

private:
    void Choose();

    DataSet m_rows;
    QString m_sql, m_keyField, m_listField;
    qint64 m_key = -1;
    bool m_filling = false;
    bool m_dropped = false;
    bool m_awaitingChoice = false;   // the list just closed; the row chosen may follow
    qint64 m_keyAtCloseUp = -1;
};
