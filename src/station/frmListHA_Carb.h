// The fuel purchase invoices of a period ("Listing des Achats de carburant"), newest number
// first, with their total; filtered by supplier, payment mode, amount and the beginning of
// the supplier's name typed in the grid; opens an invoice in the fuel purchase window.
#pragma once

#include "core/Amount.h"
#include "core/BaseForm.h"

#include <QDate>

class DataSetModel;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class RowDelegate;
class TListGrid;
class TStatusPanels;

class TfrmListHA_Carb : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmListHA_Carb(QWidget *owner = nullptr);

    // Filter state.
    QDate PeriodStart, PeriodEnd;
    qint64 FilterSupplierId = -1;
    QString FilterSupplierLabel;
    int FilterMode = 255;   // 0-3 a payment mode, 4 credit notes, 255 all
    Amount FilterAmountMin, FilterAmountMax;
    QString TypeAheadText;
    bool WriteAllowed = true;

    QLineEdit *edSearch;
    QLabel *lTotFact;
    QPushButton *btnMenu, *btnFilter, *btnPrint, *btnEdit, *btnClose;
    TListGrid *grdListHA_Carb;
    DataSetModel *qFent;
    RowDelegate *Painter;
    QMenu *PopMenu;
    QAction *mnEdit, *mnFour, *mnFilter, *mnCancelFilter, *mnPrint, *Fermer1;
    TStatusPanels *stBar;

    // The statement the list shows (with its condition and order).
    QString CurrentSql() const { return m_sql; }

    void FormShow();
    void ApplyFilter();
    void ShowTotal(const QString &condition);
    void btnFilterClick();
    void mnCancelFilterClick();
    void btnEditClick();
    void mnFourClick();
    void btnPrintClick();
    void edSearchChange();
    void grdListHA_CarbKeyPress(QChar ch);
    void TypeAheadBackspace();
    void grdListHA_CarbTitleClick(int column);

private:
    // The purchase kind and the period.
    static QString PeriodCondition();
    void Reopen(const QString &sql);
    void UpdateCommands();
    QString Head() const;
    QString Order() const;
    QString m_sql;
    QString m_condition;
    QHash<QString, QVariant> m_params;
};
