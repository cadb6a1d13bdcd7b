// The card of a code-table row: its label (and display order for the fuel types), on the
// rows of the list that opened it. A new row becomes the card's and the list's current
// row, so an edit that follows changes that row and no other.
#pragma once

#include "patterns/RecordWindow.h"

class QLineEdit;
class TNimraNumEdit;

class TfrmTable : public TRecordWindow {
    Q_OBJECT
public:
    // `rows`: the list's rows, which the card shows and keeps current.
    TfrmTable(QWidget *owner, DataSetModel *rows);

    QString RightsKey;
    qint64 RecordId = -1;
    QString IdColumn;
    QString LabelColumn;
    QString TableName;
    QString ListCaption;
    bool NoOrdMode = false;

    QLineEdit *edLib;
    TNimraNumEdit *edNoOrd;

    // The longest label stored.
    static constexpr int LabelLength = 40;
    // Taxes share their keys with articles and fuels; every other code table draws from
    // the tables' generator.
    static QString GeneratorOf(const QString &table);
    // The columns the card writes back: the label, and the order where the table keeps one.
    static QStringList WrittenColumns(bool noOrdMode, const QString &labelColumn);
    // Whether a tax, a fuel or an article already holds the key.
    static bool IsArticleKeyTaken(qint64 id);
    // `id`, drawn from the articles' generator, or the generator's next value that no tax,
    // fuel or article holds yet.
    static qint64 FreeArticleKey(qint64 id);

protected:
    void BeforeShow() override;
    void ShowFields(bool hasRow) override;
    void ClearFields() override;
    bool CheckFields() override;
    qint64 WriteRow(bool insert, qint64 id) override;
    QWidget *FirstField() override;
    QWidget *EditField() override;
};
