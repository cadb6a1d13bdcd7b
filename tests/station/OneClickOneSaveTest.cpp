// One click, one save: a double click on "Valider", or Enter given twice, queued through the
// window system before the program handles either, as a quick person gives them, stores
// once: the second reaches the window as its save left it, where the command does nothing
// more. The hourglass is off while the save's message is read.
#include "FuelPurchaseData.h"
#include "IndexSteps.h"

#include "masterdata/frmListClient.h"
#include "masterdata/frmListTaxes.h"
#include "patterns/frmQte.h"
#include "station/IndexPaymentsPage.h"
#include "station/IndexReadingsPage.h"
#include "station/frmDep.h"
#include "station/frmListDep.h"
#include "station/frmMoney_P.h"

#include <QCursor>
#include <QScopeGuard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <QTableWidget>

using namespace test;

namespace {


class OneClickOneSave : public FuelPurchaseData, protected IndexSteps {
protected:
    void SetUp() override
    {
        FuelPurchaseData::SetUp();
        for (const char *table : {"FDEP", "FFAM_DEP", "F_MONEY", "T_TYPE_MONEY", "T_TERME", "T_TAC", "T_FAM_TAC", "VCR_P",
                                  "F_VCR_P_INFOS", "T_SECUR", "F_INDEX", "T_CPT", "T_CUVE", "T_CARB", "T_POMPISTE",
                                  "T_GRP_POMPISTE"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
        layGround();
        supplier(7, "NAFTAL", "Alger");
        tax(50, "TAXE PARAFISCALE");
        exec("INSERT INTO T_TYPE_MONEY (ID_MONEY, TYPE_MONEY, VAL_MONEY, LIB_MONEY) VALUES (2, 0, 1000, 'Billet de 1000')");
        exec("INSERT INTO FDEP (ID_DEP, ID_FAM, DATE_DEP, LIBELLE, MONTANT) VALUES (1, -1, '" + sqlDate(day(3, 10))
             + "', 'VIDANGE', 1500)");
        if (integer("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TEST_SAVES'") == 0)
            exec("CREATE TABLE TEST_SAVES (TBL VARCHAR(31))");
        exec("DELETE FROM TEST_SAVES");
    }
    void TearDown() override
    {
        dm->Rollback();
        for (const QString &table : counted)
            exec("DROP TRIGGER TEST_SAVES_" + table);
        FuelPurchaseData::TearDown();
    }

    // From now on, each stored unit of work that writes `table` is counted once (storedSaves),
    // however many of its rows it writes: a unit rolled back leaves no count.
    void countSaves(const QString &table)
    {
        exec(QStringLiteral("CREATE TRIGGER TEST_SAVES_%1 FOR %1 AFTER INSERT OR UPDATE OR DELETE POSITION 32000 AS "
                            "DECLARE X INTEGER; BEGIN "
                            "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'TEST_SAVES_%1') IS NULL) THEN BEGIN "
                            "X = RDB$SET_CONTEXT('USER_TRANSACTION', 'TEST_SAVES_%1', '1'); "
                            "INSERT INTO TEST_SAVES (TBL) VALUES ('%1'); END END")
                 .arg(table));
        counted << table;
    }
    static qint64 storedSaves(const QString &table)
    {
        db().commit();
        return integer(QStringLiteral("SELECT COUNT(*) FROM TEST_SAVES WHERE TBL = '%1'").arg(table));
    }

    QStringList counted;
};

} // namespace

// Each window brought to the point of its save; the click (or Enter) queued on the command
// that saves, then the save given; the window's table then holds one more stored save, and
// what was queued runs neither during the save nor after it.
TEST_F(OneClickOneSave, ASecondClickQueuedWhileTheSaveRunsStoresNothingMore)
{
    struct Case {
        const char *name;
        const char *table;
        int units;  // the units stored: one save, or none more for what the second input reached
        int boxes;  // the questions the save asks on its way
        // Brings the window to its save, queues the second click, saves; then checks the
        // window once the queue has run.
        std::function<void(OneClickOneSave &)> run;
    };
    const QList<Case> cases = {
        {"a new expense, Valider", "FDEP", 1, 0,
         [](OneClickOneSave &) {
             auto list = std::make_unique<TfrmListDep>();
             list->show();
             QApplication::processEvents();
             Modal::answer(run([](QWidget *w) {
                 auto *card = qobject_cast<TfrmDep *>(w);
                 ASSERT_NE(card, nullptr);
                 card->btnAdd->click();
                 ASSERT_EQ(card->EditMode(), QStringLiteral("I"));
                 card->edDateDep->setText(DateToStr(day(3, 12)));
                 card->edNature->setText(QStringLiteral("ENTRETIEN POMPE"));
                 card->edMontant->setAsCurrency(Amount(100));
                 queueDoubleClick(card->btnPost);
                 ASSERT_TRUE(handleQueuedInput());
                 EXPECT_EQ(card->EditMode(), QStringLiteral("B"));
                 card->close();
             }));
             list->btnEdit->click();
             EXPECT_EQ(integer("SELECT COUNT(*) FROM FDEP WHERE LIBELLE = 'ENTRETIEN POMPE'"), 1);
         }},
        {"a new fuel purchase's header", "FENT_H", 1, 1,
         [](OneClickOneSave &) {
             auto w = shownInvoice();
             Modal::answer(pickSupplier(7));
             w->btnNew->click();
             ASSERT_EQ(w->EditMode, QStringLiteral("I"));
             w->edDFact->setText(DateToStr(day(3, 5)));
             // The second click comes while the save is asked for: the question holds the
             // window, and once it is answered the window is saved. A second save would be
             // said yes to as well.
             Modal::answer(run([&](QWidget *box) {
                 queueClick(w->btnSave);
                 pressButton(QStringLiteral("&Oui"))(box);
             }));
             Modal::answer(pressButton(QStringLiteral("&Oui")));
             queueClick(w->btnSave);
             ASSERT_TRUE(handleQueuedInput());
             Modal::clearAnswers();
             EXPECT_EQ(w->EditMode, QStringLiteral("B"));
             EXPECT_EQ(integer("SELECT COUNT(*) FROM FENT_H"), 1);
         }},
        {"a document's line", "FDET_H", 1, 0,
         [](OneClickOneSave &) {
             invoice(1, "000010", day(3, 5), 7, 2);
             auto w = shownInvoice(1);
             Modal::answer(onWindow<TfrmListTaxes>([](TfrmListTaxes &list) {
                 ASSERT_TRUE(list.Rows().locate(QStringLiteral("ID_TAXE"), 50));
                 Modal::answer(onWindow<TfrmQte>([](TfrmQte &q) {
                     q.edPU->setAsCurrency(Amount(150));
                     q.edTVA->setAsCurrency(Amount());
                     queueDoubleClick(q.btnOk);
                     ASSERT_TRUE(handleQueuedInput());
                 }));
                 list.btnOkClick();
             }));
             w->BitBtn1->click();
             QApplication::processEvents();
             EXPECT_EQ(integer("SELECT COUNT(*) FROM FDET_H WHERE ID_FACT = 1"), 1);
         }},
        {"a cash payment of the readings window, Enter", "VCR_P", 2, 0,
         [](OneClickOneSave &) {
             auto w = showIndex();
             w->myPgCtrl->setCurrentIndex(1);
             w->pgVcrP->grdVCR_P->selectRow(0);
             w->pgVcrP->btnModif_VCR->click();
             QApplication::processEvents();
             ASSERT_EQ(w->focusWidget(), w->pgVcrP->edMtEsp);
             QApplication::setActiveWindow(w.get());
             w->pgVcrP->edMtEsp->selectAll();
             queueKeys(w.get(), QStringLiteral("1500"));
             // The second Enter reaches the panel laid over the next row, empty: it enters
             // that row, which stores no payment.
             queueKey(w.get(), Qt::Key_Return);
             queueKey(w.get(), Qt::Key_Return);
             ASSERT_TRUE(handleQueuedInput());
             EXPECT_EQ(integer("SELECT COUNT(*) FROM VCR_P WHERE MONTANT <> 0"), 1);
             EXPECT_EQ(integer("SELECT COUNT(*) FROM VCR_P"), 1);
             EXPECT_EQ(w->pgVcrP->lTotEsp->text(), QStringLiteral("1 500.00"));
         }},
        {"a money count, Valider", "F_MONEY", 1, 0,
         [](OneClickOneSave &) {
             auto w = showIndex();
             w->myPgCtrl->setCurrentIndex(1);
             w->pgVcrP->grdVCR_P->selectRow(0);
             Modal::answer(onWindow<TfrmMoney_P>([](TfrmMoney_P &m) {
                 m.btnEdit->click();
                 m.grdMoney_V->item(0, 2)->setText(QStringLiteral("3"));
                 queueDoubleClick(m.btnPost);
                 ASSERT_TRUE(handleQueuedInput());
                 EXPECT_FALSE(m.btnPost->isEnabled());
             }));
             w->pgVcrP->btnMoney->click();
             EXPECT_EQ(integer("SELECT COUNT(*) FROM F_MONEY WHERE NB_MONEY = 3"), 1);
         }},
        {"a meter's readings, Valider", "F_INDEX", 1, 0,
         [](OneClickOneSave &) {
             auto w = showIndex();
             w->pgIndex->btnModifIndex->click();
             ASSERT_EQ(w->pgIndex->IndexEditMode, QStringLiteral("E"));
             typeInto(w->pgIndex->edNewIdx[0], 250);
             typeInto(w->pgIndex->edNewIdx[1], 600);
             typeInto(w->pgIndex->edNewIdx[2], 900);
             chooseGroups(*w, 1, 2, 1);
             queueDoubleClick(w->pgIndex->btnPostIndex);
             ASSERT_TRUE(handleQueuedInput());
             EXPECT_EQ(w->pgIndex->IndexEditMode, QStringLiteral("B"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString table = QString::fromLatin1(c.table);
        countSaves(table);
        Modal::clearHistory();
        c.run(*this);
        EXPECT_EQ(storedSaves(table), c.units);
        EXPECT_EQ(shownMessages().size(), c.boxes) << shownMessages().join(u'\n').toStdString();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

// The hourglass of a save is off while its message is shown, and back once it is read for
// as long as the action goes on; none is left after it.
TEST_F(OneClickOneSave, TheHourglassIsOffWhileTheSavesMessageIsRead)
{
    // The server refuses an expense of a million or more.
    exec("ALTER TABLE FDEP ADD CONSTRAINT TEST_REFUSED CHECK (MONTANT < 1000000)");
    const auto allowed = qScopeGuard([] {
        dm->Rollback();
        exec("ALTER TABLE FDEP DROP CONSTRAINT TEST_REFUSED");
    });
    auto list = std::make_unique<TfrmListDep>();
    list->show();
    QApplication::processEvents();
    bool shownWithoutHourglass = false;
    Modal::answer(run([&](QWidget *w) {
        auto *card = qobject_cast<TfrmDep *>(w);
        ASSERT_NE(card, nullptr);
        card->btnAdd->click();
        card->edDateDep->setText(DateToStr(day(3, 12)));
        card->edNature->setText(QStringLiteral("GROS TRAVAUX"));
        card->edMontant->setAsCurrency(Amount(2000000));
        Modal::answer(run([&](QWidget *box) {
            shownWithoutHourglass = QGuiApplication::overrideCursor() == nullptr;
            pressButton(QStringLiteral("OK"))(box);
        }));
        card->btnPost->click();
        EXPECT_EQ(Modal::pendingAnswers(), 0) << "the server's refusal was not shown";
        card->close();
    }));
    list->btnEdit->click();
    EXPECT_TRUE(shownWithoutHourglass);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FDEP WHERE LIBELLE = 'GROS TRAVAUX'"), 0);
}

// Keys typed faster than the program answers: a burst queued through the window system before
// the window handles any of it arrives whole, in order, in the box it was typed for, however
// much work each key sets off (a search on every key, a number box's checks).
TEST_F(OneClickOneSave, ABurstOfKeysQueuedBeforeTheWindowHandlesThemArrivesWhole)
{
    exec("INSERT INTO FCL (ID_CLIENT, NOM) VALUES (41, 'DURAND')");
    exec("INSERT INTO FCL (ID_CLIENT, NOM) VALUES (42, 'DUPONT')");
    exec("INSERT INTO FCL (ID_CLIENT, NOM) VALUES (43, 'DUPUIS')");
    struct Case {
        const char *box;
        const char *typed;
        const char *shown;  // what the box then holds
    };
    const Case cases[] = {
        {"amount", "12500", "12 500.00"},
        {"amount", "3017620422003", "3 017 620 422 003.00"},
        {"reading", "12500", "12 500"},
        {"reading", "301762042", "301 762 042"},
        {"search", "DUPONT", "DUPONT"},
        {"date", "13122026", "13/12/2026"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        const QString box = QString::fromLatin1(c.box);
        const QString typed = QString::fromLatin1(c.typed);
        if (box == QLatin1String("reading")) {
            auto w = showIndex();
            w->pgIndex->btnModifIndex->click();
            ASSERT_EQ(w->pgIndex->IndexEditMode, QStringLiteral("E"));
            TNimraNumEdit *edit = w->pgIndex->edNewIdx[0];
            edit->setFocus();
            edit->selectAll();
            queueKeys(w.get(), typed);
            ASSERT_TRUE(handleQueuedInput());
            EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
            EXPECT_EQ(edit->AsInteger(), typed.toLongLong());
            continue;
        }
        if (box == QLatin1String("search")) {
            auto list = std::make_unique<TfrmListClient>();
            list->show();
            QApplication::setActiveWindow(list.get());
            QApplication::processEvents();
            list->edSearch->setFocus();
            queueKeys(list.get(), typed);
            ASSERT_TRUE(handleQueuedInput());
            EXPECT_EQ(list->edSearch->text(), typed);
            ASSERT_EQ(list->Rows().recordCount(), 1);
            EXPECT_EQ(list->Rows().field(QStringLiteral("NOM")).asString(), typed);
            continue;
        }
        // The expense card: its date and its amount.
        auto list = std::make_unique<TfrmListDep>();
        list->show();
        QApplication::processEvents();
        Modal::answer(run([&](QWidget *w) {
            auto *card = qobject_cast<TfrmDep *>(w);
            ASSERT_NE(card, nullptr);
            card->btnAdd->click();
            ASSERT_EQ(card->EditMode(), QStringLiteral("I"));
            QLineEdit *edit = box == QLatin1String("date") ? card->edDateDep : static_cast<QLineEdit *>(card->edMontant);
            QApplication::setActiveWindow(card);
            edit->setFocus();
            edit->selectAll();
            queueKeys(card, typed);
            ASSERT_TRUE(handleQueuedInput());
            EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
            if (edit == card->edMontant) {
                EXPECT_EQ(card->edMontant->AsCurrency(), *Amount::parse(typed));
            }
            card->btnCancel->click();
            card->close();
        }));
        list->btnEdit->click();
    }
}

// Typed ahead while a row is saved: Enter stores the cash payment typed and lays the panel
// over the next row; the keys that came meanwhile are that row's, and both are stored.
TEST_F(OneClickOneSave, KeysTypedAheadWhileAPaymentIsSavedReachTheNextRow)
{
    auto w = showIndex();
    w->myPgCtrl->setCurrentIndex(1);
    w->pgVcrP->grdVCR_P->selectRow(0);
    w->pgVcrP->btnModif_VCR->click();
    QApplication::processEvents();
    ASSERT_EQ(w->focusWidget(), w->pgVcrP->edMtEsp);
    QApplication::setActiveWindow(w.get());
    w->pgVcrP->edMtEsp->selectAll();
    queueKeys(w.get(), QStringLiteral("1500"));
    queueKey(w.get(), Qt::Key_Return);
    queueKeys(w.get(), QStringLiteral("2750"));
    queueKey(w.get(), Qt::Key_Return);
    ASSERT_TRUE(handleQueuedInput());
    db().commit();
    EXPECT_EQ(integer("SELECT COUNT(*) FROM VCR_P WHERE MONTANT <> 0"), 2);
    EXPECT_EQ(amount("SELECT MONTANT FROM VCR_P WHERE MONTANT <> 0 ORDER BY NUM_VCR ROWS 1"), Amount(1500));
    EXPECT_EQ(amount("SELECT MONTANT FROM VCR_P WHERE MONTANT <> 0 ORDER BY NUM_VCR DESC ROWS 1"), Amount(2750));
}

// The message a save shows while its command runs is answered as a person answers it,
// through the window system, which gives the keys and clicks to the message's window
// first: Enter, or a click on "OK", closes it, and the card under it stays as it was.
TEST_F(OneClickOneSave, TheSavesMessageTakesTheKeysAndClicksOfTheWindowSystem)
{
    auto list = std::make_unique<TfrmListDep>();
    list->show();
    QApplication::processEvents();
    for (const char *answer : {"Enter", "click on OK"}) {
        SCOPED_TRACE(answer);
        Modal::clearHistory();
        Modal::answer(run([&](QWidget *w) {
            auto *card = qobject_cast<TfrmDep *>(w);
            ASSERT_NE(card, nullptr);
            card->btnAdd->click();
            card->edNature->setText(QStringLiteral("SANS DATE"));
            bool closed = false;
            Modal::answer(run([&](QWidget *box) {
                QApplication::setActiveWindow(box);
                ASSERT_TRUE(QTest::qWaitForWindowActive(box));
                QWindow *window = box->windowHandle();
                if (QLatin1String(answer) == QLatin1String("Enter")) {
                    QTest::keyClick(window, Qt::Key_Return);
                } else {
                    QPushButton *ok = nullptr;
                    for (QPushButton *b : box->findChildren<QPushButton *>())
                        if (b->text() == QStringLiteral("OK"))
                            ok = b;
                    ASSERT_NE(ok, nullptr);
                    const QPoint at = ok->mapTo(box, ok->rect().center());
                    QTest::mouseMove(window, at);
                    QTest::mouseClick(window, Qt::LeftButton, {}, at);
                }
                closed = QTest::qWaitFor([&] { return !box->isVisible(); });
            }));
            card->btnPost->click();
            EXPECT_TRUE(closed);
            EXPECT_EQ(card->EditMode(), QStringLiteral("I"));
            EXPECT_EQ(card->edNature->text(), QStringLiteral("SANS DATE"));
            card->close();
        }));
        list->btnEdit->click();
        EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("La Date de la dépense est incorrecte !")});
        for (const Modal::Record &r : Modal::history())
            EXPECT_TRUE(r.answered) << r.name.toStdString();
    }
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FDEP WHERE LIBELLE = 'SANS DATE'"), 0);
}
