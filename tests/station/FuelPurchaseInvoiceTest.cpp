// The fuel purchase invoice window and its line dialogs on a real database: a new invoice
// saved and numbered, fuel lines in hectolitres moved into the tanks' litres by the
// triggers, the totals cut per line and per rate, the automatic supplier payment of each
// payment mode, the save's checks, line deletes and moves, the invoice's delete and find.
#include "FuelPurchaseData.h"
#include "kernel/Clock.h"

#include "ui/Messages.h"
#include "forms/StatusPanels.h"
#include "patterns/frmQte.h"
#include "masterdata/frmListTaxes.h"
#include "patterns/StockPeriod.h"
#include "purchases/frmListVFR.h"
#include "purchases/frmSitFour.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>

using namespace test;

namespace {

// Gives each test one fuel with two empty tanks of 30 000 litres and supplier 7. The tests click
// the window's real buttons, and since a dialog blocks inside the click, its answer is queued with
// Modal::answer beforehand; answers are used up in the order they were queued. Results are then
// read from the window's labels and from the database tables, so screen and storage are checked
// against each other.
class FuelPurchase : public FuelPurchaseData {
protected:
    void SetUp() override
    {
        FuelPurchaseData::SetUp();
        fuel(1, 10, "GASOIL", "45.00", "17.00");
        tank(5, 10, "CUVE GASOIL", 1, 30000, 0);
        tank(6, 20, "CUVE GASOIL 2", 1, 30000, 0);
        supplier(7, "NAFTAL", "Alger");
    }
    // One row of FVFR as the tests compare it. cheque is the CHQ column, 1 after a save in Chèque
    // and 0 after cash or a part payment; id is H followed by the invoice number, such as H000010,
    // which ties the row to its invoice.
    struct Payment {
        QString label;
        Amount amount;
        qint64 cheque;
        QString id;
    };
    // Takes a snapshot of the whole table, not of one invoice, so a size of 1 also proves that no
    // older payment was left behind. It must be called again after each save. The order by ID_VFR
    // keeps the positions stable.
    static QList<Payment> payments()
    {
        QList<Payment> out;
        DataSet ds = Query(db(), "SELECT LIBELLE, MONTANT, CHQ, ID FROM FVFR ORDER BY ID_VFR").open();
        for (ds.first(); !ds.eof(); ds.next())
            out.append({ds.field("LIBELLE").asString(), ds.field("MONTANT").asAmount(), ds.field("CHQ").asInteger(),
                        ds.field("ID").asString()});
        return out;
    }
};

TEST_F(FuelPurchase, ANewInvoiceIsNumberedSavedWithoutPaymentThenItsLinesFillTheTankAndTheTotals)
{
    auto w = shownInvoice();
    // An empty period: only new, find and print are offered.
    EXPECT_TRUE(w->btnNew->isEnabled());
    EXPECT_TRUE(w->btnFind->isEnabled());
    EXPECT_TRUE(w->btnPrint->isEnabled());
    for (QPushButton *b : {w->btnEdit, w->btnDelFact, w->btnSave, w->btnCancel, w->btnAddLine, w->btnDelLine,
                           w->btnModifLine, w->btnDecal_Up, w->btnDecal_Down})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

    // New: the number proposed, Terme, the supplier picked at once.
    Modal::answer(pickSupplier(7));
    // The supplier list opens inside this click; the answer queued above picks supplier 7 there.
    // The number proposed on an empty period is 000001.
    w->btnNew->click();
    EXPECT_EQ(w->EditMode, QStringLiteral("I"));
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000001"));
    EXPECT_EQ(w->edDFact->text(), DateToStr(Today()));
    EXPECT_EQ(w->cmbMP->currentText(), QStringLiteral("Terme"));
    EXPECT_FALSE(w->edBnq->isEnabled());
    EXPECT_EQ(w->edCdFour->text(), QStringLiteral("7"));
    EXPECT_EQ(w->lFour->text(), QStringLiteral("NAFTAL"));
    EXPECT_EQ(w->focusWidget(), w->edDFact);
    shot(w.get(), "fuel_purchase_new");

    // An article purchase was saved meanwhile: the save numbers the invoice again.
    invoice(90, "000005", day(1, 1), 7, 2, 1, 0);
    w->edDFact->setText(DateToStr(day(3, 5)));
    save(*w);
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    // Fuel and article purchases share one numbering that goes up by ten: 000005 + 10 = 000015.
    // The 000001 proposed earlier is dropped, because another invoice was stored in between.
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000015"));
    DataSet head = Query(db(), "SELECT * FROM FENT_H WHERE IS_CARB=1").open();
    ASSERT_EQ(head.recordCount(), 1);
    EXPECT_EQ(head.field("NOFACT").asString(), QStringLiteral("000015"));
    EXPECT_EQ(head.field("DFACT").asDate(), day(3, 5));
    EXPECT_EQ(head.field("ID_FOUR").asInteger(), 7);
    EXPECT_EQ(head.field("MP").asInteger(), 2);
    // AVOIR is the sign of the document: 1 for a purchase, -1 for a credit note.
    EXPECT_EQ(head.field("AVOIR").asInteger(), 1);
    EXPECT_EQ(head.field("USERID").asString(), CurrentUserName);
    EXPECT_EQ(head.field("ID_FACT").asInteger(), w->InvoiceId);
    EXPECT_TRUE(payments().isEmpty());
    EXPECT_TRUE(w->HasChanged);
    EXPECT_TRUE(w->btnAddLine->isEnabled());
    EXPECT_FALSE(w->btnDelLine->isEnabled());

    // 10 hl then 2 hl more of the same fuel (asked first) at 4 500.00 / hl, VAT 17.
    addFuelLines(*w, {{1, "10", 5}, {1, "2", 5, true}});
    EXPECT_EQ(lineNumbers(int(w->InvoiceId)), (QStringList{"1:10.0000", "2:2.0000"}));
    // A hectolitre is 100 litres: 12 hl make 1200 in the tank and in the fuel's own stock, two
    // columns that must move together.
    EXPECT_EQ(tankStock(5), 1200);
    EXPECT_EQ(fuelStock(1), 1200);
    EXPECT_EQ(w->lblHT->text(), QStringLiteral("54 000.00"));
    EXPECT_EQ(w->lblTVA->text(), QStringLiteral("9 180.00"));
    EXPECT_EQ(w->lblTTC->text(), QStringLiteral("63 180.00"));
    EXPECT_EQ(w->lblTimbre->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("63 180.00"));
    // The panel counts lines, not different fuels: GASOIL stands there twice.
    EXPECT_EQ(w->stBar->panelText(3), QStringLiteral("2 Articles"));
    EXPECT_EQ(amount("SELECT MTHT FROM FENT_H WHERE IS_CARB=1"), Amount(54000));
    EXPECT_EQ(amount("SELECT MTTVA FROM FENT_H WHERE IS_CARB=1"), Amount(9180));
    // Terme with nothing paid: no payment.
    EXPECT_TRUE(payments().isEmpty());
    const QAbstractItemModel *m = w->grdHA_Carb->model();
    // Model columns follow the grid's titles from 0: 2 is the name, 3 the quantity, 4 the price
    // and 6 the total before tax.
    EXPECT_EQ(GridTexts(m, 2), (QStringList{"GASOIL", "GASOIL"}));
    EXPECT_EQ(GridTexts(m, 3), (QStringList{"10.00", "2.00"}));
    EXPECT_EQ(GridTexts(m, 4), (QStringList{"4 500.00", "4 500.00"}));
    EXPECT_EQ(GridTexts(m, 6), (QStringList{"45 000.00", "9 000.00"}));
    shot(w.get(), "fuel_purchase_lines");
}

// Saves one invoice again and again while the mode changes, and checks that a save replaces the
// payment instead of adding one. The box index is the stored MP: 0 Espèce, 1 Chèque, 2 Terme, 3
// Virement, 4 Versement. A step starts from what the previous one stored, so the steps cannot be
// reordered freely.
TEST_F(FuelPurchase, EachPaymentModeRebuildsTheInvoicesAutomaticPayment)
{
    invoice(1, "000010", day(3, 5));
    line(1, 1, 1, "10", "4500", "17");
    line(1, 2, 1, "2", "4500", "17");
    auto w = shownInvoice(1);
    const QString today = DateToStr(Today());

    // Terme with 15 000.00 paid.
    w->btnEdit->click();
    w->edMt_Verse->setAsCurrency(Amount(15000));
    save(*w);
    auto p = payments();
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].label, QStringLiteral("Vers. Espèces"));
    EXPECT_EQ(p[0].amount, Amount(15000));
    EXPECT_EQ(p[0].cheque, 0);
    EXPECT_EQ(p[0].id, QStringLiteral("H000010"));

    // Chèque: the whole total to pay.
    w->btnEdit->click();
    w->cmbMP->setCurrentIndex(1);
    EXPECT_TRUE(w->edBnq->isEnabled());
    w->edBnq->setText(QStringLiteral("BNA"));
    w->edChq->setText(QStringLiteral("123456"));
    save(*w);
    p = payments();
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].label, QStringLiteral("Chq BNA N° 123456"));
    EXPECT_EQ(p[0].amount, Amount(63180));
    EXPECT_EQ(p[0].cheque, 1);

    // Espèce with a stamp duty of 10.00: bank and cheque emptied, the stamp paid too.
    StampFormula = QStringLiteral("10");
    w->btnEdit->click();
    w->cmbMP->setCurrentIndex(0);
    // The stamp follows the mode at once, before saving.
    EXPECT_EQ(w->lblTimbre->text(), QStringLiteral("10.00"));
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("63 190.00"));
    save(*w);
    p = payments();
    ASSERT_EQ(p.size(), 1);
    // The label ends with the day of the save, not with the invoice's 5 March.
    EXPECT_EQ(p[0].label, QStringLiteral("Pmt Fact. N° 000010 du ") + today);
    EXPECT_EQ(p[0].amount, Amount(63190));
    EXPECT_EQ(p[0].cheque, 0);
    DataSet head = Query(db(), "SELECT BNQ, CHQ, MTTMB, MP FROM FENT_H WHERE ID_FACT=1").open();
    // The BNA and 123456 stored by the Chèque save must not survive in a mode without bank or
    // cheque.
    EXPECT_EQ(head.field("BNQ").asString(), QString());
    EXPECT_EQ(head.field("CHQ").asString(), QString());
    EXPECT_EQ(head.field("MTTMB").asAmount(), Amount(10));
    EXPECT_EQ(head.field("MP").asInteger(), 0);

    // Versement: the total with an empty label; Virement with a long bank name still pays.
    StampFormula.clear();
    w->btnEdit->click();
    w->cmbMP->setCurrentIndex(4);
    save(*w);
    p = payments();
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].label, QString());
    EXPECT_EQ(p[0].amount, Amount(63180));
    w->btnEdit->click();
    w->cmbMP->setCurrentIndex(3);
    w->edBnq->setText(QStringLiteral("BANQUE EXTERIEURE DZ"));
    w->edChq->setText(QStringLiteral("00012345678901234567"));
    save(*w);
    p = payments();
    ASSERT_EQ(p.size(), 1);
    // The label is cut at 40 characters: 5 for the prefix, 20 for the bank, 4 for the number sign
    // with its spaces, which leaves 11 of the 20 digits typed. A longer text must be shortened,
    // not make the payment fail.
    EXPECT_EQ(p[0].label, QStringLiteral("Vir. BANQUE EXTERIEURE DZ N° 00012345678"));
    EXPECT_EQ(p[0].amount, Amount(63180));

    // Back to Terme with nothing paid: the payment goes.
    w->btnEdit->click();
    w->cmbMP->setCurrentIndex(2);
    // Amount() is 0; with the box at 0, Terme keeps no payment row at all.
    w->edMt_Verse->setAsCurrency(Amount());
    save(*w);
    EXPECT_TRUE(payments().isEmpty());

    // Renumbering the invoice moves its payment along, leaving none under the old number.
    w->btnEdit->click();
    w->edMt_Verse->setAsCurrency(Amount(500));
    // Typed without zeros; the save pads it to six digits, and the payment's id is built on the
    // padded number.
    w->edNoFact->setText(QStringLiteral("125"));
    save(*w);
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000125"));
    w->btnEdit->click();
    w->edNoFact->setText(QStringLiteral("126"));
    save(*w);
    p = payments();
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].id, QStringLiteral("H000126"));
    EXPECT_EQ(p[0].amount, Amount(500));
}

TEST_F(FuelPurchase, TotalsCutEachLineAndEachRateAndLeaveOutASixthRate)
{
    // 3.3333 hl x 10.00 = 33.333 -> 33.33 at 0 %; two lines of 10.05 at 19 %: 20.10 x 19 %
    // = 3.819 -> 3.81, not 1.90 + 1.90.
    invoice(1, "000010", day(3, 5));
    line(1, 1, 1, "3.3333", "10", "0");
    line(1, 2, 1, "1", "10.05", "19");
    line(1, 3, 1, "1", "10.05", "19");
    // Six rates on 100.00 each: the sixth (21 %) has no tax.
    invoice(2, "000020", day(3, 6));
    // 0 % takes one of the five places like any other rate, which is why 21 %, the sixth met,
    // falls out.
    const char *rates[] = {"0", "7", "9", "17", "19", "21"};
    for (int i = 0; i < 6; ++i)
        line(2, i + 1, 1, "1", "100", rates[i]);

    auto w = shownInvoice(1);
    EXPECT_EQ(w->lblHT->text(), QStringLiteral("53.43"));
    EXPECT_EQ(w->lblTVA->text(), QStringLiteral("3.81"));
    EXPECT_EQ(w->lblTTC->text(), QStringLiteral("57.24"));
    EXPECT_TRUE(shownMessages().isEmpty());

    // Queued before the move, because the warning comes up during the click on Next.
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->btnNext->click();
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000020"));
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Le Nombre de taux de TVA dépasse le maximum de 5 !\rLe Montant de la "
                                                          "TVA ne devrait pas être correct. ")});
    EXPECT_EQ(w->lblHT->text(), QStringLiteral("600.00"));
    // 7 + 9 + 17 + 19 = 52.00. The sixth line still counts in the 600.00 before tax; only its VAT
    // of 21.00 is missing.
    EXPECT_EQ(w->lblTVA->text(), QStringLiteral("52.00"));
    EXPECT_EQ(w->Amounts.ht, Amount(600));
    EXPECT_EQ(w->Amounts.tva, Amount(52));
    EXPECT_FALSE(w->btnNext->isEnabled());
    EXPECT_TRUE(w->btnPrior->isEnabled());
}

TEST_F(FuelPurchase, TheSaveRefusesWhatIsWrongAndAsksAboutTheChronology)
{
    invoice(1, "000010", day(3, 5));
    invoice(2, "000020", day(3, 1));
    auto w = shownInvoice(2);
    w->btnEdit->click();
    // The last day before the exercise: the closest earlier date that must be refused.
    const QDate lastYear(ExerciseYear - 1, 12, 31);
    // The cases build on one another. A fill puts right what the previous one spoiled and then
    // spoils one more field, so that just the check under test fails. Reordering them would let an
    // earlier check answer first. focus is the box the refusal must lead back to.
    const struct {
        std::function<void()> fill;
        const char *message;
        QWidget *focus;
    } refusals[] = {
        {[&] { w->edNoFact->setText(QStringLiteral("  ")); }, "le N° de facture est manquant !", w->edNoFact},
        {[&] { w->edNoFact->setText(QStringLiteral("10")); }, "Ce N° de facture est déjà attribué !", w->edNoFact},
        {[&] {
             // Its own number, 000020, which is not taken for a duplicate.
             w->edNoFact->setText(QStringLiteral("20"));
             w->edDFact->setText(QStringLiteral("31/02/") + QString::number(ExerciseYear));
         },
         "La date facture est invalide !", w->edDFact},
        {[&] { w->edDFact->setText(DateToStr(lastYear)); }, "La date facture ne correspond pas à l'exercice en cours !",
         w->edDFact},
        {[&] {
             w->edDFact->setText(DateToStr(day(3, 5)));
             w->edCdFour->clear();
         },
         "Le code Four est manquant !", w->edCdFour},
        {[&] {
             w->edCdFour->setText(QStringLiteral("7"));
             w->edMt_Verse->setAsCurrency(Amount(-5));
         },
         "Le montant du versement doit être supérieur à zéro !", w->edMt_Verse},
    };
    for (const auto &r : refusals) {
        r.fill();
        Modal::clearHistory();
        Modal::answer(pressButton(QStringLiteral("OK")));
        w->btnSave->click();
        EXPECT_EQ(shownMessages(), QStringList{QString::fromUtf8(r.message)});
        EXPECT_EQ(w->focusWidget(), r.focus) << r.message;
        EXPECT_EQ(w->EditMode, QStringLiteral("E"));
    }
    // The typed number was padded in place.
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000020"));
    w->btnCancel->click();
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));

    // 000030 dated 02/03 comes after 000010 of 05/03: asked, then saved on Yes.
    Modal::answer(pickSupplier(7));
    w->btnNew->click();
    w->edNoFact->setText(QStringLiteral("30"));
    // Of the stored invoices just 000010 breaks the order: its number is lower but its date later.
    // 000020 of 01/03 is earlier in both.
    w->edDFact->setText(DateToStr(day(3, 2)));
    Modal::clearHistory();
    // Answers the chronology question; save() then takes care of its own confirmation, the second
    // message below.
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    save(*w);
    const QStringList shown = shownMessages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], QStringLiteral("Incompatibilité entre le No de Facture et sa Date !\r\rFacture actuelle No : 000030, "
                                       "Datée du : ")
                            + DateToStr(day(3, 2)) + QStringLiteral("\rFacture existante No : 000010,  Datée du : ")
                            + DateToStr(day(3, 5)) + QStringLiteral("\rContinuer ?"));
    EXPECT_EQ(shown[1], QStringLiteral("Enregistrer la facture ?"));
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FENT_H WHERE NOFACT='000030'"), 1);
}

// Goes through the add-line path: the button opens the fuel list, a double click there opens the
// quantity dialog, and an accepted dialog writes the line. First the proposed values are read and
// the dialog given up, then a table of quantities is tried against tank 8. The tank's room is its
// capacity less its stock, 30 000 - 12 000 = 18 000 litres, or 180 hl.
TEST_F(FuelPurchase, LineDialogProposesThePriceAndRateAndKeepsTheTankFromOverflowing)
{
    fuel(2, 20, "SUPER", "45.50", "7.50");
    fuel(3, 30, "SANS PLOMB", "40.00", "6.50");
    tank(8, 30, "CUVE SUPER", 2, 30000, 12000);
    invoice(1, "000010", day(3, 5));
    auto w = shownInvoice(1);
    // P_HA x 100 per hectolitre, and each fuel's rate as stored: 7.50 % is no 8 %.
    const struct {
        int fuelId;
        const char *price, *rate;
    } proposals[] = {{2, "4550", "7.50"}, {3, "4000", "6.50"}, {1, "4500", "17"}};
    for (const auto &p : proposals) {
        // The answers are nested as the windows are: the outer one runs once the fuel list is
        // open, and queues the inner one just before the double click that needs it.
        Modal::answer(onWindow<TfrmAddArt_Quick>([&](TfrmAddArt_Quick &list) {
            list.qCarb->dataSet().locate(QStringLiteral("ID_CARB"), p.fuelId);
            Modal::answer(onWindow<TfrmQte_Carb>([&](TfrmQte_Carb &q) {
                EXPECT_EQ(q.edQte->AsCurrency(), Amount(1));
                EXPECT_EQ(q.edPU->AsCurrency(), Amount::fromText(QString::fromLatin1(p.price)));
                EXPECT_EQ(q.edTVA->AsCurrency(), Amount::fromText(QString::fromLatin1(p.rate)));
                // -1 means no tank chosen; the dialog does not pick one, even for fuel 2, which
                // has a single tank.
                EXPECT_EQ(q.cmbCuve->KeyValue(), -1);
                q.reject();
            }));
            list.grdCarbDblClick();
        }));
        w->btnAddLine->click();
    }
    EXPECT_TRUE(lineNumbers(1).isEmpty());

    // 30 000 l tank holding 12 000 l.
    const struct {
        const char *qty;
        int tank;
        const char *message;  // nullptr: written
        qint64 stockAfter;
    } cases[] = {
        {"-1", 8, "La Valeur de la quantité est incorrecte !", 12000},
        {"5", 0, "La cuve est manquante !", 12000},
        {"181", 8, "La capacité de la cuve est dépassée !", 12000},
        {"0", 8, nullptr, 12000},
        // 18 050 l would leave 30 050 l in the tank: the half hectolitre counts.
        {"180.5", 8, "La capacité de la cuve est dépassée !", 12000},
        {"179.5", 8, nullptr, 29950},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.qty);
        Modal::clearHistory();
        Modal::answer(onWindow<TfrmAddArt_Quick>([&](TfrmAddArt_Quick &list) {
            list.qCarb->dataSet().locate(QStringLiteral("ID_CARB"), 2);
            // From the second line of the same fuel on, the list first asks whether to go on; the
            // answer is queued just when that question will come.
            if (!lineNumbers(1).isEmpty())
                Modal::answer(pressButton(QStringLiteral("&Oui")));
            Modal::answer(onWindow<TfrmQte_Carb>([&](TfrmQte_Carb &q) {
                if (c.message)
                    Modal::answer(pressButton(QStringLiteral("OK")));
                fillFuelLine(q, QString::fromLatin1(c.qty), c.tank);
                EXPECT_EQ(q.isVisible(), c.message != nullptr);
            }));
            list.grdCarbDblClick();
            // The list shows the fuel's new stock.
            EXPECT_EQ(list.qCarb->dataSet().field(QStringLiteral("QT_ST")).asInteger(), fuelStock(2));
        }));
        w->btnAddLine->click();
        EXPECT_EQ(tankStock(8), c.stockAfter);
        if (c.message) {
            // contains, not equality: the question about a fuel already on the invoice can be in
            // the history as well.
            EXPECT_TRUE(shownMessages().contains(QString::fromUtf8(c.message))) << shownMessages().join('|').toStdString();
        }
    }
    EXPECT_EQ(lineNumbers(1), (QStringList{"1:0.0000", "2:179.5000"}));
    EXPECT_EQ(integer("SELECT ID_CUVE FROM FDET_H WHERE NUM=2"), 8);
    // TYPE_ART 0 marks a fuel line; a tax line has 2.
    EXPECT_EQ(integer("SELECT TYPE_ART FROM FDET_H WHERE NUM=2"), 0);
    // The fuel's stock had no opening rows: it holds the delivery alone.
    EXPECT_EQ(fuelStock(2), 17950);

    // A 180 hl delivery fills a 30 000 l tank holding 12 000 l exactly.
    exec("UPDATE T_CUVE SET QT_ST=12000 WHERE ID_CUVE=8");
    Modal::answer(onWindow<TfrmAddArt_Quick>([&](TfrmAddArt_Quick &list) {
        list.qCarb->dataSet().locate(QStringLiteral("ID_CARB"), 2);
        // Fuel 2 already has two lines, so Yes to the question is queued ahead of the dialog's
        // answer.
        Modal::answer(pressButton(QStringLiteral("&Oui")));
        Modal::answer(onWindow<TfrmQte_Carb>([](TfrmQte_Carb &q) {
            shot(&q, "fuel_purchase_line_dialog");
            fillFuelLine(q, QStringLiteral("180"), 8);
        }));
        list.grdCarbDblClick();
        shot(&list, "fuel_purchase_fuel_list");
    }));
    w->btnAddLine->click();
    // 12 000 + 18 000 = 30 000: the limit itself is allowed, only more than the capacity is
    // refused.
    EXPECT_EQ(tankStock(8), 30000);
}

TEST_F(FuelPurchase, DeletingAndMovingLinesRenumbersThemAndDeletingTheInvoiceTakesEverything)
{
    invoice(1, "000010", day(3, 5), 7, 4);
    for (int n = 1; n <= 4; ++n)
        line(1, n, 1, QByteArray::number(n).constData(), "100", "19");
    // 1 + 2 + 3 + 4 hl = 1 000 litres, the stock these lines stand for.
    exec("UPDATE T_CUVE SET QT_ST=1000 WHERE ID_CUVE=5");
    auto w = shownInvoice(1);
    auto *grid = w->grdHA_Carb;

    // Line 2 of 4: No first keeps it, Yes removes it and the lines below move up.
    w->qDet->dataSet().locate(QStringLiteral("NUM"), 2);
    w->qDet->syncViewToCursor();
    Modal::answer(run([&](QWidget *box) {
        EXPECT_EQ(w->MarkedLine, 2);
        EXPECT_EQ(w->LinesPainter->LookOf(1, 0).background, QColor(Qt::red));
        pressButton(QStringLiteral("&Non"))(box);
    }));
    w->btnDelLine->click();
    // -100 is the value for no marked line; the mark has to go after a No too.
    EXPECT_EQ(w->MarkedLine, -100);
    EXPECT_EQ(lineNumbers(1).size(), 4);
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    w->btnDelLine->click();
    EXPECT_EQ(lineNumbers(1), (QStringList{"1:1.0000", "2:3.0000", "3:4.0000"}));
    EXPECT_EQ(tankStock(5), 800);
    // Versement: paid in full, 800.00 + 19 %.
    EXPECT_EQ(amount("SELECT MONTANT FROM FVFR WHERE ID='H000010'"), Amount(952));
    EXPECT_EQ(w->stBar->panelText(3), QStringLiteral("3 Articles"));

    // Line 3 of 3 up: swapped with line 2 and still current; the last line down does nothing.
    w->qDet->dataSet().locate(QStringLiteral("NUM"), 3);
    w->qDet->syncViewToCursor();
    w->btnDecal_Up->click();
    EXPECT_EQ(lineNumbers(1), (QStringList{"1:1.0000", "2:4.0000", "3:3.0000"}));
    // The cursor follows the moved line to its new number, so that repeated clicks carry the same
    // line further.
    EXPECT_EQ(w->qDet->dataSet().field(QStringLiteral("NUM")).asInteger(), 2);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    w->qDet->dataSet().locate(QStringLiteral("NUM"), 3);
    w->btnDecal_Down->click();
    w->qDet->dataSet().locate(QStringLiteral("NUM"), 1);
    w->btnDecal_Up->click();
    EXPECT_EQ(lineNumbers(1), (QStringList{"1:1.0000", "2:4.0000", "3:3.0000"}));
    w->btnDecal_Down->click();
    EXPECT_EQ(lineNumbers(1), (QStringList{"1:4.0000", "2:1.0000", "3:3.0000"}));

    // The invoice: asked twice, then its lines (their litres), payment and header go.
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    w->btnDelFact->click();
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FENT_H"), 0);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FDET_H"), 0);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FVFR"), 0);
    EXPECT_EQ(tankStock(5), 0);
    EXPECT_EQ(w->InvoiceId, -1);
    EXPECT_TRUE(w->HasChanged);
}

// The find looks among every purchase, fuel and article alike: an article purchase is shown
// here too.
TEST_F(FuelPurchase, FindTakesTheNumberAsTypedAmongFuelAndArticlePurchasesOfTheWindowsSign)
{
    invoice(1, "000125", day(3, 5));
    // The sixth argument, -1, makes this a credit note, and the 0 at the end of the next call
    // makes that one an article purchase.
    invoice(2, "000130", day(3, 6), 7, 2, -1);
    invoice(3, "000140", day(3, 7), 7, 2, 1, 0);
    invoice(4, "000150", day(3, 8));
    auto w = shownInvoice(4);
    // A case starts from the invoice the previous one left on screen, which is why shown is 000150
    // first and 000125 after the credit note is turned away: a failed search keeps the window
    // where it was. The search does not pad, unlike the save, so 125 is not 000125.
    const struct {
        const char *typed;
        const char *message;  // nullptr: found
        const char *shown;
    } cases[] = {
        {"125", "Facture introuvable ou non accessible !", "000150"},
        {"000125", nullptr, "000125"},
        {"000130", "F A C T U R E   D ' A V O I R\r\rVeuillez exécuter le menu des factures d'avoir pour traiter cette facture !",
         "000125"},
        {"000140", nullptr, "000140"},
        {"000141", "Facture introuvable ou non accessible !", "000140"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        Modal::clearHistory();
        Modal::answer(run([&](QWidget *dlg) {
            auto *box = dlg->findChild<QLineEdit *>(QStringLiteral("edNoFact"));
            QTest::keyClicks(box, QString::fromLatin1(c.typed));
            pressButton(QStringLiteral("OK"))(dlg);
        }));
        // The find box uses the first queued answer and the message that may follow uses the
        // second.
        if (c.message)
            Modal::answer(pressButton(QStringLiteral("OK")));
        w->btnFind->click();
        EXPECT_EQ(w->edNoFact->text(), QString::fromLatin1(c.shown));
        if (c.message) {
            EXPECT_EQ(shownMessages().value(0), QString::fromUtf8(c.message));
        }
    }
}

// Follows one invoice in Versement, where the payment equals the amount due, so a changed line
// must reach the labels, the header row, FVFR and the tanks. First a tax line is added, then the
// fuel line is changed, then a change is cancelled.
TEST_F(FuelPurchase, TaxLinesAndChangedLinesRecomputeTheTotalsStockAndPayment)
{
    tax(50, "TAXE PARAFISCALE");
    invoice(1, "000010", day(3, 5), 7, 4);
    line(1, 1, 1, "10", "4500", "17");
    exec("UPDATE T_CUVE SET QT_ST=1000 WHERE ID_CUVE=5");
    auto w = shownInvoice(1);

    // A tax line of 150.00 without VAT.
    Modal::answer(onWindow<TfrmListTaxes>([](TfrmListTaxes &list) {
        // ASSERT returns from this lambda only, not from the test; the row count below catches a
        // tax line that was not written.
        ASSERT_TRUE(list.Rows().locate(QStringLiteral("ID_TAXE"), 50));
        Modal::answer(onWindow<TfrmQte>([](TfrmQte &q) {
            q.edPU->setAsCurrency(Amount(150));
            q.edTVA->setAsCurrency(Amount());
            q.btnOk->click();
        }));
        list.btnOkClick();
    }));
    w->BitBtn1->click();
    DataSet taxLine = Query(db(), "SELECT TYPE_ART, ID_ART, NUM FROM FDET_H WHERE ID_ART=50").open();
    ASSERT_EQ(taxLine.recordCount(), 1);
    EXPECT_EQ(taxLine.field("TYPE_ART").asInteger(), 2);
    EXPECT_EQ(taxLine.field("NUM").asInteger(), 2);
    EXPECT_EQ(GridTexts(w->grdHA_Carb->model(), 2), (QStringList{"GASOIL", "TAXE PARAFISCALE"}));
    // 45 000 + 150; VAT 7 650; Versement pays it all.
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("52 800.00"));
    EXPECT_EQ(amount("SELECT MONTANT FROM FVFR WHERE ID='H000010'"), Amount(52800));
    // The tax carries no litres.
    EXPECT_EQ(tankStock(5), 1000);

    // The fuel line changed to 12 hl into the second tank: litres move with it.
    w->qDet->dataSet().locate(QStringLiteral("NUM"), 1);
    w->qDet->syncViewToCursor();
    Modal::answer(onWindow<TfrmQte>([](TfrmQte &q) {
        EXPECT_EQ(q.EditMode, QStringLiteral("E"));
        EXPECT_EQ(q.lDesig->text(), QStringLiteral("1 - GASOIL"));
        // Tank 6, so the edit has to undo 1 000 litres in tank 5 and put 12 x 100 = 1 200 into
        // tank 6, not just add the difference of 200.
        q.IdCuve = 6;
        q.edQte->setAsCurrency(Amount(12));
        q.btnOk->click();
    }));
    w->btnModifLine->click();
    EXPECT_EQ(tankStock(5), 0);
    EXPECT_EQ(tankStock(6), 1200);
    EXPECT_EQ(w->qDet->dataSet().field(QStringLiteral("NUM")).asInteger(), 1);
    // 54 000 + 150; VAT 9 180.
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("63 330.00"));
    EXPECT_EQ(amount("SELECT MTHT FROM FENT_H WHERE ID_FACT=1"), Amount(54150));
    EXPECT_EQ(amount("SELECT MONTANT FROM FVFR WHERE ID='H000010'"), Amount(63330));

    // Cancelled: nothing changes.
    Modal::answer(onWindow<TfrmQte>([](TfrmQte &q) {
        q.edQte->setAsCurrency(Amount(99));
        q.btnCancel->click();
    }));
    w->btnModifLine->click();
    EXPECT_EQ(tankStock(6), 1200);
}

TEST_F(FuelPurchase, ClosingWhileEditingAsksToSaveAndTheSupplierMenuTellsBalanceAndTurnover)
{
    invoice(1, "000010", day(3, 5), 7, 2);
    line(1, 1, 1, "1", "1000", "0");
    exec("UPDATE FENT_H SET MTHT=1000 WHERE ID_FACT=1");
    // The opening balance of 500 counts in the balance, 1 500.00, but not in the turnover, 1
    // 000.00.
    exec("UPDATE FFR SET OLDSOLDE=500 WHERE ID_FOUR=7");
    auto w = shownInvoice(1);

    // Balance at the invoice's time, counting the invoice: 500 + 1 000.
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->mnSoldeFour1->trigger();
    EXPECT_EQ(shownMessages().value(0),
              QStringLiteral("Le Solde du Four, au ") + DateToStr(day(3, 5)) + QStringLiteral(", est de : ****  1 500.00"));
    EXPECT_EQ(w->stBar->panelText(8), QStringLiteral("1 500.00"));
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->mnCAFour1->trigger();
    EXPECT_EQ(shownMessages().value(0),
              QStringLiteral("Le chiffre d'affaire du Four, au ") + DateToStr(day(3, 5)) + QStringLiteral(", est de : 1 000.00"));
    // "Versements" opens the supplier's payments, from the window menu and the supplier menu.
    for (QAction *item : {w->mnVFR1, w->PopMnFour->findChild<QAction *>(QStringLiteral("mnVFR1"))}) {
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
        // Set by the lambda, so that a menu entry that opens nothing fails the test instead of
        // passing with its checks never run.
        bool opened = false;
        Modal::answer(onWindow<TfrmListVFR>([&](TfrmListVFR &list) {
            opened = true;
            EXPECT_EQ(list.PartnerId, 7);
            EXPECT_EQ(list.lNom->text(), w->lFour->text());
            list.close();
        }));
        item->trigger();
        EXPECT_TRUE(opened);
    }
    // The supplier's statement opens on the invoice's supplier.
    Modal::answer(onWindow<TfrmSitFour>([&](TfrmSitFour &sit) {
        EXPECT_EQ(sit.IdFour, 7);
        EXPECT_EQ(sit.edCd_Four->text(), w->edCdFour->text());
        EXPECT_EQ(sit.lFour->text(), w->lFour->text());
        EXPECT_FALSE(sit.lFour->text().isEmpty());
    }));
    w->mnSitFour1->trigger();

    const QString question = QStringLiteral("Les informations modifiées n'ont pas été enregistrées !\rVoulez-vous les enregistrer "
                                            "maintenant ?");
    w->btnEdit->click();
    w->edNB->setText(QStringLiteral("citerne 2"));
    // Cancel keeps the window in its state.
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("Annuler")));
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->EditMode, QStringLiteral("E"));
    // The history may give the line break as a newline where the expected text has a carriage
    // return, so one is turned into the other first.
    EXPECT_EQ(shownMessages().value(0).replace(QLatin1Char('\n'), QLatin1Char('\r')), question);
    // Yes saves and stays open.
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    // The first Yes agrees to save, the second confirms the save's own question.
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    EXPECT_EQ(Query(db(), "SELECT NB FROM FENT_H WHERE ID_FACT=1").open().field(0).asString(), QStringLiteral("citerne 2"));
    // No closes without saving.
    w->btnEdit->click();
    w->edNB->setText(QStringLiteral("perdu"));
    Modal::answer(pressButton(QStringLiteral("&Non")));
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(Query(db(), "SELECT NB FROM FENT_H WHERE ID_FACT=1").open().field(0).asString(), QStringLiteral("citerne 2"));
}

// A credit note is the same window opened with the sign -1. The quantity is typed as a positive 5,
// stored as -5.0000, and the sign carries on from there: 29 000 - 500 = 28 500 litres and -5 x 4
// 500.00 = -22 500.00.
TEST_F(FuelPurchase, ACreditNoteTakesItsFuelOutOfTheTank)
{
    exec("UPDATE T_CUVE SET QT_ST=29000 WHERE ID_CUVE=5");
    // The fuel's stock is a column of its own beside the tank's; both start at 29 000 so that the
    // same movement can be seen in each.
    exec("UPDATE T_CARB SET QT_ST=29000 WHERE ID_CARB=1");
    invoice(1, "000010", day(3, 5), 7, 2, -1);
    auto w = shownInvoice(1, -1);
    EXPECT_TRUE(w->chkAvoir->isChecked());
    EXPECT_FALSE(w->edMt_Verse->isVisible());
    // 5 hl returned from a nearly full tank: no overflow, 500 litres out.
    addFuelLines(*w, {{1, "5", 5}});
    EXPECT_EQ(lineNumbers(1), QStringList{"1:-5.0000"});
    EXPECT_EQ(tankStock(5), 28500);
    EXPECT_EQ(fuelStock(1), 28500);
    EXPECT_EQ(w->lblHT->text(), QStringLiteral("-22 500.00"));
    shot(w.get(), "fuel_purchase_credit_note");
}

TEST_F(FuelPurchase, InvoicesAreBrowsedByNumberFromTheLastOne)
{
    invoice(1, "000030", day(3, 7));
    invoice(2, "000010", day(3, 5));
    invoice(3, "000020", day(3, 6));
    // -1 asks for no given invoice, and the window opens on the highest number. The order is that
    // of NOFACT, not of the ids, which come as 1, 3, 2 going back.
    auto w = shownInvoice(-1);
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000030"));
    EXPECT_FALSE(w->btnNext->isEnabled());
    w->btnPrior->click();
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000020"));
    w->btnPrior->click();
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000010"));
    EXPECT_FALSE(w->btnPrior->isEnabled());
    // Keys of the window: F7 new, Esc cancels, F3 finds.
    Modal::answer(pickSupplier(7));
    QTest::keyClick(w.get(), Qt::Key_F7);
    EXPECT_EQ(w->EditMode, QStringLiteral("I"));
    // The proposal comes from the highest number stored, 000030 + 10, not from the 000010 on
    // screen.
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000040"));
    QTest::keyClick(w->edNB, Qt::Key_Escape);
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000010"));
    EXPECT_TRUE(w->isVisible());
}

TEST_F(FuelPurchase, AHeaderTheServerRefusesLeavesThePaymentAsItWas)
{
    invoice(1, "000010", day(3, 5));
    line(1, 1, 1, "1", "1000", "0");
    // The exception has to exist before the trigger that raises it, and below the trigger is
    // dropped before the exception.
    exec("CREATE EXCEPTION E_TEST_REFUSE 'refus du serveur'");
    // Refuses an update only when NB is REFUS, so the first save goes through and leaves a payment
    // of 100.00 in Terme to compare with.
    exec("CREATE TRIGGER T_TEST_REFUSE FOR FENT_H BEFORE UPDATE AS BEGIN IF (NEW.NB = 'REFUS') THEN EXCEPTION "
         "E_TEST_REFUSE; END");
    auto w = shownInvoice(1);
    w->btnEdit->click();
    w->edMt_Verse->setAsCurrency(Amount(100));
    save(*w);
    ASSERT_EQ(payments().size(), 1);

    w->btnEdit->click();
    w->cmbMP->setCurrentIndex(1);
    w->edBnq->setText(QStringLiteral("BNA"));
    w->edChq->setText(QStringLiteral("1"));
    w->edNB->setText(QStringLiteral("REFUS"));
    Modal::clearHistory();
    // Pressed by hand rather than through save(), because an error box follows the question: Yes,
    // then OK.
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->btnSave->click();
    exec("DROP TRIGGER T_TEST_REFUSE");
    exec("DROP EXCEPTION E_TEST_REFUSE");
    EXPECT_TRUE(shownMessages().value(1).contains(QStringLiteral("refus du serveur")));
    // The header stayed as stored and so did its payment; the typed values wait on screen.
    EXPECT_EQ(w->EditMode, QStringLiteral("E"));
    // Still 2, Terme. The payment for the cheque would have replaced the old one, so header and
    // payment have to stand or fall together.
    EXPECT_EQ(integer("SELECT MP FROM FENT_H WHERE ID_FACT=1"), 2);
    const auto p = payments();
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].label, QStringLiteral("Vers. Espèces"));
    EXPECT_EQ(p[0].amount, Amount(100));
}

TEST_F(FuelPurchase, LinesAreOrderedByATitleAndTheGridKeepsEachUsersLayout)
{
    invoice(1, "000010", day(3, 5));
    line(1, 1, 1, "2", "100", "19");
    line(1, 2, 1, "10", "100", "19");
    line(1, 3, 1, "5", "100", "19");
    exec("DELETE FROM T_GRID");
    auto w = shownInvoice(1);
    auto *header = w->grdHA_Carb->horizontalHeader();
    const int quantity = w->qDet->visibleColumnOf(QStringLiteral("LIB_QTE"));
    ASSERT_GE(quantity, 0);
    const auto nums = [&] { return GridTexts(w->grdHA_Carb->model(), 0); };
    // The signal is emitted in place of a mouse click. Ascending gives 2, 5, 10; sorted as text,
    // 10 would have come first. A further click turns the order round.
    emit header->sectionClicked(quantity);
    EXPECT_EQ(nums(), (QStringList{"1", "3", "2"}));
    emit header->sectionClicked(quantity);
    EXPECT_EQ(nums(), (QStringList{"2", "3", "1"}));
    emit header->sectionClicked(quantity);
    EXPECT_EQ(nums(), (QStringList{"1", "3", "2"}));

    // Closing stores the layout, which the next opening shows.
    w->qDet->setColumnWidth(quantity, 150);
    w->close();
    EXPECT_GT(integer("SELECT COUNT(*) FROM T_GRID WHERE UPPER(GRID_NAME)='GRDHA_CARB'"), 0);
    // A second window, while the first is closed but still in memory, so the width has to come
    // from what was stored.
    auto again = shownInvoice(1);
    EXPECT_EQ(again->grdHA_Carb->columnWidth(again->qDet->visibleColumnOf(QStringLiteral("LIB_QTE"))), 150);
    QStringList titles;
    for (int c = 0; c < again->qDet->columnCount(); ++c)
        titles << again->qDet->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"N°", "Code", "Désignation", "Quantité", "Px Unit. H.T", "TVA", "Total H.T"}));
    again->mnDisplayDefaultGrid->trigger();
    EXPECT_EQ(again->qDet->columnCount(), 7);
}

} // namespace

namespace {

// Where a click puts the caret at `position` of the box's text.
QPoint clickAt(QLineEdit *box, int position)
{
    // Walks along the middle of the box one pixel at a time and returns the first point that Qt
    // maps to the wanted caret position, so no font width is assumed. Without a match the point is
    // (-1, -1), which the caller must test.
    for (int x = 0; x < box->width(); ++x)
        if (box->cursorPositionAt(QPoint(x, box->height() / 2)) == position)
            return QPoint(x, box->height() / 2);
    return QPoint(-1, -1);
}

TEST_F(FuelPurchase, TheDateIsTypedAsInTheDatePickersAndTheAmountStopsAtItsColumnsDigits)
{
    invoice(1, "000010", day(3, 5));
    auto w = shownInvoice(1);
    w->btnEdit->click();
    // Focus and key events need an active window, so the wait comes before the first click.
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    const QString shown = QStringLiteral("13/12/") + QString::number(day(1, 1).year());
    // position counts characters in 13/12/yyyy: 0 to 2 touch the day, 4 is inside the month and 8
    // inside the year. Typing replaces the part clicked, and digits go on into the next part when
    // one is full. So 03 at 4 changes the month alone, while eight digits from the day replace the
    // whole date.
    const struct {
        int position;
        const char *typed;
        QString expected;
    } cases[] = {
        // The whole date typed from the day on, clicked before, inside or after the day.
        {0, "12122026", QStringLiteral("12/12/2026")},
        {1, "12122026", QStringLiteral("12/12/2026")},
        {2, "12122026", QStringLiteral("12/12/2026")},
        {4, "03", QStringLiteral("13/03/") + QString::number(day(1, 1).year())},
        {8, "2025", QStringLiteral("13/12/2025")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " at " + std::to_string(c.position));
        w->edDFact->setText(shown);
        const QPoint at = clickAt(w->edDFact, c.position);
        ASSERT_GE(at.x(), 0);
        Modal::clearHistory();
        QTest::mouseClick(w->edDFact, Qt::LeftButton, {}, at);
        QTest::keyClicks(w->edDFact, QString::fromLatin1(c.typed));
        EXPECT_EQ(w->edDFact->text(), c.expected);
        // Half-typed dates on the way must not raise a message box.
        EXPECT_TRUE(Modal::history().isEmpty()) << Modal::history().value(0).text.toStdString();
    }

    // Ctrl+A selects the whole date, which the digits typed replace.
    w->edDFact->setText(shown);
    w->edDFact->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->edDFact->hasFocus(); }, 10000));
    Modal::clearHistory();
    QTest::keyClick(w->edDFact, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->edDFact->selectedText(), shown);
    QTest::keyClicks(w->edDFact, QStringLiteral("12122026"));
    EXPECT_EQ(w->edDFact->text(), QStringLiteral("12/12/2026"));
    EXPECT_TRUE(Modal::history().isEmpty()) << Modal::history().value(0).name.toStdString();

    // Twenty nines: the payment column holds thirteen before its decimals.
    w->edMt_Verse->setFocus();
    w->edMt_Verse->selectAll();
    QTest::keyClicks(w->edMt_Verse, QString(20, u'9'));
    EXPECT_EQ(w->edMt_Verse->AsCurrency(), Amount::fromText(u"9999999999999"));
    EXPECT_FALSE(w->edMt_Verse->text().contains(u'E')) << w->edMt_Verse->text().toStdString();

    // Set through day(), since the save accepts just dates of the exercise and the year typed
    // above is a fixed one. Month 12 is what the query at the end reads back.
    w->edDFact->setText(DateToStr(day(12, 12)));
    w->edMt_Verse->setAsCurrency(Amount(100));
    Modal::clearHistory();
    save(*w);
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Enregistrer la facture ?")});
    EXPECT_EQ(integer("SELECT EXTRACT(MONTH FROM DFACT) FROM FENT_H WHERE ID_FACT=1"), 12);
}

} // namespace

// The amount to pay exists only once the line is added at 10:05, five minutes after the header was
// saved. The balance at the invoice has to count the cheque all the same, or it would show 190
// 650.00 instead of 138 000.00. The clock is set by hand to fix these times.
TEST_F(FuelPurchase, TheBalanceAfterAnInvoicePaidByChequeCountsItsPaymentAsTheStatementDoes)
{
    exec("UPDATE FFR SET OLDSOLDE=138000 WHERE ID_FOUR=7");
    const QDate today = Today();
    // The purchase is saved at 10:00 and its line added five minutes later.
    SetClock(QDateTime(today, QTime(10, 0)));
    auto w = shownInvoice();
    Modal::answer(pickSupplier(7));
    w->btnNew->click();
    w->cmbMP->setCurrentIndex(1);
    w->edBnq->setText(QStringLiteral("BNA"));
    w->edChq->setText(QStringLiteral("123456"));
    save(*w);
    SetClock(QDateTime(today, QTime(10, 5)));
    // 10 hl at 4 500.00 = 45 000.00, VAT 17 % 7 650.00: 52 650.00 paid by cheque.
    addFuelLines(*w, {{1, "10", 5}});
    ASSERT_EQ(w->lblTotAPayer->text(), QStringLiteral("52 650.00"));
    // Clears the history on each call, so value(0) is the newest balance message.
    const auto balance = [&] {
        Modal::clearHistory();
        Modal::answer(pressButton(QStringLiteral("OK")));
        w->mnSoldeFour1->trigger();
        return shownMessages().value(0);
    };
    const QString atInvoice = QStringLiteral("Le Solde du Four, au ") + DateToStr(today) + QStringLiteral(", est de : ****  ");
    const auto statement = [&] {
        QString closing;
        Modal::answer(onWindow<TfrmSitFour>([&](TfrmSitFour &sit) {
            sit.DateDeb->setDate(day(1, 1));
            sit.DateFin->setDate(today);
            sit.btnOk->click();
            // Read before the lambda ends, while the statement window is still there.
            closing = sit.lSolde->text();
        }));
        w->mnSitFour1->trigger();
        return closing;
    };
    // 138 000.00 + 52 650.00 - 52 650.00, at the invoice and at the end of the period alike.
    EXPECT_EQ(balance(), atInvoice + QStringLiteral("138 000.00"));
    EXPECT_EQ(w->stBar->panelText(8), QStringLiteral("138 000.00"));
    EXPECT_EQ(statement(), QStringLiteral("138 000.00"));
    // The header saved again later: the same balance.
    SetClock(QDateTime(today, QTime(11, 0)));
    w->btnEdit->click();
    w->edNB->setText(QStringLiteral("citerne 2"));
    save(*w);
    EXPECT_EQ(balance(), atInvoice + QStringLiteral("138 000.00"));

    // A payment of 10 000.00 made after the invoice: the statement's period counts it, the
    // balance at the invoice does not.
    exec("INSERT INTO FVFR (ID_VFR, ID_FOUR, ID, DATE_VFR, TIME_VFR, LIBELLE, MONTANT, CHQ) VALUES (900, 7, '', '"
         + sqlDate(today) + "', '12:00:00', 'REGLEMENT', 10000, 0)");
    // 12:00 is later than the last save at 11:00, so this payment is outside the balance at the
    // invoice.
    EXPECT_EQ(balance(), atInvoice + QStringLiteral("138 000.00"));
    // 138 000.00 - 10 000.00: the statement's period takes in the whole of today.
    EXPECT_EQ(statement(), QStringLiteral("128 000.00"));
}
