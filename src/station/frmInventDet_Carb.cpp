/*
 * Builds and shows one fuel's stock movements for a period, prints them and opens the document
 * behind a row. FormShow fills the fuel and date boxes; BuildStockCard checks them, has
 * ReadFuelStockCard compute the rows and totals from the opening stock, then copies the rows into
 * an in-memory data set behind the grid. The Built* fields and totals record what that build
 * covered, so printing does not depend on boxes changed afterwards. A flag held for the length of
 * a build keeps a second one from starting. The first letter of a row's piece number drives both
 * its colour and what a double-click opens.
 */
#include "station/frmInventDet_Carb.h"
#include "rules/FuelInventory.h"
#include "rules/Stock.h"
#include "kernel/Clock.h"

#include "ui/Command.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "forms/LookupCombo.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "kernel/WaitCursor.h"
#include "forms/WindowRegistry.h"
#include "forms/Widgets.h"
#include "ui/DataSetModel.h"
#include "ui/FigureColumns.h"
#include "kernel/db/Query.h"
#include "ui/frmInfos.h"
#include "patterns/ListWindow.h"
#include "reports/frmRptInventDet_Carb.h"
#include "patterns/StockPeriod.h"
#include "station/frmMvtStk_Carb.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

REGISTER_WINDOW("mnInventDet_Carb", TfrmInventDet_Carb);

// Rows of one date and time keep the order in which they were written (the opening row
// first); a row without a time comes first in its day instead of before the whole card.

namespace {

// The width the grid's other columns and its borders take from the window.
constexpr int OtherColumnsWidth = 518;
// The label column of the work table.
constexpr int LabelLength = 100;
// Used both to cut the piece text and to size the NO_PIECE field, so the two agree. It must stay
// at 8 or more: grdInventDblClick reads a prefix letter and up to seven characters after it.
constexpr int PieceLength = 10;

QLabel *TotalPanel(QWidget *parent, const QString &name, const QColor &colour)
{
    // Litres in and out over the period and their difference: sums of many moves.
    QLabel *panel = NewFigureLabel(parent, name, WidestAmountText(AmountDigits));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A label does not paint its palette's Window colour by itself; without this the coloured
    // background set below would not show.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, colour);
    // The text is fixed to black because the fills are pale: a dark theme's light text would be
    // hard to read on them.
    pal.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(pal);
    QFont bold = panel->font();
    bold.setBold(true);
    panel->setFont(bold);
    panel->setMinimumHeight(24);
    panel->setMargin(4);
    return panel;
}

} // namespace

TfrmInventDet_Carb::TfrmInventDet_Carb(QWidget *owner) : TfrmInventDet_Carb(owner, nullptr) {}

// Builds the whole window for both constructors. With a fuelChooser, that widget takes the combo's
// place in the tool row, but builds and printing still read the fuel from cmbCarb, so the
// chooser's owner has to keep the combo's key up to date.
TfrmInventDet_Carb::TfrmInventDet_Carb(QWidget *owner, QWidget *fuelChooser) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmInventDet_Carb"));
    setWindowTitle(QStringLiteral("Inventaire détaillé par carburant"));
    // Sized before the columns are made, because the label column's first width comes from
    // width(): 900 - 518 = 382. The 518 is the other five columns, 80 + 80 + 110 + 110 + 120 =
    // 500, plus 18 for borders.
    resize(900, 560);
    setSizeGripEnabled(true);

    // The fuel of the build is the combo's, shown or kept behind another chooser.
    cmbCarb = new TLookupCombo(this);
    cmbCarb->setObjectName(QStringLiteral("cmbCarb"));
    cmbCarb->setMinimumWidth(180);
    // The combo is a child of the window but in no layout when another chooser is given, so it
    // would otherwise appear loose over the window's corner.
    if (fuelChooser)
        cmbCarb->hide();
    const PeriodToolRow tools = NewPeriodToolRow(this, QStringLiteral("Du : "), QStringLiteral("Au : "),
                                                 QStringLiteral("Imprimer l'inventaire"), PeriodRefusal::Error,
                                                 QStringLiteral("Carb.: "),
                                                 fuelChooser ? fuelChooser : cmbCarb);
    DateDeb = tools.from;
    DateFin = tools.to;
    btnDateDeb = tools.btnFrom;
    btnDateFin = tools.btnTo;
    btnOk = tools.btnOk;
    btnPrint = tools.btnPrint;
    btnClose = tools.btnClose;

    grdInvent = new QTableView(this);
    grdInvent->setObjectName(QStringLiteral("grdInvent"));
    grdInvent->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdInvent->setSelectionMode(QAbstractItemView::SingleSelection);
    grdInvent->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab then leaves the grid for the next control instead of walking through its cells.
    grdInvent->setTabKeyNavigation(false);
    grdInvent->setWordWrap(false);
    grdInvent->verticalHeader()->hide();
    grdInvent->verticalHeader()->setDefaultSectionSize(19);
    grdInvent->horizontalHeader()->setHighlightSections(false);
    qInvent = new DataSetModel(this);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    auto quantity = [](const Field &f) { return QuantityText(f.asAmount()); };
    // The order matters below: the loop treats columns 3 to 5 as the figures, and GiveRoomLeft is
    // told that column 2, the label, stretches. A column inserted or moved means changing those
    // indexes too.
    QList<DataSetColumn> columns{GridColumn(QStringLiteral("DATE_INV"), QStringLiteral("Date"), 80, Qt::AlignCenter),
                                 GridColumn(QStringLiteral("NO_PIECE"), QStringLiteral("N° Pièce"), 80, Qt::AlignCenter),
                                 GridColumn(QStringLiteral("LIBELLE"), QStringLiteral("Libellé"), width() - OtherColumnsWidth),
                                 GridColumn(QStringLiteral("QT_DB"), QStringLiteral("Entrée"), 110, right, quantity),
                                 GridColumn(QStringLiteral("QT_CR"), QStringLiteral("Sortie"), 110, right, quantity),
                                 GridColumn(QStringLiteral("QT_SLD"), QStringLiteral("Solde"), 120, right,
                                            [](const Field &f) { return BalanceText(f.asAmount()); })};
    // A day's entries and exits sum movements, and the balance runs over the period.
    for (int c = 3; c < 6; ++c)
        columns[c].widest = WidestAmountText(AmountDigits);
    qInvent->setColumns(columns);
    qInvent->attachView(grdInvent);
    // The label takes what the figures leave.
    GiveRoomLeft(grdInvent, [] { return 2; }, 60);
    Delegate = new RowDelegate(grdInvent, qInvent);
    // Colours a row by the prefix of its piece number, the same "S" and "H" that grdInventDblClick
    // tests; other rows keep the default look.
    Delegate->Cells = [](const DataSet &rows, int visibleRow, const QString &, CellLook &look) {
        const QString piece = rows.fieldAt(visibleRow, QStringLiteral("NO_PIECE")).asString().trimmed();
        if (piece.startsWith(u'S'))
            look.background = QColor(245, 245, 245);
        else if (piece.startsWith(u'H'))
            look.background = QColor(245, 254, 226);
    };
    grdInvent->setItemDelegate(Delegate);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pnlBottom"));
    auto *totals = new QHBoxLayout(bottom);
    totals->setContentsMargins(6, 4, 6, 6);
    pnlTotDb = TotalPanel(bottom, QStringLiteral("pnlTotDb"), QColor(245, 254, 226));
    pnlTotCr = TotalPanel(bottom, QStringLiteral("pnlTotCr"), QColor(254, 255, 215));
    pnlStock = TotalPanel(bottom, QStringLiteral("pnlStock"), QColor(230, 241, 255));
    totals->addStretch(1);
    totals->addWidget(new QLabel(QStringLiteral("Total entrées :"), bottom));
    totals->addWidget(pnlTotDb);
    totals->addWidget(new QLabel(QStringLiteral("Total sorties :"), bottom));
    totals->addWidget(pnlTotCr);
    totals->addWidget(new QLabel(QStringLiteral("Stock final :"), bottom));
    totals->addWidget(pnlStock);
    for (QLabel *p : {pnlTotDb, pnlTotCr, pnlStock})
        p->setMinimumWidth(120);

    StackPanels(this, {tools.panel, grdInvent, bottom}, grdInvent);

    connect(btnOk, &QPushButton::clicked, this, Command(this, &TfrmInventDet_Carb::btnOkClick));
    connect(btnPrint, &QPushButton::clicked, this, Command(this, &TfrmInventDet_Carb::btnPrintClick));
    connect(grdInvent, &QAbstractItemView::doubleClicked, this, Command(this, &TfrmInventDet_Carb::grdInventDblClick));
    // Called through a lambda when the window shows, not here, so a derived class's FormShow
    // override is the one that runs.
    Behaviour->formShow = [this] { FormShow(); };
    // A build runs to its end before the window may close.
    BindPeriodWindowKeys(this, btnPrint, [this] { btnPrintClick(); }, m_building, PrintKeyWhileOff);
    Behaviour->formClose = [this] { qInvent->dataSet().close(); };
}

TfrmInventDet_Carb::~TfrmInventDet_Carb() = default;

// Virtual because a window with its own chooser hides cmbCarb, and a hidden combo cannot visibly
// take the focus; such a window can override this to point the user at its chooser.
void TfrmInventDet_Carb::RefuseMissingFuel()
{
    ShowInfo(QStringLiteral("Veuillez sélectionner un carburant SVP !"));
    cmbCarb->setFocus();
}

// The day asked for may lie outside ExerciseYear: with the default period starting 01/01/2024,
// dayBefore is 31/12/2023 while the year passed is still 2024. A derived window can supply another
// opening figure by overriding this.
Amount TfrmInventDet_Carb::OpeningStock(qint64 fuelId, const QDate &dayBefore)
{
    return Amount(Stock(DM->db()).FuelStockAt(int(fuelId), dayBefore, ExerciseYear));
}

void TfrmInventDet_Carb::FormShow()
{
    cmbCarb->Open(QStringLiteral("SELECT ID_CARB, LIBELLE FROM T_CARB ORDER BY NO_ORD"), QStringLiteral("ID_CARB"),
                  QStringLiteral("LIBELLE"));
    // No fuel is preselected. -1 fails the fuel > 0 test in BuildStockCard, so a build is refused
    // until the user chooses one.
    cmbCarb->setKeyValue(-1);
    DateDeb->setText(QStringLiteral("01/01/") + QString::number(ExerciseYear));
    DateFin->setDate(Today());
    cmbCarb->setFocus();
}

QString TfrmInventDet_Carb::QuantityText(Amount litres)
{
    return litres.isZero() ? QStringLiteral(" - ") : FormatAmount(litres);
}

QString TfrmInventDet_Carb::BalanceText(Amount litres)
{
    QString digits = litres.abs().toFixed(4);
    while (digits.endsWith(u'0') && digits.size() - digits.indexOf(u'.') > 3)
        digits.chop(1);
    const int dot = digits.indexOf(u'.');
    return (litres.isNegative() ? QStringLiteral("-") : QString()) + GroupThousands(digits.left(dot)) + digits.mid(dot);
}

namespace {

// The time of day of the build, to the second.
QTime BuildTime()
{
    // The clock is read once, so hour, minute and second belong to the same instant; milliseconds
    // are dropped.
    const QTime now = TimeNow();
    return QTime(now.hour(), now.minute(), now.second());
}

} // namespace

void TfrmInventDet_Carb::BuildStockCard()
{
    // A call that arrives while a build is running, for instance from an event handled during its
    // progress messages, does nothing.
    if (m_building)
        return;
    const qint64 fuel = cmbCarb->KeyValue();
    // This refusal and the period check come before any state changes, so a refused build leaves
    // the previous card, its totals and its print heading as they were.
    if (fuel <= 0) {
        RefuseMissingFuel();
        return;
    }
    if (!CheckPeriod(DateDeb, DateFin, PeriodRefusal::Error))
        return;
    const QDate from = DateDeb->date();
    const QDate to = DateFin->date();

    m_building = true;
    btnOk->setEnabled(false);
    WaitCursor wait;
    TfrmInfos infos(this);
    infos.pBar->hide();
    infos.show();
    // Undoes the building state on every way out, including an exception from the database
    // reading; otherwise the window would stay stuck as building with its button off. It is
    // declared last, so it runs before the progress window and the wait cursor go away. Printing
    // is then allowed, unless PrintNeedsRows is set and the card is empty.
    struct Finish {
        TfrmInventDet_Carb *w;
        ~Finish()
        {
            w->m_building = false;
            w->btnOk->setEnabled(true);
            w->btnPrint->setEnabled(!w->PrintNeedsRows || !w->qInvent->dataSet().isEmpty());
        }
    } finish{this};

    // From here BuiltFuel is above zero, which is how btnPrintClick knows that a build has been
    // made.
    BuiltFuel = fuel;
    BuiltFuelLabel = cmbCarb->currentText();
    BuiltFrom = from;
    BuiltTo = to;
    TotalIn = TotalOut = Closing = Amount();

    const auto startGroup = [&](StockCardGroup group, int count) {
        switch (group) {
        case StockCardGroup::Adjustments: infos.lInfos->setText(QStringLiteral("Mouvements des stocks ... Patientez SVP")); break;
        case StockCardGroup::Purchases: infos.lInfos->setText(QStringLiteral("Factures d'achat ... Patientez SVP")); break;
        case StockCardGroup::Readings: infos.lInfos->setText(QStringLiteral("Factures de vente ... Patientez SVP")); break;
        }
        // An empty group gets the range 0 to 1, since a Qt progress bar with the range 0 to 0
        // shows a busy animation instead of a value.
        infos.pBar->setRange(0, std::max(count, 1));
        infos.pBar->setValue(0);
        infos.pBar->show();
        TfrmInfos::ProcessMessages();
    };
    // The opening balance is the stock at the close of the day before: a period from 01/03/2024
    // opens with the stock of 29/02/2024.
    const QDate dayBefore = from.addDays(-1);
    const FuelStockCard built = ReadFuelStockCard(DM->db(), fuel, from, to, OpeningStock(fuel, dayBefore), BuildTime(),
                                                  {startGroup, [&] { infos.StepIt(); }});
    TotalIn = built.totals.in;
    TotalOut = built.totals.out;
    Closing = built.totals.closing();

    // The card's rows stay this window's, in memory: no other build ever sees them and
    // this one sees no other's, whatever the user names.
    QVector<QVector<QVariant>> card;
    // Values are matched to fields by position, so the thirteen values appended for a row must
    // follow the order of the field list below. The two empty ones stand for MT_SLD and QT_INIT,
    // and a missing time is stored as null.
    card.reserve(built.rows.size());
    for (const StockCardRow &r : built.rows)
        // A meter's label with a long group name would not fit the column.
        card.append({r.id, r.date, r.time.isValid() ? QVariant(r.time) : QVariant(), r.piece.left(PieceLength),
                     r.label.left(LabelLength), QVariant::fromValue(r.moneyIn), QVariant::fromValue(r.moneyOut), QVariant(),
                     QVariant(), QVariant::fromValue(r.in), QVariant::fromValue(r.out), QVariant::fromValue(r.balance), r.key});
    DataSet shown({{QStringLiteral("ID_INV"), FieldKind::Integer},
                   {QStringLiteral("DATE_INV"), FieldKind::Date},
                   {QStringLiteral("TIME_INV"), FieldKind::Time},
                   {QStringLiteral("NO_PIECE"), FieldKind::Text, 0, PieceLength},
                   {QStringLiteral("LIBELLE"), FieldKind::Text, 0, LabelLength},
                   {QStringLiteral("MT_DB"), FieldKind::Numeric, 2},
                   {QStringLiteral("MT_CR"), FieldKind::Numeric, 2},
                   {QStringLiteral("MT_SLD"), FieldKind::Numeric, 2},
                   {QStringLiteral("QT_INIT"), FieldKind::Numeric, 4},
                   {QStringLiteral("QT_DB"), FieldKind::Numeric, 4},
                   {QStringLiteral("QT_CR"), FieldKind::Numeric, 4},
                   {QStringLiteral("QT_SLD"), FieldKind::Numeric, 4},
                   {QStringLiteral("ROW_KEY"), FieldKind::Text, 0, 24}},
                  std::move(card));
    // This key lets the grid find the same movement again after a rebuild, even when a changed
    // period has shifted its row number.
    shown.setKeyFields(QStringLiteral("ROW_KEY"));

    ShowTotals();
    TfrmInfos::ProcessMessages();
    // The card built again stands on the row it stood on.
    qInvent->setDataSet(std::move(shown), qInvent->currentKey());
    // The finish object has not run yet, so this sees the print button as it stood before the
    // build. While it is still off it cannot take the focus, and the grid gets it instead.
    if (!qInvent->dataSet().isEmpty())
        (btnPrint->isEnabled() ? static_cast<QWidget *>(btnPrint) : grdInvent)->setFocus();
}

void TfrmInventDet_Carb::ShowTotals()
{
    pnlTotDb->setText(FormatAmount(TotalIn));
    pnlTotCr->setText(FormatAmount(TotalOut));
    pnlStock->setText(FormatAmount(Closing));
}

void TfrmInventDet_Carb::btnPrintClick()
{
    TFrmrptInventDet_Carb report;
    if (BuiltFuel < 0) {
        // Nothing built yet: the fuel and the period the boxes hold, over an empty ledger.
        const qint64 fuel = cmbCarb->KeyValue();
        report.lProduit->caption = (fuel > 0 ? QString::number(fuel) : QString()) + QStringLiteral(" : ")
                                   + (fuel > 0 ? cmbCarb->currentText() : QString());
        // Before a build the dates have not been through CheckPeriod, so the boxes' text is
        // printed as typed rather than as dates.
        report.lPeriode->caption = QStringLiteral("Période du ") + DateDeb->text() + QStringLiteral("  au ") + DateFin->text();
    } else {
        report.lProduit->caption = QString::number(BuiltFuel) + QStringLiteral(" : ") + BuiltFuelLabel;
        report.lPeriode->caption = PeriodLine(BuiltFrom, BuiltTo);
    }
    // The report is handed the address of the window's own rows, so that data set must stay in
    // place until the preview is done.
    report.Ledger = &qInvent->dataSet();
    report.rptInventDet->Preview();
}

void TfrmInventDet_Carb::grdInventDblClick()
{
    const QModelIndex current = grdInvent->currentIndex();
    if (!current.isValid() || qInvent->dataSet().isEmpty())
        return;
    const QString piece = qInvent->dataSet().fieldAt(current.row(), QStringLiteral("NO_PIECE")).asString().trimmed();
    // Drops the prefix letter and keeps at most seven characters: "S0000123" gives "0000123". For
    // an "S" row this becomes the number 123; for an "H" row it stays text, zeros included, and is
    // compared with NOFACT.
    const QString key = piece.mid(1, 7);
    if (piece.startsWith(u'S')) {
        TfrmMvtStk_Carb card(this);
        card.CurrentId = key.toLongLong();
        Modal::exec(&card);
    } else if (piece.startsWith(u'H')) {
        // The row carries the invoice's number, while the opener needs its ID_FACT, hence this
        // lookup. Nothing opens if no invoice has that number or no opener has been set; calling
        // an empty std::function would throw.
        Query q(DM->db(), QStringLiteral("SELECT ID_FACT, AVOIR FROM FENT_H WHERE NOFACT=:NOFACT"));
        q.setParam(QStringLiteral("NOFACT"), key);
        DataSet invoice = q.open();
        invoice.first();
        if (!invoice.eof() && OpenPurchaseInvoice())
            OpenPurchaseInvoice()(this, invoice.field(QStringLiteral("ID_FACT")).asInteger(),
                                  int(invoice.field(QStringLiteral("AVOIR")).asInteger()));
    }
    // "V" and the opening row open nothing.
}

// One opener is shared by all these windows and is empty until assigned through the returned
// reference. Being a local static, it is created on first use, so it can be set even during
// another file's static initialisation.
TfrmInventDet_Carb::PurchaseOpener &TfrmInventDet_Carb::OpenPurchaseInvoice()
{
    static PurchaseOpener open;
    return open;
}
