// A fixture for the article stock windows: articles, their adjustments and the stock
// tables emptied before each test, rows put in by hand.
#pragma once

#include "masterdata/FuelStationData.h"
#include "support/TestSupport.h"
#include "kernel/Clock.h"

#include <QDate>

namespace test {

class ArticleStockData : public FuelStationData {
protected:
    void SetUp() override
    {
        dm = sharedDataModule();
        for (const char *table : {"MVT_STK", "MVT_STK_CARB", "FART", "T_STK_INIT", "FDET", "FENT", "FDET_H", "FENT_H",
                                  "T_INVENT", "T_SECUR"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
        FuelStationData::SetUp();
        kept = dm->qSecur;
        ExerciseYear = Today().year();
        DecimalsCount = 2;
        CurrentUserName = QStringLiteral("MANAGER");
    }
    static QDate day(int month, int dayOfMonth) { return QDate(ExerciseYear, month, dayOfMonth); }
    static QString sqlDate(const QDate &d) { return QLatin1Char('\'') + d.toString(Qt::ISODate) + QLatin1Char('\''); }
    // An article with its purchase price and stock (SQL literals).
    static void article(int id, const QString &desig, const char *purchase = "0", const char *stock = "0")
    {
        exec(QStringLiteral("INSERT INTO FART (ID_ART, DESIG, P_HA, P_VENTE, TVA, QT_ST, ID_FAM) "
                            "VALUES (%1, '%2', %3, 0, 19, %4, 1)")
                 .arg(id).arg(QString(desig).replace(u'\'', QStringLiteral("''")), QLatin1String(purchase),
                      QLatin1String(stock)));
    }
    // An article adjustment put in by hand (quantity a SQL literal).
    static void adjustment(int id, int articleId, const QDate &date, const char *qty, const QString &motive = "REGUL",
                           const char *price = "0")
    {
        exec(QString("INSERT INTO MVT_STK (ID_MVT, ID_ART, DATE_MVT, SENS, P_UNIT, QTE, LIBELLE, USERID, DATEM) "
                            "VALUES (%1, %2, %3, %4, %5, %6, '%7', 'SYSDBA', " + sqlToday() + ")")
                 .arg(id).arg(articleId).arg(sqlDate(date)).arg(QLatin1String(qty).startsWith('-') ? -1 : 1)
                 .arg(QLatin1String(price), QLatin1String(qty), motive));
    }
    // The stored adjustments: article, date, sense, quantity, price, motive, user.
    static QStringList adjustments()
    {
        return column("SELECT ID_ART || ' ' || DATE_MVT || ' ' || SENS || ' ' || QTE || ' ' || P_UNIT || ' ' || "
                      "TRIM(LIBELLE) || ' ' || TRIM(USERID) || ' ' || COALESCE(TYPE_ART, -9) || ' ' || "
                      "COALESCE(ID_CUVE, -9) AS R FROM MVT_STK ORDER BY ID_MVT",
                      "R");
    }
    static QString stockOfArticle(int id)
    {
        return column(QStringLiteral("SELECT QT_ST FROM FART WHERE ID_ART=%1").arg(id), "QT_ST").value(0);
    }
    static QString iso(const QDate &d) { return d.toString(Qt::ISODate); }
    // Withdraws the current user's write right on a menu item until the test ends.
    static void denyWrite(const char *item)
    {
        exec(QStringLiteral("INSERT INTO T_SECUR (ID_USER, OBJECT_NAME, TYPE_ACCES, TV_LEVEL, NB_CHILD, OBJECT_TYPE) "
                            "VALUES (%1, '%2', 1, 0, 0, 0)").arg(CurrentUserId).arg(QString::fromLatin1(item)));
        dm->qSecur = Query(db(), QStringLiteral("SELECT * FROM T_SECUR")).open();
    }
    void TearDown() override
    {
        dm->qSecur = kept;
        FuelStationData::TearDown();
    }
    DataSet kept;
};

} // namespace test
