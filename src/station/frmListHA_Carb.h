// The fuel purchase invoices of a period ("Listing des Achats de carburant"), newest number
// first, with their total; filtered by supplier, payment mode, amount and the beginning of
// the supplier's name typed in the grid; opens an invoice in the fuel purchase window.
#pragma once

#include "documents/DocumentList.h"

class TfrmListHA_Carb : public TDocumentList {
    Q_OBJECT
public:
    explicit TfrmListHA_Carb(QWidget *owner = nullptr);

    TListGrid *grdListHA_Carb;
    qint64 &FilterSupplierId = FilterPartnerId;
    QString &FilterSupplierLabel = FilterPartnerName;
    QAction *&mnFour = mnPartner;

protected:
    QString PeriodCondition() const override;
    bool OpenDocument(qint64 id, int sign) override;
    void OpenPartnerCard(qint64 id) override;
};
