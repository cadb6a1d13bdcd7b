// The drop-down of a card that chooses a row of a related table (a fuel's family, a tank's
// fuel, a meter's tank): it lists the labels of a small read-only query and stands for the
// key of the row chosen, -1 while nothing is chosen. A key that the query does not list
// (a row deleted since) shows nothing and reads as -1, so a card's check asks for a choice.
//
//   cmbCarb->Open("SELECT * FROM T_CARB ORDER BY LIBELLE", "ID_CARB", "LIBELLE");
//   cmbCarb->setKeyValue(row.field("ID_CARB").asInteger());
//   if (cmbCarb->KeyValue() < 0) ...           // nothing chosen
#pragma once

#include <QComboBox>

class TLookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TLookupCombo(QWidget *parent = nullptr);

    // Lists the rows of `sql` in its order, each shown by `listField` and standing for its
    // `keyField`. The key chosen before stays chosen when it is listed again.
    void Open(const QString &sql, const QString &keyField, const QString &listField);
    // Runs the query again (after its table was edited elsewhere), keeping the key chosen.
    void Refresh();

    qint64 KeyValue() const;
    // -1, or a key not listed: nothing chosen.
    void setKeyValue(qint64 key);

private:
    QString m_sql;
    QString m_keyField;
    QString m_listField;
};
