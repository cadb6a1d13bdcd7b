// The invoice listing over the caller's own rows: amounts per invoice and their totals,
// MT_TH counted in the row and grand totals, a missing customer, the period line, an
// empty list, a purchase list naming its suppliers, many rows over pages with the
// caller's row kept, and the PDF read back.
#include "DocPrintTestSupport.h"

#include "kernel/Format.h"
#include "platform/report/ReportPainter.h"
#include "reports/frmRptListFact.h"

using namespace reports_test;

namespace {

// Prints a listing from a row set that the test opens itself, so the query decides which rows
// appear and in what order. window() hands the rows, title, kind and period to the form, and
// Prepare() then walks the rows to build the pages. A row's total is HT less discount plus tax and
// stamp, plus MT_TH when the query supplies that column. The form receives a pointer to the rows,
// which therefore have to stay alive until printing is done.
class RptListFactTest : public DocPrintTest {
protected:
    // Three invoices, the third of a customer that is gone; the caller's query adds MT_TH
    // (0.50 on each row) and sorts by number, newest first.
    //   000003: HT 1 000.00  remise 10.00  TVA 190.00  timbre 12.00  -> 1 192.50
    //   000002: HT    99.99  remise  0.00  TVA  18.99  timbre  0.00  ->   119.48
    //   000001: HT   500.00  remise  0.00  TVA  45.00  timbre  5.00  ->   550.50
    //   totals: 1 599.99, 10.00, 253.99, 17.00; grand total 1 862.48 (with 1.50 of MT_TH)
    void invoices()
    {
        // Only customer 7 is created; invoice 3 refers to 55, which gives the listing a customer
        // it cannot name.
        customer();
        run({"INSERT INTO FENT (ID_FACT, NOFACT, DFACT, ID_CLIENT, MP, AVOIR, MTHT, MTTVA, MTTMB, MTREMISE) "
             "VALUES (1, '000001', '2026-03-01', 7, 0, 1, 500, 45, 5, 0)",
             "INSERT INTO FENT (ID_FACT, NOFACT, DFACT, ID_CLIENT, MP, AVOIR, MTHT, MTTVA, MTTMB, MTREMISE) "
             "VALUES (2, '000002', '2026-03-02', 7, 2, 1, 99.99, 18.99, 0, 0)",
             "INSERT INTO FENT (ID_FACT, NOFACT, DFACT, ID_CLIENT, MP, AVOIR, MTHT, MTTVA, MTTMB, MTREMISE) "
             "VALUES (3, '000003', '2026-03-03', 55, 0, 1, 1000, 190, 12, 10)"});
    }
    static DataSet salesList()
    {
        // MT_TH is not read from FENT but added by the query as a constant. NOFACT is padded with
        // zeros to six digits, so sorting it as text also sorts it by number.
        return Query(DM->db(), QStringLiteral("SELECT ID_FACT, NOFACT, DFACT, MTHT, MTTVA, MTREMISE, MTTMB, ID_CLIENT, "
                                              "CAST(0.5 AS NUMERIC(15,2)) AS MT_TH FROM FENT ORDER BY NOFACT DESC"))
            .open();
    }
    static std::unique_ptr<TfrmRptListFact> window(DataSet *rows, const QString &title, DocumentKind kind)
    {
        // The period is fixed to March 2026 for each test; one that needs no period clears
        // FirstDay afterwards, before Prepare().
        auto w = std::make_unique<TfrmRptListFact>();
        w->InvoiceData = rows;
        w->lTitle->caption = title;
        w->Kind = kind;
        w->FirstDay = QDate(2026, 3, 1);
        w->LastDay = QDate(2026, 3, 31);
        w->PeriodText = PeriodLine(w->FirstDay, w->LastDay);
        return w;
    }
};

} // namespace

TEST_F(RptListFactTest, SalesListing)
{
    invoices();
    CompanyHeader.STATUT = QStringLiteral("STATION DES ROSES");
    // Declared before the window, so it is destroyed after it.
    DataSet rows = salesList();
    auto w = window(&rows, QStringLiteral("Listing des Ventes"), DocumentKind::SalesInvoice);
    auto p = w->RptListFact->Prepare();
    ASSERT_EQ(p->pageCount(), 1);
    // The report's own title is fixed and differs from the heading on the page, which is the
    // caption set by the caller.
    EXPECT_EQ(p->title, QStringLiteral("Listing des Factures"));
    EXPECT_EQ(p->texts("lStatut"), QStringList{"STATION DES ROSES"});
    EXPECT_EQ(p->texts("lTitle"), QStringList{"Listing des Ventes"});
    EXPECT_EQ(p->texts("lblMois"), QStringList{"Période du 01/03/2026  au 31/03/2026"});
    EXPECT_TRUE(p->texts("lDateEch").isEmpty());
    // allTexts() is a list and contains() compares whole entries, so the blank after "Date "
    // counts.
    for (const char *h : {"No Fact.", "Date ", "Client", "Total H.T", "Remise", "Taxes", "Timbre", "Total TTC"})
        EXPECT_TRUE(p->allTexts().contains(QString::fromUtf8(h))) << h;
    // The caller's order; a customer that is gone prints "??????".
    EXPECT_EQ(p->texts("dbNoFact"), (QStringList{"000003", "000002", "000001"}));
    EXPECT_EQ(p->texts("dbDate"), (QStringList{"03/03/2026", "02/03/2026", "01/03/2026"}));
    EXPECT_EQ(p->texts("dbClient"), (QStringList{"??????", "SARL AMINE TRANSPORT", "SARL AMINE TRANSPORT"}));
    EXPECT_EQ(p->texts("dbHT"), (QStringList{"1 000.00", "99.99", "500.00"}));
    EXPECT_EQ(p->texts("dbRemise"), (QStringList{"10.00", "0.00", "0.00"}));
    EXPECT_EQ(p->texts("dbTVA"), (QStringList{"190.00", "18.99", "45.00"}));
    EXPECT_EQ(p->texts("dbTimbre"), (QStringList{"12.00", "0.00", "5.00"}));
    // First row: 1 000.00 - 10.00 + 190.00 + 12.00 + 0.50 = 1 192.50. The 0.50 has no column of
    // its own and shows only in this total.
    EXPECT_EQ(p->texts("dbTTC"), (QStringList{"1 192.50", "119.48", "550.50"}));
    EXPECT_EQ(p->texts("lTotal"), QStringList{"TOTAL : "});
    EXPECT_EQ(p->texts("sHT"), QStringList{"1 599.99"});
    EXPECT_EQ(p->texts("sRemise"), QStringList{"10.00"});
    EXPECT_EQ(p->texts("sTVA"), QStringList{"253.99"});
    EXPECT_EQ(p->texts("sTimbre"), QStringList{"17.00"});
    // 1 599.99 - 10.00 + 253.99 + 17.00 + 1.50 = 1 862.48, which is also the sum of the three row
    // totals.
    EXPECT_EQ(p->texts("sTTC"), QStringList{"1 862.48"});
    EXPECT_EQ(p->texts("SysPgNumber").size(), 1);
}

TEST_F(RptListFactTest, FilteredListWithoutPeriodOrMtTh)
{
    invoices();
    // The caller's filter holds; without MT_TH the totals leave it out.
    DataSet rows = Query(DM->db(), QStringLiteral("SELECT ID_FACT, NOFACT, DFACT, MTHT, MTTVA, MTREMISE, MTTMB, ID_CLIENT "
                                                  "FROM FENT ORDER BY NOFACT"))
                       .open();
    // Drops invoice 3, whose customer is 55. The filter is set on the open rows, and printing must
    // neither lift it nor count the hidden row in the totals.
    rows.setFilter([](const RowRef &r) { return r.field(QStringLiteral("ID_CLIENT")).asInteger() == 7; });
    auto w = window(&rows, QStringLiteral("Listing des Ventes"), DocumentKind::SalesInvoice);
    // PeriodText is still filled by window(); an invalid first day is enough to keep the period
    // line off the page.
    w->FirstDay = QDate();
    auto p = w->RptListFact->Prepare();
    EXPECT_TRUE(p->texts("lblMois").isEmpty());
    EXPECT_EQ(p->texts("dbNoFact"), (QStringList{"000001", "000002"}));
    // 500 + 45 + 5 = 550.00 and 99.99 + 18.99 = 118.98, each 0.50 less than in the full listing.
    EXPECT_EQ(p->texts("dbTTC"), (QStringList{"550.00", "118.98"}));
    EXPECT_EQ(p->texts("sTTC"), QStringList{"668.98"});

    // An empty list: one page, the heading and zero totals.
    DataSet none = Query(DM->db(), QStringLiteral("SELECT ID_FACT, NOFACT, DFACT, MTHT, MTTVA, MTREMISE, MTTMB, ID_CLIENT "
                                                  "FROM FENT WHERE ID_FACT < 0"))
                       .open();
    // No identifier is below zero, so the query returns the columns but no rows.
    auto empty = window(&none, QStringLiteral("Listing des Ventes"), DocumentKind::SalesInvoice);
    auto e = empty->RptListFact->Prepare();
    ASSERT_EQ(e->pageCount(), 1);
    EXPECT_EQ(e->texts("lTitle"), QStringList{"Listing des Ventes"});
    EXPECT_TRUE(e->texts("dbNoFact").isEmpty());
    // With nothing to add up, the totals still print, as 0.00 and not as blanks.
    for (const char *s : {"sHT", "sRemise", "sTVA", "sTimbre", "sTTC"})
        EXPECT_EQ(e->texts(s), QStringList{"0.00"}) << s;
}

TEST_F(RptListFactTest, PurchaseListingNamesItsSuppliers)
{
    // Supplier 3 exists and supplier 9 does not; the LEFT JOIN below keeps the second invoice,
    // with a null NOM.
    run({"INSERT INTO FFR (ID_FOUR, NOM) VALUES (3, 'NAFTAL DISTRIBUTION')",
         "INSERT INTO FENT_H (ID_FACT, NOFACT, DFACT, ID_FOUR, MP, AVOIR, IS_CARB, MTHT, MTTVA, MTTMB, MTREMISE) "
         "VALUES (5, '000010', '2026-03-04', 3, 0, 1, 0, 2000, 380, 0, 0)",
         "INSERT INTO FENT_H (ID_FACT, NOFACT, DFACT, ID_FOUR, MP, AVOIR, IS_CARB, MTHT, MTTVA, MTTMB, MTREMISE) "
         "VALUES (6, '000020', '2026-03-05', 9, 0, 1, 0, 100, 0, 1, 0)"});
    DataSet rows = Query(DM->db(), QStringLiteral("SELECT A.ID_FACT, A.NOFACT, A.DFACT, A.MTHT, A.MTTVA, A.MTREMISE, A.MTTMB, "
                                                  "A.ID_FOUR, B.NOM FROM FENT_H A LEFT JOIN FFR B ON A.ID_FOUR=B.ID_FOUR "
                                                  "ORDER BY A.NOFACT"))
                       .open();
    // With this kind the names are those of suppliers, and the rows carry ID_FOUR instead of
    // ID_CLIENT.
    auto w = window(&rows, QStringLiteral("Listing des Achats"), DocumentKind::Purchase);
    auto p = w->RptListFact->Prepare();
    EXPECT_EQ(p->texts("lTitle"), QStringList{"Listing des Achats"});
    EXPECT_EQ(p->texts("dbClient"), (QStringList{"NAFTAL DISTRIBUTION", "??????"}));
    // 2 000 + 380 = 2 380.00, and 100 + 1 of stamp = 101.00.
    EXPECT_EQ(p->texts("dbTTC"), (QStringList{"2 380.00", "101.00"}));
    EXPECT_EQ(p->texts("sTTC"), QStringList{"2 481.00"});
    EXPECT_TRUE(Modal::history().isEmpty());
}

TEST_F(RptListFactTest, ManyInvoicesOverPagesKeepTheCallersRow)
{
    customer();
    for (int n = 1; n <= 90; ++n) {
        Query q(DM->db(), QStringLiteral("INSERT INTO FENT (ID_FACT, NOFACT, DFACT, ID_CLIENT, MP, AVOIR, MTHT, MTTVA, MTTMB, "
                                         "MTREMISE) VALUES (:N, :NO, '2026-03-10', 7, 0, 1, 100.01, 19, 0, 0)"));
        q.setParam(QStringLiteral("N"), n);
        // Pads the number with zeros to six digits, so 7 becomes "000007" and the order by NOFACT
        // stays numeric.
        q.setParam(QStringLiteral("NO"), QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')));
        q.exec();
    }
    DM->db().commit();
    DataSet rows = salesList();
    // Puts the caller on a row in the middle, away from both ends, so that a listing that left the
    // rows at its first or last record would be noticed.
    rows.setRecNo(41);
    auto w = window(&rows, QStringLiteral("Listing des Ventes"), DocumentKind::SalesInvoice);
    auto p = w->RptListFact->Prepare();
    ASSERT_GE(p->pageCount(), 2);
    EXPECT_EQ(p->texts("dbNoFact").size(), 90);
    // The heading on every page, the totals once at the end.
    EXPECT_EQ(p->texts("lTitle").size(), p->pageCount());
    EXPECT_EQ(p->texts("SysPgNumber").size(), p->pageCount());
    // 90 x 100.01 = 9 000.90.
    EXPECT_EQ(p->pages.last().texts(QStringLiteral("sHT")), QStringList{"9 000.90"});
    // 90 x (100.01 + 19 + 0.50)
    EXPECT_EQ(p->texts("sTTC"), QStringList{"10 755.90"});
    // Printing has gone through all 90 rows and must bring the caller back to the one it was on.
    EXPECT_EQ(rows.recNo(), 41);

    const QString pdf = folder.file(QStringLiteral("listing.pdf"));
    ASSERT_TRUE(rpt::exportPdf(*p, pdf));
    const QString text = test::pdfText(pdf).simplified();
    // The period line has two blanks before "au" on the page, but only one here because
    // simplified() has collapsed them. "000090" is the newest invoice and opens the list.
    for (const char *s : {"Listing des Ventes", "Période du 01/03/2026 au 31/03/2026", "No Fact.", "Total TTC", "000090",
                          "SARL AMINE TRANSPORT", "TOTAL :", "10 755.90"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    test::pdfShot(pdf, QStringLiteral("listing"), 80);
}
