#include "documents/StockMovementList.h"

#include "controls/NimraNumEdit.h"

#include "ui/Command.h"
#include "masterdata/Partners.h"
#include "rules/Stock.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

ListDescription TStockMovementList::DescriptionOf(const StockMovementKind &kind)
{
    ListDescription d;
    d.name = kind.name;
    d.rightsKey = kind.rightsKey;
    d.statement.select = kind.select;
    const int *w = kind.widths;
    const QString quantity = QStringLiteral("Quantité");
    d.columns = {GridColumn(QStringLiteral("DATE_MVT"), QStringLiteral("Date"), w[0], Qt::AlignCenter),
                 GridColumn(QStringLiteral("DESIG"), kind.subjectTitle, w[1]),
                 kind.wholeQuantities ? WholeNumberColumn(QStringLiteral("QTE"), quantity, w[2], ColumnDigits::Quantity)
                                      : AmountColumn(QStringLiteral("QTE"), quantity, w[2], ColumnDigits::Quantity),
                 GridColumn(QStringLiteral("LIBELLE"), QStringLiteral("Motif"), w[3])};
    d.size = kind.size;
    d.caption = QStringLiteral("Listing des Mvts de stock");
    d.idField = QStringLiteral("ID_MVT");
    d.labelField = QStringLiteral("LIBELLE");
    d.statement.order = QStringLiteral("DATE_MVT DESC");
    d.gridName = QStringLiteral("grdMvt");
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
    d.deleteRule.statements = {Stock::AdjustmentDeletion(kind.table)};
    d.deleteRule.comparedColumns = Stock::AdjustmentColumns(kind.subjectColumn);
    return d;
}

TStockMovementList::TStockMovementList(QWidget *owner, const StockMovementKind &kind, ListDescription description)
    : TListWindow(owner, std::move(description)), m_searchField(kind.searchField)
{
    grdMvt = Grid;
    btnEdit->setText(QStringLiteral("Modifier"));
    btnMenu->setText(QStringLiteral("&Menu"));
    btnClose->setToolTip(QStringLiteral("Fermer cet écran"));
    // The popup holds the filter and the listing; the buttons do the rest.
    for (QAction *a : {mnModif, mnDelete, mnClose})
        a->setVisible(false);

    connect(edSearch, &QLineEdit::textChanged, this, Command(this, &TStockMovementList::edSearchChange));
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

QString TStockMovementList::SearchCondition(const QString &text, QVariantHash &params) const
{
    params.remove(QStringLiteral("TYPED"));
    params.remove(QStringLiteral("UPPER"));
    if (text.isEmpty())
        return QString();
    params.insert(QStringLiteral("TYPED"), text);
    params.insert(QStringLiteral("UPPER"), AsciiCapitals ? UpperCaseAscii(text) : text.toUpper());
    // STARTING WITH takes the text literally: a typed quote, "%" or "_" is no wildcard and
    // no end of a literal.
    return QStringLiteral("(%1 STARTING WITH :TYPED) OR (%1 STARTING WITH :UPPER)").arg(m_searchField);
}

void TStockMovementList::AfterShow()
{
    mnCancelFilter->setVisible(true);
    // A typed text longer than the searched column could never match, and the server
    // refuses it: the box stops at the column's length.
    const int field = Rows().fieldIndex(m_searchField.section(u'.', -1));
    if (field >= 0 && Rows().fieldDef(field).kind == FieldKind::Text && Rows().fieldDef(field).size > 0)
        edSearch->setMaxLength(Rows().fieldDef(field).size);
}

void TStockMovementList::edSearchChange()
{
    // A search shows its rows newest first again, whatever title sorted them before.
    const QString condition = SearchCondition(edSearch->text(), SqlParams);
    OpenWhere(condition, Order::Described, Model->currentKey());
    UpdateListButtons();
}
