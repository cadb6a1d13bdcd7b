// The sales invoice list on a real database: every invoice newest number first with the
// total of those dated up to today, the filter by mode, credit notes and amounts, the
// type-ahead on the customer's name, the sort by a title, and the invoice window opened
// from the list.
#include "SalesData.h"
#include "kernel/Clock.h"

#include "forms/StatusPanels.h"
#include "documents/frmFilterFact.h"
#include "patterns/ListWindow.h"
#include "sales/frmListFact.h"
#include "reports/frmPreview.h"
#include "support/OtherStation.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QHeaderView>
#include <QPushButton>

using namespace test;

namespace {

class InvoiceList : public SalesData {
protected:
    void SetUp() override
    {
        SalesData::SetUp();
        client(5, "abri", "Alger");
        client(6, "ABC", "Blida");
        client(7, "Abeille", "Tipaza");
        invoice(1, "000010", day(1, 5), 3, 0);
        invoice(2, "000020", day(1, 6), 5, 1);
        invoice(3, "000030", day(1, 7), 6, 2, -1);
        invoice(4, "000040", day(1, 8), 7, 3);
        invoice(5, "000050", Today().addDays(1), 4, 0);   // dated after today
        exec("UPDATE FENT SET MTHT=1000, MTTVA=190 WHERE ID_FACT=1");
        exec("UPDATE FENT SET MTHT=20000 WHERE ID_FACT=2");
        exec("UPDATE FENT SET MTHT=-500 WHERE ID_FACT=3");
        exec("UPDATE FENT SET MTHT=10000.50 WHERE ID_FACT=4");
        exec("UPDATE FENT SET MTHT=7 WHERE ID_FACT=5");
    }
    static std::unique_ptr<TfrmListFact> shownList()
    {
        auto w = std::make_unique<TfrmListFact>();
        w->show();
        QApplication::processEvents();
        return w;
    }
    static QStringList numbers(TfrmListFact &w) { return GridTexts(w.grdListFact->model(), 0); }
    static void type(TfrmListFact &w, const QString &text) { QTest::keyClicks(w.grdListFact, text); }
    // Runs the filter dialog with these settings.
    static void filter(TfrmListFact &w, int mode, const char *min, const char *max)
    {
        Modal::answer(onWindow<TfrmFilterFact>([=](TfrmFilterFact &f) {
            EXPECT_EQ(f.DocKind, QStringLiteral("V"));
            f.PayModeIndex = mode;
            f.DateFrom = day(1, 1);
            f.DateTo = Today().addDays(1);
            f.AmountMin = Amount::fromText(QString::fromLatin1(min));
            f.AmountMax = Amount::fromText(QString::fromLatin1(max));
            f.accept();
        }));
        w.btnFilter->click();
    }
};

// A large total shows whole, at the window's first size and at its narrowest, clear of
// the buttons beside it.
TEST_F(InvoiceList, ALargeTotalShowsWholeBesideTheButtons)
{
    // 1 190.00 + 20 000.00 - 500.00 + 14 354 127.53; then with 9 999 999 979 310.00.
    const struct {
        const char *invoice4;
        const char *total;
    } cases[] = {{"14354127.53", "Total :  14 374 817.53"}, {"9999999979310", "Total :  10 000 000 000 000.00"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.total);
        exec(QStringLiteral("UPDATE FENT SET MTHT=%1 WHERE ID_FACT=4").arg(QLatin1String(c.invoice4)));
        db().commit();
        auto w = shownList();
        ASSERT_EQ(w->lTotFact->text(), QString::fromLatin1(c.total));
        for (int width : {w->width(), 1}) {
            w->resize(width, w->height());
            QApplication::processEvents();
            const int textWidth = w->lTotFact->fontMetrics().horizontalAdvance(w->lTotFact->text());
            EXPECT_LE(textWidth, w->lTotFact->contentsRect().width()) << "window " << w->width();
            EXPECT_LT(w->lTotFact->geometry().right(), w->btnMenu->geometry().left()) << "window " << w->width();
        }
    }
}

TEST_F(InvoiceList, ShowsEveryInvoiceNewestFirstAndTheTotalOfThoseUpToToday)
{
    auto w = shownList();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Listing des factures"));
    const QAbstractItemModel *m = w->grdListFact->model();
    QStringList titles;
    for (int c = 0; c < m->columnCount(); ++c)
        titles << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"No Fact.", "Date", "Client", "Total T.T.C", "Paiement"}));
    // The invoice dated tomorrow is listed but not counted.
    EXPECT_EQ(numbers(*w), (QStringList{"000050", "000040", "000030", "000020", "000010"}));
    EXPECT_EQ(GridTexts(m, 2), (QStringList{"SAHARA TRANSPORT", "Abeille", "ABC", "abri", "BENALI"}));
    EXPECT_EQ(GridTexts(m, 4), (QStringList{"Espèce", "Virement", "Terme", "Chèque", "Espèce"}));
    // 1 190.00 + 20 000.00 - 500.00 + 10 000.50
    EXPECT_EQ(w->lTotFact->text(), QStringLiteral("Total :  30 690.50"));
    EXPECT_EQ(w->stBar->panelText(1), QStringLiteral("5 Factures"));
    EXPECT_EQ(w->stBar->panelText(0), CurrentUserName);
    EXPECT_TRUE(w->mnFilter->isEnabled());
    // The listing prints the list as shown, in its order, with no period line while the
    // list has no period start.
    ASSERT_TRUE(w->btnPrint->isEnabled());
    EXPECT_TRUE(w->mnPrint->isEnabled());
    Modal::answer(onWindow<TfrmPreview>([&](TfrmPreview &preview) {
        const auto pages = preview.QRPreview->QRPrinter();
        EXPECT_EQ(pages->texts("lTitle"), QStringList{"Listing des Ventes"});
        EXPECT_TRUE(pages->texts("lblMois").isEmpty()) << pages->texts("lblMois").join('|').toStdString();
        EXPECT_EQ(pages->texts("dbNoFact"), (QStringList{"000050", "000040", "000030", "000020", "000010"}));
        EXPECT_EQ(pages->texts("dbClient"), (QStringList{"SAHARA TRANSPORT", "Abeille", "ABC", "abri", "BENALI"}));
    }));
    w->btnPrint->click();
    EXPECT_EQ(numbers(*w).value(0), QStringLiteral("000050"));
    // A credit note on pale yellow; colours by mode otherwise.
    EXPECT_EQ(w->Painter->LookOf(2, 0).background, QColor(251, 231, 170));
    EXPECT_EQ(w->Painter->LookOf(3, 0).text, QColor(0, 128, 0));
    EXPECT_EQ(w->Painter->LookOf(0, 0).text, QColor(Qt::black));
    shot(w.get(), "sales_invoice_list");

    // The number search goes to the first number beginning with the text.
    w->edSearch->setText(QStringLiteral("00002"));
    EXPECT_EQ(w->qFent->dataSet().field(QStringLiteral("NOFACT")).asString(), QStringLiteral("000020"));

    // "Client" sorts by the customer's number, then descending; a filter keeps the order.
    const int clientColumn = 2;
    emit w->grdListFact->horizontalHeader()->sectionClicked(clientColumn);
    EXPECT_EQ(numbers(*w), (QStringList{"000010", "000050", "000020", "000030", "000040"}));
    emit w->grdListFact->horizontalHeader()->sectionClicked(clientColumn);
    EXPECT_EQ(numbers(*w), (QStringList{"000040", "000030", "000020", "000050", "000010"}));
    EXPECT_EQ(w->stBar->panelText(1), QStringLiteral("5 Factures"));
    w->mnCancelFilter->trigger();
    EXPECT_TRUE(w->CurrentSql().contains(QStringLiteral("ID_CLIENT DESCENDING")));
    // Cancelling the filter restricts the list to the period, up to today.
    EXPECT_EQ(numbers(*w), (QStringList{"000040", "000030", "000020", "000010"}));
    EXPECT_EQ(w->stBar->panelText(1), QStringLiteral("4 Factures"));
    EXPECT_EQ(w->lTotFact->text(), QStringLiteral("Total :  30 690.50"));
}

// The list reads its rows as it scrolls. When it has to run its statement again (here the
// browsing transaction given up, as before a change of the metadata), it goes on after
// the last invoice it showed: an invoice another station saved meanwhile, at the top, makes
// no row come twice, and one deleted above makes none vanish.
TEST_F(InvoiceList, ReadAgainAfterAnotherStationsChangeTheListShowsEveryInvoiceOnce)
{
    // 150 more invoices: 001149 down to 001000 come after 000050 .. 000010 are not reached
    // by the first block of 100.
    QStringList expected;
    for (int i = 149; i >= 0; --i) {
        const QString number = QStringLiteral("%1").arg(1000 + i, 6, 10, QLatin1Char('0'));
        invoice(100 + i, number, day(1, 9));
        expected << number;
    }
    expected << QStringList{"000050", "000040", "000030", "000020", "000010"};
    struct Case {
        const char *name;
        const char *change;
        const char *undo;
    };
    const Case cases[] = {
        {"an invoice saved meanwhile",
         "INSERT INTO FENT (ID_FACT, NOFACT, DFACT, HFACT, ID_CLIENT, MP, AVOIR, REMISE, MTHT, MTTVA, MTTMB, MTREMISE, "
         "MT_VERSE, USERID) VALUES (900, '009000', '2026-01-10', '10:00:00', 3, 2, 1, 0, 0, 0, 0, 0, 0, 'MANAGER')",
         "DELETE FROM FENT WHERE ID_FACT=900"},
        {"an invoice deleted above", "DELETE FROM FENT WHERE ID_FACT=240",
         "INSERT INTO FENT (ID_FACT, NOFACT, DFACT, HFACT, ID_CLIENT, MP, AVOIR, REMISE, MTHT, MTTVA, MTTMB, MTREMISE, "
         "MT_VERSE, USERID) VALUES (240, '001140', '2026-01-09', '10:00:00', 3, 2, 1, 0, 0, 0, 0, 0, 0, 'MANAGER')"},
    };
    OtherStation other;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = shownList();
        QAbstractItemModel *m = w->grdListFact->model();
        ASSERT_EQ(m->rowCount(), 100);
        ASSERT_TRUE(m->canFetchMore({}));
        run(other.db(), QString::fromLatin1(c.change));
        other.db().commit();
        DM->db().releaseBrowsing();
        while (m->canFetchMore({}))
            m->fetchMore({});
        EXPECT_EQ(numbers(*w), expected);
        w.reset();
        run(other.db(), QString::fromLatin1(c.undo));
        other.db().commit();
    }
}

TEST_F(InvoiceList, TheFilterKeepsCreditNotesOrAnAmountRange)
{
    auto w = shownList();
    // Mode index 4: credit notes only, whatever their mode.
    filter(*w, 4, "0", "0");
    EXPECT_EQ(numbers(*w), QStringList{"000030"});
    EXPECT_EQ(w->lTotFact->text(), QStringLiteral("Total :  -500.00"));
    // An upper bound alone; the amount filter works on a database without the older column.
    filter(*w, 255, "0", "1190");
    EXPECT_EQ(numbers(*w), (QStringList{"000050", "000030", "000010"}));
    filter(*w, 255, "1000", "15000");
    EXPECT_EQ(numbers(*w), (QStringList{"000040", "000010"}));
    filter(*w, 1, "0", "0");
    EXPECT_EQ(numbers(*w), QStringList{"000020"});
    EXPECT_EQ(w->stBar->panelText(1), QStringLiteral("1 Factures"));
}

TEST_F(InvoiceList, LettersTypedInTheGridKeepTheCustomersWhoseNameBeginsWithThem)
{
    auto w = shownList();
    // "ab" keeps abri and ABC, not Abeille; the letters go to the server as values.
    type(*w, QStringLiteral("ab"));
    EXPECT_EQ(numbers(*w), (QStringList{"000030", "000020"}));
    EXPECT_EQ(w->stBar->panelText(3), QStringLiteral("ab"));
    QTest::keyClick(w->grdListFact, Qt::Key_Backspace);
    EXPECT_EQ(numbers(*w), (QStringList{"000040", "000030", "000020"}));
    // Esc clears the letters, and with none left closes the window.
    QTest::keyClick(w->grdListFact, Qt::Key_Escape);
    EXPECT_TRUE(w->TypeAheadText.isEmpty());
    EXPECT_TRUE(w->stBar->panelText(3).isEmpty());
    EXPECT_TRUE(w->isVisible());
    QTest::keyClick(w->grdListFact, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

// Only the letters a to z are also looked for in capitals: "é" keeps éclair and éCU, never
// Éden; "éc" keeps éclair as typed and éCU as "éC".
TEST_F(InvoiceList, AnAccentedLetterTypedInTheGridIsLookedForOnlyAsTyped)
{
    client(8, QStringLiteral("éclair"), QStringLiteral("Oran"));
    client(9, QStringLiteral("Éden"), QStringLiteral("Oran"));
    client(10, QStringLiteral("éCU"), QStringLiteral("Oran"));
    invoice(6, QStringLiteral("000060"), day(1, 9), 8, 0);
    invoice(7, QStringLiteral("000070"), day(1, 10), 9, 0);
    invoice(8, QStringLiteral("000080"), day(1, 11), 10, 0);
    db().commit();
    auto w = shownList();
    w->GridKeyPress(QChar(0xE9));
    EXPECT_EQ(numbers(*w), (QStringList{"000080", "000060"}));
    // "éc" as typed keeps éclair; in capitals a to z only it reads "éC": éCU.
    w->GridKeyPress(QLatin1Char('c'));
    EXPECT_EQ(numbers(*w), (QStringList{"000080", "000060"}));
    EXPECT_EQ(w->stBar->panelText(3), QStringLiteral("éc"));
}

TEST_F(InvoiceList, LettersTheServerCouldNotFilterAreReadAtTheNextKeyOnceItAnswers)
{
    auto w = shownList();
    {
        DatabaseOutOfReach away(db());
        for (int i = 0; i < 3; ++i)
            Modal::answer(pressButton(QStringLiteral("OK")));
        type(*w, QStringLiteral("a"));
        Modal::clearAnswers();
        EXPECT_FALSE(shownMessages().isEmpty());
        EXPECT_FALSE(w->btnEdit->isEnabled());
        away.back();
        // The list first reads "a" (abri, ABC, Abeille), then takes the key: "ab".
        type(*w, QStringLiteral("b"));
    }
    EXPECT_EQ(numbers(*w), (QStringList{"000030", "000020"}));
    EXPECT_EQ(w->stBar->panelText(3), QStringLiteral("ab"));
    EXPECT_TRUE(w->btnEdit->isEnabled());
}

TEST_F(InvoiceList, OpeningAnInvoiceShowsItAndAnEmptyListOpensAnEmptyWindow)
{
    auto w = shownList();
    w->qFent->dataSet().locate(QStringLiteral("ID_FACT"), 3);
    w->qFent->syncViewToCursor();
    Modal::answer(onWindow<TFrmFact>([](TFrmFact &f) {
        EXPECT_EQ(f.InvoiceId, 3);
        EXPECT_EQ(f.InvoiceSign, -1);
        EXPECT_EQ(f.edNoFact->text(), QStringLiteral("000030"));
        EXPECT_TRUE(f.chkAvoir->isChecked());
    }));
    w->btnEdit->click();
    EXPECT_EQ(w->qFent->dataSet().field(QStringLiteral("ID_FACT")).asInteger(), 3);
    // Read again, the list still holds every invoice, and its total those up to today.
    EXPECT_EQ(w->stBar->panelText(1), QStringLiteral("5 Factures"));
    EXPECT_EQ(w->lTotFact->text(), QStringLiteral("Total :  30 690.50"));
    w->close();

    exec("DELETE FROM FENT");
    auto empty = shownList();
    EXPECT_EQ(empty->lTotFact->text(), QStringLiteral("Total :  0.00"));
    EXPECT_FALSE(empty->mnFilter->isEnabled());
    EXPECT_TRUE(empty->btnFilter->isEnabled());
    EXPECT_EQ(empty->stBar->panelText(1), QStringLiteral("0 Factures"));
    Modal::answer(onWindow<TFrmFact>([](TFrmFact &f) {
        EXPECT_EQ(f.InvoiceSign, 1);
        EXPECT_EQ(f.InvoiceId, -1);   // nothing to show
        EXPECT_TRUE(f.btnNew->isEnabled());
        EXPECT_FALSE(f.btnEdit->isEnabled());
    }));
    empty->btnEdit->click();
}

TEST_F(InvoiceList, AnEmptyListPrintsOnePageWithItsHeadingAndZeroTotals)
{
    exec("DELETE FROM FENT");
    auto w = shownList();
    EXPECT_FALSE(w->mnPrint->isEnabled());
    ASSERT_TRUE(w->btnPrint->isEnabled());
    bool previewed = false;
    Modal::answer(onWindow<TfrmPreview>([&](TfrmPreview &preview) {
        previewed = true;
        const auto pages = preview.QRPreview->QRPrinter();
        EXPECT_EQ(pages->pageCount(), 1);
        EXPECT_EQ(pages->texts("lTitle"), QStringList{"Listing des Ventes"});
        EXPECT_TRUE(pages->texts("dbNoFact").isEmpty());
        EXPECT_EQ(pages->texts("lTotal"), QStringList{"TOTAL : "});
        for (const char *sum : {"sHT", "sRemise", "sTVA", "sTimbre", "sTTC"})
            EXPECT_EQ(pages->texts(QLatin1String(sum)), QStringList{"0.00"}) << sum;
    }));
    w->btnPrint->click();
    EXPECT_TRUE(previewed);
    EXPECT_EQ(Modal::pendingAnswers(), 0);
}

TEST_F(InvoiceList, TheToolRowTheMenuAndTheGridKeepTheirDesignedOrderAndWidths)
{
    auto w = shownList();
    // Left to right along the tool row.
    EXPECT_EQ(leftToRight(w->btnEdit->parentWidget(), w->lTotFact),
              (QStringList{"btnEdit", "btnFilter", "btnPrint", "Chercher", "edSearch", "lTotFact", "btnMenu",
                           "btnClose"}));
    EXPECT_EQ(w->btnClose->text(), QStringLiteral("Fermer"));

    EXPECT_EQ(menuItems(w->PopMenu), (QStringList{"Mise à jour Facture", "Client", "-", "Filtrer", "Annuler le filtre", "-", "&Imprimer",
                                  "-", "Fermer"}));

    const QList<DataSetColumn> columns = w->qFent->columns();
    ASSERT_EQ(columns.size(), 5);
    const int designed[] = {60, 83, 222, 107, 106};
    // The total's column is never narrower than its widest figure; the others are as designed.
    EXPECT_GE(columns[3].width, designed[3]);
    for (int c : {0, 1, 2, 4}) {
        EXPECT_EQ(columns[c].width, designed[c]) << columns[c].field.toStdString();
        EXPECT_EQ(w->grdListFact->columnWidth(c), designed[c]) << c;
    }
    EXPECT_EQ(int(columns[1].alignment & Qt::AlignHorizontal_Mask), int(Qt::AlignHCenter));
    // The buttons' hints, and the status bar's four panels at their designed widths.
    EXPECT_EQ(w->btnEdit->toolTip(), QStringLiteral("Modifier les informations"));
    EXPECT_EQ(w->btnPrint->toolTip(), QStringLiteral("Imprimer le listing"));
    EXPECT_EQ(w->btnMenu->toolTip(), QStringLiteral("Afficher un menu contextuel"));
    ASSERT_EQ(w->stBar->panelCount(), 4);
    const int panels[] = {100, 200, 60, 300};
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(w->stBar->panel(p)->minimumWidth(), panels[p]) << p;
}

} // namespace
