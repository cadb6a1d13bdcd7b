// Reports over the data-access layer: query rows into bands, exact sums, date masks, a
// refused query shown in the error box, and the listing of a data-set grid.
#include "ReportsTestSupport.h"

#include "ui/DataSetModel.h"
#include "kernel/db/Query.h"
#include "platform/report/DataSetSource.h"
#include "reports/ReportWindow.h"
#include "reports/frmRptDyn_List.h"
#include "support/TestDatabase.h"

#include <QTableView>

using namespace reports_test;

// Builds small reports from rows of a temporary database and checks the prepared pages item by
// item. One database serves the whole suite, so a row added by one test would be seen by the next.
// The reports open their query in BeforePrint, which runs within Prepare or Preview; the rows then
// pass through the data source into the bands. The grid listing goes another way, from a data-set
// model through a view into the listing window, and the customer block is read directly and then
// handed to labels.
class ReportDataTest : public ReportWindowTest {
protected:
    static void SetUpTestSuite()
    {
        // Runs once before the first test, so the tables are built a single time. The inserts go
        // in a second call because they need the tables of the first.
        tdb = new test::TempDatabase;
        tdb->run(QStringLiteral(
            "CREATE TABLE FDEP (ID_DEP INTEGER, ID_FAM INTEGER, DATE_DEP DATE, NATURE VARCHAR(40) CHARACTER SET WIN1252,"
            " MONTANT NUMERIC(15,2));"
            "CREATE TABLE FCL (ID_CLIENT SMALLINT NOT NULL, NOM CHAR(300) CHARACTER SET WIN1252, ADR CHAR(60) CHARACTER SET WIN1252,"
            " ID_WIL SMALLINT, MF CHAR(20), RC CHAR(20), AI CHAR(20));"
            "CREATE TABLE T_WIL (ID_WIL SMALLINT NOT NULL, CODE CHAR(2) NOT NULL, LIBELLE CHAR(40) CHARACTER SET WIN1252)"));
        // Expense 4 has no date, nature or amount, to show how nulls print and add up. Customer 8
        // points to region 99, which T_WIL lacks, and customer 7 has blanks around its MF and an
        // empty AI.
        tdb->run(QStringLiteral(
            "INSERT INTO FDEP VALUES (1, 1, '2024-03-01', 'Électricité', 12345.67);"
            "INSERT INTO FDEP VALUES (2, 1, '2024-03-05', 'Eau', 0.01);"
            "INSERT INTO FDEP VALUES (3, 2, '2024-03-07', 'Gardiennage', 1000000.10);"
            "INSERT INTO FDEP VALUES (4, 2, NULL, NULL, NULL);"
            "INSERT INTO T_WIL VALUES (31, '31', 'Oran');"
            "INSERT INTO FCL VALUES (7, 'Société Benali', 'Cité 200 logements', 31, ' 001231 ', 'R.C 12/34', '');"
            "INSERT INTO FCL VALUES (8, 'Sans région', 'Route 5', 99, NULL, NULL, NULL)"));
    }
    static void TearDownTestSuite()
    {
        delete tdb;
        tdb = nullptr;
    }
    // Static because the suite set-up runs without a fixture object, and each test gets a fixture
    // object of its own.
    static test::TempDatabase *tdb;
};

test::TempDatabase *ReportDataTest::tdb = nullptr;

TEST_F(ReportDataTest, QueryRowsIntoBandsWithExactSums)
{
    // The handler captures the source by reference, so the source has to live until Prepare
    // returns.
    rpt::Report r;
    rpt::DataSetSource rows;
    r.BeforePrint = [&](rpt::Report &, bool &) {
        // The order also keeps each family's records together (1, 1, 2, 2). The group band follows
        // changes of ID_FAM, so mixed families would break into more groups than the two expected
        // below.
        rows.open(Query(tdb->db, QStringLiteral("SELECT * FROM FDEP ORDER BY ID_DEP")).open());
    };
    r.dataSource = &rows;
    rpt::Band *fam = r.addGroup(QStringLiteral("bdFam"), 20, QStringLiteral("ID_FAM"));
    fam->addDBText(QStringLiteral("dbFam"), {0, 0, 50, 16}, QStringLiteral("ID_FAM"));
    rpt::Band *det = r.addBand(rpt::BandKind::Detail, QStringLiteral("DetBand"), 20);
    det->addDBText(QStringLiteral("dbDate"), {0, 0, 80, 16}, QStringLiteral("DATE_DEP"), QStringLiteral("dd/mm/yyyy"));
    det->addDBText(QStringLiteral("dbNature"), {90, 0, 200, 16}, QStringLiteral("NATURE"));
    det->addDBText(QStringLiteral("dbMontant"), {300, 0, 120, 16}, QStringLiteral("MONTANT"), QStringLiteral("### ### ### ##0.00"));
    // The footer is tied to its group through this pointer; the sum it holds is then printed when
    // the family ends.
    fam->footer = r.addBand(rpt::BandKind::GroupFooter, QStringLiteral("bdFamFoot"), 20);
    rpt::Expr *famTotal = fam->footer->addExpr(QStringLiteral("qrFam"), {300, 0, 120, 16}, QStringLiteral("SUM(MONTANT)"),
                                               QStringLiteral("### ### ### ##0.00"));
    // Starts the sum again after each footer. Without it the second family would print 1 012
    // 345.78, the first family's 12 345.68 included, instead of 1 000 000.10.
    famTotal->resetAfterPrint = true;
    fam->footer->addDBText(QStringLiteral("dbFamFoot"), {0, 0, 50, 16}, QStringLiteral("ID_FAM"));
    // The same expression without the reset, in the summary band, runs over both families.
    r.addBand(rpt::BandKind::Summary, QStringLiteral("bdSummary"), 20)
        ->addExpr(QStringLiteral("qrTotal"), {300, 0, 120, 16}, QStringLiteral("SUM(MONTANT)"), QStringLiteral("### ### ### ##0.00"));

    auto p = r.Prepare();
    EXPECT_EQ(p->texts(QStringLiteral("dbFam")), (QStringList{"1", "2"}));
    EXPECT_EQ(p->texts(QStringLiteral("dbDate")), (QStringList{"01/03/2024", "05/03/2024", "07/03/2024", ""}));
    EXPECT_EQ(p->texts(QStringLiteral("dbNature")), (QStringList{"Électricité", "Eau", "Gardiennage", ""}));
    // A null amount prints as blank, not as 0.00, while the sums below take it as nothing.
    EXPECT_EQ(p->texts(QStringLiteral("dbMontant")), (QStringList{"12 345.67", "0.01", "1 000 000.10", ""}));
    // 12345.67 + 0.01 and 1000000.10 + NULL; in all 1012345.78, not a cent lost.
    EXPECT_EQ(p->texts(QStringLiteral("qrFam")), (QStringList{"12 345.68", "1 000 000.10"}));
    // Each footer prints with the last record of its family.
    EXPECT_EQ(p->texts(QStringLiteral("dbFamFoot")), (QStringList{"1", "2"}));
    EXPECT_EQ(p->texts(QStringLiteral("qrTotal")), QStringList{QStringLiteral("1 012 345.78")});
}

TEST_F(ReportDataTest, RefusedQueryShowsTheServerMessageAndNoPreview)
{
    rpt::Report r;
    rpt::DataSetSource rows;
    // The source is attached while still closed; the query is tried once Preview calls
    // BeforePrint.
    r.dataSource = &rows;
    r.addBand(rpt::BandKind::Detail, QStringLiteral("DetBand"), 20);
    r.BeforePrint = [&](rpt::Report &, bool &) {
        // The suite's database has no F_CONS_CARB table, so the server refuses the statement.
        rows.open(Query(tdb->db, QStringLiteral("SELECT * FROM F_CONS_CARB")).open());
    };
    bool previewed = false;
    r.OnPreview = [&](rpt::Report &, std::shared_ptr<rpt::PreparedReport>) { previewed = true; };
    // The answer is queued before Preview, since the error box is modal and would otherwise wait
    // for a user.
    Modal::answer(test::pressButton(QStringLiteral("OK")));
    r.Preview();
    EXPECT_FALSE(previewed);
    const QStringList shown = test::shownMessages();
    ASSERT_EQ(shown.size(), 1);
    // The server's text has to reach the user with the table's name in it, which tells what was
    // refused.
    EXPECT_TRUE(shown[0].contains(QStringLiteral("F_CONS_CARB"))) << shown[0].toStdString();
    EXPECT_EQ(Modal::history().last().caption, QStringLiteral("Erreur"));
}

TEST_F(ReportDataTest, ListingOfADataSetGrid)
{
    DataSetModel model;
    model.setDataSet(Query(tdb->db, QStringLiteral("SELECT * FROM FDEP ORDER BY ID_DEP")).open());
    QFont bold(QStringLiteral("Arial"));
    bold.setPixelSize(14);
    bold.setBold(true);
    // The last value of the Famille column hides it. Nature has a text colour and a font of its
    // own, and Montant a background colour, so each style can be followed to the print.
    model.setColumns({{QStringLiteral("ID_DEP"), QStringLiteral("N°"), 40},
                      {QStringLiteral("DATE_DEP"), QStringLiteral("Date"), 90},
                      {QStringLiteral("ID_FAM"), QStringLiteral("Famille"), 50, Qt::AlignLeft, {}, {}, {}, false},
                      {QStringLiteral("NATURE"), QStringLiteral(" Nature "), 250, Qt::AlignLeft, {}, QColor(Qt::blue), bold},
                      {QStringLiteral("MONTANT"), QStringLiteral("Montant"), 120, Qt::AlignRight, QColor(255, 255, 204)}});
    QTableView grid;
    grid.setModel(&model);
    // Done after setModel, when the view has columns for the model to act on.
    model.attachView(&grid);
    TfrmRptDyn_List w;
    w.SourceGrid = &grid;
    auto p = w.RptDyn_List->Prepare();
    ASSERT_EQ(p->pageCount(), 1);
    // The hidden third column still counts: the fourth column's element is QRDBText3.
    EXPECT_EQ(p->texts(QStringLiteral("QRDBText3")), (QStringList{"Électricité", "Eau", "Gardiennage", ""}));
    // The listing prints the amount ungrouped, 12345.67, where the band above with a mask gave 12
    // 345.67.
    EXPECT_EQ(p->texts(QStringLiteral("QRDBText4")).first(), QStringLiteral("12345.67"));
    // A hidden column leaves a gap in the element numbers and prints nothing.
    EXPECT_TRUE(p->texts(QStringLiteral("QRDBText2")).isEmpty());
    const rpt::Item *nature = p->pages[0].find(QStringLiteral("QRDBText3"));
    EXPECT_EQ(nature->color, QColor(Qt::blue));
    EXPECT_TRUE(nature->font.bold());
    EXPECT_EQ(w.DetBand->height, 24);
    // The heading is trimmed: the column was titled with a blank on either side.
    EXPECT_EQ(p->pages[0].texts(QStringLiteral("QRLabel3")), QStringList{QStringLiteral("Nature")});
    // The amount column's own colour behind each of its values; the others on the grid's.
    const QList<const rpt::Item *> amount = p->pages[0].findAll(QStringLiteral("QRDBText4"));
    // Four records with two items each: a filled rectangle, then the text over it in the same
    // place. The order matters, as a rectangle drawn second would cover the value.
    ASSERT_EQ(amount.size(), 8);
    EXPECT_EQ(amount[0]->kind, rpt::Item::Rect);
    EXPECT_EQ(amount[0]->brush.color(), QColor(255, 255, 204));
    EXPECT_EQ(amount[0]->rect, amount[1]->rect);
    EXPECT_EQ(amount[1]->kind, rpt::Item::Text);
    // Nature has no background of its own, so its four records give four items.
    EXPECT_EQ(p->pages[0].findAll(QStringLiteral("QRDBText3")).size(), 4);
}

TEST_F(ReportDataTest, CustomerBlock)
{
    const TCustomerBlock c = ReadCustomerBlock(tdb->db, 7);
    EXPECT_TRUE(c.found);
    EXPECT_EQ(c.code, QStringLiteral("CODE : 7"));
    EXPECT_EQ(c.name, QStringLiteral("Société Benali"));
    // The address is followed by a blank and the region's name, found through ID_WIL 31.
    EXPECT_EQ(c.address, QStringLiteral("Cité 200 logements Oran"));
    EXPECT_EQ(c.mf, QStringLiteral("001231"));
    EXPECT_EQ(c.rc, QStringLiteral("R.C 12/34"));
    EXPECT_EQ(c.ai, QString());

    const TCustomerBlock noRegion = ReadCustomerBlock(tdb->db, 8);
    // With no region found, the address still prints, and the joining blank stays at its end.
    EXPECT_EQ(noRegion.address, QStringLiteral("Route 5 "));
    EXPECT_TRUE(noRegion.mf.isEmpty());

    const TCustomerBlock missing = ReadCustomerBlock(tdb->db, 99);
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(missing.name, QStringLiteral("???"));
    EXPECT_TRUE(missing.code.isEmpty() && missing.address.isEmpty());

    // A value left empty hides its caption too.
    rpt::Report r;
    rpt::Band *b = r.addBand(rpt::BandKind::Title, QStringLiteral("bdTitle"), 60);
    rpt::Label *cap = b->addLabel(QStringLiteral("lAi"), {0, 0, 40, 16}, QStringLiteral("A.I : "));
    rpt::Label *val = b->addLabel(QStringLiteral("lblAiClient"), {40, 0, 100, 16});
    rpt::Label *mfCap = b->addLabel(QStringLiteral("lMf"), {0, 20, 40, 16}, QStringLiteral("M.F : "));
    rpt::Label *mfVal = b->addLabel(QStringLiteral("lblMfClient"), {40, 20, 100, 16});
    // Called before Prepare, because the pages are made from the labels as they stand then. The
    // empty AI hides both labels, while the MF pair stays as the opposite case.
    ShowIdentity(cap, val, c.ai);
    ShowIdentity(mfCap, mfVal, c.mf);
    auto p = r.Prepare();
    EXPECT_EQ(p->pages[0].find(QStringLiteral("lAi")), nullptr);
    EXPECT_EQ(p->pages[0].find(QStringLiteral("lblAiClient")), nullptr);
    EXPECT_EQ(p->pages[0].texts(QStringLiteral("lMf")), QStringList{QStringLiteral("M.F : ")});
    EXPECT_EQ(p->pages[0].texts(QStringLiteral("lblMfClient")), QStringList{QStringLiteral("001231")});
}
