/*
 * Enters, browses, changes, deletes and exports fuel purchase invoices. qEnt holds the invoices
 * being browsed and qDet the lines of the one shown; ShowCurrentInvoice copies the current row of
 * qEnt into the boxes, sets CurrentId and reopens the lines. EditMode is "B" while browsing, "I"
 * for a new invoice and "E" for a changed one, and UpdateInvoiceCommands derives the state of the
 * commands from it. Header boxes are written by btnSaveClick, whereas line commands act on a
 * stored invoice at once: after them the totals are computed, saved and used to rebuild the
 * supplier's payment, in that order.
 */
#include "station/frmHA_Carb.h"

#include "controls/NimraNumEdit.h"
#include "kernel/Colors.h"
#include "kernel/Command.h"
#include "kernel/DataModule.h"
#include "kernel/DocumentTotals.h"
#include "kernel/Documents.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "forms/GridLayouts.h"
#include "kernel/Messages.h"
#include "kernel/Modal.h"
#include "forms/StatusPanels.h"
#include "kernel/WaitCursor.h"
#include "forms/Widgets.h"
#include "forms/WindowRegistry.h"
#include "kernel/db/DataSetModel.h"
#include "kernel/db/Query.h"
#include "forms/frmCalendar.h"
#include "forms/frmConfig_Fact_Grid.h"
#include "patterns/frmFindFact.h"
#include "forms/frmGet_Fields.h"
#include "patterns/frmQte.h"
#include "patterns/ListWindow.h"
#include "masterdata/frmListFour.h"
#include "masterdata/frmListTaxes.h"
#include "documents/DocumentExcel.h"
#include "documents/DocumentCommands.h"
#include "documents/AccountStatement.h"
#include "documents/DocumentWindow.h"
#include "platform/ExcelSheet.h"
#include "station/frmAddArt_Quick.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

REGISTER_WINDOW("Achatdecarburant1", TfrmHA_Carb);

namespace {

// Ends with FROM: the caller appends HeaderTable and its own condition. Browsing and searching
// share it, so ShowCurrentInvoice finds the same columns in both results.
const QString EntColumns = QStringLiteral("SELECT ID_FACT, NOFACT, DFACT, HFACT, ID_FOUR,        MP, BNQ, CHQ, REMISE, "
                                          "MTHT, MTTVA,        MTREMISE, MT_VERSE, AVOIR, NB FROM ");

QString Money(Amount a)
{
    return FormatAmount(a).trimmed();
}

} // namespace

// Paired by position with DefaultTitles: the fourth field, LIB_QTE, goes under the fourth title,
// "Quantité". A field added or moved here needs the same change there.
const QStringList TfrmHA_Carb::DefaultFields = {QStringLiteral("NUM"),     QStringLiteral("LIB_ID_ART"),
                                                QStringLiteral("LIB_DESIG"), QStringLiteral("LIB_QTE"),
                                                QStringLiteral("LIB_PU"),  QStringLiteral("LIB_TVA"),
                                                QStringLiteral("LIB_TOTAL")};
const QStringList TfrmHA_Carb::DefaultTitles = {QStringLiteral("N°"),          QStringLiteral("Code"),
                                                QStringLiteral("Désignation"), QStringLiteral("Quantité"),
                                                QStringLiteral("Px Unit. H.T"), QStringLiteral("TVA"),
                                                QStringLiteral("Total H.T")};

TfrmHA_Carb::TfrmHA_Carb(QWidget *owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmHA_Carb"));
    setWindowTitle(QStringLiteral("Facture d'Achat"));
    setMinimumWidth(674);
    resize(900, 560);
    GridFieldNames.clear();
    GridFieldTitles.clear();
    SetFrenchFormats();
    // FormShow browses this period, from the first day of the exercise year to today. An invoice
    // dated tomorrow is stored but is not among the browsed ones.
    PeriodStart = QDate(ExerciseYear, 1, 1);
    PeriodEnd = QDate::currentDate();

    // Menus first: the buttons follow their items.
    PopMnFact = new QMenu(this);
    PopMnFact->setObjectName(QStringLiteral("PopMnFact"));
    mnNew = NewMenuItem(PopMnFact, QStringLiteral("Nouvelle1"), QStringLiteral("Nou&velle"), QKeySequence(Qt::CTRL | Qt::Key_N));
    mnSaveItem = NewMenuItem(PopMnFact, QStringLiteral("Enregistrer1"), QStringLiteral("Enregistrer"),
                             QKeySequence(Qt::CTRL | Qt::Key_S));
    mnEditFact = NewMenuItem(PopMnFact, QStringLiteral("mnEditFact"), QStringLiteral("Modifier la facture"));
    mnCancelItem = NewMenuItem(PopMnFact, QStringLiteral("mnCancel"), QStringLiteral("Annuler les modifications"));
    mnDelFact = NewMenuItem(PopMnFact, QStringLiteral("mnDelFact"), QStringLiteral("Supprimer la facture"));
    mnFind = NewMenuItem(PopMnFact, QStringLiteral("mnFind"), QStringLiteral("Chercher une facture"));
    PopMnFact->addSeparator();
    mnAddArticle = NewMenuItem(PopMnFact, QStringLiteral("mnAddArt"), QStringLiteral("Ajouter un article"));
    NewMenuItem(PopMnFact, QStringLiteral("mnAddArtCB"), QStringLiteral("Ajouter un article par code barre"));
    mnModifLine = NewMenuItem(PopMnFact, QStringLiteral("mnModifLine"), QStringLiteral("Modifier la ligne"));
    mnDelLine = NewMenuItem(PopMnFact, QStringLiteral("mnDelLine"), QStringLiteral("Supprimer une &ligne"),
                            QKeySequence(Qt::CTRL | Qt::Key_Delete));
    mnDecalUp = NewMenuItem(PopMnFact, QStringLiteral("mnDecalUp"), QStringLiteral("Décaler la ligne vers le haut"),
                            QKeySequence(Qt::CTRL | Qt::Key_Up));
    mnDecalDown = NewMenuItem(PopMnFact, QStringLiteral("mnDecalDown"), QStringLiteral("Décaler la ligne vers le bas"),
                              QKeySequence(Qt::CTRL | Qt::Key_Down));
    NewMenuItem(PopMnFact, QStringLiteral("mnArticles"), QStringLiteral("&Articles"), QKeySequence(Qt::CTRL | Qt::Key_A));
    PopMnFact->addSeparator();
    QMenu *four = PopMnFact->addMenu(QStringLiteral("Fournisseur"));
    QMenu *print = PopMnFact->addMenu(QStringLiteral("&Imprimer"));
    mnPrintItem = print->menuAction();
    NewMenuItem(print, QStringLiteral("Factured1"), QStringLiteral("Facture d'achat"));
    mnPrintExcel2 = NewMenuItem(print, QStringLiteral("mnPrintExcel2"), QStringLiteral("Vers MS Excel"));
    QMenu *grid = PopMnFact->addMenu(QStringLiteral("Grille"));
    Configurerlagrille1 = NewMenuItem(grid, QStringLiteral("Configurerlagrille1"), QStringLiteral("Configurer la grille"));
    mnSelectGrdFields = NewMenuItem(grid, QStringLiteral("mnSelectGrdFields"), QStringLiteral("Sélectionner les champs"));
    mnDisplayDefaultGrid = NewMenuItem(grid, QStringLiteral("mnDisplayDefaultGrid"),
                                       QStringLiteral("Afficher la grille par défaut"));
    PopMnFact->addSeparator();
    Fermer1 = NewMenuItem(PopMnFact, QStringLiteral("Fermer1"), QStringLiteral("&Fermer"), QKeySequence(Qt::CTRL | Qt::Key_F4));

    PopMnFour = new QMenu(this);
    PopMnFour->setObjectName(QStringLiteral("PopMnFour"));
    // The same supplier menu is built twice, once inside the main menu and once for the toolbar
    // button. The mn members point to the entries of the first; SupplierItems collects the balance
    // and turnover entries of both.
    for (QMenu *m : {four, PopMnFour}) {
        QAction *solde = NewMenuItem(m, QStringLiteral("mnSoldeFour1"), QStringLiteral("Solde"));
        QAction *ca = NewMenuItem(m, QStringLiteral("mnCAFour1"), QStringLiteral("Chiffre d'Affaire"));
        QAction *vfr = NewMenuItem(m, QStringLiteral("mnVFR1"), QStringLiteral("Versements"));
        QAction *sit = NewMenuItem(m, QStringLiteral("mnSitFour1"),
                                   m == four ? QStringLiteral("Situation Fournisseur")
                                             : QStringLiteral("Situation avec le fournisseur"));
        m->addSeparator();
        // The shortcut goes to one of the two copies. Qt treats a key shared by two enabled
        // actions of a window as ambiguous and would trigger neither.
        QAction *maj = NewMenuItem(m, QStringLiteral("mnFour"), QStringLiteral("Mise à jour des fournisseurs"),
                                   m == four ? QKeySequence(Qt::CTRL | Qt::Key_C) : QKeySequence());
        connect(solde, &QAction::triggered, this, Command(this, &TfrmHA_Carb::mnSoldeFour1Click));
        connect(ca, &QAction::triggered, this, Command(this, &TfrmHA_Carb::mnCAFour1Click));
        connect(maj, &QAction::triggered, this, Command(this, &TfrmHA_Carb::mnFourClick));
        connect(sit, &QAction::triggered, this, Command(this, &TfrmHA_Carb::mnSitFour1Click));
        // The supplier payments list belongs to the purchases windows, not built yet.
        vfr->setEnabled(false);
        if (m == four) {
            mnSoldeFour1 = solde;
            mnCAFour1 = ca;
            mnVFR1 = vfr;
            mnSitFour1 = sit;
            mnFour = maj;
        }
        SupplierItems << solde << ca;
    }

    PopMenuPrint = new QMenu(this);
    PopMenuPrint->setObjectName(QStringLiteral("PopMenuPrint"));
    NewMenuItem(PopMenuPrint, QStringLiteral("FactureStandard1"), QStringLiteral("Facture Standard"));
    NewMenuItem(PopMenuPrint, QStringLiteral("BondeLivraison1"), QStringLiteral("Bon de Livraison"));
    mnPrintExcel = NewMenuItem(PopMenuPrint, QStringLiteral("mnPrintExcel"), QStringLiteral("vers MS Excel"));
    NewMenuItem(PopMenuPrint, QStringLiteral("BondeCaisse1"), QStringLiteral("Bon de Caisse simple"))->setVisible(false);
    NewMenuItem(PopMenuPrint, QStringLiteral("BondeCaisseTTC1"), QStringLiteral("Bon de Caisse simple - TTC"))
        ->setVisible(false);

    // Toolbar.
    NewDocumentToolbar(*this, this, QStringLiteral("Nouvel Achat"),
                       QStringLiteral("Supprimer l'Achat"), QString());
    QHBoxLayout *tools = ToolBar;
    btnFour = NewButton(PnlTool, QStringLiteral("btnFour"), QStringLiteral("Fournis."));
    btnArticle = NewButton(PnlTool, QStringLiteral("btnArticle"), QStringLiteral("A&rticles"));
    btnClose = NewButton(PnlTool, QStringLiteral("btnClose"), QStringLiteral("Fermer"));
    tools->addWidget(btnFour);
    tools->addWidget(btnArticle);
    tools->addStretch(1);
    tools->addWidget(btnClose);

    // Header.
    NewDocumentHeader(*this, this, QStringLiteral("Four"), QStringLiteral("Four. : "),
                      QStringLiteral("Sélectionner un fournisseur"));
    edDFact->installEventFilter(this);

    // Lines bar.
    NewDocumentLinesBar(*this, this, QStringLiteral("Modifier la ligne du Bon"));
    QHBoxLayout *bar = LinesBar;
    BitBtn1 = NewButton(pnlDetail, QStringLiteral("BitBtn1"), QStringLiteral("Taxes"));
    btnPrint = NewButton(pnlDetail, QStringLiteral("btnPrint"), QStringLiteral("&Imprimer"));
    pnlQteStk = new QLabel(QStringLiteral("Stocks"), pnlDetail);
    pnlQteStk->setObjectName(QStringLiteral("pnlQteStk"));
    pnlQteStk->hide();
    bar->addWidget(BitBtn1);
    bar->addWidget(btnPrint);
    bar->addStretch(1);
    bar->addWidget(pnlQteStk);

    // Lines grid.
    qDet = new DataSetModel(this);
    // The grid receives a function instead of a number, so that it can read DeletingLineNum as it
    // stands when asked; btnDelLineClick changes that value during a deletion.
    grdHA_Carb = NewDocumentLinesGrid(this, QStringLiteral("grdHA_Carb"), qDet, DefaultFields, DefaultTitles,
                                      [this] { return DeletingLineNum; }, &LinesPainter);

    // Totals.
    Totals = NewDocumentTotals(this);
    stBar = NewDocumentStatusBar(this);
    LayOutDocumentWindow(this, *this, *this, grdHA_Carb, Totals, stBar);

    AttachPopupMenu(this, PopMnFact);
    AttachPopupMenu(pnlFact, PopMnFact);

    ConnectDocumentCommands(this, grdHA_Carb, &TfrmHA_Carb::grdHA_CarbTitleClick);
    connect(btnMenu, &QPushButton::clicked, this, [this] { PopMnFact->popup(btnMenu->mapToGlobal(QPoint(0, 0))); });
    connect(btnFour, &QPushButton::clicked, this, [this] { PopUpUnder(btnFour, PopMnFour); });
    connect(btnFindFour, &QPushButton::clicked, this, Command(this, &TfrmHA_Carb::btnFindFourClick));
    connect(chkAvoir, &QCheckBox::clicked, this, Command(this, &TfrmHA_Carb::chkAvoirClick));
    connect(BitBtn1, &QPushButton::clicked, this, Command(this, &TfrmHA_Carb::BitBtn1Click));
    connect(mnPrintExcel, &QAction::triggered, this, Command(this, &TfrmHA_Carb::mnPrintExcelClick));
    connect(mnPrintExcel2, &QAction::triggered, this, Command(this, &TfrmHA_Carb::mnPrintExcelClick));

    BindDocumentWindowKeys(this, grdHA_Carb, {{QKeySequence(Qt::Key_F3), btnFind, [this] { btnFindClick(); }}});
    EnableInvoiceHeader(false);
}

TfrmHA_Carb::~TfrmHA_Carb()
{
    GridFieldNames.clear();
    GridFieldTitles.clear();
}

// CurrentId is expected from the opener before the window is shown. The write right is read first,
// then the invoices are opened, the wanted one is found and displayed, and last the user's grid
// layout is put back.
void TfrmHA_Carb::FormShow()
{
    RestoreFormPosition(this);
    WriteAllowed = DM->HasWriteAccess(QStringLiteral("mnListHA"), CurrentUserId);
    pnlQteStk->clear();
    ShowCreditNoteBoxes(*this, InvoiceSign == -1);
    // Browsed by number, so that previous and next follow the numbering.
    OpenInvoices(EntColumns + HeaderTable
                 + QStringLiteral(" WHERE (IS_CARB=:IS_CARB) AND       (DFACT BETWEEN :DATE_D AND :DATE_F) ORDER BY NOFACT"));
    // An id outside the period or the fuel purchases, such as -1, is not found; the invoice with
    // the highest number is then shown.
    if (!qEnt.locate(QStringLiteral("ID_FACT"), CurrentId))
        qEnt.last();
    ShowCurrentInvoice();
    RestoreGridLayout(CurrentUserName, grdHA_Carb, DefaultFields, DefaultTitles);
    // Comes after the layout is restored, since the room left for the designation depends on the
    // widths of the other columns.
    FormResize();
}

// Runs a header query and remembers its text and number, so that btnFindClick can return to the
// list it left. Parameters are bound when the text contains them: the browsing query has the two
// dates, the search has NOFACT, and both have IS_CARB. A query with DATE_D must also have DATE_F,
// because a single test covers the pair.
void TfrmHA_Carb::OpenInvoices(const QString &sql, const QString &number)
{
    // The table name is joined into the SQL text, where a bound parameter cannot stand, so it is
    // checked first.
    CheckIdentifier(HeaderTable);
    m_entSql = sql;
    m_entNumber = number;
    Query q(DM->db(), sql);
    if (q.hasParam(QStringLiteral("IS_CARB")))
        q.setParam(QStringLiteral("IS_CARB"), 1);
    if (q.hasParam(QStringLiteral("DATE_D"))) {
        q.setParam(QStringLiteral("DATE_D"), PeriodStart);
        q.setParam(QStringLiteral("DATE_F"), PeriodEnd);
    }
    if (q.hasParam(QStringLiteral("NOFACT")))
        q.setParam(QStringLiteral("NOFACT"), number);
    qEnt = q.open();
    qEnt.setKeyFields(QStringLiteral("ID_FACT"));
}

void TfrmHA_Carb::OpenLines()
{
    CheckIdentifier(LineTable);
    // Built at the first opening and then kept. A sort chosen by a click on a column title
    // rewrites m_detSql, and the invoices shown afterwards keep that order.
    if (m_detSql.isEmpty())
        m_detSql = QStringLiteral("SELECT ID_FACT, ID_ART,  NUM, QTE,        P_UNIT, TVA, CTL, ID_CUVE, TYPE_ART FROM ")
                   + LineTable + QStringLiteral(" WHERE ID_FACT=:ID_FACT ORDER BY NUM");
    Query q(DM->db(), m_detSql);
    q.setParam(QStringLiteral("ID_FACT"), CurrentId);
    DataSet lines = q.open();
    lines.setKeyFields(QStringLiteral("NUM"));
    // The query returns stored columns, while the grid shows LIB_ ones. The extra columns are
    // added before the rows are handed to the model.
    AddDocumentLineColumns(lines, LineTable);
    AddLineDesignationColumn(lines);
    // The rows are moved into the model and the local variable must not be used afterwards; the
    // next calls go through qDet->dataSet().
    qDet->setDataSet(std::move(lines));
    qDet->dataSet().first();
    qDet->syncViewToCursor();
}

// Brings the whole window in line with the current row of qEnt and returns it to browse mode.
// Whatever was typed and not saved is replaced, which is why btnCancelClick needs nothing more.
// When qEnt is closed or empty, the boxes are emptied and CurrentId becomes -1.
void TfrmHA_Carb::ShowCurrentInvoice()
{
    WaitCursor wait;
    // The count, the totals and the lines of the former invoice are dropped first, so none of them
    // remains if there is no invoice to show.
    LineCount = 0;
    DocTotalHT = DocTotalTVA = DocDiscount = DocStamp = Amount();
    qDet->setDataSet(DataSet());
    // Filling the boxes changes the payment mode, and its signal would compute the totals before
    // the new lines are read. The work is done once, by the explicit cmbMPChange call below.
    const QSignalBlocker blockMode(cmbMP);
    if (!qEnt.isOpen() || qEnt.isEmpty()) {
        // With no invoice at all, this lets a user without the right to modify documents pass the
        // test in btnSaveClick and store a first one. Change and delete stay off because qEnt is
        // empty.
        OwnLatest = true;
        CurrentId = -1;
        for (QLineEdit *e : {edNoFact, edDFact, edCdFour, edNB, edBnq, edChq})
            e->clear();
        lFour->clear();
        edMt_Verse->setAsCurrency(Amount());
        chkAvoir->setChecked(false);
        cmbMP->setCurrentIndex(-1);
        edBnq->setEnabled(false);
        edChq->setEnabled(false);
        m_storedNumber.clear();
    } else {
        CurrentId = qEnt.field(QStringLiteral("ID_FACT")).asInteger();
        edNoFact->setText(qEnt.field(QStringLiteral("NOFACT")).asString());
        // Kept apart from the box, which the user may edit: SaveSupplierPayment needs the number
        // under which the invoice was last stored.
        m_storedNumber = edNoFact->text();
        edDFact->setText(DateToStr(qEnt.field(QStringLiteral("DFACT")).asDate()));
        const qint64 supplier = qEnt.field(QStringLiteral("ID_FOUR")).asInteger();
        edCdFour->setText(QString::number(supplier));
        Query four(DM->db(), QStringLiteral("SELECT NOM, ADR FROM FFR WHERE ID_FOUR=:ID_FOUR"));
        four.setParam(QStringLiteral("ID_FOUR"), supplier);
        const DataSet f = four.open();
        lFour->setText(f.isEmpty() ? QString()
                                   : f.field(QStringLiteral("NOM")).asString() + QStringLiteral(" - ")
                                         + f.field(QStringLiteral("ADR")).asString());
        ShowDocumentHeaderBoxes(*this, qEnt);
        OpenLines();
        OwnLatest = IsOwnLatestInvoice();
        LineCount = qDet->dataSet().recordCount();
    }
    // Has to follow OpenLines, as it computes the totals from the lines now in qDet.
    cmbMPChange();
    stBar->setPanel(4, QString::number(LineCount));
    EditMode = QStringLiteral("B");
    UpdateInvoiceCommands();
}

// The mode is the position in the list of cmbMP, -1 when nothing is selected. The order of the
// entries is thus part of their meaning, and inserting one in the middle would shift the modes
// after it.
int TfrmHA_Carb::PaymentMode() const
{
    return cmbMP->currentIndex();
}

// Depends on both the lines and the payment mode, so it runs again when either changes. It writes
// nothing to the database; TotalToPay is what SaveSupplierPayment later passes on.
void TfrmHA_Carb::ComputeFuelPurchaseTotals()
{
    TotalToPay = ComputeDocumentTotals(qDet->dataSet(), PaymentMode(), Totals);
}

// Stores DocTotalHT, DocTotalTVA and DocStamp as they stand, so ComputeFuelPurchaseTotals must
// have run for the same invoice just before. The discount total is written as 0.
void TfrmHA_Carb::SaveFuelPurchaseTotals()
{
    CheckIdentifier(HeaderTable);
    DM->WriteAndCommit([this] {
        Query q(DM->db(), QStringLiteral("UPDATE ") + HeaderTable
                              + QStringLiteral(" SET MTHT=:MTHT, MTTVA=:MTTVA, MTTMB=:MTTMB, MTREMISE=0 WHERE ID_FACT=:ID_FACT"));
        q.setParam(QStringLiteral("MTHT"), DocTotalHT);
        q.setParam(QStringLiteral("MTTVA"), DocTotalTVA);
        q.setParam(QStringLiteral("MTTMB"), DocStamp);
        q.setParam(QStringLiteral("ID_FACT"), CurrentId);
        q.exec();
    });
    Modified = true;
}

// Rebuilds the automatic payment from the header boxes and TotalToPay, not from qEnt. The boxes
// must therefore show the invoice concerned and the totals must be up to date.
void TfrmHA_Carb::SaveSupplierPayment()
{
    auto source = PaymentFromHeader<SupplierPaymentSource>(edNoFact, edDFact, PaymentMode(), edBnq, edChq, edMt_Verse,
                                                           TotalToPay);
    source.supplierId = edCdFour->text().trimmed().toLongLong();
    // If invoice 000012 was renumbered 000015, the rebuild receives 000012 as the former number.
    // m_storedNumber moves to 000015 once the write has succeeded; after a failure the next
    // attempt still starts from 000012.
    const QString former = m_storedNumber;
    if (DM->WriteAndCommit([&] { RebuildAutomaticSupplierPayment(DM->db(), source, former); }))
        m_storedNumber = source.invoiceNumber;
}

bool TfrmHA_Carb::IsOwnLatestInvoice()
{
    return IsUsersLatestDocument(QStringLiteral("FENT_H"), CurrentId, CurrentUserName);
}

bool TfrmHA_Carb::IsInvoiceNumberTaken()
{
    return IsDocumentNumberTaken(QStringLiteral("FENT_H"), CurrentId, edNoFact->text());
}

// Derives the enabled state of buttons and menu entries from EditMode, the two datasets, LineCount
// and the user's rights. It is called after a change to one of these. The tests build on one
// another: deleting a line requires what adding one requires, plus a line and the right to delete,
// and moving a line also requires a second one.
void TfrmHA_Carb::UpdateInvoiceCommands()
{
    const bool browse = EditMode == QLatin1String("B");
    const bool header = qEnt.isOpen() && !qEnt.isEmpty();
    const bool lines = !qDet->dataSet().isEmpty();
    const bool editable = CanModifyDocuments || OwnLatest;
    btnNew->setEnabled(browse);
    mnNew->setEnabled(browse);
    btnEdit->setEnabled(browse && header && editable);
    mnEditFact->setEnabled(btnEdit->isEnabled());
    btnDelFact->setEnabled(btnEdit->isEnabled());
    mnDelFact->setEnabled(btnEdit->isEnabled());
    btnSave->setEnabled(!browse);
    mnSaveItem->setEnabled(!browse);
    btnCancel->setEnabled(!browse);
    mnCancelItem->setEnabled(!browse);
    btnFind->setEnabled(browse);
    mnFind->setEnabled(browse);
    // Lines can be added while browsing, not while the header is being edited: they are attached
    // to a stored invoice by its id, and a new invoice has none until it is saved.
    btnAddLine->setEnabled(btnEdit->isEnabled());
    mnAddArticle->setEnabled(btnAddLine->isEnabled());
    btnDelLine->setEnabled(btnAddLine->isEnabled() && lines && CanDeleteDocuments);
    mnDelLine->setEnabled(btnDelLine->isEnabled());
    btnModifLine->setEnabled(btnDelLine->isEnabled());
    mnModifLine->setEnabled(btnModifLine->isEnabled());
    btnDecal_Up->setEnabled(btnModifLine->isEnabled() && LineCount > 1);
    btnDecal_Down->setEnabled(btnDecal_Up->isEnabled());
    mnDecalUp->setEnabled(btnDecal_Up->isEnabled());
    mnDecalDown->setEnabled(btnDecal_Up->isEnabled());
    btnPrint->setEnabled(browse);
    mnPrintItem->setEnabled(browse);
    // Records are counted from 0. With 5 invoices, previous is off at record 0 and next is off at
    // record 4.
    btnPrior->setEnabled(browse && header && qEnt.recNo() > 0);
    btnNext->setEnabled(browse && header && qEnt.recNo() < qEnt.recordCount() - 1);
    EnableInvoiceHeader(!browse);
}

void TfrmHA_Carb::EnableInvoiceHeader(bool on)
{
    EnableDocumentHeader(pnlFact, on, btnFindFour, btnCalend);
}

// Prepares an empty invoice without writing it. The cursor of qEnt does not move, so cancelling
// shows the invoice that was on screen before.
void TfrmHA_Carb::btnNewClick()
{
    if (!WriteAllowed)
        DM->DenyWrite();
    EditMode = QStringLiteral("I");
    UpdateInvoiceCommands();
    qDet->setDataSet(DataSet());
    CurrentId = -1;
    m_storedNumber.clear();
    // A proposal, padded to six characters: 12 becomes 000012. The number finally stored is
    // decided when the invoice is saved.
    edNoFact->setText(PadLeft(QString::number(DM->NextNumber(HeaderTable, QStringLiteral("NOFACT"))), QStringLiteral("0"), 6));
    edDFact->setText(DateToStr(QDate::currentDate()));
    chkAvoir->setChecked(InvoiceSign == -1);
    ClearDocumentHeaderBoxes(*this);
    cmbMPChange();
    Totals.Clear();
    TotalToPay = Amount();
    btnFindFourClick();
    edDFact->setFocus();
}

void TfrmHA_Carb::btnEditClick()
{
    if (!WriteAllowed)
        DM->DenyWrite();
    EditMode = QStringLiteral("E");
    UpdateInvoiceCommands();
    edDFact->setFocus();
}

// Writes the header and tells whether it was stored. Rights and boxes are checked first, then the
// totals are computed and the row is inserted or updated. CurrentId and the display follow once
// the write is known to have succeeded.
bool TfrmHA_Carb::btnSaveClick()
{
    if (!(CanModifyDocuments || OwnLatest)) {
        ShowInfo(DocumentNotEditable);
        return false;
    }
    if (!CheckDocumentHeader({QStringLiteral("FENT_H"), CurrentId, edNoFact, edDFact, edCdFour,
                              QStringLiteral("Le code Four est manquant !"), cmbMP, edBnq, edChq, edMt_Verse}))
        return false;
    const QDate date = StrToDate(edDFact->text());

    WaitCursor wait;
    SetFrenchFormats();
    // Done before the statements are filled, because the header row stores MTHT, MTTVA and MTTMB
    // along with the typed values.
    ComputeFuelPurchaseTotals();
    const bool insert = EditMode == QLatin1String("I");
    qint64 id = CurrentId;
    // Captures id by reference: for a new invoice the generator gives the value later, inside the
    // transaction, and the insert must bind that one and not the -1 held at this point.
    const auto bind = [&](Query &q) {
        q.setParam(QStringLiteral("ID_FACT"), id);
        BindDocumentHeaderParams(q, *this, date, PaymentMode());
        q.setParam(QStringLiteral("ID_FOUR"), edCdFour->text().trimmed().toLongLong());
        // AVOIR stands for a group of four parameters found in the insert and absent from the
        // update. Changing an invoice thus leaves its sign, fuel mark, date of entry and user as
        // first stored.
        if (q.hasParam(QStringLiteral("AVOIR"))) {
            q.setParam(QStringLiteral("AVOIR"), InvoiceSign);
            q.setParam(QStringLiteral("IS_CARB"), 1);
            q.setParam(QStringLiteral("DATEM"), QDate::currentDate());
            q.setParam(QStringLiteral("USERID"), CurrentUserName);
        }
    };
    bool written = false;
    if (insert) {
        written = DM->WriteAndCommit([&] {
            id = DM->NextGeneratorValue(QStringLiteral("GEN_ID_HA"));
            // Another station may take the number meanwhile: the next free one is used.
            DM->InsertWithNextNumber(HeaderTable, QStringLiteral("NOFACT"), [&](qint64 number) {
                // Sets the box before the binding, so that the row and the screen carry the number
                // given to this attempt, whatever was proposed earlier.
                edNoFact->setText(PadLeft(QString::number(number), QStringLiteral("0"), 6));
                Query q(DM->db(), QStringLiteral("INSERT INTO ") + HeaderTable
                                      + QStringLiteral(" (ID_FACT, NOFACT, DFACT, HFACT, REMISE, ID_FOUR, MP, BNQ, CHQ, NB, "
                                                       "MT_VERSE, MTHT, MTTVA, MTTMB, MTREMISE, AVOIR, IS_CARB, DATEM, USERID) "
                                                       "VALUES (:ID_FACT, :NOFACT, :DFACT, :HFACT, :REMISE, :ID_FOUR, :MP, "
                                                       ":BNQ, :CHQ, :NB, :MT_VERSE, :MTHT, :MTTVA, :MTTMB, :MTREMISE, :AVOIR, "
                                                       ":IS_CARB, :DATEM, :USERID)"));
                bind(q);
                q.exec();
            });
        });
    } else {
        written = DM->WriteAndCommit([&] {
            Query q(DM->db(), QStringLiteral("UPDATE ") + HeaderTable
                                  + QStringLiteral(" SET NOFACT=:NOFACT, DFACT=:DFACT, HFACT=:HFACT, REMISE=:REMISE, "
                                                   "ID_FOUR=:ID_FOUR, MP=:MP, BNQ=:BNQ, CHQ=:CHQ, NB=:NB, MTHT=:MTHT, "
                                                   "MTTVA=:MTTVA, MTTMB=:MTTMB, MTREMISE=:MTREMISE, MT_VERSE=:MT_VERSE "
                                                   "WHERE ID_FACT=:ID_FACT"));
            bind(q);
            q.exec();
        });
    }
    // Taken over after the commit. If an insert fails, CurrentId keeps its -1 and the invoice
    // still counts as new.
    if (written)
        CurrentId = id;
    Modified = true;
    if (insert) {
        if (!written) {
            // Nothing was stored: the typed invoice stays on screen to be saved again.
            return false;
        }
        qEnt.refresh();
        qEnt.locate(QStringLiteral("ID_FACT"), CurrentId);
        if (qEnt.isEmpty() || qEnt.field(QStringLiteral("ID_FACT")).asInteger() != CurrentId) {
            // Dated outside the period: not among the browsed invoices.
            ShowCurrentInvoice();
            return true;
        }
        ShowCurrentInvoice();
        return true;
    }
    // A failed update leaves EditMode at "E" and the typed values in the boxes, ready for another
    // try.
    if (!written)
        return false;
    // Runs before anything resets m_storedNumber, so a payment made under the former number can be
    // matched. qEnt is then read again to hold the new values; the lines were not touched and need
    // no reload.
    SaveSupplierPayment();
    qEnt.refresh();
    EditMode = QStringLiteral("B");
    UpdateInvoiceCommands();
    return true;
}

void TfrmHA_Carb::btnCancelClick()
{
    ShowCurrentInvoice();
}

// Removes the automatic payment, the lines and the header in one transaction. The button works in
// browse mode, when edNoFact shows the stored number from which the payment's id is derived.
void TfrmHA_Carb::btnDelFactClick()
{
    if (!WriteAllowed)
        DM->DenyWrite();
    if (!ConfirmDocumentDeletion())
        return;
    CheckIdentifier(HeaderTable);
    CheckIdentifier(LineTable);
    const qint64 id = qEnt.field(QStringLiteral("ID_FACT")).asInteger();
    DM->WriteAndCommit([&] {
        Query pay(DM->db(), QStringLiteral("DELETE FROM FVFR WHERE ID=:ID"));
        pay.setParam(QStringLiteral("ID"), AutomaticPaymentId(edNoFact->text()));
        pay.exec();
        // Lines go before their header, so that no line is left pointing to a deleted invoice
        // between the two statements.
        for (const QString &table : {LineTable, HeaderTable}) {
            Query del(DM->db(), QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ID_FACT=:ID_FACT"));
            del.setParam(QStringLiteral("ID_FACT"), id);
            del.exec();
        }
    });
    qEnt.refresh();
    ShowCurrentInvoice();
    Modified = true;
}

void TfrmHA_Carb::btnPriorClick()
{
    qEnt.prior();
    ShowCurrentInvoice();
}

void TfrmHA_Carb::btnNextClick()
{
    NextDocument(qEnt);
    ShowCurrentInvoice();
}

// Replaces the browsed list with the fuel invoices bearing the typed number, cut to six
// characters. Previous and next then move within that result. An empty answer leaves the window as
// it was.
void TfrmHA_Carb::btnFindClick()
{
    const QString typed = TfrmFindFact::AskNumber(this, QStringLiteral("Chercher une facture de vente ..."));
    if (typed.isEmpty())
        return;
    // Saved before OpenInvoices overwrites them. If the found document is refused, the callback
    // reopens the former list with them, and previousId tells which invoice was on screen.
    const QString previousSql = m_entSql;
    const QString previousNumber = m_entNumber;
    const qint64 previousId = CurrentId;
    // Only fuel purchases: an article purchase belongs to its own window.
    OpenInvoices(EntColumns + HeaderTable + QStringLiteral(" WHERE  ") + QStringLiteral(" (NOFACT=:NOFACT) ")
                     + QStringLiteral("AND (IS_CARB=:IS_CARB)"),
                 typed.left(6));
    RefuseFoundDocument(qEnt, InvoiceSign, [&] { OpenInvoices(previousSql, previousNumber); }, previousId);
    ShowCurrentInvoice();
}

void TfrmHA_Carb::btnFindFourClick()
{
    PickPartnerInto<TfrmListFour>(this, edCdFour, lFour);
}

void TfrmHA_Carb::btnCalendClick()
{
    TfrmCalendar::PickInto(edDFact, this);
}

// Recomputes the totals, which depend on the mode, and sets the bank and cheque boxes to suit it.
// ShowCurrentInvoice and btnNewClick call it directly after they have filled the header.
void TfrmHA_Carb::cmbMPChange()
{
    ComputeFuelPurchaseTotals();
    EnableBankBoxes(PaymentMode(), edBnq, edChq);
}

void TfrmHA_Carb::chkAvoirClick()
{
    edMt_Verse->setEnabled(!chkAvoir->isChecked());
}

void TfrmHA_Carb::CheckLineRights()
{
    CheckDocumentLineRights(WriteAllowed, OwnLatest);
}

// Common end of the commands that add, tax or delete lines. The order counts: the totals are
// computed before they are saved, the payment needs the new TotalToPay, and the move commands need
// the new LineCount.
void TfrmHA_Carb::AfterLinesChanged()
{
    LineCount = qDet->dataSet().recordCount();
    stBar->setPanel(3, QString::number(LineCount) + QStringLiteral(" Articles"));
    stBar->setPanel(4, QString::number(LineCount));
    ComputeFuelPurchaseTotals();
    SaveFuelPurchaseTotals();
    SaveSupplierPayment();
    UpdateInvoiceCommands();
}

void TfrmHA_Carb::btnAddLineClick()
{
    CheckLineRights();
    {
        TfrmAddArt_Quick picker(this);
        picker.DocKind = QStringLiteral("H");
        picker.IdFact = CurrentId;
        // Supplier and payment mode come from the stored row, which agrees with the boxes because
        // lines are added in browse mode.
        picker.PartnerId = qEnt.field(QStringLiteral("ID_FOUR")).asInteger();
        picker.PaymentMode = int(qEnt.field(QStringLiteral("MP")).asInteger());
        picker.Sign = InvoiceSign;
        picker.LineTable = LineTable;
        picker.LinesDataset = qDet;
        picker.DocumentTotal = TotalToPay;
        Modal::exec(&picker);
    }
    // The lines are read again however the dialog was closed, since its result is not examined.
    // The inner block has already destroyed the dialog, which held a pointer to the line model.
    OpenLines();
    AfterLinesChanged();
}

void TfrmHA_Carb::BitBtn1Click()
{
    CheckLineRights();
    // The tax lines are attached by invoice id, so there is nothing to do while CurrentId is -1.
    if (!CanDeleteDocuments || CurrentId == -1)
        return;
    {
        TfrmListTaxes taxes(this);
        taxes.IdFact = CurrentId;
        taxes.PartnerId = qEnt.field(QStringLiteral("ID_FOUR")).asInteger();
        taxes.LineTable = LineTable;
        taxes.LinesDataset = qDet;
        Modal::exec(&taxes);
    }
    OpenLines();
    AfterLinesChanged();
}

// Lines whose CTL is "1" open in the quantity dialog; for the others the rows are simply read
// again. The totals and the payment are redone when the dialog reports a written change.
void TfrmHA_Carb::btnModifLineClick()
{
    CheckLineRights();
    if (!CanDeleteDocuments || qDet->dataSet().isEmpty())
        return;
    DataSet &lines = qDet->dataSet();
    // Noted before the refresh, which may move the cursor; the line is found again by this number
    // at the end and the grid is brought back to it.
    const int num = int(lines.field(QStringLiteral("NUM")).asInteger());
    if (lines.field(QStringLiteral("CTL")).asString() == QLatin1String("1")) {
        TfrmQte qte(this);
        qte.EditMode = QStringLiteral("E");
        qte.DocKind = QStringLiteral("H");
        qte.LineTable = LineTable;
        qte.LinesDataset = qDet;
        qte.IdFact = lines.field(QStringLiteral("ID_FACT")).asInteger();
        qte.LineNum = num;
        qte.IdArt = lines.field(QStringLiteral("ID_ART")).asInteger();
        qte.IdCuve = int(lines.field(QStringLiteral("ID_CUVE")).asInteger());
        qte.Qty = lines.field(QStringLiteral("QTE")).asAmount();
        // Both start from the stored quantity; OldQty keeps it for comparison once Qty has been
        // changed.
        qte.OldQty = qte.Qty;
        qte.Price = lines.field(QStringLiteral("P_UNIT")).asAmount();
        qte.TvaRate = lines.field(QStringLiteral("TVA")).asAmount();
        qte.Sign = InvoiceSign;
        qte.PartnerId = qEnt.field(QStringLiteral("ID_FOUR")).asInteger();
        qte.PaymentMode = int(qEnt.field(QStringLiteral("MP")).asInteger());
        qte.PartnerName = lFour->text();
        qte.lDesig->setText(lines.field(QStringLiteral("ID_ART")).asString() + QStringLiteral(" - ")
                            + lines.field(QStringLiteral("LIB_DESIG")).asString());
        // Only a written line counts as a change: OK ends the dialog accepted.
        const bool changed = Modal::exec(&qte) == QDialog::Accepted && qte.Changed;
        qDet->refresh();
        if (changed) {
            ComputeFuelPurchaseTotals();
            SaveFuelPurchaseTotals();
            SaveSupplierPayment();
        }
    } else {
        qDet->refresh();
    }
    qDet->dataSet().locate(QStringLiteral("NUM"), num);
    qDet->syncViewToCursor();
    UpdateInvoiceCommands();
}

void TfrmHA_Carb::btnDelLineClick()
{
    CheckLineRights();
    // The callback stores the number handed over during the deletion, where the grid reads it. The
    // follow-up work is done when a line was really removed.
    if (DeleteCurrentLine(qDet, LineTable, CurrentId, grdHA_Carb, [this](int num) { DeletingLineNum = num; }))
        AfterLinesChanged();
}

void TfrmHA_Carb::MoveLine(bool up)
{
    CheckLineRights();
    MoveCurrentLine(qDet, LineTable, CurrentId, LineCount, up);
}

void TfrmHA_Carb::btnDecal_UpClick()
{
    MoveLine(true);
}

void TfrmHA_Carb::btnDecal_DownClick()
{
    MoveLine(false);
}

// Tests that the code box holds a number, not that such a supplier exists. The supplier commands
// do nothing when it fails.
bool TfrmHA_Carb::SupplierChosen() const
{
    return IsNumeric(edCdFour->text().trimmed());
}

void TfrmHA_Carb::mnSitFour1Click()
{
    if (!SupplierChosen())
        return;
    const std::unique_ptr<TAccountStatement> statement = NewStatement(QStringLiteral("mnSitFour"), this);
    if (!statement)
        return;
    statement->PartnerId = int(edCdFour->text().trimmed().toDouble());
    statement->edCode->setText(edCdFour->text());
    statement->lName->setText(lFour->text());
    Modal::exec(statement.get());
}

void TfrmHA_Carb::mnSoldeFour1Click()
{
    if (!SupplierChosen())
        return;
    // With no invoice to take a time from, the balance is asked for just after midnight on the
    // date in the box.
    const QTime at = qEnt.isEmpty() ? QTime(0, 0) : qEnt.field(QStringLiteral("HFACT")).asTime();
    QDate day = qEnt.isEmpty() ? StrToDate(edDFact->text()) : qEnt.field(QStringLiteral("DFACT")).asDate();
    // Two seconds after the invoice's time, so that the invoice itself is counted.
    QTime after = at.addSecs(2);
    // QTime wraps at midnight: 23:59:59 plus two seconds gives 00:00:01, which is smaller than the
    // start. The day then has to move forward too, or the balance would be taken almost a day too
    // early.
    if (after < at)
        day = day.addDays(1);
    const Amount balance = DM->SupplierBalanceAt(int(edCdFour->text().trimmed().toLongLong()), day, after);
    stBar->setPanel(8, Money(balance));
    ShowInfo(QStringLiteral("Le Solde du Four, au ") + edDFact->text() + QStringLiteral(", est de : ****  ") + Money(balance));
}

void TfrmHA_Carb::mnCAFour1Click()
{
    if (!SupplierChosen())
        return;
    const Amount turnover = DM->SupplierTurnoverTo(int(edCdFour->text().trimmed().toLongLong()), StrToDate(edDFact->text()));
    stBar->setPanel(6, Money(turnover));
    ShowInfo(QStringLiteral("Le chiffre d'affaire du Four, au ") + edDFact->text() + QStringLiteral(", est de : ")
             + Money(turnover));
}

void TfrmHA_Carb::mnFourClick()
{
    if (!SupplierChosen())
        return;
    {
        TfrmListFour list(this);
        // Opens the list for upkeep instead of choosing, placed on the supplier of the invoice.
        // The invoice is displayed again afterwards because the name or address may have changed;
        // this also puts the window in browse mode.
        list.PickMode = false;
        list.SelectedId = edCdFour->text().trimmed().toLongLong();
        Modal::exec(&list);
    }
    ShowCurrentInvoice();
}

void TfrmHA_Carb::mnPrintExcelClick()
{
    // The discount is not among the columns OpenLines reads, so it is fetched separately and
    // matched to the lines by NUM. A line without an entry gets a default value. The lambda below
    // holds this table by reference and can be used only while this method runs.
    const QHash<qint64, DocumentLineExtras> extras = ReadDocumentLineExtras(LineTable, CurrentId);
    DocumentExcelHeader doc;
    doc.title = QStringLiteral("ACHAT N°  : ");
    doc.number = edNoFact->text();
    doc.date = edDFact->text();
    doc.partnerCaption = QStringLiteral("Four");
    doc.partnerCode = edCdFour->text();
    doc.partnerName = lFour->text();
    doc.partnerTable = QStringLiteral("FFR");
    doc.partnerKey = QStringLiteral("ID_FOUR");
    doc.paymentMode = cmbMP->currentText();
    doc.bank = edBnq->text();
    doc.cheque = edChq->text();
    ExportInvoiceToExcel(LastExport, QStringLiteral("Achat_") + edNoFact->text(), doc, qDet, grdHA_Carb,
                         [&extras](const DataSet &line) {
                             // Both tests are needed for the unit: the line must have CTL "1" and
                             // its article must be of the fuel type.
                             const bool fuel = line.field(QStringLiteral("CTL")).asString() == QLatin1String("1")
                                               && line.field(QStringLiteral("TYPE_ART")).asInteger() == ArticleTypeFuel;
                             // Fuel is bought by the hectolitre; other lines carry no unit.
                             return DocumentExcelLine{
                                 line.field(QStringLiteral("LIB_DESIG")).asString(), fuel ? QStringLiteral("HL") : QString(),
                                 line.field(QStringLiteral("QTE")).asAmount(), line.field(QStringLiteral("P_UNIT")).asAmount(),
                                 line.field(QStringLiteral("TVA")).asAmount(),
                                 extras.value(line.field(QStringLiteral("NUM")).asInteger()).discount};
                         },
                         lblTotAPayer->text());
}

void TfrmHA_Carb::Configurerlagrille1Click()
{
    TfrmConfig_Fact_Grid::Execute(this, grdHA_Carb);
    FormResize();
}

void TfrmHA_Carb::mnSelectGrdFieldsClick()
{
    TfrmGet_Fields::Execute(this, grdHA_Carb);
    FormResize();
}

void TfrmHA_Carb::mnDisplayDefaultGridClick()
{
    ShowDefaultGridLayout(CurrentUserName, grdHA_Carb, DefaultFields, DefaultTitles);
    FormResize();
}

void TfrmHA_Carb::grdHA_CarbTitleClick(int column)
{
    // Ignores a click outside the columns or with no stored invoice on screen, where there are no
    // lines to sort.
    if (column < 0 || column >= qDet->columnCount() || CurrentId < 0)
        return;
    const QString field = qDet->visibleColumn(column).field.toUpper();
    // The designation is computed from other tables: the lines cannot be ordered by it.
    if (field == QLatin1String("LIB_DESIG"))
        return;
    const QString term = DocumentLineSortTerm(field);
    WaitCursor wait;
    // The new order is kept in m_detSql and applied by reading the lines again. The rows
    // themselves are unchanged, so neither totals nor payment are redone.
    m_detSql = SortedSql(m_detSql, term);
    OpenLines();
}

// Fits the designation column to the width available. It is called after a resize and after a
// layout change, as both alter the space the other columns leave.
void TfrmHA_Carb::FormResize()
{
    StretchColumn(this, grdHA_Carb, qDet, QStringLiteral("LIB_DESIG"), 45, false);
}

void TfrmHA_Carb::resizeEvent(QResizeEvent *e)
{
    TBaseForm::resizeEvent(e);
    FormResize();
}

bool TfrmHA_Carb::eventFilter(QObject *o, QEvent *e)
{
    // Events of the date box and the grid are offered to the shared document handling first; those
    // it does not consume go on to the base window.
    if (DocumentWindowEvent(o, e, edDFact, grdHA_Carb, [this] { btnCalendClick(); }))
        return true;
    return TBaseForm::eventFilter(o, e);
}
