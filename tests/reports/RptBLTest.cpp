// The delivery note print: with and without totals (the question at creation), fuel and
// article lines with their units, whole quantities, text and subtotal lines, the fitting
// of a long customer name, the footer left off the last page, an invoice printed as a
// delivery note, a missing note, many lines, and the PDF read back.
#include "DocPrintTestSupport.h"

#include "platform/report/ReportPainter.h"
#include "reports/frmRptBL.h"

using namespace reports_test;

namespace {

// Prints delivery notes from rows written by each test and checks the prepared pages, then the
// exported PDF. The window asks about totals while it is being created, so the answer is queued
// first; the document id, and the kind when it is not a note, are set afterwards, and Prepare then
// reads the document. The layout depends on that answer, on the customer's identity values and on
// the number of pages. Notes and invoices have separate tables that can share an id, so several
// tests plant a decoy in the other table.
class RptBLTest : public DocPrintTest {
protected:
    // Note 30: fuel 1 (Gasoil) 12.9 l x 23.00 = 296.70; article 4 (Huile, "Bidon")
    // 2 x 450.55 = 901.10; subtotal 1 197.80; fuel 2 (Essence) 10.5 x 45.62 = 479.01.
    // HT 1 676.81, TVA at 19 % on all: 318.5939 -> 318.59; total 1 995.40.
    void note()
    {
        // Supplies customer 7, whom the note refers to.
        customer();
        // TYPE_ART tells where a line's name comes from: 0 looks ID_ART up among the fuels, 1
        // among the articles. CTL '5' marks the subtotal, which has no values of its own.
        run({"INSERT INTO T_CARB (QT_ST, ID_CARB, NO_ORD, LIBELLE) VALUES (0, 1, 1, 'Gasoil')",
             "INSERT INTO T_CARB (QT_ST, ID_CARB, NO_ORD, LIBELLE) VALUES (0, 2, 2, 'Essence')",
             "INSERT INTO FART (ID_ART, DESIG, UM) VALUES (4, 'Huile 20W50', 'Bidon')",
             "INSERT INTO FENT_L (ID_FACT, NOFACT, DFACT, ID_CLIENT, MTHT, MTTVA, NB, TO_IMPORT) "
             "VALUES (30, '000031', '2026-05-02', 7, 1676.81, 318.59, 'Camion 12345-116-31', 0)",
             "INSERT INTO FDET_L (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, CTL, TYPE_ART) VALUES (30, 1, 1, 12.9, 23, 19, '1', 0)",
             "INSERT INTO FDET_L (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, CTL, TYPE_ART) VALUES (30, 2, 4, 2, 450.55, 19, '1', 1)",
             "INSERT INTO FDET_L (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, CTL, TYPE_ART) VALUES (30, 3, 0, 0, 0, 0, '5', 1)",
             "INSERT INTO FDET_L (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, CTL, TYPE_ART) VALUES (30, 4, 2, 10.5, 45.62, 19, '1', 0)",
             // An invoice line of the same document id: the note's subtotal must not count it.
             "INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, AVOIR, CTL, TYPE_ART, DESIG) "
             "VALUES (30, 1, 1, 1, 5000, 19, 1, '1', 1, 'Autre document')"});
    }
    // Creates the window, answering the question about totals.
    static std::unique_ptr<TfrmRptBL> window(bool totals)
    {
        // Has to come before the constructor, which puts the question and waits for a button.
        Modal::answer(test::pressButton(totals ? QStringLiteral("&Oui") : QStringLiteral("&Non")));
        auto w = std::make_unique<TfrmRptBL>();
        // Checked here so that a wrong answer shows at once, and not later as missing columns.
        EXPECT_EQ(w->PrintTotals, totals);
        return w;
    }
};

} // namespace

TEST_F(RptBLTest, NoteWithTotals)
{
    note();
    auto w = window(true);
    // One question in all: creating the window asks nothing else.
    EXPECT_EQ(test::shownMessages(), QStringList{"Voulez-vous imprimer les totaux ?"});
    // A new window is set for delivery notes; printing an invoice needs Kind changed, as a later
    // test does.
    EXPECT_EQ(w->Kind, DocumentKind::DeliveryNote);
    w->DocumentId = 30;
    auto p = w->RptBL->Prepare();
    ASSERT_EQ(p->pageCount(), 1);
    EXPECT_EQ(p->title, QStringLiteral("Bon de Livraison"));
    EXPECT_EQ(p->texts("lTitle"), QStringList{"BON  DE  LIVRAISON"});
    EXPECT_EQ(p->texts("lEnt"), QStringList{"SARL STATION DES ROSES"});
    // The suffix is the exercise year, 2024, though the note is dated 2026.
    EXPECT_EQ(p->texts("lblNoFact"), QStringList{"000031/24"});
    EXPECT_EQ(p->texts("lDate"), QStringList{"02/05/2026"});
    EXPECT_EQ(p->texts("lCode"), QStringList{"CODE : 7"});
    EXPECT_EQ(p->texts("lNom"), QStringList{"SARL AMINE TRANSPORT"});
    EXPECT_EQ(p->texts("lAdr"), QStringList{"Cité 20 août O R A N"});
    EXPECT_EQ(p->texts("lNb"), QStringList{"Camion 12345-116-31"});
    for (const char *h : {"No", "Désignation", "Quantité", "U.M", "Px Unit. H.T", "Total H.T "})
        EXPECT_TRUE(p->allTexts().contains(QString::fromUtf8(h))) << h;
    // The subtotal takes no number, so Essence, the fourth line, is 3.
    EXPECT_EQ(p->texts("lNum"), (QStringList{"1", "2", "", "3"}));
    EXPECT_EQ(p->texts("lDesig"), (QStringList{"Gasoil", "Huile 20W50", "Sous-total", "Essence"}));
    // Whole litres, cut: 12.9 prints 12.
    EXPECT_EQ(p->texts("lQte"), (QStringList{"12", "2", "", "10"}));
    // Fuel lines print "Litre", while an article prints the unit of its own record.
    EXPECT_EQ(p->texts("lUM"), (QStringList{"Litre", "Bidon", "", "Litre"}));
    EXPECT_EQ(p->texts("lPU"), (QStringList{"23.00", "450.55", "", "45.62"}));
    // 12.9 x 23 = 296.70; 2 x 450.55 = 901.10; the subtotal of the note's own lines; 479.01.
    EXPECT_EQ(p->texts("lMontant"), (QStringList{"296.70", "901.10", "1 197.80", "479.01"}));
    EXPECT_EQ(p->texts("lblMtHt"), QStringList{"1 676.81"});
    EXPECT_EQ(p->texts("lblMtTVA"), QStringList{"318.59"});
    // HT and TVA added: 1 676.81 + 318.59 = 1 995.40.
    EXPECT_EQ(p->texts("lblAPayer"), QStringList{"1 995.40"});
    EXPECT_NE(p->pages[0].find(QStringLiteral("shTotal")), nullptr);
    // One rule piece for each of the four lines, the subtotal included, so that the column border
    // runs on unbroken.
    EXPECT_EQ(p->pages[0].findAll(QStringLiteral("vRule5")).size(), 4);
    EXPECT_NE(p->pages[0].find(QStringLiteral("lHead_Rule5")), nullptr);
    // One page: no footer at all.
    EXPECT_TRUE(p->texts("lProduct").isEmpty());
    EXPECT_EQ(p->pages[0].find(QStringLiteral("FooterRule")), nullptr);
}

TEST_F(RptBLTest, NoteWithoutTotals)
{
    note();
    auto w = window(false);
    w->DocumentId = 30;
    auto p = w->RptBL->Prepare();
    // Leaving out the totals does not touch quantities and units, which a delivery still needs.
    EXPECT_EQ(p->texts("lQte"), (QStringList{"12", "2", "", "10"}));
    EXPECT_EQ(p->texts("lUM"), (QStringList{"Litre", "Bidon", "", "Litre"}));
    // Prices go as well as totals, with their captions, headings and the rule between them; a
    // forgotten one would stand alone in an empty column.
    for (const char *e : {"lPU", "lMontant", "lblMtHt", "lblMtTVA", "lblAPayer", "lblMtHtCap", "lblMtTVACap", "lblAPayerCap",
                          "shTotal", "vRule5", "lHead_Rule5", "lHead_lPU", "lHead_lMontant"})
        EXPECT_EQ(p->pages[0].find(QString::fromLatin1(e)), nullptr) << e;
    // The rule before it stays, one piece per line.
    EXPECT_EQ(p->pages[0].findAll(QStringLiteral("vRule4")).size(), 4);
    // The remark is not part of the totals and still prints.
    EXPECT_EQ(p->texts("lNb"), QStringList{"Camion 12345-116-31"});
}

TEST_F(RptBLTest, CustomerNameFitsItsRoom)
{
    // Parameters are used because the names hold apostrophes, which would end a quoted SQL text.
    // The commit follows each change, before the next window reads the customer.
    auto setName = [](const char *name, const char *mf) {
        Query q(DM->db(), QStringLiteral("UPDATE FCL SET NOM=:NOM, MF=:MF WHERE ID_CLIENT=8"));
        q.setParam(QStringLiteral("NOM"), QString::fromUtf8(name));
        q.setParam(QStringLiteral("MF"), QString::fromUtf8(mf));
        q.exec();
        DM->db().commit();
    };
    // The customer must exist before setName, which updates this row and does not add one.
    run({"INSERT INTO FCL (ID_CLIENT, NOM, ADR, ID_WIL) VALUES (8, 'X', 'Zone industrielle', 31)",
         "INSERT INTO FENT_L (ID_FACT, NOFACT, DFACT, ID_CLIENT, MTHT, MTTVA) VALUES (31, '000032', '2026-05-03', 8, 0, 0)"});
    // Plain numbers are kept, since the items they come from belong to the prepared report, which
    // ends with each print.
    struct Printed {
        qreal points, height, nameBottom, addressTop;
    };
    // A new window for each name, so that a font made smaller for one name is not carried over to
    // the next.
    auto print = [&] {
        auto w = window(true);
        w->DocumentId = 31;
        auto p = w->RptBL->Prepare();
        const rpt::Item *name = p->pages[0].find(QStringLiteral("lNom"));
        const rpt::Item *address = p->pages[0].find(QStringLiteral("lAdr"));
        // The height is measured with the font the label has after Prepare, which is the fitted
        // one.
        return Printed{name->font.pointSizeF(), w->Customer.name->wrappedHeight(name->text), name->rect.bottom(), address->rect.top()};
    };
    const char *name = "ETABLISSEMENT DES TRAVAUX PUBLICS ET DE LA CONSTRUCTION DES OUVRAGES D'ART DE L'OUEST";
    // No identity value: 74 pixels of name at 12 points; the address under it.
    setName(name, "");
    const Printed free = print();
    // The name fits the larger room at 12 points but is too high for the smaller one. This makes
    // sure that the next case has to shrink it.
    EXPECT_EQ(free.points, 12);
    EXPECT_LE(free.height, TfrmRptBL::NameLimit);
    EXPECT_GT(free.height, TfrmRptBL::NameLimitWithIdentity);
    EXPECT_GE(free.addressTop, free.nameBottom);
    // With a tax number: 42 pixels, in a smaller font; the address moves up.
    setName(name, "0001");
    const Printed tight = print();
    // Strictly between the bounds: the font was reduced, and a size above the minimum was enough.
    EXPECT_LT(tight.points, 12);
    EXPECT_GT(tight.points, 7);
    EXPECT_LE(tight.height, TfrmRptBL::NameLimitWithIdentity);
    // The address follows the name's new room upwards without touching it.
    EXPECT_LT(tight.addressTop, free.addressTop);
    EXPECT_GE(tight.addressTop, tight.nameBottom);
    // A name that fits nowhere stops shrinking at 7 points.
    setName("ETABLISSEMENT DES TRAVAUX PUBLICS ET DE LA CONSTRUCTION DES OUVRAGES D'ART DE L'OUEST ALGERIEN ET DES HAUTS "
            "PLATEAUX, DES ROUTES, DES PONTS ET DES BARRAGES DE LA REGION",
            "0001");
    // The minimum holds even if the text is still too high, so the name stays readable.
    EXPECT_EQ(print().points, 7);
    // A short name keeps 12 points.
    setName("SARL AMINE", "0001");
    // An identity value alone does not reduce the font; the height of the name does.
    EXPECT_EQ(print().points, 12);
}

TEST_F(RptBLTest, InvoicePrintedAsDeliveryNote)
{
    customer();
    // FENT and FDET are the invoice tables, and here a line can carry its own text in DESIG.
    run({"INSERT INTO T_CARB (QT_ST, ID_CARB, NO_ORD, LIBELLE) VALUES (0, 1, 1, 'Gasoil')",
         "INSERT INTO FENT (ID_FACT, NOFACT, DFACT, ID_CLIENT, MP, AVOIR, MTHT, MTTVA, MTTMB, MTREMISE) "
         "VALUES (40, '000041', '2026-06-01', 7, 0, 1, 230, 43.7, 0, 0)",
         // A priced line of its own text, a text line, a fuel line without text, a subtotal.
         "INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, AVOIR, CTL, TYPE_ART, DESIG) "
         "VALUES (40, 1, 9, 1, 100, 19, 1, '1', 1, 'Lavage complet')",
         "INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, AVOIR, CTL, TYPE_ART, DESIG) "
         "VALUES (40, 2, 0, 0, 0, 0, 1, '2', 1, 'Véhicule 0123-115-31')",
         "INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, AVOIR, CTL, TYPE_ART, DESIG) "
         "VALUES (40, 3, 1, 5, 26, 19, 1, '1', 0, '')",
         "INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, AVOIR, CTL, TYPE_ART, DESIG) "
         "VALUES (40, 4, 0, 0, 0, 0, 1, '5', 1, 'Total partiel')",
         // A delivery note of the same id must not be read.
         "INSERT INTO FENT_L (ID_FACT, NOFACT, DFACT, ID_CLIENT, MTHT, MTTVA) VALUES (40, '999999', '2026-01-01', 7, 1, 1)"});
    auto w = window(true);
    // Set before Prepare, which chooses the tables from it.
    w->Kind = DocumentKind::SalesInvoice;
    w->DocumentId = 40;
    auto p = w->RptBL->Prepare();
    // The invoice's number, not the 999999 of the note with the same id.
    EXPECT_EQ(p->texts("lblNoFact"), QStringList{"000041/24"});
    EXPECT_EQ(p->texts("lNum"), (QStringList{"1", "", "2", ""}));
    // A line's own text comes first. The third line has none and takes the fuel's name, and the
    // subtotal prints its own text in place of "Sous-total".
    EXPECT_EQ(p->texts("lDesig"), (QStringList{"Lavage complet", "Véhicule 0123-115-31", "Gasoil", "Total partiel"}));
    // 100.00 + 130.00 from the invoice's own lines.
    EXPECT_EQ(p->texts("lMontant"), (QStringList{"100.00", "", "130.00", "230.00"}));
    // 230.00 + 43.70 of TVA. Had the note of the same id been read, this would be 2.00.
    EXPECT_EQ(p->texts("lblAPayer"), QStringList{"273.70"});

    // A kind no customer is sold is refused before any statement is built.
    auto bad = window(true);
    bad->Kind = DocumentKind::Purchase;
    bad->DocumentId = 30;
    // Prepare lets the exception through to its caller, while Preview below turns it into a
    // message.
    EXPECT_THROW(bad->RptBL->Prepare(), std::exception);
    // Previewed, the user is told and no preview opens.
    bool previewed = false;
    bad->RptBL->OnPreview = [&](rpt::Report &, std::shared_ptr<rpt::PreparedReport>) { previewed = true; };
    // Forgets the questions about totals asked so far, so that the count below is of the error box
    // alone.
    Modal::clearHistory();
    Modal::answer(test::pressButton(QStringLiteral("OK")));
    bad->RptBL->Preview();
    EXPECT_FALSE(previewed);
    ASSERT_EQ(test::shownMessages().size(), 1);
    EXPECT_TRUE(test::shownMessages()[0].contains(QStringLiteral("Tables de document inconnues")));
    // The customer table still answers and holds the one row added by customer().
    DataSet ds = Query(DM->db(), QStringLiteral("SELECT COUNT(*) AS N FROM FCL")).open();
    EXPECT_EQ(ds.field(QStringLiteral("N")).asInteger(), 1);
}

TEST_F(RptBLTest, MissingNoteAndManyLines)
{
    {
        // No customer or document has been written yet; the block also ends this window before the
        // long note is built.
        auto w = window(true);
        w->DocumentId = 999;
        auto p = w->RptBL->Prepare();
        ASSERT_EQ(p->pageCount(), 1);
        EXPECT_EQ(p->texts("lblNoFact"), QStringList{"/24"});
        EXPECT_EQ(p->texts("lNom"), QStringList{"???"});
        EXPECT_EQ(p->texts("lCode"), QStringList{"CODE : "});
        EXPECT_EQ(p->texts("lblAPayer"), QStringList{"0.00"});
        EXPECT_TRUE(p->texts("lNb").isEmpty());
    }
    customer();
    // The stored totals agree with the lines below: 60 x 4 x 25 = 6 000, and 19 % of it is 1 140.
    run({"INSERT INTO T_CARB (QT_ST, ID_CARB, NO_ORD, LIBELLE) VALUES (0, 1, 1, 'Gasoil')",
         "INSERT INTO FENT_L (ID_FACT, NOFACT, DFACT, ID_CLIENT, MTHT, MTTVA) VALUES (50, '000050', '2026-05-02', 7, 6000, 1140)"});
    for (int n = 1; n <= 60; ++n) {
        Query q(DM->db(), QStringLiteral("INSERT INTO FDET_L (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, CTL, TYPE_ART) "
                                         "VALUES (50, :N, 1, 4, 25, 19, '1', 0)"));
        q.setParam(QStringLiteral("N"), n);
        q.exec();
    }
    // One commit for the sixty lines, before the window reads them.
    DM->db().commit();
    auto w = window(true);
    w->DocumentId = 50;
    auto p = w->RptBL->Prepare();
    // How many lines fit a page is left open, so the checks below count from pageCount() and not
    // from a fixed number.
    ASSERT_GE(p->pageCount(), 2);
    EXPECT_EQ(p->texts("lNum").size(), 60);
    // The count runs on over the page breaks.
    EXPECT_EQ(p->texts("lNum").last(), QStringLiteral("60"));
    // Every page but the last has the footer; the following pages open under the header's rule.
    EXPECT_EQ(p->texts("lProduct").size(), p->pageCount() - 1);
    EXPECT_EQ(p->pages.last().find(QStringLiteral("FooterRule")), nullptr);
    // The first page has the full header, so it needs neither the rule nor the repeated headings.
    EXPECT_EQ(p->pages[0].find(QStringLiteral("HeaderRule")), nullptr);
    EXPECT_NE(p->pages[1].find(QStringLiteral("HeaderRule")), nullptr);
    // The following pages open on the column headings again, above the lines.
    EXPECT_TRUE(p->pages[0].texts(QStringLiteral("lHeadAgain_lDesig")).isEmpty());
    EXPECT_EQ(p->pages[1].texts(QStringLiteral("lHeadAgain_lDesig")), QStringList{"Désignation"});
    // Being on the page is not enough: the headings must also stand higher than the first line.
    EXPECT_LT(p->pages[1].find(QStringLiteral("lHeadAgain_lDesig"))->rect.top(), p->pages[1].find(QStringLiteral("lDesig"))->rect.top());
    // The totals come after the last line, so they are looked for on the last page: 6 000 + 1 140.
    EXPECT_EQ(p->pages.last().texts(QStringLiteral("lblAPayer")), QStringList{"7 140.00"});
    const QString pdf = folder.file(QStringLiteral("long.pdf"));
    ASSERT_TRUE(rpt::exportPdf(*p, pdf));
    test::pdfShot(pdf, QStringLiteral("bl_long"), 60);
}

TEST_F(RptBLTest, PdfReadBack)
{
    note();
    auto w = window(true);
    w->DocumentId = 30;
    auto p = w->RptBL->Prepare();
    const QString pdf = folder.file(QStringLiteral("bl.pdf"));
    ASSERT_TRUE(rpt::exportPdf(*p, pdf));
    // Runs of blanks are reduced to one here and in the expected texts, because the text read back
    // from a PDF may not keep the double blanks of the title.
    const QString text = test::pdfText(pdf).simplified();
    for (const char *s : {"BON  DE  LIVRAISON", "000031/24", "SARL AMINE TRANSPORT", "Gasoil", "Litre", "Bidon", "1 197.80",
                          "Total Hors Taxes :", "1 995.40", "Camion 12345-116-31"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s).simplified())) << s;
    test::pdfShot(pdf, QStringLiteral("bl_totaux"), 80);
    // The same note without totals, so that the total found above must be absent from this PDF.
    auto bare = window(false);
    bare->DocumentId = 30;
    const QString pdf2 = folder.file(QStringLiteral("bl2.pdf"));
    // The prepared report is a temporary, which lives until the export has returned.
    ASSERT_TRUE(rpt::exportPdf(*bare->RptBL->Prepare(), pdf2));
    EXPECT_FALSE(test::pdfText(pdf2).contains(QStringLiteral("1 995.40")));
    test::pdfShot(pdf2, QStringLiteral("bl_sans_totaux"), 80);
}
