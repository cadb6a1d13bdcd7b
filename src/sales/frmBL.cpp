/*
 * Turns the invoice window it derives from into the delivery note window: the constructor hides or
 * renames what a note does not use, and the methods read and write the note. Data comes in two
 * steps: OpenNote reads the header into qEnt, then ShowCurrentDeliveryNote fills the boxes, reads
 * the lines, computes the totals and sets the commands. NoteId says which note is shown, with -1
 * for none, and is copied to the base's InvoiceId. EditMode is "B" while reading, "I" for a new
 * note and "E" for a change; saving writes the header, then shows the note again from the
 * database.
 */
#include "sales/frmBL.h"
#include "forms/ActionStamp.h"
#include "forms/WriteRights.h"
#include "rules/Rights.h"
#include "rules/Numbering.h"
#include "rules/Lookups.h"
#include "kernel/Clock.h"

#include "controls/NimraNumEdit.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "rules/Documents.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "forms/GridLayouts.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "forms/StatusPanels.h"
#include "kernel/WaitCursor.h"
#include "forms/Widgets.h"
#include "ui/DataSetModel.h"
#include "kernel/db/DbError.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "patterns/frmQte.h"
#include "patterns/ListWindow.h"
#include "masterdata/frmListClient.h"
#include "reports/frmRptBL.h"
#include "documents/DocumentExcel.h"
#include "documents/DocumentWindow.h"
#include "ui/WindowLook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace {

// The common end of two refusals, for a whole note and for a single line; the leading \r puts it
// on a line of its own.
const QString FuelRefusalEnd = QStringLiteral("\rPour le supprimer, il faut supprimer le versement y afférent.");

} // namespace

// Fields, titles and the constructor's widths are matched by position, so a column added or moved
// here must be changed in all three. LIB_DESIG and TOT_HT are not in the query: ReadLines
// calculates them.
const QStringList TfrmBL::NoteFields = {QStringLiteral("NUM"), QStringLiteral("ID_ART"), QStringLiteral("LIB_DESIG"),
                                        QStringLiteral("QTE"), QStringLiteral("P_UNIT"), QStringLiteral("TVA"),
                                        QStringLiteral("TOT_HT")};
const QStringList TfrmBL::NoteTitles = {QStringLiteral("N°"),       QStringLiteral("Code"),
                                        QStringLiteral("Désignation"), QStringLiteral("Quantité"),
                                        QStringLiteral("Px Unit. H.T"), QStringLiteral("Tva"),
                                        QStringLiteral("Total H.T")};
// The layout that mnDisplayDefaultGridClick restores: the same columns without TVA. It pairs with
// DefaultNoteTitles by position.
const QStringList TfrmBL::DefaultNoteFields = {QStringLiteral("NUM"), QStringLiteral("ID_ART"), QStringLiteral("LIB_DESIG"),
                                               QStringLiteral("QTE"), QStringLiteral("P_UNIT"), QStringLiteral("TOT_HT")};
const QStringList TfrmBL::DefaultNoteTitles = {QStringLiteral("N°"),       QStringLiteral("Code"),
                                               QStringLiteral("Désignation"), QStringLiteral("Quantité"),
                                               QStringLiteral("Px Unit. H.T"), QStringLiteral("Total H.T")};

// The base constructor has already built the widgets, menus and connections, so the work here is
// to adapt them. Controls that a note does not use are hidden rather than deleted.
TfrmBL::TfrmBL(QWidget *owner) : TFrmFact(owner)
{
    setObjectName(QStringLiteral("frmBL"));
    setWindowTitle(QStringLiteral("Bon de Livraison"));
    lNoFact->setText(QStringLiteral("No BL : "));
    Kind = DocumentKind::DeliveryNote;
    // The statement, its condition and its order are given apart; ReadLines runs the text made of
    // them and supplies ID_FACT.
    m_lines = {QStringLiteral("SELECT ID_FACT, ID_ART, NUM, QTE, ID_VCR,        P_UNIT, TVA, ID_VCR, TYPE_ART, CTL  FROM FDET_L"),
               QStringLiteral("ID_FACT=:ID_FACT"), QStringLiteral("NUM")};
    grdBL = grdFact;
    grdBL->setObjectName(QStringLiteral("grdBL"));
    {
        QList<DataSetColumn> columns;
        const int widths[] = {32, 48, 283, 100, 110, 60, 120};
        // The first three columns are left-aligned and shown as they are. From index 3 they are
        // right-aligned amounts, with the quantity alone going through FormatAmount. Reordering
        // NoteFields therefore changes the formats too.
        for (int i = 0; i < NoteFields.size(); ++i)
            columns << GridColumn(NoteFields[i], NoteTitles[i], widths[i],
                                  i >= 3 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter,
                                  i == 3 ? [](const Field &f) { return FormatAmount(f.asAmount()).trimmed(); }
                                  : i > 3 ? AmountCellText
                                          : std::function<QString(const Field &)>());
        for (DataSetColumn &c : columns)
            c.widest = DocumentLineWidest(c.field);
        qDet->setColumns(columns);
    }

    // What a delivery note does not have: payment, credit note, discount and stamp duty,
    // the customer's accounts, the import of notes and the invoice prints.
    for (QWidget *w : {static_cast<QWidget *>(lVers), static_cast<QWidget *>(edMt_Verse), static_cast<QWidget *>(chkAvoir),
                       static_cast<QWidget *>(lblAvoir), static_cast<QWidget *>(cmbMP), static_cast<QWidget *>(edChq),
                       static_cast<QWidget *>(edBnq), static_cast<QWidget *>(btnBL)})
        w->hide();
    // Finding a note by number is offered, by the button and F3, and does nothing yet.
    btnFind->setToolTip(QStringLiteral("Chercher un B.L"));
    // A null slot cuts each connection from this signal to this window, whatever function the base
    // connected.
    disconnect(btnFind, &QPushButton::clicked, this, nullptr);
    disconnect(mnFind, &QAction::triggered, this, nullptr);
    // These captions are recognised by their text and reached through the layout. An empty cell
    // gives no item, and a layout that is not a grid gives a null `head`, which skips the loops.
    auto *head = qobject_cast<QGridLayout *>(pnlFact->layout());
    for (int row = 0; head && row < head->rowCount(); ++row)
        for (int col = 0; col < head->columnCount(); ++col)
            if (QLayoutItem *item = head->itemAtPosition(row, col))
                if (auto *caption = qobject_cast<QLabel *>(item->widget()))
                    if (caption->text().startsWith(QLatin1String("M.P")) || caption->text().startsWith(QStringLiteral("N° Pce"))
                        || caption->text().startsWith(QLatin1String("Banque")))
                        caption->hide();
    cmbMP->setCurrentIndex(-1);
    // In the totals grid a caption stands in row 0 above its value in row 1. Finding the value's
    // column gives the caption to hide with it.
    for (QLabel *l : {lblHTBrut, lblRem, lblTimbre}) {
        l->hide();
        for (int col = 0; col < Totals.layout->columnCount(); ++col)
            if (Totals.layout->itemAtPosition(1, col) && Totals.layout->itemAtPosition(1, col)->widget() == l)
                Totals.layout->itemAtPosition(0, col)->widget()->hide();
    }
    for (QAction *a : {mnImportBL, mnCAClt, mnSoldeClt, mnVersement, mnSitClient})
        a->setVisible(false);
    for (QAction *a : PopMnClient->actions())
        if (a->objectName() != QLatin1String("mnClients"))
            a->setVisible(false);
    mnEditFact->setText(QStringLiteral("Modifier le BL"));
    mnDelFact->setText(QStringLiteral("Supprimer le BL"));
    mnFind->setText(QStringLiteral("Chercher un BL"));
    if (auto *noteMenu = qobject_cast<QMenu *>(mnEditFact->parent()))
        noteMenu->setTitle(QStringLiteral("Bon de Livraison"));
    // The prints: the note's own form and the workbook.
    for (QMenu *m : {mnPrintItem->menu(), PopMenuPrint}) {
        // clear() deletes the actions that the menu owns, so pointers to the former entries no
        // longer hold; that is why mnPrintExcel, mnPrintExcel1 and mnPrintBL are set again.
        m->clear();
        QAction *form = NewMenuItem(m, QStringLiteral("mnPrintBL"), QStringLiteral("Bon de Livraison"));
        QAction *excel = NewMenuItem(m, m == PopMenuPrint ? QStringLiteral("mnPrintExcel") : QStringLiteral("mnPrintExcel1"),
                                     m == PopMenuPrint ? QStringLiteral("vers Excel") : QStringLiteral("Vers MS Excel"));
        connect(form, &QAction::triggered, this, Command(this, &TfrmBL::mnPrintBLClick));
        connect(excel, &QAction::triggered, this, Command(this, &TfrmBL::mnPrintExcelClick));
        (m == PopMenuPrint ? mnPrintExcel : mnPrintExcel1) = excel;
    }
    // The form entry was added first after the clear, so it is the first action. Another entry put
    // before it would end up in mnPrintBL.
    mnPrintBL = PopMenuPrint->actions().first();

    btnPrior->setToolTip(QStringLiteral("B.L précédent"));
    btnNext->setToolTip(QStringLiteral("B.L suivant"));
    btnNew->setToolTip(QStringLiteral("Nouveau B.L"));
    btnDelFact->setToolTip(QStringLiteral("Supprimer le B.L"));
    btnModifLine->setToolTip(QStringLiteral("Modifier la ligne du Bon"));
    btnClients->setToolTip(QStringLiteral("Afficher l'écran des clients"));
    btnArticle = NewButton(PnlTool, QStringLiteral("btnArticle"), QStringLiteral("A&rticles"),
                           QStringLiteral("Afficher l'écran des articles"));
    // The place is found from btnClients rather than by a fixed index, so it follows changes in
    // the base's toolbar.
    ToolLayout->insertWidget(ToolLayout->indexOf(btnClients) + 1, btnArticle);
    connect(btnArticle, &QPushButton::clicked, this, Command(this, &TfrmBL::btnArticleClick));
    btnClose->setToolTip(QStringLiteral("Quitter cet écran"));
    edDFact->setToolTip(QStringLiteral("Double-cliquer pour afficher le calendrier"));
    // Enter in the lines grid is the grid's: it opens no line editor here. Enter in the
    // number, date and note boxes moves on to the next control.
    Behaviour->shortCut = [this](QKeyEvent *e) {
        if (!IsEnterKey(e))
            return false;
        if (edNoFact->hasFocus() || edDFact->hasFocus() || edNB->hasFocus()) {
            focusNextChild();
            return true;
        }
        return grdBL->hasFocus();
    };

    // Fuel lines of the station's daily notes stand out.
    auto cells = LinesPainter->Cells;
    // The painter set before is copied into the new one, as calling it through the member would
    // make this function call itself. It runs after the fuel colours, so what it sets prevails.
    LinesPainter->Cells = [cells](const DataSet &rows, int row, const QString &field, CellLook &look) {
        if (rows.fieldAt(row, QStringLiteral("TYPE_ART")).asInteger() == ArticleTypeFuel) {
            look.background = QColor(225, 254, 222);
            look.text = Qt::black;
        }
        if (cells)
            cells(rows, row, field, look);
    };
}

// NoteId is to be set before the window is shown. An id that matches no note gives an empty
// header, and the display then falls back to NoteId -1 with cleared boxes.
void TfrmBL::FormShow()
{
    RestoreFormPosition(this);
    MarkedLine = -100;
    MarkingLine = false;
    Changed = false;
    SetFrenchFormats();
    for (int panel : {3, 5, 7})
        stBar->setPanel(panel, QString());
    WriteAllowed = HasWriteRight(RightsKey());
    OpenNote(NoteId);
    ShowCurrentDeliveryNote();
    FormResize();
}

// Reads the header only: neither NoteId nor the screen changes until ShowCurrentDeliveryNote,
// which callers run next.
void TfrmBL::OpenNote(qint64 id)
{
    Query q(DM->db(), QStringLiteral("SELECT ID_FACT, NOFACT, DFACT,        ID_CLIENT, MTHT, MTTVA, NB FROM FENT_L WHERE "
                                     "ID_FACT=:ID_FACT"));
    q.setParam(QStringLiteral("ID_FACT"), id);
    qEnt = q.open();
    qEnt.setKeyFields(QStringLiteral("ID_FACT"));
}

void TfrmBL::ReadLines(const RowKey &standOn)
{
    Query q(DM->db(), m_lines.text());
    q.setParam(QStringLiteral("ID_FACT"), NoteId);
    DataSet lines = q.open();
    // The note's id is part of the key, so a line remembered from another note is not confused
    // with the line of the same number here.
    lines.setKeyFields(QStringLiteral("ID_FACT;NUM"));
    // The line total is cut at two decimals, not rounded: 2.345 times 3 is 7.035 and shows as
    // 7.03.
    lines.addCalculatedField(QStringLiteral("TOT_HT"), FieldKind::Numeric, [](const RowRef &r) {
        return QVariant::fromValue(
            TruncDecimals(2, r.field(QStringLiteral("P_UNIT")).asAmount() * r.field(QStringLiteral("QTE")).asAmount()));
    });
    // ID_ART points to a fuel or to an article depending on TYPE_ART, so the type is tested before
    // the name is looked up. The same id can name one of each.
    lines.addCalculatedField(QStringLiteral("LIB_DESIG"), FieldKind::Text, [](const RowRef &r) {
        const int id = int(r.field(QStringLiteral("ID_ART")).asInteger());
        return QVariant(r.field(QStringLiteral("TYPE_ART")).asInteger() == ArticleTypeFuel ? Lookups(DM->db()).FuelLabel(id)
                                                                                           : Lookups(DM->db()).ArticleDesignation(id));
    });
    qDet->setDataSet(std::move(lines), standOn);
}

// Brings the whole window in line with qEnt and ends in the reading state. It serves after
// opening, saving, deleting and moving to a neighbour, and copes with an empty header by clearing
// the boxes.
void TfrmBL::ShowCurrentDeliveryNote()
{
    WaitCursor wait;
    LineCount = 0;
    // The same note read again stands on the line it stood on.
    const RowKey shownLine = qDet->currentKey();
    // The current key was taken just before, since emptying the model loses it. Emptying first
    // also leaves no lines on screen when there is no note to show.
    qDet->setDataSet(DataSet());
    m_headerAsRead = HeaderAsRead(Kind, qEnt);
    if (!qEnt.isOpen() || qEnt.isEmpty()) {
        NoteId = -1;
        for (QLineEdit *e : {edNoFact, edDFact, edCdClient, edNB})
            e->clear();
        lClient->clear();
    } else {
        // NoteId is set before ReadLines, which takes the note to read from it.
        NoteId = qEnt.field(QStringLiteral("ID_FACT")).asInteger();
        ShowHeader();
        ReadLines(shownLine);
        LineCount = qDet->dataSet().recordCount();
    }
    // The base's line commands and moves work on its own id.
    InvoiceId = NoteId;
    ComputeDeliveryNoteTotals();
    stBar->setPanel(3, QString::number(LineCount) + QStringLiteral(" Articles"));
    // The state is set before the commands are updated, because they are enabled from it.
    EditMode = QStringLiteral("B");
    UpdateDeliveryNoteCommands();
}

void TfrmBL::ShowHeader()
{
    // Keeps the header as it was read, to be handed over at the next save so that a change made
    // elsewhere meanwhile can be noticed.
    m_headerAsRead = HeaderAsRead(Kind, qEnt);
    edNoFact->setText(qEnt.field(QStringLiteral("NOFACT")).asString());
    edDFact->setText(DateToStr(qEnt.field(QStringLiteral("DFACT")).asDate()));
    const qint64 client = qEnt.field(QStringLiteral("ID_CLIENT")).asInteger();
    edCdClient->setText(QString::number(client));
    edNB->setText(qEnt.field(QStringLiteral("NB")).asString());
    Query c(DM->db(), QStringLiteral("SELECT NOM, ADR FROM FCL WHERE ID_CLIENT=:ID_CLIENT;"));
    c.setParam(QStringLiteral("ID_CLIENT"), client);
    // A client code without a row leaves the label empty, while the code itself still shows in its
    // box.
    const DataSet row = c.open();
    lClient->setText(row.isEmpty() ? QString()
                                   : row.field(QStringLiteral("NOM")).asString() + QStringLiteral(" - ")
                                         + row.field(QStringLiteral("ADR")).asString());
}

// Empties the payment mode before the base's calculation, so a mode left in the hidden box cannot
// enter into it.
void TfrmBL::ComputeDeliveryNoteTotals()
{
    // No payment mode: neither stamp duty nor discount.
    cmbMP->setCurrentIndex(-1);
    ComputeInvoiceTotals();
}

bool TfrmBL::IsDeliveryNoteNumberTaken()
{
    return IsDocumentNumberTaken(DM->db(), Kind, NoteId, edNoFact->text());
}

// Run this after EditMode, NoteId, LineCount, qEnt or the lines change, as each button's state is
// computed from them. Both "I" and "E" count as editing: saving and cancelling open up, while
// creating, deleting, printing and line work close.
void TfrmBL::UpdateDeliveryNoteCommands()
{
    const bool editing = EditMode != QLatin1String("B");
    const bool shown = qEnt.isOpen() && !qEnt.isEmpty() && NoteId > 0;
    const bool lines = !qDet->dataSet().isEmpty();
    const bool write = Behaviour->mayWrite();
    btnNew->setEnabled(write && !editing);
    // Many states below are copied from this button, among them deletion, printing and the line
    // commands. A change to its condition changes theirs.
    btnEdit->setEnabled(write && !editing && shown);
    mnEditFact->setEnabled(btnEdit->isEnabled());
    btnDelFact->setEnabled(btnEdit->isEnabled());
    mnDelFact->setEnabled(btnEdit->isEnabled());
    btnSave->setEnabled(write && editing);
    btnCancel->setEnabled(write && editing);
    mnCancelItem->setEnabled(write && editing);
    // Finding a note by number has no action; it is offered as in the invoice window.
    btnFind->setEnabled(!editing);
    mnFind->setEnabled(!editing);
    btnAddLine->setEnabled(btnEdit->isEnabled() && shown);
    btnModifLine->setEnabled(btnEdit->isEnabled() && lines);
    mnModifLine->setEnabled(btnModifLine->isEnabled());
    btnDelLine->setEnabled(btnModifLine->isEnabled());
    mnDelLine->setEnabled(btnDelLine->isEnabled());
    // Moving needs at least two lines. The other three move commands copy this state.
    btnDecal_Up->setEnabled(btnEdit->isEnabled() && LineCount > 1 && lines);
    btnDecal_Down->setEnabled(btnDecal_Up->isEnabled());
    mnDecalUp->setEnabled(btnDecal_Up->isEnabled());
    mnDecalDown->setEnabled(btnDecal_Up->isEnabled());
    btnPrint->setEnabled(btnEdit->isEnabled());
    mnPrintItem->setEnabled(btnEdit->isEnabled());
    EnableDeliveryNoteHeader(editing);
}

void TfrmBL::EnableDeliveryNoteHeader(bool on)
{
    EnableInvoiceHeader(on);
}

void TfrmBL::btnNewClick()
{
    if (!WriteAllowed)
        DenyWrite();
    // The number is obtained before anything on screen changes, so a failure there leaves the
    // shown note as it was.
    const QString proposal = NextProposal();
    EditMode = QStringLiteral("I");
    UpdateDeliveryNoteCommands();
    qDet->setDataSet(DataSet());
    // -1 is the id of no stored note. Both ids are set because the base's line commands work on
    // InvoiceId.
    NoteId = InvoiceId = -1;
    LineCount = 0;
    ProposeNumber(proposal);
    edDFact->setText(DateToStr(Today()));
    edCdClient->clear();
    lClient->clear();
    edNB->clear();
    Totals.Clear();
    TotalToPay = Amount();
    // The client choice comes up at once, after the boxes are cleared so that its result is not
    // wiped. The focus then goes to the date.
    btnFindClientClick();
    edDFact->setFocus();
}

// Only the state changes: the boxes already hold the note, and the header read when it was
// displayed remains the reference for the save.
void TfrmBL::btnEditClick()
{
    if (!WriteAllowed)
        DenyWrite();
    EditMode = QStringLiteral("E");
    UpdateDeliveryNoteCommands();
    edDFact->setFocus();
}

// Returns true only once the note is committed and shown again. A refused check, a taken number or
// a failed write returns false, so a caller can tell whether to go on.
bool TfrmBL::btnSaveClick()
{
    DocumentHeaderBoxes boxes{Kind, NoteId, edNoFact, edDFact, edCdClient,
                              QStringLiteral("Le code client est manquant !")};
    boxes.deliveryNote = true;
    if (!CheckDocumentHeader(boxes))
        return false;
    const QDate date = StrToDate(edDFact->text());
    WaitCursor wait;
    SetFrenchFormats();
    // The mode alone decides between a new row and a rewrite, and it is read before
    // ShowCurrentDeliveryNote sets it back to "B".
    const bool insert = EditMode == QLatin1String("I");
    qint64 id = NoteId;
    // A number another station stored between the check and the insert is refused as the
    // check refuses it.
    struct NumberTaken {};
    bool written = false;
    DocumentHeaderValues header;
    header.id = id;
    header.number = edNoFact->text();
    header.date = date;
    // Text that is not a number gives 0 here, as toLongLong does on failure.
    header.partnerId = edCdClient->text().trimmed().toLongLong();
    header.note = edNB->text();
    header.asRead = m_headerAsRead;
    // The note is stored under the number its box shows, proposed or typed.
    const Stamp stamp = ActionStamp();
    try {
        written = DM->WriteAndCommit([&] {
            try {
                // `id` is captured by reference: the key returned by the write replaces the -1 of
                // a new note and is used to read the note back.
                id = WriteDeliveryNoteHeader(DM->db(), stamp, header, insert);
            } catch (const DbError &e) {
                // Only a clash on NOFACT becomes NumberTaken; other database errors go on
                // unchanged. The separate type lets the outer catch recognise this case and put
                // the user back on the number.
                if (IsTakenNumberError(e, QStringLiteral("NOFACT")))
                    throw NumberTaken{};
                throw;
            }
        }, AfterRefusal::TypingKept);
    } catch (const NumberTaken &) {
        ShowInfo(QStringLiteral("Ce N° du BL est déjà attribué !"));
        edNoFact->setFocus();
        return false;
    }
    Changed = true;
    if (!written) {
        // What was typed stays on screen, in its state, to be saved again; unless the note
        // was changed or deleted on another station: then what is stored shows.
        if (!insert && DM->LastSaveShowsStored()) {
            OpenNote(id);
            ShowCurrentDeliveryNote();
        }
        return false;
    }
    // Reading the note back shows what was stored rather than what was typed, and returns the
    // window to the reading state.
    NoteId = id;
    OpenNote(NoteId);
    ShowCurrentDeliveryNote();
    return true;
}

// Asks the database rather than the grid, so lines added by another station count too. The literal
// 0 must agree with ArticleTypeFuel, which the line tests use. COUNT gives one row even for a note
// without lines, so the field can be read directly.
bool TfrmBL::HoldsFuel()
{
    Query q(DM->db(), QStringLiteral("SELECT COUNT(*) FROM FDET_L WHERE ID_FACT=:ID_FACT AND TYPE_ART=0"));
    q.setParam(QStringLiteral("ID_FACT"), NoteId);
    return q.open().field(0).asInteger() > 0;
}

// The refusals come before the two questions, so the user is not asked to confirm a deletion that
// cannot be made. A single fuel line is enough to keep the whole note.
void TfrmBL::btnDelFactClick()
{
    if (!WriteAllowed)
        DenyWrite();
    if (NoteId < 0)
        return;
    if (HoldsFuel()) {
        ShowInfo(QStringLiteral("Ce B.L contient du carburant !") + FuelRefusalEnd);
        return;
    }
    if (ShowMessageBox(QStringLiteral("Etes-vous sûr de vouloir supprimer ce BL ?"), mtWarning, mbYes | mbNo) != mrYes)
        return;
    if (ShowMessageBox(QStringLiteral("Confirmer la suppression définitive de ce BL ?"), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    WaitCursor wait;
    const qint64 id = NoteId;
    // What the window shows is captured outside the unit and passed along, so the deletion can
    // compare it with what is stored.
    const DocumentAsRead shown = DocumentShown();
    DM->WriteAndCommit([&] { DeleteDocument(DM->db(), Kind, id, shown); });
    // Reading the same id again covers both outcomes: a deleted note gives an empty header and a
    // cleared window, while a note still there is displayed again.
    OpenNote(id);
    ShowCurrentDeliveryNote();
    Changed = true;
}

void TfrmBL::ShowNeighbour(const QString &direction)
{
    // The search starts from the number in the box, not from NoteId. With no neighbour on that
    // side the id is 0 or less, and the current note stays.
    const int id = FindNeighbourDocument(DM->db(), Kind, edNoFact->text(), direction);
    if (id <= 0)
        return;
    OpenNote(id);
    ShowCurrentDeliveryNote();
}

void TfrmBL::btnPriorClick()
{
    ShowNeighbour(QStringLiteral("P"));
}

void TfrmBL::btnNextClick()
{
    ShowNeighbour(QStringLiteral("N"));
}

void TfrmBL::CheckLineRights()
{
    if (!WriteAllowed)
        DenyWrite();
}

QString TfrmBL::PickerPartnerText() const
{
    return lClient->text();
}

void TfrmBL::btnModifLineClick()
{
    CheckLineRights();
    if (qDet->dataSet().isEmpty())
        return;
    DataSet &lines = qDet->dataSet();
    // The number is kept because OpenLines reads the rows again; the cursor is then put back on
    // the same line by it.
    const int num = int(lines.field(QStringLiteral("NUM")).asInteger());
    // The editor's unit stored the line with its totals, or nothing.
    RunLineEditor(QStringLiteral("LIB_DESIG"));
    OpenLines();
    ComputeInvoiceTotals();
    qDet->dataSet().locate(QStringLiteral("NUM"), num);
    qDet->syncViewToCursor();
    UpdateDeliveryNoteCommands();
}

void TfrmBL::btnDelLineClick()
{
    CheckLineRights();
    if (qDet->dataSet().isEmpty())
        return;
    // The check precedes the base's deletion, so a fuel line is refused before anything is asked
    // or removed. It applies to the current line only; other lines of a note holding fuel can
    // still go.
    if (qDet->dataSet().field(QStringLiteral("TYPE_ART")).asInteger() == ArticleTypeFuel) {
        ShowInfo(QStringLiteral("Cet article est un carburant !") + FuelRefusalEnd);
        return;
    }
    TFrmFact::btnDelLineClick();
}

void TfrmBL::mnClientsClick()
{
    TfrmListClient list(this);
    list.PickMode = false;
    // The list opens on the note's client, or with -1 when no note is open. With PickMode off,
    // nothing is taken back from it into the note.
    list.SelectedId = qEnt.isOpen() && !qEnt.isEmpty() ? qEnt.field(QStringLiteral("ID_CLIENT")).asInteger() : -1;
    Modal::exec(&list);
}

void TfrmBL::mnDisplayDefaultGridClick()
{
    // The fields now shown are kept, then the designation is stretched again, since the restored
    // layout changes the widths it is computed from.
    ShownGridFields = ShowDefaultGridLayout(CurrentUserName, grdBL, DefaultNoteFields, DefaultNoteTitles);
    FormResize();
}

void TfrmBL::btnArticleClick()
{
    ShowArticleOfLine(this, qDet->dataSet());
}

void TfrmBL::FormResize()
{
    // The designation takes what the other columns leave of the window's width.
    StretchColumn(grdBL, qDet, QStringLiteral("LIB_DESIG"));
}

void TfrmBL::mnPrintBLClick()
{
    // Without a stored note, as during the entry of a new one, NoteId is -1 and there is nothing
    // to preview.
    if (NoteId <= 0)
        return;
    TfrmRptBL::PreviewDeliveryNote(NoteId);
}

void TfrmBL::mnPrintExcelClick()
{
    // The totals are computed again first, because the export takes Amounts and the text of
    // lblTotAPayer as they stand. Note 000042 is exported under the name "BL_000042".
    ComputeDeliveryNoteTotals();
    // No payment mode, reference or tax lines on a note: the export leaves them out.
    const DocumentExcelHeader doc = CustomerExcelHeader(QStringLiteral("BON DE LIVRAISON N°  : "));
    ExportGridDocumentToExcel(LastExport, QStringLiteral("BL_") + edNoFact->text(), doc, qDet, grdBL, Amounts,
                              lblTotAPayer->text());
}
