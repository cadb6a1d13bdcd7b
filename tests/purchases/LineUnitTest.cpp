// What one line added or changed writes besides itself, in every document window that
// writes lines: its header's totals once and its automatic payment once, in the line's own
// unit; and a line the database refused keeps its dialog open with what was typed.
#include "support/FuelLineAnswers.h"
#include "PurchaseData.h"

#include "forms/LookupCombo.h"
#include "masterdata/frmListTaxes.h"
#include "purchases/frmHA_Carb.h"
#include "sales/frmBL.h"
#include "station/frmAddArt_Quick.h"
#include "station/frmQte_Carb.h"
#include "station/frmVcr_P.h"

#include <QPushButton>

using namespace test;

namespace {

class LineUnit : public PurchaseData {
protected:
    void SetUp() override
    {
        PurchaseData::SetUp();
        for (const char *table : {"FENT_L", "FDET_L"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
        exec("CREATE TABLE T_TEST_LOG (WHAT VARCHAR(10))");
        // Each header's update and each payment written, by its table's name.
        for (const char *table : {"FENT", "FENT_H", "FENT_L"})
            exec(QStringLiteral("CREATE TRIGGER T_TEST_LOG_%1 FOR %1 AFTER UPDATE AS BEGIN "
                                "INSERT INTO T_TEST_LOG VALUES ('%1'); END")
                     .arg(QLatin1String(table)));
        for (const char *table : {"FVCR", "FVFR"})
            exec(QStringLiteral("CREATE TRIGGER T_TEST_LOG_%1 FOR %1 AFTER INSERT OR UPDATE AS BEGIN "
                                "INSERT INTO T_TEST_LOG VALUES ('%1'); END")
                     .arg(QLatin1String(table)));
        article(1, "FILTRE", "100", "0");
        article(2, "BOUGIE", "25", "0");
        fuel(1, 10, "GASOIL", "45.00", "0.00", "20.00");
        tank(5, 10, "CUVE GASOIL", 1, 30000, 0);
        tax(50, "TAXE PARAFISCALE");
    }
    void TearDown() override
    {
        for (const char *sql : {"DROP TRIGGER T_TEST_LOG_FENT", "DROP TRIGGER T_TEST_LOG_FENT_H", "DROP TRIGGER T_TEST_LOG_FENT_L",
                                "DROP TRIGGER T_TEST_LOG_FVCR", "DROP TRIGGER T_TEST_LOG_FVFR", "DROP TRIGGER T_TEST_FAIL_FENT",
                                "DROP TABLE T_TEST_LOG", "DROP EXCEPTION E_TEST_REFUSE"}) {
            try {
                exec(QString::fromLatin1(sql));
            } catch (const DbError &) {
                db().rollback();
            }
        }
        PurchaseData::TearDown();
    }

    static QStringList written()
    {
        return column("SELECT WHAT FROM T_TEST_LOG ORDER BY WHAT", QStringLiteral("WHAT"));
    }

    // Article 2 taken in the picker into a line of 4 x 25.
    static void addArticle(TFrmFact &w) { addLines(w, {{2, "4", "25"}}); }
    // The first line's quantity changed to 3 in the line editor.
    static void changeFirstLine(TFrmFact &w)
    {
        w.qDet->dataSet().first();
        w.qDet->syncViewToCursor();
        Modal::answer(onWindow<TfrmQte>([](TfrmQte &q) {
            q.edQte->setAsCurrency(Amount(3));
            q.btnOk->click();
        }));
        w.btnModifLine->click();
    }
};

TEST_F(LineUnit, ALineAddedOrChangedWritesItsHeaderAndItsPaymentOnce)
{
    // Paid in cash ("Espèce"): the payment follows every line. The invoice holds 2 x 100 of
    // an article and 100 of fuel, the purchase 2 x 100, the fuel purchase and the note nothing.
    invoice(1, "000010", day(3, 5), 3, 0);
    SalesData::line(1, 1, 1, "2", "100", "0");
    SalesData::line(1, 2, 1, "1", "100", "0", "1", ArticleTypeFuel);
    purchase(2, "000020", day(3, 5), 7, 0);
    line(2, 1, 1, "2", "100", "0");
    purchase(3, "000030", day(3, 5), 7, 0, 1);
    exec(QStringLiteral("INSERT INTO FENT_L (ID_FACT, NOFACT, DFACT, ID_CLIENT, MTHT, MTTVA, NB, ORIGINE, TO_IMPORT, USERID) "
                        "VALUES (4, '000040', '%1', 3, 0, 0, '', 0, 0, 'MANAGER')")
             .arg(sqlDate(day(3, 5))));

    auto invoiceWindow = shownInvoice(1);
    auto purchaseWindow = shownPurchase(2);
    auto fuelPurchaseWindow = std::make_unique<TfrmHA_Carb>();
    fuelPurchaseWindow->InvoiceId = 3;
    fuelPurchaseWindow->PeriodStart = day(1, 1);
    fuelPurchaseWindow->PeriodEnd = day(12, 31);
    fuelPurchaseWindow->show();
    auto noteWindow = std::make_unique<TfrmBL>();
    noteWindow->NoteId = 4;
    noteWindow->show();
    QApplication::processEvents();

    const struct {
        const char *name;
        std::function<void()> act;
        QStringList expected;
    } cases[] = {
        {"sales invoice, article added", [&] { addArticle(*invoiceWindow); }, {"FENT", "FVCR"}},
        {"sales invoice, article changed", [&] { changeFirstLine(*invoiceWindow); }, {"FENT", "FVCR"}},
        {"sales invoice, fuel line corrected",
         [&] {
             invoiceWindow->qDet->dataSet().locate(QStringLiteral("NUM"), 2);
             invoiceWindow->qDet->syncViewToCursor();
             Modal::answer(onWindow<TfrmVcr_P>([](TfrmVcr_P &d) {
                 d.edMtTrm->setAsCurrency(Amount(150));
                 d.btnPost->click();
             }));
             invoiceWindow->btnModifLine->click();
         },
         {"FENT", "FVCR"}},
        {"purchase, article added", [&] { addArticle(*purchaseWindow); }, {"FENT_H", "FVFR"}},
        {"purchase, article changed", [&] { changeFirstLine(*purchaseWindow); }, {"FENT_H", "FVFR"}},
        {"fuel purchase, fuel added",
         [&] {
             Modal::answer(addFuelLine(1, Amount(2), 5));
             fuelPurchaseWindow->btnAddLine->click();
         },
         {"FENT_H", "FVFR"}},
        {"fuel purchase, tax added",
         [&] {
             Modal::answer(onWindow<TfrmListTaxes>([](TfrmListTaxes &list) {
                 ASSERT_TRUE(list.Rows().locate(QStringLiteral("ID_TAXE"), 50));
                 Modal::answer(onWindow<TfrmQte>([](TfrmQte &q) {
                     q.edPU->setAsCurrency(Amount(150));
                     q.btnOk->click();
                 }));
                 list.btnOkClick();
             }));
             fuelPurchaseWindow->BitBtn1->click();
         },
         {"FENT_H", "FVFR"}},
        {"delivery note, article added", [&] { addArticle(*noteWindow); }, {"FENT_L"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM T_TEST_LOG");
        c.act();
        EXPECT_EQ(written(), c.expected);
    }

    // What each stored: 3 x 100 + 4 x 25 + the fuel's 150 on the invoice, paid in cash.
    EXPECT_EQ(amount("SELECT MTHT FROM FENT WHERE ID_FACT=1"), Amount(550));
    EXPECT_EQ(amount("SELECT SUM(MONTANT) FROM FVCR WHERE ID_FACT=1"), Amount(550));
    EXPECT_EQ(invoiceWindow->lblTotAPayer->text(), QStringLiteral("550.00"));
    // 3 x 100 + 4 x 25 on the purchase.
    EXPECT_EQ(amount("SELECT MTHT FROM FENT_H WHERE ID_FACT=2"), Amount(400));
    EXPECT_EQ(payments(QStringLiteral("000020")).size(), 1);
    // 2 hectolitres at 4 500 and the tax of 150.
    EXPECT_EQ(amount("SELECT MTHT FROM FENT_H WHERE ID_FACT=3"), Amount(9150));
    EXPECT_EQ(integer("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=5"), 200);
    EXPECT_EQ(amount("SELECT MTHT FROM FENT_L WHERE ID_FACT=4"), Amount(100));
}

TEST_F(LineUnit, ALineTheDatabaseRefusedKeepsItsDialogOpenWithWhatWasTyped)
{
    invoice(1, "000010", day(3, 5), 3, 0);
    SalesData::line(1, 1, 1, "2", "100", "0");
    auto w = shownInvoice(1);
    exec("CREATE EXCEPTION E_TEST_REFUSE 'refus du serveur'");
    // The header's totals refused: the line was written first, in the same unit.
    exec("CREATE TRIGGER T_TEST_FAIL_FENT FOR FENT BEFORE UPDATE AS BEGIN EXCEPTION E_TEST_REFUSE; END");
    exec("DELETE FROM T_TEST_LOG");
    Modal::clearHistory();
    Modal::answer(onWindow<TfrmAddArt>([](TfrmAddArt &picker) {
        ASSERT_TRUE(picker.Rows().locate(QStringLiteral("ID_ART"), 2));
        picker.Model->syncViewToCursor();
        Modal::answer(onWindow<TfrmQte>([&picker](TfrmQte &q) {
            q.edQte->setAsCurrency(Amount(4));
            q.edPU->setAsCurrency(Amount(25));
            Modal::answer(pressButton(QStringLiteral("OK")));
            q.btnOk->click();
            ASSERT_TRUE(q.isVisible());
            EXPECT_EQ(q.edQte->AsCurrency(), Amount(4));
            EXPECT_EQ(q.edPU->AsCurrency(), Amount(25));
            // Nothing of it was kept, and the document shows what is stored.
            EXPECT_EQ(integer("SELECT COUNT(*) FROM FDET WHERE ID_FACT=1"), 1);
            EXPECT_EQ(picker.LinesDataset->dataSet().recordCount(), 1);
            // Once the server takes it, the same OK stores it.
            exec("DROP TRIGGER T_TEST_FAIL_FENT");
            q.btnOk->click();
            EXPECT_FALSE(q.isVisible());
        }));
        QTest::keyClick(picker.Grid, Qt::Key_Return);
    }));
    w->btnAddLine->click();
    EXPECT_TRUE(shownMessages().join('|').contains(QStringLiteral("refus du serveur")));
    EXPECT_EQ(lineNumbers(1), (QStringList{"1:1", "2:2"}));
    EXPECT_EQ(written(), (QStringList{"FENT", "FVCR"}));
    EXPECT_EQ(amount("SELECT MTHT FROM FENT WHERE ID_FACT=1"), Amount(300));
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("300.00"));
}

TEST_F(LineUnit, AFuelLineTheDatabaseRefusedKeepsItsDialogOpenWithWhatWasTyped)
{
    invoice(1, "000010", day(3, 5), 3, 0);
    SalesData::line(1, 1, 1, "1", "100", "0", "1", ArticleTypeFuel);
    auto w = shownInvoice(1);
    exec("CREATE EXCEPTION E_TEST_REFUSE 'refus du serveur'");
    exec("CREATE TRIGGER T_TEST_FAIL_FENT FOR FENT BEFORE UPDATE AS BEGIN EXCEPTION E_TEST_REFUSE; END");
    exec("DELETE FROM T_TEST_LOG");
    Modal::clearHistory();
    w->qDet->dataSet().first();
    w->qDet->syncViewToCursor();
    Modal::answer(onWindow<TfrmVcr_P>([&](TfrmVcr_P &d) {
        d.edMtTrm->setAsCurrency(Amount(150));
        Modal::answer(pressButton(QStringLiteral("OK")));
        d.btnPost->click();
        ASSERT_TRUE(d.isVisible());
        EXPECT_EQ(d.edMtTrm->AsCurrency(), Amount(150));
        // Nothing of it was kept.
        EXPECT_EQ(amount("SELECT P_UNIT FROM FDET WHERE ID_FACT=1"), Amount(100));
        EXPECT_EQ(amount("SELECT MTHT FROM FENT WHERE ID_FACT=1"), Amount());
        // Once the server takes it, the same "Valider" stores it.
        exec("DROP TRIGGER T_TEST_FAIL_FENT");
        d.btnPost->click();
        EXPECT_FALSE(d.isVisible());
    }));
    w->btnModifLine->click();
    EXPECT_TRUE(shownMessages().join('|').contains(QStringLiteral("refus du serveur")));
    EXPECT_EQ(amount("SELECT P_UNIT FROM FDET WHERE ID_FACT=1"), Amount(150));
    EXPECT_EQ(written(), (QStringList{"FENT", "FVCR"}));
    EXPECT_EQ(amount("SELECT MTHT FROM FENT WHERE ID_FACT=1"), Amount(150));
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("150.00"));
}

} // namespace
