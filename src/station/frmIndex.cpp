#include "station/frmIndex.h"
#include "forms/WriteRights.h"
#include "rules/Rights.h"
#include "rules/Numbering.h"
#include "kernel/Clock.h"
#include "station/IndexDaySql.h"
#include "station/IndexPayments.h"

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
#include "kernel/db/RowWrite.h"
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

#include <array>

REGISTER_WINDOW("mnIndex", TfrmIndex);

using namespace IndexWindow;

namespace {
// The reading columns are 32-bit integers.
constexpr qint64 kMaxReading = 2147483647;
}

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
    Behaviour->addWriteCommands({btnModifIndex, btnPostIndex, btnCancelIndex, btnModif_VCR, btnPost_VCR, btnCancel_VCR,
                                 mnNewIndex, mnModifIndex, mnDelIndex, mnPost, mnCancel});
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
    edPVente = NewCompactAmountBox(right, QStringLiteral("edPVente"), 2);
    edPVente->setReadOnly(true);
    edPVente->setEnabled(false);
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

        edOldIdx[k] = NewAmountBox(pnlIdx, QStringLiteral("edOldIdx_") + n[k], 0, ColumnDigits::Integer);
        edNewIdx[k] = NewAmountBox(pnlIdx, QStringLiteral("edNewIdx_") + n[k], 0, ColumnDigits::Integer);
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
    WriteAllowed = Rights(DM->db(), DM->qSecur).HasWriteAccess(QStringLiteral("mnListIndex"), CurrentUserId);
    CurrentDay = Today();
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
    if (myPgCtrl->currentIndex() == 1 && !m_loading) {
        // Readings posted meanwhile change the group's sales.
        ShowGroupTotals();
        LoadAllPayments();
    }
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
    // The three rows are made together or not at all.
    DM->WriteAndCommit([&] {
        for (int shift = 1; shift <= 3; ++shift) {
            if (!ReadTeamRow(meter, day, shift).eof())
                continue;
            DataSet last = Query(DM->db(), QStringLiteral("SELECT MAX(NO_INDEX) AS NEXT_NUM FROM F_INDEX ")).open();
            last.first();
            const qint64 number = (last.eof() ? 0 : last.field(QStringLiteral("NEXT_NUM")).asInteger()) + 1;
            const qint64 id = Numbering(DM->db()).NextGeneratorValue(QStringLiteral("GEN_ID_INDEX"));
            Query ins(DM->db(), QStringLiteral("INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, DATE_IDX, TIME_IDX, NO_TEAM, "
                                               "OLD_INDEX, NEW_INDEX, QTE, ID_GRP_POMPISTE, P_UNIT, USERID, DATEC, DATEM) "
                                               "VALUES (:ID_INDEX, :NO_INDEX, :ID_CPT, :DATE_IDX, :TIME_IDX, :NO_TEAM, "
                                               ":OLD_INDEX, :NEW_INDEX, :QTE, :ID_GRP_POMPISTE, :P_UNIT, :USERID, :DATEC, :DATEM)"));
            ins.setParam(QStringLiteral("ID_INDEX"), id);
            ins.setParam(QStringLiteral("NO_INDEX"), number);
            ins.setParam(QStringLiteral("ID_CPT"), meter);
            ins.setParam(QStringLiteral("DATE_IDX"), day);
            ins.setParam(QStringLiteral("TIME_IDX"), TimeNow());
            ins.setParam(QStringLiteral("NO_TEAM"), shift);
            ins.setParam(QStringLiteral("OLD_INDEX"), 0);
            ins.setParam(QStringLiteral("NEW_INDEX"), 0);
            ins.setParam(QStringLiteral("QTE"), 0);
            ins.setParam(QStringLiteral("ID_GRP_POMPISTE"), -1);
            ins.setParam(QStringLiteral("P_UNIT"), GetFuelPriceTTC(int(tank)));
            ins.setParam(QStringLiteral("USERID"), CurrentUserName);
            ins.setParam(QStringLiteral("DATEC"), Today());
            ins.setParam(QStringLiteral("DATEM"), Today());
            ins.exec();
        }
    });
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
    // A day already begun is only read: the rows are made, and committed, only when one
    // is missing.
    std::array<DataSet, 3> rows;
    const auto readRows = [&] {
        bool all = true;
        for (int k = 0; k < 3; ++k) {
            rows[k] = meter < 0 ? DataSet() : ReadTeamRow(meter, day, k + 1);
            all = all && rows[k].isOpen() && !rows[k].eof();
        }
        return all;
    };
    if (!readRows() && meter >= 0) {
        EnsureTeamRows(meter, day);
        readRows();
    }
    lNbLitre_Idx->setText(QStringLiteral("0"));
    // The stored values are shown as they are: the typing rules do not run on them.
    m_loading = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_loading};
    qint64 total = 0;
    for (int k = 0; k < 3; ++k) {
        const DataSet &row = rows[k];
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
    CurrentDay = day;
    pnlDate->setText(DateToStr(CurrentDay));
    LoadMeterDay(CurrentMeter(), CurrentDay);
    RefreshGroupPaymentCounts();
    // The payments page shows the new day at once: grids that look empty while the day
    // has payments would take a second payment beside a hidden one.
    ShowGroupTotals();
    LoadAllPayments();
    ShowDayTotals();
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
    try {
        if (edOldIdx[shift]->AsInteger() == 0)
            edOldIdx[shift]->setAsInteger(ReadingBefore(shift));
        Litres[shift] = ShiftLitres(shift);
    } catch (const ConversionError &) {
        lDif[shift]->setText(QStringLiteral("0"));
        return;
    }
    ShowDiff(shift, Litres[shift]);
    // A later shift starts from the last reading entered before it: a shift left unread
    // in between passes on nothing, or the next one would sell the meter's whole index.
    // Its litres follow its new start, as the posting will count them.
    try {
        for (int k = shift + 1; k < 3; ++k) {
            edOldIdx[k]->setAsInteger(ReadingBefore(k));
            Litres[k] = ShiftLitres(k);
            ShowDiff(k, Litres[k]);
        }
    } catch (const ConversionError &) {
    }
}

qint64 TfrmIndex::ShiftLitres(int shift) const
{
    const qint64 newIndex = edNewIdx[shift]->AsInteger();
    const qint64 oldIndex = edOldIdx[shift]->AsInteger();
    return newIndex >= 1 ? std::max<qint64>(0, newIndex - oldIndex) : 0;
}

qint64 TfrmIndex::ReadingBefore(int shift)
{
    for (int k = shift - 1; k >= 0; --k) {
        const qint64 read = edNewIdx[k]->AsInteger();
        if (read > 0)
            return read;
    }
    const qint64 opening = edOldIdx[0]->AsInteger();
    return opening > 0 || CurrentMeter() < 0 ? opening : GetPreviousIndex(CurrentMeter(), CurrentDay);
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
        DenyWrite();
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
        DenyWrite();
    // A reading the column cannot hold, or that no meter shows, is refused before anything
    // is written, with the typed readings left in their boxes.
    for (int k = 0; k < 3; ++k) {
        for (TNimraNumEdit *box : {edOldIdx[k], edNewIdx[k]}) {
            const qint64 reading = box->AsInteger();
            if (reading > kMaxReading || reading < 0) {
                ShowInfo(reading < 0 ? QStringLiteral("L'index %1 est négatif : il ne peut pas être inférieur à 0 !")
                                           .arg(FormatIntAmount(reading))
                                     : QStringLiteral("L'index %1 est trop grand : il ne peut pas dépasser %2 !")
                                           .arg(FormatIntAmount(reading), FormatIntAmount(kMaxReading)));
                box->setFocus();
                return false;
            }
        }
    }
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
    // Three shifts without a group are a meter nobody served: nothing to compare.
    if (cmbPpiste[0]->KeyValue() >= 0 && cmbPpiste[0]->KeyValue() == cmbPpiste[1]->KeyValue()
        && cmbPpiste[1]->KeyValue() == cmbPpiste[2]->KeyValue()) {
        ShowInfo(QStringLiteral("Vous avez choisi les mêmes pompistes pour les 3 équipes !"));
        cmbPpiste[0]->setFocus();
        return false;
    }
    std::array<qint64, 3> oldIdx{}, newIdx{};
    for (int k = 0; k < 3; ++k) {
        oldIdx[k] = edOldIdx[k]->AsInteger();
        newIdx[k] = edNewIdx[k]->AsInteger();
    }
    // A meter does not run backwards, on any shift.
    for (int k = 0; k < 3; ++k) {
        if (newIdx[k] > 0 && newIdx[k] < oldIdx[k]) {
            ShowInfo(QStringLiteral("Le nouvel index doit être  > ou = à l'ancien index !"));
            edNewIdx[k]->setFocus();
            return false;
        }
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
            q.setParam(QStringLiteral("TIME_IDX"), TimeNow());
            q.setParam(QStringLiteral("OLD_INDEX"), oldIdx[k]);
            q.setParam(QStringLiteral("ID_GRP_POMPISTE"), cmbPpiste[k]->KeyValue());
            q.setParam(QStringLiteral("NEW_INDEX"), newIdx[k]);
            q.setParam(QStringLiteral("QTE"), Litres[k]);
            q.setParam(QStringLiteral("P_UNIT"), price);
            q.setParam(QStringLiteral("USERID"), CurrentUserName);
            q.setParam(QStringLiteral("DATEM"), Today());
            ExecOnRow(q);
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

    ShowMoneyLine();

    ShowDayLitres();
}

void TfrmIndex::ShowDayLitres()
{
    OpenDayLitres();
    grdIndex->viewport()->update();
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
    // The listing deletes readings, and the index window it opens posts readings and
    // payments: the day shown is read again.
    SetDay(CurrentDay);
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
