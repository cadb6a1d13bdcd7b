#include "station/frmListMvtStk_Carb.h"

#include "core/Command.h"
#include "core/Modal.h"
#include "core/WindowRegistry.h"
#include "station/frmMvtStk_Carb.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

REGISTER_WINDOW("mnmvt_Stk_Carb", TfrmListMvtStk_Carb);

namespace {

const QString BaseSql = QStringLiteral("SELECT ID_MVT, A.ID_CUVE, DATE_MVT,        QTE, A.LIBELLE, B.LIBELLE AS DESIG "
                                       "FROM MVT_STK_CARB A LEFT JOIN T_CUVE B ON A.ID_CUVE=B.ID_CUVE");
const QString NewestFirst = QStringLiteral(" ORDER BY DATE_MVT DESC");

} // namespace

ListDescription TfrmListMvtStk_Carb::Description()
{
    ListDescription d;
    d.name = QStringLiteral("frmListMvtStk_Carb");
    d.caption = QStringLiteral("Listing des Mvts de stock");
    d.rightsKey = QStringLiteral("mnMvt_Stk_Carb");
    d.sql = BaseSql + NewestFirst;
    d.idField = QStringLiteral("ID_MVT");
    d.labelField = QStringLiteral("LIBELLE");
    d.gridName = QStringLiteral("grdMvt");
    d.columns = {GridColumn(QStringLiteral("DATE_MVT"), QStringLiteral("Date"), 90, Qt::AlignCenter),
                 GridColumn(QStringLiteral("DESIG"), QStringLiteral("Cuve"), 170),
                 GridColumn(QStringLiteral("QTE"), QStringLiteral("Quantité"), 100, Qt::AlignRight | Qt::AlignVCenter,
                            WholeNumberCellText),
                 GridColumn(QStringLiteral("LIBELLE"), QStringLiteral("Motif"), 260)};
    d.size = QSize(680, 420);
    d.panelWidths = {120, 80, 120, 100};
    d.yearInPanel1 = true;
    d.countPanel = 2;
    d.countText = QStringLiteral(" Mvts");
    d.searchBox = true;
    d.editButton = QStringLiteral("btnEdit");
    d.writeRightToOpenCard = true;
    d.printTitle = QStringLiteral("Listing des Mouvements");
    d.cells = [](const DataSet &rows, int visibleRow, const QString &, CellLook &look) {
        if (rows.fieldAt(visibleRow, QStringLiteral("QTE")).asAmount().isNegative())
            look.text = Qt::red;
    };
    DeleteQuestionBox question{QStringLiteral("Etes-vous sûr de vouloir supprimer ce mouvement ?"), mtWarning};
    d.deleteRule.questions = {question};
    d.deleteRule.statements = {QStringLiteral("DELETE FROM MVT_STK_CARB WHERE ID_MVT=:ID_MVT")};
    return d;
}

QString TfrmListMvtStk_Carb::SearchSql(const QString &text, QVariantHash &params)
{
    params.remove(QStringLiteral("TYPED"));
    params.remove(QStringLiteral("UPPER"));
    if (text.isEmpty())
        return BaseSql + NewestFirst;
    params.insert(QStringLiteral("TYPED"), text);
    params.insert(QStringLiteral("UPPER"), text.toUpper());
    // STARTING WITH takes the text literally: a typed "%" or "_" is no wildcard.
    return BaseSql + QStringLiteral(" WHERE (B.LIBELLE STARTING WITH :TYPED) OR (B.LIBELLE STARTING WITH :UPPER)")
           + NewestFirst;
}

TfrmListMvtStk_Carb::TfrmListMvtStk_Carb(QWidget *owner) : TListWindow(owner, Description())
{
    grdMvt = Grid;
    btnEdit->setText(QStringLiteral("Modifier"));
    btnMenu->setText(QStringLiteral("&Menu"));
    btnClose->setToolTip(QStringLiteral("Fermer cet écran"));
    // The popup holds the filter and the listing; the buttons do the rest.
    for (QAction *a : {mnModif, mnDelete, mnClose})
        a->setVisible(false);

    connect(edSearch, &QLineEdit::textChanged, this, Command(this, &TfrmListMvtStk_Carb::edSearchChange));
    // A character typed in the grid starts the search with it.
    connect(Grid, &TListGrid::charTyped, this, [this](QChar ch) {
        if (pnlSearch->isVisible() || !ch.isPrint())
            return;
        pnlSearch->show();
        edSearch->setFocus();
        edSearch->setText(QString(ch));
        edSearch->setCursorPosition(1);
    });
    // Esc first closes the search panel, dropping its filter; then the window.
    Behaviour->shortCut = [this, base = Behaviour->shortCut](QKeyEvent *e) {
        if (e->key() == Qt::Key_Escape && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
            && pnlSearch->isVisible()) {
            CancelFilter();
            Grid->setFocus();
            return true;
        }
        return base && base(e);
    };
}

void TfrmListMvtStk_Carb::AfterShow()
{
    mnCancelFilter->setVisible(true);
}

void TfrmListMvtStk_Carb::edSearchChange()
{
    OpenSql(SearchSql(edSearch->text(), SqlParams));
    Rows().first();
    Model->syncViewToCursor();
    UpdateListButtons();
}

qint64 TfrmListMvtStk_Carb::OpenCard(qint64 id)
{
    TfrmMvtStk_Carb card(this);
    card.CurrentId = id;
    Modal::exec(&card);
    return id;
}
