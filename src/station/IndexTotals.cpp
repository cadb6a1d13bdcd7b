/*
 * Small builders and painters for captioned totals and one-column lists. They keep no state:
 * widgets are parented to what the caller passes, and NewListGrid also hands back its model and
 * delegate through the reference parameters.
 */
#include "station/IndexTotals.h"

#include "forms/Widgets.h"
#include "ui/Command.h"
#include "kernel/Format.h"
#include "ui/DataSetModel.h"
#include "patterns/ListWindow.h"
#include "rules/StationDay.h"

#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace IndexWindow {

// The layout comes back without a parent, so the caller has to add it to a layout of its own.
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
    // A copy of the label's palette is changed and set back, so its other colour roles stay as
    // they were.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, TColorToQColor(color));
    label->setPalette(p);
}

void ShowFigures(QLabel *sales, QLabel *payments, QLabel *difference, const DayFigures &figures)
{
    sales->setText(FormatAmount(figures.sales));
    payments->setText(FormatAmount(figures.payments));
    difference->setText(FormatAmount(figures.difference()));
    SetTextColor(difference, figures.covered() ? clGreen : clRed);
}

QTableView *NewListGrid(QWidget *parent, const QString &name, const DataSetColumn &column, DataSetModel *&model,
                        RowDelegate *&delegate, std::function<void()> afterScroll)
{
    QTableView *grid = NewDataGrid(parent, name);
    grid->setMinimumWidth(200);
    model = new DataSetModel(parent);
    model->setColumns({column});
    model->attachView(grid);
    delegate = new RowDelegate(grid, model);
    delegate->Zebra = QColor(245, 245, 245);
    delegate->SelectionText = Qt::white;
    grid->setItemDelegate(delegate);
    // The connection holds for the selection model the grid has now, so the model is attached
    // before it; a later setModel on the grid would leave `afterScroll` unconnected.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, parent,
                     [afterScroll = std::move(afterScroll)](const QModelIndex &current) {
                         // When no row is current, as in an emptied list, `afterScroll` is not
                         // run.
                         if (current.isValid())
                             RunCommand(afterScroll);
                     });
    return grid;
}

} // namespace IndexWindow
