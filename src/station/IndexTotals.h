// What the index window's header and its two pages show alike: the captioned totals, their
// colours, the day's or a group's figures, and the one-column lists of meters and groups.
#pragma once

#include "ui/Colors.h"

#include <QString>
#include <functional>

struct DataSetColumn;
struct DayFigures;
class DataSetModel;
class QLabel;
class QTableView;
class QVBoxLayout;
class QWidget;
class RowDelegate;

namespace IndexWindow {

// A caption above a total, the total below it.
QVBoxLayout *Captioned(QWidget *parent, const QString &caption, QWidget *total);
void SetTextColor(QLabel *label, TColor color);
// The sales, the payments and their difference, green when the payments cover the sales,
// red otherwise.
void ShowFigures(QLabel *sales, QLabel *payments, QLabel *difference, const DayFigures &figures);
// A grid of one column over a data set, its even rows shaded, `afterScroll` run (guarded)
// when its current row changes.
QTableView *NewListGrid(QWidget *parent, const QString &name, const DataSetColumn &column, DataSetModel *&model,
                        RowDelegate *&delegate, std::function<void()> afterScroll);

} // namespace IndexWindow
