// The invoices a list window shows, one line each with its amounts, and the list's
// totals. It prints the caller's own rows, in the caller's order and filter.
#pragma once

#include "platform/report/DataSetSource.h"
#include "reports/ReportWindow.h"
#include "rules/Documents.h"

#include <QDate>
#include <QHash>
#include <initializer_list>
#include <memory>

class TfrmRptListFact : public TReportWindow {
    Q_OBJECT
public:
    explicit TfrmRptListFact(QObject *owner = nullptr);
    ~TfrmRptListFact() override;

    // The list window's invoices, open: ID_FACT, NOFACT, DFACT, MTHT, MTTVA, MTREMISE,
    // MTTMB and ID_CLIENT (or, for purchases, ID_FOUR with the supplier's NOM), and
    // perhaps MT_TH. Not owned; its current row is kept.
    DataSet *InvoiceData = nullptr;
    DocumentKind Kind = DocumentKind::SalesInvoice;
    QString TypeText;
    QDate FirstDay, LastDay;
    QString PeriodText;   // "Période du ...  au ..."

    rpt::Report *RptListFact;
    rpt::Band *bdPageHeader, *DetailBand, *bdSummary, *bdPageFooter;
    rpt::Label *lStatut, *lTitle, *lblMois, *lblTypeFact, *lDateEch;
    rpt::Label *dbNoFact, *dbDate, *dbClient, *dbHT, *dbRemise, *dbTVA, *dbTimbre, *dbTTC;
    rpt::Label *sHT, *sRemise, *sTVA, *sTimbre, *sTTC;

    void RptListFactBeforePrint();
    void bdPageHeaderBeforePrint();
    void DetailBandBeforePrint();
    void bdSummaryBeforePrint();
    void RptListFactAfterPrint();

private:
    std::unique_ptr<rpt::DataSetSource> m_rows;
    int m_keptRow = -1;
    QHash<qint64, QString> m_customers;
    // Prints the amounts in the labels of the excluding-tax, discount, tax, stamp and
    // total columns.
    static void ShowAmounts(const ListedAmounts &a, std::initializer_list<rpt::Label *> columns);
    QList<ListedAmounts> m_printed;  // of the invoices printed so far
};
