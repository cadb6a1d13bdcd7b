#include "rules/MoneyCounts.h"

#include "kernel/DataModule.h"
#include "kernel/db/DataSet.h"
#include "kernel/db/Query.h"

QHash<qint64, qint64> MoneyCounts(Database &db, int group, const QDate &day)
{
    Query q(db, QStringLiteral("SELECT * FROM F_MONEY WHERE (ID_GRP=:ID_GRP) AND       (DATE_MONEY=:DATE_MONEY)"));
    q.setParam(QStringLiteral("ID_GRP"), group);
    q.setParam(QStringLiteral("DATE_MONEY"), day);
    DataSet rows = q.open();
    QHash<qint64, qint64> counts;
    for (rows.first(); !rows.eof(); rows.next()) {
        const qint64 money = rows.field(QStringLiteral("ID_MONEY")).asInteger();
        if (!counts.contains(money))
            counts.insert(money, rows.field(QStringLiteral("NB_MONEY")).asInteger());
    }
    return counts;
}

bool SaveMoneyCounts(int group, const QDate &day, const QList<QPair<qint64, qint64>> &counts)
{
    return DM->WriteAndCommit([&] {
        Query del(DM->db(), QStringLiteral("DELETE FROM F_MONEY  WHERE (ID_GRP=:ID_GRP) AND       (DATE_MONEY=:DATE_MONEY)"));
        del.setParam(QStringLiteral("ID_GRP"), group);
        del.setParam(QStringLiteral("DATE_MONEY"), day);
        del.exec();
        for (const auto &c : counts) {
            Query ins(DM->db(), QStringLiteral("INSERT INTO F_MONEY        (ID_GRP, DATE_MONEY, ID_MONEY, NB_MONEY) "
                                               "VALUES(:ID_GRP, :DATE_MONEY, :ID_MONEY, :NB_MONEY)"));
            ins.setParam(QStringLiteral("ID_GRP"), group);
            ins.setParam(QStringLiteral("DATE_MONEY"), day);
            ins.setParam(QStringLiteral("ID_MONEY"), c.first);
            ins.setParam(QStringLiteral("NB_MONEY"), c.second);
            ins.exec();
        }
    });
}
