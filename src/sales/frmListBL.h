// The delivery notes of a period, of every customer or of one, newest number first with
// their customer and total; the way into the delivery note window.
#pragma once

#include "documents/DocumentList.h"

class QDateEdit;
class TLookupCombo;

class TfrmListBL : public TDocumentList {
    Q_OBJECT
public:
    explicit TfrmListBL(QWidget *owner = nullptr);

    QDateEdit *edDateD, *edDateF;
    TLookupCombo *cmbClient;
    QLabel *lTotBL;
    TListGrid *grdListBL;

    void FormShow();
    void ReloadDeliveryNoteList();

protected:
    QString PeriodCondition() const override;
    bool OpenDocument(qint64 id, int sign) override;
    void OpenPartnerCard(qint64 id) override;
};
