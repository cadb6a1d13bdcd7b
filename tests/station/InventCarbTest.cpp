// The general fuel inventory on a real database: per fuel the stock before the period,
// the litres in (adjustments up, purchase lines in hectolitres), out (adjustments down,
// meter readings) and the closing stock, worked out by hand and cut to whole litres; the
// period checks; a build stopped between two fuels; Esc while building and after.
#include "FuelStockData.h"
#include "kernel/Clock.h"

#include "kernel/Format.h"
#include "forms/StatusPanels.h"
#include "forms/frmCalendar.h"
#include "ui/frmInfos.h"
#include "platform/report/ReportView.h"
#include "reports/frmPreview.h"
#include "patterns/StockPeriod.h"
#include "station/frmInvent_Carb.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>

using namespace test;

namespace {

class FuelInventory : public FuelStockData {
protected:
    void SetUp() override
    {
        FuelStockData::SetUp();
        station(20, 10);
        fuel(3, 30, "GPL");
        fuel(4, 40, "BIO");
        tank(8, 40, "GPL CUVE", 3);
    }
    static std::unique_ptr<TfrmInvent_Carb> shownInventory() { return shownWindow<TfrmInvent_Carb>(); }
    static QStringList rows(TfrmInvent_Carb &w)
    {
        QStringList out;
        for (int r = 0; r < w.grdInvent->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < w.grdInvent->columnCount(); ++c)
                cells << (w.grdInvent->item(r, c) ? w.grdInvent->item(r, c)->text() : QString());
            out << cells.join("|");
        }
        return out;
    }
    // The lines of the printed inventory, cells joined as the grid's rows are.
    static QStringList printedRows(const rpt::PreparedReport &pages)
    {
        QList<QStringList> columns;
        for (const char *name : {"lNo", "lCode", "lLibelle", "lStkInit", "lEntrees", "lSorties", "lStkFinal"})
            columns << pages.texts(QLatin1String(name));
        QStringList out;
        for (int r = 0; r < columns[0].size(); ++r) {
            QStringList cells;
            for (const QStringList &c : columns)
                cells << c.value(r);
            out << cells.join("|");
        }
        return out;
    }
    static void build(TfrmInvent_Carb &w, const QDate &from, const QDate &to)
    {
        w.DateDeb->setDate(from);
        w.DateFin->setDate(to);
        w.btnOk->click();
    }
    // March of the exercise: gasoil 1 200 litres before it, then 105 in and 150 out;
    // super 12.5 out; GPL 0.75 in; BIO nothing.
    void march()
    {
        adjustment(1, 5, day(2, 10), "500");
        purchase(1, "000010", 3, day(2, 20), "08:00:00", 2, 5, "10");
        readingOn(1, 11, day(2, 25), "20:00:00", 300);
        adjustment(2, 7, day(3, 5), "-30");
        adjustment(3, 5, day(3, 6), "30");
        purchase(2, "000020", 3, day(3, 3), "09:30:00", 2, 5, "1.25");
        purchase(3, "000030", 3, day(3, 9), "09:30:00", 2, 5, "-0.5", 1);
        readingOn(2, 12, day(3, 3), "07:15:00", 120);
        readingOn(3, 11, day(3, 4), "07:15:00", 0);
        adjustment(4, 6, day(3, 7), "-12.5");
        adjustment(5, 8, day(3, 8), "0.75");
        // After the period.
        adjustment(6, 5, day(4, 1), "1000");
        readingOn(4, 11, day(4, 1), "07:15:00", 55);
    }
};

TEST_F(FuelInventory, EachFuelHasItsOpeningInOutAndClosingStock)
{
    march();
    auto w = shownInventory();
    EXPECT_EQ(w->DateDeb->text(), "01/01/" + QString::number(ExerciseYear));
    EXPECT_EQ(w->DateFin->text(), DateToStr(Today()));
    EXPECT_EQ(w->grdInvent->rowCount(), 0);
    EXPECT_EQ(w->grdInvent->horizontalHeaderItem(3)->text(), QStringLiteral("Stock Initial"));
    EXPECT_FALSE(w->btnPrint->isEnabled());
    EXPECT_EQ(w->StatusBar->panelText(0), CurrentUserName);
    EXPECT_EQ(w->StatusBar->panelText(1), QString::number(ExerciseYear));
    EXPECT_EQ(w->StatusBar->panelText(2), DateToStr(Today()));
    build(*w, day(3, 1), day(3, 31));
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join('|').toStdString();
    shot(w.get(), "fuel_inventory");
    EXPECT_EQ(rows(*w), (QStringList{
        "1|2|GASOIL|1200|105|150|1155",
        "2|1|SUPER|||12|-12",
        "3|3|GPL||||",
        "4|4|BIO||||",
    }));
    QStringList headers;
    for (int c = 0; c < w->grdInvent->columnCount(); ++c)
        headers << w->grdInvent->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, (QStringList{"N°", "Code", "Désignation", "Stk au " + DateToStr(day(3, 1).addDays(-1)),
                                    "Entrées", "Sorties", "Stock final"}));
    EXPECT_TRUE(w->btnOk->isEnabled());
    EXPECT_FALSE(w->Building());

    // The print: the figures as the grid shows them, headed with the end of the period they
    // were built for, even when another end date was typed since.
    EXPECT_TRUE(w->btnPrint->isEnabled());
    w->DateFin->setDate(day(6, 30));
    Modal::answer(onWindow<TfrmPreview>([&](TfrmPreview &preview) {
        const auto pages = preview.QRPreview->QRPrinter();
        EXPECT_EQ(pages->title, QStringLiteral("Inventaire général"));
        EXPECT_EQ(pages->texts("lblMois"), QStringList{"Au " + DateToStr(day(3, 31))});
        EXPECT_EQ(printedRows(*pages), (QStringList{
            "1|2|GASOIL|1200|105|150|1155",
            "2|1|SUPER|||12|-12",
            "3|3|GPL||||",
            "4|4|BIO||||",
        }));
    }));
    w->btnPrint->click();

    // A period of one day, later in the year: the April movements alone move the figures.
    build(*w, day(4, 1), day(4, 1));
    EXPECT_EQ(rows(*w).value(0), QStringLiteral("1|2|GASOIL|1155|1000|55|2100"));
    // After a completed build Esc closes the window.
    QTest::keyClick(w->grdInvent, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(FuelInventory, ThePeriodIsChecked)
{
    auto w = shownInventory();
    const QString info = QStringLiteral("message");
    expectPeriodRefusals(w.get(), w->DateDeb, w->DateFin, w->btnOk, {
        {{}, "", "31/03/2026", "La date de debut période est incorrecte !", info, w->DateDeb},
        {{}, "01/03/2026", "31/13/2026", "La date de fin période est incorrecte !", info, w->DateFin},
        {{}, "02/03/2026", "01/03/2026", "La date de fin est inferieure à la date de debut !", info, w->DateDeb},
    }, [&] { return w->grdInvent->rowCount(); });
    EXPECT_EQ(Modal::history().at(0).caption, QStringLiteral("Information"));
    // Double-clicking a date opens the calendar on it.
    w->DateFin->setText("15/03/2026");
    Modal::answer(onWindow<TfrmCalendar>([](TfrmCalendar &cal) {
        EXPECT_EQ(cal.Date(), QDate(2026, 3, 15));
        cal.SetDate(QDate(2026, 3, 20));
        cal.btnOk->click();
    }));
    QTest::mouseDClick(w->DateFin, Qt::LeftButton);
    EXPECT_EQ(w->DateFin->text(), QStringLiteral("20/03/2026"));
}

TEST_F(FuelInventory, AStoppedBuildKeepsTheFuelsDoneAndNothingOfTheEarlierBuild)
{
    march();
    auto w = shownInventory();
    build(*w, day(1, 1), day(12, 31));
    ASSERT_EQ(w->grdInvent->rowCount(), 4);
    EXPECT_EQ(rows(*w).value(1), QStringLiteral("2|1|SUPER|||12|-12"));

    // Esc in the information window once two fuels are done; No goes on, then Yes stops. The
    // build lets the windows paint and the information window take its keys, nothing else:
    // the look is made on the way of its events.
    for (const char *answer : {"&Non", "&Oui"}) {
        int asked = 0;
        struct Watch : QObject {
            std::function<void()> look;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    look();
                return false;
            }
        } watch;
        watch.look = [&] {
            auto *infos = w->findChild<TfrmInfos *>();
            if (!infos || !infos->isVisible() || infos->pBar->value() < 2 || asked)
                return;
            ++asked;
            EXPECT_TRUE(w->Building());
            EXPECT_FALSE(w->btnOk->isEnabled());
            // Esc in the inventory window itself does nothing meanwhile: the information
            // window holds the keys.
            keyThroughWindow(w.get(), Qt::Key_Escape);
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(infos->lEsc->isVisible());
            keyThroughWindow(infos, Qt::Key_Escape);
        };
        qApp->installEventFilter(&watch);
        const auto unwatch = qScopeGuard([&] { qApp->removeEventFilter(&watch); });
        Modal::clearHistory();
        Modal::answer(pressButton(answer));
        build(*w, day(3, 1), day(3, 31));
        qApp->removeEventFilter(&watch);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(shownMessages(), QStringList{"Voulez-vous vraiment arrêter le traitement ?"});
        if (QLatin1String(answer) == QLatin1String("&Non")) {
            EXPECT_EQ(w->grdInvent->rowCount(), 4);
            // Back to the whole year's figures for the stopped build.
            build(*w, day(1, 1), day(12, 31));
        }
    }
    EXPECT_EQ(rows(*w), (QStringList{"1|2|GASOIL|1200|105|150|1155", "2|1|SUPER|||12|-12"}));
    EXPECT_FALSE(w->Building());
    // The fuels not done print with empty figures; F10 prints.
    EXPECT_TRUE(w->btnPrint->isEnabled());
    Modal::answer(onWindow<TfrmPreview>([&](TfrmPreview &preview) {
        EXPECT_EQ(printedRows(*preview.QRPreview->QRPrinter()), (QStringList{
            "1|2|GASOIL|1200|105|150|1155",
            "2|1|SUPER|||12|-12",
            "3|3|GPL||||",
            "4|4|BIO||||",
        }));
    }));
    QTest::keyClick(w.get(), Qt::Key_F10);
    EXPECT_TRUE(w->btnOk->isEnabled());
    EXPECT_EQ(w->findChild<TfrmInfos *>(), nullptr);
}

TEST(FuelInventoryCells, WholeLitresCutTowardZeroAndNothingForZero)
{
    const struct {
        const char *litres, *cell;
    } cases[] = {{"0", ""}, {"0.75", ""}, {"-0.75", ""}, {"-12.5", "-12"}, {"1234567.9", "1234567"}, {"125", "125"}};
    for (const auto &c : cases)
        EXPECT_EQ(TfrmInvent_Carb::QuantityCell(Amount::fromText(QString::fromLatin1(c.litres))), QString::fromLatin1(c.cell))
            << c.litres;
}

TEST(FuelInventoryCells, EvenDataRowsAreGreyAndQuantitiesRightAligned)
{
    EXPECT_FALSE(InventoryGridDelegate::RowBackground(0).isValid());
    EXPECT_EQ(InventoryGridDelegate::RowBackground(1), QColor(244, 244, 244));
    EXPECT_FALSE(InventoryGridDelegate::RowBackground(2).isValid());
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(InventoryGridDelegate::ColumnAlignment(c) & Qt::AlignLeft) << c;
    for (int c = 3; c < 7; ++c)
        EXPECT_TRUE(InventoryGridDelegate::ColumnAlignment(c) & Qt::AlignRight) << c;
}

} // namespace
