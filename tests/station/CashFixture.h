// What the expense and bank deposit tests share: the staff fixture's database with the
// expense, family, deposit and bank account tables emptied, and a known exercise year.
#pragma once

#include "masterdata/StaffFixture.h"

#include <QDate>

namespace test {

class CashFixture : public StaffFixture {
protected:
    void SetUp() override
    {
        StaffFixture::SetUp();
        for (const char *table : {"FDEP", "FFAM_DEP", "FDEPOT_BNQ", "T_BNQ"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
        keptYear = ExerciseYear;
        // Last year: every day of it is past, so the default periods hold all of it.
        ExerciseYear = QDate::currentDate().year() - 1;
    }
    void TearDown() override
    {
        ExerciseYear = keptYear;
        StaffFixture::TearDown();
    }
    // A day of the exercise year.
    static QDate day(int month, int dayOfMonth) { return QDate(ExerciseYear, month, dayOfMonth); }
    static QString dayText(int month, int dayOfMonth) { return day(month, dayOfMonth).toString(QStringLiteral("dd/MM/yyyy")); }

    int keptYear = 0;
};

} // namespace test
