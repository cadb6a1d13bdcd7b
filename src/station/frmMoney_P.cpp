/*
 * Enters and saves the number of notes and coins a group of attendants hands in for a day, one
 * grid row per denomination. FormShow builds the grid, loads the stored counts and leaves the
 * window in browse; btnEditClick starts the edit, and btnPostClick checks the rows, saves them and
 * returns to browse. The Editing flag drives the buttons, the grid's edit triggers and the Enter
 * key. CountsAsRead holds the counts last read or saved and goes with each save, beside the new
 * counts, for comparison with what is stored.
 */
#include "station/frmMoney_P.h"
#include "rules/Lookups.h"

#include "ui/Colors.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "session/LastSave.h"
#include "kernel/Format.h"
#include "forms/LookupCombo.h"
#include "ui/Messages.h"
#include "kernel/WaitCursor.h"
#include "forms/Widgets.h"
#include "kernel/db/Query.h"
#include "masterdata/frmGetGrpPpiste.h"
#include "rules/MoneyCounts.h"
#include "station/MoneyCount.h"
#include "ui/WindowLook.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Whether a cell of the grid is being typed in.
bool EditorOpen(const QTableWidget *grid)
{
    // An item view creates its cell editors as children of its viewport. One that has just been
    // closed can remain there, hidden, until Qt deletes it, hence the visibility test.
    const auto editors = grid->viewport()->findChildren<QLineEdit *>();
    for (const QLineEdit *e : editors)
        if (e->isVisible())
            return true;
    return false;
}

// A count has no leading zero: a digit typed after the cell's "0" (the caret put there by
// a click) replaces it instead of giving "03".
class CountDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *box = qobject_cast<QLineEdit *>(editor)) {
            // textEdited is raised by the user's typing and not by setText, so the correction
            // below does not call this handler again.
            QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
                QString count = text;
                // A zero goes only when another digit follows it: "007" becomes "7" and "00"
                // becomes "0", while "0" and "0.5" stay as typed.
                while (count.size() > 1 && count.startsWith(u'0') && count.at(1).isDigit())
                    count.remove(0, 1);
                // setText also moves the caret to the end, so it is called only when the text
                // really changed.
                if (count != text)
                    box->setText(count);
            });
        }
        return editor;
    }
};

} // namespace

TfrmMoney_P::TfrmMoney_P(QWidget *owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmMoney_P"));
    setWindowTitle(QStringLiteral("Monnaie Pompiste"));
    resize(410, 460);

    cmbGrp = new TLookupCombo(this);
    cmbGrp->setObjectName(QStringLiteral("cmbGrp"));
    cmbGrp->setMaxVisibleItems(15);
    lPpiste_1 = NewCaption(this, QStringLiteral("lPpiste_1"), QString());
    lPpiste_2 = NewCaption(this, QStringLiteral("lPpiste_2"), QString());
    cmbDateExp = NewDateBox(this, QStringLiteral("cmbDateExp"));
    cmbDateExp->setReadOnly(true);  // the day saved is always the caller's
    grdMoney_V = NewStringGrid(this, QStringLiteral("grdMoney_V"), {});
    // A view does not take ownership of its delegate; the grid is made its parent so that both are
    // deleted together.
    grdMoney_V->setItemDelegate(new CountDelegate(grdMoney_V));
    lTotal = NewFigureLabel(this, QStringLiteral("lTotal"), WidestAmountText(AmountDigits));
    lTotal->setText(QStringLiteral("0.00"));
    lTotal->setFrameShape(QFrame::Panel);
    lTotal->setFrameShadow(QFrame::Sunken);
    QFont bold = lTotal->font();
    bold.setBold(true);
    lTotal->setFont(bold);
    btnEdit = NewButton(this, QStringLiteral("btnEdit"), QStringLiteral("Modifier"), QStringLiteral("Modifier les informations"));
    btnPost = NewButton(this, QStringLiteral("btnPost"), QStringLiteral("Enregistrer"), QStringLiteral("Enregistrer la monnaie"));
    btnClose = NewButton(this, QStringLiteral("btnClose"), QStringLiteral("Fermer"), QStringLiteral("Fermer cet écran"));
    btnPrint = NewButton(this, QStringLiteral("btnPrint"), QStringLiteral("Imprimer"));
    btnPrint->hide();

    auto *head = new QGridLayout;
    head->addWidget(NewCaption(this, QStringLiteral("lGrp"), QStringLiteral("Pompistes : ")), 0, 0);
    head->addWidget(cmbGrp, 0, 1);
    head->addWidget(NewCaption(this, QStringLiteral("lPpisteCaption"), QStringLiteral("Ppiste : ")), 1, 0);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(lPpiste_1);
    names->addWidget(lPpiste_2);
    head->addLayout(names, 1, 1);
    head->addWidget(NewCaption(this, QStringLiteral("lDate"), QStringLiteral("Date : ")), 2, 0);
    head->addWidget(cmbDateExp, 2, 1, Qt::AlignLeft);
    head->setColumnStretch(1, 1);
    auto *totalRow = new QHBoxLayout;
    totalRow->addStretch(1);
    totalRow->addWidget(NewCaption(this, QStringLiteral("lTotalCaption"), QStringLiteral("Total")));
    totalRow->addWidget(lTotal);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnEdit);
    buttons->addWidget(btnPost);
    buttons->addWidget(btnPrint);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(grdMoney_V, 1);
    layout->addLayout(totalRow);
    layout->addLayout(buttons);

    connect(btnEdit, &QPushButton::clicked, this, Command(this, &TfrmMoney_P::btnEditClick));
    connect(btnPost, &QPushButton::clicked, this, Command(this, &TfrmMoney_P::btnPostClick));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(cmbGrp, qOverload<int>(&QComboBox::activated), this, Command(this, &TfrmMoney_P::cmbGrpCloseUp));
    // itemChanged is also raised when code writes to the grid. The Editing test leaves out the
    // first fill, whose total LoadMoneyCounts sets itself.
    connect(grdMoney_V, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == 2 && Editing)
            RunCommand([this] { RecomputeMoneyTotal(); });
    });
    // Only the count column can be selected.
    connect(grdMoney_V, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
        // Moving to column 2 raises this signal again, and it is that second call which opens the
        // editor. A row of -1 means there is no current cell, so nothing is done.
        if (row >= 0 && col != 2)
            grdMoney_V->setCurrentCell(row, 2);
        else if (row >= 0 && Editing && !EditorOpen(grdMoney_V))
            grdMoney_V->editItem(grdMoney_V->item(row, 2));
    });
    connect(grdMoney_V, &QTableWidget::cellDoubleClicked, this, [this] {
        // The button's state covers both conditions set in UpdateMoneyButtons: the right to write,
        // and not being in edit already.
        if (btnEdit->isEnabled())
            RunCommand([this] { btnEditClick(); });
    });
    Behaviour->formShow = [this] { FormShow(); };
    Behaviour->updateCommands = [this] { UpdateMoneyButtons(); };
    Behaviour->formClose = [this] { FormClose(); };
    Behaviour->shortCut = [this](QKeyEvent *e) {
        // Enter in the count column goes down one row.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && Editing) {
            QWidget *focus = focusWidget();
            if (focus == grdMoney_V || (focus && grdMoney_V->isAncestorOf(focus))) {
                const int row = grdMoney_V->currentRow();
                if (focus != grdMoney_V)
                    grdMoney_V->setFocus();  // the cell's editor gives its text to the cell
                if (row + 1 < grdMoney_V->rowCount())
                    grdMoney_V->setCurrentCell(row + 1, 2);
                // The key counts as handled on the last row too, where there is no next row to go
                // to.
                return true;
            }
        }
        return false;
    };
}

void TfrmMoney_P::FormShow()
{
    RestoreFormPosition(this);
    Total = Amount();
    // The rows and their items must exist before the colours and fonts below are set, because
    // item() returns null for a cell without one.
    FillMoneyGrid(grdMoney_V);
    grdMoney_V->setColumnWidth(0, 30);
    grdMoney_V->setColumnWidth(1, 250);
    grdMoney_V->setColumnWidth(2, 55);
    for (int r = 0; r < grdMoney_V->rowCount(); ++r) {
        grdMoney_V->item(r, 1)->setBackground(QColor(0xEA, 0xEA, 0xEA));
        QFont f = grdMoney_V->font();
        f.setBold(true);
        grdMoney_V->item(r, 2)->setFont(f);
    }
    DataSet groups = OpenAttendantGroups();
    cmbGrp->SetItems(AttendantGroupItems(groups));
    // If the caller's group is not listed, the first row supplies the names, so that the field
    // read below has a current row. With no groups at all, no names are looked up.
    if (!groups.locate(QStringLiteral("ID_GRP"), GroupId))
        groups.first();
    if (!groups.isEmpty())
        ShowAttendants(int(groups.field(QStringLiteral("ID_GRP")).asInteger()), true);
    cmbGrp->setKeyValue(GroupId);
    cmbDateExp->setDate(Day);
    LoadMoneyCounts();
    Editing = false;
    UpdateMoneyButtons();
}

void TfrmMoney_P::ShowAttendants(int group, bool hideSecond)
{
    Query q(DM->db(), QStringLiteral("SELECT ID_POMPISTE_1, ID_POMPISTE_2 FROM T_GRP_POMPISTE WHERE ID_GRP=:ID_GRP"));
    q.setParam(QStringLiteral("ID_GRP"), group);
    DataSet g = q.open();
    g.first();
    // A group that is not found leaves both labels as they were.
    if (g.eof())
        return;
    lPpiste_1->setText(Lookups(DM->db()).AttendantNameOrEmpty(int(g.field(QStringLiteral("ID_POMPISTE_1")).asInteger())).trimmed());
    const qint64 second = g.field(QStringLiteral("ID_POMPISTE_2")).asInteger();
    // An id of 0 or below means the group has no second attendant.
    if (second <= 0) {
        if (hideSecond)
            lPpiste_2->hide();
    } else {
        lPpiste_2->setText(Lookups(DM->db()).AttendantNameOrEmpty(int(second)).trimmed());
    }
}

void TfrmMoney_P::LoadMoneyCounts()
{
    // The grid is filled from CountsAsRead itself, so what is shown and what a later save is
    // compared with start out equal.
    CountsAsRead = MoneyCounts(DM->db(), GroupId, Day);
    Total = ShowMoneyCounts(grdMoney_V, CountsAsRead);
    lTotal->setText(FormatAmount(Total));
    if (grdMoney_V->rowCount() > 0)
        grdMoney_V->setCurrentCell(0, 2);
}

void TfrmMoney_P::RecomputeMoneyTotal()
{
    // The total is taken from the whole grid each time, so the changed cell's former value need
    // not be known.
    Total = MoneyOfGrid(grdMoney_V);
    lTotal->setText(FormatAmount(Total));
}

void TfrmMoney_P::UpdateMoneyButtons()
{
    // Editing makes these two buttons exclude each other; without the right to write both stay
    // disabled.
    btnEdit->setEnabled(Behaviour->mayWrite() && !Editing);
    btnPost->setEnabled(Behaviour->mayWrite() && Editing);
    QPalette p = grdMoney_V->palette();
    p.setColor(QPalette::Text, Editing ? palette().color(QPalette::WindowText) : TColorToQColor(clGray));
    grdMoney_V->setPalette(p);
    grdMoney_V->setSelectionBehavior(Editing ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    // AllEditTriggers includes the change of current cell, so the view may open an editor by
    // itself. This is why EditorOpen is asked before editItem is called.
    grdMoney_V->setEditTriggers(Editing ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
}

void TfrmMoney_P::btnEditClick()
{
    // The flag comes before the move to the first cell, because the handler of currentCellChanged
    // opens an editor only while Editing is set.
    Editing = true;
    UpdateMoneyButtons();
    if (grdMoney_V->rowCount() > 0) {
        grdMoney_V->setFocus();
        grdMoney_V->setCurrentCell(0, 2);
        // If the first count was already the current cell, setCurrentCell raises no signal and no
        // editor opens, so it is opened here.
        if (!EditorOpen(grdMoney_V))
            grdMoney_V->editItem(grdMoney_V->item(0, 2));
    }
}

// Every row is read and checked before anything is written. A refusal ends in Abort before Editing
// is cleared, so the window stays in edit with the typed counts.
void TfrmMoney_P::btnPostClick()
{
    // A cell still being typed in gives its text first.
    grdMoney_V->setFocus();
    QList<QPair<qint64, qint64>> counts;
    for (int r = 0; r < grdMoney_V->rowCount(); ++r) {
        const QString text = grdMoney_V->item(r, 2)->text().trimmed();
        // "abc" and "-2" are refused here with the message; "2.5" passes this test and is stopped
        // by the whole number test below.
        if ((!text.isEmpty() && !IsNumeric(text)) || (IsNumeric(text) && Amount::fromText(text).integerPart() < 0)) {
            ShowInfo(QStringLiteral("Valeur Incorrecte !"));
            grdMoney_V->setCurrentCell(r, 2);
            grdMoney_V->setFocus();
            Abort();
        }
        const Amount n = Amount::fromText(text);  // an empty count is refused here
        // 2.5 without its decimals is 2, which differs, so the text is refused; 12 is unchanged
        // and passes.
        if (n.truncated(0) != n)
            throw ConversionError(text);
        // Column 3 holds the denomination's id. Rows with a count of 0 are left out: counts 5, 0
        // and 2 for ids 1, 2 and 3 give the pairs (1, 5) and (3, 2).
        const QString id = grdMoney_V->item(r, 3)->text();
        if (IsNumeric(id) && n.integerPart() > 0)
            counts.append({id.toLongLong(), n.integerPart()});
    }
    try {
        CheckMoneyCounts(DM->db(), counts);
    } catch (const MoneyCountRefusal &refusal) {
        // The refusal carries the id of the denomination concerned; its row is found through
        // column 3 and made current, ready to be corrected.
        ShowInfo(refusal.message);
        for (int r = 0; r < grdMoney_V->rowCount(); ++r)
            if (grdMoney_V->item(r, 3)->text() == QString::number(refusal.money))
                grdMoney_V->setCurrentCell(r, 2);
        grdMoney_V->setFocus();
        Abort();
    }
    {
        WaitCursor wait;
        // A save refused (another station's count saved since included), or whose commit
        // may or may not have been stored, leaves the counts typed unknown to the database:
        // the window, back in browse, shows what is stored, as the message the user was
        // given says; but not when the counts were only held by another station's save.
        if (DM->WriteAndCommit([&] { SaveMoneyCounts(DM->db(), GroupId, Day, CountsAsRead, counts); },
                               AfterRefusal::StoredUnlessHeld)) {
            // The counts just saved become the basis of the next save without another read. If an
            // id occurs twice the first count is kept, whereas insert alone would keep the last.
            CountsAsRead.clear();
            for (const auto &[money, number] : counts)
                if (!CountsAsRead.contains(money))
                    CountsAsRead.insert(money, number);
        } else if (LastSaveMetRowInUse(*DM)) {
            // Another station was saving the same counts: what was typed stays, in edit, to
            // be saved again once it is done.
            return;
        } else {
            // This replaces both the typed counts and CountsAsRead, so the next save starts from
            // what the window now shows.
            LoadMoneyCounts();
        }
    }
    Editing = false;
    UpdateMoneyButtons();
}

void TfrmMoney_P::cmbGrpCloseUp()
{
    const qint64 group = cmbGrp->KeyValue();
    // A negative key means no group is chosen; the names, GroupId and CountsAsRead then stay as
    // they are.
    if (group < 0)
        return;
    ShowAttendants(int(group), false);
    GroupId = int(group);
    // The counts shown stay, to be saved as the chosen group's. Its stored count is read
    // all the same, out of sight: the save replaces that count, and must still find it, so
    // that a count another station saved for the group meanwhile is not overwritten unseen.
    CountsAsRead = MoneyCounts(DM->db(), GroupId, Day);
}

void TfrmMoney_P::FormClose()
{
    SaveFormPosition(this);
}
