// The account statement prints on the page model: the rows of the statement built by its
// window with their number, date, label, amounts (empty for nothing) and balance, the
// headings and the closing balance; with detail the lines of each invoice under its row,
// fuel purchases in litres; what prints before any build.
#include "sales/StatementData.h"

#include "purchases/frmSitFour.h"
#include "documents/frmRptSitClient.h"
#include "documents/frmRptSitFour.h"
#include "sales/frmSitClient.h"

#include "platform/report/ReportPainter.h"
#include "ui/DataSetModel.h"

#include <QAction>
#include <QTemporaryDir>

using namespace test;

namespace {

class SitPrint : public StatementData {
protected:
    void SetUp() override
    {
        StatementData::SetUp();
        TfrmSitClient::CustomerTotals = {};
        TfrmSitFour::SupplierTotals = {};
        CompanyHeader.STATUT = QStringLiteral("STATION EL AMIR");
        exec("INSERT INTO T_CARB (ID_CARB, NO_ORD, ID_FAM, LIBELLE, QT_ST, P_HA, TVA, P_VENTE, ID_TYPE_CARB) VALUES (2, 1, 1, 'GASOIL', 0, 10, 19, 20, 1)");
        exec("INSERT INTO FART (ID_ART, DESIG) VALUES (2, 'HUILE MOTEUR 5L')");
        exec("INSERT INTO FART (ID_ART, DESIG) VALUES (9, 'FILTRE A AIR')");

        // A customer owing 100 before March; in March an invoice of two lines (gasoil and
        // oil) and a payment.
        customer(7, "SARL ALPHA", "100");
        sale(1, "000012", 7, day(3, 5), "10:00:00", "233.33", "0");
        line("FDET", 1, 1, 2, 0, "2.5", "33.33");
        line("FDET", 1, 2, 2, 1, "1.9", "150");
        customerPayment(1, 7, day(3, 6), "09:00:00", "200", "VERSEMENT ESPECE");

        // A supplier: a fuel purchase of 12.5 hl at 30 and an article purchase of 3 at 10.
        supplier(3, "NAFTAL");
        purchase(2, "000020", 3, day(3, 3), "09:00:00", "37530", "0");
        line("FDET_H", 2, 1, 2, 0, "12.5", "30");
        line("FDET_H", 2, 2, 9, 1, "3", "10");
        supplierPayment(1, 3, day(3, 4), "09:00:00", "30000", "CHEQUE 77");
    }
    void TearDown() override
    {
        CompanyHeader = {};
        StatementData::TearDown();
    }
    static void line(const char *table, int invoice, int num, int article, int kind, const char *qty, const char *price)
    {
        exec(QStringLiteral("INSERT INTO %1 (ID_FACT, NUM, ID_ART, TYPE_ART, QTE, P_UNIT, TVA, AVOIR, CTL) "
                            "VALUES (%2, %3, %4, %5, %6, %7, 0, 1, '1')")
                 .arg(QLatin1String(table)).arg(invoice).arg(num).arg(article).arg(kind)
                 .arg(QLatin1String(qty), QLatin1String(price)));
    }
    static std::shared_ptr<rpt::PreparedReport> print(QAction *item)
    {
        std::shared_ptr<rpt::PreparedReport> pages;
        Modal::answer(catchPreview(pages));
        item->trigger();
        EXPECT_TRUE(pages);
        return pages;
    }
    // Pictures of the pages, when asked for.
    static void pdfShot(const std::shared_ptr<rpt::PreparedReport> &p, const QString &name)
    {
        if (qEnvironmentVariableIsEmpty("TARVIK_SHOTS") || !p)
            return;
        QTemporaryDir dir;
        const QString file = dir.filePath(name + ".pdf");
        ASSERT_TRUE(rpt::exportPdf(*p, file));
        test::pdfShot(file, name);
    }
    // Invoice lines: ident | designation | quantity | unit price | total.
    static QStringList printedLines(const rpt::PreparedReport &p)
    {
        QStringList out;
        const QStringList id = p.texts("lIdent"), des = p.texts("lDesig"), q = p.texts("lQte"), pu = p.texts("lPUnit"),
                          t = p.texts("lTotal");
        for (int i = 0; i < id.size(); ++i)
            out << QStringList{id[i], des[i], q[i], pu[i], t[i]}.join(" | ");
        return out;
    }
    static const rpt::Item *itemOf(const rpt::PreparedReport &p, const QString &element, const QString &text)
    {
        for (const rpt::Page &page : p.pages)
            for (const rpt::Item &it : page.items)
                if (it.element == element && it.text == text)
                    return &it;
        return nullptr;
    }
};

TEST_F(SitPrint, CustomerStatementWithoutDetail)
{
    auto w = shownWindow<TfrmSitClient>();
    w->lClient->setText("SARL ALPHA");
    build(*w, 7, day(3, 1), day(3, 31));
    auto p = print(w->mnPrintSitClt);
    ASSERT_TRUE(p);
    pdfShot(p, "sitclient");
    EXPECT_EQ(p->title, "Situation par client");
    ASSERT_EQ(p->pageCount(), 1);
    EXPECT_EQ(p->texts("lblStatut"), QStringList{"STATION EL AMIR"});
    EXPECT_EQ(p->texts("lblTitre"), QStringList{"SITUATION PAR CLIENT"});
    EXPECT_EQ(p->texts("lblMois"), QStringList{"Période du 01/03/2026  au 31/03/2026"});
    EXPECT_EQ(p->texts("lblClient"), QStringList{"Client : 7 - SARL ALPHA"});
    // 100 + 233.33 - 200; a zero debit or credit prints empty.
    EXPECT_EQ(printedRows(*p), (QStringList{"1 |  | Situation au 28/02/2026 ... | 100.00 |  | 100.00",
                                            "2 | 05/03/2026 | FACTURE N° 000012 | 233.33 |  | 333.33",
                                            "3 | 06/03/2026 | VERSEMENT ESPECE |  | 200.00 | 133.33"}));
    EXPECT_EQ(p->texts("lSolde"), QStringList{"133.33"});
    EXPECT_TRUE(p->texts("lIdent").isEmpty());
    EXPECT_TRUE(p->texts("lhIdent").isEmpty());
    // The opening row's label is bold, the others regular; amounts regular.
    EXPECT_TRUE(itemOf(*p, "dbLibelle", "Situation au 28/02/2026 ...")->font.bold());
    EXPECT_FALSE(itemOf(*p, "dbLibelle", "FACTURE N° 000012")->font.bold());
    EXPECT_FALSE(itemOf(*p, "dbSolde", "333.33")->font.bold());
}

TEST_F(SitPrint, CustomerStatementWithTheInvoiceLines)
{
    auto w = shownWindow<TfrmSitClient>();
    build(*w, 7, day(3, 1), day(3, 31));
    auto p = print(w->mnPrintSitClt_D);
    ASSERT_TRUE(p);
    pdfShot(p, "sitclient_detail");
    // Quantities as sold, decimals included; totals to the nearest centime, not cut:
    // 2.5 x 33.33 = 83.325 -> 83.33, 1.9 x 150 = 285.
    EXPECT_EQ(printedLines(*p), (QStringList{"2 | GASOIL | 2.5 | 33.33 | 83.33", "2 | HUILE MOTEUR 5L | 1.9 | 150.00 | 285.00"}));
    // Headings and their strip under the invoice row only; the rule closing its lines.
    EXPECT_EQ(p->texts("lhIdent"), QStringList{"Ident."});
    EXPECT_EQ(p->texts("lhTotal"), QStringList{"T o t a l "});
    EXPECT_EQ(p->pages[0].findAll("LinesStrip").size(), 1);
    EXPECT_EQ(p->pages[0].findAll("LinesRule").size(), 1);
    EXPECT_TRUE(itemOf(*p, "dbSolde", "333.33")->font.bold());
    EXPECT_FALSE(itemOf(*p, "dbLibelle", "VERSEMENT ESPECE")->font.bold());
    // The invoice's lines print between its row and the payment's.
    const qreal invoiceRow = itemOf(*p, "dbLibelle", "FACTURE N° 000012")->rect.top();
    const qreal line = itemOf(*p, "lDesig", "GASOIL")->rect.top();
    const qreal paymentRow = itemOf(*p, "dbLibelle", "VERSEMENT ESPECE")->rect.top();
    EXPECT_LT(invoiceRow, line);
    EXPECT_LT(line, paymentRow);
}

TEST_F(SitPrint, EveryInvoiceOfALongStatementPrintsItsOwnLinesInTheirOrder)
{
    // 250 April invoices, each of one line whose quantity is the invoice's rank; the first
    // has two lines, stored second line first.
    QStringList expected;
    for (int i = 0; i < 250; ++i) {
        const QByteArray number = QByteArray::number(100 + i).rightJustified(6, '0');
        const QByteArray time = QTime(8, 0).addSecs(i).toString("HH:mm:ss").toLatin1();
        sale(100 + i, number.constData(), 7, day(4, 1), time.constData(), "1", "0");
        if (i == 0) {
            line("FDET", 100, 2, 9, 1, "2000", "1");
            line("FDET", 100, 1, 9, 1, "1000", "1");
            expected << "9 | FILTRE A AIR | 1000 | 1.00 | 1 000.00" << "9 | FILTRE A AIR | 2000 | 1.00 | 2 000.00";
        } else {
            line("FDET", 100 + i, 1, 9, 1, QByteArray::number(i + 1).constData(), "1");
            expected << QStringLiteral("9 | FILTRE A AIR | %1 | 1.00 | %1.00").arg(i + 1);
        }
    }
    auto w = shownWindow<TfrmSitClient>();
    build(*w, 7, day(4, 1), day(4, 30));
    auto p = print(w->mnPrintSitClt_D);
    ASSERT_TRUE(p);
    EXPECT_EQ(printedLines(*p), expected);
    // One heading strip per invoice row.
    EXPECT_EQ(p->texts("lhIdent").size(), 250);
}

TEST_F(SitPrint, AnInvoiceMovedOutOfThePeriodSinceTheBuildStillPrintsItsLines)
{
    sale(2, "000013", 7, day(3, 20), "10:00:00", "30", "0");
    line("FDET", 2, 1, 9, 1, "3", "10");
    auto w = shownWindow<TfrmSitClient>();
    build(*w, 7, day(3, 1), day(3, 31));
    // Another station moves the first invoice to April and the second to another customer.
    exec("UPDATE FENT SET DFACT='2026-04-02' WHERE ID_FACT=1");
    exec("UPDATE FENT SET ID_CLIENT=8 WHERE ID_FACT=2");
    auto p = print(w->mnPrintSitClt_D);
    ASSERT_TRUE(p);
    EXPECT_EQ(printedLines(*p), (QStringList{"2 | GASOIL | 2.5 | 33.33 | 83.33", "2 | HUILE MOTEUR 5L | 1.9 | 150.00 | 285.00",
                                             "9 | FILTRE A AIR | 3 | 10.00 | 30.00"}));
}

TEST_F(SitPrint, SupplierStatementWithFuelLinesInLitres)
{
    auto w = shownWindow<TfrmSitFour>();
    w->lFour->setText("NAFTAL");
    build(*w, 3, day(3, 1), day(3, 31));
    auto p = print(w->mnPrintSitFour_D);
    ASSERT_TRUE(p);
    pdfShot(p, "sitfour_detail");
    EXPECT_EQ(p->texts("lblTitre"), QStringList{"SITUATION FOURNISSEUR"});
    EXPECT_EQ(p->texts("lFour"), QStringList{"Four.: 3 - NAFTAL"});
    EXPECT_EQ(printedRows(*p), (QStringList{"1 | 03/03/2026 | FACTURE N° 000020 | 37 530.00 |  | 37 530.00",
                                            "2 | 04/03/2026 | CHEQUE 77 |  | 30 000.00 | 7 530.00"}));
    // 12.5 hl are 1 250 litres at 30; an article's quantity is its own.
    EXPECT_EQ(printedLines(*p), (QStringList{"2 | GASOIL | 1250 | 30.00 | 37 500.00", "9 | FILTRE A AIR | 3 | 10.00 | 30.00"}));
    EXPECT_EQ(p->texts("lSolde"), QStringList{"7 530.00"});
    // Underlined headings in every row with detail, the label bold.
    EXPECT_EQ(p->texts("lhIdent").size(), 2);
    EXPECT_TRUE(itemOf(*p, "lhIdent", "Ident.")->font.underline());
    EXPECT_TRUE(itemOf(*p, "dbLibelle", "CHEQUE 77")->font.bold());

    auto plain = print(w->mnPrintSitFour);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->texts("lIdent").isEmpty());
    EXPECT_TRUE(plain->texts("lhIdent").isEmpty());
    EXPECT_FALSE(itemOf(*plain, "dbLibelle", "CHEQUE 77")->font.bold());
}

TEST_F(SitPrint, BeforeAnyPartnerIsPickedTheWindowPrintsNothingAndSaysSo)
{
    // A supplier's statement was built; a customer window with no customer picked prints
    // neither that statement nor an empty one: it says there is nothing to print.
    auto four = shownWindow<TfrmSitFour>();
    build(*four, 3, day(3, 1), day(3, 31));
    auto w = shownWindow<TfrmSitClient>();
    w->DateDeb->setDate(day(3, 1));
    w->DateFin->setDate(day(3, 31));
    Modal::clearHistory();
    Modal::answer(pressButton("OK"));
    w->mnPrintSit1->trigger();
    EXPECT_EQ(Modal::pendingAnswers(), 0);  // no preview came after the message
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Rien à imprimer : choisissez d'abord le tiers de la situation !")});
}

TEST_F(SitPrint, EachWindowPrintsTheStatementItBuilt)
{
    // The customer's statement, then the supplier's: the customer window still prints its
    // own rows and balance, and the supplier window its own.
    auto w = shownWindow<TfrmSitClient>();
    w->lClient->setText("SARL ALPHA");
    build(*w, 7, day(3, 1), day(3, 31));
    auto four = shownWindow<TfrmSitFour>();
    four->lFour->setText("NAFTAL");
    build(*four, 3, day(3, 1), day(3, 31));
    EXPECT_TRUE(four->qSit->dataSet().locate(QStringLiteral("LIBELLE"), QStringLiteral("CHEQUE 77")));

    auto p = print(w->mnPrintSitClt);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->texts("lblClient"), QStringList{"Client : 7 - SARL ALPHA"});
    EXPECT_EQ(printedRows(*p), (QStringList{"1 |  | Situation au 28/02/2026 ... | 100.00 |  | 100.00",
                                            "2 | 05/03/2026 | FACTURE N° 000012 | 233.33 |  | 333.33",
                                            "3 | 06/03/2026 | VERSEMENT ESPECE |  | 200.00 | 133.33"}));
    EXPECT_EQ(p->texts("lSolde"), QStringList{"133.33"});
    auto detail = print(w->mnPrintSitClt_D);
    ASSERT_TRUE(detail);
    EXPECT_EQ(printedLines(*detail), (QStringList{"2 | GASOIL | 2.5 | 33.33 | 83.33", "2 | HUILE MOTEUR 5L | 1.9 | 150.00 | 285.00"}));

    auto f = print(four->mnPrintSitFour);
    ASSERT_TRUE(f);
    EXPECT_EQ(printedRows(*f), (QStringList{"1 | 03/03/2026 | FACTURE N° 000020 | 37 530.00 |  | 37 530.00",
                                            "2 | 04/03/2026 | CHEQUE 77 |  | 30 000.00 | 7 530.00"}));
}

} // namespace
