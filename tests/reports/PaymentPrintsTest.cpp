// The customer payment receipt (two identical copies with the balance before and after the
// payment) and the payments listing of a customer or a supplier, printed from real rows;
// and the payment windows' commands that open them.
#include "sales/PaymentFixture.h"

#include "kernel/Format.h"
#include "platform/report/ReportPainter.h"
#include "purchases/frmListVFR.h"
#include "reports/frmPreview.h"
#include "documents/frmRptListVrsD.h"
#include "reports/frmRptRecuVersement.h"
#include "sales/frmListVCR.h"
#include "sales/frmVCR.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>

using namespace test;

namespace {

// The elements the receipt prints in its upper copy. The lower copy holds the same names with "_1"
// appended, such as lMontant and lMontant_1, so an element added to both copies of the receipt
// must be added here for the comparison loop to cover it.
const QStringList CopyElements = {"lblStatut", "lNoVCR",    "lClient",   "lMontant",  "lLettre",
                                  "lMode",     "lBanque",   "lNoChq",    "lDate",     "lOldSolde",
                                  "lVersement", "lNewSolde", "lNewSoldeMt"};

// Shared ground of the receipt and listing tests. receipt() and listing() prepare the reports
// straight from rows, without any preview, while expectPreview() catches the preview that a
// window's command opens. CompanyHeader is global, so the fixture changes it for the length of one
// test and puts it back.
class PaymentPrints : public PaymentFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first and the header is copied after it, so what gets restored
        // later is the header as the base left it.
        PaymentFixture::SetUp();
        keptCompany = CompanyHeader;
        CompanyHeader.STATUT = QStringLiteral("SARL STATION DES ROSES");
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the header goes back before the base cleans up. Without
        // this the company name would leak into later tests of the same program run.
        CompanyHeader = keptCompany;
        PaymentFixture::TearDown();
    }
    // The receipt of payment `id` as the payment window prints it.
    static std::shared_ptr<rpt::PreparedReport> receipt(int id, const QString &name)
    {
        // The whole row is read, as the receipt window takes the payment as a DataSet and not as
        // an id. The row is read again at each call, so a test can update FVCR and call receipt()
        // again to print the new values.
        Query q(db(), QStringLiteral("SELECT * FROM FVCR WHERE ID_VCR=:ID"));
        q.setParam("ID", qint64(id));
        const DataSet row = q.open();
        TfrmRptRecuVersement w;
        w.SetPayment(row, name);
        // The window is local and is gone once this returns. The caller keeps the prepared pages
        // through the shared pointer.
        return w.RptRecuVersement->Prepare();
    }
    // One text of the receipt's first copy, after checking the second copy prints the same.
    static QString copyText(const rpt::PreparedReport &p, const char *element)
    {
        // A name missing from the page gives an empty list. The size check then reports a failure,
        // and value(0) below returns an empty string instead of reading past the end. EXPECT is
        // used because ASSERT can't be used in a function that returns a value.
        const QStringList first = p.texts(QLatin1String(element));
        EXPECT_EQ(first.size(), 1) << element;
        EXPECT_EQ(p.texts(QLatin1String(element) + QStringLiteral("_1")), first) << element;
        return first.value(0);
    }
    // `kind` is "C" for customers or "F" for suppliers, and `partner` is -1 when none is chosen.
    // `from` and `to` both belong to the period. The fields are filled before Prepare(), which
    // builds the rows from them.
    static std::shared_ptr<rpt::PreparedReport> listing(const char *kind, int partner, const QString &name,
                                                        const QDate &from, const QDate &to, bool manualOnly = false)
    {
        TfrmRptListVrsD w;
        w.PartnerKind = QLatin1String(kind);
        w.PartnerId = partner;
        w.PartnerName = name;
        w.FirstDay = from;
        w.LastDay = to;
        w.ManualOnly = manualOnly;
        return w.RptListVrsD->Prepare();
    }
    // Answers the next modal show with the preview, runs `check` on its pages and closes it.
    static void expectPreview(bool &seen, std::function<void(TfrmPreview &, const rpt::PreparedReport &)> check)
    {
        // The answer has to be queued before the command is triggered, because the command blocks
        // while the preview is open. `seen` is held by reference and must outlive the preview,
        // whereas `check` is copied. `seen` is set before the checks run, so a failing check is
        // not mistaken for a preview that did not open.
        Modal::answer(run([&seen, check](QWidget *w) {
            auto *f = qobject_cast<TfrmPreview *>(w);
            ASSERT_NE(f, nullptr) << "shown instead: " << w->metaObject()->className();
            seen = true;
            check(*f, *f->QRPreview->QRPrinter());
            f->close();
        }));
    }
    TCompanyHeader keptCompany;
};

} // namespace

// Covers the cash case: the mode prints as ESPECES, and the bank and cheque number boxes hold "/"
// instead of staying empty. The old balance is the opening 1 000.00 alone, as this customer has no
// other movement.
TEST_F(PaymentPrints, CashReceiptTwoCopiesWithWordsAndBalances)
{
    // A customer with no other movement: opening 1 000.00, a cash payment of 35 000.00.
    partner('C', 1, "ALPHA TRANSPORT", "1000.00");
    // The time is fixed because it is printed in the caption of the new balance and marks the
    // moment up to which the balances are counted.
    customerPayment(11, 1, day(3, 10), "35000.00", -1, "VERS. ESPECE", false, QTime(10, 0, 0));
    const auto p = receipt(11, QStringLiteral("ALPHA TRANSPORT"));
    ASSERT_EQ(p->pageCount(), 1);
    EXPECT_EQ(p->title, QStringLiteral("Reçu"));
    EXPECT_EQ(copyText(*p, "lblStatut"), QStringLiteral("SARL STATION DES ROSES"));
    EXPECT_EQ(copyText(*p, "lNoVCR"), QStringLiteral("11"));
    EXPECT_EQ(copyText(*p, "lClient"), QStringLiteral("ALPHA TRANSPORT"));
    EXPECT_EQ(copyText(*p, "lMontant"), QStringLiteral("35 000.00"));
    EXPECT_EQ(copyText(*p, "lLettre"), QStringLiteral("Trente Cinq Mille Dinars"));
    EXPECT_EQ(copyText(*p, "lMode"), QStringLiteral("ESPECES"));
    EXPECT_EQ(copyText(*p, "lBanque"), QStringLiteral("/"));
    EXPECT_EQ(copyText(*p, "lNoChq"), QStringLiteral("/"));
    EXPECT_EQ(copyText(*p, "lDate"), dayText(3, 10));
    EXPECT_EQ(copyText(*p, "lOldSolde"), QStringLiteral("1 000.00"));
    EXPECT_EQ(copyText(*p, "lVersement"), QStringLiteral("35 000.00"));
    EXPECT_EQ(copyText(*p, "lNewSolde"), QStringLiteral("Nouveau solde au ") + dayText(3, 10) + QStringLiteral(" à 10:00:00"));
    // 1 000.00 - 35 000.00
    EXPECT_EQ(copyText(*p, "lNewSoldeMt"), QStringLiteral("-34 000.00"));
    // Goes through the whole list, so an element left out of the checks above still has to match
    // in both copies.
    for (const QString &name : CopyElements)
        EXPECT_EQ(p->texts(name), p->texts(name + QStringLiteral("_1"))) << name.toStdString();
    // The second copy lies in the lower half of the page, under the cut line.
    const rpt::Page &page = p->pages[0];
    // Checks the layout from top to bottom: first copy, cut line, second copy. The last line of
    // the second copy must end above 1123 - 38 = 1085.
    EXPECT_LT(page.find(QStringLiteral("lNoVCR"))->rect.bottom(), page.find(QStringLiteral("CutLine"))->rect.top());
    EXPECT_GT(page.find(QStringLiteral("lNoVCR_1"))->rect.top(), page.find(QStringLiteral("CutLine"))->rect.bottom());
    EXPECT_LT(page.find(QStringLiteral("lNewSoldeMt_1"))->rect.bottom(), 1123 - 38);

    // Read back from paper.
    const QString pdf = folder.path() + "/recu.pdf";
    ASSERT_TRUE(rpt::exportPdf(*p, pdf));
    const QString text = pdfText(pdf);
    // Each text must be found twice, once per copy. The patterns accept one or more spaces between
    // label and value, since the gap in the extracted text depends on where the boxes lie.
    EXPECT_EQ(text.count(QRegularExpression("R E C U +DE VERSEMENT N° : +11")), 2) << text.toStdString();
    EXPECT_EQ(text.count("Trente Cinq Mille Dinars"), 2);
    EXPECT_EQ(text.count(QRegularExpression("Reçu du client : +ALPHA TRANSPORT")), 2);
    EXPECT_EQ(text.count(QRegularExpression("Ancien solde +1 000.00")), 2);
    EXPECT_EQ(text.count(QRegularExpression("à 10:00:00 +-34 000.00")), 2);
    pdfShot(pdf, "payment_receipt");
}

// The old balance stops before the payment's second, and the new balance runs to the end of that
// second. An invoice of 11:30:00 therefore counts in the new balance alone, and one of 11:30:01
// counts in neither.
TEST_F(PaymentPrints, ChequeReceiptCountsWhatIsRecordedAtTheSameSecondInTheNewBalanceOnly)
{
    partner('C', 2, "BETA");
    // Same day: 595.00 before, 200.00 at the payment's second, 1 000.00 one second after.
    invoice('C', 1, 2, day(4, 4), QTime(9, 0), "500", "95");
    invoice('C', 2, 2, day(4, 4), QTime(11, 30, 0), "200");
    invoice('C', 3, 2, day(4, 4), QTime(11, 30, 1), "1000");
    customerPayment(22, 2, day(4, 4), "300.00", -1, "CHQ N° 123456", true, QTime(11, 30, 0));
    const auto p = receipt(22, QStringLiteral("BETA"));
    EXPECT_EQ(copyText(*p, "lMode"), QStringLiteral("CHEQUE"));
    EXPECT_EQ(copyText(*p, "lBanque"), QStringLiteral("BEA"));
    EXPECT_EQ(copyText(*p, "lNoChq"), QStringLiteral("123456"));
    EXPECT_EQ(copyText(*p, "lLettre"), QStringLiteral("Trois Cent Dinars"));
    EXPECT_EQ(copyText(*p, "lOldSolde"), QStringLiteral("595.00"));
    // 595.00 + 200.00 - 300.00
    EXPECT_EQ(copyText(*p, "lNewSoldeMt"), QStringLiteral("495.00"));

    // An empty name prints an empty box; the balances still come from the customer.
    const auto unnamed = receipt(22, QString());
    EXPECT_EQ(copyText(*unnamed, "lClient"), QString());
    EXPECT_EQ(copyText(*unnamed, "lNewSoldeMt"), QStringLiteral("495.00"));

    // The longest texts the payment holds stay inside their boxes on paper.
    Query(db(), "UPDATE FVCR SET MONTANT=987654321.99, NO_CHQ='12345678901234567890', BNQ='BANQUE EXTERIEURE "
                "D''ALGERIE AGENCE CENTRALE DE BAB EZZOUAR' WHERE ID_VCR=22").exec();
    db().commit();
    // receipt() reads the updated row, so the amount, cheque number and bank are the long ones,
    // and the long name is passed in beside them.
    const auto wide = receipt(22, QStringLiteral("ETABLISSEMENT DE TRANSPORT ET DE DISTRIBUTION DES PRODUITS"));
    const QString pdf = folder.path() + "/recu_cheque.pdf";
    ASSERT_TRUE(rpt::exportPdf(*wide, pdf));
    const QString text = pdfText(pdf);
    // Only the start of the amount in words is searched, so the rest may run on to another line of
    // the box. The 20 digits of the cheque number must come out whole.
    EXPECT_EQ(text.count("Neuf Cent Quatre Vingt Sept Millions"), 2) << text.toStdString();
    EXPECT_EQ(text.count("12345678901234567890"), 2);
    pdfShot(pdf, "payment_receipt_cheque");
}

// Both payments sit on either side of one midnight. This shows that the balances are cut by day
// and time together, and that adding one second at 23:59:59 has to carry over to the next day.
TEST_F(PaymentPrints, ReceiptBalancesAtTheEdgesOfTheDay)
{
    partner('C', 3, "GAMMA", "100.00");
    invoice('C', 1, 3, day(5, 5), QTime(8, 0), "1000");
    invoice('C', 2, 3, day(5, 6), QTime(12, 0), "2000");
    // In the day's last second: one second later is the next day.
    customerPayment(31, 3, day(5, 5), "400.00", -1, "VERS. ESPECE", false, QTime(23, 59, 59));
    // At midnight: nothing of its own day is before it.
    customerPayment(32, 3, day(5, 6), "50.00", -1, "VERS. ESPECE", false, QTime(0, 0, 0));
    const auto late = receipt(31, QStringLiteral("GAMMA"));
    EXPECT_EQ(copyText(*late, "lOldSolde"), QStringLiteral("1 100.00"));     // 100 + 1 000
    EXPECT_EQ(copyText(*late, "lNewSoldeMt"), QStringLiteral("700.00"));     // - 400
    EXPECT_EQ(copyText(*late, "lNewSolde"), "Nouveau solde au " + dayText(5, 5) + " à 23:59:59");
    // The old balance already holds the payment made one second earlier: 100 + 1 000 - 400 = 700.
    // The new one takes off 50 and gives 650.
    const auto midnight = receipt(32, QStringLiteral("GAMMA"));
    EXPECT_EQ(copyText(*midnight, "lOldSolde"), QStringLiteral("700.00"));
    EXPECT_EQ(copyText(*midnight, "lNewSoldeMt"), QStringLiteral("650.00"));  // the 2 000.00 of noon is later
}

// The number in lNo is the rank of the payment among those read, not among those printed. Payment
// 12 of 0.00 takes number 2 without a line, so the printed numbers are 1 and 3. Payments 14 and 15
// lie outside the period and 21 belongs to another customer, so none of these takes a number.
TEST_F(PaymentPrints, CustomerListingNumbersEveryPaymentReadAndSkipsZeroAmounts)
{
    partner('C', 1, "ALPHA TRANSPORT");
    partner('C', 2, "BETA");
    customerPayment(11, 1, day(3, 1), "100.00", -1, "PREMIER JOUR");
    customerPayment(12, 1, day(3, 15), "0.00", -1, "ANNULE");
    customerPayment(13, 1, day(3, 31), "50.00", 7, "FACTURE 000007", true);
    customerPayment(14, 1, day(2, 28), "999.00", -1, "AVANT");
    customerPayment(15, 1, day(4, 1), "777.00", -1, "APRES");
    customerPayment(21, 2, day(3, 10), "88.00", -1, "AUTRE CLIENT");
    const auto p = listing("C", 1, QStringLiteral("ALPHA TRANSPORT"), day(3, 1), day(3, 31));
    ASSERT_EQ(p->pageCount(), 1);
    EXPECT_EQ(p->title, QStringLiteral("Listing des versements"));
    EXPECT_EQ(p->texts("lblStatut"), QStringList{"SARL STATION DES ROSES"});
    EXPECT_EQ(p->texts("lTitre"), QStringList{"Listing des Versements Clients"});
    EXPECT_EQ(p->texts("lPeriode"), QStringList{"Période du " + dayText(3, 1) + "  au " + dayText(3, 31)});
    EXPECT_EQ(p->texts("lClFr"), QStringList{"Versements de : ALPHA TRANSPORT"});
    // The zero payment is read (and counted) but not printed; both ends of the period are in.
    EXPECT_EQ(p->texts("lNo"), (QStringList{"1", "3"}));
    EXPECT_EQ(p->texts("qrDate"), (QStringList{dayText(3, 1), dayText(3, 31)}));
    EXPECT_EQ(p->texts("qrLibelle"), (QStringList{"PREMIER JOUR", "FACTURE 000007"}));
    EXPECT_EQ(p->texts("qrMontant"), (QStringList{"100.00", "50.00"}));
    // Total of the printed lines: 100.00 + 50.00. The 999.00, 777.00 and 88.00 would show here if
    // the period or customer filter let them through.
    EXPECT_EQ(p->texts("qrTotal"), QStringList{"150.00"});
    EXPECT_EQ(p->texts("SysPgNumber"), QStringList{"1"});

    // No customer chosen: no partner line, no payment, one page with a total of 0.00.
    const auto none = listing("C", -1, QString(), day(3, 1), day(3, 31));
    ASSERT_EQ(none->pageCount(), 1);
    // Joining the texts accepts both an element that is absent and one that is printed empty.
    EXPECT_EQ(none->texts("lClFr").join(QString()), QString());
    EXPECT_TRUE(none->texts("qrMontant").isEmpty());
    EXPECT_EQ(none->texts("qrTotal"), QStringList{"0.00"});
    EXPECT_EQ(none->texts("lTitre"), QStringList{"Listing des Versements Clients"});
}

// The title and partner line change with the kind: "Versements à" for a supplier, "Versements de"
// for a customer. The test also checks that the manual filter acts on the rows and the total but
// not on the numbering.
TEST_F(PaymentPrints, SupplierListingAndManualOnlyTotalsWhatPrints)
{
    partner('F', 1, "NAFTAL");
    // This payment carries an invoice reference, which makes it not manual. For suppliers the
    // reference is a text, empty when there is none; for customers it is a number, -1 when there
    // is none.
    supplierPayment(11, 1, day(3, 1), "1000.00", "H000020", "FACTURE 000020");
    supplierPayment(12, 1, day(3, 20), "250.75", "", "VERS. ESPECE");
    supplierPayment(13, 1, day(3, 21), "0.00", "", "RIEN");
    const auto p = listing("F", 1, QStringLiteral("NAFTAL"), day(3, 1), day(3, 31));
    EXPECT_EQ(p->texts("lTitre"), QStringList{"Listing des Versements aux Fournisseurs"});
    EXPECT_EQ(p->texts("lClFr"), QStringList{"Versements à : NAFTAL"});
    EXPECT_EQ(p->texts("lNo"), (QStringList{"1", "2"}));
    EXPECT_EQ(p->texts("qrMontant"), (QStringList{"1 000.00", "250.75"}));
    EXPECT_EQ(p->texts("qrTotal"), QStringList{"1 250.75"});

    // Manual payments only: the invoice's payment is left out of the rows and of the total.
    const auto manual = listing("F", 1, QStringLiteral("NAFTAL"), day(3, 1), day(3, 31), true);
    // The payment left out still uses up number 1, so the one that remains prints as 2.
    EXPECT_EQ(manual->texts("lNo"), QStringList{"2"});
    EXPECT_EQ(manual->texts("qrTotal"), QStringList{"250.75"});
    partner('C', 5, "DELTA");
    customerPayment(51, 5, day(3, 2), "10.00", 9, "FACTURE 000009");
    customerPayment(52, 5, day(3, 3), "20.00");
    const auto customerManual = listing("C", 5, QStringLiteral("DELTA"), day(3, 1), day(3, 31), true);
    // Same rule on the customer side: payment 51 is tied to invoice 9 and is skipped, but it is
    // counted, so 52 prints as 2.
    EXPECT_EQ(customerManual->texts("lNo"), QStringList{"2"});
    EXPECT_EQ(customerManual->texts("qrTotal"), QStringList{"20.00"});
}

// The title and page number repeat on both pages, the line numbers run on to 60, and the total
// prints once for the whole listing rather than once per page.
TEST_F(PaymentPrints, ManyPaymentsRunOverPagesWithTheirTotalOnPaper)
{
    partner('F', 1, "NAFTAL DISTRICT CARBURANTS");
    // 60 payments of 12.50: 750.00.
    for (int i = 0; i < 60; ++i)
        supplierPayment(100 + i, 1, day(6, 1 + i % 30), "12.50", "", "VERSEMENT ESPECES");
    const auto p = listing("F", 1, QStringLiteral("NAFTAL DISTRICT CARBURANTS"), day(6, 1), day(6, 30));
    ASSERT_EQ(p->pageCount(), 2);
    EXPECT_EQ(p->texts("lTitre").size(), 2);
    EXPECT_EQ(p->texts("SysPgNumber"), (QStringList{"1", "2"}));
    EXPECT_EQ(p->texts("lNo").last(), QStringLiteral("60"));
    EXPECT_EQ(p->texts("qrTotal"), QStringList{"750.00"});
    const QString pdf = folder.path() + "/listing.pdf";
    ASSERT_TRUE(rpt::exportPdf(*p, pdf));
    const QString text = pdfText(pdf);
    EXPECT_EQ(text.count("Listing des Versements aux Fournisseurs"), 2);
    EXPECT_TRUE(text.contains(QRegularExpression("No +Date +Observations +Montant")));
    // The first line is payment 100, dated 1 June because i = 0 gives day 1 + 0 % 30. The date is
    // escaped so that its characters are matched literally in the pattern.
    EXPECT_TRUE(text.contains(QRegularExpression("1 +" + QRegularExpression::escape(dayText(6, 1)) + " +VERSEMENT ESPECES +12.50")));
    EXPECT_TRUE(text.contains(QRegularExpression("Total : +750.00")));
    pdfShot(pdf, "payments_listing");
}

// Goes through the real window: the menu action must hand the receipt the payment on screen and
// the customer name shown in lNom. Payment 12 is opened and 11 lies before it, so its old balance
// is already below zero.
TEST_F(PaymentPrints, PaymentWindowPrintsTheReceiptOfThePaymentLastRead)
{
    partner('C', 1, "ALPHA TRANSPORT", "1000.00");
    customerPayment(11, 1, day(3, 10), "1500.00");
    customerPayment(12, 1, day(5, 20), "250.50", -1, "CHQ N° 77", true);
    TfrmVCR card;
    // The customer and payment are set before show(), and the events are processed afterwards so
    // the window is ready when its menu action is tested.
    card.IdClient = 1;
    card.IdVcr = 12;
    card.lNom->setText(QStringLiteral("ALPHA TRANSPORT"));
    card.show();
    QApplication::processEvents();
    ASSERT_TRUE(card.mnPrintRecu->isEnabled());
    // One check serves both prints below, so the receipt printed during an entry must match the
    // one printed before it.
    const auto check = [](TfrmPreview &f, const rpt::PreparedReport &p) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Reçu - 1 page"));
        EXPECT_EQ(p.texts("lNoVCR"), QStringList{"12"});
        EXPECT_EQ(p.texts("lClient_1"), QStringList{"ALPHA TRANSPORT"});
        EXPECT_EQ(p.texts("lMode"), QStringList{"CHEQUE"});
        EXPECT_EQ(p.texts("lOldSolde"), QStringList{"-500.00"});      // 1 000.00 - 1 500.00
        EXPECT_EQ(p.texts("lNewSoldeMt"), QStringList{"-750.50"});    // - 250.50
    };
    bool seen = false;
    expectPreview(seen, check);
    card.mnPrintRecu->trigger();
    EXPECT_TRUE(seen);
    // During an entry, the row last read.
    card.btnAdd->click();
    // Must be reset, or the first preview would make the second EXPECT_TRUE pass even if nothing
    // opened.
    seen = false;
    expectPreview(seen, check);
    card.mnPrintRecu->trigger();
    EXPECT_TRUE(seen);
    // Leaves the entry without recording it before the rest of the test goes on.
    card.btnCancel->click();

    // A customer without payments: no receipt of nothing, no message.
    TfrmVCR empty;
    empty.IdClient = 9;
    empty.show();
    QApplication::processEvents();
    // Clears the record of earlier dialogs, so whatever the history holds afterwards comes from
    // the print command below.
    Modal::clearHistory();
    empty.mnPrintRecu->trigger();
    EXPECT_TRUE(Modal::history().isEmpty());
    // No queued answer is left over, which confirms that both previews expected above were really
    // shown.
    EXPECT_EQ(Modal::pendingAnswers(), 0);
}

// Follows the list window from no customer, where printing is disabled, to a loaded customer,
// where the button opens a menu with both prints. Payment 13 of 1 July falls outside the chosen
// period and must affect neither the listing nor the current row.
TEST_F(PaymentPrints, CustomerListPrintsItsListingAndReceiptFromItsPrintMenu)
{
    partner('C', 1, "ALPHA TRANSPORT");
    customerPayment(11, 1, day(3, 10), "1500.00");
    customerPayment(12, 1, day(5, 20), "250.50");
    customerPayment(13, 1, day(7, 1), "4000.00");
    auto list = std::make_unique<TfrmListVCR>();
    list->show();
    QApplication::processEvents();
    // No customer: nothing to print.
    EXPECT_FALSE(list->btnPrint->isEnabled());
    EXPECT_FALSE(list->mnPrintListVrs->isEnabled());
    EXPECT_FALSE(list->mnPrintList->isEnabled());
    // Calls the handler directly, because triggering a disabled action does nothing in Qt. The
    // handler itself must also stop when no customer is chosen.
    list->mnPrintListClick();
    EXPECT_TRUE(Modal::history().isEmpty());

    list->IdClient = 1;
    list->lNom->setText(QStringLiteral("ALPHA TRANSPORT"));
    list->edDateD->setDate(day(3, 1));
    list->edDateF->setDate(day(6, 30));
    // Setting IdClient, the name and the dates by hand is followed by an explicit reload, after
    // which the print commands are expected to be enabled.
    list->ReloadPaymentList();
    ASSERT_TRUE(list->btnPrint->isEnabled());
    ASSERT_TRUE(list->mnPrintListVrs->isEnabled());
    // The button pops up the print menu: the receipt and the listing.
    list->btnPrint->click();
    QApplication::processEvents();
    ASSERT_NE(list->PopMnPrint, nullptr);
    EXPECT_TRUE(list->PopMnPrint->isVisible());
    QStringList items;
    for (QAction *a : list->PopMnPrint->actions())
        items << a->text();
    // The texts are compared as a whole list, so an item added, renamed or moved in the menu makes
    // this fail.
    EXPECT_EQ(items, (QStringList{"Reçu de versement", "Listing des versements"}));
    list->PopMnPrint->close();

    bool seen = false;
    // The listing takes its period from the window's two date boxes and its name from lNom. The
    // total is 1 500.00 + 250.50 = 1 750.50, without the 4 000.00 of July.
    expectPreview(seen, [&](TfrmPreview &f, const rpt::PreparedReport &p) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Listing des versements - 1 page"));
        EXPECT_EQ(p.texts("lClFr"), QStringList{"Versements de : ALPHA TRANSPORT"});
        EXPECT_EQ(p.texts("lPeriode"), QStringList{"Période du " + dayText(3, 1) + "  au " + dayText(6, 30)});
        EXPECT_EQ(p.texts("qrMontant"), (QStringList{"1 500.00", "250.50"}));
        EXPECT_EQ(p.texts("qrTotal"), QStringList{"1 750.50"});
    });
    list->mnPrintList->trigger();
    EXPECT_TRUE(seen);

    // The receipt item prints the list's current payment (newest first: 12).
    seen = false;
    // Payment 12 is the newest within the period. If 13 had been loaded, the receipt would show
    // number 13 and 4 000.00.
    expectPreview(seen, [&](TfrmPreview &, const rpt::PreparedReport &p) {
        EXPECT_EQ(p.texts("lNoVCR"), QStringList{"12"});
        EXPECT_EQ(p.texts("lMontant_1"), QStringList{"250.50"});
    });
    list->mnPrintRecu->trigger();
    EXPECT_TRUE(seen);
}

// The supplier list offers a single print, so its button opens the listing directly and PopMnPrint
// stays null. The button and the menu action must lead to the same report.
TEST_F(PaymentPrints, SupplierListPrintsTheListingFromItsButtonAndItsMenu)
{
    partner('F', 1, "NAFTAL");
    supplierPayment(11, 1, day(3, 1), "1000.00", "H000020", "FACTURE 000020");
    supplierPayment(12, 1, day(3, 20), "250.75");
    auto list = std::make_unique<TfrmListVFR>();
    list->show();
    QApplication::processEvents();
    EXPECT_FALSE(list->btnPrint->isEnabled());
    list->IdFour = 1;
    list->lNom->setText(QStringLiteral("NAFTAL"));
    list->LoadPayments();
    EXPECT_EQ(list->PopMnPrint, nullptr);
    // First pass uses the button, second the menu action. `seen` is declared inside the loop, so
    // each pass has to open its own preview.
    for (int i = 0; i < 2; ++i) {
        bool seen = false;
        expectPreview(seen, [&](TfrmPreview &, const rpt::PreparedReport &p) {
            EXPECT_EQ(p.texts("lTitre"), QStringList{"Listing des Versements aux Fournisseurs"});
            EXPECT_EQ(p.texts("lClFr"), QStringList{"Versements à : NAFTAL"});
            // The test sets no dates, so this is the window's own starting period: the full year
            // from 1 January to 31 December.
            EXPECT_EQ(p.texts("lPeriode"), QStringList{"Période du " + dayText(1, 1) + "  au " + dayText(12, 31)});
            // 1 000.00 + 250.75: the payment tied to an invoice is included, so the list window
            // does not ask for manual payments only.
            EXPECT_EQ(p.texts("qrTotal"), QStringList{"1 250.75"});
        });
        if (i == 0)
            list->btnPrint->click();
        else
            list->mnPrintListVrs->trigger();
        EXPECT_TRUE(seen) << i;
    }
}
