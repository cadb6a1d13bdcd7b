// A fixture for the article purchase windows: suppliers, articles, taxes and one fuel with
// its tank, the purchases (articles and fuel), their lines and the supplier payments
// emptied before each test, and helpers that drive the purchase window as a user would.
#pragma once

#include "masterdata/frmListFour.h"
#include "purchases/frmHA.h"
#include "sales/SalesData.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace test {

// The sales fixture's articles and line helpers serve here: the purchase window is the
// sales invoice window on other tables.
class PurchaseData : public SalesData {
protected:
    void SetUp() override
    {
        SalesData::SetUp();
        for (const char *table : {"FENT_H", "FDET_H", "FVFR", "FFR", "FART", "T_TAXES"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
        exec("SET GENERATOR GEN_ID_HA TO 1000");
        db().commit();
        supplier(7, "SOTRADIS", "Blida");
        supplier(8, "sahara", "Adrar");
        supplier(9, "NAFTAL", "Alger");
    }
    static void supplier(int id, const QString &name, const QString &address)
    {
        exec(QStringLiteral("INSERT INTO FFR (ID_FOUR, NOM, ADR, OLDSOLDE) VALUES (%1, '%2', '%3', 0)").arg(id).arg(name, address));
    }
    static void tax(int id, const QString &label)
    {
        exec(QStringLiteral("INSERT INTO T_TAXES (ID_TAXE, LIBELLE, P_UNIT) VALUES (%1, '%2', 0)").arg(id).arg(label));
    }
    // `fuel` 1 for a fuel purchase, 0 for an article purchase.
    static void purchase(int id, const QString &number, const QDate &date, int supplierId = 7, int mode = 2, int fuel = 0,
                         const char *ht = "0")
    {
        exec(QStringLiteral("INSERT INTO FENT_H (ID_FACT, NOFACT, DFACT, HFACT, ID_FOUR, MP, IS_CARB, AVOIR, MTHT, MTTVA, "
                            "MTTMB, MTREMISE, MT_VERSE, USERID) VALUES (%1, '%2', '%3', '10:00:00', %4, %5, %6, 1, %7, 0, 0, "
                            "0, 0, 'MANAGER')")
                 .arg(id).arg(number, sqlDate(date)).arg(supplierId).arg(mode).arg(fuel).arg(QLatin1String(ht)));
    }
    // QTE, P_UNIT and TVA as SQL literals; `type` NULL as "NULL".
    static void line(int purchaseId, int num, int id, const char *qty, const char *price, const char *rate,
                     const char *type = "1", const char *ctl = "1", int tankId = -1)
    {
        exec(QStringLiteral("INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, TYPE_ART, ID_CUVE, QTE, P_UNIT, TVA, AVOIR, CTL, "
                            "REMISE) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, 1, '%9', 0)")
                 .arg(purchaseId).arg(num).arg(id).arg(QLatin1String(type)).arg(tankId)
                 .arg(QLatin1String(qty), QLatin1String(price), QLatin1String(rate), QLatin1String(ctl)));
    }
    // The purchase window as a list opens it on purchase `id` (0 from an empty list).
    static std::unique_ptr<TfrmHA> shownPurchase(qint64 id, int sign = 1)
    {
        auto w = std::make_unique<TfrmHA>();
        w->InvoiceId = id;
        w->InvoiceSign = sign;
        w->show();
        QApplication::processEvents();
        return w;
    }

    // The supplier payments generated for purchase number `number`: label, amount, cheque
    // flag, supplier and date, one text per row.
    static QStringList payments(const QString &number)
    {
        QStringList out;
        DataSet ds = Query(db(), QStringLiteral("SELECT LIBELLE, MONTANT, CHQ, ID_FOUR, DATE_VFR FROM FVFR WHERE ID='H%1' "
                                                "ORDER BY ID_VFR")
                                     .arg(number))
                         .open();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.field("LIBELLE").asString() + QStringLiteral("|") + FormatAmount(ds.field("MONTANT").asAmount()).trimmed()
                       + QStringLiteral("|") + QString::number(ds.field("CHQ").asInteger()) + QStringLiteral("|")
                       + QString::number(ds.field("ID_FOUR").asInteger()) + QStringLiteral("|")
                       + DateToStr(ds.field("DATE_VFR").asDate());
        return out;
    }

};

} // namespace test
