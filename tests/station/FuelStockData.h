// A fixture for the fuel stock windows: the fuel, tank and meter rows of the master-data
// fixture, and the movements of the stock put in by hand (adjustments, purchase lines,
// meter readings on a day), on the shared database emptied of them before each test.
#pragma once

#include "masterdata/FuelStationData.h"
#include "support/TestSupport.h"
#include "kernel/Clock.h"

#include "patterns/StockPeriod.h"

#include <QDate>
#include <QPushButton>

namespace test {

class FuelStockData : public FuelStationData {
protected:
    void SetUp() override
    {
        dm = sharedDataModule();
        for (const char *table : {"MVT_STK_CARB", "FDET_H", "FENT_H", "FFR", "T_INVENT", "T_POMPISTE", "T_GRP_POMPISTE"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
        FuelStationData::SetUp();
        ExerciseYear = Today().year();
        DecimalsCount = 2;
    }

    // The station of the stock tests: super (fuel 1) and gasoil (fuel 2), gasoil in tanks
    // 5 and 7, super in tank 6, meters 11 (tank 5), 12 (tank 7) and 13 (tank 6), supplier 3.
    static void station(int superOrder = 10, int gasoilOrder = 20)
    {
        fuel(1, superOrder, "SUPER");
        fuel(2, gasoilOrder, "GASOIL");
        tank(5, 10, "GASOIL CUVE 1", 2);
        tank(6, 20, "SUPER CUVE", 1);
        tank(7, 30, "GASOIL CUVE 2", 2);
        meter(11, 10, "POMPE 1", 5);
        meter(12, 20, "POMPE 2", 7);
        meter(13, 30, "POMPE 3", 6);
        supplier(3, "NAFTAL");
    }
    // A window made without owner and shown.
    template <typename W>
    static std::unique_ptr<W> shownWindow()
    {
        auto w = std::make_unique<W>();
        w->show();
        QApplication::processEvents();
        return w;
    }

    // A build the window must refuse: what is typed, the box and its message, the field
    // that gets the focus.
    struct PeriodRefusalCase {
        std::function<void()> fill;
        QString from, to;
        const char *message;
        QString kind;  // "message" (an information box) or "error" (the standard error box)
        QWidget *focus;
    };
    // Each case shows its one message and builds nothing (`rows` stays 0).
    static void expectPeriodRefusals(QWidget *window, TPeriodDateBox *from, TPeriodDateBox *to, QPushButton *ok,
                                     const QList<PeriodRefusalCase> &cases, const std::function<int()> &rows)
    {
        for (const PeriodRefusalCase &c : cases) {
            Modal::clearHistory();
            if (c.fill)
                c.fill();
            from->setText(c.from);
            to->setText(c.to);
            Modal::answer(pressButton("OK"));
            ok->click();
            ASSERT_EQ(Modal::history().size(), 1u) << c.message;
            EXPECT_EQ(Modal::history().at(0).text, QString::fromUtf8(c.message));
            EXPECT_EQ(Modal::history().at(0).kind, c.kind) << c.message;
            EXPECT_EQ(window->focusWidget(), c.focus) << c.message;
            EXPECT_EQ(rows(), 0);
        }
    }

    static QString sqlDate(const QDate &d) { return QLatin1Char('\'') + d.toString(Qt::ISODate) + QLatin1Char('\''); }
    // A day of the exercise year: `month`/`day`.
    static QDate day(int month, int dayOfMonth) { return QDate(ExerciseYear, month, dayOfMonth); }

    // An adjustment of `litres` (a SQL literal, "-50.5") on a tank, through the triggers.
    static void adjustment(int id, int tankId, const QDate &date, const char *litres, const QString &motive = "REGUL",
                           const char *price = "0")
    {
        exec(QString("INSERT INTO MVT_STK_CARB (ID_MVT, ID_CUVE, DATE_MVT, SENS, P_UNIT, QTE, LIBELLE, USERID, DATEM) "
                            "VALUES (%1, %2, %3, %4, %5, %6, '%7', 'SYSDBA', " + sqlToday() + ")")
                 .arg(id).arg(tankId).arg(sqlDate(date)).arg(QLatin1String(litres).startsWith('-') ? -1 : 1)
                 .arg(QLatin1String(price), QLatin1String(litres), motive));
    }
    static void supplier(int id, const QString &name)
    {
        exec(QStringLiteral("INSERT INTO FFR (ID_FOUR, NOM) VALUES (%1, '%2')").arg(id).arg(name));
    }
    // A fuel purchase invoice with one fuel line of `hectolitres` (a SQL literal).
    static void purchase(int invoiceId, const QString &number, int supplierId, const QDate &date, const char *time,
                         int fuelId, int tankId, const char *hectolitres, int credit = 0)
    {
        exec(QStringLiteral("INSERT INTO FENT_H (ID_FACT, NOFACT, DFACT, HFACT, ID_FOUR, MP, IS_CARB, AVOIR) "
                            "VALUES (%1, '%2', %3, '%4', %5, 0, 1, %6)")
                 .arg(invoiceId).arg(number, sqlDate(date), QLatin1String(time)).arg(supplierId).arg(credit ? -1 : 1));
        exec(QStringLiteral("INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, TYPE_ART, ID_CUVE, QTE, P_UNIT, TVA, AVOIR, CTL) "
                            "VALUES (%1, 1, %2, 0, %3, %4, 3000, 19, %5, '1')")
                 .arg(invoiceId).arg(fuelId).arg(tankId).arg(QLatin1String(hectolitres)).arg(credit));
    }
    // A meter reading of `litres` on a day and time of a shift, by an attendant group.
    static void readingOn(int id, int meterId, const QDate &date, const char *time, int litres, int group = -1)
    {
        exec(QStringLiteral("INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, P_UNIT, DATE_IDX, "
                            "TIME_IDX, NO_TEAM, ID_GRP_POMPISTE) VALUES (%1, %1, %2, 0, %3, %3, 23.00, %4, '%5', 1, %6)")
                 .arg(id).arg(meterId).arg(litres).arg(sqlDate(date), QLatin1String(time)).arg(group));
    }
    static qint64 stockOf(const char *table, const char *key, int id)
    {
        return Query(db(), QStringLiteral("SELECT QT_ST FROM %1 WHERE %2=%3").arg(QLatin1String(table), QLatin1String(key)).arg(id))
            .open().field(QStringLiteral("QT_ST")).asInteger();
    }
    static Amount exactStockOf(const char *table, const char *key, int id)
    {
        return Query(db(), QStringLiteral("SELECT QT_ST FROM %1 WHERE %2=%3").arg(QLatin1String(table), QLatin1String(key)).arg(id))
            .open().field(QStringLiteral("QT_ST")).asAmount();
    }
};

} // namespace test
