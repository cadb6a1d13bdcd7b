// The remittance slips on a real database: numbering, the checks of a save in their order,
// the period check, the voucher lines built from the attendants' payments, the line
// commands and their totals, delete and find, the rights, and the list with its filter,
// supplier-name type-ahead, totals and colours.
#include "controls/NimraNumEdit.h"
#include "kernel/db/ServerClock.h"
#include "kernel/Clock.h"
#include "ui/Colors.h"
#include "kernel/Format.h"
#include "forms/StatusPanels.h"
#include "forms/WindowRegistry.h"
#include "ui/DataSetModel.h"
#include "forms/frmCalendar.h"
#include "documents/frmFilterFact.h"
#include "patterns/frmFindFact.h"
#include "patterns/frmQte.h"
#include "masterdata/StaffFixture.h"
#include "masterdata/frmFour.h"
#include "masterdata/frmListFour.h"
#include "station/frmBord.h"
#include "station/frmListBord.h"
#include "rules/RemittanceSlips.h"
#include "session/DataModule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

using namespace test;

namespace {

// Shown when a user without the write right presses a command that changes slips. The rights test
// expects it as the only message of each click, so no picker or question may come before it.
const QString Denied = QStringLiteral("Alerte de sécurité : Ecriture non autorisée !");
// The last question of a save, put once the checks have passed. A refused save must leave it out
// of the history: the tests compare the whole list of messages, so one question too many fails
// them as well as a missing one.
const QString SaveQuestion = QStringLiteral("Enregistrer le bordereau ?");

// Gives each test empty slip tables, three suppliers and both document options on. The helpers
// write rows straight into the tables, with ids chosen by the test, and read them back as text, so
// that a test compares what the window shows with what is really stored.
class Slips : public StaffFixture {
protected:
    void SetUp() override
    {
        StaffFixture::SetUp();
        // Lines go first, then the headers they name by ID_FACT, then the suppliers those name by
        // ID_FOUR: at no moment does a row point at one already deleted.
        for (const char *table : {"FDET_B", "FENT_B", "FFR"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        // Slips saved through the window take ids above those the tests write by hand.
        Query(db(), QStringLiteral("SET GENERATOR GEN_ID_BORD TO 1000")).exec();
        db().commit();
        // The two options are globals that outlive a test. Their values are taken before being
        // overwritten, and TearDown puts them back; a test may therefore switch one off without
        // restoring it itself.
        keptModify = CanModifyDocuments;
        keptDelete = CanDeleteDocuments;
        CanModifyDocuments = CanDeleteDocuments = true;
        // The second and third names begin with the same two letters in different case, and the
        // first does not: the type-ahead test of the list needs both facts. In order of name the
        // first supplier would not lead, in order of code it does, which the sorting test uses.
        supplier(1, "NAFTAL BLIDA", "ZI BLIDA");
        supplier(2, "abc carburants", "ALGER");
        supplier(3, "ABRI PETROLE", "ORAN");
    }
    void TearDown() override
    {
        CanModifyDocuments = keptModify;
        CanDeleteDocuments = keptDelete;
        StaffFixture::TearDown();
    }
    // Runs one statement and commits it at once, so that the row is stored before a window or a
    // rule reads it and does not hang on a transaction left open by the test.
    static void sql(const QString &text)
    {
        Query(db(), text).exec();
        db().commit();
    }
    static void supplier(int id, const char *name, const char *address)
    {
        exec("INSERT INTO FFR (ID_FOUR, NOM, ADR) VALUES (:ID, :NOM, :ADR)", {{"ID", id}, {"NOM", name}, {"ADR", address}});
    }
    // `value` is the worth of one voucher, written as a bare SQL number ("500"), while `label`
    // goes between quotes and so must hold no apostrophe. Both texts pass through a single arg()
    // call, so a percent sign followed by a digit in the label would not be taken for the next
    // place to fill.
    static void voucherKind(int id, int order, const char *label, const char *value)
    {
        sql(QStringLiteral("INSERT INTO T_TAC (ID_TAC, NO_ORD, LIBELLE, ID_FAM, ID_CARB, NB_LITRE, VALEUR) "
                           "VALUES (%1, %2, '%3', -1, -1, 0, %4)")
                .arg(id)
                .arg(order)
                .arg(QString::fromUtf8(label), QString::fromLatin1(value)));
    }
    // An attendant payment of `kind` on `day` (YYYY-MM-DD); vouchers carry their kind and count.
    static void payment(int id, const char *day, int kind, int voucherKind, int count)
    {
        // MONTANT is 1 whatever the payment. The totals expected of a slip come from the count in
        // the second row times the value of the voucher kind: two payments of one 500 voucher make
        // 1 000, not 2.
        sql(QStringLiteral("INSERT INTO VCR_P (ID_VCR, NUM_VCR, TYPE_VCR, DATE_VCR, MONTANT, ID_GRP_POMPISTE) "
                           "VALUES (%1, %1, %2, '%3', 1, 1)")
                .arg(id)
                .arg(kind)
                .arg(QString::fromLatin1(day)));
        sql(QStringLiteral("INSERT INTO F_VCR_P_INFOS (ID_VCR, ID_TERME, ID_TAC, NBRE, NO_CHQ, BNQ) "
                           "VALUES (%1, -1, %2, %3, '', '')")
                .arg(id)
                .arg(voucherKind)
                .arg(count));
    }
    // Writes a header as if saved earlier. `deducted` decides two columns together: null gives the
    // not deducted status and a NULL date, a date gives the deducted status and that date.
    // `amount` is stored as given and is not worked out from lines, so a test that adds lines must
    // pass their sum. Dates are YYYY-MM-DD, and no text may hold an apostrophe.
    static void slip(int id, const char *number, const char *day, int supplierId, const char *from, const char *to,
                     const char *amount = "0", const char *invoice = "", const char *deducted = nullptr)
    {
        sql(QStringLiteral("INSERT INTO FENT_B (ID_FACT, NOFACT, DFACT, ID_FOUR, DATE_D, DATE_F, STATUT, MONTANT, "
                           "NOFACT_FOUR, DATE_DED, NB) VALUES (%1, '%2', '%3', %4, '%5', '%6', %7, %8, '%9', %10, '')")
                .arg(id)
                .arg(QString::fromLatin1(number), QString::fromLatin1(day))
                .arg(supplierId)
                .arg(QString::fromLatin1(from), QString::fromLatin1(to))
                .arg(deducted ? ssDeducted : ssNotDeducted)
                .arg(QString::fromLatin1(amount), QString::fromLatin1(invoice),
                     deducted ? QStringLiteral("'%1'").arg(QString::fromLatin1(deducted)) : QStringLiteral("NULL")));
    }
    // Adds a line without touching the header's MONTANT. CTL is '1', the value the window also
    // stores in the lines it builds, so that lines() reads the same for both.
    static void line(int slipId, int kind, int count, const char *price)
    {
        sql(QStringLiteral("INSERT INTO FDET_B (ID_FACT, ID_TAC, QTE, P_UNIT, CTL) VALUES (%1, %2, %3, %4, '1')")
                .arg(slipId)
                .arg(kind)
                .arg(count)
                .arg(QString::fromLatin1(price)));
    }
    // One text per slip, in order of number. NULL and empty columns both read as nothing between
    // the bars, and STATUT reads 1 for not deducted, 0 for deducted. The amount is cast by the
    // server, so the stored decimals are compared and not a number formatted by the program.
    static QStringList headers()
    {
        return rows("SELECT NOFACT, DFACT, ID_FOUR, DATE_D, DATE_F, STATUT, CAST(MONTANT AS VARCHAR(20)), NOFACT_FOUR, "
                    "DATE_DED, NB FROM FENT_B ORDER BY NOFACT");
    }
    // Ordered by the id of the voucher kind, whereas the window's grid follows the display order
    // of the kinds; the same two lines can come in opposite orders here and in gridLines().
    static QStringList lines()
    {
        return rows("SELECT ID_FACT, ID_TAC, CAST(QTE AS INTEGER), CAST(P_UNIT AS VARCHAR(20)), CTL FROM FDET_B "
                    "ORDER BY ID_FACT, ID_TAC");
    }
    // The id is set before the window is shown, and the events are run before it is handed back,
    // so the caller finds the slip's fields already filled. With -1 the window opens on no slip,
    // in browse, its fields locked and only a new slip possible.
    static std::unique_ptr<TfrmBord> openSlip(qint64 id)
    {
        auto w = std::make_unique<TfrmBord>();
        w->CurrentId = id;
        w->show();
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
        return w;
    }
    // The supplier picker opened by "Nouveau" chooses `id`.
    static Modal::Answer pickSupplier(qint64 id)
    {
        // Only prepares the answer. It has to be queued before the action that opens the picker,
        // because that action does not return until the picker is closed.
        return onWindow<TfrmListFour>([id](TfrmListFour &list) {
            goTo(list, id);
            list.btnOk->click();
        });
    }
    // New slip: the picker answered, the fields typed.
    static void typeNew(TfrmBord &w, qint64 supplierId, const char *day, const char *from, const char *to)
    {
        // The answer comes before the click for that reason, and the texts after it, since the
        // click is what unlocks the fields and proposes a number. Dates are typed as DD/MM/YYYY,
        // unlike those of slip(). The window is left in insert; nothing is saved yet.
        Modal::answer(pickSupplier(supplierId));
        w.btnNew->click();
        w.edDate->setText(QString::fromLatin1(day));
        w.edDateD->setText(QString::fromLatin1(from));
        w.edDateF->setText(QString::fromLatin1(to));
    }
    static QStringList gridLines(TfrmBord &w)
    {
        // shown() reads the rows through a member called Model, but the slip window calls the
        // model of its grid Lines. This local type only offers the one under the name of the
        // other.
        struct {
            DataSetModel *Model;
        } grid{w.Lines};
        return shown(grid);
    }
    bool keptModify = true, keptDelete = true;
};

} // namespace

// Follows the proposed number through four slips: 0000001 in an empty table, then the highest plus
// ten, 0000011, then 0000021, which another station takes before the save, so that 0000031 is
// stored. The periods are kept apart and the dates rise with the numbers, so neither the period
// check nor the date question comes in between.
TEST_F(Slips, NewSlipsAreNumberedFromTheHighestNumberAndStoredWithTheirFields)
{
    auto w = openSlip(-1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Bordereaux"));
    EXPECT_EQ(w->CurrentId, -1);
    EXPECT_FALSE(w->btnEdit->isEnabled());
    EXPECT_TRUE(w->btnNew->isEnabled());
    EXPECT_FALSE(w->edDate->isEnabled());

    typeNew(*w, 1, "12/12/2026", "01/03/2026", "15/03/2026");
    EXPECT_EQ(w->EditMode, QStringLiteral("I"));
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("0000001"));
    EXPECT_EQ(w->edCodeFour->text(), QStringLiteral("1"));
    EXPECT_EQ(w->lFour->text(), QStringLiteral("NAFTAL BLIDA"));
    EXPECT_EQ(w->cmbStatut->currentText(), QStringLiteral("Non déduit"));
    EXPECT_FALSE(w->edNoFactFour->isEnabled());
    EXPECT_TRUE(w->btnSave->isEnabled());
    EXPECT_FALSE(w->btnNew->isEnabled());
    w->edNB->setText(QStringLiteral("remis au chauffeur"));
    grabWhenAsked(w.get(), QStringLiteral("slip-new"));
    Modal::answer(pressButton("&Oui"));
    EXPECT_TRUE(w->btnSaveClick());
    EXPECT_EQ(shownMessages(), QStringList{SaveQuestion});
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    EXPECT_TRUE(w->Changed);
    EXPECT_EQ(headers(), QStringList{"0000001|12/12/2026|1|01/03/2026|15/03/2026|1|0.00|||remis au chauffeur"});
    // While the slip was being typed the label held the name alone, as chosen in the picker. Once
    // stored, the slip is shown with the name and the address, as when it is opened from the
    // database.
    EXPECT_EQ(w->lFour->text(), QStringLiteral("NAFTAL BLIDA - ZI BLIDA"));
    EXPECT_EQ(rows("SELECT USERID, DATEM FROM FENT_B"),
              QStringList{CurrentUserName + u'|' + DateToStr(Today())});
    // The window takes over the id of the row it has just inserted. Without it the next edit or
    // line command would still work on -1, that is on no slip.
    EXPECT_GT(w->CurrentId, 0);

    // The second one: the highest number plus 10, whatever the number typed over it.
    Modal::clearHistory();
    typeNew(*w, 2, "13/12/2026", "16/03/2026", "31/03/2026");
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("0000011"));
    w->edNoFact->setText(QStringLiteral("77"));
    Modal::answer(pressButton("&Oui"));
    EXPECT_TRUE(w->btnSaveClick());
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("0000011"));
    EXPECT_EQ(rows("SELECT NOFACT FROM FENT_B ORDER BY NOFACT"), (QStringList{"0000001", "0000011"}));

    // Paging goes by number.
    w->btnPriorClick();
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("0000001"));
    w->btnNextClick();
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("0000011"));
    // No slip has a higher number: the window stays on the last one instead of emptying its
    // fields.
    w->btnNextClick();
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("0000011"));

    // Another station takes the proposed number before the save: the slip gets the next one
    // without a refusal, and the window shows it.
    Modal::clearHistory();
    typeNew(*w, 2, "14/12/2026", "01/04/2026", "15/04/2026");
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("0000021"));
    // The other slip collides by its number only. Its period, in May, leaves April free, and its
    // date is the same as that of the slip being typed; otherwise the save would stop on another
    // check and not reach the numbering.
    slip(90, "0000021", "2026-12-14", 1, "2026-05-01", "2026-05-15");
    Modal::answer(pressButton("&Oui"));
    EXPECT_TRUE(w->btnSaveClick());
    EXPECT_EQ(shownMessages(), QStringList{SaveQuestion});
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("0000031"));
    EXPECT_EQ(rows("SELECT NOFACT FROM FENT_B ORDER BY NOFACT"), (QStringList{"0000001", "0000011", "0000021", "0000031"}));
}

// Unlike a new slip, an edited one keeps the number typed: "25" is stored as 0000025, filled with
// zeros to seven digits so that numbers sort as text in the order of their values. Going back to
// not deducted must also clear the supplier invoice and the deduction date, which would otherwise
// stay in the row without showing in the status.
TEST_F(Slips, AnEditedSlipStoresTheTypedNumberPaddedLikeNewOnesAndNotDeductedEmptiesTheDeduction)
{
    slip(5, "0000001", "2026-03-20", 1, "2026-03-01", "2026-03-15", "0", "F-2026/118", "2026-03-25");
    auto w = openSlip(5);
    EXPECT_EQ(w->cmbStatut->currentText(), QStringLiteral("Déduit"));
    EXPECT_EQ(w->edNoFactFour->text(), QStringLiteral("F-2026/118"));
    EXPECT_EQ(w->edDateDed->text(), QStringLiteral("25/03/2026"));
    // The total carries the status by its colour, green when deducted and red when not. It changes
    // as soon as the box does, before any save.
    EXPECT_EQ(w->lTotal->styleSheet(), QStringLiteral("color: rgb(0, 255, 0);"));

    w->btnEditClick();
    EXPECT_EQ(w->EditMode, QStringLiteral("E"));
    EXPECT_TRUE(w->edNoFactFour->isEnabled());
    EXPECT_EQ(w->focusWidget(), w->edDate);
    // The box lets at most 6 characters be typed.
    w->edNoFact->clear();
    QTest::keyClicks(w->edNoFact, QStringLiteral("1234567"));
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("123456"));
    w->edNoFact->setText(QStringLiteral("25"));
    // The status constants serve as the positions in the box, so the order of its two entries must
    // stay that of the constants.
    w->cmbStatut->setCurrentIndex(ssNotDeducted);
    EXPECT_FALSE(w->edNoFactFour->isEnabled());
    EXPECT_EQ(w->lTotal->styleSheet(), QStringLiteral("color: red;"));
    Modal::answer(pressButton("&Oui"));
    EXPECT_TRUE(w->btnSaveClick());
    EXPECT_EQ(headers(), QStringList{"0000025|20/03/2026|1|01/03/2026|15/03/2026|1|0.00|||"});
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("0000025"));
    EXPECT_EQ(w->edNoFactFour->text(), QString());
    // New slips follow it, each above the last.
    const struct {
        const char *number, *day;
    } next[] = {{"0000035", "16/03/2026"}, {"0000045", "17/03/2026"}};
    for (const auto &n : next) {
        Modal::clearHistory();
        // Each of the two slips covers a single day, the same text being both start and end: 16
        // March, then 17 March. Both lie just after the edited slip's period of 1 to 15 March, and
        // they do not touch each other. All three slips have the same date, which raises no
        // question about their numbers.
        typeNew(*w, 2, "20/03/2026", n.day, n.day);
        EXPECT_EQ(w->edNoFact->text(), QString::fromLatin1(n.number));
        Modal::answer(pressButton("&Oui"));
        EXPECT_TRUE(w->btnSaveClick()) << shownMessages().join('|').toStdString();
    }
    EXPECT_EQ(rows("SELECT NOFACT FROM FENT_B ORDER BY NOFACT"), (QStringList{"0000025", "0000035", "0000045"}));
    w->btnPriorClick();
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("0000035"));
    // Goes straight to the edited slip by its id instead of paging to it. Loading reads the slip
    // and showing fills the fields from it, so the two calls go together and in this order.
    w->LoadSlip(5);
    w->ShowCurrentSlip();

    // Deducted again, with its supplier invoice.
    w->btnEditClick();
    w->cmbStatut->setCurrentIndex(ssDeducted);
    w->edNoFactFour->setText(QStringLiteral("F-77"));
    w->edDateDed->setText(QStringLiteral("02/04/2026"));
    Modal::answer(pressButton("&Oui"));
    EXPECT_TRUE(w->btnSaveClick()) << shownMessages().join('|').toStdString();
    EXPECT_EQ(headers().value(0), QStringLiteral("0000025|20/03/2026|1|01/03/2026|15/03/2026|0|0.00|F-77|02/04/2026|"));
}

// Each row of the table breaks one check and is otherwise fit to be saved, against the one stored
// slip: number 0000050, dated 10 May, for 1 to 5 May. The row starting on 3 May, for example, has
// valid dates and a free number and is stopped by the overlap alone.
TEST_F(Slips, SaveChecksComeInTheirOrderEachWithItsMessageAndField)
{
    slip(7, "0000050", "2026-05-10", 1, "2026-05-01", "2026-05-05");
    struct Case {
        const char *number, *day, *from, *to;
        int status;
        const char *deducted;
        const char *message, *focus;
    } cases[] = {
        {"  ", "10/06/2026", "01/06/2026", "05/06/2026", ssNotDeducted, "", "le N° de bordereau est manquant !", "edNoFact"},
        {"50", "10/06/2026", "01/06/2026", "05/06/2026", ssNotDeducted, "", "Ce N° de bordereau est déjà attribué !", "edNoFact"},
        {"60", "31/02/2026", "01/06/2026", "05/06/2026", ssNotDeducted, "", "La date facture est invalide !", "edDate"},
        {"60", "10/06/2026", "", "05/06/2026", ssNotDeducted, "", "La date de début de période est invalide !", "edDateD"},
        {"60", "10/06/2026", "01/06/2026", "32/06/2026", ssNotDeducted, "", "La date de fin de période est invalide !", "edDateF"},
        {"60", "10/06/2026", "03/05/2026", "05/06/2026", ssNotDeducted, "", "Une partie de cette période a déjà été traitée !",
         "edDateD"},
        {"60", "10/06/2026", "01/06/2026", "05/06/2026", ssDeducted, "", "La date de déduction du bordereau est invalide !",
         "edDateDed"},
    };
    auto w = openSlip(-1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        Modal::clearHistory();
        typeNew(*w, 2, c.day, c.from, c.to);
        // Typed over the proposed 0000060. "50" is compared in its padded form and refused as
        // 0000050, which exists. A proposed number that the user leaves alone is treated
        // otherwise: if it is taken meanwhile, the save moves on to the next one without a
        // message.
        w->edNoFact->setText(QString::fromLatin1(c.number));
        w->cmbStatut->setCurrentIndex(c.status);
        w->edDateDed->setText(QString::fromLatin1(c.deducted));
        // A single answer is queued and a single message expected: the first check that fails ends
        // the save, and the question to save is not put.
        Modal::answer(pressButton("OK"));
        EXPECT_FALSE(w->btnSaveClick());
        EXPECT_EQ(shownMessages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(w->EditMode, QStringLiteral("I"));
        EXPECT_EQ(w->focusWidget()->objectName(), QString::fromLatin1(c.focus));
        // The command for a new slip is disabled while one is being typed, so the next round could
        // not begin without this cancel.
        w->btnCancelClick();
    }
    EXPECT_EQ(rows("SELECT ID_FACT FROM FENT_B"), QStringList{"7"});

    // No supplier chosen (the picker closed without a choice).
    Modal::clearHistory();
    // Closing the picker without a choice does not cancel the new slip: the window is in insert
    // with no supplier, and it is the save that refuses.
    Modal::answer(closeBox());
    w->btnNew->click();
    w->edDateD->setText(QStringLiteral("01/06/2026"));
    w->edDateF->setText(QStringLiteral("05/06/2026"));
    Modal::answer(pressButton("OK"));
    EXPECT_FALSE(w->btnSaveClick());
    EXPECT_EQ(shownMessages(), QStringList{"Le code Four est manquant !"});

    // "Non" to the last question stores nothing and stays in insert.
    Modal::clearHistory();
    // Drops the slip without supplier that the refused save left in insert, so that the next one
    // can be started.
    w->btnCancelClick();
    typeNew(*w, 2, "10/06/2026", "01/06/2026", "05/06/2026");
    Modal::answer(pressButton("&Non"));
    EXPECT_FALSE(w->btnSaveClick());
    EXPECT_EQ(shownMessages(), QStringList{SaveQuestion});
    EXPECT_EQ(w->EditMode, QStringLiteral("I"));
    EXPECT_EQ(rows("SELECT ID_FACT FROM FENT_B"), QStringList{"7"});
}

// Numbers are expected to rise with dates. Slip 0000050 is moved to 1 April, before the 10 April
// of 0000040, so the save warns. This is a question and not a refusal: "Non" returns to the number
// with nothing stored, "Oui" goes on to the usual question and saves the earlier date.
TEST_F(Slips, ASlipDatedBeforeASmallerNumberAsksBeforeGoingOn)
{
    slip(7, "0000050", "2026-05-10", 1, "2026-05-01", "2026-05-05");
    slip(8, "0000040", "2026-04-10", 1, "2026-04-01", "2026-04-05");
    auto w = openSlip(7);
    w->btnEditClick();
    w->edDate->setText(QStringLiteral("01/04/2026"));   // before 0000040's date
    const QString question = QStringLiteral(
        "Incompatibilité entre le No de bordereau et sa Date !\r\rBordereau actuel No : 0000050, Daté du : 01/04/2026\r"
        "Bordereau existant No : 0000040,  Daté du : 10/04/2026\rContinuer ?");
    Modal::answer(pressButton("&Non"));
    EXPECT_FALSE(w->btnSaveClick());
    EXPECT_EQ(shownMessages(), QStringList{question});
    EXPECT_EQ(w->focusWidget(), w->edNoFact);
    EXPECT_EQ(w->EditMode, QStringLiteral("E"));
    EXPECT_EQ(rows("SELECT DFACT FROM FENT_B WHERE ID_FACT=7"), QStringList{"10/05/2026"});

    Modal::clearHistory();
    // Two answers for two questions: the first accepts the date that disagrees with the number,
    // the second confirms the save.
    Modal::answer(pressButton("&Oui"));
    Modal::answer(pressButton("&Oui"));
    EXPECT_TRUE(w->btnSaveClick());
    EXPECT_EQ(shownMessages(), (QStringList{question, SaveQuestion}));
    EXPECT_EQ(rows("SELECT DFACT FROM FENT_B WHERE ID_FACT=7"), QStringList{"01/04/2026"});
}

// Asks the rule itself, without the window, about 1 to 15 March. Both ends count as part of a
// period, so another slip that ends on the 1st or starts on the 15th blocks it, while one ending
// on 28 February or starting on the 16th does not. Counting a shared day twice would put its
// vouchers on two slips.
TEST_F(Slips, APeriodIsRefusedWhenAnotherSlipTouchesOrHoldsIt)
{
    struct Case {
        const char *otherFrom, *otherTo;
        bool free;
    } cases[] = {
        {"2026-03-10", "2026-03-31", false},  // its start inside
        {"2026-02-01", "2026-03-01", false},  // its end on the first day
        {"2026-03-15", "2026-03-20", false},  // its start on the last day
        {"2026-02-01", "2026-03-31", false},  // holds the whole period: its vouchers are counted already
        {"2026-02-01", "2026-02-28", true},
        {"2026-03-16", "2026-03-31", true},
    };
    const QDate from(2026, 3, 1), to(2026, 3, 15);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.otherFrom) + " " + c.otherTo);
        // One other slip at a time: a row left from the round before could block the period and
        // hide the result of this one.
        sql(QStringLiteral("DELETE FROM FENT_B"));
        slip(9, "0000009", "2026-04-01", 1, c.otherFrom, c.otherTo);
        EXPECT_EQ(RemittanceSlips(DM->db()).PeriodIsFree(-1, from, to), c.free);
        // The slip being saved never occupies its own period.
        EXPECT_TRUE(RemittanceSlips(DM->db()).PeriodIsFree(9, from, to));
    }
    // Two slips in the period: not free, even for one of them.
    sql(QStringLiteral("DELETE FROM FENT_B"));
    slip(9, "0000009", "2026-04-01", 1, "2026-03-10", "2026-03-31");
    slip(10, "0000010", "2026-04-02", 1, "2026-03-02", "2026-03-03");
    // Leaving out slip 10 itself still leaves slip 9, whose start on 10 March falls within the
    // period. Only the slip being saved is left out of the search, not the search as a whole.
    EXPECT_FALSE(RemittanceSlips(DM->db()).PeriodIsFree(10, from, to));
    // A period whose end precedes its start holds no day.
    sql(QStringLiteral("DELETE FROM FENT_B"));
    slip(9, "0000009", "2026-04-01", 1, "2026-03-01", "2026-03-31");
    // 20 to 18 March lies within the stored slip's 1 to 31 March and is still free, because the
    // reversed dates hold no day to share. The same dates in the right order would be refused.
    EXPECT_TRUE(RemittanceSlips(DM->db()).PeriodIsFree(-1, QDate(2026, 3, 20), QDate(2026, 3, 18)));
    EXPECT_TRUE(RemittanceSlips(DM->db()).PeriodIsFree(-1, QDate(2026, 5, 20), QDate(2026, 5, 18)));
}

// Saving a slip gathers the vouchers paid within its period into one line for each kind, with the
// count and the kind's value as price, and stores their sum in the header. The test then changes
// the period twice and adds a slip without vouchers, to show when lines are built again and when
// they are kept.
TEST_F(Slips, LinesAreTheVouchersOfThePeriodByKindAndTheirTotal)
{
    voucherKind(3, 20, "BON 500 DA", "500");
    // The kind with the higher id has the lower display order. The stored lines, read by id, and
    // the grid, sorted by display order, therefore come out in opposite orders, and a grid sorted
    // by id would fail.
    voucherKind(5, 10, "BON 1000 DA", "1000");
    payment(101, "2026-03-02", 1, 3, 1);
    payment(102, "2026-03-15", 1, 3, 1);   // last day of the period
    // Of the six payments three count: 101 and 102 make two vouchers of 500, the last day
    // included, and 103 makes one of 1 000. The counts of 4 and 9 outside the period are large
    // enough to change the total plainly if either were let in.
    payment(103, "2026-03-10", 1, 5, 1);
    payment(104, "2026-03-16", 1, 3, 4);   // after the period
    payment(105, "2026-02-28", 1, 5, 9);   // before it
    payment(106, "2026-03-05", 3, -1, 0);  // a cheque
    auto w = openSlip(-1);
    typeNew(*w, 1, "20/03/2026", "01/03/2026", "15/03/2026");
    Modal::answer(pressButton("&Oui"));
    ASSERT_TRUE(w->btnSaveClick());
    const QString id = QString::number(w->CurrentId);
    // 2 x 500.00 + 1 x 1 000.00
    EXPECT_EQ(lines(), (QStringList{id + "|3|2|500.00|1", id + "|5|1|1000.00|1"}));
    EXPECT_EQ(rows("SELECT CAST(MONTANT AS VARCHAR(20)) FROM FENT_B"), QStringList{"2000.00"});
    EXPECT_EQ(w->lTotal->text(), QStringLiteral("2 000.00"));
    // In the order of the voucher kinds.
    EXPECT_EQ(gridLines(*w), (QStringList{"BON 1000 DA|1|1 000.00|1 000.00", "BON 500 DA|2|500.00|1 000.00"}));
    EXPECT_EQ(w->StatusBar->panelText(4), QStringLiteral("2"));
    EXPECT_TRUE(w->btnModifLine->isEnabled());
    // A click on a title orders the lines by its column, a second one the other way.
    emit w->grdLines->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(gridLines(*w).value(0).left(10), QStringLiteral("BON 1000 D"));
    emit w->grdLines->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(gridLines(*w).value(0).left(10), QStringLiteral("BON 500 DA"));
    grabWhenAsked(w.get(), QStringLiteral("slip-lines"));

    // An edit over a period with other vouchers builds its lines anew.
    w->btnEditClick();
    w->edDateD->setText(QStringLiteral("16/03/2026"));
    w->edDateF->setText(QStringLiteral("31/03/2026"));
    Modal::answer(pressButton("&Oui"));
    ASSERT_TRUE(w->btnSaveClick());
    // Only payment 104 falls between 16 and 31 March: 4 x 500.00. Its total of 2 000.00 happens to
    // equal the former one, so the total alone would not show that the lines were replaced; the
    // line itself, and the absence of the 1 000 kind, do.
    EXPECT_EQ(lines(), QStringList{id + "|3|4|500.00|1"});
    EXPECT_EQ(w->lTotal->text(), QStringLiteral("2 000.00"));

    // An edit over a period without any voucher keeps the slip's lines and total.
    w->btnEditClick();
    w->edDateD->setText(QStringLiteral("01/06/2026"));
    w->edDateF->setText(QStringLiteral("30/06/2026"));
    Modal::answer(pressButton("&Oui"));
    ASSERT_TRUE(w->btnSaveClick());
    // June has no vouchers, so there is nothing to build from and the line of the earlier period
    // stays. The stored and the displayed total must stay with it, or the header would no longer
    // be the sum of its lines.
    EXPECT_EQ(lines(), QStringList{id + "|3|4|500.00|1"});
    EXPECT_EQ(rows("SELECT CAST(MONTANT AS VARCHAR(20)) FROM FENT_B"), QStringList{"2000.00"});
    EXPECT_EQ(w->lTotal->text(), QStringLiteral("2 000.00"));
    EXPECT_EQ(w->LineCount, 1);

    // A new slip whose period ends before it starts finds no voucher: no line, total 0.
    typeNew(*w, 2, "21/03/2026", "30/04/2026", "01/04/2026");
    Modal::answer(pressButton("&Oui"));
    ASSERT_TRUE(w->btnSaveClick());
    EXPECT_EQ(w->LineCount, 0);
    EXPECT_EQ(w->lTotal->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(w->btnModifLine->isEnabled());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM FDET_B WHERE ID_FACT=(SELECT ID_FACT FROM FENT_B WHERE ID_FOUR=2)"),
              QStringList{"0"});
}

// Changes lines one at a time and checks three places after each step: the rows, the header's
// MONTANT and the total on screen. The header is written with 2 000, the sum of its two lines, so
// that a step that leaves the total alone can be told from one that works it out again.
TEST_F(Slips, LineCommandsRewriteTheTotalAndOnlyOkKeepsATypedLine)
{
    voucherKind(3, 20, "BON 500 DA", "500");
    voucherKind(5, 10, "BON 1000 DA", "1000");
    slip(20, "0000020", "2026-03-20", 1, "2026-03-01", "2026-03-15", "2000");
    line(20, 3, 2, "500");
    line(20, 5, 1, "1000");
    auto w = openSlip(20);
    ASSERT_EQ(w->LineCount, 2);

    // Esc in the count dialog leaves the line as it was.
    w->Lines->dataSet().locate(QStringLiteral("ID_TAC"), 3);
    Modal::answer(onWindow<TfrmQte>([](TfrmQte &dlg) {
        EXPECT_EQ(dlg.lQte->text(), QStringLiteral("Nombre"));
        EXPECT_FALSE(dlg.edTVA->isEnabled());
        EXPECT_EQ(dlg.edQte->Decimals(), 0);
        EXPECT_EQ(dlg.lDesig->text(), QStringLiteral("BON 500 DA"));
        EXPECT_EQ(dlg.edQte->AsInteger(), 2);
        EXPECT_EQ(dlg.edPU->AsCurrency(), Amount(500));
        // A count of 9 is typed before Esc, so that a dialog that passed on its fields however it
        // was closed would be caught: the line would then read 9 instead of 2.
        dlg.edQte->setAsInteger(9);
        QTest::keyClick(&dlg, Qt::Key_Escape);
    }));
    w->btnModifLineClick();
    EXPECT_EQ(lines(), (QStringList{"20|3|2|500.00|1", "20|5|1|1000.00|1"}));
    EXPECT_EQ(w->lTotal->text(), QStringLiteral("2 000.00"));

    // OK: 3 x 600.00 + 1 x 1 000.00 = 2 800.00
    w->Lines->dataSet().locate(QStringLiteral("ID_TAC"), 3);
    Modal::answer(onWindow<TfrmQte>([](TfrmQte &dlg) {
        dlg.edQte->setAsInteger(3);
        dlg.edPU->setAsCurrency(Amount(600));
        dlg.btnOk->click();
    }));
    w->btnModifLineClick();
    EXPECT_EQ(lines(), (QStringList{"20|3|3|600.00|1", "20|5|1|1000.00|1"}));
    EXPECT_EQ(rows("SELECT CAST(MONTANT AS VARCHAR(20)) FROM FENT_B"), QStringList{"2800.00"});
    EXPECT_EQ(w->lTotal->text(), QStringLiteral("2 800.00"));
    // The rows are read again after the change, and the current one must still be the line just
    // edited; standing on the first row instead, the next command would act on the wrong line.
    EXPECT_EQ(w->Lines->dataSet().field(QStringLiteral("ID_TAC")).asInteger(), 3);

    // Deleting a line leaves the total of the other one.
    w->Lines->dataSet().locate(QStringLiteral("ID_TAC"), 3);
    Modal::answer(pressButton("&Non"));
    w->btnDelLineClick();
    EXPECT_EQ(lines().size(), 2);
    // Forgets the question answered with "Non", so that the history holds only the one of the
    // deletion that goes through.
    Modal::clearHistory();
    Modal::answer(pressButton("&Oui"));
    w->btnDelLineClick();
    EXPECT_EQ(shownMessages(), QStringList{"Etes-vous sûr de vouloir supprimer cette ligne ?"});
    EXPECT_EQ(lines(), QStringList{"20|5|1|1000.00|1"});
    EXPECT_EQ(rows("SELECT CAST(MONTANT AS VARCHAR(20)) FROM FENT_B"), QStringList{"1000.00"});
    EXPECT_EQ(w->lTotal->text(), QStringLiteral("1 000.00"));
    EXPECT_EQ(w->StatusBar->panelText(4), QStringLiteral("1"));

    // Without the option to modify documents, the line commands say so and change nothing.
    Modal::clearHistory();
    CanModifyDocuments = false;
    Modal::answer(pressButton("OK"));
    // Clicks the button instead of calling its handler: the refusal is expected as a message, so
    // the button has to stay enabled when the option is off. A click on a disabled one would do
    // nothing and say nothing.
    w->btnDelLine->click();
    EXPECT_EQ(shownMessages(), QStringList{"Le bordereau ne peut pas être modifié !"});
    EXPECT_EQ(lines(), QStringList{"20|5|1|1000.00|1"});
}

// The first round accepts the first question and refuses the second: both slips stay and Changed
// stays false. The second round accepts both; the header and its line go together, leaving no line
// that names a missing slip.
TEST_F(Slips, DeleteAsksTwiceAndRemovesTheSlipWithItsLines)
{
    slip(20, "0000020", "2026-03-20", 1, "2026-03-01", "2026-03-15", "1000");
    line(20, 5, 1, "1000");
    slip(21, "0000021", "2026-03-21", 1, "2026-03-16", "2026-03-31", "0");
    auto w = openSlip(20);
    Modal::answer(pressButton("&Oui"));
    Modal::answer(pressButton("&Non"));
    w->btnDelFact->click();
    EXPECT_EQ(shownMessages(), (QStringList{"Etes-vous sûr de vouloir supprimer ce bordereau ?",
                                            "Confirmer la suppression définitive de ce bordereau ?"}));
    EXPECT_EQ(rows("SELECT ID_FACT FROM FENT_B ORDER BY 1"), (QStringList{"20", "21"}));
    EXPECT_FALSE(w->Changed);

    Modal::answer(pressButton("&Oui"));
    Modal::answer(pressButton("&Oui"));
    w->btnDelFact->click();
    EXPECT_EQ(rows("SELECT ID_FACT FROM FENT_B"), QStringList{"21"});
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(w->Changed);
    // Slip 21 is still stored, but the window does not move to it. It stands on no slip, its
    // number emptied and its delete command disabled, so a second press cannot remove a neighbour.
    EXPECT_EQ(w->CurrentId, -1);
    EXPECT_EQ(w->edNoFact->text(), QString());
    EXPECT_FALSE(w->btnDelFact->isEnabled());
}

TEST_F(Slips, FindLoadsTheSlipOfTheNumberOrSaysItIsMissing)
{
    slip(20, "0000020", "2026-03-20", 1, "2026-03-01", "2026-03-15");
    slip(21, "0000021", "2026-03-21", 3, "2026-03-16", "2026-03-31");
    auto w = openSlip(20);
    Modal::answer(onWindow<TfrmFindFact>([](TfrmFindFact &dlg) {
        EXPECT_EQ(dlg.lTypeFact->text(), QStringLiteral("Chercher un borderau ..."));
        dlg.edNoFact->setText(QStringLiteral("0000021"));
        dlg.btnOk->click();
    }));
    w->btnFind->click();
    EXPECT_EQ(w->CurrentId, 21);
    EXPECT_EQ(w->lFour->text(), QStringLiteral("ABRI PETROLE - ORAN"));

    Modal::answer(onWindow<TfrmFindFact>([](TfrmFindFact &dlg) {
        // The typed text is sought as a number and not read as part of a query. No slip bears it,
        // so the search says so, and slip 21 stays loaded with its own number in the box.
        dlg.edNoFact->setText(QStringLiteral("' OR 1=1"));
        dlg.btnOk->click();
    }));
    Modal::answer(pressButton("OK"));
    w->btnFind->click();
    EXPECT_EQ(shownMessages(), QStringList{"Bordereau introuvable ou non accessible !"});
    EXPECT_EQ(w->CurrentId, 21);
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("0000021"));
}

// The slip window goes by the right of the list, MNLISTBORD. Its buttons stay enabled and each
// answers with the refusal alone: no supplier picker, no deletion question, and the window remains
// in browse.
TEST_F(Slips, WithoutTheWriteRightNothingChanges)
{
    slip(20, "0000020", "2026-03-20", 1, "2026-03-01", "2026-03-15", "1000");
    line(20, 5, 1, "1000");
    denyWrite("MNLISTBORD");
    auto w = openSlip(20);
    for (QPushButton *b : {w->btnNew, w->btnEdit, w->btnDelFact, w->btnModifLine, w->btnDelLine}) {
        SCOPED_TRACE(b->objectName().toStdString());
        Modal::clearHistory();
        Modal::answer(pressButton("OK"));
        b->click();
        EXPECT_EQ(shownMessages(), QStringList{Denied});
        EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    }
    EXPECT_EQ(rows("SELECT ID_FACT FROM FENT_B"), QStringList{"20"});
    EXPECT_EQ(lines(), QStringList{"20|5|1|1000.00|1"});
}

// Esc and closing treat unsaved changes differently. Esc drops them without asking and leaves the
// window open. Closing asks: "Annuler" stays in the edit, "&Oui" saves and keeps the window open,
// "&Non" closes it and loses the text.
TEST_F(Slips, ClosingWhileEditingAsksAndEscCancelsFirst)
{
    slip(20, "0000020", "2026-03-20", 1, "2026-03-01", "2026-03-15");
    auto w = openSlip(20);
    w->btnEditClick();
    w->edNB->setText(QStringLiteral("changé"));
    // Esc cancels the edit, the second one closes.
    QTest::keyClick(w->edNB, Qt::Key_Escape);
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    EXPECT_EQ(w->edNB->text(), QString());
    EXPECT_TRUE(w->isVisible());

    w->btnEditClick();
    w->edNB->setText(QStringLiteral("changé"));
    Modal::answer(pressButton("Annuler"));
    w->close();
    EXPECT_TRUE(w->isVisible());
    Modal::answer(pressButton("&Oui"));   // the closing question: saves and stays
    Modal::answer(pressButton("&Oui"));   // "Enregistrer le bordereau ?"
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(rows("SELECT NB FROM FENT_B"), QStringList{"changé"});
    // The history is not cleared in this test, so its first message is the question of the first
    // close. That it comes first also shows that the earlier Esc asked nothing.
    EXPECT_EQ(shownMessages().first(),
              QStringLiteral("Les informations modifiées n'ont pas été enregistrées !\rVoulez-vous les enregistrer maintenant ?"));

    w->btnEditClick();
    w->edNB->setText(QStringLiteral("perdu"));
    Modal::answer(pressButton("&Non"));
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(rows("SELECT NB FROM FENT_B"), QStringList{"changé"});
}

// A save writes the header and then its lines, and both must be stored or neither. The payment of
// 150 vouchers falls in the new period and breaks the limit put on the table, so the failure comes
// after the header has been written.
TEST_F(Slips, ASaveThatFailsOnItsLinesStoresNothingOfItAndShowsTheStoredSlip)
{
    voucherKind(3, 20, "BON 500 DA", "500");
    payment(101, "2026-04-02", 1, 3, 150);
    slip(20, "0000020", "2026-03-20", 1, "2026-03-01", "2026-03-15", "0");
    // The server refuses the line: the header written before it must not stay.
    sql(QStringLiteral("ALTER TABLE FDET_B ADD CONSTRAINT CHK_SLIP_TEST CHECK (QTE < 100)"));
    // Removes the limit even when an ASSERT leaves the test early, since later tests write to the
    // same table. Declared before the window, it is destroyed after it, so the table is altered
    // only once the window is gone.
    struct Drop {
        ~Drop() { sql(QStringLiteral("ALTER TABLE FDET_B DROP CONSTRAINT CHK_SLIP_TEST")); }
    } drop;
    auto w = openSlip(20);
    w->btnEditClick();
    w->edNB->setText(QStringLiteral("avril"));
    w->edDateD->setText(QStringLiteral("01/04/2026"));
    w->edDateF->setText(QStringLiteral("15/04/2026"));
    Modal::answer(pressButton("&Oui"));
    Modal::answer(pressButton("OK"));
    EXPECT_FALSE(w->btnSaveClick());
    ASSERT_EQ(shownMessages().size(), 2);
    // Only the end of the message is compared: what comes before it is not fixed by this test.
    EXPECT_TRUE(shownMessages().at(1).endsWith(
        QStringLiteral("Les informations n'ont pas été enregistrées ! La fenêtre montre ce qui est enregistré.")));
    EXPECT_EQ(headers(), QStringList{"0000020|20/03/2026|1|01/03/2026|15/03/2026|1|0.00|||"});
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_FALSE(w->Changed);
    // The failed edit is not kept on screen for another try. The window returns to browse with the
    // stored period and note, so it does not show values that the database lacks.
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    EXPECT_EQ(w->edDateD->text(), QStringLiteral("01/03/2026"));
    EXPECT_EQ(w->edNB->text(), QString());

    // A new slip that fails leaves no header behind.
    Modal::clearHistory();
    typeNew(*w, 2, "20/04/2026", "01/04/2026", "15/04/2026");
    Modal::answer(pressButton("&Oui"));
    Modal::answer(pressButton("OK"));
    EXPECT_FALSE(w->btnSaveClick());
    EXPECT_EQ(rows("SELECT ID_FACT FROM FENT_B"), QStringList{"20"});
    // The id set aside for the slip that failed must not remain as the current one, or later
    // commands would work on a row that does not exist.
    EXPECT_EQ(w->CurrentId, -1);
}

TEST_F(Slips, FunctionKeysRunTheirCommandsOnlyWhenTheyAreEnabled)
{
    slip(20, "0000020", "2026-03-20", 1, "2026-03-01", "2026-03-15");
    auto w = openSlip(20);
    // F8 and F9 mean nothing in browse; F3 neither (the supplier button is locked).
    QTest::keyClick(w.get(), Qt::Key_F8);
    QTest::keyClick(w.get(), Qt::Key_F9);
    QTest::keyClick(w.get(), Qt::Key_F3);
    // The whole history is checked and not just the messages, so a supplier picker opened by F3
    // would fail here too.
    EXPECT_TRUE(Modal::history().isEmpty());
    // F7: a new slip, its supplier picked at once.
    Modal::answer(pickSupplier(3));
    QTest::keyClick(w.get(), Qt::Key_F7);
    EXPECT_EQ(w->EditMode, QStringLiteral("I"));
    EXPECT_EQ(w->edCodeFour->text(), QStringLiteral("3"));
    // F3 picks another one.
    Modal::answer(pickSupplier(2));
    // Sent to a field and not to the window: the command keys have to work while the user is
    // typing. The same holds for F8 and F9 below, sent to the note.
    QTest::keyClick(w->edDate, Qt::Key_F3);
    EXPECT_EQ(w->edCodeFour->text(), QStringLiteral("2"));
    EXPECT_EQ(w->lFour->text(), QStringLiteral("abc carburants"));
    // A double-click on a period date opens the calendar on it.
    Modal::answer(onWindow<TfrmCalendar>([](TfrmCalendar &calendar) {
        calendar.SetDate(QDate(2026, 3, 16));
        calendar.btnOk->click();
    }));
    QTest::mouseDClick(w->edDateD, Qt::LeftButton);
    // The chosen day replaces what the box held. With the end typed next, the period is 16 to 31
    // March, clear of the stored slip's 1 to 15 March, so F8 meets no refusal.
    EXPECT_EQ(w->edDateD->text(), QStringLiteral("16/03/2026"));
    w->edDateF->setText(QStringLiteral("31/03/2026"));
    // F8 saves.
    Modal::answer(pressButton("&Oui"));
    QTest::keyClick(w->edNB, Qt::Key_F8);
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    EXPECT_EQ(rows("SELECT ID_FOUR FROM FENT_B ORDER BY NOFACT"), (QStringList{"1", "2"}));
    // F9 drops an edit.
    w->btnEditClick();
    w->edNB->setText(QStringLiteral("x"));
    QTest::keyClick(w->edNB, Qt::Key_F9);
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    EXPECT_EQ(w->edNB->text(), QString());
}

// --- the list ---------------------------------------------------------------------------

namespace {

// Adds four slips whose amounts make each mix of them tell by its total: 1 500, 2 500 and 4 000 in
// the year worked on, and 9 000 in December of the year before. Slips 33 and 34 share a supplier,
// and only slip 31 is deducted.
class SlipList : public Slips {
protected:
    void SetUp() override
    {
        Slips::SetUp();
        // A past year: every slip of it is dated before today.
        keptYear = ExerciseYear;
        ExerciseYear = Today().year() - 1;
        const QString y = QString::number(ExerciseYear);
        // Returns the bytes by value. The pointers taken from them below stay good until the end
        // of the statement, thus for the whole call to slip(), but must not be kept in a variable
        // beyond it.
        auto day = [&](const char *md) { return (y + u'-' + QString::fromLatin1(md)).toLatin1(); };
        slip(31, "0000031", day("01-20").constData(), 1, day("01-01").constData(), day("01-15").constData(), "1500", "F-1",
             day("01-25").constData());
        slip(32, "0000032", day("02-20").constData(), 2, day("02-01").constData(), day("02-15").constData(), "2500");
        slip(33, "0000033", day("03-20").constData(), 3, day("03-01").constData(), day("03-15").constData(), "4000");
        slip(34, "0000034", QByteArray::number(ExerciseYear - 1).append("-12-20").constData(), 3, "2000-01-01",
             "2000-01-02", "9000");
    }
    void TearDown() override
    {
        // Put back before the base class cleans up, as the year is a global that the tests after
        // this one also read.
        ExerciseYear = keptYear;
        Slips::TearDown();
    }
    static std::unique_ptr<TfrmListBord> openList() { return showList<TfrmListBord>(); }
    int keptYear = 0;
};

} // namespace

TEST_F(SlipList, ShowsTheYearsSlipsNewestFirstWithTheirTotal)
{
    EXPECT_TRUE(WindowRegistry::IsRegistered("mnListBord"));
    auto list = openList();
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Listing des Bordereaux"));
    const QString y = QString::number(ExerciseYear);
    EXPECT_EQ(shown(*list), (QStringList{
                                "0000033|20/03/" + y + "|ABRI PETROLE|01/03/" + y + "|15/03/" + y + "|4 000.00||",
                                "0000032|20/02/" + y + "|abc carburants|01/02/" + y + "|15/02/" + y + "|2 500.00||",
                                "0000031|20/01/" + y + "|NAFTAL BLIDA|01/01/" + y + "|15/01/" + y + "|1 500.00|F-1|25/01/" + y,
                            }));
    // 4 000 + 2 500 + 1 500: the slips shown, not last year's.
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("Total :  8 000.00"));
    EXPECT_EQ(list->StatusBar->panelText(1), QStringLiteral("3 Bords."));
    EXPECT_EQ(list->StatusBar->panelText(2), QString::number(ExerciseYear));
    // The deducted slip in green letters, the others in black.
    EXPECT_EQ(list->Delegate->LookOf(2, 0).text, TColorToQColor(clGreen));
    EXPECT_EQ(list->Delegate->LookOf(0, 0).text, TColorToQColor(clBlack));
    grabWhenAsked(list.get(), QStringLiteral("slip-list"));

    // The period pickers: last year's December.
    list->dtpDateD->setDate(QDate(ExerciseYear - 1, 12, 1));
    list->dtpDateF->setDate(QDate(ExerciseYear - 1, 12, 31));
    list->btnPost->click();
    EXPECT_EQ(shown(*list).size(), 1);
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("Total :  9 000.00"));
    EXPECT_EQ(list->StatusBar->panelText(1), QStringLiteral("1 Bords."));

    // Sorting by the supplier orders by its code.
    list->dtpDateD->setDate(QDate(ExerciseYear, 1, 1));
    list->dtpDateF->setDate(QDate(ExerciseYear, 12, 31));
    list->btnPost->click();
    list->SortByField(QStringLiteral("ID_FOUR"));
    // By code, supplier 1 leads, hence slip 31. By the names shown in that column one of the two
    // others would come first, so this tells the two orders apart.
    EXPECT_EQ(shown(*list).value(0).left(7), QStringLiteral("0000031"));

    // The search box goes to the first slip whose number starts with the text.
    list->edFind->setText(QStringLiteral("000003"));
    // All three slips begin with this text. The first one in the present order, by supplier code,
    // is taken; in the opening order, newest first, it would have been slip 33.
    EXPECT_EQ(list->CurrentId(), 31);
    list->edFind->setText(QStringLiteral("0000032"));
    EXPECT_EQ(list->CurrentId(), 32);
}

// Letters typed on the grid build up a prefix of the supplier's name, compared without regard to
// case, and each key filters again. The prefix also widens the period beyond the year worked on,
// which is why slip 34 appears although the list opened without it.
TEST_F(SlipList, TypingASupplierPrefixKeepsItsSlipsAndEscRestoresThenCloses)
{
    auto list = openList();
    // "ab" keeps "abc carburants" and "ABRI PETROLE"; the filter's period reaches back to the
    // first slip and up to today.
    QTest::keyClicks(list->Grid, QStringLiteral("ab"));
    EXPECT_EQ(list->SupplierPrefix, QStringLiteral("ab"));
    EXPECT_EQ(list->StatusBar->panelText(3), QStringLiteral("ab"));
    QStringList numbers;
    for (const QString &r : shown(*list))
        numbers << r.left(7);
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{"0000032", "0000033", "0000034"}));
    // 2 500 + 4 000 + 9 000. Slip 31 is left out by its supplier's name.
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("Total :  15 500.00"));
    QTest::keyClicks(list->Grid, QStringLiteral("r"));
    EXPECT_EQ(shown(*list).size(), 2);   // "ABRI PETROLE"'s two
    QTest::keyClicks(list->Grid, QStringLiteral("i."));
    EXPECT_EQ(list->SupplierPrefix, QStringLiteral("abri."));
    EXPECT_EQ(shown(*list).size(), 0);
    // Three characters off "abri." lead back to "ab", and with it to the same three slips; each
    // press filters again, so rows that had gone come back.
    QTest::keyClick(list->Grid, Qt::Key_Backspace);
    QTest::keyClick(list->Grid, Qt::Key_Backspace);
    QTest::keyClick(list->Grid, Qt::Key_Backspace);
    EXPECT_EQ(shown(*list).size(), 3);
    // A quote, below "0", does not extend the text; one held in the prefix is only a
    // character of the name sought.
    QTest::keyClicks(list->Grid, QStringLiteral("'"));
    EXPECT_EQ(list->SupplierPrefix, QStringLiteral("ab"));
    supplier(4, "L'ABRI", "TIPAZA");
    slip(35, "0000035", "2000-01-05", 4, "2000-01-03", "2000-01-04", "100");
    // Set directly, since the quote cannot be typed into it. The quote must reach the search as
    // part of the name: one row comes back, and no error message is shown.
    list->SupplierPrefix = QStringLiteral("L'A");
    list->ApplySlipListFilter();
    EXPECT_EQ(shown(*list).size(), 1);
    list->SupplierPrefix = QStringLiteral("ab");
    list->ApplySlipListFilter();
    EXPECT_TRUE(shownMessages().isEmpty());

    QTest::keyClick(list->Grid, Qt::Key_Escape);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->SupplierPrefix, QString());
    EXPECT_EQ(list->StatusBar->panelText(3), QString());
    // Slip 35 was added during the test, which makes five. The list does not go back to the year
    // it opened with: Esc drops the prefix but leaves the wide period.
    EXPECT_EQ(shown(*list).size(), 5);   // every slip up to today
    QTest::keyClick(list->Grid, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    // Closing kept the grid's columns for the user.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM T_GRID WHERE GRID_NAME='GRDBORD'"), QStringList{"8"});
    // Takes away the column settings that closing has just stored, so that a later test's list
    // does not open with them.
    sql(QStringLiteral("DELETE FROM T_GRID WHERE GRID_NAME='GRDBORD'"));
}

// Supplier 3 has slips of 4 000 and 9 000 since 2000, and the least amount of 5 000 leaves the
// second alone: supplier, period and amount hold together. Cancelling drops the supplier and the
// amount but not the period, so all four slips are listed, 17 000 in total, and not just the three
// of the year.
TEST_F(SlipList, TheFilterKeepsASuppliersSlipsWithinTheAmountsAndCancelKeepsOnlyThePeriod)
{
    auto list = openList();
    Modal::answer(onWindow<TfrmFilterFact>([](TfrmFilterFact &dlg) {
        EXPECT_EQ(dlg.DocKind, QStringLiteral("B"));
        // The dialog proposes the first day of the current month, the month being the server's and
        // the year the one worked on, not the calendar year.
        EXPECT_EQ(dlg.edDateD->date(), QDate(ExerciseYear, ServerDateTime(DM->db()).date().month(), 1));
        EXPECT_FALSE(dlg.cmbMP->isEnabled());
        dlg.edCode->setText(QStringLiteral("3"));
        dlg.lNom->setText(QStringLiteral("ABRI PETROLE"));
        dlg.edDateD->setDate(QDate(2000, 1, 1));
        dlg.edMtMin->setAsCurrency(Amount(5000));
        dlg.btnOk->click();
    }));
    list->btnFilter->click();
    EXPECT_EQ(list->FilterSupplierId, 3);
    QStringList numbers;
    for (const QString &r : shown(*list))
        numbers << r.left(7);
    EXPECT_EQ(numbers, QStringList{"0000034"});
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("Total :  9 000.00"));

    list->mnCancelFilter->trigger();
    EXPECT_EQ(shown(*list).size(), 4);
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("Total :  17 000.00"));
}

// The slip window is opened from the list, changes the slip, and the list must show the change
// without being asked to read again, still standing on the same slip.
TEST_F(SlipList, ModifyOpensTheSlipAndRefreshesAfterAChange)
{
    auto list = openList();
    goTo(*list, 32);
    Modal::answer(onWindow<TfrmBord>([](TfrmBord &slip) {
        EXPECT_EQ(slip.CurrentId, 32);
        slip.btnEditClick();
        slip.cmbStatut->setCurrentIndex(ssDeducted);
        slip.edNoFactFour->setText(QStringLiteral("F-9"));
        slip.edDateDed->setText(QStringLiteral("01/03/2026"));
        // Queued inside the handler, because the question arises while the slip window is itself
        // still open and being answered.
        Modal::answer(pressButton("&Oui"));
        slip.btnSaveClick();
        grabWhenAsked(&slip, QStringLiteral("slip-deducted"));
    }));
    QTest::keyClick(list->Grid, Qt::Key_Return);
    EXPECT_EQ(list->CurrentId(), 32);
    // Row 1 is slip 32, between 33 and 31, and the seventh field, counted from 0 as 6, is the
    // supplier invoice. The row has also turned green, so the colour follows the new status and is
    // not left from the first reading.
    EXPECT_EQ(shown(*list).value(1).section(u'|', 6, 6), QStringLiteral("F-9"));
    EXPECT_EQ(list->Delegate->LookOf(1, 0).text, TColorToQColor(clGreen));

    // The supplier card on the current slip's supplier.
    Modal::answer(onWindow<TfrmFour>([](TfrmFour &card) { EXPECT_EQ(card.IdFour, 2); }));
    list->mnFour->trigger();

    // An empty list still opens the slip window, where the first slip is made.
    sql(QStringLiteral("DELETE FROM FENT_B"));
    // The rows were deleted behind the list's back, so it has to read again before it knows that
    // it is empty.
    list->btnPost->click();
    ASSERT_EQ(shown(*list).size(), 0);
    EXPECT_FALSE(list->mnFilter->isEnabled());
    Modal::answer(onWindow<TfrmBord>([](TfrmBord &slip) {
        // With no current row the list passes -1 on, and the slip window opens on no slip. Only
        // filtering is closed to the user here; the way to the first slip stays open.
        EXPECT_EQ(slip.CurrentId, -1);
        EXPECT_TRUE(slip.btnNew->isEnabled());
    }));
    list->btnEdit->click();
}
