// What every report window shares: the window itself (never shown; it holds one report
// component and whatever feeds it) and the pieces all reports print alike — the company
// name and block, the logo, document numbers, money text, period lines and the printing
// of document lines by their kind.
//
// A caller drives a report window this way:
//     TfrmRptSomething w(owner);       // or new ... with the application as owner
//     w.DateD = ...;                   // its public fields
//     w.RptSomething->Preview();       // prepares, opens the preview, waits for it to close
//     // the window (and its prepared pages) go when it is destroyed
#pragma once

#include "kernel/Amount.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class Database;

class TReportWindow : public QObject {
    Q_OBJECT
public:
    explicit TReportWindow(QObject *owner = nullptr);
    ~TReportWindow() override;

protected:
    // A report component owned by the window: A4 portrait, printed even without rows,
    // previewed in the program's preview window. Margins in millimetres.
    rpt::Report *createReport(const QString &name, const QString &title, qreal top, qreal bottom, qreal left, qreal right);

private:
    std::vector<std::unique_ptr<rpt::Report>> m_reports;
};

// The company name of the simple headings.
QString CompanyName();
// Fills the company block of documents (lEnt, lblActivite, lblCapital, lblRC, lblCB, lblMF,
// lblAI, lblNis, lblAdresse, lblTEL, lblFax): the elements the report has, the others
// are skipped. The identity values print as stored, with their own prefixes.
void FillCompanyBlock(rpt::Report &report);
// Loads the logo named by LOGO of section INFORMATIONS, relative to the program folder;
// the element is disabled when there is none or it cannot be read.
bool LoadLogo(rpt::Image *logo);
// "000012/24": the number, "/" and the last two digits of the exercise year.
QString DocumentNumber(const QString &nofact);
// 1234.5 -> "1 234.50": two decimals, blanks between thousands, no blanks around.
QString MoneyText(Amount value);
// "Période du 01/03/2024  au 31/03/2024".
QString PeriodLine(const QDate &from, const QDate &to);

// The customer block of documents, read from the customer file and its region.
struct TCustomerBlock {
    bool found = false;
    QString code;          // "CODE : " and the identifier; empty when not found
    QString name = QStringLiteral("???");
    QString address;       // the address, a blank and the region's name
    QString mf, rc, ai;    // stored identity values without edge blanks
};
TCustomerBlock ReadCustomerBlock(Database &db, int customerId);
// An identity value and its caption print only when the value is not empty.
void ShowIdentity(rpt::Element *caption, rpt::Label *value, const QString &text);

// Document lines by their kind: "1" priced (numbered, amount = quantity x unit price cut
// to 2 decimals), "2" text, "5" subtotal (the sum of the priced lines above it).
class DocumentLines {
public:
    enum Kind { Priced, Text, Subtotal, Other };
    struct Printed {
        Kind kind = Other;
        QString number;       // priced lines only
        QString designation;  // without edge blanks
        Amount quantity;
        QString unitPrice;    // money text, priced lines
        QString amount;       // money text, priced and subtotal lines
    };
    static Kind kindOf(const QString &ctl);
    // The count restarts with every report (and every title band).
    void restart() { m_count = 0; }
    // `subtotalAbove` gives the sum above a subtotal line; it is asked only for those.
    Printed line(const QString &ctl, const QString &designation, Amount quantity, Amount unitPrice,
                 const std::function<Amount()> &subtotalAbove = {});

private:
    int m_count = 0;
};
