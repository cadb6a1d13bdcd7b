// The grids that read their rows again (a pick, the customer list closed, an edit
// cancelled) while another station changed rows above and around the one the user stands
// on, and the connection was lost in between: each stands on the same row again, shows
// every row once, and goes to the first row only when its row is gone.
#include "PurchaseData.h"

#include "masterdata/frmListClient.h"
#include "sales/frmBL.h"
#include "sales/frmGet_BL.h"
#include "station/frmBL_Glob.h"
#include "station/frmBord.h"
#include "support/OtherStation.h"
#include "support/RowKept.h"
#include "support/TestDatabase.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QPushButton>

using namespace test;

namespace {

// Fixture for grids that must keep their row over a reading. It starts each test with empty
// delivery note and slip tables and both document rights on. note() and script() write at once,
// while noteLine(), invoiceLine(), voucherKind() and slipLine() only return SQL, so the same text
// can serve for the first rows and for what the other station writes later.
class RowKeptOnReadingAgain : public PurchaseData {
protected:
    void SetUp() override
    {
        PurchaseData::SetUp();
        // The tables of lines come before the tables of heads whose ID_FACT they carry. Rows left
        // here would show up in the exact lists of ids the cases expect.
        for (const char *table : {"FDET_L", "FENT_L", "FDET_B", "FENT_B"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        // Committed so that the second connection, that of the other station, finds the tables
        // empty too.
        db().commit();
        // The rights are globals that outlive the test, so their values are kept here and put back
        // in TearDown().
        keptModify = CanModifyDocuments;
        keptDelete = CanDeleteDocuments;
        CanModifyDocuments = CanDeleteDocuments = true;
    }
    void TearDown() override
    {
        CanModifyDocuments = keptModify;
        CanDeleteDocuments = keptDelete;
        PurchaseData::TearDown();
    }
    // Writes one delivery note of fixed amounts, 100 and 19 of tax. The number is the id padded to
    // six digits: 11 gives '000011'. `picked` goes to TO_IMPORT, which decides whether the note
    // belongs to the notes to pick or to those picked.
    static void note(int id, int client, const QDate &date, int origin = 0, int picked = 0)
    {
        exec(QStringLiteral("INSERT INTO FENT_L (ID_FACT, NOFACT, DFACT, ID_CLIENT, MTHT, MTTVA, NB, ORIGINE, TO_IMPORT, USERID) "
                            "VALUES (%1, '%2', '%3', %4, 100, 19, '', %5, %6, 'MANAGER')")
                 .arg(id).arg(QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')), sqlDate(date))
                 .arg(client).arg(origin).arg(picked));
    }
    static QString noteLine(int note, int num, const char *qty)
    {
        return QStringLiteral("INSERT INTO FDET_L (ID_FACT, NUM, ID_ART, TYPE_ART, QTE, P_UNIT, TVA, CTL) "
                              "VALUES (%1, %2, %3, 1, %4, 10, 19, '1')")
            .arg(note).arg(num).arg(10 + num).arg(QLatin1String(qty));
    }
    // Returns the SQL of one sales invoice line. Quantity times price gives the amount the grid is
    // sorted by: "2" and "100" make 200.
    static QString invoiceLine(int invoice, int num, const char *qty, const char *price)
    {
        return QStringLiteral("INSERT INTO FDET (ID_FACT, NUM, ID_ART, TYPE_ART, QTE, P_UNIT, TVA, AVOIR, CTL, DESIG, P_HA) "
                              "VALUES (%1, %2, %3, 1, %4, %5, 19, 1, '1', 'ART', 0)")
            .arg(invoice).arg(num).arg(10 + num).arg(QLatin1String(qty), QLatin1String(price));
    }
    // Returns the SQL of one kind of voucher. `order` goes to NO_ORD, which places the kind's line
    // in the slip whatever its id is. The label takes the id again: kind 51 is 'BON 51'.
    static QString voucherKind(int id, int order)
    {
        return QStringLiteral("INSERT INTO T_TAC (ID_TAC, NO_ORD, LIBELLE, ID_FAM, ID_CARB, NB_LITRE, VALEUR) "
                              "VALUES (%1, %2, 'BON %1', -1, -1, 0, 100)")
            .arg(id).arg(order);
    }
    // Returns the SQL of one voucher of 100 on a slip. No line number is written, so the slip's
    // rows are told apart by ID_TAC, and a kind must appear once per slip here.
    static QString slipLine(int slip, int kind)
    {
        return QStringLiteral("INSERT INTO FDET_B (ID_FACT, ID_TAC, QTE, P_UNIT, CTL) VALUES (%1, %2, 1, 100, '1')").arg(slip).arg(kind);
    }
    // Runs several statements joined by ';'. The text is cut at every semicolon, even inside
    // quotes, so no value may contain one.
    static void script(const QString &statements)
    {
        for (const QString &s : statements.split(u';', Qt::SkipEmptyParts))
            exec(s);
    }
    // A window of `Window` shown, `before` having set what its opener sets.
    template <typename Window>
    static std::unique_ptr<Window> shown(const std::function<void(Window &)> &before = {})
    {
        auto w = std::make_unique<Window>();
        if (before)
            before(*w);
        // `before` has already run, so what it sets (a day, a document id) is in place when the
        // window handles its showing. The events are then processed before the caller looks at the
        // rows.
        w->show();
        QApplication::processEvents();
        return w;
    }
    bool keptModify = true, keptDelete = true;
};

// Each grid: its rows written, the window opened and put in the order it is read in, the
// row the user stands on (never the first), what another station writes meanwhile, the
// user's action that reads the rows again, and the rows then shown, by `key`.
TEST_F(RowKeptOnReadingAgain, AfterALostConnectionEachGridStandsOnItsRowAgainAndShowsEveryRowOnce)
{
    // The lambdas that use this day hold it by reference, so it must live as long as the cases do.
    const QDate noteDay = day(3, 10);
    using Case = RowKeptCase<qint64>;
    // Building this list runs no SQL and opens no window: the lambdas are only stored, and the
    // other station's statements are made as text.
    const Case cases[] = {
        {"delivery notes to pick, another period asked",
         [] {
             // Notes 11, 12 and 13 are dated the 1st, 2nd and 3rd of March. Listed from the
             // highest, note 12 is second; once 14 is added and 11 deleted it is third, so going
             // back to the same position would land on 13.
             for (int id : {11, 12, 13})
                 note(id, 3, day(3, id - 10));
         },
         [] { return std::unique_ptr<QWidget>(shown<TfrmGet_BL>()); },
         [](QWidget &w) { return static_cast<TfrmGet_BL &>(w).qFent; },
         QStringLiteral("ID_FACT"), 12,
         // Listed by number, highest first: the new note comes above.
         QStringLiteral("INSERT INTO FENT_L (ID_FACT, NOFACT, DFACT, ID_CLIENT, MTHT, MTTVA, NB, ORIGINE, TO_IMPORT, USERID) "
                        "VALUES (14, '000014', '%1', 3, 100, 19, '', 0, 0, 'MANAGER');DELETE FROM FENT_L WHERE ID_FACT=11")
             .arg(sqlDate(day(3, 4))),
         [](QWidget &w) { static_cast<TfrmGet_BL &>(w).edDateD->setDate(day(1, 2)); },
         {14, 13, 12}},
        {"delivery notes picked, one more picked",
         [] {
             // 21 and 22 are already picked and 23 is not. The user stands on 21, second of two;
             // 24 from the other station and 23 picked below push it to fourth.
             note(21, 3, day(4, 1), 0, 1);
             note(22, 3, day(4, 2), 0, 1);
             note(23, 3, day(4, 3));
         },
         [] { return std::unique_ptr<QWidget>(shown<TfrmGet_BL>()); },
         [](QWidget &w) { return static_cast<TfrmGet_BL &>(w).qToImport; },
         QStringLiteral("ID_FACT"), 21,
         QStringLiteral("INSERT INTO FENT_L (ID_FACT, NOFACT, DFACT, ID_CLIENT, MTHT, MTTVA, NB, ORIGINE, TO_IMPORT, USERID) "
                        "VALUES (24, '000024', '%1', 3, 100, 19, '', 0, 1, 'MANAGER')")
             .arg(sqlDate(day(4, 4))),
         [](QWidget &w) {
             auto &picking = static_cast<TfrmGet_BL &>(w);
             // A failed ASSERT leaves only this lambda, not the whole test; it keeps the button
             // from picking another note.
             ASSERT_TRUE(picking.qFent->dataSet().locate(QStringLiteral("ID_FACT"), 23));
             // locate() moves the data set's cursor; the view must follow it before the button
             // acts on the current row.
             picking.qFent->syncViewToCursor();
             picking.btnAdd->click();
         },
         {24, 23, 22, 21}},
        {"a customer's note of the day, sorted by quantity, the customer list closed",
         [&] {
             note(31, 4, noteDay, 1);
             // Quantities 3, 1 and 2 make the sorted order differ from the line numbers.
             script(noteLine(31, 1, "3") + u';' + noteLine(31, 2, "1") + u';' + noteLine(31, 3, "2"));
         },
         [&] {
             auto w = shown<TfrmBL_Glob>([&](TfrmBL_Glob &notes) { notes.Day = noteDay; });
             // The second customer of the list; then "Qté": lines 2, 3, 1.
             EXPECT_TRUE(w->qClient->dataSet().locate(QStringLiteral("ID_CLIENT"), 4));
             w->qClient->syncViewToCursor();
             // Whatever the change of customer has queued is done before the sort is asked for.
             QApplication::processEvents();
             w->grdBL_GlobTitleClick(3);
             return std::unique_ptr<QWidget>(std::move(w));
         },
         [](QWidget &w) { return static_cast<TfrmBL_Glob &>(w).qDetBL; },
         QStringLiteral("NUM"), 3,
         // A smaller quantity comes above; line 1 goes below.
         noteLine(31, 4, "0.5") + QStringLiteral(";UPDATE FDET_L SET QTE=4 WHERE ID_FACT=31 AND NUM=1"),
         [](QWidget &w) {
             // The answer is prepared before the click, because the modal list holds up the code
             // until it is closed. Its empty body picks no other customer.
             Modal::answer(onWindow<TfrmListClient>([](TfrmListClient &) {}));
             static_cast<TfrmBL_Glob &>(w).btnClients->click();
         },
         {4, 2, 3, 1}},
        {"a remittance slip's lines, an edit cancelled",
         [] {
             // Kind 54 has the highest id but order 0, so a list sorted by id instead of by order
             // would put it last and fail.
             script(voucherKind(51, 1) + u';' + voucherKind(52, 2) + u';' + voucherKind(53, 3) + u';' + voucherKind(54, 0));
             // The slip's 300 is the sum of its three lines of 100.
             exec(QStringLiteral("INSERT INTO FENT_B (ID_FACT, NOFACT, DFACT, ID_FOUR, DATE_D, DATE_F, STATUT, MONTANT, "
                                 "NOFACT_FOUR, DATE_DED, NB) VALUES (41, '000041', '%1', 7, '%2', '%3', %4, 300, '', NULL, '')")
                      .arg(sqlDate(day(5, 5)), sqlDate(day(5, 1)), sqlDate(day(5, 4)))
                      .arg(ssNotDeducted));
             script(slipLine(41, 51) + u';' + slipLine(41, 52) + u';' + slipLine(41, 53));
         },
         [] { return std::unique_ptr<QWidget>(shown<TfrmBord>([](TfrmBord &slip) { slip.CurrentId = 41; })); },
         [](QWidget &w) { return static_cast<TfrmBord &>(w).Lines; },
         QStringLiteral("ID_TAC"), 52,
         // Listed in the kinds' order: kind 54 comes first.
         slipLine(41, 54) + QStringLiteral(";DELETE FROM FDET_B WHERE ID_FACT=41 AND ID_TAC=51"),
         [](QWidget &w) {
             auto &slip = static_cast<TfrmBord &>(w);
             slip.btnEdit->click();
             slip.btnCancel->click();
         },
         {54, 52, 53}},
        {"a sales invoice's lines, sorted by amount, an edit cancelled",
         [] {
             invoice(61, QStringLiteral("000061"), day(6, 1));
             // The amounts are 100, 200 and 50.
             script(invoiceLine(61, 1, "1", "100") + u';' + invoiceLine(61, 2, "2", "100") + u';' + invoiceLine(61, 3, "1", "50"));
         },
         [] {
             auto w = shownInvoice(61);
             // 50, 100, 200: lines 3, 1, 2.
             w->grdFactTitleClick(w->qDet->visibleColumnOf(QStringLiteral("LIB_TOTAL")));
             return std::unique_ptr<QWidget>(std::move(w));
         },
         [](QWidget &w) { return static_cast<TFrmFact &>(w).qDet; },
         QStringLiteral("NUM"), 1,
         invoiceLine(61, 4, "1", "10") + QStringLiteral(";UPDATE FDET SET P_UNIT=300 WHERE ID_FACT=61 AND NUM=2"),
         [](QWidget &w) {
             auto &invoice = static_cast<TFrmFact &>(w);
             // Nothing is typed between the two clicks: cancelling alone must read the lines
             // again, with the other station's changes.
             invoice.btnEdit->click();
             invoice.btnCancel->click();
         },
         {4, 3, 1, 2}},
        {"a delivery note's lines, an edit cancelled",
         [] {
             note(71, 4, day(6, 2));
             script(noteLine(71, 1, "1") + u';' + noteLine(71, 2, "1") + u';' + noteLine(71, 3, "1"));
         },
         [] { return std::unique_ptr<QWidget>(shown<TfrmBL>([](TfrmBL &deliveryNote) { deliveryNote.NoteId = 71; })); },
         [](QWidget &w) { return static_cast<TfrmBL &>(w).qDet; },
         QStringLiteral("NUM"), 2,
         noteLine(71, 4, "1") + QStringLiteral(";UPDATE FDET_L SET QTE=5 WHERE ID_FACT=71 AND NUM=1"),
         [](QWidget &w) {
             auto &deliveryNote = static_cast<TfrmBL &>(w);
             deliveryNote.btnEdit->click();
             deliveryNote.btnCancel->click();
         },
         {1, 2, 3, 4}},
        {"a purchase's lines, sorted by amount, an edit cancelled",
         [] {
             purchase(81, QStringLiteral("000081"), day(6, 3));
             // Same amounts as the sales invoice above, 100, 200 and 50, so the same moves are
             // checked on the purchase window.
             line(81, 1, 11, "1", "100", "19");
             line(81, 2, 12, "2", "100", "19");
             line(81, 3, 13, "1", "50", "19");
         },
         [] {
             auto w = shownPurchase(81);
             w->grdFactTitleClick(w->qDet->visibleColumnOf(QStringLiteral("LIB_TOTAL")));
             return std::unique_ptr<QWidget>(std::move(w));
         },
         [](QWidget &w) { return static_cast<TfrmHA &>(w).qDet; },
         QStringLiteral("NUM"), 1,
         QStringLiteral("INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, TYPE_ART, ID_CUVE, QTE, P_UNIT, TVA, AVOIR, CTL, REMISE) "
                        "VALUES (81, 4, 14, 1, -1, 1, 10, 19, 1, '1', 0);UPDATE FDET_H SET P_UNIT=300 WHERE ID_FACT=81 AND NUM=2"),
         [](QWidget &w) {
             auto &purchase = static_cast<TfrmHA &>(w);
             purchase.btnEdit->click();
             purchase.btnCancel->click();
         },
         {4, 3, 1, 2}},
    };
    // One second connection serves all the cases. They share the database, so each case has
    // document ids of its own (11 to 14, 21 to 24, 31, 41 and so on).
    OtherStation other;
    for (const Case &c : cases)
        CheckRowKept(c, other.db());
}

// The row stood on deleted by another station: the grid reads again from its first row.
TEST_F(RowKeptOnReadingAgain, ARowDeletedElsewhereLeavesTheGridOnItsFirstRow)
{
    invoice(61, QStringLiteral("000061"), day(6, 1));
    script(invoiceLine(61, 1, "1", "100") + u';' + invoiceLine(61, 2, "1", "100") + u';' + invoiceLine(61, 3, "1", "100"));
    auto w = shownInvoice(61);
    // The last of three rows is chosen so that its position no longer exists once it is deleted.
    ASSERT_TRUE(w->qDet->dataSet().locate(QStringLiteral("NUM"), 3));
    w->qDet->syncViewToCursor();
    OtherStation other;
    run(other.db(), QStringLiteral("DELETE FROM FDET WHERE ID_FACT=61 AND NUM=3"));
    // Without the commit, the window's connection would not see the deletion.
    other.db().commit();
    // Stands for the lost connection: the edit and its cancelling have to work after it.
    DM->db().disconnect();
    w->btnEdit->click();
    w->btnCancel->click();
    EXPECT_EQ(w->qDet->dataSet().recordCount(), 2);
    EXPECT_EQ(w->qDet->dataSet().recNo(), 0);
    EXPECT_EQ(w->qDet->dataSet().field(QStringLiteral("NUM")).asInteger(), 1);
}

} // namespace
