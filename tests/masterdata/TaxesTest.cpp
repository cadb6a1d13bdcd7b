// The taxes: the tax line picker of the fuel purchase invoice (always a picker, Enter and
// a double-click add the current tax as a line, its filter kept from one opening to the
// next), the tax card (keys from the articles' generator only, never one a tax, a fuel or
// an article holds, the new tax made the card's row) and the delete refused while a
// purchase line names the tax.
#include "controls/NimraNumEdit.h"
#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "forms/StatusPanels.h"
#include "ui/DataSetModel.h"
#include "kernel/db/Query.h"
#include "patterns/frmListTable.h"
#include "patterns/frmQte.h"
#include "support/LineWriter.h"
#include "patterns/DeleteRule.h"
#include "masterdata/frmListTaxes.h"
#include "masterdata/frmTaxes.h"
#include "support/DataModuleDatabase.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace test;

namespace {

// Runs the tax picker, the tax card and the generic code-table list against the shared data
// module, and checks the rows left in T_TAXES and FDET_H. Test data is committed, so it outlives a
// test unless removed: set-up and tear-down both call the same clean-up. Helpers open a window,
// queue a script for the modal window that will follow, then press the button that opens it.
// Generator values also survive between tests, so expected keys are worked out from the value read
// at the start.
constexpr int Invoice = 9301;
constexpr int Fuel = 9302;

class Taxes : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Must come before any query: db() reaches the database through this pointer.
        dm = sharedDataModule();
        // Points the settings at a temporary folder, which is deleted along with the fixture.
        IniFileName = folder.path() + QStringLiteral("/Tarvik.INI");
        // The filter text is shared by successive tax lists, so one left by an earlier test would
        // hide rows here.
        TfrmListTaxes::SharedTypeAheadText().clear();
        cleanUp();
        tax(5, "TIMBRE");
        tax(6, "REDEVANCE");
        // New keys start above the fixture's taxes, whatever other suites drew before.
        if (generator("GEN_ID_ART") < 6)
            Query(db(), "SET GENERATOR GEN_ID_ART TO 6").exec();
        db().commit();
    }
    void TearDown() override
    {
        // Rolls back first, because the commit in cleanUp would otherwise make a test's pending
        // changes permanent.
        dm->Rollback();
        cleanUp();
        TfrmListTaxes::SharedTypeAheadText().clear();
        WindowTest::TearDown();
    }
    static void cleanUp()
    {
        // Empties the whole tax table, while invoice lines and fuels are deleted only under the
        // keys reserved above.
        Query(db(), "DELETE FROM T_TAXES").exec();
        Query(db(), QStringLiteral("DELETE FROM FDET_H WHERE ID_FACT=%1").arg(Invoice)).exec();
        Query(db(), QStringLiteral("DELETE FROM T_CARB WHERE ID_CARB=%1").arg(Fuel)).exec();
        db().commit();
    }
    static Database &db() { return dm->MAIN_DB; }

    static void tax(qint64 id, const char *label)
    {
        Query q(db(), "INSERT INTO T_TAXES (ID_TAXE, LIBELLE) VALUES (:ID, :LIB)");
        q.setParam("ID", id);
        q.setParam("LIB", label);
        q.exec();
    }
    static QStringList taxes()
    {
        QStringList out;
        DataSet ds = Query(db(), "SELECT ID_TAXE, LIBELLE FROM T_TAXES ORDER BY ID_TAXE").open();
        for (ds.first(); !ds.eof(); ds.next())
            out << QString::number(ds.field("ID_TAXE").asInteger()) + u' ' + ds.field("LIBELLE").asString();
        return out;
    }
    static qint64 generator(const char *name)
    {
        // A step of 0 reads the generator without advancing it. Its name is put into the text
        // because SQL parameters stand for values, not for object names.
        return Query(db(), QStringLiteral("SELECT GEN_ID(%1, 0) AS V FROM RDB$DATABASE").arg(name))
            .open()
            .field("V")
            .asInteger();
    }
    static DataSet invoiceLines()
    {
        // Ordered by NUM, so the lines come back in the order of their numbers on the invoice.
        return Query(db(), QStringLiteral("SELECT * FROM FDET_H WHERE ID_FACT=%1 ORDER BY NUM").arg(Invoice)).open();
    }
    static QStringList shownLabels(TListWindow &list)
    {
        QStringList out;
        // Goes through the model rather than the table, so an active filter and the sort order
        // show in the result.
        for (int r = 0; r < list.Model->rowCount(); ++r)
            out << list.Model->data(list.Model->index(r, 1)).toString();
        return out;
    }
    std::unique_ptr<TfrmListTaxes> openList(bool withInvoice = false)
    {
        auto list = std::make_unique<TfrmListTaxes>();
        // Without an invoice the list is enough for browsing, editing and deleting. Adding lines
        // also needs the invoice's key, partner and kind, the lines to refresh and the function
        // that stores a line.
        if (withInvoice) {
            lines = std::make_unique<DataSetModel>();
            lines->setDataSet(invoiceLines());
            list->IdFact = Invoice;
            list->PartnerId = 1;
            list->Kind = DocumentKind::FuelPurchase;
            // The list gets a bare pointer; the fixture owns the model, so it outlives the list
            // held by the test.
            list->LinesDataset = lines.get();
            list->StoreLine = lineWriter(lines.get());
        }
        list->show();
        // Made active so that the keys sent by the tests find a window with the focus.
        QApplication::setActiveWindow(list.get());
        QApplication::processEvents();
        return list;
    }
    // The taxes as the main menu opens them: the code-table list.
    static std::unique_ptr<TfrmListTable> openCodeTable()
    {
        auto list = std::make_unique<TfrmListTable>();
        // The generic list learns its table, columns, caption and rights key from these fields,
        // which are set before it is shown.
        list->TableName = QStringLiteral("T_TAXES");
        list->IdColumn = QStringLiteral("ID_TAXE");
        list->LabelColumn = QStringLiteral("LIBELLE");
        list->ListCaption = QStringLiteral("Taxes");
        list->RightsKey = QStringLiteral("mnTaxes");
        list->show();
        QApplication::processEvents();
        return list;
    }
    // The tax card from the list's edit button, `script` run on it.
    static void withCard(TfrmListTable &list, std::function<void(TfrmTable &)> script)
    {
        // Queued before the click, which returns only once the card is closed. Variables the
        // script fills by reference can therefore be read right after this helper.
        Modal::answer(onWindow<TfrmTable>(script));
        list.btnEdit->click();
    }

    // Static because the static helpers use it; inline lets it be defined inside the class.
    static inline TDM *dm = nullptr;
    std::unique_ptr<DataSetModel> lines;
    QTemporaryDir folder;
};

TEST_F(Taxes, TheListIsAlwaysAPickerOfTheTaxesByLabel)
{
    // Built by hand instead of with openList, so the caption can be read before and after the
    // window is shown.
    auto list = std::make_unique<TfrmListTaxes>();
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Listing des Taxes"));
    list->show();
    QApplication::processEvents();
    shot(list.get(), "taxes-list.png");
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Taxes"));
    // The test never sets this flag: the list turns it on by itself.
    EXPECT_TRUE(list->PickerMode);
    EXPECT_TRUE(list->btnOk->isVisible());
    EXPECT_TRUE(list->btnOk->isDefault());
    EXPECT_FALSE(list->btnMenu->isVisible());
    EXPECT_EQ(shownLabels(*list), (QStringList{"REDEVANCE", "TIMBRE"}));
    EXPECT_EQ(list->Model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Code"));
    // REDEVANCE sorts before TIMBRE, so the first row carries key 6 although 5 is the lower key.
    EXPECT_EQ(list->Model->data(list->Model->index(0, 0)).toString(), QStringLiteral("6"));
    EXPECT_EQ(list->StatusBar->panelText(2), QStringLiteral("2 Enregs"));
}

TEST_F(Taxes, EnterAndADoubleClickAddTheCurrentTaxToTheInvoiceAndTheListStaysOpen)
{
    auto list = openList(true);
    // Builds the script for the quantity window: it checks which tax is shown, enters a price of
    // 250 and accepts. The quantity is left alone, which is why the stored line has 1.
    auto acceptLine = [](const QString &label) {
        return run([label](QWidget *w) {
            auto *qte = qobject_cast<TfrmQte *>(w);
            ASSERT_NE(qte, nullptr);
            EXPECT_EQ(qte->lDesig->text(), label);
            qte->edPU->setAsCurrency(Amount(250));
            qte->btnOk->click();
        });
    };
    Modal::answer(acceptLine(QStringLiteral("REDEVANCE")));
    // No row has been selected yet, so Enter takes the first one, REDEVANCE.
    QTest::keyClick(list->Grid, Qt::Key_Return);
    EXPECT_TRUE(list->isVisible());
    list->Grid->selectRow(1);
    Modal::answer(acceptLine(QStringLiteral("TIMBRE")));
    // The signal is sent directly, without a mouse event. Row 1 was selected beforehand, so the
    // current row and the index sent name the same tax.
    emit list->Grid->doubleClicked(list->Model->index(1, 1));
    EXPECT_TRUE(list->isVisible());

    DataSet ds = invoiceLines();
    ASSERT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.field("ID_ART").asInteger(), 6);
    // The kind stored beside the key tells that ID_ART refers to a tax.
    EXPECT_EQ(ds.field("TYPE_ART").asInteger(), ArticleTypeTax);
    EXPECT_EQ(ds.field("QTE").asAmount(), Amount(1));
    EXPECT_EQ(ds.field("P_UNIT").asAmount(), Amount(250));
    ds.next();
    EXPECT_EQ(ds.field("ID_ART").asInteger(), 5);
    // The model was filled before any line existed, so a count of 2 can only come from a later
    // reading.
    EXPECT_EQ(lines->dataSet().recordCount(), 2) << "the invoice's lines were read again";
}

TEST_F(Taxes, ANewTaxTakesTheNextArticleKeyAndTheCardFollowsIt)
{
    auto list = openList();
    // Both generators are noted first, as their absolute values depend on what ran before.
    const qint64 articles = generator("GEN_ID_ART");
    const qint64 tables = generator("GEN_ID_TABLE");
    qint64 newId = -1;
    withCard(*list, [&](TfrmTable &card) {
        EXPECT_NE(qobject_cast<TfrmTaxes *>(&card), nullptr);
        EXPECT_EQ(card.windowTitle(), QStringLiteral("Fiche Taxes"));
        EXPECT_EQ(card.edLib->text(), QStringLiteral("REDEVANCE"));
        card.btnAdd->click();
        shot(&card, "taxes-card.png");
        // 45 characters behind two blanks: trimmed, then cut to 40.
        QTest::keyClicks(card.edLib, QStringLiteral("  taxe interieure de consommation des carburant"));
        card.btnPost->click();
        newId = card.CurrentId;
        // The text is also put in capitals. Had the cut come before the trim, the two blanks would
        // have used up places and the label would end in CA instead of CARB.
        EXPECT_EQ(card.edLib->text(), QStringLiteral("TAXE INTERIEURE DE CONSOMMATION DES CARB"));
        // Edits straight after the save. REDEVANCE, on which the card was opened, must keep its
        // label, which the final comparison confirms.
        card.btnEdit->click();
        card.edLib->setText(QStringLiteral("TAXE PETROLIERE"));
        card.btnPost->click();
    });
    EXPECT_EQ(newId, articles + 1);
    EXPECT_EQ(generator("GEN_ID_TABLE"), tables) << "no key is drawn from the tables' generator";
    QStringList expected{"5 TIMBRE", "6 REDEVANCE", QString::number(newId) + " TAXE PETROLIERE"};
    QStringList all = taxes();
    // Both lists are sorted as text, because a key such as 12 follows 6 as a number but comes
    // before 5 as a string.
    expected.sort();
    all.sort();
    EXPECT_EQ(all, expected);
    EXPECT_EQ(list->CurrentId(), newId) << "the list shows the tax the card left";
}

TEST_F(Taxes, ANewTaxPassesOverKeysATaxOrAFuelAlreadyHolds)
{
    // From both windows that add taxes: the tax list's card and the main menu's code table.
    struct Opener {
        const char *name;
        std::function<std::unique_ptr<TfrmListTable>()> open;
    };
    const Opener openers[] = {
        {"tax list", [this] { return std::unique_ptr<TfrmListTable>(openList()); }},
        {"code table", [] { return openCodeTable(); }},
    };
    for (const Opener &o : openers) {
        // A tax numbered by the tables' generator of an older version and a fuel sit on
        // the next two values of the articles' generator.
        const qint64 next = generator("GEN_ID_ART") + 1;
        tax(next, "TAXE ANCIENNE");
        Query fuel(db(), "INSERT INTO T_CARB (ID_CARB, LIBELLE, QT_ST) VALUES (:ID, 'SANS PLOMB', 0)");
        fuel.setParam("ID", next + 1);
        fuel.exec();
        // Committed before the window opens, so the occupied keys are stored rows and not pending
        // ones.
        db().commit();
        auto list = o.open();
        qint64 newId = -1;
        withCard(*list, [&](TfrmTable &card) {
            card.btnAdd->click();
            card.edLib->setText(QStringLiteral("NOUVELLE TAXE"));
            card.btnPost->click();
            newId = card.CurrentId;
        });
        // Two occupied keys are passed over, one in each table.
        EXPECT_EQ(newId, next + 2) << o.name;
        // CurrentId shows only what the card holds; the count proves that a row was stored under
        // that key.
        Query count(db(), "SELECT COUNT(*) AS N FROM T_TAXES WHERE ID_TAXE=:ID");
        count.setParam("ID", newId);
        EXPECT_EQ(count.open().field("N").asInteger(), 1) << o.name;
        list->close();
        // Removes the old tax and the new one but keeps the fixture's 5 and 6. The next window
        // then starts from a fresh generator value with its own two occupied keys.
        Query(db(), "DELETE FROM T_TAXES WHERE ID_TAXE>6").exec();
        Query(db(), QStringLiteral("DELETE FROM T_CARB WHERE ID_CARB=%1").arg(next + 1)).exec();
        db().commit();
    }
}

TEST_F(Taxes, ATaxNamedByAPurchaseLineCannotBeDeleted)
{
    // A line written with the tax kind, and one written with no kind at all.
    Query(db(), QStringLiteral("INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, TYPE_ART, QTE, P_UNIT, TVA, AVOIR, CTL) "
                               "VALUES (%1, 1, 5, 2, 1, 300, 0, 1, '1')")
                    .arg(Invoice))
        .exec();
    Query(db(), QStringLiteral("INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, AVOIR, CTL) "
                               "VALUES (%1, 2, 6, 1, 120, 0, 1, '1')")
                    .arg(Invoice))
        .exec();
    db().commit();
    // Both windows that delete taxes: the tax list and the main menu's code table.
    for (bool taxList : {true, false}) {
        std::unique_ptr<TfrmListTable> list = taxList ? std::unique_ptr<TfrmListTable>(openList()) : openCodeTable();
        // Row 0 is tax 6, named by the line without a kind, and row 1 is tax 5, named by the line
        // with one. Either line must block the delete.
        for (int row : {0, 1}) {
            // Cleared on each turn so that exactly one message is expected per attempt.
            Modal::clearHistory();
            list->Grid->selectRow(row);
            Modal::answer(pressButton("OK"));
            list->btnDelete->click();
            EXPECT_EQ(shownMessages(), QStringList{InUseMessage}) << taxList << row;
        }
        EXPECT_EQ(taxes(), (QStringList{"5 TIMBRE", "6 REDEVANCE"}));
    }

    // Without its lines a tax goes after both questions.
    Query(db(), QStringLiteral("DELETE FROM FDET_H WHERE ID_FACT=%1 AND NUM=2").arg(Invoice)).exec();
    db().commit();
    auto list = openList();
    Modal::clearHistory();
    list->Grid->selectRow(0);
    // Two answers are queued, one for the question and one for the confirmation that follows it.
    Modal::answer(pressButton("&Oui"));
    Modal::answer(pressButton("&Oui"));
    list->btnDelete->click();
    EXPECT_EQ(shownMessages(), (QStringList{DeleteQuestion, DeleteConfirmation}));
    EXPECT_EQ(taxes(), QStringList{"5 TIMBRE"});
}

TEST_F(Taxes, TheFilterTypedIsKeptForTheNextOpening)
{
    {
        // The block destroys this list before the next one opens, so the filter has to be kept
        // outside the window.
        auto list = openList();
        QTest::keyClicks(list->Grid, QStringLiteral("t"));
        // A small t finds TIMBRE, so the filter ignores case.
        EXPECT_EQ(shownLabels(*list), QStringList{"TIMBRE"});
        list->btnClose->click();
    }
    {
        // Another code table is not filtered by it.
        auto other = openCodeTable();
        EXPECT_EQ(shownLabels(*other).size(), 2);
    }
    auto list = openList();
    EXPECT_EQ(shownLabels(*list), QStringList{"TIMBRE"});
    EXPECT_EQ(list->StatusBar->panelText(3), QStringLiteral("Filtre ..."));
    EXPECT_EQ(list->StatusBar->panelText(4), QStringLiteral("t"));
    EXPECT_TRUE(list->pnlSearch->isVisible());
    // The first Escape only clears the filter, including the shared text; the second one closes
    // the window.
    QTest::keyClick(list->Grid, Qt::Key_Escape);
    EXPECT_EQ(shownLabels(*list).size(), 2);
    EXPECT_TRUE(TfrmListTaxes::SharedTypeAheadText().isEmpty());
    QTest::keyClick(list->Grid, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
}

} // namespace
