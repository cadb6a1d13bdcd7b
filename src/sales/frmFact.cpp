/*
 * Runs a document window that shows one stored header with its lines, moves between documents, and
 * saves, deletes, prints and exports them. qEnt holds the header rows and qDet the lines of
 * InvoiceId; ShowCurrentInvoice copies both to the screen, and the other commands end by calling
 * it or by reading the rows again. EditMode is "B" while browsing, "I" while typing a new document
 * and "E" while changing a header, and UpdateInvoiceCommands derives the enabled buttons from it.
 * Header saves and line changes go through DM->WriteAndCommit, so the rows and their totals are
 * stored together or not at all. Derived windows reuse this flow with their own names, tables and
 * overrides.
 */
#include "sales/frmFact.h"
#include "forms/ActionStamp.h"
#include "forms/WriteRights.h"
#include "rules/Rights.h"
#include "rules/Numbering.h"
#include "rules/Accounts.h"
#include "kernel/Clock.h"

#include "controls/NimraNumEdit.h"
#include "ui/Colors.h"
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
#include "forms/WindowRegistry.h"
#include "ui/DataSetModel.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "forms/frmCalendar.h"
#include "forms/frmConfig_Fact_Grid.h"
#include "patterns/frmFindFact.h"
#include "forms/frmGet_Fields.h"
#include "patterns/frmQte.h"
#include "patterns/ListWindow.h"
#include "masterdata/frmAddArt.h"
#include "masterdata/frmListClient.h"
#include "reports/frmRptBL.h"
#include "reports/frmRptFact.h"
#include "reports/frmRptFact_M2.h"
#include "documents/FuelLineEditor.h"
#include "documents/DocumentExcel.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentWindow.h"
#include "sales/frmGet_BL.h"
#include "sales/frmListVCR.h"
#include "sales/frmSitClient.h"
#include "ui/WindowLook.h"

#include <QCheckBox>
#include <QComboBox>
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

// The main window's invoice button: a new window on the invoice with the highest number.
REGISTER_OPENER("btnFact", [](QWidget *owner) {
    TFrmFact w(owner);
    // The sign is set before the window is shown: FormShow reads it to choose the credit note
    // boxes, and new headers and lines are written with it. 1 is an ordinary sale, -1 a credit
    // note.
    w.InvoiceSign = 1;
    w.InvoiceId = -1;
    Modal::exec(&w);
});

namespace {

// For amounts placed inside a sentence or a status panel, where padding spaces from the formatting
// would show.
QString Money(Amount a)
{
    return FormatAmount(a).trimmed();
}

} // namespace

// Paired with DefaultTitles by position: the seven fields here answer to the seven titles there,
// so a field added, removed or moved in one list needs the same change in the other.
const QStringList TFrmFact::DefaultFields = {QStringLiteral("NUM"),     QStringLiteral("LIB_ID_ART"), QStringLiteral("DESIG"),
                                             QStringLiteral("LIB_QTE"), QStringLiteral("LIB_PU"),     QStringLiteral("LIB_TVA"),
                                             QStringLiteral("LIB_TOTAL")};
const QStringList TFrmFact::DefaultTitles = {QStringLiteral("N°"),          QStringLiteral("Code"),
                                             QStringLiteral("Désignation"), QStringLiteral("Quantité"),
                                             QStringLiteral("Px Unit. H.T"), QStringLiteral("TVA"),
                                             QStringLiteral("Total H.T")};

// The sales invoice is the base constructor with its own set of names. A derived window calls the
// other constructor with its names, so that texts, object names and the default grid come from
// m_names and not from literals spread over the methods.
TFrmFact::TFrmFact(QWidget *owner)
    : TFrmFact(owner, {QStringLiteral("FrmFact"), QStringLiteral("Facture de Vente"), QStringLiteral("Client"),
                       QStringLiteral("Client : "), QStringLiteral("Sélectionner un client"),
                       QStringLiteral("Le code client est manquant !"), QStringLiteral("C&lients"),
                       QStringLiteral("btnClients"), QString(), QStringLiteral("Client"), QStringLiteral("grdFact"),
                       QStringLiteral("Nouvelle facture"), QStringLiteral("Supprimer la facture"), DefaultFields,
                       DefaultTitles})
{
}

TFrmFact::TFrmFact(QWidget *owner, const DocumentWindowNames &names) : TBaseForm(owner), m_names(names)
{
    setObjectName(names.objectName);
    setWindowTitle(names.caption);
    resize(920, 580);
    SetFrenchFormats();

    // Menus first: the buttons follow their items.
    PopMnFact = new QMenu(this);
    PopMnFact->setObjectName(QStringLiteral("PopMnFact"));
    QMenu *fact = PopMnFact->addMenu(QStringLiteral("Facture de vente"));
    mnEditFact = NewMenuItem(fact, QStringLiteral("mnEditFact"), QStringLiteral("Modifier la facture"));
    mnDelFact = NewMenuItem(fact, QStringLiteral("mnDelFact"), QStringLiteral("Supprimer la facture"));
    mnCancelItem = NewMenuItem(fact, QStringLiteral("mnCancel"), QStringLiteral("Annuler les modifications"));
    fact->addSeparator();
    mnModifLine = NewMenuItem(fact, QStringLiteral("mnModifLine"), QStringLiteral("Modifier la ligne"));
    mnDelLine = NewMenuItem(fact, QStringLiteral("mnDelLine"), QStringLiteral("Supprimer une &ligne"),
                            QKeySequence(Qt::CTRL | Qt::Key_Delete));
    mnDecalUp = NewMenuItem(fact, QStringLiteral("mnDecalUp"), QStringLiteral("Décaler la ligne vers le haut"));
    mnDecalDown = NewMenuItem(fact, QStringLiteral("mnDecalDown"), QStringLiteral("Décaler la ligne vers le bas"));
    fact->addSeparator();
    mnFind = NewMenuItem(fact, QStringLiteral("mnFind"), QStringLiteral("Chercher une facture"), QKeySequence(Qt::Key_F3));
    fact->addSeparator();
    Configurerlagrille1 = NewMenuItem(fact, QStringLiteral("Configurerlagrille1"), QStringLiteral("Configurer la grille"));
    mnSelectGrdFields = NewMenuItem(fact, QStringLiteral("mnSelectGrdFields"), QStringLiteral("Sélectionner les champs"));
    mnDisplayDefaultGrid = NewMenuItem(fact, QStringLiteral("mnDisplayDefaultGrid"),
                                       QStringLiteral("Afficher la grille par défaut"));
    mnImportBL = NewMenuItem(PopMnFact, QStringLiteral("mnImportBL"), QStringLiteral("Importer des B.Ls"));
    QMenu *client = PopMnFact->addMenu(names.partnerMenu);
    PartnerMenu = client;
    QMenu *print = PopMnFact->addMenu(QStringLiteral("&Imprimer"));
    PrintMenu = print;
    mnPrintItem = print->menuAction();
    NewMenuItem(print, QStringLiteral("mnPrintFactStd"), QStringLiteral("Facture Standard"));
    mnPrintExcel1 = NewMenuItem(print, QStringLiteral("mnPrintExcel1"), QStringLiteral("Vers MS Excel"));
    NewMenuItem(print, QStringLiteral("mnPrintBL2"), QStringLiteral("Bon de Livraison"));
    PopMnFact->addSeparator();
    Fermer1 = NewMenuItem(PopMnFact, QStringLiteral("Fermer1"), QStringLiteral("&Fermer"), QKeySequence(Qt::CTRL | Qt::Key_F4));

    PopMnClient = new QMenu(this);
    PopMnClient->setObjectName(QStringLiteral("PopMnClient"));
    // The same five partner commands are made twice, for the window's menu and for the popup of
    // the partner button. Only the first copy gets Ctrl+C: Qt treats one shortcut held by two
    // active actions as ambiguous and triggers neither.
    for (QMenu *m : {client, PopMnClient}) {
        QAction *ca = NewMenuItem(m, QStringLiteral("mnCAClt"), QStringLiteral("Chiffre d'Affaire du client"));
        QAction *solde = NewMenuItem(m, QStringLiteral("mnSoldeClt"), QStringLiteral("Solde du Client"));
        QAction *vcr = NewMenuItem(m, QStringLiteral("mnVersement"), QStringLiteral("Versement Client"));
        QAction *sit = NewMenuItem(m, QStringLiteral("mnSitClient"), QStringLiteral("Situation Client"));
        QAction *maj = NewMenuItem(m, QStringLiteral("mnClients"), QStringLiteral("Mise à jour des Clients"),
                                   m == client ? QKeySequence(Qt::CTRL | Qt::Key_C) : QKeySequence());
        ConnectPartnerItems({ca, solde, vcr, sit, maj}, m == client);
    }

    // The prints: the two layouts, the delivery-note form and the workbook.
    PopMenuPrint = new QMenu(this);
    PopMenuPrint->setObjectName(QStringLiteral("PopMenuPrint"));
    NewMenuItem(PopMenuPrint, QStringLiteral("mnPrintFactStd_M1"), QStringLiteral("Facture Standard - Modèle 1"));
    NewMenuItem(PopMenuPrint, QStringLiteral("mnPrintFactStd_M2"), QStringLiteral("Facture Standard - Modèle 2"));
    NewMenuItem(PopMenuPrint, QStringLiteral("mnPrintBL"), QStringLiteral("Bon de Livraison"));
    mnPrintExcel = NewMenuItem(PopMenuPrint, QStringLiteral("mnPrintExcel"), QStringLiteral("vers MS Excel"));
    // Both print menus are wired in one pass by object name, so an item added to either needs a
    // branch here. One that matches no branch stays visible but greyed out instead of doing
    // nothing when clicked.
    for (QMenu *m : {print, PopMenuPrint})
        for (QAction *a : m->actions()) {
            const QString name = a->objectName();
            if (name == QLatin1String("mnPrintFactStd") || name == QLatin1String("mnPrintFactStd_M1"))
                connect(a, &QAction::triggered, this, Command(this, &TFrmFact::mnPrintFactStd_M1Click));
            else if (name == QLatin1String("mnPrintFactStd_M2"))
                connect(a, &QAction::triggered, this, Command(this, &TFrmFact::mnPrintFactStd_M2Click));
            else if (name == QLatin1String("mnPrintBL") || name == QLatin1String("mnPrintBL2"))
                connect(a, &QAction::triggered, this, Command(this, &TFrmFact::mnPrintBLClick));
            else if (a == mnPrintExcel || a == mnPrintExcel1)
                connect(a, &QAction::triggered, this, Command(this, &TFrmFact::mnPrintExcelClick));
            else
                a->setEnabled(false);
        }

    // Toolbar.
    NewDocumentToolbar(*this, this, names.newHint, names.deleteHint,
                       QStringLiteral("Afficher un menu contextuel"));
    QHBoxLayout *tools = ToolBar;
    ToolLayout = tools;
    btnClients = NewButton(PnlTool, names.partnerButtonName, names.partnerButton, names.partnerButtonHint);
    btnBL = NewButton(PnlTool, QStringLiteral("btnBL"), QStringLiteral("B. Ls"), QStringLiteral("Importer les B.Ls"));
    btnClose = NewButton(PnlTool, QStringLiteral("btnClose"), QStringLiteral("Fermer"));
    tools->addWidget(btnClients);
    tools->addWidget(btnBL);
    tools->addStretch(1);
    tools->addWidget(btnClose);

    // Header.
    NewDocumentHeader(*this, this, names.partner, names.partnerCaption, names.pickerHint, [this](const QString &) {
        ShowInfo(DocumentDateRefused(Kind == DocumentKind::DeliveryNote));
    });
    // Sends the date box's events through eventFilter, which hands them to DocumentWindowEvent
    // together with the calendar command.
    edDFact->installEventFilter(this);

    // Lines bar.
    NewDocumentLinesBar(*this, this, QStringLiteral("Modifier la ligne facture"));
    QHBoxLayout *bar = LinesBar;
    btnPrint = NewButton(pnlDetail, QStringLiteral("btnPrint"), QStringLiteral("&Imprimer"),
                         QStringLiteral("Imprimer la facture ou le bon de livraison"));
    bar->addWidget(btnPrint);
    bar->addStretch(1);

    // Lines grid.
    qDet = new DataSetModel(this);
    // The painter asks for the marked line each time it draws. -100 stands for no mark;
    // btnDelLineClick sets and clears the mark through MarkedLine and MarkingLine.
    grdFact = NewDocumentLinesGrid(this, names.grid, qDet, names.fields, names.titles,
                                   [this] { return MarkingLine ? MarkedLine : -100; }, &LinesPainter);

    Totals = NewDocumentTotals(this);
    stBar = NewDocumentStatusBar(this);
    LayOutDocumentWindow(this, *this, *this, grdFact, Totals, stBar, m_names.leastWidth);

    AttachPopupMenu(this, PopMnFact);

    ConnectDocumentCommands(this, grdFact, &TFrmFact::grdFactTitleClick);
    connect(btnMenu, &QPushButton::clicked, this, [this] { PopUpUnder(btnMenu, PopMnFact); });
    connect(btnClients, &QPushButton::clicked, this, [this] { PopUpUnder(btnClients, PopMnClient); });
    connect(btnBL, &QPushButton::clicked, this, Command(this, &TFrmFact::mnImportBLClick));
    connect(mnImportBL, &QAction::triggered, this, Command(this, &TFrmFact::mnImportBLClick));
    connect(btnFindClient, &QPushButton::clicked, this, Command(this, &TFrmFact::btnFindClientClick));
    connect(chkAvoir, &QCheckBox::toggled, this, Command(this, &TFrmFact::chkAvoirClick));

    BindDocumentWindowKeys(this, grdFact,
                           {{QKeySequence(Qt::CTRL | Qt::Key_Up), btnDecal_Up, [this] { btnDecal_UpClick(); }},
                            {QKeySequence(Qt::CTRL | Qt::Key_Down), btnDecal_Down, [this] { btnDecal_DownClick(); }}});
    // The header boxes start closed. They open only when btnNewClick or btnEditClick changes
    // EditMode and UpdateInvoiceCommands passes that on.
    EnableInvoiceHeader(false);
}

// Both copies of the items run the same handlers, but only those of the window's menu are kept in
// the fields. Code that reaches mnClients or its neighbours therefore acts on that copy alone, not
// on the popup's.
void TFrmFact::ConnectPartnerItems(const PartnerItems &items, bool windowMenu)
{
    connect(items.turnover, &QAction::triggered, this, Command(this, &TFrmFact::mnCACltClick));
    connect(items.balance, &QAction::triggered, this, Command(this, &TFrmFact::mnSoldeCltClick));
    connect(items.payments, &QAction::triggered, this, Command(this, &TFrmFact::mnVersementClick));
    connect(items.statement, &QAction::triggered, this, Command(this, &TFrmFact::mnSitClientClick));
    connect(items.maintain, &QAction::triggered, this, Command(this, &TFrmFact::mnClientsClick));
    if (windowMenu) {
        mnCAClt = items.turnover;
        mnSoldeClt = items.balance;
        mnVersement = items.payments;
        mnSitClient = items.statement;
        mnClients = items.maintain;
    }
}

TFrmFact::~TFrmFact() = default;

// The opener must have set InvoiceSign and InvoiceId by now. The write right is read once here and
// kept in WriteAllowed for the life of the window. An id that is not found falls back to the last
// document, so the window opens empty only when there is none to show.
void TFrmFact::FormShow()
{
    RestoreFormPosition(this);
    WriteAllowed = HasWriteRight(RightsKey());
    ShowCreditNoteBoxes(*this, InvoiceSign == -1);
    OpenInvoices(HeaderSql());
    // -1 names no invoice: no need to look for it.
    if (InvoiceId == -1 || !LocateInvoice(InvoiceId))
        MoveInvoice(Move::Last);
    ShowCurrentInvoice();
    FormResize();
}

// Must end right after the table name: LocateInvoice appends its own WHERE to this text.
// OpenInvoices also compares the text whole to tell plain browsing from a search, so it has to
// come out the same at each call.
QString TFrmFact::HeaderSql() const
{
    return QStringLiteral("SELECT ID_FACT, NOFACT, DFACT, HFACT, ") + PartnerColumn()
           + QStringLiteral(",        MP, BNQ, CHQ, MTHT, MTTVA, MT_VERSE,        AVOIR, MTTMB, NB FROM ") + HeaderTableName();
}

// Keeps the statement and number so that ReopenInvoices and a refused search can run them again.
// The window then works in one of two ways: by number, holding a single header in qEnt and asking
// the database for each neighbour, or over a result set whose rows are all in qEnt.
void TFrmFact::OpenInvoices(const QString &sql, const QString &number)
{
    m_entSql = sql;
    m_entNumber = number;
    // Every document of the table: none is read before the window goes to one.
    m_byNumber = MovesByNumber() && sql == HeaderSql();
    if (m_byNumber) {
        // Left closed on purpose: the caller must follow with LocateInvoice or MoveInvoice, which
        // fill it. Methods that read qEnt test isOpen() for this reason.
        qEnt = DataSet();
        return;
    }
    Query q(DM->db(), sql);
    // One routine serves statements with and without these parameters, so each is set only where
    // the text names it. ID_FACT takes the InvoiceId held now, which is why callers update that
    // field before reopening.
    if (q.hasParam(QStringLiteral("NOFACT")))
        q.setParam(QStringLiteral("NOFACT"), number);
    if (q.hasParam(QStringLiteral("ID_FACT")))
        q.setParam(QStringLiteral("ID_FACT"), InvoiceId);
    BindBrowseParams(q);
    qEnt = q.open();
    qEnt.setKeyFields(QStringLiteral("ID_FACT"));
}

// Returns whether the document was found. When moving by number a miss leaves qEnt as it was,
// since the new row replaces it only after the check, so the caller chooses between staying and
// going elsewhere.
bool TFrmFact::LocateInvoice(qint64 id)
{
    if (!m_byNumber)
        return qEnt.locate(QStringLiteral("ID_FACT"), id);
    // Read again by its key whenever the window reads what it shows (refresh()).
    Query q(DM->db(), HeaderSql() + QStringLiteral(" WHERE ID_FACT=:ID_FACT"));
    q.setParam(QStringLiteral("ID_FACT"), id);
    DataSet row = q.open();
    if (row.isEmpty())
        return false;
    row.setKeyFields(QStringLiteral("ID_FACT"));
    qEnt = std::move(row);
    return true;
}

// Only moves qEnt; the screen follows when the caller runs ShowCurrentInvoice.
void TFrmFact::MoveInvoice(Move move)
{
    if (!m_byNumber) {
        switch (move) {
        case Move::First: qEnt.first(); break;
        case Move::Prior: qEnt.prior(); break;
        case Move::Next: NextDocument(qEnt); break;
        case Move::Last: qEnt.last(); break;
        }
        return;
    }
    const bool shown = qEnt.isOpen() && !qEnt.isEmpty();
    QString direction = move == Move::First ? QStringLiteral("F") : move == Move::Prior ? QStringLiteral("P")
                        : move == Move::Next ? QStringLiteral("N") : QStringLiteral("L");
    // With no document shown there is no number to start from, so previous and next both become a
    // move to the last one.
    if (!shown && (move == Move::Prior || move == Move::Next))
        direction = QStringLiteral("L");
    const QString number = shown ? qEnt.field(QStringLiteral("NOFACT")).asString() : QString();
    const qint64 id = FindNeighbourDocument(DM->db(), Kind, number, direction);
    // No positive id means there is nothing in that direction. qEnt is left alone, so previous on
    // the first document shows that same document again.
    if (id > 0)
        LocateInvoice(id);
}

// A header statement of one document (by its id) is read again for the id now held, so
// that a document just inserted or deleted is found or left out. A window that moves by
// number reads the document it shows again, and when it is gone the one after it, or the
// last.
void TFrmFact::ReopenInvoices()
{
    // The id is bound when the statement is opened, so a refresh would ask for the old one again;
    // opening it anew binds the current InvoiceId.
    if (m_entSql.contains(QLatin1String(":ID_FACT"))) {
        OpenInvoices(m_entSql, m_entNumber);
        return;
    }
    const bool shown = m_byNumber && qEnt.isOpen() && !qEnt.isEmpty();
    // Taken before the refresh, because a deleted document leaves no row to read its number from.
    const QString number = shown ? qEnt.field(QStringLiteral("NOFACT")).asString() : QString();
    qEnt.refresh();
    if (!shown || !qEnt.isEmpty())
        return;
    // If 120 was deleted and 121 exists, "N" finds 121. If 120 was the last, "N" finds nothing and
    // "L" gives the highest number left. When both fail qEnt stays empty, and ShowCurrentInvoice
    // clears the window.
    qint64 id = FindNeighbourDocument(DM->db(), Kind, number, QStringLiteral("N"));
    if (id <= 0)
        id = FindNeighbourDocument(DM->db(), Kind, number, QStringLiteral("L"));
    if (id > 0)
        LocateInvoice(id);
}

// Other methods depend on these columns: ID_FACT and NUM form the row key, CTL and TYPE_ART decide
// which editor a line gets, and the editors start from ID_ART, QTE, P_UNIT and TVA. A replacement
// list has to keep them.
QString TFrmFact::LinesColumns() const
{
    return QStringLiteral("ID_FACT, ID_ART,  NUM, QTE, AVOIR, P_HA,       P_UNIT, TVA, TYPE_ART, CTL, DESIG");
}

// The LIB_ fields of the default grid and the TOT_HT read by RunFuelLineDialog are not in the
// SELECT list; they are added to the rows here, after each read.
void TFrmFact::AddLineColumns(DataSet &lines)
{
    AddDocumentLineColumns(lines);
}

// Reads the lines again and asks to stand on the one that is current now, for instance after the
// picker has added some or the sort has changed.
void TFrmFact::OpenLines()
{
    ReadLines(qDet->currentKey());
}

void TFrmFact::ReadLines(const RowKey &standOn)
{
    // The statement is built at the first read and then kept. A sort chosen in grdFactTitleClick
    // is stored in it and so still holds when the window moves to another document.
    if (m_lines.select.isEmpty())
        m_lines = {QStringLiteral("SELECT ") + LinesColumns() + QStringLiteral(" FROM ") + LineTableName(),
                   QStringLiteral("ID_FACT=:ID_FACT"), QStringLiteral("NUM")};
    Query q(DM->db(), m_lines.text());
    q.setParam(QStringLiteral("ID_FACT"), InvoiceId);
    DataSet lines = q.open();
    lines.setKeyFields(QStringLiteral("ID_FACT;NUM"));
    AddLineColumns(lines);
    qDet->setDataSet(std::move(lines), standOn);
}

// Besides the name and address it sets CreditLimit, which the line picker and the line editor
// receive. An unknown partner clears the text and resets the limit, so that nothing of the
// previous partner remains. The LEFT JOIN keeps clients that have no T_WIL row.
void TFrmFact::ShowPartner(qint64 id)
{
    Query q(DM->db(), QStringLiteral("SELECT NOM, ADR, CREDIT_MAX,        LIBELLE, RC, MF, AI FROM FCL A LEFT JOIN T_WIL B ON "
                                     "A.ID_WIL=B.ID_WIL WHERE ID_CLIENT=:ID_CLIENT"));
    q.setParam(QStringLiteral("ID_CLIENT"), id);
    const DataSet c = q.open();
    lClient->setText(c.isEmpty() ? QString()
                                 : c.field(QStringLiteral("NOM")).asString() + QStringLiteral(" - ")
                                       + c.field(QStringLiteral("ADR")).asString());
    CreditLimit = c.isEmpty() ? Amount() : c.field(QStringLiteral("CREDIT_MAX")).asAmount();
}

// Rebuilds the whole screen from qEnt and always ends in browse state, so anything typed and not
// saved is dropped. InvoiceId is taken from the row here: after a move or a deletion it keeps its
// old value until this runs.
void TFrmFact::ShowCurrentInvoice()
{
    WaitCursor wait;
    LineCount = 0;
    Amounts = DocumentAmounts();
    // The same document read again stands on the line it stood on.
    const RowKey shownLine = qDet->currentKey();
    // Emptied before the header is looked at, so that an empty window does not keep the lines of
    // the last document and total them.
    qDet->setDataSet(DataSet());
    // What the boxes show is what a save of the header compares with the stored row.
    m_headerAsRead = HeaderAsRead(Kind, qEnt);
    {
        // Setting the mode box would otherwise run cmbMPChange in the middle of the filling,
        // before the lines are read. It is called once below instead, when everything is in place.
        const QSignalBlocker blockMode(cmbMP);
        if (!qEnt.isOpen() || qEnt.isEmpty()) {
            // With no document there is no other user's work to protect. btnSaveClick tests this
            // flag, so without it a user who lacks CanModifyDocuments could not save the very
            // first document.
            OwnLatest = true;
            InvoiceId = -1;
            for (QLineEdit *e : {edNoFact, edDFact, edCdClient, edNB, edBnq, edChq})
                e->clear();
            lClient->clear();
            edMt_Verse->setAsCurrency(Amount());
            chkAvoir->setChecked(false);
            cmbMP->setCurrentIndex(-1);
        } else {
            // Must come first: ReadLines and the own-latest check both work from InvoiceId.
            InvoiceId = qEnt.field(QStringLiteral("ID_FACT")).asInteger();
            ShowHeader();
            ReadLines(shownLine);
            OwnLatest = IsOwnLatestInvoice(InvoiceId, CurrentUserName);
            LineCount = qDet->dataSet().recordCount();
        }
    }
    // Also computes the totals: they always come from the lines, never from the header.
    cmbMPChange();
    stBar->setPanel(4, QString::number(LineCount));
    // Set before the commands are updated, since they are derived from it.
    EditMode = QStringLiteral("B");
    UpdateInvoiceCommands();
}

void TFrmFact::ShowHeader()
{
    // Taken here as well because ReadStoredHeader calls this method directly. The boxes and the
    // values a later save compares with must come from the same read of the row.
    m_headerAsRead = HeaderAsRead(Kind, qEnt);
    const QSignalBlocker blockMode(cmbMP);
    edNoFact->setText(qEnt.field(QStringLiteral("NOFACT")).asString());
    edDFact->setText(DateToStr(qEnt.field(QStringLiteral("DFACT")).asDate()));
    const qint64 partner = qEnt.field(PartnerColumn()).asInteger();
    edCdClient->setText(QString::number(partner));
    ShowPartner(partner);
    ShowDocumentHeaderBoxes(*this, qEnt);
}

// The position in the box is itself the value saved as the header's payment mode, so the order of
// the box's entries must not change. Qt gives -1 when nothing is selected.
int TFrmFact::PaymentMode() const
{
    return cmbMP->currentIndex();
}

// Uses the mode shown in the box, saved or not, so the totals on screen follow a new choice at
// once while the stored ones wait for the save.
void TFrmFact::ComputeInvoiceTotals()
{
    ComputeTotalsWithMode(PaymentMode());
}

// Leaves its result in two fields for later: Amounts goes to the Excel export and TotalToPay to
// the line picker. Call it again after qDet changes, or both describe the old lines.
void TFrmFact::ShowTotalsOfLines(int paymentMode)
{
    Amounts = ComputeDocumentTotals(qDet->dataSet(), paymentMode);
    TotalToPay = Amounts.toPay();
    ShowDocumentTotals(Totals, Amounts);
}

void TFrmFact::ComputeTotalsWithMode(int paymentMode)
{
    ShowTotalsOfLines(paymentMode);
}

// The number of the row as read, not the one in the box, which may have been typed and not yet
// saved.
QString TFrmFact::ShownNumber() const
{
    return qEnt.isOpen() && !qEnt.isEmpty() ? qEnt.field(QStringLiteral("NOFACT")).asString() : QString();
}

// The totals stored and the payment rebuilt follow the header and the lines as the unit
// holds them: a mode or a partner typed in the edit state counts only once it is saved.
// Nothing of it reaches the screen, which reads the rows again once the unit is over.
void TFrmFact::WriteTotalsAndPayment()
{
    StoreTotalsAndPayment(DM->db(), ActionStamp(), Kind, InvoiceId, ShownNumber());
    TotalsStored();
}

// Runs one line change as a single unit and then brings the window up to date while the dialog is
// still open. The result tells the dialog whether it may close: true when the change was stored,
// and also when trying again would be useless.
bool TFrmFact::StoreLineChange(const std::function<void()> &writeLine)
{
    bool stored = false;
    {
        WaitCursor wait;
        // The line's dialog stays open on what was typed.
        stored = DM->WriteAndCommit(
            [&] {
                // Checked before anything is written, so that a line is not added to a document
                // that has been deleted. The totals come last because they are computed from the
                // lines, this change included.
                RequireStoredDocument(DM->db(), Kind, InvoiceId);
                writeLine();
                WriteTotalsAndPayment();
            },
            AfterRefusal::TypingKept);
    }
    qDet->refresh();
    // A picker left open goes on adding lines: the window shows the totals stored with
    // them, leaving the lines' cursor where the picker expects it.
    ReadStoredHeader();
    ShowTotalsOfLines(PaymentMode());
    // A line another station changed or deleted meanwhile can never be saved as typed: the
    // dialog closes on what the window now shows as stored.
    return stored || DM->LastSaveShowsStored();
}

bool TFrmFact::StoreLine(const DocumentLine &line)
{
    return StoreLineChange([&] { WriteDocumentLine(DM->db(), line); });
}

// The answer is kept in OwnLatest, which lets a user without CanModifyDocuments still work on the
// document they entered last.
bool TFrmFact::IsOwnLatestInvoice(qint64 id, const QString &user)
{
    return IsUsersLatestDocument(DM->db(), Kind, id, user);
}

bool TFrmFact::IsInvoiceNumberTaken()
{
    return IsDocumentNumberTaken(DM->db(), Kind, InvoiceId, edNoFact->text());
}

// Derives each state from EditMode, the rows held and the user's rights, so call it after any of
// them changes. The menu items and dependent buttons copy buttons set earlier in the method; keep
// that order, or they take over a stale state.
void TFrmFact::UpdateInvoiceCommands()
{
    const bool editing = EditMode != QLatin1String("B");
    const bool empty = !qEnt.isOpen() || qEnt.isEmpty();
    const bool lines = !qDet->dataSet().isEmpty();
    // With CanModifyDocuments false, a user's own latest invoice can still be edited, while an
    // older one, or another user's, leaves the button grey.
    const bool may = CanModifyDocuments || OwnLatest;
    const bool write = Behaviour->mayWrite();
    btnNew->setEnabled(write && !editing);
    btnEdit->setEnabled(write && !editing && !empty && may);
    mnEditFact->setEnabled(btnEdit->isEnabled());
    btnDelFact->setEnabled(btnEdit->isEnabled());
    mnDelFact->setEnabled(btnEdit->isEnabled());
    btnSave->setEnabled(write && editing);
    btnCancel->setEnabled(write && editing);
    mnCancelItem->setEnabled(write && editing);
    btnFind->setEnabled(!editing);
    mnFind->setEnabled(!editing);
    // Lines can be added only while browsing: they are written straight to the database under the
    // document's id, which a new document has only once its header is saved.
    btnAddLine->setEnabled(btnEdit->isEnabled());
    btnModifLine->setEnabled(btnEdit->isEnabled() && lines && CanDeleteDocuments && may);
    mnModifLine->setEnabled(btnModifLine->isEnabled());
    btnDelLine->setEnabled(btnModifLine->isEnabled());
    mnDelLine->setEnabled(btnDelLine->isEnabled());
    // Moving needs at least two lines. LineCount is a field of its own and not read from qDet
    // here, so it must be up to date before this call.
    btnDecal_Up->setEnabled(btnEdit->isEnabled() && LineCount > 1 && lines && may);
    btnDecal_Down->setEnabled(btnDecal_Up->isEnabled());
    mnDecalUp->setEnabled(btnDecal_Up->isEnabled());
    mnDecalDown->setEnabled(btnDecal_Up->isEnabled());
    btnPrint->setEnabled(!editing);
    mnPrintItem->setEnabled(!editing);
    EnableInvoiceHeader(editing);
}

void TFrmFact::EnableInvoiceHeader(bool on)
{
    EnableDocumentHeader(pnlFact, on, btnFindClient, btnCalend);
}

// Clears the screen for a new document but leaves qEnt on the one shown before. That is what
// allows btnCancelClick to bring it back just by showing qEnt again.
void TFrmFact::btnNewClick()
{
    if (!WriteAllowed)
        DenyWrite();
    // The database is asked first: when it cannot answer (the connection is lost), the
    // window stays as it was instead of typing a new document under a number it holds.
    const QString proposal = NextProposal();
    // Forgets an earlier insert whose outcome was unknown; otherwise saving this document could
    // show that one instead.
    m_unansweredInsert = -1;
    EditMode = QStringLiteral("I");
    UpdateInvoiceCommands();
    qDet->setDataSet(DataSet());
    // -1 marks a document that is not stored yet: adding lines, deleting and printing all stop on
    // it until the save gives a real id.
    InvoiceId = -1;
    LineCount = 0;
    ProposeNumber(proposal);
    edDFact->setText(DateToStr(Today()));
    chkAvoir->setChecked(InvoiceSign == -1);
    // Called by hand because Qt emits toggled only when the state changes; a box already in the
    // right state would leave the paid amount enabled or disabled as it was.
    chkAvoirClick();
    ClearDocumentHeaderBoxes(*this);
    cmbMPChange();
    Totals.Clear();
    TotalToPay = Amount();
    btnFindClientClick();
    edDFact->setFocus();
}

QString TFrmFact::NextProposal() const
{
    return NextDocumentNumber(DM->db(), Kind);
}

// Called with the proposal when a document is begun, and again from inside the insert with the
// number handed back there, so the box ends up showing the number in use.
void TFrmFact::ProposeNumber(const QString &proposal)
{
    edNoFact->setText(proposal);
}

void TFrmFact::btnEditClick()
{
    if (!WriteAllowed)
        DenyWrite();
    if (!(CanModifyDocuments || OwnLatest)) {
        ShowInfo(DocumentNotEditable);
        return;
    }
    // The edit button does not look at this right, so a user may well click it and be refused
    // here, with a message.
    if (!CanDeleteDocuments) {
        ShowInfo(QStringLiteral("Vous ne pouvez pas modifier cette facture !"));
        return;
    }
    EditMode = QStringLiteral("E");
    UpdateInvoiceCommands();
    edDFact->setFocus();
}

// Returns true when the document is stored and shown. False means nothing was written by this
// call; what was typed stays on screen, except when the stored row has changed or gone and is
// shown in its place.
bool TFrmFact::btnSaveClick()
{
    if (!(CanModifyDocuments || OwnLatest)) {
        ShowInfo(DocumentNotEditable);
        return false;
    }
    // The last insert failed without an answer (the connection was cut as it committed): when
    // it was stored after all, the window shows it instead of storing it a second time.
    if (EditMode == QLatin1String("I") && m_unansweredInsert > 0 && DocumentStored(m_unansweredInsert)) {
        InvoiceId = m_unansweredInsert;
        m_unansweredInsert = -1;
        HasChanged = true;
        ReopenInvoices();
        LocateInvoice(InvoiceId);
        ShowCurrentInvoice();
        return true;
    }
    DocumentHeaderBoxes boxes{Kind, InvoiceId, edNoFact, edDFact, edCdClient, m_names.partnerMissing, cmbMP,
                              edBnq, edChq, edMt_Verse};
    // A taken number is refused, the one the window proposed included, until the user types
    // a free one; the insert of a sale or a purchase then draws the next number all the same.
    if (!CheckDocumentHeader(boxes))
        return false;
    HasChanged = true;
    const QDate date = StrToDate(edDFact->text());

    WaitCursor wait;
    SetFrenchFormats();
    const bool insert = EditMode == QLatin1String("I");
    qint64 id = InvoiceId;
    DocumentHeaderValues header;
    header.id = id;
    header.number = edNoFact->text();
    header.date = date;
    header.partnerId = ClientCode();
    header.paymentMode = PaymentMode();
    header.bank = edBnq->text();
    header.cheque = edChq->text();
    header.note = edNB->text();
    header.paid = edMt_Verse->AsCurrency();
    header.sign = InvoiceSign;
    header.asRead = m_headerAsRead;
    bool written = false;
    const Stamp stamp = ActionStamp();
    if (insert) {
        written = DM->WriteAndCommit([&] {
            // The key is kept before the insert: a save whose answer is lost is looked for
            // under it at the next save.
            id = header.id = Numbering(DM->db()).NextGeneratorValue(TablesOf(Kind).generator);
            InsertDocumentHeader(DM->db(), stamp, Kind, header, [&](const QString &number) { ProposeNumber(number); });
        }, AfterRefusal::TypingKept);
    } else {
        // The header, the totals of the lines as stored and the payment that follows from
        // both are one unit: a renumbering carries its payment along or nothing is stored.
        written = DM->WriteAndCommit([&] { UpdateDocumentHeader(DM->db(), stamp, Kind, header); }, AfterRefusal::TypingKept);
    }
    // A refused write keeps what was typed on screen, in its state, to be saved again; the
    // payment is not rebuilt from values the invoice does not hold. An invoice another
    // station changed or deleted meanwhile has nothing to save into: what is stored shows.
    if (!written) {
        // The id drawn inside the unit outlives the failure because the lambda holds it by
        // reference. If drawing it was what failed, id is still -1, and the test for a positive
        // value at the next save passes over it.
        if (insert) {
            m_unansweredInsert = id;
        } else if (DM->LastSaveShowsStored()) {
            ReopenInvoices();
            ShowCurrentInvoice();
        }
        return false;
    }
    m_unansweredInsert = -1;
    // Set before reopening, since a statement with :ID_FACT is bound to this value. When moving by
    // number, the reopening reads the document shown earlier, and LocateInvoice then goes to the
    // one just saved.
    InvoiceId = id;
    ReopenInvoices();
    LocateInvoice(InvoiceId);
    ShowCurrentInvoice();
    return true;
}

// Asks the database and not qEnt, which may still hold the row of a document deleted by another
// station. COUNT(*) returns one row even when nothing matches, so field 0 can be read without a
// check.
bool TFrmFact::DocumentStored(qint64 id) const
{
    Query q(DM->db(), QStringLiteral("SELECT COUNT(*) FROM ") + HeaderTableName() + QStringLiteral(" WHERE ID_FACT=:ID_FACT"));
    q.setParam(QStringLiteral("ID_FACT"), id);
    return q.open().field(0).asInteger() > 0;
}

// Going back to the rows is enough to undo: qEnt was not touched by the typing, and
// ShowCurrentInvoice restores InvoiceId and the browse state from it.
void TFrmFact::btnCancelClick()
{
    m_unansweredInsert = -1;
    ShowCurrentInvoice();
}

// The header and lines as this window last read them, handed to DeleteDocument so that the
// deletion knows which state of the document the user was looking at.
DocumentAsRead TFrmFact::DocumentShown() const
{
    return DocumentAsReadOf(Kind, m_headerAsRead, qEnt, qDet->dataSet());
}

void TFrmFact::btnDelFactClick()
{
    if (!WriteAllowed)
        DenyWrite();
    // MANAGER skips the two document rights below, but not the window's write right checked above.
    if (CurrentUserName != QLatin1String("MANAGER")) {
        if (!CanModifyDocuments) {
            ShowInfo(QStringLiteral("La facture ne peut pas être supprimée !"));
            return;
        }
        if (!CanDeleteDocuments) {
            ShowInfo(QStringLiteral("Vous ne pouvez pas supprimer cette facture !"));
            return;
        }
    }
    if (InvoiceId < 0)
        return;
    if (!ConfirmDocumentDeletion())
        return;
    WaitCursor wait;
    const qint64 id = InvoiceId;
    const DocumentAsRead shown = DocumentShown();
    const bool deleted = DM->WriteAndCommit([&] { DeleteDocument(DM->db(), Kind, id, shown); });
    // The window is read again only if the stored document turned out to differ from the one
    // shown. After any other failure it stays exactly as it was.
    if (!deleted) {
        if (DM->LastSaveShowsStored()) {
            ReopenInvoices();
            ShowCurrentInvoice();
        }
        return;
    }
    HasChanged = true;
    // InvoiceId still names the deleted document at this point. When moving by number, the
    // reopening lands on the next document, or on the last if there is none after it.
    ReopenInvoices();
    ShowCurrentInvoice();
}

void TFrmFact::btnPriorClick()
{
    MoveInvoice(Move::Prior);
    ShowCurrentInvoice();
}

void TFrmFact::btnNextClick()
{
    MoveInvoice(Move::Next);
    ShowCurrentInvoice();
}

// Replaces the statement with one for the typed number, so previous and next are then confined to
// what was found. The old statement, number and id are kept first, to return to if the result is
// refused.
void TFrmFact::btnFindClick()
{
    const QString typed = TfrmFindFact::AskNumber(this, FindTitle());
    if (typed.isEmpty())
        return;
    const QString previousSql = m_entSql;
    const QString previousNumber = m_entNumber;
    const qint64 previousId = InvoiceId;
    OpenInvoices(QStringLiteral("SELECT ID_FACT, NOFACT, DFACT, HFACT, ") + PartnerColumn()
                     + QStringLiteral(",        MP, BNQ, CHQ, REMISE, MTHT, MTTVA, MTREMISE,        MT_VERSE, AVOIR, MTTMB, NB FROM ")
                     + HeaderTableName() + QStringLiteral(" WHERE  ") + QStringLiteral(" (NOFACT=:NOFACT) ") + FindCondition(),
                 typed.left(6));
    RefuseFoundDocument(
        qEnt, InvoiceSign,
        [&] {
            OpenInvoices(previousSql, previousNumber);
            // Going back to moving by number leaves qEnt closed, so the earlier document has to be
            // fetched again; if it has been deleted meanwhile, the last one is shown.
            if (m_byNumber && !LocateInvoice(previousId))
                MoveInvoice(Move::Last);
        },
        previousId);
    ShowCurrentInvoice();
}

// Opening the plain header statement again also leaves a search result, in which the new invoice
// would not be found. If the picking window returns no existing id, the first document is shown.
void TFrmFact::mnImportBLClick()
{
    qint64 created = 0;
    {
        TfrmGet_BL picking(this);
        Modal::exec(&picking);
        created = picking.CreatedInvoiceId;
    }
    OpenInvoices(HeaderSql());
    if (!LocateInvoice(created))
        MoveInvoice(Move::First);
    ShowCurrentInvoice();
}

// Besides answering the mode box, it is called directly by ShowCurrentInvoice and btnNewClick,
// which need the totals and the bank boxes to agree with the mode even when the box sent no
// signal.
void TFrmFact::cmbMPChange()
{
    ComputeInvoiceTotals();
    EnableBankBoxes(PaymentMode(), edBnq, edChq);
}

// A credit note takes no paid amount, so ticking the box closes that field. The value already in
// it is not cleared.
void TFrmFact::chkAvoirClick()
{
    edMt_Verse->setEnabled(!chkAvoir->isChecked());
}

void TFrmFact::btnCalendClick()
{
    TfrmCalendar::PickInto(edDFact, this);
}

void TFrmFact::btnFindClientClick()
{
    PickPartnerInto<TfrmListClient>(this, edCdClient, lClient);
}

Amount TFrmFact::PartnerBalanceAt(int id, const QDate &day, const QTime &time)
{
    return Accounts(DM->db(), ExerciseYear).ClientBalanceAt(id, day, time);
}

Amount TFrmFact::PartnerTurnoverTo(int id, const QDate &day)
{
    return Accounts(DM->db(), ExerciseYear).ClientTurnoverTo(id, day);
}

bool TFrmFact::ClientChosen() const
{
    return IsNumeric(edCdClient->text().trimmed());
}

// Gives 0 for text that is not a whole number, which cannot be told from a typed 0. Ask
// ClientChosen first, or let the header check run, as the save does.
qint64 TFrmFact::ClientCode() const
{
    return edCdClient->text().trimmed().toLongLong();
}

void TFrmFact::mnClientsClick()
{
    MaintainPartners<TfrmListClient>();
}

void TFrmFact::mnPrintFactStd_M1Click()
{
    // Reports read the stored rows by id, so there is nothing to print for an empty window or an
    // unsaved document.
    if (InvoiceId == -1)
        return;
    TfrmRptFact_M2 report;
    report.InvoiceId = InvoiceId;
    report.RptFact->Preview();
}

void TFrmFact::mnPrintFactStd_M2Click()
{
    if (InvoiceId == -1)
        return;
    TfrmRptFact report;
    report.InvoiceId = InvoiceId;
    report.rptFact->Preview();
}

void TFrmFact::mnPrintBLClick()
{
    if (InvoiceId == -1)
        return;
    // The invoice printed as a delivery note: its own lines.
    TfrmRptBL report;
    report.DocumentId = InvoiceId;
    report.Kind = DocumentKind::SalesInvoice;
    report.RptBL->Preview();
}

void TFrmFact::mnVersementClick()
{
    OpenPartnersPayments<TfrmListVCR>();
}

void TFrmFact::mnSitClientClick()
{
    OpenPartnersStatement<TfrmSitClient>();
}

// Gives the balance at the moment of the stored document, not as of now. Without a stored document
// it takes midnight at the start of the day in the date box.
void TFrmFact::mnSoldeCltClick()
{
    if (!ClientChosen())
        return;
    WaitCursor wait;
    const bool stored = qEnt.isOpen() && !qEnt.isEmpty();
    const QTime at = stored ? qEnt.field(QStringLiteral("HFACT")).asTime() : QTime(0, 0);
    QDate day = stored ? qEnt.field(QStringLiteral("DFACT")).asDate() : StrToDate(edDFact->text());
    // About two seconds after the invoice's time, so that the invoice itself and the
    // payment written with its save are counted.
    const QTime after = at.addSecs(2);
    // QTime wraps at midnight: 23:59:59 plus two seconds is 00:00:01, which is smaller than the
    // start. The day must then move on too, or the balance would be taken at the beginning of the
    // invoice's own day and miss that day's entries.
    if (after < at)
        day = day.addDays(1);
    const Amount balance = PartnerBalanceAt(int(ClientCode()), day, after);
    stBar->setPanel(8, Money(balance));
    ShowInfo(QStringLiteral("Le Solde du ") + PartnerWord() + QStringLiteral(", au ") + edDFact->text() + QStringLiteral(", est de : ****  ") + Money(balance));
}

// Counts up to the date in the box, typed or stored, with no time of day. It has a status panel of
// its own, so a balance shown earlier stays visible beside it.
void TFrmFact::mnCACltClick()
{
    if (!ClientChosen())
        return;
    const Amount turnover = PartnerTurnoverTo(int(ClientCode()), StrToDate(edDFact->text()));
    stBar->setPanel(6, Money(turnover));
    ShowInfo(QStringLiteral("Le chiffre d'affaire du ") + PartnerWord() + QStringLiteral(", au ") + edDFact->text() + QStringLiteral(", est de : ")
             + Money(turnover));
}

// The line commands call this before anything else, as the state of the buttons alone was set when
// the document was last shown.
void TFrmFact::CheckLineRights()
{
    CheckDocumentLineRights(WriteAllowed, OwnLatest);
}

// Brings the header up to date after line work without rebuilding the window: the lines, the
// grid's cursor and EditMode are left alone.
void TFrmFact::ReadStoredHeader()
{
    if (!qEnt.isOpen() || InvoiceId < 0)
        return;
    if (m_byNumber) {
        LocateInvoice(InvoiceId);
    } else {
        qEnt.refresh();
        qEnt.locate(QStringLiteral("ID_FACT"), InvoiceId);
    }
    // A header in browse shows what is stored, another station's payment mode or note
    // included, and a later save of it starts from there; one being typed keeps what was
    // typed. A document deleted meanwhile keeps its boxes.
    if (EditMode == QLatin1String("B") && !qEnt.isEmpty()
        && qEnt.field(QStringLiteral("ID_FACT")).asInteger() == InvoiceId)
        ShowHeader();
}

// True means the document was gone and the window now shows another, or none. The caller must stop
// there, since InvoiceId and the lines no longer belong to what it was doing.
bool TFrmFact::LeaveDeletedDocument()
{
    if (InvoiceId < 0 || DocumentStored(InvoiceId))
        return false;
    ReopenInvoices();
    ShowCurrentInvoice();
    return true;
}

// Expects the caller to have read qDet again already. The count is taken before the commands are
// updated, because the move buttons depend on it: going from two lines to one has to disable them.
void TFrmFact::AfterLinesChanged()
{
    if (LeaveDeletedDocument())
        return;
    // The unit stored the totals and the payment, or the database kept none of it: the
    // window shows the rows as they are now stored.
    ReadStoredHeader();
    LineCount = qDet->dataSet().recordCount();
    stBar->setPanel(3, QString::number(LineCount) + QStringLiteral(" Articles"));
    stBar->setPanel(4, QString::number(LineCount));
    ComputeInvoiceTotals();
    UpdateInvoiceCommands();
}

void TFrmFact::btnAddLineClick()
{
    CheckLineRights();
    if (InvoiceId < 0)
        return;
    RunLinePicker();
    // The picker stores its lines while it is open, through StoreLineChange. This last read gives
    // the window the final set before the count and totals are taken from it.
    OpenLines();
    AfterLinesChanged();
}

// The partner and payment mode come from the stored header, which is the one the lines are added
// to, and not from the boxes. The mode is passed only if the table has that column.
void TFrmFact::RunLinePicker()
{
    TfrmAddArt picker(this);
    picker.Kind = Kind;
    picker.LinesDataset = qDet;
    picker.IdFact = InvoiceId;
    picker.PartnerId = qEnt.field(PartnerColumn()).asInteger();
    if (qEnt.hasField(QStringLiteral("MP")))
        picker.PaymentMode = int(qEnt.field(QStringLiteral("MP")).asInteger());
    // A credit note's lines carry its sign from the start, as the editor gives them when
    // they are modified: otherwise its total would count as a sale until then.
    picker.Sign = InvoiceSign;
    picker.IsCreditNote = InvoiceSign == -1;
    picker.TotalToPay = TotalToPay;
    picker.CreditLimit = CreditLimit;
    picker.PartnerName = PickerPartnerText();
    picker.StoreLine = LineStore();
    Modal::exec(&picker);
}

void TFrmFact::btnModifLineClick()
{
    CheckLineRights();
    if (!CanDeleteDocuments || qDet->dataSet().isEmpty())
        return;
    DataSet &lines = qDet->dataSet();
    // Kept apart from the row, because the lines are read again while the editor is open and when
    // it closes; the number is what finds the line afterwards.
    const int num = int(lines.field(QStringLiteral("NUM")).asInteger());
    grdFact->setUpdatesEnabled(false);
    // Its destructor runs on every way out, early returns and exceptions included, so the grid
    // cannot be left frozen. The order matters: the rows are read again, the cursor is put back on
    // the line, and only then is painting allowed, so the user does not see the grid jump.
    struct Release {
        TFrmFact *w;
        int num;
        ~Release()
        {
            w->ReadStoredHeader();
            w->qDet->refresh();
            w->qDet->dataSet().locate(QStringLiteral("NUM"), num);
            w->qDet->syncViewToCursor();
            w->grdFact->setUpdatesEnabled(true);
            w->UpdateInvoiceCommands();
        }
    } release{this, num};
    // Only a priced line has an editor; a fuel line's is the station's fuel line dialog,
    // unless the window edits its fuels as quantities.
    if (lines.field(QStringLiteral("CTL")).asString() != QLatin1String("1"))
        return;
    const bool fuel = lines.field(QStringLiteral("TYPE_ART")).asInteger() == ArticleTypeFuel;
    if (fuel && !EditsFuelLines())
        RunFuelLineDialog();
    else
        RunLineEditor(DesignationColumn());
    qDet->refresh();
    ComputeInvoiceTotals();
}

// Fills the editor from the current line and returns true only if the change was stored and the
// editor reports a real change; closing it unchanged gives false.
bool TFrmFact::RunLineEditor(const QString &designationField)
{
    DataSet &lines = qDet->dataSet();
    TfrmQte qte(this);
    qte.EditMode = QStringLiteral("E");
    qte.Kind = Kind;
    qte.LinesDataset = qDet;
    qte.PartnerName = lClient->text();
    qte.CreditLimit = CreditLimit;
    qte.IdArt = lines.field(QStringLiteral("ID_ART")).asInteger();
    qte.LineNum = int(lines.field(QStringLiteral("NUM")).asInteger());
    qte.Qty = lines.field(QStringLiteral("QTE")).asAmount();
    // Keeps the quantity as it was when the editor opened, since Qty is the value the user
    // changes.
    qte.OldQty = qte.Qty;
    qte.IdFact = InvoiceId;
    qte.PartnerId = qEnt.field(PartnerColumn()).asInteger();
    // Delivery notes have neither payment mode nor purchase price.
    if (qEnt.hasField(QStringLiteral("MP")))
        qte.PaymentMode = int(qEnt.field(QStringLiteral("MP")).asInteger());
    qte.Price = lines.field(QStringLiteral("P_UNIT")).asAmount();
    qte.TvaRate = lines.field(QStringLiteral("TVA")).asAmount();
    // A purchase line keeps its tank: the stock triggers would move the fuel out of it.
    if (lines.hasField(QStringLiteral("ID_CUVE")))
        qte.IdCuve = int(lines.field(QStringLiteral("ID_CUVE")).asInteger());
    if (lines.hasField(QStringLiteral("P_HA")))
        qte.PurchasePrice = lines.field(QStringLiteral("P_HA")).asAmount();
    qte.Sign = InvoiceSign;
    qte.lDesig->setText(lines.field(QStringLiteral("ID_ART")).asString() + QStringLiteral(" - ")
                        + lines.field(designationField).asString());
    // The row as it was read travels with the edit, so the write can tell when another station has
    // changed the line in the meantime.
    qte.AsRead = LineAsRead(lines);
    const bool stored = qte.ExecAndStore(LineStore());
    return stored && qte.Changed;
}

bool TFrmFact::RunFuelLineDialog()
{
    const DataSet &lines = qDet->dataSet();
    FuelLineEdit line;
    line.documentId = InvoiceId;
    line.kind = Kind;
    line.clientId = edCdClient->text().trimmed().toLongLong();
    line.amount = lines.field(QStringLiteral("TOT_HT")).asAmount();
    line.fuelId = lines.field(QStringLiteral("ID_ART")).asInteger();
    line.lineNumber = int(lines.field(QStringLiteral("NUM")).asInteger());
    // Copied before the dialog opens. StoreLineChange reads the lines again after each try, so a
    // second try from the same dialog must still carry the row the user started from, not the
    // refreshed one.
    const RowAsRead asRead = LineAsRead(lines);
    return EditFuelLine(this, line, [&](const FuelLineChange &change) {
        return StoreLineChange([&] {
            WriteFuelLineChange(DM->db(), Kind, InvoiceId, line.lineNumber, change.fuelId, change.amount, change.rate,
                                change.fuelLabel, asRead);
        });
    });
}

void TFrmFact::btnDelLineClick()
{
    CheckLineRights();
    // Marks the line being deleted so that the grid can paint it differently; a call with -100
    // removes the mark. The grid's painter reads these two fields.
    const auto mark = [this](int num) {
        MarkedLine = num;
        MarkingLine = num != -100;
    };
    // Stored or refused, the lines were read again: the totals, the count and the commands
    // follow what is stored.
    if (DeleteCurrentLine(qDet, Kind, InvoiceId, grdFact, mark, [this] { WriteTotalsAndPayment(); }))
        AfterLinesChanged();
}

void TFrmFact::MoveLine(bool up)
{
    CheckLineRights();
    MoveCurrentLine(qDet, Kind, InvoiceId, LineCount, up);
    // Tested before the header is read: if the document has been deleted, the window has already
    // gone to another one and there is nothing left to update here.
    if (LeaveDeletedDocument())
        return;
    ReadStoredHeader();
    ComputeInvoiceTotals();
}

void TFrmFact::btnDecal_UpClick()
{
    MoveLine(true);
}

void TFrmFact::btnDecal_DownClick()
{
    MoveLine(false);
}

void TFrmFact::Configurerlagrille1Click()
{
    TfrmConfig_Fact_Grid::Execute(this, grdFact, ShownGridFields);
    FormResize();
}

void TFrmFact::mnSelectGrdFieldsClick()
{
    // Nothing is returned when the choice is cancelled, and the current list of fields is then
    // kept.
    if (const auto chosen = TfrmGet_Fields::Execute(this, grdFact))
        ShownGridFields = *chosen;
    FormResize();
}

void TFrmFact::mnDisplayDefaultGridClick()
{
    // Taken from m_names and not from DefaultFields, so a derived window goes back to its own
    // layout.
    ShownGridFields = ShowDefaultGridLayout(CurrentUserName, grdFact, m_names.fields, m_names.titles);
    FormResize();
}

void TFrmFact::grdFactTitleClick(int column)
{
    // Until the first lines are read there is no statement to sort, as ReadLines builds it.
    if (column < 0 || column >= qDet->columnCount() || m_lines.select.isEmpty())
        return;
    const QString term = DocumentLineSortTerm(qDet->visibleColumn(column).field);
    // Columns of another layout's tables (designation, pack) have no column of ours to sort by.
    if (term == QLatin1String("LIB_DESIG") || term == QLatin1String("PACK"))
        return;
    WaitCursor wait;
    m_lines.sortBy(term);
    // For a new document the order is only remembered; it applies when lines are next read.
    if (InvoiceId >= 0)
        OpenLines();
}

// The designation column takes the width the others leave, so this has to run again after a resize
// or a change of the shown columns.
void TFrmFact::FormResize()
{
    StretchColumn(grdFact, qDet, QStringLiteral("DESIG"));
}

void TFrmFact::resizeEvent(QResizeEvent *e)
{
    TBaseForm::resizeEvent(e);
    FormResize();
}

bool TFrmFact::eventFilter(QObject *o, QEvent *e)
{
    // True stops the event here, so neither the box nor the grid sees it.
    if (DocumentWindowEvent(o, e, edDFact, grdFact, [this] { btnCalendClick(); }))
        return true;
    return TBaseForm::eventFilter(o, e);
}

// Filled from the boxes as shown, while the partner's table and key let the export look up further
// details itself.
DocumentExcelHeader TFrmFact::CustomerExcelHeader(const QString &title) const
{
    DocumentExcelHeader doc;
    doc.title = title;
    doc.number = edNoFact->text();
    doc.date = edDFact->text();
    doc.partnerCaption = ExcelPartnerCaption();
    doc.partnerCode = edCdClient->text();
    doc.partnerName = lClient->text();
    doc.partnerTable = PartnerTable();
    doc.partnerKey = PartnerColumn();
    doc.paymentMode = cmbMP->currentText();
    doc.bank = edBnq->text();
    doc.cheque = edChq->text();
    return doc;
}

void TFrmFact::mnPrintExcelClick()
{
    // Refreshes Amounts, which is passed below, so the sheet's totals match the lines exported
    // with them.
    ComputeInvoiceTotals();
    const QHash<qint64, DocumentLineExtras> extras = ReadDocumentLineExtras(Kind, InvoiceId);
    const DocumentExcelHeader doc = CustomerExcelHeader(ExcelTitle());
    ExportInvoiceToExcel(LastExport, ExcelFilePrefix() + edNoFact->text(), doc, qDet, grdFact,
                         [this, &extras, designation = DesignationColumn()](const DataSet &line) {
                             // Extras are looked up by line number. A line without any gets
                             // QHash's default value, so it is still exported, with an empty unit
                             // and no discount of its own.
                             const DocumentLineExtras more = extras.value(line.field(QStringLiteral("NUM")).asInteger());
                             return DocumentExcelLine{line.field(designation).asString(), ExcelUnit(line, more),
                                                      line.field(QStringLiteral("QTE")).asAmount(),
                                                      line.field(QStringLiteral("P_UNIT")).asAmount(),
                                                      line.field(QStringLiteral("TVA")).asAmount(), more.discount};
                         },
                         Amounts, lblTotAPayer->text());
}

// The line is not used here; it is passed for a window whose unit depends on the line itself.
QString TFrmFact::ExcelUnit(const DataSet &, const DocumentLineExtras &extras) const
{
    return extras.unit;
}

// The invoice gives the picker the partner's code as text; the delivery note window overrides this
// with its own.
QString TFrmFact::PickerPartnerText() const
{
    return edCdClient->text();
}
