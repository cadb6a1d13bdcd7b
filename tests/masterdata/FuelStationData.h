// A fixture for the fuel, tank and meter windows: the shared database emptied of its
// fuels, tanks, meters and readings before each test, rows put in by hand, and the
// windows shown offscreen.
#pragma once

#include "ui/DataModule.h"
#include "kernel/Globals.h"
#include "kernel/db/Query.h"
#include "patterns/ListWindow.h"
#include "patterns/RecordWindow.h"
#include "masterdata/frmListFour.h"
#include "reports/frmPreview.h"
#include "support/DataModuleDatabase.h"
#include "support/TestSupport.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QInputDialog>
#include <QTableWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace test {

class FuelStationData : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        dm = sharedDataModule();
        IniFileName = folder.path() + QStringLiteral("/Tarvik.INI");
        for (const char *table : {"F_INDEX", "T_CPT", "T_CUVE", "T_CARB", "T_FAM_CARB", "T_TYPE_CARB"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
    }
    void TearDown() override
    {
        dm->Rollback();
        WindowTest::TearDown();
    }
    static Database &db() { return dm->MAIN_DB; }

    static void exec(const QString &sql)
    {
        Query(db(), sql).exec();
        db().commit();
    }
    // P_HA, TVA and P_VENTE as SQL literals ("45.67").
    static void fuel(int id, int order, const QString &label, const char *pha = "10.00", const char *tva = "19.00",
                     const char *pvente = "20.00", int stock = 0, int family = 1, int type = 1)
    {
        exec(QStringLiteral("INSERT INTO T_CARB (ID_CARB, NO_ORD, ID_FAM, LIBELLE, QT_ST, P_HA, TVA, P_VENTE, "
                            "ID_TYPE_CARB) VALUES (%1, %2, %3, '%4', %5, %6, %7, %8, %9)")
                 .arg(id).arg(order).arg(family).arg(label).arg(stock)
                 .arg(QLatin1String(pha), QLatin1String(tva), QLatin1String(pvente)).arg(type));
    }
    static void tank(int id, int order, const QString &label, int fuelId, int volume = 20000, int stock = 0)
    {
        exec(QStringLiteral("INSERT INTO T_CUVE (ID_CUVE, ID_CARB, NO_ORD, LIBELLE, VOLUME, QT_ST) "
                            "VALUES (%1, %2, %3, '%4', %5, %6)")
                 .arg(id).arg(fuelId).arg(order).arg(label).arg(volume).arg(stock));
    }
    // tankId < 0: a meter without a tank.
    static void meter(int id, int order, const QString &label, int tankId)
    {
        exec(QStringLiteral("INSERT INTO T_CPT (ID_CPT, ID_CUVE, NO_ORD, LIBELLE) VALUES (%1, %2, %3, '%4')")
                 .arg(id).arg(tankId < 0 ? QStringLiteral("NULL") : QString::number(tankId)).arg(order).arg(label));
    }
    static void reading(int id, int meterId, int litres)
    {
        exec(QString("INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, P_UNIT, DATE_IDX, "
                            "NO_TEAM, ID_GRP_POMPISTE) VALUES (%1, %1, %2, 0, %3, %3, 23.00, " + sqlToday() + ", 1, -1)")
                 .arg(id).arg(meterId).arg(litres));
    }
    static void family(int id, const QString &label)
    {
        exec(QStringLiteral("INSERT INTO T_FAM_CARB (ID_FAM, LIBELLE) VALUES (%1, '%2')").arg(id).arg(label));
    }
    static void fuelType(int id, int order, const QString &label)
    {
        exec(QStringLiteral("INSERT INTO T_TYPE_CARB (ID_TYPE, NO_ORD, LIBELLE) VALUES (%1, %2, '%3')")
                 .arg(id).arg(order).arg(label));
    }
    // One column of a table, row by row in the statement's order, as text.
    static QStringList column(const QString &sql, const QString &field)
    {
        QStringList out;
        DataSet ds = Query(db(), sql).open();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.field(field).asString();
        return out;
    }
    static qint64 generator(const char *name)
    {
        DataSet ds = Query(db(), QStringLiteral("SELECT GEN_ID(%1, 0) AS V FROM RDB$DATABASE").arg(QLatin1String(name)))
                         .open();
        return ds.field(QStringLiteral("V")).asInteger();
    }
    template <typename W>
    static std::unique_ptr<W> shown(qint64 id = -1)
    {
        auto w = std::make_unique<W>();
        w->CurrentId = id;
        w->show();
        QApplication::processEvents();
        return w;
    }
    template <typename L>
    static std::unique_ptr<L> shownList(bool picker = false, qint64 selected = -1)
    {
        auto w = std::make_unique<L>();
        w->PickerMode = picker;
        w->SelectedId = selected;
        w->show();
        QApplication::processEvents();
        return w;
    }

    // A save the card must refuse once `fill` has run: its message, the field it points at.
    struct Refusal {
        std::function<void()> fill;
        const char *message;
        QWidget *focus;
    };
    // Runs the refusals in turn: each save shows its message alone, puts the cursor in its
    // field and leaves the card in its state.
    static void expectRefusals(TRecordWindow *card, const QList<Refusal> &refusals)
    {
        const QString mode = card->EditMode();
        for (const Refusal &r : refusals) {
            r.fill();
            Modal::clearHistory();
            Modal::answer(pressButton(QStringLiteral("OK")));
            card->btnPost->click();
            EXPECT_EQ(shownMessages(), QStringList{QString::fromUtf8(r.message)});
            EXPECT_EQ(card->focusWidget(), r.focus) << r.message;
            EXPECT_EQ(card->EditMode(), mode) << r.message;
        }
    }

    // Prints a list through its listing item, the title box answered with its default
    // (`title`, checked) accepted or cancelled; the pages the preview showed (none when no
    // preview came).
    static std::shared_ptr<rpt::PreparedReport> printListing(TListWindow &list, const QString &title, bool accept = true)
    {
        Modal::answer(run([&](QWidget *w) {
            auto *box = qobject_cast<QInputDialog *>(w);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->labelText(), QStringLiteral("Tapez le titre du rapport SVP"));
            EXPECT_EQ(box->textValue(), title);
            accept ? box->accept() : box->reject();
        }));
        std::shared_ptr<rpt::PreparedReport> pages;
        Modal::answer(run([&](QWidget *w) {
            auto *f = qobject_cast<TfrmPreview *>(w);
            ASSERT_NE(f, nullptr);
            pages = f->QRPreview->QRPrinter();
            f->close();
        }));
        list.mnPrintList->trigger();
        return pages;
    }

    // Saves the window's picture under TARVIK_SHOTS, when it is set, to look at by eye.
    static void shot(QWidget *w, const char *name)
    {
        if (qEnvironmentVariableIsSet("TARVIK_SHOTS"))
            w->grab().save(qEnvironmentVariable("TARVIK_SHOTS") + QLatin1Char('/') + QLatin1String(name)
                           + QStringLiteral(".png"));
    }

    // Answers the supplier picker by choosing the supplier `id`.
    static Modal::Answer pickSupplier(qint64 id)
    {
        return onWindow<TfrmListFour>([id](TfrmListFour &list) {
            ASSERT_TRUE(list.Rows().locate(QStringLiteral("ID_FOUR"), id));
            list.Model->syncViewToCursor();
            list.btnOk->click();
        });
    }

    static inline TDM *dm = nullptr;
    QTemporaryDir folder;
};

// The texts a grid shows in a column, row by row.
inline QStringList GridTexts(const QAbstractItemModel *model, int column)
{
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, column).data().toString();
    return out;
}

// The texts of a string grid, row by row, cells joined with "|".
inline QStringList StringGridRows(const QTableWidget *grid)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        out << cells.join("|");
    }
    return out;
}

// The texts a model shows, row by row, cells joined with " | ".
inline QStringList ModelRows(const QAbstractItemModel *m)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        out << cells.join(" | ");
    }
    return out;
}

} // namespace test
