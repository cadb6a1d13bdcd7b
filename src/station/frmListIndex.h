// The meter readings over a period, for every meter or one, every shift or one, with their
// amounts and the period's total; deletes a reading, opens the index window and prints the
// list.
#pragma once

#include "patterns/ListWindow.h"

class QComboBox;
class QDateEdit;
class QLabel;
class TLookupCombo;

class TfrmListIndex : public TListWindow {
    Q_OBJECT
public:
    explicit TfrmListIndex(QWidget *owner = nullptr);

    static ListDescription Description();
    // The shift's label in the list: "1 ère", "2 éme", "3 éme", empty for any other value.
    static QString TeamLabel(qint64 team);

    QWidget *pnlFilter;
    QDateEdit *edDateD;
    QDateEdit *edDateF;
    TLookupCombo *cmbCpt;
    QComboBox *cmbTeam;
    QPushButton *btnPost;
    QLabel *lTotal;
    TListGrid *grdIndex;

    void RunIndexQuery();
    void btnPrintClick();

protected:
    void BeforeShow() override;
    void AfterShow() override;
    void PrepareRows(DataSet &rows) override;
    qint64 OpenCard(qint64 id) override;
    void DeleteRow(qint64 id) override;

private:
    // The filter of both statements; `meterColumn` names the reading's meter in each.
    QString Condition(const QString &meterColumn) const;
    void UpdateIndexListButtons();
};
