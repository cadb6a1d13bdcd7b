// The detailed inventory of the stock menu on a real database: the fuel chosen from the
// fuel list, the ledger of its movements over a period after the opening (the stock with
// its opening stock rows on the day before), balances and totals worked out by hand; a
// build without a fuel; the adjustment behind a row.
#include "station/FuelStockData.h"

#include "controls/NimraNumEdit.h"
#include "kernel/Format.h"
#include "forms/LookupCombo.h"
#include "ui/DataSetModel.h"
#include "masterdata/frmListCarb.h"
#include "purchases/frmInventDet.h"
#include "reports/frmPreview.h"
#include "station/frmMvtStk_Carb.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace test;

namespace {

class DetailedInventory : public FuelStockData {
protected:
    void SetUp() override
    {
        FuelStockData::SetUp();
        exec("DELETE FROM T_STK_INIT");
        station();
        TfrmInventDet::LastFuelId = -1;
    }
    static Modal::Answer pickFuel(qint64 id, qint64 preselected = -1)
    {
        return onWindow<TfrmListCarb>([id, preselected](TfrmListCarb &list) {
            EXPECT_TRUE(list.PickerMode);
            EXPECT_EQ(list.SelectedId, preselected);
            ASSERT_TRUE(list.Rows().locate(QStringLiteral("ID_CARB"), id));
            list.Model->syncViewToCursor();
            list.btnOk->click();
        });
    }
    static void build(TfrmInventDet &w, const QDate &from, const QDate &to)
    {
        w.DateDeb->setDate(from);
        w.DateFin->setDate(to);
        w.btnOk->click();
    }
    static QStringList gridRows(TfrmInventDet &w) { return ModelRows(w.grdInvent->model()); }
};

TEST_F(DetailedInventory, TheLedgerStartsFromTheStockWithItsOpeningRows)
{
    exec("INSERT INTO T_STK_INIT (ID_ART, TYPE_ART, DATE_SLD, QTE, P_UNIT, ID_CUVE) VALUES (2, 0, " + sqlDate(day(1, 1))
         + ", 1000, 0, 5)");
    // Before March: 1000 + 500 - 300 = 1200.
    adjustment(1, 5, day(2, 10), "500");
    readingOn(1, 11, day(2, 25), "20:00:00", 300);
    // March: 2.5 hl bought, 50 adjusted out.
    purchase(2, "000020", 3, day(3, 3), "09:30:00", 2, 5, "2.5");
    adjustment(2, 7, day(3, 5), "-50", "EVAPORATION");

    auto w = shownWindow<TfrmInventDet>();
    EXPECT_EQ(w->DateDeb->text(), "01/01/" + QString::number(ExerciseYear));
    EXPECT_FALSE(w->btnOk->isEnabled());
    EXPECT_TRUE(w->lDesig->text().isEmpty());
    Modal::answer(pickFuel(2));
    QTest::keyClick(w.get(), Qt::Key_F3);
    EXPECT_EQ(Modal::pendingAnswers(), 0);
    EXPECT_EQ(w->edCodeCarb->text(), QStringLiteral("2"));
    EXPECT_EQ(w->lDesig->text(), QStringLiteral("GASOIL"));
    // The fuel of the build, its name for the print's heading.
    EXPECT_EQ(w->cmbCarb->KeyValue(), 2);
    EXPECT_EQ(w->cmbCarb->currentText(), QStringLiteral("GASOIL"));
    EXPECT_FALSE(w->cmbCarb->isVisible());
    EXPECT_TRUE(w->btnOk->isEnabled());
    EXPECT_EQ(w->focusWidget(), w->DateDeb);

    build(*w, day(3, 1), day(3, 31));
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join('|').toStdString();
    shot(w.get(), "detailed_inventory");
    const QString feb = DateToStr(day(3, 1).addDays(-1));
    EXPECT_EQ(gridRows(*w), (QStringList{
        feb + " |  | Stock au " + feb + " | 1 200.00 |  -  | 1 200.00",
        DateToStr(day(3, 3)) + " | H000020 | NAFTAL | 250.00 |  -  | 1 450.00",
        DateToStr(day(3, 5)) + " | S2 | EVAPORATION |  -  | 50.00 | 1 400.00",
    }));
    EXPECT_EQ(w->pnlTotDb->text(), QStringLiteral("1 450.00"));
    EXPECT_EQ(w->pnlTotCr->text(), QStringLiteral("50.00"));
    EXPECT_EQ(w->pnlStock->text(), QStringLiteral("1 400.00"));

    // The adjustment behind an "S" row is a fuel adjustment: its own card shows it.
    bool opened = false;
    Modal::answer(onWindow<TfrmMvtStk_Carb>([&](TfrmMvtStk_Carb &card) {
        opened = true;
        EXPECT_EQ(card.CurrentId, 2);
        EXPECT_EQ(card.edLibelle->text(), QStringLiteral("EVAPORATION"));
        card.close();
    }));
    w->grdInvent->setCurrentIndex(w->grdInvent->model()->index(2, 0));
    w->grdInventDblClick();
    EXPECT_TRUE(opened);
    // The opening row opens nothing.
    w->grdInvent->setCurrentIndex(w->grdInvent->model()->index(0, 0));
    w->grdInventDblClick();
    EXPECT_EQ(Modal::pendingAnswers(), 0);

    // Choosing another fuel empties the grid until the next build; the picker opens on
    // the fuel chosen last.
    Modal::answer(pickFuel(1, 2));
    w->btnGetCarb->click();
    EXPECT_EQ(w->grdInvent->model()->rowCount(), 0);
    EXPECT_EQ(w->lDesig->text(), QStringLiteral("SUPER"));
}

TEST_F(DetailedInventory, AFuelMadeSinceTheWindowOpenedIsBuiltAndPrintingWaitsForRows)
{
    // No fuel when the window opens; the picker's card makes GASOIL afterwards.
    auto w = shownWindow<TfrmInventDet>();
    fuel(4, 10, QStringLiteral("GASOIL"));
    tank(8, 10, QStringLiteral("CUVE GASOIL"), 4);
    Modal::answer(pickFuel(4));
    QTest::keyClick(w.get(), Qt::Key_F3);
    EXPECT_EQ(w->edCodeCarb->text(), QStringLiteral("4"));
    EXPECT_EQ(w->lDesig->text(), QStringLiteral("GASOIL"));

    // Nothing moved in March: the build has no row, and nothing to print.
    build(*w, day(3, 1), day(3, 31));
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join('|').toStdString();
    EXPECT_EQ(w->BuiltFuel, 4);
    EXPECT_EQ(w->BuiltFuelLabel, QStringLiteral("GASOIL"));
    EXPECT_TRUE(gridRows(*w).isEmpty());
    EXPECT_EQ(w->pnlStock->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(w->btnPrint->isEnabled());

    // 100 litres added on 5 March: one row, and the ledger prints.
    adjustment(1, 8, day(3, 5), "100");
    build(*w, day(3, 1), day(3, 31));
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join('|').toStdString();
    EXPECT_EQ(gridRows(*w), QStringList{DateToStr(day(3, 5)) + " | S1 | REGUL | 100.00 |  -  | 100.00"});
    EXPECT_TRUE(w->btnPrint->isEnabled());
}

TEST_F(DetailedInventory, F10PrintsBeforeTheFirstBuildWhileThePrintButtonIsOff)
{
    auto w = shownWindow<TfrmInventDet>();
    ASSERT_FALSE(w->btnPrint->isEnabled());
    w->DateDeb->setText(QStringLiteral("01/03/2026"));
    w->DateFin->setText(QStringLiteral("31/03/2026"));
    bool previewed = false;
    Modal::answer(onWindow<TfrmPreview>([&](TfrmPreview &preview) {
        previewed = true;
        const auto pages = preview.QRPreview->QRPrinter();
        // No fuel chosen: an empty code and designation; the period of the boxes; no row,
        // so one line numbered 1 with "-" for its quantities and a final stock of 0.00.
        EXPECT_EQ(pages->texts("lProduit"), QStringList{" : "});
        EXPECT_EQ(pages->texts("lPeriode"), QStringList{"Période du 01/03/2026  au 31/03/2026"});
        EXPECT_EQ(pages->texts("lNo"), QStringList{"1"});
        EXPECT_EQ(pages->texts("lEntree"), QStringList{"-"});
        EXPECT_EQ(pages->texts("lSortie"), QStringList{"-"});
        EXPECT_EQ(pages->texts("lStockFinal"), QStringList{"Stock final :   0.00"});
    }));
    QTest::keyClick(w.get(), Qt::Key_F10);
    EXPECT_TRUE(previewed);
    EXPECT_EQ(Modal::pendingAnswers(), 0);
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join('|').toStdString();
}

TEST_F(DetailedInventory, ANegativeOpeningGoesOutAndEnterWithoutAFuelIsRefused)
{
    readingOn(1, 11, day(1, 20), "10:00:00", 50);
    auto w = shownWindow<TfrmInventDet>();
    Modal::answer(pressButton("OK"));
    QTest::keyClick(w->DateDeb, Qt::Key_Return);
    EXPECT_EQ(shownMessages(), QStringList{"Veuillez sélectionner un article SVP !"});
    EXPECT_EQ(w->focusWidget(), w->edCodeCarb);
    EXPECT_EQ(column("SELECT COUNT(*) AS N FROM T_INVENT", "N"), QStringList{"0"});

    Modal::answer(pickFuel(2));
    w->btnGetCarb->click();
    Modal::clearHistory();
    w->DateDeb->setDate(day(2, 1));
    w->DateFin->setDate(day(2, 28));
    QTest::keyClick(w->DateFin, Qt::Key_Return);
    EXPECT_TRUE(shownMessages().isEmpty());
    const QString jan = DateToStr(day(1, 31));
    EXPECT_EQ(gridRows(*w), QStringList{jan + " |  | Stock au " + jan + " |  -  | 50.00 | -50.00"});
    EXPECT_EQ(w->pnlStock->text(), QStringLiteral("-50.00"));

    // An end before the start is told in the error box.
    w->DateDeb->setDate(day(3, 2));
    w->DateFin->setDate(day(3, 1));
    Modal::answer(pressButton("OK"));
    w->btnOk->click();
    ASSERT_EQ(Modal::history().size(), 1u);
    EXPECT_EQ(Modal::history().at(0).text, QStringLiteral("La date de fin est inferieure à la date de debut !"));
    EXPECT_EQ(Modal::history().at(0).kind, QStringLiteral("error"));
}

} // namespace
