// Without the write right of their menu item, the region, customer, supplier and article
// windows refuse every write with the security alert and leave the tables as they were.
#include "core/Command.h"
#include "core/DataModule.h"
#include "core/Globals.h"
#include "core/db/Query.h"
#include "masterdata/frmClient.h"
#include "masterdata/frmFour.h"
#include "masterdata/frmListArticle.h"
#include "masterdata/frmListClient.h"
#include "masterdata/frmListWilaya.h"
#include "masterdata/frmWilaya.h"
#include "support/DataModuleDatabase.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

using namespace test;

namespace {

// Takes the write right away with a row in T_SECUR, gives the commands of the cards and lists, and
// then compares the alerts shown and the tables with what is expected. denyWrite runs before the
// windows are opened, since it replaces the rights held by the shared data module. An OK is queued
// before each refused command, because the alert is modal. The whole list of messages is compared
// with Denied repeated, so a missing alert shows as much as an extra one.
const QString Denied = QStringLiteral("Alerte de sécurité : Ecriture non autorisée !");

class MasterDataRights : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        dm = sharedDataModule();
        IniFileName = folder.path() + QStringLiteral("/Tarvik.INI");
        for (const char *sql : {"DELETE FROM T_SECUR", "DELETE FROM FCL", "DELETE FROM FFR", "DELETE FROM FVCR",
                                "DELETE FROM FVFR", "DELETE FROM FENT", "DELETE FROM FENT_H", "DELETE FROM FART",
                                "DELETE FROM FDET", "DELETE FROM FDET_L", "DELETE FROM FDET_H", "DELETE FROM MVT_STK"})
            Query(db(), QString::fromLatin1(sql)).exec();
        // After the deletions above, the tables hold exactly one customer (1), one supplier (5)
        // and one article (7), which the checks rely on.
        Query(db(), "INSERT INTO FCL (ID_CLIENT, NOM, ADR, ID_WIL, ID_FAM) VALUES (1, 'BENALI', 'ALGER', 16, -1)").exec();
        Query(db(), "INSERT INTO FFR (ID_FOUR, NOM, ID_WIL) VALUES (5, 'NAFTAL', -1)").exec();
        Query(db(), "INSERT INTO FART (ID_ART, DESIG, ID_FAM, P_VENTE, TVA) VALUES (7, 'BOUGIE', 1, 10, 19)").exec();
        db().commit();
        // denyWrite replaces qSecur in the shared module, so the original is kept here for
        // TearDown to put back.
        kept = dm->qSecur;
    }
    void TearDown() override
    {
        dm->qSecur = kept;
        // Drops what a test left uncommitted before the commit below, which is meant for the
        // cleaning of T_SECUR.
        dm->Rollback();
        Query(db(), "DELETE FROM T_SECUR").exec();
        db().commit();
        WindowTest::TearDown();
    }
    static Database &db() { return dm->MAIN_DB; }

    // Withdraws the current user's write right on a menu item.
    static void denyWrite(const char *item)
    {
        Query q(db(), "INSERT INTO T_SECUR (ID_USER, OBJECT_NAME, TYPE_ACCES, TV_LEVEL, NB_CHILD, OBJECT_TYPE) "
                      "VALUES (:U, :ITEM, 1, 0, 0, 0)");
        q.setParam("U", qint64(CurrentUserId));
        q.setParam("ITEM", QString::fromLatin1(item));
        q.exec();
        db().commit();
        // The insert changes the table alone. The rights already read into qSecur have to be read
        // again for the windows to see it.
        dm->qSecur = Query(db(), QStringLiteral("SELECT * FROM T_SECUR")).open();
    }
    // Flattens a result into one string, fields joined by "|" and rows by ";", for instance
    // "1|ALGER;2|ORAN". No rows give an empty string. Rows keep the query's order, so a query over
    // several rows needs an ORDER BY to be comparable.
    static QString table(const char *sql)
    {
        QStringList out;
        DataSet ds = Query(db(), QString::fromLatin1(sql)).open();
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList r;
            for (int c = 0; c < ds.fieldCount(); ++c)
                r << ds.field(c).asString().trimmed();
            out << r.join(u'|');
        }
        return out.join(u';');
    }
    // Builds, prepares, shows and activates a window, in that order; `before` sees it while still
    // hidden. The caller owns it, and the blocks in the tests end its life before the next window
    // opens.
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

    static inline TDM *dm = nullptr;
    DataSet kept;
    QTemporaryDir folder;
};

TEST_F(MasterDataRights, PartnerCardsOfferTheirCommandsAndRefuseEachOne)
{
    denyWrite("MNLISTCLIENT");
    denyWrite("MNFOURNISSEUR");
    const QString partners = table("SELECT * FROM FCL") + u'#' + table("SELECT * FROM FFR");
    for (bool customer : {true, false}) {
        SCOPED_TRACE(customer);
        Modal::clearHistory();
        std::unique_ptr<TPartnerCard> card;
        if (customer)
            card = std::make_unique<TfrmClient>();
        else
            card = std::make_unique<TfrmFour>();
        // Set before show(), so that the card comes up on the partner written by SetUp.
        card->CurrentId = customer ? 1 : 5;
        card->show();
        QApplication::processEvents();
        EXPECT_FALSE(card->WriteAllowed);
        // Offered: the right is asked when the command is given.
        for (QPushButton *b : {card->btnAdd, card->btnModif, card->btnDelete}) {
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
            Modal::answer(pressButton("OK"));
            b->click();
            // "B" is the browsing state: a refused Add or Modif must not have started an edit.
            EXPECT_EQ(SharedEditMode, QStringLiteral("B"));
        }
        EXPECT_EQ(shownMessages(), QStringList(3, Denied));
        card->close();
    }
    EXPECT_EQ(table("SELECT * FROM FCL") + u'#' + table("SELECT * FROM FFR"), partners);
}

TEST_F(MasterDataRights, ListsAndTheRegionCardRefuseTheirWrites)
{
    denyWrite("MNWILAYA");
    denyWrite("MNLISTCLIENT");
    denyWrite("MNLISTART");
    const QString regionsBefore = table("SELECT ID_WIL, CODE, LIBELLE FROM T_WIL ORDER BY ID_WIL");
    {
        auto regions = open<TfrmListWilaya>();
        EXPECT_FALSE(regions->btnDelete->isEnabled());
        Modal::answer(pressButton("OK"));
        // The button is grey and a click would do nothing, so its handler is called to reach the
        // check behind it.
        RunCommand([&] { regions->btnDeleteClick(); });
        // The card greys out what the user may not do.
        Modal::answer(run([](QWidget *w) {
            auto *card = qobject_cast<TfrmWilaya *>(w);
            ASSERT_NE(card, nullptr);
            EXPECT_FALSE(card->btnAdd->isEnabled());
            EXPECT_FALSE(card->btnEdit->isEnabled());
            EXPECT_FALSE(card->btnDelete->isEnabled());
            // This answer is for the alert raised from the card, so it is queued once the card is
            // already open and its own answer is used up.
            Modal::answer(pressButton("OK"));
            RunCommand([&] { card->btnDeleteClick(); });
            card->close();
        }));
        regions->btnEdit->click();
    }
    EXPECT_EQ(table("SELECT ID_WIL, CODE, LIBELLE FROM T_WIL ORDER BY ID_WIL"), regionsBefore);
    {
        auto customers = open<TfrmListClient>();
        Modal::answer(pressButton("OK"));
        RunCommand([&] { customers->btnDeleteClick(); });
    }
    {
        auto articles = open<TfrmListArticle>();
        Modal::answer(pressButton("OK"));
        RunCommand([&] { articles->btnDeleteClick(); });
        // The column choice is a write too: refused before its window opens.
        Modal::answer(pressButton("OK"));
        articles->mnSelectColumns->trigger();
    }
    // Five refusals: the delete of the region list, of the region card, of the customers and of
    // the articles, then the column choice.
    EXPECT_EQ(shownMessages(), QStringList(5, Denied));
    EXPECT_EQ(table("SELECT ID_CLIENT FROM FCL"), QStringLiteral("1"));
    EXPECT_EQ(table("SELECT ID_ART FROM FART"), QStringLiteral("7"));
}

} // namespace
