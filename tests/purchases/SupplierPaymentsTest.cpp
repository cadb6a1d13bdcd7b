// Supplier payments: what sets them apart from the customer side: the list and window on
// FVFR, payments of purchase invoices marked by "H" and the number, no cheque number or
// bank, the option that governs modify and delete in both windows, the supplier's balance
// and turnover.
#include "sales/PaymentFixture.h"
#include "kernel/Clock.h"

#include "controls/NimraNumEdit.h"
#include "forms/BaseForm.h"
#include "ui/Colors.h"
#include "ui/Command.h"
#include "kernel/Format.h"
#include "forms/StatusPanels.h"
#include "forms/WindowRegistry.h"
#include "masterdata/frmListFour.h"
#include "purchases/frmListVFR.h"
#include "purchases/frmSitFour.h"
#include "purchases/frmVFR.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace test;

namespace {

const QString GeneratedDelete = QStringLiteral("Ce versement est généré automatiquement ! \rSuppression impossible.");
const QString GeneratedEdit = QStringLiteral("Ce versement est généré automatiquement ! \rModification impossible.");

class SupplierPaymentsTest : public PaymentFixture {
protected:
    void standardRows()
    {
        partner('F', 1, "NAFTAL", "5000.00");
        partner('F', 2, "SONELGAZ");
        supplierPayment(11, 1, day(2, 1), "2000.00");
        supplierPayment(12, 1, day(6, 30), "8000.00", "H000020", "FACTURE 000020");
        supplierPayment(13, 1, day(4, 15), "300.00", "", "CHQ N° 9", true);
        supplierPayment(21, 2, day(4, 4), "77.00");
    }
    std::unique_ptr<TfrmListVFR> listOf(qint64 id)
    {
        auto list = showList<TfrmListVFR>();
        Modal::answer(onWindow<TfrmListFour>([id](TfrmListFour &picker) {
            EXPECT_TRUE(picker.PickMode);
            goTo(picker, id);
            picker.btnOk->click();
        }));
        list->btnFind->click();
        return list;
    }
    static void withCard(TfrmListVFR &list, std::function<void(TfrmVFR &)> script)
    {
        withCardOf<TfrmVFR>(list, script);
    }
    static QStringList payments(int supplier)
    {
        return rows(QStringLiteral("SELECT ID_VFR, TRIM(ID), DATE_VFR, LIBELLE, MONTANT, CHQ FROM FVFR WHERE ID_FOUR=%1 "
                                   "ORDER BY ID_VFR")
                        .arg(supplier)
                        .toUtf8()
                        .constData());
    }
};

} // namespace

TEST_F(SupplierPaymentsTest, ListFromTheMenuIsEmptyUntilASupplierIsPicked)
{
    standardRows();
    ASSERT_TRUE(WindowRegistry::IsRegistered(QStringLiteral("mnListVFR")));
    auto list = showList<TfrmListVFR>();
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Versements au fournisseur"));
    EXPECT_TRUE(shown(*list).isEmpty());
    EXPECT_FALSE(list->btnModif->isEnabled());
    EXPECT_FALSE(list->mnSolde->isEnabled());
    EXPECT_EQ(list->btnFind->toolTip(), QStringLiteral("Sélectionner un fournisseur"));
    EXPECT_EQ(list->mnSitClt->text(), QStringLiteral("Situation Fournisseur"));
    EXPECT_EQ(list->mnSolde->text(), QStringLiteral("Solde Fournisseur"));
    EXPECT_EQ(list->mnCA->text(), QStringLiteral("Chiffre d'affaire Fournisseur"));
    EXPECT_EQ(list->mnPrintListVrs->text(), QStringLiteral("Imprimer le Listing des versements"));

    Modal::answer(onWindow<TfrmListFour>([](TfrmListFour &picker) {
        goTo(picker, 1);
        picker.btnOk->click();
    }));
    list->btnFind->click();
    grabWhenAsked(list.get(), QStringLiteral("supplier_payments_list"));
    EXPECT_EQ(list->lNom->text(), QStringLiteral("NAFTAL"));
    EXPECT_EQ(shown(*list), (QStringList{dayText(6, 30) + "|FACTURE 000020|8 000.00", dayText(4, 15) + "|CHQ N° 9|300.00",
                                         dayText(2, 1) + "|VERS. ESPECE|2 000.00"}));
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("10 300.00"));
    EXPECT_EQ(list->StatusBar->panelText(3), QStringLiteral("3 Versements"));
    EXPECT_EQ(list->Delegate->LookOf(0, 0).text, QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(list->Delegate->LookOf(1, 0).background, TColorToQColor(0xE2FEF5));
    EXPECT_FALSE(list->Delegate->LookOf(2, 0).text.isValid());
    // The statement opens on the supplier, with its own payments command off; the listing
    // follows the supplier.
    ASSERT_TRUE(list->mnSitClt->isEnabled());
    int statementOf = -1;
    bool paymentsOff = false;
    QString statementName;
    Modal::answer(onWindow<TfrmSitFour>([&](TfrmSitFour &w) {
        statementOf = w.IdFour;
        statementName = w.lFour->text();
        paymentsOff = !w.btnVerse->isEnabled();
    }));
    list->mnSitClt->trigger();
    EXPECT_EQ(statementOf, list->IdFour);
    EXPECT_EQ(statementName, QStringLiteral("NAFTAL"));
    EXPECT_TRUE(paymentsOff);
    EXPECT_TRUE(list->btnPrint->isEnabled());
    EXPECT_TRUE(list->mnPrintListVrs->isEnabled());
    // Ctrl+F is no key of the list.
    QTest::keyClick(list->grdVrs, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(list->isVisible());
}

TEST_F(SupplierPaymentsTest, BalanceAndTurnoverAtToday)
{
    partner('F', 1, "NAFTAL", "5000.00");
    const QDate today = Today();
    // Purchases: 10000 + 1900 tax - 100 discount = 11800 today; 300 tomorrow does not count.
    invoice('F', 1, 1, today, QTime(7, 0), "10000.00", "1900.00", "0", "100.00");
    invoice('F', 2, 1, today.addDays(1), QTime(7, 0), "300.00");
    supplierPayment(1, 1, today, "8000.00", "H000001", "FACTURE 000001", false, QTime(9, 0));
    supplierPayment(2, 1, today.addDays(-3), "1000.00");
    auto list = listOf(1);
    const QString at = QStringLiteral(", au ") + DateToStr(today) + QStringLiteral(", est de : \r");
    // 5000 + 11800 - 8000 - 1000
    Modal::answer(pressButton("OK"));
    list->mnSolde->trigger();
    Modal::answer(pressButton("OK"));
    list->mnCA->trigger();
    EXPECT_EQ(shownMessages(), (QStringList{QStringLiteral("Le solde de M. NAFTAL") + at + QStringLiteral("7 800.00"),
                                            QStringLiteral("Le Chiffre d'affaire de M. NAFTAL") + at + QStringLiteral("11 800.00")}));
}

TEST_F(SupplierPaymentsTest, NewChequePaymentHasNoChequeDetailsAndIsStoredAsManual)
{
    standardRows();
    auto list = listOf(2);
    withCard(*list, [&](TfrmVFR &card) {
        EXPECT_EQ(card.windowTitle(), QStringLiteral("Versements"));
        EXPECT_EQ(card.IdFour, 2);
        EXPECT_EQ(card.IdVfr, 21);
        EXPECT_EQ(card.lNom->text(), QStringLiteral("SONELGAZ"));
        EXPECT_EQ(card.edChq, nullptr);
        EXPECT_EQ(card.findChild<QLineEdit *>(QStringLiteral("edBnq")), nullptr);
        EXPECT_EQ(card.StatusBar->panelText(0), DbUser);
        // The label box holds what the table holds.
        EXPECT_EQ(card.edLibelle->maxLength(), 40);
        // The window's popup is its context menu, as on the customer side.
        EXPECT_EQ(AttachedPopupMenu(&card), card.PopMenu);
        card.btnAdd->click();
        grabWhenAsked(&card, QStringLiteral("supplier_payment_new"));
        EXPECT_EQ(card.edLibelle->text(), QStringLiteral("VERS. ESPECE"));
        EXPECT_EQ(card.focusWidget(), card.edMontant);
        // Out of the exercise year, then no amount: refused in this order.
        const QList<Refusal> refusals{
            {[] {}, "La date du versement ne correspond pas à l'exercice en cours !", card.edDate},
            {[&] { card.edDate->setText(dayText(11, 30)); }, "Le montant doit être <> 0 !", card.edMontant},
        };
        expectRefusals(&card, card.btnPost, [&] { return card.EditMode(); }, refusals);
        card.edMontant->setText(QStringLiteral("1500"));
        card.chkChq->click();
        EXPECT_EQ(card.edLibelle->text(), QStringLiteral("CHQ N° "));
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        EXPECT_GT(card.IdVfr, 1000);
    });
    EXPECT_EQ(payments(2).last(), QStringLiteral("%1||%2|CHQ N°|1500|1").arg(list->CurrentId()).arg(dayText(11, 30)));
    EXPECT_EQ(rows("SELECT USERID, DATEM, TIME_VFR IS NOT NULL FROM FVFR WHERE ID_VFR > 1000"),
              QStringList{CurrentUserName + "|" + DateToStr(Today()) + "|True"});
    // Counted only at the next "Afficher les versements": 77 + 1500.
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("77.00"));
    EXPECT_EQ(list->StatusBar->panelText(3), QStringLiteral("1 Versements"));
    list->btnPost->click();
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("1 577.00"));
    EXPECT_EQ(list->StatusBar->panelText(3), QStringLiteral("2 Versements"));
}

TEST_F(SupplierPaymentsTest, InvoicePaymentsAreRefusedManualOnesModifiedAndDeleted)
{
    standardRows();
    auto list = listOf(1);
    ASSERT_EQ(list->CurrentId(), 12);
    Modal::answer(pressButton("OK"));
    list->btnDelete->click();
    EXPECT_EQ(shownMessages(), QStringList{GeneratedDelete});
    withCard(*list, [&](TfrmVFR &card) {
        Modal::clearHistory();
        Modal::answer(pressButton("OK"));
        card.btnModif->click();
        Modal::answer(pressButton("OK"));
        card.btnDelete->click();
        EXPECT_EQ(shownMessages(), (QStringList{GeneratedEdit, GeneratedDelete}));
        // The manual cheque payment: modified back to cash.
        card.btnNext->click();
        ASSERT_EQ(card.IdVfr, 13);
        EXPECT_TRUE(card.chkChq->isChecked());
        card.btnModif->click();
        card.chkChq->click();
        EXPECT_EQ(card.edLibelle->text(), QStringLiteral("VERS. ESPECE"));
        card.edMontant->setText(QStringLiteral("350"));
        card.btnPost->click();
        EXPECT_EQ(card.IdVfr, 13);
        // And deleted on Yes.
        card.btnPrior->click();
        card.btnPrior->click();
        ASSERT_EQ(card.IdVfr, 11);
        Modal::answer(pressButton("&Oui"));
        card.btnDelete->click();
    });
    EXPECT_EQ(payments(1), (QStringList{QStringLiteral("12|H000020|%1|FACTURE 000020|8000|0").arg(dayText(6, 30)),
                                        QStringLiteral("13||%1|VERS. ESPECE|350|0").arg(dayText(4, 15))}));
    // What the payment window changed is counted at the next "Afficher les versements".
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("10 300.00"));
    list->btnPost->click();
    EXPECT_EQ(list->lTotal->text(), QStringLiteral("8 350.00"));
}

TEST_F(SupplierPaymentsTest, WithoutTheOptionModifyAndDeleteAreRefusedInBothWindows)
{
    standardRows();
    CanEditSupplierPayments = false;
    auto list = listOf(1);
    goTo(*list, 11);
    Modal::answer(pressButton("OK"));
    list->btnDelete->click();
    withCard(*list, [&](TfrmVFR &card) {
        // The buttons do not follow the option here; the commands refuse.
        EXPECT_TRUE(card.btnModif->isEnabled());
        EXPECT_TRUE(card.btnDelete->isEnabled());
        Modal::answer(pressButton("OK"));
        card.btnModif->click();
        Modal::answer(pressButton("OK"));
        card.btnDelete->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
    });
    EXPECT_EQ(shownMessages(), (QStringList{QStringLiteral("Le Versement ne peut pas être supprimé !"),
                                            QStringLiteral("Le Versement ne peut pas être modifié !"),
                                            QStringLiteral("Le Versement ne peut pas être supprimé !")}));
    EXPECT_EQ(payments(1).size(), 3);
}

TEST_F(SupplierPaymentsTest, WithoutTheWriteRightTheListAndTheWindowRefuse)
{
    standardRows();
    denyWrite("MNLISTVFR");
    auto list = listOf(1);
    goTo(*list, 11);
    Modal::answer(pressButton("OK"));
    list->btnDelete->click();
    withCard(*list, [&](TfrmVFR &card) {
        Modal::answer(pressButton("OK"));
        card.btnAdd->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
    });
    EXPECT_EQ(shownMessages(), QStringList(2, QStringLiteral("Alerte de sécurité : Ecriture non autorisée !")));
    EXPECT_EQ(payments(1).size(), 3);
}
