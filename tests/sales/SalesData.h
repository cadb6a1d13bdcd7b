// A fixture for the sales windows: customers and articles, the sales invoices, their lines
// and the customer payments emptied before each test, and helpers that drive the invoice
// window as a user would.
#pragma once

#include "controls/NimraNumEdit.h"
#include "kernel/Clock.h"
#include "kernel/Format.h"
#include "ui/DataSetModel.h"
#include "patterns/frmQte.h"
#include "masterdata/FuelStationData.h"
#include "masterdata/frmAddArt.h"
#include "masterdata/frmListClient.h"
#include "reports/frmPreview.h"
#include "sales/frmFact.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace test {

class SalesData : public FuelStationData {
protected:
    void SetUp() override
    {
        FuelStationData::SetUp();
        savedYear = ExerciseYear;
        ExerciseYear = Today().year();
        savedModify = CanModifyDocuments;
        savedDelete = CanDeleteDocuments;
        savedUser = CurrentUserName;
        for (const char *table : {"FENT", "FDET", "FVCR", "FCL", "FART"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
        // New headers take their ids from the generator: above those the tests write.
        exec("SET GENERATOR GEN_ID_FENT TO 1000");
        db().commit();
        client(3, "BENALI", "Oran");
        client(4, "SAHARA TRANSPORT", "Adrar");
    }
    void TearDown() override
    {
        ExerciseYear = savedYear;
        CanModifyDocuments = savedModify;
        CanDeleteDocuments = savedDelete;
        CurrentUserName = savedUser;
        StampFormula.clear();
        FuelStationData::TearDown();
    }

    // The numbers the preview opened by `print` shows; `totalsAnswer` answers the
    // delivery-note form's question about its totals ("&Oui" or "&Non"), when it asks one.
    static QStringList PreviewedNumbers(QAction *print, const QString &totalsAnswer = QString())
    {
        if (!totalsAnswer.isEmpty())
            Modal::answer(pressButton(totalsAnswer));
        QStringList numbers;
        Modal::answer(onWindow<TfrmPreview>([&](TfrmPreview &preview) {
            numbers = preview.QRPreview->QRPrinter()->texts(QStringLiteral("lblNoFact"));
        }));
        print->trigger();
        return numbers;
    }

    static QDate day(int month, int d) { return QDate(Today().year(), month, d); }
    static QString sqlDate(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

    static void client(int id, const QString &name, const QString &address)
    {
        exec(QStringLiteral("INSERT INTO FCL (ID_CLIENT, NOM, ADR, ID_WIL, OLDSOLDE, CREDIT_MAX, ID_FAM) VALUES (%1, '%2', "
                            "'%3', 16, 0, 0, -1)")
                 .arg(id).arg(name, address));
    }
    static void article(int id, const QString &desig, const char *price, const char *rate, const char *stock = "100")
    {
        exec(QStringLiteral("INSERT INTO FART (ID_ART, DESIG, P_VENTE, P_HA, TVA, QT_ST) VALUES (%1, '%2', %3, 0, %4, %5)")
                 .arg(id).arg(desig, QLatin1String(price), QLatin1String(rate), QLatin1String(stock)));
    }
    static void invoice(int id, const QString &number, const QDate &date, int clientId = 3, int mode = 2, int sign = 1,
                        const QString &user = QStringLiteral("MANAGER"))
    {
        exec(QStringLiteral("INSERT INTO FENT (ID_FACT, NOFACT, DFACT, HFACT, ID_CLIENT, MP, AVOIR, REMISE, MTHT, MTTVA, "
                            "MTTMB, MTREMISE, MT_VERSE, USERID) VALUES (%1, '%2', '%3', '10:00:00', %4, %5, %6, 0, 0, 0, 0, "
                            "0, 0, '%7')")
                 .arg(id).arg(number, sqlDate(date)).arg(clientId).arg(mode).arg(sign).arg(user));
    }
    // QTE, P_UNIT and TVA as SQL literals.
    static void line(int invoiceId, int num, int article, const char *qty, const char *price, const char *rate,
                     const char *ctl = "1", int type = 1)
    {
        exec(QStringLiteral("INSERT INTO FDET (ID_FACT, NUM, ID_ART, TYPE_ART, QTE, P_UNIT, TVA, AVOIR, CTL, DESIG, P_HA) "
                            "VALUES (%1, %2, %3, %4, %5, %6, %7, 1, '%8', 'ART %3', 0)")
                 .arg(invoiceId).arg(num).arg(article).arg(type)
                 .arg(QLatin1String(qty), QLatin1String(price), QLatin1String(rate), QLatin1String(ctl)));
    }
    static qint64 integer(const QString &sql)
    {
        const DataSet ds = Query(db(), sql).open();
        return ds.isEmpty() ? -1 : ds.field(0).asInteger();
    }
    static Amount amount(const QString &sql) { return Query(db(), sql).open().field(0).asAmount(); }
    static QString text(const QString &sql) { return Query(db(), sql).open().field(0).asString(); }

    // The invoice window on invoice `id` (-1: the highest number).
    static std::unique_ptr<TFrmFact> shownInvoice(qint64 id = -1, int sign = 1)
    {
        auto w = std::make_unique<TFrmFact>();
        w->InvoiceId = id;
        w->InvoiceSign = sign;
        w->show();
        QApplication::processEvents();
        return w;
    }

    // Answers the customer picker by choosing the customer `id`.
    static Modal::Answer pickClient(qint64 id)
    {
        return onWindow<TfrmListClient>([id](TfrmListClient &list) {
            ASSERT_TRUE(list.Rows().locate(QStringLiteral("ID_CLIENT"), id));
            list.Model->syncViewToCursor();
            list.btnOk->click();
        });
    }

    // Adds article lines through the window's add button: each entry takes an article in
    // the picker and fills its line editor with a quantity and a unit price.
    struct ArticleEntry {
        int articleId;
        const char *qty;
        const char *price;
    };
    static void addLines(TFrmFact &w, const QList<ArticleEntry> &entries)
    {
        Modal::answer(onWindow<TfrmAddArt>([entries](TfrmAddArt &picker) {
            for (const ArticleEntry &e : entries)
                pickLine(picker, e);
        }));
        w.btnAddLine->click();
    }
    // In the open picker, takes the entry's article and fills its line editor.
    static void pickLine(TfrmAddArt &picker, const ArticleEntry &e)
    {
        ASSERT_TRUE(picker.Rows().locate(QStringLiteral("ID_ART"), e.articleId));
        picker.Model->syncViewToCursor();
        Modal::answer(onWindow<TfrmQte>([e](TfrmQte &q) {
            q.edQte->setAsCurrency(Amount::fromText(QString::fromLatin1(e.qty)));
            q.edPU->setAsCurrency(Amount::fromText(QString::fromLatin1(e.price)));
            q.btnOk->click();
        }));
        QTest::keyClick(picker.Grid, Qt::Key_Return);
    }

    // Saves the window's header, answering Yes to the save question.
    static void save(TFrmFact &w)
    {
        Modal::answer(pressButton(QStringLiteral("&Oui")));
        w.btnSave->click();
    }

    // Edits the header's payment (mode, bank, cheque number, instalment) and saves it.
    static void savePayment(TFrmFact &w, int mode, const char *bank, const char *cheque, const char *paid)
    {
        w.btnEdit->click();
        w.cmbMP->setCurrentIndex(mode);
        w.edBnq->setText(QString::fromLatin1(bank));
        w.edChq->setText(QString::fromLatin1(cheque));
        w.edMt_Verse->setAsCurrency(Amount::fromText(QString::fromLatin1(paid)));
        save(w);
    }
    static QStringList lineNumbers(int invoiceId)
    {
        return column(QStringLiteral("SELECT NUM || ':' || ID_ART AS L FROM FDET WHERE ID_FACT=%1 ORDER BY NUM").arg(invoiceId),
                      QStringLiteral("L"));
    }

    struct Payment {
        qint64 id;
        QString label;
        Amount amount;
        qint64 cheque;
        qint64 client;
        QDate date;
    };
    static QList<Payment> payments(int invoiceId)
    {
        QList<Payment> out;
        DataSet ds = Query(db(), QStringLiteral("SELECT ID_VCR, LIBELLE, MONTANT, CHQ, ID_CLIENT, DATE_VCR FROM FVCR WHERE "
                                                "ID_FACT=%1 ORDER BY ID_VCR")
                                     .arg(invoiceId))
                         .open();
        for (ds.first(); !ds.eof(); ds.next())
            out.append({ds.field("ID_VCR").asInteger(), ds.field("LIBELLE").asString(), ds.field("MONTANT").asAmount(),
                        ds.field("CHQ").asInteger(), ds.field("ID_CLIENT").asInteger(), ds.field("DATE_VCR").asDate()});
        return out;
    }

    int savedYear = 0;
    bool savedModify = true, savedDelete = true;
    QString savedUser;
};

} // namespace test
