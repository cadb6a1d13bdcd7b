// The document list filter: what it shows for each kind of list, the period it refuses,
// the partner chosen through the customer or supplier picker, the payment mode list that
// means every mode when nothing is chosen, and the minimum amount copied into the maximum.
#include "controls/NimraNumEdit.h"
#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "kernel/db/Query.h"
#include "documents/frmFilterFact.h"
#include "masterdata/frmListClient.h"
#include "masterdata/frmListFour.h"
#include "support/DataModuleDatabase.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace test;

namespace {

// Drives the filter window through its public fields and its widgets. Each test opens a window
// with show, which sets the fields first, then works the widgets and reads the fields again after
// btnOk or btnCancel. SetUp commits the customers and the supplier that the pickers offer, and
// TearDown removes them, because the data module behind dm outlives a single test. Where a click
// opens a modal window, the answer is given to Modal before the click.
class FilterFact : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        dm = sharedDataModule();
        // The folder belongs to this test alone and goes away with the fixture, so nothing written
        // under this name reaches the next test.
        IniFileName = folder.path() + QStringLiteral("/Tarvik.INI");
        // Both tables are emptied first so that only known rows are listed. Customer and supplier
        // ids do not overlap, so an id read back also tells which table it came from.
        for (const char *sql : {"DELETE FROM FCL", "DELETE FROM FFR",
                                "INSERT INTO FCL (ID_CLIENT, NOM) VALUES (11, 'BENALI')",
                                "INSERT INTO FCL (ID_CLIENT, NOM) VALUES (12, 'MOKRANI')",
                                "INSERT INTO FFR (ID_FOUR, NOM) VALUES (21, 'NAFTAL')"})
            Query(db(), sql).exec();
        db().commit();
    }
    void TearDown() override
    {
        // The rows were committed, so no rollback would remove them: they are deleted and that is
        // committed too.
        Query(db(), "DELETE FROM FCL").exec();
        Query(db(), "DELETE FROM FFR").exec();
        // The customer picker stored its layout.
        Query(db(), "DELETE FROM T_GRID WHERE GRID_NAME='GRDCLIENT'").exec();
        db().commit();
        WindowTest::TearDown();
    }
    // Usable only once SetUp has set dm.
    static Database &db() { return dm->MAIN_DB; }

    // The kind and whatever fill sets must be in place before the window is shown, as the tests
    // expect the widgets to reflect them from then on. The window is made active so that focus can
    // be checked, and the caller owns it.
    static std::unique_ptr<TfrmFilterFact> show(const char *kind, std::function<void(TfrmFilterFact &)> fill = {})
    {
        auto f = std::make_unique<TfrmFilterFact>();
        f->DocKind = QString::fromLatin1(kind);
        if (fill)
            fill(*f);
        f->show();
        QApplication::setActiveWindow(f.get());
        QApplication::processEvents();
        return f;
    }

    static inline TDM *dm = nullptr;
    QTemporaryDir folder;
};

} // namespace

// The first part opens each kind with no filter set; the second opens one with every field filled
// beforehand.
TEST_F(FilterFact, ShowsTheFieldsAsTheListSetThem)
{
    struct Case {
        const char *kind;
        const char *caption;
        bool modes;
    } cases[] = {{"V", "Client : ", true}, {"H", "Fournis.: ", true}, {"C", "Fournis.: ", true}, {"B", "Fournis.: ", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        auto f = show(c.kind);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Filtrer les factures"));
        EXPECT_EQ(f->lTiers->text(), QString::fromUtf8(c.caption));
        // With no partner chosen the code box shows -1.
        EXPECT_EQ(f->edCode->text(), QStringLiteral("-1"));
        EXPECT_TRUE(f->edCode->isReadOnly());
        EXPECT_EQ(f->cmbMP->isEnabled(), c.modes);
        EXPECT_EQ(f->cmbMP->currentIndex(), -1);   // 255 at creation: no mode shown
        EXPECT_EQ(f->edMtMin->AsCurrency(), Amount());
        EXPECT_EQ(f->edMtMax->AsCurrency(), Amount());
    }
    auto f = show("V", [](TfrmFilterFact &w) {
        w.TiersId = 12;
        w.TiersName = QStringLiteral("MOKRANI");
        w.ModeIndex = 4;
        w.DateFrom = QDate(2026, 1, 1);
        w.DateTo = QDate(2026, 3, 31);
        w.AmountMin = Amount::fromText(u"100.50");
        w.AmountMax = Amount::fromText(u"2500");
    });
    EXPECT_EQ(f->edCode->text(), QStringLiteral("12"));
    EXPECT_EQ(f->lNom->text(), QStringLiteral("MOKRANI"));
    EXPECT_TRUE(f->lNom->font().bold());
    EXPECT_EQ(f->cmbMP->currentText(), QStringLiteral("A v o i r"));
    EXPECT_EQ(f->edDateD->date(), QDate(2026, 1, 1));
    EXPECT_EQ(f->edDateF->date(), QDate(2026, 3, 31));
    EXPECT_EQ(f->edMtMin->text(), QStringLiteral("100.50"));
    // The box groups thousands and adds two decimals: 2500 reads "2 500.00".
    EXPECT_EQ(f->edMtMax->text(), QStringLiteral("2 500.00"));
    // The variable's value is used as the folder the picture is saved in; without it no picture is
    // taken.
    if (qEnvironmentVariableIsSet("TARVIK_SHOTS"))
        f->grab().save(qEnvironmentVariable("TARVIK_SHOTS") + QStringLiteral("/filterfact.png"));
}

TEST_F(FilterFact, AnEndBeforeTheStartIsRefusedAndTheFieldsStayAsTheyWere)
{
    auto f = show("V", [](TfrmFilterFact &w) {
        w.DateFrom = QDate(2026, 2, 1);
        w.DateTo = QDate(2026, 2, 28);
    });
    // One day before the start of 1 February, set in the box only.
    f->edDateF->setDate(QDate(2026, 1, 31));
    Modal::answer(pressButton("OK"));
    f->btnOk->click();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("La Date de fin période est inférieure à la date de début !")});
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->focusWidget(), f->edDateF);
    // The refused end date stayed in the box: the field still holds the value given at opening.
    EXPECT_EQ(f->DateTo, QDate(2026, 2, 28));

    // The same day at both ends is a period.
    f->edDateF->setDate(QDate(2026, 2, 1));
    f->btnOk->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), int(QDialog::Accepted));
    EXPECT_EQ(f->DateFrom, QDate(2026, 2, 1));
    EXPECT_EQ(f->DateTo, QDate(2026, 2, 1));
    EXPECT_EQ(f->ModeIndex, TfrmFilterFact::AllPayModes);
    EXPECT_EQ(f->TiersId, -1);
}

TEST_F(FilterFact, ThePartnerButtonPicksACustomerOrASupplierByTheListsKind)
{
    struct Case {
        const char *kind;
        bool customers;
        qint64 id;
        const char *name;
    } cases[] = {{"V", true, 12, "MOKRANI"}, {"H", false, 21, "NAFTAL"}, {"B", false, 21, "NAFTAL"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        auto f = show(c.kind);
        // This runs while the picker is open, inside the click on btnTiers below.
        Modal::answer(run([&](QWidget *w) {
            auto *picker = qobject_cast<TPartnerList *>(w);
            ASSERT_NE(picker, nullptr);
            // Both pickers are TPartnerList, so the cast to the customer window tells them apart.
            EXPECT_EQ(qobject_cast<TfrmListClient *>(w) != nullptr, c.customers);
            EXPECT_TRUE(picker->PickMode);
            // Locating moves the cursor of the rows; the view is then brought to that row before
            // OK is pressed.
            picker->Rows().locate(picker->Description().idField, c.id);
            picker->Model->syncViewToCursor();
            picker->btnOk->click();
        }));
        f->btnTiers->click();
        EXPECT_EQ(f->edCode->text(), QString::number(c.id));
        EXPECT_EQ(f->lNom->text(), QString::fromLatin1(c.name));
        f->btnOk->click();
        EXPECT_EQ(f->PartnerId, c.id);
        EXPECT_EQ(f->PartnerName, QString::fromLatin1(c.name));
    }

    // Closing the picker without a choice leaves every partner.
    auto f = show("V", [](TfrmFilterFact &w) {
        w.PartnerId = 11;
        w.PartnerName = QStringLiteral("BENALI");
    });
    // The window opened on customer 11, and Esc in the picker empties both boxes instead of
    // restoring it. On OK the empty code comes back as -1.
    Modal::answer(pressKey(Qt::Key_Escape));
    f->btnTiers->click();
    EXPECT_TRUE(f->edCode->text().isEmpty());
    EXPECT_TRUE(f->lNom->text().isEmpty());
    f->btnOk->click();
    EXPECT_EQ(f->PartnerId, -1);
    EXPECT_TRUE(f->PartnerName.isEmpty());
}

TEST_F(FilterFact, TheModeListOpenedAndLeftWithoutAChoiceMeansEveryMode)
{
    auto f = show("V", [](TfrmFilterFact &w) { w.PayModeIndex = 1; });
    EXPECT_EQ(f->cmbMP->currentText(), QStringLiteral("Chèque"));
    // Opening and closing the popup is enough to drop the index 1 given at opening.
    f->cmbMP->showPopup();
    f->cmbMP->hidePopup();
    f->btnOk->click();
    EXPECT_EQ(f->PayModeIndex, TfrmFilterFact::AllPayModes);

    auto again = show("V");
    // Set without opening the popup, the index is returned as it is.
    again->cmbMP->setCurrentIndex(2);
    again->btnOk->click();
    EXPECT_EQ(again->PayModeIndex, 2);

    // Cancel changes nothing.
    auto cancelled = show("V", [](TfrmFilterFact &w) { w.PayModeIndex = 3; });
    cancelled->cmbMP->setCurrentIndex(0);
    cancelled->btnCancel->click();
    EXPECT_EQ(cancelled->PayModeIndex, 3);
}

TEST_F(FilterFact, TheMinimumIsCopiedIntoAMaximumThatWasZeroUntilTheBoxIsLeft)
{
    auto f = show("V");
    f->edMtMin->setFocus();
    QApplication::processEvents();
    // The copy follows each key: had it stopped once the maximum was no longer zero, the maximum
    // would have stayed at 1 after the first digit.
    QTest::keyClicks(f->edMtMin, QStringLiteral("150"));
    EXPECT_EQ(f->edMtMax->AsCurrency(), Amount(150));
    // Leaving the minimum ends the copying; on the return the maximum already holds 150.
    f->edMtMax->setFocus();
    QApplication::processEvents();
    f->edMtMin->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(f->edMtMin, QStringLiteral("9"));
    // The maximum held a value when the typing began: it is left alone.
    EXPECT_EQ(f->edMtMax->AsCurrency(), Amount(150));
    f->btnOk->click();
    EXPECT_EQ(f->AmountMax, Amount(150));
    // Compared with the box and not with a fixed amount, since the result depends on where the 9
    // lands in the text already there.
    EXPECT_EQ(f->AmountMin, f->edMtMin->AsCurrency());
}
