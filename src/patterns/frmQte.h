// The document line editor: quantity, unit price and VAT rate of a priced line, with the
// line's total; OK checks what was typed and hands the line (Line) to the writer of the
// document's window, and stays open with what was typed when the database refused it. The
// caller fills the fields (the document's sign and, for purchase lines, the article type),
// shows it and then looks at Changed.
#pragma once

#include "kernel/Amount.h"
#include "rules/Documents.h"
#include "forms/BaseForm.h"

#include <QLabel>
#include <QPushButton>

#include <functional>

class DataSet;
class DataSetModel;
class TNimraNumEdit;
class TRzLabel;

// TYPE_ART of a purchase line: what its ID_ART names.
enum ArticleType { ArticleTypeFuel = 0, ArticleTypeArticle = 1, ArticleTypeTax = 2 };

// Writes a line a line dialog accepted, with the totals and the payment that follow from
// it, as one unit; false when the database kept none of it. The window of the document
// hands it to the pickers that add lines.
using DocumentLineStore = std::function<bool(const DocumentLine &)>;

class TfrmQte : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmQte(QWidget *owner = nullptr);

    QString EditMode = QStringLiteral("I");  // "I" a new line, "E" the line LineNum
    DocumentKind Kind = DocumentKind::SalesInvoice;   // the document the line is written in
    bool SlipLine = false;                    // a slip's line: OK stores nothing, the caller reads the boxes
    DataSetModel *LinesDataset = nullptr;     // refreshed after the write
    qint64 IdFact = 0;
    int LineNum = 0;
    qint64 IdArt = 0;
    int IdCuve = 0;
    int TypeArt = ArticleTypeArticle;         // a new purchase line's TYPE_ART
    Amount Qty;
    Amount Price;
    Amount TvaRate;
    Amount PurchasePrice;
    int Sign = 1;                             // 1 invoice, -1 credit note
    bool Changed = false;
    // What OK accepted (a slip reads the boxes instead).
    DocumentLine Line;
    // In the change mode, the line as the document's window read it (LineAsRead): it is
    // rewritten only while it still holds that. A refused try reads the lines again, which
    // must not make another station's change pass for this one's, so the caller sets it
    // once, before the dialog shows.
    RowAsRead AsRead;

    // Context the callers hand over and the dialog keeps.
    Amount OldQty;
    qint64 PartnerId = -1;
    QString PartnerName;
    QString Designation;
    int PaymentMode = 0;
    Amount CreditLimit;
    Amount StockQty;
    bool CheckStock = false;

    QLabel *Shape2;
    QLabel *lDesig;
    QLabel *lQte;
    QLabel *lPU;
    QLabel *lTva;
    TNimraNumEdit *edQte;
    TNimraNumEdit *edPU;
    TNimraNumEdit *edTVA;
    TRzLabel *RzLabel2;
    QLabel *lTotTTC;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    void FormShow();
    void ComputeTotal();
    void edQteChange();
    void cmbPrixChange();
    void edTVAChange();
    // Checks what was typed and stores the line; the fuel purchase dialog has its own checks.
    virtual void btnOkClick();
    // Shows the dialog with `store` as the writer of its line. True when a line was stored.
    bool ExecAndStore(const DocumentLineStore &store);

    // Net = quantity x price cut to 2 decimals; total = net x (1 + rate / 100) cut to 2.
    static Amount LineTotal(Amount qty, Amount price, Amount rate);
    // The rate a new line of the current article or fuel of `products` starts with: its
    // TVA as stored, never a whole rate near it, since a 7.5 % product billed at 8 % is a
    // wrong invoice.
    static Amount ProposedRate(const DataSet &products);

protected:
    // Refuses (told, the command aborted) a line that would leave the document's amounts
    // beyond what the money columns hold: the shown lines, the line numbered
    // `replacedNumber` (0: none) replaced by this one. Runs before anything is written.
    void CheckLineFits(int replacedNumber, Amount signedQty, Amount price, Amount rate) const;
    // The quantity typed; false, with the quantity error shown, when it is unreadable or
    // below 0.
    bool ReadQuantity(Amount &qty);
    // The line of the boxes with `qty` given the document's sign, refused (told, the command
    // aborted) when the document would no longer fit its money columns; then stored, and
    // the dialog closed once it is.
    void StoreLine(Amount qty, int tankId);

private:
    DocumentLineStore m_store;
};
