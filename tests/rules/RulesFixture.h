// The rules tests' ground: a plain connection to the shared test database (no data module,
// no window: the floor that draws is not linked here), what a test left uncommitted rolled
// back after it, and statements of the fixtures committed one by one as another station's
// would be.
#pragma once

#include "rules/Stamp.h"
#include "kernel/Clock.h"
#include "kernel/Globals.h"
#include "kernel/Notices.h"
#include "kernel/db/Query.h"
#include "kernel/db/Unit.h"
#include "support/SharedDatabase.h"
#include "support/TestDatabase.h"
#include "support/TestDay.h"

#include <gtest/gtest.h>

namespace test {

// The stamp a window hands the rules (forms' ActionStamp): the run's user, login and
// exercise, and the program's clock.
inline Stamp programStamp()
{
    const QDateTime now = Now();
    return {CurrentUserName, DbUser, now.date(), now.time(), ExerciseYear};
}

class RulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sharedDatabase();
        // What an earlier test left noted is not this one's to tell.
        Notices::TakeNotes();
    }
    void TearDown() override { db().rollback(); }
    static Database &db() { return sharedDatabase(); }
    static void exec(const QString &sql)
    {
        Query(db(), sql).exec();
        db().commit();
    }
    // The row of `table` whose `key` is `id`, on it; empty when there is none.
    static DataSet row(const QString &table, const QString &key, qint64 id)
    {
        Query q(db(), QStringLiteral("SELECT * FROM %1 WHERE %2=:ID").arg(table, key));
        q.setParam(QStringLiteral("ID"), id);
        DataSet ds = q.open();
        ds.first();
        return ds;
    }
};

} // namespace test
