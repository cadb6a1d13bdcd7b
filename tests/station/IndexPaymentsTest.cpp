// The index window's payments page on a real database: each row entered with Enter written
// and committed at once, numbered per group over all days; cheques, deferred accounts and
// vouchers with their detail rows; the checks of a grid's save and of "Valider"; the
// voucher amounts; loading a group's payments; the money grid and the line below it.
#include "IndexFixture.h"
#include "support/LastResort.h"
#include "support/OtherStation.h"
#include "support/ShortWaits.h"
#include "support/TestDatabase.h"
#include "support/TestSupport.h"

#include "ui/Colors.h"
#include "kernel/Format.h"
#include "patterns/ListWindow.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

using namespace test;

namespace {

class IndexPayments : public IndexFixture {
protected:
    void SetUp() override
    {
        IndexFixture::SetUp();
        // Vouchers: 20 litres of fuel 2 (41.97 before tax), a fixed 1 000.00, 10 litres of no fuel.
        exec("INSERT INTO T_TAC (ID_TAC, NO_ORD, LIBELLE, ID_CARB, NB_LITRE, VALEUR) VALUES (1, 1, 'BON 20 L SUPER', 2, 20, 0)");
        exec("INSERT INTO T_TAC (ID_TAC, NO_ORD, LIBELLE, ID_CARB, NB_LITRE, VALEUR) VALUES (2, 2, 'BON 1000 DA', 0, 0, 1000)");
        exec("INSERT INTO T_TAC (ID_TAC, NO_ORD, LIBELLE, ID_CARB, NB_LITRE, VALEUR) VALUES (3, 3, 'BON SANS CARB', 0, 10, 0)");
        exec("INSERT INTO T_TERME (ID_TERME, LIBELLE) VALUES (1, 'SONATRACH')");
        exec("INSERT INTO T_TERME (ID_TERME, LIBELLE) VALUES (2, 'NAFTAL')");
    }
    // The window on its payments page, in edit, for the group in row `groupRow` of its list
    // (0: ALI - BOB, 1: CHAFIK, 2: DRISS).
    std::unique_ptr<TfrmIndex> editPayments(int groupRow = 0)
    {
        auto w = showIndex();
        w->myPgCtrl->setCurrentIndex(1);
        w->pgVcrP->grdVCR_P->selectRow(groupRow);
        w->pgVcrP->btnModif_VCR->click();
        QApplication::processEvents();
        return w;
    }
    static QStringList payments()
    {
        return rows("SELECT NUM_VCR, TYPE_VCR, MONTANT, ID_GRP_POMPISTE FROM VCR_P WHERE ID_VCR < 900000 ORDER BY ID_VCR");
    }
    static QStringList details()
    {
        return rows("SELECT I.ID_TAC, I.NBRE, I.ID_TERME, I.NO_CHQ, I.BNQ FROM F_VCR_P_INFOS I JOIN VCR_P V ON "
                    "V.ID_VCR=I.ID_VCR ORDER BY I.ID_VCR");
    }
};

TEST_F(IndexPayments, CashRowsAreWrittenOneByOneNumberedPerGroupOverAllDays)
{
    payment(1, 1, today.addDays(-10), "500");
    exec("UPDATE VCR_P SET NUM_VCR=7");
    auto w = editPayments();
    ASSERT_EQ(w->CurrentGroup(), 1);
    ASSERT_EQ(w->pgVcrP->PaymentEditMode, QStringLiteral("E"));
    EXPECT_TRUE(w->pgVcrP->pnlSaisieEsp->isVisible());
    EXPECT_EQ(w->focusWidget(), w->pgVcrP->edMtEsp);

    typeText(w->pgVcrP->edMtEsp, QStringLiteral("1500"));
    enter(w->pgVcrP->edMtEsp);
    // Committed at once, the group's next number after its 7 of ten days ago.
    dm->Rollback();
    EXPECT_EQ(payments(), (QStringList{"8|0|1500|1"}));
    EXPECT_EQ(gridColumn(w->pgVcrP->grdVCR_Esp, 0, 2), (QStringList{"1 500.00", ""}));
    EXPECT_EQ(w->pgVcrP->grdVCR_Esp->currentRow(), 1);
    EXPECT_TRUE(w->pgVcrP->pnlSaisieEsp->isVisible());
    EXPECT_EQ(w->pgVcrP->lTotEsp->text(), QStringLiteral("1 500.00"));
    EXPECT_EQ(w->pgVcrP->lTot_VCR_P->text(), QStringLiteral("1 500.00"));
    EXPECT_EQ(w->lTot_Vcr_J->text(), QStringLiteral("1 500.00"));

    // An amount of 0 on an empty row saves nothing (a minus sign is refused: see below).
    typeText(w->pgVcrP->edMtEsp, QStringLiteral("250.5"));
    enter(w->pgVcrP->edMtEsp);
    typeText(w->pgVcrP->edMtEsp, QStringLiteral("0"));
    enter(w->pgVcrP->edMtEsp);
    EXPECT_EQ(payments(), (QStringList{"8|0|1500|1", "9|0|250.5|1"}));
    EXPECT_EQ(w->pgVcrP->lTotEsp->text(), QStringLiteral("1 750.50"));

    // Back on the first row, 0 deletes the stored payment.
    w->pgVcrP->grdVCR_Esp->setCurrentCell(0, 0);
    EXPECT_EQ(w->pgVcrP->edMtEsp->AsCurrency(), Amount(1500));
    typeText(w->pgVcrP->edMtEsp, QStringLiteral("0"));
    enter(w->pgVcrP->edMtEsp);
    EXPECT_EQ(payments(), (QStringList{"9|0|250.5|1"}));
    shot(w.get(), "index_payments_edit.png");

    // Another group starts its own numbering; card payments go to their own grid.
    w->pgVcrP->btnPost_VCR->click();
    EXPECT_EQ(w->pgVcrP->PaymentEditMode, QStringLiteral("B"));
    w->pgVcrP->grdVCR_P->selectRow(1);
    w->pgVcrP->btnModif_VCR->click();
    QApplication::processEvents();
    w->pgVcrP->grdVCR_TPE->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(w->focusWidget(), w->pgVcrP->edMtTPE);
    typeText(w->pgVcrP->edMtTPE, QStringLiteral("99"));
    enter(w->pgVcrP->edMtTPE);
    EXPECT_EQ(payments(), (QStringList{"9|0|250.5|1", "1|4|99|2"}));
    EXPECT_EQ(w->pgVcrP->lTotTPE->text(), QStringLiteral("99.00"));
}

TEST_F(IndexPayments, ChequesNeedANumberAndABankAndARefusedRowKeepsWhatWasTyped)
{
    auto w = editPayments();
    w->pgVcrP->pgMoneyChq->setCurrentWidget(w->pgVcrP->pgChq);
    w->pgVcrP->grdVCR_Chq->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(w->focusWidget(), w->pgVcrP->edMtChq);
    typeText(w->pgVcrP->edMtChq, QStringLiteral("12000"));
    enter(w->pgVcrP->edMtChq);
    EXPECT_EQ(w->focusWidget(), w->pgVcrP->edNoChq);
    enter(w->pgVcrP->edNoChq);
    EXPECT_EQ(w->focusWidget(), w->pgVcrP->edBnq);
    typeText(w->pgVcrP->edBnq, QStringLiteral("BNA"));
    Modal::answer(pressButton("OK"));
    enter(w->pgVcrP->edBnq);
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Le N° de chèque est manquant !")});
    // Nothing written; the row keeps what was typed and the number box waits for it.
    EXPECT_TRUE(payments().isEmpty());
    EXPECT_EQ(w->pgVcrP->grdVCR_Chq->item(0, 0)->text(), QStringLiteral("12 000.00"));
    EXPECT_EQ(w->pgVcrP->grdVCR_Chq->item(0, 3)->text(), QStringLiteral("BNA"));
    EXPECT_EQ(w->pgVcrP->grdVCR_Chq->currentRow(), 0);
    EXPECT_EQ(w->pgVcrP->PaymentEditMode, QStringLiteral("E"));
    EXPECT_TRUE(w->pgVcrP->pnlSaisieChq->isVisible());
    EXPECT_EQ(w->pgVcrP->edMtChq->AsCurrency(), Amount(12000));
    EXPECT_EQ(w->pgVcrP->edBnq->text(), QStringLiteral("BNA"));
    EXPECT_EQ(w->focusWidget(), w->pgVcrP->edNoChq);
    shot(w.get(), "index_payments_cheque_refused.png");
    // Each box of the editor lies over its own column.
    const struct {
        QWidget *box;
        int column;
    } boxes[] = {{w->pgVcrP->edMtChq, 0}, {w->pgVcrP->edNoChq, 2}, {w->pgVcrP->edBnq, 3}};
    for (const auto &b : boxes) {
        SCOPED_TRACE(b.column);
        QTableWidget *grid = w->pgVcrP->grdVCR_Chq;
        const int columnLeft = grid->viewport()->mapTo(grid, QPoint(grid->columnViewportPosition(b.column), 0)).x();
        EXPECT_NEAR(b.box->mapTo(grid, QPoint(0, 0)).x(), columnLeft, 2);
        EXPECT_NEAR(b.box->width(), grid->columnWidth(b.column), 2);
    }

    typeText(w->pgVcrP->edNoChq, QStringLiteral(" 0012345 "));
    enter(w->pgVcrP->edNoChq);
    enter(w->pgVcrP->edBnq);
    EXPECT_EQ(payments(), (QStringList{"1|3|12000|1"}));
    EXPECT_EQ(details(), (QStringList{"-1|0|-1|0012345|BNA"}));
    // The cheques' own total and count; the money labels keep the money count.
    EXPECT_EQ(w->pgVcrP->lTotChqVcr->text(), QStringLiteral("12 000.00"));
    EXPECT_EQ(w->pgVcrP->lNbreChqVcr->text(), QStringLiteral("1"));
    EXPECT_EQ(w->pgVcrP->lTotChq->text(), QStringLiteral("0.00"));
    // No money counted against the group's difference of 0.00 - 12 000.00, which counts
    // without its sign.
    EXPECT_EQ(w->pgVcrP->lNbreChq->text(), QStringLiteral("-12 000.00"));
}

TEST_F(IndexPayments, ADeferredPaymentNeedsItsAccount)
{
    auto w = editPayments();
    w->pgVcrP->grdVCR_Trm->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(w->focusWidget(), w->pgVcrP->cmbTrm);
    enter(w->pgVcrP->cmbTrm);
    EXPECT_EQ(w->focusWidget(), w->pgVcrP->edMtTrm);
    typeText(w->pgVcrP->edMtTrm, QStringLiteral("800"));
    Modal::answer(pressButton("OK"));
    enter(w->pgVcrP->edMtTrm);
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Le type de versement est manquant !")});
    EXPECT_TRUE(payments().isEmpty());
    // The row keeps what was typed.
    EXPECT_EQ(w->pgVcrP->grdVCR_Trm->item(0, 3)->text(), QStringLiteral("800.00"));

    // "Valider" tells the same fault its own way and stays in edit.
    Modal::answer(pressButton("OK"));
    w->pgVcrP->btnPost_VCR->click();
    EXPECT_EQ(shownMessages().value(1), QStringLiteral("Le Client est manquant !"));
    EXPECT_EQ(w->pgVcrP->PaymentEditMode, QStringLiteral("E"));

    w->pgVcrP->grdVCR_Trm->setFocus();
    w->pgVcrP->grdVCR_Trm->setCurrentCell(0, 2);
    QApplication::processEvents();
    w->pgVcrP->cmbTrm->setKeyValue(2);
    typeText(w->pgVcrP->edMtTrm, QStringLiteral("800"));
    enter(w->pgVcrP->edMtTrm);
    EXPECT_EQ(payments(), (QStringList{"1|2|800|1"}));
    EXPECT_EQ(details(), (QStringList{"-1|0|2||"}));
    EXPECT_EQ(w->pgVcrP->grdVCR_Trm->item(0, 2)->text(), QStringLiteral("NAFTAL"));
    EXPECT_EQ(w->pgVcrP->lNbreTrm->text(), QStringLiteral("1"));
}

TEST_F(IndexPayments, VoucherAmountsFromLitresOrValueAndDuplicateKindsRefused)
{
    auto w = editPayments();
    w->pgVcrP->grdVCR_Tac->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(w->focusWidget(), w->pgVcrP->cmbTac);
    // 3 vouchers of 20 litres at 41.97: 2 518.20.
    w->pgVcrP->cmbTac->setKeyValue(1);
    typeText(w->pgVcrP->edNbTac, QStringLiteral("3"));
    EXPECT_EQ(w->pgVcrP->edTotTac->AsCurrency(), Amount::fromText(u"2518.20"));
    enter(w->pgVcrP->edNbTac);
    // 3 vouchers worth 1 000.00 each.
    ASSERT_EQ(w->pgVcrP->grdVCR_Tac->currentRow(), 1);
    w->pgVcrP->cmbTac->setKeyValue(2);
    typeText(w->pgVcrP->edNbTac, QStringLiteral("3"));
    EXPECT_EQ(w->pgVcrP->edTotTac->AsCurrency(), Amount(3000));
    enter(w->pgVcrP->edNbTac);
    EXPECT_EQ(payments(), (QStringList{"1|1|2518.2|1", "2|1|3000|1"}));
    EXPECT_EQ(details(), (QStringList{"1|3|-1||", "2|3|-1||"}));
    EXPECT_EQ(w->pgVcrP->lNbreTac->text(), QStringLiteral("6"));
    EXPECT_EQ(w->pgVcrP->lTotTac->text(), QStringLiteral("5 518.20"));
    EXPECT_EQ(gridColumn(w->pgVcrP->grdVCR_Tac, 0, 2), (QStringList{"BON 20 L SUPER", "BON 1000 DA"}));

    // Choosing in the list a kind already in the grid is refused with its row.
    const int index = w->pgVcrP->cmbTac->findData(2);
    w->pgVcrP->cmbTac->setCurrentIndex(index);
    Modal::answer(pressButton("OK"));
    emit w->pgVcrP->cmbTac->activated(index);
    EXPECT_EQ(shownMessages().value(0), QStringLiteral("Le Tac est déjà dans la grille ! Position : 2"));
    EXPECT_EQ(w->pgVcrP->cmbTac->KeyValue(), -1);

    // A kind of litres without a fuel is told and priced 0, so a new row saves nothing.
    w->pgVcrP->cmbTac->setKeyValue(3);
    Modal::answer(pressButton("OK"));
    typeText(w->pgVcrP->edNbTac, QStringLiteral("2"));
    EXPECT_EQ(shownMessages().value(1), QStringLiteral("Aucun carburant n'est assigné à ce Tac !"));
    EXPECT_EQ(w->pgVcrP->edTotTac->AsCurrency(), Amount());
}

TEST_F(IndexPayments, LoadingAGroupShowsItsPaymentsDetailsAndTotalsAndCancelKeepsSavedRows)
{
    for (int i = 0; i < 21; ++i)
        payment(100 + i, 1, today, "10");   // one more than the cash grid shows
    payment(200, 1, today, "2518.20", 1);
    exec("INSERT INTO F_VCR_P_INFOS (ID_VCR, ID_TAC, NBRE, ID_TERME, NO_CHQ, BNQ) VALUES (900200, 1, 3, -1, '', '')");
    payment(201, 1, today, "700", 2);
    exec("INSERT INTO F_VCR_P_INFOS (ID_VCR, ID_TAC, NBRE, ID_TERME, NO_CHQ, BNQ) VALUES (900201, -1, 0, 9, '', '')");
    payment(202, 2, today, "50");
    auto w = showIndex();
    w->myPgCtrl->setCurrentIndex(1);
    EXPECT_EQ(w->pgVcrP->grdVCR_Esp->item(19, 0)->text(), QStringLiteral("10.00"));
    EXPECT_EQ(w->pgVcrP->lTotEsp->text(), QStringLiteral("210.00"));
    EXPECT_EQ(w->pgVcrP->grdVCR_Tac->item(0, 0)->text(), QStringLiteral("BON 20 L SUPER"));
    EXPECT_EQ(w->pgVcrP->grdVCR_Tac->item(0, 2)->text(), QStringLiteral("3"));
    EXPECT_EQ(w->pgVcrP->grdVCR_Tac->item(0, 3)->text(), QStringLiteral("2 518.20"));
    EXPECT_EQ(w->pgVcrP->lNbreTac->text(), QStringLiteral("3"));
    // A missing deferred account reads "????".
    EXPECT_EQ(w->pgVcrP->grdVCR_Trm->item(0, 2)->text(), QStringLiteral("????"));
    // 210 + 2 518.20 + 700 = 3 428.20 paid by the group, which sold nothing.
    EXPECT_EQ(w->pgVcrP->lTot_VCR_P->text(), QStringLiteral("3 428.20"));
    EXPECT_EQ(w->pgVcrP->lDiff_P->text(), QStringLiteral("-3 428.20"));
    // Groups with payments on the day are marked yellow; DRISS has none.
    EXPECT_EQ(w->pgVcrP->grdVCR_PDelegate->LookOf(0, 0).background, TColorToQColor(clYellow));
    EXPECT_EQ(w->pgVcrP->grdVCR_PDelegate->LookOf(0, 0).selectedText, TColorToQColor(clYellow));
    EXPECT_EQ(w->pgVcrP->grdVCR_PDelegate->LookOf(1, 0).background, TColorToQColor(clYellow));
    EXPECT_NE(w->pgVcrP->grdVCR_PDelegate->LookOf(2, 0).background, TColorToQColor(clYellow));

    // Annuler keeps what Enter saved and drops what was only typed.
    w->pgVcrP->grdVCR_P->selectRow(2);
    w->pgVcrP->btnModif_VCR->click();
    QApplication::processEvents();
    typeText(w->pgVcrP->edMtEsp, QStringLiteral("40"));
    enter(w->pgVcrP->edMtEsp);
    w->pgVcrP->grdVCR_Esp->item(1, 0)->setText(QStringLiteral("60.00"));
    QTest::keyClick(w->pgVcrP->edMtEsp, Qt::Key_Escape);
    EXPECT_EQ(w->pgVcrP->PaymentEditMode, QStringLiteral("B"));
    EXPECT_EQ(payments(), (QStringList{"1|0|40|3"}));
    EXPECT_EQ(gridColumn(w->pgVcrP->grdVCR_Esp, 0, 2), (QStringList{"40.00", ""}));

    // A day change shows that day's payments: yesterday has none.
    w->btnPrevDate->click();
    EXPECT_EQ(w->pgVcrP->grdVCR_Esp->item(0, 0)->text(), QString());
    EXPECT_EQ(w->pgVcrP->grdVCR_PDelegate->LookOf(0, 0).background, QColor());
}

TEST_F(IndexPayments, ValiderWritesEveryGridAndReturnsToBrowse)
{
    auto w = editPayments(1);
    // Cells filled as the panels leave them, then saved all at once.
    w->pgVcrP->grdVCR_Esp->item(0, 0)->setText(QStringLiteral("1 000.00"));
    w->pgVcrP->grdVCR_TPE->item(0, 0)->setText(QStringLiteral("200.00"));
    w->pgVcrP->grdVCR_Chq->item(0, 0)->setText(QStringLiteral("300.00"));
    w->pgVcrP->grdVCR_Chq->item(0, 2)->setText(QStringLiteral("77"));
    w->pgVcrP->grdVCR_Chq->item(0, 3)->setText(QStringLiteral("CPA"));
    w->pgVcrP->btnPost_VCR->click();
    EXPECT_EQ(w->pgVcrP->PaymentEditMode, QStringLiteral("B"));
    EXPECT_EQ(payments(), (QStringList{"1|0|1000|2", "2|3|300|2", "3|4|200|2"}));
    EXPECT_EQ(w->pgVcrP->lTot_VCR_P->text(), QStringLiteral("1 500.00"));
    EXPECT_FALSE(w->pgVcrP->pnlSaisieEsp->isVisible());
    EXPECT_FALSE(w->pgVcrP->grdVCR_Esp->isEnabled());
}

TEST_F(IndexPayments, AGridIsSavedWholeOrNotAtAllWithOneMessageAndShowsWhatIsStoredAfterARefusal)
{
    // The server refuses any payment numbered 3 or more, and any of 300.00.
    struct Constraint {
        Constraint() { exec("ALTER TABLE VCR_P ADD CONSTRAINT CHK_TEST_REFUSE CHECK (NUM_VCR < 3 AND MONTANT <> 300)"); }
        ~Constraint()
        {
            dm->Rollback();
            exec("ALTER TABLE VCR_P DROP CONSTRAINT CHK_TEST_REFUSE");
        }
    };
    for (int n = 1; n <= 4; ++n)
        payment(n, 1, today, QByteArray::number(n * 100).constData());
    const Constraint refusing;
    const auto refusedOnce = [] {
        ASSERT_EQ(shownMessages().size(), 1) << shownMessages().join(u'|').toStdString();
        EXPECT_TRUE(shownMessages().at(0).contains(QStringLiteral("Les informations n'ont pas été enregistrées !")));
    };

    // Enter on the first row saves the cash grid, whose third and fourth rows are refused.
    auto w = editPayments();
    ASSERT_EQ(w->focusWidget(), w->pgVcrP->edMtEsp);
    typeText(w->pgVcrP->edMtEsp, QStringLiteral("150"));
    Modal::answer(pressButton("OK"));
    enter(w->pgVcrP->edMtEsp);
    refusedOnce();
    EXPECT_EQ(rows("SELECT NUM_VCR, MONTANT FROM VCR_P ORDER BY NUM_VCR"), (QStringList{"1|100", "2|200", "3|300", "4|400"}));
    EXPECT_EQ(gridColumn(w->pgVcrP->grdVCR_Esp, 0, 5), (QStringList{"100.00", "200.00", "300.00", "400.00", ""}));
    EXPECT_EQ(w->pgVcrP->lTotEsp->text(), QStringLiteral("1 000.00"));
    EXPECT_EQ(w->pgVcrP->lTot_VCR_P->text(), QStringLiteral("1 000.00"));
    EXPECT_EQ(w->lTot_Vcr_J->text(), QStringLiteral("1 000.00"));
    // Still in edit, the panel over the row the user was on, with what is stored.
    EXPECT_EQ(w->pgVcrP->PaymentEditMode, QStringLiteral("E"));
    EXPECT_EQ(w->pgVcrP->grdVCR_Esp->currentRow(), 0);
    EXPECT_EQ(w->pgVcrP->edMtEsp->AsCurrency(), Amount(100));

    // "Valider" saves every grid as one: the cheque of 300.00 refused, the cash and card
    // payments typed beside it are not kept either.
    w->pgVcrP->btnCancel_VCR->click();
    w->pgVcrP->grdVCR_P->selectRow(1);
    w->pgVcrP->btnModif_VCR->click();
    QApplication::processEvents();
    w->pgVcrP->grdVCR_Esp->item(0, 0)->setText(QStringLiteral("1 000.00"));
    w->pgVcrP->grdVCR_TPE->item(0, 0)->setText(QStringLiteral("200.00"));
    w->pgVcrP->grdVCR_Chq->item(0, 0)->setText(QStringLiteral("300.00"));
    w->pgVcrP->grdVCR_Chq->item(0, 2)->setText(QStringLiteral("77"));
    w->pgVcrP->grdVCR_Chq->item(0, 3)->setText(QStringLiteral("CPA"));
    Modal::clearHistory();
    Modal::answer(pressButton("OK"));
    w->pgVcrP->btnPost_VCR->click();
    refusedOnce();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM VCR_P WHERE ID_GRP_POMPISTE=2"), QStringList{"0"});
    EXPECT_EQ(w->pgVcrP->PaymentEditMode, QStringLiteral("B"));
    EXPECT_EQ(w->pgVcrP->grdVCR_Esp->item(0, 0)->text(), QString());
    EXPECT_EQ(w->pgVcrP->grdVCR_TPE->item(0, 0)->text(), QString());
    EXPECT_EQ(w->pgVcrP->grdVCR_Chq->item(0, 0)->text(), QString());
    EXPECT_EQ(w->pgVcrP->lTot_VCR_P->text(), QStringLiteral("0.00"));
}

TEST_F(IndexPayments, AMinusSignOverAStoredPaymentIsRefusedAndTheStoredOneKept)
{
    payment(1, 1, today, "500");
    auto w = editPayments();
    ASSERT_EQ(w->focusWidget(), w->pgVcrP->edMtEsp);
    EXPECT_EQ(w->pgVcrP->edMtEsp->text(), QStringLiteral("500.00"));
    typeText(w->pgVcrP->edMtEsp, QStringLiteral("-100"));
    Modal::answer(pressButton("OK"));
    enter(w->pgVcrP->edMtEsp);
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Un versement ne peut pas être négatif !")});
    // Nothing written: the day's payments stay 500.00; the box keeps what was typed.
    EXPECT_EQ(rows("SELECT MONTANT FROM VCR_P"), QStringList{"500"});
    EXPECT_EQ(w->lTot_Vcr_J->text(), QStringLiteral("500.00"));
    EXPECT_EQ(w->pgVcrP->lTot_VCR_P->text(), QStringLiteral("500.00"));
    EXPECT_EQ(w->pgVcrP->PaymentEditMode, QStringLiteral("E"));
    EXPECT_EQ(w->focusWidget(), w->pgVcrP->edMtEsp);
    EXPECT_EQ(w->pgVcrP->edMtEsp->text(), QStringLiteral("-100.00"));
    w->pgVcrP->btnCancel_VCR->click();
    EXPECT_EQ(w->pgVcrP->grdVCR_Esp->item(0, 0)->text(), QStringLiteral("500.00"));
}

TEST_F(IndexPayments, ARowRefusedForAnotherStationsChangeLeavesThePageShowingWhatIsStoredOutOfEdit)
{
    payment(1, 1, today, "100");
    db().commit();
    auto w = editPayments();
    ASSERT_EQ(w->focusWidget(), w->pgVcrP->edMtEsp);
    // Another station changes the payment of 100.00 to 250.00 while the user types 150.
    OtherStation other;
    run(other.db(), QStringLiteral("UPDATE VCR_P SET MONTANT=250 WHERE ID_VCR=900001"));
    other.db().commit();
    typeText(w->pgVcrP->edMtEsp, QStringLiteral("150"));
    Modal::answer(pressButton("OK"));
    enter(w->pgVcrP->edMtEsp);
    ASSERT_EQ(shownMessages().size(), 1) << shownMessages().join(u'|').toStdString();
    EXPECT_TRUE(shownMessages().at(0).startsWith(QStringLiteral("Cet enregistrement a été modifié ou supprimé sur un autre poste.")));
    EXPECT_EQ(rows("SELECT MONTANT FROM VCR_P"), QStringList{"250"});
    // The page shows the other station's payment, out of edit, no entry panel over it.
    EXPECT_EQ(w->pgVcrP->PaymentEditMode, QStringLiteral("B"));
    EXPECT_FALSE(w->pgVcrP->pnlSaisieEsp->isVisible());
    EXPECT_EQ(gridColumn(w->pgVcrP->grdVCR_Esp, 0, 2), (QStringList{"250.00", ""}));
    EXPECT_EQ(w->pgVcrP->lTotEsp->text(), QStringLiteral("250.00"));
    EXPECT_EQ(w->pgVcrP->lTot_VCR_P->text(), QStringLiteral("250.00"));
    EXPECT_EQ(w->lTot_Vcr_J->text(), QStringLiteral("250.00"));
    EXPECT_TRUE(w->pgVcrP->btnModif_VCR->isEnabled());
    // Nothing is left to save: the window closes without a question.
    Modal::clearHistory();
    EXPECT_TRUE(w->close());
    EXPECT_EQ(shownMessages(), QStringList());
}

// Another station saving the same payments holds their rows a moment. The page's saves,
// Enter on a row and "Valider", are refused in French, keep what was typed in every grid
// and stay in edit; "Valider" once the other station is done stores what was typed.
TEST_F(IndexPayments, PaymentsAnotherStationIsSavingKeepWhatWasTypedForTheNextValider)
{
    payment(1, 1, today, "100");
    db().commit();
    const ShortWaits shorter(Database::AnswerWaitMs, Database::ProbeTimeoutS, 1);
    const QString told = QStringLiteral("Un autre poste est en train de modifier les mêmes données.\n"
                                        "Attendez qu'il ait terminé, puis recommencez.\r"
                                        "Les informations n'ont pas été enregistrées ! Ce que vous avez saisi est toujours affiché : enregistrez-le de nouveau.");
    auto w = editPayments();
    ASSERT_EQ(w->focusWidget(), w->pgVcrP->edMtEsp);
    OtherStation other;
    // Without a bound the saves would wait for ever: the other station gives up after a
    // minute, and they then go through, which fails the test.
    LastResort release(std::chrono::seconds(60), [&] { other.db().rollback(); });
    run(other.db(), QStringLiteral("UPDATE VCR_P SET MONTANT=100 WHERE ID_VCR=900001"));

    // Enter on the cash row: the panel comes back over it with what was typed.
    typeText(w->pgVcrP->edMtEsp, QStringLiteral("150"));
    Modal::answer(pressButton("OK"));
    enter(w->pgVcrP->edMtEsp);
    EXPECT_EQ(shownMessages(), QStringList{told});
    EXPECT_EQ(w->pgVcrP->PaymentEditMode, QStringLiteral("E"));
    EXPECT_EQ(gridColumn(w->pgVcrP->grdVCR_Esp, 0, 2), (QStringList{"150.00", ""}));
    EXPECT_TRUE(w->pgVcrP->pnlSaisieEsp->isVisible());
    EXPECT_EQ(w->pgVcrP->edMtEsp->AsCurrency(), Amount(150));

    // "Valider" with a card payment typed beside it: refused the same way, nothing lost.
    w->pgVcrP->grdVCR_TPE->item(0, 0)->setText(QStringLiteral("75.00"));
    Modal::clearHistory();
    Modal::answer(pressButton("OK"));
    w->pgVcrP->btnPost_VCR->click();
    QApplication::processEvents();
    EXPECT_EQ(shownMessages(), QStringList{told});
    EXPECT_EQ(w->pgVcrP->PaymentEditMode, QStringLiteral("E"));
    EXPECT_TRUE(w->pgVcrP->btnPost_VCR->isEnabled());
    EXPECT_EQ(gridColumn(w->pgVcrP->grdVCR_Esp, 0, 2), (QStringList{"150.00", ""}));
    EXPECT_EQ(w->pgVcrP->grdVCR_TPE->item(0, 0)->text(), QStringLiteral("75.00"));
    EXPECT_EQ(rows("SELECT MONTANT FROM VCR_P ORDER BY ID_VCR"), QStringList{"100"});

    // The other station done, the same "Valider" stores the payment of 150.00 and the card
    // payment of 75.00, numbered 2 after the group's first: 225.00 for the group.
    other.db().commit();
    EXPECT_FALSE(release.ran());
    Modal::clearHistory();
    w->pgVcrP->btnPost_VCR->click();
    EXPECT_EQ(shownMessages(), QStringList());
    EXPECT_EQ(w->pgVcrP->PaymentEditMode, QStringLiteral("B"));
    EXPECT_EQ(rows("SELECT NUM_VCR, TYPE_VCR, MONTANT, ID_GRP_POMPISTE FROM VCR_P ORDER BY NUM_VCR"),
              (QStringList{"1|0|150|1", "2|4|75|1"}));
    EXPECT_EQ(w->pgVcrP->lTot_VCR_P->text(), QStringLiteral("225.00"));
}

TEST_F(IndexPayments, ValiderRefusesANegativePaymentOfEveryKind)
{
    const struct {
        const char *name;
        std::function<void(TfrmIndex &)> type;
    } cases[] = {
        {"cash", [](TfrmIndex &w) { w.pgVcrP->grdVCR_Esp->item(0, 0)->setText(QStringLiteral("-100.00")); }},
        {"card", [](TfrmIndex &w) { w.pgVcrP->grdVCR_TPE->item(0, 0)->setText(QStringLiteral("-200.00")); }},
        {"cheque",
         [](TfrmIndex &w) {
             w.pgVcrP->grdVCR_Chq->item(0, 0)->setText(QStringLiteral("-300.00"));
             w.pgVcrP->grdVCR_Chq->item(0, 2)->setText(QStringLiteral("77"));
             w.pgVcrP->grdVCR_Chq->item(0, 3)->setText(QStringLiteral("CPA"));
         }},
        {"deferred",
         [](TfrmIndex &w) {
             w.pgVcrP->grdVCR_Trm->item(0, 0)->setText(QStringLiteral("1"));
             w.pgVcrP->grdVCR_Trm->item(0, 2)->setText(QStringLiteral("SONATRACH"));
             w.pgVcrP->grdVCR_Trm->item(0, 3)->setText(QStringLiteral("-1 050.00"));
         }},
        {"vouchers",
         [](TfrmIndex &w) {
             w.pgVcrP->grdVCR_Tac->item(0, 4)->setText(QStringLiteral("2"));
             w.pgVcrP->grdVCR_Tac->item(0, 0)->setText(QStringLiteral("BON 1000 DA"));
             w.pgVcrP->grdVCR_Tac->item(0, 2)->setText(QStringLiteral("-2"));
             w.pgVcrP->grdVCR_Tac->item(0, 3)->setText(QStringLiteral("-2 000.00"));
         }},
    };
    auto w = editPayments(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Modal::clearHistory();
        w->pgVcrP->grdVCR_Esp->item(1, 0)->setText(QStringLiteral("40.00"));
        c.type(*w);
        Modal::answer(pressButton("OK"));
        w->pgVcrP->btnPost_VCR->click();
        QApplication::processEvents();
        EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Un versement ne peut pas être négatif !")});
        EXPECT_TRUE(payments().isEmpty());
        EXPECT_EQ(w->pgVcrP->PaymentEditMode, QStringLiteral("E"));
        w->pgVcrP->btnCancel_VCR->click();
        w->pgVcrP->btnModif_VCR->click();
        QApplication::processEvents();
    }
}

TEST_F(IndexPayments, ARefusedValiderKeepsEveryTypedCellAndStaysInEditOnTheFaultyRow)
{
    auto w = editPayments(1);
    w->pgVcrP->grdVCR_Esp->item(0, 0)->setText(QStringLiteral("1 000.00"));
    w->pgVcrP->grdVCR_Chq->item(0, 0)->setText(QStringLiteral("300.00"));
    w->pgVcrP->grdVCR_Chq->item(1, 0)->setText(QStringLiteral("450.00"));
    w->pgVcrP->grdVCR_Chq->item(1, 3)->setText(QStringLiteral("CPA"));
    w->pgVcrP->grdVCR_Chq->item(0, 2)->setText(QStringLiteral("77"));
    w->pgVcrP->grdVCR_Chq->item(0, 3)->setText(QStringLiteral("BEA"));
    Modal::answer(pressButton("OK"));
    w->pgVcrP->btnPost_VCR->click();
    QApplication::processEvents();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Le N° de chèque est manquant !")});
    EXPECT_TRUE(payments().isEmpty());
    EXPECT_EQ(w->pgVcrP->PaymentEditMode, QStringLiteral("E"));
    EXPECT_EQ(w->pgVcrP->grdVCR_Esp->item(0, 0)->text(), QStringLiteral("1 000.00"));
    EXPECT_EQ(w->pgVcrP->grdVCR_Chq->item(1, 0)->text(), QStringLiteral("450.00"));
    EXPECT_EQ(w->pgVcrP->grdVCR_Chq->currentRow(), 1);
    EXPECT_TRUE(w->pgVcrP->btnPost_VCR->isEnabled());

    // The number given, "Valider" writes it all.
    w->pgVcrP->grdVCR_Chq->item(1, 2)->setText(QStringLiteral("78"));
    w->pgVcrP->btnPost_VCR->click();
    EXPECT_EQ(w->pgVcrP->PaymentEditMode, QStringLiteral("B"));
    EXPECT_EQ(payments(), (QStringList{"1|0|1000|2", "2|3|300|2", "3|3|450|2"}));
}

TEST_F(IndexPayments, TheMoneyLineSubtractsTheGroupsDifferenceWithoutItsSign)
{
    exec("INSERT INTO T_TYPE_MONEY (ID_MONEY, TYPE_MONEY, VAL_MONEY, LIB_MONEY) VALUES (1, 1, 10, 'Pièce de 10')");
    exec("INSERT INTO T_TYPE_MONEY (ID_MONEY, TYPE_MONEY, VAL_MONEY, LIB_MONEY) VALUES (3, 0, 2000, 'Billet de 2000')");
    // Each group sells 100 litres at 22.00 = 2 200.00 today and pays, then counts its notes
    // of 2 000 and coins of 10.
    const struct {
        int group;
        const char *paid;
        int notes, coins;
        const char *difference, *counted, *line;
        TColor color;
    } cases[] = {
        // Paid 464.00 too much, nothing counted: 0.00 - 464.00.
        {1, "2664", 0, 0, "-464.00", "0.00", "-464.00", clRed},
        // Paid 800.00 too much, 6 050.00 counted: 6 050.00 - 800.00.
        {2, "3000", 3, 5, "-800.00", "6 050.00", "5 250.00", clLime},
        // 800.00 short, 50.00 counted: 50.00 - 800.00.
        {3, "1400", 0, 5, "800.00", "50.00", "-750.00", clRed},
    };
    int id = 0;
    for (const auto &c : cases) {
        ++id;
        reading(id, 11, today, id, 0, 100, c.group);
        payment(id, c.group, today, c.paid);
        if (c.notes)
            exec(QStringLiteral("INSERT INTO F_MONEY (ID_GRP, DATE_MONEY, ID_MONEY, NB_MONEY) VALUES (%1, %2, 3, %3)")
                     .arg(c.group).arg(sqlToday()).arg(c.notes));
        if (c.coins)
            exec(QStringLiteral("INSERT INTO F_MONEY (ID_GRP, DATE_MONEY, ID_MONEY, NB_MONEY) VALUES (%1, %2, 1, %3)")
                     .arg(c.group).arg(sqlToday()).arg(c.coins));
    }
    auto w = showIndex();
    w->myPgCtrl->setCurrentIndex(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.group);
        w->pgVcrP->grdVCR_P->selectRow(c.group - 1);
        QApplication::processEvents();
        ASSERT_EQ(w->CurrentGroup(), c.group);
        EXPECT_EQ(w->pgVcrP->lDiff_P->text(), QLatin1String(c.difference));
        EXPECT_EQ(w->pgVcrP->lTotChq->text(), QLatin1String(c.counted));
        EXPECT_EQ(w->pgVcrP->lNbreChq->text(), QLatin1String(c.line));
        EXPECT_EQ(w->pgVcrP->lNbreChq->palette().color(QPalette::WindowText), TColorToQColor(c.color));
        // The day's totals run again after a save: the line stays the same.
        w->ShowDayTotals();
        EXPECT_EQ(w->pgVcrP->lNbreChq->text(), QLatin1String(c.line));
        EXPECT_EQ(w->pgVcrP->lNbreChq->palette().color(QPalette::WindowText), TColorToQColor(c.color));
    }
}

TEST_F(IndexPayments, TheGroupsFiguresFollowReadingsJustPosted)
{
    auto w = showIndex();
    w->myPgCtrl->setCurrentIndex(0);
    w->pgIndex->btnModifIndex->click();
    typeInto(w->pgIndex->edNewIdx[0], 100);
    chooseGroups(*w, 1, -1, -1);
    w->pgIndex->btnPostIndex->click();
    ASSERT_EQ(w->pgIndex->IndexEditMode, QStringLiteral("B"));
    w->myPgCtrl->setCurrentIndex(1);
    ASSERT_EQ(w->CurrentGroup(), 1);
    // 100 litres at 22.00, nothing paid.
    EXPECT_EQ(w->pgVcrP->lTot_Idx_P->text(), QStringLiteral("2 200.00"));
    EXPECT_EQ(w->pgVcrP->lTot_VCR_P->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->pgVcrP->lDiff_P->text(), QStringLiteral("2 200.00"));
    EXPECT_EQ(w->pgVcrP->lNbreChq->text(), QStringLiteral("-2 200.00"));
}

TEST_F(IndexPayments, AChangeOfDayShowsThatDaysPaymentsAndFiguresOnThePage)
{
    exec("INSERT INTO T_TYPE_MONEY (ID_MONEY, TYPE_MONEY, VAL_MONEY, LIB_MONEY) VALUES (3, 0, 2000, 'Billet de 2000')");
    const QDate yesterday = today.addDays(-1);
    exec("INSERT INTO F_MONEY (ID_GRP, DATE_MONEY, ID_MONEY, NB_MONEY) VALUES (1, :D, 3, 1)", {{"D", yesterday.toString(Qt::ISODate)}});
    // Yesterday group 1 sold 100 litres at 22.00 = 2 200.00, paid 500.00 cash and 300.00 of
    // deferred payments; today it paid 40.00.
    reading(1, 11, yesterday, 1, 0, 100, 1);
    payment(1, 1, yesterday, "500");
    payment(2, 1, yesterday, "300", 2);
    exec("INSERT INTO F_VCR_P_INFOS (ID_VCR, ID_TAC, NBRE, ID_TERME, NO_CHQ, BNQ) VALUES (900002, -1, 0, 1, '', '')");
    payment(3, 1, today, "40");
    auto w = showIndex();
    w->myPgCtrl->setCurrentIndex(1);
    ASSERT_EQ(w->CurrentGroup(), 1);
    EXPECT_EQ(w->pgVcrP->lTotEsp->text(), QStringLiteral("40.00"));

    w->btnPrevDate->click();
    EXPECT_EQ(gridColumn(w->pgVcrP->grdVCR_Esp, 0, 2), (QStringList{"500.00", ""}));
    EXPECT_EQ(w->pgVcrP->grdVCR_Trm->item(0, 2)->text(), QStringLiteral("SONATRACH"));
    EXPECT_EQ(w->pgVcrP->lTotEsp->text(), QStringLiteral("500.00"));
    EXPECT_EQ(w->pgVcrP->lTotTrm->text(), QStringLiteral("300.00"));
    EXPECT_EQ(w->pgVcrP->lTot_Idx_P->text(), QStringLiteral("2 200.00"));
    EXPECT_EQ(w->pgVcrP->lTot_VCR_P->text(), QStringLiteral("800.00"));
    EXPECT_EQ(w->pgVcrP->lDiff_P->text(), QStringLiteral("1 400.00"));
    // One note of 2 000 counted: 2 000.00 - 1 400.00.
    EXPECT_EQ(w->pgVcrP->grdMoney_P->item(0, 2)->text(), QStringLiteral("1"));
    EXPECT_EQ(w->pgVcrP->lTotChq->text(), QStringLiteral("2 000.00"));
    EXPECT_EQ(w->pgVcrP->lNbreChq->text(), QStringLiteral("600.00"));

    // Back to today, on the other page: the page shows today's again.
    w->myPgCtrl->setCurrentIndex(0);
    w->btnNextDate->click();
    EXPECT_EQ(gridColumn(w->pgVcrP->grdVCR_Esp, 0, 2), (QStringList{"40.00", ""}));
    EXPECT_EQ(w->pgVcrP->grdVCR_Trm->item(0, 2)->text(), QString());
    EXPECT_EQ(w->pgVcrP->lTotTrm->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->pgVcrP->lTot_VCR_P->text(), QStringLiteral("40.00"));
    EXPECT_EQ(w->pgVcrP->grdMoney_P->item(0, 2)->text(), QStringLiteral("0"));
    EXPECT_EQ(w->pgVcrP->lTotChq->text(), QStringLiteral("0.00"));
}

TEST_F(IndexPayments, MoneyGridShowsTheGroupsCountAgainstItsDifference)
{
    exec("INSERT INTO T_TYPE_MONEY (ID_MONEY, TYPE_MONEY, VAL_MONEY, LIB_MONEY) VALUES (1, 1, 10, 'Pièce de 10')");
    exec("INSERT INTO T_TYPE_MONEY (ID_MONEY, TYPE_MONEY, VAL_MONEY, LIB_MONEY) VALUES (2, 0, 1000, 'Billet de 1000')");
    exec("INSERT INTO T_TYPE_MONEY (ID_MONEY, TYPE_MONEY, VAL_MONEY, LIB_MONEY) VALUES (3, 0, 2000, 'Billet de 2000')");
    exec("INSERT INTO F_MONEY (ID_GRP, DATE_MONEY, ID_MONEY, NB_MONEY) VALUES (1, " + sqlToday() + ", 3, 3)");
    exec("INSERT INTO F_MONEY (ID_GRP, DATE_MONEY, ID_MONEY, NB_MONEY) VALUES (1, " + sqlToday() + ", 1, 5)");
    // Group 1 sold 300 litres at 22.00 = 6 600.00 and paid 600.00: its difference is 6 000.00.
    reading(1, 11, today, 1, 0, 300, 1);
    payment(1, 1, today, "600");
    auto w = showIndex();
    w->myPgCtrl->setCurrentIndex(1);
    EXPECT_EQ(gridColumn(w->pgVcrP->grdMoney_P, 1, 3), (QStringList{"Billet de 2000", "Billet de 1000", "Pièce de 10"}));
    EXPECT_EQ(gridColumn(w->pgVcrP->grdMoney_P, 2, 3), (QStringList{"3", "0", "5"}));
    EXPECT_EQ(w->pgVcrP->lDiff_P->text(), QStringLiteral("6 000.00"));
    // 3 x 2 000 + 5 x 10 = 6 050.00, 50.00 above the group's difference.
    EXPECT_EQ(w->pgVcrP->lTotChq->text(), QStringLiteral("6 050.00"));
    EXPECT_EQ(w->pgVcrP->lNbreChq->text(), QStringLiteral("50.00"));
    EXPECT_EQ(w->pgVcrP->lNbreChq->palette().color(QPalette::WindowText), TColorToQColor(clLime));
    shot(w.get(), "index_payments_money.png");
}

TEST_F(IndexPayments, WhileOnePageEditsTheOtherCannot)
{
    auto w = editPayments();
    EXPECT_FALSE(w->pgIndex->btnModifIndex->isEnabled());
    EXPECT_FALSE(w->btnPrevDate->isEnabled());
    EXPECT_FALSE(w->btnShowListing->isEnabled());
    // Closing asks; No drops the edit.
    Modal::answer(pressButton("&Non"));
    w->close();
    EXPECT_FALSE(w->isVisible());
}

} // namespace

namespace {

TEST_F(IndexPayments, EnterOnTheLastRowOfAGridSavesItAndF8OpensTheMoneyCount)
{
    for (int i = 0; i < 19; ++i)
        payment(300 + i, 1, today, "1");
    auto w = editPayments();
    w->pgVcrP->grdVCR_Esp->setFocus();
    w->pgVcrP->grdVCR_Esp->setCurrentCell(19, 0);
    QApplication::processEvents();
    ASSERT_EQ(w->focusWidget(), w->pgVcrP->edMtEsp);
    typeText(w->pgVcrP->edMtEsp, QStringLiteral("75"));
    enter(w->pgVcrP->edMtEsp);
    // Stored although the grid cannot move past its last row.
    // Numbered after the group's highest, 318.
    EXPECT_EQ(payments(), QStringList{"319|0|75|1"});
    EXPECT_EQ(w->pgVcrP->grdVCR_Esp->currentRow(), 19);
    EXPECT_EQ(w->pgVcrP->lTotEsp->text(), QStringLiteral("94.00"));

    w->pgVcrP->btnPost_VCR->click();
    Modal::answer(run([](QWidget *m) {
        EXPECT_EQ(m->objectName(), QStringLiteral("frmMoney_P"));
        m->close();
    }));
    QTest::keyClick(w->pgVcrP->grdVCR_P, Qt::Key_F8);
    EXPECT_EQ(Modal::pendingAnswers(), 0);
}

} // namespace
