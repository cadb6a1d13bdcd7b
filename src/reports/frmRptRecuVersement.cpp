/*
 * Prints the receipt of one customer payment as two identical copies on a page. PrintReceipt is
 * the usual way in: it builds the report, has SetPayment copy the payment's values out of the data
 * row, and opens the preview. The page is a single title band without a data source, and its print
 * event fills both copies from those values and from two customer balances read at that moment.
 * SetPayment therefore has to come before the preview.
 */
#include "reports/frmRptRecuVersement.h"
#include "rules/Accounts.h"

#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "kernel/db/DataSet.h"
#include "reports/ReportParts.h"

namespace {

// Each half of the page holds one copy.
const qreal CopyHeight = 500;
// The second copy starts 20 below the dotted line, at 540.
const qreal CutLine = 520;

// Adds italic and underline to ReportFont, which is given just the size and the weight.
QFont Font(qreal points, bool bold = false, bool italic = false, bool underline = false)
{
    QFont f = ReportFont(points, bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

using Moment = std::pair<QDate, QTime>;

// The moment for the customer's balance strictly before a moment. The data module reads a
// time of 0 as the end of its day, so a moment at midnight is asked as the very end of the
// day before.
Moment MomentBefore(const QDate &date, const QTime &time)
{
    // For a payment on 5 March at 00:00:00 this gives 4 March, 23:59:59.999. Passing midnight on
    // as it stands would take in the whole of 5 March. An invalid time is not equal to midnight
    // and goes through unchanged.
    if (time == QTime(0, 0))
        return {date.addDays(-1), QTime(23, 59, 59, 999)};
    return {date, time};
}

// The moment for the balance with everything recorded up to the end of the moment's second
// counted.
Moment MomentAfter(const QDate &date, const QTime &time)
{
    // An invalid time cannot be moved on by a second, so it is handed back as it came.
    if (!time.isValid())
        return {date, time};
    // Asking one second later makes the payment itself count: for 10:15:30 the balance is asked at
    // 10:15:31. addSecs wraps round at midnight, so 23:59:59 becomes 00:00:00, which the test
    // below recognises as earlier than the start.
    const QTime next = time.addSecs(1);
    // A payment in the day's last second: one second later is the next day.
    if (next < time)
        return {date, QTime(23, 59, 59, 999)};
    // The wrap to midnight is already dealt with, so this passes the moment on unchanged.
    return MomentBefore(date, next);
}

} // namespace

TfrmRptRecuVersement::TfrmRptRecuVersement(QObject *owner) : TReportWindow(owner)
{
    setObjectName(QStringLiteral("frmRptRecuVersement"));
    RptRecuVersement = createReport(QStringLiteral("RptRecuVersement"), QStringLiteral("Reçu"), 10, 10, 10, 10);
    const qreal width = RptRecuVersement->printableWidth();
    // 20 * 96 / 25.4 is 20 mm, the upper and lower margins of 10 mm together, in units of 1/96
    // inch: about 75.6. A further 2 units are left free so that the band stays within the page.
    const qreal height = RptRecuVersement->pageSize().height() - 20 * 96 / 25.4 - 2;
    TitleBand = RptRecuVersement->addBand(rpt::BandKind::Title, QStringLiteral("TitleBand"), height);
    // addCopy draws on TitleBand, so the band has to exist by now.
    Copies[0] = addCopy(0, QString());
    rpt::Shape *cut = TitleBand->addShape(QStringLiteral("CutLine"), {0, CutLine, width, 1}, rpt::Shape::HorLine);
    cut->pen = QPen(Qt::black, 1, Qt::DotLine);
    Copies[1] = addCopy(CutLine + 20, QStringLiteral("_1"));
    TitleBand->BeforePrint = [this](rpt::Band &, bool &) { TitleBandBeforePrint(); };
}

TfrmRptRecuVersement::~TfrmRptRecuVersement() = default;

// Draws one copy with its top at y and returns the labels whose text depends on the payment.
// Positions are counted from y, so both copies have the same layout. Fixed captions are not
// returned, as nothing changes them later.
TfrmRptRecuVersement::Copy TfrmRptRecuVersement::addCopy(qreal y, const QString &suffix)
{
    rpt::Band *b = TitleBand;
    const qreal width = RptRecuVersement->printableWidth();
    // The suffix keeps the element names of the two copies apart on their common band.
    const auto n = [&](const char *name) { return QLatin1String(name) + suffix; };
    Copy c;
    c.lblStatut = AddMiddleText(b, n("lblStatut"), {0, y, width * 0.7, 22}, {}, Font(12, true, false, true));

    AddMiddleText(b, n("lRecu"), {0, y + 50, width / 2 + 90, 28}, QStringLiteral("R E C U   DE VERSEMENT N° : "), Font(14, true),
         Qt::AlignRight);
    c.lNoVCR = AddMiddleText(b, n("lNoVCR"), {width / 2 + 95, y + 50, width / 2 - 95, 28}, {}, Font(14, true));

    const qreal left = 140;
    AddMiddleText(b, n("lRecuDu"), {0, y + 104, left - 5, 24}, QStringLiteral("Reçu du client : "), Font(10));
    b->addShape(n("shClient"), {left, y + 100, width - left, 32});
    c.lClient = AddMiddleText(b, n("lClient"), {left + 8, y + 104, width - left - 16, 24}, {}, Font(11, true));

    AddMiddleText(b, n("lSomme"), {0, y + 146, left - 5, 24}, QStringLiteral("La somme de : "), Font(10));
    c.lMontant = AddMiddleText(b, n("lMontant"), {left, y + 146, 260, 24}, {}, Font(12, true));
    c.lLettre = AddMiddleText(b, n("lLettre"), {left, y + 172, width - left, 40}, {}, Font(10, true, true));
    // The amount in words can be long, so it may run on to further lines within its height of 40,
    // starting from the top.
    c.lLettre->wordWrap = true;
    c.lLettre->alignment = Qt::AlignLeft | Qt::AlignTop;

    // The bank's name takes a line of its own: it may be long.
    AddMiddleText(b, n("lVersCap"), {0, y + 222, 80, 22}, QStringLiteral("Versement : "), Font(10));
    c.lMode = AddMiddleText(b, n("lMode"), {80, y + 222, 130, 22}, {}, Font(10, true));
    AddMiddleText(b, n("lChqCap"), {220, y + 222, 80, 22}, QStringLiteral("N° chèque : "), Font(10));
    c.lNoChq = AddMiddleText(b, n("lNoChq"), {300, y + 222, width - 300, 22}, {}, Font(10, true));
    AddMiddleText(b, n("lBnqCap"), {0, y + 246, 80, 22}, QStringLiteral("Banque : "), Font(10));
    c.lBanque = AddMiddleText(b, n("lBanque"), {80, y + 246, width - 80, 22}, {}, Font(10, true));

    AddMiddleText(b, n("lDateCap"), {0, y + 290, 50, 22}, QStringLiteral("Date :"), Font(10));
    c.lDate = AddMiddleText(b, n("lDate"), {50, y + 290, 120, 22}, {}, Font(10, true));
    AddMiddleText(b, n("lCachet"), {0, y + 320, 200, 22}, QStringLiteral("Cachet et signature"), Font(10, true, false, true));

    // The balance box at the bottom right: old balance, payment, then the new balance on grey.
    const qreal boxLeft = width - 380, boxTop = y + 290, row = 26, amountWidth = 120;
    // The box is 380 wide with three rows of 26. The grey ground lies under the third row, which
    // starts at boxTop + 52.
    rpt::Shape *newGround = b->addShape(n("shNewSolde"), {boxLeft, boxTop + 2 * row, 380, row});
    newGround->brush = QColor(220, 220, 220);
    b->addShape(n("shSolde"), {boxLeft, boxTop, 380, 3 * row});
    b->addShape(n("shSoldeCol"), {width - amountWidth - 10, boxTop, 1, 3 * row}, rpt::Shape::VertLine);
    // What is left for the captions: 380 - 120 - 20 = 240.
    const qreal textWidth = 380 - amountWidth - 20;
    AddMiddleText(b, n("lOldSoldeCap"), {boxLeft + 6, boxTop, textWidth, row}, QStringLiteral("Ancien solde"), Font(9));
    c.lOldSolde = AddMiddleText(b, n("lOldSolde"), {width - amountWidth - 4, boxTop, amountWidth, row}, {}, Font(9, true), Qt::AlignRight);
    AddMiddleText(b, n("lVersementCap"), {boxLeft + 6, boxTop + row, textWidth, row}, QStringLiteral("Versement"), Font(9));
    c.lVersement = AddMiddleText(b, n("lVersement"), {width - amountWidth - 4, boxTop + row, amountWidth, row}, {}, Font(9, true),
                        Qt::AlignRight);
    c.lNewSolde = AddMiddleText(b, n("lNewSolde"), {boxLeft + 6, boxTop + 2 * row, textWidth, row}, {}, Font(9, true));
    c.lNewSoldeMt = AddMiddleText(b, n("lNewSoldeMt"), {width - amountWidth - 4, boxTop + 2 * row, amountWidth, row}, {},
                         Font(9, true), Qt::AlignRight);
    // The box ends at y + 290 + 78 = y + 368, within the 500 of a copy. Raise CopyHeight, and move
    // the cut line with it, if the content grows beyond that.
    Q_ASSERT(y + CopyHeight > boxTop + 3 * row);
    return c;
}

// The values are copied into the members, so the row is not needed once this returns. It must be
// standing on the payment when called.
void TfrmRptRecuVersement::SetPayment(const DataSet &row, const QString &customerName)
{
    PaymentNumber = row.field(QStringLiteral("ID_VCR")).asString();
    PaymentDate = row.field(QStringLiteral("DATE_VCR")).asDate();
    PaymentTime = row.field(QStringLiteral("TIME_VCR")).asTime();
    CustomerId = int(row.field(QStringLiteral("ID_CLIENT")).asInteger());
    CustomerName = customerName;
    Amount = row.field(QStringLiteral("MONTANT")).asAmount();
    // A CHQ other than 1 counts as cash; bank and cheque number then print as a slash instead of
    // staying blank.
    if (row.field(QStringLiteral("CHQ")).asInteger() == 1) {
        ModeText = QStringLiteral("CHEQUE");
        BankText = row.field(QStringLiteral("BNQ")).asString();
        ChequeText = row.field(QStringLiteral("NO_CHQ")).asString();
    } else {
        ModeText = QStringLiteral("ESPECES");
        BankText = ChequeText = QStringLiteral("/");
    }
}

void TfrmRptRecuVersement::TitleBandBeforePrint()
{
    // Both balances in one reading of the customer's history.
    const QVector<::Amount> balances = Accounts(DM->db(), ExerciseYear).ClientBalancesAt(
        CustomerId, {MomentBefore(PaymentDate, PaymentTime), MomentAfter(PaymentDate, PaymentTime)});
    // The results stand in the order of the moments asked for: before, then after. The leading ::
    // is needed because the member Amount hides the type of that name inside the class.
    const ::Amount oldBalance = balances.at(0);
    const ::Amount newBalance = balances.at(1);
    for (Copy &c : Copies) {
        c.lblStatut->caption = CompanyName();
        c.lNoVCR->caption = PaymentNumber;
        c.lClient->caption = CustomerName;
        c.lMontant->caption = MoneyText(Amount);
        c.lLettre->caption = AmountInWords(Amount);
        c.lMode->caption = ModeText;
        c.lBanque->caption = BankText;
        c.lNoChq->caption = ChequeText;
        c.lDate->caption = PaymentDate.toString(QStringLiteral("dd/MM/yyyy"));
        c.lOldSolde->caption = MoneyText(oldBalance);
        c.lVersement->caption = MoneyText(Amount);
        c.lNewSolde->caption = QStringLiteral("Nouveau solde au ") + PaymentDate.toString(QStringLiteral("dd/MM/yyyy"))
                               + QStringLiteral(" à ") + PaymentTime.toString(QStringLiteral("HH:mm:ss"));
        // Read from the customer's history like the old balance, not worked out from it, so it
        // also takes in whatever else was recorded within the payment's second.
        c.lNewSoldeMt->caption = MoneyText(newBalance);
    }
}

void TfrmRptRecuVersement::PrintReceipt(const DataSet &rows, const QString &customerName)
{
    if (rows.isEmpty())
        return;
    // A local report without an owner: it lasts as long as the preview call and is destroyed on
    // return.
    TfrmRptRecuVersement report;
    report.SetPayment(rows, customerName);
    report.RptRecuVersement->Preview();
}
