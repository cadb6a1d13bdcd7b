#include "station/frmIndex.h"
#include "station/IndexDaySql.h"

#include "controls/NimraNumEdit.h"
#include "kernel/Colors.h"
#include "kernel/Command.h"
#include "kernel/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "kernel/IniFile.h"
#include "forms/LookupCombo.h"
#include "kernel/Messages.h"
#include "kernel/Modal.h"
#include "forms/StatusPanels.h"
#include "kernel/WaitCursor.h"
#include "forms/Widgets.h"
#include "forms/WindowRegistry.h"
#include "kernel/db/DataSetModel.h"
#include "kernel/db/DbError.h"
#include "kernel/db/Query.h"
#include "forms/frmCalendar.h"
#include "patterns/ListWindow.h"
#include "masterdata/frmGetGrpPpiste.h"
#include "masterdata/frmListGrpPpiste.h"
#include "station/MoneyCount.h"
#include "station/StationLists.h"
#include "station/frmListIndex.h"
#include "station/frmListVCR_P.h"
#include "station/frmMoney_P.h"
#include "reports/frmRptConsCarb.h"
#include "reports/frmRptConsCarbByCuve.h"
#include "reports/frmRptRecap_Vrs.h"
#include "station/frmBL_Glob.h"

#include <QAction>
#include <QDateEdit>
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QLineEdit>
#include <QVBoxLayout>

REGISTER_WINDOW("mnIndex", TfrmIndex);

namespace {

// A caption above a total, the total below it.
QVBoxLayout *Captioned(QWidget *parent, const QString &caption, QWidget *total)
{
    auto *box = new QVBoxLayout;
    box->setSpacing(1);
    auto *l = new QLabel(caption, parent);
    l->setAlignment(Qt::AlignCenter);
    box->addWidget(l);
    box->addWidget(total);
    return box;
}

void SetTextColor(QLabel *label, TColor color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, TColorToQColor(color));
    label->setPalette(p);
}

// Sales minus payments, green when the payments cover the sales, red otherwise.
void ShowDifference(QLabel *label, Amount sales, Amount payments)
{
    label->setText(FormatAmount(sales - payments));
    SetTextColor(label, payments >= sales ? clGreen : clRed);
}

Amount SumOf(const QString &sql, const QVariantHash &params)
{
    Query q(DM->db(), sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setValue(it.key(), it.value());
    DataSet ds = q.open();
    ds.first();
    return ds.eof() ? Amount() : ds.field(0).asAmount();
}

} // namespace

QString TfrmIndex::ShiftCaption(int shift)
{
    return ShiftNames.value(shift - 1);
}

TfrmIndex::TfrmIndex(QWidget *owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmIndex"));
    setWindowTitle(QStringLiteral("Saisie des Index"));
    resize(1100, 680);
    setSizeGripEnabled(true);

    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("pnlHeader"));
    header->setFrameShape(QFrame::StyledPanel);
    BuildHeader(header);

    myPgCtrl = new QTabWidget(this);
    myPgCtrl->setObjectName(QStringLiteral("myPgCtrl"));
    BuildIndexPage();
    BuildPaymentsPage();
    myPgCtrl->addTab(pgIndex, QStringLiteral("Index"));
    myPgCtrl->addTab(pgVcrP, QStringLiteral("Versements"));
    BuildMenus();

    StatusBar = new TStatusPanels(this, {120, 80, 200});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(header);
    layout->addWidget(myPgCtrl, 1);
    layout->addWidget(StatusBar);

    // FormCreate
    StatusBar->setPanel(0, DbUser);
    StatusBar->setPanel(1, QString::number(ExerciseYear));

    Behaviour->formShow = [this] { FormShow(); };
    Behaviour->closeQuery = [this] { return FormCloseQuery(); };
    Behaviour->formClose = [this] { FormClose(); };
    Behaviour->shortCut = [this](QKeyEvent *e) { return FormShortCut(e); };
}

TfrmIndex::~TfrmIndex() = default;

void TfrmIndex::BuildHeader(QWidget *header)
{
    btnPrevDate = NewButton(header, QStringLiteral("btnPrevDate"), QStringLiteral("<"), QStringLiteral("Jour précédent"));
    btnPrevDate->setFixedWidth(30);
    pnlDate = new QLabel(header);
    pnlDate->setObjectName(QStringLiteral("pnlDate"));
    pnlDate->setToolTip(QStringLiteral("Double-cliquer pour afficher le calendrier"));
    pnlDate->setAlignment(Qt::AlignCenter);
    pnlDate->setFrameShape(QFrame::Panel);
    pnlDate->setFrameShadow(QFrame::Sunken);
    pnlDate->setMinimumWidth(110);
    QFont dateFont = pnlDate->font();
    dateFont.setBold(true);
    dateFont.setPointSize(dateFont.pointSize() + 3);
    pnlDate->setFont(dateFont);
    pnlDate->installEventFilter(this);
    btnNextDate = NewButton(header, QStringLiteral("btnNextDate"), QStringLiteral(">"), QStringLiteral("Jour suivant"));
    btnNextDate->setFixedWidth(30);

    lTot_Idx_J = NewTotalLabel(header, QStringLiteral("lTot_Idx_J"));
    lTot_Vcr_J = NewTotalLabel(header, QStringLiteral("lTot_Vcr_J"));
    lDiff_J = NewTotalLabel(header, QStringLiteral("lDiff_J"));
    auto *dayTitle = new QLabel(QStringLiteral("Totaux de la journée : "), header);
    QFont bold = dayTitle->font();
    bold.setBold(true);
    dayTitle->setFont(bold);

    btnShowListing = NewButton(header, QStringLiteral("btnShowListing"), QStringLiteral("Listing"),
                               QStringLiteral("Afficher le listing des index de la journée"));
    btnPrint = NewButton(header, QStringLiteral("btnPrint"), QStringLiteral("Imprimer"),
                         QStringLiteral("Imprimer la recette du jour"));
    btnMenu = NewButton(header, QStringLiteral("btnMenu"), QStringLiteral("&Menu..."),
                        QStringLiteral("Afficher un menu contextuel"));
    btnClose = NewButton(header, QStringLiteral("btnClose"), QStringLiteral("Fermer"), QStringLiteral("Fermer cet écran"));

    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(6, 4, 6, 4);
    row->addWidget(btnPrevDate);
    row->addWidget(pnlDate);
    row->addWidget(btnNextDate);
    row->addSpacing(16);
    row->addWidget(dayTitle, 0, Qt::AlignBottom);
    row->addLayout(Captioned(header, QStringLiteral("Total Index"), lTot_Idx_J));
    row->addLayout(Captioned(header, QStringLiteral("Total Vers."), lTot_Vcr_J));
    row->addLayout(Captioned(header, QStringLiteral("Différence"), lDiff_J));
    row->addStretch(1);
    row->addWidget(btnShowListing);
    row->addWidget(btnPrint);
    row->addWidget(btnMenu);
    row->addWidget(btnClose);

    connect(btnPrevDate, &QPushButton::clicked, this, Command(this, &TfrmIndex::btnPrevDateClick));
    connect(btnNextDate, &QPushButton::clicked, this, Command(this, &TfrmIndex::btnNextDateClick));
    connect(btnShowListing, &QPushButton::clicked, this, Command(this, &TfrmIndex::mnShowListingClick));
    connect(btnPrint, &QPushButton::clicked, this, Command(this, &TfrmIndex::mnPrintEtatRec_1Click));
    connect(btnMenu, &QPushButton::clicked, this, Command(this, &TfrmIndex::btnMenuClick));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
}

QTableView *TfrmIndex::NewListGrid(QWidget *parent, const QString &name, const DataSetColumn &column, DataSetModel *&model,
                                   RowDelegate *&delegate, void (TfrmIndex::*afterScroll)())
{
    QTableView *grid = NewDataGrid(parent, name);
    grid->setMinimumWidth(200);
    model = new DataSetModel(this);
    model->setColumns({column});
    model->attachView(grid);
    delegate = new RowDelegate(grid, model);
    delegate->Zebra = QColor(245, 245, 245);
    delegate->SelectionText = Qt::white;
    grid->setItemDelegate(delegate);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, afterScroll](const QModelIndex &current) {
                if (current.isValid())
                    RunCommand([this, afterScroll] { (this->*afterScroll)(); });
            });
    return grid;
}

void TfrmIndex::BuildIndexPage()
{
    pgIndex = new QWidget(myPgCtrl);
    pgIndex->setObjectName(QStringLiteral("pgIndex"));

    grdIndex = NewListGrid(pgIndex, QStringLiteral("grdIndex"), GridColumn(QStringLiteral("LIBELLE"), QStringLiteral("Compteur / Index"), 240),
                           qCptModel, grdIndexDelegate, &TfrmIndex::qCptAfterScroll);
    // A meter without litres on the day is written in red.
    grdIndexDelegate->Cells = [this](const DataSet &rows, int visibleRow, const QString &, CellLook &look) {
        if (MeterLitresOfDay(int(rows.fieldAt(visibleRow, QStringLiteral("ID_CPT")).asInteger())) < 1)
            look.text = TColorToQColor(clRed);
    };

    auto *right = new QWidget(pgIndex);
    auto *priceRow = new QHBoxLayout;
    edPVente = NewAmountBox(right, QStringLiteral("edPVente"), 2);
    edPVente->setReadOnly(true);
    edPVente->setEnabled(false);
    edPVente->setFixedWidth(120);
    auto *priceCaption = NewCaption(right, QStringLiteral("lPVente"), QStringLiteral("Prix Unitaire : "));
    priceCaption->setBuddy(edPVente);
    priceRow->addWidget(priceCaption);
    priceRow->addWidget(edPVente);
    priceRow->addStretch(1);

    pnlIdx = new QFrame(right);
    pnlIdx->setObjectName(QStringLiteral("pnlIdx"));
    static_cast<QFrame *>(pnlIdx)->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(pnlIdx);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    const QString n[3] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    QWidget *previous = nullptr;
    for (int k = 0; k < 3; ++k) {
        const int r = k * 3;
        auto *title = new QLabel(ShiftCaption(k + 1), pnlIdx);
        title->setObjectName(QStringLiteral("lTeam_") + n[k]);
        QFont tf = title->font();
        tf.setBold(true);
        title->setFont(tf);
        grid->addWidget(title, r, 0, 1, 6);

        edOldIdx[k] = NewAmountBox(pnlIdx, QStringLiteral("edOldIdx_") + n[k], 0);
        edNewIdx[k] = NewAmountBox(pnlIdx, QStringLiteral("edNewIdx_") + n[k], 0);
        cmbPpiste[k] = new TLookupCombo(pnlIdx);
        cmbPpiste[k]->setObjectName(QStringLiteral("cmbPpiste_") + n[k]);
        cmbPpiste[k]->setMaxVisibleItems(14);
        cmbPpiste[k]->setMinimumWidth(220);
        btnGrp[k] = NewButton(pnlIdx, QStringLiteral("btnGrp_") + n[k], QStringLiteral("..."),
                              QStringLiteral("Sélectionner un grp de pompistes"));
        btnGrp[k]->setFixedWidth(28);
        lDif[k] = new QLabel(QStringLiteral("0"), pnlIdx);
        lDif[k]->setObjectName(QStringLiteral("lDif_") + n[k]);
        lDif[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lDif[k]->setFrameShape(QFrame::Panel);
        lDif[k]->setFrameShadow(QFrame::Sunken);
        lDif[k]->setMinimumWidth(110);
        QFont df = lDif[k]->font();
        df.setBold(true);
        lDif[k]->setFont(df);

        auto *lOld = new QLabel(QStringLiteral("Anc. Index : "), pnlIdx);
        lOld->setBuddy(edOldIdx[k]);
        auto *lNew = new QLabel(QStringLiteral("Nouvel index : "), pnlIdx);
        lNew->setBuddy(edNewIdx[k]);
        auto *lGrp = new QLabel(QStringLiteral("Pompistes : "), pnlIdx);
        lGrp->setBuddy(cmbPpiste[k]);
        auto *lDifCaption = new QLabel(QStringLiteral("Différence"), pnlIdx);
        grid->addWidget(lOld, r + 1, 0);
        grid->addWidget(edOldIdx[k], r + 1, 1);
        grid->addWidget(lNew, r + 1, 2);
        grid->addWidget(edNewIdx[k], r + 1, 3);
        grid->addWidget(lDifCaption, r + 1, 4, Qt::AlignRight);
        grid->addWidget(lDif[k], r + 1, 5);
        grid->addWidget(lGrp, r + 2, 0);
        grid->addWidget(cmbPpiste[k], r + 2, 1, 1, 3);
        grid->addWidget(btnGrp[k], r + 2, 4, Qt::AlignLeft);

        for (QWidget *w : {static_cast<QWidget *>(edOldIdx[k]), static_cast<QWidget *>(edNewIdx[k]),
                           static_cast<QWidget *>(cmbPpiste[k])}) {
            if (previous)
                QWidget::setTabOrder(previous, w);
            previous = w;
            w->installEventFilter(this);
        }
        connect(btnGrp[k], &QPushButton::clicked, this, [this, k] {
            RunCommand([this, k] { btnGrp_1Click(btnGrp[k]); });
        });
    }
    grid->setColumnStretch(6, 1);
    edOldIdx[0]->installEventFilter(this);

    pnlToolsIdx = new QWidget(right);
    pnlToolsIdx->setObjectName(QStringLiteral("pnlToolsIdx"));
    auto *tools = new QHBoxLayout(pnlToolsIdx);
    tools->setContentsMargins(0, 0, 0, 0);
    btnModifIndex = NewButton(pnlToolsIdx, QStringLiteral("btnModifIndex"), QStringLiteral("Modifier"),
                              QStringLiteral("Ajouter ou Modifier les index"));
    btnPostIndex = NewButton(pnlToolsIdx, QStringLiteral("btnPostIndex"), QStringLiteral("Valider"),
                             QStringLiteral("Valider les index"));
    btnCancelIndex = NewButton(pnlToolsIdx, QStringLiteral("btnCancelIndex"), QStringLiteral("Annuler"),
                               QStringLiteral("Annuler les modifications"));
    btnBL = NewButton(pnlToolsIdx, QStringLiteral("btnBL"), QStringLiteral("B. Ls"), QStringLiteral("Bons de Livraison"));
    tools->addWidget(btnModifIndex);
    tools->addWidget(btnPostIndex);
    tools->addWidget(btnCancelIndex);
    tools->addStretch(1);
    tools->addWidget(btnBL);
    connect(btnBL, &QPushButton::clicked, this, Command(this, &TfrmIndex::btnBLClick));

    lTotIdx_Idx = NewTotalLabel(right, QStringLiteral("lTotIdx_Idx"));
    lNbLitre_Idx = NewTotalLabel(right, QStringLiteral("lNbLitre_Idx"));
    lNbLitre_Idx->setText(QStringLiteral("0"));
    auto *totals = new QHBoxLayout;
    totals->addStretch(1);
    totals->addLayout(Captioned(right, QStringLiteral("Nbre de litres"), lNbLitre_Idx));
    totals->addLayout(Captioned(right, QStringLiteral("Index total"), lTotIdx_Idx));

    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(pnlToolsIdx);
    column->addLayout(priceRow);
    column->addWidget(pnlIdx);
    column->addLayout(totals);
    column->addStretch(1);

    auto *page = new QHBoxLayout(pgIndex);
    page->addWidget(grdIndex);
    page->addWidget(right, 1);

    for (int k = 0; k < 3; ++k)
        connect(edNewIdx[k], &QLineEdit::textChanged, this, [this, k] { RunCommand([this, k] { edNewIdxChange(k); }); });
    connect(btnModifIndex, &QPushButton::clicked, this, Command(this, &TfrmIndex::btnModifIndexClick));
    connect(btnPostIndex, &QPushButton::clicked, this, Command([this] { btnPostIndexClick(); }));
    connect(btnCancelIndex, &QPushButton::clicked, this, Command(this, &TfrmIndex::btnCancelIndexClick));
    connect(myPgCtrl, &QTabWidget::currentChanged, this, Command(this, &TfrmIndex::myPgCtrlChange));
}

void TfrmIndex::BuildPaymentsPage()
{
    pgVcrP = new QWidget(myPgCtrl);
    pgVcrP->setObjectName(QStringLiteral("pgVcrP"));
    grdVCR_P = NewListGrid(pgVcrP, QStringLiteral("grdVCR_P"), GridColumn(QStringLiteral("LIB_NOM"), QStringLiteral("Pompistes"), 220),
                           qGrpPpisteModel, grdVCR_PDelegate, &TfrmIndex::qGrpPpisteAfterScroll);
    // A group with payments on the day is marked yellow (bold yellow text when selected).
    grdVCR_PDelegate->Cells = [](const DataSet &rows, int visibleRow, const QString &, CellLook &look) {
        if (rows.fieldAt(visibleRow, QStringLiteral("NB_VRS")).asInteger() > 0) {
            look.background = TColorToQColor(clYellow);
            look.selectedText = TColorToQColor(clYellow);
            look.bold = true;
        }
    };

    pnlToolsVCR = new QWidget(pgVcrP);
    pnlToolsVCR->setObjectName(QStringLiteral("pnlToolsVCR"));
    auto *tools = new QHBoxLayout(pnlToolsVCR);
    tools->setContentsMargins(0, 0, 0, 0);
    btnModif_VCR = NewButton(pnlToolsVCR, QStringLiteral("btnModif_VCR"), QStringLiteral("Modifier"),
                             QStringLiteral("Ajouter ou Modifier un versement"));
    btnPost_VCR = NewButton(pnlToolsVCR, QStringLiteral("btnPost_VCR"), QStringLiteral("Valider"),
                            QStringLiteral("Valider les versements"));
    btnCancel_VCR = NewButton(pnlToolsVCR, QStringLiteral("btnCancel_VCR"), QStringLiteral("Annuler"),
                              QStringLiteral("Annuler les modifications"));
    lTot_Idx_P = NewTotalLabel(pnlToolsVCR, QStringLiteral("lTot_Idx_P"));
    lTot_VCR_P = NewTotalLabel(pnlToolsVCR, QStringLiteral("lTot_VCR_P"));
    lDiff_P = NewTotalLabel(pnlToolsVCR, QStringLiteral("lDiff_P"));
    tools->addWidget(btnModif_VCR, 0, Qt::AlignBottom);
    tools->addWidget(btnPost_VCR, 0, Qt::AlignBottom);
    tools->addWidget(btnCancel_VCR, 0, Qt::AlignBottom);
    tools->addStretch(1);
    auto *groupTitle = new QLabel(QStringLiteral("Totaux     pompiste : "), pnlToolsVCR);
    QFont bold = groupTitle->font();
    bold.setBold(true);
    groupTitle->setFont(bold);
    tools->addWidget(groupTitle, 0, Qt::AlignBottom);
    tools->addLayout(Captioned(pnlToolsVCR, QStringLiteral("Total Index"), lTot_Idx_P));
    tools->addLayout(Captioned(pnlToolsVCR, QStringLiteral("Total Versements"), lTot_VCR_P));
    tools->addLayout(Captioned(pnlToolsVCR, QStringLiteral("Différence"), lDiff_P));

    grdVCR_Esp = new QTableWidget(pgVcrP);
    grdVCR_TPE = new QTableWidget(pgVcrP);
    grdVCR_Tac = new QTableWidget(pgVcrP);
    grdVCR_Trm = new QTableWidget(pgVcrP);
    pgMoneyChq = new QTabWidget(pgVcrP);
    pgMoneyChq->setObjectName(QStringLiteral("pgMoneyChq"));
    grdVCR_Chq = new QTableWidget(pgMoneyChq);
    grdMoney_P = new QTableWidget(pgMoneyChq);
    BuildPaymentGrid(vtEspeces, grdVCR_Esp, 20, {QStringLiteral("Montant"), QString()}, {1});
    BuildPaymentGrid(vtTac, grdVCR_Tac, 11,
                     {QStringLiteral("Désignation"), QString(), QStringLiteral("Nbre"), QStringLiteral("Montant "), QString()},
                     {1, 4});
    BuildPaymentGrid(vtTerme, grdVCR_Trm, 19,
                     {QString(), QString(), QStringLiteral("Désignation"), QStringLiteral("Montant")}, {0, 1});
    BuildPaymentGrid(vtCheque, grdVCR_Chq, 99,
                     {QStringLiteral("Montant "), QString(), QStringLiteral("N° Chèque"), QStringLiteral("Banque")}, {1});
    BuildPaymentGrid(vtTpe, grdVCR_TPE, 99, {QStringLiteral("Montant"), QString()}, {1});
    Payments[vtTac].amountCol = 3;
    Payments[vtTerme].amountCol = 3;

    grdMoney_P->setObjectName(QStringLiteral("grdMoney_P"));
    grdMoney_P->setColumnCount(5);
    grdMoney_P->setHorizontalHeaderLabels({QStringLiteral("N°"), QStringLiteral("Désignation"), QStringLiteral("Nombre"),
                                           QString(), QString()});
    grdMoney_P->setColumnWidth(0, 24);
    grdMoney_P->setColumnWidth(1, 200);
    grdMoney_P->setColumnWidth(2, 60);  // room for its title
    grdMoney_P->setColumnHidden(3, true);
    grdMoney_P->setColumnHidden(4, true);
    grdMoney_P->verticalHeader()->hide();
    grdMoney_P->verticalHeader()->setDefaultSectionSize(19);
    grdMoney_P->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMoney_P->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMoney_P->setSelectionMode(QAbstractItemView::SingleSelection);
    pgMoneyChq->addTab(grdMoney_P, QStringLiteral("MONNAIE"));
    pgMoneyChq->addTab(grdVCR_Chq, QStringLiteral("CHEQUES"));

    // Per kind: its caption, grid and totals.
    const auto kindBox = [this](const QString &caption, int kind, QWidget *body) {
        auto *box = new QVBoxLayout;
        box->setSpacing(1);
        auto *title = new QLabel(caption, pgVcrP);
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
        auto *head = new QHBoxLayout;
        head->addWidget(title);
        head->addStretch(1);
        if (Payments[kind].lNbre)
            head->addWidget(Payments[kind].lNbre);
        head->addWidget(Payments[kind].lTot);
        box->addLayout(head);
        box->addWidget(body, 1);
        return box;
    };
    lTotEsp = NewTotalLabel(pgVcrP, QStringLiteral("lTotEsp"));
    lTotTPE = NewTotalLabel(pgVcrP, QStringLiteral("lTotTPE"));
    lTotTac = NewTotalLabel(pgVcrP, QStringLiteral("lTotTac"));
    lTotTrm = NewTotalLabel(pgVcrP, QStringLiteral("lTotTrm"));
    lTotChq = NewTotalLabel(pgVcrP, QStringLiteral("lTotChq"));
    lNbreTac = new QLabel(QStringLiteral("0"), pgVcrP);
    lNbreTac->setObjectName(QStringLiteral("lNbreTac"));
    lNbreTrm = new QLabel(QStringLiteral("0"), pgVcrP);
    lNbreTrm->setObjectName(QStringLiteral("lNbreTrm"));
    lNbreChq = NewTotalLabel(pgVcrP, QStringLiteral("lNbreChq"));
    lNbreChq->setText(QString());
    Payments[vtEspeces].lTot = lTotEsp;
    Payments[vtTpe].lTot = lTotTPE;
    Payments[vtTac].lTot = lTotTac;
    Payments[vtTac].lNbre = lNbreTac;
    Payments[vtTerme].lTot = lTotTrm;
    Payments[vtTerme].lNbre = lNbreTrm;
    Payments[vtCheque].lTot = lTotChq;
    Payments[vtCheque].lNbre = lNbreChq;

    btnMoney = NewButton(pgVcrP, QStringLiteral("btnMoney"), QStringLiteral("Monnaie"),
                         QStringLiteral("Saisie de la monnaie des pompistes"));

    auto *gridArea = new QGridLayout;
    gridArea->addLayout(kindBox(QStringLiteral("ESPECES"), vtEspeces, grdVCR_Esp), 0, 0);
    gridArea->addLayout(kindBox(QStringLiteral("T.P.E"), vtTpe, grdVCR_TPE), 0, 1);
    gridArea->addLayout(kindBox(QStringLiteral("TERMES"), vtTerme, grdVCR_Trm), 0, 2);
    gridArea->addLayout(kindBox(QStringLiteral("T A C S"), vtTac, grdVCR_Tac), 1, 0, 1, 2);
    gridArea->addWidget(pgMoneyChq, 1, 2);
    auto *moneyRow = new QHBoxLayout;
    moneyRow->addWidget(btnMoney);
    moneyRow->addStretch(1);
    moneyRow->addWidget(lNbreChq);
    moneyRow->addWidget(lTotChq);
    gridArea->addLayout(moneyRow, 2, 2);
    gridArea->setColumnStretch(0, 1);
    gridArea->setColumnStretch(1, 1);
    gridArea->setColumnStretch(2, 2);

    auto *right = new QVBoxLayout;
    right->addWidget(pnlToolsVCR);
    right->addLayout(gridArea, 1);
    auto *page = new QHBoxLayout(pgVcrP);
    page->addWidget(grdVCR_P);
    page->addLayout(right, 1);

    // The editor panels laid over the selected row of their grid.
    const auto panel = [](QTableWidget *grid, const QString &name) {
        auto *p = new QFrame(grid);
        p->setObjectName(name);
        p->setFrameShape(QFrame::Box);
        auto *row = new QHBoxLayout(p);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(1);
        p->hide();
        return p;
    };
    pnlSaisieEsp = panel(grdVCR_Esp, QStringLiteral("pnlSaisieEsp"));
    edMtEsp = NewAmountBox(pnlSaisieEsp, QStringLiteral("edMtEsp"), 2);
    pnlSaisieEsp->layout()->addWidget(edMtEsp);
    pnlSaisieTPE = panel(grdVCR_TPE, QStringLiteral("pnlSaisieTPE"));
    edMtTPE = NewAmountBox(pnlSaisieTPE, QStringLiteral("edMtTPE"), 2);
    pnlSaisieTPE->layout()->addWidget(edMtTPE);
    pnlSaisieTac = panel(grdVCR_Tac, QStringLiteral("pnlSaisieTac"));
    cmbTac = new TLookupCombo(pnlSaisieTac);
    cmbTac->setObjectName(QStringLiteral("cmbTac"));
    edNbTac = NewAmountBox(pnlSaisieTac, QStringLiteral("edNbTac"), -1);
    edTotTac = NewAmountBox(pnlSaisieTac, QStringLiteral("edTotTac"), 2);
    pnlSaisieTac->layout()->addWidget(cmbTac);
    pnlSaisieTac->layout()->addWidget(edNbTac);
    pnlSaisieTac->layout()->addWidget(edTotTac);
    pnlSaisieTrm = panel(grdVCR_Trm, QStringLiteral("pnlSaisieTrm"));
    cmbTrm = new TLookupCombo(pnlSaisieTrm);
    cmbTrm->setObjectName(QStringLiteral("cmbTrm"));
    edMtTrm = NewAmountBox(pnlSaisieTrm, QStringLiteral("edMtTrm"), 2);
    pnlSaisieTrm->layout()->addWidget(cmbTrm);
    pnlSaisieTrm->layout()->addWidget(edMtTrm);
    pnlSaisieChq = panel(grdVCR_Chq, QStringLiteral("pnlSaisieChq"));
    edMtChq = NewAmountBox(pnlSaisieChq, QStringLiteral("edMtChq"), 2);
    edNoChq = new QLineEdit(pnlSaisieChq);
    edNoChq->setObjectName(QStringLiteral("edNoChq"));
    edBnq = new QLineEdit(pnlSaisieChq);
    edBnq->setObjectName(QStringLiteral("edBnq"));
    pnlSaisieChq->layout()->addWidget(edMtChq);
    pnlSaisieChq->layout()->addWidget(edNoChq);
    pnlSaisieChq->layout()->addWidget(edBnq);
    Payments[vtEspeces].panel = pnlSaisieEsp;
    Payments[vtTpe].panel = pnlSaisieTPE;
    Payments[vtTac].panel = pnlSaisieTac;
    Payments[vtTerme].panel = pnlSaisieTrm;
    Payments[vtCheque].panel = pnlSaisieChq;

    connect(btnModif_VCR, &QPushButton::clicked, this, Command(this, &TfrmIndex::btnModif_VCRClick));
    connect(btnPost_VCR, &QPushButton::clicked, this, Command(this, &TfrmIndex::btnPost_VCRClick));
    connect(btnCancel_VCR, &QPushButton::clicked, this, Command(this, &TfrmIndex::btnCancel_VCRClick));
    connect(btnMoney, &QPushButton::clicked, this, Command(this, &TfrmIndex::btnMoneyClick));
    connect(cmbTac, qOverload<int>(&QComboBox::activated), this, Command(this, &TfrmIndex::cmbTacCloseUp));
    connect(edNbTac, &QLineEdit::textChanged, this, Command(this, &TfrmIndex::edNbTacChange));
}

void TfrmIndex::BuildPaymentGrid(int kind, QTableWidget *grid, int rows, const QStringList &titles, const QList<int> &hidden)
{
    static const char *names[5] = {"grdVCR_Esp", "grdVCR_Tac", "grdVCR_Trm", "grdVCR_Chq", "grdVCR_TPE"};
    grid->setObjectName(QString::fromLatin1(names[kind]));
    grid->setColumnCount(int(titles.size()));
    grid->setRowCount(rows);
    grid->setHorizontalHeaderLabels(titles);
    for (int c : hidden)
        grid->setColumnHidden(c, true);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(21);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cash and card select their one amount cell; the others whole rows.
    grid->setSelectionBehavior(kind == vtEspeces || kind == vtTpe ? QAbstractItemView::SelectItems
                                                                  : QAbstractItemView::SelectRows);
    grid->setTabKeyNavigation(false);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < grid->columnCount(); ++c) {
            auto *item = new QTableWidgetItem;
            const bool amount = (kind == vtTac || kind == vtTerme) ? c == 3 : c == 0;
            item->setTextAlignment(amount ? (Qt::AlignRight | Qt::AlignVCenter)
                                   : (kind == vtTac && c == 2) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
            grid->setItem(r, c, item);
        }
    if (kind == vtTac) {
        grid->setColumnWidth(0, 160);
        grid->setColumnWidth(2, 50);
    } else if (kind == vtTerme) {
        grid->setColumnWidth(2, 170);
    } else if (kind == vtCheque) {
        grid->setColumnWidth(0, 100);
        grid->setColumnWidth(2, 100);
    }
    Payments[kind].grid = grid;
    Payments[kind].rows = rows;
    grid->installEventFilter(this);
    connect(grid, &QTableWidget::currentCellChanged, this, [this, kind](int row) {
        if (row >= 0 && (Payments[kind].grid->hasFocus() || Payments[kind].panel->isVisible()))
            RunCommand([this, kind] { ShowEntryPanel(kind); });
    });
}

void TfrmIndex::BuildMenus()
{
    PopMenu = new QMenu(this);
    PopMenu->setObjectName(QStringLiteral("PopMenu"));
    mnNewIndex = NewMenuItem(PopMenu, QStringLiteral("mnNewIndex"), QStringLiteral("Nouvel index"));
    mnModifIndex = NewMenuItem(PopMenu, QStringLiteral("mnModifIndex"), QStringLiteral("Modifier l'index"));
    mnDelIndex = NewMenuItem(PopMenu, QStringLiteral("mnDelIndex"), QStringLiteral("Supprimer l'index"));
    mnDelIndex->setVisible(false);
    mnPost = NewMenuItem(PopMenu, QStringLiteral("mnPost"), QStringLiteral("Enregistrer"));
    mnCancel = NewMenuItem(PopMenu, QStringLiteral("mnCancel"), QStringLiteral("Annuler"));
    PopMenu->addSeparator();
    mnMoney = NewMenuItem(PopMenu, QStringLiteral("mnMoney"), QStringLiteral("Saisie de la monnaie des pompistes"),
                          QKeySequence(Qt::Key_F8));
    mnShowListing = NewMenuItem(PopMenu, QStringLiteral("mnShowListing"), QStringLiteral("Listing des index"));
    mnListVCR_P = NewMenuItem(PopMenu, QStringLiteral("mnListVCR_P"), QStringLiteral("Listing des versements"));
    mnBL = NewMenuItem(PopMenu, QStringLiteral("mnBL"), QStringLiteral("Bons de Livraison"));
    mnGrpPpiste = NewMenuItem(PopMenu, QStringLiteral("mnGrpPpiste"), QStringLiteral("Groupe de Pompistes"));
    PopMenu->addSeparator();
    mnPrint = PopMenu->addMenu(QStringLiteral("Imprimer ..."));
    mnPrint->setObjectName(QStringLiteral("mnPrint"));
    PopMenuPrint = new QMenu(this);
    PopMenuPrint->setObjectName(QStringLiteral("PopMenuPrint"));
    const struct {
        const char *name, *caption;
        void (TfrmIndex::*click)();
    } reports[] = {
        {"mnPrintConsCarb_Det", "Etat des consommations de carburant - Détaillé", &TfrmIndex::mnPrintConsCarb_DetClick},
        {"mnPrintConsCarb_Glob", "Etat des consommations de carburant - Global", &TfrmIndex::mnPrintConsCarb_GlobClick},
        {"mnRecapP_Det", "Récap. Pompistes - Détaillée", &TfrmIndex::mnRecapP_DetClick},
        {"mnRecapP_Glob", "Récap. Pompistes - Globale", &TfrmIndex::mnRecapP_GlobClick},
        {"mnRecapCuve_Det", "Récap. Détaillée par cuve", &TfrmIndex::mnRecapCuve_DetClick},
        {"mnPrintRecapVrs", "Récap. Versements Pompistes", &TfrmIndex::mnPrintRecapVrsClick},
        {"mnPrintEtatRec", "Etat des recettes", &TfrmIndex::mnPrintEtatRecClick},
        {"mnPrintBordereau", "Bordereau de versement de chèque", &TfrmIndex::mnPrintBordereauClick}};
    for (QMenu *menu : {mnPrint, PopMenuPrint}) {
        for (const auto &r : reports) {
            const QString name = QString::fromLatin1(r.name);
            // The submenu leaves out the takings; the cheque slip is never offered.
            if (menu == PopMenuPrint && name == QLatin1String("mnPrintBordereau"))
                continue;
            QAction *a = NewMenuItem(menu, name, QString::fromUtf8(r.caption));
            if (menu == mnPrint && (name == QLatin1String("mnPrintEtatRec") || name == QLatin1String("mnPrintBordereau")))
                a->setVisible(false);
            connect(a, &QAction::triggered, this, Command(this, r.click));
        }
    }
    PopMenu->addSeparator();
    Quitter1 = NewMenuItem(PopMenu, QStringLiteral("Quitter1"), QStringLiteral("Quitter"));
    AttachPopupMenu(this, PopMenu);

    connect(mnShowListing, &QAction::triggered, this, Command(this, &TfrmIndex::mnShowListingClick));
    connect(mnListVCR_P, &QAction::triggered, this, Command(this, &TfrmIndex::mnListVCR_PClick));
    connect(mnMoney, &QAction::triggered, this, Command(this, &TfrmIndex::btnMoneyClick));
    connect(mnPost, &QAction::triggered, this, Command(this, &TfrmIndex::btnPost_VCRClick));
    connect(mnCancel, &QAction::triggered, this, Command(this, &TfrmIndex::btnCancel_VCRClick));
    connect(mnGrpPpiste, &QAction::triggered, this, Command(this, &TfrmIndex::mnGrpPpisteClick));
    connect(mnBL, &QAction::triggered, this, Command(this, &TfrmIndex::btnBLClick));
    connect(Quitter1, &QAction::triggered, this, Command(this, &TfrmIndex::Quitter1Click));
}

DataSet &TfrmIndex::qCpt()
{
    return qCptModel->dataSet();
}

DataSet &TfrmIndex::qGrpPpiste()
{
    return qGrpPpisteModel->dataSet();
}

int TfrmIndex::CurrentMeter()
{
    if (qCpt().isEmpty() || qCpt().recNo() < 0)
        return -1;
    return int(qCpt().field(QStringLiteral("ID_CPT")).asInteger());
}

int TfrmIndex::CurrentGroup()
{
    if (qGrpPpiste().isEmpty() || qGrpPpiste().recNo() < 0)
        return -1;
    return int(qGrpPpiste().field(QStringLiteral("ID_GRP")).asInteger());
}

qint64 TfrmIndex::MeterLitresOfDay(int meterId) const
{
    return m_dayLitres.value(meterId, 0);
}

// ---------------------------------------------------------------------------------------
// Opening

void TfrmIndex::FormShow()
{
    // Centred on the screen; the window keeps no position.
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    WriteAllowed = DM->HasWriteAccess(QStringLiteral("mnListIndex"), CurrentUserId);
    CurrentDay = QDate::currentDate();
    pnlDate->setText(DateToStr(CurrentDay));

    // The payments page: totals at 0.00, the money grid, the payment counts of the day, the
    // voucher kinds, the deferred accounts and the groups.
    for (const PaymentGrid &g : Payments)
        g.lTot->setText(QStringLiteral("0.00"));
    LoadMoneyGrid();
    qTac = Query(DM->db(), QStringLiteral("SELECT * FROM T_TAC ORDER BY NO_ORD")).open();
    cmbTac->Open(QStringLiteral("SELECT * FROM T_TAC ORDER BY NO_ORD"), QStringLiteral("ID_TAC"), QStringLiteral("LIBELLE"));
    cmbTrm->Open(QStringLiteral("SELECT * FROM T_TERME ORDER BY ID_TERME"), QStringLiteral("ID_TERME"),
                 QStringLiteral("LIBELLE"));
    m_loading = true;
    RefreshGroupPaymentCounts();
    m_loading = false;
    const auto groupItems = AttendantGroupItems(qGrpPpiste());
    for (int k = 0; k < 3; ++k)
        cmbPpiste[k]->SetItems(groupItems);
    qGrpPpiste().first();
    qGrpPpisteModel->syncViewToCursor();
    qGrpPpisteAfterScroll();

    OpenDayLitres();
    m_loading = true;  // the first meter is loaded below, once
    DataSet meters = Query(DM->db(), QStringLiteral("SELECT * FROM T_CPT  ORDER BY NO_ORD")).open();
    meters.setKeyFields(QStringLiteral("ID_CPT"));
    qCptModel->setDataSet(std::move(meters));
    m_loading = false;
    qCpt().first();
    qCptModel->syncViewToCursor();
    qCptAfterScroll();
    ShowDayTotals();

    IniFile ini(IniFileName);
    const int page = ini.readInteger(QStringLiteral("INDEX"), QStringLiteral("TAB_IDX"), 0);
    myPgCtrl->setCurrentIndex(page == 1 ? 1 : 0);
    if (myPgCtrl->currentIndex() == 1)
        LoadAllPayments();
    PlaceBLButton();
    UpdateIndexControls();
    if (myPgCtrl->currentIndex() == 0 && grdIndex->isVisible())
        grdIndex->setFocus();
}

void TfrmIndex::OpenDayLitres()
{
    m_dayLitres.clear();
    Query q(DM->db(), IndexDaySql::DayLitres);
    q.setParam(QStringLiteral("DATE_IDX"), CurrentDay);
    DataSet ds = q.open();
    for (ds.first(); !ds.eof(); ds.next())
        m_dayLitres.insert(int(ds.field(QStringLiteral("ID_CPT")).asInteger()), ds.field(QStringLiteral("T_QTE")).asInteger());
}

void TfrmIndex::PlaceBLButton()
{
    QWidget *panel = myPgCtrl->currentIndex() == 1 ? pnlToolsVCR : pnlToolsIdx;
    if (btnBL->parentWidget() == panel)
        return;
    btnBL->setParent(panel);
    static_cast<QBoxLayout *>(panel->layout())->insertWidget(panel == pnlToolsIdx ? 4 : 3, btnBL, 0,
                                                             panel == pnlToolsIdx ? Qt::Alignment() : Qt::AlignBottom);
    btnBL->show();
}

void TfrmIndex::myPgCtrlChange()
{
    PlaceBLButton();
    if (myPgCtrl->currentIndex() == 1 && !m_loading)
        LoadAllPayments();
}

// ---------------------------------------------------------------------------------------
// Shift rows

DataSet TfrmIndex::ReadTeamRow(int meter, const QDate &day, int shift)
{
    // Two stations may both have made the day's rows: the oldest is the one kept in use.
    Query q(DM->db(), IndexDaySql::TeamRow);
    q.setParam(QStringLiteral("DATE_IDX"), day);
    q.setParam(QStringLiteral("ID_CPT"), meter);
    q.setParam(QStringLiteral("NO_TEAM"), shift);
    DataSet ds = q.open();
    ds.first();
    return ds;
}

Amount TfrmIndex::GetFuelPriceTTC(int tank)
{
    Query qt(DM->db(), QStringLiteral("SELECT ID_CARB FROM T_CUVE  WHERE ID_CUVE=:ID_CUVE "));
    qt.setParam(QStringLiteral("ID_CUVE"), tank);
    DataSet tanks = qt.open();
    tanks.first();
    const qint64 fuel = tanks.eof() ? 0 : tanks.field(QStringLiteral("ID_CARB")).asInteger();
    Query qf(DM->db(), QStringLiteral("SELECT P_VENTE, TVA FROM T_CARB  WHERE ID_CARB=:ID_CARB "));
    qf.setParam(QStringLiteral("ID_CARB"), fuel);
    DataSet fuels = qf.open();
    fuels.first();
    if (fuels.eof())
        return Amount();
    const Amount price = fuels.field(QStringLiteral("P_VENTE")).asAmount();
    const Amount rate = fuels.field(QStringLiteral("TVA")).asAmount();
    // One rounding to 4 decimals, halves to even: price x rate is exact with 4 decimals.
    return price + (price * rate) / Amount(100);
}

void TfrmIndex::EnsureTeamRows(int meter, const QDate &day)
{
    if (meter < 0)
        return;
    qint64 tank = -1;
    {
        Query q(DM->db(), QStringLiteral("SELECT ID_CUVE FROM T_CPT WHERE ID_CPT=:ID_CPT"));
        q.setParam(QStringLiteral("ID_CPT"), meter);
        DataSet ds = q.open();
        ds.first();
        if (ds.eof())
            return;  // a meter deleted meanwhile gets no rows
        tank = ds.field(QStringLiteral("ID_CUVE")).asInteger();
    }
    for (int shift = 1; shift <= 3; ++shift) {
        if (!ReadTeamRow(meter, day, shift).eof())
            continue;
        DataSet last = Query(DM->db(), QStringLiteral("SELECT MAX(NO_INDEX) AS NEXT_NUM FROM F_INDEX ")).open();
        last.first();
        const qint64 number = (last.eof() ? 0 : last.field(QStringLiteral("NEXT_NUM")).asInteger()) + 1;
        const qint64 id = DM->NextGeneratorValue(QStringLiteral("GEN_ID_INDEX"));
        Query ins(DM->db(), QStringLiteral("INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, DATE_IDX, TIME_IDX, NO_TEAM, "
                                           "OLD_INDEX, NEW_INDEX, QTE, ID_GRP_POMPISTE, P_UNIT, USERID, DATEC, DATEM) "
                                           "VALUES (:ID_INDEX, :NO_INDEX, :ID_CPT, :DATE_IDX, :TIME_IDX, :NO_TEAM, "
                                           ":OLD_INDEX, :NEW_INDEX, :QTE, :ID_GRP_POMPISTE, :P_UNIT, :USERID, :DATEC, :DATEM)"));
        ins.setParam(QStringLiteral("ID_INDEX"), id);
        ins.setParam(QStringLiteral("NO_INDEX"), number);
        ins.setParam(QStringLiteral("ID_CPT"), meter);
        ins.setParam(QStringLiteral("DATE_IDX"), day);
        ins.setParam(QStringLiteral("TIME_IDX"), QTime::currentTime());
        ins.setParam(QStringLiteral("NO_TEAM"), shift);
        ins.setParam(QStringLiteral("OLD_INDEX"), 0);
        ins.setParam(QStringLiteral("NEW_INDEX"), 0);
        ins.setParam(QStringLiteral("QTE"), 0);
        ins.setParam(QStringLiteral("ID_GRP_POMPISTE"), -1);
        ins.setParam(QStringLiteral("P_UNIT"), GetFuelPriceTTC(int(tank)));
        ins.setParam(QStringLiteral("USERID"), CurrentUserName);
        ins.setParam(QStringLiteral("DATEC"), QDate::currentDate());
        ins.setParam(QStringLiteral("DATEM"), QDate::currentDate());
        ins.exec();
    }
    DM->CommitOrRollback();
}

qint64 TfrmIndex::GetPreviousIndex(int meter, const QDate &day)
{
    // The last reading actually typed: a shift whose new reading was left at 0 is no
    // reading, and taking it would count the meter's whole total as the day's litres.
    Query q(DM->db(), IndexDaySql::LastReading);
    q.setParam(QStringLiteral("ID_CPT"), meter);
    q.setParam(QStringLiteral("DATE_IDX"), day);
    DataSet ds = q.open();
    ds.first();
    return ds.eof() ? 0 : ds.field(QStringLiteral("NEW_INDEX")).asInteger();
}

void TfrmIndex::ShowDiff(int shift, qint64 litres)
{
    lDif[shift]->setText(FormatIntAmount(litres));
}

void TfrmIndex::LoadMeterDay(int meter, const QDate &day)
{
    m_meterShown = meter;
    EnsureTeamRows(meter, day);
    lNbLitre_Idx->setText(QStringLiteral("0"));
    // The stored values are shown as they are: the typing rules do not run on them.
    m_loading = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_loading};
    qint64 total = 0;
    for (int k = 0; k < 3; ++k) {
        DataSet row = meter < 0 ? DataSet() : ReadTeamRow(meter, day, k + 1);
        const bool found = row.isOpen() && !row.eof();
        TeamIds[k] = found ? row.field(QStringLiteral("ID_INDEX")).asInteger() : -1;
        edOldIdx[k]->setAsInteger(found ? row.field(QStringLiteral("OLD_INDEX")).asInteger() : 0);
        edNewIdx[k]->setAsInteger(found ? row.field(QStringLiteral("NEW_INDEX")).asInteger() : 0);
        if (k == 0)
            edPVente->setAsCurrency(found ? row.field(QStringLiteral("P_UNIT")).asAmount() : Amount());
        Litres[k] = found ? row.field(QStringLiteral("QTE")).asInteger() : 0;
        ShowDiff(k, Litres[k]);
        cmbPpiste[k]->setKeyValue(found ? row.field(QStringLiteral("ID_GRP_POMPISTE")).asInteger() : -1);
        total += Litres[k];
    }
    lNbLitre_Idx->setText(QString::number(total));
    lTotIdx_Idx->setText(FormatAmount(edPVente->AsCurrency() * Amount(total)));
    SharedEditMode = QStringLiteral("B");
    UpdateIndexControls();
}

// ---------------------------------------------------------------------------------------
// Meter and day

void TfrmIndex::qCptAfterScroll()
{
    if (m_loading)
        return;
    m_atLastMeter = false;
    LoadMeterDay(CurrentMeter(), CurrentDay);
}

void TfrmIndex::SetDay(const QDate &day)
{
    ClearPaymentGrids();
    CurrentDay = day;
    pnlDate->setText(DateToStr(CurrentDay));
    LoadMeterDay(CurrentMeter(), CurrentDay);
    ShowDayTotals();
    RefreshGroupPaymentCounts();
}

void TfrmIndex::btnPrevDateClick()
{
    SetDay(CurrentDay.addDays(-1));
}

void TfrmIndex::btnNextDateClick()
{
    SetDay(CurrentDay.addDays(1));
}

void TfrmIndex::pnlDateDblClick()
{
    QDate day = CurrentDay;
    if (TfrmCalendar::Pick(day, this))
        SetDay(day);
}

bool TfrmIndex::eventFilter(QObject *o, QEvent *e)
{
    if (o == pnlDate && e->type() == QEvent::MouseButtonDblClick) {
        RunCommand([this] { pnlDateDblClick(); });
        return true;
    }
    if (e->type() == QEvent::FocusIn) {
        for (int kind = 0; kind < 5; ++kind)
            if (o == Payments[kind].grid)
                RunCommand([this, kind] { grdVCREnter(kind); });
    }
    if (o == edOldIdx[0] && e->type() == QEvent::MouseButtonDblClick) {
        RunCommand([this] { edOldIdx_1DblClick(); });
        return false;
    }
    return TBaseForm::eventFilter(o, e);
}

// ---------------------------------------------------------------------------------------
// Typing

void TfrmIndex::edNewIdxChange(int shift)
{
    if (m_loading)
        return;
    if (SharedEditMode != QLatin1String("I") && SharedEditMode != QLatin1String("E")) {
        // Shift 1's rule runs in any state but browse; the others only in insert or edit.
        if (shift != 0 || SharedEditMode == QLatin1String("B"))
            return;
    }
    qint64 newIndex = 0;
    qint64 oldIndex = 0;
    try {
        if (shift == 0 && edOldIdx[0]->AsInteger() == 0)
            edOldIdx[0]->setAsInteger(GetPreviousIndex(CurrentMeter(), CurrentDay));
        newIndex = edNewIdx[shift]->AsInteger();
        oldIndex = edOldIdx[shift]->AsInteger();
    } catch (const ConversionError &) {
        lDif[shift]->setText(QStringLiteral("0"));
        return;
    }
    qint64 litres = newIndex >= 1 ? newIndex - oldIndex : 0;
    if (litres < 0)
        litres = 0;
    Litres[shift] = litres;
    ShowDiff(shift, litres);
    if (shift < 2)
        edOldIdx[shift + 1]->setAsInteger(newIndex);
}

void TfrmIndex::edOldIdx_1DblClick()
{
    if (CurrentMeter() < 0)
        return;
    edOldIdx[0]->setAsInteger(GetPreviousIndex(CurrentMeter(), CurrentDay));
}

bool TfrmIndex::edDateIdxKeyPress(QWidget *control)
{
    if (control == cmbPpiste[2]) {
        if (!btnPostIndexClick())
            return true;
        if (!m_atLastMeter && qCpt().recNo() + 1 < qCpt().recordCount()) {
            qCpt().next();
            qCptModel->syncViewToCursor();
        } else {
            // The last meter: the move finds no further row and marks the end of the list.
            if (m_atLastMeter)
                return true;
            m_atLastMeter = true;
        }
        btnModifIndexClick();
        return true;
    }
    const QList<QWidget *> chain = {edOldIdx[0], edNewIdx[0], cmbPpiste[0], edOldIdx[1], edNewIdx[1],
                                    cmbPpiste[1], edOldIdx[2], edNewIdx[2], cmbPpiste[2]};
    const int at = chain.indexOf(control);
    if (at >= 0) {
        chain[at + 1]->setFocus();
        return true;
    }
    if (control == edPVente) {
        edOldIdx[0]->setFocus();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Edit and post

void TfrmIndex::btnModifIndexClick()
{
    if (!WriteAllowed)
        DM->DenyWrite();
    if (CurrentMeter() < 0)
        return;
    SharedEditMode = QStringLiteral("E");
    UpdateIndexControls();
    edNewIdx[0]->setFocus();
}

void TfrmIndex::btnCancelIndexClick()
{
    SharedEditMode = QStringLiteral("B");
    LoadMeterDay(CurrentMeter(), CurrentDay);
}

bool TfrmIndex::btnPostIndexClick()
{
    if (!WriteAllowed)
        DM->DenyWrite();
    static const QString missing[3] = {QStringLiteral("Les pompistes de la 1ère équipe sont manquants !"),
                                       QStringLiteral("Les pompistes de la 2ème équipe sont manquants !"),
                                       QStringLiteral("Les pompistes de la 3ème équipe sont manquants !")};
    for (int k = 0; k < 3; ++k) {
        if (Litres[k] != 0 && cmbPpiste[k]->KeyValue() < 0) {
            ShowInfo(missing[k]);
            cmbPpiste[k]->setFocus();
            return false;
        }
    }
    if (cmbPpiste[0]->KeyValue() == cmbPpiste[1]->KeyValue() && cmbPpiste[1]->KeyValue() == cmbPpiste[2]->KeyValue()) {
        ShowInfo(QStringLiteral("Vous avez choisi les mêmes pompistes pour les 3 équipes !"));
        cmbPpiste[0]->setFocus();
        return false;
    }
    std::array<qint64, 3> oldIdx{}, newIdx{};
    for (int k = 0; k < 3; ++k) {
        oldIdx[k] = edOldIdx[k]->AsInteger();
        newIdx[k] = edNewIdx[k]->AsInteger();
    }
    if (newIdx[0] > 0 && newIdx[0] < oldIdx[0]) {
        ShowInfo(QStringLiteral("Le nouvel index doit être  > ou = à l'ancien index !"));
        edNewIdx[0]->setFocus();
        return false;
    }
    for (int k = 0; k < 3; ++k) {
        Litres[k] = std::max<qint64>(0, newIdx[k] - oldIdx[k]);
        ShowDiff(k, Litres[k]);
    }

    WaitCursor wait;
    const int meter = CurrentMeter();
    const Amount price = edPVente->AsCurrency();
    // The three shifts are one posting: a refused update leaves none of them written.
    bool stored = false;
    struct Reload {
        TfrmIndex *w;
        int meter;
        ~Reload()
        {
            RunCommand([this] {
                w->LoadMeterDay(meter, w->CurrentDay);
                // The header's totals and the meters' red marks follow what was just posted.
                w->ShowDayTotals();
            });
        }
    } reload{this, meter};
    stored = DM->WriteAndCommit([&] {
        for (int k = 0; k < 3; ++k) {
            Query q(DM->db(), QStringLiteral("UPDATE F_INDEX SET        NO_TEAM=:NO_TEAM,        ID_CPT=:ID_CPT,        "
                                             "DATE_IDX=:DATE_IDX,        TIME_IDX=:TIME_IDX,        OLD_INDEX=:OLD_INDEX, "
                                             "       ID_GRP_POMPISTE=:ID_GRP_POMPISTE,        NEW_INDEX=:NEW_INDEX,        "
                                             "QTE=:QTE,        P_UNIT=:P_UNIT,        USERID=:USERID,        DATEM=:DATEM "
                                             "WHERE ID_INDEX=:ID_INDEX"));
            q.setParam(QStringLiteral("ID_INDEX"), TeamIds[k]);
            q.setParam(QStringLiteral("NO_TEAM"), k + 1);
            q.setParam(QStringLiteral("ID_CPT"), meter);
            q.setParam(QStringLiteral("DATE_IDX"), CurrentDay);
            q.setParam(QStringLiteral("TIME_IDX"), QTime::currentTime());
            q.setParam(QStringLiteral("OLD_INDEX"), oldIdx[k]);
            q.setParam(QStringLiteral("ID_GRP_POMPISTE"), cmbPpiste[k]->KeyValue());
            q.setParam(QStringLiteral("NEW_INDEX"), newIdx[k]);
            q.setParam(QStringLiteral("QTE"), Litres[k]);
            q.setParam(QStringLiteral("P_UNIT"), price);
            q.setParam(QStringLiteral("USERID"), CurrentUserName);
            q.setParam(QStringLiteral("DATEM"), QDate::currentDate());
            q.exec();
        }
    });
    return stored;
}

// ---------------------------------------------------------------------------------------
// Groups

void TfrmIndex::btnGrp_1Click(QPushButton *sender)
{
    TfrmListGrpPpiste picker(this);
    picker.PickerMode = true;
    picker.SelectedId = -1;
    if (Modal::exec(&picker) != QDialog::Accepted)
        return;
    const QString name = sender ? sender->objectName() : QString();
    const int shift = name == QLatin1String("btnGrp_1") ? 0 : name == QLatin1String("btnGrp_2") ? 1 : 2;
    cmbPpiste[shift]->setKeyValue(picker.SelectedId);
}

void TfrmIndex::mnGrpPpisteClick()
{
    TfrmListGrpPpiste list(this);
    Modal::exec(&list);
}

void TfrmIndex::qGrpPpisteAfterScroll()
{
    if (m_loading)
        return;
    // The group's difference first: the money line below the grids is set against it.
    ShowGroupTotals();
    LoadAllPayments();
}

// ---------------------------------------------------------------------------------------
// Totals

void TfrmIndex::ShowDayTotals()
{
    const Amount paid = SumOf(QStringLiteral("SELECT SUM(MONTANT) AS TOT_VCR FROM VCR_P WHERE DATE_VCR=:DATE_VCR"),
                              {{QStringLiteral("DATE_VCR"), CurrentDay}});
    const Amount sold = SumOf(QStringLiteral("SELECT SUM(QTE * P_UNIT) AS TOT_IDX FROM F_INDEX WHERE DATE_IDX=:DATE_IDX"),
                              {{QStringLiteral("DATE_IDX"), CurrentDay}});
    lTot_Idx_J->setText(FormatAmount(sold));
    lTot_Vcr_J->setText(FormatAmount(paid));
    ShowDifference(lDiff_J, sold, paid);

    // The counted money against the group's difference, both read back from their labels.
    const auto shown = [](QLabel *l) { return Amount::parse(DigitsOnly(l->text())).value_or(Amount()); };
    const Amount money = shown(lTotChq) - shown(lDiff_P);
    lNbreChq->setText(FormatAmount(money));
    SetTextColor(lNbreChq, money.isNegative() ? clRed : clLime);

    ShowDayLitres();
}

void TfrmIndex::ShowDayLitres()
{
    OpenDayLitres();
    grdIndex->viewport()->update();
}

void TfrmIndex::ShowGroupTotals()
{
    const int group = CurrentGroup();
    const Amount paid = SumOf(QStringLiteral("SELECT SUM(MONTANT) AS TOT_VCR FROM VCR_P WHERE (ID_GRP_POMPISTE=:ID_GRP) AND "
                                             "      (DATE_VCR=:DATE_VCR)"),
                              {{QStringLiteral("ID_GRP"), group}, {QStringLiteral("DATE_VCR"), CurrentDay}});
    const Amount sold = SumOf(QStringLiteral("SELECT SUM(QTE * P_UNIT) AS TOT_IDX FROM F_INDEX WHERE (ID_GRP_POMPISTE=:ID_GRP) "
                                             "AND       (DATE_IDX=:DATE_IDX)"),
                              {{QStringLiteral("ID_GRP"), group}, {QStringLiteral("DATE_IDX"), CurrentDay}});
    lTot_Idx_P->setText(FormatAmount(sold));
    lTot_VCR_P->setText(FormatAmount(paid));
    ShowDifference(lDiff_P, sold, paid);
}

// ---------------------------------------------------------------------------------------
// Payments page

QString TfrmIndex::StripBlanks(const QString &text)
{
    QString out = text;
    out.remove(u' ');
    return out;
}

QString TfrmIndex::Cell(int kind, int row, int col) const
{
    const QTableWidgetItem *item = Payments[kind].grid->item(row - 1, col);
    return item ? item->text() : QString();
}

void TfrmIndex::SetCell(int kind, int row, int col, const QString &text)
{
    if (row < 1 || row > Payments[kind].rows)
        return;
    Payments[kind].grid->item(row - 1, col)->setText(text);
}

int TfrmIndex::GridRow(int kind) const
{
    return std::max(1, Payments[kind].grid->currentRow() + 1);
}

void TfrmIndex::SetGridRow(int kind, int row, int col)
{
    QTableWidget *grid = Payments[kind].grid;
    grid->setCurrentCell(std::clamp(row, 1, Payments[kind].rows) - 1, col);
}

void TfrmIndex::EmptyPaymentGrid(int kind)
{
    PaymentGrid &g = Payments[kind];
    for (int r = 1; r <= g.rows; ++r) {
        for (int c = 0; c < g.grid->columnCount(); ++c)
            SetCell(kind, r, c, QString());
        SetCell(kind, r, 1, QStringLiteral("-1"));
        if (kind == vtTac)
            SetCell(kind, r, 4, QStringLiteral("-1"));
        if (kind == vtTerme)
            SetCell(kind, r, 0, QStringLiteral("-1"));
    }
    g.nextRow = 1;
    g.total = Amount();
    g.count = 0;
}

void TfrmIndex::ClearPaymentGrids()
{
    for (int kind = 0; kind < 5; ++kind)
        EmptyPaymentGrid(kind);
}

void TfrmIndex::ShowPaymentTotals(int kind)
{
    const PaymentGrid &g = Payments[kind];
    g.lTot->setText(FormatAmount(g.total));
    if (g.lNbre)
        g.lNbre->setText(QString::number(g.count));
}

void TfrmIndex::LoadPayments(const QList<int> &kinds)
{
    for (int kind : kinds)
        EmptyPaymentGrid(kind);
    // A stable order: the group's payments by their number.
    Query q(DM->db(), QStringLiteral("SELECT ID_VCR, MONTANT, TYPE_VCR, NUM_VCR FROM VCR_P  WHERE (ID_GRP_POMPISTE=:ID_GRP) "
                                     "AND       (DATE_VCR=:DATE_VCR) ORDER BY NUM_VCR, ID_VCR"));
    q.setParam(QStringLiteral("ID_GRP"), CurrentGroup());
    q.setParam(QStringLiteral("DATE_VCR"), CurrentDay);
    DataSet ds = q.open();
    for (ds.first(); !ds.eof(); ds.next()) {
        const int kind = int(ds.field(QStringLiteral("TYPE_VCR")).asInteger());
        if (kind < 0 || kind > 4 || !kinds.contains(kind))
            continue;
        PaymentGrid &g = Payments[kind];
        const Amount amount = ds.field(QStringLiteral("MONTANT")).asAmount();
        const qint64 id = ds.field(QStringLiteral("ID_VCR")).asInteger();
        g.total += amount;
        if (kind != vtTac)
            ++g.count;
        const int row = g.nextRow;
        if (row > g.rows)
            continue;  // more payments than rows: counted, not shown
        ++g.nextRow;
        SetCell(kind, row, g.amountCol, FormatAmount(amount));
        SetCell(kind, row, 1, QString::number(id));
        if (kind == vtEspeces || kind == vtTpe)
            continue;
        Query qi(DM->db(), QStringLiteral("SELECT * FROM F_VCR_P_INFOS WHERE (ID_VCR=:ID_VCR)"));
        qi.setParam(QStringLiteral("ID_VCR"), id);
        DataSet info = qi.open();
        info.first();
        if (info.eof())
            continue;
        if (kind == vtCheque) {
            SetCell(kind, row, 2, info.field(QStringLiteral("NO_CHQ")).asString().trimmed());
            SetCell(kind, row, 3, info.field(QStringLiteral("BNQ")).asString().trimmed());
        } else if (kind == vtTerme) {
            const qint64 account = info.field(QStringLiteral("ID_TERME")).asInteger();
            SetCell(kind, row, 0, QString::number(account));
            SetCell(kind, row, 2, DM->TermAccountLabel(int(account)).trimmed());
        } else {
            const qint64 voucher = info.field(QStringLiteral("ID_TAC")).asInteger();
            const qint64 number = info.field(QStringLiteral("NBRE")).asInteger();
            SetCell(kind, row, 4, QString::number(voucher));
            SetCell(kind, row, 0, DM->VoucherKindLabel(int(voucher)).trimmed());
            SetCell(kind, row, 2, QString::number(number));
            g.count += number;
        }
    }
    for (int kind : kinds) {
        SetGridRow(kind, 1, 0);
        ShowPaymentTotals(kind);
    }
}

void TfrmIndex::LoadAllPayments()
{
    LoadPayments({vtEspeces, vtTac, vtTerme, vtCheque, vtTpe});
    for (const PaymentGrid &g : Payments)
        g.panel->hide();
    LoadGroupMoney(CurrentGroup(), CurrentDay);
}

void TfrmIndex::LoadPaymentGrid(int kind)
{
    LoadPayments({kind});
}

bool TfrmIndex::CheckPaymentRows(const QList<int> &kinds, bool all)
{
    const auto refuse = [this](int kind, int row, int col, const QString &message) {
        ShowInfo(message);
        SetGridRow(kind, row, col);
        Payments[kind].grid->setFocus();
    };
    for (int kind : kinds) {
        for (int r = 1; r <= Payments[kind].rows; ++r) {
            const QString id = Cell(kind, r, 1);
            const QString amount = Cell(kind, r, Payments[kind].amountCol);
            if ((kind == vtEspeces || kind == vtCheque || kind == vtTpe) && id != QLatin1String("-1")
                && !IsNumeric(StripBlanks(amount))) {
                refuse(kind, r, 0, QStringLiteral("Valeur non numérique !"));
                return false;
            }
            const bool hasAmount = !amount.isEmpty() && amount != QLatin1String("0");
            if (kind == vtCheque && hasAmount) {
                SetCell(kind, r, 2, Cell(kind, r, 2).trimmed());
                SetCell(kind, r, 3, Cell(kind, r, 3).trimmed());
                if (Cell(kind, r, 2).isEmpty()) {
                    refuse(kind, r, 2, QStringLiteral("Le N° de chèque est manquant !"));
                    return false;
                }
                if (Cell(kind, r, 3).isEmpty()) {
                    refuse(kind, r, 3, QStringLiteral("La banque est manquante !"));
                    return false;
                }
            }
            if (kind == vtTerme && hasAmount && Cell(kind, r, 0) == QLatin1String("-1")) {
                refuse(kind, r, 2, all ? QStringLiteral("Le Client est manquant !")
                                       : QStringLiteral("Le type de versement est manquant !"));
                Abort();
            }
        }
    }
    return true;
}

void TfrmIndex::WritePaymentRows(int kind)
{
    const int group = CurrentGroup();
    if (group < 0)
        return;  // no payment for a group that does not exist
    const bool detailed = kind == vtTac || kind == vtTerme || kind == vtCheque;
    for (int r = 1; r <= Payments[kind].rows; ++r) {
        const QString id = Cell(kind, r, 1);
        const QString cell = Cell(kind, r, Payments[kind].amountCol).trimmed();
        // A minus sign typed before the amount is dropped.
        const Amount a = cell.isEmpty() ? Amount() : Amount::parse(DigitsOnly(cell)).value_or(Amount());
        const bool stored = id != QLatin1String("-1") && !id.isEmpty();
        if (!stored && a <= Amount())
            continue;
        const qint64 voucher = Cell(kind, r, 4).toLongLong();
        const qint64 number = Cell(kind, r, 2).toLongLong();
        const qint64 account = Cell(kind, r, 0).toLongLong();
        const QString chequeNo = Cell(kind, r, 2).trimmed();
        const QString bank = Cell(kind, r, 3).trimmed();
        DM->WriteAndCommit([&] {
            if (!stored) {
                Query qn(DM->db(), QStringLiteral("SELECT MAX(NUM_VCR) AS NEXT_NUM FROM VCR_P WHERE ID_GRP_POMPISTE=:ID_GRP"));
                qn.setParam(QStringLiteral("ID_GRP"), group);
                DataSet last = qn.open();
                last.first();
                const qint64 num = 1 + (last.eof() ? 0 : last.field(QStringLiteral("NEXT_NUM")).asInteger());
                const qint64 newId = DM->NextGeneratorValue(QStringLiteral("GEN_ID_VRS"));
                Query qi(DM->db(), QStringLiteral("INSERT INTO VCR_P       (ID_VCR, NUM_VCR, DATE_VCR, TIME_VCR,        "
                                                  "ID_GRP_POMPISTE, TYPE_VCR, MONTANT, USERID, DATEM) VALUES(:ID_VCR, "
                                                  ":NUM_VCR, :DATE_VCR, :TIME_VCR,        :ID_GRP_POMPISTE, :TYPE_VCR, "
                                                  ":MONTANT, :USERID, :DATEM) "));
                qi.setParam(QStringLiteral("ID_VCR"), newId);
                qi.setParam(QStringLiteral("NUM_VCR"), num);
                qi.setParam(QStringLiteral("DATE_VCR"), CurrentDay);
                qi.setParam(QStringLiteral("TIME_VCR"), QTime::currentTime());
                qi.setParam(QStringLiteral("ID_GRP_POMPISTE"), group);
                qi.setParam(QStringLiteral("TYPE_VCR"), kind);
                qi.setParam(QStringLiteral("MONTANT"), a);
                qi.setParam(QStringLiteral("USERID"), CurrentUserName);
                qi.setParam(QStringLiteral("DATEM"), QDate::currentDate());
                qi.exec();
                if (detailed) {
                    Query qd(DM->db(), QStringLiteral("INSERT INTO F_VCR_P_INFOS       (ID_VCR, ID_TAC, NBRE,        "
                                                      "ID_TERME, NO_CHQ, BNQ) VALUES(:ID_VCR, :ID_TAC, :NBRE,        "
                                                      ":ID_TERME, :NO_CHQ, :BNQ) "));
                    qd.setParam(QStringLiteral("ID_VCR"), newId);
                    qd.setParam(QStringLiteral("ID_TAC"), kind == vtTac ? voucher : -1);
                    qd.setParam(QStringLiteral("NBRE"), kind == vtTac ? number : 0);
                    qd.setParam(QStringLiteral("ID_TERME"), kind == vtTerme ? account : -1);
                    qd.setParam(QStringLiteral("NO_CHQ"), kind == vtCheque ? chequeNo : QString());
                    qd.setParam(QStringLiteral("BNQ"), kind == vtCheque ? bank : QString());
                    qd.exec();
                }
            } else if (a > Amount()) {
                Query qu(DM->db(), QStringLiteral("UPDATE VCR_P SET        MONTANT=:MONTANT WHERE ID_VCR=:ID_VCR"));
                qu.setParam(QStringLiteral("MONTANT"), a);
                qu.setParam(QStringLiteral("ID_VCR"), id.toLongLong());
                qu.exec();
                if (detailed) {
                    Query qd(DM->db(), kind == vtCheque
                                           ? QStringLiteral("UPDATE F_VCR_P_INFOS SET        NO_CHQ=:NO_CHQ,        "
                                                            "BNQ=:BNQ WHERE ID_VCR=:ID_VCR")
                                       : kind == vtTerme
                                           ? QStringLiteral("UPDATE F_VCR_P_INFOS SET        ID_TERME=:ID_TERME WHERE "
                                                            "ID_VCR=:ID_VCR")
                                           : QStringLiteral("UPDATE F_VCR_P_INFOS SET        ID_TAC=:ID_TAC,        "
                                                            "NBRE=:NBRE WHERE ID_VCR=:ID_VCR"));
                    qd.setParam(QStringLiteral("ID_VCR"), id.toLongLong());
                    if (kind == vtCheque) {
                        qd.setParam(QStringLiteral("NO_CHQ"), chequeNo);
                        qd.setParam(QStringLiteral("BNQ"), bank);
                    } else if (kind == vtTerme) {
                        qd.setParam(QStringLiteral("ID_TERME"), account);
                    } else {
                        qd.setParam(QStringLiteral("ID_TAC"), voucher);
                        qd.setParam(QStringLiteral("NBRE"), number);
                    }
                    qd.exec();
                }
            } else {
                Query qd(DM->db(), QStringLiteral("DELETE FROM VCR_P WHERE ID_VCR=:ID_VCR"));
                qd.setParam(QStringLiteral("ID_VCR"), id.toLongLong());
                qd.exec();
                if (detailed) {
                    Query qi(DM->db(), QStringLiteral("DELETE FROM F_VCR_P_INFOS WHERE ID_VCR=:ID_VCR"));
                    qi.setParam(QStringLiteral("ID_VCR"), id.toLongLong());
                    qi.exec();
                }
            }
        });
    }
}

bool TfrmIndex::SavePaymentGrid(int kind)
{
    if (!CheckPaymentRows({kind}, false))
        return false;
    WaitCursor wait;
    WritePaymentRows(kind);
    ShowDayTotals();
    ShowGroupTotals();
    return true;
}

bool TfrmIndex::SaveAllPayments()
{
    const QList<int> kinds = {vtEspeces, vtTac, vtTerme, vtCheque, vtTpe};
    if (!CheckPaymentRows(kinds, true))
        return false;
    for (int kind : kinds)
        WritePaymentRows(kind);
    return true;
}

void TfrmIndex::HideEntryPanels()
{
    for (const PaymentGrid &g : Payments) {
        g.panel->hide();
        SetControlColor(g.grid, DisabledEditColor);
    }
}

void TfrmIndex::RefreshPaymentGrids()
{
    for (const PaymentGrid &g : Payments)
        g.grid->viewport()->update();
}

void TfrmIndex::RefreshGroupPaymentCounts()
{
    Query q(DM->db(), IndexDaySql::DayPaymentCounts);
    q.setParam(QStringLiteral("DATE_VCR"), CurrentDay);
    qVCR_P = q.open();
    const int group = CurrentGroup();
    DataSet groups = OpenAttendantGroups();
    groups.addLookupField(QStringLiteral("NB_VRS"), QStringLiteral("ID_GRP"), qVCR_P, QStringLiteral("ID_GRP_POMPISTE"),
                          QStringLiteral("NB_VRS"));
    if (group < 0 || !groups.locate(QStringLiteral("ID_GRP"), group))
        groups.first();
    const bool loading = m_loading;
    m_loading = true;
    qGrpPpisteModel->setDataSet(std::move(groups));
    m_loading = loading;
}

void TfrmIndex::grdVCREnter(int kind)
{
    FocusedKind = kind;
    HideEntryPanels();
    // Once a click has chosen its row, the panel is laid over it.
    QTimer::singleShot(0, this, [this, kind] {
        if (Payments[kind].grid->hasFocus())
            RunCommand([this, kind] { ShowEntryPanel(kind); });
    });
}

void TfrmIndex::ShowEntryPanel(int kind)
{
    if (PaymentEditMode == QLatin1String("B"))
        return;
    PaymentGrid &g = Payments[kind];
    const int row = GridRow(kind);
    const int top = g.grid->horizontalHeader()->height() + g.grid->rowViewportPosition(row - 1) + g.grid->frameWidth() - 1;
    g.panel->setGeometry(1, top, g.grid->viewport()->width(), g.grid->rowHeight(row - 1) + 2);
    const auto amountOf = [](const QString &text) {
        return Amount::parse(StripBlanks(text)).value_or(Amount());
    };
    const auto integerOf = [](const QString &text, qint64 otherwise) {
        bool ok = false;
        const qint64 v = text.trimmed().toLongLong(&ok);
        return ok ? v : otherwise;
    };
    QWidget *first = nullptr;
    switch (kind) {
    case vtEspeces:
        edMtEsp->setAsCurrency(amountOf(Cell(kind, row, 0)));
        first = edMtEsp;
        break;
    case vtTpe:
        edMtTPE->setAsCurrency(amountOf(Cell(kind, row, 0)));
        first = edMtTPE;
        break;
    case vtTerme:
        cmbTrm->setKeyValue(integerOf(Cell(kind, row, 0), -1));
        edMtTrm->setAsCurrency(amountOf(Cell(kind, row, 3)));
        first = cmbTrm;
        break;
    case vtCheque:
        edNoChq->setText(Cell(kind, row, 2));
        edBnq->setText(Cell(kind, row, 3));
        edMtChq->setAsCurrency(amountOf(Cell(kind, row, 0)));
        first = edMtChq;
        break;
    case vtTac:
        cmbTac->setKeyValue(integerOf(Cell(kind, row, 4), -1));
        edNbTac->setAsInteger(integerOf(Cell(kind, row, 2), 0));
        edTotTac->setAsCurrency(amountOf(Cell(kind, row, 3)));
        first = cmbTac;
        break;
    }
    g.panel->show();
    g.panel->raise();
    // The panel stands for the row: typing goes into it at once.
    first->setFocus();
}

void TfrmIndex::EnterPaymentRow(int kind)
{
    PaymentGrid &g = Payments[kind];
    const int row = GridRow(kind);
    switch (kind) {
    case vtEspeces:
        SetCell(kind, row, 0, FormatAmount(edMtEsp->AsCurrency()));
        break;
    case vtTpe:
        SetCell(kind, row, 0, FormatAmount(edMtTPE->AsCurrency()));
        break;
    case vtTerme:
        SetCell(kind, row, 3, FormatAmount(edMtTrm->AsCurrency()));
        SetCell(kind, row, 0, QString::number(cmbTrm->KeyValue()));
        SetCell(kind, row, 2, cmbTrm->KeyValue() < 0 ? QString() : cmbTrm->currentText());
        break;
    case vtCheque:
        SetCell(kind, row, 0, FormatAmount(edMtChq->AsCurrency()));
        SetCell(kind, row, 2, edNoChq->text());
        SetCell(kind, row, 3, edBnq->text());
        break;
    case vtTac:
        SetCell(kind, row, 4, QString::number(cmbTac->KeyValue()));
        SetCell(kind, row, 0, cmbTac->KeyValue() < 0 ? QString() : cmbTac->currentText());
        SetCell(kind, row, 2, QString::number(edNbTac->AsInteger()));
        SetCell(kind, row, 3, FormatAmount(edTotTac->AsCurrency()));
        break;
    }
    // The last row stays where it is, and is saved all the same.
    const int reached = std::min(row + 1, g.rows);
    SavePaymentGrid(kind);
    LoadPaymentGrid(kind);
    g.grid->setFocus();
    SetGridRow(kind, reached, 0);
    FocusedKind = kind;
    ShowEntryPanel(kind);
}

bool TfrmIndex::PaymentKeyPress(QWidget *control)
{
    if (control == edMtEsp) {
        EnterPaymentRow(vtEspeces);
    } else if (control == edMtTPE) {
        EnterPaymentRow(vtTpe);
    } else if (control == cmbTrm) {
        edMtTrm->setFocus();
    } else if (control == edMtTrm) {
        EnterPaymentRow(vtTerme);
    } else if (control == edMtChq) {
        edNoChq->setFocus();
    } else if (control == edNoChq) {
        edBnq->setFocus();
    } else if (control == edBnq) {
        EnterPaymentRow(vtCheque);
    } else if (control == cmbTac) {
        edNbTac->setFocus();
        edNbTac->selectAll();
    } else if (control == edNbTac) {
        const qint64 voucher = cmbTac->KeyValue();
        int first = 0, holders = 0;
        for (int r = 1; r <= Payments[vtTac].rows; ++r)
            if (Cell(vtTac, r, 4) == QString::number(voucher) && voucher > 0) {
                ++holders;
                if (!first)
                    first = r;
            }
        if (holders >= 2) {
            ShowInfo(QStringLiteral("Le Tac est déjà dans la grille ! Position : ") + QString::number(first));
            cmbTac->setKeyValue(-1);
            return true;
        }
        EnterPaymentRow(vtTac);
    } else {
        return false;
    }
    return true;
}

void TfrmIndex::cmbTacCloseUp()
{
    const qint64 voucher = cmbTac->KeyValue();
    for (int r = 1; r <= Payments[vtTac].rows; ++r) {
        if (voucher > 0 && Cell(vtTac, r, 4) == QString::number(voucher)) {
            ShowInfo(QStringLiteral("Le Tac est déjà dans la grille ! Position : ") + QString::number(r));
            cmbTac->setKeyValue(-1);
            return;
        }
    }
    edNbTac->setFocus();
    edNbTac->selectAll();
}

void TfrmIndex::edNbTacChange()
{
    const qint64 voucher = cmbTac->KeyValue();
    if (voucher <= 0)
        return;
    Amount unit;
    if (qTac.locate(QStringLiteral("ID_TAC"), voucher)) {
        const qint64 litres = qTac.field(QStringLiteral("NB_LITRE")).asInteger();
        const qint64 fuel = qTac.field(QStringLiteral("ID_CARB")).asInteger();
        if (litres <= 0)
            unit = qTac.field(QStringLiteral("VALEUR")).asAmount();
        else if (fuel <= 0)
            ShowInfo(QStringLiteral("Aucun carburant n'est assigné à ce Tac !"));
        else
            unit = Amount(litres) * DM->FuelSalePrice(int(fuel));
    }
    qint64 count = 0;
    try {
        count = edNbTac->AsInteger();
    } catch (const ConversionError &) {
        count = 0;
    }
    edTotTac->setAsCurrency(Amount(count) * unit);
}

void TfrmIndex::btnModif_VCRClick()
{
    if (!WriteAllowed)
        DM->DenyWrite();
    if (CurrentGroup() < 0)
        return;
    for (int kind = 0; kind < 5; ++kind)
        SetGridRow(kind, 1, 0);
    RefreshPaymentGrids();
    PaymentEditMode = QStringLiteral("E");
    UpdateIndexControls();
    for (int kind : {vtEspeces, vtTpe, vtTerme, vtCheque})
        SetControlColor(Payments[kind].grid, EditColor);
    SetControlColor(grdVCR_Tac, TColorToQColor(clRed));
    if (myPgCtrl->currentIndex() != 1)
        myPgCtrl->setCurrentIndex(1);
    grdVCR_Esp->setFocus();
    SetGridRow(vtEspeces, 1, 0);
}

void TfrmIndex::btnPost_VCRClick()
{
    if (!WriteAllowed)
        DM->DenyWrite();
    struct Finally {
        TfrmIndex *w;
        ~Finally()
        {
            w->HideEntryPanels();
            for (const PaymentGrid &g : w->Payments)
                SetControlColor(g.grid, EditColor);
        }
    } finally{this};
    WaitCursor wait;
    SaveAllPayments();
    LoadAllPayments();
    ShowGroupTotals();
    ShowDayTotals();
    PaymentEditMode = QStringLiteral("B");
    UpdateIndexControls();
}

void TfrmIndex::btnCancel_VCRClick()
{
    LoadAllPayments();
    PaymentEditMode = QStringLiteral("B");
    UpdateIndexControls();
    RefreshPaymentGrids();
    HideEntryPanels();
}

// ---------------------------------------------------------------------------------------
// Money

void TfrmIndex::LoadMoneyGrid()
{
    FillMoneyGrid(grdMoney_P);
    for (int r = 1; r < grdMoney_P->rowCount(); r += 2)
        for (int c = 0; c < grdMoney_P->columnCount(); ++c)
            grdMoney_P->item(r, c)->setBackground(QColor(0xE6, 0xE6, 0xE6));
}

void TfrmIndex::LoadGroupMoney(int group, const QDate &day)
{
    const qint64 money = LoadMoneyCounts(grdMoney_P, group, day);
    lTotChq->setText(FormatAmount(Amount(money)));
    const Amount difference = Amount::parse(DigitsOnly(lDiff_P->text())).value_or(Amount());
    const Amount left = Amount(money) - difference;
    lNbreChq->setText(FormatAmount(left));
    SetTextColor(lNbreChq, left.isNegative() ? clRed : clLime);
    if (grdMoney_P->rowCount() > 0)
        grdMoney_P->setCurrentCell(0, 2);
}

void TfrmIndex::btnMoneyClick()
{
    const int group = CurrentGroup();
    if (group < 0)
        return;  // no count for a group that does not exist
    {
        TfrmMoney_P money(this);
        money.GroupId = group;
        money.Day = CurrentDay;
        Modal::exec(&money);
    }
    LoadGroupMoney(group, CurrentDay);
}

void TfrmIndex::mnListVCR_PClick()
{
    TfrmListVCR_P list(this);
    list.edDateD->setDate(CurrentDay);
    list.edDateF->setDate(CurrentDay);
    list.cmbGrp->setKeyValue(CurrentGroup());
    Modal::exec(&list);
}

// ---------------------------------------------------------------------------------------
// Commands

void TfrmIndex::UpdateIndexControls()
{
    const bool indexBrowse = SharedEditMode == QLatin1String("B");
    const bool paymentsBrowse = PaymentEditMode == QLatin1String("B");
    const bool hasMeter = !qCpt().isEmpty();

    const bool modify = indexBrowse && paymentsBrowse && CanDeletePayments;
    btnModifIndex->setEnabled(modify && hasMeter);
    mnModifIndex->setEnabled(modify);
    btnShowListing->setEnabled(modify);
    mnShowListing->setEnabled(modify);

    for (QWidget *w : {static_cast<QWidget *>(btnPostIndex), static_cast<QWidget *>(btnCancelIndex), pnlIdx})
        w->setEnabled(!indexBrowse);
    for (QPushButton *b : btnGrp)
        b->setEnabled(!indexBrowse);
    ColorEditControls(pnlIdx, !indexBrowse);
    mnNewIndex->setEnabled(indexBrowse);

    const bool bothBrowse = indexBrowse && paymentsBrowse;
    btnPrevDate->setEnabled(bothBrowse);
    btnNextDate->setEnabled(bothBrowse);
    btnModif_VCR->setEnabled(bothBrowse && CurrentGroup() >= 0);
    btnPrint->setEnabled(bothBrowse);
    mnPrint->setEnabled(bothBrowse);
    // The items too: their shortcuts and triggers must not print over an edit.
    for (QMenu *menu : {mnPrint, PopMenuPrint})
        for (QAction *a : menu->actions())
            a->setEnabled(bothBrowse);
    btnBL->setEnabled(bothBrowse);
    mnBL->setEnabled(bothBrowse);
    mnMoney->setEnabled(CurrentGroup() >= 0);
    btnMoney->setEnabled(CurrentGroup() >= 0);
    const bool paymentsEdit = !paymentsBrowse && indexBrowse;
    btnPost_VCR->setEnabled(paymentsEdit);
    btnCancel_VCR->setEnabled(paymentsEdit);
    mnPost->setEnabled(paymentsEdit);
    mnCancel->setEnabled(paymentsEdit);
    for (QWidget *grid : {static_cast<QWidget *>(grdVCR_Esp), static_cast<QWidget *>(grdVCR_TPE),
                          static_cast<QWidget *>(grdVCR_Tac), static_cast<QWidget *>(grdVCR_Trm)})
        grid->setEnabled(!paymentsBrowse);
}

void TfrmIndex::mnShowListingClick()
{
    TfrmListIndex list(this);
    list.edDateD->setDate(CurrentDay);
    list.edDateF->setDate(CurrentDay);
    Modal::exec(&list);
}

void TfrmIndex::btnMenuClick()
{
    PopUpUnder(btnMenu, PopMenu);
}

void TfrmIndex::mnPrintEtatRec_1Click()
{
    if (btnPrint->isEnabled())
        PopUpUnder(btnPrint, PopMenuPrint);
}

std::optional<TfrmIndex::ReportParams> TfrmIndex::AskReportParams(const QString &title, bool chooseGroup)
{
    TfrmGetGrpPpiste dlg(this);
    dlg.lReport->setText(title);
    dlg.cmbGrp->setKeyValue(-1);
    dlg.edDateD->setDate(CurrentDay);
    dlg.edDateF->setDate(CurrentDay);
    dlg.cmbGrp->setEnabled(chooseGroup);
    dlg.lGrp->setEnabled(chooseGroup);
    if (Modal::exec(&dlg) != QDialog::Accepted)
        return std::nullopt;
    return ReportParams{dlg.edDateD->date(), dlg.edDateF->date(), chooseGroup ? int(dlg.cmbGrp->KeyValue()) : -1};
}

namespace {

const QString ConsumptionTitle = QStringLiteral("Impression de l'état des consommations de carburant");

template <typename R>
void PreviewConsumption(TfrmIndex *owner, rpt::Report *R::*report, bool detailed, int group, const QDate &from,
                        const QDate &to)
{
    R w(owner);
    w.IsDetailed = detailed;
    w.IdGrp = group;
    w.DateD = from;
    w.DateF = to;
    (w.*report)->Preview();
}

} // namespace

void TfrmIndex::PrintConsumption(bool detailed, bool chooseGroup)
{
    const auto p = AskReportParams(ConsumptionTitle, chooseGroup);
    if (p)
        PreviewConsumption(this, &TfrmRptConsCarb::RptConsCarb, detailed, p->group, p->from, p->to);
}

void TfrmIndex::mnPrintConsCarb_DetClick()
{
    PrintConsumption(true, false);
}

void TfrmIndex::mnPrintConsCarb_GlobClick()
{
    PrintConsumption(false, false);
}

void TfrmIndex::mnRecapP_DetClick()
{
    PrintConsumption(true, true);
}

void TfrmIndex::mnRecapP_GlobClick()
{
    PrintConsumption(false, true);
}

void TfrmIndex::mnRecapCuve_DetClick()
{
    const auto p = AskReportParams(QStringLiteral("Impression de l'état des consommations de carburant par cuve"), true);
    if (p)
        PreviewConsumption(this, &TfrmRptConsCarbByCuve::RptConsCarbByCuve, true, p->group, p->from, p->to);
}

void TfrmIndex::mnPrintRecapVrsClick()
{
    const auto p = AskReportParams(ConsumptionTitle, true);
    if (!p)
        return;
    TfrmRptRecap_Vrs w(this);
    w.IdGrp = p->group;
    w.DateD = p->from;
    w.DateF = p->to;
    w.RptRecap_Vrs->Preview();
}

void TfrmIndex::mnPrintEtatRecClick()
{
    // The same report as the main window's print menu, for the day shown.
    const WindowRegistry::ReportOpener open = WindowRegistry::FindReport(QStringLiteral("mnPrintRecette_J"));
    if (!open)
        return;
    WindowRegistry::ReportRequest request;
    request.from = request.to = CurrentDay;
    open(this, request);
}

void TfrmIndex::mnPrintBordereauClick()
{
}

void TfrmIndex::btnBLClick()
{
    if (!btnBL->isEnabled())
        return;
    TfrmBL_Glob bl(this);
    bl.Day = CurrentDay;
    Modal::exec(&bl);
}

void TfrmIndex::Quitter1Click()
{
    close();
}

// ---------------------------------------------------------------------------------------
// Keys and closing

bool TfrmIndex::FormShortCut(QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return false;
    switch (e->key()) {
    case Qt::Key_Escape:
        if (btnCancelIndex->isEnabled())
            btnCancelIndexClick();
        else if (btnCancel_VCR->isEnabled())
            btnCancel_VCRClick();
        else
            close();
        return true;
    case Qt::Key_F2:
        if (btnModifIndex->isEnabled())
            btnModifIndexClick();
        return true;
    case Qt::Key_F10:
        if (btnPostIndex->isEnabled())
            btnPostIndexClick();
        return true;
    case Qt::Key_F11:
        if (btnShowListing->isEnabled())
            btnModif_VCRClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (QWidget *focus = focusWidget())
            return edDateIdxKeyPress(focus) || PaymentKeyPress(focus);
        return false;
    default:
        return false;
    }
}

bool TfrmIndex::FormCloseQuery()
{
    if (SharedEditMode == QLatin1String("B") && PaymentEditMode == QLatin1String("B"))
        return true;
    const int answer = ShowMessageBox(DefaultCloseQuestion, mtWarning, mbYes | mbNo | mbCancel);
    if (answer == mrYes) {
        if (SharedEditMode != QLatin1String("B"))
            btnPostIndexClick();
        if (PaymentEditMode != QLatin1String("B"))
            btnPost_VCRClick();
        return false;
    }
    return answer == mrNo;
}

void TfrmIndex::FormClose()
{
    IniFile ini(IniFileName);
    ini.writeInteger(QStringLiteral("INDEX"), QStringLiteral("TAB_IDX"), myPgCtrl->currentIndex());
}

void TfrmIndex::resizeEvent(QResizeEvent *e)
{
    TBaseForm::resizeEvent(e);
    // The grids give up their width before the boxes beside them do.
    const int meters = std::max(200, width() - 690);
    qCptModel->setColumnWidth(0, meters);
    grdIndex->setMaximumWidth(meters + 4);
    const int groups = std::max(200, width() - 665);
    qGrpPpisteModel->setColumnWidth(0, groups);
    grdVCR_P->setMaximumWidth(groups + 4);
}
