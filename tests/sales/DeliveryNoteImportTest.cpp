// Turning delivery notes into a sales invoice on a real database: picking and taking
// back (the pick is the note's import flag), the merged import (one line per fuel and
// per article, price and rate under one heading), the import note by note, the invoice
// header and totals, and the listed picks cleared after each import.
#include "DeliveryNoteData.h"
#include "support/TestSupport.h"
#include "kernel/Clock.h"

#include "forms/StatusPanels.h"
#include "sales/frmGet_BL.h"

#include "sales/frmBL.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QPushButton>

using namespace test;

namespace {

// Opens the picking window on notes written straight to FENT_L and FDET_L, clicks its buttons, and
// compares what the database and the window then hold. Each test writes its notes before it opens
// the window, and queues the answers to a click's questions before that click, because a modal
// dialog holds the click until it is answered.
class DeliveryNoteImport : public DeliveryNoteData {
protected:
    static std::unique_ptr<TfrmGet_BL> shownPicking()
    {
        // The caller owns the window. Events are processed once after show() so that work queued
        // by showing it is done before the first check.
        auto w = std::make_unique<TfrmGet_BL>();
        w->show();
        QApplication::processEvents();
        return w;
    }
    static QString y(const QDate &d) { return DateToStr(d); }
    // One FDET row as text, so that a whole invoice compares with a literal list. The expected
    // heading and blank lines have article -1, no type and CTL "2"; fuel lines have type "0",
    // article lines type "1", both with CTL "1".
    struct InvoiceLine {
        QString desig;
        qint64 article;
        QString type;   // "" when null
        QString qty, price, rate, ctl;
        bool operator==(const InvoiceLine &) const = default;
    };
    // Reads an invoice in NUM order and checks on the way what holds for every line: numbers
    // running from 1 without a gap, no REMISE and AVOIR 1. A failed check marks the test as
    // failed, but the line is still returned.
    static QList<InvoiceLine> invoiceLines(qint64 id)
    {
        QList<InvoiceLine> out;
        DataSet ds = Query(db(), QStringLiteral("SELECT * FROM FDET WHERE ID_FACT=%1 ORDER BY NUM").arg(id)).open();
        int expected = 1;
        for (ds.first(); !ds.eof(); ds.next()) {
            // EXPECT_EQ evaluates its arguments once, so the increment inside it is counted once
            // per row.
            EXPECT_EQ(ds.field("NUM").asInteger(), expected++);
            EXPECT_EQ(ds.field("REMISE").asAmount(), Amount());
            EXPECT_EQ(ds.field("AVOIR").asInteger(), 1);
            // A null TYPE_ART becomes a null QString, which Qt compares equal to the "" of the
            // expected lines.
            out.append({ds.field("DESIG").asString().trimmed(), ds.field("ID_ART").asInteger(),
                        ds.field("TYPE_ART").isNull() ? QString() : ds.field("TYPE_ART").asString(),
                        ds.field("QTE").asAmount().toString(), ds.field("P_UNIT").asAmount().toString(),
                        ds.field("TVA").asAmount().toString(), ds.field("CTL").asString()});
        }
        return out;
    }
    // Sends an expected amount through Amount, so that it is spelled as invoiceLines() spells the
    // stored one, whatever number of decimals the test wrote.
    static QString a(const char *text) { return Amount::fromText(QString::fromLatin1(text)).toString(); }
    // Counts the flags of all customers and periods, not just those the window lists.
    static qint64 picks() { return integer("SELECT COUNT(*) FROM FENT_L WHERE TO_IMPORT=1"); }
};

// Follows one customer's notes through all four buttons, checking the TO_IMPORT flag in the table
// after each move. Note 3, of customer 4 and already picked, must never be listed or changed.
TEST_F(DeliveryNoteImport, PickingMovesTheCustomersNotesAndTakingAllBackClearsTheListedPicks)
{
    note(1, "000010", day(2, 5), 3, "10", "1.90");
    note(2, "000020", day(2, 6), 3, "20", "3.80");
    note(3, "000030", day(2, 7), 4, "5", "0.95", 0, 1);
    auto w = shownPicking();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Listing des BLs"));
    EXPECT_EQ(w->CurrentClient(), 3);
    EXPECT_EQ(GridTexts(w->grdFent->model(), 0), (QStringList{"000020", "000010"}));
    EXPECT_EQ(w->lNbBL->text(), QStringLiteral("2"));
    // 10 + 1.90 + 20 + 3.80 = 35.70: the total includes the tax.
    EXPECT_EQ(w->lTotBL->text(), QStringLiteral("35.70"));
    EXPECT_EQ(w->StatusBar->panelText(1), QStringLiteral("2 BLs"));
    // Both buttons are off although note 3 is picked: only picks listed for the current customer
    // count.
    EXPECT_FALSE(w->btnImporte->isEnabled());
    EXPECT_FALSE(w->btnRetire->isEnabled());

    // "Bon de Livraison" prints the available note on the current row: the newest first.
    EXPECT_EQ(PreviewedNumbers(w->mnPrintBL, QStringLiteral("&Non")).value(0).left(7), QStringLiteral("000020/"));

    w->btnAdd->click();   // the current note, no question
    EXPECT_EQ(integer("SELECT TO_IMPORT FROM FENT_L WHERE ID_FACT=2"), 1);
    EXPECT_EQ(GridTexts(w->grdToImport->model(), 0), (QStringList{"000020"}));
    EXPECT_EQ(w->lNbBL_ToDo->text(), QStringLiteral("1"));
    // 20 + 3.80 has moved to the picked side, and 10 + 1.90 = 11.90 remains on the other.
    EXPECT_EQ(w->lTotBLToDo->text(), QStringLiteral("23.80"));
    EXPECT_EQ(w->lTotBL->text(), QStringLiteral("11.90"));
    EXPECT_TRUE(w->btnImporte->isEnabled());
    shot(w.get(), "delivery_note_picking");

    // Answering no must leave the pick in place: notes 2 and 3 are still flagged, hence the count
    // of 2.
    Modal::answer(pressButton(QStringLiteral("&Non")));
    w->btnRetire->click();
    EXPECT_EQ(picks(), 2);
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    w->btnRetire->click();
    EXPECT_EQ(integer("SELECT TO_IMPORT FROM FENT_L WHERE ID_FACT=2"), 0);

    Modal::answer(pressButton(QStringLiteral("&Oui")));
    w->btnAddAll->click();
    EXPECT_TRUE(GridTexts(w->grdFent->model(), 0).isEmpty());
    // The customer's two notes and note 3 of the other customer.
    EXPECT_EQ(picks(), 3);
    EXPECT_FALSE(w->btnAdd->isEnabled());
    // The other customer's pick, another station's, stays.
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    w->btnRetireAll->click();
    EXPECT_EQ(picks(), 1);
    EXPECT_EQ(integer("SELECT TO_IMPORT FROM FENT_L WHERE ID_FACT=3"), 1);
    EXPECT_EQ(GridTexts(w->grdFent->model(), 0).size(), 2);
}

// A click on a title sorts that list alone by its column, a second click descending; the
// order stays when a pick reads both lists again.
TEST_F(DeliveryNoteImport, TitleClicksSortTheirListAndTheOrderOutlivesAPick)
{
    // The dates run in another order than the numbers, so sorting by one cannot pass for sorting
    // by the other.
    note(1, "000010", day(2, 5), 3, "10", "1.90");
    note(2, "000020", day(2, 6), 3, "20", "3.80");
    note(3, "000030", day(2, 4), 3, "5", "0.95");
    auto w = shownPicking();
    const auto numbers = [](QTableView *grid) { return GridTexts(grid->model(), 0); };
    // The list opens by number, highest first: 000030 has the earliest date and still heads it.
    ASSERT_EQ(numbers(w->grdFent), (QStringList{"000030", "000020", "000010"}));
    // The steps build on one another: the second click on column 0 reverses the first, and the
    // click on column 1 starts ascending again.
    const struct {
        int column;
        QStringList shown;
    } clicks[] = {
        {0, {"000010", "000020", "000030"}},   // number, ascending
        {0, {"000030", "000020", "000010"}},   // number again: descending
        {1, {"000030", "000010", "000020"}},   // date, ascending
    };
    for (const auto &c : clicks) {
        // Emitting the header's signal stands for the mouse click, so no pixel position is needed.
        emit w->grdFent->horizontalHeader()->sectionClicked(c.column);
        EXPECT_EQ(numbers(w->grdFent), c.shown) << c.column;
    }
    w->btnAdd->click();   // the current note: the first row, 000030
    EXPECT_EQ(numbers(w->grdToImport), (QStringList{"000030"}));
    // Still by date, 5 then 6 February. The opening order would have put 000020 first.
    EXPECT_EQ(numbers(w->grdFent), (QStringList{"000010", "000020"}));
}

// Lines merge only when article, price and rate all agree. Three notes of the period are imported,
// while two flagged ones outside the list must neither be imported nor lose their flag.
TEST_F(DeliveryNoteImport, MergedNotesMakeOneLinePerFuelAndPerArticlePriceAndRate)
{
    article(1, "FILTRE A HUILE", "10", "19");
    article(2, "BOUGIE", "5", "9");
    // An invoice 000010 already exists, so the import has to number its own 000020.
    invoice(1, "000010", day(1, 2));
    note(1, "000010", day(3, 2), 3, "120", "3.80");
    fuelLine(1, 1, 1, "100.00");
    noteLine(1, 2, 1, "2", "10.00", "19");
    note(2, "000020", day(3, 15), 3, "92.50", "7.98");
    fuelLine(2, 1, 1, "50.50");
    noteLine(2, 2, 1, "3", "10.00", "19");
    // Same article and rate as the line above but at 12.00, so it must stay a line of its own.
    noteLine(2, 3, 1, "1", "12.00", "19");
    note(3, "000030", day(3, 28), 3, "38.25", "0.74");
    fuelLine(3, 1, 2, "30.00");
    // 1.5 x 5.50 = 8.25, which with the 30.00 of fuel makes the note's 38.25.
    noteLine(3, 2, 2, "1.5", "5.50", "9");
    // Picked elsewhere: another customer, a date outside the period.
    note(4, "000040", day(3, 3), 4, "10", "0", 0, 1);
    fuelLine(4, 1, 1, "10.00");
    // Right customer but a day of the year before, which the window's period leaves out.
    note(5, "000050", QDate(ExerciseYear - 1, 12, 30), 3, "10", "0", 0, 1);
    fuelLine(5, 1, 1, "10.00");

    auto w = shownPicking();
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    w->btnAddAll->click();
    // Notes 4 and 5 are flagged too but not listed. The test stops here if they are, as the
    // expected lines below would mean nothing.
    ASSERT_EQ(w->qToImport->dataSet().recordCount(), 3);
    // Forgets the question asked by btnAddAll, so that the messages compared below are those of
    // the import alone.
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("&Oui")));   // merge
    Modal::answer(pressButton(QStringLiteral("&Oui")));   // import
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->btnImporte->click();
    EXPECT_EQ(shownMessages(), (QStringList{QStringLiteral("Voulez-vous fusionner les B.Ls ?"),
                                            QStringLiteral("Etes-vous sûr de vouloir importer ces B.Ls ?"),
                                            QStringLiteral("Importation terminée !")}));
    const qint64 id = w->CreatedInvoiceId;
    EXPECT_EQ(id, 1001);
    const QString y = QString::number(ExerciseYear);
    // The heading gives the number of notes with their first and last dates, then come the fuels,
    // then the articles. GASOIL adds its amounts, 100.00 + 50.50 = 150.50, at quantity 1; the
    // filter at 10.00 adds its quantities, 2 + 3 = 5.
    EXPECT_EQ(invoiceLines(id),
              (QList<InvoiceLine>{
                  {QStringLiteral("3 B.Ls DU 02/03/") + y + QStringLiteral(" AU 28/03/") + y, -1, "", a("0"), a("0"), a("0"), "2"},
                  {"GASOIL", 1, "0", a("1"), a("150.50"), a("19"), "1"},
                  {"ESSENCE", 2, "0", a("1"), a("30"), a("19"), "1"},
                  {"FILTRE A HUILE", 1, "1", a("5"), a("10"), a("19"), "1"},
                  {"FILTRE A HUILE", 1, "1", a("1"), a("12"), a("19"), "1"},
                  {"BOUGIE", 2, "1", a("1.5"), a("5.50"), a("9"), "1"}}));
    // The fuels keep their notes' 19 %, as a note by note import keeps it.
    // HT 150.50 + 30 + 50 + 12 + 8.25 = 250.75; TVA: 19 % of 242.50 = 46.075 -> 46.07,
    // 9 % of 8.25 = 0.7425 -> 0.74; 46.81.
    DataSet head = Query(db(), QStringLiteral("SELECT * FROM FENT WHERE ID_FACT=%1").arg(id)).open();
    ASSERT_EQ(head.recordCount(), 1);
    EXPECT_EQ(head.field("NOFACT").asString(), QStringLiteral("000020"));
    EXPECT_EQ(head.field("DFACT").asDate(), Today());
    EXPECT_EQ(head.field("ID_CLIENT").asInteger(), 3);
    EXPECT_EQ(head.field("MP").asInteger(), 2);
    EXPECT_EQ(head.field("AVOIR").asInteger(), 1);
    EXPECT_EQ(head.field("MTHT").asAmount(), Amount::fromText(u"250.75"));
    EXPECT_EQ(head.field("MTTVA").asAmount(), Amount::fromText(u"46.81"));
    EXPECT_EQ(head.field("MT_VERSE").asAmount(), Amount());
    EXPECT_EQ(head.field("USERID").asString(), CurrentUserName);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FVCR"), 0);
    // The imported notes' picks cleared, available again; those picked elsewhere (another
    // customer, another period) stay picked.
    EXPECT_EQ(picks(), 2);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FENT_L WHERE TO_IMPORT=1 AND ID_FACT IN (4, 5)"), 2);
    EXPECT_EQ(GridTexts(w->grdFent->model(), 0).size(), 3);
    EXPECT_FALSE(w->btnImporte->isEnabled());

    // Imported again: a second invoice.
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    w->btnAddAll->click();
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->btnImporte->click();
    EXPECT_EQ(w->CreatedInvoiceId, 1002);
    // The invoice stored at the start and the two imports.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FENT"), 3);
}

// When the first and last dates are the same, the heading stops after "DU" and the date, with no
// "AU" part.
TEST_F(DeliveryNoteImport, TwoNotesOfOneDayMergedHaveAHeadingWithoutItsEnd)
{
    note(1, "000010", day(3, 5), 3, "10", "0");
    fuelLine(1, 1, 1, "10.00");
    note(2, "000020", day(3, 5), 3, "20", "0");
    fuelLine(2, 1, 1, "20.00");
    auto w = shownPicking();
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    w->btnAddAll->click();
    // In order: merge, import, and the message that ends it.
    for (const char *b : {"&Oui", "&Oui", "OK"})
        Modal::answer(pressButton(QString::fromUtf8(b)));
    w->btnImporte->click();
    const QList<InvoiceLine> lines = invoiceLines(w->CreatedInvoiceId);
    // Stops the test before lines[0] and lines[1] are read from a list that is too short.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].desig, QStringLiteral("2 B.Ls DU ") + DateToStr(day(3, 5)));
    EXPECT_EQ(lines[1], (InvoiceLine{"GASOIL", 1, "0", a("1"), a("30"), a("19"), "1"}));
}

// The same two notes give totals 0.01 apart depending on the merge, because amounts are cut, not
// rounded, to two decimals. Each way, FENT must hold exactly what the invoice window displays.
TEST_F(DeliveryNoteImport, BothImportsStoreTheTotalsTheInvoiceWindowShows)
{
    article(1, "FILTRE A HUILE", "0.33", "19");
    for (int n : {1, 2}) {
        // 0.49 for the article plus 10.00 of fuel makes 10.49; 19 % of it is 1.9931, cut to 1.99.
        note(n, QStringLiteral("0000%1").arg(n * 10), day(2, n), 3, "10.49", "1.99");
        noteLine(n, 1, 1, "1.5", "0.33", "19");
        fuelLine(n, 2, 1, "10.00", "19");
    }
    const struct {
        const char *name;
        const char *merge;
        const char *ht, *tva;
    } cases[] = {
        // One line of 3 x 0.33 = 0.99 and one fuel line of 20.00, both at 19 %:
        // 19 % of 20.99 = 3.9881 -> 3.98.
        {"merged", "&Oui", "20.99", "3.98"},
        // Each 1.5 x 0.33 = 0.495 is cut to 0.49: 0.49 + 10 + 0.49 + 10 = 20.98;
        // 19 % of 20.98 = 3.9862 -> 3.98.
        {"note by note", "&Non", "20.98", "3.98"},
    };
    auto w = shownPicking();
    // The second case can import the same notes again because the first import cleared their
    // picks, which puts them back among the available ones.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Modal::answer(pressButton(QStringLiteral("&Oui")));
        w->btnAddAll->click();
        for (const char *b : {c.merge, "&Oui", "OK"})
            Modal::answer(pressButton(QString::fromUtf8(b)));
        w->btnImporte->click();
        const qint64 id = w->CreatedInvoiceId;
        EXPECT_EQ(amount(QStringLiteral("SELECT MTHT FROM FENT WHERE ID_FACT=%1").arg(id)), Amount::fromText(QString::fromLatin1(c.ht)));
        EXPECT_EQ(amount(QStringLiteral("SELECT MTTVA FROM FENT WHERE ID_FACT=%1").arg(id)), Amount::fromText(QString::fromLatin1(c.tva)));
        // Opens the stored invoice in its own window; its labels are compared with the same
        // literals as the stored columns, so the two cannot differ unnoticed.
        auto invoice = shownInvoice(id);
        EXPECT_EQ(invoice->lblHT->text(), QString::fromLatin1(c.ht));
        EXPECT_EQ(invoice->lblTVA->text(), QString::fromLatin1(c.tva));
        invoice->close();
    }
}

// Without a merge each note gives a heading, its own lines in NUM order and a blank closing line.
TEST_F(DeliveryNoteImport, NoteByNoteEachNotesLinesFollowTheirHeadingInTheListsOrder)
{
    article(1, "FILTRE A HUILE", "10", "19");
    article(2, "BOUGIE", "5", "9");
    note(1, "000010", day(2, 5), 3, "120", "22.80");
    fuelLine(1, 1, 1, "100.00");
    noteLine(1, 2, 1, "2", "10.00", "19");
    note(2, "000020", day(2, 6), 3, "5", "0.45");
    noteLine(2, 1, 2, "1", "5.00", "9");
    auto w = shownPicking();
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    w->btnAddAll->click();
    Modal::answer(pressButton(QStringLiteral("&Non")));   // not merged
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->btnImporte->click();
    const qint64 id = w->CreatedInvoiceId;
    // 000020 comes first because the list shows the highest number first. Its block has three
    // lines and that of 000010 has four, seven in all.
    EXPECT_EQ(invoiceLines(id),
              (QList<InvoiceLine>{{QStringLiteral("B. L N° 000020 du ") + DateToStr(day(2, 6)), -1, "", a("0"), a("0"), a("0"), "2"},
                                  {"BOUGIE", 2, "1", a("1"), a("5"), a("9"), "1"},
                                  {"", -1, "", a("0"), a("0"), a("0"), "2"},
                                  {QStringLiteral("B. L N° 000010 du ") + DateToStr(day(2, 5)), -1, "", a("0"), a("0"), a("0"), "2"},
                                  {"GASOIL", 1, "0", a("1"), a("100"), a("19"), "1"},
                                  {"FILTRE A HUILE", 1, "1", a("2"), a("10"), a("19"), "1"},
                                  {"", -1, "", a("0"), a("0"), a("0"), "2"}}));
    // Here the fuel keeps its rate: HT 5 + 100 + 20 = 125, TVA 0.45 + 19 + 3.80 = 23.25.
    EXPECT_EQ(amount(QStringLiteral("SELECT MTHT FROM FENT WHERE ID_FACT=%1").arg(id)), Amount::fromText(u"125"));
    EXPECT_EQ(amount(QStringLiteral("SELECT MTTVA FROM FENT WHERE ID_FACT=%1").arg(id)), Amount::fromText(u"23.25"));
    EXPECT_EQ(picks(), 0);
}

// The trigger plays the other station: when the import inserts 000020, it first stores invoice 999
// under that number in an autonomous transaction, which commits on its own. Its test on ID_FACT
// keeps that inner insert from firing it again. The import must then move on to 000030.
TEST_F(DeliveryNoteImport, AnImportTakesTheNextNumberWhenAnotherStationTookItAndLeavesThatStationsPicksAlone)
{
    invoice(1, "000010", day(1, 2));
    note(1, "000010", day(2, 5), 3, "10", "1.90");
    noteLine(1, 1, 1, "1", "10.00", "19");
    note(2, "000020", day(2, 6), 3, "20", "3.80");
    noteLine(2, 1, 1, "2", "10.00", "19");
    note(3, "000030", day(2, 7), 4, "5", "0.95");
    note(4, "000040", day(2, 8), 4, "5", "0.95");
    // Another station stores an invoice under the number the import draws, just before
    // the import's own insert.
    exec("CREATE TRIGGER TEST_FENT_TAKEN FOR FENT BEFORE INSERT AS BEGIN "
         "IF (NEW.NOFACT = '000020' AND NEW.ID_FACT <> 999) THEN "
         "IN AUTONOMOUS TRANSACTION DO "
         "INSERT INTO FENT (ID_FACT, NOFACT, DFACT, HFACT, ID_CLIENT, MP, AVOIR, REMISE, MTHT, MTTVA, MTTMB, MTREMISE, "
         "MT_VERSE, USERID) VALUES (999, '000020', " + sqlToday() + ", '10:00:00', 4, 2, 1, 0, 0, 0, 0, 0, 0, 'AUTRE'); END");
    // The other station picked a note of its customer, and commits it.
    Database other;
    // A second connection has its own transaction, so what it writes stays invisible and its rows
    // stay locked until it commits.
    other.setPath(DbPath);
    other.setUser(DbUser);
    other.setPassword(DbPassword);
    other.connect();
    Query(other, "UPDATE FENT_L SET TO_IMPORT=1 WHERE ID_FACT=3").exec();
    other.commit();

    auto w = shownPicking();
    // 000020 would be the current row; the cursor is moved to note 1 and the grid made to follow,
    // so that btnAdd takes that one.
    w->qFent->dataSet().locate(QStringLiteral("ID_FACT"), 1);
    w->qFent->syncViewToCursor();
    w->btnAdd->click();
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->btnImporte->click();
    // A trigger belongs to the schema, which SetUp does not reset by emptying tables. It is
    // dropped before the checks, so a failing ASSERT cannot leave it behind for later tests.
    exec("DROP TRIGGER TEST_FENT_TAKEN");
    EXPECT_EQ(shownMessages(), (QStringList{QStringLiteral("Etes-vous sûr de vouloir importer ce B.L ?"),
                                            QStringLiteral("Importation terminée !")}));
    EXPECT_EQ(text(QStringLiteral("SELECT NOFACT FROM FENT WHERE ID_FACT=%1").arg(w->CreatedInvoiceId)),
              QStringLiteral("000030"));
    // Heading, article line and blank line. Lines left over from the refused number would raise
    // the count.
    EXPECT_EQ(integer(QStringLiteral("SELECT COUNT(*) FROM FDET WHERE ID_FACT=%1").arg(w->CreatedInvoiceId)), 3);
    ASSERT_EQ(integer("SELECT TO_IMPORT FROM FENT_L WHERE ID_FACT=3"), 1);
    EXPECT_EQ(integer("SELECT TO_IMPORT FROM FENT_L WHERE ID_FACT=1"), 0);

    // The other station's pick still waits for its commit while this one imports: neither
    // waits on the other.
    Query(other, "UPDATE FENT_L SET TO_IMPORT=1 WHERE ID_FACT=4").exec();
    // The row of note 4 is now locked by the other connection. An import that touched it while
    // clearing picks would have to wait for a commit that comes only later in this same thread.
    w->btnAdd->click();
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->btnImporte->click();
    other.commit();
    // Invoice 000010 and the two imports; the trigger's invoice 999 belongs to customer 4.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FENT WHERE ID_CLIENT=3"), 3);
    // Notes 3 and 4, both picked by the other station.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FENT_L WHERE TO_IMPORT=1"), 2);
    other.disconnect();
}

// A single note skips the merge question. Refusing the import writes no invoice, yet the listed
// pick is cleared just as after a finished import.
TEST_F(DeliveryNoteImport, OneNoteIsImportedWithoutTheMergeQuestionAndNoStillClearsThePicks)
{
    note(1, "000010", day(2, 5), 3, "10", "0");
    fuelLine(1, 1, 1, "10.00");
    note(2, "000020", day(2, 6), 4, "10", "0", 0, 1);
    auto w = shownPicking();
    w->btnAdd->click();
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("&Non")));
    w->btnImporte->click();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Etes-vous sûr de vouloir importer ce B.L ?")});
    // 0 means that no invoice was created.
    EXPECT_EQ(w->CreatedInvoiceId, 0);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FENT"), 0);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FDET"), 0);
    // The listed pick cleared; the other customer's stays.
    EXPECT_EQ(picks(), 1);
    EXPECT_EQ(integer("SELECT TO_IMPORT FROM FENT_L WHERE ID_FACT=2"), 1);
}

// Starts from the invoice window: its btnBL opens the picking window, and once that closes the
// invoice window must have moved from invoice 1 to the imported one.
TEST_F(DeliveryNoteImport, TheInvoiceWindowShowsTheInvoiceImported)
{
    article(1, "FILTRE A HUILE", "10", "19");
    invoice(1, "000010", day(1, 2));
    note(1, "000010", day(2, 5), 3, "20", "3.80");
    noteLine(1, 1, 1, "2", "10.00", "19");
    auto w = shownInvoice(1);
    qint64 created = 0;
    // This runs while the click on btnBL is still waiting for the picking window, so it has to be
    // registered before the click. The two answers queued inside are for the import's own dialogs.
    Modal::answer(onWindow<TfrmGet_BL>([&](TfrmGet_BL &picking) {
        picking.btnAdd->click();
        Modal::answer(pressButton(QStringLiteral("&Oui")));
        Modal::answer(pressButton(QStringLiteral("OK")));
        picking.btnImporte->click();
        // Copied out while the picking window is open, to be compared once it has closed.
        created = picking.CreatedInvoiceId;
        picking.close();
    }));
    w->btnBL->click();
    // Without this check, an import that created nothing would leave 0 to compare with.
    ASSERT_GT(created, 0);
    EXPECT_EQ(w->InvoiceId, created);
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000020"));
    // 2 x 10 at 19 %.
    EXPECT_EQ(w->lblHT->text(), QStringLiteral("20.00"));
    EXPECT_EQ(w->lblTVA->text(), QStringLiteral("3.80"));
    shot(w.get(), "sales_invoice_imported");
}

} // namespace

namespace {

// A division by zero in a trigger makes the header's insert fail. The lines already written must
// go with it, and the closing message must not appear.
TEST_F(DeliveryNoteImport, AnImportThatFailsWritesNothingAndIsNotToldAsFinished)
{
    article(1, "FILTRE A HUILE", "10", "19");
    note(1, "000010", day(2, 5), 3, "20", "3.80");
    noteLine(1, 1, 1, "2", "10.00", "19");
    // The header's insert fails after the lines were written.
    exec("CREATE TRIGGER TEST_FENT_FAILS FOR FENT BEFORE INSERT AS BEGIN NEW.MTHT = 1/0; END");
    auto w = shownPicking();
    w->btnAdd->click();
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    Modal::answer(pressButton(QStringLiteral("OK")));   // the server's message
    w->btnImporte->click();
    exec("DROP TRIGGER TEST_FENT_FAILS");
    EXPECT_FALSE(shownMessages().contains(QStringLiteral("Importation terminée !"))) << shownMessages().join('|').toStdString();
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FENT"), 0);
    // Shows that lines and header share one transaction: the lines were inserted first and are
    // gone after the failure.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FDET"), 0);
    // The picks are still cleared.
    EXPECT_EQ(picks(), 0);
}

} // namespace

namespace {

// The buttons depend on the total of their list, not on the number of notes in it, whereas a
// double click moves a note whatever the total.
TEST_F(DeliveryNoteImport, NotesTotallingNothingMoveOnlyByDoubleClickAndTheListsSortByATitle)
{
    note(1, "000010", day(2, 5), 3, "-10", "-1.90");
    note(2, "000020", day(2, 4), 3, "5", "0");
    auto w = shownPicking();
    // 5 - 11.90 is below 0: the buttons stay off.
    EXPECT_EQ(w->lTotBL->text(), QStringLiteral("-6.90"));
    EXPECT_FALSE(w->btnAdd->isEnabled());
    EXPECT_FALSE(w->btnAddAll->isEnabled());
    EXPECT_EQ(GridTexts(w->grdFent->model(), 0), (QStringList{"000020", "000010"}));
    w->grdFent->horizontalHeader()->sectionClicked(0);   // number, ascending
    EXPECT_EQ(GridTexts(w->grdFent->model(), 0), (QStringList{"000010", "000020"}));
    w->grdFent->horizontalHeader()->sectionClicked(1);   // date
    EXPECT_EQ(GridTexts(w->grdFent->model(), 0), (QStringList{"000020", "000010"}));
    // The order is kept when the period changes.
    w->edDateF->setDate(w->edDateF->date().addDays(-1));
    EXPECT_EQ(GridTexts(w->grdFent->model(), 0), (QStringList{"000020", "000010"}));

    // By date, row 1 is 000010, the negative note.
    w->grdFent->selectRow(1);
    w->grdFent->doubleClicked(w->grdFent->currentIndex());
    EXPECT_EQ(integer("SELECT TO_IMPORT FROM FENT_L WHERE ID_FACT=1"), 1);
    EXPECT_EQ(w->lTotBLToDo->text(), QStringLiteral("-11.90"));
    // A note is picked, but its total of -11.90 keeps the import off.
    EXPECT_FALSE(w->btnImporte->isEnabled());
}

// Changes a note's date in the window opened from the list, then checks that the list has read it
// again with the cursor still on that note.
TEST_F(DeliveryNoteImport, ANoteChangedInItsWindowIsShownAgainInTheList)
{
    note(1, "000010", day(2, 5), 3, "10", "1.90");
    note(2, "000020", day(2, 6), 3, "20", "3.80");
    auto w = shownPicking();
    // The list opens with the highest number first, so row 1 is note 000010.
    w->grdFent->selectRow(1);
    // Registered before the menu action, which does not return until the note's window is closed.
    // The answer queued inside is for the question asked on saving.
    Modal::answer(onWindow<TfrmBL>([](TfrmBL &note) {
        EXPECT_EQ(note.NoteId, 1);
        note.btnEdit->click();
        note.edDFact->setText(DateToStr(day(2, 7)));
        Modal::answer(pressButton(QStringLiteral("&Oui")));
        note.btnSave->click();
        note.close();
    }));
    w->mnShowDetail->trigger();
    EXPECT_EQ(Query(db(), "SELECT DFACT FROM FENT_L WHERE ID_FACT=1").open().field(0).asDate(), day(2, 7));
    EXPECT_EQ(w->qFent->dataSet().field(QStringLiteral("ID_FACT")).asInteger(), 1);
    // Column 1 holds the dates. The new 7 February appears in the second row: the list is still
    // ordered by number, so the later date does not move the note.
    EXPECT_EQ(GridTexts(w->grdFent->model(), 1), (QStringList{DateToStr(day(2, 6)), DateToStr(day(2, 7))}));
}

} // namespace
