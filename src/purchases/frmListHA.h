// The purchase invoices of shop articles ("Listing des Achats") of a period, newest number
// first, with their total; filtered by supplier, payment mode, amount and the beginning of
// the supplier's name typed in the grid; opens an invoice in the purchase invoice window.
// Fuel purchases share the table but never show here nor count in the total.
#pragma once

#include "documents/DocumentList.h"

class TfrmListHA : public TDocumentList {
    Q_OBJECT
public:
    explicit TfrmListHA(QWidget *owner = nullptr);

    TListGrid *grdListHA;
    qint64 &FilterSupplierId = FilterPartnerId;
    QString &FilterSupplierName = FilterPartnerName;
    QAction *&mnFour = mnPartner;

protected:
    QString PeriodCondition() const override;
    QString TotalAfterEditCondition() const override;
    bool OpenDocument(qint64 id, int sign) override;
    void OpenPartnerCard(qint64 id) override;
};
