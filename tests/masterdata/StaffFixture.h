// What the attendant, group and voucher tests share: the shared data module's database
// with the station staff's tables emptied, rows written and committed in one call, the
// write right of a menu item withdrawn for a while, and the windows grabbed to PNG when
// TARVIK_SHOTS names a folder.
#pragma once

#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "kernel/db/Query.h"
#include "support/DataModuleDatabase.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <QVariant>
#include <initializer_list>
#include <ostream>
#include <utility>

// Failures print texts as texts.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace test {

class StaffFixture : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        dm = sharedDataModule();
        IniFileName = folder.path() + QStringLiteral("/Tarvik.INI");
        for (const char *table : {"T_POMPISTE", "T_GRP_POMPISTE", "T_TAC", "T_FAM_TAC", "T_CARB", "F_INDEX", "VCR_P",
                                  "F_VCR_P_INFOS", "T_SECUR"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
        kept = dm->qSecur;
    }
    void TearDown() override
    {
        dm->qSecur = kept;
        dm->Rollback();
        WindowTest::TearDown();
    }
    static Database &db() { return dm->MAIN_DB; }

    // Runs a statement with its parameters and commits.
    static void exec(const char *sql, std::initializer_list<std::pair<const char *, QVariant>> params = {})
    {
        Query q(db(), QString::fromUtf8(sql));
        for (const auto &p : params) {
            if (p.second.typeId() == QMetaType::QString)
                q.setParam(p.first, p.second.toString());
            else
                q.setParam(p.first, qint64(p.second.toLongLong()));
        }
        q.exec();
        db().commit();
    }
    static void exec(const QString &sql) { exec(sql.toUtf8().constData()); }
    static void attendant(int id, const char *name)
    {
        exec("INSERT INTO T_POMPISTE (ID_POMPISTE, NOM, INFOS) VALUES (:ID, :NOM, '')", {{"ID", id}, {"NOM", name}});
    }
    static void group(int id, int number, int first, int second)
    {
        exec("INSERT INTO T_GRP_POMPISTE (ID_GRP, NO_GRP, ID_POMPISTE_1, ID_POMPISTE_2) VALUES (:ID, :NO, :P1, :P2)",
             {{"ID", id}, {"NO", number}, {"P1", first}, {"P2", second}});
    }
    // The rows of a statement, each row's columns joined with "|", texts trimmed.
    static QStringList rows(const char *sql)
    {
        QStringList out;
        DataSet ds = Query(db(), QString::fromUtf8(sql)).open();
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList r;
            for (int c = 0; c < ds.fieldCount(); ++c)
                r << ds.field(c).asString().trimmed();
            out << r.join(u'|');
        }
        return out;
    }
    // Withdraws the current user's write right on a menu item until the test ends.
    static void denyWrite(const char *item)
    {
        exec("INSERT INTO T_SECUR (ID_USER, OBJECT_NAME, TYPE_ACCES, TV_LEVEL, NB_CHILD, OBJECT_TYPE) "
             "VALUES (:U, :ITEM, 1, 0, 0, 0)",
             {{"U", CurrentUserId}, {"ITEM", QString::fromUtf8(item)}});
        dm->qSecur = Query(db(), QStringLiteral("SELECT * FROM T_SECUR")).open();
    }
    // The grid's texts, row by row, columns joined with "|".
    template <typename List>
    static QStringList shown(List &list)
    {
        QStringList out;
        for (int r = 0; r < list.Model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < list.Model->columnCount(); ++c)
                cells << list.Model->data(list.Model->index(r, c)).toString().trimmed();
            out << cells.join(u'|');
        }
        return out;
    }
    // A list window shown as from the menu (or as a picker).
    template <typename List>
    static std::unique_ptr<List> showList(bool picker = false)
    {
        auto list = std::make_unique<List>();
        list->PickerMode = picker;
        list->show();
        QApplication::setActiveWindow(list.get());
        QApplication::processEvents();
        return list;
    }
    // Makes the row of `id` the list's current row.
    template <typename List>
    static void goTo(List &list, qint64 id)
    {
        list.Rows().locate(list.Description().idField, id);
        list.Model->syncViewToCursor();
    }
    // Opens the card from the list's button and runs `script` on it; closes it after.
    template <typename Card, typename List>
    static void withCardOf(List &list, std::function<void(Card &)> script)
    {
        Modal::answer(run([script](QWidget *w) {
            auto *card = qobject_cast<Card *>(w);
            ASSERT_NE(card, nullptr);
            QApplication::setActiveWindow(card);
            script(*card);
            if (card->isVisible())
                card->close();
        }));
        list.btnEdit->click();
    }
    // What a double-click on the grid's row does.
    static void doubleClickRow(QTableView *grid, int row)
    {
        const QModelIndex index = grid->model()->index(row, 0);
        grid->setCurrentIndex(index);
        emit grid->doubleClicked(index);
    }
    static void grabWhenAsked(QWidget *w, const QString &name)
    {
        if (qEnvironmentVariableIsSet("TARVIK_SHOTS")) {
            QApplication::processEvents();
            w->grab().save(qEnvironmentVariable("TARVIK_SHOTS") + u'/' + name + QStringLiteral(".png"));
        }
    }

    static inline TDM *dm = nullptr;
    QTemporaryDir folder;
    DataSet kept;
};

} // namespace test
