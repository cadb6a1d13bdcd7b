/*
 * Shows one remittance slip at a time, its header in boxes and its voucher lines in a grid, and
 * lets the user browse, add, change and delete slips and correct their lines. LoadSlip reads the
 * header into m_slip, and ShowCurrentSlip then fills the boxes, reads the lines and returns to
 * browse, so handlers that change slip call the two in that order. EditMode ("B" browse, "I" new,
 * "E" change) and CurrentId (-1 none) decide which commands are enabled. Writes go through
 * RemittanceSlips inside DM->WriteAndCommit, and afterwards the window is refreshed from the
 * database.
 */
#include "station/frmBord.h"
#include "forms/ActionStamp.h"
#include "forms/WriteRights.h"
#include "kernel/Clock.h"

#include "controls/NimraNumEdit.h"
#include "ui/Colors.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "session/LastSave.h"
#include "forms/DeskKeys.h"
#include "rules/Documents.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "forms/StatusPanels.h"
#include "kernel/WaitCursor.h"
#include "forms/Widgets.h"
#include "ui/DataSetModel.h"
#include "kernel/db/Query.h"
#include "forms/frmCalendar.h"
#include "patterns/frmFindFact.h"
#include "patterns/frmQte.h"
#include "patterns/ListWindow.h"
#include "masterdata/frmListFour.h"
#include "ui/WindowLook.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Ends without a condition because LoadSlip appends one on the id and btnFindClick one on the
// number. ShownSlip takes its snapshot from this row, so a column dropped here is also lost to the
// header that Save and Delete receive.
const QString SlipSql = QStringLiteral(
    "SELECT ID_FACT, NOFACT, DFACT, ID_FOUR,        DATE_D, DATE_F, STATUT, MONTANT,        NOFACT_FOUR, DATE_DED, NB FROM FENT_B");
// The voucher kinds of the current schema give the lines their label and order.
const ListStatement SlipLines = {
    QStringLiteral("SELECT ID_FACT, A.ID_TAC,  QTE,        P_UNIT, CTL, LIBELLE,        (QTE * P_UNIT) AS TOT_TAC FROM FDET_B A "
                   "LEFT JOIN T_TAC B ON A.ID_TAC=B.ID_TAC"),
    QStringLiteral("ID_FACT=:ID_FACT"), QStringLiteral("NO_ORD")};
// Shared by the two permission checks, for the slip itself and for its lines.
const QString NotModifiable = QStringLiteral("Le bordereau ne peut pas être modifié !");

// A date box of the slip, refusing a date that cannot be as the slip's check does.
QLineEdit *NewDateText(QWidget *parent, const QString &name, SlipRefusal::Box box)
{
    // The refused text is ignored: the message depends on which box it is, so each date box must
    // be created with its own SlipRefusal::Box.
    QLineEdit *edit = NewDateTextBox(parent, name, [box](const QString &) {
        ShowInfo(RemittanceSlips::DateRefusedMessage(box));
    });
    edit->setFixedWidth(90);
    return edit;
}

// Makes no judgement on the text. What the box yields goes into SlipValues, and CheckHeader or
// CheckDeduction decides whether it is acceptable.
QDate DateOf(const QLineEdit *box)
{
    return StrToDate(box->text().trimmed());
}

} // namespace

// Builds the window and wires it. No slip is read here: that waits for FormShow, when the opener
// has had time to set CurrentId.
TfrmBord::TfrmBord(QWidget *owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmBord"));
    setWindowTitle(QStringLiteral("Bordereaux"));
    resize(780, 580);
    setSizeGripEnabled(true);

    pnlTools = new QWidget(this);
    pnlTools->setObjectName(QStringLiteral("pnlTools"));
    auto *tools = new QHBoxLayout(pnlTools);
    tools->setContentsMargins(4, 4, 4, 4);
    btnPrior = NewButton(pnlTools, QStringLiteral("btnPrior"), QStringLiteral("<<"), QStringLiteral("Bordereau précédent"));
    btnNext = NewButton(pnlTools, QStringLiteral("btnNext"), QStringLiteral(">>"), QStringLiteral("Bordereau suivant"));
    btnNew = NewButton(pnlTools, QStringLiteral("btnNew"), QStringLiteral("Nouveau"), QStringLiteral("Nouveau un bordereau"));
    btnEdit = NewButton(pnlTools, QStringLiteral("btnEdit"), QStringLiteral("Modifier"), QStringLiteral("Modifier les informations"));
    btnDelFact = NewButton(pnlTools, QStringLiteral("btnDelFact"), QStringLiteral("Supprimer"),
                           QStringLiteral("Supprimer le un bordereau"));
    btnSave = NewButton(pnlTools, QStringLiteral("btnSave"), QStringLiteral("Valider"), QStringLiteral("Valider les informations"));
    btnCancel = NewButton(pnlTools, QStringLiteral("btnCancel"), QStringLiteral("Annuler"),
                          QStringLiteral("Annuler les modifications"));
    btnFind = NewButton(pnlTools, QStringLiteral("btnFind"), QStringLiteral("Chercher"), QStringLiteral("Chercher un bordereau"));
    btnMenu = NewButton(pnlTools, QStringLiteral("btnMenu"), QStringLiteral("&Menu..."));
    btnClose = NewButton(pnlTools, QStringLiteral("btnClose"), QStringLiteral("Fermer"), QStringLiteral("Quitter cet écran"));
    for (QPushButton *b : {btnPrior, btnNext, btnNew, btnEdit, btnDelFact, btnSave, btnCancel, btnFind, btnMenu})
        tools->addWidget(b);
    tools->addStretch(1);
    tools->addWidget(btnClose);

    pnlSlip = new QWidget(this);
    pnlSlip->setObjectName(QStringLiteral("pnlSlip"));
    pnlSlip->setAutoFillBackground(true);
    auto *fields = new QGridLayout(pnlSlip);
    fields->setContentsMargins(8, 6, 8, 6);
    fields->setHorizontalSpacing(6);
    edNoFact = new QLineEdit(pnlSlip);
    edNoFact->setObjectName(QStringLiteral("edNoFact"));
    // A generated number has 7 characters; the user types at most 6.
    edNoFact->setMaxLength(7);
    // setText cuts at the maximum length but is not blocked by a validator. A generated number of
    // 7 characters therefore fits in the box, while typing is held to 6. Lowering the maximum to 6
    // would cut generated numbers.
    edNoFact->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(".{0,6}")), edNoFact));
    edNoFact->setFixedWidth(90);
    edDate = NewDateText(pnlSlip, QStringLiteral("edDate"), SlipRefusal::Date);
    btnCalDate = NewButton(pnlSlip, QStringLiteral("btnCalDate"), QStringLiteral("..."));
    edCodeFour = new QLineEdit(pnlSlip);
    edCodeFour->setObjectName(QStringLiteral("edCodeFour"));
    edCodeFour->setReadOnly(true);
    // The box takes no focus, so a refusal about the supplier has to send the focus to btnFindFour
    // instead.
    edCodeFour->setFocusPolicy(Qt::NoFocus);
    edCodeFour->setFixedWidth(90);
    btnFindFour = NewButton(pnlSlip, QStringLiteral("btnFindFour"), QStringLiteral("..."), QStringLiteral("Choisir le fournisseur (F3)"));
    lFour = new QLabel(pnlSlip);
    lFour->setObjectName(QStringLiteral("lFour"));
    lFour->setStyleSheet(QStringLiteral("font-weight: bold; color: navy;"));
    edDateD = NewDateText(pnlSlip, QStringLiteral("edDateD"), SlipRefusal::PeriodStart);
    btnCalDateD = NewButton(pnlSlip, QStringLiteral("btnCalDateD"), QStringLiteral("..."));
    edDateF = NewDateText(pnlSlip, QStringLiteral("edDateF"), SlipRefusal::PeriodEnd);
    btnCalDateF = NewButton(pnlSlip, QStringLiteral("btnCalDateF"), QStringLiteral("..."));
    cmbStatut = new QComboBox(pnlSlip);
    cmbStatut->setObjectName(QStringLiteral("cmbStatut"));
    // The position in this list is the status itself: it is compared with ssDeducted and
    // ssNotDeducted and saved as v.status. Reordering the items or inserting one before them would
    // change the meaning of stored slips.
    cmbStatut->addItems({QStringLiteral("Déduit"), QStringLiteral("Non déduit")});
    edNoFactFour = new QLineEdit(pnlSlip);
    edNoFactFour->setObjectName(QStringLiteral("edNoFactFour"));
    edNoFactFour->setMaxLength(20);
    edDateDed = NewDateText(pnlSlip, QStringLiteral("edDateDed"), SlipRefusal::DeductionDate);
    btnCalDateDed = NewButton(pnlSlip, QStringLiteral("btnCalDateDed"), QStringLiteral("..."));
    edNB = new QLineEdit(pnlSlip);
    edNB->setObjectName(QStringLiteral("edNB"));
    edNB->setMaxLength(100);
    for (QPushButton *b : {btnCalDate, btnFindFour, btnCalDateD, btnCalDateF, btnCalDateDed})
        b->setFixedWidth(28);

    auto dateWithButton = [this](QLineEdit *box, QPushButton *button) {
        auto *row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(box);
        row->addWidget(button);
        row->addStretch(1);
        return row;
    };
    fields->addWidget(NewCaption(pnlSlip, QStringLiteral("lNoFact"), QStringLiteral("No Bord.: ")), 0, 0);
    fields->addWidget(edNoFact, 0, 1);
    fields->addWidget(NewCaption(pnlSlip, QStringLiteral("lDate"), QStringLiteral("Date : ")), 0, 2);
    fields->addLayout(dateWithButton(edDate, btnCalDate), 0, 3);
    fields->addWidget(NewCaption(pnlSlip, QStringLiteral("lCodeFour"), QStringLiteral("Four. : ")), 1, 0);
    auto *supplier = new QHBoxLayout;
    supplier->setSpacing(2);
    supplier->addWidget(edCodeFour);
    supplier->addWidget(btnFindFour);
    supplier->addSpacing(6);
    supplier->addWidget(lFour, 1);
    fields->addLayout(supplier, 1, 1, 1, 5);
    fields->addWidget(NewCaption(pnlSlip, QStringLiteral("lDateD"), QStringLiteral("Période du : ")), 2, 0);
    fields->addLayout(dateWithButton(edDateD, btnCalDateD), 2, 1);
    fields->addWidget(NewCaption(pnlSlip, QStringLiteral("lDateF"), QStringLiteral("Au : ")), 2, 2);
    fields->addLayout(dateWithButton(edDateF, btnCalDateF), 2, 3);
    fields->addWidget(NewCaption(pnlSlip, QStringLiteral("lStatut"), QStringLiteral("S T A T U T")), 3, 0);
    fields->addWidget(cmbStatut, 3, 1);
    fields->addWidget(NewCaption(pnlSlip, QStringLiteral("lNoFactFour"), QStringLiteral("N° Fact. Déduction")), 3, 2);
    fields->addWidget(edNoFactFour, 3, 3);
    fields->addWidget(NewCaption(pnlSlip, QStringLiteral("lDateDed"), QStringLiteral("Date de Déduction")), 3, 4);
    fields->addLayout(dateWithButton(edDateDed, btnCalDateDed), 3, 5);
    fields->addWidget(NewCaption(pnlSlip, QStringLiteral("lNB"), QStringLiteral("N.B : ")), 4, 0);
    fields->addWidget(edNB, 4, 1, 1, 5);
    fields->setColumnStretch(5, 1);

    pnlTotal = new QWidget(this);
    pnlTotal->setObjectName(QStringLiteral("pnlTotal"));
    pnlTotal->setStyleSheet(QStringLiteral("#pnlTotal { background: black; }"));
    pnlTotal->setAttribute(Qt::WA_StyledBackground, true);
    auto *totalRow = new QHBoxLayout(pnlTotal);
    totalRow->setContentsMargins(8, 4, 8, 4);
    btnModifLine = NewButton(pnlTotal, QStringLiteral("btnModifLine"), QStringLiteral("Modifier la ligne"),
                             QStringLiteral("Modifier la ligne du détail"));
    btnDelLine = NewButton(pnlTotal, QStringLiteral("btnDelLine"), QStringLiteral("Supprimer la ligne"),
                           QStringLiteral("Supprimer une ligne du bordereau"));
    auto *totalCaption = NewCaption(pnlTotal, QStringLiteral("lTotalCaption"), QStringLiteral("T O T A L  :"));
    totalCaption->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    lTotal = NewFigureLabel(pnlTotal, QStringLiteral("lTotal"), WidestAmountText(AmountDigits));
    QFont big = lTotal->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    lTotal->setFont(big);
    totalRow->addWidget(btnModifLine);
    totalRow->addWidget(btnDelLine);
    totalRow->addStretch(1);
    totalRow->addWidget(totalCaption);
    totalRow->addWidget(lTotal);

    grdLines = new QTableView(this);
    grdLines->setObjectName(QStringLiteral("grdLines"));
    grdLines->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLines->setSelectionMode(QAbstractItemView::SingleSelection);
    grdLines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLines->verticalHeader()->hide();
    grdLines->horizontalHeader()->setStretchLastSection(true);
    Lines = new DataSetModel(this);
    // The field names must match those SlipLines selects, TOT_TAC being its computed alias. The
    // same names go to sortBy when a title is clicked, so a column whose field the statement lacks
    // could be neither shown nor sorted.
    Lines->setColumns({GridColumn(QStringLiteral("LIBELLE"), QStringLiteral("Désignation"), 300),
                       WholeNumberColumn(QStringLiteral("QTE"), QStringLiteral("Quantité"), 90, ColumnDigits::Quantity),
                       AmountColumn(QStringLiteral("P_UNIT"), QStringLiteral("Px Unit. "), 120),
                       // The engine's product of the two columns holds 13 whole digits at most.
                       AmountColumn(QStringLiteral("TOT_TAC"), QStringLiteral("Total "), 150)});
    grdLines->setModel(Lines);
    Lines->attachView(grdLines);

    PopMenu = new QMenu(this);
    PopMenu->setObjectName(QStringLiteral("PopMenu"));
    mnEdit = NewMenuItem(PopMenu, QStringLiteral("mnEdit"), QStringLiteral("Modifier"));
    mnDelete = NewMenuItem(PopMenu, QStringLiteral("mnDelete"), QStringLiteral("Supprimer"));
    mnCancel = NewMenuItem(PopMenu, QStringLiteral("mnCancel"), QStringLiteral("Annuler les modifications"));
    PopMenu->addSeparator();
    mnModifLine = NewMenuItem(PopMenu, QStringLiteral("mnModifLine"), QStringLiteral("Modifier la ligne"));
    mnDelLine = NewMenuItem(PopMenu, QStringLiteral("mnDelLine"), QStringLiteral("Supprimer la ligne"));
    PopMenu->addSeparator();
    mnClose = NewMenuItem(PopMenu, QStringLiteral("mnClose"), QStringLiteral("&Fermer"), QKeySequence(Qt::CTRL | Qt::Key_F4));
    AttachPopupMenu(this, PopMenu);

    StatusBar = new TStatusPanels(this, {120, 60, 90, 110, 60});

    StackPanels(this, {pnlTools, pnlSlip, pnlTotal, grdLines, StatusBar}, grdLines);

    connect(btnPrior, &QPushButton::clicked, this, Command(this, &TfrmBord::btnPriorClick));
    connect(btnNext, &QPushButton::clicked, this, Command(this, &TfrmBord::btnNextClick));
    connect(btnNew, &QPushButton::clicked, this, Command(this, &TfrmBord::btnNewClick));
    connect(btnEdit, &QPushButton::clicked, this, Command(this, &TfrmBord::btnEditClick));
    connect(btnDelFact, &QPushButton::clicked, this, Command(this, &TfrmBord::btnDelFactClick));
    // btnSaveClick returns a bool, which Behaviour->save uses; a click has no use for it, so the
    // lambda drops it.
    connect(btnSave, &QPushButton::clicked, this, Command([this] { btnSaveClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, Command(this, &TfrmBord::btnCancelClick));
    connect(btnFind, &QPushButton::clicked, this, Command(this, &TfrmBord::btnFindClick));
    connect(btnMenu, &QPushButton::clicked, this, Command(this, &TfrmBord::btnMenuClick));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(btnFindFour, &QPushButton::clicked, this, Command(this, &TfrmBord::btnFindFourClick));
    connect(btnModifLine, &QPushButton::clicked, this, Command(this, &TfrmBord::btnModifLineClick));
    connect(btnDelLine, &QPushButton::clicked, this, Command(this, &TfrmBord::btnDelLineClick));
    connect(mnEdit, &QAction::triggered, this, Command(this, &TfrmBord::btnEditClick));
    connect(mnDelete, &QAction::triggered, this, Command(this, &TfrmBord::btnDelFactClick));
    connect(mnCancel, &QAction::triggered, this, Command(this, &TfrmBord::btnCancelClick));
    connect(mnModifLine, &QAction::triggered, this, Command(this, &TfrmBord::btnModifLineClick));
    connect(mnDelLine, &QAction::triggered, this, Command(this, &TfrmBord::btnDelLineClick));
    connect(mnClose, &QAction::triggered, this, &QDialog::close);
    // Each calendar button is paired with the box it fills. The capture is written box = box
    // because a structured binding cannot be captured by its plain name before C++20.
    const std::pair<QPushButton *, QLineEdit *> calendars[] = {
        {btnCalDate, edDate}, {btnCalDateD, edDateD}, {btnCalDateF, edDateF}, {btnCalDateDed, edDateDed}};
    for (const auto &[button, box] : calendars)
        connect(button, &QPushButton::clicked, this, Command([this, box = box] { PickDate(box); }));
    // The filter installed here opens the calendar when one of these boxes is double-clicked, as
    // its "..." button does.
    for (QLineEdit *box : {edDate, edDateD, edDateF})
        box->installEventFilter(this);
    // The signal also fires when code changes the index, which is why ShowCurrentSlip and
    // btnNewClick block it while they fill the boxes.
    connect(cmbStatut, &QComboBox::currentIndexChanged, this, Command(this, &TfrmBord::cmbStatutChange));
    // Clicking a title sorts the lines by that column. The lines are read again in the new order
    // and the grid stays on the same line, since the current key is taken before the old rows are
    // replaced. The order lasts until OpenLines runs, which puts back NO_ORD.
    connect(grdLines->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section < 0 || section >= Lines->columnCount() || !Lines->dataSet().isOpen())
            return;
        const QString field = Lines->visibleColumn(section).field;
        RunCommand([&] {
            if (m_lines.select.isEmpty())
                m_lines = SlipLines;
            m_lines.sortBy(field);
            ReadLines(Lines->currentKey());
        });
    });

    // Behaviour is given the address of EditMode, not a copy, so handlers change the mode by
    // assigning the member and need not announce it.
    Behaviour->bindEditMode(&EditMode);
    Behaviour->enterMovesFocus = true;
    Behaviour->save = [this] { return btnSaveClick(); };
    Behaviour->cancelEdit = [this] { btnCancelClick(); };
    Behaviour->shortCut = [this](QKeyEvent *e) { return KeyPressed(e); };
    Behaviour->formShow = [this] { FormShow(); };
    Behaviour->updateCommands = [this] { UpdateSlipCommands(); };
    // The slip and its lines are closed with the window. HasSlip tests isOpen first, so it answers
    // false afterwards instead of looking into a closed set.
    Behaviour->formClose = [this] {
        SaveFormPosition(this);
        m_slip.close();
        Lines->dataSet().close();
    };
}

TfrmBord::~TfrmBord() = default;

// Tells whether the last LoadSlip or search found a row. It looks at m_slip and not at CurrentId,
// which is stale between LoadSlip and ShowCurrentSlip.
bool TfrmBord::HasSlip() const
{
    return m_slip.isOpen() && !m_slip.isEmpty();
}

// Any mode other than "I" or "E" counts as browse, including the empty string before the first
// slip is shown.
bool TfrmBord::Editing() const
{
    return EditMode == QLatin1String("I") || EditMode == QLatin1String("E");
}

// Maps the function keys to the buttons, so a key obeys the same enabling rules as a click. Keys
// pressed with Ctrl, Alt or Shift are left alone.
bool TfrmBord::KeyPressed(QKeyEvent *e)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
        return false;
    // Answers true even when the button is disabled, so the key is taken and does nothing. F3
    // while browsing is an example: btnFindFour sits in the locked panel and is therefore
    // disabled.
    auto runIfEnabled = [](QPushButton *b) {
        if (b->isEnabled() && b->isVisible())
            b->click();
        return true;
    };
    switch (e->key()) {
    case Qt::Key_F3:
        return runIfEnabled(btnFindFour);
    case Qt::Key_F5:
        DeskKeys::RunCalculator();
        return true;
    case Qt::Key_F6:
        DeskKeys::ShowCalendar();
        return true;
    case Qt::Key_F7:
        return runIfEnabled(btnNew);
    case Qt::Key_F8:
        return runIfEnabled(btnSave);
    case Qt::Key_F9:
        return runIfEnabled(btnCancel);
    default:
        return false;
    }
}

// A double click on an enabled date box opens the calendar and is consumed, so the box does not
// also treat it as a word selection. Everything else goes on to the base form, whose own filtering
// must keep working.
bool TfrmBord::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonDblClick) {
        auto *box = qobject_cast<QLineEdit *>(o);
        if (box && box->isEnabled()) {
            RunCommand([&] { PickDate(box); });
            return true;
        }
    }
    return TBaseForm::eventFilter(o, e);
}

// Both the calendar buttons and the double click end here. The enabled test keeps a locked box
// from being filled.
void TfrmBord::PickDate(QLineEdit *box)
{
    if (box->isEnabled())
        TfrmCalendar::PickInto(box, this);
}

// Shows the slip in CurrentId. When that id finds no row, the neighbour in direction "P" of the
// number box's text is tried, and if there is none either, ShowCurrentSlip presents an empty
// window with CurrentId at -1. The write right is read before that, ahead of the commands being
// enabled.
void TfrmBord::FormShow()
{
    RestoreFormPosition(this);
    WriteAllowed = HasWriteRight(QStringLiteral("mnListBord"));
    StatusBar->setPanel(0, CurrentUserName);
    StatusBar->setPanel(1, QString::number(ExerciseYear));
    StatusBar->setPanel(2, DateToStr(Today()));
    StatusBar->setPanel(3, QStringLiteral("Nbre Articles "));
    LoadSlip(CurrentId);
    if (!HasSlip()) {
        const int previous = RemittanceSlips(DM->db()).Neighbour(edNoFact->text(), QStringLiteral("P"));
        if (previous > 0)
            LoadSlip(previous);
    }
    ShowCurrentSlip();
}

// The header as it was read, not as it now stands in the boxes: typing does not touch m_slip. Save
// and Delete receive it with the change, so it must be taken before LoadSlip replaces m_slip.
RowAsRead TfrmBord::ShownSlip() const
{
    return RowAsRead::of(m_slip, RemittanceSlips::HeaderColumns());
}

// Replaces m_slip and nothing else: boxes, CurrentId and lines keep their old content until
// ShowCurrentSlip. An id without a row is no error; it leaves m_slip empty and HasSlip false.
void TfrmBord::LoadSlip(qint64 id)
{
    Query q(DM->db(), SlipSql + QStringLiteral(" WHERE ID_FACT=:ID_FACT"));
    q.setParam(QStringLiteral("ID_FACT"), id);
    m_slip = q.open();
    m_slip.first();
}

// Brings the whole window in line with m_slip and ends in browse mode, whatever mode it was in.
// Text typed but not saved is overwritten, so btnSaveClick avoids this call when the user must be
// able to try again.
void TfrmBord::ShowCurrentSlip()
{
    // A proposed number has a meaning only while a slip is being added.
    m_proposedNumber.clear();
    {
        WaitCursor wait;
        LineCount = 0;
        // The same slip read again stands on the line it stood on.
        const RowKey shown = Lines->currentKey();
        // The grid is emptied once its current key has been taken; the other way round there would
        // be no line to return to. The key includes ID_FACT, so the line of one slip is not
        // mistaken for the same voucher kind in another.
        Lines->setDataSet(DataSet());
        // EditMode still holds the old mode here, so cmbStatutChange would colour the boxes for
        // the wrong one. It runs later through EnableSlipPanel, once the mode is "B".
        const QSignalBlocker block(cmbStatut);
        if (!HasSlip()) {
            // With -1, UpdateSlipCommands turns off everything that needs a slip, while new, find
            // and the two arrows stay within reach.
            CurrentId = -1;
            Total = Amount();
            for (QLineEdit *box : {edNoFact, edDate, edCodeFour, edDateD, edDateF, edNoFactFour, edDateDed, edNB})
                box->clear();
            lFour->clear();
            cmbStatut->setCurrentIndex(ssNotDeducted);
        } else {
            // Set before OpenLines further down, because ReadLines binds CurrentId to choose the
            // lines.
            CurrentId = m_slip.field(QStringLiteral("ID_FACT")).asInteger();
            Total = m_slip.field(QStringLiteral("MONTANT")).asAmount();
            edNoFact->setText(m_slip.field(QStringLiteral("NOFACT")).asString().trimmed());
            edDate->setText(m_slip.field(QStringLiteral("DFACT")).asString());
            const qint64 supplier = m_slip.field(QStringLiteral("ID_FOUR")).asInteger();
            edCodeFour->setText(QString::number(supplier));
            Query four(DM->db(), QStringLiteral("SELECT NOM, ADR FROM FFR WHERE ID_FOUR=:ID_FOUR"));
            four.setParam(QStringLiteral("ID_FOUR"), supplier);
            const DataSet s = four.open();
            // A supplier that no longer has a row gives an empty label, not a lone " - ".
            lFour->setText(s.isEmpty() ? QString()
                                       : s.field(QStringLiteral("NOM")).asString().trimmed() + QStringLiteral(" - ")
                                             + s.field(QStringLiteral("ADR")).asString().trimmed());
            edDateD->setText(m_slip.field(QStringLiteral("DATE_D")).asString());
            edDateF->setText(m_slip.field(QStringLiteral("DATE_F")).asString());
            edNB->setText(m_slip.field(QStringLiteral("NB")).asString().trimmed());
            const int status = int(m_slip.field(QStringLiteral("STATUT")).asInteger());
            // Any other stored value selects nothing. The index -1 is then shown as not deducted,
            // with a red total, and is passed to the checks as the status if the slip is saved
            // without choosing one.
            cmbStatut->setCurrentIndex(status == ssDeducted || status == ssNotDeducted ? status : -1);
            edNoFactFour->setText(m_slip.field(QStringLiteral("NOFACT_FOUR")).asString().trimmed());
            edDateDed->setText(m_slip.field(QStringLiteral("DATE_DED")).asString());
            OpenLines(shown);
        }
    }
    StatusBar->setPanel(4, QString::number(LineCount));
    // Browse mode has to be set before the next calls: EnableSlipPanel, through cmbStatutChange,
    // and UpdateSlipCommands both ask Editing().
    EditMode = QStringLiteral("B");
    EnableSlipPanel(false);
    ShowTotal();
    UpdateSlipCommands();
}

// Reads the lines again after a change to one of them, keeping the grid on its current line by
// key.
void TfrmBord::OpenLines()
{
    OpenLines(Lines->currentKey());
}

// Goes back to the default order, reads the lines of CurrentId and renews the count.
// UpdateSlipCommands relies on LineCount, so call it after this and not before.
void TfrmBord::OpenLines(const RowKey &standOn)
{
    m_lines = SlipLines;
    ReadLines(standOn);
    LineCount = Lines->dataSet().recordCount();
    StatusBar->setPanel(4, QString::number(LineCount));
}

// Reads the lines in whatever order m_lines holds. The title click calls it directly, since
// sorting must keep the chosen order and cannot alter the count.
void TfrmBord::ReadLines(const RowKey &standOn)
{
    Query q(DM->db(), m_lines.text());
    q.setParam(QStringLiteral("ID_FACT"), CurrentId);
    DataSet lines = q.open();
    // Slip and voucher kind together identify a line, which is also how ChangeLine and DeleteLine
    // are told which one to touch. The key is declared before the set is moved into the model, as
    // standOn is looked up by it.
    lines.setKeyFields(QStringLiteral("ID_FACT;ID_TAC"));
    Lines->setDataSet(std::move(lines), standOn);
}

void TfrmBord::ShowTotal()
{
    lTotal->setText(FormatAmount(Total).trimmed());
}

// Browsing and editing exclude each other: while a slip is edited, only save and cancel remain of
// the tool buttons handled here. A browsed slip with no lines can be changed and deleted, but its
// two line buttons are off. Run it after each change of EditMode, CurrentId or LineCount.
void TfrmBord::UpdateSlipCommands()
{
    const bool browse = !Editing();
    const bool may = Behaviour->mayWrite();
    const bool slip = browse && CurrentId > 0;
    const bool lines = slip && LineCount > 0;
    btnPrior->setEnabled(browse);
    btnNext->setEnabled(browse);
    btnNew->setEnabled(may && browse);
    btnFind->setEnabled(browse);
    btnEdit->setEnabled(may && slip);
    btnDelFact->setEnabled(may && slip);
    btnModifLine->setEnabled(may && lines);
    btnDelLine->setEnabled(may && lines);
    btnSave->setEnabled(may && !browse);
    btnCancel->setEnabled(may && !browse);
    // The menu items copy their buttons, so this part must follow the button rules above.
    mnEdit->setEnabled(btnEdit->isEnabled());
    mnDelete->setEnabled(btnDelFact->isEnabled());
    mnCancel->setEnabled(btnCancel->isEnabled());
    mnModifLine->setEnabled(btnModifLine->isEnabled());
    mnDelLine->setEnabled(btnDelLine->isEnabled());
}

// Opens or locks the header boxes. The steps go from general to particular: the whole panel is
// coloured, then the supplier's code, then the deduction boxes according to the status. In another
// order the general colouring would undo the exceptions.
void TfrmBord::EnableSlipPanel(bool on)
{
    // Locking the panel rather than each field keeps the texts readable in browse.
    pnlSlip->setEnabled(on);
    ColorEditControls(pnlSlip, on);
    // The supplier's code is only ever chosen, never typed.
    SetControlColor(edCodeFour, TColorToQColor(clSilver));
    cmbStatutChange();
}

// The deduction's invoice number and date can be filled only for a deducted slip. The total is
// green when deducted and red otherwise, in browse as well as in edit, and an index of -1 counts
// as not deducted.
void TfrmBord::cmbStatutChange()
{
    const bool deducted = cmbStatut->currentIndex() == ssDeducted;
    // The element type is spelled out because the list mixes line edits and a button, from which
    // the compiler cannot deduce a common type. Enabling a box here has no visible effect while
    // the panel around it is locked.
    for (QWidget *w : std::initializer_list<QWidget *>{edNoFactFour, edDateDed, btnCalDateDed})
        w->setEnabled(deducted);
    if (Editing())
        for (QLineEdit *box : {edNoFactFour, edDateDed})
            SetControlColor(box, TColorToQColor(deducted ? clWindow : clSilver));
    lTotal->setStyleSheet(deducted ? QStringLiteral("color: rgb(0, 255, 0);") : QStringLiteral("color: red;"));
}

void TfrmBord::btnMenuClick()
{
    PopUpUnder(btnMenu, PopMenu);
}

// The neighbour is sought from the number in the box, not from the id. This holds because the
// button is off during editing, so the box shows a stored number or nothing. A result of 0 or less
// means there is none, and the window stays as it is.
void TfrmBord::btnPriorClick()
{
    const int id = RemittanceSlips(DM->db()).Neighbour(edNoFact->text().trimmed(), QStringLiteral("P"));
    if (id > 0) {
        LoadSlip(id);
        ShowCurrentSlip();
    }
}

void TfrmBord::btnNextClick()
{
    const int id = RemittanceSlips(DM->db()).Neighbour(edNoFact->text().trimmed(), QStringLiteral("N"));
    if (id > 0) {
        LoadSlip(id);
        ShowCurrentSlip();
    }
}

// Looks for exactly the number returned by the dialog; an empty one changes nothing.
void TfrmBord::btnFindClick()
{
    const QString number = TfrmFindFact::AskNumber(this, QStringLiteral("Chercher un borderau ..."));
    if (number.isEmpty())
        return;
    // The search overwrites m_slip even when it finds nothing, so the slip on display has to be
    // read again by its id.
    const qint64 before = CurrentId;
    Query q(DM->db(), SlipSql + QStringLiteral(" WHERE ") + QStringLiteral(" (NOFACT=:NOFACT) "));
    q.setParam(QStringLiteral("NOFACT"), number);
    m_slip = q.open();
    m_slip.first();
    if (m_slip.isEmpty()) {
        ShowInfo(QStringLiteral("Bordereau introuvable ou non accessible !"));
        LoadSlip(before);
    }
    ShowCurrentSlip();
}

// The picker opens on the present supplier, or on -1 when the box is empty, since toLongLong then
// reports failure. Only an accepted choice with a positive id is taken over, and it goes no
// further than the boxes until the slip is saved.
void TfrmBord::btnFindFourClick()
{
    TfrmListFour picker(this);
    bool number = false;
    const qint64 code = edCodeFour->text().trimmed().toLongLong(&number);
    picker.SelectedId = number ? code : -1;
    picker.PickerMode = true;
    if (Modal::exec(&picker) != QDialog::Accepted || picker.SelectedId <= 0)
        return;
    edCodeFour->setText(QString::number(picker.SelectedId));
    lFour->setText(picker.SelectedLabel.trimmed());
}

// Returns nothing, and its callers go straight on to the change. They rely on DenyWrite and Abort
// to leave the handler, so this must be the first call in it.
void TfrmBord::CheckSlipChange()
{
    if (!WriteAllowed)
        DenyWrite();
    if (!CanModifyDocuments) {
        ShowInfo(NotModifiable);
        Abort();
    }
}

// Correcting a line, and not just deleting one, requires the right to delete documents on top of
// the right to modify them.
void TfrmBord::CheckLineChange()
{
    CheckSlipChange();
    if (!CanDeleteDocuments) {
        ShowInfo(NotModifiable);
        Abort();
    }
}

// Prepares an empty slip in mode "I". It asks for the write right alone, not for the right to
// modify existing documents.
void TfrmBord::btnNewClick()
{
    if (!WriteAllowed)
        DenyWrite();
    EditMode = QStringLiteral("I");
    Lines->setDataSet(DataSet());
    LineCount = 0;
    StatusBar->setPanel(4, QStringLiteral("0"));
    // The slip shown before is forgotten, so cancelling the new one leads to an empty window and
    // not back to it.
    CurrentId = -1;
    m_slip = DataSet();
    Total = Amount();
    ShowTotal();
    // Remembered so that btnSaveClick can tell a number left as proposed from one the user chose.
    m_proposedNumber = RemittanceSlips(DM->db()).NextNumber();
    edNoFact->setText(m_proposedNumber);
    edDate->setText(DateToStr(Today()));
    for (QLineEdit *box : {edCodeFour, edDateD, edDateF, edNB, edNoFactFour, edDateDed})
        box->clear();
    lFour->clear();
    {
        const QSignalBlocker block(cmbStatut);
        cmbStatut->setCurrentIndex(ssNotDeducted);
    }
    // Comes after EditMode was set, as the colours of the deduction boxes depend on it, and after
    // the blocked status change, whose effects it applies.
    EnableSlipPanel(true);
    UpdateSlipCommands();
    // The supplier is asked for at once. Closing the picker without a choice leaves the box empty
    // and the new slip still in edit.
    btnFindFourClick();
    edDate->setFocus();
}

// Opens the shown slip for change without reading it again, so the header later given to Save is
// the one the user had before them.
void TfrmBord::btnEditClick()
{
    CheckSlipChange();
    if (CurrentId <= 0)
        return;
    EditMode = QStringLiteral("E");
    EnableSlipPanel(true);
    UpdateSlipCommands();
    edDate->setFocus();
}

// Drops what was typed by reading the stored slip again. For a slip being added, CurrentId is -1
// and the window ends up empty.
void TfrmBord::btnCancelClick()
{
    LoadSlip(CurrentId);
    ShowCurrentSlip();
}

// Answers false so that a caller can show the message, place the focus and give up in a single
// return.
bool TfrmBord::Refuse(const QString &message, QWidget *field)
{
    ShowInfo(message);
    if (field)
        field->setFocus();
    return false;
}

// Checks the boxes, asks for confirmation and stores the slip. True means it was stored. A refused
// check or a "no" leaves the window in edit with the text kept, so the user can correct it.
bool TfrmBord::btnSaveClick()
{
    if (!Editing())
        return false;
    RemittanceSlips slips(DM->db());
    SlipValues v;
    v.id = CurrentId;
    const QString typed = edNoFact->text().trimmed();
    // The padded number is written back to the box, so the user sees what will be stored. An empty
    // number is left empty for CheckHeader to judge.
    if (!typed.isEmpty()) {
        v.number = PaddedSlipNumber(typed);
        edNoFact->setText(v.number);
    }
    // Compared after padding, and true only for a new slip. A user who types the proposed number
    // again is thus treated like one who left it alone.
    v.proposedNumber = EditMode == QLatin1String("I") && v.number == m_proposedNumber;
    v.date = DateOf(edDate);
    v.start = DateOf(edDateD);
    v.end = DateOf(edDateF);
    bool isCode = false;
    const qint64 supplier = edCodeFour->text().trimmed().toLongLong(&isCode);
    v.supplierId = isCode ? supplier : -1;
    v.status = cmbStatut->currentIndex();
    try {
        slips.CheckHeader(v);
        // A clash between the order of numbers and the order of dates is a warning and not a
        // refusal: the user may go on. Answering no returns to the number box with nothing saved.
        if (const std::optional<SlipOutOfOrder> later = slips.NumberedBeforeButLater(v.number, v.date)) {
            const QString message = QStringLiteral("Incompatibilité entre le No de bordereau et sa Date !\r\rBordereau actuel No : ")
                                    + v.number + QStringLiteral(", Daté du : ") + DateToStr(v.date) + QStringLiteral("\r")
                                    + QStringLiteral("Bordereau existant No : ") + later->number
                                    + QStringLiteral(",  Daté du : ") + DateToStr(later->date) + QStringLiteral("\r")
                                    + QStringLiteral("Continuer ?");
            if (ShowMessageBox(message, mtConfirmation, mbYes | mbNo) != mrYes) {
                edNoFact->setFocus();
                return false;
            }
        }
        v.deducted = DateOf(edDateDed);
        slips.CheckDeduction(v);
    } catch (const SlipRefusal &refusal) {
        // The refusal's box is used directly as an index, so this order must follow
        // SlipRefusal::Box. A value added there without an entry here would read past the array.
        QWidget *const boxes[] = {edNoFact, edDate, edDateD, edDateF, btnFindFour, cmbStatut, edDateDed};
        return Refuse(refusal.message, boxes[refusal.box]);
    }
    // A slip not deducted keeps no deduction.
    if (v.status == ssNotDeducted) {
        edNoFactFour->clear();
        edDateDed->clear();
    }
    // Read once the boxes have been cleared, so that a slip not deducted passes on an empty
    // invoice number.
    v.deductionInvoice = edNoFactFour->text().trimmed();
    v.note = edNB->text();
    if (!Confirm(QStringLiteral("Enregistrer le bordereau ?")))
        return false;

    SetFrenchFormats();
    const bool insert = EditMode == QLatin1String("I");
    qint64 id = CurrentId;
    bool stored = false;
    {
        WaitCursor wait;
        const Stamp stamp = ActionStamp();
        // The header and its lines are one save: a failure leaves neither.
        stored = DM->WriteAndCommit([&] {
            // A new slip has no row read earlier, hence the empty RowAsRead. When Save generates a
            // number, the callback puts it in both the box and m_proposedNumber; if the slip stays
            // in edit, the next attempt still recognises it as proposed.
            id = slips.Save(stamp, v, insert, insert ? RowAsRead() : ShownSlip(), [this](const QString &generated) {
                m_proposedNumber = generated;
                edNoFact->setText(generated);
            });
        }, AfterRefusal::StoredUnlessHeld);
    }
    if (stored) {
        CurrentId = id;
        Changed = true;
    } else if (!DM->LastSaveShowsStored() && LastSaveMetRowInUse(*DM)) {
        // Another station was saving the same slip: what was typed stays, in edit, to be
        // saved again once it is done.
        return false;
    }
    // Reached after a success and after a refusal other than a row in use: either way the window
    // shows what the database holds. A new slip that was not stored still has CurrentId at -1, so
    // its text is cleared.
    LoadSlip(CurrentId);
    ShowCurrentSlip();
    return stored;
}

// Deletes the whole slip after two separate confirmations; a "no" to either leaves everything
// untouched.
void TfrmBord::btnDelFactClick()
{
    CheckSlipChange();
    if (CurrentId <= 0)
        return;
    if (ShowMessageBox(QStringLiteral("Etes-vous sûr de vouloir supprimer ce bordereau ?"), mtWarning, mbYes | mbNo) != mrYes)
        return;
    if (ShowMessageBox(QStringLiteral("Confirmer la suppression définitive de ce bordereau ?"), mtConfirmation, mbYes | mbNo)
        != mrYes)
        return;
    const qint64 id = CurrentId;
    {
        WaitCursor wait;
        // The header snapshot is captured when the lambda is created, before any database work
        // starts.
        if (DM->WriteAndCommit([id, asRead = ShownSlip()] { RemittanceSlips(DM->db()).Delete(id, asRead); }))
            Changed = true;
    }
    // Asking for the same id serves both outcomes: after a deletion no row is found and the window
    // empties, and after a failure the slip is shown again.
    LoadSlip(id);
    ShowCurrentSlip();
}

// Changes the count and unit price of the current line through the quantity dialog. The line's
// kind and its values as read are copied first, because the rows are replaced before the method is
// done.
void TfrmBord::btnModifLineClick()
{
    CheckLineChange();
    if (CurrentId <= 0 || Lines->dataSet().isEmpty())
        return;
    DataSet &lines = Lines->dataSet();
    const qint64 kind = lines.field(QStringLiteral("ID_TAC")).asInteger();
    const RowAsRead lineAsRead = RowAsRead::of(lines, RemittanceSlips::LineColumns());
    grdLines->setUpdatesEnabled(false);
    struct Unfreeze {
        TfrmBord *w;
        qint64 kind;
        // Runs on each way out from here on, whether cancelled, stored or failed. It is declared
        // before the dialog, so the dialog, which holds a pointer to Lines, is destroyed before
        // the rows are read again.
        ~Unfreeze()
        {
            // The rows are read through RunCommand because this is a destructor, where an escaping
            // exception would end the program. OpenLines restores the default order, so the line
            // is then sought by its kind.
            RunCommand([this] {
                w->OpenLines();
                if (w->Lines->dataSet().locate(QStringLiteral("ID_TAC"), kind))
                    w->Lines->syncViewToCursor();
            });
            w->grdLines->setUpdatesEnabled(true);
            w->UpdateSlipCommands();
        }
    } unfreeze{this, kind};

    // The dialog is set up for a slip line, which has a count and a price but no VAT; the VAT
    // controls are therefore disabled.
    TfrmQte dlg(this);
    dlg.EditMode = QStringLiteral("E");
    dlg.SlipLine = true;
    dlg.LinesDataset = Lines;
    dlg.IdFact = -1;
    dlg.LineNum = -1;
    dlg.IdArt = -1;
    dlg.TvaRate = Amount();
    dlg.PartnerName = lFour->text();
    dlg.lDesig->setText(lines.field(QStringLiteral("LIBELLE")).asString().trimmed());
    dlg.Qty = lines.field(QStringLiteral("QTE")).asAmount();
    dlg.Price = lines.field(QStringLiteral("P_UNIT")).asAmount();
    dlg.lTva->setEnabled(false);
    dlg.edTVA->setEnabled(false);
    // The count is taken back with AsInteger, so decimals must not be typed.
    dlg.edQte->setDecimals(0);
    dlg.lQte->setText(QStringLiteral("Nombre"));
    // Only OK keeps what was typed: Esc and "Annuler" leave the line as it was.
    if (Modal::exec(&dlg) != QDialog::Accepted || !dlg.Changed)
        return;
    const qint64 count = dlg.edQte->AsInteger();
    const Amount price = dlg.edPU->AsCurrency();
    const qint64 id = CurrentId;
    WaitCursor wait;
    DM->WriteAndCommit([&] { Total = RemittanceSlips(DM->db()).ChangeLine(id, kind, count, price, lineAsRead); });
    // Total may hold the result of a write that was not kept, so the stored MONTANT takes its
    // place. Reading the header again also renews m_slip, from which the next save or deletion
    // takes its snapshot.
    LoadSlip(id);
    if (HasSlip())
        Total = m_slip.field(QStringLiteral("MONTANT")).asAmount();
    ShowTotal();
}

// Removes the current line after one confirmation. The outcome of the write is not tested: header,
// total and lines are read again, so the window follows the database whether or not the line went.
void TfrmBord::btnDelLineClick()
{
    CheckLineChange();
    if (CurrentId <= 0 || Lines->dataSet().isEmpty())
        return;
    if (!Confirm(QStringLiteral("Etes-vous sûr de vouloir supprimer cette ligne ?")))
        return;
    const qint64 id = CurrentId;
    // Kind and snapshot are both taken from the grid's current row before the write, while that
    // row is still the one the user confirmed.
    const qint64 kind = Lines->dataSet().field(QStringLiteral("ID_TAC")).asInteger();
    const RowAsRead lineAsRead = RowAsRead::of(Lines->dataSet(), RemittanceSlips::LineColumns());
    {
        WaitCursor wait;
        DM->WriteAndCommit([&] { RemittanceSlips(DM->db()).DeleteLine(id, kind, lineAsRead); });
    }
    LoadSlip(id);
    if (HasSlip())
        Total = m_slip.field(QStringLiteral("MONTANT")).asAmount();
    ShowTotal();
    // Must precede UpdateSlipCommands: deleting the last line brings LineCount from 1 to 0, and
    // that is what turns the two line buttons off.
    OpenLines();
    UpdateSlipCommands();
}
