/*
 * Gives the document windows their common parts: the header, tool rows, lines grid and status bar,
 * the checks before saving, and the moves and deletions of lines. The functions work on the
 * widgets and data sets the window hands them and keep no document of their own. A window builds
 * the parts first, then LayOutDocumentWindow places them. A change to a line goes from the NUM of
 * the current row to a write inside DM->WriteAndCommit, after which the lines are read again.
 */
#include "documents/DocumentWindow.h"
#include "kernel/Later.h"
#include "forms/WriteRights.h"
#include "kernel/Clock.h"

#include "controls/NimraNumEdit.h"
#include "ui/Colors.h"
#include "forms/BaseForm.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "documents/DocumentTotals.h"
#include "rules/DocumentStore.h"
#include "rules/Documents.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Messages.h"
#include "kernel/WaitCursor.h"
#include "forms/StatusPanels.h"
#include "forms/Widgets.h"
#include "kernel/db/DataSet.h"
#include "ui/DataSetModel.h"
#include "ui/FigureColumns.h"
#include "kernel/db/Query.h"
#include "patterns/ListWindow.h"
#include "patterns/frmQte.h"
#include "masterdata/frmListArticle.h"
#include "ui/WindowLook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QFrame>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QTime>
#include <QTimer>

// Accepts the characters 0 to 9 alone, so "000123" passes while "12A", "-5" and digits of other
// scripts do not. The length is not tested.
bool IsDocumentNumber(const QString &number)
{
    if (number.isEmpty())
        return false;
    for (const QChar c : number)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Stops at the first refusal with the focus on the box concerned, and returns true once the user
// has also agreed to save. Nothing is stored here. The boxes can change on the way: the padded
// number and the emptied bank boxes stay so even if a later check refuses.
bool CheckDocumentHeader(const DocumentHeaderBoxes &b)
{
    const auto refuse = [](const QString &message, QWidget *focus) {
        ShowInfo(message);
        focus->setFocus();
        return false;
    };
    const bool bl = b.deliveryNote;
    const QString typed = b.number->text().trimmed();
    if (typed.isEmpty())
        return refuse(bl ? QStringLiteral("le N° du BL est manquant !") : QStringLiteral("le N° de facture est manquant !"),
                      b.number);
    // Numbers are drawn from the highest one: a number with anything but digits would be
    // no number at all. It stays as typed, for the user to mend.
    if (!IsDocumentNumber(typed))
        return refuse(bl ? QStringLiteral("Le N° du BL ne doit contenir que des chiffres !")
                         : QStringLiteral("Le N° de facture ne doit contenir que des chiffres !"),
                      b.number);
    // "42" becomes "000042", and the checks below use the padded text. Numbers of equal length
    // sort alike as text and as figures: "000099" comes before "000100", whereas "99" would come
    // after "100".
    b.number->setText(PadLeft(typed, QStringLiteral("0"), 6));
    if (IsDocumentNumberTaken(DM->db(), b.kind, b.documentId, b.number->text()))
        return refuse(bl ? QStringLiteral("Ce N° du BL est déjà attribué !") : QStringLiteral("Ce N° de facture est déjà attribué !"),
                      b.number);
    const QDate date = StrToDate(b.date->text());
    if (!date.isValid())
        return refuse(DocumentDateRefused(bl), b.date);
    if (date.year() != ExerciseYear)
        return refuse(bl ? QStringLiteral("La date du BL ne correspond pas à l'exercice en cours !")
                         : QStringLiteral("La date facture ne correspond pas à l'exercice en cours !"),
                      b.date);
    {
        // Looks for a lower number dated later. Number 000120 dated 10 March, with 000119 already
        // stored for 12 March, brings the question; the same date on both does not.
        Query q(DM->db(), QStringLiteral("SELECT NOFACT, DFACT FROM ") + TablesOf(b.kind).header
                              + QStringLiteral(" WHERE NOFACT<:NOFACT AND DFACT>:DFACT"));
        q.setParam(QStringLiteral("NOFACT"), b.number->text());
        q.setParam(QStringLiteral("DFACT"), date);
        const DataSet later = q.open();
        if (!later.isEmpty()) {
            const QString question =
                (bl ? QStringLiteral("Incompatibilité entre le No du BL et sa Date !\r\rBL actuel No : ")
                    : QStringLiteral("Incompatibilité entre le No de Facture et sa Date !\r\rFacture actuelle No : "))
                + b.number->text() + (bl ? QStringLiteral(", Daté du : ") : QStringLiteral(", Datée du : ")) + b.date->text()
                + QStringLiteral("\r") + (bl ? QStringLiteral("BL existant No : ") : QStringLiteral("Facture existante No : "))
                + later.field(QStringLiteral("NOFACT")).asString()
                + (bl ? QStringLiteral(",  Daté du : ") : QStringLiteral(",  Datée du : "))
                + DateToStr(later.field(QStringLiteral("DFACT")).asDate()) + QStringLiteral("\r") + QStringLiteral("Continuer ?");
            // A clash of dates is left to the user: yes goes on to the remaining checks, any other
            // answer returns to the number. The message quotes the first row found, even when
            // there are several.
            if (ShowMessageBox(question, mtConfirmation, mbYes | mbNo) != mrYes) {
                b.number->setFocus();
                return false;
            }
        }
    }
    if (b.partner->text().trimmed().isEmpty())
        return refuse(b.partnerMissing, b.partner);
    // The payment boxes may be null for a document without payment, but a window that gives the
    // mode must give the bank and cheque boxes too. Modes 1 and 3 are those for which
    // EnableBankBoxes opens them; for another mode, what was typed earlier is emptied so that it
    // is not saved with the document.
    if (b.mode) {
        const int mode = b.mode->currentIndex();
        if (mode != 1 && mode != 3) {
            b.bank->clear();
            b.cheque->clear();
        }
    }
    if (b.paid && b.paid->AsCurrency() < Amount()) {
        ShowMessageBox(QStringLiteral("Le montant du versement doit être supérieur à zéro !"), mtError, mbOK);
        b.paid->setFocus();
        return false;
    }
    return ShowMessageBox(bl ? QStringLiteral("Enregistrer le B.L ?") : QStringLiteral("Enregistrer la facture ?"),
                          mtConfirmation, mbYes | mbNo)
           == mrYes;
}

// The sign is the window's, not the refused document's: a credit note window passes -1 and gets
// the message about a sales invoice.
QString OtherKindRefusal(int sign)
{
    return sign == -1 ? QStringLiteral("F A C T U R E   D E   V E N T E\r\rVeuillez exécuter le menu des factures de vente "
                                       "pour traiter cette facture !")
                      : QStringLiteral("F A C T U R E   D ' A V O I R\r\rVeuillez exécuter le menu des factures d'avoir pour "
                                       "traiter cette facture !");
}

void EnableDocumentHeader(QFrame *panel, bool on, QPushButton *partnerPicker, QPushButton *calendar)
{
    panel->setEnabled(on);
    QPalette p = panel->palette();
    // This colour shows because NewDocumentHeader turned on the panel's own background filling.
    p.setColor(QPalette::Window, on ? EditColor : DisabledEditColor);
    panel->setPalette(p);
    ColorEditControls(panel, on);
    // A button disabled by itself stays disabled when its panel is enabled again, so both are set
    // along with the panel.
    partnerPicker->setEnabled(on);
    calendar->setEnabled(on);
}

// An index of -1, when no mode is chosen, closes the boxes like modes 0 and 2. Their text is left
// alone here; CheckDocumentHeader empties it on saving.
void EnableBankBoxes(int paymentMode, QLineEdit *bank, QLineEdit *cheque)
{
    const bool on = paymentMode == 1 || paymentMode == 3;
    for (QLineEdit *e : {bank, cheque}) {
        e->setEnabled(on);
        SetControlColor(e, on ? EditColor : TColorToQColor(clSilver));
    }
}

// Swaps places by number and not by grid row: NUM is the line's place in the document, counted
// from 1, and lineCount must be the document's count as it stands.
void MoveCurrentLine(DataSetModel *lines, DocumentKind kind, qint64 documentId, int lineCount, bool up)
{
    if (lines->dataSet().isEmpty())
        return;
    const int n = int(lines->dataSet().field(QStringLiteral("NUM")).asInteger());
    if (lineCount <= 1 || (up && n <= 1) || (!up && n >= lineCount))
        return;
    WaitCursor wait;
    DM->WriteAndCommit([&] {
        // The document is required inside the same WriteAndCommit as the move, so the check and
        // the change belong to one write.
        RequireStoredDocument(DM->db(), kind, documentId);
        MoveDocumentLine(DM->db(), kind, documentId, n, up);
    });
    lines->refresh();
    lines->dataSet().locate(QStringLiteral("NUM"), up ? n - 1 : n + 1);
    lines->syncViewToCursor();
}

// Returns true once the line is deleted and the list read again, false when there is no line or
// the user declines. Whatever alsoWrite stores goes into the same write as the deletion, so it
// must not commit by itself.
bool DeleteCurrentLine(DataSetModel *lines, DocumentKind kind, qint64 documentId, QTableView *grid,
                       const std::function<void(int)> &mark, const std::function<void()> &alsoWrite)
{
    if (lines->dataSet().isEmpty())
        return false;
    const int num = int(lines->dataSet().field(QStringLiteral("NUM")).asInteger());
    // The row is copied before the question is asked, so the deletion is handed the values the
    // user was looking at when answering.
    const RowAsRead asRead = LineAsRead(lines->dataSet());
    mark(num);
    // repaint() draws at once, where update() would wait for the event loop: the line is red
    // before the question appears.
    grid->viewport()->repaint();
    // Takes the mark off on every way out, whether the user declines or the write throws. It holds
    // a reference to mark, which the caller keeps alive for the whole call. The mark is set to
    // -100 so that it matches no line number.
    struct Unmark {
        const std::function<void(int)> &mark;
        QTableView *grid;
        ~Unmark()
        {
            mark(-100);
            grid->viewport()->update();
        }
    } unmark{mark, grid};
    if (ShowMessageBox(QStringLiteral("Etes-vous sûr de vouloir supprimer cette ligne ?"), mtConfirmation, mbYes | mbNo) != mrYes)
        return false;
    {
        WaitCursor wait;
        DM->WriteAndCommit([&] {
            RequireStoredDocument(DM->db(), kind, documentId);
            DeleteDocumentLine(DM->db(), kind, documentId, num, asRead);
            alsoWrite();
        });
    }
    // The mark goes before the lines are read again; otherwise a line that then carried the
    // deleted number would be painted red.
    mark(-100);
    lines->refresh();
    return true;
}

// Opens the article list in any case; the line merely decides which article is selected
// beforehand. A fuel line, an empty list or a cursor off the rows leaves the list's own selection.
void ShowArticleOfLine(QWidget *owner, DataSet &lines)
{
    TfrmListArticle list(owner);
    // The order matters: the fields are read only once the set is known to be open and on a row.
    if (lines.isOpen() && !lines.isEmpty() && lines.recNo() >= 0
        && lines.field(QStringLiteral("TYPE_ART")).asInteger() != ArticleTypeFuel)
        list.SelectedId = lines.field(QStringLiteral("ID_ART")).asInteger();
    Modal::exec(&list);
}

// Gives the SQL term to order by for a column of the grid, so that a display column sorts by the
// figure behind it. "lib_total" gives "P_UNIT * QTE"; a field outside the table, such as "num",
// comes back in capitals as "NUM". The field must be a column name, since the result is used as
// SQL.
QString DocumentLineSortTerm(const QString &field)
{
    static const QHash<QString, QString> terms = {
        {QStringLiteral("LIB_QTE"), QStringLiteral("QTE")},          {QStringLiteral("LIB_PU"), QStringLiteral("P_UNIT")},
        {QStringLiteral("LIB_TVA"), QStringLiteral("TVA")},          {QStringLiteral("LIB_REMISE"), QStringLiteral("REMISE")},
        {QStringLiteral("LIB_TX_HUILE"), QStringLiteral("TX_HUILE")}, {QStringLiteral("LIB_TOTAL"), QStringLiteral("P_UNIT * QTE")},
        {QStringLiteral("LIB_ID_ART"), QStringLiteral("ID_ART")},    {QStringLiteral("TOT_HT"), QStringLiteral("P_UNIT * QTE")}};
    const QString upper = field.toUpper();
    return terms.value(upper, upper);
}

// Gives the widest figure a column has to hold, for NewDocumentLinesGrid to put in the column's
// description. The case of the field does not matter, and a field outside the table gives an empty
// text.
QString DocumentLineWidest(const QString &field)
{
    // A subtotal's dashes are narrower than any of these figures.
    static const QHash<QString, QString> widest = {
        {QStringLiteral("QTE"), WidestAmountText(ColumnDigits::Quantity)},
        {QStringLiteral("LIB_QTE"), WidestAmountText(ColumnDigits::Quantity)},
        {QStringLiteral("P_UNIT"), WidestAmountText(ColumnDigits::Money)},
        {QStringLiteral("LIB_PU"), WidestAmountText(ColumnDigits::Money)},
        {QStringLiteral("TVA"), WidestAmountText(ColumnDigits::Money)},
        {QStringLiteral("LIB_TVA"), WidestAmountText(ColumnDigits::Money)},
        {QStringLiteral("REMISE"), WidestAmountText(ColumnDigits::Money)},
        {QStringLiteral("TOT_HT"), WidestAmountText(ColumnDigits::Money)},
        // A subtotal sums the lines above it, of either sign: beyond what any one holds.
        {QStringLiteral("LIB_TOTAL"), WidestAmountText(AmountDigits)},
    };
    return widest.value(field.toUpper());
}

// The first call settles the column for the life of the grid: a later call with another field
// changes nothing. The lines must live as long as the grid, since the function kept by
// GiveRoomLeft reads them.
void StretchColumn(QTableView *grid, DataSetModel *lines, const QString &field)
{
    // Laid once: from then on the grid lays it again itself, as its columns and its width
    // change.
    static const char *const stretched = "stretchedColumn";
    if (grid->property(stretched).toBool())
        return;
    grid->setProperty(stretched, true);
    GiveRoomLeft(grid, [lines, field] {
        // The column is looked up at each laying, as its place can change. When the field is not
        // shown, column 1 takes the room instead; with fewer than two columns the answer stays -1.
        const int column = lines->visibleColumnOf(field);
        return column < 0 && lines->columnCount() > 1 ? 1 : column;
    }, 40);
}

QString DocumentDateRefused(bool deliveryNote)
{
    return deliveryNote ? QStringLiteral("La date du BL est invalide !") : QStringLiteral("La date facture est invalide !");
}

// Makes the boxes and places them, but connects none of the buttons: that is left to the window.
// The partner word ends the object names of the partner's widgets, so "X" gives edCdX, btnFindX,
// ShpX and lX.
void NewDocumentHeader(DocumentHeader &h, QWidget *window, const QString &partner, const QString &partnerCaption,
                       const QString &pickerHint, DateRefusal refuseDate)
{
    h.pnlFact = new QFrame(window);
    QFrame *pnl = h.pnlFact;
    pnl->setObjectName(QStringLiteral("pnlFact"));
    pnl->setFrameShape(QFrame::StyledPanel);
    pnl->setAutoFillBackground(true);
    const auto edit = [pnl](const QString &name, int maxLength) {
        auto *e = new QLineEdit(pnl);
        e->setObjectName(name);
        e->setMaxLength(maxLength);
        return e;
    };
    // Six characters, the length to which CheckDocumentHeader pads the number.
    h.edNoFact = edit(QStringLiteral("edNoFact"), 6);
    h.edNoFact->setMaximumWidth(90);
    h.edDFact = edit(QStringLiteral("edDFact"), 10);
    TypeDates(h.edDFact, std::move(refuseDate));
    h.edDFact->setMaximumWidth(100);
    h.btnCalend = NewButton(pnl, QStringLiteral("btnCalend"), QStringLiteral("..."), QStringLiteral("Afficher le calendrier"));
    h.btnCalend->setFixedWidth(28);
    h.edPartner = edit(QStringLiteral("edCd") + partner, 10);
    // The code cannot be typed, so it comes from the window's code, for example after the picker.
    h.edPartner->setReadOnly(true);
    h.edPartner->setMaximumWidth(70);
    h.btnFindPartner = NewButton(pnl, QStringLiteral("btnFind") + partner, QStringLiteral("..."), pickerHint);
    h.btnFindPartner->setFixedWidth(28);
    h.shape = new QFrame(pnl);
    h.shape->setObjectName(QStringLiteral("Shp") + partner);
    // The selector names this frame, or the red border would also be drawn around the label inside
    // it.
    h.shape->setStyleSheet(QStringLiteral("QFrame#Shp") + partner + QStringLiteral(" { border: 2px solid red; border-radius: 8px; }"));
    h.lPartner = new QLabel(h.shape);
    h.lPartner->setObjectName(QStringLiteral("l") + partner);
    // Readable in the browse state too, where the header is disabled.
    h.lPartner->setStyleSheet(QStringLiteral("font-weight: bold; color: navy; border: none; background: transparent;"));
    auto *shp = new QHBoxLayout(h.shape);
    shp->setContentsMargins(8, 2, 8, 2);
    shp->addWidget(h.lPartner);
    h.cmbMP = new QComboBox(pnl);
    h.cmbMP->setObjectName(QStringLiteral("cmbMP"));
    // The place in this list is the payment mode itself: ShowDocumentHeaderBoxes uses the stored
    // MP as an index, and EnableBankBoxes tests for 1 and 3. Reordering the names would change the
    // meaning of stored documents.
    h.cmbMP->addItems(PaymentModeNames);
    h.edChq = edit(QStringLiteral("edChq"), 20);
    h.edBnq = edit(QStringLiteral("edBnq"), 20);
    h.lVers = new QLabel(QStringLiteral("Versement : "), pnl);
    h.lVers->setObjectName(QStringLiteral("lVers"));
    h.edMt_Verse = NewAmountBox(pnl, QStringLiteral("edMt_Verse"));
    h.edMt_Verse->setStyleSheet(QStringLiteral("color: green; font-weight: bold;"));
    h.chkAvoir = new QCheckBox(pnl);
    h.chkAvoir->setObjectName(QStringLiteral("chkAvoir"));
    h.lblAvoir = new QLabel(QStringLiteral("Avoir"), pnl);
    h.lblAvoir->setObjectName(QStringLiteral("lblAvoir"));
    h.lblAvoir->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    h.edNB = edit(QStringLiteral("edNB"), 100);

    auto *head = new QGridLayout(pnl);
    head->setContentsMargins(6, 4, 6, 4);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(h.edDFact);
    dateRow->addWidget(h.btnCalend);
    dateRow->addStretch(1);
    auto *partnerRow = new QHBoxLayout;
    partnerRow->addWidget(h.edPartner);
    partnerRow->addWidget(h.btnFindPartner);
    partnerRow->addWidget(h.shape, 1);
    // The payment and the credit note mark share one row, since ShowCreditNoteBoxes shows one and
    // hides the other.
    auto *payRow = new QHBoxLayout;
    payRow->addWidget(h.edMt_Verse);
    payRow->addWidget(h.chkAvoir);
    payRow->addWidget(h.lblAvoir);
    payRow->addStretch(1);
    h.lNoFact = new QLabel(QStringLiteral("No Fact.: "), pnl);
    h.lNoFact->setObjectName(QStringLiteral("lNoFact"));
    head->addWidget(h.lNoFact, 0, 0);
    head->addWidget(h.edNoFact, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("Date : "), pnl), 0, 2);
    head->addLayout(dateRow, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("M.P : "), pnl), 0, 4);
    head->addWidget(h.cmbMP, 0, 5);
    head->addWidget(new QLabel(partnerCaption, pnl), 1, 0);
    head->addLayout(partnerRow, 1, 1, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("N° Pce : "), pnl), 1, 4);
    head->addWidget(h.edChq, 1, 5);
    head->addWidget(h.lVers, 2, 0);
    head->addLayout(payRow, 2, 1, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("Banque : "), pnl), 2, 4);
    head->addWidget(h.edBnq, 2, 5);
    head->addWidget(new QLabel(QStringLiteral("N.B : "), pnl), 3, 0);
    head->addWidget(h.edNB, 3, 1, 1, 5);
    head->setColumnStretch(3, 1);
    head->setColumnStretch(5, 1);
    // Each call puts its second box right after its first, so the pairs must stay chained in this
    // order. Without them the focus would follow the order of creation, which takes the mode and
    // cheque before the payment.
    QWidget::setTabOrder(h.edNoFact, h.edDFact);
    QWidget::setTabOrder(h.edDFact, h.edPartner);
    QWidget::setTabOrder(h.edPartner, h.chkAvoir);
    QWidget::setTabOrder(h.chkAvoir, h.edMt_Verse);
    QWidget::setTabOrder(h.edMt_Verse, h.edNB);
    QWidget::setTabOrder(h.edNB, h.cmbMP);
    QWidget::setTabOrder(h.cmbMP, h.edChq);
    QWidget::setTabOrder(h.edChq, h.edBnq);
}

// The buttons are neither connected nor enabled by state here. ToolBar stays in the struct, so a
// window can add its own buttons after these.
void NewDocumentToolbar(DocumentButtons &t, QWidget *window, const QString &newHint, const QString &deleteHint,
                        const QString &menuHint)
{
    t.PnlTool = new QWidget(window);
    t.PnlTool->setObjectName(QStringLiteral("PnlTool"));
    t.ToolBar = new QHBoxLayout(t.PnlTool);
    t.ToolBar->setContentsMargins(2, 2, 2, 2);
    QWidget *p = t.PnlTool;
    t.btnPrior = NewButton(p, QStringLiteral("btnPrior"), QStringLiteral("<"), QStringLiteral("Versement précédent"));
    t.btnNext = NewButton(p, QStringLiteral("btnNext"), QStringLiteral(">"), QStringLiteral("Versement suivant"));
    t.btnNew = NewButton(p, QStringLiteral("btnNew"), QStringLiteral("Nouveau"), newHint);
    t.btnEdit = NewButton(p, QStringLiteral("btnEdit"), QStringLiteral("Modifier"), QStringLiteral("Modifier les informations"));
    t.btnDelFact = NewButton(p, QStringLiteral("btnDelFact"), QStringLiteral("Supprimer"), deleteHint);
    t.btnSave = NewButton(p, QStringLiteral("btnSave"), QStringLiteral("Valider"), QStringLiteral("Valider les informations"));
    t.btnCancel = NewButton(p, QStringLiteral("btnCancel"), QStringLiteral("Annuler"), QStringLiteral("Annuler les modifications"));
    t.btnFind = NewButton(p, QStringLiteral("btnFind"), QStringLiteral("Chercher"), QStringLiteral("Chercher une facture"));
    t.btnMenu = NewButton(p, QStringLiteral("btnMenu"), QStringLiteral("&Menu..."), menuHint);
    // This list decides the order on screen, whatever the order of creation above.
    for (QPushButton *b : {t.btnPrior, t.btnNext, t.btnNew, t.btnEdit, t.btnDelFact, t.btnSave, t.btnCancel, t.btnFind, t.btnMenu})
        t.ToolBar->addWidget(b);
}

// These act on the lines, where NewDocumentToolbar acts on the whole document. Two captions are
// the same in both rows, so code that looks a button up should go by its object name.
void NewDocumentLinesBar(DocumentButtons &b, QWidget *window, const QString &modifyHint)
{
    b.pnlDetail = new QWidget(window);
    b.pnlDetail->setObjectName(QStringLiteral("pnlDetail"));
    b.LinesBar = new QHBoxLayout(b.pnlDetail);
    b.LinesBar->setContentsMargins(2, 2, 2, 2);
    b.btnAddLine = NewButton(b.pnlDetail, QStringLiteral("btnAddLine"), QStringLiteral("Ajouter"),
                             QStringLiteral("insérer une nouvelle ligne facture"));
    b.btnDelLine = NewButton(b.pnlDetail, QStringLiteral("btnDelLine"), QStringLiteral("Supprimer"),
                             QStringLiteral("Supprimer une ligne facture"));
    b.btnModifLine = NewButton(b.pnlDetail, QStringLiteral("btnModifLine"), QStringLiteral("Modifier"), modifyHint);
    b.btnDecal_Up = NewButton(b.pnlDetail, QStringLiteral("btnDecal_Up"), QStringLiteral("▲"),
                              QStringLiteral("Décaler la ligne vers le haut"));
    b.btnDecal_Down = NewButton(b.pnlDetail, QStringLiteral("btnDecal_Down"), QStringLiteral("▼"),
                                QStringLiteral("Décaler la ligne vers le bas"));
    for (QPushButton *w : {b.btnAddLine, b.btnDelLine, b.btnModifLine, b.btnDecal_Up, b.btnDecal_Down})
        b.LinesBar->addWidget(w);
}

// The titles run parallel to the fields and must be at least as many. The delegate is handed back
// through painter, which must not be null. The marked function is copied and kept, so whatever it
// reads must outlive the grid.
QTableView *NewDocumentLinesGrid(QWidget *window, const QString &name, DataSetModel *lines, const QStringList &fields,
                                 const QStringList &titles, std::function<int()> marked, RowDelegate **painter)
{
    auto *grid = new QTableView(window);
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    QList<DataSetColumn> columns;
    const int widths[] = {32, 48, 283, 100, 110, 60, 120};
    for (int i = 0; i < fields.size(); ++i) {
        // Columns past the seventh take the last width: for i = 8, qMin gives 6 and so 120. The
        // first three columns are aligned left, the figures after them right.
        columns << GridColumn(fields[i], titles[i], widths[qMin(i, 6)],
                              i >= 3 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        columns.last().widest = DocumentLineWidest(fields[i]);
    }
    lines->setColumns(columns);
    grid->setModel(lines);
    lines->attachView(grid);
    auto *p = new RowDelegate(grid, lines);
    // Runs for the cells as they are painted. A CTL of "2" or none gives bold navy, "5" bold red;
    // another value keeps the look the delegate came with.
    p->Cells = [marked](const DataSet &rows, int row, const QString &, CellLook &look) {
        const QString ctl = rows.fieldAt(row, QStringLiteral("CTL")).asString();
        if (ctl == QLatin1String("2") || ctl.isEmpty()) {
            look.text = TColorToQColor(clNavy);
            look.background = Qt::white;
            look.bold = true;
        } else if (ctl == QLatin1String("5")) {
            look.text = Qt::red;
            look.background = Qt::white;
            look.bold = true;
        }
        // Tested last, so the red ground replaces the white one set above. The number is asked for
        // at each painting, which is why DeleteCurrentLine has only to change it and repaint.
        if (rows.fieldAt(row, QStringLiteral("NUM")).asInteger() == marked())
            look.background = Qt::red;
    };
    grid->setItemDelegate(p);
    // The window's eventFilter receives the grid's events and can pass them to
    // DocumentWindowEvent.
    grid->installEventFilter(window);
    *painter = p;
    return grid;
}

void BindDocumentKeys(FormBehaviour *behaviour, const QList<DocumentKey> &keys, QTableView *grid,
                      std::function<void()> modifyLine)
{
    BindCalculatorAndCalendarKeys(behaviour);
    for (const DocumentKey &k : keys) {
        // The button's state is read when the key is pressed, so a key does nothing while its
        // button is disabled. The button and command are copied into the function because the list
        // of keys may be gone by then.
        behaviour->bindKey(k.key, [button = k.button, command = k.command] {
            if (button->isEnabled())
                command();
        });
    }
    behaviour->shortCut = [grid, modifyLine](QKeyEvent *e) {
        // Enter modifies the current line when the grid has the focus. True is returned wherever
        // the focus is, so Enter is reported as handled in the header boxes too.
        if (IsEnterKey(e)) {
            if (grid->hasFocus())
                RunCommand(modifyLine);
            return true;
        }
        return false;
    };
}

// Meant to be called from the window's event filter: true stops the event there, false lets it go
// on to its widget.
bool DocumentWindowEvent(QObject *o, QEvent *e, QLineEdit *date, QTableView *grid, const std::function<void()> &calendar)
{
    if (o == date && e->type() == QEvent::MouseButtonDblClick && date->isEnabled()) {
        RunCommand(calendar);
        return true;
    }
    if (o == grid && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // The filter sees the key before the grid has moved its current row, so the redraw is put
        // off until after the move. The event itself goes on, or the row would not change.
        if ((k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) && k->modifiers() == Qt::NoModifier)
            Later::Call(grid->viewport(), [v = grid->viewport()] { v->update(); });
    }
    return false;
}

// Reads the current row, so the set must stand on one. The number, date and partner are not filled
// here and remain the window's to show.
void ShowDocumentHeaderBoxes(DocumentHeader &h, const DataSet &headers)
{
    h.edMt_Verse->setAsCurrency(headers.field(QStringLiteral("MT_VERSE")).asAmount());
    h.chkAvoir->setChecked(headers.field(QStringLiteral("AVOIR")).asInteger() == -1);
    h.edNB->setText(headers.field(QStringLiteral("NB")).asString());
    const qint64 mode = headers.field(QStringLiteral("MP")).asInteger();
    // A stored mode outside the list, such as -5, leaves the box with no choice. The bank and
    // cheque come after it, so the stored texts stand whatever a change of mode did to those
    // boxes.
    h.cmbMP->setCurrentIndex(mode >= 0 && mode < h.cmbMP->count() ? int(mode) : -1);
    h.edBnq->setText(headers.field(QStringLiteral("BNQ")).asString());
    h.edChq->setText(headers.field(QStringLiteral("CHQ")).asString());
}

// Empties the boxes for a new document, leaving the number, the date and the credit note mark as
// they are.
void ClearDocumentHeaderBoxes(DocumentHeader &h)
{
    h.edPartner->clear();
    h.lPartner->clear();
    h.edMt_Verse->setAsCurrency(Amount());
    h.edNB->clear();
    {
        // The box sends no signal for this change, so a window that reacts to the mode must call
        // EnableBankBoxes itself. Mode 2 is one that closes those boxes.
        const QSignalBlocker block(h.cmbMP);
        h.cmbMP->setCurrentIndex(2);
    }
    h.edBnq->clear();
    h.edChq->clear();
}

// Sets the mark as well as showing it, so switching the boxes also decides what chkAvoir says of
// the document.
void ShowCreditNoteBoxes(DocumentHeader &h, bool credit)
{
    h.lblAvoir->setVisible(credit);
    h.chkAvoir->setVisible(credit);
    h.chkAvoir->setEnabled(credit);
    h.chkAvoir->setChecked(credit);
    h.edMt_Verse->setVisible(!credit);
    h.lVers->setVisible(!credit);
}

// Asks twice, the second question coming only after a yes to the first. It deletes nothing itself.
bool ConfirmDocumentDeletion()
{
    return ShowMessageBox(QStringLiteral("Etes-vous sûr de vouloir supprimer cette facture ?"), mtWarning, mbYes | mbNo)
               == mrYes
           && ShowMessageBox(QStringLiteral("Confirmer la suppression définitive de cette facture ?"), mtConfirmation,
                             mbYes | mbNo)
                  == mrYes;
}

// Moving past the last document sets the end of the set, where there is no row to show, so the
// cursor goes back: from the fifth of five it stays on the fifth. An empty set is left alone.
void NextDocument(DataSet &headers)
{
    headers.next();
    if (headers.eof() && !headers.isEmpty())
        headers.last();
}

const QString DocumentNotEditable = QStringLiteral("La facture ne peut pas être modifiée !");

// The right to write is asked first. After that one of the two is enough: with CanModifyDocuments
// false, a true ownLatest still passes. Nothing is returned, so the refusal reaches the caller
// through Abort().
void CheckDocumentLineRights(bool writeAllowed, bool ownLatest)
{
    if (!writeAllowed)
        DenyWrite();
    if (!(CanModifyDocuments || ownLatest)) {
        ShowInfo(DocumentNotEditable);
        Abort();
    }
}

// Called once the headers have been opened on a searched document. A document that exists and has
// the window's sign is left in place; otherwise the user is told and the previous one comes back.
// The caller gets no result to tell the two apart.
void RefuseFoundDocument(DataSet &headers, int sign, const std::function<void()> &reopenPrevious, qint64 previousId)
{
    QString refusal;
    // Emptiness is tested first, since the sign can be read only from a row.
    if (headers.isEmpty())
        refusal = QStringLiteral("Facture introuvable ou non accessible !");
    else if (headers.field(QStringLiteral("AVOIR")).asInteger() != sign)
        refusal = OtherKindRefusal(sign);
    if (refusal.isEmpty())
        return;
    ShowInfo(refusal);
    // Must reopen this same set, as the search for the previous document runs on it next. If that
    // document is no longer there, the last one is shown.
    reopenPrevious();
    if (!headers.locate(QStringLiteral("ID_FACT"), previousId))
        headers.last();
}

// Panels 4, 6 and 8 are left empty beside their captions, for the window to fill with the figures.
// The date is the one at opening and is not renewed here.
TStatusPanels *NewDocumentStatusBar(QWidget *window)
{
    auto *bar = new TStatusPanels(window, {100, 50, 80, 90, 40, 70, 100, 50, 100});
    bar->setObjectName(QStringLiteral("stBar"));
    bar->setPanel(0, CurrentUserName);
    bar->setPanel(1, QString::number(ExerciseYear));
    bar->setPanel(2, DateToStr(Today()));
    bar->setPanel(3, QStringLiteral("Nbre Articles "));
    bar->setPanel(5, QStringLiteral("CA client "));
    bar->setPanel(7, QStringLiteral("Solde"));
    return bar;
}

// The parts must have been built before this call, and it runs once per window, since a widget
// takes one layout. The totals' grid gets its owner here.
void LayOutDocumentWindow(QWidget *window, const DocumentButtons &buttons, const DocumentHeader &header,
                          QTableView *grid, const DocumentTotalLabels &totals, QWidget *statusBar, int leastWidth)
{
    auto *layout = new QVBoxLayout(window);
    // In a vertical layout a strut sets a least width, so the window cannot be made narrower than
    // its contents allow.
    layout->addStrut(leastWidth);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(buttons.PnlTool);
    layout->addWidget(header.pnlFact);
    layout->addWidget(buttons.pnlDetail);
    // The grid alone has a stretch factor, so it takes the extra height when the window grows.
    layout->addWidget(grid, 1);
    layout->addLayout(totals.layout);
    layout->addWidget(statusBar);
}
