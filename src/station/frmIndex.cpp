/*
 * Runs the window of one station day, made of a page of meter readings and a page of attendants'
 * payments under a shared header. The window owns the current day and copies it to both pages, so
 * a change of day goes through SetDay, which also recomputes the totals. Each page edits and
 * stores its own data and reports back by signals, on which the window refreshes the totals or the
 * enabled commands. Both pages must be in browse mode "B" before the day may be moved by the
 * arrows, a report printed or the window closed without a question. The print commands ask for a
 * period first, except the takings report, which uses the day shown.
 */
#include "station/frmIndex.h"
#include "forms/WriteRights.h"

#include "controls/NimraNumEdit.h"
#include "forms/LookupCombo.h"
#include "forms/StatusPanels.h"
#include "forms/Widgets.h"
#include "forms/WindowRegistry.h"
#include "forms/frmCalendar.h"
#include "kernel/Clock.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "kernel/IniFile.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "masterdata/frmGetGrpPpiste.h"
#include "masterdata/frmListGrpPpiste.h"
#include "reports/frmRptConsCarb.h"
#include "reports/frmRptConsCarbByCuve.h"
#include "reports/frmRptRecap_Vrs.h"
#include "rules/StationDay.h"
#include "station/IndexTotals.h"
#include "station/StationLists.h"
#include "station/frmBL_Glob.h"
#include "station/frmListIndex.h"
#include "ui/WindowLook.h"

#include <QAction>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

REGISTER_WINDOW("mnIndex", TfrmIndex);

using namespace IndexWindow;

// Both pages are created in the initializer list because everything below depends on them: the
// tabs, the tool panel that receives btnBL, and the menu actions connected straight to the
// payments page.
TfrmIndex::TfrmIndex(QWidget *owner)
    : TBaseForm(owner), pgIndex(new TIndexReadingsPage(this)), pgVcrP(new TIndexPaymentsPage(this))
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
    myPgCtrl->addTab(pgIndex, QStringLiteral("Index"));
    myPgCtrl->addTab(pgVcrP, QStringLiteral("Versements"));
    btnBL = NewButton(this, QStringLiteral("btnBL"), QStringLiteral("B. Ls"), QStringLiteral("Bons de Livraison"));
    PlaceBLButton();
    connect(btnBL, &QPushButton::clicked, this, Command(this, &TfrmIndex::btnBLClick));
    // Connected after the tabs are added and btnBL exists. Adding the first tab already emits
    // currentChanged, and myPgCtrlChange would then reach for a button not yet created.
    connect(myPgCtrl, &QTabWidget::currentChanged, this, Command(this, &TfrmIndex::myPgCtrlChange));
    BuildMenus();

    // Each page writes to the day; the window shows what follows.
    connect(pgIndex, &TIndexReadingsPage::stateChanged, this, &TfrmIndex::UpdateIndexControls);
    // A page that enters or leaves its edit mode changes what the other page and the header may
    // do, so both signals lead to the same full recalculation of the controls.
    connect(pgVcrP, &TIndexPaymentsPage::stateChanged, this, &TfrmIndex::UpdateIndexControls);
    connect(pgIndex, &TIndexReadingsPage::posted, this, &TfrmIndex::ShowDayTotals);
    connect(pgVcrP, &TIndexPaymentsPage::paid, this, &TfrmIndex::ShowDayTotals);
    // The payments page can ask to be brought to the front. The switch emits currentChanged, so
    // myPgCtrlChange then moves the shared button and reloads the payments.
    connect(pgVcrP, &TIndexPaymentsPage::wantShown, this, [this] {
        if (myPgCtrl->currentIndex() != 1)
            myPgCtrl->setCurrentIndex(1);
    });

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

    // The base form's events are routed to this class through these hooks. FormCloseQuery answers
    // whether closing may go on, and FormShortCut answers whether the key was used.
    Behaviour->formShow = [this] { FormShow(); };
    Behaviour->updateCommands = [this] { UpdateIndexControls(); };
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
    // QLabel has no double-click signal, so the window watches the label's events itself and opens
    // the calendar from eventFilter.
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
    // This button prints nothing by itself: it drops down PopMenuPrint, where the report is
    // chosen.
    connect(btnPrint, &QPushButton::clicked, this, Command(this, &TfrmIndex::mnPrintEtatRec_1Click));
    connect(btnMenu, &QPushButton::clicked, this, Command(this, &TfrmIndex::btnMenuClick));
    // Closing from here, from the Quitter item or with Escape ends in the same close(), so an edit
    // in progress meets the same question each time.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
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
    // One row per report: object name, caption and handler. Both print menus are filled from this
    // table, so a new row appears in the submenu and in the button's menu unless the loop filters
    // it out by name.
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
    // The eight rows give mnPrint eight actions, two of them hidden, so six are shown.
    // PopMenuPrint skips the cheque slip and gets seven, including the takings report.
    for (QMenu *menu : {mnPrint, PopMenuPrint}) {
        for (const auto &r : reports) {
            const QString name = QString::fromLatin1(r.name);
            // The submenu leaves out the takings; the cheque slip is never offered.
            if (menu == PopMenuPrint && name == QLatin1String("mnPrintBordereau"))
                continue;
            // Captions hold accented letters and are read as UTF-8. The object names are plain
            // ASCII, for which Latin-1 is enough.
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
    connect(mnListVCR_P, &QAction::triggered, this, Command(pgVcrP, &TIndexPaymentsPage::mnListVCR_PClick));
    connect(mnMoney, &QAction::triggered, this, Command(pgVcrP, &TIndexPaymentsPage::btnMoneyClick));
    // Enregistrer and Annuler in this menu act on the payments only. Readings are posted and
    // cancelled through their own page's buttons or the F10 and Escape keys, which is why
    // UpdateIndexControls ties these two items to the payments edit.
    connect(mnPost, &QAction::triggered, this, Command(pgVcrP, &TIndexPaymentsPage::btnPost_VCRClick));
    connect(mnCancel, &QAction::triggered, this, Command(pgVcrP, &TIndexPaymentsPage::btnCancel_VCRClick));
    connect(mnGrpPpiste, &QAction::triggered, this, Command(this, &TfrmIndex::mnGrpPpisteClick));
    connect(mnBL, &QAction::triggered, this, Command(this, &TfrmIndex::btnBLClick));
    connect(Quitter1, &QAction::triggered, this, Command(this, &TfrmIndex::Quitter1Click));
}

int TfrmIndex::CurrentMeter()
{
    return pgIndex->CurrentMeter();
}

int TfrmIndex::CurrentGroup()
{
    // A negative result means that no group is current; UpdateIndexControls tests for >= 0 before
    // it offers the payment and money commands.
    return pgVcrP->CurrentGroup();
}

// ---------------------------------------------------------------------------------------
// Opening

void TfrmIndex::FormShow()
{
    // Centred on the screen; the window keeps no position.
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // The write right is looked up once per showing, under the listing's name, and handed to both
    // pages before they load anything.
    const bool writeAllowed = HasWriteRight(QStringLiteral("mnListIndex"));
    pgIndex->WriteAllowed = pgVcrP->WriteAllowed = writeAllowed;
    CurrentDay = Today();
    // The pages keep their own copy of the day, and it has to be in place before Open and
    // OpenMeters run.
    pgIndex->Day = pgVcrP->Day = CurrentDay;
    pnlDate->setText(DateToStr(CurrentDay));

    // Opened first because the group list built just below is read from this page's query.
    pgVcrP->Open();
    // The shifts' groups are the groups the payments page lists.
    const auto groupItems = AttendantGroupItems(pgVcrP->qGrpPpiste());
    // The three shift selectors share one list of groups, filled before the meters are opened.
    for (int k = 0; k < 3; ++k)
        pgIndex->cmbPpiste[k]->SetItems(groupItems);
    pgIndex->OpenMeters();
    ShowDayTotals();

    IniFile ini(IniFileName);
    // The tab left open last time is restored. A missing entry gives 0, and any value other than 1
    // also falls back to the readings page.
    const int page = ini.readInteger(QStringLiteral("INDEX"), QStringLiteral("TAB_IDX"), 0);
    myPgCtrl->setCurrentIndex(page == 1 ? 1 : 0);
    // setCurrentIndex emits currentChanged only when the index really changes. If the payments tab
    // was already current, nothing else would load its payments here.
    if (myPgCtrl->currentIndex() == 1)
        pgVcrP->LoadAllPayments();
    PlaceBLButton();
    UpdateIndexControls();
    if (myPgCtrl->currentIndex() == 0 && pgIndex->grdIndex->isVisible())
        pgIndex->grdIndex->setFocus();
}


void TfrmIndex::PlaceBLButton()
{
    // One button serves both pages: it is moved to the tool panel of the page in front, so there
    // is a single enabled state and a single click handler to maintain.
    QWidget *panel = myPgCtrl->currentIndex() == 1 ? pgVcrP->pnlToolsVCR : pgIndex->pnlToolsIdx;
    // Already in the right panel: inserting it again would only disturb the layout.
    if (btnBL->parentWidget() == panel)
        return;
    btnBL->setParent(panel);
    // The position counts the items already in each panel's layout: 4 on the readings page, 3 on
    // the payments page. Adding or removing a tool before it shifts the place, and the cast
    // requires both panels to use a box layout.
    static_cast<QBoxLayout *>(panel->layout())->insertWidget(panel == pgIndex->pnlToolsIdx ? 4 : 3, btnBL, 0,
                                                             panel == pgIndex->pnlToolsIdx ? Qt::Alignment() : Qt::AlignBottom);
    // Qt hides a widget when its parent changes, so the button has to be shown again after each
    // move.
    btnBL->show();
}

void TfrmIndex::myPgCtrlChange()
{
    PlaceBLButton();
    // Only the payments page needs reloading on a switch, since its group totals depend on
    // readings that may have been posted on the other tab.
    if (myPgCtrl->currentIndex() == 1) {
        // Readings posted meanwhile change the group's sales.
        pgVcrP->ShowGroupTotals();
        pgVcrP->LoadAllPayments();
    }
}

// ---------------------------------------------------------------------------------------
// Day

void TfrmIndex::SetDay(const QDate &day)
{
    // Also called with the day already shown, as a way to read everything again after another
    // window may have changed the data.
    CurrentDay = day;
    pnlDate->setText(DateToStr(CurrentDay));
    // The pages take the new day before the totals are shown, because ShowDayTotals also asks each
    // page for figures of its own day.
    Behaviour->refresh([this] {
        pgIndex->SetDay(CurrentDay);
        pgVcrP->SetDay(CurrentDay);
        ShowDayTotals();
    });
}


void TfrmIndex::btnPrevDateClick()
{
    // Date arithmetic handles month and year ends: one day before 1 March is 28 or 29 February.
    SetDay(CurrentDay.addDays(-1));
}

void TfrmIndex::btnNextDateClick()
{
    SetDay(CurrentDay.addDays(1));
}

void TfrmIndex::pnlDateDblClick()
{
    // The calendar works on a copy, so CurrentDay stays untouched when the choice is abandoned;
    // SetDay runs only on a confirmed date.
    QDate day = CurrentDay;
    if (TfrmCalendar::Pick(day, this))
        SetDay(day);
}

bool TfrmIndex::eventFilter(QObject *o, QEvent *e)
{
    if (o == pnlDate && e->type() == QEvent::MouseButtonDblClick) {
        // Run through RunCommand because this path starts from a raw event and not from a
        // connected signal wrapped in Command. Returning true keeps the label from handling the
        // double-click as well.
        RunCommand([this] { pnlDateDblClick(); });
        return true;
    }
    return TBaseForm::eventFilter(o, e);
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
    // The figures are computed from the database for the current day, not summed from the grids,
    // so they reflect what has been stored and not what is still being typed.
    ShowFigures(lTot_Idx_J, lTot_Vcr_J, lDiff_J, StationDay(DM->db(), CurrentDay).Figures());
    pgVcrP->ShowMoneyLine();
    pgIndex->ShowDayLitres();
}

// ---------------------------------------------------------------------------------------
// Commands


void TfrmIndex::UpdateIndexControls()
{
    // "B" is browse mode; any other value counts as an edit in progress. All the rules below
    // derive from these two modes, the write permission and the current meter or group, so this
    // method can be called at any time and in any order.
    const bool indexBrowse = pgIndex->IndexEditMode == QLatin1String("B");
    const bool paymentsBrowse = pgVcrP->PaymentEditMode == QLatin1String("B");
    const bool hasMeter = !pgIndex->qCpt().isEmpty();
    const bool may = Behaviour->mayWrite();

    // Changing a reading needs both pages at rest and the CanDeletePayments flag. The listing
    // depends on the same condition, since readings can be deleted there, but not on the write
    // permission.
    const bool modify = indexBrowse && paymentsBrowse && CanDeletePayments;
    pgIndex->btnModifIndex->setEnabled(may && modify && hasMeter);
    mnModifIndex->setEnabled(may && modify);
    mnDelIndex->setEnabled(may);
    btnShowListing->setEnabled(modify);
    mnShowListing->setEnabled(modify);

    // Post, cancel and the entry panel are the reverse of the modify command: they become usable
    // only once the readings page has left browse mode.
    for (QWidget *w : {static_cast<QWidget *>(pgIndex->btnPostIndex), static_cast<QWidget *>(pgIndex->btnCancelIndex),
                       pgIndex->pnlIdx})
        w->setEnabled(may && !indexBrowse);
    for (QPushButton *b : pgIndex->btnGrp)
        b->setEnabled(!indexBrowse);
    ColorEditControls(pgIndex->pnlIdx, !indexBrowse);
    mnNewIndex->setEnabled(may && indexBrowse);

    // Moving to another day, printing or opening the delivery notes is held back while either page
    // is being edited. With readings in edit and payments in browse, for example, all of these are
    // disabled.
    const bool bothBrowse = indexBrowse && paymentsBrowse;
    btnPrevDate->setEnabled(bothBrowse);
    btnNextDate->setEnabled(bothBrowse);
    pgVcrP->btnModif_VCR->setEnabled(may && bothBrowse && CurrentGroup() >= 0);
    btnPrint->setEnabled(bothBrowse);
    mnPrint->setEnabled(bothBrowse);
    // The items too: their shortcuts and triggers must not print over an edit.
    for (QMenu *menu : {mnPrint, PopMenuPrint})
        for (QAction *a : menu->actions())
            a->setEnabled(bothBrowse);
    btnBL->setEnabled(bothBrowse);
    mnBL->setEnabled(bothBrowse);
    // Entering the attendants' money needs a current group but is independent of both edit modes.
    mnMoney->setEnabled(CurrentGroup() >= 0);
    pgVcrP->btnMoney->setEnabled(CurrentGroup() >= 0);
    // Payments can be posted or cancelled only while the readings are in browse mode, so the two
    // pages' save commands are not offered together.
    const bool paymentsEdit = may && !paymentsBrowse && indexBrowse;
    pgVcrP->btnPost_VCR->setEnabled(paymentsEdit);
    pgVcrP->btnCancel_VCR->setEnabled(paymentsEdit);
    mnPost->setEnabled(paymentsEdit);
    mnCancel->setEnabled(paymentsEdit);
    // The four payment grids accept input only during a payments edit; in browse mode they are
    // disabled as a whole.
    for (QWidget *grid : {static_cast<QWidget *>(pgVcrP->grdVCR_Esp), static_cast<QWidget *>(pgVcrP->grdVCR_TPE),
                          static_cast<QWidget *>(pgVcrP->grdVCR_Tac), static_cast<QWidget *>(pgVcrP->grdVCR_Trm)})
        grid->setEnabled(!paymentsBrowse);
}

void TfrmIndex::mnShowListingClick()
{
    TfrmListIndex list(this);
    // Both ends of the listing's period start at the day shown, so it opens on that single day.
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

// Asks for the period and, where chooseGroup allows it, the attendants' group. A cancelled dialog
// gives nullopt, and callers must then print nothing.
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
    // The group is -1 whenever the choice is disabled, whatever the list holds. Accepting the
    // dialog unchanged on 5 May with chooseGroup false gives {5 May, 5 May, -1}.
    return ReportParams{dlg.edDateD->date(), dlg.edDateF->date(), chooseGroup ? int(dlg.cmbGrp->KeyValue()) : -1};
}

namespace {

const QString ConsumptionTitle = QStringLiteral("Impression de l'état des consommations de carburant");

// R is deduced from the pointer to the report member, so the caller names only the report and the
// matching window type is created here. R must offer IsDetailed, IdGrp, DateD and DateF.
template <typename R>
void PreviewConsumption(TfrmIndex *owner, rpt::Report *R::*report, bool detailed, int group, const QDate &from,
                        const QDate &to)
{
    // The window is a local that owns the report's parameters: they are all set before Preview,
    // and it is destroyed when the preview call returns.
    R w(owner);
    w.IsDetailed = detailed;
    w.IdGrp = group;
    w.DateD = from;
    w.DateF = to;
    (w.*report)->Preview();
}

} // namespace

// The four consumption commands differ only in these two flags: detailed selects the layout, and
// chooseGroup separates the attendants' recaps from the plain consumption reports, which are
// printed with group -1.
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
    // The report by tank has only a detailed form here, so true is passed on directly, with the
    // group left to the user.
    const auto p = AskReportParams(QStringLiteral("Impression de l'état des consommations de carburant par cuve"), true);
    if (p)
        PreviewConsumption(this, &TfrmRptConsCarbByCuve::RptConsCarbByCuve, true, p->group, p->from, p->to);
}

void TfrmIndex::mnPrintRecapVrsClick()
{
    const auto p = AskReportParams(ConsumptionTitle, true);
    if (!p)
        return;
    // Filled by hand and not through PreviewConsumption, because no detailed or global choice is
    // passed to this report.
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
    // The report is found by name at run time; if none is registered under it, the command ends
    // quietly.
    if (!open)
        return;
    WindowRegistry::ReportRequest request;
    // From and to are the same day, so no period is asked for.
    request.from = request.to = CurrentDay;
    open(this, request);
}

void TfrmIndex::mnPrintBordereauClick()
{
}

void TfrmIndex::btnBLClick()
{
    // The button's enabled state is the single test for this command, whichever control called it.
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
    // The Enter key of the numeric keypad carries KeypadModifier. Without masking it, that key
    // would be rejected by the next test as a modified key and never reach the Key_Enter case.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return false;
    switch (e->key()) {
    // Escape undoes before it leaves: a readings edit is cancelled first, otherwise a payments
    // edit, and the window closes only when neither can be cancelled. During an edit, a first
    // press cancels and a second one closes.
    case Qt::Key_Escape:
        if (pgIndex->btnCancelIndex->isEnabled())
            pgIndex->btnCancelIndexClick();
        else if (pgVcrP->btnCancel_VCR->isEnabled())
            pgVcrP->btnCancel_VCRClick();
        else
            close();
        return true;
    // The key counts as used even when the button is disabled, so it does nothing then and is not
    // passed on.
    case Qt::Key_F2:
        if (pgIndex->btnModifIndex->isEnabled())
            pgIndex->btnModifIndexClick();
        return true;
    // F10 posts the readings only, and only while their post button is enabled.
    case Qt::Key_F10:
        if (pgIndex->btnPostIndex->isEnabled())
            pgIndex->btnPostIndexClick();
        return true;
    case Qt::Key_F11:
        if (btnShowListing->isEnabled())
            pgVcrP->btnModif_VCRClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The readings page is offered the focused widget first, and the payments page only if it
        // declines. If both decline, the false result leaves the key to its normal handling.
        if (QWidget *focus = focusWidget())
            return pgIndex->edDateIdxKeyPress(focus) || pgVcrP->PaymentKeyPress(focus);
        return false;
    default:
        return false;
    }
}

bool TfrmIndex::FormCloseQuery()
{
    // With both pages in browse mode nothing is pending, and the window closes without a question.
    if (pgIndex->IndexEditMode == QLatin1String("B") && pgVcrP->PaymentEditMode == QLatin1String("B"))
        return true;
    const int answer = ShowMessageBox(DefaultCloseQuestion, mtWarning, mbYes | mbNo | mbCancel);
    // Yes posts whichever page is in edit but keeps the window open, so the outcome stays visible
    // and closing takes a second request. No closes without posting, and Cancel or any other
    // answer leaves the window and the edit as they are.
    if (answer == mrYes) {
        if (pgIndex->IndexEditMode != QLatin1String("B"))
            pgIndex->btnPostIndexClick();
        if (pgVcrP->PaymentEditMode != QLatin1String("B"))
            pgVcrP->btnPost_VCRClick();
        return false;
    }
    return answer == mrNo;
}

void TfrmIndex::FormClose()
{
    IniFile ini(IniFileName);
    // Stores 0 or 1, the value FormShow reads back to reopen the same tab.
    ini.writeInteger(QStringLiteral("INDEX"), QStringLiteral("TAB_IDX"), myPgCtrl->currentIndex());
}

void TfrmIndex::resizeEvent(QResizeEvent *e)
{
    TBaseForm::resizeEvent(e);
    // Both pages are fitted, including the hidden one, so its columns already suit the window when
    // its tab is selected.
    pgIndex->FitWidth(width());
    pgVcrP->FitWidth(width());
}
