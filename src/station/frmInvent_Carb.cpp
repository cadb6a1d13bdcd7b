/*
 * Computes one grid row per fuel for a chosen period and hands the result to a print preview.
 * btnOkClick runs the build: OpeningStock gives the starting figure, FuelPeriod adds the
 * movements, and WriteFuelRow turns the line into texts through FigureCell. Between two fuels the
 * progress window may ask to stop. Fuels, BuiltTo and the grid are left behind by a build and read
 * later by btnPrintClick. The virtual methods let a derived window change the opening figure, its
 * title or the cell text while the loop stays the same.
 */
#include "station/frmInvent_Carb.h"
#include "rules/FuelInventory.h"
#include "rules/Stock.h"
#include "kernel/Clock.h"

#include "ui/Command.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Messages.h"
#include "forms/StatusPanels.h"
#include "kernel/WaitCursor.h"
#include "forms/WindowRegistry.h"
#include "forms/Widgets.h"
#include "kernel/db/Query.h"
#include "ui/frmInfos.h"
#include "ui/FigureColumns.h"
#include "controls/NimraNumEdit.h"
#include "reports/frmRptInvent_Carb.h"
#include "patterns/StockPeriod.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

REGISTER_WINDOW("mnInventGen_Carb", TfrmInvent_Carb);

namespace {

// Widths in pixels, in the order of the Column enum, as are the titles below. Both arrays take
// their size from ColumnCount, so a list that is too short still compiles and leaves a zero width
// or a null title.
const int ColumnWidths[TfrmInvent_Carb::ColumnCount] = {34, 71, 207, 97, 95, 96, 98};
const char *const Headers[TfrmInvent_Carb::ColumnCount] = {"N°", "Code", "Désignation", "Stock Initial", "Entrées",
                                                           "Sorties", "Stock final"};

} // namespace

// Row 0 gives 1 and returns an invalid colour, which paint replaces with the palette's base; row 1
// gives 2 and is grey.
QColor InventoryGridDelegate::RowBackground(int row)
{
    // Counting the header as row 0, the data rows with an even number.
    return (row + 1) % 2 == 0 ? QColor(244, 244, 244) : QColor();
}

// Relies on the enum order: columns 0 to 2 go left, 3 to 6 right. Header titles, cell items and
// paint share this rule, so a new text column belongs before ColLabel.
Qt::Alignment InventoryGridDelegate::ColumnAlignment(int column)
{
    return (column <= TfrmInvent_Carb::ColLabel ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
}

// Draws the whole cell without calling the base class, so a background, icon or check mark set on
// an item would not appear.
void InventoryGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    // Fills the copied option with the cell's text, font and state from the model; opt.text is
    // empty without it.
    initStyleOption(&opt, index);
    const auto *grid = qobject_cast<const QTableWidget *>(opt.widget);
    const QPalette pal = grid ? grid->palette() : opt.palette;
    QColor background = RowBackground(index.row());
    if (!background.isValid())
        background = pal.color(QPalette::Base);
    QColor text = pal.color(QPalette::Text);
    if (opt.state & QStyle::State_Selected) {
        // The Active colour group is named outright so a selected row looks the same when the
        // window has lost the focus.
        background = pal.color(QPalette::Active, QPalette::Highlight);
        text = pal.color(QPalette::Active, QPalette::HighlightedText);
    }
    // The view uses one painter for many cells, so font and pen are put back afterwards.
    painter->save();
    painter->fillRect(opt.rect, background);
    QFont font = opt.font;
    font.setBold(index.column() == TfrmInvent_Carb::ColClosing);
    painter->setFont(font);
    painter->setPen(text);
    painter->drawText(opt.rect.adjusted(3, 0, -3, 0), int(ColumnAlignment(index.column())), opt.text);
    painter->restore();
}

TfrmInvent_Carb::TfrmInvent_Carb(QWidget *owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmInvent_Carb"));
    setWindowTitle(QStringLiteral("Inventaire général - carburant"));
    resize(740, 460);

    const PeriodToolRow tools = NewPeriodToolRow(this, QStringLiteral("Du"), QStringLiteral("au"), QString(), PeriodRefusal::Info);
    DateDeb = tools.from;
    DateFin = tools.to;
    btnDateDeb = tools.btnFrom;
    btnDateFin = tools.btnTo;
    btnOk = tools.btnOk;
    btnPrint = tools.btnPrint;
    btnClose = tools.btnClose;

    QStringList headers;
    for (const char *h : Headers)
        headers << QString::fromUtf8(h);
    grdInvent = NewStringGrid(this, QStringLiteral("grdInvent"), headers);
    // The view does not own its delegate; the grid as parent is what frees it.
    grdInvent->setItemDelegate(new InventoryGridDelegate(grdInvent));
    grdInvent->verticalHeader()->setDefaultSectionSize(19);
    grdInvent->horizontalHeader()->setStretchLastSection(false);
    for (int c = 0; c < ColumnCount; ++c) {
        grdInvent->setColumnWidth(c, ColumnWidths[c]);
        grdInvent->horizontalHeaderItem(c)->setTextAlignment(InventoryGridDelegate::ColumnAlignment(c));
    }
    // A quantity is a sum over the period's movements, shown in whole litres without blanks:
    // up to the digits of the widest amount the program holds. The label takes what the
    // figures leave.
    const QString widest = u'-' + QString(AmountDigits, u'9');
    KeepFiguresWhole(grdInvent, {{ColOpening, widest}, {ColIn, widest}, {ColOut, widest}, {ColClosing, widest}});
    GiveRoomLeft(grdInvent, [] { return int(ColLabel); }, 80);
    QFont bold = grdInvent->horizontalHeaderItem(ColClosing)->font();
    bold.setBold(true);
    grdInvent->horizontalHeaderItem(ColClosing)->setFont(bold);

    StatusBar = new TStatusPanels(this, {120, 80, 100});

    StackPanels(this, {tools.panel, grdInvent, StatusBar}, grdInvent);

    connect(btnOk, &QPushButton::clicked, this, Command(this, &TfrmInvent_Carb::btnOkClick));
    connect(btnPrint, &QPushButton::clicked, this, Command(this, &TfrmInvent_Carb::btnPrintClick));
    Behaviour->formShow = [this] { FormShow(); };
    // While a build runs, Esc and the other ways of closing wait for it; Esc in the
    // information window asks to stop it.
    BindPeriodWindowKeys(this, btnPrint, [this] { btnPrintClick(); }, m_building, PrintKeyWhileOff);
}

// Gives the opening column its plain title again, since a build replaces it with a dated one, and
// proposes 1 January of the exercise year up to today.
void TfrmInvent_Carb::FormShow()
{
    SetOpeningHeader(QString::fromUtf8(Headers[ColOpening]));
    DateDeb->setDate(QDate(ExerciseYear, 1, 1));
    DateFin->setDate(Today());
    StatusBar->setPanel(0, CurrentUserName);
    StatusBar->setPanel(1, QString::number(ExerciseYear));
    StatusBar->setPanel(2, DateToStr(Today()));
    DateDeb->setFocus();
}

void TfrmInvent_Carb::SetOpeningHeader(const QString &text)
{
    grdInvent->horizontalHeaderItem(ColOpening)->setText(text);
    // The column widens for the day in its title, which the platform's font draws wider.
    const int needed = grdInvent->horizontalHeader()->fontMetrics().horizontalAdvance(text) + 14;
    // Never narrower than the designed 97 pixels: a title needing 84 keeps 97, one needing 124
    // gets 124.
    grdInvent->setColumnWidth(ColOpening, std::max(ColumnWidths[ColOpening], needed));
}

// A figure under one litre also comes out empty: 0.7 has the integer part 0, while 12.9 shows as
// 12.
QString TfrmInvent_Carb::QuantityCell(Amount litres)
{
    const qint64 whole = litres.integerPart();
    return whole == 0 ? QString() : QString::number(whole);
}

// The stock at the close of the day before the period, so movements of the first day count as
// period movements. For 1 March it asks for the last day of February.
Amount TfrmInvent_Carb::OpeningStock(qint64 fuelId, const QDate &from)
{
    return Amount(Stock(DM->db()).FuelStockAt(int(fuelId), from.addDays(-1), ExerciseYear));
}

bool TfrmInvent_Carb::TitlesOpeningDay(const QDate &)
{
    return true;
}

// Writes one row, growing the grid when needed and reusing the items of an earlier build. It never
// removes rows; btnOkClick cuts the surplus at the end.
void TfrmInvent_Carb::WriteFuelRow(int row, qint64 number, qint64 fuelId, const QString &label, const FuelPeriodLine &line)
{
    if (grdInvent->rowCount() <= row)
        grdInvent->setRowCount(row + 1);
    // The texts stand in the order of the Column enum, because the loop below uses the same index
    // for text and cell.
    const QString texts[ColumnCount] = {QString::number(number), QString::number(fuelId), label,
                                        FigureCell(line.opening), FigureCell(line.in), FigureCell(line.out),
                                        FigureCell(line.closing())};
    for (int c = 0; c < ColumnCount; ++c) {
        auto *item = grdInvent->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            // The alignment the cell is drawn with: quantities to the right.
            item->setTextAlignment(InventoryGridDelegate::ColumnAlignment(c));
            grdInvent->setItem(row, c, item);
        }
        item->setText(texts[c]);
    }
}

void TfrmInvent_Carb::btnOkClick()
{
    // The build processes window messages, so another request can arrive while the loop is still
    // running; the flag turns it away.
    if (m_building)
        return;
    if (!CheckPeriod(DateDeb, DateFin, PeriodRefusal::Info))
        return;
    // The dates are read once, so all fuels are computed for the same period even if the boxes
    // change during the build.
    const QDate from = DateDeb->date();
    const QDate to = DateFin->date();
    const QDate dayBefore = from.addDays(-1);

    WaitCursor wait;
    btnOk->setEnabled(false);
    btnPrint->setEnabled(false);
    m_building = true;
    TfrmInfos infos(this);
    // Its destructor turns the buttons on and clears the flag on every way out of the method, an
    // exception or a stop included.
    struct Finish {
        TfrmInvent_Carb *w;
        ~Finish()
        {
            w->btnOk->setEnabled(true);
            w->btnPrint->setEnabled(true);
            w->m_building = false;
        }
    } finish{this};

    const DataSet fuels = Query(DM->db(), QStringLiteral("SELECT * FROM T_CARB ORDER BY NO_ORD")).open();
    // Kept before the loop starts, so after a stop Fuels still holds the full list while the grid
    // holds just the fuels done.
    Fuels = fuels;
    BuiltTo = to;
    infos.lInfos->setText(QStringLiteral("Traitement en cours ..."));
    infos.lEsc->show();
    // At least 1, because a Qt progress bar with the range 0 to 0 shows a busy animation instead
    // of a value.
    infos.pBar->setRange(0, std::max(1, fuels.recordCount()));
    infos.pBar->setValue(0);
    infos.show();
    TfrmInfos::ProcessMessages();

    int written = 0;
    for (int i = 0; i < fuels.recordCount(); ++i) {
        const qint64 id = fuels.fieldAt(i, QStringLiteral("ID_CARB")).asInteger();
        const FuelPeriodLine line = FuelPeriod(DM->db(), id, from, to, OpeningStock(id, from));
        WriteFuelRow(written, written + 1, id, fuels.fieldAt(i, QStringLiteral("LIBELLE")).asString(), line);
        ++written;
        // The title changes with the first row written; with no fuels the loop does not run and
        // the old title stays.
        if (TitlesOpeningDay(from))
            SetOpeningHeader(QStringLiteral("Stk au ") + DateToStr(dayBefore));
        infos.StepIt();
        if (infos.CancelRequested) {
            // Cleared before the question, so that after a refusal the loop goes on and asks again
            // only on a new request.
            infos.CancelRequested = false;
            infos.hide();
            if (Confirm(QStringLiteral("Voulez-vous vraiment arrêter le traitement ?")))
                break;
            infos.show();
        }
    }
    // Rows of an earlier build would read as figures of this period: the grid holds the
    // fuels done, also when the build was stopped.
    grdInvent->setRowCount(written);
}

// Prints what the grid shows without building it again. The report borrows Fuels and the grid's
// model by pointer; both belong to this window, which outlives the local report.
void TfrmInvent_Carb::btnPrintClick()
{
    TfrmRptInvent_Carb report;
    // The day the figures were built to, not one typed since; before any run, the end typed.
    report.lblMois->caption = QStringLiteral("Au ") + (BuiltTo.isValid() ? DateToStr(BuiltTo) : DateFin->text());
    report.Fuels = &Fuels;
    report.Grid = grdInvent->model();
    report.rptInvent->Preview();
}
