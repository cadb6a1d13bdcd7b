// A program killed in the middle of its saves leaves no half document: a child process
// saves sales invoices, article purchases and fuel purchases through their windows and is
// killed at random moments; after each kill every document's stored totals match its
// lines, and its automatic payment matches its stored header and totals.
#include "support/FuelLineAnswers.h"
#include "FuelPurchaseData.h"
#include "kernel/Clock.h"

#include "rules/Documents.h"
#include "patterns/frmQte.h"
#include "masterdata/frmAddArt.h"
#include "masterdata/frmListClient.h"
#include "purchases/frmHA.h"
#include "sales/frmFact.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <cstdio>

using namespace test;

namespace {

const char *const ChildDbVariable = "TARVIK_CRASH_DB";

// --- The child: saves documents through the windows, telling each statement and commit it
// runs, so that the kill may fall between any two of them. ------------------------------

void tell()
{
    std::fputs("step\n", stdout);
    std::fflush(stdout);
}

template <typename W>
void newDocument(W &w, Modal::Answer pickPartner)
{
    Modal::answer(std::move(pickPartner));
    w.btnNew->click();
    w.cmbMP->setCurrentIndex(0);   // cash: the payment follows every change
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    w.btnSave->click();
}

template <typename W>
void payByTransfer(W &w)
{
    w.btnEdit->click();
    w.cmbMP->setCurrentIndex(4);
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    w.btnSave->click();
}

void addArticle(TFrmFact &w, int articleId, int qty)
{
    Modal::answer(onWindow<TfrmAddArt>([=](TfrmAddArt &picker) {
        ASSERT_TRUE(picker.Rows().locate(QStringLiteral("ID_ART"), articleId));
        picker.Model->syncViewToCursor();
        Modal::answer(onWindow<TfrmQte>([=](TfrmQte &q) {
            q.edQte->setAsCurrency(Amount(qty));
            q.edPU->setAsCurrency(Amount::fromText(u"12.35"));
            q.btnOk->click();
        }));
        QTest::keyClick(picker.Grid, Qt::Key_Return);
    }));
    w.btnAddLine->click();
}

Modal::Answer pickClient()
{
    return onWindow<TfrmListClient>([](TfrmListClient &list) {
        ASSERT_TRUE(list.Rows().locate(QStringLiteral("ID_CLIENT"), 3));
        list.Model->syncViewToCursor();
        list.btnOk->click();
    });
}

Modal::Answer pickSupplier()
{
    return onWindow<TfrmListFour>([](TfrmListFour &list) {
        ASSERT_TRUE(list.Rows().locate(QStringLiteral("ID_FOUR"), 7));
        list.Model->syncViewToCursor();
        list.btnOk->click();
    });
}

// Run by the parent only (with the database in ChildDbVariable); it never ends by itself.
TEST(DocumentCrashChild, DISABLED_SavesDocumentsUntilKilled)
{
    const QString path = qEnvironmentVariable(ChildDbVariable);
    ASSERT_FALSE(path.isEmpty());
    ResetGlobals();
    DbPath = path;
    DbUser = QStringLiteral("SYSDBA");
    DbPassword = QStringLiteral("masterkey");
    IniFileName = QFileInfo(path).absolutePath() + QStringLiteral("/Tarvik.INI");
    TDM module;
    ASSERT_TRUE(module.OpenDatabase());
    DM = &module;
    module.MAIN_DB.setWriteObserver(tell);
    ExerciseYear = Today().year();
    for (int round = 1;; ++round) {
        {
            TFrmFact w;
            w.show();
            newDocument(w, pickClient());
            addArticle(w, 1, round % 7 + 1);
            addArticle(w, 2, 3);
            payByTransfer(w);
        }
        {
            TfrmHA w;
            w.InvoiceId = 0;
            w.show();
            newDocument(w, pickSupplier());
            addArticle(w, 1, round % 5 + 2);
            payByTransfer(w);
        }
        {
            TfrmHA_Carb w;
            w.PeriodStart = QDate(ExerciseYear, 1, 1);
            w.PeriodEnd = QDate(ExerciseYear, 12, 31);
            w.show();
            newDocument(w, pickSupplier());
            Modal::answer(addFuelLine(1, Amount(2), 5));
            w.btnAddLine->click();
            payByTransfer(w);
        }
        Modal::clearHistory();
    }
}

// --- The parent: kills the child and looks at what it left. -----------------------------

class DocumentCrash : public FuelPurchaseData {
protected:
    void SetUp() override
    {
        FuelPurchaseData::SetUp();
        for (const char *table : {"FENT", "FDET", "FVCR", "FCL", "FART"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
        exec("INSERT INTO FCL (ID_CLIENT, NOM, ADR, CREDIT_MAX) VALUES (3, 'BENALI', 'Oran', 0)");
        exec("INSERT INTO FART (ID_ART, DESIG, P_VENTE, P_HA, TVA, QT_ST) VALUES (1, 'FILTRE', 12.35, 10, 19, 100000)");
        exec("INSERT INTO FART (ID_ART, DESIG, P_VENTE, P_HA, TVA, QT_ST) VALUES (2, 'BOUGIE', 5, 4, 9, 100000)");
        fuel(1, 10, "GASOIL", "45.00", "17.00");
        tank(5, 10, "CUVE GASOIL", 1, 2000000000, 0);
        supplier(7, "NAFTAL");
    }

    // Every header of `headerTable` (restricted by `where`) against its lines and payment.
    void expectWholeDocuments(const QString &headerTable, const QString &lineTable, const QString &where,
                              const std::function<QList<Amount>(const DataSet &header)> &payments)
    {
        DataSet headers = Query(db(), QStringLiteral("SELECT * FROM ") + headerTable + where).open();
        for (headers.first(); !headers.eof(); headers.next()) {
            const qint64 id = headers.field("ID_FACT").asInteger();
            const QString number = headers.field("NOFACT").asString();
            SCOPED_TRACE((headerTable + QStringLiteral(" ") + number).toStdString());
            Query q(db(), QStringLiteral("SELECT QTE, P_UNIT, TVA FROM ") + lineTable
                              + QStringLiteral(" WHERE ID_FACT=:ID AND CTL='1'"));
            q.setParam("ID", id);
            QList<PricedLine> lines;
            DataSet ds = q.open();
            for (ds.first(); !ds.eof(); ds.next())
                lines.append({ds.field("QTE").asAmount(), ds.field("P_UNIT").asAmount(), ds.field("TVA").asAmount()});
            const DocumentVat vat = ComputeDocumentVat(lines);
            EXPECT_EQ(headers.field("MTHT").asAmount(), vat.totalHT);
            EXPECT_EQ(headers.field("MTTVA").asAmount(), vat.totalTVA);
            const Amount total = vat.totalHT + vat.totalTVA + headers.field("MTTMB").asAmount();
            const AutomaticPayment expected =
                AutomaticPaymentFor(int(headers.field("MP").asInteger()), number, headers.field("BNQ").asString(),
                                    headers.field("CHQ").asString(), headers.field("MT_VERSE").asAmount(), total,
                                    Today());
            const QList<Amount> stored = payments(headers);
            if (expected.amount.isZero())
                EXPECT_TRUE(stored.isEmpty());
            else
                EXPECT_EQ(stored, QList<Amount>{expected.amount});
            ++checked;
        }
    }

    template <typename V>
    static QList<Amount> amounts(const QString &sql, const V &value)
    {
        Query q(db(), sql);
        q.setParam(QStringLiteral("ID"), value);
        QList<Amount> out;
        DataSet ds = q.open();
        for (ds.first(); !ds.eof(); ds.next())
            out.append(ds.field(0).asAmount());
        return out;
    }

    int checked = 0;
};

TEST_F(DocumentCrash, AChildKilledWhileSavingLeavesEveryDocumentWhole)
{
    const int kills = qEnvironmentVariableIsSet("TARVIK_CRASH_KILLS") ? qEnvironmentVariableIntValue("TARVIK_CRASH_KILLS") : 5;
    QRandomGenerator random(quint32(QDateTime::currentMSecsSinceEpoch()));
    const QString path = DbPath;
    int headersBefore = 0;
    for (int kill = 1; kill <= kills; ++kill) {
        // The embedded engine serves one process at a time: the child has the file alone.
        dm->CloseDatabase();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ChildDbVariable), path);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=DocumentCrashChild.DISABLED_SavesDocumentsUntilKilled")});
        ASSERT_TRUE(child.waitForStarted(60000));
        // A round of the child runs some 150 writes: the kill falls anywhere in its first two
        // rounds, the last one in the second, so that every kind of document was saved.
        const int target = 1 + int(random.bounded(150)) + (kill == kills || random.bounded(2) ? 150 : 0);
        int seen = 0;
        QByteArray out;
        while (seen < target && child.state() == QProcess::Running) {
            if (!child.waitForReadyRead(120000))
                break;
            out += child.readAllStandardOutput();
            seen = int(out.count("step\n"));
        }
        const bool running = child.state() == QProcess::Running;
        child.kill();
        child.waitForFinished(60000);
        ASSERT_TRUE(running) << "the child stopped by itself after " << seen << " writes:\n"
                             << out.constData() << child.readAllStandardError().constData();
        ASSERT_GE(seen, target);

        dm->OpenDatabase();
        SCOPED_TRACE("kill " + std::to_string(kill) + " after " + std::to_string(seen) + " writes");
        checked = 0;
        expectWholeDocuments(QStringLiteral("FENT"), QStringLiteral("FDET"), QString(), [](const DataSet &h) {
            return amounts(QStringLiteral("SELECT MONTANT FROM FVCR WHERE ID_FACT=:ID"), h.field("ID_FACT").asInteger());
        });
        expectWholeDocuments(QStringLiteral("FENT_H"), QStringLiteral("FDET_H"), QString(), [](const DataSet &h) {
            return amounts(QStringLiteral("SELECT MONTANT FROM FVFR WHERE ID=:ID"), AutomaticPaymentId(h.field("NOFACT").asString()));
        });
        // Every line belongs to a header.
        EXPECT_EQ(integer("SELECT COUNT(*) FROM FDET WHERE ID_FACT NOT IN (SELECT ID_FACT FROM FENT)"), 0);
        EXPECT_EQ(integer("SELECT COUNT(*) FROM FDET_H WHERE ID_FACT NOT IN (SELECT ID_FACT FROM FENT_H)"), 0);
        // The child went on from what the previous one left.
        EXPECT_GE(checked, headersBefore);
        headersBefore = checked;
        db().commit();
    }
    // The three kinds of documents were saved.
    EXPECT_GT(integer("SELECT COUNT(*) FROM FENT"), 0);
    EXPECT_GT(integer("SELECT COUNT(*) FROM FENT_H WHERE IS_CARB=0"), 0);
    EXPECT_GT(integer("SELECT COUNT(*) FROM FENT_H WHERE IS_CARB=1"), 0);
}

} // namespace
