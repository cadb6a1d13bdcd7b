// The fuel stock tree: each fuel with its stock at a chosen date and, under it, each of its
// tanks with the tank's current stock.
#pragma once

#include "forms/BaseForm.h"

#include <QDate>
#include <QStyledItemDelegate>

class QDateEdit;
class QPushButton;
class QTreeWidget;

// Draws the tree's nodes: fuels large in black on white, tanks small, underlined and red
// on grey, the selected node in the highlight colours.
class StockTreeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    struct Look {
        QFont font;
        QColor text, background;
    };
    // The look of a node of `level` (0 fuel, 1 tank).
    static Look LookOf(int level);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

class TfrmEtatStkByCarb : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmEtatStkByCarb(QWidget *owner = nullptr);

    QDateEdit *edDateF;
    QPushButton *btnOk;
    QPushButton *btnPrint;
    QPushButton *btnClose;
    QTreeWidget *MyTV;

    void FormShow();
    void btnOkClick() { BuildStockTree(); }
    void BuildStockTree();
    void btnPrintClick();

    // The texts of the nodes.
    static QString FuelNodeText(const QString &label, qint64 stock);
    static QString TankNodeText(const QString &label, qint64 stock);
};
