#include "reports/frmRptRecuVersement.h"

#include "core/DataModule.h"
#include "core/Format.h"
#include "core/db/DataSet.h"
#include "reports/ReportParts.h"

namespace {

// Each half of the page holds one copy.
const qreal CopyHeight = 500;
const qreal CutLine = 520;

QFont Font(qreal points, bool bold = false, bool italic = false, bool underline = false)
{
    QFont f = ReportFont(points, bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

rpt::Label *Text(rpt::Band *band, const QString &name, const QRectF &rect, const QString &caption, const QFont &font,
                 Qt::Alignment alignment = Qt::AlignLeft)
{
    rpt::Label *l = band->addLabel(name, rect, caption);
    l->font = font;
    l->alignment = alignment | Qt::AlignVCenter;
    return l;
}

// The customer's balance strictly before a moment. The data module reads a time of 0 as
// the end of its day, so a moment at midnight is asked as the very end of the day before.
Amount BalanceBefore(int customerId, const QDate &date, const QTime &time)
{
    if (time == QTime(0, 0))
        return DM->ClientBalanceAt(customerId, date.addDays(-1), QTime(23, 59, 59, 999));
    return DM->ClientBalanceAt(customerId, date, time);
}

// The balance with everything recorded up to the end of the moment's second counted.
Amount BalanceAfter(int customerId, const QDate &date, const QTime &time)
{
    if (!time.isValid())
        return DM->ClientBalanceAt(customerId, date, time);
    const QTime next = time.addSecs(1);
    // A payment in the day's last second: one second later is the next day.
    if (next < time)
        return DM->ClientBalanceAt(customerId, date, QTime(23, 59, 59, 999));
    return BalanceBefore(customerId, date, next);
}

} // namespace

TfrmRptRecuVersement::TfrmRptRecuVersement(QObject *owner) : TReportWindow(owner)
{
    setObjectName(QStringLiteral("frmRptRecuVersement"));
    RptRecuVersement = createReport(QStringLiteral("RptRecuVersement"), QStringLiteral("Reçu"), 10, 10, 10, 10);
    const qreal width = RptRecuVersement->printableWidth();
    const qreal height = RptRecuVersement->pageSize().height() - 20 * 96 / 25.4 - 2;
    TitleBand = RptRecuVersement->addBand(rpt::BandKind::Title, QStringLiteral("TitleBand"), height);
    Copies[0] = addCopy(0, QString());
    rpt::Shape *cut = TitleBand->addShape(QStringLiteral("CutLine"), {0, CutLine, width, 1}, rpt::Shape::HorLine);
    cut->pen = QPen(Qt::black, 1, Qt::DotLine);
    Copies[1] = addCopy(CutLine + 20, QStringLiteral("_1"));
    TitleBand->BeforePrint = [this](rpt::Band &, bool &) { TitleBandBeforePrint(); };
}

TfrmRptRecuVersement::~TfrmRptRecuVersement() = default;

TfrmRptRecuVersement::Copy TfrmRptRecuVersement::addCopy(qreal y, const QString &suffix)
{
    rpt::Band *b = TitleBand;
    const qreal width = RptRecuVersement->printableWidth();
    const auto n = [&](const char *name) { return QLatin1String(name) + suffix; };
    Copy c;
    c.lblStatut = Text(b, n("lblStatut"), {0, y, width * 0.7, 22}, {}, Font(12, true, false, true));

    Text(b, n("lRecu"), {0, y + 50, width / 2 + 90, 28}, QStringLiteral("R E C U   DE VERSEMENT N° : "), Font(14, true),
         Qt::AlignRight);
    c.lNoVCR = Text(b, n("lNoVCR"), {width / 2 + 95, y + 50, width / 2 - 95, 28}, {}, Font(14, true));

    const qreal left = 140;
    Text(b, n("lRecuDu"), {0, y + 104, left - 5, 24}, QStringLiteral("Reçu du client : "), Font(10));
    b->addShape(n("shClient"), {left, y + 100, width - left, 32});
    c.lClient = Text(b, n("lClient"), {left + 8, y + 104, width - left - 16, 24}, {}, Font(11, true));

    Text(b, n("lSomme"), {0, y + 146, left - 5, 24}, QStringLiteral("La somme de : "), Font(10));
    c.lMontant = Text(b, n("lMontant"), {left, y + 146, 260, 24}, {}, Font(12, true));
    c.lLettre = Text(b, n("lLettre"), {left, y + 172, width - left, 40}, {}, Font(10, true, true));
    c.lLettre->wordWrap = true;
    c.lLettre->alignment = Qt::AlignLeft | Qt::AlignTop;

    Text(b, n("lVersCap"), {0, y + 222, 80, 22}, QStringLiteral("Versement : "), Font(10));
    c.lMode = Text(b, n("lMode"), {80, y + 222, 120, 22}, {}, Font(10, true));
    Text(b, n("lBnqCap"), {210, y + 222, 70, 22}, QStringLiteral("Banque : "), Font(10));
    c.lBanque = Text(b, n("lBanque"), {280, y + 222, 200, 22}, {}, Font(10, true));
    Text(b, n("lChqCap"), {490, y + 222, 80, 22}, QStringLiteral("N° chèque : "), Font(10));
    c.lNoChq = Text(b, n("lNoChq"), {570, y + 222, width - 570, 22}, {}, Font(10, true));

    Text(b, n("lDateCap"), {0, y + 270, 50, 22}, QStringLiteral("Date :"), Font(10));
    c.lDate = Text(b, n("lDate"), {50, y + 270, 120, 22}, {}, Font(10, true));
    Text(b, n("lCachet"), {0, y + 300, 200, 22}, QStringLiteral("Cachet et signature"), Font(10, true, false, true));

    // The balance box at the bottom right: old balance, payment, then the new balance on grey.
    const qreal boxLeft = width - 380, boxTop = y + 270, row = 26, amountWidth = 120;
    rpt::Shape *newGround = b->addShape(n("shNewSolde"), {boxLeft, boxTop + 2 * row, 380, row});
    newGround->brush = QColor(220, 220, 220);
    b->addShape(n("shSolde"), {boxLeft, boxTop, 380, 3 * row});
    b->addShape(n("shSoldeCol"), {width - amountWidth - 10, boxTop, 1, 3 * row}, rpt::Shape::VertLine);
    const qreal textWidth = 380 - amountWidth - 20;
    Text(b, n("lOldSoldeCap"), {boxLeft + 6, boxTop, textWidth, row}, QStringLiteral("Ancien solde"), Font(9));
    c.lOldSolde = Text(b, n("lOldSolde"), {width - amountWidth - 4, boxTop, amountWidth, row}, {}, Font(9, true), Qt::AlignRight);
    Text(b, n("lVersementCap"), {boxLeft + 6, boxTop + row, textWidth, row}, QStringLiteral("Versement"), Font(9));
    c.lVersement = Text(b, n("lVersement"), {width - amountWidth - 4, boxTop + row, amountWidth, row}, {}, Font(9, true),
                        Qt::AlignRight);
    c.lNewSolde = Text(b, n("lNewSolde"), {boxLeft + 6, boxTop + 2 * row, textWidth, row}, {}, Font(9, true));
    c.lNewSoldeMt = Text(b, n("lNewSoldeMt"), {width - amountWidth - 4, boxTop + 2 * row, amountWidth, row}, {},
                         Font(9, true), Qt::AlignRight);
    Q_ASSERT(y + CopyHeight > boxTop + 3 * row);
    return c;
}

void TfrmRptRecuVersement::SetPayment(const DataSet &row, const QString &customerName)
{
    PaymentNumber = row.field(QStringLiteral("ID_VCR")).asString();
    PaymentDate = row.field(QStringLiteral("DATE_VCR")).asDate();
    PaymentTime = row.field(QStringLiteral("TIME_VCR")).asTime();
    CustomerId = int(row.field(QStringLiteral("ID_CLIENT")).asInteger());
    CustomerName = customerName;
    Amount = row.field(QStringLiteral("MONTANT")).asAmount();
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
    const ::Amount oldBalance = BalanceBefore(CustomerId, PaymentDate, PaymentTime);
    const ::Amount newBalance = BalanceAfter(CustomerId, PaymentDate, PaymentTime);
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
        c.lNewSoldeMt->caption = MoneyText(newBalance);
    }
}

void TfrmRptRecuVersement::PrintReceipt(const DataSet &rows, const QString &customerName)
{
    if (rows.isEmpty())
        return;
    TfrmRptRecuVersement report;
    report.SetPayment(rows, customerName);
    report.RptRecuVersement->Preview();
}
