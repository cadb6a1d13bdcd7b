// The sales invoice window on a real database: a new invoice numbered and saved, its lines
// added through the article picker, totals cut per line and per rate, the automatic
// customer payment of each mode replaced on every save and line change, the save's checks,
// line deletes and moves, the own-latest rule, find, keys and the closing question.
#include "SalesData.h"
#include "kernel/Clock.h"

#include "ui/Messages.h"
#include "forms/StatusPanels.h"
#include "patterns/StockPeriod.h"
#include "patterns/frmFindFact.h"
#include "reports/frmPreview.h"
#include "sales/frmListVCR.h"
#include "sales/frmSitClient.h"
#include "station/frmVcr_P.h"
#include "support/OtherStation.h"
#include "support/TestDatabase.h"

#include "forms/LookupCombo.h"

#include <algorithm>
#include <QCheckBox>
#include <QHeaderView>
#include <QScopeGuard>
#include <QDir>
#include <QMap>
#include <QPushButton>

using namespace test;

namespace {

class SalesInvoice : public SalesData {};

// Read when used: the clock is put on the test day after the program has loaded.
QString todayText()
{
    return DateToStr(Today());
}

TEST_F(SalesInvoice, ANewInvoiceIsNumberedAtTheSaveRefusingATakenProposalAndItsLinesMakeTheTotals)
{
    article(1, "FILTRE A HUILE", "0.33", "19");
    article(2, "BOUGIE", "0.33", "9");
    invoice(1, "000010", day(1, 2));
    auto w = shownInvoice();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Facture de Vente"));
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000010"));

    Modal::answer(pickClient(3));
    w->btnNew->click();
    EXPECT_EQ(w->EditMode, QStringLiteral("I"));
    EXPECT_EQ(w->InvoiceId, -1);
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000020"));
    EXPECT_EQ(w->edDFact->text(), todayText());
    EXPECT_EQ(w->cmbMP->currentText(), QStringLiteral("Terme"));
    EXPECT_FALSE(w->edBnq->isEnabled());
    EXPECT_EQ(w->edCdClient->text(), QStringLiteral("3"));
    EXPECT_EQ(w->lClient->text(), QStringLiteral("BENALI"));
    EXPECT_EQ(w->focusWidget(), w->edDFact);
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("0.00"));
    for (QPushButton *b : {w->btnNew, w->btnEdit, w->btnDelFact, w->btnFind, w->btnAddLine, w->btnPrint})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    shot(w.get(), "sales_invoice_new");

    // Another station stored the proposed number meanwhile: the save is refused until a free
    // number is typed; the insert then draws the number again (highest + 10) and the box
    // shows the one the invoice got.
    invoice(2, "000020", day(1, 3), 4);
    w->edDFact->setText(DateToStr(day(1, 4)));
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->btnSave->click();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Ce N° de facture est déjà attribué !")});
    EXPECT_EQ(w->EditMode, QStringLiteral("I"));
    EXPECT_EQ(w->focusWidget(), w->edNoFact);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FENT"), 2);
    w->edNoFact->setText(QStringLiteral("25"));
    Modal::clearHistory();
    save(*w);
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Enregistrer la facture ?")});
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000030"));
    DataSet head = Query(db(), "SELECT * FROM FENT WHERE NOFACT='000030'").open();
    ASSERT_EQ(head.recordCount(), 1);
    EXPECT_EQ(head.field("ID_FACT").asInteger(), w->InvoiceId);
    EXPECT_EQ(head.field("DFACT").asDate(), day(1, 4));
    EXPECT_EQ(head.field("ID_CLIENT").asInteger(), 3);
    EXPECT_EQ(head.field("MP").asInteger(), 2);
    EXPECT_EQ(head.field("AVOIR").asInteger(), 1);
    EXPECT_EQ(head.field("USERID").asString(), CurrentUserName);
    EXPECT_EQ(head.field("DATEM").asDate(), Today());
    // No payment until a line is added.
    EXPECT_TRUE(payments(int(w->InvoiceId)).isEmpty());
    EXPECT_TRUE(w->btnAddLine->isEnabled());
    EXPECT_FALSE(w->btnDelLine->isEnabled());

    // 3 x 0.33 = 0.99 at 19 %; 1.5 x 0.33 = 0.495 cut to 0.49 at 9 %.
    // Tax: 0.1881 -> 0.18 and 0.0441 -> 0.04.
    addLines(*w, {{1, "3", "0.33"}, {2, "1.5", "0.33"}});
    const int id = int(w->InvoiceId);
    EXPECT_EQ(lineNumbers(id), (QStringList{"1:1", "2:2"}));
    EXPECT_EQ(w->lblHT->text(), QStringLiteral("1.48"));
    EXPECT_EQ(w->lblTVA->text(), QStringLiteral("0.22"));
    EXPECT_EQ(w->lblTTC->text(), QStringLiteral("1.70"));
    EXPECT_EQ(w->lblTimbre->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("1.70"));
    EXPECT_EQ(w->stBar->panelText(3), QStringLiteral("2 Articles"));
    EXPECT_EQ(amount(QStringLiteral("SELECT MTHT FROM FENT WHERE ID_FACT=%1").arg(id)), Amount::fromText(u"1.48"));
    EXPECT_EQ(amount(QStringLiteral("SELECT MTTVA FROM FENT WHERE ID_FACT=%1").arg(id)), Amount::fromText(u"0.22"));
    // Terme with nothing paid: still no payment.
    EXPECT_TRUE(payments(id).isEmpty());
    const QAbstractItemModel *m = w->grdFact->model();
    EXPECT_EQ(GridTexts(m, 2), (QStringList{"FILTRE A HUILE", "BOUGIE"}));
    EXPECT_EQ(GridTexts(m, 3), (QStringList{"3.00", "1.50"}));
    EXPECT_EQ(GridTexts(m, 6), (QStringList{"0.99", "0.49"}));
    EXPECT_TRUE(w->btnDecal_Up->isEnabled());
    shot(w.get(), "sales_invoice_lines");
}

// Another station deleted the invoice the window shows: a line added to it is refused in
// words that say the invoice was deleted, nothing of it is stored, and the window shows
// what is stored (the other invoice) instead of the deleted one with nothing in it.
TEST_F(SalesInvoice, ALineAddedToAnInvoiceAnotherStationDeletedIsToldAsDeletedAndTheInvoiceLeavesTheWindow)
{
    article(1, "FILTRE A HUILE", "10", "19");
    article(2, "BOUGIE", "10", "19");
    invoice(1, "000010", day(1, 2));
    invoice(2, "000020", day(1, 3));
    line(2, 1, 1, "2", "10", "19");
    db().commit();
    auto w = shownInvoice(2);
    ASSERT_EQ(w->edNoFact->text(), QStringLiteral("000020"));
    {
        OtherStation other;
        run(other.db(), QStringLiteral("DELETE FROM FDET WHERE ID_FACT=2"));
        run(other.db(), QStringLiteral("DELETE FROM FENT WHERE ID_FACT=2"));
        other.db().commit();
    }
    Modal::clearHistory();
    Modal::answer(onWindow<TfrmAddArt>([](TfrmAddArt &picker) {
        ASSERT_TRUE(picker.Rows().locate(QStringLiteral("ID_ART"), 2));
        picker.Model->syncViewToCursor();
        Modal::answer(onWindow<TfrmQte>([](TfrmQte &q) {
            q.edQte->setAsCurrency(Amount(3));
            q.edPU->setAsCurrency(Amount(10));
            Modal::answer(pressButton(QStringLiteral("OK")));
            q.btnOk->click();
        }));
        QTest::keyClick(picker.Grid, Qt::Key_Return);
    }));
    w->btnAddLine->click();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Cette facture a été supprimée sur un autre poste.\r"
                                                          "Les informations n'ont pas été enregistrées ! "
                                                          "La fenêtre montre ce qui est enregistré.")});
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FDET"), 0);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FENT WHERE ID_FACT=2"), 0);
    EXPECT_EQ(w->InvoiceId, 1);
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000010"));
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
}

// The database out of reach when the window opens: the user reads why in French, with the
// engine's text under it, and the window, left blank, offers nothing that writes.
TEST_F(SalesInvoice, AWindowWhoseInvoicesCouldNotBeReadOffersNothingThatWrites)
{
    Database &base = db();
    const QString path = base.path();
    base.disconnect();
    const QString missing = QDir::tempPath() + QStringLiteral("/tarvik-no-such-folder/Tarvik_DB.DAT");
    base.setPath(missing);
    const auto back = qScopeGuard([&] {
        base.setPath(path);
        base.connect();
    });
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("OK")));
    auto w = shownInvoice();
    ASSERT_EQ(shownMessages().size(), 1) << shownMessages().join(u'|').toStdString();
    EXPECT_TRUE(shownMessages().first().startsWith(
        QStringLiteral("La base de données %1 est introuvable.\nVérifiez que le dossier de la base existe et contient "
                       "la base de données.\n\n")
            .arg(missing)))
        << shownMessages().first().toStdString();
    EXPECT_TRUE(shownMessages().first().contains(QStringLiteral("No such file or directory")));
    for (QPushButton *b : {w->btnNew, w->btnEdit, w->btnDelFact, w->btnSave, w->btnCancel, w->btnAddLine,
                           w->btnModifLine, w->btnDelLine})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(w->edNoFact->text().isEmpty());
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
}

TEST_F(SalesInvoice, TotalsCutEachLineAndEachRatesTax)
{
    const QString overflow = QStringLiteral("Le Nombre de taux de TVA dépasse le maximum de 5 !\rLe Montant de la TVA ne devrait "
                                            "pas être correct. ");
    struct Line {
        const char *qty, *price, *rate, *ctl;
    };
    const struct {
        const char *name;
        int sign;
        QList<Line> lines;
        const char *ht, *tva, *ttc;
        bool overflows;
    } cases[] = {
        {"no line", 1, {}, "0.00", "0.00", "0.00", false},
        // 5.50 + 5.49 = 10.99 at 19 %: 2.0881 cut once on the sum; 10.00 at 9 %: 0.90.
        {"two rates", 1, {{"1", "5.50", "19", "1"}, {"1", "10", "9", "1"}, {"1", "5.49", "19", "1"}}, "20.99", "2.98", "23.97",
         false},
        // A credit-note line: -1.5 x 1.33 = -1.995 cut towards zero; its tax -0.3781 -> -0.37.
        {"credit note", -1, {{"-1.5", "1.33", "19", "1"}}, "-1.99", "-0.37", "-2.36", false},
        // Text and subtotal lines carry no rate: before, between and after five priced
        // rates they take no slot, so every rate keeps its tax: 1 + 2 + 3 + 4 + 5.
        {"text and subtotal lines beside five rates",
         1,
         {{"0", "0", "0", "2"}, {"1", "100", "1", "1"}, {"1", "100", "2", "1"}, {"0", "0", "0", "5"}, {"1", "100", "3", "1"},
          {"1", "100", "4", "1"}, {"1", "100", "5", "1"}, {"0", "0", "0", "2"}},
         "500.00",
         "15.00",
         "515.00",
         false},
        // The sixth rate's amount stays before tax, its tax is left out.
        {"sixth priced rate",
         1,
         {{"1", "100", "1", "1"}, {"1", "100", "2", "1"}, {"1", "100", "3", "1"}, {"1", "100", "4", "1"}, {"1", "100", "5", "1"},
          {"1", "100", "6", "1"}},
         "600.00",
         "15.00",
         "615.00",
         true},
    };
    int id = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        invoice(id, QStringLiteral("%1").arg(id * 10, 6, 10, QLatin1Char('0')), day(2, 1), 3, 1, c.sign);
        int num = 0;
        for (const Line &l : c.lines) {
            ++num;  // line n carries article n
            line(id, num, num, l.qty, l.price, l.rate, l.ctl);
        }
        Modal::clearHistory();
        if (c.overflows)
            Modal::answer(pressButton(QStringLiteral("OK")));
        auto w = shownInvoice(id, c.sign);
        EXPECT_EQ(w->lblHT->text(), QString::fromLatin1(c.ht));
        EXPECT_EQ(w->lblHTBrut->text(), QString::fromLatin1(c.ht));
        EXPECT_EQ(w->lblTVA->text(), QString::fromLatin1(c.tva));
        EXPECT_EQ(w->lblTTC->text(), QString::fromLatin1(c.ttc));
        EXPECT_EQ(w->lblTotAPayer->text(), QString::fromLatin1(c.ttc));
        EXPECT_EQ(w->TotalToPay, Amount::fromText(QString::fromLatin1(c.ttc)));
        EXPECT_EQ(shownMessages(), c.overflows ? QStringList{overflow} : QStringList{});
        w->close();
    }
}

TEST_F(SalesInvoice, AHeadingLineTakesNoRateFromTheTaxThatIsStored)
{
    invoice(1, "000010", day(2, 1), 3, 2);
    line(1, 1, 0, "0", "0", "0", "2");
    int num = 1;
    for (const char *rate : {"1", "2", "3", "4", "5", "5"}) {
        ++num;
        line(1, num, num, "1", "100", rate);
    }
    Modal::clearHistory();
    auto w = shownInvoice(1);
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join(" / ").toStdString();
    // Deleting the last line stores the totals: 500.00 before tax, 1 + 2 + 3 + 4 + 5 of tax.
    w->qDet->dataSet().locate(QStringLiteral("NUM"), 7);
    w->qDet->syncViewToCursor();
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    w->btnDelLine->click();
    EXPECT_EQ(amount("SELECT MTHT FROM FENT WHERE ID_FACT=1"), Amount(500));
    EXPECT_EQ(amount("SELECT MTTVA FROM FENT WHERE ID_FACT=1"), Amount(15));
    EXPECT_EQ(shownMessages().size(), 1);   // the deletion's question alone
}

TEST_F(SalesInvoice, EachPaymentModeReplacesTheInvoicesAutomaticPayment)
{
    invoice(1, "000010", day(3, 5), 3, 2);
    line(1, 1, 1, "1", "1000", "19");
    auto w = shownInvoice(1);
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("1 190.00"));

    const struct {
        int mode;
        const char *bank, *cheque;
        const char *paid;
        QString label;
        const char *amount;
        int chequeFlag;
    } cases[] = {
        {2, "", "", "500", QStringLiteral("Vers. Espèces"), "500", 0},
        {0, "", "", "0", QStringLiteral("Pmt Fact. N° 000010 du ") + todayText(), "1190", 0},
        {1, "BNA", "123456", "0", QStringLiteral("Chq BNA N° 123456"), "1190", 1},
        {3, "CPA", "77", "0", QStringLiteral("Vir. CPA N° 77"), "1190", 0},
        {4, "", "", "0", QString(), "1190", 0},
        // A long bank name and number still give a payment, its label cut to the column.
        {1, "BANQUE DE L AGRICULT", "12345678901234567890", "0",
         QStringLiteral("Chq BANQUE DE L AGRICULT N° 12345678901234567890").left(40), "1190", 1},
        // Terme with nothing paid: no payment at all.
        {2, "", "", "0", QString(), nullptr, 0},
    };
    qint64 previous = -1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        savePayment(*w, c.mode, c.bank, c.cheque, c.paid);
        EXPECT_EQ(w->EditMode, QStringLiteral("B"));
        const auto p = payments(1);
        if (!c.amount) {
            EXPECT_TRUE(p.isEmpty());
            continue;
        }
        ASSERT_EQ(p.size(), 1);
        EXPECT_EQ(p[0].label, c.label);
        EXPECT_EQ(p[0].amount, Amount::fromText(QString::fromLatin1(c.amount)));
        EXPECT_EQ(p[0].cheque, c.chequeFlag);
        EXPECT_EQ(p[0].client, 3);
        EXPECT_EQ(p[0].date, day(3, 5));
        EXPECT_NE(p[0].id, previous);
        previous = p[0].id;
    }
    // Bank and cheque number are kept only for a cheque or a transfer.
    w->btnEdit->click();
    w->cmbMP->setCurrentIndex(1);
    w->edBnq->setText(QStringLiteral("BNA"));
    w->edChq->setText(QStringLiteral("9"));
    save(*w);
    w->btnEdit->click();
    w->cmbMP->setCurrentIndex(0);
    save(*w);
    EXPECT_EQ(text("SELECT BNQ FROM FENT WHERE ID_FACT=1").trimmed(), QString());
    EXPECT_EQ(text("SELECT CHQ FROM FENT WHERE ID_FACT=1").trimmed(), QString());
}

TEST_F(SalesInvoice, LineDeletesAndMovesRenumberTheLinesAndTheTotalsAndPaymentFollow)
{
    invoice(1, "000010", day(3, 5), 3, 1);
    exec("UPDATE FENT SET BNQ='BNA', CHQ='5' WHERE ID_FACT=1");
    line(1, 1, 11, "1", "100", "19");
    line(1, 2, 12, "2", "100", "19");
    line(1, 3, 13, "1", "50", "9");
    line(1, 4, 14, "1", "10", "0");
    auto w = shownInvoice(1);
    // 100 + 200 + 50 + 10 = 360; tax 57.00 + 4.50.
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("421.50"));

    // No to the question: nothing changes and the marking goes.
    w->qDet->dataSet().locate(QStringLiteral("NUM"), 2);
    w->qDet->syncViewToCursor();
    Modal::answer(run([&](QWidget *box) {
        EXPECT_TRUE(w->MarkingLine);
        EXPECT_EQ(w->MarkedLine, 2);
        EXPECT_EQ(w->LinesPainter->LookOf(1, 0).background, QColor(Qt::red));
        pressButton(QStringLiteral("&Non"))(box);
    }));
    w->btnDelLine->click();
    EXPECT_EQ(lineNumbers(1), (QStringList{"1:11", "2:12", "3:13", "4:14"}));
    EXPECT_FALSE(w->MarkingLine);
    EXPECT_EQ(w->MarkedLine, -100);
    EXPECT_TRUE(payments(1).isEmpty());

    // Yes: line 2 goes, 3 and 4 move up; totals stored and the cheque payment written anew.
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    w->btnDelLine->click();
    EXPECT_EQ(lineNumbers(1), (QStringList{"1:11", "2:13", "3:14"}));
    // 160 + 19.00 + 4.50
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("183.50"));
    EXPECT_EQ(amount("SELECT MTHT FROM FENT WHERE ID_FACT=1"), Amount(160));
    EXPECT_EQ(amount("SELECT MTTVA FROM FENT WHERE ID_FACT=1"), Amount::fromText(u"23.50"));
    auto p = payments(1);
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].amount, Amount::fromText(u"183.50"));
    EXPECT_EQ(p[0].label, QStringLiteral("Chq BNA N° 5"));
    EXPECT_EQ(w->stBar->panelText(3), QStringLiteral("3 Articles"));

    // Moving line 3 up swaps it with line 2 and stays on it; no amount changes, the payment stays.
    w->qDet->dataSet().locate(QStringLiteral("NUM"), 3);
    w->qDet->syncViewToCursor();
    w->btnDecal_Up->click();
    EXPECT_EQ(lineNumbers(1), (QStringList{"1:11", "2:14", "3:13"}));
    EXPECT_EQ(w->qDet->dataSet().field(QStringLiteral("NUM")).asInteger(), 2);
    EXPECT_EQ(payments(1)[0].id, p[0].id);
    // Ctrl+Down moves it back.
    w->grdFact->setFocus();
    QTest::keyClick(w->grdFact, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(lineNumbers(1), (QStringList{"1:11", "2:13", "3:14"}));
    EXPECT_EQ(w->qDet->dataSet().field(QStringLiteral("NUM")).asInteger(), 3);
    // The last line down and the first line up do nothing.
    w->btnDecal_Down->click();
    w->qDet->dataSet().first();
    w->btnDecal_Up->click();
    EXPECT_EQ(lineNumbers(1), (QStringList{"1:11", "2:13", "3:14"}));
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FDET WHERE NUM IN (3917, 23917)"), 0);
}

// A click on the amount's title sorts the lines by their amount, a second click descending.
TEST_F(SalesInvoice, TitleClicksSortTheLinesByTheirAmount)
{
    invoice(1, "000010", day(3, 5), 3, 1);
    line(1, 1, 11, "1", "100", "19");
    line(1, 2, 12, "2", "100", "19");
    line(1, 3, 13, "1", "50", "9");
    line(1, 4, 14, "1", "10", "0");
    auto w = shownInvoice(1);
    const auto numbers = [&] {
        QList<qint64> out;
        DataSet &lines = w->qDet->dataSet();
        for (lines.first(); !lines.eof(); lines.next())
            out << lines.field(QStringLiteral("NUM")).asInteger();
        return out;
    };
    ASSERT_EQ(numbers(), (QList<qint64>{1, 2, 3, 4}));
    const int amount = w->qDet->visibleColumnOf(QStringLiteral("LIB_TOTAL"));
    ASSERT_GE(amount, 0);
    w->grdFactTitleClick(amount);   // 10, 50, 100, 200
    EXPECT_EQ(numbers(), (QList<qint64>{4, 3, 1, 2}));
    w->grdFactTitleClick(amount);   // again: descending
    EXPECT_EQ(numbers(), (QList<qint64>{2, 1, 3, 4}));
    EXPECT_TRUE(w->LinesSql().endsWith(QStringLiteral(" ORDER BY P_UNIT * QTE DESCENDING"))) << w->LinesSql().toStdString();
}

// A subtotal line shows the sum of the lines above it back to the previous subtotal, each
// product kept to four decimals and the sum cut only as amounts are shown; in whatever order
// the grid shows the lines.
TEST_F(SalesInvoice, EachSubtotalShowsTheSumOfTheLinesAboveIt)
{
    invoice(1, "000010", day(3, 5), 3, 1);
    line(1, 1, 11, "1.5555", "0.99", "19");   // 1.539945, kept as 1.5399; shown 1.53
    line(1, 2, 12, "1.5555", "0.99", "19");   // the same
    line(1, 3, 0, "0", "0", "0", "5");        // 3.0798: 3.07, not 1.53 + 1.53
    line(1, 4, 13, "2", "100", "19");         // 200
    line(1, 5, 0, "0", "0", "0", "2");        // a text line
    line(1, 6, 14, "1", "10.5", "9");         // 10.5
    line(1, 7, 0, "0", "0", "0", "5");        // 210.50, from line 4 on
    auto w = shownInvoice(1);
    const auto totals = [&] {
        QMap<qint64, QString> out;
        DataSet &lines = w->qDet->dataSet();
        for (lines.first(); !lines.eof(); lines.next())
            out[lines.field(QStringLiteral("NUM")).asInteger()] = lines.field(QStringLiteral("LIB_TOTAL")).asString();
        return out;
    };
    const QMap<qint64, QString> expected{{1, "1.53"}, {2, "1.53"}, {3, "3.07"}, {4, "200.00"},
                                         {5, ""},     {6, "10.50"}, {7, "210.50"}};
    EXPECT_EQ(totals(), expected);
    // Sorted by amount, the subtotals still sum the lines numbered above them.
    w->grdFactTitleClick(w->qDet->visibleColumnOf(QStringLiteral("LIB_TOTAL")));
    ASSERT_TRUE(w->LinesSql().endsWith(QStringLiteral(" ORDER BY P_UNIT * QTE"))) << w->LinesSql().toStdString();
    EXPECT_EQ(totals(), expected);
}

// Opening an invoice runs as many statements for two hundred lines and twenty subtotals as
// for two lines: the subtotals come from the lines read.
TEST_F(SalesInvoice, ALongInvoiceOpensWithTheStatementsOfAShortOne)
{
    invoice(1, "000010", day(3, 5), 3, 1);
    line(1, 1, 11, "1", "10", "19");
    line(1, 2, 0, "0", "0", "0", "5");
    invoice(2, "000020", day(3, 6), 3, 1);
    for (int num = 1; num <= 200; ++num) {
        if (num % 10 == 0)
            line(2, num, 0, "0", "0", "0", "5");
        else
            line(2, num, 11, "1", "10", "19");
    }
    db().commit();
    const auto statementsOpening = [](qint64 id, const QString &lastTotal) {
        const quint64 before = db().statementsRun();
        auto w = shownInvoice(id);
        const quint64 run = db().statementsRun() - before;
        DataSet &lines = w->qDet->dataSet();
        lines.last();
        EXPECT_EQ(lines.field(QStringLiteral("LIB_TOTAL")).asString(), lastTotal);
        return run;
    };
    statementsOpening(1, QStringLiteral("10.00"));   // what a first window reads once
    // The station's own bookkeeping (listening again for forced log-offs) may run a
    // statement on the connection while a window opens on a loaded machine: the fewest of
    // three openings is what the window itself reads.
    const auto fewest = [&](qint64 id, const QString &lastTotal) {
        return std::min({statementsOpening(id, lastTotal), statementsOpening(id, lastTotal),
                         statementsOpening(id, lastTotal)});
    };
    const quint64 shortOne = fewest(1, QStringLiteral("10.00"));
    EXPECT_EQ(fewest(2, QStringLiteral("90.00")), shortOne);
}

TEST_F(SalesInvoice, ModifyingALineRewritesItAndACreditNoteLineKeepsItsSign)
{
    invoice(1, "000010", day(3, 5), 3, 0, -1);
    line(1, 1, 1, "-2", "100", "19");
    line(1, 2, 0, "0", "0", "0", "2");
    article(1, "FILTRE", "100", "19");
    auto w = shownInvoice(1, -1);
    EXPECT_TRUE(w->chkAvoir->isChecked());
    EXPECT_TRUE(w->lblAvoir->isVisible());
    EXPECT_FALSE(w->edMt_Verse->isVisible());
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("-238.00"));

    // The editor gets the line and the window's sign; 3 typed is stored as -3.
    Modal::answer(onWindow<TfrmQte>([](TfrmQte &q) {
        EXPECT_EQ(q.EditMode, QStringLiteral("E"));
        EXPECT_EQ(q.Kind, DocumentKind::SalesInvoice);
        EXPECT_EQ(q.Sign, -1);
        EXPECT_EQ(q.LineNum, 1);
        EXPECT_EQ(q.lDesig->text(), QStringLiteral("1 - ART 1"));
        q.edQte->setAsCurrency(Amount(3));
        q.btnOk->click();
    }));
    w->btnModifLine->click();
    EXPECT_EQ(amount("SELECT QTE FROM FDET WHERE ID_FACT=1 AND NUM=1"), Amount(-3));
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("-357.00"));
    // A cash credit note pays back its whole total.
    const auto p = payments(1);
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].amount, Amount(-357));

    // A text line opens no editor.
    w->qDet->dataSet().locate(QStringLiteral("NUM"), 2);
    w->qDet->syncViewToCursor();
    Modal::clearHistory();
    w->btnModifLine->click();
    EXPECT_TRUE(Modal::history().isEmpty());
    EXPECT_EQ(w->qDet->dataSet().field(QStringLiteral("NUM")).asInteger(), 2);
    shot(w.get(), "sales_credit_note");
}

TEST_F(SalesInvoice, AStampFormulaThatCannotBeComputedIsToldOnceTheSaveHasEndedNeverDuringIt)
{
    // A cash invoice: a stamp formula that cannot be computed gives no stamp, and the user
    // reads why. Told while the line's save still held its writing transaction, the box
    // would keep the rows it wrote locked for every other station until answered.
    const QString told = QStringLiteral("La formule de calcul du timbre est incorrecte ! \rVeuillez la revoir SVP");
    StampFormula = QStringLiteral("HT/0");
    invoice(1, "000010", day(3, 5), 3, 0);
    line(1, 1, 1, "1", "200", "19");
    QList<bool> inUnit;
    const auto answer = run([&](QWidget *box) {
        inUnit << DM->db().inTransaction();
        pressButton(QStringLiteral("OK"))(box);
    });
    // Opening the invoice computes its totals: told once it is shown.
    Modal::answer(answer);
    auto w = shownInvoice(1);
    EXPECT_EQ(shownMessages(), QStringList{told});
    Modal::answer(onWindow<TfrmQte>([](TfrmQte &q) {
        q.edQte->setAsCurrency(Amount(2));
        q.btnOk->click();
    }));
    Modal::answer(answer);
    emit w->grdFact->doubleClicked(w->grdFact->model()->index(0, 2));
    // 2 x 200.00 + 19 %, no stamp.
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("476.00"));
    EXPECT_EQ(amount("SELECT MTTMB FROM FENT WHERE ID_FACT=1"), Amount());
    EXPECT_EQ(amount("SELECT MTHT FROM FENT WHERE ID_FACT=1"), Amount(400));
    // Once for the action, however often its totals were computed.
    EXPECT_EQ(inUnit, (QList<bool>{false, false}));
    EXPECT_EQ(shownMessages(), (QStringList{told, told}));
}

TEST_F(SalesInvoice, ALineChangedWhileTheHeaderIsEditedFollowsTheStoredHeaderNotTheBoxes)
{
    // A cash invoice of BENALI: 200.00 at 19 %, stamp 10.00 on cash.
    StampFormula = QStringLiteral("10");
    invoice(1, "000010", day(3, 5), 3, 0);
    line(1, 1, 1, "1", "200", "19");
    auto w = shownInvoice(1);
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("248.00"));

    // Another customer and a cheque typed, not saved; the line goes to 2 x 200.00.
    w->btnEdit->click();
    w->edCdClient->setText(QStringLiteral("4"));
    w->cmbMP->setCurrentIndex(1);
    w->edBnq->setText(QStringLiteral("BNA"));
    w->edChq->setText(QStringLiteral("123"));
    Modal::answer(onWindow<TfrmQte>([](TfrmQte &q) {
        q.edQte->setAsCurrency(Amount(2));
        q.btnOk->click();
    }));
    // The line buttons are off while the header is edited; a double-click still opens it.
    emit w->grdFact->doubleClicked(w->grdFact->model()->index(0, 2));
    // The screen shows the cheque's totals (no stamp); what is stored follows the cash
    // invoice: 400.00 + 76.00 + 10.00.
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("476.00"));
    EXPECT_EQ(amount("SELECT MTHT FROM FENT WHERE ID_FACT=1"), Amount(400));
    EXPECT_EQ(amount("SELECT MTTMB FROM FENT WHERE ID_FACT=1"), Amount(10));
    auto p = payments(1);
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].client, 3);
    EXPECT_EQ(p[0].amount, Amount(486));
    EXPECT_EQ(p[0].cheque, 0);
    EXPECT_TRUE(p[0].label.startsWith(QStringLiteral("Pmt Fact. N° 000010"))) << p[0].label.toStdString();

    // Cancelled: the invoice and its payment stay BENALI's cash ones.
    w->btnCancel->click();
    EXPECT_EQ(integer("SELECT ID_CLIENT FROM FENT WHERE ID_FACT=1"), 3);
    EXPECT_EQ(integer("SELECT MP FROM FENT WHERE ID_FACT=1"), 0);
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("486.00"));
    p = payments(1);
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].client, 3);
    EXPECT_EQ(p[0].amount, Amount(486));

    // Saved, the cheque and the other customer take the payment over.
    w->btnEdit->click();
    w->edCdClient->setText(QStringLiteral("4"));
    w->cmbMP->setCurrentIndex(1);
    w->edBnq->setText(QStringLiteral("BNA"));
    w->edChq->setText(QStringLiteral("123"));
    save(*w);
    p = payments(1);
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].client, 4);
    EXPECT_EQ(p[0].amount, Amount(476));
    EXPECT_EQ(p[0].label, QStringLiteral("Chq BNA N° 123"));
}

// The picker stays open for several lines: behind it, each line shown comes with the
// totals stored with it.
TEST_F(SalesInvoice, BehindTheOpenPickerTheTotalsFollowEachLineAdded)
{
    article(1, "FILTRE A HUILE", "100", "19");
    article(2, "BOUGIE", "50", "9");
    invoice(1, "000010", day(3, 5));
    auto w = shownInvoice(1);
    struct Seen {
        int lines;
        QString ht, tva, ttc;
        Amount storedHt;
    };
    QList<Seen> seen;
    Modal::answer(onWindow<TfrmAddArt>([&](TfrmAddArt &picker) {
        // 2 x 100.00 at 19 %: 200.00 + 38.00; then 1 x 50.00 at 9 %: 250.00 + 42.50.
        const ArticleEntry entries[] = {{1, "2", "100"}, {2, "1", "50"}};
        for (const ArticleEntry &e : entries) {
            pickLine(picker, e);
            seen << Seen{w->grdFact->model()->rowCount(), w->lblHT->text(), w->lblTVA->text(), w->lblTTC->text(),
                         amount("SELECT MTHT FROM FENT WHERE ID_FACT=1")};
        }
    }));
    w->btnAddLine->click();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].lines, 1);
    EXPECT_EQ(seen[0].ht, QStringLiteral("200.00"));
    EXPECT_EQ(seen[0].tva, QStringLiteral("38.00"));
    EXPECT_EQ(seen[0].ttc, QStringLiteral("238.00"));
    EXPECT_EQ(seen[0].storedHt, Amount(200));
    EXPECT_EQ(seen[1].lines, 2);
    EXPECT_EQ(seen[1].ht, QStringLiteral("250.00"));
    EXPECT_EQ(seen[1].tva, QStringLiteral("42.50"));
    EXPECT_EQ(seen[1].ttc, QStringLiteral("292.50"));
    EXPECT_EQ(seen[1].storedHt, Amount(250));
    EXPECT_EQ(w->lblTTC->text(), QStringLiteral("292.50"));
}

TEST_F(SalesInvoice, ALineItsTotalsAndItsPaymentAreStoredTogetherOrNotAtAll)
{
    // Stored totals left wrong by an older version: the next change stores them right.
    invoice(1, "000010", day(3, 5), 3, 4);
    line(1, 1, 1, "1", "100", "0");
    article(2, "BOUGIE", "50", "0");
    article(3, "COURROIE", "50", "0");
    auto w = shownInvoice(1);
    EXPECT_EQ(amount("SELECT MTHT FROM FENT WHERE ID_FACT=1"), Amount());
    addLines(*w, {{2, "1", "50"}});
    EXPECT_EQ(amount("SELECT MTHT FROM FENT WHERE ID_FACT=1"), Amount(150));
    EXPECT_EQ(payments(1).value(0).amount, Amount(150));

    // The server refuses the totals of the next line: the line goes with them.
    exec("CREATE EXCEPTION E_TEST_REFUSE 'refus du serveur'");
    exec("CREATE TRIGGER T_TEST_REFUSE FOR FENT BEFORE UPDATE AS BEGIN IF (NEW.MTHT > 1000) THEN EXCEPTION "
         "E_TEST_REFUSE; END");
    Modal::clearHistory();
    Modal::answer(onWindow<TfrmAddArt>([](TfrmAddArt &picker) {
        ASSERT_TRUE(picker.Rows().locate(QStringLiteral("ID_ART"), 3));
        picker.Model->syncViewToCursor();
        Modal::answer(onWindow<TfrmQte>([](TfrmQte &q) {
            q.edQte->setAsCurrency(Amount(20));
            Modal::answer(pressButton(QStringLiteral("OK")));
            q.btnOk->click();
        }));
        QTest::keyClick(picker.Grid, Qt::Key_Return);
    }));
    w->btnAddLine->click();
    exec("DROP TRIGGER T_TEST_REFUSE");
    exec("DROP EXCEPTION E_TEST_REFUSE");
    EXPECT_TRUE(shownMessages().join('|').contains(QStringLiteral("refus du serveur"))) << shownMessages().join('|').toStdString();
    EXPECT_EQ(lineNumbers(1), (QStringList{"1:1", "2:2"}));
    EXPECT_EQ(amount("SELECT MTHT FROM FENT WHERE ID_FACT=1"), Amount(150));
    const auto p = payments(1);
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].amount, Amount(150));

    // A deleted line and its totals are one unit too.
    w->qDet->dataSet().locate(QStringLiteral("NUM"), 2);
    w->qDet->syncViewToCursor();
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    w->btnDelLine->click();
    EXPECT_EQ(lineNumbers(1), QStringList{"1:1"});
    EXPECT_EQ(amount("SELECT MTHT FROM FENT WHERE ID_FACT=1"), Amount(100));
    EXPECT_EQ(payments(1).value(0).amount, Amount(100));
}

TEST_F(SalesInvoice, BothEnterKeysOpenTheLineEditorFromTheLinesGrid)
{
    invoice(1, "000010", day(3, 5), 3);
    line(1, 1, 1, "2", "100", "19");
    auto w = shownInvoice(1, -1);
    struct Key { Qt::Key key; Qt::KeyboardModifiers mods; };
    for (const Key k : {Key{Qt::Key_Return, Qt::NoModifier}, Key{Qt::Key_Enter, Qt::KeypadModifier}}) {
        SCOPED_TRACE(int(k.key));
        int opened = 0;
        Modal::answer(onWindow<TfrmQte>([&](TfrmQte &q) {
            ++opened;
            EXPECT_EQ(q.LineNum, 1);
            q.reject();
        }));
        QApplication::setActiveWindow(w.get());
        w->grdFact->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->grdFact->hasFocus(); }, 10000));
        QTest::keyClick(w->grdFact, k.key, k.mods);
        EXPECT_EQ(opened, 1);
    }
}

TEST_F(SalesInvoice, AFuelLineIsCorrectedInTheFuelLineDialogAndTheTotalsAndPaymentFollow)
{
    fuel(1, 1, "GASOIL", "10.00", "19.00");
    fuel(2, 2, "ESSENCE", "10.00", "9.00");
    invoice(1, "000010", day(3, 5), 3, 0);
    line(1, 1, 1, "1", "100", "19", "1", ArticleTypeFuel);
    line(1, 2, 5, "2", "10", "19");
    auto w = shownInvoice(1);
    // 100 + 20 at 19 %: 22.80.
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("142.80"));
    w->qDet->dataSet().locate(QStringLiteral("NUM"), 1);
    w->qDet->syncViewToCursor();

    // An amount of 0 is refused and the dialog closed: the line stays as it was.
    Modal::clearHistory();
    Modal::answer(onWindow<TfrmVcr_P>([](TfrmVcr_P &d) {
        Modal::answer(pressButton(QStringLiteral("OK")));
        d.edMtTrm->setAsCurrency(Amount());
        d.btnPost->click();
        d.btnClose->click();
    }));
    w->btnModifLine->click();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Le montant du versement doit être supérieur à zéro !")});
    EXPECT_EQ(amount("SELECT P_UNIT FROM FDET WHERE ID_FACT=1 AND NUM=1"), Amount(100));

    // The dialog opens on the line's fuel and amount; another fuel and amount rewrite it.
    Modal::answer(onWindow<TfrmVcr_P>([](TfrmVcr_P &d) {
        EXPECT_EQ(d.EditMode, QStringLiteral("E"));
        EXPECT_EQ(d.Kind, DocumentKind::SalesInvoice);
        EXPECT_EQ(d.ClientId, 3);
        EXPECT_EQ(d.LineNo, 1);
        EXPECT_EQ(d.cmbCarb->KeyValue(), 1);
        EXPECT_EQ(d.edMtTrm->AsCurrency(), Amount(100));
        d.cmbCarb->setKeyValue(2);
        d.edMtTrm->setAsCurrency(Amount::fromText(u"150.55"));
        d.btnPost->click();
    }));
    w->btnModifLine->click();
    DataSet l = Query(db(), "SELECT * FROM FDET WHERE ID_FACT=1 AND NUM=1").open();
    EXPECT_EQ(l.field("ID_ART").asInteger(), 2);
    EXPECT_EQ(l.field("TYPE_ART").asInteger(), ArticleTypeFuel);
    EXPECT_EQ(l.field("QTE").asAmount(), Amount(1));
    EXPECT_EQ(l.field("P_UNIT").asAmount(), Amount::fromText(u"150.55"));
    EXPECT_EQ(l.field("TVA").asAmount(), Amount(9));
    EXPECT_EQ(l.field("DESIG").asString().trimmed(), QStringLiteral("ESSENCE"));
    // HT 150.55 + 20 = 170.55; TVA 9 % of 150.55 = 13.5495 -> 13.54, 19 % of 20 = 3.80.
    EXPECT_EQ(w->lblHT->text(), QStringLiteral("170.55"));
    EXPECT_EQ(w->lblTVA->text(), QStringLiteral("17.34"));
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("187.89"));
    EXPECT_EQ(amount("SELECT MTHT FROM FENT WHERE ID_FACT=1"), Amount::fromText(u"170.55"));
    EXPECT_EQ(amount("SELECT MTTVA FROM FENT WHERE ID_FACT=1"), Amount::fromText(u"17.34"));
    const auto p = payments(1);
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].amount, Amount::fromText(u"187.89"));
    EXPECT_EQ(w->qDet->dataSet().field(QStringLiteral("NUM")).asInteger(), 1);
}

TEST_F(SalesInvoice, ALineOrATotalTheAmountColumnsCannotHoldIsRefusedBeforeAnythingIsWritten)
{
    const QString tooLarge = QStringLiteral("Le montant de la ligne ou le total du document est trop grand !\rIl ne peut "
                                            "pas dépasser 9 999 999 999 999.99.");
    article(1, "CITERNE", "1", "0");
    invoice(1, "000010", day(3, 5), 3, 0);
    line(1, 1, 2, "1", "6000000000000", "0");
    auto w = shownInvoice(1);
    ASSERT_EQ(w->lblTotAPayer->text(), QStringLiteral("6 000 000 000 000.00"));
    // Its totals and its cash payment stored by a save.
    w->btnEdit->click();
    save(*w);
    ASSERT_EQ(amount("SELECT MTHT FROM FENT WHERE ID_FACT=1"), Amount(6000000000000LL));
    const struct {
        const char *name, *qty, *price;
    } cases[] = {
        // 10^9 x 10^6 = 10^15 would wrap to a negative amount.
        {"beyond any amount", "1000000000", "1000000"},
        // 10^8 x 10^6 = 10^14: 15 whole digits where the columns hold 13.
        {"beyond the columns", "100000000", "1000000"},
        // Each line fits, the total does not: 6 x 10^12 + 4 x 10^12.
        {"the total beyond", "1", "4000000000000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Modal::clearHistory();
        Modal::answer(onWindow<TfrmAddArt>([c](TfrmAddArt &picker) {
            ASSERT_TRUE(picker.Rows().locate(QStringLiteral("ID_ART"), 1));
            picker.Model->syncViewToCursor();
            Modal::answer(onWindow<TfrmQte>([c](TfrmQte &q) {
                q.edQte->setAsCurrency(Amount::fromText(QString::fromLatin1(c.qty)));
                q.edPU->setAsCurrency(Amount::fromText(QString::fromLatin1(c.price)));
                Modal::answer(pressButton(QStringLiteral("OK")));
                q.btnOk->click();
                // Refused: the editor stays open with what was typed.
                EXPECT_TRUE(q.isVisible());
                q.btnCancel->click();
            }));
            QTest::keyClick(picker.Grid, Qt::Key_Return);
            picker.close();
        }));
        w->btnAddLine->click();
        EXPECT_TRUE(shownMessages().contains(tooLarge)) << shownMessages().join(" / ").toStdString();
        EXPECT_EQ(integer("SELECT COUNT(*) FROM FDET WHERE ID_FACT=1"), 1);
        // The invoice keeps its one line, its totals and its payment.
        EXPECT_EQ(amount("SELECT MTHT FROM FENT WHERE ID_FACT=1"), Amount(6000000000000LL));
        EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("6 000 000 000 000.00"));
        const auto p = payments(1);
        ASSERT_EQ(p.size(), 1);
        EXPECT_EQ(p[0].amount, Amount(6000000000000LL));
    }
}

TEST_F(SalesInvoice, ANewCreditNoteIsStoredWithItsSignAndSoAreItsLines)
{
    article(1, "FILTRE", "100", "19");
    auto w = shownInvoice(-1, -1);
    EXPECT_TRUE(w->edNoFact->text().isEmpty());
    Modal::answer(pickClient(4));
    w->btnNew->click();
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000001"));
    EXPECT_TRUE(w->chkAvoir->isChecked());
    EXPECT_FALSE(w->edMt_Verse->isEnabled());
    save(*w);
    const int id = int(w->InvoiceId);
    EXPECT_EQ(integer(QStringLiteral("SELECT AVOIR FROM FENT WHERE ID_FACT=%1").arg(id)), -1);
    // A line taken in the picker carries the credit note's sign, as a modified one does:
    // the credit note's total is negative from its first line.
    addLines(*w, {{1, "2", "100"}});
    EXPECT_EQ(amount(QStringLiteral("SELECT QTE FROM FDET WHERE ID_FACT=%1").arg(id)), Amount(-2));
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("-238.00"));
    EXPECT_EQ(amount(QStringLiteral("SELECT MTHT FROM FENT WHERE ID_FACT=%1").arg(id)), Amount(-200));
}

TEST_F(SalesInvoice, TheSaveRefusesWhatIsMissingOrWrong)
{
    invoice(1, "000010", day(3, 5));
    invoice(2, "000011", day(3, 5));
    invoice(3, "000012", day(3, 1), 3, 2, -1);   // a credit note shares the numbers
    auto w = shownInvoice(1);
    w->btnEdit->click();
    const QDate lastYear = day(3, 5).addYears(-1);
    const struct {
        std::function<void()> fill;
        const char *message;
        QWidget *focus;
    } refusals[] = {
        {[&] { w->edNoFact->setText(QStringLiteral("  ")); }, "le N° de facture est manquant !", w->edNoFact},
        {[&] { w->edNoFact->setText(QStringLiteral("12")); }, "Ce N° de facture est déjà attribué !", w->edNoFact},
        {[&] {
             w->edNoFact->setText(QStringLiteral("10"));
             w->edDFact->setText(QStringLiteral("31/02/") + QString::number(ExerciseYear));
         },
         "La date facture est invalide !", w->edDFact},
        {[&] { w->edDFact->setText(DateToStr(lastYear)); }, "La date facture ne correspond pas à l'exercice en cours !",
         w->edDFact},
        {[&] {
             w->edDFact->setText(DateToStr(day(3, 5)));
             w->edCdClient->clear();
         },
         "Le code client est manquant !", w->edCdClient},
        {[&] {
             w->edCdClient->setText(QStringLiteral("3"));
             w->edMt_Verse->setAsCurrency(Amount(-5));
         },
         "Le montant du versement doit être supérieur à zéro !", w->edMt_Verse},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.message);
        r.fill();
        Modal::clearHistory();
        Modal::answer(pressButton(QStringLiteral("OK")));
        w->btnSave->click();
        EXPECT_EQ(shownMessages(), QStringList{QString::fromUtf8(r.message)});
        EXPECT_EQ(w->focusWidget(), r.focus);
        EXPECT_EQ(w->EditMode, QStringLiteral("E"));
    }
    // 000010 dated 05/03 while 000011 exists dated 05/03 too: no question; a payment of 0 saves.
    w->edMt_Verse->setAsCurrency(Amount());
    Modal::clearHistory();
    save(*w);
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Enregistrer la facture ?")});
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));

    // 000013 dated 01/03 after 000011 of 05/03: the question names 000011; No stops.
    w->btnEdit->click();
    w->edNoFact->setText(QStringLiteral("13"));
    w->edDFact->setText(DateToStr(day(3, 1)));
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("&Non")));
    w->btnSave->click();
    ASSERT_EQ(shownMessages().size(), 1);
    EXPECT_EQ(shownMessages()[0], QStringLiteral("Incompatibilité entre le No de Facture et sa Date !\r\rFacture actuelle No : "
                                                 "000013, Datée du : ")
                                      + DateToStr(day(3, 1)) + QStringLiteral("\rFacture existante No : 000010,  Datée du : ")
                                      + DateToStr(day(3, 5)) + QStringLiteral("\rContinuer ?"));
    EXPECT_EQ(w->focusWidget(), w->edNoFact);
    EXPECT_EQ(w->EditMode, QStringLiteral("E"));
    // Yes to it, No to the save question: nothing is written.
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    Modal::answer(pressButton(QStringLiteral("&Non")));
    w->btnSave->click();
    EXPECT_EQ(text("SELECT NOFACT FROM FENT WHERE ID_FACT=1"), QStringLiteral("000010"));
    EXPECT_EQ(w->EditMode, QStringLiteral("E"));
}

TEST_F(SalesInvoice, ANumberHoldsDigitsOnlyAndAStrayTextStoredDoesNotStopTheNumbering)
{
    invoice(1, "000010", day(3, 5));
    // Stored by an older version that took letters.
    invoice(2, "000ABC", day(3, 5));
    auto w = shownInvoice(1);
    w->btnEdit->click();
    for (const char *typed : {"ABC", "12a", "1 2", "-5", "1.5"}) {
        SCOPED_TRACE(typed);
        w->edNoFact->setText(QString::fromLatin1(typed));
        Modal::clearHistory();
        Modal::answer(pressButton(QStringLiteral("OK")));
        w->btnSave->click();
        EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Le N° de facture ne doit contenir que des chiffres !")});
        EXPECT_EQ(w->focusWidget(), w->edNoFact);
        // Left as typed, to be mended.
        EXPECT_EQ(w->edNoFact->text(), QString::fromLatin1(typed));
        EXPECT_EQ(w->EditMode, QStringLiteral("E"));
    }
    EXPECT_EQ(text("SELECT NOFACT FROM FENT WHERE ID_FACT=1"), QStringLiteral("000010"));
    w->btnCancel->click();

    // The stray text is left out: 10 + 10, then 20 + 10, each saved.
    for (const char *expected : {"000020", "000030"}) {
        Modal::answer(pickClient(3));
        w->btnNew->click();
        EXPECT_EQ(w->edNoFact->text(), QString::fromLatin1(expected));
        Modal::clearHistory();
        save(*w);
        EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Enregistrer la facture ?")});
        EXPECT_EQ(w->EditMode, QStringLiteral("B"));
        EXPECT_EQ(integer(QStringLiteral("SELECT COUNT(*) FROM FENT WHERE NOFACT='%1'").arg(QLatin1String(expected))), 1);
    }

    // A number the user typed is still refused when it is taken.
    Modal::answer(pickClient(3));
    w->btnNew->click();
    w->edNoFact->setText(QStringLiteral("10"));
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->btnSave->click();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Ce N° de facture est déjà attribué !")});
    EXPECT_EQ(w->EditMode, QStringLiteral("I"));
}

TEST_F(SalesInvoice, ASaveWhoseAnswerWasCutShowsTheInvoiceWhenItWasStoredAfterAll)
{
    invoice(1, "000010", day(3, 5));
    auto w = shownInvoice(1);
    Modal::answer(pickClient(3));
    w->btnNew->click();
    exec("CREATE EXCEPTION E_TEST_REFUSE 'pas de reponse'");
    exec("CREATE TRIGGER T_TEST_REFUSE FOR FENT BEFORE INSERT AS BEGIN EXCEPTION E_TEST_REFUSE; END");
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->btnSave->click();
    exec("DROP TRIGGER T_TEST_REFUSE");
    exec("DROP EXCEPTION E_TEST_REFUSE");
    ASSERT_EQ(w->EditMode, QStringLiteral("I"));
    // The insert reached the database though its answer was lost: the row is there under
    // the identifier the save drew.
    const qint64 drawn = integer("SELECT GEN_ID(GEN_ID_FENT, 0) FROM RDB$DATABASE");
    exec(QStringLiteral("INSERT INTO FENT (ID_FACT, NOFACT, DFACT, HFACT, ID_CLIENT, MP, AVOIR, REMISE, MTHT, MTTVA, MTTMB, "
                        "MTREMISE, MT_VERSE, USERID) VALUES (%1, '000020', '%2', '10:00:00', 3, 2, 1, 0, 0, 0, 0, 0, 0, "
                        "'MANAGER')")
             .arg(drawn)
             .arg(sqlDate(Today())));
    Modal::clearHistory();
    w->btnSave->click();
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join('|').toStdString();
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    EXPECT_EQ(w->InvoiceId, drawn);
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000020"));
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FENT"), 2);

    // A save refused for another reason stores the invoice at the next save.
    Modal::answer(pickClient(3));
    w->btnNew->click();
    exec("CREATE EXCEPTION E_TEST_REFUSE 'refus du serveur'");
    exec("CREATE TRIGGER T_TEST_REFUSE FOR FENT BEFORE INSERT AS BEGIN EXCEPTION E_TEST_REFUSE; END");
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->btnSave->click();
    exec("DROP TRIGGER T_TEST_REFUSE");
    exec("DROP EXCEPTION E_TEST_REFUSE");
    ASSERT_EQ(w->EditMode, QStringLiteral("I"));
    save(*w);
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000030"));
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FENT"), 3);
}

TEST_F(SalesInvoice, AHeaderTheServerRefusesKeepsWhatWasTypedAndThePaymentAsItWas)
{
    invoice(1, "000010", day(3, 5));
    line(1, 1, 1, "1", "1000", "0");
    exec("CREATE EXCEPTION E_TEST_REFUSE 'refus du serveur'");
    exec("CREATE TRIGGER T_TEST_REFUSE FOR FENT BEFORE UPDATE AS BEGIN IF (NEW.NB = 'REFUS') THEN EXCEPTION "
         "E_TEST_REFUSE; END");
    auto w = shownInvoice(1);
    w->btnEdit->click();
    w->edMt_Verse->setAsCurrency(Amount(100));
    save(*w);
    ASSERT_EQ(payments(1).size(), 1);

    w->btnEdit->click();
    w->cmbMP->setCurrentIndex(0);
    w->edNB->setText(QStringLiteral("REFUS"));
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->btnSave->click();
    exec("DROP TRIGGER T_TEST_REFUSE");
    exec("DROP EXCEPTION E_TEST_REFUSE");
    EXPECT_TRUE(shownMessages().value(1).contains(QStringLiteral("refus du serveur")));
    EXPECT_EQ(w->EditMode, QStringLiteral("E"));
    EXPECT_EQ(w->edNB->text(), QStringLiteral("REFUS"));
    EXPECT_EQ(integer("SELECT MP FROM FENT WHERE ID_FACT=1"), 2);
    const auto p = payments(1);
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].label, QStringLiteral("Vers. Espèces"));
    EXPECT_EQ(p[0].amount, Amount(100));
}

TEST_F(SalesInvoice, DeletingAnInvoiceTakesItsLinesAndPaymentWithIt)
{
    invoice(1, "000010", day(3, 5), 3, 0);
    invoice(2, "000020", day(3, 6), 4, 0);
    line(2, 1, 1, "1", "100", "0");
    exec("INSERT INTO FVCR (ID_VCR, ID_CLIENT, ID_FACT, MONTANT) VALUES (900, 4, 2, 100)");
    exec("INSERT INTO FVCR (ID_VCR, ID_CLIENT, ID_FACT, MONTANT) VALUES (901, 4, -1, 50)");
    auto w = shownInvoice(2);
    // Anything but Yes twice keeps it.
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    Modal::answer(pressButton(QStringLiteral("&Non")));
    w->btnDelFact->click();
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FENT"), 2);

    // Another user may not delete once deleting is forbidden; the manager always may.
    CanDeleteDocuments = false;
    CurrentUserName = QStringLiteral("CAISSE");
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->btnDelFact->click();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Vous ne pouvez pas supprimer cette facture !")});
    CurrentUserName = QStringLiteral("MANAGER");
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    w->btnDelFact->click();
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FENT WHERE ID_FACT=2"), 0);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FDET WHERE ID_FACT=2"), 0);
    // The manual payment of the customer stays.
    EXPECT_EQ(column("SELECT ID_VCR FROM FVCR", "ID_VCR"), QStringList{"901"});
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000010"));

    // The last one gone: an empty window offering only New.
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    w->btnDelFact->click();
    EXPECT_EQ(w->InvoiceId, -1);
    EXPECT_TRUE(w->edNoFact->text().isEmpty());
    EXPECT_TRUE(w->btnNew->isEnabled());
    for (QPushButton *b : {w->btnEdit, w->btnDelFact, w->btnAddLine, w->btnDelLine, w->btnModifLine, w->btnDecal_Up})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

TEST_F(SalesInvoice, WithoutTheOptionOnlyTheUsersLatestInvoiceMayChange)
{
    CanModifyDocuments = false;
    invoice(1, "000010", day(3, 5), 3, 2, 1, QStringLiteral("MANAGER"));
    invoice(2, "000020", day(3, 6), 3, 2, 1, QStringLiteral("MANAGER"));
    invoice(3, "000030", day(3, 7), 3, 2, 1, QStringLiteral("CAISSE"));
    line(1, 1, 1, "1", "10", "0");
    auto w = shownInvoice(1);
    EXPECT_FALSE(w->OwnLatest);
    EXPECT_FALSE(w->btnEdit->isEnabled());
    EXPECT_FALSE(w->btnAddLine->isEnabled());
    // A double-click still reaches the line command, which refuses.
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("OK")));
    emit w->grdFact->doubleClicked(w->qDet->index(0, 0));
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("La facture ne peut pas être modifiée !")});
    w->btnNext->click();
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000020"));
    EXPECT_TRUE(w->OwnLatest);
    EXPECT_TRUE(w->btnEdit->isEnabled());
    // A later invoice counts as the user's latest, whoever saved it.
    w->btnNext->click();
    EXPECT_TRUE(w->OwnLatest);
    // The write right missing refuses every change.
    CanModifyDocuments = true;
    w->WriteAllowed = false;
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->btnNew->click();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Alerte de sécurité : Ecriture non autorisée !")});
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
}

TEST_F(SalesInvoice, FindPagingKeysAndTheClosingQuestion)
{
    invoice(1, "000010", day(3, 5));
    invoice(2, "000012", day(3, 6), 4, 2, -1);
    invoice(3, "000020", day(3, 7), 4);
    auto w = shownInvoice();
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000020"));

    const auto find = [&](const QString &typed) {
        Modal::answer(onWindow<TfrmFindFact>([typed](TfrmFindFact &f) {
            f.edNoFact->setText(typed);
            f.btnOk->click();
        }));
    };
    // Typed as stored only: 12 is not 000012.
    find(QStringLiteral("12"));
    Modal::answer(pressButton(QStringLiteral("OK")));
    Modal::clearHistory();
    QTest::keyClick(w.get(), Qt::Key_F3);
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Facture introuvable ou non accessible !")});
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000020"));
    // A credit note's number in an invoice window.
    find(QStringLiteral("000012"));
    Modal::answer(pressButton(QStringLiteral("OK")));
    Modal::clearHistory();
    w->btnFind->click();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("F A C T U R E   D ' A V O I R\r\rVeuillez exécuter le menu des "
                                                          "factures d'avoir pour traiter cette facture !")});
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000020"));
    w->btnPrior->click();
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000012"));
    find(QStringLiteral("000010"));
    w->btnFind->click();
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000010"));

    // F3 in the edit state does nothing; Next drops what was typed without a question.
    w->btnEdit->click();
    Modal::clearHistory();
    QTest::keyClick(w->edNB, Qt::Key_F3);
    EXPECT_TRUE(Modal::history().isEmpty());
    w->edNB->setText(QStringLiteral("perdu"));
    w->btnNext->click();
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    EXPECT_TRUE(w->edNB->text().isEmpty());

    // F7 new, Esc cancels an edit, F9 too.
    Modal::answer(pickClient(4));
    QTest::keyClick(w.get(), Qt::Key_F7);
    EXPECT_EQ(w->EditMode, QStringLiteral("I"));
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000030"));
    QTest::keyClick(w->edNB, Qt::Key_Escape);
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    EXPECT_TRUE(w->isVisible());
    w->btnEdit->click();
    QTest::keyClick(w->edNB, Qt::Key_F9);
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));

    // Closing while editing asks; Cancel stays, Yes saves and stays, No closes.
    const QString question = QStringLiteral("Les informations modifiées n'ont pas été enregistrées !\rVoulez-vous les enregistrer "
                                            "maintenant ?");
    w->btnEdit->click();
    w->edNB->setText(QStringLiteral("gardé"));
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("Annuler")));
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->EditMode, QStringLiteral("E"));
    EXPECT_EQ(shownMessages().value(0).replace(QLatin1Char('\n'), QLatin1Char('\r')), question);
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    EXPECT_EQ(text(QStringLiteral("SELECT NB FROM FENT WHERE ID_FACT=%1").arg(w->InvoiceId)).trimmed(), QStringLiteral("gardé"));
    w->btnEdit->click();
    w->edNB->setText(QStringLiteral("perdu"));
    Modal::answer(pressButton(QStringLiteral("&Non")));
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(text("SELECT NB FROM FENT WHERE NOFACT='000010'").trimmed(), QStringLiteral("gardé"));

    // Esc in the browse state closes.
    auto again = shownInvoice();
    QTest::keyClick(again.get(), Qt::Key_Escape);
    EXPECT_FALSE(again->isVisible());
}

TEST_F(SalesInvoice, TheCustomerMenuTellsBalanceAndTurnover)
{
    invoice(1, "000010", day(3, 5), 3, 0);
    exec("UPDATE FENT SET MTHT=1000, MTTVA=190 WHERE ID_FACT=1");
    exec("UPDATE FCL SET OLDSOLDE=500 WHERE ID_CLIENT=3");
    exec(QStringLiteral("INSERT INTO FVCR (ID_VCR, ID_CLIENT, ID_FACT, DATE_VCR, TIME_VCR, MONTANT) VALUES (1, 3, 1, '%1', "
                        "'10:00:01', 1190)")
             .arg(sqlDate(day(3, 5))));
    auto w = shownInvoice(1);
    // The invoice and its payment written a second later both count: 500 + 1 190 - 1 190.
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->mnSoldeClt->trigger();
    EXPECT_EQ(shownMessages().value(0),
              QStringLiteral("Le Solde du client, au ") + DateToStr(day(3, 5)) + QStringLiteral(", est de : ****  500.00"));
    EXPECT_EQ(w->stBar->panelText(8), QStringLiteral("500.00"));
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->mnCAClt->trigger();
    EXPECT_EQ(shownMessages().value(0), QStringLiteral("Le chiffre d'affaire du client, au ") + DateToStr(day(3, 5))
                                            + QStringLiteral(", est de : 1 190.00"));
    EXPECT_EQ(w->stBar->panelText(6), QStringLiteral("1 190.00"));
    // Ctrl+C, even inside a text box while editing, opens the customer maintenance list on
    // the invoice's customer; the invoice is then shown again, the typed values dropped.
    w->btnEdit->click();
    w->edNB->setText(QStringLiteral("perdu"));
    Modal::answer(onWindow<TfrmListClient>([](TfrmListClient &list) {
        EXPECT_FALSE(list.PickMode);
        EXPECT_EQ(list.SelectedId, 3);
    }));
    QTest::keyClick(w->edNB, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    EXPECT_TRUE(w->edNB->text().isEmpty());
    // The customer's payments and statement open on the invoice's customer.
    qint64 paymentsOf = -1, statementOf = -1;
    bool fromStatement = true;
    QString paymentsName, statementName;
    Modal::answer(onWindow<TfrmListVCR>([&](TfrmListVCR &list) {
        paymentsOf = list.IdClient;
        fromStatement = list.FromStatement;
        paymentsName = list.lNom->text();
    }));
    w->mnVersement->trigger();
    EXPECT_EQ(paymentsOf, 3);
    EXPECT_FALSE(fromStatement);
    EXPECT_EQ(paymentsName, w->lClient->text());
    Modal::answer(onWindow<TfrmSitClient>([&](TfrmSitClient &sit) {
        statementOf = sit.IdClient;
        statementName = sit.lClient->text();
    }));
    w->mnSitClient->trigger();
    EXPECT_EQ(statementOf, 3);
    EXPECT_EQ(statementName, w->lClient->text());
    // The import of delivery notes is on.
    EXPECT_TRUE(w->mnImportBL->isEnabled());
    EXPECT_TRUE(w->btnBL->isEnabled());
    // Every print of the invoice is on.
    for (QAction *a : w->PopMenuPrint->actions())
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
}

TEST_F(SalesInvoice, TheBalanceAfterAnInvoicePaidByChequeCountsItsPaymentAsTheStatementDoes)
{
    article(1, "FILTRE A HUILE", "1000", "19");
    exec("UPDATE FCL SET OLDSOLDE=500 WHERE ID_CLIENT=3");
    const QDate today = Today();
    const auto back = qScopeGuard([today] { SetClock(QDateTime(today, QTime(10, 0))); });
    // The invoice is saved at 10:00 and its line added five minutes later.
    SetClock(QDateTime(today, QTime(10, 0)));
    auto w = shownInvoice();
    Modal::answer(pickClient(3));
    w->btnNew->click();
    w->cmbMP->setCurrentIndex(1);
    w->edBnq->setText(QStringLiteral("BNA"));
    w->edChq->setText(QStringLiteral("123456"));
    save(*w);
    SetClock(QDateTime(today, QTime(10, 5)));
    // 1 x 1 000.00 at 19 %: 1 190.00 paid by cheque.
    addLines(*w, {{1, "1", "1000"}});
    ASSERT_EQ(w->lblTotAPayer->text(), QStringLiteral("1 190.00"));
    const auto balance = [&] {
        Modal::clearHistory();
        Modal::answer(pressButton(QStringLiteral("OK")));
        w->mnSoldeClt->trigger();
        return shownMessages().value(0);
    };
    const QString atInvoice = QStringLiteral("Le Solde du client, au ") + DateToStr(today) + QStringLiteral(", est de : ****  ");
    const auto statement = [&] {
        QString closing;
        Modal::answer(onWindow<TfrmSitClient>([&](TfrmSitClient &sit) {
            sit.DateDeb->setText(DateToStr(day(1, 1)));
            sit.DateFin->setText(DateToStr(today));
            sit.btnOk->click();
            closing = sit.lSolde->text();
        }));
        w->mnSitClient->trigger();
        return closing;
    };
    // 500.00 + 1 190.00 - 1 190.00, at the invoice and at the end of the period alike.
    EXPECT_EQ(balance(), atInvoice + QStringLiteral("500.00"));
    EXPECT_EQ(w->stBar->panelText(8), QStringLiteral("500.00"));
    EXPECT_EQ(statement(), QStringLiteral("500.00"));
    // The header saved again later: the same balance.
    SetClock(QDateTime(today, QTime(11, 0)));
    w->btnEdit->click();
    w->edNB->setText(QStringLiteral("atelier"));
    save(*w);
    EXPECT_EQ(balance(), atInvoice + QStringLiteral("500.00"));

    // A payment of 200.00 made after the invoice: the statement's period counts it, the
    // balance at the invoice does not.
    exec("INSERT INTO FVCR (ID_VCR, ID_CLIENT, ID_FACT, DATE_VCR, TIME_VCR, LIBELLE, MONTANT, CHQ) VALUES (900, 3, -1, '"
         + sqlDate(today) + "', '12:00:00', 'REGLEMENT', 200, 0)");
    EXPECT_EQ(balance(), atInvoice + QStringLiteral("500.00"));
    EXPECT_EQ(statement(), QStringLiteral("300.00"));
}

TEST_F(SalesInvoice, EachPrintItemPreviewsTheInvoiceShown)
{
    invoice(1, "000010", day(3, 5), 3, 0);
    line(1, 1, 1, "2", "100", "19");
    auto w = shownInvoice(1);
    // Model 1 is the layout without a logo, model 2 the one with it; the delivery-note form
    // asks whether to print its totals first.
    const struct {
        const char *item;
        bool asksTotals;
    } cases[] = {{"mnPrintFactStd_M1", false}, {"mnPrintFactStd_M2", false}, {"mnPrintBL", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        QAction *item = w->PopMenuPrint->findChild<QAction *>(QLatin1String(c.item));
        if (!item)
            for (QAction *a : w->PopMenuPrint->actions())
                if (a->objectName() == QLatin1String(c.item))
                    item = a;
        ASSERT_NE(item, nullptr);
        const QStringList numbers = PreviewedNumbers(item, c.asksTotals ? QStringLiteral("&Oui") : QString());
        ASSERT_EQ(numbers.size(), 1);
        EXPECT_TRUE(numbers.first().startsWith(QStringLiteral("000010/"))) << numbers.first().toStdString();
    }
}

TEST_F(SalesInvoice, LinesAreSortedByATitleAndTheDefaultGridStretchesTheDesignation)
{
    invoice(1, "000010", day(3, 5));
    line(1, 1, 1, "2", "100", "19");
    line(1, 2, 2, "10", "100", "19");
    line(1, 3, 3, "5", "100", "19");
    auto w = shownInvoice(1);
    auto *header = w->grdFact->horizontalHeader();
    const int quantity = w->qDet->visibleColumnOf(QStringLiteral("LIB_QTE"));
    ASSERT_GE(quantity, 0);
    const auto nums = [&] { return GridTexts(w->grdFact->model(), 0); };
    emit header->sectionClicked(quantity);
    EXPECT_EQ(nums(), (QStringList{"1", "3", "2"}));
    emit header->sectionClicked(quantity);
    EXPECT_EQ(nums(), (QStringList{"2", "3", "1"}));
    emit header->sectionClicked(quantity);
    EXPECT_EQ(nums(), (QStringList{"1", "3", "2"}));

    w->mnDisplayDefaultGrid->trigger();
    QStringList titles;
    for (int c = 0; c < w->qDet->columnCount(); ++c)
        titles << w->qDet->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"N°", "Code", "Désignation", "Quantité", "Px Unit. H.T", "TVA", "Total H.T"}));
    int others = 0;
    const int desig = w->qDet->visibleColumnOf(QStringLiteral("DESIG"));
    for (int c = 0; c < w->qDet->columnCount(); ++c)
        if (c != desig)
            others += w->grdFact->columnWidth(c);
    // It takes the room the other columns leave in the grid, to the grid's right edge.
    EXPECT_EQ(w->grdFact->columnWidth(desig), w->grdFact->viewport()->width() - others);
}

} // namespace

// A station left on an invoice in browse state, or under its preview, holds no writing
// transaction: another station's day of saves on one row leaves no chain of old versions.
TEST_F(SalesInvoice, AnInvoiceShownOrPreviewedHoldsBackNoOtherStationsRecordVersions)
{
    article(1, "FILTRE A HUILE", "0.33", "19");
    invoice(1, "000010", day(3, 5), 3, 0);
    line(1, 1, 1, "2", "100", "19");
    OtherStation station;
    // The other station saves the customer's card over and over.
    const QString update = QStringLiteral("UPDATE FCL SET ADR = 'Oran' WHERE ID_CLIENT = 3");

    auto w = shownInvoice(1);
    ASSERT_EQ(w->EditMode, QStringLiteral("B"));
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(WritingTransactionsOf(db(), station.db()), 0);
    qint64 versions = BackVersionsAfterUpdates(station.db(), "FCL", update);
    EXPECT_GE(versions, 0) << "the statistics tool gave no figure";
    EXPECT_LE(versions, 2);

    QAction *print = nullptr;
    for (QAction *a : w->PopMenuPrint->actions())
        if (a->objectName() == QLatin1String("mnPrintFactStd_M1"))
            print = a;
    ASSERT_NE(print, nullptr);
    bool previewed = false;
    Modal::answer(onWindow<TfrmPreview>([&](TfrmPreview &) {
        previewed = true;
        EXPECT_FALSE(db().inTransaction());
        EXPECT_EQ(WritingTransactionsOf(db(), station.db()), 0);
        versions = BackVersionsAfterUpdates(station.db(), "FCL", update);
    }));
    print->trigger();
    EXPECT_TRUE(previewed);
    EXPECT_GE(versions, 0) << "the statistics tool gave no figure";
    EXPECT_LE(versions, 2);
}
