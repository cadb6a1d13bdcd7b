// What the expense and bank deposit tests share: the staff fixture's database with the
// expense, family, deposit and bank account tables emptied, a known exercise year, and
// expense families and expenses put in by hand.
#pragma once

#include "masterdata/StaffFixture.h"
#include "kernel/Clock.h"

#include <QDate>
#include <QPushButton>
#include <functional>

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
        ExerciseYear = Today().year() - 1;
    }
    void TearDown() override
    {
        ExerciseYear = keptYear;
        StaffFixture::TearDown();
    }
    // An expense family.
    static void family(int id, const char *label)
    {
        exec("INSERT INTO FFAM_DEP (ID_FAM, LIBELLE) VALUES (:ID, :L)", {{"ID", id}, {"L", label}});
    }
    // An expense of a family (< -1: NULL), its amount a SQL literal.
    static void expense(int id, int family, const QDate &date, const char *nature, const char *amount)
    {
        Query q(db(), QStringLiteral("INSERT INTO FDEP (ID_DEP, ID_FAM, DATE_DEP, LIBELLE, MONTANT) VALUES (:ID, %1, "
                                     ":D, :L, %2)")
                          .arg(family < -1 ? QStringLiteral("NULL") : QString::number(family), QLatin1String(amount)));
        q.setParam("ID", id);
        q.setParam("D", date);
        q.setParam("L", QString::fromUtf8(nature));
        q.exec();
        db().commit();
    }
    // A day of the exercise year.
    static QDate day(int month, int dayOfMonth) { return QDate(ExerciseYear, month, dayOfMonth); }
    static QString dayText(int month, int dayOfMonth) { return day(month, dayOfMonth).toString(QStringLiteral("dd/MM/yyyy")); }

    // A save the window must refuse once `fill` has run: its message, the field it points at.
    struct Refusal {
        std::function<void()> fill;
        const char *message;
        QWidget *focus;
    };
    // Runs the refusals in turn: each save shows its message alone, puts the cursor in its
    // field and leaves the window in its state (`mode` reads it).
    static void expectRefusals(QWidget *window, QPushButton *save, const std::function<QString()> &mode,
                               const QList<Refusal> &refusals)
    {
        const QString before = mode();
        for (const Refusal &r : refusals) {
            r.fill();
            Modal::clearHistory();
            Modal::answer(pressButton("OK"));
            save->click();
            EXPECT_EQ(shownMessages(), QStringList{QString::fromUtf8(r.message)});
            EXPECT_EQ(window->focusWidget(), r.focus) << r.message;
            EXPECT_EQ(mode(), before) << r.message;
        }
    }

    // While it lives, the server refuses an amount of a million or more in `table`: a
    // statement of the window fails as one can on a live database.
    struct RefusedAmounts {
        explicit RefusedAmounts(const char *table) : table(QString::fromLatin1(table))
        {
            Query(db(), QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT TEST_REFUSED CHECK (MONTANT < 1000000)").arg(this->table))
                .exec();
            db().commit();
        }
        ~RefusedAmounts()
        {
            dm->Rollback();
            Query(db(), QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT TEST_REFUSED").arg(table)).exec();
            db().commit();
        }
        QString table;
    };

    int keptYear = 0;
};

} // namespace test
