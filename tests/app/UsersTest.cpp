// The users' list and card on the shared data module's database: a new user saved twice
// stays one row, the checks of the name, code and type, codes stored trimmed and unique,
// the user's rights removed with the user, and the card's closing and Esc.
#include "ui/Command.h"
#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "forms/StatusPanels.h"
#include "forms/WindowRegistry.h"
#include "kernel/db/Query.h"
#include "app/frmListUsers.h"
#include "app/frmUsers.h"
#include "support/DataModuleDatabase.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace test;

namespace {

// Asked by the card when it is closed in the middle of an edit. The closing test expects this text
// three times among the shown messages, so the wording is kept in one place.
const QString CloseQuestion = QStringLiteral("Voulez-vous enregistrer les modifications apportées à l'utilisateur ?");

// The tests share one database, so each test starts from two empty tables and adds the rows it
// needs. They work through the real list and card, then compare three views: the stored rows
// (users, rightsOwners), the rows the list shows (shownNames) and the messages (shownMessages).
class Users : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Has to come before the deletes below: db() goes through dm, which is null until the
        // first SetUp has run.
        dm = sharedDataModule();
        // Points the program's settings file into this test's temporary folder, which is removed
        // together with the fixture.
        IniFileName = folder.path() + QStringLiteral("/Tarvik.INI");
        // Rows committed by an earlier test survive its TearDown, which does no more than roll
        // back. Both tables are therefore emptied and committed here, before the test adds its own
        // rows.
        Query(db(), "DELETE FROM T_SECUR").exec();
        Query(db(), "DELETE FROM T_USERS").exec();
        db().commit();
    }
    void TearDown() override
    {
        // Ends whatever work a failed or interrupted test left uncommitted, so that it does not
        // reach the next test through the shared module.
        dm->Rollback();
        WindowTest::TearDown();
    }
    static Database &db() { return dm->MAIN_DB; }

    // Inserts a user straight into the table, past the card and its checks, and commits. The
    // password is SECRET and the user is not blocked: addUser(101, "ZERROUK", "ALI", "ZALI") reads
    // back from users() as 101|ZERROUK|ALI|ZALI|SECRET|1|0|0. Tests call it before openList().
    static void addUser(int id, const char *nom, const char *prenom, const char *code, int type = 1)
    {
        Query q(db(), "INSERT INTO T_USERS (ID_USER, NOM, PRENOM, USER_ID, PW, TYPE_USER, IS_BLOQUED, ACCESS) "
                      "VALUES (:ID, :NOM, :PRENOM, :CODE, 'SECRET', :TYPE, 0, 0)");
        q.setParam("ID", id);
        q.setParam("NOM", nom);
        q.setParam("PRENOM", prenom);
        q.setParam("CODE", code);
        q.setParam("TYPE", type);
        q.exec();
        db().commit();
    }
    // Stores a right with TYPE_ACCES 2. The row that denies writing, in the test of the missing
    // write right, is inserted by hand because it needs 1 there.
    static void addRight(int user, const char *item)
    {
        Query q(db(), "INSERT INTO T_SECUR (ID_USER, OBJECT_NAME, TYPE_ACCES, TV_LEVEL, NB_CHILD, OBJECT_TYPE) "
                      "VALUES (:U, :ITEM, 2, 0, 0, 0)");
        q.setParam("U", user);
        q.setParam("ITEM", item);
        q.exec();
        db().commit();
    }
    // "ID NOM PRENOM USER_ID PW TYPE_USER IS_BLOQUED ACCESS", by name.
    static QStringList users()
    {
        // Values are trimmed and joined, so one string compares a whole row. Spaces stored around
        // a value do not show here; a test that cares about them has to ask the database itself.
        QStringList out;
        DataSet ds = Query(db(), "SELECT * FROM T_USERS ORDER BY NOM, PRENOM").open();
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList r;
            for (const char *f : {"ID_USER", "NOM", "PRENOM", "USER_ID", "PW", "TYPE_USER", "IS_BLOQUED", "ACCESS"})
                r << ds.field(f).asString().trimmed();
            out << r.join(u'|');
        }
        return out;
    }
    static QStringList rightsOwners()
    {
        // Sorted by user and then by object, so the expected lists do not depend on the order in
        // which the rights were inserted.
        QStringList out;
        DataSet ds = Query(db(), "SELECT ID_USER, OBJECT_NAME FROM T_SECUR ORDER BY ID_USER, OBJECT_NAME").open();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.field("ID_USER").asString() + u' ' + ds.field("OBJECT_NAME").asString().trimmed();
        return out;
    }
    static QStringList shownNames(TfrmListUsers &list)
    {
        // Reads the first column of the list's model, not the table. Compared beside users(), it
        // tells a change that was stored from one that also reached the window.
        QStringList out;
        for (int r = 0; r < list.Model->rowCount(); ++r)
            out << list.Model->data(list.Model->index(r, 0)).toString().trimmed();
        return out;
    }

    std::unique_ptr<TfrmListUsers> openList()
    {
        auto list = std::make_unique<TfrmListUsers>();
        list->show();
        // Keyboard focus belongs to the active window, and some tests send keys to the grid. The
        // pending events are then run so that the window has settled before a test looks at it.
        QApplication::setActiveWindow(list.get());
        QApplication::processEvents();
        return list;
    }

    // Opens the card from the list on its current row and runs `script` on it.
    static void withCard(TfrmListUsers &list, std::function<void(TfrmUsers &)> script)
    {
        // The handler is queued before the click because the click does not come back until the
        // card is closed. That also lets scripts capture a test's local variables by reference,
        // and lets the test check the results right after withCard returns.
        Modal::answer(run([script](QWidget *w) {
            auto *card = qobject_cast<TfrmUsers *>(w);
            ASSERT_NE(card, nullptr);
            QApplication::setActiveWindow(card);
            script(*card);
            // A card still open would keep the click from returning. A script should leave it out
            // of edit mode, since closing during an edit asks CloseQuestion and would need an
            // answer of its own.
            if (card->isVisible())
                card->close();
        }));
        list.btnEdit->click();
    }

    // Types into the boxes without saving. The password is fixed, and type is the index in the
    // combo box, where -1 means nothing is chosen.
    static void fill(TfrmUsers &card, const QString &nom, const QString &prenom, const QString &code, int type)
    {
        card.edNom->setText(nom);
        card.edPrenom->setText(prenom);
        card.edUser->setText(code);
        card.edPW->setText(QStringLiteral("pw"));
        card.cmbTypeUser->setCurrentIndex(type);
    }

    // Static because the static helpers reach the database through it. SetUp assigns it again for
    // each test.
    static inline TDM *dm = nullptr;
    QTemporaryDir folder;
};

} // namespace

TEST_F(Users, ListIsTheUsersWindowOfItsMenuItem)
{
    EXPECT_TRUE(WindowRegistry::IsRegistered("mnUsers"));
    addUser(101, "ZERROUK", "ALI", "ZALI");
    addUser(102, "BENALI", "SAMIR", "BSAMIR");
    auto list = openList();
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Utilisateurs"));
    EXPECT_EQ(list->width(), 450);
    // ZERROUK was added first and has the lower number, so this order shows that the list sorts by
    // name.
    EXPECT_EQ(shownNames(*list), (QStringList{"BENALI", "ZERROUK"}));
    EXPECT_EQ(list->stBar->panelText(0), CurrentUserName);
    EXPECT_TRUE(list->btnDelete->isEnabled());
    // Even rows striped, the selected row white on navy.
    EXPECT_EQ(list->Delegate->LookOf(1, 0).background, QColor(245, 245, 245));
    EXPECT_FALSE(list->Delegate->LookOf(0, 0).background.isValid());
    EXPECT_EQ(list->Delegate->SelectionBackground, QColor(0, 0, 128));
    EXPECT_EQ(list->Delegate->SelectionText, QColor(Qt::white));
    EXPECT_FALSE(list->mnPrintList->isVisible());
    shot(list.get(), QStringLiteral("users_list.png"));
    QTest::keyClick(list->Grid, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
}

TEST_F(Users, WithoutTheWriteRightNoCardOpensAndNothingIsDeleted)
{
    addUser(101, "ZERROUK", "ALI", "ZALI");
    addRight(102, "MNUSERS");  // another user's right changes nothing here
    // The same object name as the right above, but for the current user and with TYPE_ACCES 1,
    // which is the row that takes the write right away.
    Query deny(db(), "INSERT INTO T_SECUR (ID_USER, OBJECT_NAME, TYPE_ACCES, TV_LEVEL, NB_CHILD, OBJECT_TYPE) "
                     "VALUES (:U, 'MNUSERS', 1, 0, 0, 0)");
    deny.setParam("U", CurrentUserId);
    deny.exec();
    db().commit();
    // The module outlives this test, so its set of rights is put aside and given back further
    // down. Without that, later tests would run with writing denied.
    const DataSet kept = dm->qSecur;
    // The rights are looked up in this data set, read earlier, so the new row has no effect until
    // the set is opened again. This must happen before the list opens, since the state of its
    // Delete button depends on it.
    dm->qSecur = Query(db(), "SELECT * FROM T_SECUR").open();

    auto list = openList();
    EXPECT_FALSE(list->btnDelete->isEnabled());
    Modal::answer(pressButton("OK"));
    list->btnEdit->click();
    Modal::answer(pressButton("OK"));
    // A disabled button ignores click(), so the handler is called directly. The second message
    // proves that it checks the right itself and does not rely on the button being grey.
    RunCommand([&] { list->btnDeleteClick(); });
    dm->qSecur = kept;
    const QString denied = QStringLiteral("Alerte de sécurité : Ecriture non autorisée !");
    EXPECT_EQ(shownMessages(), (QStringList{denied, denied}));
    EXPECT_EQ(users().size(), 1);
}

TEST_F(Users, NewUserSavedAgainFromTheCardChangesTheStoredRowAndTheListKeepsItsRow)
{
    addUser(101, "ZERROUK", "ALI", "ZALI");
    addUser(102, "BENALI", "SAMIR", "BSAMIR");
    auto list = openList();
    // The list opens on BENALI, its first row. Moving the data cursor does not move the grid's
    // selection, hence the sync that follows; the card then opens on ZERROUK.
    list->Rows().locate("ID_USER", 101);
    list->Model->syncViewToCursor();
    ASSERT_EQ(list->CurrentId(), 101);

    qint64 newId = -1;
    withCard(*list, [&](TfrmUsers &card) {
        EXPECT_EQ(card.windowTitle(), QStringLiteral("Fiche Utilisateur"));
        EXPECT_EQ(card.edNom->text(), QStringLiteral("ZERROUK"));
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        EXPECT_EQ(card.stBar->panelText(3), QStringLiteral("Affichage"));
        card.btnAdd->click();
        EXPECT_EQ(card.stBar->panelText(3), QStringLiteral("Insertion"));
        EXPECT_TRUE(card.edNom->text().isEmpty());
        EXPECT_EQ(card.cmbTypeUser->currentIndex(), -1);
        EXPECT_EQ(card.focusWidget(), card.edNom);
        QTest::keyClicks(card.edNom, QStringLiteral("hamidi"));
        EXPECT_EQ(card.edNom->text(), QStringLiteral("HAMIDI"));  // capitals as typed
        card.edPrenom->setText(QStringLiteral("NADIA"));
        card.edUser->setText(QStringLiteral("HNADIA"));
        card.edPW->setText(QStringLiteral("1234"));
        card.cmbTypeUser->setCurrentIndex(0);
        card.chkBloqued->setChecked(true);
        shot(&card, QStringLiteral("users_card_insert.png"));
        card.btnPost->click();
        shot(&card, QStringLiteral("users_card.png"));
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        // The number is given when the row is stored, so the test takes it from the card and uses
        // it to recognise the same row after the second save.
        newId = card.CurrentId;

        // The second save reaches the row just stored: its own code is no duplicate, and
        // the change lands on it.
        card.btnEdit->click();
        EXPECT_EQ(card.stBar->panelText(3), QStringLiteral("Edition"));
        card.edPrenom->setText(QStringLiteral("NADIA AMEL"));
        card.chkBloqued->setChecked(false);
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        EXPECT_EQ(card.CurrentId, newId);
        EXPECT_EQ(card.edPrenom->text(), QStringLiteral("NADIA AMEL"));
    });
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join(u'\n').toStdString();
    // Three rows, not four: the second save updated the new one. Its last fields are type 0, the
    // combo index chosen, and blocked 0, since the box was ticked for the first save and cleared
    // for the second.
    EXPECT_EQ(users(), (QStringList{"102|BENALI|SAMIR|BSAMIR|SECRET|1|0|0",
                                    QString::number(newId) + "|HAMIDI|NADIA AMEL|HNADIA|1234|0|0|0",
                                    "101|ZERROUK|ALI|ZALI|SECRET|1|0|0"}));
    // The list shows the new user and stays on the row it was on.
    EXPECT_EQ(shownNames(*list), (QStringList{"BENALI", "HAMIDI", "ZERROUK"}));
    // The list keeps its place by user, not by position: ZERROUK was at index 1, and HAMIDI now
    // sorts before it, so the same user is found at index 2.
    EXPECT_EQ(list->CurrentId(), 101);
    EXPECT_EQ(list->Grid->currentIndex().row(), 2);
}

TEST_F(Users, SaveRefusesAMissingNameCodeOrTypeAndATakenCode)
{
    addUser(101, "ZERROUK", "ALI", "ZALI");
    struct Case {
        const char *nom, *code;
        int type;
        const char *message;
        const char *focus;
    };
    // One faulty field per case, with the message and the box that must get the focus. Codes are
    // compared after trimming and in capitals, so "  zali " meets the stored ZALI and counts as
    // taken.
    const Case cases[] = {
        {"   ", "NEW", 1, "Le Nom de l'utilisateur est manquant !", "edNom"},
        {"HAMIDI", "   ", 1, "Le Code Utilisateur est manquant !", "edUser"},
        {"HAMIDI", "", 1, "Le Code Utilisateur est manquant !", "edUser"},
        {"HAMIDI", "  zali ", 1, "Ce Code Utilisateur existe déjà !", "edUser"},
        {"HAMIDI", "HNADIA", -1, "Le type d'Utilisateur est manquant !", "cmbTypeUser"},
    };
    auto list = openList();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // The messages add up over a test. Cleared here, each case can expect exactly one.
        Modal::clearHistory();
        withCard(*list, [&](TfrmUsers &card) {
            card.btnAdd->click();
            fill(card, c.nom, "NADIA", c.code, c.type);
            // Queued inside the script, when the answer that opened the card has already been
            // used, so this one goes to the warning raised by the save.
            Modal::answer(pressButton("OK"));
            card.btnPost->click();
            EXPECT_EQ(card.EditMode(), QStringLiteral("I"));
            EXPECT_EQ(card.focusWidget()->objectName(), QString::fromUtf8(c.focus));
            // Leaves insert mode, so withCard can close the card without the question about
            // unsaved changes. It also brings back the user shown before Add.
            card.btnCancel->click();
            EXPECT_EQ(card.edNom->text(), QStringLiteral("ZERROUK"));
        });
        EXPECT_EQ(shownMessages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(Modal::history().value(0).caption, QStringLiteral("Avertissement"));
        EXPECT_EQ(users().size(), 1);
    }
}

TEST_F(Users, CodeIsStoredTrimmedAndAUserKeepsItsOwnCodeWhenEdited)
{
    addUser(101, "ZERROUK", "ALI", "ZALI");
    auto list = openList();
    qint64 newId = -1;
    withCard(*list, [&](TfrmUsers &card) {
        card.btnAdd->click();
        fill(card, "  hamidi ", " NADIA ", "  hnadia  ", 1);
        card.btnPost->click();
        newId = card.CurrentId;
        // After the save the boxes show what was stored, not what was typed: trimmed and in
        // capitals.
        EXPECT_EQ(card.edUser->text(), QStringLiteral("HNADIA"));
        EXPECT_EQ(card.edNom->text(), QStringLiteral("HAMIDI"));
    });
    EXPECT_EQ(users().value(0), QString::number(newId) + "|HAMIDI|NADIA|HNADIA|PW|1|0|0");
    // users() trims what it reads, so it cannot prove this. A code stored with its leading spaces
    // would not equal HNADIA, and the count would be 0.
    Query stored(db(), "SELECT USER_ID FROM T_USERS WHERE USER_ID='HNADIA'");
    EXPECT_EQ(stored.open().recordCount(), 1);

    // Another user may not take the trimmed code; the first user may keep its own.
    list->Rows().locate("ID_USER", 101);
    list->Model->syncViewToCursor();
    withCard(*list, [&](TfrmUsers &card) {
        card.btnEdit->click();
        card.edUser->setText(QStringLiteral(" HNADIA"));
        Modal::answer(pressButton("OK"));
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("E"));
        // Trimmed, this is the code user 101 already has. The check for duplicates leaves out the
        // row being edited; otherwise no user could be saved again without a new code.
        card.edUser->setText(QStringLiteral("ZALI "));
        card.edNom->setText(QStringLiteral("ZERROUK-BEY"));
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
    });
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Ce Code Utilisateur existe déjà !")});
    EXPECT_EQ(users().value(1), QStringLiteral("101|ZERROUK-BEY|ALI|ZALI|SECRET|1|0|0"));
}

TEST_F(Users, DeletingAUserTakesItsRightsWithIt)
{
    addUser(101, "ZERROUK", "ALI", "ZALI");
    addUser(102, "BENALI", "SAMIR", "BSAMIR");
    addUser(103, "HAMIDI", "NADIA", "HNADIA");
    addRight(101, "MNINDEX");
    addRight(102, "MNINDEX");
    addRight(102, "MNLISTCLIENT");
    addRight(103, "MNSAVE");
    auto list = openList();  // BENALI first

    // No keeps everything.
    Modal::answer(pressButton("&Non"));
    list->btnDelete->click();
    EXPECT_EQ(users().size(), 3);

    Modal::answer(pressButton("&Oui"));
    list->btnDelete->click();
    // Index 1 is the second question: the one answered with No came first.
    EXPECT_EQ(shownMessages().value(1), QStringLiteral("Etes-vous sûr de vouloir supprimer cet enregistrement ?"));
    EXPECT_EQ(rightsOwners(), (QStringList{"101 MNINDEX", "103 MNSAVE"}));
    EXPECT_EQ(shownNames(*list), (QStringList{"HAMIDI", "ZERROUK"}));
    // The deleted row was the first, so the row that moved up, HAMIDI, becomes current. The card
    // opened below relies on this.
    EXPECT_EQ(list->Grid->currentIndex().row(), 0);

    // From the card: the user stays on view, out of reach of Edit and Delete.
    withCard(*list, [&](TfrmUsers &card) {
        EXPECT_EQ(card.edNom->text(), QStringLiteral("HAMIDI"));
        Modal::answer(pressButton("&Oui"));
        card.btnDelete->click();
        // With no current user the number is -1, which goes with Edit and Delete being disabled,
        // although the boxes still show the deleted user.
        EXPECT_EQ(card.CurrentId, -1);
        EXPECT_EQ(card.edNom->text(), QStringLiteral("HAMIDI"));
        EXPECT_FALSE(card.btnEdit->isEnabled());
        EXPECT_FALSE(card.btnDelete->isEnabled());
        EXPECT_TRUE(card.btnAdd->isEnabled());
    });
    EXPECT_EQ(rightsOwners(), QStringList{"101 MNINDEX"});
    EXPECT_EQ(users(), QStringList{"101|ZERROUK|ALI|ZALI|SECRET|1|0|0"});
    EXPECT_EQ(shownNames(*list), QStringList{"ZERROUK"});
}

TEST_F(Users, EscCancelsAnEditBeforeItClosesTheCard)
{
    addUser(101, "ZERROUK", "ALI", "ZALI");
    auto list = openList();
    withCard(*list, [&](TfrmUsers &card) {
        card.btnEdit->click();
        card.edNom->setText(QStringLiteral("AUTRE"));
        // The first Esc is spent on cancelling the edit and puts the stored name back. The next
        // one finds the card in mode B and closes it, without a question because nothing is
        // pending.
        QTest::keyClick(card.edNom, Qt::Key_Escape);
        EXPECT_TRUE(card.isVisible());
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        EXPECT_EQ(card.edNom->text(), QStringLiteral("ZERROUK"));
        QTest::keyClick(&card, Qt::Key_Escape);
        EXPECT_FALSE(card.isVisible());
    });
    EXPECT_TRUE(shownMessages().isEmpty());
    EXPECT_EQ(users(), QStringList{"101|ZERROUK|ALI|ZALI|SECRET|1|0|0"});
}

TEST_F(Users, ClosingWhileEditingAsksCancelKeepsTheCardYesSaves)
{
    addUser(101, "ZERROUK", "ALI", "ZALI");
    auto list = openList();
    withCard(*list, [&](TfrmUsers &card) {
        card.btnEdit->click();
        card.edPW->setText(QStringLiteral("NOUVEAU"));
        Modal::answer(pressButton("Annuler"));
        card.close();
        EXPECT_TRUE(card.isVisible());
        EXPECT_EQ(card.EditMode(), QStringLiteral("E"));
        EXPECT_EQ(card.edPW->text(), QStringLiteral("NOUVEAU"));

        // Yes with a save that refuses: its message, and the card stays.
        card.edNom->setText(QString());
        // Two answers in the order of the windows: Yes to the question, then OK to the warning
        // about the empty name. A refused save also cancels the closing.
        Modal::answer(pressButton("&Oui"));
        Modal::answer(pressButton("OK"));
        card.close();
        EXPECT_TRUE(card.isVisible());

        card.edNom->setText(QStringLiteral("ZERROUK"));
        Modal::answer(pressButton("&Oui"));
        card.close();
        EXPECT_FALSE(card.isVisible());
    });
    // Cancel shows one question, the refused save a question and a warning, and the last closing
    // one question more: four messages in all.
    EXPECT_EQ(shownMessages(), (QStringList{CloseQuestion, CloseQuestion, "Le Nom de l'utilisateur est manquant !",
                                            CloseQuestion}));
    EXPECT_EQ(users(), QStringList{"101|ZERROUK|ALI|ZALI|NOUVEAU|1|0|0"});
}

TEST_F(Users, CardOnAnEmptyListStartsANewUser)
{
    auto list = openList();
    EXPECT_FALSE(list->btnDelete->isEnabled());
    withCard(*list, [&](TfrmUsers &card) {
        // An empty list has no current row to hand over, so the card opens without a user and Add
        // is the way forward.
        EXPECT_EQ(card.CurrentId, -1);
        EXPECT_FALSE(card.btnEdit->isEnabled());
        EXPECT_FALSE(card.btnDelete->isEnabled());
        card.btnAdd->click();
        fill(card, "HAMIDI", "NADIA", "HNADIA", 1);
        // Given up, there is no user to go back to: the boxes are emptied.
        card.btnCancel->click();
        EXPECT_TRUE(card.edNom->text().isEmpty());
        EXPECT_FALSE(card.btnEdit->isEnabled());
        card.btnAdd->click();
        fill(card, "HAMIDI", "NADIA", "HNADIA", 1);
        card.btnPost->click();
        EXPECT_TRUE(card.btnEdit->isEnabled());
    });
    EXPECT_EQ(shownNames(*list), QStringList{"HAMIDI"});
    EXPECT_TRUE(list->btnDelete->isEnabled());
}

TEST_F(Users, CardLooksAndKeysAreThoseOfItsMenu)
{
    addUser(101, "ZERROUK", "ALI", "ZALI");
    auto list = openList();
    qint64 newId = -1;
    withCard(*list, [&](TfrmUsers &card) {
        EXPECT_EQ(card.size(), QSize(351, 281));
        EXPECT_EQ(card.edUser->maxLength(), 15);
        EXPECT_EQ(card.edPW->maxLength(), 10);
        EXPECT_EQ(card.stBar->panelCount(), 4);
        EXPECT_EQ(card.stBar->panelText(0), CurrentUserName);
        const QList<std::pair<QPushButton *, const char *>> hints = {
            {card.btnAdd, "Saisir un nouvel utilisateur"}, {card.btnEdit, "Modifier les informations"},
            {card.btnDelete, "Retirer l'utilisateur"},     {card.btnPost, "Valider les informations"},
            {card.btnCancel, "Annuler les modifications"}, {card.btnClose, "Fermer cet écran"},
            {card.btnMenu, "Afficher le menu contextuel"}};
        for (const auto &[button, hint] : hints)
            EXPECT_EQ(button->toolTip(), QString::fromUtf8(hint)) << button->objectName().toStdString();
        // Every box and caption fits in the card.
        for (QWidget *w : card.pnlMain->findChildren<QWidget *>())
            if (w->isVisible()) {
                // A widget's position is relative to its parent, which may be a nested panel, so
                // it is first converted to the card's coordinates.
                EXPECT_TRUE(card.rect().contains(QRect(w->mapTo(&card, QPoint(0, 0)), w->size())))
                    << w->objectName().toStdString();
            }
        QStringList items;
        for (QAction *a : card.PopMenu->actions())
            if (!a->isSeparator())
                items << a->text() + u'|' + a->shortcut().toString();
        EXPECT_EQ(items, (QStringList{"&Nouveau|Ins", "Modifier|F2", "&Supprimer|Ctrl+Del", "&Enregistrer|Ctrl+S",
                                      "&Annuler|Ctrl+Z", "&Fermer|"}));

        // F2 edits, Ctrl+Z gives the typing up, Ctrl+S saves.
        QTest::keyClick(&card, Qt::Key_F2);
        ASSERT_EQ(card.EditMode(), QStringLiteral("E"));
        card.edPrenom->setFocus();
        card.edPrenom->selectAll();
        QTest::keyClicks(card.edPrenom, QStringLiteral("omar"));
        // A line edit has its own undo on Ctrl+Z, which would give back the text but stay in edit
        // mode. Mode B afterwards shows that the card's Cancel took the key, even with the focus
        // in the box.
        QTest::keyClick(card.edPrenom, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        EXPECT_EQ(card.edPrenom->text(), QStringLiteral("ALI"));
        QTest::keyClick(&card, Qt::Key_F2);
        card.edPrenom->setFocus();
        card.edPrenom->selectAll();
        QTest::keyClicks(card.edPrenom, QStringLiteral("omar"));
        QTest::keyClick(card.edPrenom, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));

        // Ins starts a new user, Ctrl+S stores it; Ctrl+Del removes it after Yes.
        QTest::keyClick(&card, Qt::Key_Insert);
        ASSERT_EQ(card.EditMode(), QStringLiteral("I"));
        EXPECT_EQ(card.focusWidget(), card.edNom);
        QTest::keyClicks(card.edNom, QStringLiteral("hamidi"));
        card.edUser->setText(QStringLiteral("HNADIA"));
        card.cmbTypeUser->setCurrentIndex(1);
        QTest::keyClick(card.edNom, Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(card.EditMode(), QStringLiteral("B"));
        newId = card.CurrentId;
        // First name and password were left empty and the save went through: unlike the name, code
        // and type, they may be missing. The two empty fields show as || in the row.
        EXPECT_EQ(users().value(0), QString::number(newId) + "|HAMIDI||HNADIA||1|0|0");
        Modal::answer(pressButton("&Oui"));
        QTest::keyClick(&card, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(card.CurrentId, -1);
    });
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Etes-vous sûr de vouloir supprimer cet enregistrement ?")});
    EXPECT_EQ(users(), QStringList{"101|ZERROUK|OMAR|ZALI|SECRET|1|0|0"});
}

TEST_F(Users, TheCardsMenuButtonOpensNothing)
{
    addUser(101, "ZERROUK", "ALI", "ZALI");
    auto list = openList();
    withCard(*list, [&](TfrmUsers &card) {
        // A disabled button would open nothing either, and the test would then pass without having
        // tried the click.
        ASSERT_TRUE(card.btnMenu->isEnabled());
        QTest::mouseClick(card.btnMenu, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(card.PopMenu->isVisible());
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        card.PopMenu->hide();
    });
    EXPECT_EQ(users(), QStringList{"101|ZERROUK|ALI|ZALI|SECRET|1|0|0"});
}

TEST_F(Users, ListOpensTheCardFromItsMenuAndByADoubleClick)
{
    addUser(101, "ZERROUK", "ALI", "ZALI");
    addUser(102, "BENALI", "SAMIR", "BSAMIR");
    auto list = openList();
    EXPECT_EQ(list->btnEdit->objectName(), QStringLiteral("btnModif"));
    EXPECT_EQ(list->btnEdit->toolTip(), QStringLiteral("Détails des informations"));
    EXPECT_EQ(list->btnDelete->toolTip(), QStringLiteral("Supprimer l'enregistrement courant"));
    EXPECT_EQ(list->btnMenu->text(), QStringLiteral("&Menu..."));
    QStringList items;
    // Hidden entries are skipped; the print entry is one of them, as the first test checks.
    for (QAction *a : list->PopMenu->actions())
        if (a->isVisible() && !a->isSeparator())
            items << a->text();
    EXPECT_EQ(items, (QStringList{"Ajouter/Modifier", "Supprimer l'enregistrement", "Fermer"}));

    QStringList opened;
    auto note = [&](TfrmUsers &card) { opened << card.edNom->text(); };
    Modal::answer(onWindow<TfrmUsers>(note));
    list->mnModif->trigger();
    Modal::answer(onWindow<TfrmUsers>(note));
    const QPoint second = list->Grid->visualRect(list->Model->index(1, 0)).center();
    // The single click makes the second row current, and the double click then opens the card on
    // it, so the names noted are BENALI from the menu and ZERROUK from the grid.
    QTest::mouseClick(list->Grid->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(list->Grid->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(opened, (QStringList{"BENALI", "ZERROUK"}));

    // The popup's delete acts as the button.
    Modal::answer(pressButton("&Oui"));
    // ZERROUK is still the current row after the double click, so it is the one deleted and BENALI
    // remains.
    list->mnDelete->trigger();
    EXPECT_EQ(users(), QStringList{"102|BENALI|SAMIR|BSAMIR|SECRET|1|0|0"});
}

// Modify is there when the window opens, rows or not (the way to a first user); once the
// list is read again it follows the rows: an empty list no longer offers it, rows do.
TEST_F(Users, ModifyFollowsTheRowsOnceTheListIsReadAgain)
{
    struct Offer {
        bool edit, menuEdit, del;
    };
    auto offer = [](TfrmListUsers &list) {
        return Offer{list.btnEdit->isEnabled(), list.mnModif->isEnabled(), list.btnDelete->isEnabled()};
    };
    auto expectOffer = [&](TfrmListUsers &list, Offer want, const char *when) {
        const Offer got = offer(list);
        EXPECT_EQ(got.edit, want.edit) << when;
        EXPECT_EQ(got.menuEdit, want.menuEdit) << when;
        EXPECT_EQ(got.del, want.del) << when;
    };

    {
        auto list = openList();
        expectOffer(*list, {true, true, false}, "opened on no user");
        // The list is read again when the card closes, even if nothing was added, and that is what
        // turns Modify off.
        withCard(*list, [](TfrmUsers &) {});  // closed with nothing added
        expectOffer(*list, {false, false, false}, "no user after the card");
    }
    {
        // A new window is needed: the first one no longer offers Modify, so withCard could not
        // open the card from it.
        auto list = openList();
        withCard(*list, [&](TfrmUsers &card) {
            card.btnAdd->click();
            fill(card, "HAMIDI", "NADIA", "HNADIA", 1);
            card.btnPost->click();
        });
        expectOffer(*list, {true, true, true}, "a user added from the card");
        // The last user deleted from the list: nothing left to modify or delete.
        Modal::answer(pressButton("&Oui"));
        list->btnDelete->click();
        EXPECT_TRUE(users().isEmpty());
        expectOffer(*list, {false, false, false}, "the last user deleted");
    }
}

TEST_F(Users, SaveTheServerRefusesKeepsTheCardInEditWithWhatWasTyped)
{
    addUser(101, "ZERROUK", "ALI", "ZALI");
    // The server refuses one name: a stand-in for any failing statement.
    Query(db(), "CREATE EXCEPTION E_USERS_TEST 'Nom refusé par le serveur'").exec();
    // The trigger names the exception, so the exception is committed before the trigger is
    // created.
    db().commit();
    // It fires on updates, so inserts are not affected, and it refuses nothing but the name REFUS.
    Query(db(), "CREATE TRIGGER T_USERS_TEST FOR T_USERS BEFORE UPDATE AS BEGIN "
                "IF (NEW.NOM = 'REFUS') THEN EXCEPTION E_USERS_TEST; END").exec();
    db().commit();
    struct DropTrigger {
        // A destructor cleans up even when an ASSERT leaves the test early; a trigger left behind
        // would stay in the shared database. Being declared before the list, it runs after the
        // list is destroyed. Open work is rolled back first, and the trigger goes before the
        // exception it depends on.
        ~DropTrigger()
        {
            db().rollback();
            Query(db(), "DROP TRIGGER T_USERS_TEST").exec();
            db().commit();
            Query(db(), "DROP EXCEPTION E_USERS_TEST").exec();
            db().commit();
        }
    } drop;

    auto list = openList();
    withCard(*list, [&](TfrmUsers &card) {
        card.btnEdit->click();
        card.edNom->setText(QStringLiteral("REFUS"));
        card.edPrenom->setText(QStringLiteral("OMAR"));
        Modal::answer(pressButton("OK"));
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("E")) << "not shown as saved";
        EXPECT_EQ(card.edNom->text(), QStringLiteral("REFUS"));
        EXPECT_EQ(card.edPrenom->text(), QStringLiteral("OMAR"));
        card.edNom->setText(QStringLiteral("ZERROUK"));
        // The same edit goes on after the refusal: the name alone is corrected, and OMAR, typed
        // before the failed save, is stored with it.
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
    });
    const QStringList shown = shownMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Nom refusé par le serveur"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Les informations n'ont pas été enregistrées ! ")));
    EXPECT_EQ(users(), QStringList{"101|ZERROUK|OMAR|ZALI|SECRET|1|0|0"});
}
