// The meter index window's tests: the shared database emptied of the station's fuels,
// tanks, meters, groups, readings and payments; two fuels, two tanks, two meters and three
// attendant groups put in by hand; the window shown offscreen as the main window shows it.
#pragma once

#include "controls/NimraNumEdit.h"
#include "kernel/Clock.h"
#include "forms/LookupCombo.h"
#include "masterdata/StaffFixture.h"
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

class IndexFixture : public StaffFixture {
protected:
    void SetUp() override
    {
        StaffFixture::SetUp();
        for (const char *table : {"T_CPT", "T_CUVE", "F_MONEY", "T_TERME", "T_TYPE_MONEY"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
        // Fuel 1 at 20.00 + 10 % = 22.00 a litre; fuel 2 at 41.97 + 19 % = 49.9443.
        exec("INSERT INTO T_CARB (ID_CARB, NO_ORD, LIBELLE, QT_ST, TVA, P_VENTE) VALUES (1, 10, 'GASOIL', 50000, 10, 20)");
        exec("INSERT INTO T_CARB (ID_CARB, NO_ORD, LIBELLE, QT_ST, TVA, P_VENTE) VALUES (2, 20, 'SUPER', 50000, 19, 41.97)");
        exec("INSERT INTO T_CUVE (ID_CUVE, ID_CARB, LIBELLE, VOLUME, QT_ST, NO_ORD) VALUES (1, 1, 'CUVE GASOIL', 30000, 10000, 10)");
        exec("INSERT INTO T_CUVE (ID_CUVE, ID_CARB, LIBELLE, VOLUME, QT_ST, NO_ORD) VALUES (2, 2, 'CUVE SUPER', 30000, 10000, 20)");
        // Display order puts "POMPE 1" first although its label sorts second.
        exec("INSERT INTO T_CPT (ID_CPT, ID_CUVE, NO_ORD, LIBELLE) VALUES (11, 1, 10, 'POMPE 1')");
        exec("INSERT INTO T_CPT (ID_CPT, ID_CUVE, NO_ORD, LIBELLE) VALUES (12, 2, 20, 'A POMPE 2')");
        attendant(1, "ALI");
        attendant(2, "BOB");
        attendant(3, "CHAFIK");
        attendant(4, "DRISS");
        group(1, 10, 1, 2);   // "ALI - BOB"
        group(2, 20, 3, -1);  // "CHAFIK"
        group(3, 30, 4, -1);  // "DRISS"
        today = Today();
    }

    // A reading row written by hand; its identifier stays clear of the generator's.
    static void reading(int id, int meter, const QDate &day, int team, int oldIdx, int newIdx, int grp,
                        const char *price = "22.00")
    {
        Query q(db(), QStringLiteral("INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, DATE_IDX, NO_TEAM, OLD_INDEX, "
                                     "NEW_INDEX, QTE, ID_GRP_POMPISTE, P_UNIT) VALUES (:ID + 900000, :ID, :CPT, :D, :T, :O, :N, "
                                     ":Q, :G, ") + QString::fromLatin1(price) + QStringLiteral(")"));
        q.setParam("ID", id);
        q.setParam("CPT", meter);
        q.setParam("D", day);
        q.setParam("T", team);
        q.setParam("O", oldIdx);
        q.setParam("N", newIdx);
        q.setParam("Q", std::max(0, newIdx - oldIdx));
        q.setParam("G", grp);
        q.exec();
        db().commit();
    }
    static void payment(int id, int grp, const QDate &day, const char *amount, int kind = 0)
    {
        Query q(db(), QStringLiteral("INSERT INTO VCR_P (ID_VCR, NUM_VCR, DATE_VCR, ID_GRP_POMPISTE, TYPE_VCR, MONTANT) "
                                     "VALUES (:ID + 900000, :ID, :D, :G, :K, ") + QString::fromLatin1(amount) + QStringLiteral(")"));
        q.setParam("ID", id);
        q.setParam("D", day);
        q.setParam("G", grp);
        q.setParam("K", kind);
        q.exec();
        db().commit();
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

    std::unique_ptr<TfrmIndex> showIndex()
    {
        auto w = std::make_unique<TfrmIndex>();
        w->show();
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
        return w;
    }
    // Types a text into a box, as the keyboard does, over what it held.
    static void typeText(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    // Types a whole new reading into a box, as the keyboard does.
    static void typeInto(TNimraNumEdit *box, qint64 value)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, QString::number(value));
    }
    // Enter in a box, as the keyboard gives it.
    static void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }
    // The texts of a column of a grid's first `count` rows.
    static QStringList gridColumn(QTableWidget *grid, int col, int count)
    {
        QStringList out;
        for (int r = 0; r < count; ++r)
            out << grid->item(r, col)->text();
        return out;
    }
    static void chooseGroups(TfrmIndex &w, qint64 g1, qint64 g2, qint64 g3)
    {
        w.pgIndex->cmbPpiste[0]->setKeyValue(g1);
        w.pgIndex->cmbPpiste[1]->setKeyValue(g2);
        w.pgIndex->cmbPpiste[2]->setKeyValue(g3);
    }

    QDate today;
};

} // namespace test
