// Adds or changes a fuel line (an amount of money for one fuel) on a customer's document,
// creating the day's credit delivery note when the customer has none, and sets the
// document's totals.
#pragma once

#include "kernel/Amount.h"
#include "forms/BaseForm.h"
#include "documents/FuelLineEditor.h"

#include <QDate>

class QPushButton;
class TLookupCombo;
class TNimraNumEdit;

class TfrmVcr_P : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmVcr_P(QWidget *owner = nullptr);

    // Set by the caller before showing.
    QString EditMode = QStringLiteral("I");   // "I" adds a line, "E" changes one
    qint64 DocId = -1;                         // 0 or less: a header is made
    DocumentKind Kind = DocumentKind::DeliveryNote;   // of the document DocId
    qint64 ClientId = -1;
    qint64 FuelId = -1;
    Amount LineAmount;
    qint64 LineNo = 0;
    // In the change mode, the line as the window that opened the dialog read it
    // (LineAsRead): it is rewritten only while it still holds that.
    RowAsRead AsRead;
    QDate Day;
    // A document window that writes the line itself: "Valider" checks and hands the change
    // to it, and the dialog closes once it is stored.
    FuelLineStore StoreChange;

    TLookupCombo *cmbCarb;
    TNimraNumEdit *edMtTrm;
    QPushButton *btnPost;
    QPushButton *btnClose;

    void FormShow();
    void FormClose();
    void btnPostClick();
};
