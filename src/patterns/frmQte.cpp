/*
 * Edits one priced line: three amount boxes feed a live total, and OK turns them into a
 * DocumentLine. FormShow copies Qty, Price and TvaRate into the boxes, then attaches the change
 * handlers that write typed values back to those fields. OK checks the quantity, applies the
 * document's sign, tests that the whole document still fits and calls the writer kept by
 * ExecAndStore. A refusal at any of these steps leaves the dialog open. A slip's line stops after
 * the quantity check.
 */
#include "patterns/frmQte.h"

#include "controls/NimraNumEdit.h"
#include "controls/RzLabel.h"
#include "ui/Colors.h"
#include "ui/Command.h"
#include "ui/Modal.h"
#include "rules/Documents.h"
#include "kernel/Format.h"
#include "kernel/db/DataSet.h"
#include "ui/Messages.h"
#include "forms/Widgets.h"
#include "ui/DataSetModel.h"
#include "ui/WindowLook.h"

#include <QGridLayout>
#include <algorithm>
#include <QHBoxLayout>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

constexpr TColor EnteredBoxColor = 6217213;

TNimraNumEdit *amountBox(QWidget *parent, const QString &name, int integerDigits)
{
    TNimraNumEdit *box = NewAmountBox(parent, name, 2, integerDigits);
    QFont f = box->font();
    f.setBold(true);
    box->setFont(f);
    return box;
}

} // namespace

TfrmQte::TfrmQte(QWidget *owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmQte"));
    setWindowTitle(QStringLiteral("Quantité"));
    setFixedSize(420, 215);

    Shape2 = new QLabel(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setStyleSheet(QStringLiteral("background: black; border-radius: 8px;"));
    lDesig = new QLabel(Shape2);
    lDesig->setObjectName(QStringLiteral("lDesig"));
    lDesig->setAlignment(Qt::AlignCenter);
    lDesig->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background: transparent;"));
    auto *band = new QHBoxLayout(Shape2);
    band->setContentsMargins(8, 4, 8, 4);
    band->addWidget(lDesig);
    Shape2->setMinimumHeight(30);

    lQte = new QLabel(QStringLiteral("Quantité : "), this);
    lQte->setObjectName(QStringLiteral("lQte"));
    lPU = new QLabel(QStringLiteral("Prix Unit.: "), this);
    lPU->setObjectName(QStringLiteral("lPU"));
    lTva = new QLabel(QStringLiteral("T.V.A : "), this);
    lTva->setObjectName(QStringLiteral("lTva"));
    edQte = amountBox(this, QStringLiteral("edQte"), ColumnDigits::Quantity);
    edPU = amountBox(this, QStringLiteral("edPU"), ColumnDigits::Money);
    edTVA = amountBox(this, QStringLiteral("edTVA"), ColumnDigits::Money);

    RzLabel2 = new TRzLabel(QStringLiteral("Total TTC"), this);
    RzLabel2->setObjectName(QStringLiteral("RzLabel2"));
    RzLabel2->setAlignment(Qt::AlignHCenter);
    RzLabel2->setTextStyle(tsRaised);
    QFont titleFont = RzLabel2->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 2);
    RzLabel2->setFont(titleFont);
    // The largest total a line may have, either sign.
    lTotTTC = NewFigureLabel(this, QStringLiteral("lTotTTC"), WidestAmountText(ColumnDigits::Money));
    lTotTTC->setAlignment(Qt::AlignCenter);
    lTotTTC->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-size: 14pt;"));

    QHBoxLayout *buttons = NewOkCancelRow(this, btnOk, btnCancel);

    auto *fields = new QGridLayout;
    fields->addWidget(lQte, 0, 0);
    fields->addWidget(edQte, 0, 1);
    fields->addWidget(lPU, 1, 0);
    fields->addWidget(edPU, 1, 1);
    fields->addWidget(lTva, 2, 0);
    fields->addWidget(edTVA, 2, 1);
    auto *total = new QVBoxLayout;
    total->addWidget(RzLabel2);
    total->addWidget(lTotTTC);
    total->addStretch(1);
    fields->addLayout(total, 0, 2, 3, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Shape2);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(new QStatusBar(this));
    // Never narrower than its boxes and that total.
    setFixedWidth(std::max(width(), layout->minimumSize().width()));
    setTabOrder(edQte, edPU);
    setTabOrder(edPU, edTVA);
    setTabOrder(edTVA, btnOk);
    setTabOrder(btnOk, btnCancel);

    connect(btnOk, &QPushButton::clicked, this, Command(this, &TfrmQte::btnOkClick));
    // The lambdas copy the box pointer because the loop variable is gone by the time the signals
    // fire.
    for (TNimraNumEdit *box : {edQte, edPU, edTVA}) {
        connect(box, &TNimraNumEdit::Enter, this, [box] { SetControlColor(box, TColorToQColor(EnteredBoxColor)); });
        connect(box, &TNimraNumEdit::Exit, this, [this, box] {
            SetControlColor(box, TColorToQColor(clWindow));
            ComputeTotal();
        });
    }
    Behaviour->enterMovesFocus = true;
    // Enter moves the focus between the boxes, so F10 gives the keyboard a direct way to OK. The
    // call is virtual, so a derived dialog's own btnOkClick is the one that runs.
    Behaviour->bindKey(QKeySequence(Qt::Key_F10), [this] { btnOkClick(); });
    Behaviour->formShow = [this] { FormShow(); };
    Behaviour->formClose = [this] { SaveFormPosition(this); };
    RestoreFormPosition(this);
}

void TfrmQte::FormShow()
{
    // Its boxes and figures have the fonts their styles give them once shown, and a window
    // built on this one may have added a row: never narrower than they all need.
    setFixedWidth(std::max(width(), layout()->minimumSize().width()));
    // StoreLine multiplies the quantity by Sign, so any other value would change its size too: 0
    // would wipe it out and 2 would double it.
    if (Sign != 1 && Sign != -1)
        Sign = 1;
    edQte->setAsCurrency(Qty);
    edPU->setAsCurrency(Price);
    edTVA->setAsCurrency(TvaRate);
    ComputeTotal();
    // Filling the boxes above must not run their handlers: they are attached only now.
    connect(edQte, &QLineEdit::textChanged, this, Command(this, &TfrmQte::edQteChange));
    connect(edPU, &QLineEdit::textChanged, this, Command(this, &TfrmQte::cmbPrixChange));
    connect(edTVA, &QLineEdit::textChanged, this, Command(this, &TfrmQte::edTVAChange));
    edQte->setFocus();
}

// The order of the cuts shows in the result. For 1.5 x 3.33 at 20 %, the net 4.995 is cut to 4.99,
// and 4.99 x 1.2 = 5.988 gives 5.98. Cutting only at the end would give 5.99, from 5.994.
Amount TfrmQte::LineTotal(Amount qty, Amount price, Amount rate)
{
    const Amount net = TruncDecimals(2, qty * price);
    return TruncDecimals(2, (rate / Amount(100) + Amount(1)) * net);
}

Amount TfrmQte::ProposedRate(const DataSet &products)
{
    return products.field(QStringLiteral("TVA")).asAmount();
}

void TfrmQte::ComputeTotal()
{
    // Three outcomes: a total that fits is shown, one too large leaves the label empty, and any
    // other failure, such as a box that cannot be read, shows 0.00. The overflow handler stands
    // first so that the general one does not turn a huge total into 0.00.
    try {
        const Amount total = LineTotal(edQte->AsCurrency(), edPU->AsCurrency(), edTVA->AsCurrency());
        // A total no money column holds is shown not at all, rather than cut or as 0.00:
        // "OK" refuses the line and says why.
        lTotTTC->setText(total.abs() <= StorableAmountMax() ? FormatAmount(total).trimmed() : QString());
    } catch (const AmountOverflow &) {
        lTotTTC->setText(QString());
    } catch (const std::exception &) {
        lTotTTC->setText(QStringLiteral("0.00"));
    }
    Changed = true;
}

// Runs at each change of the text, so half-typed input is normal. An unreadable text leaves Qty at
// its last good value without a message; the complaint waits for ReadQuantity on OK.
void TfrmQte::edQteChange()
{
    try {
        Qty = edQte->AsCurrency();
    } catch (const std::exception &) {
    }
    ComputeTotal();
}

void TfrmQte::cmbPrixChange()
{
    try {
        Price = edPU->AsCurrency();
    } catch (const std::exception &) {
    }
    ComputeTotal();
}

void TfrmQte::edTVAChange()
{
    Amount rate;
    try {
        rate = edTVA->AsCurrency();
    } catch (const std::exception &) {
        ComputeTotal();
        return;
    }
    // Returning before the assignment keeps the last rate that was not negative in TvaRate.
    // Unreadable text is handled above without a message, since it may just be unfinished typing.
    if (rate < Amount()) {
        ShowMessageBox(QStringLiteral("La T.V.A est incorrecte !"), mtError, mbOK);
        edTVA->setFocus();
        return;
    }
    TvaRate = rate;
    ComputeTotal();
}

bool TfrmQte::ReadQuantity(Amount &qty)
{
    bool readable = true;
    try {
        qty = edQte->AsCurrency();
    } catch (const std::exception &) {
        readable = false;
    }
    // Zero is accepted. The user types quantities without a sign even on a credit note: 5 typed
    // with Sign -1 becomes -5 in StoreLine.
    if (!readable || qty < Amount()) {
        ShowMessageBox(QStringLiteral("La Valeur de la quantité est incorrecte !"), mtError, mbOK);
        edQte->setFocus();
        return false;
    }
    return true;
}

void TfrmQte::btnOkClick()
{
    Amount qty;
    if (!ReadQuantity(qty))
        return;
    // Leaves before StoreLine, so for a slip neither the fit check nor the writer runs and Line is
    // not filled.
    if (SlipLine) {
        accept();
        return;
    }
    // A new line is sent with tank id -1, whatever IdCuve holds; only a change passes IdCuve on.
    StoreLine(qty, EditMode == QLatin1String("I") ? -1 : IdCuve);
}

// The writer is kept before the dialog runs because StoreLine calls it while the dialog is still
// open. With an empty writer OK still closes the dialog, and the final m_store test then returns
// false, since nothing was stored.
bool TfrmQte::ExecAndStore(const DocumentLineStore &store)
{
    m_store = store;
    return Modal::exec(this) == QDialog::Accepted && m_store;
}

// The whole document is tested because lines that each fit can add up to more than the columns
// hold. In a change the old line is left out by its number, or it would count twice. With no open
// lines dataset only this line is tested.
void TfrmQte::CheckLineFits(int replacedNumber, Amount signedQty, Amount price, Amount rate) const
{
    QList<PricedLine> document;
    if (LinesDataset && LinesDataset->dataSet().isOpen())
        document = PricedLinesOf(LinesDataset->dataSet(), replacedNumber);
    document.append({signedQty, price, rate});
    if (!DocumentFits(document)) {
        ShowInfo(DocumentTooLargeMessage());
        // There is no result for callers to test: the command ends here, and StoreLine never
        // reaches the writer. A normal return means the line fits.
        Abort();
    }
}

void TfrmQte::StoreLine(Amount qty, int tankId)
{
    DocumentLine line;
    line.kind = Kind;
    line.documentId = IdFact;
    // Line number 0 marks a new line: CheckLineFits then replaces nothing, and AsRead is not
    // attached below, as there is no earlier state to compare with.
    line.number = EditMode == QLatin1String("I") ? 0 : LineNum;
    line.articleId = IdArt;
    line.articleType = TypeArt;
    line.tankId = tankId;
    // Delivery notes carry no sign.
    line.qty = Kind == DocumentKind::DeliveryNote ? qty : qty * Amount(Sign);
    // Price and rate are read from the boxes, not from Price and TvaRate, which keep an older
    // value when the text is unreadable. Here such text raises an exception before anything is
    // written.
    line.price = edPU->AsCurrency();
    line.rate = edTVA->AsCurrency();
    line.purchasePrice = PurchasePrice;
    line.designation = lDesig->text();
    if (line.number > 0)
        line.asRead = AsRead;
    CheckLineFits(line.number, line.qty, line.price, line.rate);
    // Set only once the fit check has passed. If the writer then refuses, Line still holds the
    // refused values, so it means something to the caller only after the dialog was accepted.
    Line = line;
    // Refused, the unit told the user why: what was typed stays for another try.
    if (m_store && !m_store(Line))
        return;
    accept();
}
