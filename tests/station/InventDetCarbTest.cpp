// The fuel stock card on a real database: the opening stock, adjustments, purchase lines
// (hectolitres) and meter readings of one fuel over a period in time order with their
// running balance and totals, worked out by hand; the period checks; the rows that open
// their adjustment or purchase; labels too long for the work table; readings without a time.
#include "FuelStockData.h"
#include "rules/Stock.h"
#include "kernel/Clock.h"

#include "kernel/Format.h"
#include "forms/LookupCombo.h"
#include "ui/DataSetModel.h"
#include "forms/frmCalendar.h"
#include "patterns/ListWindow.h"
#include "patterns/StockPeriod.h"
#include "platform/report/ReportView.h"
#include "purchases/frmHA.h"
#include "reports/frmPreview.h"
#include "station/frmInventDet_Carb.h"
#include "station/frmMvtStk_Carb.h"

#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace test;

namespace {

class StockCard : public FuelStockData {
protected:
    void SetUp() override
    {
        FuelStockData::SetUp();
        station();
        exec("INSERT INTO T_POMPISTE (ID_POMPISTE, NOM) VALUES (1, 'ALI')");
        exec("INSERT INTO T_POMPISTE (ID_POMPISTE, NOM) VALUES (2, 'OMAR')");
        exec("INSERT INTO T_GRP_POMPISTE (ID_GRP, ID_POMPISTE_1, ID_POMPISTE_2, NO_GRP) VALUES (4, 1, 2, 10)");
    }
    static std::unique_ptr<TfrmInventDet_Carb> shownCard() { return shownWindow<TfrmInventDet_Carb>(); }
    static void build(TfrmInventDet_Carb &w, int fuelId, const QDate &from, const QDate &to)
    {
        w.cmbCarb->setKeyValue(fuelId);
        w.DateDeb->setDate(from);
        w.DateFin->setDate(to);
        w.btnOk->click();
    }
    // The card's rows as the grid shows them: date | piece | label | in | out | balance.
    static QStringList gridRows(TfrmInventDet_Carb &w) { return ModelRows(w.grdInvent->model()); }
};

TEST_F(StockCard, MovementsOfThePeriodFollowTheOpeningStockInTimeOrder)
{
    // Before the period: 500 + 10 hl - 300 = 1 200 litres on the last day of February.
    adjustment(1, 5, day(2, 10), "500");
    purchase(1, "000010", 3, day(2, 20), "08:00:00", 2, 5, "10");
    readingOn(1, 11, day(2, 25), "20:00:00", 300, 4);
    // In March.
    adjustment(2, 7, day(3, 5), "-50", "EVAPORATION");
    purchase(2, "000020", 3, day(3, 3), "09:30:00", 2, 5, "2.5");
    purchase(3, "000030", 99, day(3, 10), "10:00:00", 2, 7, "-0.5", 1);
    readingOn(2, 12, day(3, 3), "07:15:00", 120, 4);
    readingOn(3, 11, day(3, 3), "18:00:00", 0, 4);
    // Other fuels and other days are left out.
    adjustment(3, 6, day(3, 5), "999");
    readingOn(4, 13, day(3, 4), "12:00:00", 77);
    purchase(4, "000040", 3, day(3, 6), "11:00:00", 1, 6, "3");
    adjustment(4, 5, day(4, 1), "10");

    auto w = shownCard();
    EXPECT_EQ(w->DateDeb->text(), "01/01/" + QString::number(ExerciseYear));
    EXPECT_EQ(w->DateFin->text(), DateToStr(Today()));
    EXPECT_EQ(w->cmbCarb->KeyValue(), -1);
    EXPECT_EQ(w->grdInvent->model()->rowCount(), 0);
    EXPECT_FALSE(w->btnPrint->isEnabled());
    InfosWatch watch;
    build(*w, 2, day(3, 1), day(3, 31));
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join('|').toStdString();
    // The progress window names each group as it is read: adjustments, purchases, sales.
    EXPECT_EQ(watch.texts.filter(QStringLiteral("Patientez SVP")),
              (QStringList{"Mouvements des stocks ... Patientez SVP", "Factures d'achat ... Patientez SVP",
                           "Factures de vente ... Patientez SVP"}));
    shot(w.get(), "fuel_stock_card");
    const QString feb = DateToStr(day(3, 1).addDays(-1));
    EXPECT_EQ(gridRows(*w), (QStringList{
        feb + " |  | Stock au " + feb + " | 1 200.00 |  -  | 1 200.00",
        DateToStr(day(3, 3)) + " | V2 | POMPE 2 - ALI - OMAR |  -  | 120.00 | 1 080.00",
        DateToStr(day(3, 3)) + " | H000020 | NAFTAL | 250.00 |  -  | 1 330.00",
        DateToStr(day(3, 3)) + " | V3 | POMPE 1 - ALI - OMAR |  -  |  -  | 1 330.00",
        DateToStr(day(3, 5)) + " | S2 | EVAPORATION |  -  | 50.00 | 1 280.00",
        DateToStr(day(3, 10)) + " | H000030 | ???? |  -  | 50.00 | 1 230.00",
    }));
    EXPECT_EQ(w->pnlTotDb->text(), QStringLiteral("1 450.00"));
    EXPECT_EQ(w->pnlTotCr->text(), QStringLiteral("220.00"));
    EXPECT_EQ(w->pnlStock->text(), QStringLiteral("1 230.00"));
    // The card's rows: the counter in the order made with a gap before each group, meter
    // rows repeating their litres, no money balance.
    QMap<qint64, QString> written;
    int noMoneyBalance = 0;
    const DataSet &rows = w->qInvent->dataSet();
    for (int r = 0; r < rows.recordCount(); ++r) {
        written.insert(rows.fieldAt(r, "ID_INV").asInteger(), rows.fieldAt(r, "NO_PIECE").asString().trimmed() + ":"
                                                                   + rows.fieldAt(r, "MT_DB").asAmount().toFixed(2) + ":"
                                                                   + rows.fieldAt(r, "MT_CR").asAmount().toFixed(2));
        noMoneyBalance += rows.fieldAt(r, "MT_SLD").isNull();
    }
    EXPECT_EQ(written.keys(), (QList<qint64>{0, 2, 4, 5, 7, 8}));
    EXPECT_EQ(written.values(), (QStringList{":0.00:0.00", "S2:0.00:0.00", "H000020:0.00:0.00", "H000030:0.00:0.00",
                                             "V2:0.00:120.00", "V3:0.00:0.00"}));
    EXPECT_EQ(noMoneyBalance, 6);
    // Nothing of it stays in the table, for this connection or another station's.
    EXPECT_EQ(column("SELECT COUNT(*) AS N FROM T_INVENT", "N"), QStringList{"0"});
    // The stock moved by the triggers agrees with the card: 1 230 litres... in the fuel's
    // adjustments and purchases less its readings since the start.
    EXPECT_EQ(Stock(dm->db()).FuelStockAt(2, day(3, 31), ExerciseYear), 1230);

    // The print: the card's rows in its order, headed with the fuel and the period built
    // even when the boxes were changed since.
    EXPECT_TRUE(w->btnPrint->isEnabled());
    w->cmbCarb->setKeyValue(1);
    w->DateDeb->setDate(day(5, 1));
    Modal::answer(onWindow<TfrmPreview>([&](TfrmPreview &preview) {
        const auto pages = preview.QRPreview->QRPrinter();
        EXPECT_EQ(pages->title, QStringLiteral("Inventaire détaillé"));
        EXPECT_EQ(pages->texts("lProduit"), QStringList{"2 : GASOIL"});
        EXPECT_EQ(pages->texts("lPeriode"), QStringList{"Période du " + DateToStr(day(3, 1)) + "  au " + DateToStr(day(3, 31))});
        EXPECT_EQ(pages->texts("lNo"), (QStringList{"1", "2", "3", "4", "5", "6"}));
        EXPECT_EQ(pages->texts("qrPiece"), (QStringList{"", "V2", "H000020", "V3", "S2", "H000030"}));
        EXPECT_EQ(pages->texts("lEntree"), (QStringList{"1200", "-", "250", "-", "-", "-"}));
        EXPECT_EQ(pages->texts("lSortie"), (QStringList{"-", "120", "-", "-", "50", "50"}));
        EXPECT_EQ(pages->texts("lStockFinal"), QStringList{"Stock final :   1 230.00"});
        // At 100 %, as the user sees it.
        preview.resize(1000, 800);
        preview.cmbZoom->setCurrentIndex(2);
        preview.cmbZoomChange(2);
        shot(&preview, "fuel_stock_card_preview");
    }));
    w->btnPrint->click();

    // Rows of adjustments and purchases are shaded.
    EXPECT_EQ(w->Delegate->LookOf(4, 0).background, QColor(245, 245, 245));
    EXPECT_EQ(w->Delegate->LookOf(2, 0).background, QColor(245, 254, 226));
    EXPECT_FALSE(w->Delegate->LookOf(1, 0).background.isValid());

    // A second build starts afresh: one day, and a fuel whose stock before it is 0 has no
    // opening row.
    exec("DELETE FROM MVT_STK_CARB WHERE ID_MVT=1");
    exec("DELETE FROM FDET_H WHERE ID_FACT=1");
    exec("DELETE FROM F_INDEX WHERE ID_INDEX=1");
    build(*w, 2, day(3, 3), day(3, 3));
    EXPECT_EQ(gridRows(*w), (QStringList{
        DateToStr(day(3, 3)) + " | V2 | POMPE 2 - ALI - OMAR |  -  | 120.00 | -120.00",
        DateToStr(day(3, 3)) + " | H000020 | NAFTAL | 250.00 |  -  | 130.00",
        DateToStr(day(3, 3)) + " | V3 | POMPE 1 - ALI - OMAR |  -  |  -  | 130.00",
    }));
    EXPECT_EQ(w->pnlStock->text(), QStringLiteral("130.00"));
}

TEST_F(StockCard, ANegativeOpeningStockGoesOut)
{
    readingOn(1, 11, day(1, 20), "10:00:00", 120, 4);
    adjustment(1, 5, day(2, 1), "40.25", "JAUGEAGE");
    auto w = shownCard();
    build(*w, 2, day(2, 1), day(2, 28));
    const QString jan = DateToStr(day(1, 31));
    EXPECT_EQ(gridRows(*w), (QStringList{
        jan + " |  | Stock au " + jan + " |  -  | 120.00 | -120.00",
        DateToStr(day(2, 1)) + " | S1 | JAUGEAGE | 40.25 |  -  | -79.75",
    }));
    EXPECT_EQ(w->pnlTotDb->text(), QStringLiteral("40.25"));
    EXPECT_EQ(w->pnlTotCr->text(), QStringLiteral("120.00"));
    EXPECT_EQ(w->pnlStock->text(), QStringLiteral("-79.75"));
}

TEST_F(StockCard, ThePeriodAndTheFuelAreChecked)
{
    auto w = shownCard();
    auto fuel = [&](int id) { return [&w, id] { w->cmbCarb->setKeyValue(id); }; };
    const QString info = QStringLiteral("message"), error = QStringLiteral("error");
    expectPeriodRefusals(w.get(), w->DateDeb, w->DateFin, w->btnOk, {
        {fuel(-1), "01/03/2026", "31/03/2026", "Veuillez sélectionner un carburant SVP !", info, w->cmbCarb},
        {fuel(2), "32/01/2026", "31/03/2026", "La date de debut période est incorrecte !", error, w->DateDeb},
        {fuel(2), "01/03/2026", "", "La date de fin période est incorrecte !", error, w->DateFin},
        {fuel(2), "01/03/2026", "28/02/2026", "La date de fin est inferieure à la date de debut !", error, w->DateDeb},
    }, [&] { return w->grdInvent->model()->rowCount(); });
    // Enter builds; the calendar writes the chosen day.
    Modal::answer(onWindow<TfrmCalendar>([&](TfrmCalendar &cal) {
        cal.SetDate(day(1, 1));
        cal.btnOk->click();
    }));
    w->btnDateDeb->click();
    EXPECT_EQ(w->DateDeb->text(), DateToStr(day(1, 1)));
    Modal::answer(onWindow<TfrmCalendar>([&](TfrmCalendar &cal) {
        EXPECT_EQ(cal.Date(), QDate(2026, 2, 28));
        cal.SetDate(day(12, 31));
        cal.btnOk->click();
    }));
    w->DateFin->setText("28/02/2026");
    QTest::mouseDClick(w->DateFin, Qt::LeftButton);
    EXPECT_EQ(w->DateFin->text(), DateToStr(day(12, 31)));
    adjustment(1, 5, day(6, 1), "10");
    w->cmbCarb->setKeyValue(2);
    Modal::clearHistory();
    QTest::keyClick(w->cmbCarb, Qt::Key_Return);
    EXPECT_TRUE(shownMessages().isEmpty());
    EXPECT_EQ(w->grdInvent->model()->rowCount(), 1);
}

TEST_F(StockCard, AdjustmentAndPurchaseRowsOpenTheirWindowsOtherRowsNothing)
{
    adjustment(1, 5, day(3, 2), "-15", "FUITE");
    supplier(7, "NAFTAL");
    purchase(40, "000040", 7, day(3, 3), "09:00:00", 2, 5, "10");
    readingOn(1, 11, day(3, 4), "10:00:00", 30, 4);
    auto w = shownCard();
    build(*w, 2, day(3, 1), day(3, 31));
    ASSERT_EQ(w->grdInvent->model()->rowCount(), 3);
    const auto openRow = [&](int row) {
        w->grdInvent->setCurrentIndex(w->grdInvent->model()->index(row, 0));
        w->grdInventDblClick();
    };
    Modal::answer(onWindow<TfrmMvtStk_Carb>([](TfrmMvtStk_Carb &card) {
        EXPECT_EQ(card.CurrentId, 1);
        EXPECT_EQ(card.edLibelle->text(), QStringLiteral("FUITE"));
    }));
    openRow(0);
    EXPECT_EQ(Modal::pendingAnswers(), 0);
    // The purchase row "H000040" shows its invoice in the purchase window.
    Modal::answer(onWindow<TfrmHA>([](TfrmHA &invoice) {
        EXPECT_EQ(invoice.InvoiceId, 40);
        EXPECT_EQ(invoice.HeaderTableName(), QStringLiteral("FENT_H"));
        EXPECT_EQ(invoice.LineTableName(), QStringLiteral("FDET_H"));
        EXPECT_EQ(invoice.InvoiceSign, 1);
        invoice.close();
    }));
    openRow(1);
    EXPECT_EQ(Modal::pendingAnswers(), 0);
    const auto shown = Modal::history().size();
    openRow(2);
    EXPECT_EQ(Modal::history().size(), shown);
}

TEST_F(StockCard, TwoStationsBuildingAtOnceEachReadOnlyTheirOwnRows)
{
    adjustment(1, 5, day(3, 2), "500");
    readingOn(1, 11, day(3, 3), "08:00:00", 40, 4);
    // Another station is half-way through its card: its rows are written, not yet read back.
    Database other;
    other.setPath(DbPath);
    other.setUser(DbUser);
    other.setPassword(DbPassword);
    other.connect();
    Query(other, "INSERT INTO T_INVENT (ID_INV, DATE_INV, NO_PIECE, LIBELLE, QT_DB, QT_CR) "
                 "VALUES (0, '2026-03-01', 'S99', 'AUTRE POSTE', 999, 0)").exec();

    auto w = shownCard();
    int writes = 0;
    db().setWriteObserver([&] { ++writes; });
    build(*w, 2, day(3, 1), day(3, 31));
    db().setWriteObserver({});
    // The card is built in memory: nothing written, nothing to wait for or to clean up.
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join('|').toStdString();
    EXPECT_EQ(gridRows(*w), (QStringList{DateToStr(day(3, 2)) + " | S1 | REGUL | 500.00 |  -  | 500.00",
                                         DateToStr(day(3, 3)) + " | V1 | POMPE 1 - ALI - OMAR |  -  | 40.00 | 460.00"}));

    // The other station reads back its own rows only, and then ours are gone for good.
    EXPECT_EQ(Query(other, "SELECT NO_PIECE FROM T_INVENT").open().recordCount(), 1);
    other.rollback();
    EXPECT_EQ(Query(other, "SELECT COUNT(*) FROM T_INVENT").open().field(0).asInteger(), 0);
    EXPECT_EQ(column("SELECT COUNT(*) AS N FROM T_INVENT", "N"), QStringList{"0"});
}

TEST_F(StockCard, ALongGroupLabelIsCutToTheColumnAndAReadingWithoutTimeStaysInItsDay)
{
    const QString longName = QString(58, u'N');
    exec("UPDATE T_POMPISTE SET NOM='" + longName + "'");
    exec("UPDATE T_CPT SET LIBELLE='POMPE GASOIL NUMERO UN AVANT' WHERE ID_CPT=11");
    purchase(1, "000011", 3, day(3, 2), "23:00:00", 2, 5, "1");
    readingOn(1, 11, day(3, 3), "08:00:00", 40, 4);
    exec(QStringLiteral("INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, P_UNIT, DATE_IDX, "
                        "NO_TEAM, ID_GRP_POMPISTE) VALUES (2, 2, 12, 0, 10, 10, 23.00, %1, 1, -1)").arg(sqlDate(day(3, 3))));
    auto w = shownCard();
    build(*w, 2, day(3, 1), day(3, 31));
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join('|').toStdString();
    const QString full = "POMPE GASOIL NUMERO UN AVANT - " + longName + " - " + longName;
    ASSERT_GT(full.size(), 100);
    QStringList balances, labels;
    const DataSet &rows = w->qInvent->dataSet();
    for (int r = 0; r < rows.recordCount(); ++r) {
        balances << rows.fieldAt(r, "NO_PIECE").asString().trimmed() + "=" + rows.fieldAt(r, "QT_SLD").asAmount().toFixed(4);
        labels << rows.fieldAt(r, "LIBELLE").asString();
    }
    EXPECT_EQ(balances, (QStringList{"H000011=100.0000", "V2=90.0000", "V1=50.0000"}));
    EXPECT_EQ(labels.value(2), full.left(100));
    EXPECT_EQ(labels.value(1), "POMPE 2 - ???");
}

TEST(StockCardTexts, QuantitiesAndBalances)
{
    const struct {
        const char *value, *quantity, *balance;
    } cases[] = {
        {"0", " - ", "0.00"},
        {"250", "250.00", "250.00"},
        {"1234567.5", "1 234 567.50", "1 234 567.50"},
        {"-120", "-120.00", "-120.00"},
        {"12.3456", "12.34", "12.3456"},
        {"-0.125", "-0.12", "-0.125"},
    };
    for (const auto &c : cases) {
        const Amount a = Amount::fromText(QString::fromLatin1(c.value));
        EXPECT_EQ(TfrmInventDet_Carb::QuantityText(a), QString::fromLatin1(c.quantity)) << c.value;
        EXPECT_EQ(TfrmInventDet_Carb::BalanceText(a), QString::fromLatin1(c.balance)) << c.value;
    }
}

} // namespace
