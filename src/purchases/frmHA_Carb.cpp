/*
 * Adapts the purchase invoice to fuel: it browses the fuel purchases of a period in number order,
 * and adds a taxes button and its own menus. The constructor lets the base build its menus, then
 * empties and rebuilds them, pointing the inherited action pointers at the new items before any
 * state is refreshed. The line picker and the taxes window are handed the open invoice, its lines
 * and this window's way of storing a line. HeaderSql and BindBrowseParams belong together: one
 * names the parameters that the other fills.
 */
#include "purchases/frmHA_Carb.h"
#include "kernel/Clock.h"

#include "ui/Command.h"
#include "rules/Documents.h"
#include "kernel/Globals.h"
#include "ui/Modal.h"
#include "forms/Widgets.h"
#include "forms/WindowRegistry.h"
#include "ui/DataSetModel.h"
#include "kernel/db/Query.h"
#include "patterns/frmQte.h"
#include "masterdata/frmListTaxes.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentExcel.h"
#include "station/frmAddArt_Quick.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

REGISTER_WINDOW("Achatdecarburant1", TfrmHA_Carb);

namespace {

DocumentWindowNames FuelPurchaseNames()
{
    // Starts from a copy of the shared purchase names, so a text changed there changes here too,
    // apart from the three values set below.
    DocumentWindowNames names = TfrmHA::PurchaseNames();
    names.objectName = QStringLiteral("frmHA_Carb");
    names.grid = QStringLiteral("grdHA_Carb");
    names.leastWidth = 674;
    return names;
}

// Empties a menu, its submenus included.
void ClearMenu(QMenu *menu)
{
    // Submenus go first because clearing a menu takes their entries away but leaves the submenu
    // objects alive. Any pointer to a submenu or to one of its items is dead afterwards and must
    // be set again.
    for (QMenu *sub : menu->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
        delete sub;
    menu->clear();
}

} // namespace

TfrmHA_Carb::TfrmHA_Carb(QWidget *owner) : TfrmHA(owner, FuelPurchaseNames())
{
    // Must follow the base constructor, which has just set the kind to an ordinary purchase.
    Kind = DocumentKind::FuelPurchase;
    resize(900, 560);
    // Bounds of the browse query, both included. An exercise later than the current year puts the
    // start after the end, and the query then finds no row.
    PeriodStart = QDate(ExerciseYear, 1, 1);
    PeriodEnd = Today();
    BuildMenus();

    // The taxes and the stock beside the line buttons.
    BitBtn1 = NewButton(pnlDetail, QStringLiteral("BitBtn1"), QStringLiteral("Taxes"));
    // The place is looked up rather than fixed, so the taxes button lands just before the print
    // button whatever stands in front of it.
    LinesBar->insertWidget(LinesBar->indexOf(btnPrint), BitBtn1);
    pnlQteStk = new QLabel(QStringLiteral("Stocks"), pnlDetail);
    pnlQteStk->setObjectName(QStringLiteral("pnlQteStk"));
    pnlQteStk->hide();
    LinesBar->addWidget(pnlQteStk);
    connect(BitBtn1, &QPushButton::clicked, this, Command(this, &TfrmHA_Carb::BitBtn1Click));
    AttachPopupMenu(pnlFact, PopMnFact);
    // Called here because a virtual call made while a base constructor runs does not reach this
    // class's version. It has to come after BuildMenus, whose items it enables and disables.
    UpdateInvoiceCommands();
}

// The fuel purchase keeps its own menus: one flat window menu with the supplier, print and
// grid submenus, and the supplier's menu in its own order.
void TfrmHA_Carb::BuildMenus()
{
    // From here until they are assigned below, the inherited pointers to the old items must not be
    // used.
    ClearMenu(PopMnFact);
    ClearMenu(PopMnFour);
    ClearMenu(PopMenuPrint);
    // This window has no delivery note item, so code that touches the pointer has to test it for
    // null.
    mnImportBL = nullptr;

    mnNew = NewMenuItem(PopMnFact, QStringLiteral("Nouvelle1"), QStringLiteral("Nou&velle"), QKeySequence(Qt::CTRL | Qt::Key_N));
    mnSaveItem = NewMenuItem(PopMnFact, QStringLiteral("Enregistrer1"), QStringLiteral("Enregistrer"),
                             QKeySequence(Qt::CTRL | Qt::Key_S));
    mnEditFact = NewMenuItem(PopMnFact, QStringLiteral("mnEditFact"), QStringLiteral("Modifier la facture"));
    mnCancelItem = NewMenuItem(PopMnFact, QStringLiteral("mnCancel"), QStringLiteral("Annuler les modifications"));
    mnDelFact = NewMenuItem(PopMnFact, QStringLiteral("mnDelFact"), QStringLiteral("Supprimer la facture"));
    mnFind = NewMenuItem(PopMnFact, QStringLiteral("mnFind"), QStringLiteral("Chercher une facture"), QKeySequence(Qt::Key_F3));
    PopMnFact->addSeparator();
    mnAddArticle = NewMenuItem(PopMnFact, QStringLiteral("mnAddArt"), QStringLiteral("Ajouter un article"));
    NewMenuItem(PopMnFact, QStringLiteral("mnAddArtCB"), QStringLiteral("Ajouter un article par code barre"));
    mnModifLine = NewMenuItem(PopMnFact, QStringLiteral("mnModifLine"), QStringLiteral("Modifier la ligne"));
    mnDelLine = NewMenuItem(PopMnFact, QStringLiteral("mnDelLine"), QStringLiteral("Supprimer une &ligne"),
                            QKeySequence(Qt::CTRL | Qt::Key_Delete));
    mnDecalUp = NewMenuItem(PopMnFact, QStringLiteral("mnDecalUp"), QStringLiteral("Décaler la ligne vers le haut"));
    mnDecalDown = NewMenuItem(PopMnFact, QStringLiteral("mnDecalDown"), QStringLiteral("Décaler la ligne vers le bas"));
    NewMenuItem(PopMnFact, QStringLiteral("mnArticles"), QStringLiteral("&Articles"), QKeySequence(Qt::CTRL | Qt::Key_A));
    PopMnFact->addSeparator();
    PartnerMenu = PopMnFact->addMenu(QStringLiteral("Fournisseur"));
    PrintMenu = PopMnFact->addMenu(QStringLiteral("&Imprimer"));
    // The submenu's own entry serves as the print item, so disabling it closes off the whole
    // submenu.
    mnPrintItem = PrintMenu->menuAction();
    NewMenuItem(PrintMenu, QStringLiteral("Factured1"), QStringLiteral("Facture d'achat"));
    mnPrintExcel2 = NewMenuItem(PrintMenu, QStringLiteral("mnPrintExcel2"), QStringLiteral("Vers MS Excel"));
    // Two names for one action, so code written for either reaches this item.
    mnPrintExcel1 = mnPrintExcel2;
    QMenu *grid = PopMnFact->addMenu(QStringLiteral("Grille"));
    Configurerlagrille1 = NewMenuItem(grid, QStringLiteral("Configurerlagrille1"), QStringLiteral("Configurer la grille"));
    mnSelectGrdFields = NewMenuItem(grid, QStringLiteral("mnSelectGrdFields"), QStringLiteral("Sélectionner les champs"));
    mnDisplayDefaultGrid = NewMenuItem(grid, QStringLiteral("mnDisplayDefaultGrid"),
                                       QStringLiteral("Afficher la grille par défaut"));
    PopMnFact->addSeparator();
    Fermer1 = NewMenuItem(PopMnFact, QStringLiteral("Fermer1"), QStringLiteral("&Fermer"), QKeySequence(Qt::CTRL | Qt::Key_F4));
    // Comes once the items of the window menu exist. The supplier items and the two Excel items
    // are connected separately below.
    ConnectDocumentMenuItems<TFrmFact>(this);

    for (QMenu *m : {PartnerMenu, PopMnFour}) {
        // Balance comes before turnover in the menu, but ConnectPartnerItems is given turnover
        // first: the order of its list is independent of the order shown, and swapping two entries
        // there would swap their commands.
        QAction *solde = NewMenuItem(m, QStringLiteral("mnSoldeFour1"), QStringLiteral("Solde"));
        QAction *ca = NewMenuItem(m, QStringLiteral("mnCAFour1"), QStringLiteral("Chiffre d'Affaire"));
        QAction *vfr = NewMenuItem(m, QStringLiteral("mnVFR1"), QStringLiteral("Versements"));
        QAction *sit = NewMenuItem(m, QStringLiteral("mnSitFour1"),
                                   m == PartnerMenu ? QStringLiteral("Situation Fournisseur")
                                                    : QStringLiteral("Situation avec le fournisseur"));
        m->addSeparator();
        // Only the window menu's item gets the shortcut. Qt treats one key sequence on two active
        // actions as ambiguous and triggers neither.
        QAction *maj = NewMenuItem(m, QStringLiteral("mnFour"), QStringLiteral("Mise à jour des fournisseurs"),
                                   m == PartnerMenu ? QKeySequence(Qt::CTRL | Qt::Key_C) : QKeySequence());
        ConnectPartnerItems({ca, solde, vfr, sit, maj}, m == PartnerMenu);
    }
    // Copied again because the copies made in the TfrmHA constructor date from before the menus
    // were emptied.
    mnSoldeFour1 = mnSoldeClt;
    mnCAFour1 = mnCAClt;
    mnVFR1 = mnVersement;
    mnSitFour1 = mnSitClient;
    mnFour = mnClients;

    NewMenuItem(PopMenuPrint, QStringLiteral("FactureStandard1"), QStringLiteral("Facture Standard"));
    NewMenuItem(PopMenuPrint, QStringLiteral("BondeLivraison1"), QStringLiteral("Bon de Livraison"));
    mnPrintExcel = NewMenuItem(PopMenuPrint, QStringLiteral("mnPrintExcel"), QStringLiteral("vers MS Excel"));
    // This item and the next are created but kept out of sight.
    NewMenuItem(PopMenuPrint, QStringLiteral("BondeCaisse1"), QStringLiteral("Bon de Caisse simple"))->setVisible(false);
    NewMenuItem(PopMenuPrint, QStringLiteral("BondeCaisseTTC1"), QStringLiteral("Bon de Caisse simple - TTC"))
        ->setVisible(false);
    // Both Excel items, one in each print menu, run the same inherited command. The cast makes the
    // object's type match the class of the member function.
    for (QAction *excel : {mnPrintExcel, mnPrintExcel2})
        connect(excel, &QAction::triggered, this, Command(static_cast<TFrmFact *>(this), &TFrmFact::mnPrintExcelClick));
}

void TfrmHA_Carb::FormShow()
{
    pnlQteStk->clear();
    TfrmHA::FormShow();
}

// Browsed by number, so that previous and next follow the numbering.
QString TfrmHA_Carb::HeaderSql() const
{
    // Unlike the base's query, this returns many rows, and the open invoice is the current one
    // among them. The order by NOFACT is what gives "previous" and "next" their meaning in
    // UpdateInvoiceCommands.
    return QStringLiteral("SELECT ID_FACT, NOFACT, DFACT, HFACT, ID_FOUR,        MP, BNQ, CHQ, REMISE, MTHT, MTTVA,        "
                          "MTREMISE, MT_VERSE, AVOIR, MTTMB, NB FROM ")
           + HeaderTableName()
           + QStringLiteral(" WHERE (IS_CARB=:IS_CARB) AND       (DFACT BETWEEN :DATE_D AND :DATE_F) ORDER BY NOFACT");
}

void TfrmHA_Carb::BindBrowseParams(Query &q) const
{
    // Only fuel purchases: an article purchase belongs to its own window.
    if (q.hasParam(QStringLiteral("IS_CARB")))
        q.setParam(QStringLiteral("IS_CARB"), 1);
    // Each group is set only if the query has it, so a query without these parameters passes
    // through unchanged. DATE_F is not tested by itself: a query that names DATE_D must name
    // DATE_F as well.
    if (q.hasParam(QStringLiteral("DATE_D"))) {
        q.setParam(QStringLiteral("DATE_D"), PeriodStart);
        q.setParam(QStringLiteral("DATE_F"), PeriodEnd);
    }
}

void TfrmHA_Carb::UpdateInvoiceCommands()
{
    // The base settles the buttons first; the menu items then copy their state, so a button and
    // its menu item agree.
    TfrmHA::UpdateInvoiceCommands();
    const bool browse = EditMode == QLatin1String("B");
    const bool header = qEnt.isOpen() && !qEnt.isEmpty();
    mnNew->setEnabled(btnNew->isEnabled());
    mnSaveItem->setEnabled(btnSave->isEnabled());
    mnAddArticle->setEnabled(btnAddLine->isEnabled());
    // Record numbers start at 0. With three invoices, record 0 allows only next, record 1 both,
    // record 2 only previous; a single invoice allows neither. Outside browse mode both stay
    // disabled.
    btnPrior->setEnabled(browse && header && qEnt.recNo() > 0);
    btnNext->setEnabled(browse && header && qEnt.recNo() < qEnt.recordCount() - 1);
}

void TfrmHA_Carb::RunLinePicker()
{
    // The fields are filled before the modal run. Supplier and payment mode are read from the
    // current header row, so an invoice must be open. The picker works on this window's own line
    // set and stores through LineStore.
    TfrmAddArt_Quick picker(this);
    picker.Kind = Kind;
    picker.IdFact = InvoiceId;
    picker.PartnerId = qEnt.field(PartnerColumn()).asInteger();
    picker.PaymentMode = int(qEnt.field(QStringLiteral("MP")).asInteger());
    picker.Sign = InvoiceSign;
    picker.LinesDataset = qDet;
    picker.DocumentTotal = TotalToPay;
    picker.StoreLine = LineStore();
    Modal::exec(&picker);
}

void TfrmHA_Carb::BitBtn1Click()
{
    CheckLineRights();
    // An InvoiceId of -1 stands for no invoice, so there would be nothing to attach taxes to.
    if (!CanDeleteDocuments || InvoiceId == -1)
        return;
    {
        // The inner block destroys the taxes window before the lines are read again.
        TfrmListTaxes taxes(this);
        taxes.IdFact = InvoiceId;
        taxes.PartnerId = qEnt.field(PartnerColumn()).asInteger();
        taxes.Kind = Kind;
        taxes.LinesDataset = qDet;
        taxes.StoreLine = LineStore();
        Modal::exec(&taxes);
    }
    // Done however the taxes window was closed, as its result is not looked at. The lines are
    // reopened first so that AfterLinesChanged works on the stored ones.
    OpenLines();
    AfterLinesChanged();
}

// Both conditions must hold: a CTL of "1" on another article type gives an empty unit, and so does
// a fuel line with a different CTL. The two columns come from LinesColumns, which must go on
// selecting them.
QString TfrmHA_Carb::ExcelUnit(const DataSet &line, const DocumentLineExtras &) const
{
    // Fuel is bought by the hectolitre; other lines carry no unit.
    const bool fuel = line.field(QStringLiteral("CTL")).asString() == QLatin1String("1")
                      && line.field(QStringLiteral("TYPE_ART")).asInteger() == ArticleTypeFuel;
    return fuel ? QStringLiteral("HL") : QString();
}
