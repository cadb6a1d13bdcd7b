/*
 * Moves a customer's delivery notes between two lists and turns the chosen ones into an invoice.
 * Both lists are read from FENT_L and differ by the TO_IMPORT flag, so choosing a note means
 * writing its flag and reading the lists again. Handlers change the database first, and the screen
 * follows through ReloadPickLists, which also refreshes the totals and enables the commands. The
 * cursor of the customer list and the two dates feed every note query, so the customers must be
 * loaded before the notes. An import draws an invoice id, stores the invoice as one unit and then
 * clears the picks.
 */
#include "sales/frmGet_BL.h"
#include "rules/Numbering.h"
#include "rules/Lookups.h"
#include "kernel/Clock.h"

#include "ui/Colors.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "rules/Documents.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "forms/ActionStamp.h"
#include "forms/StatusPanels.h"
#include "kernel/WaitCursor.h"
#include "forms/Widgets.h"
#include "ui/DataSetModel.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "patterns/frmQte.h"
#include "patterns/ListWindow.h"
#include "masterdata/frmClient.h"
#include "documents/DocumentList.h"
#include "sales/frmBL.h"
#include "reports/frmRptBL.h"
#include "ui/WindowLook.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTime>
#include <QVBoxLayout>

namespace {

// The customer's delivery notes of the period, imported (1) or still to import (0).
ListStatement Notes(int toImport)
{
    // The flag is written into the condition while the customer and the dates stay named
    // parameters, so one OpenList can bind either statement. Notes(0) gives TO_IMPORT=0 and
    // Notes(1) gives TO_IMPORT=1; the rest of the two statements is the same, so a note with flag
    // 0 or 1 stands in one list at a time.
    return {QStringLiteral("SELECT ID_FACT,  NOFACT, DFACT, ID_CLIENT,        MTHT, MTTVA, (MTHT+MTTVA) AS TOT FROM FENT_L"),
            QStringLiteral("(TO_IMPORT=%1) AND (ID_CLIENT=:ID_CLIENT) AND (DFACT BETWEEN :DATE_D AND :DATE_F)").arg(toImport),
            QStringLiteral("NOFACT DESC")};
}
QString Money(Amount a)
{
    // Spaces around the formatted figure are dropped, because the text goes into a label and not
    // into an aligned column.
    return FormatAmount(a).trimmed();
}

QTableView *NotesGrid(QWidget *parent, const QString &name, DataSetModel *model)
{
    // Both note grids are built here, so they share their columns, their width rule and the
    // painting of negative totals. The model is the caller's and must exist already.
    QTableView *grid = NewDataGrid(parent, name);
    const DataSetColumn total = DocumentTotalColumn(grid, 95);
    // The columns are set and the model attached before the minimum width is worked out below: the
    // header's length is the sum of its sections, and without a model there would be none to add
    // up.
    model->setColumns({GridColumn(QStringLiteral("NOFACT"), QStringLiteral("No Fact."), 62, Qt::AlignCenter),
                       GridColumn(QStringLiteral("DFACT"), QStringLiteral("Date"), 80, Qt::AlignCenter), total});
    grid->setModel(model);
    model->attachView(grid);
    // Wide enough for its figures and their titles, beside the vertical scroll bar.
    grid->setMinimumWidth(grid->horizontalHeader()->length() + 2 * grid->frameWidth()
                          + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid));
    // A view does not take ownership of its item delegate, so the grid is made its parent and
    // deletes it.
    auto *painter = new RowDelegate(grid, model);
    painter->Cells = [](const DataSet &rows, int row, const QString &, CellLook &look) { PaintNegativeTotalRow(rows, row, look); };
    grid->setItemDelegate(painter);
    return grid;
}

} // namespace

TfrmGet_BL::TfrmGet_BL(QWidget *owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmGet_BL"));
    setWindowTitle(QStringLiteral("Listing des BLs"));
    setFixedWidth(820);
    resize(820, 500);
    // The statements are members because a click on a title changes their order. A later reload
    // uses the same objects, so the order chosen in each list survives a pick, another customer or
    // another period.
    m_fentStatement = Notes(0);
    m_toImportStatement = Notes(1);

    PopMenu = new QMenu(this);
    mnAdd = NewMenuItem(PopMenu, QStringLiteral("mnAdd"), QStringLiteral("Ajouter le B.L"));
    mnAddAll = NewMenuItem(PopMenu, QStringLiteral("mnAddAll"), QStringLiteral("Ajouter tous les B.Ls"));
    mnRetire = NewMenuItem(PopMenu, QStringLiteral("mnRetire"), QStringLiteral("Retirer le B.L"));
    mnRetireAll = NewMenuItem(PopMenu, QStringLiteral("mnRetireAll"), QStringLiteral("Retirer tous les B.Ls"));
    PopMenu->addSeparator();
    // Enabled with "Appliquer"; it has no action of its own.
    mnTransfer = NewMenuItem(PopMenu, QStringLiteral("mnTransfer"), QStringLiteral("Transférer les B.Ls dans les factures"),
                             QKeySequence(Qt::Key_F10));
    mnShowDetail = NewMenuItem(PopMenu, QStringLiteral("mnShowDetail"), QStringLiteral("Voir le détails du B.L"));
    mnClient = NewMenuItem(PopMenu, QStringLiteral("mnClient"), QStringLiteral("Client"));
    QMenu *print = PopMenu->addMenu(QStringLiteral("Imprimer ..."));
    // The listing has no action.
    mnPrintBL = NewMenuItem(print, QStringLiteral("mnPrintBL"), QStringLiteral("Bon de Livraison"));
    NewMenuItem(print, QStringLiteral("mnPrintListBL"), QStringLiteral("Listing des B.Ls"));
    PopMenu->addSeparator();
    mnClose = NewMenuItem(PopMenu, QStringLiteral("mnClose"), QStringLiteral("Fermer"));

    qClient = new DataSetModel(this);
    qClient->setColumns({GridColumn(QStringLiteral("NOM"), QStringLiteral("Client"), 200)});
    grdClient = NewDataGrid(this, QStringLiteral("grdClient"));
    grdClient->setModel(qClient);
    qClient->attachView(grdClient);
    qFent = new DataSetModel(this);
    grdFent = NotesGrid(this, QStringLiteral("grdFent"), qFent);
    qToImport = new DataSetModel(this);
    grdToImport = NotesGrid(this, QStringLiteral("grdToImport"), qToImport);
    grdToImport->setStyleSheet(QStringLiteral("QTableView { background: rgb(225, 254, 222); }"));
    // One menu serves the three grids, so an entry's handler works on a fixed list and not on the
    // grid that was clicked: adding reads qFent and removing reads qToImport.
    for (QTableView *g : {grdClient, grdFent, grdToImport})
        AttachPopupMenu(g, PopMenu);

    edDateD = NewDateBox(this, QStringLiteral("edDateD"));
    edDateF = NewDateBox(this, QStringLiteral("edDateF"));
    // Neither end of the period can be set before 1 January 2020.
    for (QDateEdit *d : {edDateD, edDateF})
        d->setMinimumDate(QDate(2020, 1, 1));

    btnAdd = NewButton(this, QStringLiteral("btnAdd"), QStringLiteral(">"));
    btnAddAll = NewButton(this, QStringLiteral("btnAddAll"), QStringLiteral(">>"));
    btnRetire = NewButton(this, QStringLiteral("btnRetire"), QStringLiteral("<"));
    btnRetireAll = NewButton(this, QStringLiteral("btnRetireAll"), QStringLiteral("<<"));
    btnImporte = NewButton(this, QStringLiteral("btnImporte"), QStringLiteral("Appliquer"),
                           QStringLiteral("Procéder à l'importation des B.Ls"));
    btnClose = NewButton(this, QStringLiteral("btnClose"), QStringLiteral("Fermer"));
    lNbBL = NewCaption(this, QStringLiteral("lNbBL"), QStringLiteral("0"));
    lTotBL = NewFigureLabel(this, QStringLiteral("lTotBL"), WidestAmountText(AmountDigits));
    lTotBL->setText(QStringLiteral("0.00"));
    lNbBL_ToDo = NewCaption(this, QStringLiteral("lNbBL_ToDo"), QStringLiteral("0"));
    lTotBLToDo = NewFigureLabel(this, QStringLiteral("lTotBLToDo"), WidestAmountText(AmountDigits));
    lTotBLToDo->setText(QStringLiteral("0.00"));
    // The two totals are made bold on a copy of their own font, which keeps the family and size
    // they were created with.
    for (QLabel *l : {lTotBL, lTotBLToDo}) {
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
    }

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Du : "), this));
    top->addWidget(edDateD);
    top->addWidget(new QLabel(QStringLiteral("Au : "), this));
    top->addWidget(edDateF);
    top->addStretch(1);
    top->addWidget(btnImporte);
    top->addWidget(btnClose);

    auto *moves = new QVBoxLayout;
    moves->addStretch(1);
    for (QPushButton *b : {btnAdd, btnAddAll, btnRetire, btnRetireAll}) {
        b->setFixedWidth(40);
        moves->addWidget(b);
    }
    moves->addStretch(1);

    // Row 0 holds the titles, row 1 the lists and row 2 the counters. The customer grid spans rows
    // 1 and 2, so it reaches down beside the counters; column 2 holds the move buttons.
    auto *lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Clients"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("B.Ls disponibles"), this), 0, 1);
    lists->addWidget(new QLabel(QStringLiteral("B.Ls à importer"), this), 0, 3);
    lists->addWidget(grdClient, 1, 0, 2, 1);
    lists->addWidget(grdFent, 1, 1);
    lists->addLayout(moves, 1, 2);
    lists->addWidget(grdToImport, 1, 3);
    // Builds one counter line around labels that exist already. The row is created without a
    // parent and gets one when addLayout puts it into the grid, so each row returned must be
    // added.
    const auto counters = [this](QLabel *count, QLabel *total, const QString &caption) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Nbre"), this));
        row->addWidget(count);
        row->addStretch(1);
        row->addWidget(new QLabel(caption, this));
        row->addWidget(total);
        return row;
    };
    lists->addLayout(counters(lNbBL, lTotBL, QStringLiteral("Total B.Ls")), 2, 1);
    lists->addLayout(counters(lNbBL_ToDo, lTotBLToDo, QStringLiteral("Total à importer")), 2, 3);
    // Spare width is shared 2, 4 and 4, so the customers get a fifth of it and each note list two
    // fifths. Column 2 has no stretch and stays as wide as its buttons.
    lists->setColumnStretch(0, 2);
    lists->setColumnStretch(1, 4);
    lists->setColumnStretch(3, 4);

    StatusBar = new TStatusPanels(this, {120, 100, 60, 100});
    StatusBar->setObjectName(QStringLiteral("StatusBar"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addLayout(top);
    layout->addLayout(lists, 1);
    layout->addWidget(StatusBar);

    // A button, its menu entry and, for a single note, a double click in the list lead to the same
    // handler, so a change to the handler covers every way in.
    connect(btnAdd, &QPushButton::clicked, this, Command(this, &TfrmGet_BL::btnAddClick));
    connect(mnAdd, &QAction::triggered, this, Command(this, &TfrmGet_BL::btnAddClick));
    connect(grdFent, &QAbstractItemView::doubleClicked, this, Command(this, &TfrmGet_BL::btnAddClick));
    connect(btnAddAll, &QPushButton::clicked, this, Command(this, &TfrmGet_BL::btnAddAllClick));
    connect(mnAddAll, &QAction::triggered, this, Command(this, &TfrmGet_BL::btnAddAllClick));
    connect(btnRetire, &QPushButton::clicked, this, Command(this, &TfrmGet_BL::btnRetireClick));
    connect(mnRetire, &QAction::triggered, this, Command(this, &TfrmGet_BL::btnRetireClick));
    connect(grdToImport, &QAbstractItemView::doubleClicked, this, Command(this, &TfrmGet_BL::btnRetireClick));
    connect(btnRetireAll, &QPushButton::clicked, this, Command(this, &TfrmGet_BL::btnRetireAllClick));
    connect(mnRetireAll, &QAction::triggered, this, Command(this, &TfrmGet_BL::btnRetireAllClick));
    connect(btnImporte, &QPushButton::clicked, this, Command(this, &TfrmGet_BL::btnImporteClick));
    connect(mnShowDetail, &QAction::triggered, this, Command(this, &TfrmGet_BL::mnShowDetailClick));
    connect(mnPrintBL, &QAction::triggered, this, Command(this, &TfrmGet_BL::mnPrintBLClick));
    connect(mnClient, &QAction::triggered, this, Command(this, &TfrmGet_BL::mnClientClick));
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(mnClose, &QAction::triggered, this, &QWidget::close);
    // A grid gets its selection model from setModel, so this connection has to come after it. The
    // reload takes the customer from the data set's cursor and not from the index passed here.
    // Until the window is visible nothing is read, as FormShow does the first load itself.
    connect(grdClient->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (current.isValid() && isVisible())
            RunCommand([this] { ReloadPickLists(); });
    });
    // The dates are watched under the same rule as the customer: a change made before the window
    // is visible does not query the database.
    for (QDateEdit *d : {edDateD, edDateF})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            if (isVisible())
                RunCommand([this] { ReloadPickLists(); });
        });
    // The model is copied into the lambda by name because a structured binding cannot be captured
    // directly before C++20. The copy also outlives the loop variable, which is gone by the time a
    // title is clicked.
    for (auto [grid, model] : {std::pair{grdFent, qFent}, std::pair{grdToImport, qToImport}})
        connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, model = model](int column) { RunCommand([&] { TitleClick(model, column); }); });

    BindCalculatorAndCalendarKeys(Behaviour);
    Behaviour->formShow = [this] { FormShow(); };
    Behaviour->formClose = [this] { SaveFormPosition(this); };
}

void TfrmGet_BL::FormShow()
{
    RestoreFormPosition(this);
    // The width is fixed again after the position is restored, so the window is 820 wide whatever
    // was restored.
    setFixedWidth(820);
    {
        // Setting the dates would otherwise emit dateChanged twice, with the period half set after
        // the first. The signals stay blocked to the end of this block, and the single reload
        // below reads the complete period, from 1 January of ExerciseYear to today.
        const QSignalBlocker a(edDateD), b(edDateF);
        edDateD->setDate(QDate(ExerciseYear, 1, 1));
        edDateF->setDate(Today());
    }
    StatusBar->setPanel(0, CurrentUserName);
    StatusBar->setPanel(2, QString::number(ExerciseYear));
    DataSet clients = Query(DM->db(), QStringLiteral("SELECT ID_CLIENT,  NOM FROM FCL ORDER BY NOM")).open();
    qClient->setDataSet(std::move(clients));
    // The cursor is put on the first customer and the view brought in line before the notes are
    // read, because CurrentClient looks at the cursor.
    qClient->dataSet().first();
    qClient->syncViewToCursor();
    ReloadPickLists();
}

qint64 TfrmGet_BL::CurrentClient() const
{
    const DataSet &c = qClient->dataSet();
    // With no customer under the cursor the result is -1, and the note queries are still run with
    // that value as ID_CLIENT. Callers therefore need no separate case for an empty customer list.
    return c.isEmpty() || c.eof() ? -1 : c.field(QStringLiteral("ID_CLIENT")).asInteger();
}

void TfrmGet_BL::OpenList(DataSetModel *list, const ListStatement &statement)
{
    // Binds the three parameters that Notes names. A statement given to this method must use
    // exactly these names, and the customer and dates are read at the time of the call.
    Query q(DM->db(), statement.text());
    q.setParam(QStringLiteral("ID_CLIENT"), CurrentClient());
    q.setParam(QStringLiteral("DATE_D"), edDateD->date());
    q.setParam(QStringLiteral("DATE_F"), edDateF->date());
    DataSet rows = q.open();
    // ID_FACT is declared as the key so that the place in the list can be found again by value
    // after the rows are replaced. A row number would not do, since a pick or a new order shifts
    // the rows.
    rows.setKeyFields(QStringLiteral("ID_FACT"));
    // Read again for the same customer (a pick, a sort, another period), the list stays on
    // the note it stood on.
    list->setDataSet(std::move(rows), list->currentKey());
}

void TfrmGet_BL::ReloadPickLists()
{
    // Both lists are read again even when one note moved, as it leaves one and enters the other.
    // The status panel counts the available notes alone: with 12 available and 3 picked it shows
    // "12 BLs".
    OpenList(qFent, m_fentStatement);
    OpenList(qToImport, m_toImportStatement);
    ShowPickTotals();
    StatusBar->setPanel(1, QString::number(qFent->dataSet().recordCount()) + QStringLiteral(" BLs"));
}

void TfrmGet_BL::ShowPickTotals()
{
    // Both arrays are indexed by the TO_IMPORT flag: 0 for available, 1 for picked. A flag without
    // notes yields no group, so its entries keep their starting value and the labels still get a
    // figure.
    Amount total[2];
    qint64 count[2] = {0, 0};
    // The same grouped query runs twice, first for the sums and then for the counts. With one note
    // of 100.00 plus 19.00 at flag 0 and one of 50.00 plus 9.50 at flag 1, total becomes 119.00
    // and 59.50, and count becomes 1 and 1.
    for (const QString &aggregate : {QStringLiteral("SUM(MTHT+MTTVA)"), QStringLiteral("COUNT(*)")}) {
        Query q(DM->db(), QStringLiteral("SELECT TO_IMPORT, ") + aggregate
                              + QStringLiteral(" AS TOT FROM FENT_L WHERE (ID_CLIENT=:ID_CLIENT) AND       (DFACT BETWEEN "
                                               ":DATE_D AND :DATE_F) GROUP BY TO_IMPORT"));
        q.setParam(QStringLiteral("ID_CLIENT"), CurrentClient());
        q.setParam(QStringLiteral("DATE_D"), edDateD->date());
        q.setParam(QStringLiteral("DATE_F"), edDateF->date());
        DataSet groups = q.open();
        for (groups.first(); !groups.eof(); groups.next()) {
            const qint64 flag = groups.field(QStringLiteral("TO_IMPORT")).asInteger();
            // Another flag value would index past the two entries, so its group is left out of the
            // figures.
            if (flag != 0 && flag != 1)
                continue;
            // The text of the aggregate itself tells which array is filled, so the sum must go on
            // starting with SUM.
            if (aggregate.startsWith(QLatin1String("SUM")))
                total[flag] = groups.field(QStringLiteral("TOT")).asAmount();
            else
                count[flag] = groups.field(QStringLiteral("TOT")).asInteger();
        }
    }
    lNbBL->setText(QString::number(count[0]));
    lTotBL->setText(Money(total[0]));
    lNbBL_ToDo->setText(QString::number(count[1]));
    lTotBLToDo->setText(Money(total[1]));
    const bool available = total[0] > Amount();
    const bool picked = total[1] > Amount();
    // Buttons and menu entries take the same two conditions, so the menu does not offer a move
    // that its button refuses. They are set again at each reload through ReloadPickLists.
    for (QPushButton *b : {btnAdd, btnAddAll})
        b->setEnabled(available);
    for (QAction *a : {mnAdd, mnAddAll})
        a->setEnabled(available);
    for (QPushButton *b : {btnRetire, btnRetireAll, btnImporte})
        b->setEnabled(picked);
    for (QAction *a : {mnRetire, mnRetireAll, mnTransfer})
        a->setEnabled(picked);
}

DeliveryNotePicks TfrmGet_BL::Picks() const
{
    // Taken from the same customer and dates that OpenList binds, so clearing and importing
    // address the period on screen.
    return {CurrentClient(), edDateD->date(), edDateF->date()};
}

void TfrmGet_BL::btnAddClick()
{
    DataSet &rows = qFent->dataSet();
    if (rows.isEmpty())
        return;
    // The note under the cursor is taken by its id before the write; the reload then replaces the
    // rows, and the note appears in the right-hand list.
    const qint64 id = rows.field(QStringLiteral("ID_FACT")).asInteger();
    DM->WriteAndCommit([&] { MarkDeliveryNote(DM->db(), id, true); });
    ReloadPickLists();
}

void TfrmGet_BL::btnAddAllClick()
{
    if (ShowMessageBox(QStringLiteral("Etes-vous sûr de vouloir ajouter tous les B.Ls ?"), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    WaitCursor wait;
    DataSet &rows = qFent->dataSet();
    // All marks are written inside one WriteAndCommit, so they are committed together and not note
    // by note. The loop goes by row number and leaves the list's cursor alone. It covers the notes
    // loaded at the last reload, not those entered since.
    DM->WriteAndCommit([&] {
        for (int row = 0; row < rows.recordCount(); ++row)
            MarkDeliveryNote(DM->db(), rows.fieldAt(row, QStringLiteral("ID_FACT")).asInteger(), true);
    });
    ReloadPickLists();
}

void TfrmGet_BL::btnRetireClick()
{
    DataSet &rows = qToImport->dataSet();
    if (rows.isEmpty())
        return;
    if (ShowMessageBox(QStringLiteral("Etes-vous de vouloir retirer ce B.L ?"), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    // The id is read after the question has been answered Yes. Apart from the question and the
    // flag false, this is the reverse of btnAddClick.
    const qint64 id = rows.field(QStringLiteral("ID_FACT")).asInteger();
    DM->WriteAndCommit([&] { MarkDeliveryNote(DM->db(), id, false); });
    ReloadPickLists();
}

void TfrmGet_BL::ClearPicks()
{
    // Only the picks this window lists: another station picking the notes of another
    // customer or period keeps its picks, and the two never wait on each other's rows.
    const DeliveryNotePicks picks = Picks();
    DM->WriteAndCommit([&] { ClearDeliveryNotePicks(DM->db(), picks); });
}

void TfrmGet_BL::btnRetireAllClick()
{
    if (ShowMessageBox(QStringLiteral("Etes-vous de vouloir retirer tous ces articles ?"), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    // The wait cursor starts after the question, so it does not show while the user is still to
    // answer.
    WaitCursor wait;
    ClearPicks();
    ReloadPickLists();
}

void TfrmGet_BL::btnImporteClick()
{
    if (qToImport->dataSet().isEmpty())
        return;
    // A single note leaves nothing to merge, so the merge question is skipped. With three notes,
    // Yes leads to Import(true) and No to Import(false); No here refuses the merging, not the
    // import, which asks its own question in BeginImport.
    if (qToImport->dataSet().recordCount() == 1)
        ImportDeliveryNotesOneByOne();
    else if (ShowMessageBox(QStringLiteral("Voulez-vous fusionner les B.Ls ?"), mtConfirmation, mbYes | mbNo) == mrYes)
        ImportMergedDeliveryNotes();
    else
        ImportDeliveryNotesOneByOne();
    // Whatever the import did, the listed picks are cleared (an import cleared them with its
    // invoice already).
    ClearPicks();
    ReloadPickLists();
}

bool TfrmGet_BL::BeginImport()
{
    const QString question = qToImport->dataSet().recordCount() == 1 ? QStringLiteral("Etes-vous sûr de vouloir importer ce B.L ?")
                                                                     : QStringLiteral("Etes-vous sûr de vouloir importer ces B.Ls ?");
    if (ShowMessageBox(question, mtConfirmation, mbYes | mbNo) != mrYes)
        return false;
    // The id is drawn after the Yes, so a refused import draws none and leaves CreatedInvoiceId as
    // it was. It is drawn before the write because Import passes it to the rule that stores the
    // invoice.
    CreatedInvoiceId = Numbering(DM->db()).NextGeneratorValue(QStringLiteral("GEN_ID_FENT"));
    return true;
}

void TfrmGet_BL::Import(bool merged)
{
    if (!BeginImport())
        return;
    WaitCursor wait;
    // Filled for a note by note import with the id, number and date of each pick, in the order the
    // list shows. A merged import passes it empty and relies on the customer and period in picks.
    QList<PickedNote> notes;
    if (!merged) {
        const DataSet &picked = qToImport->dataSet();
        for (int row = 0; row < picked.recordCount(); ++row)
            notes.append({picked.fieldAt(row, QStringLiteral("ID_FACT")).asInteger(),
                          picked.fieldAt(row, QStringLiteral("NOFACT")).asString(),
                          picked.fieldAt(row, QStringLiteral("DFACT")).asDate()});
    }
    // Picks and stamp are taken once before the write begins, so the whole import works with one
    // period and one stamp.
    const DeliveryNotePicks picks = Picks();
    const Stamp stamp = ActionStamp();
    // All the lines and the header are stored together or not at all.
    const bool stored =
        DM->WriteAndCommit([&] { ImportDeliveryNotes(DM->db(), stamp, CreatedInvoiceId, picks, merged, notes); });
    // The message depends on the result of the write, so a failed import does not announce
    // success.
    if (stored)
        ShowInfo(QStringLiteral("Importation terminée !"));
}

void TfrmGet_BL::ImportMergedDeliveryNotes()
{
    Import(true);
}

void TfrmGet_BL::ImportDeliveryNotesOneByOne()
{
    Import(false);
}

void TfrmGet_BL::TitleClick(DataSetModel *list, int column)
{
    // Guards visibleColumn against a section number outside the model's columns.
    if (column < 0 || column >= list->columnCount())
        return;
    // This must stay a reference: the new order is written into the member, and a copy would lose
    // it at the next reload. Only the clicked list is read again, as sorting changes neither the
    // other list nor the totals.
    ListStatement &statement = list == qFent ? m_fentStatement : m_toImportStatement;
    WaitCursor wait;
    statement.sortBy(list->visibleColumn(column).field);
    OpenList(list, statement);
}

void TfrmGet_BL::mnPrintBLClick()
{
    if (!qFent->dataSet().isEmpty())
        TfrmRptBL::PreviewDeliveryNote(qFent->dataSet().field(QStringLiteral("ID_FACT")).asInteger());
}

void TfrmGet_BL::mnShowDetailClick()
{
    if (qFent->dataSet().isEmpty())
        return;
    // The id is kept aside because the reload below replaces the rows it was read from.
    const qint64 id = qFent->dataSet().field(QStringLiteral("ID_FACT")).asInteger();
    bool changed = false;
    {
        // The window lives in its own block, so it is destroyed before the lists are read again;
        // its Changed flag is copied out first.
        TfrmBL note(this);
        note.NoteId = id;
        Modal::exec(&note);
        changed = note.Changed;
    }
    if (!changed)
        return;
    // Refreshing the customers reads their rows again, so the current one is remembered by id and
    // located afterwards. This has to come before ReloadPickLists, which reads the notes of the
    // customer under the cursor.
    const qint64 client = CurrentClient();
    qClient->refresh();
    qClient->dataSet().locate(QStringLiteral("ID_CLIENT"), client);
    qClient->syncViewToCursor();
    ReloadPickLists();
    // OpenList keeps the place the list had just before it was read, which the customer refresh
    // may have moved. Locating the id saved at the start returns to the note that was opened.
    qFent->dataSet().locate(QStringLiteral("ID_FACT"), id);
    qFent->syncViewToCursor();
}

void TfrmGet_BL::mnClientClick()
{
    if (qFent->dataSet().isEmpty())
        return;
    TfrmClient card(this);
    // The customer comes from the current note's row and not from the customer grid, hence the
    // check for an empty list.
    card.IdClient = qFent->dataSet().field(QStringLiteral("ID_CLIENT")).asInteger();
    Modal::exec(&card);
}
