// The fuels offered to a fuel purchase invoice ("Ajout d'Articles"): choosing one opens the
// fuel line dialog on it; the list stays open for the next fuel and shows the new stocks.
#pragma once

#include "kernel/Amount.h"
#include "forms/BaseForm.h"
#include "patterns/frmQte.h"

class DataSetModel;
class QMenu;
class QPushButton;
class QTableView;

class TfrmAddArt_Quick : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmAddArt_Quick(QWidget *owner = nullptr);

    qint64 IdFact = 0;
    qint64 PartnerId = -1;
    DocumentKind Kind = DocumentKind::FuelPurchase;
    DataSetModel *LinesDataset = nullptr;
    DocumentLineStore StoreLine;   // the invoice's writer of a line
    Amount DocumentTotal;
    // Handed over by the invoice window and kept.
    int Sign = 1;
    int PaymentMode = 0;

    QTableView *grdCarb;
    DataSetModel *qCarb;
    QPushButton *btnClose;
    QMenu *PopupMenu;

    void FormShow();
    void grdCarbDblClick();
};
