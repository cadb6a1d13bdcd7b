// Customers and suppliers on the shared data module's database: their lists (order, count,
// search, picker results, the customer's layout and print), their cards (names in capitals,
// the checks and questions, the audit columns, the closing question, the balance) and the
// delete that invoices, delivery notes and slips refuse and that takes the payments along.
#include "controls/NimraNumEdit.h"
#include "forms/GridLayouts.h"
#include "forms/frmConfig_Fact_Grid.h"
#include "rules/GridLayoutStore.h"
#include "rules/Numbering.h"
#include "kernel/Clock.h"
#include "forms/BaseForm.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "forms/StatusPanels.h"
#include "forms/WindowRegistry.h"
#include "kernel/db/Query.h"
#include "masterdata/frmClient.h"
#include "masterdata/frmFour.h"
#include "masterdata/frmListClient.h"
#include "masterdata/frmListArticle.h"
#include "masterdata/frmListFour.h"
#include "masterdata/frmListWilaya.h"
#include "masterdata/frmWilaya.h"
#include "reports/frmPreview.h"
#include "support/DataModuleDatabase.h"
#include "support/TestSupport.h"
#include "ui/Colors.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace test;

namespace {

// Works the customer and supplier windows through their widgets and checks the grid, the boxes,
// the messages and the rows left in FCL, FFR and the tables that refer to them. The fixture's
// helpers write rows into the shared database and commit them, then open a list or a card on them.
// Modal boxes are answered from a queue, so an answer has to be queued before the click or key
// that opens its box; shownMessages and Modal::history tell afterwards what came up. SetUp empties
// the partner tables, while TearDown puts back the rights and drops the customers' stored layout.
const QString InfoCaption = QStringLiteral("Information");

class Partners : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        dm = sharedDataModule();
        IniFileName = folder.path() + QStringLiteral("/Tarvik.INI");
        // Payments and invoices name a customer or a supplier, so they are deleted before FCL and
        // FFR. The customers' stored layout goes too, so that a list opens on its default columns.
        for (const char *sql : {"DELETE FROM FVCR", "DELETE FROM FVFR", "DELETE FROM FENT", "DELETE FROM FENT_H",
                                "DELETE FROM FCL", "DELETE FROM FFR", "DELETE FROM T_FAM_CL",
                                "DELETE FROM T_GRID WHERE GRID_NAME='GRDCLIENT'"})
            Query(db(), sql).exec();
        // The partners written by hand take small codes: the generators stay above them.
        for (const char *gen : {"GEN_ID_CLIENT", "GEN_ID_TABLE"})
            if (row(QStringLiteral("SELECT GEN_ID(%1, 0) AS G FROM RDB$DATABASE").arg(QLatin1String(gen)), {"G"}).toLongLong() < 100)
                Query(db(), QStringLiteral("SELECT GEN_ID(%1, 100) FROM RDB$DATABASE").arg(QLatin1String(gen))).open();
        // The commit is for the deletions. A Firebird generator keeps its step whatever the
        // transaction does, which is why its value is first read with a step of 0 and raised by
        // 100 only while under 100: 12 becomes 112, and 112 stays.
        db().commit();
        keptRights = dm->qSecur;
        DataSet regions = Query(db(), "SELECT ID_WIL, LIBELLE FROM T_WIL ORDER BY LIBELLE").open();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // region to choose.
        ASSERT_GE(regions.recordCount(), 2);
        region = int(regions.field("ID_WIL").asInteger());
        regionName = regions.field("LIBELLE").asString();
    }
    void TearDown() override
    {
        // Uncommitted work of a test is dropped first; the commit further down is then for the
        // cleaning alone.
        dm->Rollback();
        dm->qSecur = keptRights;
        Query(db(), "DELETE FROM T_SECUR").exec();
        Query(db(), "DELETE FROM T_GRID WHERE GRID_NAME='GRDCLIENT'").exec();
        db().commit();
        WindowTest::TearDown();
    }
    static Database &db() { return dm->MAIN_DB; }

    // Writes a customer without going through the card, so the name is stored as given and must
    // already be in capitals. The region is fixed at 16 and the family at -1, meaning none. The
    // amount is turned into text with two decimals before it becomes an Amount: 1250.5 goes in as
    // "1250.50".
    static void addClient(int id, const char *name, const char *adr = "ALGER", double old = 0)
    {
        Query q(db(), "INSERT INTO FCL (ID_CLIENT, NOM, ADR, ID_WIL, OLDSOLDE, ID_FAM) VALUES (:ID, :NOM, :ADR, 16, :OLD, -1)");
        q.setParam("ID", id);
        q.setParam("NOM", name);
        q.setParam("ADR", adr);
        q.setParam("OLD", Amount::fromText(QString::number(old, 'f', 2)));
        q.exec();
        db().commit();
    }
    // The supplier's counterpart, with no region (-1) and the old balance given as text. The
    // columns left out, such as TEL and CURSOLDE, stay null until a test or a card fills them.
    static void addSupplier(int id, const char *name, const char *adr = "ORAN", const char *old = "0")
    {
        Query q(db(), "INSERT INTO FFR (ID_FOUR, NOM, ADR, ID_WIL, OLDSOLDE) VALUES (:ID, :NOM, :ADR, -1, :OLD)");
        q.setParam("ID", id);
        q.setParam("NOM", name);
        q.setParam("ADR", adr);
        q.setParam("OLD", Amount::fromText(QString::fromLatin1(old)));
        q.exec();
        db().commit();
    }
    // A payment of the partner (FVCR for a customer, FVFR for a supplier).
    static void addPayment(const PartnerKind &kind, int vrs, int partner, const char *amount, const QDate &day)
    {
        const bool customer = kind.customer;
        // Both statements use the same parameter names, so one set of setParam calls serves either
        // table. The customer's payment also carries ID_FACT, set to -1 as it belongs to no
        // invoice.
        Query q(db(), customer ? "INSERT INTO FVCR (ID_VCR, ID_CLIENT, ID_FACT, DATE_VCR, TIME_VCR, MONTANT) VALUES (:V, :P, -1, :D, '10:00', :M)"
                               : "INSERT INTO FVFR (ID_VFR, ID_FOUR, DATE_VFR, TIME_VFR, MONTANT) VALUES (:V, :P, :D, '10:00', :M)");
        q.setParam("V", vrs);
        q.setParam("P", partner);
        q.setParam("D", day);
        q.setParam("M", Amount::fromText(QString::fromLatin1(amount)));
        q.exec();
        db().commit();
    }
    static void addInvoice(const PartnerKind &kind, int fact, int partner, const char *ht, const QDate &day)
    {
        // The taxes and the discount are zero, so the amount before tax is the whole amount of the
        // invoice. That keeps the sums in the balance test simple.
        Query q(db(), kind.customer
                          ? "INSERT INTO FENT (ID_FACT, NOFACT, DFACT, HFACT, ID_CLIENT, MP, AVOIR, MTHT, MTTVA, MTTMB, MTREMISE) "
                            "VALUES (:F, '000001', :D, '09:00', :P, 2, 1, :HT, 0, 0, 0)"
                          : "INSERT INTO FENT_H (ID_FACT, NOFACT, DFACT, HFACT, ID_FOUR, MP, AVOIR, MTHT, MTTVA, MTTMB, MTREMISE) "
                            "VALUES (:F, '000001', :D, '09:00', :P, 2, 1, :HT, 0, 0, 0)");
        q.setParam("F", fact);
        q.setParam("P", partner);
        q.setParam("D", day);
        q.setParam("HT", Amount::fromText(QString::fromLatin1(ht)));
        q.exec();
        db().commit();
    }
    // Counts the rows a query returns, so it wants a plain SELECT. A SELECT COUNT(*) would return
    // one row and give 1 whatever the table holds.
    static int count(const QString &sql)
    {
        return int(Query(db(), sql).open().recordCount());
    }
    // Column values of the partner's row joined by "|".
    static QString row(const QString &sql, const QStringList &fields)
    {
        DataSet ds = Query(db(), sql).open();
        // Looks at the first row alone. No row gives an empty string and a null field gives
        // "<null>", so a missing partner, a null column and an empty text can be told apart, as in
        // "SARL PETRO-SUD||-1".
        if (ds.isEmpty())
            return QString();
        QStringList out;
        for (const QString &f : fields)
            out << (ds.field(f).isNull() ? QStringLiteral("<null>") : ds.field(f).asString().trimmed());
        return out.join(u'|');
    }
    // Reads a column from the model rather than from the screen. The number is the column's place
    // in the current layout: for customers 1 is the name by default, but 0 once the layout starts
    // with NOM.
    static QStringList shown(TListWindow &list, int column)
    {
        QStringList out;
        for (int r = 0; r < list.Model->rowCount(); ++r)
            out << list.Model->data(list.Model->index(r, column)).toString().trimmed();
        return out;
    }
    // `before` runs between construction and show(), the moment to set the identifier a window
    // should come up on. The window is made active because several tests send keys or ask which
    // box has the focus.
    template <typename W>
    static std::unique_ptr<W> open(std::function<void(W &)> before = {})
    {
        auto w = std::make_unique<W>();
        if (before)
            before(*w);
        w->show();
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
        return w;
    }
    // Opens the card from the list on its current row and runs `script` on it.
    template <typename Card>
    static void withCard(TListWindow &list, std::function<void(Card &)> script)
    {
        // The card is modal, so the script has to be queued before btnEdit is clicked and runs
        // inside that click. It is captured by value and stays valid for as long as the answer is
        // kept.
        Modal::answer(run([script](QWidget *w) {
            auto *card = qobject_cast<Card *>(w);
            ASSERT_NE(card, nullptr);
            QApplication::setActiveWindow(card);
            script(*card);
            // A script may have closed the card itself. If it has not, it is closed here, since
            // the click on btnEdit returns only when the card is gone.
            if (card->isVisible())
                card->close();
        }));
        list.btnEdit->click();
    }
    // The customer's (or supplier's) card shown on `id`.
    static std::unique_ptr<TPartnerCard> showCard(bool customer, qint64 id)
    {
        // Returned through the common base class, so that a test can run the same steps on a
        // customer and on a supplier. An id of -1 opens the card on no partner.
        std::unique_ptr<TPartnerCard> card;
        if (customer)
            card = std::make_unique<TfrmClient>();
        else
            card = std::make_unique<TfrmFour>();
        card->CurrentId = id;
        card->show();
        QApplication::processEvents();
        return card;
    }
    // The customer (or supplier) list shown on `selected`, as a picker when asked.
    static std::unique_ptr<TPartnerList> showList(bool customer, qint64 selected, bool picker = false)
    {
        std::unique_ptr<TPartnerList> list;
        if (customer)
            list = std::make_unique<TfrmListClient>();
        else
            list = std::make_unique<TfrmListFour>();
        // Both are set before show(), which places the list on the selected row and decides
        // whether the OK button is offered.
        list->PickMode = picker;
        list->SelectedId = selected;
        list->show();
        QApplication::setActiveWindow(list.get());
        QApplication::processEvents();
        return list;
    }
    // Withdraws the current user's write right on a menu item until the test ends.
    static void denyWrite(const char *item)
    {
        // OBJECT_NAME is the menu item's name in capitals. The row is committed and then read into
        // dm->qSecur, since the module works with the rights it has already loaded; TearDown
        // undoes both.
        Query q(db(), "INSERT INTO T_SECUR (ID_USER, OBJECT_NAME, TYPE_ACCES, TV_LEVEL, NB_CHILD, OBJECT_TYPE) "
                      "VALUES (:U, :ITEM, 1, 0, 0, 0)");
        q.setParam("U", qint64(CurrentUserId));
        q.setParam("ITEM", QString::fromLatin1(item));
        q.exec();
        db().commit();
        dm->qSecur = Query(db(), QStringLiteral("SELECT * FROM T_SECUR")).open();
    }
    // Answers the next message box with the button of this caption.
    static void answerBox(const char *button) { Modal::answer(pressButton(QString::fromUtf8(button))); }

    static inline TDM *dm = nullptr;
    QTemporaryDir folder;
    // The first region by label, read from the database in SetUp. Tests choose it in cmbWil and
    // expect its code in ID_WIL.
    int region = 0;
    QString regionName;
    DataSet keptRights;
};

} // namespace

TEST_F(Partners, ListsAreTheWindowsOfTheirMenuItemsAndShowTheirRowsByName)
{
    EXPECT_TRUE(WindowRegistry::IsRegistered("mnListClient"));
    EXPECT_TRUE(WindowRegistry::IsRegistered("mnFournisseur"));
    addClient(3, "ZOHRA");
    addClient(1, "BENALI");
    addClient(2, "MOKRANI");
    // The suppliers' codes run against their names: NAFTAL has 6 and SONATRACH 5. NAFTAL in first
    // place therefore shows an order by name.
    addSupplier(5, "SONATRACH", "HYDRA");
    addSupplier(6, "NAFTAL", "CHERAGA");

    auto clients = open<TfrmListClient>();
    EXPECT_EQ(clients->windowTitle(), QStringLiteral("Clients"));
    EXPECT_EQ(clients->grdClient->objectName(), QStringLiteral("grdClient"));
    // With no layout of their own the user sees, and keeps, the code and the name.
    EXPECT_EQ(shown(*clients, 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(shown(*clients, 1), (QStringList{"BENALI", "MOKRANI", "ZOHRA"}));
    EXPECT_EQ(clients->Model->columnCount(), 2);
    EXPECT_EQ(clients->Model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nom/Raison Sociale"));
    // One row per column: opening the list without a stored layout has written the default one for
    // the user.
    EXPECT_EQ(count("SELECT * FROM T_GRID WHERE USER_NAME='MANAGER' AND GRID_NAME='GRDCLIENT'"), 2);
    EXPECT_EQ(clients->StatusBar->panelText(0), CurrentUserName);
    EXPECT_EQ(clients->StatusBar->panelText(1), QString::number(ExerciseYear));
    EXPECT_EQ(clients->StatusBar->panelText(2), QStringLiteral("3 Client(s)"));
    EXPECT_EQ(clients->Delegate->LookOf(1, 0).background, QColor(245, 245, 245));
    EXPECT_TRUE(clients->mnPrintList->isVisible());
    // The name column takes the width the other columns leave.
    EXPECT_EQ(clients->Grid->columnWidth(1), clients->width() - clients->Grid->columnWidth(0) - 42);

    auto suppliers = open<TfrmListFour>();
    EXPECT_EQ(suppliers->windowTitle(), QStringLiteral("Fournisseurs"));
    // The suppliers' grid starts with the name and the address, so the column numbers differ from
    // those of the customers.
    EXPECT_EQ(shown(*suppliers, 0), (QStringList{"NAFTAL", "SONATRACH"}));
    EXPECT_EQ(shown(*suppliers, 1), (QStringList{"CHERAGA", "HYDRA"}));
    EXPECT_EQ(suppliers->StatusBar->panelText(2), QStringLiteral("2 Fournis."));
    EXPECT_TRUE(suppliers->mnPrintList->isVisible());
    EXPECT_EQ(suppliers->Delegate->TextIndent, 0);
    EXPECT_EQ(clients->Delegate->TextIndent, 2);
    QTest::keyClick(suppliers->Grid, Qt::Key_Escape);
    EXPECT_FALSE(suppliers->isVisible());
}

TEST_F(Partners, PickersHandBackTheChosenPartnerOrNothing)
{
    addClient(1, "BENALI");
    addClient(2, "MOKRANI");
    addSupplier(5, "NAFTAL");
    addSupplier(6, "SONATRACH");
    // `ok` chooses the key, Enter or Esc; `id` and `name` are what the picker must hand back. Esc
    // gives -1 and an empty name even when a row had been preselected. The code 99 belongs to no
    // supplier and falls back on the first row, NAFTAL.
    struct Case {
        bool customer;
        qint64 preselect;
        bool ok;
        qint64 id;
        const char *name;
    } cases[] = {
        {true, 2, true, 2, "MOKRANI"},   // placed on the row asked for
        {true, -1, true, 1, "BENALI"},   // none asked: the first row
        {true, 2, false, -1, ""},        // Esc
        {false, 6, true, 6, "SONATRACH"},
        {false, 99, true, 5, "NAFTAL"},  // an unknown code: the first row
        {false, 6, false, -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.customer << " " << c.preselect << " " << c.ok);
        auto list = showList(c.customer, c.preselect, true);
        EXPECT_TRUE(list->btnOk->isVisible());
        if (c.ok)
            QTest::keyClick(list->Grid, Qt::Key_Return);
        else
            QTest::keyClick(list->Grid, Qt::Key_Escape);
        EXPECT_FALSE(list->isVisible());
        // SelectedId serves both ways: it goes in as the row to stand on and comes out as the
        // choice, so after Esc the preselected value must be gone.
        EXPECT_EQ(list->SelectedId, c.id);
        EXPECT_EQ(list->SelectedName, QString::fromUtf8(c.name));
    }

    // Opened to manage, placed on one customer: no OK, Enter opens that customer's card.
    auto list = open<TfrmListClient>([](TfrmListClient &w) { w.SelectedId = 2; });
    EXPECT_FALSE(list->btnOk->isVisible());
    EXPECT_EQ(list->CurrentId(), 2);
    Modal::answer(run([](QWidget *w) {
        auto *card = qobject_cast<TfrmClient *>(w);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->edRS->text(), QStringLiteral("MOKRANI"));
        card->close();
    }));
    // In a list opened to manage, Enter opens the card instead of choosing. The list must still be
    // there afterwards, on the same row.
    QTest::keyClick(list->Grid, Qt::Key_Return);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->CurrentId(), 2);
}

TEST_F(Partners, CustomerSearchFindsTheTextAnywhereInTheNameAndNeverRunsIt)
{
    addClient(1, "BENALI");
    addClient(2, "ALI BABA");
    addClient(3, "ZOHRA");
    addClient(4, "O'NEIL");
    auto list = open<TfrmListClient>();
    QTest::keyClick(list.get(), Qt::Key_F3);
    EXPECT_TRUE(list->pnlSearch->isVisible());
    // Typed in small letters, found in the capitals the names are stored in.
    list->edSearch->setText(QStringLiteral("ali"));
    EXPECT_EQ(shown(*list, 1), (QStringList{"ALI BABA", "BENALI"}));
    shot(list.get(), "listclient-search.png");
    EXPECT_EQ(list->StatusBar->panelText(2), QStringLiteral("2 Client(s)"));
    // A lone apostrophe is searched like any other character and finds the one name that holds it.
    list->edSearch->setText(QStringLiteral("'"));
    EXPECT_EQ(shown(*list, 1), QStringList{"O'NEIL"});
    // Pasted into the SQL, this text would make the condition true for each row and bring back
    // four customers. Passed as a value it matches no name, so the grid is empty and the delete is
    // off.
    list->edSearch->setText(QStringLiteral("' OR ''='"));
    EXPECT_TRUE(shown(*list, 1).isEmpty());
    EXPECT_FALSE(list->btnDelete->isEnabled());
    list->edSearch->clear();
    EXPECT_EQ(shown(*list, 1).size(), 4);

    // The type-ahead keeps the names that start with what is typed, and fills the box.
    list->Grid->setFocus();
    // Keys typed in the grid match the start of the name, unlike the search box: "b" keeps BENALI
    // but not ALI BABA, which holds a B further on.
    QTest::keyClicks(list->Grid, QStringLiteral("b"));
    EXPECT_EQ(list->edSearch->text(), QStringLiteral("b"));
    EXPECT_EQ(shown(*list, 1), QStringList{"BENALI"});
    // A sort keeps the search.
    list->SortByField(QStringLiteral("NOM"));
    EXPECT_EQ(shown(*list, 1), QStringList{"BENALI"});
    // With a search in force, Esc in the grid clears it and brings the four customers back.
    QTest::keyClick(list->Grid, Qt::Key_Escape);
    EXPECT_TRUE(list->edSearch->text().isEmpty());
    EXPECT_EQ(shown(*list, 1).size(), 4);
}

TEST_F(Partners, NewCustomerIsStoredInCapitalsWithTheDatabaseLoginAndItsFamily)
{
    addClient(1, "BENALI");
    Query fam(db(), "INSERT INTO T_FAM_CL (ID_FAM, LIBELLE) VALUES (7, 'REVENDEURS')");
    fam.exec();
    db().commit();
    // The audit column must hold the database login, not the name of the signed-in user. If the
    // two were equal, the check could not tell which one was stored.
    ASSERT_NE(CurrentUserName, DbUser);
    // A step of 0 reads the generator without moving it, so the next customer must receive before
    // + 1.
    const qint64 before = row("SELECT GEN_ID(GEN_ID_CLIENT, 0) AS G FROM RDB$DATABASE", {"G"}).toLongLong();

    auto list = open<TfrmListClient>();
    withCard<TfrmClient>(*list, [&](TfrmClient &card) {
        EXPECT_EQ(card.windowTitle(), QStringLiteral("Fiche Client"));
        EXPECT_EQ(card.edRS->text(), QStringLiteral("BENALI"));
        EXPECT_EQ(card.stBar->panelText(0), DbUser);
        EXPECT_EQ(card.stBar->panelText(1), QString::number(ExerciseYear));
        // Disabling a panel disables what it holds, so either the box or its panel may be the one
        // that is locked.
        EXPECT_FALSE(card.edRS->isEnabled() && card.pnlMain->isEnabled());
        card.btnModif->click();
        SetLookupKey(card.cmbFam, 7);
        card.btnCancel->click();
        // Family 7 is put back after the cancelled edit, so that it is the one on show when Add is
        // clicked. Add empties the code but carries the family over.
        SetLookupKey(card.cmbFam, 7);
        card.btnAdd->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("I"));
        EXPECT_TRUE(card.edCode->text().isEmpty());
        EXPECT_EQ(card.focusWidget(), card.edRS);
        // The family shown before stays for the new customer.
        EXPECT_EQ(LookupKey(card.cmbFam), 7);
        // Tests two rules at once: the outer spaces are cut, and only the plain letters are
        // raised. The accented letter stays small, giving "BEN SALAH é".
        card.edRS->setText(QStringLiteral("  ben salah é  "));
        card.edAdr->setText(QStringLiteral(" 12 rue des pins "));
        SetLookupKey(card.cmbWil, region);
        card.edTel->setText(QStringLiteral("021 55 66 77"));
        card.edNIS->setText(QStringLiteral("123"));
        card.edSeuil->setText(QStringLiteral("15000.50"));
        card.edSoldeAnt->setText(QStringLiteral("1250.75"));
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        EXPECT_EQ(card.edRS->text(), QStringLiteral("BEN SALAH é"));
        EXPECT_EQ(card.CurrentId, before + 1);
        EXPECT_EQ(card.edCode->text(), QString::number(before + 1));
    });
    EXPECT_TRUE(shownMessages().isEmpty());
    // 15000.50 reads back as 15000.5 because the text of an amount drops the last zero. CURSOLDE
    // is null: the card does not store the current balance of a new customer.
    EXPECT_EQ(row(QStringLiteral("SELECT * FROM FCL WHERE ID_CLIENT=%1").arg(before + 1),
                  {"NOM", "ADR", "ID_WIL", "TEL", "ID_FAM", "NIS", "CREDIT_MAX", "OLDSOLDE", "ID_USER", "CURSOLDE"}),
              QStringLiteral("BEN SALAH é|12 rue des pins|%1|021 55 66 77|7|123|15000.5|1250.75|SYSDBA|<null>").arg(region));
    // The dates are compared inside the query with the SQL for today. On a new row the creation
    // and the change date are the same day.
    EXPECT_EQ(count(QString("SELECT * FROM FCL WHERE ID_CLIENT=%1 AND DATEC=" + sqlToday() + " AND DATEM=" + sqlToday() + "")
                        .arg(before + 1)), 1);
    // The list stays on the row it showed; the new customer sits in its sorted place.
    EXPECT_EQ(list->CurrentId(), 1);
    // A space sorts before a letter, so "BEN SALAH é" comes ahead of "BENALI".
    EXPECT_EQ(shown(*list, 1), (QStringList{"BEN SALAH é", "BENALI"}));
}

TEST_F(Partners, CustomerCardChecksInOrderAndAsksBeforeGoingOn)
{
    addClient(1, "BENALI");
    addClient(2, "MOKRANI");
    const QString MfQuestion = QStringLiteral("Le matricule fiscal dépasse les 15 chiffres !\rVoulez-vous continuer ?");
    const QString AiQuestion = QStringLiteral("L'Article d'Imposition dépasse les 11 chiffres !\rVoulez-vous continuer ?");
    const QString Taken = QStringLiteral("Un client portant ce nom existe déjà !\rVoulez-vous continuer ?");
    // The cases follow the order of the checks: name, address, region, tax number, tax article,
    // then a name already in use. 15 and 11 digits pass in silence, while 16 and 12 bring a
    // question that Oui lets through. "mokrani" is found although the stored name is in capitals.
    // `message` is the last box alone, so the case with two questions names the second.
    struct Case {
        const char *name, *adr;
        bool region;
        const char *mf, *ai;
        QStringList answers;       // to the questions, in order
        QString message;           // the last box shown ("" none)
        const char *focus;         // the box that has the focus when refused
        bool stored;
    } cases[] = {
        {"  ", "X", true, "", "", {}, QStringLiteral("Le nom du client est manquant !"), "edRS", false},
        {"NOUVEAU", "  ", true, "", "", {}, QStringLiteral("L'adresse du client est manquante !"), "edAdr", false},
        {"NOUVEAU", "X", false, "", "", {}, QStringLiteral("La wilaya du client est manquante !"), "edWil", false},
        {"NOUVEAU", "X", true, "123456789012345", "12345678901", {}, QString(), "", true},
        {"NOUVEAU", "X", true, "1234567890123456", "", {"&Non"}, MfQuestion, "edMF", false},
        {"NOUVEAU", "X", true, "1234567890123456", "123456789012", {"&Oui", "&Non"}, AiQuestion, "edAI", false},
        {"NOUVEAU", "X", true, "1234567890123456", "123456789012", {"&Oui", "&Oui"}, AiQuestion, "", true},
        {"mokrani", "X", true, "", "", {"&Non"}, Taken, "edRS", false},
        {"mokrani", "X", true, "", "", {"&Oui"}, Taken, "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name + std::string(" ") + c.mf + " " + c.ai);
        Modal::clearHistory();
        // The card is opened on BENALI and then put in insert mode, so the new customer starts
        // from a card that was showing another one.
        auto card = open<TfrmClient>([](TfrmClient &w) { w.IdClient = 1; });
        card->btnAdd->click();
        card->edRS->setText(QString::fromUtf8(c.name));
        card->edAdr->setText(QString::fromUtf8(c.adr));
        SetLookupKey(card->cmbWil, c.region ? region : -1);
        card->edMF->setText(QString::fromUtf8(c.mf));
        card->edAI->setText(QString::fromUtf8(c.ai));
        for (const QString &a : c.answers)
            answerBox(a.toUtf8().constData());
        // A refusal without a question is a plain message closed with OK. The questions have their
        // answers in the case itself, queued just above in the order they are asked.
        if (!c.stored && c.answers.isEmpty())
            answerBox("OK");
        const int before = count("SELECT * FROM FCL");
        card->btnPost->click();
        EXPECT_EQ(count("SELECT * FROM FCL"), before + (c.stored ? 1 : 0));
        EXPECT_EQ(shownMessages().isEmpty() ? QString() : shownMessages().last(), c.message);
        if (c.stored) {
            EXPECT_EQ(card->EditMode(), QStringLiteral("B"));
            // The stored customer is removed again, so each case starts with the same two and no
            // name from an earlier case counts as taken.
            Query del(db(), "DELETE FROM FCL WHERE ID_CLIENT=:ID");
            del.setParam("ID", card->CurrentId);
            del.exec();
            db().commit();
        } else {
            EXPECT_EQ(card->EditMode(), QStringLiteral("I"));
            // The case names the region box edWil, but the widget that takes the focus is the
            // drop-down list cmbWil.
            const QString focus = QString::fromLatin1(c.focus) == QLatin1String("edWil") ? QStringLiteral("cmbWil")
                                                                                       : QString::fromLatin1(c.focus);
            // focusWidget() may be null, so this stops the test before the name is read through
            // it.
            ASSERT_NE(card->focusWidget(), nullptr);
            EXPECT_EQ(card->focusWidget()->objectName(), focus);
            // Leaves insert mode first; closing a card that is still being edited would bring up
            // the question about unsaved changes.
            card->btnCancel->click();
        }
        card->close();
    }
}

TEST_F(Partners, EditingKeepsItsOwnNameWithoutAskingAndTheCreationDate)
{
    addClient(1, "BENALI");
    // A past creation date and another user are written by hand, so that the save can be seen to
    // leave DATEC alone while it replaces ID_USER and DATEM.
    Query q(db(), "UPDATE FCL SET DATEC='2020-01-02', ID_USER='OLD' WHERE ID_CLIENT=1");
    q.exec();
    db().commit();
    auto card = open<TfrmClient>([](TfrmClient &w) { w.IdClient = 1; });
    card->btnModif->click();
    EXPECT_EQ(card->stBar->panelText(3), QStringLiteral("Edition"));
    card->edTel->setText(QStringLiteral("0550"));
    card->btnPost->click();
    // No question came up: the customer's own row does not count as another customer of the same
    // name.
    EXPECT_TRUE(shownMessages().isEmpty());
    EXPECT_EQ(row("SELECT * FROM FCL WHERE ID_CLIENT=1", {"NOM", "TEL", "ID_USER"}), QStringLiteral("BENALI|0550|SYSDBA"));
    EXPECT_EQ(count("SELECT * FROM FCL WHERE ID_CLIENT=1 AND DATEC='2020-01-02' AND DATEM=" + sqlToday() + ""), 1);
}

TEST_F(Partners, SupplierNeedsOnlyANameAndDrawsItsCodeFromTheTablesGenerator)
{
    addSupplier(5, "NAFTAL");
    // This call moves the generator and returns the value drawn, so the supplier created next must
    // get before + 1.
    const qint64 before = Numbering(dm->db()).NextGeneratorValue("GEN_ID_TABLE");
    auto list = open<TfrmListFour>();
    withCard<TfrmFour>(*list, [&](TfrmFour &card) {
        EXPECT_EQ(card.windowTitle(), QStringLiteral("Fiche Fournisseur"));
        EXPECT_EQ(card.edRS->text(), QStringLiteral("NAFTAL"));
        EXPECT_EQ(card.edSoldeAnt->AsCurrency(), Amount());
        card.btnAdd->click();
        EXPECT_EQ(card.edSoldeAnt->text(), QStringLiteral("0.00"));
        EXPECT_EQ(card.edSoldeAct->text(), QStringLiteral("0.00"));
        // The first save is refused for want of a name. The card stays in insert mode, so the name
        // can be typed and the same card saved without a second Add.
        answerBox("OK");
        card.btnPost->click();
        card.edRS->setText(QStringLiteral("sarl petro-sud"));
        card.edEmail->setText(QStringLiteral("contact@petro.dz"));
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        EXPECT_EQ(card.IdFour, before + 1);
    });
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Le nom du fournisseur est manquant !")});
    // The address is empty and the region is -1, both of which a customer would be refused for.
    // The name is raised to capitals; the e-mail is stored as typed.
    EXPECT_EQ(row(QStringLiteral("SELECT * FROM FFR WHERE ID_FOUR=%1").arg(before + 1), {"NOM", "ADR", "ID_WIL", "EMAIL", "ID_USER"}),
              QStringLiteral("SARL PETRO-SUD||-1|contact@petro.dz|SYSDBA"));
    EXPECT_EQ(shown(*list, 0), (QStringList{"NAFTAL", "SARL PETRO-SUD"}));
}

TEST_F(Partners, ATooLongSupplierTextIsRefusedByTheDatabaseAndTheCardKeepsWhatWasTyped)
{
    addSupplier(5, "NAFTAL");
    auto card = open<TfrmFour>([](TfrmFour &w) { w.IdFour = 5; });
    card->btnModif->click();
    // Forty characters for a column of thirty. The text is set from the program and reaches the
    // save whole, so it is the database that refuses it.
    card->edTel->setText(QString(40, u'9'));
    Modal::answer(pressButton("OK"));
    card->btnPost->click();
    ASSERT_EQ(Modal::history().size(), 1);
    // Told in French, with the column's length, not in the engine's words.
    EXPECT_TRUE(Modal::history().first().text.startsWith(QStringLiteral("Texte trop long : 30 caractères au plus.\r")));
    // The refused save leaves the card in edit mode with the long text still in its box, and TEL
    // in the table is null as before.
    EXPECT_EQ(card->EditMode(), QStringLiteral("E"));
    EXPECT_EQ(card->edTel->text(), QString(40, u'9'));
    EXPECT_EQ(row("SELECT TEL FROM FFR WHERE ID_FOUR=5", {"TEL"}), QStringLiteral("<null>"));
    card->btnCancel->click();
}

TEST_F(Partners, DeletesAreRefusedByInvoicesAndTakeThePartnersPaymentsAlong)
{
    const QDate today = Today();
    // The same body runs for customers and suppliers. The kind gives the table, the payments table
    // and the message expected, so the two cannot drift apart.
    for (const PartnerKind *kind : {&CustomerKind, &SupplierKind}) {
        SCOPED_TRACE(kind->table.toStdString());
        const bool customer = kind->customer;
        auto addPartner = [&](int id, const char *name) { customer ? addClient(id, name) : addSupplier(id, name); };
        // Partner 1 is held by an invoice, partner 2 has two payments and may go, and partner 3
        // has a payment that must outlive the deletion of 2.
        addPartner(1, "AVEC FACTURE");
        addPartner(2, "AVEC VERSEMENTS");
        addPartner(3, "AUTRE");
        addInvoice(*kind, 100, 1, "10.00", today);
        addPayment(*kind, 200, 2, "50.00", today);
        addPayment(*kind, 201, 2, "20.00", today);
        addPayment(*kind, 202, 3, "30.00", today);
        const QString partners = QStringLiteral("SELECT * FROM ") + kind->table;
        const QString payments = QStringLiteral("SELECT * FROM ") + kind->payments;

        // From the list: the partner with an invoice stays.
        auto list = showList(customer, 1);
        ASSERT_EQ(list->CurrentId(), 1);
        answerBox("OK");
        list->btnDelete->click();
        EXPECT_EQ(shownMessages().last(), kind->inUseMessage);
        EXPECT_EQ(count(partners), 3);

        // Nor from its card, which asks nothing.
        {
            auto card = showCard(customer, 1);
            // Cleared so that the comparison below covers this delete alone. A single message
            // shows that the invoice is looked for before the confirmation is asked.
            Modal::clearHistory();
            answerBox("OK");
            card->btnDelete->click();
            EXPECT_EQ(shownMessages(), QStringList{kind->inUseMessage});
            EXPECT_EQ(card->edCode->text(), QStringLiteral("1"));
            card->close();
        }
        EXPECT_EQ(count(partners), 3);

        // From the card: No keeps everything, Yes removes the partner and its payments only.
        auto check = [&](bool yes) {
            // Each answer gets a fresh card on partner 2, because a successful delete leaves the
            // card without that partner.
            auto card = showCard(customer, 2);
            ASSERT_EQ(card->edCode->text(), QStringLiteral("2"));
            answerBox(yes ? "&Oui" : "&Non");
            card->btnDelete->click();
            EXPECT_EQ(shownMessages().last(), QStringLiteral("Etes-vous sûr de vouloir supprimer cet enregistrement ?"));
            card->close();
        };
        check(false);
        EXPECT_EQ(count(payments), 3);
        // Yes brings the partners from 3 to 2 and the payments from 3 to 1. The 50 and the 20 of
        // partner 2 are gone, and the 30 of partner 3 is the one left.
        check(true);
        EXPECT_EQ(count(partners), 2);
        EXPECT_EQ(count(payments), 1);
        EXPECT_EQ(row(payments, {"MONTANT"}), QStringLiteral("30"));
        list->close();
        for (const char *sql : {"DELETE FROM FVCR", "DELETE FROM FVFR", "DELETE FROM FENT", "DELETE FROM FENT_H",
                                "DELETE FROM FCL", "DELETE FROM FFR"})
            Query(db(), sql).exec();
        db().commit();
    }
}

TEST_F(Partners, DeliveryNotesAndRemittanceSlipsHoldTheirPartnerBack)
{
    addClient(1, "LIVRE SEULEMENT");
    addSupplier(5, "BORDEREAUX SEULEMENT");
    // SetUp does not empty the delivery notes and the slips, so this test clears them before it
    // starts and again before the second half.
    Query(db(), "DELETE FROM FENT_L").exec();
    Query(db(), "DELETE FROM FENT_B").exec();
    Query(db(), "INSERT INTO FENT_L (ID_FACT, NOFACT, DFACT, ID_CLIENT, ORIGINE) VALUES (300, '000001', " + sqlToday() + ", 1, 0)").exec();
    Query(db(), "INSERT INTO FENT_B (ID_FACT, NOFACT, DFACT, ID_FOUR, STATUT) VALUES (400, '0000001', " + sqlToday() + ", 5, 0)").exec();
    db().commit();
    {
        auto customers = open<TfrmListClient>([](TfrmListClient &w) { w.SelectedId = 1; });
        answerBox("OK");
        customers->btnDelete->click();
        // The count in the status bar still includes the customer, so the refusal has not touched
        // the list either.
        EXPECT_EQ(customers->StatusBar->panelText(2), QStringLiteral("1 Client(s)"));
    }
    {
        auto card = open<TfrmFour>([](TfrmFour &w) { w.IdFour = 5; });
        answerBox("OK");
        card->btnDelete->click();
        EXPECT_EQ(card->CurrentId, 5);
    }
    // The history is not cleared between the two blocks, so it holds the customer's refusal
    // followed by the supplier's. Each names the kind of document that stands in the way.
    EXPECT_EQ(shownMessages(), (QStringList{QStringLiteral("Ce Client a déjà des Bons de Livraison !\rSuppression impossible."),
                                            QStringLiteral("Ce fournisseur a déjà des Bordereaux !\rSuppression impossible.")}));
    EXPECT_EQ(count("SELECT * FROM FCL"), 1);
    EXPECT_EQ(count("SELECT * FROM FFR"), 1);
    // Once their notes and slips are gone, they may go.
    Query(db(), "DELETE FROM FENT_L").exec();
    Query(db(), "DELETE FROM FENT_B").exec();
    db().commit();
    {
        auto customers = open<TfrmListClient>([](TfrmListClient &w) { w.SelectedId = 1; });
        // The same delete now asks for confirmation instead of refusing, since nothing refers to
        // the customer any more.
        answerBox("&Oui");
        customers->btnDelete->click();
        EXPECT_EQ(customers->StatusBar->panelText(2), QStringLiteral("0 Client(s)"));
    }
    {
        auto card = open<TfrmFour>([](TfrmFour &w) { w.IdFour = 5; });
        answerBox("&Oui");
        card->btnDelete->click();
        EXPECT_EQ(card->CurrentId, -1) << "no supplier left to show";
    }
    EXPECT_EQ(count("SELECT * FROM FCL"), 0);
    EXPECT_EQ(count("SELECT * FROM FFR"), 0);
}

TEST_F(Partners, ANewCustomerWithoutFamilyIsStoredWithFamilyMinusOne)
{
    auto card = open<TfrmClient>();
    // SetUp left no customers, so the card opens on none, which it marks with -1.
    EXPECT_EQ(card->CurrentId, -1);
    card->btnAdd->click();
    EXPECT_EQ(LookupKey(card->cmbFam), -1);
    card->edRS->setText(QStringLiteral("SANS FAMILLE"));
    card->edAdr->setText(QStringLiteral("BLIDA"));
    SetLookupKey(card->cmbWil, region);
    card->btnPost->click();
    EXPECT_TRUE(shownMessages().isEmpty());
    // The region is stored as chosen, and the family that was never chosen is stored as -1 rather
    // than null.
    EXPECT_EQ(row("SELECT ID_FAM, ID_WIL FROM FCL", {"ID_FAM", "ID_WIL"}), QStringLiteral("-1|%1").arg(region));
}

TEST_F(Partners, ClosingWhileEditingAsksAndYesSavesWithTheCardLeftOpen)
{
    addClient(1, "BENALI");
    const QString question = QStringLiteral("Les informations modifiées n'ont pas été enregistrées !\rVoulez-vous les enregistrer maintenant ?");
    auto card = open<TfrmClient>([](TfrmClient &w) { w.IdClient = 1; });
    card->btnModif->click();
    card->edTel->setText(QStringLiteral("0661"));
    answerBox("&Oui");
    // The answer Oui saves the edit and cancels the closing: the card stays visible, back in
    // browsing state, with 0661 in the table.
    card->close();
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->EditMode(), QStringLiteral("B"));
    EXPECT_EQ(row("SELECT TEL FROM FCL WHERE ID_CLIENT=1", {"TEL"}), QStringLiteral("0661"));

    card->btnModif->click();
    card->edTel->setText(QStringLiteral("0770"));
    answerBox("Annuler");
    QTest::keyClick(card->edRS, Qt::Key_Escape);   // Esc first drops the edit
    EXPECT_EQ(card->EditMode(), QStringLiteral("B"));
    EXPECT_EQ(card->edTel->text(), QStringLiteral("0661"));
    // Esc dropped the edit without asking, so "Annuler" is still in the queue. Left there, it
    // would be taken by the question of the next close.
    Modal::clearAnswers();

    card->btnModif->click();
    card->edTel->setText(QStringLiteral("0770"));
    answerBox("&Non");
    // With Non the card closes and 0770 is lost. Two closings gave two questions; the Esc in
    // between gave none.
    card->close();
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(shownMessages(), (QStringList{question, question}));
    EXPECT_EQ(row("SELECT TEL FROM FCL WHERE ID_CLIENT=1", {"TEL"}), QStringLiteral("0661"));
    EXPECT_EQ(card->EditMode(), QStringLiteral("B"));
}

TEST_F(Partners, DoubleClickOnTheCurrentBalanceShowsItAtTheEndOfToday)
{
    const QDate today = Today();
    // The balance expected is 1000 + 500 - 200 = 1300. The invoice of today and the payment of
    // yesterday count; the 5000 dated tomorrow does not.
    addSupplier(5, "NAFTAL", "ORAN", "1000.00");
    addInvoice(SupplierKind, 100, 5, "500.00", today);
    addPayment(SupplierKind, 200, 5, "200.00", today.addDays(-1));
    addPayment(SupplierKind, 201, 5, "5000.00", today.addDays(1));   // tomorrow does not count
    // 77 cannot come out of the figures above, so the box shows whether it holds the stored
    // balance or the calculated one.
    Query q(db(), "UPDATE FFR SET CURSOLDE=77 WHERE ID_FOUR=5");
    q.exec();
    db().commit();
    auto card = open<TfrmFour>([](TfrmFour &w) { w.IdFour = 5; });
    EXPECT_EQ(card->edSoldeAct->text(), QStringLiteral("77.00"));
    // The balance box answers in browse state too.
    QTest::mouseDClick(card->edSoldeAct, Qt::LeftButton);
    EXPECT_EQ(card->edSoldeAct->text(), QStringLiteral("1 300.00"));
    // The double click changes the box alone; the column keeps 77.
    EXPECT_EQ(row("SELECT CURSOLDE FROM FFR WHERE ID_FOUR=5", {"CURSOLDE"}), QStringLiteral("77"));

    // The customer's side is calculated in the same way: 100 + 40 = 140.
    addClient(1, "BENALI", "ALGER", 100);
    addInvoice(CustomerKind, 101, 1, "40.00", today);
    auto client = open<TfrmClient>([](TfrmClient &w) { w.IdClient = 1; });
    QTest::mouseDClick(client->edSoldeAct, Qt::LeftButton);
    EXPECT_EQ(client->edSoldeAct->text(), QStringLiteral("140.00"));
}

TEST_F(Partners, CustomerListPrintsWithItsTitleAndKeepsTheUsersLayout)
{
    addClient(1, "BENALI");
    addClient(2, "MOKRANI");
    {
        auto list = open<TfrmListClient>();
        Modal::answer(pressButton("Annuler"));   // the title prompt: the print goes on
        bool previewed = false;
        Modal::answer(run([&](QWidget *w) {
            auto *f = qobject_cast<TfrmPreview *>(w);
            ASSERT_NE(f, nullptr);
            previewed = true;
            // Cancelling the title box does not stop the print; the report keeps its default
            // title.
            EXPECT_EQ(f->QRPreview->QRPrinter()->texts(QStringLiteral("lTitle")), QStringList{QStringLiteral("Listing des Clients")});
            f->close();
        }));
        list->mnPrintList->trigger();
        EXPECT_TRUE(previewed);
        // The user widens the code column; closing stores it.
        list->Grid->setColumnWidth(0, 77);
        list->close();
    }
    EXPECT_EQ(row("SELECT FLD_WIDTH FROM T_GRID WHERE USER_NAME='MANAGER' AND GRID_NAME='GRDCLIENT' AND FLD_NAME='ID_CLIENT'",
                  {"FLD_WIDTH"}),
              QStringLiteral("77"));
    // Another layout stored for the user is the one shown at the next opening.
    {
        // This window is never shown. It only lends its grid to the call that stores a layout, and
        // it is gone before the next list opens.
        TfrmListClient unshown;
        SaveGridLayoutFromLists(*dm, CurrentUserName, unshown.Grid, GridFields{{"NOM", "TEL"}, {"Client", "Tél."}});
    }
    auto list = open<TfrmListClient>();
    EXPECT_EQ(list->Model->columnCount(), 2);
    EXPECT_EQ(list->Model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Client"));
    EXPECT_EQ(list->Model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Tél."));
    // The command replaces the user's two columns by the default ones at once, without the list
    // being opened again.
    list->mnDefaultGrid->trigger();
    EXPECT_EQ(list->Model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Code"));
    EXPECT_EQ(list->Model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nom/Raison Sociale"));
}

TEST_F(Partners, ACustomerListOpenedWhileTheServerIsAwayKeepsTheUsersLayoutAndReadsItsRowsAtTheFirstClick)
{
    addClient(1, "BENALI");
    addClient(2, "MOKRANI");
    {
        TfrmListClient unshown;
        SaveGridLayoutFromLists(*dm, CurrentUserName, unshown.Grid, GridFields{{"NOM", "TEL"}, {"Client", "Tél."}});
    }
    // Reads the stored layout again at each call, so that the state before and after the windows
    // can be compared.
    const auto layout = [] { return GridLayoutStore(db()).Read(CurrentUserName, QStringLiteral("grdClient")); };
    const QList<GridLayoutColumn> stored = layout();
    ASSERT_EQ(stored.size(), 2);

    // Closed with no action in it after the server came back: nothing was read, nothing stored.
    {
        // The database cannot be reached from here until away.back() is called. The list is
        // therefore opened while its layout and its rows cannot be read.
        DatabaseOutOfReach away(db());
        // Up to three error boxes are provided for. How many come up is not what is tested, so
        // clearAnswers drops the OKs left over before they can answer something else.
        for (int i = 0; i < 3; ++i)
            answerBox("OK");
        auto list = open<TfrmListClient>();
        EXPECT_FALSE(Modal::history().isEmpty());
        Modal::clearAnswers();
        away.back();
        // The close happens with the server back, when a layout could be written. A grid that
        // never received its columns must not replace the stored ones.
        list->close();
    }
    EXPECT_EQ(layout(), stored);

    // A click in it once the server answers: the user's columns over the customers.
    {
        DatabaseOutOfReach away(db());
        for (int i = 0; i < 3; ++i)
            answerBox("OK");
        auto list = open<TfrmListClient>();
        Modal::clearAnswers();
        EXPECT_TRUE(shown(*list, 0).isEmpty());
        away.back();
        // The first click after the server is back makes the list read its columns and rows. The
        // checks below cover both, as well as the count and the buttons.
        QTest::mouseClick(list->Grid->viewport(), Qt::LeftButton);
        EXPECT_EQ(list->Model->columnCount(), 2);
        EXPECT_EQ(list->Model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Client"));
        EXPECT_EQ(list->Model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Tél."));
        EXPECT_EQ(shown(*list, 0), (QStringList{"BENALI", "MOKRANI"}));
        EXPECT_EQ(list->StatusBar->panelText(2), QStringLiteral("2 Client(s)"));
        // The name takes the width the phone leaves.
        EXPECT_EQ(list->Grid->columnWidth(0), list->width() - list->Grid->columnWidth(1) - 42);
        EXPECT_TRUE(list->btnEdit->isEnabled());
        EXPECT_TRUE(list->btnDelete->isEnabled());
        list->close();
    }
    // The name's width is the one the window gave it; the columns and their titles stay.
    QStringList kept;
    for (const GridLayoutColumn &c : layout())
        kept << c.field + u'|' + c.title;
    // Field and title are compared but not the width, which the window is free to set for the name
    // column.
    EXPECT_EQ(kept, (QStringList{"NOM|Client", "TEL|Tél."}));
}

TEST_F(Partners, EveryBoxOfTheWindowsIsInSightAndReadable)
{
    addClient(1, "SARL TRANSPORTS ET TRAVAUX PUBLICS DU SUD ALGERIEN EL BARAKA", "ZONE INDUSTRIELLE LOT 12", 1250.5);
    addClient(2, "BENALI");
    addSupplier(5, "NAFTAL", "CHERAGA", "1000");
    // Pictures are saved only when this variable names a folder; the checks themselves run either
    // way.
    const QString shots = qEnvironmentVariable("TARVIK_SHOTS");
    auto inSight = [](QWidget *window) {
        for (QWidget *w : window->findChildren<QWidget *>()) {
            // Skips what is hidden, what has no name of its own, and popup menus, which open as
            // separate windows. isVisibleTo asks whether the widget would show along with its
            // window.
            if (!w->isVisibleTo(window) || w->objectName().isEmpty() || qobject_cast<QMenu *>(w))
                continue;
            // The widget's corner is brought into the window's coordinates, so that boxes nested
            // in panels can be compared with the window's own rectangle.
            const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
            EXPECT_TRUE(window->rect().contains(r)) << w->objectName().toStdString();
        }
    };
    auto list = open<TfrmListClient>();
    inSight(list.get());
    if (!shots.isEmpty())
        list->grab().save(shots + QStringLiteral("/listclient.png"));
    withCard<TfrmClient>(*list, [&](TfrmClient &card) {
        inSight(&card);
        // Browsed, the boxes are locked but their values keep the text colour.
        EXPECT_EQ(card.edRS->palette().color(QPalette::Disabled, QPalette::Text),
                  QApplication::palette().color(QPalette::Active, QPalette::Text));
        EXPECT_EQ(card.edCode->palette().color(QPalette::Disabled, QPalette::Base), QColor(242, 242, 242));
        // The drop-down lists are locked in the colour of the other boxes.
        for (QComboBox *box : {card.cmbWil, card.cmbFam})
            EXPECT_EQ(box->palette().color(QPalette::Disabled, QPalette::Button), DisabledEditColor) << box->objectName().toStdString();
        if (!shots.isEmpty())
            card.grab().save(shots + QStringLiteral("/client.png"));
        // Edit mode is entered to compare the colours: the boxes that can be written in take
        // EditColor, while the code and the current balance keep their grey.
        card.btnModif->click();
        // Edited, the code and the current balance stay grey.
        EXPECT_EQ(card.edSoldeAct->palette().color(QPalette::Active, QPalette::Base), QColor(242, 242, 242));
        EXPECT_EQ(card.edCode->palette().color(QPalette::Active, QPalette::Base), QColor(242, 242, 242));
        EXPECT_EQ(card.edRS->palette().color(QPalette::Active, QPalette::Base), EditColor);
        EXPECT_EQ(card.cmbWil->palette().color(QPalette::Active, QPalette::Button), EditColor);
        if (!shots.isEmpty())
            card.grab().save(shots + QStringLiteral("/client_edit.png"));
        card.btnCancel->click();
    });
    auto suppliers = open<TfrmListFour>();
    inSight(suppliers.get());
    if (!shots.isEmpty())
        suppliers->grab().save(shots + QStringLiteral("/listfour.png"));
    withCard<TfrmFour>(*suppliers, [&](TfrmFour &card) {
        inSight(&card);
        if (!shots.isEmpty())
            card.grab().save(shots + QStringLiteral("/four.png"));
    });
}

TEST_F(Partners, ANameTooLongForItsColumnWrapsAndItsRowGrows)
{
    addClient(1, "SARL TRANSPORTS ET TRAVAUX PUBLICS DU SUD ALGERIEN EL BARAKA ET FILS");
    addClient(2, "BENALI");
    auto list = open<TfrmListClient>();
    // Narrow enough for the name column to be too small for the long name, which then has to wrap.
    list->resize(300, 400);
    QApplication::processEvents();
    list->grab();                    // drawn once: the long name needs more lines
    QApplication::processEvents();
    const int lineHeight = list->Grid->fontMetrics().height();
    // The long name is in row 1, since BENALI sorts first. The height is measured in lines of the
    // grid's own font, so the check does not hang on a particular one: two lines and 3 pixels at
    // least.
    EXPECT_GE(list->Grid->rowHeight(1), 2 * lineHeight + 3);
    EXPECT_EQ(list->Grid->rowHeight(0), 19);   // BENALI holds on one line
    if (qEnvironmentVariableIsSet("TARVIK_SHOTS"))
        list->grab().save(qEnvironmentVariable("TARVIK_SHOTS") + QStringLiteral("/listclient_wrapped.png"));
}

TEST_F(Partners, TheTableButtonsOpenTheirListsAndTheChoicesAreReadAgain)
{
    addClient(1, "BENALI");
    // The registry is shared by the whole program, so the opener found here is kept and put back
    // at the end.
    const WindowRegistry::Opener kept = WindowRegistry::Find("mnWilaya");
    int regionsOpened = 0;
    // The region list stands in here: it adds a region as the user would.
    WindowRegistry::Register("mnWilaya", [&](QWidget *) {
        ++regionsOpened;
        Query(db(), "INSERT INTO T_WIL (ID_WIL, CODE, LIBELLE) VALUES (999, '99', 'AAA NOUVELLE')").exec();
        db().commit();
    });
    for (bool customer : {true, false}) {
        SCOPED_TRACE(customer);
        // No supplier exists in this test, so the supplier's card opens on none. Add works from
        // there as well.
        auto card = showCard(customer, customer ? 1 : -1);
        // Locked while the card is browsed.
        card->btnWil->click();
        EXPECT_EQ(regionsOpened, 0);
        card->btnAdd->click();
        SetLookupKey(card->cmbWil, region);
        card->btnWil->click();
        EXPECT_EQ(regionsOpened, 1);
        // findData gives -1 for a missing key. A result of 0 or more means that region 999, added
        // while the list was open, is now among the choices.
        EXPECT_GE(card->cmbWil->findData(999), 0);
        EXPECT_EQ(LookupKey(card->cmbWil), region);   // the choice made stays
        card->btnCancel->click();
        card->close();
        // SetUp does not touch T_WIL, so the region is removed here, which also lets the second
        // round insert the same code again.
        Query(db(), "DELETE FROM T_WIL WHERE ID_WIL=999").exec();
        db().commit();
        regionsOpened = 0;
    }
    WindowRegistry::Register("mnWilaya", kept);
    if (!kept)
        WindowRegistry::Unregister("mnWilaya");

    // The customers' families: the code table, then the families read again.
    auto card = open<TfrmClient>([](TfrmClient &w) { w.IdClient = 1; });
    card->btnModif->click();
    Modal::answer(run([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Familles Clients"));
        Query(db(), "INSERT INTO T_FAM_CL (ID_FAM, LIBELLE) VALUES (31, 'GROSSISTES')").exec();
        db().commit();
        w->close();
    }));
    // The families' window opens inside this click, and the answer queued above adds family 31
    // before closing it. The choices must include it once the click returns.
    card->btnFam->click();
    EXPECT_GE(card->cmbFam->findData(31), 0);
    card->btnCancel->click();
}

TEST_F(Partners, WithoutTheWriteRightTheCardsOfferTheirCommandsAndRefuseEachOne)
{
    addClient(1, "BENALI");
    addSupplier(5, "NAFTAL");
    denyWrite("MNLISTCLIENT");
    denyWrite("MNFOURNISSEUR");
    // DATEM is part of the comparison, so a save that changed no text but stamped the row would
    // also be noticed.
    const QString partners = row("SELECT * FROM FCL", {"NOM", "ADR", "DATEM"}) + u'#' + row("SELECT * FROM FFR", {"NOM", "ADR", "DATEM"});
    for (bool customer : {true, false}) {
        SCOPED_TRACE(customer);
        Modal::clearHistory();
        auto card = showCard(customer, customer ? 1 : 5);
        EXPECT_FALSE(card->WriteAllowed);
        // Offered: the right is asked when the command is given.
        for (QPushButton *b : {card->btnAdd, card->btnModif, card->btnDelete}) {
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
            answerBox("OK");
            b->click();
            // A refused command leaves the card in browsing state, ready for the next button of
            // the loop.
            EXPECT_EQ(card->EditMode(), QStringLiteral("B"));
        }
        EXPECT_EQ(shownMessages(), QStringList(3, QStringLiteral("Alerte de sécurité : Ecriture non autorisée !")));
        card->close();
    }
    EXPECT_EQ(row("SELECT * FROM FCL", {"NOM", "ADR", "DATEM"}) + u'#' + row("SELECT * FROM FFR", {"NOM", "ADR", "DATEM"}), partners);
}

TEST_F(Partners, ThePopupsDeleteItemDoesNothingAndTheCustomerDeleteFollowsTheRowsAlone)
{
    addClient(3, "AUTRE");
    addSupplier(3, "AUTRE");
    for (bool customer : {true, false}) {
        SCOPED_TRACE(customer ? "customers" : "suppliers");
        auto list = showList(customer, 3);
        ASSERT_EQ(list->CurrentId(), 3);
        ASSERT_TRUE(list->mnDelete->isEnabled());
        Modal::clearHistory();
        // An Oui is held ready on purpose: if the menu item did ask, the row would be deleted and
        // the checks below would show it.
        answerBox("&Oui");
        list->mnDelete->trigger();
        // No question, nothing deleted: only the button deletes.
        EXPECT_TRUE(Modal::history().isEmpty());
        // The Oui was not used. It is dropped so that it cannot confirm a real delete later on.
        Modal::clearAnswers();
        EXPECT_EQ(count(customer ? "SELECT * FROM FCL" : "SELECT * FROM FFR"), 1);
    }

    // Without the write right the customers' delete stays on over rows and refuses when
    // clicked; an empty list has it off.
    denyWrite("MNLISTCLIENT");
    {
        auto list = showList(true, 3);
        // The button follows the rows and not the right: it stays on over customer 3, and the
        // refusal comes at the click.
        EXPECT_TRUE(list->btnDelete->isEnabled());
        EXPECT_TRUE(list->mnDelete->isEnabled());
        Modal::clearHistory();
        answerBox("OK");
        list->btnDelete->click();
        EXPECT_EQ(shownMessages(), QStringList{"Alerte de sécurité : Ecriture non autorisée !"});
        EXPECT_EQ(count("SELECT * FROM FCL"), 1);
    }
    Query(db(), "DELETE FROM FCL").exec();
    db().commit();
    // With the table empty, the button and the menu item are both off, whatever the right says.
    auto empty = showList(true, -1);
    EXPECT_FALSE(empty->btnDelete->isEnabled());
    EXPECT_FALSE(empty->mnDelete->isEnabled());
}

TEST_F(Partners, WithoutTheWriteRightTheListsAndTheRegionCardRefuseTheirWrites)
{
    addClient(1, "BENALI");
    // SetUp does not empty the articles, so this test clears them before and after and works with
    // article 7 alone.
    Query(db(), "DELETE FROM FART").exec();
    Query(db(), "INSERT INTO FART (ID_ART, DESIG, ID_FAM, P_VENTE, TVA) VALUES (7, 'BOUGIE', 1, 10, 19)").exec();
    db().commit();
    denyWrite("MNWILAYA");
    denyWrite("MNLISTCLIENT");
    denyWrite("MNLISTART");
    const int regions = count("SELECT * FROM T_WIL");
    {
        auto list = open<TfrmListWilaya>();
        EXPECT_FALSE(list->btnDelete->isEnabled());
        answerBox("OK");
        // The region list's button is disabled and a click would be ignored; calling the handler
        // shows that the right is checked there too.
        RunCommand([&] { list->btnDeleteClick(); });
        // The card greys out what the user may not do.
        Modal::answer(run([](QWidget *w) {
            auto *card = qobject_cast<TfrmWilaya *>(w);
            ASSERT_NE(card, nullptr);
            EXPECT_FALSE(card->btnAdd->isEnabled());
            EXPECT_FALSE(card->btnEdit->isEnabled());
            EXPECT_FALSE(card->btnDelete->isEnabled());
            // Queued while the card is open, because the alert it answers is raised from within
            // the card's own script.
            answerBox("OK");
            RunCommand([&] { card->btnDeleteClick(); });
            card->close();
        }));
        list->btnEdit->click();
    }
    {
        auto customers = showList(true, 1);
        answerBox("OK");
        RunCommand([&] { customers->btnDeleteClick(); });
    }
    {
        auto articles = open<TfrmListArticle>();
        answerBox("OK");
        RunCommand([&] { articles->btnDeleteClick(); });
        // The column choice is a write too: refused before its window opens.
        answerBox("OK");
        articles->mnSelectColumns->trigger();
    }
    // Two refusals for the regions, one for the customers and two for the articles. The counts
    // that follow show that no row was lost.
    EXPECT_EQ(shownMessages(), QStringList(5, QStringLiteral("Alerte de sécurité : Ecriture non autorisée !")));
    EXPECT_EQ(count("SELECT * FROM T_WIL"), regions);
    EXPECT_EQ(count("SELECT * FROM FCL"), 1);
    EXPECT_EQ(count("SELECT * FROM FART WHERE ID_ART=7"), 1);
    Query(db(), "DELETE FROM FART").exec();
    db().commit();
}

// What a clerk may paste or type into a card: what the database's code page holds is stored
// and read back exactly; anything else is refused as it comes, with one message, and the box
// keeps what it had.
TEST_F(Partners, TextsOutsideTheCodePageAreRefusedAsTypedAndTheOthersStoredExactly)
{
    addClient(1, "BENALI", "ALGER");
    struct Case {
        const char *label;
        QString text;
        QString refused;  // the character told, empty when the text is stored
    };
    // An empty `refused` means that the text is stored. Otherwise it is the first character the
    // code page lacks, as the message spells it: the emoji is told whole, the tab as \x09. In "Rue
    // Станция" the Latin start is fine, but the whole insertion is refused and "ALGER" stays.
    const Case cases[] = {
        {"French letters and signs", QStringLiteral("Société Œuvre — 12 € « café » ÿ"), {}},
        {"quotes and SQL", QStringLiteral("O'Brien \"le\" ' OR 1=1 --"), {}},
        {"Arabic", QStringLiteral("محطة الوقود"), QStringLiteral("م")},
        {"Chinese", QStringLiteral("加油站"), QStringLiteral("加")},
        {"emoji", QStringLiteral("Station 😀"), QStringLiteral("😀")},
        {"Cyrillic after Latin", QStringLiteral("Rue Станция"), QStringLiteral("С")},
        {"control character", QStringLiteral("A\tB"), QStringLiteral("\\x09")},
    };
    auto card = showCard(true, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Modal::clearHistory();
        // Done for each case, because a message box shown by the previous one takes the active
        // state away and the address box needs it for its focus.
        QApplication::setActiveWindow(card.get());
        card->btnModif->click();
        card->edAdr->setFocus();
        card->edAdr->selectAll();
        if (!c.refused.isEmpty())
            Modal::answer(pressButton("OK"));
        // insert() replaces the selection as a paste does, so the text is checked on its way into
        // the box and not at the save.
        card->edAdr->insert(c.text);
        if (!c.refused.isEmpty()) {
            EXPECT_EQ(card->edAdr->text(), QStringLiteral("ALGER"));
            ASSERT_EQ(Modal::history().size(), 1);
            EXPECT_EQ(Modal::history().first().text,
                      QStringLiteral("Le caractère « %1 » ne peut pas être enregistré : seuls les caractères de l'alphabet "
                                     "latin sont acceptés.").arg(c.refused));
            card->btnCancel->click();
            continue;
        }
        card->btnPost->click();
        QApplication::processEvents();
        EXPECT_TRUE(Modal::history().isEmpty());
        EXPECT_EQ(row("SELECT ADR FROM FCL WHERE ID_CLIENT=1", {"ADR"}), c.text);
        card->btnModif->click();
        // Puts the starting text back, since a refused case expects to find "ALGER" still in the
        // box.
        card->edAdr->setText(QStringLiteral("ALGER"));
        card->btnPost->click();
    }
    // Past its column's length, a box takes no more and says why.
    QApplication::setActiveWindow(card.get());
    card->btnModif->click();
    card->edAdr->clear();
    card->edAdr->setFocus();
    // The 59 characters fill the box without a message. The sixtieth, typed after the history is
    // cleared, is the one refused, and the box keeps its 59.
    QTest::keyClicks(card->edAdr, QString(59, u'X'));
    Modal::clearHistory();
    Modal::answer(pressButton("OK"));
    QTest::keyClicks(card->edAdr, QStringLiteral("Y"));
    EXPECT_EQ(Modal::history().size(), 1);
    EXPECT_EQ(Modal::history().first().text, QStringLiteral("Texte trop long : 59 caractères au plus."));
    EXPECT_EQ(card->edAdr->text(), QString(59, u'X'));
    card->btnCancel->click();
}

namespace {

// Types `text` as a keyboard of any layout does: one key event carrying each character.
void typeText(QWidget *box, const QString &text)
{
    for (QChar c : text) {
        // The key code is 0 and the character travels as the event's text, which is what a line
        // edit inserts. That way letters without a key code of their own can be typed. A character
        // outside the basic plane would be split over two events.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

} // namespace

// The customer search goes to the server at each key: a refused character never reaches
// it, and the box stops at what the name's column can match.
TEST_F(Partners, TheCustomerSearchRefusesWhatTheDatabaseCannotCompare)
{
    addClient(1, "BENALI");
    auto list = open<TfrmListClient>();
    QTest::keyClick(list.get(), Qt::Key_F3);
    // A single OK is queued for two Arabic letters: one box is expected, and it names the first of
    // them.
    Modal::answer(pressButton("OK"));
    list->edSearch->setFocus();
    typeText(list->edSearch, QStringLiteral("بن"));
    ASSERT_EQ(Modal::history().size(), 1);
    EXPECT_EQ(Modal::history().first().kind, QStringLiteral("message"));
    EXPECT_TRUE(Modal::history().first().text.startsWith(QStringLiteral("Le caractère « ب »")));
    EXPECT_TRUE(list->edSearch->text().isEmpty());
    // The grid still shows BENALI, so the refused text has not become a search.
    EXPECT_EQ(shown(*list, 1), QStringList{"BENALI"});

    Modal::clearHistory();
    Modal::answer(pressButton("OK"));
    // 298 characters go in and the last one is refused with the limit in the message. The search
    // then runs on the 298 that were kept and finds nobody.
    QTest::keyClicks(list->edSearch, QString(299, u'A'));
    ASSERT_EQ(Modal::history().size(), 1);
    EXPECT_EQ(Modal::history().first().text, QStringLiteral("Texte trop long : 298 caractères au plus."));
    EXPECT_EQ(list->edSearch->text(), QString(298, u'A'));
    EXPECT_TRUE(shown(*list, 1).isEmpty());
}

// Each list keeps the fields its own grid was laid out with: the appearance editor of the
// customers' list lists the customers' columns, whatever another list laid out since.
TEST_F(Partners, TheGridEditorListsTheFieldsOfItsOwnWindowsGrid)
{
    addClient(1, "BENALI");
    auto clients = open<TfrmListClient>();
    {
        auto articles = open<TfrmListArticle>();
        // Lays out the articles' grid after the customers' one, so that any list of fields shared
        // between windows would now hold the articles' columns.
        articles->mnDefaultGrid->trigger();
        articles->close();
    }
    QStringList listed;
    Modal::answer(run([&](QWidget *w) {
        auto *editor = qobject_cast<TfrmConfig_Fact_Grid *>(w);
        ASSERT_NE(editor, nullptr);
        // The first column of the editor's table holds the titles. They are copied out before the
        // editor closes, as the comparison is made after the trigger returns.
        for (int r = 0; r < editor->grdCols->rowCount(); ++r)
            listed << editor->grdCols->item(r, 0)->text();
        editor->close();
    }));
    clients->mnConfigGrid->trigger();
    EXPECT_EQ(listed, (QStringList{"Code", "Nom/Raison Sociale"}));
    // TearDown removes the customers' layout alone, so the one stored for the articles' grid is
    // deleted here.
    Query(db(), "DELETE FROM T_GRID WHERE GRID_NAME<>'GRDCLIENT'").exec();
    db().commit();
}
