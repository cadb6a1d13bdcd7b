#include "rules/PaymentsRegister.h"

#include "rules/Hectolitres.h"
#include "rules/Lookups.h"
#include "rules/Reading.h"
#include "rules/Stock.h"

#include "kernel/db/Query.h"

#include <initializer_list>
#include <utility>

namespace {

DataSet read(Database &db, const QString &sql, std::initializer_list<std::pair<const char *, QVariant>> params)
{
    Query q(db, sql);
    for (const auto &[name, value] : params)
        q.setValue(QLatin1String(name), value);
    return q.open();
}

} // namespace

PaymentsRegisterSums PaymentsRegisterOf(Database &db, const QDate &day)
{
    PaymentsRegisterSums sums;
    const QVariant d = QVariant(day);
    // Attendants hand in by group; a group reads as its attendants' names.
    DataSet a = read(db, QStringLiteral("SELECT ID_GRP_POMPISTE AS ID_POMPISTE, SUM(MONTANT) AS T_VCR FROM VCR_P "
                                        "WHERE DATE_VCR=:DATE_VCR GROUP BY ID_GRP_POMPISTE"),
                     {{"DATE_VCR", d}});
    Lookups lookups(db);
    for (a.first(); !a.eof(); a.next()) {
        const qint64 group = a.field(QStringLiteral("ID_POMPISTE")).asInteger();
        sums.attendantGroups.append({group, lookups.AttendantGroupLabel(int(group)), a.field(QStringLiteral("T_VCR")).asAmount()});
    }
    DataSet c = read(db, QStringLiteral("SELECT A.ID_CLIENT, NOM,         SUM(MONTANT) AS T_VCR FROM FVCR A "
                                        "LEFT JOIN FCL B ON A.ID_CLIENT=B.ID_CLIENT WHERE DATE_VCR=:DATE_VCR GROUP BY A.ID_CLIENT, NOM"),
                     {{"DATE_VCR", d}});
    for (c.first(); !c.eof(); c.next())
        sums.customers.append({c.field(QStringLiteral("ID_CLIENT")).asInteger(), c.field(QStringLiteral("NOM")).asString().trimmed(),
                               c.field(QStringLiteral("T_VCR")).asAmount()});
    DataSet e = read(db, QStringLiteral("SELECT LIBELLE, MONTANT FROM FDEP WHERE DATE_DEP=:DATE_DEP"), {{"DATE_DEP", d}});
    for (e.first(); !e.eof(); e.next())
        sums.expenses.append({-1, e.field(QStringLiteral("LIBELLE")).asString().trimmed(), e.field(QStringLiteral("MONTANT")).asAmount()});
    return sums;
}

GroupDayPayments GroupDayPaymentsOf(Database &db, qint64 group, const QDate &day)
{
    GroupDayPayments p;
    const QVariant g = QVariant(qlonglong(group));
    const QVariant d = QVariant(day);
    // A group's cash in the order it was handed in, its vouchers by kind at the amount
    // recorded, its deferred payments named after their account.
    DataSet cash = read(db, QStringLiteral("SELECT MONTANT FROM VCR_P WHERE ID_GRP_POMPISTE=:ID_GRP AND TYPE_VCR=0 AND DATE_VCR=:DATE_VCR "
                                           "ORDER BY NUM_VCR, ID_VCR"),
                        {{"ID_GRP", g}, {"DATE_VCR", d}});
    for (cash.first(); !cash.eof(); cash.next())
        p.cash.append(cash.field(QStringLiteral("MONTANT")).asAmount());
    DataSet vouchers = read(db, QStringLiteral("SELECT I.ID_TAC, T.VALEUR AS VAL_TAC, SUM(P.MONTANT) AS MT_TAC FROM VCR_P P "
                                               "LEFT JOIN F_VCR_P_INFOS I ON I.ID_VCR=P.ID_VCR LEFT JOIN T_TAC T ON T.ID_TAC=I.ID_TAC "
                                               "WHERE P.ID_GRP_POMPISTE=:ID_GRP AND P.TYPE_VCR=1 AND P.DATE_VCR=:DATE_VCR "
                                               "GROUP BY I.ID_TAC, T.VALEUR ORDER BY I.ID_TAC, T.VALEUR"),
                            {{"ID_GRP", g}, {"DATE_VCR", d}});
    for (vouchers.first(); !vouchers.eof(); vouchers.next()) {
        const Amount amount = vouchers.field(QStringLiteral("MT_TAC")).asAmount();
        p.vouchers.append({vouchers.field(QStringLiteral("VAL_TAC")).asAmount(), amount});
        p.vouchersTotal += amount;
    }
    p.terms = read(db, QStringLiteral("SELECT P.MONTANT, T.LIBELLE FROM VCR_P P LEFT JOIN F_VCR_P_INFOS I ON I.ID_VCR=P.ID_VCR "
                                      "LEFT JOIN T_TERME T ON T.ID_TERME=I.ID_TERME "
                                      "WHERE P.ID_GRP_POMPISTE=:ID_GRP AND P.TYPE_VCR=2 AND P.DATE_VCR=:DATE_VCR "
                                      "ORDER BY P.NUM_VCR, P.ID_VCR"),
                   {{"ID_GRP", g}, {"DATE_VCR", d}});
    return p;
}

QVector<Amount> CustomerDayCash(Database &db, qint64 customer, const QDate &day)
{
    DataSet cash = read(db, QStringLiteral("SELECT MONTANT FROM FVCR WHERE (ID_CLIENT=:ID_CLIENT) AND       (CHQ=:CHQ) AND       "
                                           "(DATE_VCR=:DATE_VCR)"),
                        {{"ID_CLIENT", QVariant(qlonglong(customer))}, {"CHQ", 0}, {"DATE_VCR", QVariant(day)}});
    QVector<Amount> amounts;
    for (cash.first(); !cash.eof(); cash.next())
        amounts.append(cash.field(QStringLiteral("MONTANT")).asAmount());
    return amounts;
}

GroupHandIn GroupHandInOf(Database &db, qint64 group, const QDate &from, const QDate &to)
{
    DataSet paid = read(db, QStringLiteral("SELECT TYPE_VCR, SUM(MONTANT) AS TOT_VCR FROM VCR_P WHERE (ID_GRP_POMPISTE=:ID_GRP) AND "
                                           "      (DATE_VCR BETWEEN :DATE_D AND :DATE_F) GROUP BY TYPE_VCR"),
                        {{"ID_GRP", QVariant(qlonglong(group))}, {"DATE_D", QVariant(from)}, {"DATE_F", QVariant(to)}});
    GroupHandIn handIn;
    for (paid.first(); !paid.eof(); paid.next()) {
        const Amount amount = paid.field(QStringLiteral("TOT_VCR")).asAmount();
        const qint64 kind = paid.field(QStringLiteral("TYPE_VCR")).asInteger();
        handIn.total += amount;
        if (kind >= 0 && kind < PaymentKinds)
            handIn.byKind[size_t(kind)] = handIn.byKind[size_t(kind)].value_or(Amount()) + amount;
    }
    return handIn;
}

bool PrintsInRecap(const GroupHandIn &handIn)
{
    return handIn.total > Amount();
}

RecapTotals RecapGeneralLine(const QVector<GroupHandIn> &groups)
{
    RecapTotals t;
    for (const GroupHandIn &g : groups) {
        if (!PrintsInRecap(g))
            continue;
        t.total += g.total;
        for (size_t k = 0; k < t.byKind.size(); ++k)
            t.byKind[k] += g.byKind[k].value_or(Amount());
    }
    return t;
}

FuelDayStock FuelDayStockOf(Database &db, qint64 fuelId, const QDate &day, int exerciseYear)
{
    FuelDayStock s;
    Stock stock(db);
    s.opening = stock.FuelStockAt(int(fuelId), day.addDays(-1), exerciseYear);
    Query out(db, QStringLiteral("SELECT SUM(I.QTE) AS TOT_VENTE FROM F_INDEX I JOIN T_CPT M ON M.ID_CPT=I.ID_CPT "
                                 "JOIN T_CUVE T ON T.ID_CUVE=M.ID_CUVE WHERE I.DATE_IDX=:DATE_IDX AND T.ID_CARB=:ID_CARB"));
    out.setParam(QStringLiteral("DATE_IDX"), day);
    out.setParam(QStringLiteral("ID_CARB"), fuelId);
    s.sold = FirstAmount(out).integerPart();
    Query in(db, QStringLiteral("SELECT SUM(B.QTE) AS TOT_APPRO FROM FDET_H B JOIN FENT_H A ON A.ID_FACT=B.ID_FACT "
                                "WHERE B.TYPE_ART=0 AND B.ID_ART=:ID_CARB AND A.DFACT=:DATE_D"));
    in.setParam(QStringLiteral("ID_CARB"), fuelId);
    in.setParam(QStringLiteral("DATE_D"), day);
    s.delivered = LitresOfHectolitres(FirstAmount(in)).integerPart();
    // The stock at the end of the day as the stock card counts it: the day's adjustments
    // included.
    s.closing = stock.FuelStockAt(int(fuelId), day, exerciseYear);
    return s;
}
