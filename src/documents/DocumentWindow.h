// What the document windows (sales invoices, fuel purchases, and the windows built on them)
// do alike around their header and lines: the save's checks of the header, the own-latest
// rule, the number search's refusals, the header's colours, moving and deleting a line,
// the order of the lines by a title and the stretched designation column.
#pragma once

#include "controls/NimraNumEdit.h"
#include "forms/DateTyping.h"
#include "kernel/Amount.h"
#include "kernel/Format.h"
#include "ui/Modal.h"
#include "rules/Documents.h"

#include <QDate>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <functional>

class DataSetModel;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;
class TNimraNumEdit;
class DataSet;

// The header boxes the save checks, and how the window tells a number already given.
struct DocumentHeaderBoxes {
    DocumentKind kind = DocumentKind::SalesInvoice;
    qint64 documentId = -1;
    QLineEdit *number = nullptr;
    QLineEdit *date = nullptr;
    QLineEdit *partner = nullptr;
    QString partnerMissing;     // "Le code client est manquant !"
    QComboBox *mode = nullptr;
    QLineEdit *bank = nullptr;
    QLineEdit *cheque = nullptr;
    TNimraNumEdit *paid = nullptr;
    // A delivery note: its own messages, and no payment boxes to check.
    bool deliveryNote = false;
};
// Whether a document number holds digits only (and at least one).
bool IsDocumentNumber(const QString &number);
// The checks of a header before its save, in order, each refusing with its message and
// the focus on its box: the number missing, not all digits or already given (padded to 6
// in place; the number the window proposed too, which another station may have taken
// since), the date unreadable or outside the exercise, a lower number dated later (asked), the
// partner missing, a negative payment; the bank and cheque boxes emptied for a mode that
// takes none; then "Enregistrer la facture ?". False when the save must stop.
bool CheckDocumentHeader(const DocumentHeaderBoxes &boxes);


// The refusal of a number found among the documents of the other sign: the invoices'
// in a credit-note window (sign -1), the credit notes' otherwise.
QString OtherKindRefusal(int sign);

// Enables the header panel and its two pickers and gives it and its boxes the edit or the
// disabled colour.
void EnableDocumentHeader(QFrame *panel, bool on, QPushButton *partnerPicker, QPushButton *calendar);
// The bank and cheque boxes: enabled, in the edit colour, for a cheque or a transfer only.
void EnableBankBoxes(int paymentMode, QLineEdit *bank, QLineEdit *cheque);

// Swaps the current line of the lines with the one above (up) or below it and commits;
// nothing when there is no such line. The lines are read again and stand on the moved line.
void MoveCurrentLine(DataSetModel *lines, DocumentKind kind, qint64 documentId, int lineCount, bool up);

// Asks "Etes-vous sûr de vouloir supprimer cette ligne ?" with the line marked through
// `mark` (its number, then -100 when the question is over) and, on Yes, deletes it as it
// was read (another station may have changed or deleted it, or moved another line into its
// number), closes the gap in the numbers and runs `alsoWrite` (what follows from the
// lines), all committed as one unit. True when the user said Yes: the lines were read
// again, whether the unit was stored or refused; false when he said No.
bool DeleteCurrentLine(DataSetModel *lines, DocumentKind kind, qint64 documentId, QTableView *grid,
                       const std::function<void(int)> &mark, const std::function<void()> &alsoWrite);

// The article list, not as a picker, on the article of the current line of `lines` (on
// none for a fuel line, whose code names a fuel).
void ShowArticleOfLine(QWidget *owner, DataSet &lines);

// What a lines grid's column title orders the lines by: a stored column by itself, a
// calculated one by what it shows.
QString DocumentLineSortTerm(const QString &field);

// Gives the column of `field` (or, when the grid has none, the second column) the room the
// grid's other columns leave, for as long as the grid lives (GiveRoomLeft).
void StretchColumn(QTableView *grid, DataSetModel *lines, const QString &field);

class QCheckBox;
class QLabel;

// The header panel of a document window: number, date and calendar, partner code, picker
// and name in a red rounded frame, payment amount, credit-note box, note, payment mode,
// cheque number and bank, laid out with their captions. `partner` names the partner's
// controls: "Client" gives edCdClient, btnFindClient, ShpClient and lClient.
struct DocumentHeader {
    QFrame *pnlFact = nullptr;
    QLineEdit *edNoFact = nullptr, *edDFact = nullptr, *edPartner = nullptr, *edNB = nullptr, *edChq = nullptr,
              *edBnq = nullptr;
    QPushButton *btnCalend = nullptr, *btnFindPartner = nullptr;
    QFrame *shape = nullptr;
    QLabel *lNoFact = nullptr, *lPartner = nullptr, *lVers = nullptr, *lblAvoir = nullptr;
    QComboBox *cmbMP = nullptr;
    TNimraNumEdit *edMt_Verse = nullptr;
    QCheckBox *chkAvoir = nullptr;
};
// The header's date box refuses a date that cannot be through `refuseDate`.
void NewDocumentHeader(DocumentHeader &h, QWidget *window, const QString &partner, const QString &partnerCaption,
                       const QString &pickerHint, DateRefusal refuseDate);
// "La date facture est invalide !" or "La date du BL est invalide !": a header's date that is none.
QString DocumentDateRefused(bool deliveryNote);

class DataSet;
// Shows the header's payment, credit-note box, note, payment mode, bank and cheque as the
// current record of `headers` holds them.
void ShowDocumentHeaderBoxes(DocumentHeader &h, const DataSet &headers);
// Empties the partner, the payment, the note, the bank and the cheque of a new document,
// and puts the payment mode on its third item without its change signal.
void ClearDocumentHeaderBoxes(DocumentHeader &h);

// Shows the credit-note box, checked and enabled, in a credit-note window (`credit`), and
// the payment box and its caption otherwise.
void ShowCreditNoteBoxes(DocumentHeader &h, bool credit);
// The two questions before a document is deleted; true when both are answered Yes.
bool ConfirmDocumentDeletion();
// The next document of `headers`, staying on the last past the end.
void NextDocument(DataSet &headers);

class Query;
// "La facture ne peut pas être modifiée !"
extern const QString DocumentNotEditable;
// Before a line changes: stops the command when the user may not write, or when the
// document is not the user's latest and he may not change others.
void CheckDocumentLineRights(bool writeAllowed, bool ownLatest);
// After a number search opened `headers`: a number not found or of the other sign is
// refused, and `reopenPrevious` gives the headers back, standing on `previousId` (or the
// last when it is gone).
void RefuseFoundDocument(DataSet &headers, int sign, const std::function<void()> &reopenPrevious, qint64 previousId);

class QHBoxLayout;
// The toolbar and the lines bar of a document window: PnlTool with the browse, edit, find
// and menu buttons, pnlDetail with the add, delete, modify and move buttons. The window adds
// its own buttons, the stretches and its close button to ToolBar and LinesBar.
struct DocumentButtons {
    QWidget *PnlTool = nullptr;
    QHBoxLayout *ToolBar = nullptr;
    QPushButton *btnPrior = nullptr, *btnNext = nullptr, *btnNew = nullptr, *btnEdit = nullptr, *btnDelFact = nullptr,
                *btnSave = nullptr, *btnCancel = nullptr, *btnFind = nullptr, *btnMenu = nullptr;
    QWidget *pnlDetail = nullptr;
    QHBoxLayout *LinesBar = nullptr;
    QPushButton *btnAddLine = nullptr, *btnDelLine = nullptr, *btnModifLine = nullptr, *btnDecal_Up = nullptr,
                *btnDecal_Down = nullptr;
};
void NewDocumentToolbar(DocumentButtons &t, QWidget *window, const QString &newHint, const QString &deleteHint,
                        const QString &menuHint);
void NewDocumentLinesBar(DocumentButtons &b, QWidget *window, const QString &modifyHint);

// The widest text a line field of the documents' grids shows: quantities of a
// DECIMAL(15,4) column; prices, rates, discounts and a line's amount of DECIMAL(15,2) ones
// (a line they cannot hold is refused); a subtotal's sum over lines. Empty for the others.
QString DocumentLineWidest(const QString &field);

class RowDelegate;
// The lines grid of a document window over `lines`, with the default columns (number,
// code, designation, then quantity, price, rate and total right-aligned) and the lines'
// colours: text and untyped lines navy bold on white, subtotals red bold on white, and
// the line numbered `marked()` red while it waits for its deletion.
QTableView *NewDocumentLinesGrid(QWidget *window, const QString &name, DataSetModel *lines, const QStringList &fields,
                                 const QStringList &titles, std::function<int()> marked, RowDelegate **painter);

struct DocumentTotalLabels;
class TStatusPanels;
struct DocumentButtons;
// The status bar of a document window: the user, the year, the day, and the captions of
// the line count, the partner's turnover and balance.
TStatusPanels *NewDocumentStatusBar(QWidget *window);
// The window's toolbar, header, lines bar, lines grid, totals and status bar, top to bottom;
// the window is no narrower than `leastWidth` nor than its rows need (a minimum set on the
// window itself would let its layout squeeze the totals).
void LayOutDocumentWindow(QWidget *window, const DocumentButtons &buttons, const DocumentHeader &header,
                          QTableView *grid, const DocumentTotalLabels &totals, QWidget *statusBar, int leastWidth);

class FormBehaviour;
class QEvent;
class QObject;
// The keys every document window has: F5 and F6, and each key of `keys` running its
// command when its button is enabled; Enter runs `modifyLine` with the lines grid focused
// and is used up elsewhere.
struct DocumentKey {
    QKeySequence key;
    QPushButton *button;
    std::function<void()> command;
};
void BindDocumentKeys(FormBehaviour *behaviour, const QList<DocumentKey> &keys, QTableView *grid,
                      std::function<void()> modifyLine);
// A double-click on the enabled date box opens the calendar; Up and Down in the lines grid
// repaint it. True when the event was used up.
bool DocumentWindowEvent(QObject *o, QEvent *e, QLineEdit *date, QTableView *grid, const std::function<void()> &calendar);

// The partner picker (List in picking mode) on the code box's partner; on OK the code box
// and the name label take the picked partner.
template <typename List>
void PickPartnerInto(QWidget *owner, QLineEdit *code, QLabel *name)
{
    List picker(owner);
    picker.PickMode = true;
    bool ok = false;
    const qint64 typed = code->text().trimmed().toLongLong(&ok);
    picker.SelectedId = ok ? typed : -1;
    if (Modal::exec(&picker) != QDialog::Accepted || picker.SelectedId < 0)
        return;
    code->setText(QString::number(picker.SelectedId));
    name->setText(picker.SelectedName);
}
