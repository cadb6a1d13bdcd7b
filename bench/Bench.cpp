// The station benchmark: builds a busy station of several years into a database the
// program made (scripts/bench/gen-station.py), times the program's slow operations on it
// (median of a few rounds), times the same statements in isql on the same file, and prints
// one table per station size: operation, program, isql, ratio. Then the resident memory
// with every window of the main menu opened once, over rounds.
//
//   tarvik_bench [--years 5,1] [--rounds 5] [--generator scripts/bench/gen-station.py]
//
// Not a test: it prints figures for a person to read (README, developer section).
#include "app/Application.h"
#include "rules/Stock.h"
#include "app/StartUp.h"
#include "app/frmMain.h"
#include "kernel/Clock.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "kernel/IniFile.h"
#include "kernel/ServerLocation.h"
#include "forms/LookupCombo.h"
#include "ui/Modal.h"
#include "app/StockRecount.h"
#include "forms/WindowRegistry.h"
#include "kernel/db/Query.h"
#include "kernel/schema/Schema.h"
#include "platform/report/Report.h"
#include "platform/report/ReportView.h"
#include "purchases/frmListHA.h"
#include "purchases/frmListHA_Carb.h"
#include "purchases/frmSitFour.h"
#include "reports/frmPreview.h"
#include "reports/frmRptFicheStock.h"
#include "sales/frmBL.h"
#include "sales/frmFact.h"
#include "masterdata/frmAddArt.h"
#include "masterdata/frmGetGrpPpiste.h"
#include "masterdata/frmListClient.h"
#include "patterns/frmQte.h"
#include "controls/NimraNumEdit.h"
#include "sales/frmListBL.h"
#include "sales/frmListFact.h"
#include "sales/frmListVCR.h"
#include "sales/frmSitClient.h"
#include "patterns/StockPeriod.h"
#include "station/frmIndex.h"
#include "station/frmInventDet_Carb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSet>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTextStream>
#include <memory>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QTextStream out(stdout);

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

QString sqlDate(const QDate &d)
{
    return QLatin1Char('\'') + d.toString(Qt::ISODate) + QLatin1Char('\'');
}

qint64 scalar(const QString &sql)
{
    const DataSet ds = Query(DM->db(), sql).open();
    return ds.isEmpty() ? 0 : ds.field(0).asInteger();
}

// Resident and peak memory of this process, in MB.
std::pair<double, double> memoryMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    double rss = 0, peak = 0;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &line : f.readAll().split('\n')) {
            const auto kb = [&] { return line.simplified().split(' ').value(1).toDouble() / 1024; };
            if (line.startsWith("VmRSS:"))
                rss = kb();
            else if (line.startsWith("VmHWM:"))
                peak = kb();
        }
    return {rss, peak};
}

struct Station {
    QString path;
    // The server the program reaches the file through ("127.0.0.1/3051"), or none: its own engine.
    QString server;
    // A picture the documents print as the company's logo (--logo), or none.
    QString logo;
    int years = 0;
    QDate first, last;
    int customer = -1, supplier = -1, fuel = -1;
};

// isql on the database file (the program's connection closed meanwhile: the embedded
// engine keeps a file to one process).
class Isql {
public:
    explicit Isql(const QString &db, int rounds) : m_db(db), m_rounds(rounds) {}
    // Median seconds of the script, less the median of a connection that runs nothing.
    double time(const QString &script) { return std::max(0.0, rawMedian(script) - attach()); }
    // Median seconds isql takes to start, attach and read one row.
    double attach()
    {
        if (m_baseline < 0)
            m_baseline = rawMedian(QStringLiteral("SELECT 1 FROM RDB$DATABASE;\n"));
        return m_baseline;
    }

private:
    double rawMedian(const QString &script)
    {
        DM->db().disconnect();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bench.sql"));
        {
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.write("SET LIST ON;\nSET BAIL ON;\n");
            f.write(script.toLatin1());
            f.write("\nCOMMIT;\n");
        }
        std::vector<double> runs;
        for (int i = 0; i < m_rounds; ++i) {
            QProcess p;
            p.setStandardOutputFile(QProcess::nullDevice());
            QElapsedTimer t;
            t.start();
            p.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                                QStringLiteral("-password"), DbPassword, QStringLiteral("-i"),
                                                file, m_db});
            p.waitForFinished(-1);
            runs.push_back(t.nsecsElapsed() / 1e9);
            const QByteArray err = p.readAllStandardError();
            if (p.exitCode() != 0 || !err.trimmed().isEmpty()) {
                out << "isql failed: " << err.left(400) << Qt::endl;
                break;
            }
        }
        return medianOf(runs);
    }

    QString m_db;
    int m_rounds;
    double m_baseline = -1;
};

// Median seconds of `op` over the rounds (after one warm-up run).
double timeProgram(int rounds, const std::function<void()> &op)
{
    op();
    std::vector<double> runs;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        op();
        runs.push_back(t.nsecsElapsed() / 1e9);
    }
    return medianOf(runs);
}

// ---------------------------------------------------------------------------------------
// The operations: the program's way, and the same statements for isql.

// The customer's (supplier's) statement: balance, the period's documents and payments, the
// work table filled and read back.
QString statementSql(const Station &s, const QDate &from, const QDate &to, bool customer)
{
    const QString id = QString::number(customer ? s.customer : s.supplier);
    const QString docs = customer ? QStringLiteral("FENT") : QStringLiteral("FENT_H");
    const QString pay = customer ? QStringLiteral("FVCR") : QStringLiteral("FVFR");
    const QString col = customer ? QStringLiteral("ID_CLIENT") : QStringLiteral("ID_FOUR");
    const QString pd = customer ? QStringLiteral("DATE_VCR") : QStringLiteral("DATE_VFR");
    const QString pt = customer ? QStringLiteral("TIME_VCR") : QStringLiteral("TIME_VFR");
    const QString before = sqlDate(from.addDays(-1));
    QString sql;
    sql += QStringLiteral("SELECT OLDSOLDE FROM %1 WHERE %2=%3;\n").arg(customer ? "FCL" : "FFR", col, id);
    sql += QStringLiteral("SELECT SUM(MTHT+MTTVA+MTTMB-MTREMISE) FROM %1 WHERE (%2=%3) AND ((DFACT<%4) OR ((DFACT=%4) AND (HFACT<'23:59:59')));\n")
               .arg(docs, col, id, before);
    sql += QStringLiteral("SELECT SUM(MONTANT) FROM %1 WHERE (%2=%3) AND ((%4<%5) OR ((%4=%5) AND (%6<'23:59:59')));\n")
               .arg(pay, col, id, pd, before, pt);
    sql += QStringLiteral("SELECT * FROM %1 WHERE (%2=%3) AND (DFACT BETWEEN %4 AND %5);\n")
               .arg(docs, col, id, sqlDate(from), sqlDate(to));
    sql += QStringLiteral("SELECT * FROM %1 WHERE (%2=%3) AND (%4 BETWEEN %5 AND %6);\n")
               .arg(pay, col, id, pd, sqlDate(from), sqlDate(to));
    sql += QStringLiteral("DELETE FROM SIT_TIERS_MANAGER;\n");
    sql += QStringLiteral("INSERT INTO SIT_TIERS_MANAGER (ID_FACT, NUM, DATE_SIT, TIME_SIT, TYPE_REC, LIBELLE, MT_DB, MT_CR, MT_SLD) "
                          "SELECT ID_FACT, ID_FACT, DFACT, HFACT, 'F', 'FACTURE N° ' || NOFACT, MTHT, 0, 0 FROM %1 "
                          "WHERE (%2=%3) AND (DFACT BETWEEN %4 AND %5);\n")
               .arg(docs, col, id, sqlDate(from), sqlDate(to));
    sql += QStringLiteral("INSERT INTO SIT_TIERS_MANAGER (ID_FACT, NUM, DATE_SIT, TIME_SIT, TYPE_REC, LIBELLE, MT_DB, MT_CR, MT_SLD) "
                          "SELECT -1, -1, %4, %6, 'V', LIBELLE, 0, MONTANT, 0 FROM %1 WHERE (%2=%3) AND (%4 BETWEEN %5 AND %7);\n")
               .arg(pay, col, id, pd, sqlDate(from), pt, sqlDate(to));
    sql += QStringLiteral("COMMIT;\nSELECT * FROM SIT_TIERS_MANAGER ORDER BY DATE_SIT, TIME_SIT, TYPE_REC, NUM;\n");
    return sql;
}

void buildStatement(const Station &s, const QDate &from, const QDate &to)
{
    TfrmSitClient w;
    w.show();
    w.ShowPartner(s.customer, QStringLiteral("CLIENT"));
    w.DateDeb->setDate(from);
    w.DateFin->setDate(to);
    w.btnOkClick();
    w.close();
}

// The meters, tanks and movements of one fuel up to a day, as the stock at a date reads them.
QString stockAtSql(int fuel, const QDate &day)
{
    const QString f = QString::number(fuel), d = sqlDate(day);
    return QStringLiteral("SELECT SUM(I.QTE) FROM (SELECT DISTINCT ID_CPT FROM T_CPT WHERE ID_CUVE IN (SELECT ID_CUVE FROM T_CUVE "
                          "WHERE ID_CARB=%1)) M JOIN F_INDEX I ON I.ID_CPT=M.ID_CPT WHERE I.DATE_IDX<=%2;\n"
                          "SELECT SUM(QTE) FROM FDET_H A LEFT JOIN FENT_H B ON A.ID_FACT=B.ID_FACT WHERE (DFACT<=%2) AND "
                          "(TYPE_ART=0) AND (ID_ART=%1);\n"
                          "SELECT SUM(S.QTE) FROM (SELECT DISTINCT ID_CUVE FROM T_CUVE WHERE ID_CARB=%1) T JOIN MVT_STK_CARB S "
                          "ON S.ID_CUVE=T.ID_CUVE WHERE S.DATE_MVT<=%2;\n")
        .arg(f, d);
}

QString stockCardSql(const Station &s, const QDate &from, const QDate &to)
{
    const QString f = QString::number(s.fuel), d1 = sqlDate(from), d2 = sqlDate(to);
    QString sql = stockAtSql(s.fuel, from.addDays(-1));
    sql += QStringLiteral("SELECT * FROM MVT_STK_CARB WHERE (DATE_MVT BETWEEN %2 AND %3) AND ID_CUVE IN (SELECT ID_CUVE FROM T_CUVE "
                          "WHERE ID_CARB=%1);\n"
                          "SELECT NOFACT, DFACT, HFACT, ID_FOUR, QTE, P_UNIT FROM FDET_H A LEFT JOIN FENT_H B ON A.ID_FACT=B.ID_FACT "
                          "WHERE (TYPE_ART=0) AND (ID_ART=%1) AND (DFACT BETWEEN %2 AND %3);\n"
                          "SELECT ID_INDEX, DATE_IDX, TIME_IDX, QTE, ID_GRP_POMPISTE, ID_CPT FROM F_INDEX WHERE (DATE_IDX BETWEEN %2 "
                          "AND %3) AND ID_CPT IN (SELECT ID_CPT FROM T_CPT WHERE ID_CUVE IN (SELECT ID_CUVE FROM T_CUVE WHERE "
                          "ID_CARB=%1));\n"
                          "SELECT ID_CPT, LIBELLE FROM T_CPT;\nSELECT * FROM T_GRP_POMPISTE;\nSELECT NOM FROM FFR;\n"
                          "DELETE FROM T_INVENT;\n"
                          "INSERT INTO T_INVENT (ID_INV, DATE_INV, TIME_INV, LIBELLE, NO_PIECE, MT_DB, MT_CR, QT_DB, QT_CR, QT_SLD) "
                          "SELECT ID_INDEX, DATE_IDX, TIME_IDX, 'POMPE - GROUPE', 'V' || ID_INDEX, 0, QTE, 0, QTE, 0 FROM F_INDEX "
                          "WHERE (DATE_IDX BETWEEN %2 AND %3) AND ID_CPT IN (SELECT ID_CPT FROM T_CPT WHERE ID_CUVE IN "
                          "(SELECT ID_CUVE FROM T_CUVE WHERE ID_CARB=%1));\n"
                          "SELECT * FROM T_INVENT ORDER BY DATE_INV, TIME_INV, ID_INV;\nDELETE FROM T_INVENT;\n")
               .arg(f, d1, d2);
    return sql;
}

void buildStockCard(const Station &s, const QDate &from, const QDate &to)
{
    TfrmInventDet_Carb w;
    w.show();
    w.cmbCarb->setKeyValue(s.fuel);
    w.DateDeb->setDate(from);
    w.DateFin->setDate(to);
    w.btnOkClick();
    w.close();
}

QString stockSheetSql(const Station &s, const QDate &from, const QDate &to)
{
    QString sql = QStringLiteral("SELECT * FROM T_CARB ORDER BY NO_ORD;\n");
    const DataSet fuels = Query(DM->db(), QStringLiteral("SELECT ID_CARB FROM T_CARB")).open();
    for (int r = 0; r < fuels.recordCount(); ++r) {
        const int fuel = int(fuels.fieldAt(r, QStringLiteral("ID_CARB")).asInteger());
        sql += stockAtSql(fuel, from.addDays(-1));
        const QString f = QString::number(fuel), d1 = sqlDate(from), d2 = sqlDate(to.addDays(-1));
        sql += QStringLiteral("SELECT I.DATE_IDX, SUM(I.QTE) FROM (SELECT DISTINCT ID_CPT FROM T_CPT WHERE ID_CUVE IN (SELECT ID_CUVE "
                              "FROM T_CUVE WHERE ID_CARB=%1)) M JOIN F_INDEX I ON I.ID_CPT=M.ID_CPT WHERE I.DATE_IDX BETWEEN %2 "
                              "AND %3 GROUP BY I.DATE_IDX;\n"
                              "SELECT B.DFACT, SUM(QTE) FROM FDET_H A LEFT JOIN FENT_H B ON A.ID_FACT=B.ID_FACT WHERE (B.DFACT "
                              "BETWEEN %2 AND %3) AND (TYPE_ART=0) AND (ID_ART=%1) GROUP BY B.DFACT;\n"
                              "SELECT S.DATE_MVT, SUM(S.QTE) FROM (SELECT DISTINCT ID_CUVE FROM T_CUVE WHERE ID_CARB=%1) T JOIN "
                              "MVT_STK_CARB S ON S.ID_CUVE=T.ID_CUVE WHERE S.DATE_MVT BETWEEN %2 AND %3 GROUP BY S.DATE_MVT;\n")
                   .arg(f, d1, d2);
    }
    for (QDate d = from; d <= to; d = d.addDays(1))
        sql += QStringLiteral("SELECT A.ID_ART, SUM(A.QTE) FROM FDET_H A LEFT JOIN FENT_H B ON A.ID_FACT=B.ID_FACT WHERE "
                              "(B.IS_CARB=1) AND (B.DFACT=%1) GROUP BY A.ID_ART;\n")
                   .arg(sqlDate(d));
    Q_UNUSED(s);
    return sql;
}

void prepareStockSheet(const QDate &from, const QDate &to)
{
    TfrmRptFicheStock r;
    r.DateFrom = from;
    r.DateTo = to;
    r.RptFicheStock->Prepare();
}

QString recountSql()
{
    QString sql = QStringLiteral("DELETE FROM F_INDEX WHERE ID_INDEX < 0;\nDELETE FROM FENT_H WHERE ID_FACT < 0;\n"
                                 "DELETE FROM FDET_H WHERE ID_FACT < 0;\n"
                                 "DELETE FROM FDET_H WHERE ID_FACT NOT IN (SELECT ID_FACT FROM FENT_H);\n"
                                 "UPDATE T_CARB SET QT_ST=0 WHERE QT_ST IS NULL;\nUPDATE T_CUVE SET QT_ST=0 WHERE QT_ST IS NULL;\n"
                                 "COMMIT;\nSELECT ID_CUVE FROM T_CUVE;\n");
    const DataSet tanks = Query(DM->db(), QStringLiteral("SELECT ID_CUVE FROM T_CUVE")).open();
    for (int r = 0; r < tanks.recordCount(); ++r) {
        const QString t = QString::number(tanks.fieldAt(r, QStringLiteral("ID_CUVE")).asInteger());
        sql += QStringLiteral("SELECT SUM(QTE) FROM FDET_H WHERE ID_CUVE=%1;\nSELECT SUM(QTE) FROM MVT_STK_CARB WHERE ID_CUVE=%1;\n"
                              "SELECT SUM(I.QTE) FROM (SELECT DISTINCT ID_CPT FROM T_CPT WHERE ID_CUVE=%1) M JOIN F_INDEX I ON "
                              "I.ID_CPT=M.ID_CPT;\nUPDATE T_CUVE SET QT_ST=QT_ST WHERE ID_CUVE=%1;\n")
                   .arg(t);
    }
    sql += QStringLiteral("SELECT ID_CARB, SUM(QT_ST) FROM T_CUVE GROUP BY ID_CARB;\nUPDATE T_CARB SET QT_ST=QT_ST;\n");
    return sql;
}

// The index window on one day: its payments page's reads and each meter's three shifts.
QString indexDaySql(const QDate &day)
{
    const QString d = sqlDate(day);
    QString sql = QStringLiteral("SELECT * FROM T_TAC ORDER BY NO_ORD;\nSELECT * FROM T_TERME ORDER BY ID_TERME;\n"
                                 "SELECT * FROM T_GRP_POMPISTE ORDER BY NO_GRP;\nSELECT * FROM T_CPT ORDER BY NO_ORD;\n"
                                 "SELECT ID_GRP_POMPISTE+0, COUNT(*) FROM VCR_P WHERE DATE_VCR=%1 GROUP BY ID_GRP_POMPISTE+0;\n"
                                 "SELECT ID_CPT+0, SUM(QTE) FROM F_INDEX WHERE DATE_IDX=%1 GROUP BY ID_CPT+0;\n")
                      .arg(d);
    const DataSet meters = Query(DM->db(), QStringLiteral("SELECT ID_CPT FROM T_CPT")).open();
    for (int r = 0; r < meters.recordCount(); ++r)
        for (int team = 1; team <= 3; ++team)
            sql += QStringLiteral("SELECT * FROM F_INDEX WHERE (DATE_IDX=%1) AND (ID_CPT=%2) AND (NO_TEAM=%3) ORDER BY ID_INDEX+0;\n")
                       .arg(d)
                       .arg(meters.fieldAt(r, QStringLiteral("ID_CPT")).asInteger())
                       .arg(team);
    return sql;
}

// A window opened is a window drawn: each operation lets the window paint once, as the
// event loop does before the user sees it.
void openIndex(const QDate &day)
{
    TfrmIndex w;
    w.show();
    w.SetDay(day);
    QApplication::processEvents();
    w.close();
}

void openInvoice()
{
    TFrmFact w;
    w.InvoiceSign = 1;
    w.InvoiceId = -1;
    w.show();
    QApplication::processEvents();
    w.close();
}

// A document list opened on its opening rows, drawn once and closed.
template <typename List>
void openList()
{
    List w;
    w.show();
    QApplication::processEvents();
    w.close();
}

// The user's answers to the windows an action shows, as a person would give them.
Modal::Answer press(const QString &caption)
{
    return [caption](QWidget *w) {
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            if (b->text() == caption && b->isVisible()) {
                b->click();
                return;
            }
        w->close();
    };
}

template <typename T>
Modal::Answer onWindow(std::function<void(T &)> script)
{
    return [script](QWidget *w) {
        if (auto *t = qobject_cast<T *>(w))
            script(*t);
        if (w->isVisible())
            w->close();
    };
}

// The invoice window on the latest invoice, kept open over the rounds of an action.
struct InvoiceActions {
    std::unique_ptr<TFrmFact> w;
    int customer = -1;
    int article = -1;
    int round = 0;

    void open(const Station &s)
    {
        customer = s.customer;
        article = int(scalar(QStringLiteral("SELECT FIRST 1 ID_ART FROM FART ORDER BY ID_ART")));
        w = std::make_unique<TFrmFact>();
        w->InvoiceSign = 1;
        w->InvoiceId = -1;
        w->show();
        QApplication::processEvents();
    }
    void saveHeader()
    {
        w->btnEdit->click();
        w->edNB->setText(QStringLiteral("B%1").arg(++round));
        Modal::answer(press(QStringLiteral("&Oui")));
        w->btnSave->click();
    }
    void saveNew()
    {
        const int id = customer;
        Modal::answer(onWindow<TfrmListClient>([id](TfrmListClient &list) {
            list.Rows().locate(QStringLiteral("ID_CLIENT"), id);
            list.Model->syncViewToCursor();
            list.btnOk->click();
        }));
        w->btnNew->click();
        Modal::answer(press(QStringLiteral("&Oui")));
        w->btnSave->click();
    }
    void addLine()
    {
        // Another article each time: an article already on the invoice asks first.
        const int id = int(scalar(QStringLiteral("SELECT FIRST 1 SKIP %1 ID_ART FROM FART ORDER BY ID_ART").arg(round++ % 100)));
        Modal::answer(onWindow<TfrmAddArt>([id](TfrmAddArt &picker) {
            picker.Rows().locate(QStringLiteral("ID_ART"), id);
            picker.Model->syncViewToCursor();
            Modal::answer(onWindow<TfrmQte>([](TfrmQte &q) {
                q.edQte->setAsCurrency(Amount(1));
                q.edPU->setAsCurrency(Amount(100));
                q.btnOk->click();
            }));
            QTest::keyClick(picker.Grid, Qt::Key_Return);
        }));
        w->btnAddLine->click();
    }
    void deleteLine()
    {
        w->qDet->dataSet().last();
        w->qDet->syncViewToCursor();
        Modal::answer(press(QStringLiteral("&Oui")));
        w->btnDelLine->click();
    }
};

void openDeliveryNote()
{
    TfrmBL w;
    w.NoteId = int(scalar(QStringLiteral("SELECT MAX(ID_FACT) FROM FENT_L")));
    w.show();
    QApplication::processEvents();
    w.close();
}

// A command (a menu item's or a button's name) and what the tables call it.
struct NamedCommand {
    const char *command;
    const char *name;
};

// The index window's prints, as its print button's menu lists them: each asks for its
// period (the day shown, as offered) but the day's takings, then shows its preview.
const NamedCommand StationPrints[] = {
    {"mnPrintConsCarb_Det", "fuel consumption, detailed"},
    {"mnPrintConsCarb_Glob", "fuel consumption, global"},
    {"mnRecapP_Det", "attendants' recap, detailed"},
    {"mnRecapP_Glob", "attendants' recap, global"},
    {"mnRecapCuve_Det", "tanks' recap"},
    {"mnPrintRecapVrs", "attendants' payments recap"},
    {"mnPrintEtatRec", "the day's takings"},
};

// Counts the paint events a window and its children receive, so that a window is timed
// only once it has been drawn.
class PaintWatch : public QObject {
public:
    PaintWatch() { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType())
            painted.insert(static_cast<QWidget *>(o)->window());
        return false;
    }
    // Draws the window now unless it has been drawn already.
    void ensurePainted(QWidget *w)
    {
        if (!painted.contains(w))
            w->repaint();
    }
    QSet<QWidget *> painted;
};

// The user's wait for a window: from `start` until the window the command shows has been
// drawn (the dialogs on the way answered at once, as they show).
struct Wait {
    QElapsedTimer clock;
    double waited = 0;
    PaintWatch watch;
    void start() { clock.start(); }
    // The answer to the timed window: it stops the clock once drawn, and closes it.
    Modal::Answer shown()
    {
        return [this](QWidget *w) {
            watch.ensurePainted(w);
            waited = clock.nsecsElapsed() / 1e9;
            w->close();
        };
    }
};

// One print of the index window `w`, timed from the menu item to its preview drawn; the
// period dialog is answered as offered.
double timeStationPrint(TfrmIndex &w, const QString &item)
{
    QAction *action = nullptr;
    for (QAction *a : w.PopMenuPrint->actions())
        if (a->objectName() == item)
            action = a;
    if (!action)
        return 0;
    Wait wait;
    if (item != QLatin1String("mnPrintEtatRec"))
        Modal::answer(onWindow<TfrmGetGrpPpiste>([&](TfrmGetGrpPpiste &d) {
            wait.watch.ensurePainted(&d);
            d.btnOk->click();
        }));
    Modal::answer(wait.shown());
    wait.start();
    action->trigger();
    return wait.waited;
}

// The documents' prints, each from the window a user prints it from, on the station's latest
// invoice, the busiest customer's payments (the latest first) and the busiest partners'
// statements over the last year, built ("Afficher") before the print is asked.
const NamedCommand DocumentPrints[] = {
    {"print-invoice-m1", "the invoice, model 1"},
    {"print-invoice-m2", "the invoice, model 2"},
    {"print-delivery-note", "the invoice's delivery note"},
    {"print-receipt", "a customer payment's receipt"},
    {"print-customer-statement", "the customer statement, last year"},
    {"print-supplier-statement", "the supplier statement, last year"},
    {"print-customer-statement-detailed", "the customer statement with the detail, last year"},
    {"print-supplier-statement-detailed", "the supplier statement with the detail, last year"},
};

bool isDocumentPrint(const QString &key)
{
    return key.startsWith(QLatin1String("print-"));
}

// The window a document print is asked from, shown and drawn, and its menu item.
struct PrintingWindow {
    std::unique_ptr<QWidget> window;
    QAction *item = nullptr;
};

PrintingWindow openPrintingWindow(const QString &key)
{
    const int customer = int(scalar(QStringLiteral("SELECT FIRST 1 ID_CLIENT FROM FENT GROUP BY ID_CLIENT ORDER BY COUNT(*) DESC")));
    const int supplier = int(scalar(QStringLiteral("SELECT FIRST 1 ID_FOUR FROM FENT_H GROUP BY ID_FOUR ORDER BY COUNT(*) DESC")));
    const QDate last = Query(DM->db(), QStringLiteral("SELECT MAX(DFACT) FROM FENT")).open().field(0).asDate();
    PrintingWindow p;
    QString item;
    if (key.startsWith(QLatin1String("print-invoice")) || key == QLatin1String("print-delivery-note")) {
        auto w = std::make_unique<TFrmFact>();
        w->InvoiceSign = 1;
        w->InvoiceId = -1;
        w->show();
        p.window = std::move(w);
        item = key == QLatin1String("print-invoice-m1")   ? QStringLiteral("mnPrintFactStd_M1")
               : key == QLatin1String("print-invoice-m2") ? QStringLiteral("mnPrintFactStd_M2")
                                                          : QStringLiteral("mnPrintBL");
    } else if (key == QLatin1String("print-receipt")) {
        auto w = std::make_unique<TfrmListVCR>();
        w->PartnerId = int(scalar(QStringLiteral("SELECT FIRST 1 ID_CLIENT FROM FVCR GROUP BY ID_CLIENT ORDER BY COUNT(*) DESC")));
        w->lNom->setText(QStringLiteral("CLIENT"));
        w->show();
        p.window = std::move(w);
        item = QStringLiteral("mnPrintRecu");
    } else {
        const bool customers = key.startsWith(QLatin1String("print-customer-statement"));
        const bool detailed = key.endsWith(QLatin1String("-detailed"));
        std::unique_ptr<TAccountStatement> w;
        if (customers)
            w = std::make_unique<TfrmSitClient>();
        else
            w = std::make_unique<TfrmSitFour>();
        w->show();
        w->ShowPartner(customers ? customer : supplier, QStringLiteral("TIERS"));
        w->DateDeb->setDate(QDate(last.year(), 1, 1));
        w->DateFin->setDate(last);
        w->btnOkClick();
        p.window = std::move(w);
        item = customers ? QStringLiteral("mnPrintSitClt") : QStringLiteral("mnPrintSitFour");
        if (detailed)
            item += QStringLiteral("_D");
    }
    QApplication::processEvents();
    p.item = p.window->findChild<QAction *>(item);
    return p;
}

// The same print as a user gets it (BENCH_LIVE): the windows' own event loops, the
// preview timed once its page has been painted; a question is answered "Oui".
class LivePrint : public QObject {
public:
    QElapsedTimer clock;
    double waited = 0;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (!o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        if (e->type() == QEvent::Show && !qobject_cast<TfrmPreview *>(w->window()) && w->isWindow()) {
            for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
                if (b->text() == QLatin1String("&Oui"))
                    QTimer::singleShot(0, b, &QAbstractButton::click);
            return false;
        }
        if (e->type() != QEvent::Paint || waited > 0 || !qobject_cast<TfrmPreview *>(w->window())
            || !qobject_cast<rpt::ReportView *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            return false;
        o->event(e);
        waited = clock.nsecsElapsed() / 1e9;
        QTimer::singleShot(0, w->window(), &QWidget::close);
        return true;
    }
};

double timeLivePrint(QAction *item)
{
    LivePrint live;
    qApp->installEventFilter(&live);
    Modal::setScripted(false);
    live.clock.start();
    item->trigger();
    Modal::setScripted(true);
    qApp->removeEventFilter(&live);
    return live.waited;
}

// One document print, from its menu item until its preview's first page is drawn; a
// question on the way ("imprimer les totaux ?") is answered "Oui" at once, so that the
// time is the user's two waits.
double timeDocumentPrint(QAction *item)
{
    if (qEnvironmentVariableIsSet("BENCH_LIVE"))
        return timeLivePrint(item);
    Wait wait;
    const Modal::Answer shown = wait.shown();
    std::function<void(QWidget *)> answer = [&](QWidget *w) {
        if (qobject_cast<TfrmPreview *>(w)) {
            shown(w);
            return;
        }
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            if (b->text() == QLatin1String("&Oui") && b->isVisible()) {
                Modal::answer(answer);
                b->click();
                return;
            }
        // Anything else (a refusal) is no print timed.
        out << "    shown instead of the preview: " << w->metaObject()->className() << " " << w->windowTitle();
        for (const QLabel *l : w->findChildren<QLabel *>())
            out << " " << l->text().left(200);
        out << Qt::endl;
        w->close();
    };
    Modal::answer(answer);
    wait.start();
    item->trigger();
    if (wait.waited <= 0)
        Modal::clearAnswers();
    return wait.waited;
}

// The windows whose first opening in a process is timed, by the command the user gives
// ("delivery-note": the delivery-note list's "Modifier").
const NamedCommand FirstOpenings[] = {
    {"btnFact", "Sales invoice window"},
    {"delivery-note", "Delivery-note window, from its list"},
    {"Achatdecarburant1", "Fuel purchase window"},
    {"mnIndex", "Index window"},
};

qint64 monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// When the start-up child reached main() and had its application object.
qint64 reachedMain = 0, madeApplication = 0;

// The logo beside the program of `folder`, named by its configuration; none without --logo.
void useLogo(const Station &s, const QString &folder)
{
    const QString name = s.logo.isEmpty() ? QString() : QStringLiteral("bench-logo.") + QFileInfo(s.logo).suffix();
    if (!name.isEmpty()) {
        QFile::remove(folder + u'/' + name);
        QFile::copy(s.logo, folder + u'/' + name);
    }
    IniFile(folder + QStringLiteral("/Tarvik.INI")).writeString(QStringLiteral("INFORMATIONS"), QStringLiteral("LOGO"), name);
}

// A program folder whose database is the station's.
QString programFolder(const Station &s)
{
    const QString home = QFileInfo(s.path).absolutePath() + QStringLiteral("/start-up");
    QDir().mkpath(home + QStringLiteral("/Data"));
    QFile::remove(home + QStringLiteral("/Data/Tarvik_DB.DAT"));
    QFile::link(s.path, home + QStringLiteral("/Data/Tarvik_DB.DAT"));
    // Through the server, as a station of a network does: the file where the server finds it.
    QFile::remove(home + QStringLiteral("/Tarvik.NET"));
    IniFile ini(home + QStringLiteral("/Tarvik.INI"));
    ini.writeString(QStringLiteral("PARAM"), QStringLiteral("IP_ADR"), s.server);
    ini.writeString(QStringLiteral("PARAM"), QStringLiteral("DB_WORKDIR"), s.server.isEmpty() ? QString() : QFileInfo(s.path).absolutePath());
    if (!s.server.isEmpty()) {
        QFile net(home + QStringLiteral("/Tarvik.NET"));
        net.open(QIODevice::WriteOnly);
    }
    useLogo(s, home);
    return home;
}

// This program run as a child on the station's program folder, rounds + 1 times (the first
// a warm-up): `run` starts one and returns its seconds, or below 0 when it failed (then 0).
double medianOfChildren(const Station &s, int rounds, const std::function<double(QProcess &, const QString &home)> &run)
{
    const QString home = programFolder(s);
    DM->db().disconnect();
    std::vector<double> runs;
    for (int i = 0; i <= rounds; ++i) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const double seconds = run(p, home);
        if (seconds < 0)
            return 0;
        if (i > 0)
            runs.push_back(seconds);
    }
    return medianOf(runs);
}

// The program's start, as a user's: a process that starts on the station's database and
// ends once the main window shows (the splash left out). Median seconds, as isql's are
// timed, process start included.
double timeStartUp(const Station &s, int rounds)
{
    return medianOfChildren(s, rounds, [](QProcess &p, const QString &home) {
        QElapsedTimer t;
        t.start();
        // For the child's account of its phases (BENCH_PHASES).
        qputenv("BENCH_SPAWNED", QByteArray::number(monotonicNs()));
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--start-up"), home});
        // Until the child says its main window shows; its end is not the user's wait.
        QByteArray said;
        while (!said.contains('\n') && p.waitForReadyRead(-1))
            said += p.readAllStandardOutput();
        const double seconds = t.nsecsElapsed() / 1e9;
        p.waitForFinished(-1);
        if (!said.startsWith("shown")) {
            out << "the start-up failed" << Qt::endl;
            return -1.0;
        }
        return seconds;
    });
}

// The child of timeStartUp().
int startUp(const QString &home)
{
    qputenv("TARVIK_HOME", home.toLocal8Bit());
    QElapsedTimer t;
    t.start();
    std::unique_ptr<TfrmMain> main(StartProgram({0, true, true}));
    const qint64 started = t.nsecsElapsed();
    QApplication::processEvents();
    if (qEnvironmentVariableIsSet("BENCH_PHASES")) {
        const qint64 spawned = qgetenv("BENCH_SPAWNED").toLongLong();
        fprintf(stderr, "from the spawn: main() %.1f ms, application %.1f ms, painted %.1f ms; StartProgram %.1f ms, first paint %.1f ms\n",
                (reachedMain - spawned) / 1e6, (madeApplication - spawned) / 1e6, (monotonicNs() - spawned) / 1e6, started / 1e6,
                (t.nsecsElapsed() - started) / 1e6);
    }
    const bool shown = main && main->isVisible() && DM && DM->IsConnected;
    fputs(shown ? "shown\n" : "failed\n", stdout);
    fflush(stdout);
    return shown ? 0 : 1;
}

// The child of timeFirstOpening(): starts as the program does, its main window shown, and
// times one window's first opening (a print's: the index window opened first, untimed).
// Prints "opened" and the milliseconds.
int firstOpening(const QString &home, const QString &key)
{
    qputenv("TARVIK_HOME", home.toLocal8Bit());
    std::unique_ptr<TfrmMain> main(StartProgram({0, true, true}));
    if (!main || !DM || !DM->IsConnected)
        return 1;
    QApplication::processEvents();
    Wait wait;
    double seconds = -1;
    if (key == QLatin1String("delivery-note")) {
        // The note the list shows first, opened as its "Modifier" does.
        Modal::answer(onWindow<TfrmListBL>([&](TfrmListBL &list) {
            Modal::answer(wait.shown());
            wait.start();
            list.btnEdit->click();
            seconds = wait.waited;
        }));
        main->RunCommand(QStringLiteral("mnListBL"));
    } else if (isDocumentPrint(key)) {
        const PrintingWindow p = openPrintingWindow(key);
        if (p.item)
            seconds = timeDocumentPrint(p.item);
    } else if (key.startsWith(QLatin1String("mn")) && key != QLatin1String("mnIndex")) {
        Modal::answer(onWindow<TfrmIndex>([&](TfrmIndex &w) { seconds = timeStationPrint(w, key); }));
        main->RunCommand(QStringLiteral("mnIndex"));
    } else {
        Modal::answer(wait.shown());
        wait.start();
        main->RunCommand(key);
        seconds = wait.waited;
    }
    const bool answered = Modal::pendingAnswers() == 0 && seconds > 0;
    fputs(answered ? qPrintable(QStringLiteral("opened %1\n").arg(seconds * 1000, 0, 'f', 1)) : "failed\n", stdout);
    fflush(stdout);
    return answered ? 0 : 1;
}

// Median seconds of a window's first opening in a new process on the station (see
// firstOpening()), one warm-up process first.
double timeFirstOpening(const Station &s, const QString &key, int rounds)
{
    return medianOfChildren(s, rounds, [&key](QProcess &p, const QString &home) {
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-open"), key, home});
        p.waitForFinished(-1);
        const QByteArray said = p.readAllStandardOutput().trimmed();
        if (!said.startsWith("opened")) {
            out << "the first opening of " << key << " failed: " << said << Qt::endl;
            return -1.0;
        }
        return said.mid(7).toDouble() / 1000;
    });
}

struct Row {
    QString name;
    double program, isql;
};

void printTable(const QString &title, const std::vector<Row> &rows)
{
    out << Qt::endl << "| " << title << " | program | isql | ratio |" << Qt::endl << "|---|---:|---:|---:|" << Qt::endl;
    const auto ms = [](double s) { return QString::number(s * 1000, 'f', s < 0.1 ? 1 : 0) + QStringLiteral(" ms"); };
    for (const Row &r : rows)
        out << "| " << r.name << " | " << ms(r.program) << " | " << (r.isql >= 0 ? ms(r.isql) : QStringLiteral("-")) << " | "
            << (r.isql > 0 ? QString::number(r.program / r.isql, 'f', 2) : QStringLiteral("-")) << " |" << Qt::endl;
}

// ---------------------------------------------------------------------------------------

bool pickPartners(Station &s);

bool makeStation(Station &s, const QString &folder, const QString &generator, bool reuse)
{
    ResetGlobals();
    Schema::CreationPauseMs = 0;
    StockRecount::PauseMs = 0;
    AppPath = folder + u'/';
    DataDir = AppPath;
    TempDir = AppPath;
    IniFileName = folder + QStringLiteral("/Tarvik.INI");
    DbPath = folder + QStringLiteral("/Tarvik_DB.DAT");
    DbUser = QStringLiteral("SYSDBA");
    DbPassword = QStringLiteral("masterkey");
    s.path = DbPath;
    useLogo(s, folder);
    // Every station's history runs to the end of this year, so that the windows that open
    // on today find a busy day on each.
    const int firstYear = Today().year() - s.years + 1;
    s.first = QDate(firstYear, 1, 1);
    const int days = int(s.first.daysTo(QDate(firstYear + s.years, 1, 1)));
    s.last = s.first.addDays(days - 1);
    ExerciseYear = s.last.year();
    if (reuse && QFile::exists(DbPath)) {
        if (!s.server.isEmpty()) {
            ServerAddress = s.server;
            ServerOnThisMachine = true;
            NetworkMode = true;
            DbWorkDir = folder;
            DbPath = s.server + u':' + DbPath;
            DbPassword = QStringLiteral("fuelgauge");
        }
        DM = new TDM;
        if (!DM->OpenDatabase())
            return false;
        return pickPartners(s);
    }
    QFile::remove(DbPath);
    // The program makes the database (schema and its first-start rows) ...
    DM = new TDM;
    if (!DM->OpenDatabase())
        return false;
    DM->db().disconnect();
    // ... and the generator fills it, less what the first start wrote.
    QProcess gen;
    gen.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    gen.start(QStringLiteral("python3"), {generator, QStringLiteral("--db"), DbPath, QStringLiteral("--days"), QString::number(days),
                                          QStringLiteral("--start"), s.first.toString(Qt::ISODate),
                                          QStringLiteral("--skip-first-start-rows")});
    gen.waitForFinished(-1);
    if (gen.exitCode() != 0) {
        out << "the generator failed" << Qt::endl;
        return false;
    }
    out << s.years << " years generated in " << QString::number(t.elapsed() / 1000.0, 'f', 1) << " s" << Qt::endl;
    return pickPartners(s);
}

// The busiest customer and supplier, and the first fuel.
bool pickPartners(Station &s)
{
    s.customer = int(scalar(QStringLiteral("SELECT FIRST 1 ID_CLIENT FROM FENT GROUP BY ID_CLIENT ORDER BY COUNT(*) DESC")));
    s.supplier = int(scalar(QStringLiteral("SELECT FIRST 1 ID_FOUR FROM FENT_H GROUP BY ID_FOUR ORDER BY COUNT(*) DESC")));
    s.fuel = int(scalar(QStringLiteral("SELECT FIRST 1 ID_CARB FROM T_CARB ORDER BY NO_ORD")));
    return true;
}

void runStation(Station &s, int rounds, const QString &only)
{
    // isql reaches the file as the program does.
    Isql isql(s.server.isEmpty() ? s.path : s.server + u':' + s.path, rounds);
    std::vector<Row> rows;
    const QDate yearStart(s.last.year(), 1, 1);
    const QDate monthStart(s.last.year(), s.last.month(), 1);
    const auto shows = [&](const QString &name) { return only.isEmpty() || name.contains(only, Qt::CaseInsensitive); };
    const auto print = [&](const Row &row) {
        rows.push_back(row);
        out << "  " << row.name << ": " << QString::number(row.program * 1000, 'f', 1) << " ms" << Qt::endl;
    };
    const auto add = [&](const QString &name, const std::function<void()> &op, const QString &sql, int opRounds) {
        if (!shows(name))
            return;
        const double p = timeProgram(opRounds, op);
        print({name, p, sql.isEmpty() ? -1 : isql.time(sql)});
    };
    if (only.isEmpty() || QStringLiteral("Start-up").contains(only, Qt::CaseInsensitive)) {
        const double p = timeStartUp(s, rounds);
        const double q = isql.attach();
        rows.push_back({QStringLiteral("Start-up to the main window (isql: attach, read one row)"), p, q});
        out << "  start-up: " << QString::number(p * 1000, 'f', 1) << " ms" << Qt::endl;
    }
    const qint64 statementRows = scalar(QStringLiteral("SELECT COUNT(*) FROM FENT WHERE ID_CLIENT=%1").arg(s.customer))
                                 + scalar(QStringLiteral("SELECT COUNT(*) FROM FVCR WHERE ID_CLIENT=%1").arg(s.customer));
    // The slow ways of old take minutes: fewer rounds there.
    const int slowRounds = std::max(1, rounds / 2);
    add(QStringLiteral("Customer statement, whole history (%1 rows)").arg(statementRows),
        [&] { buildStatement(s, s.first, s.last); }, statementSql(s, s.first, s.last, true), slowRounds);
    add(QStringLiteral("Customer statement, last year"), [&] { buildStatement(s, yearStart, s.last); },
        statementSql(s, yearStart, s.last, true), rounds);
    add(QStringLiteral("Fuel stock sheet, last month"), [&] { prepareStockSheet(monthStart, s.last); },
        stockSheetSql(s, monthStart, s.last), slowRounds);
    add(QStringLiteral("Fuel stock card, one fuel, last year"), [&] { buildStockCard(s, yearStart, s.last); },
        stockCardSql(s, yearStart, s.last), slowRounds);
    add(QStringLiteral("FuelStockAt, one fuel"), [&] { Stock(DM->db()).FuelStockAt(s.fuel, s.last, s.last.year()); }, stockAtSql(s.fuel, s.last), rounds);
    add(QStringLiteral("Fuel stock recount"), [&] { StockRecount::RecountFuelStock(nullptr); }, recountSql(), rounds);
    add(QStringLiteral("Index window, one day"), [&] { openIndex(s.last.addDays(-10)); }, indexDaySql(s.last.addDays(-10)),
        rounds);
    add(QStringLiteral("Sales invoice window"), openInvoice,
        // The window reads its first block from the highest number down, and the user's latest invoice.
        QStringLiteral("SELECT FIRST 100 ID_FACT, NOFACT, DFACT, HFACT, ID_CLIENT, MP, BNQ, CHQ, MTHT, MTTVA, MT_VERSE, AVOIR, "
                       "MTTMB, NB FROM FENT ORDER BY NOFACT DESC;\n"
                       "SELECT MAX(ID_FACT) FROM FENT WHERE USERID='MANAGER';\n"),
        rounds);
    add(QStringLiteral("Sales invoice list"), openList<TfrmListFact>,
        // The list reads its first block, and in one pass counts every invoice and totals those up to today.
        QStringLiteral("SELECT FIRST 100 ID_FACT, NOFACT, DFACT, ID_CLIENT, MTHT, MTTVA, MTTMB, MTREMISE, "
                       "(MTHT+MTTVA+MTTMB-MTREMISE) AS TOT FROM FENT ORDER BY NOFACT DESC;\n"
                       "SELECT SUM(CASE WHEN DFACT BETWEEN DATE '1899-12-30' AND CURRENT_DATE THEN MTHT+MTTVA+MTTMB-MTREMISE END), "
                       "COUNT(*) FROM FENT;\n"),
        rounds);
    add(QStringLiteral("Delivery-note list"), openList<TfrmListBL>, QString(), rounds);
    add(QStringLiteral("Fuel purchase list"), openList<TfrmListHA_Carb>, QString(), rounds);
    add(QStringLiteral("Article purchase list"), openList<TfrmListHA>, QString(), rounds);
    add(QStringLiteral("Delivery-note window"), openDeliveryNote, QString(), rounds);
    // Each window's first opening in a process, from its command until it is drawn, and the
    // index window's prints, there and once the process has shown them before.
    for (const NamedCommand &f : FirstOpenings) {
        const QString name = QString::fromLatin1(f.name) + QStringLiteral(", first in the process");
        if (shows(name))
            print({name, timeFirstOpening(s, QLatin1String(f.command), rounds), -1});
    }
    // Each print's preview first in a new process, and in this one once it has shown it:
    // `runsOf` readies what the print is asked from and times it over the rounds.
    const auto previews = [&](const NamedCommand &p, const std::function<std::vector<double>(const QString &)> &runsOf) {
        const QString name = QStringLiteral("Preview of ") + QLatin1String(p.name);
        const QString first = name + QStringLiteral(", first in the process");
        if (shows(first))
            print({first, timeFirstOpening(s, QLatin1String(p.command), rounds), -1});
        if (!shows(name))
            return;
        const std::vector<double> runs = runsOf(QLatin1String(p.command));
        if (runs.empty() || *std::min_element(runs.begin(), runs.end()) <= 0)
            out << "the preview of " << p.name << " did not show" << Qt::endl;
        print({name, medianOf(runs), -1});
    };
    // One untimed print first: the process has shown it before.
    const auto repeated = [&](const std::function<double()> &printOnce) {
        std::vector<double> runs;
        for (int i = 0; i <= rounds; ++i) {
            const double seconds = printOnce();
            if (i > 0)
                runs.push_back(seconds);
        }
        return runs;
    };
    for (const NamedCommand &p : StationPrints)
        previews(p, [&](const QString &command) {
            TfrmIndex w;
            w.show();
            QApplication::processEvents();
            const std::vector<double> runs = repeated([&] { return timeStationPrint(w, command); });
            w.close();
            return runs;
        });
    for (const NamedCommand &p : DocumentPrints)
        previews(p, [&](const QString &command) {
            const PrintingWindow w = openPrintingWindow(command);
            return w.item ? repeated([&] { return timeDocumentPrint(w.item); }) : std::vector<double>();
        });
    // Through the invoice window on the latest invoice, as the user saves.
    // On the station's last day, after its last invoice: a new invoice dated before the
    // latest number's date would be refused.
    SetClock(QDateTime(s.last, QTime(23, 0)));
    InvoiceActions invoice;
    invoice.open(s);
    // Each action is counted in the database too: a figure for an action that stored nothing
    // would mean nothing.
    const auto stored = [](const QString &sql) { return scalar(sql); };
    const QString latest = QStringLiteral("(SELECT MAX(ID_FACT) FROM FENT)");
    add(QStringLiteral("Invoice: edit and save the header"), [&] { invoice.saveHeader(); }, QString(), rounds);
    const bool headerSaved = stored(QStringLiteral("SELECT COUNT(*) FROM FENT WHERE NB='B%1' AND ID_FACT=%2").arg(invoice.round).arg(latest)) == 1;
    const qint64 linesBefore = stored(QStringLiteral("SELECT COUNT(*) FROM FDET WHERE ID_FACT=%1").arg(latest));
    add(QStringLiteral("Invoice: add an article line"), [&] { invoice.addLine(); }, QString(), rounds);
    const qint64 linesAdded = stored(QStringLiteral("SELECT COUNT(*) FROM FDET WHERE ID_FACT=%1").arg(latest)) - linesBefore;
    add(QStringLiteral("Invoice: delete a line"), [&] { invoice.deleteLine(); }, QString(), rounds);
    const qint64 linesDeleted = linesBefore + linesAdded - stored(QStringLiteral("SELECT COUNT(*) FROM FDET WHERE ID_FACT=%1").arg(latest));
    const qint64 invoicesBefore = stored(QStringLiteral("SELECT COUNT(*) FROM FENT"));
    add(QStringLiteral("Invoice: save a new invoice"), [&] { invoice.saveNew(); }, QString(), rounds);
    const qint64 invoicesAdded = stored(QStringLiteral("SELECT COUNT(*) FROM FENT")) - invoicesBefore;
    for (const Modal::Record &r : Modal::history())
        if (qEnvironmentVariableIsSet("BENCH_SHOWN"))
            out << "    shown: " << r.kind << " " << r.name << " " << r.text.left(80) << " answered=" << r.answered << Qt::endl;
    out << "  stored: header " << (headerSaved ? "saved" : "NOT SAVED") << ", " << linesAdded << " lines added, "
        << linesDeleted << " deleted, " << invoicesAdded << " invoices saved (" << rounds + 1 << " rounds each)" << Qt::endl;
    invoice.w.reset();
    Modal::clearAnswers();
    ResetClock();
    printTable(QStringLiteral("%1 years").arg(s.years), rows);
}

void runMemory(int rounds)
{
    out << Qt::endl << "| Memory, every main-menu window opened once | RSS | peak |" << Qt::endl << "|---|---:|---:|" << Qt::endl;
    QStringList commands = WindowRegistry::Commands();
    // Neither the backup nor the restore, which would close the connection and run gbak.
    commands.removeIf([](const QString &c) {
        return c.contains(QLatin1String("Save"), Qt::CaseInsensitive) || c.contains(QLatin1String("Restor"), Qt::CaseInsensitive)
               || c.contains(QLatin1String("Calc"), Qt::CaseInsensitive) || c.contains(QLatin1String("Quit"), Qt::CaseInsensitive)
               || c.contains(QLatin1String("Close"), Qt::CaseInsensitive);
    });
    for (int round = 1; round <= rounds; ++round) {
        for (const QString &c : commands) {
            try {
                WindowRegistry::Open(c, nullptr);
            } catch (...) {
            }
            QApplication::processEvents();
        }
        const auto [rss, peak] = memoryMb();
        out << "| round " << round << " | " << QString::number(rss, 'f', 0) << " MB | " << QString::number(peak, 'f', 0) << " MB |"
            << Qt::endl;
    }
}

} // namespace

// The offscreen platform says at every window that it cannot raise or size it: noise.
void quiet(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    if (msg.startsWith(QLatin1String("This plugin does not support")) || msg.startsWith(QLatin1String("QStandardPaths:")))
        return;
    fprintf(stderr, "%s\n", qPrintable(msg));
}

int main(int argc, char **argv)
{
    reachedMain = monotonicNs();
    qInstallMessageHandler(quiet);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    madeApplication = monotonicNs();
    SetFrenchFormats();
    Modal::setScripted(true);

    QCommandLineParser args;
    args.addOption({QStringLiteral("years"), QStringLiteral("Station sizes in years, largest first."), QStringLiteral("list"),
                    QStringLiteral("5,1")});
    args.addOption({QStringLiteral("rounds"), QStringLiteral("Rounds per operation."), QStringLiteral("n"), QStringLiteral("5")});
    args.addOption({QStringLiteral("generator"), QStringLiteral("The station generator."), QStringLiteral("file"),
                    QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../../scripts/bench/gen-station.py"))});
    args.addOption({QStringLiteral("keep"), QStringLiteral("Keep the databases in this folder."), QStringLiteral("folder")});
    args.addOption({QStringLiteral("only"), QStringLiteral("Only the operations whose name holds this text."),
                    QStringLiteral("text")});
    args.addOption({QStringLiteral("server"), QStringLiteral("With --reuse: reach the stations through this Firebird server "
                                                             "(\"127.0.0.1/3051\"; SYSDBA's password the program's)."),
                    QStringLiteral("address")});
    args.addOption({QStringLiteral("logo"), QStringLiteral("A picture the documents print as the company's logo."),
                    QStringLiteral("file")});
    args.addOption({QStringLiteral("reuse"), QStringLiteral("With --keep: time the stations kept there by an earlier run.")});
    args.addOption({QStringLiteral("start-up"), QStringLiteral("Start as the program does on this folder, and end."),
                    QStringLiteral("folder")});
    args.addOption({QStringLiteral("first-open"), QStringLiteral("With a folder: start there, open this command's window once, and end."),
                    QStringLiteral("command")});
    args.addHelpOption();
    args.process(app);
    if (args.isSet(QStringLiteral("start-up")))
        return startUp(args.value(QStringLiteral("start-up")));
    if (args.isSet(QStringLiteral("first-open")) && !args.positionalArguments().isEmpty())
        return firstOpening(args.positionalArguments().constFirst(), args.value(QStringLiteral("first-open")));
    const int rounds = std::max(1, args.value(QStringLiteral("rounds")).toInt());

    QTemporaryDir temp;
    const QString base = args.isSet(QStringLiteral("keep")) ? args.value(QStringLiteral("keep")) : temp.path();
    bool first = true;
    for (const QString &y : args.value(QStringLiteral("years")).split(u',')) {
        Station s;
        s.years = y.toInt();
        s.server = args.value(QStringLiteral("server"));
        s.logo = args.value(QStringLiteral("logo"));
        const QString folder = base + QStringLiteral("/station-") + y + QStringLiteral("y");
        QDir().mkpath(folder);
        if (!makeStation(s, folder, args.value(QStringLiteral("generator")), args.isSet(QStringLiteral("reuse"))))
            return 1;
        runStation(s, rounds, args.value(QStringLiteral("only")));
        if (first && !args.isSet(QStringLiteral("only")))
            runMemory(3);
        first = false;
        delete DM;
        DM = nullptr;
    }
    return 0;
}
