// The sales invoices and credit notes ("Listing des factures"): every invoice, newest
// number first, with the total of those dated up to today; the filter narrows them to a
// period, a customer, a payment mode or the credit notes and an amount range; opens the
// invoice in the sales invoice window.
#pragma once

#include "documents/DocumentList.h"

class TfrmListFact : public TDocumentList {
    Q_OBJECT
public:
    explicit TfrmListFact(QWidget *owner = nullptr);

    TListGrid *grdListFact;

    // The zero date: the period's start before any filter.
    static QDate ZeroDate() { return QDate(1899, 12, 30); }

protected:
    QString PeriodCondition() const override;
    QString OpeningCondition() const override { return QString(); }
    QString TotalAfterEditCondition() const override;
    QString FilteredTotal() const override;
    QDate FilterDialogStart() const override;
    bool OpenDocument(qint64 id, int sign) override;
    void OpenPartnerCard(qint64 id) override;
};
