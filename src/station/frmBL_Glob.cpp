/*
 * Shows and edits the delivery note of one customer for one day, customers on the left, lines and
 * totals on the right. The current customer and Day pick the note: LoadCustomerDayNote looks it up
 * and sets NoteId, on which the line reading, the totals and the write commands then rely. NoteId
 * is -1 while there is no note, and the fuel dialog is the way to make one. Changes go to the
 * database first; the lines are then read again and, where amounts may have changed, the displayed
 * totals are computed from them. UpdateLineCommands derives the state of the buttons and menu
 * entries from the customer, the note, the current line and the sort order.
 */
#include "station/frmBL_Glob.h"
#include "forms/ActionStamp.h"
#include "forms/WriteRights.h"
#include "rules/Lookups.h"
#include "kernel/Clock.h"

#include "ui/Colors.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "forms/DeskKeys.h"
#include "rules/Documents.h"
#include "rules/DocumentStore.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "forms/StatusPanels.h"
#include "kernel/WaitCursor.h"
#include "forms/Widgets.h"
#include "ui/DataSetModel.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "patterns/frmQte.h"
#include "patterns/ListWindow.h"
#include "masterdata/frmAddArt.h"
#include "documents/DocumentWindow.h"
#include "masterdata/frmListClient.h"
#include "station/frmVcr_P.h"
#include "ui/WindowLook.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

const QString TfrmBL_Glob::DeleteLineQuestion = QStringLiteral("Etes-vous sûr de vouloir supprimer cette ligne ?");

namespace {

const QString ClientsSql = QStringLiteral("SELECT ID_CLIENT, NOM FROM FCL ORDER BY NOM");
// The note's lines in their numbers' order, the only one in which lines may be moved.
const ListStatement NoteLines = {
    QStringLiteral("SELECT ID_FACT, ID_ART, NUM, QTE, ID_VCR,        P_UNIT, TVA, TYPE_ART, CTL  FROM FDET_L"),
    QStringLiteral("ID_FACT=:ID_FACT"), QStringLiteral("NUM")};
// The daily notes made from the index window.
constexpr int DailyNoteOrigin = 1;

QLabel *NewTotal(QWidget *parent, const QString &name)
{
    // A document's amounts are refused beyond a money column.
    QLabel *l = NewFigureLabel(parent, name, WidestAmountText(ColumnDigits::Money));
    l->setText(QStringLiteral("0.00"));
    l->setFrameShape(QFrame::StyledPanel);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The amount of a line: quantity x unit price cut to 2 decimals.
Amount LineAmount(const Field &qty, const Field &price)
{
    // Cut, not rounded: 2.5 x 1.999 = 4.9975 gives 4.99, where rounding would give 5.00.
    return TruncDecimals(2, qty.asAmount() * price.asAmount());
}

QString MoneyText(Amount a)
{
    return FormatAmount(a).trimmed();
}

} // namespace

// m_lines starts as a copy of NoteLines. Title clicks change the copy's order only, so
// UpdateLineCommands can compare it with the constant to know whether the lines stand in number
// order.
TfrmBL_Glob::TfrmBL_Glob(QWidget *owner) : TBaseForm(owner), m_lines(NoteLines)
{
    setObjectName(QStringLiteral("frmBL_Glob"));
    setWindowTitle(QStringLiteral("Bon de Livraison"));
    resize(1000, 600);
    setSizeGripEnabled(true);

    // The day, large on black, between its two arrows.
    auto *dayRow = new QHBoxLayout;
    btnPrevDate = NewButton(this, QStringLiteral("btnPrevDate"), QStringLiteral("<"), QStringLiteral("Jour précédent"));
    btnNextDate = NewButton(this, QStringLiteral("btnNextDate"), QStringLiteral(">"), QStringLiteral("Jour suivant"));
    pnlDate = new QLabel(this);
    pnlDate->setObjectName(QStringLiteral("pnlDate"));
    pnlDate->setAlignment(Qt::AlignCenter);
    pnlDate->setMinimumWidth(260);
    pnlDate->setStyleSheet(QStringLiteral("background: black; color: #00FF00; font-size: 20pt; font-weight: bold; padding: 4px;"));
    for (QPushButton *b : {btnPrevDate, btnNextDate})
        b->setFixedWidth(40);
    dayRow->addWidget(btnPrevDate);
    dayRow->addWidget(pnlDate);
    dayRow->addWidget(btnNextDate);
    dayRow->addStretch(1);

    // Left: the customers and their search box.
    auto *left = new QVBoxLayout;
    grdClients = NewDataGrid(this, QStringLiteral("grdClients"));
    grdClients->setMinimumWidth(260);
    qClient = new DataSetModel(this);
    qClient->setColumns({GridColumn(QStringLiteral("NOM"), QStringLiteral("Nom/Raison sociale"), 240)});
    grdClients->setModel(qClient);
    qClient->attachView(grdClients);
    grdClientsDelegate = new RowDelegate(grdClients, qClient);
    grdClientsDelegate->Zebra = QColor(211, 215, 206);
    grdClients->setItemDelegate(grdClientsDelegate);
    edSearch = new QLineEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    auto *searchRow = new QHBoxLayout;
    auto *lSearch = NewCaption(this, QStringLiteral("lSearch"), QStringLiteral("Chercher "));
    lSearch->setBuddy(edSearch);
    searchRow->addWidget(lSearch);
    searchRow->addWidget(edSearch, 1);
    left->addWidget(grdClients, 1);
    left->addLayout(searchRow);

    // Right: the note of the selected customer.
    auto *right = new QVBoxLayout;
    lClient = new QLabel(this);
    lClient->setObjectName(QStringLiteral("lClient"));
    QFont big = lClient->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    lClient->setFont(big);
    lNoBL = new QLabel(this);
    lNoBL->setObjectName(QStringLiteral("lNoBL"));
    lNoBL->setFrameShape(QFrame::StyledPanel);
    lNoBL->setMinimumWidth(90);
    auto *head = new QHBoxLayout;
    head->addWidget(lClient, 1);
    head->addWidget(NewCaption(this, QStringLiteral("lCapNoBL"), QStringLiteral("N° B.L")));
    head->addWidget(lNoBL);

    grdBL_Glob = NewDataGrid(this, QStringLiteral("grdBL_Glob"));
    // Off, so that the amount column keeps its own width and the slack goes to the designation,
    // stretched below.
    grdBL_Glob->horizontalHeader()->setStretchLastSection(false);
    qDetBL = new DataSetModel(this);
    DataSetColumn num = GridColumn(QStringLiteral("NUM"), QStringLiteral("N°"), 40, Qt::AlignCenter);
    num.color = QColor(207, 207, 207);
    qDetBL->setColumns({num, GridColumn(QStringLiteral("ID_ART"), QStringLiteral("Code"), 70),
                        GridColumn(QStringLiteral("DESIG_ART"), QStringLiteral("Désignation"), 300),
                        AmountColumn(QStringLiteral("QTE"), QStringLiteral("Qté"), 90, ColumnDigits::Quantity),
                        AmountColumn(QStringLiteral("P_UNIT"), QStringLiteral("Px Unit."), 110),
                        AmountColumn(QStringLiteral("MONTANT"), QStringLiteral("Montant "), 120, AmountDigits)});
    grdBL_Glob->setModel(qDetBL);
    qDetBL->attachView(grdBL_Glob);
    // The designation takes whatever width the other columns leave.
    grdBL_Glob->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    grdBL_GlobDelegate = new RowDelegate(grdBL_Glob, qDetBL);
    // The first test that holds decides the look: the line marked for deletion is red across all
    // its cells, then the number cell is grey, then fuel rows are green. A fuel row therefore
    // keeps a grey number cell. MarkedLine is 0 when nothing is marked.
    grdBL_GlobDelegate->Cells = [this](const DataSet &rows, int row, const QString &field, CellLook &look) {
        if (MarkedLine > 0 && rows.fieldAt(row, QStringLiteral("NUM")).asInteger() == MarkedLine) {
            look.background = Qt::red;
            look.text = Qt::white;
        } else if (field == QLatin1String("NUM")) {
            look.background = QColor(207, 207, 207);
        } else if (rows.fieldAt(row, QStringLiteral("TYPE_ART")).asInteger() == ArticleTypeFuel) {
            look.background = QColor(225, 254, 222);
            look.text = Qt::black;
        }
    };
    grdBL_Glob->setItemDelegate(grdBL_GlobDelegate);

    auto *totals = new QGridLayout;
    lTotHT = NewTotal(this, QStringLiteral("lTotHT"));
    lTotTVA = NewTotal(this, QStringLiteral("lTotTVA"));
    lTotTTC = NewTotal(this, QStringLiteral("lTotTTC"));
    totals->setColumnStretch(0, 1);
    totals->addWidget(NewCaption(this, QStringLiteral("lCapHT"), QStringLiteral("Total H.T ")), 0, 1);
    totals->addWidget(lTotHT, 0, 2);
    totals->addWidget(NewCaption(this, QStringLiteral("lCapTVA"), QStringLiteral("Total T.V.A ")), 1, 1);
    totals->addWidget(lTotTVA, 1, 2);
    totals->addWidget(NewCaption(this, QStringLiteral("lCapTTC"), QStringLiteral("Total T.T.C")), 2, 1);
    totals->addWidget(lTotTTC, 2, 2);

    auto *lineButtons = new QHBoxLayout;
    btnAddCarb = NewButton(this, QStringLiteral("btnAddCarb"), QStringLiteral("Carburant"), QStringLiteral("Ajouter un carburant"));
    btnAddLine = NewButton(this, QStringLiteral("btnAddLine"), QStringLiteral("Autres"), QStringLiteral("Ajouter un article"));
    btnModifLine = NewButton(this, QStringLiteral("btnModifLine"), QStringLiteral("Modifier"), QStringLiteral("Modifier la ligne"));
    btnDelLine = NewButton(this, QStringLiteral("btnDelLine"), QStringLiteral("Supprimer"), QStringLiteral("Supprimer une ligne"));
    btnDecal_Up = NewButton(this, QStringLiteral("btnDecal_Up"), QStringLiteral("▲"), QStringLiteral("Décaler la ligne vers le haut"));
    btnDecal_Down = NewButton(this, QStringLiteral("btnDecal_Down"), QStringLiteral("▼"), QStringLiteral("Décaler la ligne vers le bas"));
    for (QPushButton *b : {btnDecal_Up, btnDecal_Down})
        b->setFixedWidth(36);
    for (QPushButton *b : {btnAddCarb, btnAddLine, btnModifLine, btnDelLine, btnDecal_Up, btnDecal_Down})
        lineButtons->addWidget(b);
    lineButtons->addStretch(1);

    right->addLayout(head);
    right->addWidget(grdBL_Glob, 1);
    right->addLayout(lineButtons);
    right->addLayout(totals);

    auto *body = new QHBoxLayout;
    body->addLayout(left, 0);
    body->addLayout(right, 1);

    auto *bottom = new QHBoxLayout;
    btnClients = NewButton(this, QStringLiteral("btnClients"), QStringLiteral("C&lients"), QStringLiteral("Mise à jour des Clients"));
    btnArticles = NewButton(this, QStringLiteral("btnArticles"), QStringLiteral("A&rticles"), QStringLiteral("Articles"));
    btnMenu = NewButton(this, QStringLiteral("btnMenu"), QStringLiteral("&Menu..."));
    btnClose = NewButton(this, QStringLiteral("btnClose"), QStringLiteral("Fermer"), QStringLiteral("Fermer cet écran"));
    bottom->addWidget(btnClients);
    bottom->addWidget(btnArticles);
    bottom->addStretch(1);
    bottom->addWidget(btnMenu);
    bottom->addWidget(btnClose);

    // FormShow fills panels 0 to 2 with the user, the year and today's date; panel 3 holds the
    // line count and changes with each note read.
    StatusBar = new TStatusPanels(this, {120, 60, 90, 120});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(dayRow);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);
    layout->addWidget(StatusBar);

    PopMenu = new QMenu(this);
    PopMenu->setObjectName(QStringLiteral("PopMenu"));
    mnAddCarb = NewMenuItem(PopMenu, QStringLiteral("mnAddCarb"), QStringLiteral("Ajouter un carburant"));
    mnModifLine = NewMenuItem(PopMenu, QStringLiteral("mnModifLine"), QStringLiteral("Modifier la ligne"));
    mnDelLine = NewMenuItem(PopMenu, QStringLiteral("mnDelLine"), QStringLiteral("Supprimer une &ligne"),
                            QKeySequence(Qt::CTRL | Qt::Key_Delete));
    PopMenu->addSeparator();
    mnDecal_Up = NewMenuItem(PopMenu, QStringLiteral("mnDecal_Up"), QStringLiteral("Décaler la ligne vers le haut"));
    mnDecal_Down = NewMenuItem(PopMenu, QStringLiteral("mnDecal_Down"), QStringLiteral("Décaler la ligne vers le bas"));
    PopMenu->addSeparator();
    mnClients = NewMenuItem(PopMenu, QStringLiteral("mnClients"), QStringLiteral("Mise à jour des Clients"),
                            QKeySequence(Qt::CTRL | Qt::Key_C));
    PopMenu->addSeparator();
    mnClose = NewMenuItem(PopMenu, QStringLiteral("mnClose"), QStringLiteral("&Fermer"), QKeySequence(Qt::CTRL | Qt::Key_F4));
    AttachPopupMenu(this, PopMenu);

    // A menu entry is connected to the same handler as its button, so UpdateLineCommands has to
    // enable and disable the two together.
    connect(btnPrevDate, &QPushButton::clicked, this, Command(this, &TfrmBL_Glob::btnPrevDateClick));
    connect(btnNextDate, &QPushButton::clicked, this, Command(this, &TfrmBL_Glob::btnNextDateClick));
    connect(btnAddCarb, &QPushButton::clicked, this, Command(this, &TfrmBL_Glob::btnAddCarbClick));
    connect(mnAddCarb, &QAction::triggered, this, Command(this, &TfrmBL_Glob::btnAddCarbClick));
    connect(btnAddLine, &QPushButton::clicked, this, Command(this, &TfrmBL_Glob::btnAddLineClick));
    connect(btnModifLine, &QPushButton::clicked, this, Command(this, &TfrmBL_Glob::btnModifLineClick));
    connect(mnModifLine, &QAction::triggered, this, Command(this, &TfrmBL_Glob::btnModifLineClick));
    connect(grdBL_Glob, &QTableView::doubleClicked, this, Command(this, &TfrmBL_Glob::btnModifLineClick));
    connect(btnDelLine, &QPushButton::clicked, this, Command(this, &TfrmBL_Glob::btnDelLineClick));
    connect(mnDelLine, &QAction::triggered, this, Command(this, &TfrmBL_Glob::btnDelLineClick));
    connect(btnDecal_Up, &QPushButton::clicked, this, Command(this, &TfrmBL_Glob::btnDecal_UpClick));
    connect(mnDecal_Up, &QAction::triggered, this, Command(this, &TfrmBL_Glob::btnDecal_UpClick));
    connect(btnDecal_Down, &QPushButton::clicked, this, Command(this, &TfrmBL_Glob::btnDecal_DownClick));
    connect(mnDecal_Down, &QAction::triggered, this, Command(this, &TfrmBL_Glob::btnDecal_DownClick));
    connect(btnClients, &QPushButton::clicked, this, Command(this, &TfrmBL_Glob::btnClientsClick));
    connect(mnClients, &QAction::triggered, this, Command(this, &TfrmBL_Glob::btnClientsClick));
    connect(btnArticles, &QPushButton::clicked, this, Command(this, &TfrmBL_Glob::btnArticlesClick));
    connect(btnMenu, &QPushButton::clicked, this, Command(this, &TfrmBL_Glob::btnMenuClick));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(mnClose, &QAction::triggered, this, &QDialog::close);
    // textEdited comes from typing only, so the setText calls here and in edSearchChange do not
    // set the search off again. setText sends the cursor to the end, hence the position put back.
    connect(edSearch, &QLineEdit::textEdited, this, [this] {
        // Typed names are looked for in upper case, as they are stored.
        const int pos = edSearch->cursorPosition();
        edSearch->setText(edSearch->text().toUpper());
        edSearch->setCursorPosition(pos);
        RunCommand([this] { edSearchChange(); });
    });
    connect(grdBL_Glob->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { RunCommand([this, section] { grdBL_GlobTitleClick(section); }); });
    // The loader takes the customer from the data set's cursor, not from the index received. An
    // invalid index, as when the list is emptied, loads nothing.
    connect(grdClients->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (current.isValid())
            RunCommand([this] { LoadCustomerDayNote(CurrentClient(), Day); });
    });
    connect(grdBL_Glob->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &) { UpdateLineCommands(); });

    Behaviour->formShow = [this] { FormShow(); };
    Behaviour->updateCommands = [this] { UpdateLineCommands(); };
    // Both models are left with an empty data set on closing; FormShow reads customers and note
    // again.
    Behaviour->formClose = [this] {
        SaveFormPosition(this);
        qDetBL->setDataSet(DataSet());
        qClient->setDataSet(DataSet());
    };
    Behaviour->shortCut = [this](QKeyEvent *e) { return KeyPressed(e); };
}

TfrmBL_Glob::~TfrmBL_Glob() = default;

// Everything a note's display depends on is set before OpenClients, which loads the first note.
// The -1 means that no particular customer is to be kept.
void TfrmBL_Glob::FormShow()
{
    RestoreFormPosition(this);
    SetFrenchFormats();
    WriteAllowed = HasWriteRight(QStringLiteral("mnListBL"));
    StatusBar->setPanel(0, CurrentUserName);
    StatusBar->setPanel(1, QString::number(ExerciseYear));
    StatusBar->setPanel(2, DateToStr(Today()));
    ShowDay();
    OpenClients(-1);
}

// Reads the customers again and stands on the one whose ID is in keep; a negative value gives an
// empty key, so no row is asked for.
void TfrmBL_Glob::OpenClients(qint64 keep)
{
    DataSet clients = Query(DM->db(), ClientsSql).open();
    clients.setKeyFields(QStringLiteral("ID_CLIENT"));
    // Straight to the customer kept: passing by the first would read that one's note and
    // lose the line the kept note stood on.
    qClient->setDataSet(std::move(clients), keep >= 0 ? RowKey{QStringLiteral("ID_CLIENT"), {keep}} : RowKey{});
    // Called outright rather than left to the grid's row change, so the note is read again even
    // when the customer stays the same.
    LoadCustomerDayNote(CurrentClient(), Day);
}

// Returns -1 when the list is closed, empty or without a current row. Callers test for a negative
// value before they use it as a customer.
qint64 TfrmBL_Glob::CurrentClient()
{
    DataSet &rows = qClient->dataSet();
    if (!rows.isOpen() || rows.isEmpty() || rows.recNo() < 0)
        return -1;
    return rows.field(QStringLiteral("ID_CLIENT")).asInteger();
}

void TfrmBL_Glob::ShowDay()
{
    pnlDate->setText(DateToStr(Day));
}

// Replaces the note on screen by the one of this customer and day. The client passed must be the
// list's current one, since the name shown is read from the current row.
void TfrmBL_Glob::LoadCustomerDayNote(qint64 client, const QDate &day)
{
    WaitCursor wait;
    LineCount = 0;
    // The same note read again stands on the line it stood on.
    const RowKey shown = qDetBL->currentKey();
    // The key has to be taken before this line, which drops the rows it comes from.
    qDetBL->setDataSet(DataSet());
    // Without a customer the name is blank and the field is not read, as there may be no row to
    // read it from.
    lClient->setText(client < 0 ? QString() : qClient->dataSet().field(QStringLiteral("NOM")).asString());
    // Only notes with the daily origin are looked for, so a note of another origin for the same
    // customer and day is not opened here.
    Query q(DM->db(), QStringLiteral("SELECT ID_FACT, NOFACT, MTHT, MTTVA FROM FENT_L WHERE (DFACT=:DFACT) AND       "
                                     "(ID_CLIENT=:ID_CLIENT) AND       (ORIGINE=:ORIGINE)"));
    q.setParam(QStringLiteral("DFACT"), day);
    q.setParam(QStringLiteral("ID_CLIENT"), client);
    q.setParam(QStringLiteral("ORIGINE"), DailyNoteOrigin);
    DataSet note = q.open();
    note.first();
    if (note.eof()) {
        // With no note, the grid is already empty from above; the number and the totals are
        // cleared so that nothing of the previous customer's note stays in view.
        NoteId = -1;
        lNoBL->setText(QString());
        m_noteHT = m_noteTVA = Amount();
        ShowTotals();
    } else {
        NoteId = note.field(QStringLiteral("ID_FACT")).asInteger();
        lNoBL->setText(note.field(QStringLiteral("NOFACT")).asString());
        OpenLines(shown);
        ComputeNoteTotals();
    }
    // Repeated here for the case without a note, which does not go through OpenLines; LineCount is
    // then the 0 set at the start.
    StatusBar->setPanel(3, QString::number(LineCount) + QStringLiteral(" Articles"));
    UpdateLineCommands();
}

// Reads the lines again and stays on the current one, as far as its key still exists.
void TfrmBL_Glob::OpenLines()
{
    OpenLines(qDetBL->currentKey());
}

// Reads the lines of NoteId in the order m_lines holds, adds the two columns the table does not
// have and hands the rows to the model. NoteId must be set beforehand.
void TfrmBL_Glob::OpenLines(const RowKey &standOn)
{
    Query q(DM->db(), m_lines.text());
    q.setParam(QStringLiteral("ID_FACT"), NoteId);
    DataSet rows = q.open();
    // ID_ART is a fuel's code or an article's code depending on TYPE_ART, so the type decides
    // where the name is looked up. The code alone would not tell the two apart.
    rows.addCalculatedField(QStringLiteral("DESIG_ART"), FieldKind::Text, [](const RowRef &r) {
        const int id = int(r.field(QStringLiteral("ID_ART")).asInteger());
        return QVariant(r.field(QStringLiteral("TYPE_ART")).asInteger() == ArticleTypeFuel ? Lookups(DM->db()).FuelLabel(id)
                                                                                           : Lookups(DM->db()).ArticleDesignation(id));
    });
    // Calculated with the same cut as LineAmount, so the grid shows an amount with 2 decimals
    // however many the quantity and the price have.
    rows.addCalculatedField(QStringLiteral("MONTANT"), FieldKind::Numeric, [](const RowRef &r) {
        return QVariant::fromValue(LineAmount(r.field(QStringLiteral("QTE")), r.field(QStringLiteral("P_UNIT"))));
    });
    rows.setKeyFields(QStringLiteral("ID_FACT;NUM"));
    qDetBL->setDataSet(std::move(rows), standOn);
    // Counted on the model's data set because rows has been moved away.
    LineCount = qDetBL->dataSet().recordCount();
    StatusBar->setPanel(3, QString::number(LineCount) + QStringLiteral(" Articles"));
    UpdateLineCommands();
}

// Works from the rows in the grid and writes nothing to the database, so the lines must have been
// read again first. A closed data set counts as a note without lines. On overflow the message
// comes first and the totals are still shown.
void TfrmBL_Glob::ComputeNoteTotals()
{
    const DocumentVat vat =
        ComputeDocumentVat(qDetBL->dataSet().isOpen() ? PricedLinesOf(qDetBL->dataSet()) : QList<PricedLine>());
    m_noteHT = vat.totalHT;
    m_noteTVA = vat.totalTVA;
    if (vat.overflow)
        ShowError(VatOverflowMessage());
    ShowTotals();
}

void TfrmBL_Glob::ShowTotals()
{
    lTotHT->setText(MoneyText(m_noteHT));
    lTotTVA->setText(MoneyText(m_noteTVA));
    // The total with tax is not kept anywhere in the window; it is the sum of the other two:
    // 100.00 and 20.00 show 120.00.
    lTotTTC->setText(MoneyText(m_noteHT + m_noteTVA));
}

// Stores the totals of the current note, or does nothing without one. The database routine is
// given the note's ID, not the figures on screen, so this does not depend on ComputeNoteTotals
// having run.
void TfrmBL_Glob::SaveNoteTotals()
{
    if (NoteId <= 0)
        return;
    const qint64 id = NoteId;
    const Stamp stamp = ActionStamp();
    DM->WriteAndCommit([&] { StoreTotalsAndPayment(DM->db(), stamp, DocumentKind::DeliveryNote, id); });
}

// The writer that the article picker and the quantity dialog are given. The line and the note's
// totals go in one WriteAndCommit, so that one is not stored without the other. It returns true
// also when the commit failed but DM reports that what is stored is now shown.
bool TfrmBL_Glob::StoreLine(const DocumentLine &line)
{
    bool stored = false;
    {
        WaitCursor wait;
        const Stamp stamp = ActionStamp();
        // The line's dialog stays open on what was typed.
        stored = DM->WriteAndCommit(
            [&] {
                WriteDocumentLine(DM->db(), line);
                StoreTotalsAndPayment(DM->db(), stamp, DocumentKind::DeliveryNote, line.documentId);
            },
            AfterRefusal::TypingKept);
    }
    // Done after a refusal too, so the grid shows the lines as the database holds them.
    qDetBL->refresh();
    return stored || DM->LastSaveShowsStored();
}

// Sets the state of the buttons and menu entries in one place. Without the right to write, the
// line number is taken as 0 and the customer as missing, which turns off every command handled
// here.
void TfrmBL_Glob::UpdateLineCommands()
{
    const bool may = Behaviour->mayWrite();
    const bool client = may && CurrentClient() >= 0;
    const int n = may ? CurrentLineNumber() : 0;
    btnAddCarb->setEnabled(client);
    mnAddCarb->setEnabled(client);
    // An article needs an existing note, a fuel only a customer, because the fuel dialog can make
    // the note.
    btnAddLine->setEnabled(client && NoteId > 0);
    for (QWidget *w : {static_cast<QWidget *>(btnModifLine), static_cast<QWidget *>(btnDelLine)})
        w->setEnabled(n > 0);
    mnModifLine->setEnabled(n > 0);
    mnDelLine->setEnabled(n > 0);
    // Up and down speak of neighbours by number. Under another sort the line above on screen may
    // be any number, so moving is off until the order is that of NoteLines again.
    const bool ordered = m_lines.order == NoteLines.order;
    btnDecal_Up->setEnabled(ordered && n > 1 && LineCount > 1);
    mnDecal_Up->setEnabled(btnDecal_Up->isEnabled());
    btnDecal_Down->setEnabled(ordered && n > 0 && n < LineCount && LineCount > 1);
    mnDecal_Down->setEnabled(btnDecal_Down->isEnabled());
}

int TfrmBL_Glob::CurrentLineNumber()
{
    DataSet &rows = qDetBL->dataSet();
    if (!rows.isOpen() || rows.isEmpty() || rows.recNo() < 0)
        return 0;
    return int(rows.field(QStringLiteral("NUM")).asInteger());
}

// Looks the line up by its NUM, so it works under any sort. When the number is not found the view
// is not touched, but the commands are still brought up to date.
void TfrmBL_Glob::SelectLine(int number)
{
    if (qDetBL->dataSet().locate(QStringLiteral("NUM"), number))
        qDetBL->syncViewToCursor();
    UpdateLineCommands();
}

// Gives no result: a caller goes straight on to its next statement if this returns. It is
// therefore called before any dialog or write.
void TfrmBL_Glob::CheckWrite()
{
    if (!WriteAllowed)
        DenyWrite();
}

// NoteId may be -1 here, and the dialog then makes the day's note. The inner block destroys the
// dialog before the note is read again.
void TfrmBL_Glob::btnAddCarbClick()
{
    const qint64 client = CurrentClient();
    if (client < 0)
        return;
    {
        TfrmVcr_P dlg(this);
        dlg.EditMode = QStringLiteral("I");
        dlg.DocId = NoteId;
        dlg.Kind = DocumentKind::DeliveryNote;
        dlg.ClientId = client;
        dlg.FuelId = -1;
        dlg.LineAmount = Amount();
        dlg.Day = Day;
        Modal::exec(&dlg);
    }
    // Has to come before SaveNoteTotals: a note just made gets its NoteId here, and with the old
    // -1 the save would do nothing.
    LoadCustomerDayNote(client, Day);
    // A note the dialog made or changed holds the totals of its lines as they stand.
    SaveNoteTotals();
}

void TfrmBL_Glob::btnAddLineClick()
{
    CheckWrite();
    const qint64 client = CurrentClient();
    if (client < 0)
        return;
    if (NoteId <= 0) {
        // Articles go on the day's note, which the first fuel line makes.
        ShowInfo(QStringLiteral("Aucun bon de livraison pour ce client à cette date !\rAjoutez d'abord un carburant."));
        return;
    }
    {
        TfrmAddArt picker(this);
        picker.Kind = DocumentKind::DeliveryNote;
        picker.LinesDataset = qDetBL;
        picker.IdFact = NoteId;
        picker.PartnerId = client;
        picker.PartnerName = qClient->dataSet().field(QStringLiteral("NOM")).asString();
        // Each line picked is stored through StoreLine together with the totals, so after the
        // picker closes it is enough to read and compute again; SaveNoteTotals is not needed.
        picker.StoreLine = [this](const DocumentLine &line) { return StoreLine(line); };
        Modal::exec(&picker);
    }
    OpenLines();
    ComputeNoteTotals();
}

void TfrmBL_Glob::btnModifLineClick()
{
    const int n = CurrentLineNumber();
    // The button's state is tested too because a double-click on the grid also leads here, and the
    // grid stays active when the button is off.
    if (n <= 0 || !btnModifLine->isEnabled())
        return;
    CheckWrite();
    DataSet &rows = qDetBL->dataSet();
    const qint64 art = rows.field(QStringLiteral("ID_ART")).asInteger();
    grdBL_Glob->setUpdatesEnabled(false);
    // Turns the grid's painting on again on every way out, exceptions included; without it the
    // grid would stay frozen.
    struct Unfreeze {
        QWidget *w;
        ~Unfreeze() { w->setUpdatesEnabled(true); }
    } unfreeze{grdBL_Glob};
    // The line is rewritten only while it holds what was read here.
    const RowAsRead asRead = LineAsRead(rows);
    // Fuel lines and other articles have separate dialogs. TfrmVcr_P is not given StoreLine, so
    // the totals are stored here after it; TfrmQte is, and its totals are stored with the line.
    if (rows.field(QStringLiteral("TYPE_ART")).asInteger() == ArticleTypeFuel) {
        {
            TfrmVcr_P dlg(this);
            dlg.EditMode = QStringLiteral("E");
            dlg.DocId = NoteId;
            dlg.Kind = DocumentKind::DeliveryNote;
            dlg.ClientId = CurrentClient();
            dlg.LineAmount = rows.field(QStringLiteral("MONTANT")).asAmount();
            dlg.FuelId = art;
            dlg.LineNo = n;
            dlg.AsRead = asRead;
            dlg.Day = Day;
            Modal::exec(&dlg);
        }
        OpenLines();
        ComputeNoteTotals();
        SaveNoteTotals();
    } else {
        // Becomes true only when the dialog stored the line and reports a change, which spares
        // computing the totals again after a plain cancel.
        bool changed = false;
        {
            TfrmQte dlg(this);
            dlg.EditMode = QStringLiteral("E");
            dlg.Kind = DocumentKind::DeliveryNote;
            dlg.LinesDataset = qDetBL;
            dlg.IdFact = NoteId;
            dlg.PartnerId = CurrentClient();
            dlg.PartnerName = qClient->dataSet().field(QStringLiteral("NOM")).asString();
            dlg.IdArt = art;
            dlg.LineNum = n;
            dlg.Qty = rows.field(QStringLiteral("QTE")).asAmount();
            dlg.Price = rows.field(QStringLiteral("P_UNIT")).asAmount();
            dlg.TvaRate = rows.field(QStringLiteral("TVA")).asAmount();
            dlg.Sign = 1;
            dlg.lDesig->setText(QString::number(art) + QStringLiteral(" - ") + rows.field(QStringLiteral("DESIG_ART")).asString());
            dlg.AsRead = asRead;
            changed = dlg.ExecAndStore([this](const DocumentLine &line) { return StoreLine(line); }) && dlg.Changed;
        }
        OpenLines();
        // Refused, the lines read again may hold another station's change: the totals follow them.
        if (changed || DM->LastSaveShowsStored())
            ComputeNoteTotals();
    }
    SelectLine(n);
}

// The line is shown in red while the question is open, then deleted by its number. No current line
// ends it before anything is marked.
void TfrmBL_Glob::btnDelLineClick()
{
    const int n = CurrentLineNumber();
    if (n <= 0)
        return;
    CheckWrite();
    MarkedLine = n;
    grdBL_Glob->viewport()->update();
    // Clears the mark when the method ends, whether the answer was no, the line was deleted or an
    // exception was thrown.
    struct Unmark {
        TfrmBL_Glob *w;
        ~Unmark()
        {
            w->MarkedLine = 0;
            w->grdBL_Glob->viewport()->update();
        }
    } unmark{this};
    // Taken before the question, so the deletion is given the line as the user saw it and not as
    // it may have become while the box was open.
    const RowAsRead asRead = LineAsRead(qDetBL->dataSet());
    if (!Confirm(DeleteLineQuestion))
        return;
    const qint64 id = NoteId;
    const Stamp stamp = ActionStamp();
    // The totals are stored after the deletion and in the same commit, so they are those of the
    // remaining lines.
    DM->WriteAndCommit([id, n, &asRead, &stamp] {
        DeleteDocumentLine(DM->db(), DocumentKind::DeliveryNote, id, n, asRead);
        StoreTotalsAndPayment(DM->db(), stamp, DocumentKind::DeliveryNote, id);
    });
    OpenLines();
    ComputeNoteTotals();
    SelectLine(std::min(n, LineCount));
}

// Moves the current line one number up or down and refuses at either end. It does not look at the
// sort order: the disabled buttons and menu entries do that, so a new caller must test it first.
void TfrmBL_Glob::MoveLine(bool up)
{
    const int n = CurrentLineNumber();
    if (n <= 0 || LineCount <= 1 || (up ? n <= 1 : n >= LineCount))
        return;
    CheckWrite();
    {
        WaitCursor wait;
        grdBL_Glob->setUpdatesEnabled(false);
        const qint64 id = NoteId;
        // Only the order changes, so no totals are stored or computed again.
        DM->WriteAndCommit([id, n, up] { MoveDocumentLine(DM->db(), DocumentKind::DeliveryNote, id, n, up); });
        OpenLines();
        grdBL_Glob->setUpdatesEnabled(true);
    }
    SelectLine(up ? n - 1 : n + 1);
}

void TfrmBL_Glob::btnDecal_UpClick()
{
    MoveLine(true);
}

void TfrmBL_Glob::btnDecal_DownClick()
{
    MoveLine(false);
}

void TfrmBL_Glob::btnPrevDateClick()
{
    // Day changes first, since both the heading and the note are then read from it. The customer
    // stays the same.
    Day = Day.addDays(-1);
    ShowDay();
    LoadCustomerDayNote(CurrentClient(), Day);
}

void TfrmBL_Glob::btnNextDateClick()
{
    Day = Day.addDays(1);
    ShowDay();
    LoadCustomerDayNote(CurrentClient(), Day);
}

// The customer is noted before the list opens, so that the window comes back to the same one after
// the reload.
void TfrmBL_Glob::btnClientsClick()
{
    const qint64 client = CurrentClient();
    {
        TfrmListClient list(this);
        list.SelectedId = client;
        Modal::exec(&list);
    }
    // Customers added or renamed there show at once.
    OpenClients(client);
}

void TfrmBL_Glob::btnArticlesClick()
{
    ShowArticleOfLine(this, qDetBL->dataSet());
}

void TfrmBL_Glob::btnMenuClick()
{
    PopUpUnder(btnMenu, PopMenu);
}

// Goes to the first customer whose name starts with the text. As the names are sorted, MA stops at
// MARTIN before MAURICE. An empty box or a text without a match leaves the current customer alone.
void TfrmBL_Glob::edSearchChange()
{
    const QString text = edSearch->text().trimmed();
    if (text != edSearch->text())
        edSearch->setText(text);
    if (text.isEmpty())
        return;
    DataSet &rows = qClient->dataSet();
    const int keep = rows.recNo();
    for (int r = 0; r < rows.recordCount(); ++r) {
        if (rows.fieldAt(r, QStringLiteral("NOM")).asString().startsWith(text, Qt::CaseSensitive)) {
            // Standing already on the match, nothing moves, so typing further letters of the same
            // name does not read the note again.
            if (r != keep) {
                rows.setRecNo(r);
                qClient->syncViewToCursor();
            }
            return;
        }
    }
}

// Turns a column title into an SQL order and reads the lines again.
void TfrmBL_Glob::grdBL_GlobTitleClick(int column)
{
    if (NoteId <= 0 || column < 0 || column >= qDetBL->columnCount())
        return;
    const QString field = qDetBL->visibleColumn(column).field;
    // The order goes into the statement, so calculated columns need an expression on real ones:
    // the amount sorts by the uncut product, and the designation by type and code, not
    // alphabetically.
    QString order;
    if (field == QLatin1String("NUM") || field == QLatin1String("ID_ART") || field == QLatin1String("QTE")
        || field == QLatin1String("P_UNIT"))
        order = field;
    else if (field == QLatin1String("MONTANT"))
        order = QStringLiteral("QTE * P_UNIT");
    else
        order = QStringLiteral("TYPE_ART, ID_ART");
    // A second click on the same title sorts descending, a third ascending again.
    m_lines.sortBy(order);
    // Keeps the current line by its key and, through UpdateLineCommands, turns the move commands
    // on or off for the new order.
    OpenLines();
}

// Returns true for a key dealt with here and false for one left to others.
bool TfrmBL_Glob::KeyPressed(QKeyEvent *e)
{
    // Masked to these three so that other flags, such as the keypad's, do not make a plain key
    // look modified.
    const auto mods = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    auto runIfEnabled = [](QPushButton *b) {
        if (b->isEnabled())
            b->click();
        // True even when the button is off, so that Ctrl+Up on the first line does not go on to
        // the grid as an ordinary key.
        return true;
    };
    if (mods == Qt::ControlModifier) {
        if (e->key() == Qt::Key_Up)
            return runIfEnabled(btnDecal_Up);
        if (e->key() == Qt::Key_Down)
            return runIfEnabled(btnDecal_Down);
        // Leaves the other Ctrl keys to the menu's shortcuts, such as Ctrl+Delete.
        return false;
    }
    if (mods != Qt::NoModifier)
        return false;
    switch (e->key()) {
    case Qt::Key_F5:
        DeskKeys::RunCalculator();
        return true;
    case Qt::Key_F6:
        DeskKeys::ShowCalendar();
        return true;
    // F3 is taken and does nothing, so it does not reach the other controls.
    case Qt::Key_F3:
        return true;
    // Insert adds an article, not a fuel, so it has no effect until the day's note exists.
    case Qt::Key_Insert:
        return runIfEnabled(btnAddLine);
    default:
        return false;
    }
}
