// The station's lists and the fuel stock card read again (the list's button, a search
// cancelled, the card built again) after another station added a row sorted above the one
// the user stands on and the connection was lost: each stands on the same row again and
// shows every row once.
#include "IndexFixture.h"

#include "patterns/StockPeriod.h"
#include "station/IndexReadingsPage.h"
#include "station/frmInventDet_Carb.h"
#include "station/frmListDep.h"
#include "station/frmListIndex.h"
#include "station/frmListMvtStk_Carb.h"
#include "station/frmListVCR_P.h"
#include "support/OtherStation.h"
#include "support/RowKept.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QLineEdit>

using namespace test;

namespace {

class StationRowKept : public IndexFixture {
protected:
    void SetUp() override
    {
        IndexFixture::SetUp();
        for (const char *table : {"MVT_STK_CARB", "FDET_H", "FENT_H", "T_INVENT", "FDEP"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
    }
    static QString adjustment(int id, int tank, const QDate &date, const char *litres)
    {
        return QStringLiteral("INSERT INTO MVT_STK_CARB (ID_MVT, ID_CUVE, DATE_MVT, SENS, P_UNIT, QTE, LIBELLE, USERID, DATEM) "
                              "VALUES (%1, %2, '%3', 1, 0, %4, 'REGUL', 'SYSDBA', '%3')")
            .arg(id).arg(tank).arg(date.toString(Qt::ISODate), QLatin1String(litres));
    }
    static QString expense(int id, const QDate &date)
    {
        return QStringLiteral("INSERT INTO FDEP (ID_DEP, ID_FAM, DATE_DEP, LIBELLE, MONTANT) VALUES (%1, -1, '%2', 'ACHAT', 100)")
            .arg(id).arg(date.toString(Qt::ISODate));
    }
    static QString readingSql(int id, int meter, const QDate &date)
    {
        return QStringLiteral("INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, DATE_IDX, NO_TEAM, OLD_INDEX, NEW_INDEX, QTE, "
                              "ID_GRP_POMPISTE, P_UNIT) VALUES (%1, %1, %2, '%3', 1, 0, 10, 10, 1, 22)")
            .arg(id).arg(meter).arg(date.toString(Qt::ISODate));
    }
    static QString paymentSql(int id, const QDate &date)
    {
        return QStringLiteral("INSERT INTO VCR_P (ID_VCR, NUM_VCR, DATE_VCR, ID_GRP_POMPISTE, TYPE_VCR, MONTANT) "
                              "VALUES (%1, %1, '%2', 1, 0, 100)")
            .arg(id).arg(date.toString(Qt::ISODate));
    }
    static void script(const QStringList &statements)
    {
        for (const QString &s : statements)
            exec(s);
        db().commit();
    }
};

// Each grid: its rows written, the window opened, the row the user stands on (never the
// first), what another station writes meanwhile, the user's action that reads the rows
// again, and the rows then shown, by `key`.
TEST_F(StationRowKept, AfterALostConnectionEachListStandsOnItsRowAgainAndShowsEveryRowOnce)
{
    const QDate d = today;
    using Case = RowKeptCase<QString>;
    const Case cases[] = {
        {"the meter readings, the period listed again",
         // By meter order, then newest day first: 2, 1 of meter 11, then 3 of meter 12.
         [&] { script({readingSql(1, 11, d.addDays(-3)), readingSql(2, 11, d.addDays(-2)), readingSql(3, 12, d.addDays(-3))}); },
         [&] { return std::unique_ptr<QWidget>(showPeriodList<TfrmListIndex>(d.addDays(-5), d)); },
         [](QWidget &w) { return static_cast<DataSetModel *>(static_cast<TfrmListIndex &>(w).Model); },
         QStringLiteral("ID_INDEX"), QStringLiteral("1"),
         // A newer reading of meter 11 comes first; meter 12's goes.
         {readingSql(4, 11, d.addDays(-1)), QStringLiteral("DELETE FROM F_INDEX WHERE ID_INDEX=3")},
         [](QWidget &w) { static_cast<TfrmListIndex &>(w).btnPost->click(); },
         {"4", "2", "1"}},
        {"the attendants' payments, the period listed again",
         [&] { script({paymentSql(1, d.addDays(-3)), paymentSql(2, d.addDays(-2)), paymentSql(3, d.addDays(-1))}); },
         [&] { return std::unique_ptr<QWidget>(showPeriodList<TfrmListVCR_P>(d.addDays(-5), d)); },
         [](QWidget &w) { return static_cast<DataSetModel *>(static_cast<TfrmListVCR_P &>(w).Model); },
         QStringLiteral("ID_VCR"), QStringLiteral("2"),
         // Newest first: today's payment comes above.
         {paymentSql(4, d)},
         [](QWidget &w) { static_cast<TfrmListVCR_P &>(w).btnOk->click(); },
         {"4", "3", "2", "1"}},
        {"the expenses, the period listed again",
         [&] { script({expense(1, d.addDays(-3)), expense(2, d.addDays(-2)), expense(3, d.addDays(-1))}); },
         [&] { return std::unique_ptr<QWidget>(showPeriodList<TfrmListDep>(d.addDays(-5), d)); },
         [](QWidget &w) { return static_cast<DataSetModel *>(static_cast<TfrmListDep &>(w).Model); },
         QStringLiteral("ID_DEP"), QStringLiteral("2"),
         {expense(4, d), QStringLiteral("DELETE FROM FDEP WHERE ID_DEP=1")},
         [](QWidget &w) { static_cast<TfrmListDep &>(w).btnOk->click(); },
         {"4", "3", "2"}},
        {"the fuel adjustments, a search cancelled",
         [&] { script({adjustment(1, 1, d.addDays(-3), "10"), adjustment(2, 2, d.addDays(-2), "10"), adjustment(3, 1, d.addDays(-1), "10")}); },
         [] {
             auto w = std::make_unique<TfrmListMvtStk_Carb>();
             w->show();
             QApplication::processEvents();
             return std::unique_ptr<QWidget>(std::move(w));
         },
         [](QWidget &w) { return static_cast<DataSetModel *>(static_cast<TfrmListMvtStk_Carb &>(w).Model); },
         QStringLiteral("ID_MVT"), QStringLiteral("2"),
         {adjustment(4, 2, d, "10")},
         [](QWidget &w) {
             auto &list = static_cast<TfrmListMvtStk_Carb &>(w);
             list.pnlSearch->show();
             list.edSearch->setText(QStringLiteral("CUVE"));
             list.CancelFilter();
         },
         {"4", "3", "2", "1"}},
        {"the gasoil stock card, built again",
         // In time order: the adjustment, then the two readings of meter 11 (tank 1).
         [&] { script({adjustment(21, 1, d.addDays(-16), "10"), readingSql(11, 11, d.addDays(-14)), readingSql(12, 11, d.addDays(-12))}); },
         [&] {
             auto w = std::make_unique<TfrmInventDet_Carb>();
             w->show();
             QApplication::processEvents();
             w->cmbCarb->setKeyValue(1);
             w->DateDeb->setDate(d.addDays(-20));
             w->DateFin->setDate(d.addDays(-10));
             w->btnOk->click();
             return std::unique_ptr<QWidget>(std::move(w));
         },
         [](QWidget &w) { return static_cast<TfrmInventDet_Carb &>(w).qInvent; },
         // Rows told apart by their pieces, unique here.
         QStringLiteral("NO_PIECE"), QStringLiteral("V11"),
         // An earlier adjustment comes above; one of super is no row of this card.
         {adjustment(22, 1, d.addDays(-17), "5"), adjustment(23, 2, d.addDays(-17), "5")},
         [](QWidget &w) { static_cast<TfrmInventDet_Carb &>(w).btnOk->click(); },
         {"S22", "S21", "V11", "V12"}},
        {"the meters of the readings page, read again",
         [] {},
         [] { return std::unique_ptr<QWidget>(showIndex()); },
         [](QWidget &w) { return static_cast<TfrmIndex &>(w).pgIndex->qCptModel; },
         QStringLiteral("ID_CPT"), QStringLiteral("12"),
         // Listed by display order: the new meter comes first.
         {QStringLiteral("INSERT INTO T_CPT (ID_CPT, ID_CUVE, NO_ORD, LIBELLE) VALUES (13, 1, 5, 'POMPE 0')")},
         [](QWidget &w) { static_cast<TfrmIndex &>(w).pgIndex->OpenMeters(); },
         {"13", "11", "12"}},
    };
    OtherStation other;
    for (const Case &c : cases)
        CheckRowKept(c, other.db());
}

} // namespace
