// The meter index window's ground and the steps its tests take on it, for any fixture:
// two fuels, two tanks, two meters and three attendant groups put in by hand, reading and
// payment rows written by hand, and the window shown and typed into as the keyboard does.
#pragma once

#include "controls/NimraNumEdit.h"
#include "forms/LookupCombo.h"
#include "session/DataModule.h"
#include "kernel/db/Query.h"
#include "station/frmIndex.h"
#include "support/DataModuleDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <memory>

namespace test {

struct IndexSteps {
    // The ground over tables the caller emptied: fuel 1 at 20.00 + 10 % = 22.00 a litre,
    // fuel 2 at 41.97 + 19 % = 49.9443; a tank each; meter 11 "POMPE 1" shown first
    // although its label sorts second, meter 12 "A POMPE 2"; attendants ALI, BOB, CHAFIK and
    // DRISS; groups 1 "ALI - BOB", 2 "CHAFIK" and 3 "DRISS".
    static void layGround()
    {
        for (const char *sql : {
                 "INSERT INTO T_CARB (ID_CARB, NO_ORD, LIBELLE, QT_ST, TVA, P_VENTE) VALUES (1, 10, 'GASOIL', 50000, 10, 20)",
                 "INSERT INTO T_CARB (ID_CARB, NO_ORD, LIBELLE, QT_ST, TVA, P_VENTE) VALUES (2, 20, 'SUPER', 50000, 19, 41.97)",
                 "INSERT INTO T_CUVE (ID_CUVE, ID_CARB, LIBELLE, VOLUME, QT_ST, NO_ORD) VALUES (1, 1, 'CUVE GASOIL', 30000, 10000, 10)",
                 "INSERT INTO T_CUVE (ID_CUVE, ID_CARB, LIBELLE, VOLUME, QT_ST, NO_ORD) VALUES (2, 2, 'CUVE SUPER', 30000, 10000, 20)",
                 "INSERT INTO T_CPT (ID_CPT, ID_CUVE, NO_ORD, LIBELLE) VALUES (11, 1, 10, 'POMPE 1')",
                 "INSERT INTO T_CPT (ID_CPT, ID_CUVE, NO_ORD, LIBELLE) VALUES (12, 2, 20, 'A POMPE 2')",
                 "INSERT INTO T_POMPISTE (ID_POMPISTE, NOM, INFOS) VALUES (1, 'ALI', '')",
                 "INSERT INTO T_POMPISTE (ID_POMPISTE, NOM, INFOS) VALUES (2, 'BOB', '')",
                 "INSERT INTO T_POMPISTE (ID_POMPISTE, NOM, INFOS) VALUES (3, 'CHAFIK', '')",
                 "INSERT INTO T_POMPISTE (ID_POMPISTE, NOM, INFOS) VALUES (4, 'DRISS', '')",
                 "INSERT INTO T_GRP_POMPISTE (ID_GRP, NO_GRP, ID_POMPISTE_1, ID_POMPISTE_2) VALUES (1, 10, 1, 2)",
                 "INSERT INTO T_GRP_POMPISTE (ID_GRP, NO_GRP, ID_POMPISTE_1, ID_POMPISTE_2) VALUES (2, 20, 3, -1)",
                 "INSERT INTO T_GRP_POMPISTE (ID_GRP, NO_GRP, ID_POMPISTE_1, ID_POMPISTE_2) VALUES (3, 30, 4, -1)"})
            Query(here(), QString::fromLatin1(sql)).exec();
        here().commit();
    }

    // A reading row written by hand; its identifier stays clear of the generator's.
    static void reading(int id, int meter, const QDate &day, int team, int oldIdx, int newIdx, int grp,
                        const char *price = "22.00")
    {
        Query q(here(), QStringLiteral("INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, DATE_IDX, NO_TEAM, OLD_INDEX, "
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
        here().commit();
    }
    static void payment(int id, int grp, const QDate &day, const char *amount, int kind = 0)
    {
        Query q(here(), QStringLiteral("INSERT INTO VCR_P (ID_VCR, NUM_VCR, DATE_VCR, ID_GRP_POMPISTE, TYPE_VCR, MONTANT) "
                                       "VALUES (:ID + 900000, :ID, :D, :G, :K, ") + QString::fromLatin1(amount) + QStringLiteral(")"));
        q.setParam("ID", id);
        q.setParam("D", day);
        q.setParam("G", grp);
        q.setParam("K", kind);
        q.exec();
        here().commit();
    }

    static std::unique_ptr<TfrmIndex> showIndex()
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

private:
    // This station's database, whichever data module a test made the program's for a while.
    static Database &here()
    {
        static TDM *const station = sharedDataModule();
        return station->MAIN_DB;
    }
};

} // namespace test
