// A supplier's statement and payments list read again (the same period asked again) after
// another station added a payment sorted above the row the user stands on and the
// connection was lost: each stands on the same row again and shows every row once.
#include "sales/StatementData.h"

#include "ui/DataSetModel.h"
#include "purchases/frmListVFR.h"
#include "purchases/frmSitFour.h"
#include "support/OtherStation.h"
#include "support/RowKept.h"
#include "support/TestDatabase.h"

#include <QDateEdit>
#include <QPushButton>

using namespace test;

namespace {

class StatementRowKept : public StatementData {
protected:
    void SetUp() override
    {
        StatementData::SetUp();
        TfrmSitFour::SupplierTotals = {};
    }
    static QString paymentSql(int id, int four, const QDate &date)
    {
        return QStringLiteral("INSERT INTO FVFR (ID_VFR, ID_FOUR, DATE_VFR, TIME_VFR, MONTANT, LIBELLE) "
                              "VALUES (%1, %2, %3, '10:00:00', 100, 'REGLEMENT %1')")
            .arg(id).arg(four).arg(sqlDate(date));
    }
};

TEST_F(StatementRowKept, AfterALostConnectionTheStatementAndThePaymentsStandOnTheirRowAgain)
{
    using Case = RowKeptCase<QString>;
    const Case cases[] = {
        {"a supplier's statement, built again",
         // In time order, nothing before March: invoice 2, payment 2, invoice 3.
         [] {
             supplier(3, "NAFTAL");
             purchase(2, "000020", 3, day(3, 3), "09:00:00", "300", "0");
             exec(paymentSql(2, 3, day(3, 5)));
             purchase(3, "000030", 3, day(3, 8), "09:00:00", "200", "0");
         },
         [] {
             auto w = shownWindow<TfrmSitFour>();
             build(*w, 3, day(3, 1), day(3, 31));
             return std::unique_ptr<QWidget>(std::move(w));
         },
         [](QWidget &w) { return static_cast<TfrmSitFour &>(w).qSit; },
         // Rows told apart by their labels, unique here.
         QStringLiteral("LIBELLE"), QStringLiteral("REGLEMENT 2"),
         // An earlier payment of the period comes first.
         paymentSql(6, 3, day(3, 2)),
         [](QWidget &w) { static_cast<TfrmSitFour &>(w).btnOk->click(); },
         {"REGLEMENT 6", "FACTURE N° 000020", "REGLEMENT 2", "FACTURE N° 000030"}},
        {"a supplier's payments, the period listed again",
         [] {
             supplier(4, "SONELGAZ");
             for (int id : {11, 12, 13})
                 exec(paymentSql(id, 4, day(3, 1 + 4 * (id - 11))));
         },
         [] {
             auto w = shownWindow<TfrmListVFR>([](TfrmListVFR &list) {
                 list.PartnerId = 4;
                 list.edDateD->setDate(day(3, 1));
                 list.edDateF->setDate(day(3, 31));
             });
             return std::unique_ptr<QWidget>(std::move(w));
         },
         [](QWidget &w) { return static_cast<DataSetModel *>(static_cast<TfrmListVFR &>(w).Model); },
         QStringLiteral("ID_VFR"), QStringLiteral("12"),
         // Newest first: a later payment comes above.
         paymentSql(16, 4, day(3, 20)),
         [](QWidget &w) { static_cast<TfrmListVFR &>(w).btnPost->click(); },
         {"16", "13", "12", "11"}},
    };
    OtherStation other;
    for (const Case &c : cases)
        CheckRowKept(c, other.db());
}

} // namespace
