// The two sales invoice layouts over an invoice put in by hand: the company and customer
// blocks, the lines by kind (numbered or not, quantities as sold or to two decimals, amounts
// cut), subtotals, the total to pay in figures and words, credit notes, payment modes,
// a missing invoice, many lines over several pages, and the PDF read back.
#include "DocPrintTestSupport.h"

#include "kernel/Format.h"
#include "platform/report/ReportPainter.h"
#include "reports/frmRptFact.h"
#include "reports/frmRptFact_M2.h"

using namespace reports_test;

namespace {

// Writes invoices straight into the tables and prints them through both layouts, reading the
// prepared pages item by item. A test stores its rows, opens a window, sets InvoiceId and calls
// Prepare(), which returns the pages that the checks search by item name. The printed total is
// built from the amounts stored in FENT, while line amounts and subtotals are worked out from
// FDET, so the two sets of figures must be kept in step by hand. TfrmRptFact is layout 2 and
// TfrmRptFact_M2 is layout 1, whatever the suffix suggests.
class RptFactTest : public DocPrintTest {
protected:
    // Invoice 10, paid by cheque. Lines:
    //   1 Huile moteur 5L  2.75 x 333.33 = 916.6575 -> 916.65  at 19 %
    //   2 Filtre à huile   3    x 0.33   = 0.99               at 9 %
    //   3 text line
    //   4 Liquide de frein 1.5  x 10.99  = 16.485   -> 16.48   at 19 %
    //   5 subtotal: 916.6575 + 0.99 + 16.485 = 934.1325 -> 934.13
    //   6 (article 5, no text of its own) 1 x 100 = 100.00 at 19 %
    // 19 %: base 1 033.13, tax 196.2947 -> 196.29; 9 %: base 0.99, tax 0.0891 -> 0.08.
    // HT 1 034.12, TVA 196.37, stamp 2.00, total 1 232.49 (layout 1 leaves the stamp out).
    void invoice()
    {
        customer();
        run({"INSERT INTO FART (ID_ART, DESIG) VALUES (5, 'Graisse universelle')",
             "INSERT INTO FENT (ID_FACT, NOFACT, DFACT, ID_CLIENT, MP, BNQ, CHQ, AVOIR, MTHT, MTTVA, MTTMB, MTREMISE, NB) "
             "VALUES (10, '000012', '2026-03-05', 7, 1, 'BNA Oran', '4455667', 1, 1034.12, 196.37, 2, 0, 'Livré au dépôt')",
             "INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, AVOIR, CTL, TYPE_ART, DESIG) "
             "VALUES (10, 1, 1, 2.75, 333.33, 19, 1, '1', 1, '  Huile moteur 5L ')",
             "INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, AVOIR, CTL, TYPE_ART, DESIG) "
             "VALUES (10, 2, 2, 3, 0.33, 9, 1, '1', 1, 'Filtre à huile')",
             "INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, AVOIR, CTL, TYPE_ART, DESIG) "
             "VALUES (10, 3, 0, 0, 0, 0, 1, '2', 1, 'Livraison du 05/03 ')",
             "INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, AVOIR, CTL, TYPE_ART, DESIG) "
             "VALUES (10, 4, 3, 1.5, 10.99, 19, 1, '1', 1, 'Liquide de frein')",
             "INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, AVOIR, CTL, TYPE_ART, DESIG) "
             "VALUES (10, 5, 0, 0, 0, 0, 1, '5', 1, 'Sous-total')",
             "INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, AVOIR, CTL, TYPE_ART, DESIG) "
             "VALUES (10, 6, 5, 1, 100, 19, 1, '1', 1, '')"});
    }
    // Credit note 11 paid by "Versement": -1.5 x 1.33 = -1.995 -> -1.99 at 19 %, tax
    // -0.3781 -> -0.37; total -2.36.
    void creditNote()
    {
        // Quantity and stored amounts carry the minus sign themselves, next to AVOIR -1. Cutting
        // goes towards zero: -1.995 gives -1.99, where rounding down would give -2.00.
        customer();
        run({"INSERT INTO FENT (ID_FACT, NOFACT, DFACT, ID_CLIENT, MP, AVOIR, MTHT, MTTVA, MTTMB, MTREMISE, NB) "
             "VALUES (11, '000013', '2026-03-06', 7, 4, -1, -1.99, -0.37, 0, 0, '   ')",
             "INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, AVOIR, CTL, TYPE_ART, DESIG) "
             "VALUES (11, 1, 1, -1.5, 1.33, 19, -1, '1', 1, 'Retour huile')"});
    }
};

} // namespace

TEST_F(RptFactTest, Layout2PrintsTheInvoice)
{
    invoice();
    TfrmRptFact w;
    // The window only learns which invoice to print from InvoiceId, so it is set before Prepare().
    w.InvoiceId = 10;
    auto p = w.rptFact->Prepare();
    ASSERT_EQ(p->pageCount(), 1);
    EXPECT_EQ(p->title, QStringLiteral("Facture de vente"));
    // texts() gives one entry per printed item of that name, so comparing with a one-element list
    // also proves that the item is printed exactly once.
    EXPECT_EQ(p->texts("lEnt"), QStringList{"SARL STATION DES ROSES"});
    EXPECT_EQ(p->texts("lblAdresse"), QStringList{"Adresse : Route nationale 4, Oran"});
    EXPECT_EQ(p->texts("lblRC"), QStringList{"R.C : 31/00-123456"});
    EXPECT_EQ(p->texts("lAvoir"), QStringList{"F A C T U R E"});
    EXPECT_EQ(p->texts("lFact"), QStringList{"N°"});
    // The exercise year's digits, not the invoice date's.
    EXPECT_EQ(p->texts("lblNoFact"), QStringList{"000012/24"});
    EXPECT_EQ(p->texts("lDate"), QStringList{"05/03/2026"});
    EXPECT_EQ(p->texts("lblMP"), QStringList{"Chèque"});
    // The bank and the cheque number come from BNQ and CHQ, joined into one text.
    EXPECT_EQ(p->texts("lRefPmt"), QStringList{"BNA Oran  -  N° : 4455667"});
    EXPECT_EQ(p->texts("lNb"), QStringList{"Livré au dépôt"});
    // Customer block: code, name, address and region; no trade register caption.
    EXPECT_EQ(p->texts("lDoit"), QStringList{"CODE : 7"});
    EXPECT_EQ(p->texts("lNom"), QStringList{"SARL AMINE TRANSPORT"});
    EXPECT_EQ(p->texts("lAdr"), QStringList{"Cité 20 août O R A N"});
    EXPECT_EQ(p->texts("lCliMf"), QStringList{"000131009876543"});
    EXPECT_EQ(p->texts("lMf"), QStringList{"M.F : "});
    // An empty list means that the item was not printed at all, which differs from a list holding
    // one empty string.
    EXPECT_TRUE(p->texts("lRc").isEmpty());
    EXPECT_TRUE(p->texts("lCliRc").isEmpty());
    // This layout prints the stored value whole; layout 1 splits the same value into a caption and
    // digits.
    EXPECT_EQ(p->texts("lCliAi"), QStringList{"TIN12345678"});
    // Lines: text and subtotal take no number; quantities print what was sold, decimals
    // included and trailing zeros dropped.
    EXPECT_EQ(p->texts("lNum"), (QStringList{"1", "2", "", "3", "", "4"}));
    // The last line has no text of its own and stays blank here, although article 5 has a name in
    // FART. Its quantity, price and amount still print.
    EXPECT_EQ(p->texts("lDesig"),
              (QStringList{"Huile moteur 5L", "Filtre à huile", "Livraison du 05/03", "Liquide de frein", "Sous-total", ""}));
    EXPECT_EQ(p->texts("lQte"), (QStringList{"2.75", "3", "", "1.5", "", "1"}));
    EXPECT_EQ(p->texts("lPU"), (QStringList{"333.33", "0.33", "", "10.99", "", "100.00"}));
    // The subtotal adds the uncut products: 916.6575 + 0.99 + 16.485 = 934.1325, cut to 934.13.
    // Adding the printed amounts would give 934.12, so this figure tells the two methods apart.
    // The 100.00 comes after the subtotal and is not part of it.
    EXPECT_EQ(p->texts("lMontant"), (QStringList{"916.65", "0.99", "", "16.48", "934.13", "100.00"}));
    // Items come back in line order, so index 0 is the first priced line, 2 the text line and 4
    // the subtotal.
    const QList<const rpt::Item *> desig = p->pages[0].findAll(QStringLiteral("lDesig"));
    EXPECT_TRUE(desig[0]->font.bold());
    EXPECT_TRUE(desig[2]->font.underline());
    EXPECT_TRUE(desig[4]->alignment & Qt::AlignRight);
    // The subtotal's band is taller than a priced line's.
    const QList<const rpt::Item *> amounts = p->pages[0].findAll(QStringLiteral("lMontant"));
    EXPECT_GT(amounts[5]->rect.top() - amounts[4]->rect.top(), amounts[4]->rect.top() - amounts[3]->rect.top() - 1);
    // 1 034.12 + 196.37 + 2.00 - 0
    EXPECT_EQ(p->texts("lblAPayer"), QStringList{"1 232.49"});
    // The dinars are spelled out while the cents stay in figures.
    EXPECT_EQ(p->texts("lblMtLettre"), QStringList{"Mille Deux Cent Trente Deux Dinars et 49 Cts"});
    EXPECT_EQ(p->texts("lProduct"), QStringList{"Tarvik v. 1.0.0.1"});
    // Printing a complete invoice must not open any dialog.
    EXPECT_TRUE(Modal::history().isEmpty());
}

TEST_F(RptFactTest, Layout1PrintsTheInvoice)
{
    invoice();
    // These two fields are filled before Prepare() because this layout prints the head office and
    // a mobile number.
    CompanyHeader.ADR_SIEGE = QStringLiteral("12 rue Larbi Ben M'hidi, Oran");
    CompanyHeader.MOB = QStringLiteral("0550 12 34 56");
    // Same invoice, other window class; its report member is spelled RptFact, with a capital,
    // unlike the one in TfrmRptFact.
    TfrmRptFact_M2 w;
    w.InvoiceId = 10;
    auto p = w.RptFact->Prepare();
    ASSERT_EQ(p->pageCount(), 1);
    EXPECT_EQ(p->title, QStringLiteral("Facture de vente"));
    EXPECT_EQ(p->texts("lblAdrSiege"), QStringList{"Siège social : 12 rue Larbi Ben M'hidi, Oran"});
    EXPECT_EQ(p->texts("lblTel"), QStringList{"Tél. : 041 00 00 00"});
    EXPECT_EQ(p->texts("lblMob"), QStringList{"Tél. : 0550 12 34 56"});
    EXPECT_EQ(p->texts("lblFax"), QStringList{"Fax  : 041 11 11 11"});
    // The identity is in the footer; no bank account, no statistical number, no logo.
    EXPECT_EQ(p->texts("lblCapital"), QStringList{"Capital : 1 000 000 DA"});
    // Each item remembers the band it was printed in, which is how the test tells the footer from
    // the heading.
    EXPECT_EQ(p->pages[0].find(QStringLiteral("lblRC"))->band, QStringLiteral("bdPageFooter"));
    EXPECT_TRUE(p->texts("lblCB").isEmpty());
    EXPECT_TRUE(p->texts("lblNis").isEmpty());
    // The title and the number's caption are one text here, where layout 2 prints them as two
    // items.
    EXPECT_EQ(p->texts("lAvoir"), QStringList{"FACTURE N° : "});
    EXPECT_EQ(p->texts("lblNoFact"), QStringList{"000012/24"});
    EXPECT_EQ(p->texts("lDate"), QStringList{"05/03/2026"});
    // This layout gives no name for the payment mode, though it still prints the cheque reference
    // checked at the end.
    EXPECT_TRUE(p->texts("lblMP").isEmpty());
    // "TIN" and digits: its own caption, the digits alone; no customer code.
    EXPECT_EQ(p->texts("lAi"), QStringList{"TIN :"});
    EXPECT_EQ(p->texts("lCliAi"), QStringList{"12345678"});
    EXPECT_TRUE(p->texts("lDoit").isEmpty());
    // Searches every text on the page, so the customer code cannot slip in under another item
    // name.
    EXPECT_FALSE(p->allTexts().join(u'|').contains(QStringLiteral("CODE : ")));
    EXPECT_EQ(p->texts("lNom"), QStringList{"SARL AMINE TRANSPORT"});
    // No numbers; quantities to two decimals; the article's name for a line without text.
    EXPECT_EQ(p->texts("lRef"), (QStringList{"", "", "", "", "", ""}));
    EXPECT_EQ(p->texts("lDesig"), (QStringList{"Huile moteur 5L", "Filtre à huile", "Livraison du 05/03", "Liquide de frein",
                                               "Sous-total", "Graisse universelle"}));
    EXPECT_EQ(p->texts("lQte"), (QStringList{"2.75", "3.00", "", "1.50", "", "1.00"}));
    EXPECT_EQ(p->texts("lMontant"), (QStringList{"916.65", "0.99", "", "16.48", "934.13", "100.00"}));
    const QList<const rpt::Item *> desig = p->pages[0].findAll(QStringLiteral("lDesig"));
    // The styles differ from layout 2: here the text line is bold, and the subtotal is bold and
    // underlined in both its text and its amount.
    EXPECT_TRUE(desig[2]->font.bold());
    EXPECT_TRUE(desig[4]->font.bold() && desig[4]->font.underline());
    EXPECT_TRUE(p->pages[0].findAll(QStringLiteral("lMontant"))[4]->font.underline());
    // 1 034.12 + 196.37: no stamp in this layout.
    EXPECT_EQ(p->texts("lblAPayer"), QStringList{"1 230.49"});
    // The words follow this layout's own total, so they say "Trente" where layout 2 says "Trente
    // Deux".
    EXPECT_EQ(p->texts("lblMtLettre"), QStringList{"Mille Deux Cent Trente Dinars et 49 Cts"});
    EXPECT_EQ(p->texts("lRefPmt"), QStringList{"BNA Oran  -  N° : 4455667"});
}

TEST_F(RptFactTest, CreditNotes)
{
    // One credit note serves both layouts; the inner block lets the second half reuse the names w
    // and p.
    creditNote();
    {
        TfrmRptFact w;
        w.InvoiceId = 11;
        auto p = w.rptFact->Prepare();
        // AVOIR -1 changes the title and the number's caption, while the number keeps the same
        // form as on an invoice.
        EXPECT_EQ(p->texts("lAvoir"), QStringList{"FACTURE D'AVOIR"});
        EXPECT_EQ(p->texts("lFact"), QStringList{"Avoir N° :"});
        EXPECT_EQ(p->texts("lblNoFact"), QStringList{"000013/24"});
        EXPECT_EQ(p->texts("lblMP"), QStringList{"Versement"});
        // "Versement" takes no bank reference, so the item is left out instead of printed empty.
        EXPECT_TRUE(p->texts("lRefPmt").isEmpty());
        // A remark of blanks is not printed.
        EXPECT_TRUE(p->texts("lNb").isEmpty());
        EXPECT_EQ(p->texts("lQte"), QStringList{"-1.5"});
        EXPECT_EQ(p->texts("lMontant"), QStringList{"-1.99"});
        // -1.99 + -0.37, with no stamp and no discount, gives -2.36.
        EXPECT_EQ(p->texts("lblAPayer"), QStringList{"-2.36"});
        // The words drop the minus sign; only the figures and the title show that this is a credit
        // note.
        EXPECT_EQ(p->texts("lblMtLettre"), QStringList{"Deux Dinars et 36 Cts"});
    }
    TfrmRptFact_M2 w;
    w.InvoiceId = 11;
    auto p = w.RptFact->Prepare();
    EXPECT_EQ(p->texts("lAvoir"), QStringList{"FACTURE D'AVOIR"});
    // Two decimals as on an invoice, where layout 2 prints the same quantity as -1.5.
    EXPECT_EQ(p->texts("lQte"), QStringList{"-1.50"});
    EXPECT_EQ(p->texts("lMontant"), QStringList{"-1.99"});
    EXPECT_EQ(p->texts("lblAPayer"), QStringList{"-2.36"});
}

TEST_F(RptFactTest, PaymentModesAndReferences)
{
    // This invoice has both a bank and a cheque number stored, so when the reference is missing
    // below, the mode alone is the cause.
    invoice();
    struct Case {
        int mode;
        const char *name;
        bool reference;
    };
    // Modes 0 to 4 have their own names. 7 stands for a value outside them and prints "TERME" in
    // capitals, which keeps it distinct from the "Terme" of mode 2.
    const Case cases[] = {{0, "Espèce", false}, {1, "Chèque", true}, {2, "Terme", false},
                          {3, "Virement", true}, {4, "Versement", false}, {7, "TERME", false}};
    for (const Case &c : cases) {
        // The same invoice is changed on each pass and committed before fresh windows print it.
        Query q(DM->db(), QStringLiteral("UPDATE FENT SET MP=:MP WHERE ID_FACT=10"));
        q.setParam(QStringLiteral("MP"), c.mode);
        q.exec();
        DM->db().commit();
        TfrmRptFact w2;
        w2.InvoiceId = 10;
        auto p2 = w2.rptFact->Prepare();
        EXPECT_EQ(p2->texts("lblMP"), QStringList{QString::fromUtf8(c.name)}) << c.mode;
        // Counts the reference items, 1 or 0; the mode streamed after the check says which case
        // failed.
        EXPECT_EQ(p2->texts("lRefPmt").size(), c.reference ? 1 : 0) << c.mode;
        TfrmRptFact_M2 w1;
        w1.InvoiceId = 10;
        auto p1 = w1.RptFact->Prepare();
        // Layout 1 must follow the same rule for the reference, and its "Paiement : " caption
        // stays for each mode, with or without one.
        EXPECT_EQ(p1->texts("lRefPmt").size(), c.reference ? 1 : 0) << c.mode;
        EXPECT_EQ(p1->texts("lPaiement"), QStringList{"Paiement : "});
    }
}

TEST_F(RptFactTest, MissingInvoiceAndCustomer)
{
    // An invoice whose customer is gone.
    run({"INSERT INTO FENT (ID_FACT, NOFACT, DFACT, ID_CLIENT, MP, AVOIR, MTHT, MTTVA, MTTMB, MTREMISE) "
         "VALUES (12, '000014', '2026-03-07', 99, 0, 1, 10, 1.9, 0, 0)"});
    {
        // customer() is not called in this test, so ID_CLIENT 99 finds nobody.
        TfrmRptFact w;
        w.InvoiceId = 12;
        auto p = w.rptFact->Prepare();
        // Without a customer there is no code to show, and the caption falls back to "DOIT : ".
        EXPECT_EQ(p->texts("lDoit"), QStringList{"DOIT : "});
        EXPECT_EQ(p->texts("lNom"), QStringList{"???"});
        // The address is printed as an empty text, whereas the tax captions and values below are
        // not printed at all.
        EXPECT_EQ(p->texts("lAdr"), QStringList{""});
        for (const char *e : {"lMf", "lCliMf", "lRc", "lCliRc", "lAi", "lCliAi"})
            EXPECT_TRUE(p->texts(e).isEmpty()) << e;
        // 10 + 1.9 = 11.90, taken from FENT alone: this invoice has no lines.
        EXPECT_EQ(p->texts("lblAPayer"), QStringList{"11.90"});
    }
    for (int layout = 1; layout <= 2; ++layout) {
        // Declared outside the branches because the pages are read after the window that made them
        // has been destroyed.
        std::shared_ptr<rpt::PreparedReport> p;
        if (layout == 2) {
            TfrmRptFact w;
            // No invoice has this identifier, and a page must still come out in both layouts.
            w.InvoiceId = 999;
            p = w.rptFact->Prepare();
        } else {
            TfrmRptFact_M2 w;
            w.InvoiceId = 999;
            p = w.RptFact->Prepare();
        }
        ASSERT_EQ(p->pageCount(), 1);
        // The number is empty but the exercise year is still appended.
        EXPECT_EQ(p->texts("lblNoFact"), QStringList{"/24"}) << layout;
        EXPECT_EQ(p->texts("lDate"), QStringList{""}) << layout;
        EXPECT_EQ(p->texts("lNom"), QStringList{"???"}) << layout;
        EXPECT_EQ(p->texts("lblAPayer"), QStringList{"0.00"}) << layout;
        // The expected words come from the same function applied to a zero amount, so the check
        // does not depend on how zero is worded.
        EXPECT_EQ(p->texts("lblMtLettre"), QStringList{AmountInWords(Amount())}) << layout;
        EXPECT_TRUE(p->texts("lDesig").isEmpty()) << layout;
    }
}

TEST_F(RptFactTest, TotalsTooBigForWordsPrintInFigures)
{
    // Words stop below one billion: the print goes on with the figures.
    customer();
    run({"INSERT INTO FENT (ID_FACT, NOFACT, DFACT, ID_CLIENT, MP, AVOIR, MTHT, MTTVA, MTTMB, MTREMISE) "
         "VALUES (13, '000015', '2026-03-08', 7, 2, 1, 1500000000, 285000000.5, 0, 0)"});
    TfrmRptFact w2;
    w2.InvoiceId = 13;
    auto p2 = w2.rptFact->Prepare();
    // 1 500 000 000 + 285 000 000.50. There is no stamp, so both layouts reach the same total.
    EXPECT_EQ(p2->texts("lblAPayer"), QStringList{"1 785 000 000.50"});
    EXPECT_EQ(p2->texts("lblMtLettre"), QStringList{"1 785 000 000.50"});
    TfrmRptFact_M2 w1;
    w1.InvoiceId = 13;
    EXPECT_EQ(w1.RptFact->Prepare()->texts("lblMtLettre"), QStringList{"1 785 000 000.50"});
    // The fallback to figures is silent, with no message to the user.
    EXPECT_TRUE(Modal::history().isEmpty());
}

TEST_F(RptFactTest, ManyLinesOverSeveralPages)
{
    // The argument replaces the customer's default identifier with bare digits, used at the end to
    // check the "A.I :" caption.
    customer("31010203");
    run({"INSERT INTO FENT (ID_FACT, NOFACT, DFACT, ID_CLIENT, MP, AVOIR, MTHT, MTTVA, MTTMB, MTREMISE) "
         "VALUES (20, '000020', '2026-04-01', 7, 2, 1, 6000, 1140, 0, 0)"});
    // 60 lines of 100 make the 6 000 stored as MTHT, and 19 % of that is the 1 140 of MTTVA.
    for (int n = 1; n <= 60; ++n) {
        Query q(DM->db(), QStringLiteral("INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, AVOIR, CTL, TYPE_ART, DESIG) "
                                         "VALUES (20, :N, :N, 1, 100, 19, 1, '1', 1, :D)"));
        q.setParam(QStringLiteral("N"), n);
        q.setParam(QStringLiteral("D"), n == 7 ? QStringLiteral("Article au nom très long, bien plus large que sa colonne à neuf points")
                                               : QStringLiteral("Article %1").arg(n));
        q.exec();
    }
    DM->db().commit();
    TfrmRptFact w2;
    w2.InvoiceId = 20;
    auto p2 = w2.rptFact->Prepare();
    // Must stop the test on failure, because pages[1] is read further down.
    ASSERT_GE(p2->pageCount(), 2);
    QStringList numbers;
    for (int n = 1; n <= 60; ++n)
        numbers << QString::number(n);
    // The numbering runs on across page breaks, without restarting or skipping.
    EXPECT_EQ(p2->texts("lNum"), numbers);
    // The title on the first page only; the total once, on the last.
    EXPECT_EQ(p2->texts("lEnt").size(), 1);
    EXPECT_TRUE(p2->pages.last().texts(QStringLiteral("lblAPayer")) == QStringList{"7 140.00"});
    EXPECT_EQ(p2->texts("SysPgNumber").size(), p2->pageCount());
    // The column headings repeated after a page break have their own item names, so they are
    // absent from the first page and present on the second.
    EXPECT_TRUE(p2->pages[0].texts(QStringLiteral("lHeadAgain_lMontant")).isEmpty());
    EXPECT_EQ(p2->pages[1].texts(QStringLiteral("lHeadAgain_lMontant")), QStringList{"Montant "});
    const QString pdf = folder.file(QStringLiteral("long.pdf"));
    ASSERT_TRUE(rpt::exportPdf(*p2, pdf));
    test::pdfShot(pdf, QStringLiteral("facture_longue"), 60);

    TfrmRptFact_M2 w1;
    w1.InvoiceId = 20;
    auto p1 = w1.RptFact->Prepare();
    ASSERT_GE(p1->pageCount(), 2);
    EXPECT_EQ(p1->texts("lDesig").size(), 60);
    // The identity footer on every page.
    EXPECT_EQ(p1->texts("lblRC").size(), p1->pageCount());
    // A designation too wide at 9 points prints at 8.
    const QList<const rpt::Item *> desig = p1->pages[0].findAll(QStringLiteral("lDesig"));
    EXPECT_EQ(desig[6]->font.pointSizeF(), 8);
    EXPECT_EQ(desig[5]->font.pointSizeF(), 9);
    EXPECT_EQ(p1->texts("lAi"), QStringList{"A.I :"});
    // Digits without a "TIN" prefix are printed as stored, under the general caption.
    EXPECT_EQ(p1->texts("lCliAi"), QStringList{"31010203"});
}

TEST_F(RptFactTest, PdfReadBack)
{
    invoice();
    // A small plain picture is enough; the test only asks whether the logo item exists.
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    ASSERT_TRUE(img.save(folder.file(QStringLiteral("logo.png"))));
    // The INI file names the picture by file name alone, next to it in the test folder, and is
    // written before the window is prepared.
    folder.write(QStringLiteral("Tarvik.INI"), "[INFORMATIONS]\nLOGO=logo.png\n");
    TfrmRptFact w2;
    w2.InvoiceId = 10;
    auto p2 = w2.rptFact->Prepare();
    ASSERT_NE(p2->pages[0].find(QStringLiteral("imgLogo")), nullptr);
    const QString pdf2 = folder.file(QStringLiteral("facture2.pdf"));
    ASSERT_TRUE(rpt::exportPdf(*p2, pdf2));
    // simplified() turns each run of white space into one blank, so spacing and line breaks in the
    // extracted text do not matter. The expected strings go through it too.
    const QString text2 = test::pdfText(pdf2).simplified();
    for (const char *s : {"000012/24", "SARL AMINE TRANSPORT", "Huile moteur 5L", "916.65", "934.13",
                          "1 232.49", "Mille Deux Cent Trente Deux Dinars et 49 Cts", "Règlement", "Chèque"})
        EXPECT_TRUE(text2.contains(QString::fromUtf8(s).simplified())) << s;
    // The title is printed with spaced letters, so the blanks are removed first, on a copy because
    // remove() changes the string it is called on.
    EXPECT_TRUE(QString(text2).remove(u' ').contains(QStringLiteral("FACTURE")));
    test::pdfShot(pdf2, QStringLiteral("facture_m2"), 80);

    TfrmRptFact_M2 w1;
    w1.InvoiceId = 10;
    auto p1 = w1.RptFact->Prepare();
    // Layout 1 prints no logo even though the INI file names one.
    EXPECT_EQ(p1->pages[0].find(QStringLiteral("imgLogo")), nullptr);
    const QString pdf1 = folder.file(QStringLiteral("facture1.pdf"));
    ASSERT_TRUE(rpt::exportPdf(*p1, pdf1));
    const QString text1 = test::pdfText(pdf1).simplified();
    // Picks what sets this layout apart: the article's name for the line without text, the total
    // without stamp, the separate "TIN :" caption and the identity from the footer.
    for (const char *s : {"FACTURE N°", "000012/24", "Graisse universelle", "2.75", "1 230.49", "TIN :", "R.C : 31/00-123456"})
        EXPECT_TRUE(text1.contains(QString::fromUtf8(s).simplified())) << s;
    test::pdfShot(pdf1, QStringLiteral("facture_m1"), 80);
}
