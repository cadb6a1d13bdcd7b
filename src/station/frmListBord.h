// The list of remittance slips: the slips of a period, newest first, with their total; a
// filter on supplier, period and amount, a type-ahead on the supplier's name, a search by
// slip number, and the slip window opened on the current slip.
#pragma once

#include "kernel/Amount.h"
#include "patterns/ListWindow.h"

#include <QDate>
#include <QHash>

class QDateEdit;

class TfrmListBord : public TListWindow {
    Q_OBJECT
public:
    explicit TfrmListBord(QWidget *owner = nullptr);

    static ListDescription Description();

    // The filter, kept while the list is open.
    qint64 FilterSupplierId = -1;
    QString FilterSupplierName;
    Amount FilterAmountMin;   // 0: none
    Amount FilterAmountMax;   // 0: none
    QDate FilterDateFrom;     // invalid: none (the earliest date)
    QDate FilterDateTo;
    QString SupplierPrefix;   // typed in the grid

    TListGrid *grdBord;
    QLineEdit *edFind;
    QLabel *lTotal;
    QPushButton *btnFilter;
    QWidget *pnlPeriod;
    QDateEdit *dtpDateD;
    QDateEdit *dtpDateF;
    QPushButton *btnPost;
    QAction *mnFour;
    QAction *mnFilter;

    // The condition of the statement now open, and the dates bound with it.
    const QString &Condition() const { return Statement().condition; }
    QDate OpenFrom() const { return m_from; }
    QDate OpenTo() const { return m_to; }

    void ShowSlipListTotals();
    void ApplySlipListFilter();
    void btnFilterClick();
    void mnCancelFilterClick();
    void btnPostClick();
    void mnFourClick();
    void edFindChange();
    void SupplierPrefixChar(QChar ch);
    void SupplierPrefixBackspace();

protected:
    void BeforeShow() override;
    void AfterShow() override;
    qint64 OpenCard(qint64 id) override;

private:
    void LoadSupplierNames();
    // Opens the list's statement (its part before "WHERE " and its ORDER BY kept) with
    // `condition`, bound to from..to, and shows the totals of the same rows.
    void OpenWith(const QString &condition, const QDate &from, const QDate &to);
    bool EscapeKey();

    QHash<qint64, QString> m_supplierNames;
    QDate m_from, m_to;
    QVariantHash m_conditionParams;
    bool m_searching = false;
};
