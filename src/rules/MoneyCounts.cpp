#include "rules/MoneyCounts.h"
#include "rules/Numbering.h"

#include "kernel/Format.h"
#include "kernel/db/DataSet.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"

namespace {

QHash<qint64, qint64> CountsOf(DataSet rows)
{
    QHash<qint64, qint64> counts;
    for (rows.first(); !rows.eof(); rows.next()) {
        const qint64 money = rows.field(QStringLiteral("ID_MONEY")).asInteger();
        if (!counts.contains(money))
            counts.insert(money, rows.field(QStringLiteral("NB_MONEY")).asInteger());
    }
    return counts;
}

} // namespace

// The server would refuse the count in its own words, once the unit deleted the stored one.
void CheckMoneyCounts(Database &db, const QList<QPair<qint64, qint64>> &counts)
{
    for (const auto &[money, number] : counts) {
        if (number <= MaxMoneyCount)
            continue;
        Query q(db, QStringLiteral("SELECT LIB_MONEY FROM T_TYPE_MONEY WHERE ID_MONEY=:ID_MONEY"));
        q.setParam(QStringLiteral("ID_MONEY"), money);
        const DataSet row = q.open();
        const QString label = row.eof() ? QString::number(money) : row.field(QStringLiteral("LIB_MONEY")).asString().trimmed();
        throw MoneyCountRefusal(QStringLiteral("Le nombre %1 de « %2 » est trop grand : il ne peut pas dépasser %3 !")
                                    .arg(FormatIntAmount(number), label, FormatIntAmount(MaxMoneyCount)),
                                money);
    }
}

QHash<qint64, qint64> MoneyCounts(Database &db, int group, const QDate &day)
{
    Query q(db, QStringLiteral("SELECT * FROM F_MONEY WHERE (ID_GRP=:ID_GRP) AND       (DATE_MONEY=:DATE_MONEY)"));
    q.setParam(QStringLiteral("ID_GRP"), group);
    q.setParam(QStringLiteral("DATE_MONEY"), day);
    return CountsOf(q.open());
}

void SaveMoneyCounts(Database &db, int group, const QDate &day, const QHash<qint64, qint64> &asRead,
                     const QList<QPair<qint64, qint64>> &counts)
{
    CheckMoneyCounts(db, counts);
    // A count has no row of its own, and a first count no row at all that another station
    // saving the same group's day would meet: the group's row is held first, so that saves
    // of the group's counts run one after the other. Another station's save under way
    // makes this one wait for it and then refuses it (the lock conflict), one committed
    // since the window read the count is seen below; two first counts of other
    // denominations can no longer both be stored, mixed.
    Query held(db, QStringLiteral("SELECT ID_GRP FROM T_GRP_POMPISTE WHERE ID_GRP=:ID_GRP WITH LOCK"));
    held.setParam(QStringLiteral("ID_GRP"), group);
    if (held.open().isEmpty())
        throw RowChangedElsewhere();
    // The stored rows must still be those read; they are held too, against a program that
    // writes them without holding the group.
    Query stored(db, QStringLiteral("SELECT ID_MONEY, NB_MONEY FROM F_MONEY WHERE (ID_GRP=:ID_GRP) AND "
                                    "(DATE_MONEY=:DATE_MONEY) WITH LOCK"));
    stored.setParam(QStringLiteral("ID_GRP"), group);
    stored.setParam(QStringLiteral("DATE_MONEY"), day);
    if (CountsOf(stored.open()) != asRead)
        throw RowChangedElsewhere();
    Query del(db, QStringLiteral("DELETE FROM F_MONEY  WHERE (ID_GRP=:ID_GRP) AND       (DATE_MONEY=:DATE_MONEY)"));
    del.setParam(QStringLiteral("ID_GRP"), group);
    del.setParam(QStringLiteral("DATE_MONEY"), day);
    del.exec();
    for (const auto &c : counts) {
        Query ins(db, QStringLiteral("INSERT INTO F_MONEY        (ID_GRP, DATE_MONEY, ID_MONEY, NB_MONEY) "
                                     "VALUES(:ID_GRP, :DATE_MONEY, :ID_MONEY, :NB_MONEY)"));
        ins.setParam(QStringLiteral("ID_GRP"), group);
        ins.setParam(QStringLiteral("DATE_MONEY"), day);
        ins.setParam(QStringLiteral("ID_MONEY"), c.first);
        ins.setParam(QStringLiteral("NB_MONEY"), c.second);
        // A count written by a program that does not hold the group, committed since the
        // check above, holds the denomination's key.
        try {
            ins.exec();
        } catch (const DbError &e) {
            if (IsTakenNumberError(e, QStringLiteral("ID_MONEY")))
                throw RowChangedElsewhere();
            throw;
        }
    }
}
