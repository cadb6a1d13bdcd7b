// One busy day of the station, 10/03/2026, entered in the program's own tables, with the
// days around it, for the reports of the day and of the period: two fuels of two families,
// three meters read over three shifts, three attendant groups, their cash, vouchers,
// deferred payment and cheque, a customer's payments, expenses, a bank deposit, voucher
// slips, fuel purchases and a stock adjustment. The figures the reports must print are
// worked out by hand next to the rows they come from.
#pragma once

#include "StationReportData.h"

#include "kernel/Format.h"

#include <utility>

namespace reports_test {

class StationDayData : public StationReportData {
protected:
    // Fuels in display order: SUPER (family ESSENCES, 38.34 before tax, sold at 45.62),
    // then GASOIL (family GASOIL, 24.38, sold at 29.01). Tank 5 holds gasoil, tank 6 super;
    // POMPE 1 and POMPE 2 draw from tank 5, POMPE 3 from tank 6. Groups: 1 ALI - OMAR,
    // 2 KARIM, 3 OMAR - KARIM.
    //
    // Readings (old -> new, litres, group); a new index of 0 is a shift not read:
    //   09/03  POMPE 1  900->950 (50, 1)  950->980 (30, 2)  980->1000 (20, 1)
    //          POMPE 2  19900->20000 (100, 1), shifts 2 and 3 not read
    //          POMPE 3  4800->5000 (200, 2), shifts 2 and 3 not read
    //          gasoil 200 l, super 200 l
    //   10/03  POMPE 1  1000->1300 (300, 1)  1300->1450 (150, 2)  1450->1500 (50, 1)
    //          POMPE 2  20000->20200 (200, 1)  20200->20260 (60, 2), shift 3 not read
    //          POMPE 3  5000->5120 (120, 1)  5120->5200 (80, 2)  5200->5250 (50, 2)
    //          gasoil 760 l (22 047.60), super 250 l (11 405.00): 33 452.60
    //          group 1 sold 550 l gasoil (15 955.50) + 120 l super (5 474.40) = 21 429.90
    //          group 2 sold 210 l gasoil (6 092.10) + 130 l super (5 930.60) = 12 022.70
    //   11/03  POMPE 1  1500->1600 (100, 1)
    //
    // Payments of 10/03:
    //   group 1  cash 10 000.00, 5 000.00, 2 500.50, 1 000.00 (18 500.50); vouchers 2 x BON 500
    //            (1 000.00) and 1 x BON 1000 (1 000.00); deferred 1 200.00 on DEBITS; cheque
    //            700.00: 22 400.50 handed in, 970.60 above its sales
    //   group 2  cash 9 000.00, 2 500.00 (11 500.00); vouchers 1 x BON 500 (500.00):
    //            12 000.00 handed in, 22.70 short of its sales
    //   group 3  cash 200.00, and no sales
    //   cash 30 200.50, other kinds 4 400.00; group 1 also paid 999.00 cash on 09/03.
    // Customers on 10/03: SARL ALPHA 1 500.00 in cash, SPA BETA 250.25 by cheque (1 750.25).
    // Expenses on 10/03: "Eau minérale" 300.00, "Café" 150.50 (450.50).
    // Bank deposit on 10/03: 25 000.00 at BADR by SAID, receipt R-77.
    // Voucher slips: 0000010 of 10/03, not deducted: 3 x BON 500, 1 x BON 1000; 0000005 of
    // 01/03, deducted on 10/03: 4 x BON 500.
    //
    // Fuel purchases from NAFTAL (hectolitres): 000002 of 15/02, 10 gasoil; 000005 of 05/03,
    // 30 gasoil then 25.25 super, 150 000.00 + 28 500.00 + 0.00 stamp; 000010 of 10/03,
    // 20 super then 50.505 gasoil, 190 000.00 + 36 100.00 and no stamp recorded. From
    // STAR: 000012 of 12/03, 5 gasoil. An article purchase from NAFTAL, 000006 of 06/03.
    // Opening stock: gasoil 10 000 l, super 8 000 l. Adjustment on 10/03: 40 l of gasoil lost.
    //
    // Stock of super: end of 09/03 8 000 + 2 525 - 200 = 10 325; 10/03 in 2 000, out 250,
    // end 12 075. Gasoil: end of 09/03 10 000 + 4 000 - 200 = 13 800; 10/03 in 5 050 (50.505
    // hl, cut), out 760, adjusted -40, end 10 000 + 9 050 (90.505 hl, cut) - 960 - 40 = 18 050.
    void SetUp() override
    {
        StationReportData::SetUp();
        CurrentUserName = QStringLiteral("MANAGER");
        clearDay();
        family(1, QStringLiteral("ESSENCES"));
        family(2, QStringLiteral("GASOIL"));
        fuel(1, 10, QStringLiteral("SUPER"), "30.00", "19.00", "38.34", 0, 1, 1);
        fuel(2, 20, QStringLiteral("GASOIL"), "20.00", "19.00", "24.38", 0, 2, 2);
        tank(5, 10, QStringLiteral("CUVE GASOIL"), 2);
        tank(6, 20, QStringLiteral("CUVE SUPER"), 1);
        meter(11, 10, QStringLiteral("POMPE 1"), 5);
        meter(12, 20, QStringLiteral("POMPE 2"), 5);
        meter(13, 30, QStringLiteral("POMPE 3"), 6);
        attendant(1, QStringLiteral("ALI"));
        attendant(2, QStringLiteral("OMAR"));
        attendant(3, QStringLiteral("KARIM"));
        group(1, 1, 2);
        group(2, 3, 0);
        group(3, 2, 3);

        int id = 0;
        const struct {
            int meter, day, team, oldIndex, newIndex, group;
        } readings[] = {
            {11, 9, 1, 900, 950, 1},       {11, 9, 2, 950, 980, 2},       {11, 9, 3, 980, 1000, 1},
            {12, 9, 1, 19900, 20000, 1},   {12, 9, 2, 20000, 0, -1},      {12, 9, 3, 0, 0, -1},
            {13, 9, 1, 4800, 5000, 2},     {13, 9, 2, 5000, 0, -1},       {13, 9, 3, 0, 0, -1},
            {11, 10, 1, 1000, 1300, 1},    {11, 10, 2, 1300, 1450, 2},    {11, 10, 3, 1450, 1500, 1},
            {12, 10, 1, 20000, 20200, 1},  {12, 10, 2, 20200, 20260, 2},  {12, 10, 3, 20260, 0, -1},
            {13, 10, 1, 5000, 5120, 1},    {13, 10, 2, 5120, 5200, 2},    {13, 10, 3, 5200, 5250, 2},
            {11, 11, 1, 1500, 1600, 1},    {11, 11, 2, 1600, 0, -1},      {11, 11, 3, 0, 0, -1},
        };
        for (const auto &r : readings)
            reading(++id, r.meter, day(r.day), r.team, r.oldIndex, r.newIndex, r.meter == 13 ? "45.62" : "29.01", r.group);

        exec(QStringLiteral("INSERT INTO T_TAC (ID_TAC, NO_ORD, LIBELLE, VALEUR) VALUES (1, 1, 'BON 500', 500)"));
        exec(QStringLiteral("INSERT INTO T_TAC (ID_TAC, NO_ORD, LIBELLE, VALEUR) VALUES (2, 2, 'BON 1000', 1000)"));
        groupPayment(1, 1, 1, Cash, day(10), "10000.00");
        groupPayment(2, 1, 2, Cash, day(10), "5000.00");
        groupPayment(3, 1, 3, Cash, day(10), "2500.50");
        groupPayment(4, 1, 4, Cash, day(10), "1000.00");
        groupPayment(5, 1, 5, Vouchers, day(10), "1000.00");
        paymentInfo(5, 1, 2, -1);
        groupPayment(6, 1, 6, Vouchers, day(10), "1000.00");
        paymentInfo(6, 2, 1, -1);
        groupPayment(7, 1, 7, Deferred, day(10), "1200.00");
        paymentInfo(7, -1, 0, 1);  // DEBITS, one of the accounts the program makes
        groupPayment(8, 1, 8, Cheque, day(10), "700.00");
        paymentInfo(8, -1, 0, -1, "1234567", "BNA");
        groupPayment(9, 2, 1, Cash, day(10), "9000.00");
        groupPayment(10, 2, 2, Cash, day(10), "2500.00");
        groupPayment(11, 2, 3, Vouchers, day(10), "500.00");
        paymentInfo(11, 1, 1, -1);
        groupPayment(12, 3, 1, Cash, day(10), "200.00");
        groupPayment(13, 1, 1, Cash, day(9), "999.00");

        for (const char *sql : {
                 "INSERT INTO FCL (ID_CLIENT, NOM) VALUES (1, 'SARL ALPHA')",
                 "INSERT INTO FCL (ID_CLIENT, NOM) VALUES (2, 'SPA BETA')",
                 "INSERT INTO FVCR (ID_VCR, ID_CLIENT, ID_FACT, DATE_VCR, MONTANT, CHQ) VALUES (1, 1, -1, '2026-03-10', 1500, 0)",
                 "INSERT INTO FVCR (ID_VCR, ID_CLIENT, ID_FACT, DATE_VCR, MONTANT, CHQ, NO_CHQ) "
                 "VALUES (2, 2, -1, '2026-03-10', 250.25, 1, '998877')",
                 "INSERT INTO FDEP (ID_DEP, DATE_DEP, MONTANT, LIBELLE) VALUES (1, '2026-03-10', 300, 'Eau minérale')",
                 "INSERT INTO FDEP (ID_DEP, DATE_DEP, MONTANT, LIBELLE) VALUES (2, '2026-03-10', 150.50, 'Café')",
                 "INSERT INTO T_BNQ (ID_BNQ, LIBELLE) VALUES (2, 'BADR')",
                 "INSERT INTO FDEPOT_BNQ (ID_DEPOT, ID_BNQ, DATE_DEPOT, DEPOSITAIRE, NO_RECU, MONTANT) "
                 "VALUES (1, 2, '2026-03-10', 'SAID', 'R-77', 25000)",
                 "INSERT INTO FENT_B (ID_FACT, NOFACT, DFACT, ID_FOUR, STATUT) VALUES (1, '0000010', '2026-03-10', 1, 1)",
                 "INSERT INTO FDET_B (ID_FACT, ID_TAC, QTE, P_UNIT, CTL) VALUES (1, 1, 3, 500, '1')",
                 "INSERT INTO FDET_B (ID_FACT, ID_TAC, QTE, P_UNIT, CTL) VALUES (1, 2, 1, 1000, '1')",
                 "INSERT INTO FENT_B (ID_FACT, NOFACT, DFACT, ID_FOUR, STATUT, DATE_DED) VALUES (2, '0000005', '2026-03-01', 1, 0, '2026-03-10')",
                 "INSERT INTO FDET_B (ID_FACT, ID_TAC, QTE, P_UNIT, CTL) VALUES (2, 1, 4, 500, '1')",
                 "INSERT INTO FFR (ID_FOUR, NOM) VALUES (1, 'NAFTAL')",
                 "INSERT INTO FFR (ID_FOUR, NOM) VALUES (2, 'STAR')",
                 "INSERT INTO T_STK_INIT (ID_ART, TYPE_ART, QTE, ID_CUVE) VALUES (2, 0, 10000, 5)",
                 "INSERT INTO T_STK_INIT (ID_ART, TYPE_ART, QTE, ID_CUVE) VALUES (1, 0, 8000, 6)",
                 "INSERT INTO MVT_STK_CARB (ID_MVT, ID_CUVE, DATE_MVT, SENS, QTE, P_UNIT, LIBELLE) "
                 "VALUES (1, 5, '2026-03-10', -1, -40, 24.38, 'Evaporation')",
             })
            exec(QString::fromUtf8(sql));
        purchase(100, "000002", "2026-02-15", 1, "25000, 4750, 0", {{2, "10"}});
        purchase(101, "000005", "2026-03-05", 1, "150000, 28500, 0", {{2, "30"}, {1, "25.25"}}, "'CHQ 55', 'Livraison mars'");
        purchase(102, "000010", "2026-03-10", 1, "190000, 36100, NULL", {{1, "20"}, {2, "50.505"}}, "'CHQ 56', NULL");
        purchase(103, "000012", "2026-03-12", 2, "9999, 0, 0", {{2, "5"}});
        exec(QStringLiteral("INSERT INTO FENT_H (ID_FACT, NOFACT, DFACT, ID_FOUR, MP, AVOIR, IS_CARB, MTHT, MTTVA, MTTMB) "
                            "VALUES (104, '000006', '2026-03-06', 1, 0, 0, 0, 300, 57, 0)"));
        exec(QStringLiteral("INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, TYPE_ART, AVOIR, QTE, P_UNIT, CTL) "
                            "VALUES (104, 1, 7, 1, 0, 3, 100, '1')"));
    }
    void TearDown() override
    {
        dm->Rollback();
        clearDay();
        CurrentUserName = QStringLiteral("MANAGER");
        StationReportData::TearDown();
    }

    // A file in the test's folder.
    QString file(const QString &name) const { return folder.path() + QLatin1Char('/') + name; }

    // Previews a report the database or the program refuses: no preview opens, and the
    // user sees (and confirms) one message in the error box, returned.
    static QString refusedPreview(rpt::Report &report)
    {
        bool previewed = false;
        report.OnPreview = [&](rpt::Report &, std::shared_ptr<rpt::PreparedReport>) { previewed = true; };
        Modal::clearHistory();
        Modal::answer(test::pressButton(QStringLiteral("OK")));
        report.Preview();
        EXPECT_FALSE(previewed);
        const QStringList shown = test::shownMessages();
        EXPECT_EQ(shown.size(), 1);
        if (!Modal::history().isEmpty()) {
            EXPECT_EQ(Modal::history().last().caption, QStringLiteral("Erreur"));
        }
        return shown.value(0);
    }

    enum Kind { Cash = 0, Vouchers = 1, Deferred = 2, Cheque = 3 };
    // A payment of a group, numbered within the group as the index window numbers them.
    static void groupPayment(int id, int groupId, int number, Kind kind, const QDate &date, const char *amount)
    {
        exec(QStringLiteral("INSERT INTO VCR_P (ID_VCR, NUM_VCR, TYPE_VCR, DATE_VCR, MONTANT, ID_GRP_POMPISTE) "
                            "VALUES (%1, %2, %3, %4, %5, %6)")
                 .arg(id).arg(number).arg(int(kind)).arg(sqlDate(date), QLatin1String(amount)).arg(groupId));
    }
    // The details the index window writes with a voucher, deferred or cheque payment: the
    // voucher kind and count, the deferred account, the cheque's number and bank (-1, 0 or
    // empty when they do not apply).
    static void paymentInfo(int paymentId, int voucher, int count, int account, const char *cheque = "", const char *bank = "")
    {
        exec(QStringLiteral("INSERT INTO F_VCR_P_INFOS (ID_VCR, ID_TAC, NBRE, ID_TERME, NO_CHQ, BNQ) VALUES (%1, %2, %3, %4, '%5', '%6')")
                 .arg(paymentId).arg(voucher).arg(count).arg(account).arg(QLatin1String(cheque), QLatin1String(bank)));
    }
    // A fuel purchase invoice and its lines (fuel, hectolitres); `totals` MTHT, MTTVA, MTTMB
    // and `chequeAndNotes` CHQ, NB as SQL literals.
    static void purchase(int id, const char *number, const char *date, int supplier, const char *totals,
                         std::initializer_list<std::pair<int, const char *>> lines, const char *chequeAndNotes = "NULL, NULL")
    {
        exec(QStringLiteral("INSERT INTO FENT_H (ID_FACT, NOFACT, DFACT, ID_FOUR, MP, AVOIR, IS_CARB, MTHT, MTTVA, MTTMB, CHQ, NB) "
                            "VALUES (%1, '%2', '%3', %4, 0, 0, 1, %5, %6)")
                 .arg(id).arg(QLatin1String(number), QLatin1String(date)).arg(supplier)
                 .arg(QLatin1String(totals), QLatin1String(chequeAndNotes)));
        int num = 0;
        for (const auto &[fuelId, hectolitres] : lines)
            exec(QStringLiteral("INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, TYPE_ART, ID_CUVE, AVOIR, QTE, P_UNIT, CTL) "
                                "VALUES (%1, %2, %3, 0, %4, 0, %5, 3000, '1')")
                     .arg(id).arg(++num).arg(fuelId).arg(fuelId == 2 ? 5 : 6).arg(QLatin1String(hectolitres)));
    }
    // The tables of the day besides those of the station, emptied before and after.
    static void clearDay()
    {
        for (const char *table : {"F_VCR_P_INFOS", "T_TAC", "FVCR", "FCL", "FDEP", "FDEPOT_BNQ", "T_BNQ", "FENT_B", "FDET_B",
                                  "FENT_H", "FDET_H", "FFR", "MVT_STK_CARB", "T_STK_INIT", "VCR_P", "F_INDEX"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
    }
};

// What a report printed in each element, in the order printed; an element the report left
// out prints nothing ({}).
using Printed = std::initializer_list<std::pair<const char *, QStringList>>;
inline void expectPrinted(const rpt::PreparedReport &p, Printed expected)
{
    for (const auto &[element, texts] : expected)
        EXPECT_EQ(p.texts(QLatin1String(element)), texts) << element;
}

// Rows whose order the reports leave open, compared sorted.
inline QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

} // namespace reports_test
