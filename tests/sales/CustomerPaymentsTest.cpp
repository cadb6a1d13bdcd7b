// Customer payments: the list of a customer's payments over a period with its count and
// total, the customer picked, the balance and turnover at today; the payment window's new
// cash and cheque payments, its checks in their order, modify and delete of manual
// payments, the refusal of the invoices' payments, the write right and the option.
#include "PaymentFixture.h"
#include "kernel/Clock.h"

#include "controls/NimraNumEdit.h"
#include "ui/Colors.h"
#include "ui/Command.h"
#include "kernel/Format.h"
#include "kernel/IniFile.h"
#include "patterns/StockPeriod.h"
#include "sales/frmSitClient.h"
#include "forms/StatusPanels.h"
#include "forms/WindowRegistry.h"
#include "masterdata/frmListClient.h"
#include "reports/frmPreview.h"
#include "sales/frmListVCR.h"
#include "sales/frmVCR.h"
#include "support/OtherStation.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

using namespace test;

namespace {

const QString Denied = QStringLiteral("Alerte de sécurité : Ecriture non autorisée !");
const QString GeneratedDelete = QStringLiteral(
    "Ce versement est généré automatiquement ! \r\rSuppression impossible.\rSi vous voulez le supprimer, changer le mode "
    "de paiement à Terme de la facture qui l'a généré et enregistrer.");
const QString DeleteQuestionText = QStringLiteral("Etes-vous sûr de vouloir supprimer cet enregistrement ?");

class CustomerPaymentsTest : public PaymentFixture {
protected:
    // Two customers; customer 1 has two manual payments (one by cheque), one of an invoice
    // and one of the year before; customer 2 one payment.
    void standardRows()
    {
        partner('C', 1, "ALPHA TRANSPORT", "1000.00");
        partner('C', 2, "BETA");
        customerPayment(11, 1, day(3, 10), "1500.00");
        customerPayment(12, 1, day(5, 20), "250.50", -1, "CHQ N° 77", true);
        customerPayment(13, 1, day(7, 1), "4000.00", 40, "FACTURE 000040");
        customerPayment(14, 1, QDate(ExerciseYear - 1, 12, 31), "999.00");
        customerPayment(21, 2, day(4, 4), "77.00");
    }
    // The list as the main window opens it, then customer `id` picked through the picker.
    std::unique_ptr<TfrmListVCR> listOf(qint64 id)
    {
        auto list = showList<TfrmListVCR>();
        Modal::answer(onWindow<TfrmListClient>([id](TfrmListClient &picker) {
            EXPECT_TRUE(picker.PickMode);
            goTo(picker, id);
            picker.btnOk->click();
        }));
        list->btnFind->click();
        return list;
    }
    // Opens the payment window from the list on its current row and runs `script` on it.
    static void withCard(TfrmListVCR &list, std::function<void(TfrmVCR &)> script)
    {
        withCardOf<TfrmVCR>(list, script);
    }
    static QStringList payments(int customer)
    {
        return rows(QStringLiteral("SELECT ID_VCR, ID_FACT, DATE_VCR, LIBELLE, MONTANT, CHQ, NO_CHQ, BNQ FROM FVCR WHERE "
                                   "ID_CLIENT=%1 ORDER BY ID_VCR")
                        .arg(customer)
                        .toUtf8()
                        .constData());
    }
};

} // namespace

TEST_F(CustomerPaymentsTest, ListIsEmptyUntilACustomerIsPickedThenShowsThePeriodNewestFirst)
{
    standardRows();
    ASSERT_TRUE(WindowRegistry::IsRegistered(QStringLiteral("mnListVCR")));
    auto list = showList<TfrmListVCR>();
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Versements Client"));
    EXPECT_EQ(list->grdVrs->objectName(), QStringLiteral("grdVrs"));
    EXPECT_EQ(list->edDateD->date(), day(1, 1));
    EXPECT_EQ(list->edDateF->date(), day(12, 31));
    EXPECT_TRUE(shown(*list).isEmpty());
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("0.00"));
    EXPECT_EQ(list->StatusBar->panelText(0), CurrentUserName);
    EXPECT_EQ(list->StatusBar->panelText(1), QString::number(ExerciseYear));
    EXPECT_EQ(list->StatusBar->panelText(3), QStringLiteral("0 Versements"));
    // Every customer-bound command is off until a customer is chosen.
    for (QPushButton *b : {list->btnModif, list->btnDelete, list->btnPrint})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    for (QAction *a : {list->mnSolde, list->mnCA, list->mnSitClt, list->mnPrintListVrs})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    // A double-click or Enter opens no payment window on no customer.
    doubleClickRow(list->grdVrs, 0);
    QTest::keyClick(list->grdVrs, Qt::Key_Return);
    EXPECT_EQ(Modal::history().size(), 0);

    // Cancelling the picker changes nothing.
    Modal::answer(pressKey(Qt::Key_Escape));
    list->btnFind->click();
    EXPECT_EQ(list->IdClient, -1);

    Modal::answer(onWindow<TfrmListClient>([](TfrmListClient &picker) {
        goTo(picker, 1);
        picker.btnOk->click();
    }));
    list->btnFind->click();
    grabWhenAsked(list.get(), QStringLiteral("customer_payments_list"));
    EXPECT_EQ(list->IdClient, 1);
    EXPECT_EQ(list->lNom->text(), QStringLiteral("ALPHA TRANSPORT"));
    // The year before is out of the period; the invoice's payment is listed too.
    EXPECT_EQ(shown(*list), (QStringList{dayText(7, 1) + "|FACTURE 000040|4 000.00", dayText(5, 20) + "|CHQ N° 77|250.50",
                                         dayText(3, 10) + "|VERS. ESPECE|1 500.00"}));
    // 4000.00 + 250.50 + 1500.00
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("5 750.50"));
    EXPECT_EQ(list->StatusBar->panelText(3), QStringLiteral("3 Versements"));
    EXPECT_TRUE(list->btnModif->isEnabled());
    EXPECT_TRUE(list->btnDelete->isEnabled());
    EXPECT_TRUE(list->mnSolde->isEnabled());
    EXPECT_TRUE(list->mnCA->isEnabled());
    // The statement and the prints follow the customer.
    EXPECT_TRUE(list->mnSitClt->isEnabled());
    EXPECT_TRUE(list->btnPrint->isEnabled());
    EXPECT_TRUE(list->mnPrintListVrs->isEnabled());

    // Row colours: the invoice's payment in grey, the cheque on pale green.
    EXPECT_EQ(list->Delegate->LookOf(0, 1).text, QColor(0x80, 0x80, 0x80));
    EXPECT_FALSE(list->Delegate->LookOf(0, 1).background.isValid());
    EXPECT_EQ(list->Delegate->LookOf(1, 1).background, TColorToQColor(0xE2FEF5));
    EXPECT_FALSE(list->Delegate->LookOf(1, 1).text.isValid());
    EXPECT_FALSE(list->Delegate->LookOf(2, 1).background.isValid());

    // Bounds included; a period ending before it starts lists nothing.
    list->edDateD->setDate(day(5, 20));
    list->edDateF->setDate(day(7, 1));
    list->btnPost->click();
    EXPECT_EQ(shown(*list).size(), 2);
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("4 250.50"));
    list->edDateD->setDate(day(8, 1));
    list->edDateF->setDate(day(2, 1));
    list->btnPost->click();
    EXPECT_TRUE(shown(*list).isEmpty());
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("0.00"));
    EXPECT_EQ(list->StatusBar->panelText(3), QStringLiteral("0 Versements"));
    EXPECT_FALSE(list->btnDelete->isEnabled());
    EXPECT_TRUE(list->btnModif->isEnabled()) << "a customer is chosen: a new payment may be typed";
    EXPECT_TRUE(shownMessages().isEmpty());
    // Ctrl+F is no key of the list; Esc closes it.
    QTest::keyClick(list->grdVrs, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(list->isVisible());
    QTest::keyClick(list->grdVrs, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
}

TEST_F(CustomerPaymentsTest, ThePrintMenuOffersTheReceiptAndTheListing)
{
    standardRows();
    auto list = listOf(1);
    QStringList offered;
    for (QAction *a : list->PopMnPrint->actions())
        if (a->isVisible())
            offered << a->text();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Reçu de versement"), QStringLiteral("Listing des versements")}));
    ASSERT_TRUE(list->mnPrintList->isEnabled());
    QStringList titles, partners;
    Modal::answer(onWindow<TfrmPreview>([&](TfrmPreview &preview) {
        titles = preview.QRPreview->QRPrinter()->texts(QStringLiteral("lTitre"));
        partners = preview.QRPreview->QRPrinter()->texts(QStringLiteral("lClFr"));
    }));
    list->mnPrintList->trigger();
    EXPECT_EQ(titles, QStringList{QStringLiteral("Listing des Versements Clients")});
    EXPECT_EQ(partners, QStringList{QStringLiteral("Versements de : ALPHA TRANSPORT")});
}

TEST_F(CustomerPaymentsTest, BalanceAndTurnoverAtToday)
{
    partner('C', 1, "ALPHA", "1000.00");
    ExerciseYear = Today().year();
    const QDate today = Today();
    // Invoices: today 500 + 95 tax + 5 stamp - 10 discount = 590; the day before 100; tomorrow 200.
    invoice('C', 1, 1, today, QTime(10, 0), "500.00", "95.00", "5.00", "10.00");
    invoice('C', 2, 1, today.addDays(-1), QTime(23, 0), "100.00");
    invoice('C', 3, 1, today.addDays(1), QTime(8, 0), "200.00");
    invoice('C', 4, 2, today, QTime(8, 0), "7777.00");   // another customer's
    customerPayment(1, 1, today, "300.00", -1, "VERS. ESPECE", false, QTime(9, 0));
    customerPayment(2, 1, today.addDays(-1), "50.00", 2);
    customerPayment(3, 1, today.addDays(1), "1000.00");
    auto list = listOf(1);
    const QString at = QStringLiteral(", au ") + DateToStr(today) + QStringLiteral(", est de : \r");

    // 1000 + 590 + 100 - 300 - 50: what is dated after today does not count.
    Modal::clearHistory();
    Modal::answer(pressButton("OK"));
    list->mnSolde->trigger();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Le solde de M. ALPHA") + at + QStringLiteral("1 340.00")});
    // 590 + 100: the invoices up to today, the opening balance and the payments aside.
    Modal::clearHistory();
    Modal::answer(pressButton("OK"));
    list->mnCA->trigger();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Le Chiffre d'affaire de M. ALPHA") + at + QStringLiteral("690.00")});
}

TEST_F(CustomerPaymentsTest, NewCashPaymentIsStoredAsManualListedAtOnceAndCountedAtTheNextReload)
{
    standardRows();
    auto list = listOf(1);
    withCard(*list, [&](TfrmVCR &card) {
        EXPECT_EQ(card.windowTitle(), QStringLiteral("Versements"));
        EXPECT_EQ(card.IdClient, 1);
        EXPECT_EQ(card.IdVcr, 13) << "the list's current payment";
        EXPECT_EQ(card.lNom->text(), QStringLiteral("ALPHA TRANSPORT"));
        EXPECT_EQ(card.edLibelle->text(), QStringLiteral("FACTURE 000040"));
        EXPECT_EQ(card.edDate->text(), dayText(7, 1));
        EXPECT_EQ(card.StatusBar->panelText(0), DbUser);
        EXPECT_EQ(card.StatusBar->panelText(1), QString::number(ExerciseYear));
        EXPECT_FALSE(card.pnlMain->isEnabled());
        EXPECT_FALSE(card.btnPost->isEnabled());
        // The receipt is always on.
        EXPECT_TRUE(card.mnPrintRecu->isEnabled());

        card.btnAdd->click();
        grabWhenAsked(&card, QStringLiteral("customer_payment_new"));
        EXPECT_EQ(card.EditMode(), QStringLiteral("I"));
        EXPECT_EQ(card.IdVcr, -1);
        EXPECT_EQ(card.edDate->text(), DateToStr(Today()));
        EXPECT_EQ(card.edLibelle->text(), QStringLiteral("VERS. ESPECE"));
        EXPECT_TRUE(card.edMontant->AsCurrency().isZero());
        EXPECT_FALSE(card.chkChq->isChecked());
        EXPECT_EQ(card.focusWidget(), card.edMontant);
        EXPECT_FALSE(card.btnAdd->isEnabled());
        EXPECT_FALSE(card.btnModif->isEnabled());
        EXPECT_TRUE(card.btnPost->isEnabled());
        card.edDate->setText(dayText(9, 15));
        card.edMontant->setText(QStringLiteral("-1234.5"));   // a negative amount is taken
        card.edLibelle->clear();
        QTest::keyClicks(card.edLibelle, QStringLiteral("avance"));
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        EXPECT_GT(card.IdVcr, 1000);
        EXPECT_EQ(card.edLibelle->text(), QStringLiteral("AVANCE"));
        EXPECT_EQ(card.edMontant->AsCurrency(), Amount::parse(QStringLiteral("-1234.50")));
    });
    const QStringList stored = rows("SELECT ID_FACT, DATE_VCR, LIBELLE, MONTANT, CHQ, NO_CHQ, BNQ, USERID, DATEM, "
                                    "TIME_VCR IS NOT NULL FROM FVCR WHERE ID_VCR > 1000");
    EXPECT_EQ(stored, QStringList{QStringLiteral("-1|%1|AVANCE|-1234.5|0|||%2|%3|True")
                                      .arg(dayText(9, 15), CurrentUserName, DateToStr(Today()))});
    // The list shows the new payment at once; its count and total change only at the next
    // "Afficher les versements": 5750.50 - 1234.50.
    EXPECT_EQ(shown(*list).first(), dayText(9, 15) + "|AVANCE|-1 234.50");
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("5 750.50"));
    EXPECT_EQ(list->StatusBar->panelText(3), QStringLiteral("3 Versements"));
    list->btnPost->click();
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("4 516.00"));
    EXPECT_EQ(list->StatusBar->panelText(3), QStringLiteral("4 Versements"));
    EXPECT_TRUE(shownMessages().isEmpty());
}

TEST_F(CustomerPaymentsTest, SaveChecksInTheirOrderAndKeepsTheEntry)
{
    standardRows();
    auto list = listOf(2);
    withCard(*list, [&](TfrmVCR &card) {
        card.btnAdd->click();
        const QList<Refusal> refusals{
            {[&] { card.edDate->setText(QStringLiteral("31/02/")); }, "'31/02/' n'est pas une date correcte", card.edDate},
            // The new payment's default date, today, is not in the exercise year.
            {[&] { card.edDate->setText(DateToStr(Today())); },
             "La date du versement ne correspond pas à l'exercice en cours !", card.edDate},
            {[&] { card.edDate->setText(dayText(6, 1)); }, "Le montant doit être <> 0 !", card.edMontant},
            {[&] {
                 card.edMontant->setText(QStringLiteral("10"));
                 card.chkChq->click();
             },
             "Le N° de chèque est manquant !", card.edChq},
            {[&] { card.edChq->setText(QStringLiteral("556677")); }, "La banque est manquante !", card.edBnq},
        };
        expectRefusals(&card, card.btnPost, [&] { return card.EditMode(); }, refusals);
        EXPECT_EQ(payments(2).size(), 1) << "nothing stored";
        QTest::keyClicks(card.edBnq, QStringLiteral("cpa"));
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
    });
    EXPECT_EQ(payments(2).last(), QStringLiteral("%1|-1|%2|CHQ N°|10|1|556677|CPA").arg(list->CurrentId()).arg(dayText(6, 1)));
}

TEST_F(CustomerPaymentsTest, ChequeBoxReplacesTheLabelAndCashSavingEmptiesTheChequeDetails)
{
    standardRows();
    auto list = listOf(1);
    goTo(*list, 12);
    withCard(*list, [&](TfrmVCR &card) {
        grabWhenAsked(&card, QStringLiteral("customer_payment_cheque"));
        EXPECT_TRUE(card.chkChq->isChecked());
        EXPECT_EQ(card.edChq->text(), QStringLiteral("123456"));
        // Browsing: the cheque boxes are locked grey.
        EXPECT_EQ(card.edChq->palette().color(QPalette::Base), TPaymentCard::LockedChequeColor);
        card.btnModif->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("E"));
        EXPECT_EQ(card.edChq->palette().color(QPalette::Base), EditColor);
        card.edLibelle->setText(QStringLiteral("TYPED"));
        // A click on the caption keeps the box as it is and puts back its label.
        QTest::mouseClick(card.lChq, Qt::LeftButton);
        EXPECT_TRUE(card.chkChq->isChecked());
        EXPECT_EQ(card.edLibelle->text(), QStringLiteral("CHQ N° "));
        card.chkChq->click();
        EXPECT_EQ(card.edLibelle->text(), QStringLiteral("VERS. ESPECE"));
        EXPECT_EQ(card.edBnq->palette().color(QPalette::Base), TPaymentCard::LockedChequeColor);
        EXPECT_EQ(card.edChq->text(), QStringLiteral("123456")) << "emptied only when saved";
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        EXPECT_TRUE(card.edChq->text().isEmpty());
        EXPECT_EQ(card.IdVcr, 12);
    });
    EXPECT_EQ(payments(1).at(1), QStringLiteral("12|-1|%1|VERS. ESPECE|250.5|0||").arg(dayText(5, 20)));
    // A payment of last year's exercise being modified is refused too.
    goTo(*list, 11);
    withCard(*list, [&](TfrmVCR &card) {
        card.btnModif->click();
        card.edDate->setText(QStringLiteral("01/01/") + QString::number(ExerciseYear + 1));
        Modal::answer(pressButton("OK"));
        card.btnPost->click();
        EXPECT_EQ(shownMessages().last(), QStringLiteral("La date du versement ne correspond pas à l'exercice en cours !"));
        // Esc drops the entry and shows the stored row again.
        QTest::keyClick(card.edDate, Qt::Key_Escape);
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        EXPECT_EQ(card.edDate->text(), dayText(3, 10));
        EXPECT_TRUE(card.isVisible());
    });
}

TEST_F(CustomerPaymentsTest, InvoicePaymentsAreNeverChangedManualOnesAreDeletedOnYes)
{
    standardRows();
    auto list = listOf(1);
    const QStringList before = payments(1);
    // The list refuses to delete the invoice's payment (current: the newest).
    ASSERT_EQ(list->CurrentId(), 13);
    Modal::answer(pressButton("OK"));
    list->btnDelete->click();
    EXPECT_EQ(shownMessages(), QStringList{GeneratedDelete});
    withCard(*list, [&](TfrmVCR &card) {
        Modal::clearHistory();
        // Modify and delete are offered but refused for the invoice's payment.
        EXPECT_TRUE(card.btnModif->isEnabled());
        Modal::answer(pressButton("OK"));
        card.btnModif->click();
        Modal::answer(pressButton("OK"));
        card.btnDelete->click();
        EXPECT_EQ(shownMessages(), (QStringList{QStringLiteral("Ce versement est généré automatiquement ! \rModification "
                                                               "impossible."),
                                                GeneratedDelete}));
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        // Prior and next follow the server's order, the invoice's payment included, and
        // stop at the ends.
        QList<qint64> seen;
        card.btnPrior->click();
        card.btnPrior->click();
        card.btnPrior->click();
        card.btnPrior->click();
        seen << card.IdVcr;
        for (int i = 0; i < 4; ++i) {
            card.btnNext->click();
            seen << card.IdVcr;
        }
        EXPECT_EQ(seen, (QList<qint64>{11, 12, 13, 14, 14}));
        // A manual one: No keeps it, Yes deletes it.
        card.btnPrior->click();
        card.btnPrior->click();
        ASSERT_EQ(card.IdVcr, 12);
        Modal::clearHistory();
        Modal::answer(pressButton("&Non"));
        card.btnDelete->click();
        EXPECT_EQ(Modal::history().first().text, DeleteQuestionText);
        EXPECT_EQ(payments(1), before);
        Modal::answer(pressButton("&Oui"));
        card.btnDelete->click();
        EXPECT_NE(card.IdVcr, 12);
    });
    EXPECT_EQ(payments(1).size(), 3);
    // What the payment window deleted leaves the count and total as the list last read them
    // (4000.00 + 250.50 + 1500.00); the list deletes a manual one on Yes and counts again:
    // 4000.00.
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("5 750.50"));
    EXPECT_EQ(list->StatusBar->panelText(3), QStringLiteral("3 Versements"));
    goTo(*list, 11);
    Modal::answer(pressButton("&Oui"));
    list->btnDelete->click();
    EXPECT_EQ(shown(*list), QStringList{dayText(7, 1) + "|FACTURE 000040|4 000.00"});
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("4 000.00"));
    EXPECT_EQ(list->StatusBar->panelText(3), QStringLiteral("1 Versements"));
}

// A payment changed in its window after another station deleted it: the change is refused
// in French, not stored anywhere, and the window goes back to what is stored.
TEST_F(CustomerPaymentsTest, AChangeOfAPaymentAnotherStationDeletedIsRefusedAndNotStored)
{
    standardRows();
    OtherStation other;
    auto list = listOf(1);
    goTo(*list, 12);
    withCard(*list, [&](TfrmVCR &card) {
        card.btnModif->click();
        card.edLibelle->setText(QStringLiteral("CHANGE"));
        run(other.db(), QStringLiteral("DELETE FROM FVCR WHERE ID_VCR=12"));
        other.db().commit();
        Modal::clearHistory();
        Modal::answer(pressButton("OK"));
        card.btnPost->click();
        EXPECT_EQ(shownMessages(), QStringList{"Cet enregistrement a été modifié ou supprimé sur un autre poste.\r"
                                               "Les informations n'ont pas été enregistrées ! La fenêtre montre ce qui est enregistré."});
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        EXPECT_NE(card.edLibelle->text(), QStringLiteral("CHANGE"));
    });
    EXPECT_EQ(rows("SELECT ID_VCR FROM FVCR WHERE ID_VCR=12 OR LIBELLE='CHANGE'"), QStringList());
}

TEST_F(CustomerPaymentsTest, WithoutTheOptionPaymentsCannotBeChanged)
{
    standardRows();
    CanDeletePayments = false;
    auto list = listOf(1);
    goTo(*list, 11);
    // The list refuses the delete as the payment window does.
    Modal::answer(pressButton("OK"));
    list->btnDelete->click();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Le Versement ne peut pas être supprimé !")});
    EXPECT_EQ(payments(1).size(), 4);
    Modal::clearHistory();
    withCard(*list, [&](TfrmVCR &card) {
        EXPECT_TRUE(card.btnAdd->isEnabled());
        EXPECT_FALSE(card.btnModif->isEnabled());
        EXPECT_FALSE(card.btnDelete->isEnabled());
        EXPECT_FALSE(card.mnEdit->isEnabled());
        Modal::answer(pressButton("OK"));
        RunCommand([&] { card.btnEditClick(); });
        Modal::answer(pressButton("OK"));
        RunCommand([&] { card.btnDeleteClick(); });
        EXPECT_EQ(shownMessages(), (QStringList{QStringLiteral("Le Versement ne peut pas être modifié !"),
                                                QStringLiteral("Le Versement ne peut pas être supprimé !")}));
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
    });
}

TEST_F(CustomerPaymentsTest, WithoutTheWriteRightEveryWriteIsRefused)
{
    standardRows();
    denyWrite("MNLISTVCR");
    auto list = listOf(1);
    goTo(*list, 11);
    // The list offers the delete and refuses it.
    EXPECT_TRUE(list->btnDelete->isEnabled());
    Modal::answer(pressButton("OK"));
    list->btnDelete->click();
    withCard(*list, [&](TfrmVCR &card) {
        for (QPushButton *b : {card.btnAdd, card.btnModif, card.btnDelete}) {
            Modal::answer(pressButton("OK"));
            b->click();
            EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        }
    });
    EXPECT_EQ(shownMessages(), QStringList(4, Denied));
    EXPECT_EQ(payments(1).size(), 4);
}

TEST_F(CustomerPaymentsTest, ClosingDuringAnEntryAsksAndARefusedCommitStoresNothing)
{
    standardRows();
    auto list = listOf(2);
    const QString question = QStringLiteral("Les informations modifiées n'ont pas été enregistrées !\rVoulez-vous les "
                                            "enregistrer maintenant ?");
    QString modeWhenClosed;
    withCard(*list, [&](TfrmVCR &card) {
        // Cancel keeps the entry; Yes saves and keeps the window open.
        card.btnAdd->click();
        card.edDate->setText(dayText(2, 2));
        card.edMontant->setText(QStringLiteral("5"));
        Modal::answer(pressButton("Annuler"));
        card.close();
        EXPECT_TRUE(card.isVisible());
        EXPECT_EQ(card.EditMode(), QStringLiteral("I"));
        Modal::answer(pressButton("&Oui"));
        card.close();
        EXPECT_TRUE(card.isVisible());
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        EXPECT_EQ(payments(2).size(), 2);
        // A database that refuses the amount: told, nothing stored, the entry kept.
        {
            RefusedAmounts refused("FVCR");
            card.btnAdd->click();
            card.edDate->setText(dayText(2, 3));
            card.edMontant->setText(QStringLiteral("2000000"));
            Modal::answer(pressButton("OK"));
            card.btnPost->click();
            EXPECT_TRUE(shownMessages().last().contains(QStringLiteral("Les informations n'ont pas été enregistrées !")));
            EXPECT_EQ(card.EditMode(), QStringLiteral("I"));
        }
        EXPECT_EQ(payments(2).size(), 2);
        // No closes without saving.
        Modal::answer(pressButton("&Non"));
        card.close();
        EXPECT_FALSE(card.isVisible());
        modeWhenClosed = card.EditMode();
    });
    EXPECT_EQ(Modal::history().at(Modal::history().size() - 3).text, question);
    EXPECT_EQ(payments(2).size(), 2);
    EXPECT_EQ(modeWhenClosed, QStringLiteral("B"));
}

TEST_F(CustomerPaymentsTest, CustomerWithoutPaymentsOffersOnlyNew)
{
    partner('C', 5, "GAMMA");
    auto list = listOf(5);
    EXPECT_TRUE(shown(*list).isEmpty());
    EXPECT_TRUE(list->btnModif->isEnabled());
    withCard(*list, [&](TfrmVCR &card) {
        EXPECT_EQ(card.IdVcr, -1);
        EXPECT_TRUE(card.edDate->text().isEmpty());
        EXPECT_TRUE(card.edLibelle->text().isEmpty());
        EXPECT_TRUE(card.edMontant->AsCurrency().isZero());
        EXPECT_TRUE(card.btnAdd->isEnabled());
        EXPECT_FALSE(card.btnModif->isEnabled());
        EXPECT_FALSE(card.btnDelete->isEnabled());
        // The calendar writes the chosen day into the date box.
        card.btnAdd->click();
        Modal::answer(pressKey(Qt::Key_Escape));
        card.btnDate->click();
        EXPECT_EQ(card.edDate->text(), DateToStr(Today())) << "cancelled: unchanged";
        card.btnCancel->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
    });
}

// The payment window's commands answer its buttons and menu: Ins, F2, Ctrl+Del, Ctrl+S and
// Ctrl+Z run nothing; its status bar holds the login and the year, no state.
TEST_F(CustomerPaymentsTest, ThePaymentWindowTakesNoCommandKeysAndNamesNoState)
{
    standardRows();
    auto list = listOf(1);
    list->Rows().locate(QStringLiteral("ID_VCR"), 11);
    list->Model->syncViewToCursor();
    const QStringList before = payments(1);
    withCard(*list, [&](TfrmVCR &card) {
        ASSERT_EQ(card.IdVcr, 11);
        card.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&card));
        EXPECT_EQ(card.StatusBar->panelCount(), 2);
        for (QAction *a : {card.mnAdd, card.mnEdit, card.mnDelete, card.mnPost, card.mnCancel})
            EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
        for (const QKeyCombination key : {QKeyCombination(Qt::Key_Insert), QKeyCombination(Qt::Key_F2),
                                          QKeyCombination(Qt::ControlModifier, Qt::Key_Delete)}) {
            QTest::keyClick(&card, key.key(), key.keyboardModifiers());
            EXPECT_EQ(card.EditMode(), QStringLiteral("B")) << QKeySequence(key).toString().toStdString();
        }
        card.btnModif->click();
        ASSERT_EQ(card.EditMode(), QStringLiteral("E"));
        card.edMontant->setText(QStringLiteral("1600"));
        for (const QKeyCombination key : {QKeyCombination(Qt::ControlModifier, Qt::Key_S),
                                          QKeyCombination(Qt::ControlModifier, Qt::Key_Z)}) {
            QTest::keyClick(&card, key.key(), key.keyboardModifiers());
            EXPECT_EQ(card.EditMode(), QStringLiteral("E")) << QKeySequence(key).toString().toStdString();
        }
        card.btnCancel->click();
    });
    EXPECT_EQ(payments(1), before);
    EXPECT_TRUE(shownMessages().isEmpty());
}

// "Situation Client" sets nothing on the statement: it opens on the customer and the period
// its last closing remembered, whatever customer the list shows.
TEST_F(CustomerPaymentsTest, TheStatementOpensOnTheRememberedCustomerAndPeriod)
{
    standardRows();
    {
        IniFile ini(IniFileName);
        ini.writeString("SITCLIENT", "DEB", dayText(3, 1));
        ini.writeString("SITCLIENT", "FIN", dayText(3, 31));
        ini.writeString("SITCLIENT", "CODECLIENT", "2");
        ini.writeString("SITCLIENT", "CLIENT", "BETA");
    }
    auto list = listOf(1);
    ASSERT_TRUE(list->mnSitClt->isEnabled());
    int shownId = 0;
    QString code, name, from, to;
    bool paymentsOn = false;
    Modal::answer(onWindow<TfrmSitClient>([&](TfrmSitClient &w) {
        shownId = w.IdClient;
        code = w.edCd_client->text();
        name = w.lClient->text();
        from = w.DateDeb->text();
        to = w.DateFin->text();
        paymentsOn = w.btnVerse->isEnabled();
    }));
    list->mnSitClt->trigger();
    EXPECT_EQ(shownId, 2);
    EXPECT_EQ(code, QStringLiteral("2"));
    EXPECT_EQ(name, QStringLiteral("BETA"));
    EXPECT_EQ(from, dayText(3, 1));
    EXPECT_EQ(to, dayText(3, 31));
    EXPECT_TRUE(paymentsOn);
}
