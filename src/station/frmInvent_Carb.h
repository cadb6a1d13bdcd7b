// The general fuel inventory: for every fuel and one period, the stock on the day before
// the period, the litres in, the litres out and the stock at the end, computed on request
// into a text grid; the computation can be stopped between two fuels.
#pragma once

#include "kernel/Amount.h"
#include "forms/BaseForm.h"
#include "kernel/db/DataSet.h"

#include <QDate>

#include <QStyledItemDelegate>

struct FuelPeriodLine;
class QPushButton;
class QTableWidget;
class TPeriodDateBox;
class TStatusPanels;

// Paints the inventory grid: even data rows grey, quantities right-aligned, the closing
// stock in bold.
class InventoryGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static QColor RowBackground(int row);   // invalid: the grid's own
    static Qt::Alignment ColumnAlignment(int column);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

class TfrmInvent_Carb : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmInvent_Carb(QWidget *owner = nullptr);

    TPeriodDateBox *DateDeb;
    TPeriodDateBox *DateFin;
    QPushButton *btnDateDeb;
    QPushButton *btnDateFin;
    QPushButton *btnOk;
    QPushButton *btnPrint;
    QPushButton *btnClose;
    QTableWidget *grdInvent;
    TStatusPanels *StatusBar;

    enum Column { ColNo, ColCode, ColLabel, ColOpening, ColIn, ColOut, ColClosing, ColumnCount };

    bool Building() const { return m_building; }
    // The fuel list of the last build and its period's end: what the print reads.
    DataSet Fuels;
    QDate BuiltTo;

    void FormShow();
    void btnOkClick();
    void btnPrintClick();

    // A quantity's cell: whole litres cut toward zero, empty for none.
    static QString QuantityCell(Amount litres);

protected:
    // The fuel's stock before the period, and whether the opening column is then titled
    // with the day before it.
    virtual Amount OpeningStock(qint64 fuelId, const QDate &from);
    virtual bool TitlesOpeningDay(const QDate &from);
    // The text of a figure's cell.
    virtual QString FigureCell(Amount litres) { return QuantityCell(litres); }
    // F10 prints even while the print button is off (before the first run).
    bool PrintKeyWhileOff = false;

private:
    void SetOpeningHeader(const QString &text);
    void WriteFuelRow(int row, qint64 number, qint64 fuelId, const QString &label, const FuelPeriodLine &line);

    bool m_building = false;
};
