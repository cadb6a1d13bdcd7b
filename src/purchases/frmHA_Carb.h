// The fuel purchase invoice ("Facture d'Achat"): the article purchase window on the fuel
// purchases of a period, browsed by number, its fuel lines added from the fuel list into
// the tanks and its tax lines from the taxes list.
#pragma once

#include "purchases/frmHA.h"

#include <QDate>

class TfrmHA_Carb : public TfrmHA {
    Q_OBJECT
public:
    explicit TfrmHA_Carb(QWidget *owner = nullptr);

    // Set by the opener: the period whose fuel purchases are browsed.
    QDate PeriodStart, PeriodEnd;

    QTableView *&grdHA_Carb = grdFact;
    QPushButton *BitBtn1;
    QLabel *pnlQteStk;
    QAction *mnNew, *mnSaveItem, *mnAddArticle, *mnPrintExcel2;

    void FormShow() override;
    void UpdateInvoiceCommands() override;
    void BitBtn1Click();

protected:
    QString HeaderSql() const override;
    void BindBrowseParams(Query &q) const override;
    QString FindTitle() const override { return QStringLiteral("Chercher une facture de vente ..."); }
    void RunLinePicker() override;
    QString ExcelUnit(const DataSet &line, const DocumentLineExtras &extras) const override;

private:
    void BuildMenus();
};
