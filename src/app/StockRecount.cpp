#include "app/StockRecount.h"

#include "kernel/DataModule.h"
#include "kernel/Messages.h"
#include "kernel/WaitCursor.h"
#include "kernel/db/Query.h"
#include "kernel/frmInfos.h"

#include <QElapsedTimer>
#include <QHash>
#include <QThread>

namespace StockRecount {
namespace {

// Stopped by Esc: not an error, nothing to show.
struct Cancelled {};

// What both recounts share: the information window, the clean-up committed first, the
// progress of the loop with Esc, and the commit at the end.
class Run {
public:
    explicit Run(QWidget *owner) : m_infos(owner)
    {
        m_infos.lInfos->setText(QStringLiteral("Ouverture des requêtes ..."));
        m_infos.pBar->hide();
        m_infos.show();
        TfrmInfos::ProcessMessages();
    }

    void cleanUp(std::initializer_list<const char *> statements)
    {
        Query q(DM->db());
        for (const char *sql : statements) {
            q.setSQL(QString::fromUtf8(sql));
            q.exec();
        }
        if (!DM->CommitOrRollback())
            throw Cancelled{};  // the data module has told the user
    }

    void startLoop(int count)
    {
        pause(PauseMs);
        m_infos.lInfos->setText(QStringLiteral("Mise à jour en cours ..."));
        m_infos.lEsc->show();
        m_infos.pBar->setRange(0, std::max(count, 1));
        m_infos.pBar->setValue(0);
        m_infos.pBar->show();
        TfrmInfos::ProcessMessages();
        checkCancel();
    }

    void step()
    {
        m_infos.StepIt();
        checkCancel();
    }

private:
    void checkCancel()
    {
        if (m_infos.CancelRequested)
            throw Cancelled{};
    }
    static void pause(int ms)
    {
        // Messages keep running, so that Esc is heard during the pause too.
        QElapsedTimer t;
        t.start();
        do {
            TfrmInfos::ProcessMessages();
            if (t.elapsed() < ms)
                QThread::msleep(std::min<qint64>(20, ms - t.elapsed()));
        } while (t.elapsed() < ms);
    }

    WaitCursor m_wait;
    TfrmInfos m_infos;
};

// Runs a recount; a failure or Esc rolls back what was not committed.
bool guarded(QWidget *owner, const std::function<void(Run &)> &body)
{
    try {
        Run run(owner);
        body(run);
        return DM->CommitOrRollback();
    } catch (const Cancelled &) {
        DM->Rollback();
    } catch (const DbError &e) {
        DM->Rollback();
        ShowError(e.message());
    }
    return false;
}

Amount sumOf(Query &q, const char *param, qint64 id)
{
    q.setParam(QString::fromLatin1(param), id);
    const DataSet ds = q.open();
    return ds.isEmpty() ? Amount() : ds.field(QStringLiteral("TOT_QTE")).asAmount();
}

QHash<qint64, Amount> sumsById(const QString &sql, const QHash<QString, QVariant> &params = {})
{
    Query q(DM->db(), sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setValue(it.key(), it.value());
    DataSet ds = q.open();
    QHash<qint64, Amount> sums;
    for (ds.first(); !ds.eof(); ds.next())
        sums.insert(ds.field(QStringLiteral("ID_ART")).asInteger(), ds.field(QStringLiteral("TOT_QTE")).asAmount());
    return sums;
}

} // namespace

bool RecountFuelStock(QWidget *owner)
{
    return guarded(owner, [](Run &run) {
        run.cleanUp({"DELETE FROM F_INDEX WHERE ID_INDEX < 0",
                     "DELETE FROM FENT_H WHERE ID_FACT < 0",
                     "DELETE FROM FDET_H WHERE ID_FACT < 0",
                     "DELETE FROM FDET_H WHERE ID_FACT NOT IN         (SELECT ID_FACT FROM FENT_H)",
                     "UPDATE T_CARB SET QT_ST=0 WHERE QT_ST IS NULL",
                     "UPDATE T_CUVE SET QT_ST=0 WHERE QT_ST IS NULL"});

        Database &db = DM->db();
        Query update(db, QStringLiteral("UPDATE T_CUVE SET QT_ST=:QT_ST WHERE ID_CUVE=:ID_CUVE"));
        Query sales(db, QStringLiteral("SELECT SUM(QTE) AS TOT_QTE FROM F_INDEX WHERE ID_CPT IN       "
                                       "(SELECT ID_CPT FROM T_CPT        WHERE ID_CUVE=:ID_CUVE)"));
        Query purchases(db, QStringLiteral("SELECT SUM(QTE) AS TOT_QTE FROM FDET_H WHERE ID_CUVE=:ID_CUVE"));
        Query adjustments(db, QStringLiteral("SELECT SUM(QTE) AS TOT_QTE FROM MVT_STK_CARB WHERE ID_CUVE=:ID_CUVE"));
        DataSet tanks = Query(db, QStringLiteral("SELECT ID_CUVE FROM T_CUVE")).open();

        run.startLoop(tanks.recordCount());
        for (tanks.first(); !tanks.eof(); tanks.next()) {
            const qint64 tank = tanks.field(QStringLiteral("ID_CUVE")).asInteger();
            // Purchase lines are in hectolitres.
            const Amount stock = sumOf(purchases, "ID_CUVE", tank) * Amount(100) + sumOf(adjustments, "ID_CUVE", tank)
                                 - sumOf(sales, "ID_CUVE", tank);
            update.setParam(QStringLiteral("QT_ST"), stock);
            update.setParam(QStringLiteral("ID_CUVE"), tank);
            update.exec();
            run.step();
        }

        // A fuel without tanks keeps its stock.
        Query fuel(db, QStringLiteral("UPDATE T_CARB A SET        QT_ST=:QT_ST WHERE ID_CARB=:ID_CARB"));
        DataSet totals = Query(db, QStringLiteral("SELECT ID_CARB, SUM(QT_ST) AS TOT_QTE FROM T_CUVE GROUP BY ID_CARB")).open();
        for (totals.first(); !totals.eof(); totals.next()) {
            fuel.setParam(QStringLiteral("QT_ST"), totals.field(QStringLiteral("TOT_QTE")).asAmount());
            fuel.setParam(QStringLiteral("ID_CARB"), totals.field(QStringLiteral("ID_CARB")).asInteger());
            fuel.exec();
        }
    });
}

bool RecountArticleStock(QWidget *owner)
{
    return guarded(owner, [](Run &run) {
        run.cleanUp({"DELETE FROM FENT WHERE ID_FACT < 0",
                     "DELETE FROM FDET WHERE ID_FACT < 0",
                     "DELETE FROM FDET WHERE ID_FACT NOT IN       (SELECT ID_FACT FROM FENT)",
                     "DELETE FROM FENT_H WHERE ID_FACT < 0",
                     "DELETE FROM FDET_H WHERE ID_FACT < 0",
                     "DELETE FROM FDET_H WHERE ID_FACT NOT IN       (SELECT ID_FACT FROM FENT_H)",
                     "UPDATE T_STK_INIT SET QTE=0 WHERE QTE < 0"});

        Database &db = DM->db();
        const auto opening = sumsById(QStringLiteral("SELECT ID_ART, SUM(QTE) AS TOT_QTE FROM T_STK_INIT GROUP BY ID_ART"));
        const auto sold = sumsById(QStringLiteral("SELECT ID_ART, SUM(QTE) AS TOT_QTE FROM FDET GROUP BY ID_ART"));
        // Article purchases are the lines of the purchase invoices that are not fuel ones:
        // the kind is kept on the invoice, not on its lines.
        const auto bought = sumsById(QStringLiteral("SELECT D.ID_ART, SUM(D.QTE) AS TOT_QTE FROM FDET_H D "
                                                    "JOIN FENT_H H ON H.ID_FACT=D.ID_FACT "
                                                    "WHERE COALESCE(H.IS_CARB, 0)=:IS_CARB GROUP BY D.ID_ART"),
                                     {{QStringLiteral("IS_CARB"), QVariant(qlonglong(0))}});
        const auto adjusted = sumsById(QStringLiteral("SELECT ID_ART, SUM(QTE) AS TOT_QTE FROM MVT_STK GROUP BY ID_ART"));
        DataSet articles = Query(db, QStringLiteral("SELECT ID_ART FROM FART")).open();
        Query update(db, QStringLiteral("UPDATE FART SET QT_ST=:QT_ST WHERE ID_ART=:ID_ART"));

        run.startLoop(articles.recordCount());
        for (articles.first(); !articles.eof(); articles.next()) {
            const qint64 id = articles.field(QStringLiteral("ID_ART")).asInteger();
            // Sales lines carry the document's sign: a credit note's return adds back.
            const Amount stock = opening.value(id) - sold.value(id) + bought.value(id) + adjusted.value(id);
            update.setParam(QStringLiteral("QT_ST"), stock);
            update.setParam(QStringLiteral("ID_ART"), id);
            update.exec();
            run.step();
        }
    });
}

} // namespace StockRecount
