// The fuel vouchers' list and card on a real database: the value of a litre voucher from
// its fuel's price, the checks in their order, the display order of new vouchers, the
// usage check of the list and of the card, and the card's rows kept current after a save.
#include "controls/NimraNumEdit.h"
#include "ui/Command.h"
#include "forms/LookupCombo.h"
#include "forms/StatusPanels.h"
#include "forms/WindowRegistry.h"
#include "patterns/frmListTable.h"
#include "masterdata/frmListTac.h"
#include "masterdata/frmTac.h"
#include "StaffFixture.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace test;

namespace {

const QString InUse = QStringLiteral("Cet élement est déjà utilisé !\rSuppression impossible.");
// The card refuses with its own wording, so the usage test can tell from the messages which window
// spoke.
const QString CardInUse = QStringLiteral("Ce Tac est déjà utilisé !\rSuppression impossible.");

// Gives each test two fuels and one family to build vouchers on; the vouchers themselves are left
// to the tests.
class Vouchers : public StaffFixture {
protected:
    void SetUp() override
    {
        // The base must run first: it empties T_CARB and T_FAM_TAC, and would wipe the rows added
        // below.
        StaffFixture::SetUp();
        fuel(7, "SUPER", "45.62");
        // A price of zero makes a litre voucher worth nothing, which the save is expected to
        // refuse.
        fuel(8, "GASOIL", "0");
        exec("INSERT INTO T_FAM_TAC (ID_FAM, LIBELLE) VALUES (3, 'NAFTAL')");
    }
    // The price travels as text and is cast by the database, because exec() binds anything but a
    // QString as a whole number: 45.62 would arrive as 45. The id also serves as the display
    // order.
    static void fuel(int id, const char *label, const char *price)
    {
        exec("INSERT INTO T_CARB (ID_CARB, NO_ORD, LIBELLE, QT_ST, P_VENTE) VALUES (:ID, :ID, :L, 0, CAST(:P AS DECIMAL(15,2)))",
             {{"ID", id}, {"L", label}, {"P", price}});
    }
    // A fuelId of -1 means no fuel, and the family is set to -1 as well. Writes straight to the
    // table, so none of the card's checks or computed values apply.
    static void voucher(int id, int order, const char *label, const char *value, int litres = 0, int fuelId = -1)
    {
        exec("INSERT INTO T_TAC (ID_TAC, NO_ORD, LIBELLE, ID_FAM, ID_CARB, NB_LITRE, VALEUR) "
             "VALUES (:ID, :O, :L, -1, :C, :N, CAST(:V AS DECIMAL(15,2)))",
             {{"ID", id}, {"O", order}, {"L", label}, {"C", fuelId}, {"N", litres}, {"V", value}});
    }
    static std::unique_ptr<TfrmListTac> openList() { return showList<TfrmListTac>(); }
    static void withCard(TfrmListTac &list, std::function<void(TfrmTac &)> script)
    {
        withCardOf<TfrmTac>(list, script);
    }
    // Litres go in before the value because a litre count can lock the value box. When it is
    // locked the value is skipped, as a user could not type it either.
    static void fill(TfrmTac &card, const QString &label, qint64 litres, qint64 fuelId, const char *value)
    {
        card.edLib->setText(label);
        card.edNbLitre->setAsInteger(litres);
        card.cmbCarb->setKeyValue(fuelId);
        if (card.edValue->isEnabled())
            card.edValue->setAsCurrency(Amount::fromText(QString::fromUtf8(value)));
    }
    // VALEUR is cast to text in the statement so that two decimals are compared, as in "912.40".
    // Columns read order, label, family, fuel, litres, value.
    static QStringList stored()
    {
        return rows("SELECT NO_ORD, LIBELLE, ID_FAM, ID_CARB, NB_LITRE, CAST(VALEUR AS VARCHAR(20)) FROM T_TAC ORDER BY NO_ORD, ID_TAC");
    }
};

} // namespace

TEST_F(Vouchers, ListShowsTheVouchersInTheirOrderWithTheirValues)
{
    EXPECT_TRUE(WindowRegistry::IsRegistered("mnTac"));
    // The display orders 20, 10, 30 disagree with the ids, so the expected rows prove that the
    // list follows NO_ORD: 5002 comes first.
    voucher(5001, 20, "BON 20 L SUPER", "912.40", 20, 7);
    voucher(5002, 10, "BON 1000 DA", "1000");
    voucher(5003, 30, "BON 5000 DA", "5000");
    auto list = openList();
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Listing des Tacs"));
    EXPECT_EQ(shown(*list), (QStringList{"BON 1000 DA|1 000.00", "BON 20 L SUPER|912.40", "BON 5000 DA|5 000.00"}));
    EXPECT_EQ(list->Model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Libellé"));
    EXPECT_EQ(list->Model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Valeur"));
    EXPECT_TRUE(list->Model->data(list->Model->index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_EQ(list->StatusBar->panelText(1), QStringLiteral("3 Tacs"));
    // A title click sorts by its column, a second one the other way.
    list->SortByField(QStringLiteral("VALEUR"));
    // The first call sorts upwards (912.40, 1000, 5000) and this one reverses it, which puts 5000
    // on the first row.
    list->SortByField(QStringLiteral("VALEUR"));
    EXPECT_EQ(shown(*list).value(0), QStringLiteral("BON 5000 DA|5 000.00"));
    grabWhenAsked(list.get(), QStringLiteral("tacs"));
    // Enter opens the card on the current voucher, still the one it was on before sorting.
    Modal::answer(run([](QWidget *w) {
        // The list started on its first row, BON 1000 DA, which the sort moved to the middle.
        // Finding it in the card shows that the current voucher is kept by identity, not by row
        // position.
        EXPECT_EQ(qobject_cast<TfrmTac *>(w)->edLib->text(), QStringLiteral("BON 1000 DA"));
        w->close();
    }));
    QTest::keyClick(list->Grid, Qt::Key_Return);
    EXPECT_TRUE(shownMessages().isEmpty());
}

TEST_F(Vouchers, ALitreVoucherIsWorthItsLitresAtTheFuelsPriceWhateverWasTyped)
{
    // One row per rule of the save. An empty message means that the voucher is stored; an empty
    // focus means that the focus is not checked.
    struct Case {
        const char *label;
        qint64 litres, fuel;
        const char *typed;
        const char *message;   // empty: saved
        const char *focus;
        const char *storedValue;
    } cases[] = {
        {"BON 20 L", 20, 7, "1.00", "", "", "912.40"},        // 20 x 45.62
        {"BON 500", 0, -1, "500", "", "", "500.00"},
        {"BON 500", 0, 7, "500", "Le nombre de litre du tac est manquant !", "edNbLitre", ""},
        {"BON 5 L", 5, -1, "0", "Veuillez choisir le carburant SVP !", "cmbCarb", ""},
        {"BON GASOIL", 10, 8, "100", "La valeur du tac est incorrecte !", "", ""},  // price 0; the value box is locked
        {"BON RIEN", 0, -1, "0", "La valeur du tac est incorrecte !", "edValue", ""},
        {"   ", 0, -1, "500", "Le libellé du tac est est manquant !", "edLib", ""},
        {"BON", -3, -1, "500", "Le nombre de litre du tac est incorrect !", "edNbLitre", ""},
    };
    auto list = openList();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label + std::string(" ") + c.message);
        Modal::clearHistory();
        // Emptying the table before each case lets every saved voucher receive order 10, the
        // number expected in the stored row.
        exec("DELETE FROM T_TAC");
        withCard(*list, [&](TfrmTac &card) {
            card.btnAdd->click();
            fill(card, QString::fromUtf8(c.label), c.litres, c.fuel, c.typed);
            // An answer is queued only where a box is expected, so none is left over for a later
            // case.
            if (*c.message)
                Modal::answer(pressButton("OK"));
            card.btnPost->click();
            if (*c.message) {
                EXPECT_EQ(card.EditMode(), QStringLiteral("I"));
                if (*c.focus) {
                    // The save must put the user on the box to correct, which is identified by its
                    // object name.
                    EXPECT_EQ(card.focusWidget()->objectName(), QString::fromUtf8(c.focus));
                }
            } else {
                EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
                // For the litre voucher this is the computed value, 20 x 45.62 = 912.40, shown in
                // the locked box after the post.
                EXPECT_EQ(card.edValue->text(), QString::fromUtf8(c.storedValue));
            }
            // A refused case is still in insert mode here, so the entry is dropped before
            // withCardOf closes the card.
            card.btnCancel->click();
        });
        if (*c.message) {
            EXPECT_EQ(shownMessages(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_TRUE(stored().isEmpty());
        } else {
            EXPECT_TRUE(shownMessages().isEmpty());
            // For the first case this builds "10|BON 20 L|-1|7|20|912.40".
            EXPECT_EQ(stored(), QStringList{QStringLiteral("10|%1|-1|%2|%3|%4")
                                                .arg(QString::fromUtf8(c.label))
                                                .arg(c.fuel)
                                                .arg(c.litres)
                                                .arg(QString::fromUtf8(c.storedValue))});
        }
    }
}

TEST_F(Vouchers, ValueIsTypedOnlyForAnAmountVoucher)
{
    auto list = openList();
    withCard(*list, [&](TfrmTac &card) {
        card.btnAdd->click();
        // With no voucher stored, the proposed order is 10; the next one gets 20, so orders go up
        // in tens.
        EXPECT_EQ(card.edNoOrd->AsInteger(), 10);
        EXPECT_EQ(card.cmbFamTac->KeyValue(), -1);
        EXPECT_EQ(card.cmbCarb->KeyValue(), -1);
        EXPECT_EQ(card.focusWidget(), card.cmbFamTac);
        EXPECT_TRUE(card.edValue->isEnabled());
        // The value box follows the litre count at once, both ways: 20 locks it, and going back to
        // 0 unlocks it.
        card.edNbLitre->setAsInteger(20);
        EXPECT_FALSE(card.edValue->isEnabled());
        card.edNbLitre->setAsInteger(0);
        EXPECT_TRUE(card.edValue->isEnabled());
        card.cmbFamTac->setKeyValue(3);
        card.edLib->setText(QStringLiteral("BON NAFTAL"));
        card.edValue->setAsCurrency(Amount(1000));
        card.btnPost->click();
        grabWhenAsked(&card, QStringLiteral("tac"));
    });
    EXPECT_EQ(stored(), QStringList{"10|BON NAFTAL|3|-1|0|1000.00"});
}

TEST_F(Vouchers, NewVouchersGoLastWhateverOrderWasTypedAnEditKeepsTheTypedOrder)
{
    auto list = openList();
    withCard(*list, [&](TfrmTac &card) {
        for (const char *label : {"PREMIER", "SECOND"}) {
            card.btnAdd->click();
            // Typed on purpose to be ignored: a new voucher is placed after the others at save, so
            // the two receive 10 and 20 instead of 5.
            card.edNoOrd->setAsInteger(5);
            fill(card, QString::fromUtf8(label), 0, -1, "100");
            card.btnPost->click();
        }
        EXPECT_EQ(card.edNoOrd->AsInteger(), 20);
        card.btnEdit->click();
        EXPECT_EQ(card.focusWidget(), card.edLib);
        // In an edit the typed order counts. SECOND goes from 20 to 5 and so comes ahead of
        // PREMIER in the stored rows.
        card.edNoOrd->setAsInteger(5);
        card.btnPost->click();
    });
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join(u'\n').toStdString();
    EXPECT_EQ(stored(), (QStringList{"5|SECOND|-1|-1|0|100.00", "10|PREMIER|-1|-1|0|100.00"}));
}

TEST_F(Vouchers, AfterASaveTheCardShowsWhatIsStoredWhenComingBackToTheVoucher)
{
    voucher(5001, 10, "BON 1000 DA", "1000");
    voucher(5002, 20, "BON 2000 DA", "2000");
    auto list = openList();
    withCard(*list, [&](TfrmTac &card) {
        EXPECT_EQ(card.edLib->text(), QStringLiteral("BON 1000 DA"));
        card.btnEdit->click();
        card.edValue->setAsCurrency(Amount(1500));
        card.btnPost->click();
        // Leaving the voucher and coming back makes the card refill its boxes from its own rows.
        // Checking the value without moving would only read the text left in the box.
        card.btnNext->click();
        card.btnPrior->click();
        EXPECT_EQ(card.edValue->text(), QStringLiteral("1500.00"));
        // A change made from what is shown keeps the new value.
        card.btnEdit->click();
        // Only the label changes this time. If the card had refilled the box with the old 1000,
        // this save would write it back over 1500.
        card.edLib->setText(QStringLiteral("BON 1500 DA"));
        card.btnPost->click();
        // A new voucher is among the rows the card moves through.
        card.btnAdd->click();
        fill(card, QStringLiteral("BON 3000 DA"), 0, -1, "3000");
        card.btnPost->click();
        // The new voucher is the last row. One step back and one forward reach it only if the
        // card's rows include it.
        card.btnPrior->click();
        card.btnNext->click();
        EXPECT_EQ(card.edLib->text(), QStringLiteral("BON 3000 DA"));
    });
    EXPECT_EQ(stored(), (QStringList{"10|BON 1500 DA|-1|-1|0|1500.00", "20|BON 2000 DA|-1|-1|0|2000.00",
                                     "30|BON 3000 DA|-1|-1|0|3000.00"}));
}

TEST_F(Vouchers, AVoucherCountedInAPaymentIsKeptFromTheListAndFromTheCard)
{
    voucher(5001, 10, "BON 1000 DA", "1000");
    voucher(5002, 20, "BON 2000 DA", "2000");
    voucher(5003, 30, "BON 3000 DA", "3000");
    // The payment line names voucher 5002, and that reference alone is enough to block its
    // deletion; no matching payment is inserted.
    exec("INSERT INTO F_VCR_P_INFOS (ID_VCR, ID_TERME, ID_TAC, NBRE) VALUES (1, 0, 5002, 4)");
    auto list = openList();
    goTo(*list, 5002);
    list->btnDelete->click();
    withCard(*list, [&](TfrmTac &card) {
        EXPECT_EQ(card.edLib->text(), QStringLiteral("BON 2000 DA"));
        card.btnDelete->click();
        EXPECT_EQ(card.edLib->text(), QStringLiteral("BON 2000 DA"));
    });
    EXPECT_EQ(shownMessages(), (QStringList{InUse, CardInUse}));
    EXPECT_EQ(stored().size(), 3);

    // Unused vouchers go: from the list after its question, from the card after its own,
    // which then shows the last voucher.
    Modal::clearHistory();
    goTo(*list, 5003);
    Modal::answer(pressButton("&Oui"));
    list->btnDelete->click();
    // After a deletion the list returns to its first row, which decides what comes next: the card
    // opens on 5001 and deletes that one.
    EXPECT_EQ(list->CurrentId(), 5001);
    withCard(*list, [&](TfrmTac &card) {
        Modal::answer(pressButton("&Oui"));
        card.btnDelete->click();
        EXPECT_EQ(card.edLib->text(), QStringLiteral("BON 2000 DA"));
    });
    // The list asks about "cet enregistrement" and the card about "ce tac", so the two texts also
    // show which window asked.
    EXPECT_EQ(shownMessages(), (QStringList{QStringLiteral("Etes-vous sûr de vouloir supprimer cet enregistrement ?"),
                                            QStringLiteral("Etes-vous sûr de vouloir supprimer ce tac ?")}));
    EXPECT_EQ(stored(), QStringList{"20|BON 2000 DA|-1|-1|0|2000.00"});
}

TEST_F(Vouchers, CardOpensOnTheLastVoucherWhenTheGivenOneIsMissing)
{
    voucher(5001, 10, "BON 1000 DA", "1000");
    voucher(5002, 20, "BON 2000 DA", "2000");
    TfrmTac card;
    // No voucher has id 77, so the card falls back to the last row, 5002.
    card.CurrentId = 77;
    card.show();
    QApplication::processEvents();
    EXPECT_EQ(card.edLib->text(), QStringLiteral("BON 2000 DA"));
    EXPECT_EQ(card.edValue->text(), QStringLiteral("2000.00"));
    card.close();
}

TEST_F(Vouchers, FamilyButtonOpensTheFamiliesAndTheBoxOffersWhatWasAdded)
{
    auto list = openList();
    withCard(*list, [&](TfrmTac &card) {
        card.btnAdd->click();
        EXPECT_EQ(card.btnFamTac->toolTip(), QStringLiteral("Type de Tacs"));
        // This answer is queued from inside the card's script: the families window opens over the
        // card, which stays in insert mode meanwhile.
        Modal::answer(run([](QWidget *w) {
            auto *families = qobject_cast<TfrmListTable *>(w);
            ASSERT_NE(families, nullptr);
            EXPECT_EQ(families->windowTitle(), QStringLiteral("Familles Tacs"));
            EXPECT_FALSE(families->btnOk->isVisible());
            // Written straight to the table while the families window is open, so the card can
            // learn of it only by reading the families again afterwards.
            exec("INSERT INTO T_FAM_TAC (ID_FAM, LIBELLE) VALUES (4, 'AUTRES')");
            w->close();
        }));
        card.btnFamTac->click();
        // NAFTAL from SetUp and AUTRES just added. The "no family" value -1 is not an entry of the
        // box.
        EXPECT_EQ(card.cmbFamTac->count(), 2);
        card.cmbFamTac->setKeyValue(4);
        EXPECT_EQ(card.cmbFamTac->currentText(), QStringLiteral("AUTRES"));
        card.btnCancel->click();
    });
}

// A label typed in full is stored in full: the box stops where T_TAC.LIBELLE stops and says
// so, rather than take a longer label that the column could not hold.
TEST_F(Vouchers, TheLabelBoxTakesWhatTheLabelColumnHolds)
{
    // Asks Firebird's system tables for the column's length in characters, through the field
    // definition that RDB$FIELD_SOURCE names, so the box is compared with the real schema.
    const QStringList columnLength =
        rows("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F "
             "ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = 'T_TAC' AND R.RDB$FIELD_NAME = 'LIBELLE'");
    // Stops the test if the column changes, because the typed text and the message below are both
    // written for 30 characters.
    ASSERT_EQ(columnLength, QStringList{QStringLiteral("30")});
    auto list = openList();
    withCard(*list, [&](TfrmTac &card) {
        card.btnAdd->click();
        EXPECT_EQ(card.edLib->maxLength(), 30);
        // 30 characters typed fill it; the 31st is told and left out.
        QTest::keyClicks(card.edLib, QStringLiteral("BON DE CARBURANT SUPER 20 LITR"));
        EXPECT_EQ(shownMessages(), QStringList());
        Modal::answer(pressButton("OK"));
        // The 31st character, which would complete "LITRE". It must raise the message and leave
        // the text as it was.
        QTest::keyClick(card.edLib, Qt::Key_E);
        EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Texte trop long : 30 caractères au plus.")});
        EXPECT_EQ(card.edLib->text(), QStringLiteral("BON DE CARBURANT SUPER 20 LITR"));
        card.edValue->setAsCurrency(Amount(500));
        card.btnPost->click();
    });
    // Still only the length message: a label of exactly 30 characters is saved without a further
    // box.
    EXPECT_EQ(shownMessages().size(), 1);
    EXPECT_EQ(stored(), QStringList{"10|BON DE CARBURANT SUPER 20 LITR|-1|-1|0|500.00"});
}
