// The invoice and delivery note lists sorted by a title that many documents share (their
// date, their customer), their connection lost after some blocks were shown while another
// station wrote the last document shown again or sorted it elsewhere: scrolled to the end,
// each list shows every document once, in the order of the title. And every document list,
// opened on its newest numbers, has the server read them through an index rather than sort
// the whole history first.
#include "DeliveryNoteData.h"

#include "documents/DocumentList.h"
#include "kernel/db/QueryPlan.h"
#include "patterns/ListWindow.h"
#include "purchases/frmListHA.h"
#include "purchases/frmListHA_Carb.h"
#include "sales/frmListBL.h"
#include "sales/frmListFact.h"
#include "support/OtherStation.h"
#include "support/TestDatabase.h"

#include <QHeaderView>

#include <algorithm>

using namespace test;

namespace {

constexpr int Documents = 300;

class DocumentListResume : public DeliveryNoteData {
protected:
    void SetUp() override
    {
        DeliveryNoteData::SetUp();
        client(5, "ABRI", "Alger");
        client(2, "AZUR", "Oran");
        client(6, "ZIBAN", "Biskra");
        // Written in another sequence than their keys; three dates, three customers, a
        // hundred documents each.
        for (int k = 0; k < Documents; ++k) {
            const int id = k * 7 % Documents + 1;
            exec(insertOf(QStringLiteral("FENT"), id));
            exec(insertOf(QStringLiteral("FENT_L"), id));
        }
        db().commit();
    }
    static QDate dateOf(int id) { return day(1, 5 + id % 3); }
    static int customerOf(int id) { return 3 + id % 3; }
    // Document 1 has the last number, which the list shows first: on the middle date and
    // customer, the first of them by its key, so that a sort by either title finds it after
    // a hundred documents.
    static QString insertOf(const QString &table, int id)
    {
        const QString number = QStringLiteral("%1").arg(id == 1 ? 9999 : 1000 + id, 6, 10, QLatin1Char('0'));
        if (table == QLatin1String("FENT"))
            return QStringLiteral("INSERT INTO FENT (ID_FACT, NOFACT, DFACT, HFACT, ID_CLIENT, MP, AVOIR, REMISE, MTHT, MTTVA, "
                                  "MTTMB, MTREMISE, MT_VERSE, USERID) VALUES (%1, '%2', '%3', '10:00:00', %4, 2, 1, 0, 0, 0, 0, "
                                  "0, 0, 'MANAGER')")
                .arg(id).arg(number, sqlDate(dateOf(id))).arg(customerOf(id));
        return QStringLiteral("INSERT INTO FENT_L (ID_FACT, NOFACT, DFACT, ID_CLIENT, MTHT, MTTVA, NB, ORIGINE, TO_IMPORT, USERID) "
                              "VALUES (%1, '%2', '%3', %4, 0, 0, '', 0, 0, 'MANAGER')")
            .arg(id).arg(number, sqlDate(dateOf(id))).arg(customerOf(id));
    }
};

TEST_F(DocumentListResume, ALostConnectionShowsEveryDocumentOnceInTheOrderOfTheTitle)
{
    struct List {
        const char *name;
        QString table;
        std::function<std::unique_ptr<TDocumentList>()> open;
    };
    const List lists[] = {
        {"sales invoices", QStringLiteral("FENT"), [] { return std::unique_ptr<TDocumentList>(new TfrmListFact); }},
        {"delivery notes", QStringLiteral("FENT_L"), [] { return std::unique_ptr<TDocumentList>(new TfrmListBL); }},
    };
    struct Order {
        const char *name;
        int title;     // Date, Client
        int clicks;    // once ascending, twice descending
        QString field;
    };
    const Order orders[] = {
        {"by date", 1, 1, QStringLiteral("DFACT")},
        {"by date, newest first", 1, 2, QStringLiteral("DFACT")},
        {"by customer", 2, 1, QStringLiteral("ID_CLIENT")},
        {"by customer, descending", 2, 2, QStringLiteral("ID_CLIENT")},
    };
    struct Change {
        const char *name;
        // What the other station does to the last document shown; the order's direction.
        std::function<QString(const QString &table, int id, bool ascending)> sql;
    };
    const Change changes[] = {
        // The engine may then give it another place among those of its date and customer.
        {"the last document shown written again",
         [](const QString &table, int id, bool) {
             return QStringLiteral("DELETE FROM %1 WHERE ID_FACT=%2;").arg(table).arg(id) + insertOf(table, id);
         }},
        {"the last document shown given a date and a customer sorted after every other",
         [](const QString &table, int id, bool ascending) {
             return QStringLiteral("UPDATE %1 SET DFACT='%2', ID_CLIENT=%3 WHERE ID_FACT=%4")
                 .arg(table, sqlDate(ascending ? day(1, 8) : day(1, 4)))
                 .arg(ascending ? 6 : 2)
                 .arg(id);
         }},
    };
    OtherStation other;
    const auto runThere = [&](const QString &script) {
        for (const QString &statement : script.split(u';', Qt::SkipEmptyParts))
            run(other.db(), statement);
        other.db().commit();
    };
    for (const List &l : lists) {
        SCOPED_TRACE(l.name);
        for (const Order &o : orders) {
            SCOPED_TRACE(o.name);
            for (const Change &c : changes) {
                SCOPED_TRACE(c.name);
                std::unique_ptr<TDocumentList> w = l.open();
                w->show();
                QApplication::processEvents();
                for (int i = 0; i < o.clicks; ++i)
                    emit w->Grid->horizontalHeader()->sectionClicked(o.title);
                // The list stays on document 1, the blocks up to it read.
                DataSetModel *m = w->qFent;
                EXPECT_EQ(m->dataSet().field(QStringLiteral("ID_FACT")).asInteger(), 1);
                ASSERT_TRUE(m->canFetchMore({}));
                const int shown = m->rowCount();
                ASSERT_GE(shown, 100);
                const int last = int(m->dataSet().fieldAt(shown - 1, QStringLiteral("ID_FACT")).asInteger());
                runThere(c.sql(l.table, last, o.clicks == 1));
                DM->db().disconnect();

                while (m->canFetchMore({}))
                    m->fetchMore({});
                DataSet &rows = m->dataSet();
                QList<int> ids;
                qint64 previous = 0;
                for (int r = 0; r < rows.recordCount(); ++r) {
                    const Field value = rows.fieldAt(r, o.field);
                    const qint64 sorted = value.kind() == FieldKind::Date ? value.asDate().toJulianDay() : value.asInteger();
                    if (r > 0) {
                        EXPECT_TRUE(o.clicks == 1 ? previous <= sorted : previous >= sorted)
                            << "row " << r << ": " << value.asString().toStdString() << " after " << previous;
                    }
                    previous = sorted;
                    ids << int(rows.fieldAt(r, QStringLiteral("ID_FACT")).asInteger());
                }
                std::sort(ids.begin(), ids.end());
                QList<int> everyDocumentOnce;
                for (int id = 1; id <= Documents; ++id)
                    everyDocumentOnce << id;
                EXPECT_EQ(ids, everyDocumentOnce);
                EXPECT_TRUE(DM->db().connected());
                w.reset();
                runThere(QStringLiteral("DELETE FROM %1 WHERE ID_FACT=%2;").arg(l.table).arg(last) + insertOf(l.table, last));
            }
        }
    }
}

// The statement a list browses stays open on the server while the grid has rows to read:
// its plan is the server's own for the text the list sent, key included.
TEST_F(DocumentListResume, EachListReadsItsNewestNumbersThroughAnIndexWithoutSortingTheHistory)
{
    exec("DELETE FROM FENT_H");
    const QString purchase = QStringLiteral("INSERT INTO FENT_H (ID_FACT, NOFACT, DFACT, HFACT, ID_FOUR, MP, IS_CARB, AVOIR, REMISE, "
                                            "MTHT, MTTVA, MTREMISE, MTTMB, MT_VERSE, USERID) VALUES (%1, '%2', '%3', '10:00:00', 1, "
                                            "0, %4, 1, 0, 0, 0, 0, 0, 0, 'MANAGER')");
    // Fuel and article purchases of this month, more than a block of each.
    for (int id = 1; id <= 2 * Documents; ++id)
        exec(purchase.arg(id).arg(100000 + id).arg(sqlDate(day(Today().month(), 1 + id % Today().day()))).arg(id % 2));
    db().commit();
    struct List {
        const char *name;
        const char *table;
        std::function<std::unique_ptr<TDocumentList>()> open;
    };
    const auto inPeriod = [](TDocumentList *w) {
        w->PeriodStart = day(Today().month(), 1);
        w->PeriodEnd = Today();
        return std::unique_ptr<TDocumentList>(w);
    };
    const List lists[] = {
        {"sales invoices", "FENT", [] { return std::unique_ptr<TDocumentList>(new TfrmListFact); }},
        {"delivery notes", "FENT_L", [] { return std::unique_ptr<TDocumentList>(new TfrmListBL); }},
        {"fuel purchases", "FENT_H", [&] { return inPeriod(new TfrmListHA_Carb); }},
        {"article purchases", "FENT_H", [&] { return inPeriod(new TfrmListHA); }},
    };
    OtherStation other;
    const qint64 station = scalar(db(), QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    for (const List &l : lists) {
        SCOPED_TRACE(l.name);
        std::unique_ptr<TDocumentList> w = l.open();
        w->show();
        QApplication::processEvents();
        ASSERT_TRUE(w->qFent->canFetchMore({}));
        // Seen from another connection, in a new snapshot of the monitoring tables.
        other.db().commit();
        DataSet open = Query(other.db(), QStringLiteral("SELECT CAST(MON$SQL_TEXT AS VARCHAR(2000)) AS T FROM MON$STATEMENTS "
                                                        "WHERE MON$ATTACHMENT_ID=%1 AND MON$STATE<>0 AND "
                                                        "MON$SQL_TEXT CONTAINING ' AS TOT FROM %2 '")
                                             .arg(station)
                                             .arg(QLatin1String(l.table)))
                           .open();
        QStringList browsed;
        for (open.first(); !open.eof(); open.next())
            browsed << open.field(QStringLiteral("T")).asString();
        ASSERT_EQ(browsed.size(), 1) << browsed.join(QStringLiteral("\n")).toStdString();
        const QString plan = QueryPlan(db(), browsed.first());
        EXPECT_FALSE(plan.contains(QLatin1String("SORT"))) << browsed.first().toStdString() << "\n" << plan.toStdString();
        EXPECT_TRUE(plan.contains(QLatin1String("ORDER IDX_"))) << browsed.first().toStdString() << "\n" << plan.toStdString();
        w.reset();
    }
    exec("DELETE FROM FENT_H");
    db().commit();
}

} // namespace
