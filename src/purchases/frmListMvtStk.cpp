#include "purchases/frmListMvtStk.h"

#include "ui/Modal.h"
#include "forms/StatusPanels.h"
#include "forms/WindowRegistry.h"
#include "purchases/frmMvtStk.h"

#include "ui/Command.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>

REGISTER_WINDOW("mnRegulStock", TfrmListMvtStk);

// A left join: an adjustment whose article was deleted still shows, without designation.
const StockMovementKind TfrmListMvtStk::Kind = {
    QStringLiteral("frmListMvtStk"), QStringLiteral("mnRegulStock"), QStringLiteral("MVT_STK"), QStringLiteral("ID_ART"),
    QStringLiteral("SELECT ID_MVT, A.ID_ART, DATE_MVT, QTE, LIBELLE, B.DESIG, A.SENS, A.P_UNIT "
                   "FROM MVT_STK A LEFT JOIN FART B ON A.ID_ART=B.ID_ART"),
    QStringLiteral("B.DESIG"), QStringLiteral("Désignation"), {76, 210, 62, 179}, /*wholeQuantities*/ false,
    QSize(620, 420)};

ListDescription TfrmListMvtStk::Description()
{
    ListDescription d = DescriptionOf(Kind);
    d.emptyListDeleteAsks = true;
    // An empty list prints its heading alone; Ctrl+F is no key of this list.
    d.printsEmptyList = true;
    d.ctrlFCloses = false;
    d.cells = [red = d.cells](const DataSet &rows, int visibleRow, const QString &field, CellLook &look) {
        red(rows, visibleRow, field, look);
        look.bold = field == QLatin1String("DATE_MVT") || field == QLatin1String("QTE");
    };
    return d;
}

TfrmListMvtStk::TfrmListMvtStk(QWidget *owner) : TStockMovementList(owner, Kind, Description())
{
    AsciiCapitals = true;
    setMinimumSize(540, 226);
    // F3 opens the search panel on an empty box, whatever was searched before.
    Behaviour->shortCut = [this, base = Behaviour->shortCut](QKeyEvent *e) {
        if (e->key() == Qt::Key_F3 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            edSearch->clear();
        return base && base(e);
    };
    disconnect(mnCancelFilter, &QAction::triggered, this, nullptr);
    connect(mnCancelFilter, &QAction::triggered, this, Command(this, &TfrmListMvtStk::mnCancelFilterClick));
}

void TfrmListMvtStk::mnCancelFilterClick()
{
    // The whole list again; the search panel stays as the user left it.
    const bool shown = pnlSearch->isVisible();
    CancelFilter();
    pnlSearch->setVisible(shown);
}

void TfrmListMvtStk::AfterShow()
{
    TStockMovementList::AfterShow();
    StatusBar->setPanel(3, QStringLiteral("Filtre ..."));
}

void TfrmListMvtStk::UpdateListButtons()
{
    TStockMovementList::UpdateListButtons();
    btnDelete->setEnabled(Behaviour->mayWrite());
    mnDelete->setEnabled(btnDelete->isEnabled());
}

qint64 TfrmListMvtStk::OpenCard(qint64 id)
{
    TfrmMvtStk card(this);
    card.MovementId = id;
    if (!Rows().isEmpty() && id > 0) {
        card.ArticleId = Rows().field(QStringLiteral("ID_ART")).asInteger();
        card.lDesig->setText(Rows().field(QStringLiteral("DESIG")).asString());
    }
    Modal::exec(&card);
    return id;
}
