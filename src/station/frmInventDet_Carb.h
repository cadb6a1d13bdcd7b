// The fuel stock card: for one fuel and one period, every movement of its stock in time
// order (adjustments, purchase lines, meter readings) with a running balance from the
// fuel's stock on the day before the period. It is built in memory, shown with its
// totals, and opens the adjustment behind a row.
#pragma once

#include "kernel/Amount.h"
#include "forms/BaseForm.h"

#include <QDate>
#include <functional>

class DataSetModel;
class QLabel;
class QPushButton;
class QTableView;
class RowDelegate;
class TLookupCombo;
class TPeriodDateBox;
class TfrmInfos;

class TfrmInventDet_Carb : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmInventDet_Carb(QWidget *owner = nullptr);
    ~TfrmInventDet_Carb() override;

    TLookupCombo *cmbCarb;
    TPeriodDateBox *DateDeb;
    TPeriodDateBox *DateFin;
    QPushButton *btnDateDeb;
    QPushButton *btnDateFin;
    QPushButton *btnOk;
    QPushButton *btnPrint;
    QPushButton *btnClose;
    QTableView *grdInvent;
    DataSetModel *qInvent;     // the card's rows, in time order
    RowDelegate *Delegate;
    QLabel *pnlTotDb;          // litres in
    QLabel *pnlTotCr;          // litres out
    QLabel *pnlStock;          // in - out

    // Totals of the last build, and the stock at its end.
    Amount TotalIn, TotalOut, Closing;
    // The fuel of the last build (-1 before the first), its name and the period built:
    // what the print heads the rows with, whatever the boxes hold since.
    qint64 BuiltFuel = -1;
    QString BuiltFuelLabel;
    QDate BuiltFrom, BuiltTo;
    bool Building() const { return m_building; }

    virtual void FormShow();
    void btnOkClick() { BuildStockCard(); }
    void BuildStockCard();
    void btnPrintClick();
    // Double-click on a row: the adjustment behind an "S" row is shown.
    void grdInventDblClick();
    // Shows the purchase invoice of an "H" row; the purchases, which own that window, set it.
    using PurchaseOpener = std::function<void(QWidget *owner, qint64 invoiceId, int sign)>;
    static PurchaseOpener &OpenPurchaseInvoice();

    // The text of an in or out quantity: " - " for nothing, else the amount.
    static QString QuantityText(Amount litres);
    // The balance as "### ### ### ##0.00##".
    static QString BalanceText(Amount litres);

protected:
    // A window choosing its fuel with `fuelChooser` (put at the head of the tool row), which
    // sets the hidden combo's fuel.
    TfrmInventDet_Carb(QWidget *owner, QWidget *fuelChooser);
    // Printing waits for a build with rows; otherwise any build allows it.
    bool PrintNeedsRows = false;
    // F10 prints even while the print button is off (before the first build).
    bool PrintKeyWhileOff = false;
    // The build refused for want of a fuel.
    virtual void RefuseMissingFuel();
    // The fuel's stock at the end of the day before the period.
    virtual Amount OpeningStock(qint64 fuelId, const QDate &dayBefore);

private:
    void ShowTotals();
    bool m_building = false;
};
