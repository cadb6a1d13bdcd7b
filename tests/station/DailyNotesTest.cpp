// The daily credit delivery notes window on a real database: the customers' notes of the
// day (origin 1 only), the lines and their amounts cut to 2 decimals, the totals per VAT
// rate, fuel and article lines added and changed, the note's stored totals, deleting and
// moving lines, the day buttons, the customer search, the write right, and the index
// window's button. Every figure is computed by hand from the lines.
#include "IndexFixture.h"

#include "kernel/Format.h"
#include "ui/Messages.h"
#include "forms/StatusPanels.h"
#include "patterns/frmQte.h"
#include "patterns/ListWindow.h"
#include "masterdata/frmAddArt.h"
#include "masterdata/frmListClient.h"
#include "station/frmBL_Glob.h"
#include "station/frmVcr_P.h"

#include <QLineEdit>
#include <QTableView>

using namespace test;

namespace {

// Each test inserts its notes and lines first, then openNotes builds the window on a day and
// selectCustomer or selectLine moves its cursor. The result is checked twice: in the window's
// labels, grid and state fields, and in the rows read back by SQL, because the totals are both
// shown and stored. Dialogs are answered by handlers given to Modal::answer before the click that
// opens them, and they are used up in the order given. SetUp leaves no notes, three customers and
// one article, so ids, counts and sums in the tests can be exact.
class DailyNotes : public IndexFixture {
protected:
    void SetUp() override
    {
        IndexFixture::SetUp();
        // Lines are emptied before the notes they belong to, and notes before the customers, so at
        // no step does a row refer to one already deleted.
        for (const char *table : {"FDET_L", "FENT_L", "FCL", "FART"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
        // Listed by name: ALPHA (6), BETA (5), CHARLIE (7).
        customer(5, "BETA");
        customer(6, "ALPHA");
        customer(7, "CHARLIE");
        // The price of 10 and the rate of 19 are copied to the line when the article is added
        // through the picker: two of them give 20.00 and 3.80 of tax.
        exec("INSERT INTO FART (ID_ART, DESIG, P_VENTE, TVA, QT_ST) VALUES (7, 'BOUGIE', 10, 19, 100)");
        // A fixed day, not today's, so that expected texts such as 10/03/2026 can be written out.
        day = QDate(2026, 3, 10);
    }
    static void customer(int id, const char *name)
    {
        // Static and committed at once, so a dialog handler can also call it to add a customer
        // while another window is open.
        Query q(db(), "INSERT INTO FCL (ID_CLIENT, NOM, ADR, ID_WIL, OLDSOLDE, ID_FAM) VALUES (:ID, :NOM, '', 16, 0, -1)");
        q.setParam("ID", id);
        q.setParam("NOM", QString::fromLatin1(name));
        q.exec();
        db().commit();
    }
    static void note(int id, const char *number, const QDate &d, int client, int origin = 1)
    {
        // MTHT and MTTVA start at 0 whatever lines are added afterwards. Totals other than 0 read
        // from FENT_L were therefore written by the window.
        Query q(db(), "INSERT INTO FENT_L (ID_FACT, NOFACT, DFACT, ID_CLIENT, MTHT, MTTVA, ORIGINE) "
                      "VALUES (:ID, :NO, :D, :C, 0, 0, :O)");
        q.setParam("ID", id);
        q.setParam("NO", QString::fromLatin1(number));
        q.setParam("D", d);
        q.setParam("C", client);
        q.setParam("O", origin);
        q.exec();
        db().commit();
    }
    // kind 0 fuel, 1 article.
    static void line(int note, int num, int art, int kind, const char *qty, const char *price, const char *rate)
    {
        // Quantity, price and rate go into the statement as SQL literals, so 1.5 or 10.01 reaches
        // the column without passing through a double. The byte array made by toUtf8 lives until
        // the whole statement ends, which keeps the pointer given to exec valid.
        exec(QStringLiteral("INSERT INTO FDET_L (ID_FACT, NUM, ID_ART, TYPE_ART, QTE, P_UNIT, TVA, CTL) "
                            "VALUES (%1, %2, %3, %4, %5, %6, %7, '1')")
                 .arg(note).arg(num).arg(art).arg(kind)
                 .arg(QString::fromLatin1(qty), QString::fromLatin1(price), QString::fromLatin1(rate))
                 .toUtf8()
                 .constData());
    }
    std::unique_ptr<TfrmBL_Glob> openNotes(const QDate &d)
    {
        auto w = std::make_unique<TfrmBL_Glob>();
        // Day has to be set before show, since the window fills itself for that day when it opens.
        // The caller owns the window, and it closes when the pointer goes out of scope.
        w->Day = d;
        w->show();
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
        return w;
    }
    static void selectCustomer(TfrmBL_Glob &w, int id)
    {
        // Moving the data set's cursor is not enough: the grid must follow it and the events must
        // run before the window shows the new customer's note. A failed ASSERT leaves this helper
        // only, and the calling test goes on.
        ASSERT_TRUE(w.qClient->dataSet().locate(QStringLiteral("ID_CLIENT"), id));
        w.qClient->syncViewToCursor();
        QApplication::processEvents();
        ASSERT_EQ(w.CurrentClient(), id);
    }
    static void selectLine(TfrmBL_Glob &w, int num)
    {
        // NUM is unique only within a note, which is enough here because qDetBL holds the lines of
        // the note shown.
        ASSERT_TRUE(w.qDetBL->dataSet().locate(QStringLiteral("NUM"), num));
        w.qDetBL->syncViewToCursor();
        QApplication::processEvents();
    }
    // The grid's rows as shown: N°|Code|Désignation|Qté|Px Unit.|Montant
    static QStringList shownLines(TfrmBL_Glob &w)
    {
        QStringList out;
        auto *m = w.grdBL_Glob->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            // Reads the model's display text, so the cells carry the formatting of the grid: a
            // quantity of 1.5 comes out as 1.50 and a price of 1000 as 1 000.00.
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->data(m->index(r, c)).toString().trimmed();
            out << cells.join('|');
        }
        return out;
    }
    static QStringList totals(TfrmBL_Glob &w) { return {w.lTotHT->text(), w.lTotTVA->text(), w.lTotTTC->text()}; }
    static QStringList storedLines(int note)
    {
        // Reads the table and not the window, with numbers stripped of trailing zeros: 1 000.00 at
        // 10 % comes back as 1000 and 10.
        return rows(QStringLiteral("SELECT NUM, ID_ART, TYPE_ART, QTE, P_UNIT, TVA FROM FDET_L WHERE ID_FACT=%1 ORDER BY NUM")
                        .arg(note)
                        .toUtf8()
                        .constData());
    }
    // Adds a fuel line through its dialog.
    static void addFuel(TfrmBL_Glob &w, qint64 fuel, const char *amount)
    {
        // The handler must be in place before the click below, because the dialog is answered
        // while that click is still running. The amount becomes the unit price of a line of
        // quantity 1: 1000 of fuel 1 is stored as 1|1|0|1|1000|10.
        Modal::answer(onWindow<TfrmVcr_P>([fuel, amount](TfrmVcr_P &d) {
            d.cmbCarb->setKeyValue(fuel);
            typeText(d.edMtTrm, QString::fromLatin1(amount));
            d.btnPost->click();
        }));
        w.btnAddCarb->click();
    }

    QDate day;
};

// Only note 1 has the right customer, day and origin. Note 2 fails on the origin and note 3 on the
// day, so a condition dropped from the window's selection would show as a wrong NoteId or as extra
// rows.
TEST_F(DailyNotes, ShowsEachCustomersNoteOfTheDayWithAmountsCut)
{
    note(1, "000001", day, 5);
    // The kind decides what the number refers to: 1 with kind 0 is the fuel GASOIL from the
    // inherited fixture, 7 with kind 1 is the article put in by SetUp.
    line(1, 1, 1, 0, "1", "1000", "10");
    line(1, 2, 7, 1, "1.5", "10.01", "19");
    note(2, "000002", day, 7, 0);   // an ordinary delivery note: not one of these
    line(2, 1, 7, 1, "1", "50", "19");
    note(3, "000003", day.addDays(1), 5);
    auto w = openNotes(day);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Bon de Livraison"));
    EXPECT_EQ(w->pnlDate->text(), QStringLiteral("10/03/2026"));
    // The first customer by name has no note: nothing shown.
    EXPECT_EQ(w->CurrentClient(), 6);
    EXPECT_EQ(w->lClient->text(), QStringLiteral("ALPHA"));
    EXPECT_EQ(w->NoteId, -1);
    EXPECT_EQ(w->lNoBL->text(), QString());
    EXPECT_EQ(w->grdBL_Glob->model()->rowCount(), 0);
    EXPECT_EQ(totals(*w), (QStringList{"0.00", "0.00", "0.00"}));
    EXPECT_EQ(w->StatusBar->panelText(3), QStringLiteral("0 Articles"));
    EXPECT_FALSE(w->btnModifLine->isEnabled());

    selectCustomer(*w, 5);
    EXPECT_EQ(w->NoteId, 1);
    EXPECT_EQ(w->lNoBL->text(), QStringLiteral("000001"));
    // 1.5 x 10.01 = 15.015, cut to 15.01.
    EXPECT_EQ(shownLines(*w), (QStringList{"1|1|GASOIL|1.00|1 000.00|1 000.00", "2|7|BOUGIE|1.50|10.01|15.01"}));
    // Tax: 1 000.00 x 10 % = 100.00; 15.01 x 19 % = 2.8519, cut to 2.85.
    EXPECT_EQ(totals(*w), (QStringList{"1 015.01", "102.85", "1 117.86"}));
    // The panel counts lines, fuel included, not just the lines of kind 1.
    EXPECT_EQ(w->StatusBar->panelText(3), QStringLiteral("2 Articles"));
    shot(w.get(), QStringLiteral("bl_glob.png"));
    // Fuel lines on light green, article lines plain.
    EXPECT_EQ(w->grdBL_GlobDelegate->LookOf(0, 2).background, QColor(225, 254, 222));
    // An invalid QColor means that the delegate gives no background of its own for the cell.
    EXPECT_FALSE(w->grdBL_GlobDelegate->LookOf(1, 2).background.isValid());

    // The ordinary note of CHARLIE is not this window's.
    selectCustomer(*w, 7);
    // NoteId has to fall back to -1 after a note was shown; otherwise a later action would reach
    // the note of BETA.
    EXPECT_EQ(w->NoteId, -1);
    EXPECT_EQ(w->grdBL_Glob->model()->rowCount(), 0);
}

TEST_F(DailyNotes, TaxIsTakenPerRateOnItsWholeBaseInFiveRatesAtMost)
{
    // Two lines at 19 %: 0.05 + 0.05 = 0.10, tax 0.019 cut to 0.01 (not 0.00 + 0.00).
    note(1, "000001", day, 6);
    // This note belongs to the first customer by name, so its totals show as soon as the window
    // opens. Taken line by line, the tax would be 0.0095 cut to 0.00 twice.
    line(1, 1, 7, 1, "1", "0.05", "19");
    line(1, 2, 7, 1, "1", "0.05", "19");
    // Six rates of 100.00 each: the sixth (21 %) is counted before tax, without its tax.
    note(2, "000002", day, 5);
    // The 0 % rate takes one of the five places although it brings no tax. If it were passed over,
    // 21 % would fit in and the tax would be 69.00 instead of 48.00.
    const char *rates[] = {"7", "19", "0", "9", "13", "21"};
    for (int i = 0; i < 6; ++i)
        line(2, i + 1, 7, 1, "1", "100", rates[i]);
    auto w = openNotes(day);
    EXPECT_EQ(totals(*w), (QStringList{"0.10", "0.01", "0.11"}));

    // The answer is prepared only now because the warning comes when the six-rate note is read, on
    // selecting customer 5, and not when the window opens.
    Modal::answer(pressButton("OK"));
    selectCustomer(*w, 5);
    // 7 + 19 + 0 + 9 + 13 = 48.00 of tax; the warning once.
    EXPECT_EQ(totals(*w), (QStringList{"600.00", "48.00", "648.00"}));
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Le Nombre de taux de TVA dépasse le maximum de 5 !\rLe Montant de la TVA ne devrait pas être correct. ")});
}

TEST_F(DailyNotes, AddingLinesMakesTheNoteAndStoresItsTotalsPerRate)
{
    auto w = openNotes(day);
    selectCustomer(*w, 5);
    ASSERT_EQ(w->NoteId, -1);
    // No note yet: articles go on the note that the first fuel makes.
    EXPECT_FALSE(w->btnAddLine->isEnabled());
    Modal::answer(pressButton("OK"));
    // click() does nothing on a disabled button, so the handler is called directly to reach its
    // own check for a missing note.
    w->btnAddLineClick();
    EXPECT_EQ(shownMessages().size(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FENT_L"), 0);

    // 1 000.00 of fuel 1 (10 %): the note is made and shown.
    addFuel(*w, 1, "1000");
    ASSERT_GT(w->NoteId, 0);
    // The window draws the key of the new note, so the test reads it back instead of expecting a
    // fixed value.
    const int id = int(w->NoteId);
    EXPECT_FALSE(w->lNoBL->text().isEmpty());
    // The note takes the window's day, the selected customer and origin 1, the three things by
    // which the window finds it again.
    EXPECT_EQ(rows("SELECT DFACT, ID_CLIENT, ORIGINE FROM FENT_L"), QStringList{"10/03/2026|5|1"});
    EXPECT_EQ(totals(*w), (QStringList{"1 000.00", "100.00", "1 100.00"}));

    // 2 spark plugs at 10.00 (19 %) through the picker and the line editor.
    ASSERT_TRUE(w->btnAddLine->isEnabled());
    // Two dialogs follow each other in a single click, first the picker and then the quantity
    // editor, so their handlers are given in that order.
    Modal::answer(onWindow<TfrmAddArt>([](TfrmAddArt &p) {
        EXPECT_EQ(p.Kind, DocumentKind::DeliveryNote);
        EXPECT_EQ(p.PartnerId, 5);
        ASSERT_TRUE(p.Rows().locate("ID_ART", 7));
        // Return picks the grid's current row, so the grid must first follow the cursor to article
        // 7.
        p.Model->syncViewToCursor();
        QTest::keyClick(p.Grid, Qt::Key_Return);
    }));
    Modal::answer(onWindow<TfrmQte>([](TfrmQte &q) {
        EXPECT_EQ(q.EditMode, QStringLiteral("I"));
        q.edQte->setAsCurrency(Amount(2));
        q.btnOk->click();
    }));
    w->btnAddLine->click();
    EXPECT_EQ(storedLines(id), (QStringList{"1|1|0|1|1000|10", "2|7|1|2|10|19"}));
    // 1 020.00 before tax; 100.00 + 3.80 of tax.
    EXPECT_EQ(totals(*w), (QStringList{"1 020.00", "103.80", "1 123.80"}));
    EXPECT_EQ(rows("SELECT MTHT, MTTVA FROM FENT_L"), QStringList{"1020|103.8"});

    // 500.00 of fuel 2 (19 %): the stored tax is the note's per rate, 100.00 + 520.00 x 19 %
    // = 198.80, not the whole note at the last fuel's rate (1 520.00 x 19 % = 288.80).
    addFuel(*w, 2, "500");
    EXPECT_EQ(storedLines(id).last(), QStringLiteral("3|2|0|1|500|19"));
    EXPECT_EQ(totals(*w), (QStringList{"1 520.00", "198.80", "1 718.80"}));
    EXPECT_EQ(rows("SELECT MTHT, MTTVA FROM FENT_L"), QStringList{"1520|198.8"});
    EXPECT_EQ(w->StatusBar->panelText(3), QStringLiteral("3 Articles"));
    // Drops whatever was not committed, so reading the same totals again shows that the window
    // committed them itself.
    dm->Rollback();
    EXPECT_EQ(rows("SELECT MTHT, MTTVA FROM FENT_L"), QStringList{"1520|198.8"}) << "committed";
}

// The same button opens a different dialog by the kind of the selected line: TfrmVcr_P for a fuel
// and TfrmQte for an article. Both open in state E with the stored values filled in, and both must
// leave the line's number and rate as they were.
TEST_F(DailyNotes, ModifyingAFuelOrAnArticleLineUpdatesTheTotals)
{
    note(1, "000001", day, 6);
    line(1, 1, 1, 0, "1", "1000", "10");
    line(1, 2, 7, 1, "2", "10", "19");
    auto w = openNotes(day);
    selectLine(*w, 1);
    Modal::answer(onWindow<TfrmVcr_P>([](TfrmVcr_P &d) {
        EXPECT_EQ(d.EditMode, QStringLiteral("E"));
        EXPECT_EQ(d.cmbCarb->KeyValue(), 1);
        EXPECT_EQ(d.edMtTrm->AsCurrency(), Amount(1000));
        typeText(d.edMtTrm, QStringLiteral("800"));
        d.btnPost->click();
    }));
    w->btnModifLine->click();
    EXPECT_EQ(storedLines(1), (QStringList{"1|1|0|1|800|10", "2|7|1|2|10|19"}));
    // 820.00; 80.00 + 3.80.
    EXPECT_EQ(totals(*w), (QStringList{"820.00", "83.80", "903.80"}));
    EXPECT_EQ(rows("SELECT MTHT, MTTVA FROM FENT_L"), QStringList{"820|83.8"});

    selectLine(*w, 2);
    Modal::answer(onWindow<TfrmQte>([](TfrmQte &q) {
        EXPECT_EQ(q.EditMode, QStringLiteral("E"));
        EXPECT_EQ(q.LineNum, 2);
        EXPECT_EQ(q.lDesig->text(), QStringLiteral("7 - BOUGIE"));
        EXPECT_EQ(q.edQte->AsCurrency(), Amount(2));
        q.edQte->setAsCurrency(Amount(5));
        q.btnOk->click();
    }));
    w->btnModifLine->click();
    // 850.00; 80.00 + 50.00 x 19 % = 9.50.
    EXPECT_EQ(totals(*w), (QStringList{"850.00", "89.50", "939.50"}));
    EXPECT_EQ(rows("SELECT MTHT, MTTVA FROM FENT_L"), QStringList{"850|89.5"});
    // The selection stays on the changed line after the reload, so the next action still applies
    // to it.
    EXPECT_EQ(w->CurrentLineNumber(), 2);
}

TEST_F(DailyNotes, DeletingRenumbersAndMovingExchangesNeighbours)
{
    note(1, "000001", day, 6);
    // Each price is ten times the line's first number, so the price still tells which line is
    // which after the numbers change.
    for (int n = 1; n <= 5; ++n)
        line(1, n, 7, 1, "1", QByteArray::number(n * 10).constData(), "19");
    auto w = openNotes(day);
    ASSERT_EQ(w->LineCount, 5);

    // Line 3 down: it changes places with line 4.
    selectLine(*w, 3);
    w->btnDecal_Down->click();
    EXPECT_EQ(rows("SELECT NUM, P_UNIT FROM FDET_L ORDER BY NUM"), (QStringList{"1|10", "2|20", "3|40", "4|30", "5|50"}));
    EXPECT_EQ(w->CurrentLineNumber(), 4);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FDET_L WHERE NUM IN (3917, 23917)"), 0);
    // Ctrl+Up takes it back.
    QTest::keyClick(w.get(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(rows("SELECT NUM, P_UNIT FROM FDET_L ORDER BY NUM"), (QStringList{"1|10", "2|20", "3|30", "4|40", "5|50"}));
    // The first line up and the last down do nothing.
    selectLine(*w, 1);
    EXPECT_FALSE(w->btnDecal_Up->isEnabled());
    // The button is disabled at the edge, so the handler is called directly to show that it also
    // leaves the order alone.
    w->btnDecal_UpClick();
    selectLine(*w, 5);
    EXPECT_FALSE(w->btnDecal_Down->isEnabled());
    w->btnDecal_DownClick();
    EXPECT_EQ(rows("SELECT NUM, P_UNIT FROM FDET_L ORDER BY NUM"), (QStringList{"1|10", "2|20", "3|30", "4|40", "5|50"}));

    // Deleting line 2: the line is marked red while asked; No keeps it.
    selectLine(*w, 2);
    Modal::answer(run([&](QWidget *box) {
        EXPECT_EQ(w->MarkedLine, 2);
        EXPECT_EQ(w->grdBL_GlobDelegate->LookOf(1, 0).background, QColor(Qt::red));
        pressButton("&Non")(box);
    }));
    w->btnDelLine->click();
    EXPECT_EQ(w->MarkedLine, 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FDET_L"), 5);
    Modal::answer(pressButton("&Oui"));
    w->btnDelLine->click();
    EXPECT_EQ(shownMessages().last(), TfrmBL_Glob::DeleteLineQuestion);
    EXPECT_EQ(rows("SELECT NUM, P_UNIT FROM FDET_L ORDER BY NUM"), (QStringList{"1|10", "2|30", "3|40", "4|50"}));
    // 130.00; 130.00 x 19 % = 24.70.
    EXPECT_EQ(totals(*w), (QStringList{"130.00", "24.70", "154.70"}));
    EXPECT_EQ(rows("SELECT MTHT, MTTVA FROM FENT_L"), QStringList{"130|24.7"});
    EXPECT_EQ(w->StatusBar->panelText(3), QStringLiteral("4 Articles"));

    // The note stays when its last line goes.
    for (int i = 0; i < 4; ++i) {
        selectLine(*w, 1);
        Modal::answer(pressButton("&Oui"));
        w->btnDelLine->click();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FDET_L"), 0);
    EXPECT_EQ(rows("SELECT MTHT, MTTVA FROM FENT_L"), QStringList{"0|0"});
    EXPECT_EQ(totals(*w), (QStringList{"0.00", "0.00", "0.00"}));
}

TEST_F(DailyNotes, DayButtonsCrossTheMonthAndSearchFindsTheFirstNameBeginningSo)
{
    const QDate last(2026, 1, 31);
    // The note is for ALPHA, the customer selected on opening, so changing the day is enough to
    // show it or lose it.
    note(1, "000001", last.addDays(1), 6);
    line(1, 1, 1, 0, "1", "250", "10");
    auto w = openNotes(last);
    EXPECT_EQ(w->NoteId, -1);
    w->btnNextDate->click();
    EXPECT_EQ(w->Day, QDate(2026, 2, 1));
    EXPECT_EQ(w->pnlDate->text(), QStringLiteral("01/02/2026"));
    EXPECT_EQ(w->NoteId, 1);
    EXPECT_EQ(totals(*w), (QStringList{"250.00", "25.00", "275.00"}));
    w->btnPrevDate->click();
    EXPECT_EQ(w->Day, last);
    EXPECT_EQ(w->NoteId, -1);

    // The box turns typing into capitals, which is how the names are stored: "ch" becomes CH and
    // finds CHARLIE.
    QTest::keyClicks(w->edSearch, "ch");
    EXPECT_EQ(w->edSearch->text(), QStringLiteral("CH"));
    EXPECT_EQ(w->CurrentClient(), 7);
    // No name begins so: the selection stays.
    QTest::keyClicks(w->edSearch, "x");
    EXPECT_EQ(w->CurrentClient(), 7);
}

TEST_F(DailyNotes, TitlesSortTheLinesAndTheCustomerListShowsNewCustomers)
{
    note(1, "000001", day, 6);
    line(1, 1, 7, 1, "3", "10", "19");
    line(1, 2, 1, 0, "1", "500", "10");
    line(1, 3, 7, 1, "2", "40", "19");
    auto w = openNotes(day);
    auto order = [&] {
        QStringList l;
        for (int r = 0; r < w->qDetBL->dataSet().recordCount(); ++r)
            l << w->qDetBL->dataSet().fieldAt(r, QStringLiteral("NUM")).asString();
        return l;
    };
    w->grdBL_GlobTitleClick(3);   // "Qté"
    EXPECT_EQ(order(), (QStringList{"2", "3", "1"}));
    w->grdBL_GlobTitleClick(3);   // again: descending
    EXPECT_EQ(order(), (QStringList{"1", "3", "2"}));
    w->grdBL_GlobTitleClick(5);   // "Montant ": 30.00, 500.00, 80.00
    EXPECT_EQ(order(), (QStringList{"1", "3", "2"}));
    w->grdBL_GlobTitleClick(0);   // "N°"
    EXPECT_EQ(order(), (QStringList{"1", "2", "3"}));

    // The customer list opens on the selected customer; one added there shows on return.
    Modal::answer(onWindow<TfrmListClient>([](TfrmListClient &list) {
        EXPECT_EQ(list.CurrentId(), 6);
        customer(8, "AAA NOUVEAU");
    }));
    w->btnClients->click();
    EXPECT_EQ(w->qClient->dataSet().recordCount(), 4);
    // AAA NOUVEAU now sorts before ALPHA, so the selection must be kept by customer and not by
    // row.
    EXPECT_EQ(w->CurrentClient(), 6);
    EXPECT_EQ(w->NoteId, 1);
}

TEST_F(DailyNotes, WithoutTheWriteRightLinesAreNotChanged)
{
    denyWrite("MNLISTBL");
    note(1, "000001", day, 6);
    line(1, 1, 7, 1, "1", "10", "19");
    line(1, 2, 7, 1, "1", "20", "19");
    auto w = openNotes(day);
    selectLine(*w, 1);
    for (QPushButton *b : {w->btnAddLine, w->btnModifLine, w->btnDelLine, w->btnDecal_Down}) {
        SCOPED_TRACE(b->objectName().toStdString());
        Modal::answer(pressButton("OK"));
        b->click();
        // Messages add up over the loop, so only the last one belongs to the button just clicked.
        EXPECT_EQ(shownMessages().last(), QStringLiteral("Alerte de sécurité : Ecriture non autorisée !"));
    }
    EXPECT_EQ(rows("SELECT NUM, P_UNIT FROM FDET_L ORDER BY NUM"), (QStringList{"1|10", "2|20"}));
}

TEST_F(DailyNotes, WithoutCustomersNothingCanBeAdded)
{
    exec("DELETE FROM FCL");
    auto w = openNotes(day);
    EXPECT_EQ(w->CurrentClient(), -1);
    EXPECT_EQ(w->lClient->text(), QString());
    EXPECT_FALSE(w->btnAddCarb->isEnabled());
    EXPECT_FALSE(w->btnAddLine->isEnabled());
    // Called directly because the button is disabled: without a customer the handler itself must
    // not make a note.
    w->btnAddCarbClick();
    w->btnNextDate->click();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FENT_L"), 0);
}

TEST_F(DailyNotes, TheIndexWindowOpensTheNotesOfTheDayShown)
{
    auto index = showIndex();
    // Moves off today first, so a window that opened on today's date instead of the day shown
    // would fail.
    index->btnPrevDate->click();
    Modal::answer(onWindow<TfrmBL_Glob>([&](TfrmBL_Glob &w) {
        EXPECT_EQ(w.Day, today.addDays(-1));
        EXPECT_EQ(w.pnlDate->text(), DateToStr(today.addDays(-1)));
    }));
    index->btnBL->click();
    Modal::answer(onWindow<TfrmBL_Glob>([&](TfrmBL_Glob &w) { EXPECT_EQ(w.Day, today.addDays(-1)); }));
    index->mnBL->trigger();
}

} // namespace
