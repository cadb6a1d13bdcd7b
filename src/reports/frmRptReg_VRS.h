// The register of one day's money: the pumps' (meters') opening and closing indexes and
// litres per pump and per fuel; then, in two columns, what each attendant group handed in
// (cash payments, vouchers by value, deferred payments), what each customer paid and the
// day's expenses, each list under its heading; last the day's fuel stock movement per
// fuel. The list is built first in memory, in its print order; its ID_POMPISTE holds the
// group of an attendants' line.
#pragma once

#include "kernel/db/DataSet.h"
#include "rules/PaymentsRegister.h"
#include "platform/report/DataSetSource.h"
#include "reports/ReportWindow.h"

#include <QDate>

class TfrmRptReg_VRS : public TReportWindow {
    Q_OBJECT
public:
    explicit TfrmRptReg_VRS(QObject *owner = nullptr);
    ~TfrmRptReg_VRS() override;

    QDate DateJ;

    static constexpr int PumpRows = 10;
    static constexpr int PaymentCells = 24;
    static constexpr int VoucherValues = 4;
    static constexpr int FuelRows = 4;

    rpt::Report *RptReg_VRS;
    rpt::Band *bdTitle;
    rpt::Band *bdLine;        // one per work-table row
    rpt::Band *bdPayments;    // under an attendant's or a customer's line, at most once
    rpt::Band *bdTermes;      // the attendant's deferred payments
    rpt::Band *bdSummary;
    rpt::Label *lblStatut, *lTitle, *lPeriode;
    rpt::Shape *eFrame;
    rpt::Shape *vRule_1, *vRule_2, *vRule_3, *vRule_4;
    rpt::Label *dbLibelle, *dbMontant, *lNumDep;
    rpt::Label *lEspeces, *lTermes, *lTotalTacs, *dbTotalTacs;
    QList<rpt::Element *> voucherPart;  // frames, rules, headings and amounts of the vouchers
    rpt::Label *lNumT, *dbLibT, *dbMtT;
    rpt::Shape *eStockFrame;
    QList<rpt::Shape *> stockRules;
    rpt::Label *lProduct;

    // The day's lines in their print order, read once per window.
    void FillPaymentsRegisterLines();

    void RptReg_VRSBeforePrint();
    void bdLineBeforePrint(bool &printBand);
    void bdPaymentsBeforePrint();
    void bdTermesBeforePrint();
    void bdSummaryBeforePrint();
    void RptReg_VRSAfterPrint();

private:
    DataSet m_lines;
    bool m_filled = false;
    int m_expenseCount = 0;
    int m_termCount = 0;
    int m_paymentCount = 0;
    int m_voucherHeight = 0;
    bool m_blockPending = false;
    bool m_attendantBlock = false;
    rpt::DataSetSource qLines;
    rpt::DataSetSource qTermes;
    GroupDayPayments m_payments;  // the line's payments by kind
    void layOutPumps();
};
