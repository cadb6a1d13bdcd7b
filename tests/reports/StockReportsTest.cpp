// The fuel stock prints: the day-by-day stock sheet (stock before the day, deliveries,
// their sum, the period's deliveries), the general inventory read from its window's grid,
// the stock card's lines and final stock, and the stock by fuel and tank at a date.
#include "station/FuelStockData.h"

#include "kernel/Format.h"
#include "forms/WindowRegistry.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportView.h"
#include "reports/frmPreview.h"
#include "reports/frmRptEtatStkByCarb.h"
#include "reports/frmRptFicheStock.h"
#include "reports/frmRptInventDet_Carb.h"
#include "reports/frmRptInvent_Carb.h"

#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>

using namespace test;

namespace {

class StockReports : public FuelStockData {
protected:
    void SetUp() override
    {
        FuelStockData::SetUp();
        CompanyHeader.STATUT = QStringLiteral("STATION DES ROSES");
        AppTitle = QStringLiteral("Tarvik v. 1.0.0.1");
    }
    // Gasoil: 1 000 litres on 1 March, 150 hectolitres in and 400 litres sold on the 2nd,
    // 0.255 hectolitres on the 3rd (25.5 litres); super: 20.5 hectolitres on the 3rd.
    void march()
    {
        station();
        adjustment(1, 5, day(3, 1), "1000");
        purchase(1, "000010", 3, day(3, 2), "08:00:00", 2, 5, "150");
        readingOn(1, 11, day(3, 2), "20:00:00", 400);
        purchase(2, "000020", 3, day(3, 3), "09:00:00", 1, 6, "20.5");
        purchase(3, "000030", 3, day(3, 3), "10:00:00", 2, 7, "0.255");
    }
    static std::shared_ptr<rpt::PreparedReport> sheet(const QDate &from, const QDate &to)
    {
        TfrmRptFicheStock w;
        w.DateFrom = from;
        w.DateTo = to;
        return w.RptFicheStock->Prepare();
    }
    // In a folder of the test's own: suites run side by side must not share the file.
    QString pdfOf(const rpt::PreparedReport &p, const QString &name)
    {
        const QString file = pdfFolder.path() + "/" + name + ".pdf";
        EXPECT_TRUE(rpt::exportPdf(p, file));
        pdfShot(file, name);
        return file;
    }
    QTemporaryDir pdfFolder;
};

TEST_F(StockReports, StockSheetGivesEachDayTheStockBeforeItAndItsDeliveries)
{
    march();
    const auto p = sheet(day(3, 2), day(3, 4));
    ASSERT_EQ(p->pageCount(), 1);
    EXPECT_EQ(p->title, QStringLiteral("Etat des stocks"));
    EXPECT_EQ(p->texts("lTitle"), QStringList{"FICHE DE STOCKS"});
    EXPECT_EQ(p->texts("lblStatut"), QStringList{"STATION DES ROSES"});
    EXPECT_EQ(p->texts("lPeriode"), QStringList{"PERIODE DU " + DateToStr(day(3, 2)) + "  AU " + DateToStr(day(3, 4))});
    EXPECT_EQ(p->texts("lProduct"), QStringList{"Tarvik v. 1.0.0.1"});
    // Two fuels: portrait, two groups in display order, rows 26 pixels high.
    EXPECT_EQ(p->pages[0].orientation, QPageLayout::Portrait);
    EXPECT_EQ(p->texts("lCarb_1"), QStringList{"SUPER"});
    EXPECT_EQ(p->texts("lCarb_2"), QStringList{"GASOIL"});
    EXPECT_TRUE(p->texts("lCarb_3").isEmpty());
    EXPECT_TRUE(p->texts("lStk_3").isEmpty());
    EXPECT_EQ(p->texts("lStkInitH_2"), QStringList{"STK INIT "});
    EXPECT_EQ(p->texts("lApproH_2"), QStringList{"APPROV."});
    EXPECT_EQ(p->texts("lTotalH_2"), QStringList{"TOTAL "});
    EXPECT_EQ(p->texts("lDate"), (QStringList{DateToStr(day(3, 2)), DateToStr(day(3, 3)), DateToStr(day(3, 4))}));
    const auto dates = p->pages[0].findAll("lDate");
    EXPECT_NEAR(dates[1]->rect.top() - dates[0]->rect.top(), 26, 0.01);

    // Gasoil: 1 000 before the 2nd, + 15 000; 1 000 + 15 000 - 400 = 15 600 before the
    // 3rd, + 25 (25.5 cut); 15 625 before the 4th.
    EXPECT_EQ(p->texts("lStk_2"), (QStringList{"1000", "15600", "15625"}));
    EXPECT_EQ(p->texts("lAppro_2"), (QStringList{"15000", "25", "0"}));
    EXPECT_EQ(p->texts("lTot_2"), (QStringList{"16000", "15625", "15625"}));
    EXPECT_EQ(p->texts("lStk_1"), (QStringList{"0", "0", "2050"}));
    EXPECT_EQ(p->texts("lAppro_1"), (QStringList{"0", "2050", "0"}));
    EXPECT_EQ(p->texts("lTot_1"), (QStringList{"0", "2050", "2050"}));
    EXPECT_TRUE(p->pages[0].find("lTot_1")->font.bold());
    // The period's deliveries; the stock and total cells of the last line stay empty.
    EXPECT_EQ(p->texts("lTotaux"), QStringList{"TOTAUX"});
    EXPECT_EQ(p->texts("lSumAppro_1"), QStringList{"2050"});
    EXPECT_EQ(p->texts("lSumAppro_2"), QStringList{"15025"});
    EXPECT_EQ(p->texts("lSumStk_2"), QStringList{""});
    EXPECT_EQ(p->texts("lSumTot_2"), QStringList{""});

    const QString text = pdfText(pdfOf(*p, "fuel_stock_sheet"));
    EXPECT_TRUE(text.contains(QRegularExpression(QRegularExpression::escape(DateToStr(day(3, 3))) + " +0 +2050 +2050 +15600 +25 +15625")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("TOTAUX +2050 +15025")));

    // One day: its stock is the stock at the end of the day before.
    const auto one = sheet(day(3, 3), day(3, 3));
    EXPECT_EQ(one->texts("lStk_2"), QStringList{"15600"});
    EXPECT_EQ(one->texts("lSumAppro_2"), QStringList{"25"});
    // A first day after the last: headings and totals of 0, no day line.
    const auto none = sheet(day(3, 5), day(3, 4));
    ASSERT_EQ(none->pageCount(), 1);
    EXPECT_TRUE(none->texts("lDate").isEmpty());
    EXPECT_EQ(none->texts("lSumAppro_1"), QStringList{"0"});
    EXPECT_EQ(none->texts("lCarb_2"), QStringList{"GASOIL"});
}

TEST_F(StockReports, StockSheetTurnsLandscapeBeyondThreeFuelsAndPrintsFiveAtMost)
{
    station();
    fuel(3, 30, "GPL");
    const auto three = sheet(day(3, 1), day(3, 2));
    EXPECT_EQ(three->pages[0].orientation, QPageLayout::Portrait);
    EXPECT_EQ(three->texts("lCarb_3"), QStringList{"GPL"});
    fuel(4, 40, "BIO");
    const auto four = sheet(day(3, 1), day(3, 2));
    EXPECT_EQ(four->pages[0].orientation, QPageLayout::Landscape);
    EXPECT_EQ(four->texts("lCarb_4"), QStringList{"BIO"});
    EXPECT_TRUE(four->texts("lCarb_5").isEmpty());
    const auto dates = four->pages[0].findAll("lDate");
    EXPECT_NEAR(dates[1]->rect.top() - dates[0]->rect.top(), 18, 0.01);
    fuel(5, 50, "SANS PLOMB");
    fuel(6, 60, "SIXIEME");
    const auto six = sheet(day(3, 1), day(3, 1));
    EXPECT_EQ(six->texts("lCarb_5"), QStringList{"SANS PLOMB"});
    EXPECT_FALSE(six->allTexts().contains("SIXIEME"));
    EXPECT_EQ(six->texts("lStk_5"), QStringList{"0"});
    pdfOf(*six, "fuel_stock_sheet_landscape");
}

TEST_F(StockReports, StockSheetIsThePrintMenuItem)
{
    march();
    const WindowRegistry::ReportOpener open = WindowRegistry::FindReport("mnPrintFicheStock");
    ASSERT_TRUE(bool(open));
    Modal::answer(onWindow<TfrmPreview>([&](TfrmPreview &preview) {
        const auto pages = preview.QRPreview->QRPrinter();
        EXPECT_EQ(preview.windowTitle(), QStringLiteral("Etat des stocks - 1 page"));
        EXPECT_EQ(pages->texts("lDate"), (QStringList{DateToStr(day(3, 2)), DateToStr(day(3, 3))}));
    }));
    WindowRegistry::ReportRequest request;
    request.from = day(3, 2);
    request.to = day(3, 3);
    open(nullptr, request);
}

TEST_F(StockReports, GeneralInventoryPrintsTheGridRowOfEachFuel)
{
    station();
    const DataSet fuels = Query(db(), "SELECT * FROM T_CARB ORDER BY NO_ORD").open();
    // The grid as its window fills it: SUPER has an empty cell, GASOIL is missing.
    QStandardItemModel grid(0, 7);
    grid.appendRow({new QStandardItem("1"), new QStandardItem("1"), new QStandardItem("SUPER"), new QStandardItem("1200"),
                    new QStandardItem(""), new QStandardItem("150"), new QStandardItem("1050")});
    grid.appendRow({new QStandardItem("2"), new QStandardItem("12"), new QStandardItem("AUTRE"), new QStandardItem("9"),
                    new QStandardItem("9"), new QStandardItem("9"), new QStandardItem("9")});
    TfrmRptInvent_Carb w;
    w.lblMois->caption = "Au " + DateToStr(day(3, 31));
    w.Fuels = &fuels;
    w.Grid = &grid;
    const auto p = w.rptInvent->Prepare();
    EXPECT_EQ(p->title, QStringLiteral("Inventaire général"));
    EXPECT_EQ(p->texts("lTitle"), QStringList{"Inventaire Général"});
    EXPECT_EQ(p->texts("lblMois"), QStringList{"Au " + DateToStr(day(3, 31))});
    EXPECT_EQ(p->texts("lNo"), (QStringList{"1", "2"}));
    EXPECT_EQ(p->texts("lCode"), (QStringList{"1", "2"}));
    EXPECT_EQ(p->texts("lLibelle"), (QStringList{"SUPER", "GASOIL"}));
    EXPECT_EQ(p->texts("lStkInit"), (QStringList{"1200", ""}));
    EXPECT_EQ(p->texts("lEntrees"), (QStringList{"", ""}));
    EXPECT_EQ(p->texts("lSorties"), (QStringList{"150", ""}));
    EXPECT_EQ(p->texts("lStkFinal"), (QStringList{"1050", ""}));
    EXPECT_TRUE(p->pages[0].find("lStkFinal")->font.bold());
    EXPECT_EQ(p->texts("lHead4"), QStringList{"Stock Initial"});
    EXPECT_EQ(p->pages[0].find("HeaderShape")->brush.color(), QColor(230, 230, 230));
    const QString text = pdfText(pdfOf(*p, "fuel_inventory_print"));
    EXPECT_TRUE(text.contains(QRegularExpression("1 +1 +SUPER +1200 +150 +1050"))) << text.toStdString();

    // A run of the same window starts its numbers again; no fuel: the headings and one
    // line numbered 1 with nothing else on it.
    EXPECT_EQ(w.rptInvent->Prepare()->texts("lNo"), (QStringList{"1", "2"}));
    const DataSet noFuel;
    w.Fuels = &noFuel;
    const auto empty = w.rptInvent->Prepare();
    ASSERT_EQ(empty->pageCount(), 1);
    EXPECT_EQ(empty->texts("lNo"), QStringList{"1"});
    for (const char *cell : {"lCode", "lLibelle", "lStkInit", "lEntrees", "lSorties", "lStkFinal"})
        EXPECT_EQ(empty->texts(cell), QStringList{""}) << cell;
    EXPECT_EQ(empty->texts("lTitle"), QStringList{"Inventaire Général"});
    EXPECT_EQ(empty->texts("lHead7"), QStringList{"Stock Final"});
    // The same with fuels again: the list that was empty leaves nothing behind.
    w.Fuels = &fuels;
    EXPECT_EQ(w.rptInvent->Prepare()->texts("lLibelle"), (QStringList{"SUPER", "GASOIL"}));
}

TEST_F(StockReports, StockCardPrintsItsLinesAndTheFinalStock)
{
    const DataSet ledger({{"DATE_INV", FieldKind::Date}, {"NO_PIECE", FieldKind::Text}, {"LIBELLE", FieldKind::Text},
                          {"QT_DB", FieldKind::Numeric, 4}, {"QT_CR", FieldKind::Numeric, 4}},
                         {{day(3, 1), "H000010", "NAFTAL", QVariant::fromValue(Amount(100)), QVariant::fromValue(Amount())},
                          {day(3, 2), "S7", "JAUGEAGE", QVariant::fromValue(Amount::fromText(u"250.5")), QVariant::fromValue(Amount())},
                          {day(3, 3), "V12", "POMPE 1 - ALI", QVariant::fromValue(Amount()), QVariant::fromValue(Amount(40))},
                          {day(3, 4), " S8", "FUITE", QVariant::fromValue(Amount()), QVariant::fromValue(Amount::fromText(u"0.75"))}});
    TFrmrptInventDet_Carb w;
    w.lProduit->caption = "2 : GASOIL";
    w.lPeriode->caption = "Période du " + DateToStr(day(3, 1)) + "  au " + DateToStr(day(3, 31));
    w.Ledger = &ledger;
    const auto p = w.rptInventDet->Prepare();
    EXPECT_EQ(p->title, QStringLiteral("Inventaire détaillé"));
    EXPECT_EQ(p->texts("lTitle"), QStringList{"Inventaire détaillé"});
    EXPECT_EQ(p->texts("lProduit"), QStringList{"2 : GASOIL"});
    EXPECT_EQ(p->texts("lNo"), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(p->texts("qrDate"), (QStringList{DateToStr(day(3, 1)), DateToStr(day(3, 2)), DateToStr(day(3, 3)), DateToStr(day(3, 4))}));
    EXPECT_EQ(p->texts("qrPiece"), (QStringList{"H000010", "S7", "V12", " S8"}));
    // Whole litres cut toward zero; nothing prints "-".
    EXPECT_EQ(p->texts("lEntree"), (QStringList{"100", "250", "-", "-"}));
    EXPECT_EQ(p->texts("lSortie"), (QStringList{"-", "-", "40", "-"}));
    // 100 + 250.5 - 40 - 0.75
    EXPECT_EQ(p->texts("lStockFinal"), QStringList{"Stock final :   309.75"});
    // Adjustments on light grey, the others on white.
    QList<QColor> shades;
    for (const rpt::Item *band : p->pages[0].findAll("DetBand"))
        shades << band->brush.color();
    EXPECT_EQ(shades, (QList<QColor>{Qt::white, QColor(245, 245, 245), Qt::white, QColor(245, 245, 245)}));
    const QString text = pdfText(pdfOf(*p, "fuel_stock_card_print"));
    EXPECT_TRUE(text.contains(QRegularExpression("2 +" + QRegularExpression::escape(DateToStr(day(3, 2))) + " +S7 +JAUGEAGE +250 +-")))
        << text.toStdString();

    // No ledger row: the headings, one line numbered 1 with "-" for its quantities, and a
    // final stock of 0.00.
    const DataSet empty;
    w.Ledger = &empty;
    const auto none = w.rptInventDet->Prepare();
    ASSERT_EQ(none->pageCount(), 1);
    EXPECT_EQ(none->texts("lNo"), QStringList{"1"});
    EXPECT_EQ(none->texts("lEntree"), QStringList{"-"});
    EXPECT_EQ(none->texts("lSortie"), QStringList{"-"});
    for (const char *cell : {"qrDate", "qrPiece", "qrLibelle"})
        EXPECT_EQ(none->texts(cell), QStringList{""}) << cell;
    EXPECT_EQ(none->texts("lHead3"), QStringList{"No Pièce"});
    EXPECT_EQ(none->texts("lStockFinal"), QStringList{"Stock final :   0.00"});
    // The ledger again: its four lines, as before.
    w.Ledger = &ledger;
    EXPECT_EQ(w.rptInventDet->Prepare()->texts("lNo"), (QStringList{"1", "2", "3", "4"}));
}

TEST_F(StockReports, StockByFuelAndTankAtADate)
{
    station();
    fuel(3, 30, "GPL");  // no tank
    exec("UPDATE T_CUVE SET QT_ST=4321 WHERE ID_CUVE=7");
    adjustment(1, 5, day(3, 1), "1000");
    adjustment(2, 6, day(3, 10), "200.6");
    TfrmRptEtatStkByCarb w;
    w.StockDate = day(3, 5);
    const auto p = w.RptEtatStkByCarb->Prepare();
    EXPECT_EQ(p->title, QStringLiteral("Etat des stocks carburant"));
    EXPECT_EQ(p->texts("lTitle"), QStringList{"Etat des stocks carburant"});
    EXPECT_EQ(p->texts("lDate"), QStringList{"Au " + DateToStr(day(3, 5))});
    EXPECT_EQ(p->texts("lHead2"), QStringList{"Qté total "});
    // Each fuel on its first line with its stock at the date; its tanks by name with their
    // current stock; a fuel without tanks on one line.
    EXPECT_EQ(p->texts("lCarb"), (QStringList{"SUPER", "GASOIL", "", "GPL"}));
    EXPECT_EQ(p->texts("lQteCarb"), (QStringList{"0", "1000", "", "0"}));
    EXPECT_EQ(p->texts("lCuve"), (QStringList{"SUPER CUVE", "GASOIL CUVE 1", "GASOIL CUVE 2", ""}));
    EXPECT_EQ(p->texts("lQteCuve"), (QStringList{"201", "1000", "4321", ""}));
    EXPECT_EQ(p->pages[0].findAll("FooterLine").size(), 3);
    pdfOf(*p, "fuel_stock_state_print");
}

} // namespace
