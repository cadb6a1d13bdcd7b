/*
 * Lists the denominations in a table and turns the counts beside them into money. FillMoneyGrid
 * has to run first, because the other two functions use its cells without testing that they exist.
 * Identifier and value travel as text in the hidden columns, so a count can be matched and priced
 * from the grid alone. ShowMoneyCounts goes from stored counts to the grid, MoneyOfGrid from the
 * grid to an amount, and both leave the sum to MoneyOf.
 */
#include "station/MoneyCount.h"

#include "rules/MoneyTotal.h"

#include "session/DataModule.h"
#include "ui/FigureColumns.h"
#include "kernel/Format.h"
#include "kernel/db/Query.h"

#include <QHeaderView>
#include <QTableWidget>

void FillMoneyGrid(QTableWidget *grid)
{
    DataSet ds = Query(DM->db(), QStringLiteral("SELECT * FROM T_TYPE_MONEY ORDER BY TYPE_MONEY, VAL_MONEY DESC ")).open();
    grid->setColumnCount(5);
    grid->setHorizontalHeaderLabels({QStringLiteral("N°"), QStringLiteral("Désignation"), QStringLiteral("Nombre"), QString(),
                                     QString()});
    grid->setColumnHidden(3, true);
    grid->setColumnHidden(4, true);
    // A count of a SMALLINT column.
    KeepFiguresWhole(grid, {{2, QStringLiteral("-32768")}});
    // The rows have to exist before the loop, since setItem does not add missing ones.
    grid->setRowCount(ds.recordCount());
    int r = 0;
    for (ds.first(); !ds.eof(); ds.next(), ++r) {
        const QStringList cells = {QString::number(r + 1), ds.field(QStringLiteral("LIB_MONEY")).asString().trimmed(),
                                   QStringLiteral("0"), ds.field(QStringLiteral("ID_MONEY")).asString(),
                                   ds.field(QStringLiteral("VAL_MONEY")).asString()};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(c == 0 || c == 2 ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
            // Only the count can be typed; the other cells lose their editable flag.
            if (c != 2)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grid->setItem(r, c, item);
        }
    }
}

Amount ShowMoneyCounts(QTableWidget *grid, const QHash<qint64, qint64> &counts)
{
    // Without this reset, a denomination absent from `counts` would keep the number shown for the
    // previous group or day.
    for (int r = 0; r < grid->rowCount(); ++r)
        grid->item(r, 2)->setText(QStringLiteral("0"));
    QVector<MoneyPieces> shown;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QString id = grid->item(r, 3)->text();
        const QString value = grid->item(r, 4)->text();
        if (!IsNumeric(id) || !IsNumeric(value))
            continue;
        // A count whose identifier has no row in the grid is neither shown nor added. A count of 3
        // on the row of value 200 goes into the sum as the pair {3, 200}.
        if (const auto count = counts.constFind(id.toLongLong()); count != counts.cend()) {
            grid->item(r, 2)->setText(QString::number(*count));
            shown.append({*count, value.toLongLong()});
        }
    }
    return MoneyOf(shown);
}

Amount MoneyOfGrid(const QTableWidget *grid)
{
    QVector<MoneyPieces> typed;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QString count = grid->item(r, 2)->text().trimmed();
        const QString value = grid->item(r, 4)->text();
        // Only the whole part of a typed count is taken.
        if (IsNumeric(count) && IsNumeric(value))
            typed.append({Amount::fromText(count).integerPart(), value.toLongLong()});
    }
    return MoneyOf(typed);
}
