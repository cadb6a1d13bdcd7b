// The totals panel of the document windows and the computation behind it: the lines
// turned into the amounts before tax, the tax per rate, the stamp duty of a cash document
// and the total to pay, kept in the shared document amounts and shown in seven labels.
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

// Sets DocTotalHT, DocTotalTVA, DocDiscount (0) and DocStamp from the lines (QTE, P_UNIT,
// TVA; null counts as 0) and the payment mode (0 "Espèce" takes the stamp duty), shows
// them and returns the total to pay. A sixth distinct rate shows the overflow error once.
Amount ComputeDocumentTotals(const DataSet &lines, int paymentMode, const DocumentTotalLabels &labels);
