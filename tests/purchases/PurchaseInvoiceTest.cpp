// The article purchase window on a real database: a purchase opened from an empty list,
// numbered at its save in the sequence it shares with the fuel purchases, its article lines
// and their totals, the automatic supplier payment of each mode replaced with every change,
// the designations looked up per line, deletion, and the flag its list reads.
#include "PurchaseData.h"
#include "kernel/Clock.h"
#include "support/WorkbookCapture.h"
#include "support/XlsxReader.h"

#include "forms/StatusPanels.h"
#include "patterns/frmFindFact.h"
#include "purchases/frmHA_Carb.h"
#include "purchases/frmListVFR.h"
#include "purchases/frmSitFour.h"

#include <algorithm>
#include <QHeaderView>

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>

using namespace test;

namespace {

class PurchaseInvoice : public PurchaseData {
protected:
    void SetUp() override
    {
        PurchaseData::SetUp();
        fuel(3, 1, "GASOIL");
        tank(5, 1, "CUVE 1", 3, 20000, 1000);
        db().commit();
    }
};

// A menu's items as it shows them.
QStringList menuTexts(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions())
        out << a->text();
    return out;
}

// Read when used: the clock is put on the test day after the program has loaded.
QString todayText()
{
    return DateToStr(Today());
}

TEST_F(PurchaseInvoice, FromAnEmptyListANewPurchaseTakesTheNumberAfterAllPurchasesFuelIncluded)
{
    purchase(1, "000050", day(1, 5), 9, 0, 1);   // a fuel purchase
    auto w = shownPurchase(0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Facture d'Achat"));
    EXPECT_EQ(w->edCdFour->objectName(), QStringLiteral("edCdFour"));
    EXPECT_EQ(w->grdHA->objectName(), QStringLiteral("grdHA"));
    EXPECT_EQ(w->btnNew->toolTip(), QStringLiteral("Nouvel Achat"));
    EXPECT_EQ(w->edDFact->toolTip(), QStringLiteral("Double-cliquer pour afficher le calendrier"));
    EXPECT_TRUE(w->edNoFact->text().isEmpty());
    EXPECT_TRUE(w->edCdFour->text().isEmpty());
    EXPECT_TRUE(w->btnNew->isEnabled());
    EXPECT_TRUE(w->btnFind->isEnabled());
    for (QPushButton *b : {w->btnEdit, w->btnDelFact, w->btnAddLine, w->btnDelLine, w->btnModifLine})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // No printed purchase is made: each print menu holds its standard item and the workbook.
    EXPECT_EQ(menuTexts(w->PrintMenu), (QStringList{"Facture d'achat", "Vers MS Excel"}));
    EXPECT_EQ(menuTexts(w->PopMenuPrint), (QStringList{"Facture Standard", "vers MS Excel"}));

    Modal::answer(pickSupplier(7));
    w->btnNew->click();
    EXPECT_EQ(w->EditMode, QStringLiteral("I"));
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000060"));
    EXPECT_EQ(w->cmbMP->currentText(), QStringLiteral("Terme"));
    EXPECT_EQ(w->edCdFour->text(), QStringLiteral("7"));
    shot(w.get(), "purchase_invoice_new");

    // A typed number is only a proposal: the purchase takes the highest number + 10.
    w->edNoFact->setText(QStringLiteral("12"));
    w->edDFact->setText(DateToStr(day(1, 6)));
    save(*w);
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000060"));
    EXPECT_TRUE(w->HasChanged);
    DataSet head = Query(db(), "SELECT * FROM FENT_H WHERE NOFACT='000060'").open();
    ASSERT_EQ(head.recordCount(), 1);
    EXPECT_EQ(head.field("ID_FACT").asInteger(), 1001);
    EXPECT_EQ(w->InvoiceId, 1001);
    EXPECT_EQ(head.field("IS_CARB").asInteger(), 0);
    EXPECT_EQ(head.field("AVOIR").asInteger(), 1);
    EXPECT_EQ(head.field("ID_FOUR").asInteger(), 7);
    EXPECT_EQ(head.field("MP").asInteger(), 2);
    EXPECT_EQ(head.field("DFACT").asDate(), day(1, 6));
    EXPECT_EQ(head.field("USERID").asString(), CurrentUserName);
    EXPECT_EQ(w->lFour->text(), QStringLiteral("SOTRADIS - Blida"));
    EXPECT_TRUE(payments("000060").isEmpty());
    EXPECT_TRUE(w->btnAddLine->isEnabled());
    EXPECT_TRUE(w->btnEdit->isEnabled());

    // The fuel purchase's number is taken for the article purchases too.
    w->btnEdit->click();
    w->edNoFact->setText(QStringLiteral("50"));
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->btnSave->click();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Ce N° de facture est déjà attribué !")});
    EXPECT_EQ(w->EditMode, QStringLiteral("E"));
    w->btnCancel->click();
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000060"));
}

// Another station stores a purchase under the number the window proposed: the save is
// refused until a free number is typed, and the insert then draws the next number all the
// same. Article and fuel purchases share the numbers, and both windows save alike.
TEST_F(PurchaseInvoice, ANewPurchaseWhoseProposedNumberAnotherStationTookIsRefusedUntilAFreeNumberIsTyped)
{
    const struct {
        const char *window;
        int fuel;
    } windows[] = {{"article purchase", 0}, {"fuel purchase", 1}};
    for (const auto &c : windows) {
        SCOPED_TRACE(c.window);
        exec("DELETE FROM FENT_H");
        purchase(1, "000050", day(1, 5));
        std::unique_ptr<TfrmHA> w;
        if (c.fuel)
            w = std::make_unique<TfrmHA_Carb>();
        else
            w = std::make_unique<TfrmHA>();
        w->InvoiceId = -1;
        w->InvoiceSign = 1;
        w->show();
        QApplication::processEvents();
        Modal::answer(pickSupplier(7));
        w->btnNew->click();
        EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000060"));
        w->edDFact->setText(DateToStr(day(1, 6)));

        // The other station's purchase, of the other kind, under the proposed number.
        purchase(2, "000060", day(1, 6), 8, 2, 1 - c.fuel);
        Modal::clearHistory();
        Modal::answer(pressButton(QStringLiteral("OK")));
        w->btnSave->click();
        EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Ce N° de facture est déjà attribué !")});
        EXPECT_EQ(w->EditMode, QStringLiteral("I"));
        EXPECT_EQ(w->focusWidget(), w->edNoFact);
        EXPECT_EQ(integer("SELECT COUNT(*) FROM FENT_H"), 2);

        // A free number typed passes the check; the purchase gets the highest number + 10.
        w->edNoFact->setText(QStringLiteral("65"));
        Modal::clearHistory();
        save(*w);
        EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Enregistrer la facture ?")});
        EXPECT_EQ(w->EditMode, QStringLiteral("B"));
        EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000070"));
        EXPECT_EQ(integer("SELECT COUNT(*) FROM FENT_H"), 3);
        EXPECT_EQ(integer(QStringLiteral("SELECT IS_CARB FROM FENT_H WHERE NOFACT='000070' AND ID_FOUR=7")), c.fuel);
        w->close();
    }
}

TEST_F(PurchaseInvoice, TheSaveRefusesAPurchaseWithoutSupplierOrOutsideTheExercise)
{
    auto w = shownPurchase(0);
    Modal::answer(onWindow<TfrmListFour>([](TfrmListFour &list) { list.btnClose->click(); }));
    w->btnNew->click();
    EXPECT_TRUE(w->edCdFour->text().isEmpty());
    const struct {
        QString date, supplier, message;
    } cases[] = {
        {todayText(), QString(), QStringLiteral("Le code Four est manquant !")},
        {DateToStr(QDate(ExerciseYear - 1, 12, 31)), QStringLiteral("7"),
         QStringLiteral("La date facture ne correspond pas à l'exercice en cours !")},
    };
    for (const auto &c : cases) {
        w->edDFact->setText(c.date);
        w->edCdFour->setText(c.supplier);
        Modal::clearHistory();
        Modal::answer(pressButton(QStringLiteral("OK")));
        w->btnSave->click();
        EXPECT_EQ(shownMessages(), QStringList{c.message});
        EXPECT_EQ(w->EditMode, QStringLiteral("I"));
    }
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FENT_H"), 0);
    EXPECT_FALSE(w->HasChanged);
}

TEST_F(PurchaseInvoice, ArticleLinesMakeTheTotalsAndTheCashPaymentAndTheDeletionTakesAllAway)
{
    article(1, "FILTRE A HUILE", "0.33", "19");
    article(2, "BOUGIE", "0.33", "9");
    article(3, "JOINT", "0.33", "19");   // the fuel's identifier, as an article
    purchase(5, "000060", day(2, 1), 7, 0);
    auto w = shownPurchase(5);
    EXPECT_EQ(w->cmbMP->currentText(), QStringLiteral("Espèce"));
    EXPECT_FALSE(w->HasChanged);

    // 3 x 0.33 = 0.99 at 19 %, 1.5 x 0.33 = 0.495 cut to 0.49 at 9 %, 2 x 1.00 at 19 %.
    // Tax per rate: (0.99 + 2.00) x 19 % = 0.5681 -> 0.56; 0.49 x 9 % = 0.0441 -> 0.04.
    addLines(*w, {{1, "3", "0.33"}, {2, "1.5", "0.33"}, {3, "2", "1"}});
    EXPECT_EQ(w->LineCount, 3);
    EXPECT_EQ(w->lblHT->text(), QStringLiteral("3.48"));
    EXPECT_EQ(w->lblTVA->text(), QStringLiteral("0.60"));
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("4.08"));
    EXPECT_EQ(amount("SELECT MTHT FROM FENT_H WHERE ID_FACT=5"), Amount::fromText(u"3.48"));
    EXPECT_EQ(amount("SELECT MTTVA FROM FENT_H WHERE ID_FACT=5"), Amount::fromText(u"0.60"));
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FDET_H WHERE ID_FACT=5 AND TYPE_ART=1 AND AVOIR=1 AND CTL='1'"), 3);
    EXPECT_EQ(payments("000060"),
              QStringList{QStringLiteral("Pmt Fact. N° 000060 du ") + todayText() + QStringLiteral("|4.08|0|7|")
                          + DateToStr(day(2, 1))});
    EXPECT_TRUE(w->HasChanged);
    // An article line never moves the fuel that shares its identifier.
    EXPECT_EQ(integer("SELECT QT_ST FROM T_CARB WHERE ID_CARB=3"), 0);
    EXPECT_EQ(integer("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=5"), 1000);
    DataSet &lines = w->qDet->dataSet();
    lines.first();
    EXPECT_EQ(lines.field("LIB_DESIG").asString(), QStringLiteral("FILTRE A HUILE"));
    EXPECT_EQ(lines.field("LIB_TOTAL").asString(), QStringLiteral("0.99"));
    shot(w.get(), "purchase_invoice_lines");

    // Deleting the second line: 2.99 at 19 % -> 0.56.
    ASSERT_TRUE(lines.locate(QStringLiteral("NUM"), 2));
    w->qDet->syncViewToCursor();
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    w->btnDelLine->click();
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("3.55"));
    EXPECT_EQ(payments("000060").size(), 1);
    EXPECT_TRUE(payments("000060").constFirst().contains(QStringLiteral("|3.55|")));

    // The purchase goes with its lines and its payment; the window is left empty.
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    w->btnDelFact->click();
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FENT_H WHERE ID_FACT=5"), 0);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FDET_H WHERE ID_FACT=5"), 0);
    EXPECT_TRUE(payments("000060").isEmpty());
    EXPECT_TRUE(w->edNoFact->text().isEmpty());
    EXPECT_FALSE(w->btnEdit->isEnabled());
    EXPECT_TRUE(w->btnNew->isEnabled());
}

TEST_F(PurchaseInvoice, TheLineEditorProposesTheArticlesPurchasePrice)
{
    exec("INSERT INTO FART (ID_ART, DESIG, P_VENTE, P_HA, TVA, QT_ST) VALUES (1, 'BATTERIE', 2500, 2000, 19, 10)");
    purchase(5, "000060", day(2, 1), 7, 2);
    auto w = shownPurchase(5);
    Amount proposed;
    Modal::answer(onWindow<TfrmAddArt>([&proposed](TfrmAddArt &picker) {
        ASSERT_TRUE(picker.Rows().locate(QStringLiteral("ID_ART"), 1));
        picker.Model->syncViewToCursor();
        Modal::answer(onWindow<TfrmQte>([&proposed](TfrmQte &q) {
            proposed = q.edPU->AsCurrency();
            q.btnOk->click();   // the clerk takes what is proposed
        }));
        QTest::keyClick(picker.Grid, Qt::Key_Return);
    }));
    w->btnAddLine->click();
    EXPECT_EQ(proposed, Amount(2000));
    EXPECT_EQ(amount("SELECT P_UNIT FROM FDET_H WHERE ID_FACT=5 AND NUM=1"), Amount(2000));
    // 2 000.00 + 19 %.
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("2 380.00"));
}

TEST_F(PurchaseInvoice, TheSavedHeaderReplacesThePaymentByModeAndCarriesItOverARenumbering)
{
    article(1, "FILTRE A HUILE", "0.33", "19");
    purchase(5, "000060", day(2, 1), 7, 2);
    line(5, 1, 1, "10", "10", "19");   // 100.00 + 19.00
    exec("UPDATE FENT_H SET MTHT=100, MTTVA=19 WHERE ID_FACT=5");
    auto w = shownPurchase(5);
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("119.00"));

    struct Case {
        int mode;
        const char *bank, *cheque, *paid;
        QStringList expected;
    };
    const QList<Case> cases = {
        {2, "", "", "500", {QStringLiteral("Vers. Espèces|500.00|0|7|") + DateToStr(day(2, 1))}},
        {2, "", "", "0", {}},
        {1, "BNA", "123", "0", {QStringLiteral("Chq BNA N° 123|119.00|1|7|") + DateToStr(day(2, 1))}},
        {3, "CPA", "9", "0", {QStringLiteral("Vir. CPA N° 9|119.00|0|7|") + DateToStr(day(2, 1))}},
    };
    for (const Case &c : cases) {
        savePayment(*w, c.mode, c.bank, c.cheque, c.paid);
        EXPECT_EQ(w->EditMode, QStringLiteral("B"));
        EXPECT_EQ(payments("000060"), c.expected) << c.mode << c.paid;
    }

    // Renumbered, the purchase keeps one payment, under its new number.
    w->btnEdit->click();
    w->edNoFact->setText(QStringLiteral("70"));
    save(*w);
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000070"));
    EXPECT_TRUE(payments("000060").isEmpty());
    EXPECT_EQ(payments("000070").size(), 1);
}

TEST_F(PurchaseInvoice, ARefusedHeaderUpdateKeepsWhatWasTypedAndWritesNoPaymentFromIt)
{
    purchase(5, "000060", day(2, 1), 7, 2);
    auto w = shownPurchase(5);
    w->btnEdit->click();
    w->edMt_Verse->setAsCurrency(Amount::fromText(u"500"));
    w->edCdFour->setText(QStringLiteral("99999"));   // beyond the supplier column's range
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    Modal::answer(pressButton(QStringLiteral("OK")));
    Modal::clearHistory();
    w->btnSave->click();
    EXPECT_EQ(shownMessages().size(), 2) << shownMessages().join('|').toStdString();
    EXPECT_EQ(w->EditMode, QStringLiteral("E"));
    EXPECT_EQ(w->edCdFour->text(), QStringLiteral("99999"));
    EXPECT_EQ(integer("SELECT ID_FOUR FROM FENT_H WHERE ID_FACT=5"), 7);
    EXPECT_TRUE(payments("000060").isEmpty());
    EXPECT_TRUE(w->HasChanged);
    w->btnCancel->click();
    EXPECT_EQ(w->edCdFour->text(), QStringLiteral("7"));
    EXPECT_EQ(w->edMt_Verse->AsCurrency(), Amount());
}

TEST_F(PurchaseInvoice, TheSupplierStatementOpensTheRowsPurchase)
{
    purchase(5, "000060", day(2, 1), 8);
    bool opened = false;
    Modal::answer(onWindow<TfrmHA>([&](TfrmHA &w) {
        opened = true;
        EXPECT_EQ(w.InvoiceId, 5);
        EXPECT_EQ(w.edNoFact->text(), QStringLiteral("000060"));
        EXPECT_EQ(w.lFour->text(), QStringLiteral("sahara - Adrar"));
        EXPECT_EQ(w.HeaderTableName(), QStringLiteral("FENT_H"));
    }));
    TfrmSitFour::OpenInvoice(nullptr, 5, 1);
    EXPECT_TRUE(opened);
}

TEST_F(PurchaseInvoice, EachLineShowsTheDesignationOfItsKind)
{
    article(1, "FILTRE A HUILE", "0.33", "19");
    tax(4, "TAXE PARAFISCALE");
    purchase(5, "000060", day(2, 1));
    line(5, 1, 1, "3", "0.33", "19");                 // article
    line(5, 2, 4, "1", "2", "0", "2");                // tax
    line(5, 3, 3, "1", "10", "19", "0");              // fuel
    line(5, 4, 3, "1", "10", "19", "NULL");           // no kind: read as fuel
    line(5, 5, 0, "0", "0", "0", "1", "5");           // subtotal of the four above
    line(5, 6, 99, "1", "1", "0", "1");               // an article no longer there
    line(5, 7, 98, "1", "1", "0", "2");               // a tax no longer there
    auto w = shownPurchase(5);
    QStringList desig, total;
    DataSet &lines = w->qDet->dataSet();
    for (lines.first(); !lines.eof(); lines.next()) {
        desig << lines.field("LIB_DESIG").asString();
        total << lines.field("LIB_TOTAL").asString();
    }
    EXPECT_EQ(desig, (QStringList{"FILTRE A HUILE", "TAXE PARAFISCALE", "GASOIL", "GASOIL", "            S/TOTAL", "????",
                                  "???"}));
    // 0.99 + 2.00 + 10.00 + 10.00
    EXPECT_EQ(total[4], QStringLiteral("22.99"));
    EXPECT_FALSE(w->HasChanged);
}

// The designations come with the lines: opening a purchase of two hundred lines of articles,
// fuels and taxes runs as many statements as opening one of two lines.
TEST_F(PurchaseInvoice, ALongPurchaseOpensWithTheStatementsOfAShortOne)
{
    article(1, "FILTRE A HUILE", "0.33", "19");
    tax(4, "TAXE PARAFISCALE");
    purchase(5, "000060", day(2, 1));
    line(5, 1, 1, "3", "0.33", "19");
    line(5, 2, 0, "0", "0", "0", "1", "5");
    purchase(6, "000070", day(2, 2));
    const char *const types[] = {"1", "0", "2"};
    const int codes[] = {1, 3, 4};
    for (int num = 1; num <= 200; ++num)
        line(6, num, codes[num % 3], "1", "2", "19", types[num % 3]);
    db().commit();
    const auto statementsOpening = [](qint64 id, const QStringList &lastDesignations) {
        const quint64 before = db().statementsRun();
        auto w = shownPurchase(id);
        const quint64 run = db().statementsRun() - before;
        QStringList desig;
        DataSet &lines = w->qDet->dataSet();
        for (lines.first(); !lines.eof(); lines.next())
            desig << lines.field("LIB_DESIG").asString();
        EXPECT_EQ(desig.mid(std::max(0, int(desig.size()) - 3)), lastDesignations);
        return run;
    };
    statementsOpening(5, {"FILTRE A HUILE", "            S/TOTAL"});   // what a first window reads once
    // The station's own bookkeeping (listening again for forced log-offs) may run a
    // statement on the connection while a window opens on a loaded machine: the fewest of
    // three openings is what the window itself reads.
    const auto fewest = [&](qint64 id, const QStringList &lastDesignations) {
        return std::min({statementsOpening(id, lastDesignations), statementsOpening(id, lastDesignations),
                         statementsOpening(id, lastDesignations)});
    };
    const quint64 shortOne = fewest(5, {"FILTRE A HUILE", "            S/TOTAL"});
    // Lines 198, 199 and 200: an article, a fuel, a tax.
    EXPECT_EQ(fewest(6, {"FILTRE A HUILE", "GASOIL", "TAXE PARAFISCALE"}), shortOne);
}

TEST_F(PurchaseInvoice, ModifyingAFuelPurchasesLineKeepsItsTank)
{
    purchase(5, "000060", day(2, 1), 9, 2, 1);
    line(5, 1, 3, "2", "10", "19", "0", "1", 5);   // 2 hl into tank 5
    db().commit();
    EXPECT_EQ(integer("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=5"), 1200);
    auto w = shownPurchase(5);
    EXPECT_EQ(w->qDet->dataSet().field("LIB_DESIG").asString(), QStringLiteral("GASOIL"));
    Modal::answer(onWindow<TfrmQte>([](TfrmQte &q) {
        q.edQte->setAsCurrency(Amount::fromText(QStringLiteral("3")));
        q.btnOk->click();
    }));
    w->btnModifLine->click();
    EXPECT_EQ(integer("SELECT ID_CUVE FROM FDET_H WHERE ID_FACT=5"), 5);
    EXPECT_EQ(integer("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=5"), 1300);
    EXPECT_EQ(w->lblHT->text(), QStringLiteral("30.00"));
}

TEST_F(PurchaseInvoice, TheSupplierItemsActOnThePurchasesSupplier)
{
    purchase(5, "000060", day(2, 1), 7, 0, 0, "100");
    auto w = shownPurchase(5);
    EXPECT_EQ(w->PartnerMenu->title(), QStringLiteral("Fournisseur"));
    QStringList items;
    for (QAction *a : w->PopMnFour->actions())
        items << a->text();
    EXPECT_EQ(items, (QStringList{"Chiffre d'Affaire", "Solde", "Versements", "Situation avec le fournisseur",
                                  "Mise à jour des fournisseurs"}));
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->mnCAFour1->trigger();
    ASSERT_EQ(shownMessages().size(), 1);
    EXPECT_TRUE(shownMessages().constFirst().startsWith(QStringLiteral("Le chiffre d'affaire du Four, au ")
                                                        + DateToStr(day(2, 1)) + QStringLiteral(", est de : ")))
        << shownMessages().constFirst().toStdString();

    EXPECT_EQ(w->mnFour->objectName(), QStringLiteral("mnFour"));
    EXPECT_EQ(w->mnFour->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    bool opened = false;
    Modal::answer(onWindow<TfrmListVFR>([&](TfrmListVFR &list) {
        opened = true;
        EXPECT_EQ(list.PartnerId, 7);
        EXPECT_EQ(list.lNom->text(), QStringLiteral("SOTRADIS - Blida"));
        list.close();
    }));
    w->mnVFR1->trigger();
    EXPECT_TRUE(opened);
}

TEST_F(PurchaseInvoice, FindShowsAnyPurchaseByItsNumberAndTheLinesKeepTheirOrder)
{
    article(1, "FILTRE A HUILE", "0.33", "19");
    article(2, "BOUGIE", "0.33", "9");
    purchase(5, "000060", day(2, 1));
    line(5, 1, 1, "3", "1", "19");
    line(5, 2, 2, "1", "1", "9");
    purchase(6, "000070", day(2, 2), 9, 0, 1);   // a fuel purchase
    line(6, 1, 2, "5", "1", "19");
    line(6, 2, 1, "2", "1", "19");
    auto w = shownPurchase(5);
    const auto quantities = [&] { return GridTexts(w->grdHA->model(), 3); };
    const auto find = [&](const QString &typed, bool refused = false) {
        Modal::answer(onWindow<TfrmFindFact>([typed](TfrmFindFact &f) {
            f.edNoFact->setText(typed);
            f.btnOk->click();
        }));
        if (refused)
            Modal::answer(pressButton(QStringLiteral("OK")));
        w->btnFind->click();
    };
    const int qty = w->qDet->visibleColumnOf(QStringLiteral("LIB_QTE"));
    const int desig = w->qDet->visibleColumnOf(QStringLiteral("LIB_DESIG"));
    ASSERT_EQ(qty, 3);
    w->grdHA->horizontalHeader()->sectionClicked(qty);
    EXPECT_EQ(quantities(), (QStringList{"1.00", "3.00"}));
    w->grdHA->horizontalHeader()->sectionClicked(qty);
    EXPECT_EQ(quantities(), (QStringList{"3.00", "1.00"}));
    // The designation is looked up, not stored: its title leaves the order and the lines alone.
    Modal::clearHistory();
    w->grdHA->horizontalHeader()->sectionClicked(desig);
    EXPECT_TRUE(shownMessages().isEmpty());
    EXPECT_EQ(quantities(), (QStringList{"3.00", "1.00"}));

    // The fuel purchase is found as well, its lines in the order chosen.
    find(QStringLiteral("000070"));
    EXPECT_EQ(w->InvoiceId, 6);
    EXPECT_EQ(w->lFour->text(), QStringLiteral("NAFTAL - Alger"));
    EXPECT_EQ(quantities(), (QStringList{"5.00", "2.00"}));
    Modal::clearHistory();
    find(QStringLiteral("000099"), true);
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Facture introuvable ou non accessible !")});
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000070"));
    EXPECT_FALSE(w->HasChanged);
}

} // namespace

namespace {

TEST_F(PurchaseInvoice, BothPrintMenusExportThePurchaseAndTheirStandardItemsPrintNothing)
{
    WorkbookCapture capture;
    article(1, "FILTRE A HUILE", "0.33", "19");
    article(2, "BOUGIE", "0.33", "9");
    exec("UPDATE FART SET UM='PIECE' WHERE ID_ART=1");
    exec("UPDATE FFR SET MF='MF-7', AI='AI-7', RC='RC-7', ID_WIL=9 WHERE ID_FOUR=7");
    // A customer sharing the supplier's code must not be the one written.
    exec("UPDATE FCL SET MF='MF-CLIENT' WHERE ID_CLIENT=7");
    purchase(5, "000060", day(2, 1), 7, 1);
    exec("UPDATE FENT_H SET BNQ='BEA', CHQ='1234' WHERE ID_FACT=5");
    line(5, 1, 1, "3", "0.33", "19");
    exec("UPDATE FDET_H SET REMISE=0.5 WHERE ID_FACT=5 AND NUM=1");
    line(5, 2, 2, "1.5", "0.33", "9");
    line(5, 3, 3, "2", "1", "19", "0", "1", 5);   // a fuel line
    db().commit();
    auto w = shownPurchase(5);
    ASSERT_EQ(w->qDet->dataSet().recordCount(), 3);

    // Browsing the purchase, both print menus are offered whole; their standard items
    // print nothing, and each menu's workbook item writes the purchase.
    ASSERT_EQ(w->EditMode, QStringLiteral("B"));
    EXPECT_TRUE(w->btnPrint->isEnabled());
    EXPECT_TRUE(w->mnPrintItem->isEnabled());
    const QList<QAction *> windowItems = w->PrintMenu->actions(), buttonItems = w->PopMenuPrint->actions();
    ASSERT_EQ(menuTexts(w->PrintMenu), (QStringList{"Facture d'achat", "Vers MS Excel"}));
    ASSERT_EQ(menuTexts(w->PopMenuPrint), (QStringList{"Facture Standard", "vers MS Excel"}));
    Modal::clearHistory();
    for (QAction *a : {windowItems[0], buttonItems[0]}) {
        SCOPED_TRACE(a->text().toStdString());
        EXPECT_TRUE(a->isEnabled());
        a->trigger();
    }
    EXPECT_TRUE(Modal::history().isEmpty());
    EXPECT_TRUE(capture.opened.isEmpty());

    for (QAction *item : {buttonItems[1], windowItems[1]}) {
        SCOPED_TRACE(item->text().toStdString());
        ASSERT_TRUE(item->isEnabled());
        const int before = capture.opened.size();
        item->trigger();
        ASSERT_EQ(capture.opened.size(), before + 1);
        EXPECT_TRUE(capture.opened.last().contains(QStringLiteral("Achat_000060"))) << capture.opened.last().toStdString();
        const XlsxWorkbook b = XlsxWorkbook::read(capture.opened.last());

        EXPECT_EQ(b.text("A1"), QStringLiteral("SARL STATION EL BARAKA"));
        EXPECT_EQ(b.text("B11"), QStringLiteral("ACHAT N°  : 000060"));
        EXPECT_EQ(b.text("E11"), QStringLiteral("Four"));
        EXPECT_EQ(b.text("B12"), QStringLiteral("DATE  : ") + DateToStr(day(2, 1)));
        EXPECT_EQ(b.text("E12"), QStringLiteral("SOTRADIS - Blida"));
        EXPECT_EQ(b.text("B13"), QStringLiteral("REGLEMENT  : Chèque"));
        EXPECT_EQ(b.text("B14"), QStringLiteral("Réf.: BEA N° : 1234"));
        EXPECT_EQ(b.text("E14"), QStringLiteral("BLIDA"));
        EXPECT_EQ(b.text("E15"), QStringLiteral("M.F : MF-7"));
        EXPECT_EQ(b.text("E16"), QStringLiteral("A.I : AI-7"));
        EXPECT_EQ(b.text("G16"), QStringLiteral("R.C : RC-7"));

        // The lines under their headings, with the designation the grid shows.
        EXPECT_EQ(ColumnTexts(b, "A", 18, 22), (QStringList{"No", "1", "2", "3", ""}));
        EXPECT_EQ(ColumnTexts(b, "B", 18, 21), (QStringList{"Désignation", "FILTRE A HUILE", "BOUGIE", "GASOIL"}));
        EXPECT_EQ(ColumnTexts(b, "D", 19, 21), (QStringList{"3", "1.5", "2"}));
        EXPECT_EQ(b.text("E19"), QStringLiteral("PIECE"));
        EXPECT_EQ(ColumnTexts(b, "F", 19, 21), (QStringList{"0.33", "0.33", "1"}));
        EXPECT_EQ(ColumnTexts(b, "G", 19, 21), (QStringList{"19", "9", "19"}));
        EXPECT_EQ(ColumnTexts(b, "H", 19, 21), (QStringList{"0.5", "0", "0"}));
        // 3 x 0.33 = 0.99; 1.5 x 0.33 = 0.495, cut to 0.49; 2 x 1 = 2.
        EXPECT_EQ(ColumnTexts(b, "I", 19, 21), (QStringList{"0.99", "0.49", "2"}));

        // HT 3.48; VAT (0.99 + 2.00) x 19 % = 0.5681 -> 0.56, 0.49 x 9 % = 0.0441 -> 0.04:
        // 0.60; to pay 4.08 (a cheque: no stamp), the label's text.
        EXPECT_EQ(b.text("B40"), QStringLiteral("Arrêtée la présente facture à la somme de : "));
        EXPECT_EQ(b.text("B41"), AmountInWords(Amount::fromText(QStringLiteral("4.08"))));
        EXPECT_EQ(ColumnTexts(b, "G", 42, 45), (QStringList{"TOTAL H.T : ", "T.V.A : ", "TOTAL A PAYER : ", ""}));
        EXPECT_EQ(ColumnTexts(b, "I", 42, 44), (QStringList{"3.48", "0.6", "4.08"}));
    }
    // The export changes nothing of the purchase.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FDET_H WHERE ID_FACT=5"), 3);
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
}

} // namespace
