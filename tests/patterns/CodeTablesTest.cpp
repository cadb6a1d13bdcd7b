// The code tables: the generic list (type-ahead, sorting, delete asked twice, the bank
// account in use) and its card (labels stored trimmed, cut and in capitals, the display
// order proposed, a new row made current), on the shared data module's database.
#include "controls/NimraNumEdit.h"
#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "forms/StatusPanels.h"
#include "kernel/db/Query.h"
#include "patterns/CodeTableList.h"
#include "patterns/frmListTable.h"
#include "forms/WindowRegistry.h"
#include "patterns/frmTable.h"
#include "patterns/DeleteRule.h"
#include "support/DataModuleDatabase.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace test;

namespace {

class CodeTables : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        dm = sharedDataModule();
        IniFileName = folder.path() + QStringLiteral("/Tarvik.INI");
        TfrmListTable::SharedTypeAheadText().clear();
        for (const char *table : {"T_TAXES", "T_TYPE_CARB", "FFAM", "T_BNQ", "FDEPOT_BNQ"})
            Query(db(), QStringLiteral("DELETE FROM ") + table).exec();
        db().commit();
    }
    void TearDown() override
    {
        dm->Rollback();
        WindowTest::TearDown();
    }
    static Database &db() { return dm->MAIN_DB; }

    static void seed(const QString &table, const QString &key, const QList<std::pair<int, QString>> &rows)
    {
        for (const auto &[id, label] : rows) {
            Query q(db(), QStringLiteral("INSERT INTO %1 (%2, LIBELLE) VALUES (:ID, :LIB)").arg(table, key));
            q.setParam("ID", id);
            q.setParam("LIB", label);
            q.exec();
        }
        db().commit();
    }
    static QStringList labels(const QString &sql)
    {
        QStringList out;
        DataSet ds = Query(db(), sql).open();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.field("LIBELLE").asString();
        return out;
    }
    static QStringList shownLabels(TfrmListTable &list)
    {
        QStringList out;
        for (int r = 0; r < list.Model->rowCount(); ++r)
            out << list.Model->data(list.Model->index(r, 1)).toString();
        return out;
    }
    static qint64 generator(const char *name)
    {
        return Query(db(), QStringLiteral("SELECT GEN_ID(%1, 0) AS V FROM RDB$DATABASE").arg(name))
            .open()
            .field("V")
            .asInteger();
    }

    std::unique_ptr<TfrmListTable> openList(const QString &table, const QString &key, const QString &caption,
                                            const QString &rights, bool noOrd = false)
    {
        return showCodeTableList(table, key, caption, rights, noOrd);
    }

    // Opens the card from the list and runs `script` on it.
    static void withCard(TfrmListTable &list, std::function<void(TfrmTable &)> script)
    {
        Modal::answer(run([script](QWidget *w) {
            auto *card = qobject_cast<TfrmTable *>(w);
            ASSERT_NE(card, nullptr);
            script(*card);
            if (card->isVisible())
                card->close();
        }));
        list.btnEdit->click();
    }

    static inline TDM *dm = nullptr;
    QTemporaryDir folder;
};

TEST_F(CodeTables, NewLabelIsStoredTrimmedCutToFortyInCapitalsAndBecomesTheCurrentRow)
{
    seed("T_TAXES", "ID_TAXE", {{5, QStringLiteral("TAXE ANCIENNE")}});
    auto list = openList("T_TAXES", "ID_TAXE", "Taxes", "mnTaxes");
    const qint64 before = generator("GEN_ID_ART");
    const qint64 tablesBefore = generator("GEN_ID_TABLE");
    const QString typed = QStringLiteral("   taxe sur les produits petroliers et gaz naturel");  // 45 after the blanks
    qint64 newId = 0;
    withCard(*list, [&](TfrmTable &card) {
        EXPECT_EQ(card.windowTitle(), QStringLiteral("Fiche Taxes"));
        card.btnAdd->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("I"));
        QTest::keyClicks(card.edLib, typed);
        EXPECT_EQ(card.edLib->text(), typed.toUpper());  // capitals as typed
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        newId = card.CurrentId;
        // The edit that follows applies to the new row, not the one the card opened on.
        card.btnEdit->click();
        card.edLib->setText(QStringLiteral("TAXE RENOMMEE"));
        card.btnPost->click();
    });
    EXPECT_EQ(newId, before + 1) << "tax keys come from the articles' generator";
    EXPECT_EQ(generator("GEN_ID_TABLE"), tablesBefore) << "and from no other";
    EXPECT_EQ(labels(QStringLiteral("SELECT LIBELLE FROM T_TAXES WHERE ID_TAXE=%1").arg(newId)),
              QStringList{QStringLiteral("TAXE RENOMMEE")});
    EXPECT_EQ(labels("SELECT LIBELLE FROM T_TAXES WHERE ID_TAXE=5"), QStringList{QStringLiteral("TAXE ANCIENNE")});
    EXPECT_EQ(list->CurrentId(), newId);
    EXPECT_EQ(list->StatusBar->panelText(2), QStringLiteral("2 Enregs"));
}

TEST_F(CodeTables, ARowWhoseKeyATriggerReplacesIsTheOneTheCardAndTheListFollow)
{
    // A database whose trigger numbers the new rows itself, as an older bank-account
    // trigger did: the key given by the insert is not the key stored.
    Query(db(), "CREATE TRIGGER TEST_FFAM_KEY FOR FFAM ACTIVE BEFORE INSERT POSITION 0 AS "
                "BEGIN NEW.ID_FAM = NEW.ID_FAM + 1000; END").exec();
    db().commit();
    struct DropTrigger {
        ~DropTrigger()
        {
            dm->Rollback();
            Query(db(), "DROP TRIGGER TEST_FFAM_KEY").exec();
            db().commit();
        }
    } drop;
    seed("FFAM", "ID_FAM", {{1, "ESSENCE"}});  // stored as 1001
    auto list = openList("FFAM", "ID_FAM", "Familles Articles", "mnFamille");
    qint64 shown = 0;
    withCard(*list, [&](TfrmTable &card) {
        card.btnAdd->click();
        card.edLib->setText(QStringLiteral("PNEUS"));
        card.btnPost->click();
        shown = card.CurrentId;
        EXPECT_EQ(card.edLib->text(), QStringLiteral("PNEUS"));
        card.btnEdit->click();
        card.edLib->setText(QStringLiteral("PNEUMATIQUES"));
        card.btnPost->click();
    });
    DataSet ds = Query(db(), "SELECT ID_FAM, LIBELLE FROM FFAM ORDER BY ID_FAM").open();
    ASSERT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.field("LIBELLE").asString(), QStringLiteral("ESSENCE")) << "the row the card opened on is untouched";
    ds.next();
    EXPECT_GT(ds.field("ID_FAM").asInteger(), 1000);
    EXPECT_EQ(ds.field("ID_FAM").asInteger(), shown) << "the card took the key as stored";
    EXPECT_EQ(ds.field("LIBELLE").asString(), QStringLiteral("PNEUMATIQUES"));
    EXPECT_EQ(list->CurrentId(), shown);
    EXPECT_EQ(list->Rows().field("LIBELLE").asString(), QStringLiteral("PNEUMATIQUES"));
}

TEST_F(CodeTables, LabelOfFortyFiveCharactersIsCutToForty)
{
    auto list = openList("T_TAXES", "ID_TAXE", "Taxes", "mnTaxes");
    const QString label = QStringLiteral("  ") + QString(45, u'x') + QStringLiteral(" ");
    withCard(*list, [&](TfrmTable &card) {
        card.btnAdd->click();
        card.edLib->setText(label);
        card.btnPost->click();
    });
    EXPECT_EQ(labels("SELECT LIBELLE FROM T_TAXES"), QStringList{QString(40, u'X')});
}

TEST_F(CodeTables, EmptyLabelIsRefusedAndNothingWritten)
{
    auto list = openList("FFAM", "ID_FAM", "Familles Articles", "mnFamille");
    withCard(*list, [&](TfrmTable &card) {
        card.btnAdd->click();
        card.edLib->setText(QStringLiteral("   "));
        Modal::answer(pressButton("OK"));
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("I"));
        EXPECT_EQ(card.focusWidget(), card.edLib);
        card.btnCancel->click();
    });
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Le libellé est obligatoire !")});
    EXPECT_TRUE(labels("SELECT LIBELLE FROM FFAM").isEmpty());
}

TEST_F(CodeTables, NewFuelTypeIsOfferedDisplayOrderTen)
{
    auto list = openList("T_TYPE_CARB", "ID_TYPE", "Types de Carburants", "mnTypeCarb", true);
    EXPECT_EQ(list->Model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("N° Ord."));
    withCard(*list, [&](TfrmTable &card) {
        EXPECT_TRUE(card.edNoOrd->isVisible());
        card.btnAdd->click();
        EXPECT_EQ(card.edNoOrd->AsInteger(), 10);
        EXPECT_EQ(card.focusWidget(), card.edNoOrd);
        card.edLib->setText(QStringLiteral("GASOIL"));
        card.btnPost->click();
    });
    DataSet ds = Query(db(), "SELECT NO_ORD, LIBELLE FROM T_TYPE_CARB").open();
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.field("NO_ORD").asInteger(), 10);

    // An edit changes the order with the label.
    withCard(*list, [&](TfrmTable &card) {
        card.btnEdit->click();
        EXPECT_EQ(card.focusWidget(), card.edLib);
        card.edNoOrd->setAsInteger(5);
        card.edLib->setText(QStringLiteral("GASOIL 50"));
        card.btnPost->click();
    });
    ds = Query(db(), "SELECT NO_ORD, LIBELLE FROM T_TYPE_CARB").open();
    EXPECT_EQ(ds.field("NO_ORD").asInteger(), 5);
    EXPECT_EQ(ds.field("LIBELLE").asString(), QStringLiteral("GASOIL 50"));
    EXPECT_EQ(list->Model->data(list->Model->index(0, 0)).toString(), QStringLiteral("5")) << "the list shows the order";
}

TEST_F(CodeTables, ClosingTheCardWhileAddingAsksAndNoWritesNothing)
{
    auto list = openList("FFAM", "ID_FAM", "Familles Articles", "mnFamille");
    withCard(*list, [&](TfrmTable &card) {
        card.btnAdd->click();
        card.edLib->setText(QStringLiteral("PNEUS"));
        Modal::answer(pressButton("Annuler"));
        card.close();
        EXPECT_TRUE(card.isVisible());
        EXPECT_EQ(card.edLib->text(), QStringLiteral("PNEUS"));
        Modal::answer(pressButton("&Non"));
        card.close();
        EXPECT_FALSE(card.isVisible());
    });
    EXPECT_EQ(shownMessages().value(0), QStringLiteral("Voulez-vous enregistrer les modifications apportées à cet élément ?"));
    EXPECT_TRUE(labels("SELECT LIBELLE FROM FFAM").isEmpty());
}

TEST_F(CodeTables, TypeAheadIgnoresCaseAndEscClearsItBeforeClosing)
{
    seed("FFAM", "ID_FAM", {{1, "ESSENCE"}, {2, "ESSIEUX"}, {3, "GAZ"}, {4, "HUILES"}});
    auto list = openList("FFAM", "ID_FAM", "Familles Articles", "mnFamille");
    list->Grid->setFocus();
    QTest::keyClicks(list->Grid, QStringLiteral("0 e"));  // "0" and the blank extend nothing
    QTest::keyClicks(list->Grid, QStringLiteral("s"));
    EXPECT_EQ(shownLabels(*list), (QStringList{"ESSENCE", "ESSIEUX"}));
    EXPECT_EQ(list->StatusBar->panelText(3), QStringLiteral("Filtre ..."));
    EXPECT_EQ(list->StatusBar->panelText(4), QStringLiteral("es"));
    EXPECT_EQ(list->StatusBar->panelText(2), QStringLiteral("2 Enregs"));
    EXPECT_FALSE(list->pnlSearch->isVisible()) << "no search box that would take typing and do nothing";
    QTest::keyClick(list->Grid, Qt::Key_Backspace);
    EXPECT_EQ(shownLabels(*list).size(), 2);
    QTest::keyClick(list->Grid, Qt::Key_H);
    EXPECT_TRUE(shownLabels(*list).isEmpty());
    QTest::keyClick(list->Grid, Qt::Key_Escape);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(shownLabels(*list).size(), 4);
    EXPECT_TRUE(list->StatusBar->panelText(3).isEmpty());
    QTest::keyClick(list->Grid, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
}

TEST_F(CodeTables, AFilterLeftInOneListFiltersTheNextListAndShowsItself)
{
    seed("FFAM", "ID_FAM", {{1, "ESSENCE"}, {2, "GAZ"}});
    seed("T_BNQ", "ID_BNQ", {{7, "BNA AGENCE 12"}, {8, "GAMMA BANK"}});
    {
        auto list = openList("FFAM", "ID_FAM", "Familles Articles", "mnFamille");
        QTest::keyClicks(list->Grid, QStringLiteral("g"));
        EXPECT_EQ(shownLabels(*list), QStringList{"GAZ"});
        list->btnClose->click();
    }
    // Another code table opened next: the filter applies, and the status bar says it does.
    auto next = openList("T_BNQ", "ID_BNQ", "Comptes Bancaires", "mnComptes");
    EXPECT_EQ(shownLabels(*next), QStringList{"GAMMA BANK"});
    EXPECT_EQ(next->TypeAheadText(), QStringLiteral("g"));
    EXPECT_EQ(next->StatusBar->panelText(3), QStringLiteral("Filtre ..."));
    EXPECT_EQ(next->StatusBar->panelText(4), QStringLiteral("g"));
    // Esc removes it, and the list after opens unfiltered.
    QTest::keyClick(next->Grid, Qt::Key_Escape);
    EXPECT_EQ(shownLabels(*next), (QStringList{"BNA AGENCE 12", "GAMMA BANK"}));
    next->btnClose->click();
    auto third = openList("FFAM", "ID_FAM", "Familles Articles", "mnFamille");
    EXPECT_EQ(shownLabels(*third), (QStringList{"ESSENCE", "GAZ"}));
}

TEST_F(CodeTables, TitleClicksToggleTheSort)
{
    seed("FFAM", "ID_FAM", {{1, "GAZ"}, {2, "ESSENCE"}, {3, "HUILES"}});
    auto list = openList("FFAM", "ID_FAM", "Familles Articles", "mnFamille");
    EXPECT_EQ(shownLabels(*list), (QStringList{"ESSENCE", "GAZ", "HUILES"}));
    QHeaderView *header = list->Grid->horizontalHeader();
    emit header->sectionClicked(1);
    EXPECT_EQ(shownLabels(*list), (QStringList{"HUILES", "GAZ", "ESSENCE"}));
    EXPECT_TRUE(list->CurrentSql().endsWith(QStringLiteral("ORDER BY LIBELLE DESCENDING")));
    emit header->sectionClicked(1);
    EXPECT_EQ(shownLabels(*list), (QStringList{"ESSENCE", "GAZ", "HUILES"}));
    emit header->sectionClicked(0);
    EXPECT_EQ(shownLabels(*list), (QStringList{"GAZ", "ESSENCE", "HUILES"}));
}

TEST_F(CodeTables, BankAccountWithADepositCannotBeDeleted)
{
    seed("T_BNQ", "ID_BNQ", {{7, "BNA AGENCE 12"}});
    Query(db(), "INSERT INTO FDEPOT_BNQ (ID_DEPOT, ID_BNQ) VALUES (1, 7)").exec();
    db().commit();
    auto list = openList("T_BNQ", "ID_BNQ", "Comptes Bancaires", "mnComptes");
    Modal::answer(pressButton("OK"));
    list->btnDelete->click();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Ce compte a subi des opérations !\rSuppression impossible.")});
    EXPECT_EQ(labels("SELECT LIBELLE FROM T_BNQ"), QStringList{"BNA AGENCE 12"});
}

TEST_F(CodeTables, ACodeStillInUseCannotBeDeletedWhateverItsTable)
{
    const struct {
        const char *table, *key, *caption, *rights, *user, *freeUser;
    } cases[] = {
        {"T_FAM_CARB", "ID_FAM", "Familles Carburants", "mnFamCarb",
         "INSERT INTO T_CARB (ID_CARB, LIBELLE, QT_ST, TVA, P_VENTE, ID_FAM) VALUES (31001, 'CARB TEST', 0, 0, 0, 31001)",
         "DELETE FROM T_CARB WHERE ID_CARB=31001"},
        {"T_TYPE_CARB", "ID_TYPE", "Types de Carburants", "mnTypeCarb",
         "INSERT INTO T_CARB (ID_CARB, LIBELLE, QT_ST, TVA, P_VENTE, ID_TYPE_CARB) VALUES (31001, 'CARB TEST', 0, 0, 0, 31001)",
         "DELETE FROM T_CARB WHERE ID_CARB=31001"},
        {"T_FAM_TAC", "ID_FAM", "Familles Tacs", "mnType_Tac",
         "INSERT INTO T_TAC (ID_TAC, LIBELLE, ID_FAM) VALUES (31001, 'TAC TEST', 31001)",
         "DELETE FROM T_TAC WHERE ID_TAC=31001"},
        {"FFAM", "ID_FAM", "Familles Articles", "mnFamille",
         "INSERT INTO FART (ID_ART, DESIG, ID_FAM) VALUES (31001, 'ART TEST', 31001)",
         "DELETE FROM FART WHERE ID_ART=31001"},
        {"FFAM_DEP", "ID_FAM", "Familles Dépenses", "mnFam_Dep",
         "INSERT INTO FDEP (ID_DEP, LIBELLE, ID_FAM, MONTANT) VALUES (31001, 'DEP TEST', 31001, 10)",
         "DELETE FROM FDEP WHERE ID_DEP=31001"},
        {"T_FAM_CL", "ID_FAM", "Familles Clients", "mnFam_Fcl",
         "INSERT INTO FCL (ID_CLIENT, NOM, ID_FAM) VALUES (31001, 'CLIENT TEST', 31001)",
         "DELETE FROM FCL WHERE ID_CLIENT=31001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        Modal::clearHistory();
        const QString table = QString::fromLatin1(c.table), key = QString::fromLatin1(c.key);
        Query(db(), QStringLiteral("DELETE FROM %1 WHERE %2=31001").arg(table, key)).exec();
        seed(table, key, {{31001, "EN USAGE"}});
        Query(db(), QString::fromUtf8(c.user)).exec();
        db().commit();
        auto list = openList(table, key, QString::fromUtf8(c.caption), QString::fromLatin1(c.rights));
        ASSERT_TRUE(list->Rows().locate(key, 31001));
        Modal::answer(pressButton("OK"));
        list->btnDelete->click();
        EXPECT_EQ(shownMessages(), QStringList{InUseMessage});
        const QString kept = QStringLiteral("SELECT LIBELLE FROM %1 WHERE %2=31001").arg(table, key);
        EXPECT_EQ(labels(kept), QStringList{"EN USAGE"});
        // Once nothing uses it, it goes.
        Query(db(), QString::fromUtf8(c.freeUser)).exec();
        db().commit();
        ASSERT_TRUE(list->Rows().locate(key, 31001));
        Modal::answer(pressButton("&Oui"));
        Modal::answer(pressButton("&Oui"));
        list->btnDelete->click();
        EXPECT_TRUE(labels(kept).isEmpty());
        list->close();
    }
}

TEST_F(CodeTables, DeleteAsksTwiceAndEveryAnswerMustBeYes)
{
    seed("FFAM", "ID_FAM", {{1, "ESSENCE"}, {2, "GAZ"}});
    auto list = openList("FFAM", "ID_FAM", "Familles Articles", "mnFamille");
    Modal::answer(pressButton("&Oui"));
    Modal::answer(pressButton("&Non"));
    list->btnDelete->click();
    EXPECT_EQ(labels("SELECT LIBELLE FROM FFAM ORDER BY LIBELLE").size(), 2);
    EXPECT_EQ(shownMessages(), (QStringList{DeleteQuestion, DeleteConfirmation}));
    EXPECT_EQ(Modal::history().value(0).caption, QStringLiteral("Avertissement"));
    EXPECT_EQ(Modal::history().value(1).caption, QStringLiteral("Confirmation"));

    Modal::answer(pressButton("&Oui"));
    Modal::answer(pressButton("&Oui"));
    list->btnDelete->click();
    EXPECT_EQ(labels("SELECT LIBELLE FROM FFAM"), QStringList{"GAZ"});
    EXPECT_EQ(shownLabels(*list), QStringList{"GAZ"});
}

TEST_F(CodeTables, MenuItemsOpenTheirTables)
{
    for (const char *item : {"mnFamCarb", "mnTypeCarb", "mnTaxes", "mnType_Tac", "mnFamille", "mnComptes",
                             "mnFam_Dep", "mnFam_Fcl"})
        EXPECT_TRUE(WindowRegistry::IsRegistered(QString::fromLatin1(item))) << item;
    Modal::answer(run([](QWidget *w) {
        auto *list = qobject_cast<TfrmListTable *>(w);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->windowTitle(), QStringLiteral("Familles Dépenses"));
        EXPECT_EQ(list->TableName, QStringLiteral("FFAM_DEP"));
        EXPECT_FALSE(list->btnOk->isVisible());
        list->close();
    }));
    WindowRegistry::Open(QStringLiteral("mnFam_Dep"), nullptr);
}

TEST_F(CodeTables, TheListAndTheCardShowWhatTheUserWorksOn)
{
    seed("FFAM", "ID_FAM", {{1, "ESSENCE"}, {2, "GAZ"}, {3, "HUILES ET LUBRIFIANTS"}, {4, "PNEUMATIQUES"}});
    auto list = openList("FFAM", "ID_FAM", "Familles Articles", "mnFamille");
    EXPECT_EQ(list->Model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Code"));
    EXPECT_EQ(list->Model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Libellé"));
    // Typing filters the rows, and the status bar says so.
    list->Grid->setFocus();
    QTest::keyClicks(list->Grid, QStringLiteral("h"));
    EXPECT_EQ(shownLabels(*list), QStringList{"HUILES ET LUBRIFIANTS"});
    EXPECT_EQ(list->StatusBar->panelText(3), QStringLiteral("Filtre ..."));
    EXPECT_EQ(list->StatusBar->panelText(2), QStringLiteral("1 Enregs"));
    shot(list.get(), QStringLiteral("listtable_filtered.png"));
    QTest::keyClick(list->Grid, Qt::Key_Escape);
    EXPECT_EQ(shownLabels(*list), (QStringList{"ESSENCE", "GAZ", "HUILES ET LUBRIFIANTS", "PNEUMATIQUES"}));
    shot(list.get(), QStringLiteral("listtable.png"));

    withCard(*list, [&](TfrmTable &card) {
        EXPECT_EQ(card.windowTitle(), QStringLiteral("Fiche Familles Articles"));
        // Browsed: the label shows, locked yet as readable as when it is edited.
        EXPECT_EQ(card.edLib->text(), QStringLiteral("ESSENCE"));
        EXPECT_FALSE(card.edLib->isEnabled());
        const QPalette locked = card.edLib->palette();
        EXPECT_EQ(locked.color(QPalette::Disabled, QPalette::Text), locked.color(QPalette::Active, QPalette::Text));
        EXPECT_TRUE(card.edLib->isVisible());
        EXPECT_FALSE(card.edNoOrd->isVisible());
        shot(&card, QStringLiteral("table_browse.png"));
        card.btnEdit->click();
        EXPECT_TRUE(card.edLib->isEnabled());
        EXPECT_EQ(card.StatusBar->panelText(3), QStringLiteral("Edition"));
        shot(&card, QStringLiteral("table_edit.png"));
        card.btnCancel->click();
        EXPECT_EQ(card.StatusBar->panelText(3), QStringLiteral("Affichage"));
    });
    // A table kept in a display order: a new row offers order 10 and an empty label.
    auto types = openList("T_TYPE_CARB", "ID_TYPE", "Types de Carburants", "mnTypeCarb", true);
    withCard(*types, [&](TfrmTable &card) {
        card.btnAdd->click();
        EXPECT_TRUE(card.edNoOrd->isVisible());
        EXPECT_EQ(card.edNoOrd->AsInteger(), 10);
        EXPECT_TRUE(card.edLib->text().isEmpty());
        EXPECT_EQ(card.StatusBar->panelText(3), QStringLiteral("Insertion"));
        shot(&card, QStringLiteral("table_noord_insert.png"));
        card.btnCancel->click();
    });
}

} // namespace
