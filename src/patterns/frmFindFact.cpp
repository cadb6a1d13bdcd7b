/*
 * Dialog that asks for a document number through two boxes that exclude each other: text in one
 * disables the other through the textChanged handlers. AskNumber runs it in a reduced form, with
 * the second box kept off, and returns what was typed.
 */
#include "patterns/frmFindFact.h"

#include "ui/Colors.h"
#include "ui/Command.h"
#include "ui/Modal.h"
#include "forms/Widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

TfrmFindFact::TfrmFindFact(QWidget *owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmFindFact"));
    setWindowTitle(QStringLiteral("Chercher ..."));
    setFixedSize(340, 170);

    lTypeFact = new QLabel(QStringLiteral("Chercher une facture d'achat ..."), this);
    lTypeFact->setObjectName(QStringLiteral("lTypeFact"));
    QFont bold = lTypeFact->font();
    bold.setBold(true);
    lTypeFact->setFont(bold);
    lNoFact = new QLabel(QStringLiteral("Taper le N°"), this);
    lNoFact->setObjectName(QStringLiteral("lNoFact"));
    edNoFact = new QLineEdit(this);
    edNoFact->setObjectName(QStringLiteral("edNoFact"));
    edNoFact->setMaxLength(7);
    edNoFact->setFixedWidth(110);
    edNoFact->setFont(bold);
    lNoFactFour = new QLabel(QStringLiteral("No Facture fournisseur"), this);
    lNoFactFour->setObjectName(QStringLiteral("lNoFactFour"));
    edNoFactFour = new QLineEdit(this);
    edNoFactFour->setObjectName(QStringLiteral("edNoFactFour"));
    // The supplier's box starts disabled; the null caption leaves its label's state untouched.
    EnableBox(edNoFactFour, nullptr, false);
    QHBoxLayout *buttons = NewOkCancelRow(this, btnOk, btnCancel);
    btnOk->setDefault(true);

    auto *boxes = new QGridLayout;
    boxes->addWidget(lNoFact, 0, 0);
    boxes->addWidget(edNoFact, 0, 1, Qt::AlignLeft);
    boxes->addWidget(lNoFactFour, 1, 0);
    boxes->addWidget(edNoFactFour, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lTypeFact);
    layout->addLayout(boxes);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // The connection is kept because UseNumberOnly has to cut this one handler alone.
    m_noFactChange = connect(edNoFact, &QLineEdit::textChanged, this, Command(this, &TfrmFindFact::edNoFactChange));
    connect(edNoFactFour, &QLineEdit::textChanged, this, Command(this, &TfrmFindFact::edNoFactFourChange));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmFindFact::EnableBox(QLineEdit *box, QLabel *caption, bool on)
{
    box->setEnabled(on);
    if (caption)
        caption->setEnabled(on);
    SetControlColor(box, TColorToQColor(on ? clWindow : clSilver));
}

void TfrmFindFact::edNoFactChange()
{
    // Spaces count as blank: "12" disables the supplier's box, while "  " leaves it enabled.
    EnableBox(edNoFactFour, lNoFactFour, edNoFact->text().trimmed().isEmpty());
}

void TfrmFindFact::edNoFactFourChange()
{
    EnableBox(edNoFact, lNoFact, edNoFactFour->text().trimmed().isEmpty());
}

void TfrmFindFact::UseNumberOnly()
{
    EnableBox(edNoFactFour, lNoFactFour, false);
    // Must come before the clear: emptying a filled box would fire edNoFactChange, which enables
    // the supplier's box again. Later typing would do the same.
    disconnect(m_noFactChange);
    edNoFact->clear();
}

QString TfrmFindFact::AskNumber(QWidget *owner, const QString &title)
{
    TfrmFindFact dlg(owner);
    dlg.lTypeFact->setText(title);
    dlg.UseNumberOnly();
    dlg.edNoFact->setFocus();
    // Cancelling and confirming a blank number both give an empty text, so the caller cannot tell
    // them apart and only has to test for empty.
    if (Modal::exec(&dlg) != QDialog::Accepted)
        return {};
    return dlg.edNoFact->text().trimmed();
}
