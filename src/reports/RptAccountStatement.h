// The print of a partner account statement, one design for customers and suppliers: the
// statement's rows with their running balance, the closing balance, and with detail the
// lines of each invoice under its row. TfrmRptSitClient and TfrmRptSitFour configure it.
#pragma once

#include "kernel/db/DataSet.h"
#include "platform/report/DataSetSource.h"
#include "reports/ReportWindow.h"

#include <QHash>
#include <QVector>
#include <memory>

// What the customer and supplier prints do apart.
struct StatementPrintSide {
    const char *windowName, *reportName, *heading;
    const char *partnerLabel;       // lblClient / lFour
    const char *linesTable;         // FDET / FDET_H
    const char *documentsTable;     // FENT / FENT_H
    const char *partnerColumn;      // ID_CLIENT / ID_FOUR
    bool linesHaveDesignation;      // the line's own DESIG comes first
    bool fuelInHectolitres;         // fuel lines' quantities are hectolitres
    bool labelBoldWithDetail;       // the row's label bold with detail (else bold without a date)
    bool stripOnInvoiceRowsOnly;    // the lines' headings and strip only under invoice rows
    int plainRowHeight;
};

class TRptAccountStatement : public TReportWindow {
    Q_OBJECT
public:
    TRptAccountStatement(QObject *owner, const StatementPrintSide &side);
    ~TRptAccountStatement() override;

    const StatementPrintSide &Side;

    Amount ClosingBalance;
    bool WithDetail = false;
    // The partner and period the rows were built for: with detail, the lines of their
    // invoices are read in one statement (those of a row that no longer matches by itself).
    int PartnerId = -1;
    QDate FirstDay, LastDay;

    rpt::Report *Report;
    rpt::Band *TitleBand;
    rpt::Band *DetailBand;
    rpt::Band *SubDetail;
    rpt::Band *GroupFooter1;
    rpt::Band *SummaryBand;
    rpt::Band *PageFooter;
    rpt::Label *lblStatut;
    rpt::Label *lblTitre;
    rpt::Label *lblMois;
    rpt::Label *lPartner;           // lblClient / lFour
    rpt::Label *lNum;
    rpt::DBText *dbDate, *dbLibelle, *dbDebit, *dbCredit, *dbSolde;
    rpt::Shape *LinesStrip;
    QList<rpt::Label *> LinesHeadings;
    rpt::Label *lIdent, *lDesig, *lQte, *lPUnit, *lTotal;
    rpt::Label *lSolde;

    // The quantity and total a line prints (hectolitres in litres where the side says so).
    struct PrintedLine {
        QString quantity, total;
    };
    PrintedLine LineFigures(int articleKind, Amount quantity, Amount unitPrice) const;

    // The rows of the statement window that prints (not owned, not closed), in that
    // window's order; none prints an empty statement.
    DataSet *StatementRows = nullptr;

protected:
    std::unique_ptr<rpt::DataSetSource> Rows;

private:
    void ReportBeforePrint();
    void DetailBeforePrint();
    void SubDetailBeforePrint();

    // Reads the lines of every invoice the statement lists, those of the partner's period
    // together and any other a block of invoices at a time, rather than one statement per
    // invoice row.
    void ReadAllLines();

    rpt::DataSetSource m_lines;
    QString m_linesSql, m_periodLinesSql;
    QVector<FieldDef> m_lineFields;
    QHash<qint64, QVector<QVector<QVariant>>> m_linesOf;
    int m_count = 0;
};
