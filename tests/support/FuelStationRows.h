// The rows of a fuel station put in by hand, for the fixtures of the rules and of the
// windows alike: fuels, tanks and meters on a database emptied of them before each test,
// and the movements of the stock (adjustments, purchase lines, meter readings on a day).
// Each layer stands on a fixture that gives the connection (`db()`) and commits a
// statement of its own (`exec`): the rules' plain one or the windows' data module.
#pragma once

#include "kernel/Amount.h"
#include "kernel/Clock.h"
#include "kernel/Globals.h"
#include "kernel/db/Query.h"
#include "support/TestDay.h"

#include <QDate>
#include <QStringList>

namespace test {

template <typename Ground>
class FuelStationRows : public Ground {
protected:
    void SetUp() override
    {
        Ground::SetUp();
        for (const char *table : {"F_INDEX", "T_CPT", "T_CUVE", "T_CARB", "T_FAM_CARB", "T_TYPE_CARB"})
            Query(Ground::db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        Ground::db().commit();
    }

    // P_HA, TVA and P_VENTE as SQL literals ("45.67").
    static void fuel(int id, int order, const QString &label, const char *pha = "10.00", const char *tva = "19.00",
                     const char *pvente = "20.00", int stock = 0, int family = 1, int type = 1)
    {
        Ground::exec(QStringLiteral("INSERT INTO T_CARB (ID_CARB, NO_ORD, ID_FAM, LIBELLE, QT_ST, P_HA, TVA, P_VENTE, "
                                    "ID_TYPE_CARB) VALUES (%1, %2, %3, '%4', %5, %6, %7, %8, %9)")
                         .arg(id).arg(order).arg(family).arg(label).arg(stock)
                         .arg(QLatin1String(pha), QLatin1String(tva), QLatin1String(pvente)).arg(type));
    }
    static void tank(int id, int order, const QString &label, int fuelId, int volume = 20000, int stock = 0)
    {
        Ground::exec(QStringLiteral("INSERT INTO T_CUVE (ID_CUVE, ID_CARB, NO_ORD, LIBELLE, VOLUME, QT_ST) "
                                    "VALUES (%1, %2, %3, '%4', %5, %6)")
                         .arg(id).arg(fuelId).arg(order).arg(label).arg(volume).arg(stock));
    }
    // tankId < 0: a meter without a tank.
    static void meter(int id, int order, const QString &label, int tankId)
    {
        Ground::exec(QStringLiteral("INSERT INTO T_CPT (ID_CPT, ID_CUVE, NO_ORD, LIBELLE) VALUES (%1, %2, %3, '%4')")
                         .arg(id).arg(tankId < 0 ? QStringLiteral("NULL") : QString::number(tankId)).arg(order).arg(label));
    }
    static void reading(int id, int meterId, int litres)
    {
        Ground::exec(QString("INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, P_UNIT, DATE_IDX, "
                             "NO_TEAM, ID_GRP_POMPISTE) VALUES (%1, %1, %2, 0, %3, %3, 23.00, " + sqlToday() + ", 1, -1)")
                         .arg(id).arg(meterId).arg(litres));
    }
    static void family(int id, const QString &label)
    {
        Ground::exec(QStringLiteral("INSERT INTO T_FAM_CARB (ID_FAM, LIBELLE) VALUES (%1, '%2')").arg(id).arg(label));
    }
    static void fuelType(int id, int order, const QString &label)
    {
        Ground::exec(QStringLiteral("INSERT INTO T_TYPE_CARB (ID_TYPE, NO_ORD, LIBELLE) VALUES (%1, %2, '%3')")
                         .arg(id).arg(order).arg(label));
    }
    // One column of a table, row by row in the statement's order, as text.
    static QStringList column(const QString &sql, const QString &field)
    {
        QStringList out;
        DataSet ds = Query(Ground::db(), sql).open();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.field(field).asString();
        return out;
    }
    static qint64 generator(const char *name)
    {
        DataSet ds = Query(Ground::db(), QStringLiteral("SELECT GEN_ID(%1, 0) AS V FROM RDB$DATABASE").arg(QLatin1String(name)))
                         .open();
        return ds.field(QStringLiteral("V")).asInteger();
    }
};

// The stock's movements on top of a station's rows (a FuelStationRows fixture), on a
// database emptied of them before each test; the exercise is the clock's year.
template <typename Station>
class FuelStockRows : public Station {
protected:
    void SetUp() override
    {
        Station::SetUp();
        for (const char *table : {"MVT_STK_CARB", "FDET_H", "FENT_H", "FFR", "T_INVENT", "T_POMPISTE", "T_GRP_POMPISTE"})
            Query(Station::db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        Station::db().commit();
        ExerciseYear = Today().year();
        DecimalsCount = 2;
    }

    // The station of the stock tests: super (fuel 1) and gasoil (fuel 2), gasoil in tanks
    // 5 and 7, super in tank 6, meters 11 (tank 5), 12 (tank 7) and 13 (tank 6), supplier 3.
    static void station(int superOrder = 10, int gasoilOrder = 20)
    {
        Station::fuel(1, superOrder, "SUPER");
        Station::fuel(2, gasoilOrder, "GASOIL");
        Station::tank(5, 10, "GASOIL CUVE 1", 2);
        Station::tank(6, 20, "SUPER CUVE", 1);
        Station::tank(7, 30, "GASOIL CUVE 2", 2);
        Station::meter(11, 10, "POMPE 1", 5);
        Station::meter(12, 20, "POMPE 2", 7);
        Station::meter(13, 30, "POMPE 3", 6);
        supplier(3, "NAFTAL");
    }

    static QString sqlDate(const QDate &d) { return QLatin1Char('\'') + d.toString(Qt::ISODate) + QLatin1Char('\''); }
    // A day of the exercise year: `month`/`day`.
    static QDate day(int month, int dayOfMonth) { return QDate(ExerciseYear, month, dayOfMonth); }

    // An adjustment of `litres` (a SQL literal, "-50.5") on a tank, through the triggers.
    static void adjustment(int id, int tankId, const QDate &date, const char *litres, const QString &motive = "REGUL",
                           const char *price = "0")
    {
        Station::exec(QString("INSERT INTO MVT_STK_CARB (ID_MVT, ID_CUVE, DATE_MVT, SENS, P_UNIT, QTE, LIBELLE, USERID, DATEM) "
                              "VALUES (%1, %2, %3, %4, %5, %6, '%7', 'SYSDBA', " + sqlToday() + ")")
                          .arg(id).arg(tankId).arg(sqlDate(date)).arg(QLatin1String(litres).startsWith('-') ? -1 : 1)
                          .arg(QLatin1String(price), QLatin1String(litres), motive));
    }
    static void supplier(int id, const QString &name)
    {
        Station::exec(QStringLiteral("INSERT INTO FFR (ID_FOUR, NOM) VALUES (%1, '%2')").arg(id).arg(name));
    }
    // A fuel purchase invoice with one fuel line of `hectolitres` (a SQL literal).
    static void purchase(int invoiceId, const QString &number, int supplierId, const QDate &date, const char *time,
                         int fuelId, int tankId, const char *hectolitres, int credit = 0)
    {
        Station::exec(QStringLiteral("INSERT INTO FENT_H (ID_FACT, NOFACT, DFACT, HFACT, ID_FOUR, MP, IS_CARB, AVOIR) "
                                     "VALUES (%1, '%2', %3, '%4', %5, 0, 1, %6)")
                          .arg(invoiceId).arg(number, sqlDate(date), QLatin1String(time)).arg(supplierId).arg(credit ? -1 : 1));
        Station::exec(QStringLiteral("INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, TYPE_ART, ID_CUVE, QTE, P_UNIT, TVA, AVOIR, CTL) "
                                     "VALUES (%1, 1, %2, 0, %3, %4, 3000, 19, %5, '1')")
                          .arg(invoiceId).arg(fuelId).arg(tankId).arg(QLatin1String(hectolitres)).arg(credit));
    }
    // A meter reading of `litres` on a day and time of a shift, by an attendant group.
    static void readingOn(int id, int meterId, const QDate &date, const char *time, int litres, int group = -1)
    {
        Station::exec(QStringLiteral("INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, P_UNIT, DATE_IDX, "
                                     "TIME_IDX, NO_TEAM, ID_GRP_POMPISTE) VALUES (%1, %1, %2, 0, %3, %3, 23.00, %4, '%5', 1, %6)")
                          .arg(id).arg(meterId).arg(litres).arg(sqlDate(date), QLatin1String(time)).arg(group));
    }
    static qint64 stockOf(const char *table, const char *key, int id)
    {
        return Query(Station::db(), QStringLiteral("SELECT QT_ST FROM %1 WHERE %2=%3").arg(QLatin1String(table), QLatin1String(key)).arg(id))
            .open().field(QStringLiteral("QT_ST")).asInteger();
    }
    static Amount exactStockOf(const char *table, const char *key, int id)
    {
        return Query(Station::db(), QStringLiteral("SELECT QT_ST FROM %1 WHERE %2=%3").arg(QLatin1String(table), QLatin1String(key)).arg(id))
            .open().field(QStringLiteral("QT_ST")).asAmount();
    }
};

} // namespace test
