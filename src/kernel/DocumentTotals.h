// The totals panel of the document windows and the computation behind it: the lines
// turned into the amounts before tax, the tax per rate, the stamp duty of a cash document
// and the total to pay, returned as a value and shown in seven labels.
#pragma once

#include "kernel/Amount.h"

class DataSet;
class QGridLayout;
class QLabel;
class QWidget;

struct DocumentTotalLabels {
    QLabel *lblHTBrut = nullptr, *lblRem = nullptr, *lblHT = nullptr, *lblTVA = nullptr, *lblTTC = nullptr,
           *lblTimbre = nullptr, *lblTotAPayer = nullptr;
    // The captions over the labels, in one row with them; the discount's pair is hidden.
    QGridLayout *layout = nullptr;

    // Every label "0.00".
    void Clear();
};

// The seven labels under their captions ("Total H.T Brut ", "Remise", "Total H.T ",
// "Total T.V.A ", "Total T.T.C", "Timbre", "Total à Payer"), children of `parent`.
DocumentTotalLabels NewDocumentTotals(QWidget *parent);

// A document's amounts: before tax, tax, discount and stamp duty.
struct DocumentAmounts {
    Amount ht, tva, discount, stamp;
    // More distinct rates than the tax is cut for: the tax shown may be wrong.
    bool vatOverflow = false;
    Amount ttc() const { return ht + tva; }
    Amount toPay() const { return ht + tva + stamp - discount; }
};

// The amounts of the lines (QTE, P_UNIT, TVA; null counts as 0) with the payment mode (0
// "Espèce" takes the stamp duty); no discount.
DocumentAmounts ComputeDocumentTotals(const DataSet &lines, int paymentMode);
// Shows the amounts in the seven labels; a sixth distinct rate shows the overflow error.
void ShowDocumentTotals(const DocumentTotalLabels &labels, const DocumentAmounts &amounts);
