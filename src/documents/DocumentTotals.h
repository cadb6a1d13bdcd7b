// The totals panel of the document windows: a document's amounts (rules/Documents.h) shown
// in seven labels.
#pragma once

#include "rules/Documents.h"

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

// Shows the amounts in the seven labels; a sixth distinct rate shows the overflow error.
void ShowDocumentTotals(const DocumentTotalLabels &labels, const DocumentAmounts &amounts);
