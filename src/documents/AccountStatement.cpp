/*
 * Builds, shows and prints a partner's account statement in one window class, with two constant
 * tables supplying what differs between customers and suppliers. Windows are made through a
 * registry keyed by menu command, so callers need not know the concrete class. A partner and a
 * period go in, BuildStatement turns them into in-memory rows and totals, ShowStatement puts these
 * in the grid and the footer, and PreviewPrint hands the same grid rows to the report. Changing
 * the partner clears the built statement, and printing builds one first when there is none. The
 * totals live in a state object shared by the windows of one side.
 */
#include "documents/AccountStatement.h"
#include "forms/WriteRights.h"
#include "ui/FigureColumns.h"
#include "kernel/Clock.h"

#include "ui/Command.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "kernel/IniFile.h"
#include "ui/Messages.h"
#include "forms/StatusPanels.h"
#include "kernel/WaitCursor.h"
#include "forms/Widgets.h"
#include "ui/DataSetModel.h"
#include "kernel/db/Query.h"
#include "patterns/ListWindow.h"
#include "masterdata/Partners.h"
#include "reports/RptAccountStatement.h"
#include "documents/frmRptSitClient.h"
#include "documents/frmRptSitFour.h"
#include "masterdata/frmListClient.h"
#include "masterdata/frmListFour.h"
#include <QCoreApplication>
#include "patterns/StockPeriod.h"

#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace {

// The table is a local static, created on the first call, so a registration run during another
// file's static initialisation finds it ready whatever the order in which files are initialised.
QHash<QString, StatementMaker> &StatementMakers()
{
    static QHash<QString, StatementMaker> makers;
    return makers;
}

} // namespace

// Registering a command again replaces its earlier maker. The constant true result lets a
// registration serve as the initialiser of a static variable.
bool RegisterStatement(const QString &command, StatementMaker make)
{
    StatementMakers().insert(command, make);
    return true;
}

std::unique_ptr<TAccountStatement> NewStatement(const QString &command, QWidget *owner)
{
    // An unknown command yields a null function pointer from the hash, which the next line turns
    // into a null window.
    const StatementMaker make = StatementMakers().value(command);
    return make ? make(owner) : nullptr;
}

void OpenRegisteredStatement(const QString &command, QWidget *owner)
{
    if (const std::unique_ptr<TAccountStatement> w = NewStatement(command, owner))
        Modal::exec(w.get());
}

void OpenRegisteredStatementOfPartner(const QString &command, bool paymentsOff, QWidget *owner, int partnerId,
                                      const QString &partnerName)
{
    const std::unique_ptr<TAccountStatement> w = NewStatement(command, owner);
    if (!w)
        return;
    // The partner and the flag must be set before exec: FormShow reads both when the window
    // appears, to enable OK and to switch the payments command off.
    w->ShowPartner(partnerId, partnerName);
    w->FromPayments = paymentsOff;
    Modal::exec(w.get());
}

namespace {

// What the grid's other columns and borders take from the window's width.
constexpr int OtherColumnsWidth = 490;

// One footer total: a bold, sunken figure box that starts at zero, the same text ClearStatement
// puts back.
QLabel *TotalLabel(QWidget *parent, const QString &name)
{
    // Sums over the partner's whole history.
    QLabel *l = NewFigureLabel(parent, name, WidestAmountText(AmountDigits));
    l->setText(QStringLiteral("0.00"));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMargin(3);
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    return l;
}

// Decodes UTF-8, whatever the name suggests; the side tables hold accented captions that a Latin-1
// reading would garble.
QString Latin(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

namespace {

// Instantiated per picker class, this gives a plain function pointer that a constant side table
// can hold, while callers see only the base type.
template <typename Picker>
std::unique_ptr<TPartnerList> NewPicker(QWidget *owner)
{
    return std::make_unique<Picker>(owner);
}

template <typename Print>
std::unique_ptr<TRptAccountStatement> NewPrint()
{
    return std::make_unique<Print>(QCoreApplication::instance());
}

// The values are positional and must follow the field order of StatementSide; many neighbours are
// all strings, so two swapped ones would still compile. Customers may print without the write
// right, but their print refuses a period that fails the exercise check.
const StatementSide CustomerSide = {
    "frmSitClient", "Situation Client", "mnSitClient", "SITCLIENT", "CODECLIENT", "CLIENT",
    /*trimIniDates*/ true, "edCd_client", "lClient", "Client", "btnFindClient", "mnFindClient",
    "Sélectionner un client", "Details de la facture", "FENT",
    "mnPrintSitClt", "mnPrintSit1", "mnPrintSitClt_D", "mnPrintSit_D1", "Client : ",
    PartnerSide::Client,
    /*printNeedsWriteRight*/ false, /*printChecksExercise*/ true,
    &NewPicker<TfrmListClient>, &NewPrint<TfrmRptSitClient>,
};

// The print rules are the reverse of the customers': the write right is required and the exercise
// is not checked. The remembered dates are also taken as stored, without trimming.
const StatementSide SupplierSide = {
    "frmSitFour", "Situation Fournisseur", "mnSitFour", "SITFOUR", "CODEFOUR", "FOUR",
    /*trimIniDates*/ false, "edCd_Four", "lFour", "Fournisseur", "btnFindFour", "mnFindFour",
    "Sélectionner un fournisseur", "Détaill de la facture", "FENT_H",
    "mnPrintSitFour", "mnPrintSit1", "mnPrintSitFour_D", "mnPrintSir_D1", "Four.: ",
    PartnerSide::Supplier,
    /*printNeedsWriteRight*/ true, /*printChecksExercise*/ false,
    &NewPicker<TfrmListFour>, &NewPrint<TfrmRptSitFour>,
};

} // namespace

// Returns a reference to a constant that lives as long as the program, so a window can keep it as
// its Side. Any value other than Client gives the supplier side.
const StatementSide &StatementSideOf(PartnerSide partner)
{
    return partner == PartnerSide::Client ? CustomerSide : SupplierSide;
}

// The window keeps references into `state`, both for the totals and for the openers, so that
// object must outlive it. The widgets are built first, then the commands connected, and the
// remembered values are loaded last, once the boxes exist to receive them.
TAccountStatement::TAccountStatement(QWidget *owner, PartnerSide partner, StatementSideState &state)
    : TBaseForm(owner), Side(StatementSideOf(partner)), Totals(state.totals), m_state(state)
{
    const StatementSide &side = Side;
    setObjectName(Latin(side.windowName));
    setWindowTitle(Latin(side.caption));
    resize(860, 540);
    setSizeGripEnabled(true);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlTop"));
    // The partner on a row of its own, so that a long name is never cut by the period.
    auto *rows = new QVBoxLayout(top);
    rows->setContentsMargins(6, 6, 6, 4);
    auto *row = new QHBoxLayout;
    rows->addLayout(row);
    row->addWidget(new QLabel(Latin(side.partnerCaption) + QStringLiteral(" :"), top));
    edCode = new QLineEdit(top);
    edCode->setObjectName(Latin(side.codeBox));
    // Read-only because the code must agree with PartnerId: it changes through the picker,
    // ShowPartner or ForgetPartner, which set both together.
    edCode->setReadOnly(true);
    edCode->setFocusPolicy(Qt::ClickFocus);
    edCode->setFixedWidth(60);
    row->addWidget(edCode);
    btnFind = NewButton(top, Latin(side.findButton), QStringLiteral("..."), Latin(side.findCaption));
    btnFind->setFixedWidth(28);
    row->addWidget(btnFind);
    lName = new QLabel(top);
    lName->setObjectName(Latin(side.nameLabel));
    QFont bold = lName->font();
    bold.setBold(true);
    lName->setFont(bold);
    lName->setMinimumWidth(160);
    row->addWidget(lName, 1);
    row = new QHBoxLayout;
    rows->addLayout(row);
    row->addWidget(new QLabel(QStringLiteral("Du :"), top));
    DateDeb = new TPeriodDateBox(top, QStringLiteral("DateDeb"), PeriodBound::Start, PeriodRefusal::Info);
    row->addWidget(DateDeb);
    row->addWidget(new QLabel(QStringLiteral("Au :"), top));
    DateFin = new TPeriodDateBox(top, QStringLiteral("DateFin"), PeriodBound::End, PeriodRefusal::Info);
    row->addWidget(DateFin);
    btnOk = NewButton(top, QStringLiteral("btnOk"), QStringLiteral("OK"), QStringLiteral("Afficher la situation"));
    btnVerse = NewButton(top, QStringLiteral("btnVerse"), QStringLiteral("Vers."), QStringLiteral("Versements"));
    btnPrint = NewButton(top, QStringLiteral("btnPrint"), QStringLiteral("Imprimer"), QStringLiteral("Imprimer la situation"));
    btnClose = NewButton(top, QStringLiteral("btnClose"), QStringLiteral("Fermer"), QStringLiteral("Fermer"));
    row->addStretch(1);
    for (QPushButton *b : {btnOk, btnVerse, btnPrint, btnClose})
        row->addWidget(b);

    grdSit = new QTableView(this);
    grdSit->setObjectName(QStringLiteral("grdSit"));
    grdSit->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSit->setSelectionMode(QAbstractItemView::SingleSelection);
    grdSit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSit->setTabKeyNavigation(false);
    grdSit->setWordWrap(false);
    grdSit->verticalHeader()->hide();
    grdSit->verticalHeader()->setDefaultSectionSize(19);
    grdSit->horizontalHeader()->setHighlightSections(false);
    qSit = new DataSetModel(this);
    // The label column starts with what the fixed columns leave: the window was just resized to
    // 860, so 860 - 490 = 370. The other four take 80 + 120 + 120 + 130 = 450, and the remaining
    // 40 goes to borders and the like. The resize must therefore come before this line.
    qSit->setColumns({GridColumn(QStringLiteral("DATE_SIT"), QStringLiteral("Date"), 80, Qt::AlignCenter,
                                 [](const Field &f) { return f.isNull() ? QString() : DateToStr(f.asDate()); }),
                      GridColumn(QStringLiteral("LIBELLE"), QStringLiteral("Libellé"), width() - OtherColumnsWidth),
                      AmountColumn(QStringLiteral("MT_DB"), QStringLiteral("Débit"), 120),
                      AmountColumn(QStringLiteral("MT_CR"), QStringLiteral("Crédit"), 120),
                      // A running balance: a sum over every row.
                      AmountColumn(QStringLiteral("MT_SLD"), QStringLiteral("Solde"), 130, AmountDigits)});
    qSit->attachView(grdSit);
    // The label takes what the figures leave.
    GiveRoomLeft(grdSit, [] { return 1; }, 80);
    Delegate = new RowDelegate(grdSit, qSit);
    // A row without a date is the opening balance: white and bold throughout. A dated row with a
    // debit above zero gets a light grey background, one without keeps the grid's own, and in both
    // only the balance column is bold.
    Delegate->Cells = [](const DataSet &rows, int visibleRow, const QString &field, CellLook &look) {
        const bool opening = rows.fieldAt(visibleRow, QStringLiteral("DATE_SIT")).isNull();
        if (opening)
            look.background = Qt::white;
        else if (rows.fieldAt(visibleRow, QStringLiteral("MT_DB")).asAmount() > Amount())
            look.background = QColor(0xF5, 0xF5, 0xF5);
        look.bold = opening || field == QLatin1String("MT_SLD");
    };
    grdSit->setItemDelegate(Delegate);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pnlBottom"));
    auto *sums = new QHBoxLayout(bottom);
    sums->setContentsMargins(6, 4, 6, 4);
    lDB = TotalLabel(bottom, QStringLiteral("lDB"));
    lCr = TotalLabel(bottom, QStringLiteral("lCr"));
    lSolde = TotalLabel(bottom, QStringLiteral("lSolde"));
    sums->addStretch(1);
    sums->addWidget(new QLabel(QStringLiteral("Total débit :"), bottom));
    sums->addWidget(lDB);
    sums->addWidget(new QLabel(QStringLiteral("Total crédit :"), bottom));
    sums->addWidget(lCr);
    sums->addWidget(new QLabel(QStringLiteral("Solde :"), bottom));
    sums->addWidget(lSolde);

    StatusBar = new TStatusPanels(this, {160, 100, 0});
    StatusBar->setObjectName(QStringLiteral("StatusBar"));

    StackPanels(this, {top, grdSit, bottom, StatusBar}, grdSit);

    PopMenu = new QMenu(this);
    PopMenu->setObjectName(QStringLiteral("PopMenu"));
    mnFind = NewMenuItem(PopMenu, Latin(side.findItem), Latin(side.findCaption));
    mnDisplay = NewMenuItem(PopMenu, QStringLiteral("mnDisplay"), QStringLiteral("Afficher la situation"));
    mnVCR = NewMenuItem(PopMenu, QStringLiteral("mnVCR"), QStringLiteral("Versements"));
    mnDetail = NewMenuItem(PopMenu, QStringLiteral("mnDetail"), Latin(side.detailCaption));
    PopMenu->addSeparator();
    mnPrintSit1 = NewMenuItem(PopMenu, Latin(side.printItem1), QStringLiteral("Imprimer la situation"));
    mnPrintSit_D1 = NewMenuItem(PopMenu, Latin(side.printDetailItem1), QStringLiteral("Imprimer la situation - avec le détail"));
    PopMenu->addSeparator();
    mnClose = NewMenuItem(PopMenu, QStringLiteral("mnClose"), QStringLiteral("Fermer"));
    AttachPopupMenu(this, PopMenu);

    // The print button's own menu. It repeats the two print items of the window menu as separate
    // actions, since each has its own object name; the loops below connect each pair to the same
    // call.
    PopMnPrint = new QMenu(this);
    PopMnPrint->setObjectName(QStringLiteral("PopMnPrint"));
    mnPrintSit = NewMenuItem(PopMnPrint, Latin(side.printItem), QStringLiteral("Imprimer la situation"));
    mnPrintSit_D = NewMenuItem(PopMnPrint, Latin(side.printDetailItem), QStringLiteral("Imprimer la situation - avec le détail"));

    connect(btnFind, &QPushButton::clicked, this, Command(this, &TAccountStatement::btnFindClick));
    connect(mnFind, &QAction::triggered, this, Command(this, &TAccountStatement::btnFindClick));
    connect(btnOk, &QPushButton::clicked, this, Command(this, &TAccountStatement::btnOkClick));
    connect(mnDisplay, &QAction::triggered, this, Command(this, &TAccountStatement::btnOkClick));
    connect(btnVerse, &QPushButton::clicked, this, Command(this, &TAccountStatement::btnVerseClick));
    connect(mnVCR, &QAction::triggered, this, Command(this, &TAccountStatement::btnVerseClick));
    connect(grdSit, &QAbstractItemView::doubleClicked, this, Command(this, &TAccountStatement::grdSitDblClick));
    connect(mnDetail, &QAction::triggered, this, Command(this, &TAccountStatement::grdSitDblClick));
    connect(btnPrint, &QPushButton::clicked, this, Command(this, &TAccountStatement::btnPrintClick));
    for (QAction *plain : {mnPrintSit, mnPrintSit1})
        connect(plain, &QAction::triggered, this, Command([this] { PrintStatement(false); }));
    for (QAction *detail : {mnPrintSit_D, mnPrintSit_D1})
        connect(detail, &QAction::triggered, this, Command([this] { PrintStatement(true); }));
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(mnClose, &QAction::triggered, this, &QWidget::close);
    // FormShow and FormClose override nothing in Qt: they run only because they are hooked to the
    // form's behaviour here.
    Behaviour->formShow = [this] { FormShow(); };
    Behaviour->formClose = [this] { FormClose(); };
    BindCalculatorAndCalendarKeys(Behaviour);

    // What the last closing of the window remembered.
    const IniFile ini(IniFileName);
    const QString section = Latin(side.iniSection);
    QString from = ini.readString(section, QStringLiteral("DEB"));
    QString to = ini.readString(section, QStringLiteral("FIN"));
    if (side.trimIniDates) {
        from = from.trimmed();
        to = to.trimmed();
    }
    DateDeb->setText(from);
    DateFin->setText(to);
    edCode->setText(ini.readString(section, Latin(side.codeKey)));
    lName->setText(ini.readString(section, Latin(side.nameKey)));
    // A code that is not numeric leaves the window without a partner, marked by -1, and FormShow
    // then keeps OK disabled.
    PartnerId = IsNumeric(edCode->text()) ? int(edCode->text().trimmed().toDouble()) : -1;
    // Defaults fill only the boxes the configuration left empty: for exercise 2024 the start
    // becomes 01/01/2024, and the end becomes today, even when today falls in another year.
    if (DateDeb->text().isEmpty())
        DateDeb->setText(QStringLiteral("01/01/") + QString::number(ExerciseYear));
    if (DateFin->text().isEmpty())
        DateFin->setDate(Today());
}

TAccountStatement::~TAccountStatement() = default;

// Closing the window without choosing a partner then writes the empty code and name to the
// configuration, so the remembered partner is lost there too.
void TAccountStatement::ForgetPartner()
{
    PartnerId = -1;
    edCode->clear();
    lName->clear();
}

// Sets the partner only: it neither refreshes OK nor clears a built statement. It is meant for a
// window not yet shown, where FormShow does the first and nothing is built.
void TAccountStatement::ShowPartner(int partnerId, const QString &partnerName)
{
    PartnerId = partnerId;
    edCode->setText(QString::number(partnerId));
    lName->setText(partnerName);
}

void TAccountStatement::UpdateOkButton()
{
    btnOk->setEnabled(PartnerId != -1 && !DateDeb->text().isEmpty() && !DateFin->text().isEmpty());
}

void TAccountStatement::FormShow()
{
    WriteAllowed = HasWriteRight(Latin(Side.rightsKey));
    UpdateOkButton();
    // Read here and not in the constructor, because callers set FromPayments only after the window
    // is made.
    const bool payments = bool(m_state.openPayments) && !FromPayments;
    btnVerse->setEnabled(payments);
    mnVCR->setEnabled(payments);
    mnDetail->setEnabled(bool(m_state.openInvoice));
    StatusBar->setPanel(0, CurrentUserName);
    StatusBar->setPanel(1, QString::number(ExerciseYear));
    (btnOk->isEnabled() ? btnOk : btnFind)->setFocus();
}

// The period is saved as the text stands in the boxes, without being checked; the check is made
// when a statement is next built or printed.
void TAccountStatement::FormClose()
{
    IniFile ini(IniFileName);
    const QString section = Latin(Side.iniSection);
    ini.writeString(section, QStringLiteral("DEB"), DateDeb->text());
    ini.writeString(section, QStringLiteral("FIN"), DateFin->text());
    ini.writeString(section, Latin(Side.codeKey), edCode->text());
    ini.writeString(section, Latin(Side.nameKey), lName->text());
    qSit->dataSet().close();
}

void TAccountStatement::btnFindClick()
{
    const std::unique_ptr<TPartnerList> picker = Side.newPicker(this);
    picker->PickMode = true;
    // The picker is given the current partner, and a cancelled or empty choice returns before
    // anything changes, so the statement on screen stays.
    picker->SelectedId = PartnerId;
    if (Modal::exec(picker.get()) != QDialog::Accepted || picker->SelectedId < 0)
        return;
    PartnerId = int(picker->SelectedId);
    lName->setText(picker->SelectedName);
    edCode->setText(QString::number(PartnerId));
    UpdateOkButton();
    // The rows on screen belong to the previous partner; left in place, they would stand, and
    // print, under the new name.
    ClearStatement();
}

// With m_built false, the next print builds again instead of using old rows. Totals is shared, so
// this also zeroes the sums seen by any other window of the same side.
void TAccountStatement::ClearStatement()
{
    m_built = false;
    qSit->setDataSet(DataSet());
    Totals = StatementTotals();
    for (QLabel *l : {lDB, lCr, lSolde})
        l->setText(QStringLiteral("0.00"));
}

bool TAccountStatement::CheckPeriod(bool exercise)
{
    // The leading :: is required: inside the class the plain name finds this method, which hides
    // the global function.
    if (!::CheckPeriod(DateDeb, DateFin, PeriodRefusal::Info))
        return false;
    // Refused only when both ends lie in another year. With exercise 2024, 15/12/2023 to
    // 10/01/2024 passes because its end is in 2024, while 01/03/2023 to 30/06/2023 is refused.
    if (exercise && DateDeb->date().year() != ExerciseYear && DateFin->date().year() != ExerciseYear) {
        ShowInfo(QStringLiteral("La période est hors exercice !"));
        DateDeb->setFocus();
        return false;
    }
    return true;
}

void TAccountStatement::btnOkClick()
{
    if (!WriteAllowed)
        DenyWrite();
    WaitCursor wait;
    if (!BuildStatement())
        return;
    ShowStatement();
}

// Fills m_rows and Totals but does not touch the grid afterwards: the caller must follow with
// ShowStatement, because the print takes its rows from the grid's data set. A refused period
// returns before the clearing, so the earlier statement stays whole.
bool TAccountStatement::BuildStatement(bool exercise)
{
    if (!CheckPeriod(exercise))
        return false;
    const QDate from = DateDeb->date();
    const QDate to = DateFin->date();
    WaitCursor wait;
    // The same statement built again stands on the row it stood on.
    m_standOn = qSit->currentKey();
    ClearStatement();

    const PartnerStatement statement = AccountStatement(DM->db(), Side.partner, PartnerId, from, to, ExerciseYear);
    Totals.debit = statement.debit;
    Totals.credit = statement.credit;
    Totals.balance = statement.closing;
    // The rows stay this window's: nothing is written, so no other station, even under the
    // same user name, ever sees them.
    QVector<QVector<QVariant>> built;
    built.reserve(qsizetype(statement.rows.size()));
    // The values must come in the order of the fields declared below. An invalid date becomes
    // null, which is how the grid recognises the opening row, and the label is cut to the 40
    // characters its field holds.
    for (const StatementRow &r : statement.rows)
        built.append({qlonglong(r.id), qlonglong(r.num), r.date.isValid() ? QVariant(r.date) : QVariant(),
                      r.time.isValid() ? QVariant(r.time) : QVariant(), r.kind, r.label.left(40),
                      QVariant::fromValue(r.debit), QVariant::fromValue(r.credit), QVariant::fromValue(r.balance), r.key});
    m_rows = DataSet({{QStringLiteral("ID_FACT"), FieldKind::Integer},
                      {QStringLiteral("NUM"), FieldKind::Integer},
                      {QStringLiteral("DATE_SIT"), FieldKind::Date},
                      {QStringLiteral("TIME_SIT"), FieldKind::Time},
                      {QStringLiteral("TYPE_REC"), FieldKind::Text, 0, 1},
                      {QStringLiteral("LIBELLE"), FieldKind::Text, 0, 40},
                      {QStringLiteral("MT_DB"), FieldKind::Numeric, 2},
                      {QStringLiteral("MT_CR"), FieldKind::Numeric, 2},
                      {QStringLiteral("MT_SLD"), FieldKind::Numeric, 2},
                      {QStringLiteral("ROW_KEY"), FieldKind::Text, 0, 12}},
                     std::move(built));
    // ID_FACT cannot identify a row, since every row without an invoice carries -1 there; ROW_KEY
    // is what lets the grid find its former row after a rebuild.
    m_rows.setKeyFields(QStringLiteral("ROW_KEY"));
    // Set last, so that if reading the statement throws, the window stays cleared and counts as
    // not built.
    m_built = true;
    return true;
}

void TAccountStatement::ShowStatement()
{
    qSit->setDataSet(m_rows, m_standOn);
    lDB->setText(FormatAmount(Totals.debit));
    lCr->setText(FormatAmount(Totals.credit));
    // Worked out from the two totals beside it: a debit of 1500 and a credit of 600 show 900. The
    // closing balance in Totals.balance is not shown here but goes to the print.
    lSolde->setText(FormatAmount(Totals.debit - Totals.credit));
    // A single row is not enough to enable the button. The print items of the window menu are not
    // affected.
    btnPrint->setEnabled(qSit->dataSet().recordCount() > 1);
    grdSit->setFocus();
}

void TAccountStatement::btnVerseClick()
{
    // A copy of the opener, tested again here although FormShow disables the commands, so the
    // method does nothing when called without one.
    const PaymentsOpener open = m_state.openPayments;
    if (!open || FromPayments || !IsNumeric(edCode->text()))
        return;
    open(this, int(edCode->text().trimmed().toDouble()), lName->text());
}

void TAccountStatement::grdSitDblClick()
{
    const InvoiceOpener open = m_state.openInvoice;
    const QModelIndex current = grdSit->currentIndex();
    if (!open || !current.isValid() || qSit->dataSet().isEmpty())
        return;
    const qint64 id = qSit->dataSet().fieldAt(current.row(), QStringLiteral("ID_FACT")).asInteger();
    // -1 marks a row with no invoice behind it, so there is nothing to open.
    if (id == -1)
        return;
    // The table name comes from the constant side table, since a name cannot be a bound parameter;
    // the id is bound. AVOIR is read afresh because the statement's rows do not carry it.
    Query sign(DM->db(), QStringLiteral("SELECT AVOIR FROM ") + Latin(Side.invoiceTable) + QStringLiteral(" WHERE ID_FACT=:ID_FACT"));
    sign.setParam(QStringLiteral("ID_FACT"), id);
    const DataSet s = sign.open();
    // An invoice deleted since the build has nothing to show.
    if (s.isEmpty())
        return;
    open(this, int(id), int(s.field(0).asInteger()));
}

void TAccountStatement::btnPrintClick()
{
    PopUpUnder(btnPrint, PopMnPrint);
}

// Checks come first, then the build if needed, then the preview. A statement already built is not
// built again: the print takes the rows in the grid.
void TAccountStatement::PrintStatement(bool withDetail)
{
    if (Side.printNeedsWriteRight && !WriteAllowed)
        DenyWrite();
    if (!CheckPeriod(Side.printChecksExercise))
        return;
    // The print shows what the window built: a partner picked and never built is built
    // first, over the period the print accepts.
    if (!m_built) {
        if (PartnerId == -1) {
            ShowInfo(QStringLiteral("Rien à imprimer : choisissez d'abord le tiers de la situation !"));
            return;
        }
        // The side's own rule is passed on, because the default would check the exercise: a
        // supplier period outside it, just accepted above, would be refused here.
        if (!BuildStatement(Side.printChecksExercise))
            return;
        ShowStatement();
    }
    PreviewPrint(withDetail, DateDeb->date(), DateFin->date());
}

// The report gets a pointer to the grid's rows, not a copy, so the data set must stay unchanged
// while the report uses it. Without a built statement it gets no rows, a zero balance and partner
// -1.
void TAccountStatement::PreviewPrint(bool withDetail, const QDate &from, const QDate &to)
{
    const std::unique_ptr<TRptAccountStatement> print = Side.newPrint();
    TRptAccountStatement &report = *print;
    // Only what this window built: the work table may hold another window's statement since.
    report.StatementRows = m_built ? &qSit->dataSet() : nullptr;
    report.ClosingBalance = m_built ? Totals.balance : Amount();
    report.WithDetail = withDetail;
    report.PartnerId = m_built ? PartnerId : -1;
    report.FirstDay = from;
    report.LastDay = to;
    // Gives, for customer 12, "Client : 12 - " followed by the name; a supplier's line starts with
    // "Four.: ".
    report.lPartner->caption = Latin(Side.printPartnerPrefix) + edCode->text() + QStringLiteral(" - ") + lName->text();
    report.lblMois->caption = PeriodLine(from, to);
    report.Report->Preview();
}
