// A fixture for the fuel, tank and meter windows: the shared database emptied of its
// fuels, tanks, meters and readings before each test, rows put in by hand
// (support/FuelStationRows.h), and the windows shown offscreen.
#pragma once

#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "kernel/db/Query.h"
#include "patterns/ListWindow.h"
#include "patterns/RecordWindow.h"
#include "masterdata/frmListFour.h"
#include "reports/frmPreview.h"
#include "support/DataModuleDatabase.h"
#include "support/FuelStationRows.h"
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

// The windows' ground of the station's fixtures: the data module on the shared database,
// an INI file of the test's own.
class FuelStationGround : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        dm = sharedDataModule();
        IniFileName = folder.path() + QStringLiteral("/Tarvik.INI");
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

    static inline TDM *dm = nullptr;
    QTemporaryDir folder;
};

class FuelStationData : public FuelStationRows<FuelStationGround> {
protected:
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
