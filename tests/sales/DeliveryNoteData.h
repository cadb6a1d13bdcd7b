// The sales fixture with the delivery note tables emptied, and helpers that write notes,
// their article and fuel lines, as the delivery note window and the station write them.
#pragma once

#include "SalesData.h"

namespace test {

class DeliveryNoteData : public SalesData {
protected:
    void SetUp() override
    {
        SalesData::SetUp();
        for (const char *table : {"FDET_L", "FENT_L"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
        exec("SET GENERATOR GEN_ID_FENT_L TO 1000");
        fuel(1, 1, "GASOIL", "10.00", "19.00");
        fuel(2, 2, "ESSENCE", "10.00", "19.00");
    }

    // MTHT and MTTVA as SQL literals; origin 1 for a note of the station.
    static void note(int id, const QString &number, const QDate &date, int clientId = 3, const char *ht = "0",
                     const char *tva = "0", int origin = 0, int toImport = 0)
    {
        exec(QStringLiteral("INSERT INTO FENT_L (ID_FACT, NOFACT, DFACT, ID_CLIENT, MTHT, MTTVA, NB, ORIGINE, TO_IMPORT, USERID) "
                            "VALUES (%1, '%2', '%3', %4, %5, %6, '', %7, %8, 'MANAGER')")
                 .arg(id).arg(number, sqlDate(date)).arg(clientId)
                 .arg(QLatin1String(ht), QLatin1String(tva)).arg(origin).arg(toImport));
    }
    static void noteLine(int noteId, int num, int article, const char *qty, const char *price, const char *rate)
    {
        exec(QStringLiteral("INSERT INTO FDET_L (ID_FACT, NUM, ID_ART, TYPE_ART, QTE, P_UNIT, TVA, CTL) "
                            "VALUES (%1, %2, %3, 1, %4, %5, %6, '1')")
                 .arg(noteId).arg(num).arg(article).arg(QLatin1String(qty), QLatin1String(price), QLatin1String(rate)));
    }
    // A fuel line as the station's daily notes write it: quantity 1, the amount as price.
    static void fuelLine(int noteId, int num, int fuelId, const char *amount, const char *rate = "19")
    {
        exec(QStringLiteral("INSERT INTO FDET_L (ID_FACT, NUM, ID_ART, TYPE_ART, QTE, P_UNIT, TVA, CTL) "
                            "VALUES (%1, %2, %3, 0, 1, %4, %5, '1')")
                 .arg(noteId).arg(num).arg(fuelId).arg(QLatin1String(amount), QLatin1String(rate)));
    }
    static QStringList noteLines(int noteId)
    {
        return column(QStringLiteral("SELECT NUM || ':' || ID_ART AS L FROM FDET_L WHERE ID_FACT=%1 ORDER BY NUM").arg(noteId),
                      QStringLiteral("L"));
    }
};

} // namespace test
