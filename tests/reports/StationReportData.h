// The station of the station-report tests on the shared database: fuel types, fuels, tanks
// and meters, attendants and their groups, meter readings and attendant payments put in
// by hand; emptied before each test.
#pragma once

#include "masterdata/FuelStationData.h"

#include "reports/ReportsTestSupport.h"

namespace reports_test {

class StationReportData : public test::FuelStationData {
protected:
    void SetUp() override
    {
        test::FuelStationData::SetUp();
        for (const char *table : {"VCR_P", "T_POMPISTE", "T_GRP_POMPISTE", "F_CONS_CARB", "F_CONS_CARB_CUVE"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
        ExerciseYear = 2026;
        DecimalsCount = 2;
        CompanyHeader.STATUT = QStringLiteral("STATION NAFTAL EL BAHIA");
    }

    static QDate day(int d) { return QDate(2026, 3, d); }
    static QString sqlDate(const QDate &d) { return QLatin1Char('\'') + d.toString(Qt::ISODate) + QLatin1Char('\''); }

    // A reading of a meter for a shift; `price` a SQL literal.
    static void reading(int id, int meterId, const QDate &date, int team, int oldIndex, int newIndex, const char *price,
                        int group = -1)
    {
        const int litres = newIndex > oldIndex ? newIndex - oldIndex : 0;
        exec(QStringLiteral("INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, P_UNIT, DATE_IDX, "
                            "NO_TEAM, ID_GRP_POMPISTE) VALUES (%1, %1, %2, %3, %4, %5, %6, %7, %8, %9)")
                 .arg(id).arg(meterId).arg(oldIndex).arg(newIndex).arg(litres).arg(QLatin1String(price))
                 .arg(sqlDate(date)).arg(team).arg(group));
    }
    static void attendant(int id, const QString &name)
    {
        exec(QStringLiteral("INSERT INTO T_POMPISTE (ID_POMPISTE, NOM, INFOS) VALUES (%1, '%2', '')").arg(id).arg(name));
    }
    // second <= 0: a group of one attendant.
    static void group(int id, int first, int second)
    {
        exec(QStringLiteral("INSERT INTO T_GRP_POMPISTE (ID_GRP, NO_GRP, ID_POMPISTE_1, ID_POMPISTE_2) VALUES (%1, %1, %2, %3)")
                 .arg(id).arg(first).arg(second));
    }
    // A payment of a group: kind 0 cash, 1 vouchers, 2 deferred, 3 cheque, 4 card terminal.
    static void payment(int id, int groupId, int kind, const QDate &date, const char *amount)
    {
        exec(QStringLiteral("INSERT INTO VCR_P (ID_VCR, NUM_VCR, TYPE_VCR, DATE_VCR, MONTANT, ID_GRP_POMPISTE) "
                            "VALUES (%1, 1, %2, %3, %4, %5)")
                 .arg(id).arg(kind).arg(sqlDate(date), QLatin1String(amount)).arg(groupId));
    }

    // Fuel types GASOIL (shown first) and ESSENCE; fuels GASOIL, SUPER and SANS PLOMB (the
    // last before SUPER); tanks 5 (gasoil), 6 (super), 8 (sans plomb); meters 11 and 12 on
    // tank 5, 13 on tank 6, 14 on tank 8. Attendants ALI, OMAR, KARIM in groups 1 (ALI -
    // OMAR), 2 (KARIM alone), 3 (OMAR - KARIM).
    static void station()
    {
        fuelType(1, 20, "ESSENCE");
        fuelType(2, 10, "GASOIL");
        fuel(1, 10, "SUPER", "10.00", "19.00", "45.62", 0, 1, 1);
        fuel(2, 20, "GASOIL", "10.00", "19.00", "29.01", 0, 1, 2);
        fuel(3, 5, "SANS PLOMB", "10.00", "19.00", "45.62", 0, 1, 1);
        tank(5, 10, "CUVE GASOIL", 2);
        tank(6, 20, "CUVE SUPER", 1);
        tank(8, 30, "CUVE SANS PLOMB", 3);
        meter(11, 10, "POMPE 1", 5);
        meter(12, 20, "POMPE 2", 5);
        meter(13, 30, "POMPE 3", 6);
        meter(14, 40, "POMPE 4", 8);
        attendant(1, "ALI");
        attendant(2, "OMAR");
        attendant(3, "KARIM");
        group(1, 1, 2);
        group(2, 3, 0);
        group(3, 2, 3);
    }
};

} // namespace reports_test
