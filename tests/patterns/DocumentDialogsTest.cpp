// The dialogs the document windows share, on the shared data module's database: the line
// editor (signs, numbers, the line total cut to 2 decimals, refusals, Esc), the free-text
// line (renumbering, one unit with its line, tables without a designation), the number
// search and the report period.
#include "controls/NimraNumEdit.h"
#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "ui/DataSetModel.h"
#include "kernel/db/Query.h"
#include "forms/frmCalendar.h"
#include "patterns/frmFindFact.h"
#include "patterns/frmGetDateDF.h"
#include "patterns/frmInsertLib.h"
#include "patterns/frmListTable.h"
#include "patterns/frmQte.h"
#include "support/LineWriter.h"
#include "support/DataModuleDatabase.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace test;

namespace {

constexpr int Doc = 500;

class DocumentDialogs : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        dm = sharedDataModule();
        IniFileName = folder.path() + QStringLiteral("/Tarvik.INI");
        for (const char *table : {"FDET", "FDET_L", "FDET_H", "FFR", "T_FAM_CARB", "T_TAXES"})
            Query(db(), QStringLiteral("DELETE FROM ") + table).exec();
        db().commit();
    }
    void TearDown() override
    {
        dm->Rollback();
        WindowTest::TearDown();
    }
    static Database &db() { return dm->MAIN_DB; }

    // Sales lines 1..count of the document, each designated "L" + its number.
    static void salesLines(int count)
    {
        for (int n = 1; n <= count; ++n) {
            Query q(db(), "INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, AVOIR, CTL, TYPE_ART, DESIG) "
                          "VALUES (:F, :N, :A, 1, 10, 19, 1, '1', 1, :D)");
            q.setParam("F", Doc);
            q.setParam("N", n);
            q.setParam("A", 100 + n);
            q.setParam("D", QStringLiteral("L%1").arg(n));
            q.exec();
        }
        db().commit();
    }
    // "NUM:DESIG" of the document's sales lines in number order.
    static QStringList salesLineTexts()
    {
        QStringList out;
        Query q(db(), "SELECT NUM, DESIG FROM FDET WHERE ID_FACT=:F ORDER BY NUM");
        q.setParam("F", Doc);
        DataSet ds = q.open();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.field("NUM").asString() + u':' + ds.field("DESIG").asString();
        return out;
    }
    static DataSet lines(const QString &table)
    {
        Query q(db(), QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ID_FACT=:F ORDER BY NUM"));
        q.setParam("F", Doc);
        return q.open();
    }
    // The caller's open lines, which the dialogs refresh.
    std::unique_ptr<DataSetModel> linesModel(const QString &table)
    {
        auto model = std::make_unique<DataSetModel>();
        auto requery = [table] { return lines(table); };
        DataSet ds = requery();
        ds.setRequery(requery);
        model->setDataSet(ds);
        return model;
    }

    static inline TDM *dm = nullptr;
    QTemporaryDir folder;
};

// ---------------------------------------------------------------------------------------
// Line editor

struct LineCase {
    const char *what;
    DocumentKind kind;
    const char *table;      // where its line lands
    int sign;
    int existingLines;      // priced lines already in the document
    const char *quantity;
    int typeArt;            // what the caller says the purchase line is
    const char *storedQty;
    int storedNum;
    int storedTypeArt;
};

class LineEditorWrites : public DocumentDialogs, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineEditorWrites, NewLineCarriesTheDocumentsSignAndTheNextNumber)
{
    const LineCase c = GetParam();
    const QString table = QString::fromLatin1(c.table);
    for (int n = 1; n <= c.existingLines; ++n) {
        Query q(db(), QStringLiteral("INSERT INTO %1 (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, CTL, TYPE_ART%2) "
                                     "VALUES (:F, :N, :N, 1, 1, 0, '1', 1%3)")
                          .arg(table, table == "FDET_L" ? "" : ", AVOIR", table == "FDET_L" ? "" : ", 1"));
        q.setParam("F", Doc);
        q.setParam("N", n);
        q.exec();
    }
    db().commit();
    auto model = linesModel(table);
    TfrmQte dlg;
    dlg.Kind = c.kind;
    dlg.LinesDataset = model.get();
    dlg.IdFact = Doc;
    dlg.IdArt = 77;
    dlg.TypeArt = c.typeArt;
    dlg.Sign = c.sign;
    dlg.Qty = Amount(1);
    dlg.Price = Amount::fromText(u"12.50");
    dlg.TvaRate = Amount(19);
    dlg.PurchasePrice = Amount::fromText(u"9.75");
    dlg.lDesig->setText(QStringLiteral("HUILE 5L"));
    Modal::answer(run([&](QWidget *) {
        dlg.edQte->selectAll();
        QTest::keyClicks(dlg.edQte, QString::fromLatin1(c.quantity));
        dlg.btnOk->click();
    }));
    dlg.ExecAndStore(lineWriter(model.get()));
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.what;
    EXPECT_TRUE(dlg.Changed);

    DataSet ds = lines(table);
    ASSERT_EQ(ds.recordCount(), c.existingLines + 1) << c.what;
    ds.last();
    EXPECT_EQ(ds.field("NUM").asInteger(), c.storedNum) << c.what;
    EXPECT_EQ(ds.field("ID_ART").asInteger(), 77);
    EXPECT_EQ(ds.field("QTE").asAmount(), Amount::fromText(QString::fromLatin1(c.storedQty))) << c.what;
    EXPECT_EQ(ds.field("P_UNIT").asAmount(), Amount::fromText(u"12.50"));
    EXPECT_EQ(ds.field("TVA").asAmount(), Amount(19));
    EXPECT_EQ(ds.field("CTL").asString(), QStringLiteral("1"));
    EXPECT_EQ(ds.field("TYPE_ART").asInteger(), c.storedTypeArt) << c.what;
    if (table != "FDET_L") {
        EXPECT_EQ(ds.field("AVOIR").asInteger(), 1) << c.what;
    }
    if (table == "FDET") {
        EXPECT_EQ(ds.field("P_HA").asAmount(), Amount::fromText(u"9.75"));
        EXPECT_EQ(ds.field("DESIG").asString(), QStringLiteral("HUILE 5L"));
    }
    if (table == "FDET_H") {
        EXPECT_EQ(ds.field("ID_CUVE").asInteger(), -1);
    }
    EXPECT_EQ(model->dataSet().recordCount(), c.existingLines + 1) << "the caller's lines are refreshed";
    EXPECT_TRUE(shownMessages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LineEditorWrites,
    ::testing::Values(
        LineCase{"credit note sales line", DocumentKind::SalesInvoice, "FDET", -1, 2, "3", ArticleTypeArticle, "-3", 3, 1},
        LineCase{"first line of an invoice", DocumentKind::SalesInvoice, "FDET", 1, 0, "3", ArticleTypeArticle, "3", 1, 1},
        LineCase{"delivery note ignores the sign", DocumentKind::DeliveryNote, "FDET_L", -1, 1, "2.5", ArticleTypeArticle, "2.5", 2, 1},
        LineCase{"quantity 0 is written", DocumentKind::DeliveryNote, "FDET_L", 1, 0, "0", ArticleTypeArticle, "0", 1, 1},
        LineCase{"tax line of a purchase credit note", DocumentKind::Purchase, "FDET_H", -1, 1, "1", ArticleTypeTax, "-1", 2, 2},
        LineCase{"article line of a purchase invoice", DocumentKind::Purchase, "FDET_H", 1, 0, "4", ArticleTypeArticle, "4", 1, 1},
        LineCase{"a sign other than 1 and -1 counts as 1", DocumentKind::SalesInvoice, "FDET", 0, 0, "3", ArticleTypeArticle, "3", 1, 1}));

TEST_F(DocumentDialogs, LineTotalIsCutNotRoundedAtEachStep)
{
    // 2.5 x 10.01 = 25.025, cut to 25.02; x 1.19 = 29.7738, cut to 29.77 (rounding would
    // give 25.03 and 29.79).
    EXPECT_EQ(TfrmQte::LineTotal(Amount::fromText(u"2.5"), Amount::fromText(u"10.01"), Amount(19)),
              Amount::fromText(u"29.77"));
    TfrmQte dlg;
    dlg.Kind = DocumentKind::SalesInvoice;
    dlg.Qty = Amount(1);
    dlg.Price = Amount::fromText(u"10.01");
    dlg.TvaRate = Amount(19);
    Modal::answer(run([&](QWidget *) {
        EXPECT_EQ(dlg.lTotTTC->text(), QStringLiteral("11.91"));  // 10.01 x 1.19 = 11.9119
        dlg.edQte->selectAll();
        QTest::keyClicks(dlg.edQte, QStringLiteral("2.5"));
        EXPECT_EQ(dlg.Qty, Amount::fromText(u"2.5"));
        EXPECT_EQ(dlg.lTotTTC->text(), QStringLiteral("29.77"));
        dlg.edQte->setAsCurrency(Amount(1000));
        EXPECT_EQ(dlg.lTotTTC->text(), QStringLiteral("11 911.90"));
        dlg.reject();
    }));
    Modal::exec(&dlg);
}

TEST_F(DocumentDialogs, TheBoxBeingTypedInIsYellowAndALeftBoxWhiteAgain)
{
    const QColor yellow(253, 221, 94);  // colour number 6217213 = 0x5EDDFD, blue-green-red
    TfrmQte dlg;
    dlg.Kind = DocumentKind::SalesInvoice;
    Modal::answer(run([&](QWidget *) {
        QApplication::setActiveWindow(&dlg);
        dlg.edQte->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(dlg.edQte->palette().color(QPalette::Base), yellow);
        QTest::keyClick(dlg.edQte, Qt::Key_Return);  // to the price
        EXPECT_EQ(dlg.focusWidget(), dlg.edPU);
        EXPECT_EQ(dlg.edPU->palette().color(QPalette::Base), yellow);
        EXPECT_EQ(dlg.edQte->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
        dlg.reject();
    }));
    Modal::exec(&dlg);
}

TEST_F(DocumentDialogs, NegativeQuantityAndRateAreRefusedAndEscWritesNothing)
{
    TfrmQte dlg;
    dlg.Kind = DocumentKind::SalesInvoice;
    dlg.IdFact = Doc;
    dlg.IdArt = 5;
    dlg.Qty = Amount(1);
    dlg.Price = Amount(10);
    dlg.TvaRate = Amount(19);
    Modal::answer(run([&](QWidget *) {
        QApplication::setActiveWindow(&dlg);
        Modal::answer(pressButton("OK"));
        dlg.edTVA->setAsCurrency(Amount(-7));
        EXPECT_EQ(dlg.TvaRate, Amount(19)) << "the refused rate is not taken";
        EXPECT_EQ(dlg.lTotTTC->text(), QStringLiteral("11.90"));
        dlg.edQte->setAsCurrency(Amount(-2));
        Modal::answer(pressButton("OK"));
        dlg.btnOk->click();
        EXPECT_TRUE(dlg.isVisible()) << "the dialog stays open";
        EXPECT_EQ(dlg.focusWidget(), dlg.edQte);
        QTest::keyClick(dlg.edQte, Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
    }));
    Modal::exec(&dlg);
    EXPECT_EQ(shownMessages(), (QStringList{QStringLiteral("La T.V.A est incorrecte !"),
                                            QStringLiteral("La Valeur de la quantité est incorrecte !")}));
    EXPECT_EQ(Modal::history().value(1).caption, QStringLiteral("Erreur"));
    EXPECT_TRUE(dlg.Changed) << "the callers total their document again";
    EXPECT_EQ(lines("FDET").recordCount(), 0);
}

TEST_F(DocumentDialogs, RemittanceSlipLineIsLeftToItsWindow)
{
    // The slip writes its own line from the boxes: OK and Esc only close.
    for (bool ok : {true, false}) {
        TfrmQte dlg;
        dlg.SlipLine = true;
        dlg.IdFact = Doc;
        dlg.Qty = Amount(3);
        dlg.Price = Amount(500);
        Modal::answer(run([&](QWidget *) {
            dlg.edQte->setAsCurrency(Amount(4));
            if (ok)
                dlg.btnOk->click();
            else
                QTest::keyClick(dlg.edQte, Qt::Key_Escape);
        }));
        EXPECT_EQ(Modal::exec(&dlg), ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(dlg.edQte->AsInteger(), 4);
        EXPECT_TRUE(dlg.Changed);
    }
    for (const char *table : {"FDET", "FDET_L", "FDET_H"})
        EXPECT_EQ(lines(table).recordCount(), 0) << table;
}

TEST_F(DocumentDialogs, ChangedLineKeepsItsNumberAndTakesTheSign)
{
    salesLines(2);
    TfrmQte dlg;
    dlg.EditMode = QStringLiteral("E");
    dlg.Kind = DocumentKind::SalesInvoice;
    dlg.IdFact = Doc;
    dlg.LineNum = 2;
    dlg.IdArt = 102;
    dlg.Sign = -1;
    dlg.Qty = Amount(1);
    dlg.Price = Amount(10);
    dlg.TvaRate = Amount(19);
    Modal::answer(run([&](QWidget *) {
        dlg.edQte->setAsCurrency(Amount(4));
        dlg.edPU->setAsCurrency(Amount::fromText(u"7.5"));
        QTest::keyClick(dlg.edQte, Qt::Key_F10);
    }));
    dlg.ExecAndStore(lineWriter());
    DataSet ds = lines("FDET");
    ASSERT_EQ(ds.recordCount(), 2);
    ds.last();
    EXPECT_EQ(ds.field("NUM").asInteger(), 2);
    EXPECT_EQ(ds.field("QTE").asAmount(), Amount(-4));
    EXPECT_EQ(ds.field("P_UNIT").asAmount(), Amount::fromText(u"7.5"));
    ds.first();
    EXPECT_EQ(ds.field("QTE").asAmount(), Amount(1)) << "the other line is left alone";
}

TEST_F(DocumentDialogs, ChangesOfDeliveryAndPurchaseLines)
{
    // A delivery note: a fuel line the station wrote and an article line.
    Query(db(), "INSERT INTO FDET_L (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, TYPE_ART, CTL) "
                "VALUES (500, 1, 7, 1, 1500, 19, 0, '1')").exec();
    Query(db(), "INSERT INTO FDET_L (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, TYPE_ART, CTL) "
                "VALUES (500, 2, 8, 1, 100, 19, 1, '1')").exec();
    // A purchase credit note's line delivered into tank 3.
    Query(db(), "INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, TYPE_ART, ID_CUVE, QTE, P_UNIT, TVA, AVOIR, CTL) "
                "VALUES (500, 1, 9, 1, 3, -1, 100, 19, 1, '1')").exec();
    db().commit();
    struct Case {
        const char *what;
        DocumentKind kind;
        const char *table;
        int num, idArt, sign, idCuve;
    } cases[] = {
        {"the fuel line of a delivery note is left alone", DocumentKind::DeliveryNote, "FDET_L", 1, 7, 1, 0},
        {"a delivery-note line takes no sign", DocumentKind::DeliveryNote, "FDET_L", 2, 8, -1, 0},
        {"a purchase line takes the sign and the tank", DocumentKind::Purchase, "FDET_H", 1, 9, -1, 5},
    };
    for (const Case &c : cases) {
        TfrmQte dlg;
        dlg.EditMode = QStringLiteral("E");
        dlg.Kind = c.kind;
        dlg.IdFact = Doc;
        dlg.LineNum = c.num;
        dlg.IdArt = c.idArt;
        dlg.IdCuve = c.idCuve;
        dlg.Sign = c.sign;
        dlg.Qty = Amount(1);
        dlg.Price = Amount(100);
        dlg.TvaRate = Amount(19);
        Modal::answer(run([&](QWidget *) {
            dlg.edQte->setAsCurrency(Amount(4));
            dlg.edPU->setAsCurrency(Amount(120));
            dlg.btnOk->click();
        }));
        dlg.ExecAndStore(lineWriter());
    }
    DataSet delivery = lines("FDET_L");
    EXPECT_EQ(delivery.field("QTE").asAmount(), Amount(1)) << cases[0].what;
    EXPECT_EQ(delivery.field("P_UNIT").asAmount(), Amount(1500)) << cases[0].what;
    delivery.next();
    EXPECT_EQ(delivery.field("QTE").asAmount(), Amount(4)) << cases[1].what;
    EXPECT_EQ(delivery.field("P_UNIT").asAmount(), Amount(120));
    DataSet purchase = lines("FDET_H");
    EXPECT_EQ(purchase.field("QTE").asAmount(), Amount(-4)) << cases[2].what;
    EXPECT_EQ(purchase.field("ID_CUVE").asInteger(), 5) << cases[2].what;
    EXPECT_EQ(purchase.field("P_UNIT").asAmount(), Amount(120));
    EXPECT_EQ(purchase.field("TYPE_ART").asInteger(), 1) << "a change keeps the line's kind";
}

TEST_F(DocumentDialogs, ALineTheServerRefusesKeepsTheDialogOpenAndStoresNothing)
{
    salesLines(1);
    auto model = linesModel("FDET");
    TfrmQte dlg;
    dlg.Kind = DocumentKind::SalesInvoice;
    dlg.LinesDataset = model.get();
    dlg.IdFact = Doc;
    dlg.IdArt = 100000;  // beyond the column's range
    dlg.Qty = Amount(1);
    dlg.Price = Amount(10);
    Modal::answer(run([&](QWidget *) {
        // Meanwhile another station added a line: the refresh shows it.
        Query q(db(), "INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, AVOIR, CTL, TYPE_ART) "
                      "VALUES (:F, 2, 9, 1, 1, 0, 1, '1', 1)");
        q.setParam("F", Doc);
        q.exec();
        db().commit();
        Modal::answer(pressButton("OK"));
        dlg.btnOk->click();
        EXPECT_TRUE(dlg.isVisible()) << "the dialog stays open";
        EXPECT_EQ(model->dataSet().recordCount(), 2) << "the caller's lines are refreshed";
        dlg.reject();
    }));
    dlg.ExecAndStore(lineWriter(model.get()));
    ASSERT_EQ(shownMessages().size(), 1);
    EXPECT_FALSE(shownMessages().value(0).isEmpty());
    EXPECT_EQ(Modal::history().value(0).caption, QStringLiteral("Erreur"));
    EXPECT_TRUE(dm->CommitOrRollback());
    EXPECT_EQ(lines("FDET").recordCount(), 2);
}

TEST_F(DocumentDialogs, CodeTablePickerWritesATaxLineOfThePurchaseInvoice)
{
    Query(db(), "INSERT INTO T_TAXES (ID_TAXE, LIBELLE) VALUES (31, 'TIMBRE')").exec();
    db().commit();
    auto model = linesModel("FDET_H");
    TfrmListTable list;
    list.TableName = QStringLiteral("T_TAXES");
    list.IdColumn = QStringLiteral("ID_TAXE");
    list.LabelColumn = QStringLiteral("LIBELLE");
    list.ListCaption = QStringLiteral("Taxes");
    list.RightsKey = QStringLiteral("mnTaxes");
    list.PickerMode = true;
    list.Kind = DocumentKind::FuelPurchase;
    list.LinesDataset = model.get();
    list.StoreLine = lineWriter(model.get());
    list.IdFact = Doc;
    list.show();
    QApplication::processEvents();
    Modal::answer(run([](QWidget *w) {
        auto *qte = qobject_cast<TfrmQte *>(w);
        ASSERT_NE(qte, nullptr);
        EXPECT_EQ(qte->lDesig->text(), QStringLiteral("TIMBRE"));
        qte->edPU->setAsCurrency(Amount::fromText(u"0.60"));
        qte->btnOk->click();
    }));
    list.btnOk->click();
    DataSet ds = lines("FDET_H");
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.field("ID_ART").asInteger(), 31);
    EXPECT_EQ(ds.field("TYPE_ART").asInteger(), ArticleTypeTax) << "a tax line, not a fuel entering the stock";
    EXPECT_EQ(ds.field("QTE").asAmount(), Amount(1));
    EXPECT_EQ(ds.field("P_UNIT").asAmount(), Amount::fromText(u"0.60"));
    EXPECT_EQ(model->dataSet().recordCount(), 1);
}

// ---------------------------------------------------------------------------------------
// Free-text line

TEST_F(DocumentDialogs, TextLineInsertedAtThreeMovesTheFollowingLinesDown)
{
    salesLines(5);
    auto model = linesModel("FDET");
    TfrmInsertLib dlg;
    dlg.Kind = DocumentKind::SalesInvoice;
    dlg.LinesDataset = model.get();
    dlg.IdFact = Doc;
    dlg.LineNum = 3;
    // 120 characters: the first 100 end on a blank, which the trim removes.
    const QString typed = QStringLiteral("MOT ").repeated(30);
    Modal::answer(run([&](QWidget *) {
        EXPECT_EQ(dlg.focusWidget(), dlg.mmLib);
        QTest::keyClicks(dlg.mmLib, typed);
        dlg.btnOk->click();
    }));
    Modal::exec(&dlg);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const QString stored = QStringLiteral("MOT ").repeated(25).trimmed();
    EXPECT_EQ(salesLineTexts(), (QStringList{"1:L1", "2:L2", "3:" + stored, "4:L3", "5:L4", "6:L5"}));
    Query q(db(), "SELECT * FROM FDET WHERE ID_FACT=:F AND NUM=3");
    q.setParam("F", Doc);
    DataSet text = q.open();
    EXPECT_EQ(text.field("CTL").asString(), QStringLiteral("2"));
    EXPECT_EQ(text.field("ID_ART").asInteger(), -1);
    EXPECT_EQ(text.field("AVOIR").asInteger(), 0);
    EXPECT_EQ(text.field("REMISE").asAmount(), Amount());
    EXPECT_EQ(text.field("QTE").asAmount(), Amount());
    EXPECT_EQ(model->dataSet().recordCount(), 6);
    // Committed by the dialog itself.
    dm->Rollback();
    EXPECT_EQ(salesLineTexts().size(), 6);
}

TEST_F(DocumentDialogs, RefusedTextLineLeavesTheNumbersAsTheyWereEvenAfterALaterCommit)
{
    salesLines(5);
    TfrmInsertLib dlg;
    dlg.Kind = DocumentKind::SalesInvoice;
    dlg.IdFact = Doc;
    dlg.LineNum = 2;
    dlg.IdArt = 100000;  // beyond the column's range: the server refuses the new line
    Modal::answer(run([&](QWidget *) {
        dlg.mmLib->setPlainText(QStringLiteral("SOUS-TOTAL"));
        Modal::answer(pressButton("OK"));
        dlg.btnOk->click();
        EXPECT_TRUE(dlg.isVisible()) << "the dialog stays open";
        dlg.btnCancel->click();
    }));
    Modal::exec(&dlg);
    ASSERT_EQ(shownMessages().size(), 1);
    EXPECT_TRUE(shownMessages().value(0).contains(QStringLiteral("Les informations n'ont pas été enregistrées !")));
    // Any commit made afterwards on the connection stores no moved line.
    EXPECT_TRUE(dm->CommitOrRollback());
    EXPECT_EQ(salesLineTexts(), (QStringList{"1:L1", "2:L2", "3:L3", "4:L4", "5:L5"}));
}

TEST_F(DocumentDialogs, ChangedTextLineKeepsItsPlaceAndEmptyTextIsRefused)
{
    salesLines(3);
    TfrmInsertLib dlg;
    dlg.EditMode = QStringLiteral("E");
    dlg.Kind = DocumentKind::SalesInvoice;
    dlg.IdFact = Doc;
    dlg.LineNum = 2;
    dlg.mmLib->setPlainText(QStringLiteral("L2"));
    Modal::answer(run([&](QWidget *) {
        dlg.mmLib->setPlainText(QStringLiteral("   \n  "));
        Modal::answer(pressButton("OK"));
        dlg.btnOk->click();
        EXPECT_TRUE(dlg.isVisible());
        dlg.mmLib->setPlainText(QStringLiteral("  REMISE D'USINE  "));
        dlg.btnOk->click();
    }));
    Modal::exec(&dlg);
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Veuillez taper le libellé SVP !")});
    EXPECT_EQ(salesLineTexts(), (QStringList{"1:L1", "2:REMISE D'USINE", "3:L3"}));
}

TEST_F(DocumentDialogs, LinesWithoutADesignationAreNotOfferedATextLine)
{
    Query(db(), "INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, TYPE_ART, QTE, P_UNIT, TVA, AVOIR, CTL) "
                "VALUES (500, 1, 3, 1, 1, 1, 0, 1, '1')").exec();
    db().commit();
    TfrmInsertLib dlg;
    dlg.Kind = DocumentKind::Purchase;
    dlg.IdFact = Doc;
    dlg.LineNum = 1;
    Modal::answer(pressButton("OK"));   // the refusal, as the dialog shows
    Modal::answer(run([&](QWidget *) {
        EXPECT_FALSE(dlg.btnOk->isEnabled());
    }));
    EXPECT_EQ(Modal::exec(&dlg), QDialog::Rejected);
    EXPECT_EQ(shownMessages(), QStringList{TfrmInsertLib::NoTextLinesMessage});
    DataSet ds = lines("FDET_H");
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.field("NUM").asInteger(), 1);
}

// ---------------------------------------------------------------------------------------
// Number search

TEST_F(DocumentDialogs, FindBoxesExcludeEachOther)
{
    TfrmFindFact dlg;
    dlg.show();
    EXPECT_FALSE(dlg.edNoFactFour->isEnabled());
    dlg.edNoFactFour->setEnabled(true);
    QTest::keyClicks(dlg.edNoFact, QStringLiteral("12"));
    EXPECT_FALSE(dlg.edNoFactFour->isEnabled());
    EXPECT_FALSE(dlg.lNoFactFour->isEnabled());
    EXPECT_EQ(dlg.edNoFactFour->palette().color(QPalette::Base), QColor(192, 192, 192));
    dlg.edNoFact->setText(QStringLiteral("  "));
    EXPECT_TRUE(dlg.edNoFactFour->isEnabled());
    EXPECT_TRUE(dlg.lNoFactFour->isEnabled());
    QTest::keyClicks(dlg.edNoFactFour, QStringLiteral("F-2024/9"));
    EXPECT_FALSE(dlg.edNoFact->isEnabled());
    dlg.edNoFactFour->clear();
    EXPECT_TRUE(dlg.edNoFact->isEnabled());
    EXPECT_NE(dlg.edNoFact->palette().color(QPalette::Base), QColor(192, 192, 192));
}

TEST_F(DocumentDialogs, AskNumberGivesTheTrimmedNumberOnlyOnOk)
{
    struct Case {
        const char *typed;
        bool ok;
        const char *expected;
    } cases[] = {{" 0042 ", true, "0042"}, {"0042", false, ""}, {"   ", true, ""}, {"12345678", true, "1234567"}};
    for (const Case &c : cases) {
        Modal::answer(run([&](QWidget *w) {
            auto *dlg = qobject_cast<TfrmFindFact *>(w);
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->lTypeFact->text(), QStringLiteral("Chercher un dépôt ..."));
            EXPECT_FALSE(dlg->edNoFactFour->isEnabled());
            EXPECT_FALSE(dlg->lNoFactFour->isEnabled());
            EXPECT_TRUE(dlg->edNoFact->text().isEmpty());
            // The box holds 7 digits: an eighth is refused and said.
            if (strlen(c.typed) > 7)
                Modal::answer(pressButton(QStringLiteral("OK")));
            QTest::keyClicks(dlg->edNoFact, QString::fromLatin1(c.typed));
            EXPECT_FALSE(dlg->edNoFactFour->isEnabled()) << "only our number is asked";
            (c.ok ? dlg->btnOk : dlg->btnCancel)->click();
        }));
        EXPECT_EQ(TfrmFindFact::AskNumber(nullptr, QStringLiteral("Chercher un dépôt ...")),
                  QString::fromLatin1(c.expected))
            << c.typed;
    }
}

// ---------------------------------------------------------------------------------------
// Report period

TEST_F(DocumentDialogs, PeriodEndingBeforeItStartsIsRefused)
{
    TfrmGetDateDF dlg;
    dlg.lReport->setText(QStringLiteral("Récap. Journalière"));
    dlg.edDateD->setDate(QDate(2024, 3, 10));
    dlg.edDateF->setDate(QDate(2024, 3, 9));
    Modal::answer(run([&](QWidget *) {
        QApplication::setActiveWindow(&dlg);
        Modal::answer(pressButton("OK"));
        dlg.btnOk->click();
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.focusWidget(), dlg.edDateF);
        dlg.edDateF->setDate(QDate(2024, 3, 10));  // one day is a period
        dlg.btnOk->click();
    }));
    EXPECT_EQ(Modal::exec(&dlg), QDialog::Accepted);
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("La date de fin période est inférieure à celle de début !")});

    // Only the end date is asked: the start date is not looked at.
    TfrmGetDateDF endOnly;
    endOnly.edDateD->setDate(QDate(2024, 3, 10));
    endOnly.edDateF->setDate(QDate(2024, 3, 1));
    endOnly.edDateD->setEnabled(false);
    Modal::answer(pressButton("OK"));
    EXPECT_EQ(Modal::exec(&endOnly), QDialog::Accepted);
    EXPECT_EQ(shownMessages().size(), 1);
}

TEST_F(DocumentDialogs, TheOnlySupplierIsChosenWithoutAsking)
{
    Query(db(), "INSERT INTO FFR (ID_FOUR, NOM) VALUES (4, 'NAFTAL')").exec();
    db().commit();
    TfrmGetDateDF dlg;
    dlg.AskSupplier = true;
    Modal::answer(run([&](QWidget *) {
        EXPECT_FALSE(dlg.cmbFour->isEnabled());
        EXPECT_FALSE(dlg.lFour->isEnabled());
        EXPECT_FALSE(dlg.cmbCarb->isEnabled());
        dlg.btnOk->click();
    }));
    EXPECT_EQ(Modal::exec(&dlg), QDialog::Accepted);
    EXPECT_EQ(dlg.SupplierId(), 4);
    EXPECT_EQ(dlg.SupplierName, QStringLiteral("NAFTAL"));
}

TEST_F(DocumentDialogs, SupplierAndFuelFamilyMustBeChosenWhenAsked)
{
    for (auto [id, name] : {std::pair{4, "NAFTAL"}, std::pair{6, "ATLAS PETROLE"}}) {
        Query q(db(), "INSERT INTO FFR (ID_FOUR, NOM) VALUES (:ID, :NOM)");
        q.setParam("ID", id);
        q.setParam("NOM", name);
        q.exec();
    }
    for (auto [id, name] : {std::pair{1, "GASOIL"}, std::pair{2, "ESSENCE"}}) {
        Query q(db(), "INSERT INTO T_FAM_CARB (ID_FAM, LIBELLE) VALUES (:ID, :L)");
        q.setParam("ID", id);
        q.setParam("L", name);
        q.exec();
    }
    db().commit();
    TfrmGetDateDF dlg;
    dlg.AskSupplier = true;
    dlg.AskFuelFamily = true;
    Modal::answer(run([&](QWidget *) {
        QApplication::setActiveWindow(&dlg);
        ASSERT_EQ(dlg.cmbFour->count(), 2);
        EXPECT_EQ(dlg.cmbFour->itemText(0), QStringLiteral("ATLAS PETROLE"));
        EXPECT_EQ(dlg.cmbCarb->itemText(0), QStringLiteral("ESSENCE"));
        Modal::answer(pressButton("OK"));
        dlg.btnOk->click();
        EXPECT_EQ(dlg.focusWidget(), dlg.cmbFour);
        dlg.cmbFour->setCurrentIndex(1);
        emit dlg.cmbFour->activated(1);
        Modal::answer(pressButton("OK"));
        dlg.btnOk->click();
        EXPECT_EQ(dlg.focusWidget(), dlg.cmbCarb);
        dlg.cmbCarb->setCurrentIndex(1);
        dlg.btnOk->click();
    }));
    EXPECT_EQ(Modal::exec(&dlg), QDialog::Accepted);
    EXPECT_EQ(shownMessages(), (QStringList{QStringLiteral("Veuillez choisir un Fournisseur SVP !"),
                                            QStringLiteral("Veuillez choisir un carburant SVP !")}));
    EXPECT_EQ(dlg.SupplierId(), 4);
    EXPECT_EQ(dlg.SupplierName, QStringLiteral("NAFTAL"));
    EXPECT_EQ(dlg.FuelFamilyId(), 1);
}

} // namespace

namespace {

// ---------------------------------------------------------------------------------------
// Pictures of the dialogs, saved when TARVIK_SHOTS names a folder.

namespace {

// Whether `w` shows its whole text: a box or label too narrow cuts an amount.
bool showsWhole(const QWidget *w, const QString &text)
{
    return w->fontMetrics().horizontalAdvance(text) <= w->contentsRect().width();
}

} // namespace

// "Total TTC" shows the line's true total whole, up to the largest amount a money column
// holds, or nothing at all beyond it, never a wrong figure; "OK" then refuses the line in
// French and stores nothing. The largest quantity and price the boxes take (eleven and
// thirteen 9s) make a product no amount holds.
TEST_F(DocumentDialogs, TheLineTotalShowsWholeOrNotAtAllAndALineTooLargeIsRefused)
{
    struct Case {
        const char *what;
        const char *qty, *price;
        int rate;
        const char *shown;  // empty: not shown, and refused
    };
    const Case cases[] = {
        {"the largest total a column holds", "1", "9999999999999.99", 0, "9 999 999 999 999.99"},
        {"1 x 8 403 361 344 537.81 with 19 %", "1", "8403361344537.81", 19, "9 999 999 999 999.99"},
        {"one cent over it with its tax", "1", "8403361344537.82", 19, ""},
        {"the largest quantity and price", "99999999999.99", "9999999999999.99", 0, ""},
    };
    auto model = linesModel("FDET");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Modal::clearHistory();
        TfrmQte dlg;
        dlg.Kind = DocumentKind::SalesInvoice;
        dlg.LinesDataset = model.get();
        dlg.IdFact = Doc;
        dlg.IdArt = 5;
        dlg.Qty = Amount(1);
        dlg.Price = Amount(1);
        dlg.TvaRate = Amount(c.rate);
        Modal::answer(run([&](QWidget *) {
            dlg.edPU->selectAll();
            QTest::keyClicks(dlg.edPU, QString::fromLatin1(c.price));
            dlg.edQte->selectAll();
            QTest::keyClicks(dlg.edQte, QString::fromLatin1(c.qty));
            EXPECT_EQ(dlg.lTotTTC->text(), QString::fromLatin1(c.shown));
            EXPECT_TRUE(showsWhole(dlg.lTotTTC, dlg.lTotTTC->text()));
            shot(&dlg, QStringLiteral("qte_total_%1.png").arg(QString::fromLatin1(c.shown).isEmpty()));
            if (*c.shown) {
                dlg.reject();
                return;
            }
            Modal::answer(pressButton("OK"));
            dlg.btnOk->click();
            EXPECT_TRUE(dlg.isVisible()) << "the dialog stays open";
            dlg.reject();
        }));
        dlg.ExecAndStore(lineWriter(model.get()));
        EXPECT_EQ(shownMessages(), *c.shown ? QStringList() : QStringList{DocumentTooLargeMessage()});
    }
    EXPECT_EQ(lines("FDET").recordCount(), 0);
}

TEST_F(DocumentDialogs, WhatTheDialogsShow)
{
    {
        TfrmQte dlg;
        dlg.Kind = DocumentKind::SalesInvoice;
        dlg.Qty = Amount::fromText(u"2.5");
        dlg.Price = Amount::fromText(u"10.01");
        dlg.TvaRate = Amount(19);
        dlg.lDesig->setText(QStringLiteral("12 - HUILE MOTEUR 5L"));
        Modal::answer(run([&](QWidget *) {
            // 2.5 x 10.01 = 25.025, cut to 25.02; with 19 % 29.7738, cut to 29.77.
            EXPECT_EQ(dlg.edQte->text(), QStringLiteral("2.50"));
            EXPECT_EQ(dlg.edPU->text(), QStringLiteral("10.01"));
            EXPECT_EQ(dlg.lTotTTC->text(), QStringLiteral("29.77"));
            EXPECT_TRUE(dlg.lDesig->isVisible());
            EXPECT_TRUE(showsWhole(dlg.lDesig, dlg.lDesig->text()));
            shot(&dlg, QStringLiteral("qte.png"));
            // The largest line a station writes still shows whole: 9 999 x 8 400 = 83 991 600,
            // with 19 % 99 950 004.
            dlg.edQte->setAsCurrency(Amount(9999));
            dlg.edPU->setAsCurrency(Amount(8400));
            EXPECT_EQ(dlg.lTotTTC->text(), QStringLiteral("99 950 004.00"));
            for (const QWidget *w : {static_cast<QWidget *>(dlg.edQte), static_cast<QWidget *>(dlg.edPU)})
                EXPECT_TRUE(showsWhole(w, static_cast<const QLineEdit *>(w)->text())) << w->objectName().toStdString();
            EXPECT_TRUE(showsWhole(dlg.lTotTTC, dlg.lTotTTC->text()));
            shot(&dlg, QStringLiteral("qte_large.png"));
            dlg.reject();
        }));
        Modal::exec(&dlg);
    }
    {
        TfrmInsertLib dlg;
        dlg.Kind = DocumentKind::SalesInvoice;
        dlg.mmLib->setPlainText(QStringLiteral("LIVRAISON DU MOIS DE MARS"));
        Modal::answer(run([&](QWidget *) {
            EXPECT_TRUE(dlg.mmLib->isVisible());
            EXPECT_TRUE(dlg.mmLib->isEnabled());
            EXPECT_EQ(dlg.mmLib->toPlainText(), QStringLiteral("LIVRAISON DU MOIS DE MARS"));
            shot(&dlg, QStringLiteral("insertlib.png"));
            dlg.reject();
        }));
        Modal::exec(&dlg);
    }
    {
        Modal::answer(run([&](QWidget *w) {
            auto *find = static_cast<TfrmFindFact *>(w);
            EXPECT_EQ(find->lTypeFact->text(), QStringLiteral("Chercher une facture de vente ..."));
            EXPECT_TRUE(showsWhole(find->lTypeFact, find->lTypeFact->text()));
            QTest::keyClicks(find->edNoFact, QStringLiteral("000042"));
            EXPECT_EQ(find->edNoFact->text(), QStringLiteral("000042"));
            EXPECT_FALSE(find->edNoFactFour->isEnabled());
            shot(w, QStringLiteral("findfact.png"));
            static_cast<QDialog *>(w)->reject();
        }));
        TfrmFindFact::AskNumber(nullptr, QStringLiteral("Chercher une facture de vente ..."));
    }
    {
        TfrmGetDateDF dlg;
        dlg.lReport->setText(QStringLiteral("Consommation de carburant"));
        dlg.AskFuelFamily = true;
        Modal::answer(run([&](QWidget *) {
            EXPECT_TRUE(showsWhole(dlg.lReport, dlg.lReport->text()));
            // The fuel family is asked for, the supplier is not.
            EXPECT_TRUE(dlg.cmbCarb->isEnabled());
            EXPECT_FALSE(dlg.cmbFour->isEnabled());
            EXPECT_EQ(dlg.edDateD->text().size(), 10);
            shot(&dlg, QStringLiteral("getdatedf.png"));
            dlg.reject();
        }));
        Modal::exec(&dlg);
    }
    {
        TfrmCalendar dlg;
        dlg.SetDate(QDate(2026, 1, 31));
        dlg.btnNextMonth->click();
        Modal::answer(run([&](QWidget *) {
            // February has no 31st: its last day. The month and days read in French,
            // weeks from Saturday.
            EXPECT_EQ(dlg.myCalend->selectedDate(), QDate(2026, 2, 28));
            EXPECT_EQ(dlg.myCalend->locale().standaloneMonthName(2), QStringLiteral("février"));
            EXPECT_EQ(dlg.myCalend->firstDayOfWeek(), Qt::Saturday);
            shot(&dlg, QStringLiteral("calendar.png"));
            dlg.reject();
        }));
        Modal::exec(&dlg);
    }
}

} // namespace
