// The attendant groups' payments over a period, for every group or one, with their total
// and count; deletes a payment with its detail row.
#pragma once

#include "patterns/ListWindow.h"

class QDateEdit;
class QLabel;
class TLookupCombo;

class TfrmListVCR_P : public TListWindow {
    Q_OBJECT
public:
    explicit TfrmListVCR_P(QWidget *owner = nullptr);

    static ListDescription Description();
    // The payment kind's label: "ESPECE", "T A C", "TERME", "CHEQUE", "??" for any other.
    static QString KindLabel(qint64 kind);

    QWidget *pnlFilter;
    QDateEdit *edDateD;
    QDateEdit *edDateF;
    TLookupCombo *cmbGrp;
    QPushButton *btnFind;
    QLabel *lTotal;
    TListGrid *grdVrs;
    QMenu *PopMenuPrint;

    void RunPaymentListQuery();
    void btnOkClick() override;

protected:
    void BeforeShow() override;
    void AfterShow() override;
    void PrepareRows(DataSet &rows) override;
    QString UsageMessage(qint64 id) override;
    void DeleteRow(qint64 id) override;

private:
    QString Condition() const;
    void UpdatePaymentListButtons();
    bool m_groupsOpen = false;
};
