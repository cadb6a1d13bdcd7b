// The meter index window's tests: the shared database emptied of the station's fuels,
// tanks, meters, groups, readings and payments, then the index window's ground and steps
// (IndexSteps); the window shown offscreen as the main window shows it.
#pragma once

#include "controls/NimraNumEdit.h"
#include "kernel/Clock.h"
#include "forms/LookupCombo.h"
#include "masterdata/StaffFixture.h"
#include "station/IndexSteps.h"
#include "station/frmIndex.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <memory>

namespace test {

class IndexFixture : public StaffFixture, protected IndexSteps {
protected:
    void SetUp() override
    {
        StaffFixture::SetUp();
        for (const char *table : {"T_CPT", "T_CUVE", "F_MONEY", "T_TERME", "T_TYPE_MONEY"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
        layGround();
        today = Today();
    }

    // The day's rows of a meter: shift|old|new|litres|group|price.
    static QStringList dayRows(int meter, const QDate &day)
    {
        return rows(QStringLiteral("SELECT NO_TEAM, OLD_INDEX, NEW_INDEX, QTE, ID_GRP_POMPISTE, P_UNIT FROM F_INDEX "
                                   "WHERE ID_CPT=%1 AND DATE_IDX='%2' ORDER BY NO_TEAM, ID_INDEX")
                        .arg(meter)
                        .arg(day.toString(Qt::ISODate))
                        .toUtf8()
                        .constData());
    }
    // A list of the period shown as from its menu item.
    template <typename List>
    static std::unique_ptr<List> showPeriodList(const QDate &from, const QDate &to, std::function<void(List &)> before = {})
    {
        auto list = std::make_unique<List>();
        list->edDateD->setDate(from);
        list->edDateF->setDate(to);
        if (before)
            before(*list);
        list->show();
        QApplication::setActiveWindow(list.get());
        QApplication::processEvents();
        return list;
    }
    static qint64 scalar(const char *sql)
    {
        DataSet ds = Query(db(), QString::fromUtf8(sql)).open();
        ds.first();
        return ds.field(0).asInteger();
    }

    QDate today;
};

} // namespace test
