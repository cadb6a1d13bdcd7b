/*
 * Shows the fuel stock at a chosen date as a two-level tree and prints it. Showing the window sets
 * the date to today but reads no stock; Afficher runs BuildStockTree, which walks the fuels, asks
 * Stock for the quantity of each at that date, then hangs the tanks under their fuel with the
 * quantity held in the tank's own row. FuelNodeText and TankNodeText make padded texts, and
 * StockTreeDelegate draws them by depth in a fixed-width font. Printing hands the date in the box
 * to the report and takes nothing from the tree.
 */
#include "station/frmEtatStkByCarb.h"
#include "rules/Stock.h"
#include "kernel/Clock.h"

#include "ui/Command.h"
#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "kernel/Format.h"
#include "kernel/WaitCursor.h"
#include "forms/WindowRegistry.h"
#include "forms/Widgets.h"
#include "kernel/db/Query.h"
#include "reports/frmRptEtatStkByCarb.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

REGISTER_WINDOW("mnEtatStkByCarb", TfrmEtatStkByCarb);

namespace {

// The window's two pictures: a fuel drop for the fuels, a tank for the tanks.
QIcon FuelIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath drop;
    drop.moveTo(8, 1);
    drop.cubicTo(12, 7, 14, 9, 14, 11);
    // Lower half of the ellipse inside the box (2, 5) to (14, 15). It starts at the right end (14,
    // 10), and the negative sweep runs clockwise on screen, through the bottom (8, 15), to (2,
    // 10).
    drop.arcTo(2, 5, 12, 10, 0, -180);
    drop.cubicTo(2, 9, 4, 7, 8, 1);
    p.fillPath(drop, QColor(200, 120, 0));
    p.setPen(QColor(120, 70, 0));
    p.drawPath(drop);
    return QIcon(pm);
}

QIcon TankIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(QColor(170, 190, 210));
    p.drawRoundedRect(QRectF(1.5, 4.5, 13, 9), 3, 3);
    p.fillRect(QRectF(2.5, 9.5, 11, 3.5), QColor(200, 60, 60));
    return QIcon(pm);
}

} // namespace

// Used by both paint and sizeHint, so that a row is measured with the font it is drawn in. The
// typewriter hint asks for a fixed-width substitute where Courier New is missing; the space
// padding of the node texts lines up only in such a font.
StockTreeDelegate::Look StockTreeDelegate::LookOf(int level)
{
    Look look;
    look.font = QFont(QStringLiteral("Courier New"));
    look.font.setStyleHint(QFont::TypeWriter);
    look.font.setBold(true);
    if (level == 0) {
        look.font.setPointSize(12);
        look.text = Qt::black;
        look.background = Qt::white;
    } else {
        look.font.setPointSize(9);
        look.font.setUnderline(true);
        look.text = Qt::red;
        look.background = QColor(245, 245, 245);
    }
    return look;
}

void StockTreeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const Look look = LookOf(index.parent().isValid() ? 1 : 0);
    QColor background = look.background;
    QColor text = look.text;
    // The Active colours are asked for by name, so the chosen row keeps the same highlight while
    // another window has the focus.
    if (opt.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
        background = opt.palette.color(QPalette::Active, QPalette::Highlight);
        text = opt.palette.color(QPalette::Active, QPalette::HighlightedText);
    }
    painter->save();
    painter->fillRect(opt.rect, background);
    QRect r = opt.rect.adjusted(2, 0, -2, 0);
    if (!opt.icon.isNull()) {
        // The 16-pixel icon is centred in the row: a row 18 high puts it 1 pixel down. The text
        // then starts 20 pixels further right, which leaves a gap of 4.
        opt.icon.paint(painter, QRect(r.left(), r.top() + (r.height() - 16) / 2, 16, 16));
        r.setLeft(r.left() + 20);
    }
    painter->setFont(look.font);
    painter->setPen(text);
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, opt.text);
    painter->restore();
}

QSize StockTreeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QFontMetrics fm(LookOf(index.parent().isValid() ? 1 : 0).font);
    // The 28 pixels cover the 2-pixel margins on both sides and the 20 that paint keeps for the
    // icon, with 4 to spare. The minimum height of 18 leaves room for the icon when the font is
    // small.
    return QSize(fm.horizontalAdvance(opt.text) + 28, std::max(18, fm.height() + 4));
}

// The label is padded to 12 characters and the stock to 8, around a 7-character separator. A
// six-letter label gets six spaces after it, and the whole text is 27 characters long; the same
// sum for a tank gives 15 + 7 + 8 = 30.
QString TfrmEtatStkByCarb::FuelNodeText(const QString &label, qint64 stock)
{
    return PadRight(label.trimmed(), QStringLiteral(" "), 12) + QStringLiteral(" ..... ")
           + PadLeft(FormatIntAmount(stock), QStringLiteral(" "), 8);
}

QString TfrmEtatStkByCarb::TankNodeText(const QString &label, qint64 stock)
{
    return PadRight(label.trimmed(), QStringLiteral(" "), 15) + QStringLiteral(" ----> ")
           + PadLeft(FormatIntAmount(stock), QStringLiteral(" "), 8);
}

TfrmEtatStkByCarb::TfrmEtatStkByCarb(QWidget *owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmEtatStkByCarb"));
    setWindowTitle(QStringLiteral("Etat des stocks par carburant"));
    resize(520, 460);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlTop"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(6, 6, 6, 6);
    edDateF = NewDateBox(top, QStringLiteral("edDateF"));
    edDateF->setMinimumDate(QDate(2020, 1, 1));
    btnOk = NewButton(top, QStringLiteral("btnOk"), QStringLiteral("Afficher"));
    btnPrint = NewButton(top, QStringLiteral("btnPrint"), QStringLiteral("Imprimer"), QStringLiteral("Imprimer le Listing"));
    btnClose = NewButton(top, QStringLiteral("btnClose"), QStringLiteral("Fermer"), QStringLiteral("Fermer cet écran"));
    row->addWidget(new QLabel(QStringLiteral("Au : "), top));
    row->addWidget(edDateF);
    row->addWidget(btnOk);
    row->addStretch(1);
    row->addWidget(btnPrint);
    row->addWidget(btnClose);

    MyTV = new QTreeWidget(this);
    MyTV->setObjectName(QStringLiteral("MyTV"));
    MyTV->setHeaderHidden(true);
    MyTV->setColumnCount(1);
    MyTV->setSelectionBehavior(QAbstractItemView::SelectRows);
    MyTV->setAllColumnsShowFocus(true);
    MyTV->setIndentation(19);
    MyTV->setFocusPolicy(Qt::ClickFocus);
    MyTV->setUniformRowHeights(false);
    MyTV->setItemDelegate(new StockTreeDelegate(MyTV));
    MyTV->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    StackPanels(this, {top, MyTV}, MyTV);

    connect(btnOk, &QPushButton::clicked, this, Command(this, &TfrmEtatStkByCarb::btnOkClick));
    connect(btnPrint, &QPushButton::clicked, this, Command(this, &TfrmEtatStkByCarb::btnPrintClick));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    // The print button is the window's cancel button: Esc prints, and closes nothing.
    Behaviour->formShow = [this] { FormShow(); };
    Behaviour->escapeCloses = false;
    Behaviour->shortCut = [this](QKeyEvent *e) {
        // The keypad flag is masked out before the test. Esc with Ctrl, Shift or Alt is not taken
        // here and goes on to the ordinary key handling.
        if (e->key() != Qt::Key_Escape || (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (btnPrint->isEnabled())
            btnPrintClick();
        // Reported as handled even when the print button is disabled, so Esc has no other effect
        // in that case.
        return true;
    };
}

void TfrmEtatStkByCarb::FormShow()
{
    edDateF->setDate(Today());
}

void TfrmEtatStkByCarb::BuildStockTree()
{
    WaitCursor wait;
    const QDate date = edDateF->date();
    MyTV->setUpdatesEnabled(false);
    MyTV->clear();
    // Its destructor turns the tree's updates back on however the function is left, including by
    // an exception from a query; without it a failed read would leave the tree frozen.
    struct Finish {
        QTreeWidget *tree;
        ~Finish()
        {
            if (tree->topLevelItemCount() > 0)
                tree->expandRecursively(tree->model()->index(0, 0));
            tree->setUpdatesEnabled(true);
            tree->expandAll();
        }
    } finish{MyTV};

    // Drawn on the first call and then kept. A pixmap needs the running GUI application, so these
    // cannot be built as globals at program start.
    static const QIcon fuelIcon = FuelIcon();
    static const QIcon tankIcon = TankIcon();
    DataSet fuels = Query(DM->db(), QStringLiteral("SELECT * FROM T_CARB ORDER BY NO_ORD")).open();
    Query tanksOf(DM->db(), QStringLiteral("SELECT * FROM T_CUVE WHERE ID_CARB=:ID_CARB ORDER BY LIBELLE"));
    for (fuels.first(); !fuels.eof(); fuels.next()) {
        const int fuel = int(fuels.field(QStringLiteral("ID_CARB")).asInteger());
        auto *node = new QTreeWidgetItem(MyTV, {FuelNodeText(fuels.field(QStringLiteral("LIBELLE")).asString(),
                                                             Stock(DM->db()).FuelStockAt(fuel, date, ExerciseYear))});
        node->setIcon(0, fuelIcon);
        tanksOf.setParam(QStringLiteral("ID_CARB"), fuel);
        DataSet tanks = tanksOf.open();
        for (tanks.first(); !tanks.eof(); tanks.next()) {
            // QT_ST is the quantity in the tank's row and does not depend on the chosen date. For
            // an earlier date the tanks therefore need not add up to the figure of their fuel.
            auto *child = new QTreeWidgetItem(node, {TankNodeText(tanks.field(QStringLiteral("LIBELLE")).asString(),
                                                                  tanks.field(QStringLiteral("QT_ST")).asInteger())});
            child->setIcon(0, tankIcon);
        }
    }
}

void TfrmEtatStkByCarb::btnPrintClick()
{
    TfrmRptEtatStkByCarb report;
    report.StockDate = edDateF->date();
    report.RptEtatStkByCarb->Preview();
}
