// A fixture for the fuel purchase windows: the fuel station rows of the master data plus
// suppliers and taxes, the purchase invoices, their lines and the supplier payments
// emptied before each test, and helpers that drive the invoice window as a user would.
#pragma once

#include "controls/NimraNumEdit.h"
#include "kernel/Clock.h"
#include "kernel/Format.h"
#include "forms/LookupCombo.h"
#include "ui/DataSetModel.h"
#include "masterdata/FuelStationData.h"
#include "masterdata/frmListFour.h"
#include "station/frmAddArt_Quick.h"
#include "purchases/frmHA_Carb.h"
#include "station/frmQte_Carb.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace test {

class FuelPurchaseData : public FuelStationData {
protected:
    void SetUp() override
    {
        FuelStationData::SetUp();
        savedYear = ExerciseYear;
        ExerciseYear = Today().year();
        for (const char *table : {"FENT_H", "FDET_H", "FVFR", "FFR", "T_TAXES"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
    }
    void TearDown() override
    {
        ExerciseYear = savedYear;
        StampFormula.clear();
        FuelStationData::TearDown();
    }

    static QDate day(int month, int d) { return QDate(Today().year(), month, d); }
    static QString sqlDate(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

    static void supplier(int id, const QString &name, const QString &address = QStringLiteral("Alger"))
    {
        exec(QStringLiteral("INSERT INTO FFR (ID_FOUR, NOM, ADR, OLDSOLDE) VALUES (%1, '%2', '%3', 0)")
                 .arg(id).arg(name, address));
    }
    static void tax(int id, const QString &label)
    {
        exec(QStringLiteral("INSERT INTO T_TAXES (ID_TAXE, LIBELLE, P_UNIT) VALUES (%1, '%2', 0)").arg(id).arg(label));
    }
    static void invoice(int id, const QString &number, const QDate &date, int supplierId = 7, int mode = 2, int sign = 1,
                        int fuel = 1)
    {
        exec(QStringLiteral("INSERT INTO FENT_H (ID_FACT, NOFACT, DFACT, HFACT, ID_FOUR, MP, IS_CARB, AVOIR, MTHT, MTTVA, "
                            "MTTMB, MTREMISE, MT_VERSE, USERID) VALUES (%1, '%2', '%3', '10:00:00', %4, %5, %6, %7, 0, 0, 0, "
                            "0, 0, 'MANAGER')")
                 .arg(id).arg(number, sqlDate(date)).arg(supplierId).arg(mode).arg(fuel).arg(sign));
    }
    // QTE, P_UNIT and TVA as SQL literals.
    static void line(int invoiceId, int num, int article, const char *qty, const char *price, const char *rate,
                     int tankId = 5, int type = 0, const char *ctl = "1")
    {
        exec(QStringLiteral("INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, TYPE_ART, ID_CUVE, QTE, P_UNIT, TVA, AVOIR, CTL, "
                            "REMISE) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, 1, '%9', 0)")
                 .arg(invoiceId).arg(num).arg(article).arg(type).arg(tankId)
                 .arg(QLatin1String(qty), QLatin1String(price), QLatin1String(rate), QLatin1String(ctl)));
    }
    static qint64 integer(const QString &sql)
    {
        const DataSet ds = Query(db(), sql).open();
        return ds.isEmpty() ? -1 : ds.field(0).asInteger();
    }
    static Amount amount(const QString &sql) { return Query(db(), sql).open().field(0).asAmount(); }
    static qint64 tankStock(int tankId) { return integer(QStringLiteral("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=%1").arg(tankId)); }
    static qint64 fuelStock(int fuelId) { return integer(QStringLiteral("SELECT QT_ST FROM T_CARB WHERE ID_CARB=%1").arg(fuelId)); }

    // The invoice window shown on the whole year, on invoice `id` (-1: the last one).
    static std::unique_ptr<TfrmHA_Carb> shownInvoice(qint64 id = -1, int sign = 1)
    {
        auto w = std::make_unique<TfrmHA_Carb>();
        w->InvoiceId = id;
        w->InvoiceSign = sign;
        w->PeriodStart = day(1, 1);
        w->PeriodEnd = day(12, 31);
        w->show();
        QApplication::processEvents();
        return w;
    }

    // Fills the line dialog: quantity (hectolitres, "" keeps the proposal), tank (0 none),
    // then OK.
    static void fillFuelLine(TfrmQte_Carb &q, const QString &qty, int tankId)
    {
        if (!qty.isEmpty())
            q.edQte->setAsCurrency(Amount::fromText(qty));
        if (tankId > 0) {
            q.cmbCuve->setKeyValue(tankId);
            q.cmbCuveCloseUp();
        }
        q.btnOk->click();
    }

    // Adds fuel lines through the window's "insert" button: each entry chooses a fuel in
    // the list and fills its line dialog; `again` answers the question about a fuel
    // already on the invoice.
    struct FuelEntry {
        int fuelId;
        QString qty;
        int tankId;
        bool again = false;
    };
    static void addFuelLines(TfrmHA_Carb &w, const QList<FuelEntry> &entries)
    {
        Modal::answer(onWindow<TfrmAddArt_Quick>([entries](TfrmAddArt_Quick &list) {
            for (const FuelEntry &e : entries) {
                ASSERT_TRUE(list.qCarb->dataSet().locate(QStringLiteral("ID_CARB"), e.fuelId));
                if (e.again)
                    Modal::answer(pressButton(QStringLiteral("&Oui")));
                Modal::answer(onWindow<TfrmQte_Carb>([e](TfrmQte_Carb &q) { fillFuelLine(q, e.qty, e.tankId); }));
                list.grdCarbDblClick();
            }
        }));
        w.btnAddLine->click();
    }

    // Saves the window's header, answering Yes to the save question.
    static void save(TfrmHA_Carb &w)
    {
        Modal::answer(pressButton(QStringLiteral("&Oui")));
        w.btnSave->click();
    }

    static QStringList lineNumbers(int invoiceId)
    {
        return column(QStringLiteral("SELECT NUM || ':' || QTE AS L FROM FDET_H WHERE ID_FACT=%1 ORDER BY NUM").arg(invoiceId),
                      QStringLiteral("L"));
    }

    int savedYear = 0;
};

} // namespace test
