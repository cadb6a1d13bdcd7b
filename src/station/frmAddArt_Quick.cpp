/*
 * Lists the rows of T_CARB in a grid and opens a TfrmQte_Carb dialog, filled in for the chosen
 * fuel. The caller sets the public fields (IdFact, Kind, Sign, LinesDataset, StoreLine) before a
 * fuel is chosen, because the choice copies them into the dialog. FormShow reads the fuels; a
 * double-click and the Enter key both end in grdCarbDblClick, which runs the dialog, passes
 * StoreLine to it and then refreshes the grid.
 */
#include "station/frmAddArt_Quick.h"
#include "rules/Hectolitres.h"

#include "ui/Command.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "forms/Widgets.h"
#include "ui/DataSetModel.h"
#include "ui/FigureColumns.h"
#include "kernel/db/Query.h"
#include "patterns/ListWindow.h"
#include "station/frmQte_Carb.h"
#include "ui/WindowLook.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TfrmAddArt_Quick::TfrmAddArt_Quick(QWidget *owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmAddArt_Quick"));
    setWindowTitle(QStringLiteral("Ajout d'Articles"));
    resize(560, 360);

    grdCarb = new QTableView(this);
    grdCarb->setObjectName(QStringLiteral("grdCarb"));
    grdCarb->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdCarb->setSelectionMode(QAbstractItemView::SingleSelection);
    grdCarb->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCarb->verticalHeader()->hide();
    QFont bold = grdCarb->font();
    bold.setBold(true);
    grdCarb->setFont(bold);
    qCarb = new DataSetModel(this);
    qCarb->setColumns({GridColumn(QStringLiteral("ID_CARB"), QStringLiteral("Code"), 60),
                       GridColumn(QStringLiteral("LIBELLE"), QStringLiteral("Désignation"), 220),
                       AmountColumn(QStringLiteral("P_VENTE"), QStringLiteral("Prix Vente"), 110),
                       WholeNumberColumn(QStringLiteral("QT_ST"), QStringLiteral("Qté Stock"), 110, ColumnDigits::Integer)});
    grdCarb->setModel(qCarb);
    qCarb->attachView(grdCarb);
    // The fuel's name takes what its price and its stock leave.
    GiveRoomLeft(grdCarb, [] { return 1; }, 80);

    PopupMenu = new QMenu(this);
    NewMenuItem(PopupMenu, QStringLiteral("mnAddArt"), QStringLiteral("Ajouter l'article"));
    NewMenuItem(PopupMenu, QStringLiteral("mnCancelFilter"), QStringLiteral("Annuler le filtre"));
    AttachPopupMenu(grdCarb, PopupMenu);

    btnClose = NewButton(this, QStringLiteral("btnClose"), QStringLiteral("Fermer"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdCarb, 1);
    layout->addLayout(buttons);

    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdCarb, &QAbstractItemView::doubleClicked, this, Command(this, &TfrmAddArt_Quick::grdCarbDblClick));
    Behaviour->bindKey(QKeySequence(Qt::Key_F10), [this] { grdCarb->setFocus(); });
    // Enter chooses a fuel only while the grid has the focus; on btnClose the handler returns
    // false and leaves the key to its usual treatment.
    Behaviour->shortCut = [this](QKeyEvent *e) {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && grdCarb->hasFocus()) {
            RunCommand([this] { grdCarbDblClick(); });
            return true;
        }
        return false;
    };
    Behaviour->formShow = [this] { FormShow(); };
    Behaviour->formClose = [this] { SaveFormPosition(this); };
    RestoreFormPosition(this);
}

void TfrmAddArt_Quick::FormShow()
{
    DataSet fuels = Query(DM->db(), QStringLiteral("SELECT * FROM T_CARB ORDER BY NO_ORD")).open();
    // The key goes on before the move below, which hands the rows to the model and leaves this
    // variable empty of them.
    fuels.setKeyFields(QStringLiteral("ID_CARB"));
    qCarb->setDataSet(std::move(fuels));
    qCarb->syncViewToCursor();
    grdCarb->setFocus();
}

// Works on the data set's current row, so the mouse and the keyboard share it. An empty list ends
// it at once.
void TfrmAddArt_Quick::grdCarbDblClick()
{
    DataSet &fuels = qCarb->dataSet();
    if (fuels.isEmpty())
        return;
    const qint64 fuelId = fuels.field(QStringLiteral("ID_CARB")).asInteger();
    // LinesDataset may be null, and then no duplicate is looked for. The rows are read by number
    // through a const reference, so the invoice's own cursor stays where it is.
    if (LinesDataset) {
        const DataSet &lines = LinesDataset->dataSet();
        bool present = false;
        for (int row = 0; row < lines.recordCount() && !present; ++row)
            present = lines.fieldAt(row, QStringLiteral("ID_ART")).asInteger() == fuelId;
        if (present
            && ShowMessageBox(QStringLiteral("Le carburant est déjà inséré dans le facture !\rVoulez-vous l'ajouter une "
                                             "seconde fois ?"),
                              mtConfirmation, mbYes | mbNo)
                   != mrYes) {
            // Anything but Yes gives the choice up and returns to the list, with no dialog opened.
            grdCarb->setFocus();
            return;
        }
    }
    TfrmQte_Carb qte(this);
    qte.EditMode = QStringLiteral("I");
    qte.IdFact = IdFact;
    qte.IdArt = fuelId;
    qte.IdCuve = 0;
    qte.Qty = Amount(1);
    qte.OldQty = Amount();
    // P_HA is a price for one litre, brought here to the hectolitre: 1.25 with 100 litres gives
    // 125. The same figure is proposed as price and as purchase price.
    const Amount perHectolitre = fuels.field(QStringLiteral("P_HA")).asAmount() * LitresPerHectolitre;
    qte.Price = perHectolitre;
    qte.PurchasePrice = perHectolitre;
    qte.TvaRate = TfrmQte::ProposedRate(fuels);
    qte.Kind = Kind;
    qte.LinesDataset = LinesDataset;
    qte.PartnerId = PartnerId;
    // A credit note returns fuel: its lines carry the document's sign, so the stock goes down.
    qte.Sign = Sign;
    qte.lDesig->setText(fuels.field(QStringLiteral("LIBELLE")).asString());
    qte.ExecAndStore(StoreLine);
    // The fuels are read again whatever ExecAndStore returned, and the view is then put back on
    // the data set's row.
    qCarb->refresh();
    qCarb->syncViewToCursor();
}
