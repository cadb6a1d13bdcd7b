// The sales and purchase invoice windows after a unit the server refused at any of its
// steps (the header written, the payment written, the commit), for a header save and for a
// line added, changed or deleted: once the user cancels, the boxes, the lines and the
// totals are those of the rows the database kept.
#include "PurchaseData.h"
#include "support/OtherStation.h"
#include "support/TestDatabase.h"

#include <QPushButton>

using namespace test;

namespace {

class RefusedUnit : public PurchaseData {
protected:
    void TearDown() override
    {
        for (const char *sql : {"DROP TRIGGER T_TEST_FAIL_COMMIT", "DROP TRIGGER T_TEST_FAIL_HEADER",
                                "DROP TRIGGER T_TEST_FAIL_PAYMENT", "DROP TRIGGER T_TEST_FAIL_LINE", "DROP TRIGGER T_TEST_LOG_HEADER",
                                "DROP TRIGGER T_TEST_LOG_PAYMENT", "DROP TABLE T_TEST_LOG", "DROP TABLE T_TEST_FAIL",
                                "DROP EXCEPTION E_TEST_REFUSE"}) {
            try {
                exec(QString::fromLatin1(sql));
            } catch (const DbError &) {
                db().rollback();
            }
        }
        PurchaseData::TearDown();
    }

    // Triggers that refuse, while T_TEST_FAIL names their step, the header's update, the
    // payment's insert or the commit of a transaction that wrote a header.
    static void installFailurePoints(const QString &headerTable, const QString &paymentTable)
    {
        exec("CREATE EXCEPTION E_TEST_REFUSE 'refus du serveur'");
        exec("CREATE TABLE T_TEST_FAIL (POINT VARCHAR(10))");
        exec(QStringLiteral("CREATE TRIGGER T_TEST_FAIL_HEADER FOR %1 AFTER UPDATE AS DECLARE X INTEGER; BEGIN "
                            "X = RDB$SET_CONTEXT('USER_TRANSACTION', 'HEADER_WRITTEN', '1'); "
                            "IF (EXISTS(SELECT 1 FROM T_TEST_FAIL WHERE POINT='header')) THEN EXCEPTION E_TEST_REFUSE; END")
                 .arg(headerTable));
        exec(QStringLiteral("CREATE TRIGGER T_TEST_FAIL_PAYMENT FOR %1 BEFORE INSERT AS BEGIN "
                            "IF (EXISTS(SELECT 1 FROM T_TEST_FAIL WHERE POINT='payment')) THEN EXCEPTION E_TEST_REFUSE; END")
                 .arg(paymentTable));
        exec("CREATE TRIGGER T_TEST_FAIL_COMMIT ON TRANSACTION COMMIT AS BEGIN "
             "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'HEADER_WRITTEN') = '1' AND "
             "EXISTS(SELECT 1 FROM T_TEST_FAIL WHERE POINT='commit')) THEN EXCEPTION E_TEST_REFUSE; END");
    }
    static void failAt(const QString &point)
    {
        exec("DELETE FROM T_TEST_FAIL");
        if (!point.isEmpty())
            exec(QStringLiteral("INSERT INTO T_TEST_FAIL (POINT) VALUES ('%1')").arg(point));
    }

    enum class Action { SaveHeader, AddLine, ChangeLine, DeleteLine };
    struct Case {
        const char *point;
        Action action;
        const char *name;
    };
    static QList<Case> cases()
    {
        QList<Case> out;
        for (const char *point : {"header", "payment", "commit"})
            for (const auto &[action, name] : {std::pair{Action::SaveHeader, "header saved"}, {Action::AddLine, "line added"},
                                               {Action::ChangeLine, "line changed"}, {Action::DeleteLine, "line deleted"}})
                out.append({point, action, name});
        return out;
    }

    // The user's action on the window shown on a document of two lines (2 x 100 and
    // 1 x 50, no tax, "Terme" with 100 paid): a header typed as cash with a note, an
    // article line added, the first line's quantity changed, the first line deleted.
    // `refused`: the server's message that follows is answered.
    static void act(TFrmFact &w, Action action, bool refused = false)
    {
        const auto answerRefusal = [refused] {
            if (refused)
                Modal::answer(pressButton(QStringLiteral("OK")));
        };
        switch (action) {
        case Action::SaveHeader:
            w.btnEdit->click();
            w.cmbMP->setCurrentIndex(0);
            w.edNB->setText(QStringLiteral("PHANTOM"));
            Modal::answer(pressButton(QStringLiteral("&Oui")));
            answerRefusal();
            w.btnSave->click();
            break;
        case Action::AddLine:
            Modal::answer(onWindow<TfrmAddArt>([answerRefusal](TfrmAddArt &picker) {
                ASSERT_TRUE(picker.Rows().locate(QStringLiteral("ID_ART"), 2));
                picker.Model->syncViewToCursor();
                Modal::answer(onWindow<TfrmQte>([answerRefusal](TfrmQte &q) {
                    q.edQte->setAsCurrency(Amount(4));
                    q.edPU->setAsCurrency(Amount(25));
                    answerRefusal();
                    q.btnOk->click();
                }));
                QTest::keyClick(picker.Grid, Qt::Key_Return);
            }));
            w.btnAddLine->click();
            break;
        case Action::ChangeLine:
            w.qDet->dataSet().first();
            w.qDet->syncViewToCursor();
            Modal::answer(onWindow<TfrmQte>([answerRefusal](TfrmQte &q) {
                q.edQte->setAsCurrency(Amount(7));
                answerRefusal();
                q.btnOk->click();
            }));
            w.btnModifLine->click();
            break;
        case Action::DeleteLine:
            w.qDet->dataSet().first();
            w.qDet->syncViewToCursor();
            Modal::answer(pressButton(QStringLiteral("&Oui")));
            answerRefusal();
            w.btnDelLine->click();
            break;
        }
        // A window that asked no more leaves no answer for the next.
        Modal::clearAnswers();
    }

    // Sales invoice 1 alone, of two lines (2 x 100 and 1 x 50, no tax), shown in its window
    // and saved once with 100 paid: the stored totals and the payment a save makes.
    static std::unique_ptr<TFrmFact> shownSavedInvoice()
    {
        for (const char *table : {"FVCR", "FDET", "FENT"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        invoice(1, "000010", day(3, 5));
        SalesData::line(1, 1, 1, "2", "100", "0");
        SalesData::line(1, 2, 1, "1", "50", "0");
        auto w = shownInvoice(1);
        w->btnEdit->click();
        w->edMt_Verse->setAsCurrency(Amount(100));
        save(*w);
        return w;
    }

    // What the window shows against the header and lines stored: the header boxes, what
    // the window holds of the header, the lines and the totals computed by hand from the
    // stored lines (no tax, no stamp for "Terme").
    static void expectShowsStored(TFrmFact &w, const QString &headerTable, const QString &lineTable, const std::string &name)
    {
        const DataSet head = Query(db(), QStringLiteral("SELECT * FROM %1 WHERE ID_FACT=1").arg(headerTable)).open();
        ASSERT_FALSE(head.isEmpty()) << name;
        EXPECT_EQ(w.EditMode, QStringLiteral("B")) << name;
        EXPECT_EQ(w.edNB->text(), head.field("NB").asString()) << name;
        EXPECT_EQ(w.cmbMP->currentIndex(), head.field("MP").asInteger()) << name;
        EXPECT_EQ(w.edNoFact->text(), head.field("NOFACT").asString()) << name;
        EXPECT_EQ(w.edMt_Verse->AsCurrency(), head.field("MT_VERSE").asAmount()) << name;
        // What a line added next takes its partner and mode from.
        EXPECT_EQ(w.qEnt.field("MP").asInteger(), head.field("MP").asInteger()) << name;
        EXPECT_EQ(w.qEnt.field("NB").asString(), head.field("NB").asString()) << name;

        DataSet stored =
            Query(db(), QStringLiteral("SELECT NUM, ID_ART, QTE, P_UNIT FROM %1 WHERE ID_FACT=1 ORDER BY NUM").arg(lineTable))
                .open();
        QStringList storedLines;
        Amount total;
        for (stored.first(); !stored.eof(); stored.next()) {
            storedLines << stored.field("NUM").asString() + QLatin1Char(':') + stored.field("ID_ART").asString()
                               + QLatin1Char('x') + FormatAmount(stored.field("QTE").asAmount()).trimmed();
            total += stored.field("QTE").asAmount() * stored.field("P_UNIT").asAmount();
        }
        QStringList shown;
        DataSet &lines = w.qDet->dataSet();
        for (lines.first(); !lines.eof(); lines.next())
            shown << lines.field("NUM").asString() + QLatin1Char(':') + lines.field("ID_ART").asString() + QLatin1Char('x')
                         + FormatAmount(lines.field("QTE").asAmount()).trimmed();
        EXPECT_EQ(shown, storedLines) << name;
        EXPECT_EQ(w.lblHT->text(), FormatAmount(total).trimmed()) << name;
        EXPECT_EQ(w.lblTotAPayer->text(), FormatAmount(total).trimmed()) << name;
        EXPECT_EQ(head.field("MTHT").asAmount(), total) << name;
    }
};

TEST_F(RefusedUnit, TheSalesInvoiceShowsWhatTheDatabaseKeptAfterAnyRefusedStep)
{
    installFailurePoints(QStringLiteral("FENT"), QStringLiteral("FVCR"));
    article(1, "FILTRE", "100", "0");
    article(2, "BOUGIE", "25", "0");
    for (const Case &c : cases()) {
        const std::string name = std::string(c.point) + " refused, " + c.name;
        failAt(QString());
        auto w = shownSavedInvoice();
        ASSERT_EQ(SalesData::payments(1).size(), 1) << name;

        failAt(QString::fromLatin1(c.point));
        Modal::clearHistory();
        act(*w, c.action, true);
        failAt(QString());
        EXPECT_TRUE(shownMessages().join('|').contains(QStringLiteral("refus du serveur"))) << name;
        if (w->btnCancel->isEnabled())
            w->btnCancel->click();
        // Nothing of the refused unit was stored.
        EXPECT_EQ(text("SELECT COALESCE(NB, '') FROM FENT WHERE ID_FACT=1"), QString()) << name;
        EXPECT_EQ(integer("SELECT COUNT(*) FROM FDET WHERE ID_FACT=1"), 2) << name;
        const auto p = SalesData::payments(1);
        ASSERT_EQ(p.size(), 1) << name;
        EXPECT_EQ(p[0].amount, Amount(100)) << name;
        expectShowsStored(*w, QStringLiteral("FENT"), QStringLiteral("FDET"), name);
    }
}

TEST_F(RefusedUnit, ThePurchaseShowsWhatTheDatabaseKeptAfterAnyRefusedStep)
{
    installFailurePoints(QStringLiteral("FENT_H"), QStringLiteral("FVFR"));
    article(1, "FILTRE", "100", "0");
    article(2, "BOUGIE", "25", "0");
    for (const Case &c : cases()) {
        const std::string name = std::string(c.point) + " refused, " + c.name;
        failAt(QString());
        for (const char *table : {"FVFR", "FDET_H", "FENT_H"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        purchase(1, "000010", day(3, 5));
        line(1, 1, 1, "2", "100", "0");
        line(1, 2, 1, "1", "50", "0");
        auto w = shownPurchase(1);
        w->btnEdit->click();
        w->edMt_Verse->setAsCurrency(Amount(100));
        save(*w);
        ASSERT_EQ(payments(QStringLiteral("000010")).size(), 1) << name;

        failAt(QString::fromLatin1(c.point));
        Modal::clearHistory();
        act(*w, c.action, true);
        failAt(QString());
        EXPECT_TRUE(shownMessages().join('|').contains(QStringLiteral("refus du serveur"))) << name;
        if (w->btnCancel->isEnabled())
            w->btnCancel->click();
        EXPECT_EQ(text("SELECT COALESCE(NB, '') FROM FENT_H WHERE ID_FACT=1"), QString()) << name;
        EXPECT_EQ(integer("SELECT COUNT(*) FROM FDET_H WHERE ID_FACT=1"), 2) << name;
        const QStringList p = payments(QStringLiteral("000010"));
        ASSERT_EQ(p.size(), 1) << name;
        EXPECT_TRUE(p[0].contains(QStringLiteral("|100.00|"))) << name << p[0].toStdString();
        expectShowsStored(*w, QStringLiteral("FENT_H"), QStringLiteral("FDET_H"), name);
    }
}

// The row the user changes was deleted on another station since the window read it: the
// change is refused in French, nothing of its unit is stored (neither the totals nor the
// payment that would follow), and the window shows what is stored.
TEST_F(RefusedUnit, AChangeOfARowAnotherStationDeletedIsRefusedAndTheSalesInvoiceShowsWhatIsStored)
{
    const QString refusal = QStringLiteral("Cet enregistrement a été modifié ou supprimé sur un autre poste.\r"
                                           "Les informations n'ont pas été enregistrées ! La fenêtre montre ce qui est enregistré.");
    article(1, "FILTRE", "100", "0");
    article(2, "BOUGIE", "25", "0");
    OtherStation other;
    const auto elsewhere = [&](const char *sql) {
        run(other.db(), QString::fromLatin1(sql));
        other.db().commit();
    };
    struct Case {
        const char *name;
        const char *deletedElsewhere;
        Action action;
        QStringList linesShown;   // NUM:ID_ART, as stored after the other station's delete
    };
    const Case cases[] = {
        {"line changed", "DELETE FROM FDET WHERE ID_FACT=1 AND NUM=1", Action::ChangeLine, {"2:1"}},
        {"line deleted", "DELETE FROM FDET WHERE ID_FACT=1 AND NUM=1", Action::DeleteLine, {"2:1"}},
        {"header saved", "DELETE FROM FVCR; DELETE FROM FDET; DELETE FROM FENT", Action::SaveHeader, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = shownSavedInvoice();
        db().commit();
        // 2 x 100 + 1 x 50, 100 paid.
        ASSERT_EQ(amount("SELECT MTHT FROM FENT WHERE ID_FACT=1"), Amount(250));

        for (const QString &sql : QString::fromLatin1(c.deletedElsewhere).split(QLatin1Char(';')))
            elsewhere(sql.toLatin1().constData());
        Modal::clearHistory();
        act(*w, c.action, true);
        EXPECT_TRUE(shownMessages().contains(refusal)) << shownMessages().join('|').toStdString();
        if (w->btnCancel->isEnabled())
            w->btnCancel->click();

        // What the other station left, untouched by the refused unit.
        EXPECT_EQ(lineNumbers(1), c.linesShown);
        if (c.action == Action::SaveHeader) {
            EXPECT_EQ(integer("SELECT COUNT(*) FROM FENT"), 0);
            EXPECT_EQ(integer("SELECT COUNT(*) FROM FVCR"), 0);
            EXPECT_NE(w->InvoiceId, 1);
            EXPECT_NE(w->edNB->text(), QStringLiteral("PHANTOM"));
        } else {
            EXPECT_EQ(amount("SELECT MTHT FROM FENT WHERE ID_FACT=1"), Amount(250));
            const auto p = SalesData::payments(1);
            ASSERT_EQ(p.size(), 1);
            EXPECT_EQ(p[0].amount, Amount(100));
        }
        EXPECT_EQ(w->EditMode, QStringLiteral("B"));
        QStringList shown;
        DataSet &lines = w->qDet->dataSet();
        for (lines.first(); !lines.eof(); lines.next())
            shown << lines.field("NUM").asString() + QLatin1Char(':') + lines.field("ID_ART").asString();
        EXPECT_EQ(shown, c.linesShown);
    }
}

TEST_F(RefusedUnit, ALineChangeWritesTheHeaderAndThePaymentOnceAndARefusedDeleteNothing)
{
    article(1, "FILTRE", "100", "0");
    article(2, "BOUGIE", "25", "0");
    auto w = shownSavedInvoice();
    exec("CREATE TABLE T_TEST_LOG (WHAT VARCHAR(10))");
    exec("CREATE TRIGGER T_TEST_LOG_HEADER FOR FENT AFTER UPDATE AS BEGIN INSERT INTO T_TEST_LOG VALUES ('header'); END");
    exec("CREATE TRIGGER T_TEST_LOG_PAYMENT FOR FVCR AFTER INSERT AS BEGIN INSERT INTO T_TEST_LOG VALUES ('payment'); END");
    const auto written = [] {
        return column("SELECT WHAT FROM T_TEST_LOG ORDER BY WHAT", QStringLiteral("WHAT"));
    };
    for (const auto &[action, name] : {std::pair{Action::AddLine, "line added"}, {Action::ChangeLine, "line changed"},
                                       {Action::DeleteLine, "line deleted"}}) {
        exec("DELETE FROM T_TEST_LOG");
        act(*w, action);
        EXPECT_EQ(written(), (QStringList{"header", "payment"})) << name;
    }
    // 1 x 50 and 4 x 25 left once 7 x 100 was deleted.
    EXPECT_EQ(lineNumbers(1), (QStringList{"1:1", "2:2"}));
    EXPECT_EQ(amount("SELECT MTHT FROM FENT WHERE ID_FACT=1"), Amount(150));
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("150.00"));

    // A delete the server refuses: the line stays, and nothing runs after the refusal.
    exec("CREATE EXCEPTION E_TEST_REFUSE 'refus du serveur'");
    exec("CREATE TRIGGER T_TEST_FAIL_LINE FOR FDET BEFORE DELETE AS BEGIN EXCEPTION E_TEST_REFUSE; END");
    exec("DELETE FROM T_TEST_LOG");
    Modal::clearHistory();
    act(*w, Action::DeleteLine, true);
    EXPECT_EQ(shownMessages().size(), 2) << shownMessages().join('|').toStdString();
    EXPECT_TRUE(shownMessages().value(1).contains(QStringLiteral("refus du serveur")));
    EXPECT_EQ(written(), QStringList());
    EXPECT_EQ(lineNumbers(1), (QStringList{"1:1", "2:2"}));
    EXPECT_EQ(w->qDet->dataSet().recordCount(), 2);
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("150.00"));
}

} // namespace
