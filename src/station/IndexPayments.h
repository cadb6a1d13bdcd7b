// What the index window's payments page shares with the window's header and its index
// page: the captioned totals, their colours and the sums behind them.
#pragma once

#include "kernel/Amount.h"
#include "kernel/Colors.h"

#include <QString>
#include <QVariantHash>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace IndexWindow {

// A caption above a total, the total below it.
QVBoxLayout *Captioned(QWidget *parent, const QString &caption, QWidget *total);
void SetTextColor(QLabel *label, TColor color);
// Sales minus payments, green when the payments cover the sales, red otherwise.
void ShowDifference(QLabel *label, Amount sales, Amount payments);
// The first column of the statement's one row; 0 when it gives none.
Amount SumOf(const QString &sql, const QVariantHash &params);

} // namespace IndexWindow
