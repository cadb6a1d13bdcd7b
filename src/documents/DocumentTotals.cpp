/*
 * Builds the row of money figures shown under a document and fills it. NewDocumentTotals makes the
 * labels and a grid for the window to place, ShowDocumentTotals writes the amounts into them, and
 * Clear puts them back to zero. The struct holds plain pointers to widgets that the parent owns,
 * so it must not be used after the parent is gone.
 */
#include "documents/DocumentTotals.h"

#include "forms/Widgets.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Messages.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// A document's amounts are refused beyond a money column (DocumentFits); the stamp comes
// from a formula, and the amount to pay adds it.
QLabel *totalLabel(QWidget *parent, const QString &name, int integerDigits = ColumnDigits::Money)
{
    QLabel *l = NewFigureLabel(parent, name, WidestAmountText(integerDigits));
    l->setText(QStringLiteral("0.00"));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setStyleSheet(QStringLiteral("font-weight: bold; background: white; padding: 1px 4px;"));
    return l;
}

QString Money(Amount a)
{
    return FormatAmount(a).trimmed();
}

} // namespace

void DocumentTotalLabels::Clear()
{
    for (QLabel *l : {lblHTBrut, lblRem, lblHT, lblTVA, lblTTC, lblTimbre, lblTotAPayer})
        l->setText(QStringLiteral("0.00"));
}

DocumentTotalLabels NewDocumentTotals(QWidget *parent)
{
    DocumentTotalLabels t;
    // Made without a parent: the layout passes to the window when LayOutDocumentWindow adds it.
    t.layout = new QGridLayout;
    t.lblHTBrut = totalLabel(parent, QStringLiteral("lblHTBrut"));
    t.lblRem = totalLabel(parent, QStringLiteral("lblRem"));
    t.lblHT = totalLabel(parent, QStringLiteral("lblHT"));
    t.lblTVA = totalLabel(parent, QStringLiteral("lblTVA"));
    t.lblTTC = totalLabel(parent, QStringLiteral("lblTTC"));
    t.lblTimbre = totalLabel(parent, QStringLiteral("lblTimbre"), AmountDigits);
    t.lblTotAPayer = totalLabel(parent, QStringLiteral("lblTotAPayer"), AmountDigits);
    // setStyleSheet replaces what totalLabel set, so the weight, ground and padding are repeated
    // beside the red.
    t.lblTotAPayer->setStyleSheet(QStringLiteral("font-weight: bold; color: red; background: white; padding: 1px 4px;"));
    const struct {
        const char *caption;
        QLabel *value;
    } cells[] = {{"Total H.T Brut ", t.lblHTBrut}, {"Remise", t.lblRem},      {"Total H.T ", t.lblHT},
                 {"Total T.V.A ", t.lblTVA},      {"Total T.T.C", t.lblTTC}, {"Timbre", t.lblTimbre},
                 {"Total à Payer", t.lblTotAPayer}};
    int col = 0;
    for (const auto &c : cells) {
        auto *caption = new QLabel(QString::fromUtf8(c.caption), parent);
        caption->setAlignment(Qt::AlignCenter);
        t.layout->addWidget(caption, 0, col);
        t.layout->addWidget(c.value, 1, col);
        // The hidden pair keeps column 1. The caption has no member in the struct, unlike its
        // label.
        if (c.value == t.lblRem) {
            caption->hide();
            t.lblRem->hide();
        }
        ++col;
    }
    return t;
}

void ShowDocumentTotals(const DocumentTotalLabels &labels, const DocumentAmounts &a)
{
    // The message comes first, and the labels are filled all the same once it is closed.
    if (a.vatOverflow)
        ShowMessageBox(VatOverflowMessage(), mtError, mbOK);
    labels.lblHTBrut->setText(Money(a.ht));
    labels.lblRem->setText(Money(a.discount));
    // The discount comes off here and off the total with tax below: 1000.00 less 100.00 shows
    // 900.00. toPay() is shown as it comes.
    labels.lblHT->setText(Money(a.ht - a.discount));
    labels.lblTVA->setText(Money(a.tva));
    labels.lblTTC->setText(Money(a.ttc() - a.discount));
    labels.lblTimbre->setText(Money(a.stamp));
    labels.lblTotAPayer->setText(Money(a.toPay()));
}
