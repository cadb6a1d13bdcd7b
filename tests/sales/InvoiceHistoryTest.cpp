// A long invoice history: more invoices than the list and the invoice window read at once.
// The list shows the newest, counts and totals every invoice, prints them all and reads the
// older ones as it scrolls; its number search finds an old one. The invoice window opens
// on the highest number and goes back to the first; opened on an old invoice it browses
// around it; a save, or a commit elsewhere, leaves every invoice to reach; a save reads only
// what the window shows.
#include "SalesData.h"

#include "forms/StatusPanels.h"
#include "sales/frmListFact.h"
#include "support/TestDatabase.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <array>
#include <functional>

using namespace test;

namespace {

constexpr int Invoices = 250;   // more than two blocks

QString number(int id)
{
    return QStringLiteral("%1").arg(id * 10, 6, 10, QLatin1Char('0'));
}

class InvoiceHistory : public SalesData {
protected:
    void SetUp() override
    {
        SalesData::SetUp();
        for (int id = 1; id <= Invoices; ++id)
            invoice(id, number(id), day(1, 1), 3, id % 4);
        // Invoice n is worth n dinars.
        exec("UPDATE FENT SET MTHT=ID_FACT");
        db().commit();
    }
    static std::unique_ptr<TfrmListFact> shownList()
    {
        auto w = std::make_unique<TfrmListFact>();
        w->show();
        QApplication::processEvents();
        return w;
    }
    static int shownRows(TfrmListFact &w) { return w.grdListFact->model()->rowCount(); }
    static QString shownNumber(TfrmListFact &w, int row)
    {
        return w.grdListFact->model()->index(row, 0).data().toString();
    }
    static bool scrolledToTheEnd(TfrmListFact &w)
    {
        return waitFor([&] {
            w.grdListFact->scrollToBottom();
            return shownRows(w) == Invoices;
        });
    }
};

TEST_F(InvoiceHistory, TheListShowsTheNewestCountsTotalsAndPrintsEveryInvoiceAndScrollsToTheOldest)
{
    auto w = shownList();
    EXPECT_LT(shownRows(*w), Invoices);
    EXPECT_EQ(shownNumber(*w, 0), number(Invoices));
    EXPECT_EQ(w->stBar->panelText(1), QStringLiteral("250 Factures"));
    // 1 + 2 + ... + 250
    EXPECT_EQ(w->lTotFact->text(), QStringLiteral("Total :  31 375.00"));
    QStringList printed;
    Modal::answer(onWindow<TfrmPreview>([&](TfrmPreview &preview) {
        printed = preview.QRPreview->QRPrinter()->texts(QStringLiteral("dbNoFact"));
    }));
    w->btnPrint->click();
    ASSERT_EQ(printed.size(), Invoices);
    EXPECT_EQ(printed.first(), number(Invoices));
    EXPECT_EQ(printed.last(), number(1));

    ASSERT_TRUE(scrolledToTheEnd(*w));
    EXPECT_EQ(shownNumber(*w, Invoices - 1), number(1));
    EXPECT_EQ(shownNumber(*w, 120), number(Invoices - 120));
}

TEST_F(InvoiceHistory, TheListFindsAnOldInvoiceOpensItAndStandsOnItAfterwards)
{
    auto w = shownList();
    w->edSearch->setText(QStringLiteral("00003"));
    EXPECT_EQ(w->qFent->dataSet().field(QStringLiteral("NOFACT")).asString(), number(3));
    EXPECT_EQ(w->grdListFact->currentIndex().row(), Invoices - 3);
    Modal::answer(onWindow<TFrmFact>([](TFrmFact &f) {
        EXPECT_EQ(f.edNoFact->text(), number(3));
        f.btnPrior->click();
        EXPECT_EQ(f.edNoFact->text(), number(2));
    }));
    w->btnEdit->click();
    EXPECT_EQ(w->qFent->dataSet().field(QStringLiteral("NOFACT")).asString(), number(3));
    EXPECT_EQ(w->grdListFact->currentIndex().row(), Invoices - 3);
    EXPECT_EQ(w->stBar->panelText(1), QStringLiteral("250 Factures"));
}

TEST_F(InvoiceHistory, ACommitWhileTheListIsOpenLeavesEveryInvoiceToScrollTo)
{
    auto w = shownList();
    ASSERT_LT(shownRows(*w), Invoices);
    exec("UPDATE FCL SET ADR='Constantine' WHERE ID_CLIENT=3");
    db().commit();
    exec("UPDATE FCL SET ADR='Annaba' WHERE ID_CLIENT=3");
    db().rollback();
    ASSERT_TRUE(scrolledToTheEnd(*w));
    EXPECT_EQ(shownNumber(*w, Invoices - 1), number(1));
}

TEST_F(InvoiceHistory, TheInvoiceWindowOpensOnTheHighestNumberAndGoesBackToTheFirst)
{
    auto w = shownInvoice();
    EXPECT_EQ(w->edNoFact->text(), number(Invoices));
    w->btnNext->click();
    EXPECT_EQ(w->edNoFact->text(), number(Invoices));
    w->btnPrior->click();
    EXPECT_EQ(w->edNoFact->text(), number(Invoices - 1));
    // Back one invoice at a time, in number order.
    for (int id = Invoices - 2; id >= 2; --id) {
        w->btnPrior->click();
        ASSERT_EQ(w->edNoFact->text(), number(id));
    }
    w->btnPrior->click();
    EXPECT_EQ(w->edNoFact->text(), number(1));
    w->btnPrior->click();
    EXPECT_EQ(w->edNoFact->text(), number(1));
    w->btnNext->click();
    EXPECT_EQ(w->edNoFact->text(), number(2));
}

TEST_F(InvoiceHistory, TheInvoiceWindowOpensOnAnOldInvoiceAndASaveKeepsItsPlace)
{
    auto w = shownInvoice(5);
    EXPECT_EQ(w->edNoFact->text(), number(5));
    w->btnPrior->click();
    EXPECT_EQ(w->edNoFact->text(), number(4));
    w->btnNext->click();
    EXPECT_EQ(w->edNoFact->text(), number(5));
    // The save commits and reads the invoices again: the window stays on the invoice.
    w->btnEdit->click();
    w->edNB->setText(QStringLiteral("VU"));
    save(*w);
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    EXPECT_EQ(w->edNoFact->text(), number(5));
    EXPECT_EQ(text("SELECT NB FROM FENT WHERE ID_FACT=5"), QStringLiteral("VU"));
    w->btnPrior->click();
    EXPECT_EQ(w->edNoFact->text(), number(4));
    // Every invoice is still there to reach, up to the highest.
    for (int id = 5; id <= Invoices; ++id) {
        w->btnNext->click();
        ASSERT_EQ(w->edNoFact->text(), number(id));
    }
}

// What a save reads, counted in the rows its statements hand to the program: the window's
// own invoice and what it shows of it, the same on a history twice as long.
TEST_F(InvoiceHistory, ASaveReadsOnlyTheRowsTheWindowShows)
{
    article(1, QStringLiteral("HUILE"), "100", "19");
    article(2, QStringLiteral("FILTRE"), "50", "19");
    line(Invoices, 1, 1, "2", "100", "19");
    line(Invoices, 2, 1, "1", "100", "19");
    db().commit();
    const auto rowsRead = [](const std::function<void()> &action) {
        const quint64 before = db().rowsFetched();
        action();
        return db().rowsFetched() - before;
    };
    const auto savesOnTheLatest = [&] {
        auto w = shownInvoice();
        EXPECT_EQ(w->edNoFact->text(), number(Invoices));
        const quint64 header = rowsRead([&] {
            w->btnEdit->click();
            w->edNB->setText(QStringLiteral("VU"));
            save(*w);
        });
        EXPECT_EQ(w->EditMode, QStringLiteral("B"));
        EXPECT_EQ(w->qDet->dataSet().recordCount(), 2);
        const quint64 created = rowsRead([&] {
            Modal::answer(pickClient(3));
            w->btnNew->click();
            save(*w);
        });
        EXPECT_EQ(w->EditMode, QStringLiteral("B"));
        // A line added to the new invoice and deleted: the picker shows its articles, the same
        // on both histories.
        const quint64 added = rowsRead([&] { addLines(*w, {{2, "3", "50"}}); });
        EXPECT_EQ(w->qDet->dataSet().recordCount(), 1);
        const quint64 deleted = rowsRead([&] {
            w->qDet->dataSet().last();
            w->qDet->syncViewToCursor();
            Modal::answer(pressButton(QStringLiteral("&Oui")));
            w->btnDelLine->click();
        });
        EXPECT_EQ(w->qDet->dataSet().recordCount(), 0);
        for (const char *table : {"FVCR", "FDET", "FENT"})
            exec(QStringLiteral("DELETE FROM %1 WHERE ID_FACT > 1000").arg(QLatin1String(table)));
        db().commit();
        return std::array{header, added, deleted, created};
    };
    // Once before counting: what the program reads once and keeps (the lookups' lists) is
    // read then.
    savesOnTheLatest();
    const auto first = savesOnTheLatest();
    // Far fewer than one block of invoices.
    for (const quint64 rows : first)
        EXPECT_LT(rows, 50u);
    // As many older invoices again, below the latest: the same saves read the same rows.
    for (int id = Invoices + 1; id <= 2 * Invoices; ++id)
        invoice(id, QStringLiteral("%1").arg((id - Invoices) * 10 - 5, 6, 10, QLatin1Char('0')), day(1, 1), 3, id % 4);
    db().commit();
    EXPECT_EQ(savesOnTheLatest(), first);
}

} // namespace
