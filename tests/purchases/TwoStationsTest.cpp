// Two stations on one row: this station's window reads a row, the other station (a second
// connection to the same database) changes the same row and commits, then the user of this
// one edits and saves, or deletes, in the window. The save is refused in French, nothing of
// its unit is kept, the other station's change stays stored, and the window shows what is
// stored. A change the save does not write back (a fuel's stock, which readings move; a
// document's line under a header saved here) refuses nothing, and a document's stored
// totals and payment are those of its stored lines whatever the order of the saves.
//
// Each case is a row of one table: the rows it works on, how the window opens on its row,
// what the other station does (a statement, or an action through its own windows), this
// user's part, then what must be stored and shown after.
#include "PurchaseData.h"
#include "controls/NimraNumEdit.h"
#include "forms/ActionStamp.h"
#include "forms/StatusPanels.h"
#include "kernel/db/RowWrite.h"
#include "masterdata/frmCarb.h"
#include "masterdata/frmClient.h"
#include "masterdata/frmListArticle.h"
#include "masterdata/frmListCarb.h"
#include "masterdata/frmListFour.h"
#include "masterdata/frmFour.h"
#include "patterns/CodeTableList.h"
#include "patterns/frmQte.h"
#include "patterns/frmTable.h"
#include "purchases/frmHA_Carb.h"
#include "purchases/frmListMvtStk.h"
#include "purchases/frmMvtStk.h"
#include "rules/DocumentStore.h"
#include "sales/frmBL.h"
#include "sales/frmListVCR.h"
#include "sales/frmVCR.h"
#include "station/IndexSteps.h"
#include "station/frmBL_Glob.h"
#include "station/frmBord.h"
#include "station/frmDep.h"
#include "station/frmDepotBnq.h"
#include "station/frmListDep.h"
#include "station/frmListIndex.h"
#include "station/frmListVCR_P.h"
#include "station/frmMoney_P.h"
#include "station/frmVcr_P.h"
#include "support/OtherStation.h"
#include "support/TestDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <concepts>

using namespace test;

namespace {

// The whole text a refused save must show, compared word for word with what the message box said.
// The first part comes from the program's own constant and follows it when it is reworded; the
// sentence after the carriage return is spelled out here, so a change of that wording in the
// program has to be made here too.
const QString Refused = RowChangedElsewhereMessage + QStringLiteral("\rLes informations n'ont pas été enregistrées ! "
                                                                     "La fenêtre montre ce qui est enregistré.");

// Steps run on the window shown; the window is closed after them.
using Steps = std::function<void(QWidget &)>;
// What a window shows, as texts.
using Shown = std::function<QStringList(QWidget &)>;
// This station's user from the window's reading to what it shows after the save; the
// other station acts when `elsewhere` is called.
using User = std::function<QStringList(QWidget &, const std::function<void()> &elsewhere)>;
// What is stored after both stations acted, as one connection reads it.
using Stored = std::function<QStringList(Database &)>;

// What the other station does: a statement it runs and commits, or an action through its
// own windows, run while its data module is the program's.
struct OtherStationAct {
    // Run on the other station's connection when throughItsWindows is empty; ignored otherwise.
    QString sql;
    // When set, it takes precedence over sql. It has to open windows of its own, since those of
    // this station belong to the other data module.
    std::function<void()> throughItsWindows;

    // The constructors are left implicit so that a case can write .elsewhere = "UPDATE ..."
    // directly. This one is needed beside the QString one: going from a literal to QString and
    // then to this type would take two user-defined conversions, and the language allows one.
    OtherStationAct(const char *statement) : sql(QString::fromUtf8(statement)) {}
    // Takes statements put together at run time, such as those ending with today's date.
    OtherStationAct(QString statement) : sql(std::move(statement)) {}
    // The constraint admits what can be called without arguments, so texts go to the two
    // constructors above and lambdas come here. A lambda that takes a parameter does not compile
    // as an other station's act.
    template <std::invocable F>
    OtherStationAct(F action) : throughItsWindows(std::move(action))
    {
    }

    // Carries out the act on the given station. It is const and keeps nothing, so the same case
    // could be run again on another station.
    void on(OtherStation &other) const
    {
        // An empty std::function tests false, which is how a statement case is told from a window
        // case. The windows commit through their own saves, so this branch returns without a
        // commit.
        if (throughItsWindows) {
            other.run(throughItsWindows);
            return;
        }
        // The commit has to come before this station's user goes on: its connection reads
        // committed rows, and without it the save here would meet an unfinished change instead of
        // a stored one.
        run(other.db(), sql);
        other.db().commit();
    }
};

// One case as plain data. The cases fill it with designated initialisers, which C++ accepts in
// declaration order alone, so a new field must be placed where the existing cases can still name
// theirs in order. Each field has a default, which lets a case leave out what it does not use.
struct TwoStationsCase {
    // Goes into the trace of each failed check, which is how a failure in this one big loop is
    // tied to its case.
    std::string name{};
    // The rows the case works on, committed before the window opens.
    std::function<void()> rows{};
    // Opens the window on its row as the user would, runs the steps on it, and closes it.
    std::function<void(const Steps &)> open{};
    OtherStationAct elsewhere = "";
    // This user's part, either the plain one (the other station acts as soon as the window
    // has read the row; then the edit, the questions of the save answered by `answers`, and
    // the save) with `shows` read after it...
    Steps edit{};
    // Captions of the buttons to press, one for each question of the save, in the order the
    // questions come. The OK that closes the refusal is not listed: the test adds it from
    // `refused`.
    QStringList answers{};
    // Required whenever `user` is not set, as is `shows`: the test calls both without checking,
    // and calling an empty std::function throws. `edit` may be left out, as the delete cases do.
    Steps save{};
    // Read right after the save, while the window is still open, so that it tells what the user is
    // left looking at.
    Shown shows{};
    // ...or one of its own.
    User user{};
    // The messages shown to this user: the questions asked, then the refusal when refused.
    QStringList asked{};
    // For a plain case this both queues the OK for the refusal and adds the refusal to the
    // expected messages. For a case with its own `user` it does the second alone; that code must
    // queue the OK itself.
    bool refused = true;
    // Run once on each station's connection, so it has to query the Database it is given and not
    // the fixture's.
    Stored stored{};
    QStringList storedRows{};
    QStringList shown{};
};

// The steps on a window of type W.
template <typename W>
Steps on(std::function<void(W &)> f)
{
    // The assertion leaves this lambda alone, not the test: with the wrong kind of window the
    // steps are skipped, the failure is recorded with the class actually met, and the comparisons
    // that follow run all the same.
    return [f](QWidget &w) {
        auto *window = qobject_cast<W *>(&w);
        ASSERT_NE(window, nullptr) << w.metaObject()->className();
        f(*window);
    };
}
// The counterpart of `on` for reading. A fatal gtest assertion needs a function returning void, so
// a wrong window is reported through the returned text instead, which then differs from the
// expected texts and names the class that was wanted.
template <typename W>
Shown showing(std::function<QStringList(W &)> f)
{
    return [f](QWidget &w) {
        auto *window = qobject_cast<W *>(&w);
        return window ? f(*window) : QStringList{QStringLiteral("(not a %1)").arg(QLatin1String(W::staticMetaObject.className()))};
    };
}
// The same wrapping for a case that plays the user's whole part. The cast accepts derived classes,
// which is what lets the document cases use TFrmFact for the delivery note and purchase windows as
// well as for the invoice.
template <typename W>
User as(std::function<QStringList(W &, const std::function<void()> &)> f)
{
    return [f](QWidget &w, const std::function<void()> &elsewhere) {
        auto *window = qobject_cast<W *>(&w);
        return window ? f(*window, elsewhere)
                      : QStringList{QStringLiteral("(not a %1)").arg(QLatin1String(W::staticMetaObject.className()))};
    };
}

// The rows of `sql`, their columns joined with "|", texts trimmed.
Stored rowsOf(const QString &sql)
{
    // The SQL is kept by value, because the returned function is called long after the argument is
    // gone. Each call opens the query anew, so the two connections each give their own view of the
    // rows.
    return [sql](Database &db) {
        QStringList out;
        // One text per row: a customer with TEL 021 33 33 33 and FAX 021 22 22 22 gives "021 33 33
        // 33|021 22 22 22". An empty last column still leaves its bar, as in "MEDEA|", and no rows
        // give an empty list. The trimming takes off the padding of fixed-width columns.
        DataSet ds = Query(db, sql).open();
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList cells;
            for (int i = 0; i < ds.fieldCount(); ++i)
                cells << ds.field(i).asString().trimmed();
            out << cells.join(u'|');
        }
        return out;
    };
}

// The texts of a list's grid, row by row, columns joined with "|".
QStringList gridRows(const QAbstractItemModel *model)
{
    // Reads the model's display texts and not the data set, so amounts come formatted as the user
    // sees them, for instance "1 750.00" where the table holds 1750.00. Columns follow the model's
    // order; moving or adding one changes the expected texts of the list cases.
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->data(model->index(r, c)).toString().trimmed();
        out << cells.join(u'|');
    }
    return out;
}

// Turns a figure as displayed, with spaces between the thousands, into an amount: "3 861.30"
// becomes 3861.30. This lets one text in the tables serve both for the label shown and for the
// value stored. The argument is copied first because remove works in place.
Amount A(const QString &shown)
{
    return Amount::fromText(QString(shown).remove(u' '));
}

// The documents: a sales invoice, a delivery note, an article purchase and a fuel purchase,
// each numbered 000010 and dated 5 March, paid in cash where it has a payment mode (stamp
// duty 10.00), of three lines:
//   1: 8 x 416.72 at 19 %   = 3 333.76
//   2: 2.5 x 4.33 at 19 %   =    10.825, cut to 10.82
//   3: 1 x 100.00 at 7 %    =   100.00
// before tax 3 444.58; tax 19 % of 3 344.58 = 635.4702 -> 635.47, 7 % of 100 = 7.00, so
// 642.47; with tax 4 087.05; to pay 4 097.05 with the stamp.
struct Kind {
    // First half of the case name, as in "fuel purchase: a line changed on both".
    const char *name;
    DocumentKind kind;
};
// Both tests walk through this table, so a kind added here is run through the nine document cases
// and the two line cases, and needs its branch in makeDocument and openDocument.
const Kind Kinds[] = {
    {"sales invoice", DocumentKind::SalesInvoice},
    {"delivery note", DocumentKind::DeliveryNote},
    {"article purchase", DocumentKind::Purchase},
    {"fuel purchase", DocumentKind::FuelPurchase},
};

// What the other station does through its document window, then what this user does.
enum class Step {
    // The order of these values counts: documentCases takes every step from DeletedAfterLineAdded
    // onwards as a deletion of the document, with its two questions. A step of another sort has to
    // be put above that one.
    HeaderWhileLineChanged,   // here: Modifier, a note typed; there: line 1 to 9; here: Valider
    // Unlike the step above, both stations write the header row itself, the date there and the
    // note here. Different columns are enough for a refusal, since the row is compared as a whole.
    HeaderOnBoth,             // here: Modifier, a note typed; there: the date to 6 March; here: Valider
    // Both editors start from a quantity of 8; 9 is stored first, so 7 must be refused and 9 kept.
    LineOnBoth,               // there: line 1 to 9; here: line 1 to 7
    // The line to delete no longer exists when this station tries, and no other line has taken its
    // number.
    LastLineDeletedOnBoth,    // there and here: line 3 deleted
    // The harder of the two deletions: number 1 still exists afterwards, but it is now article 2
    // at 2.5. A delete that went by number alone would succeed and take away the wrong line; the
    // stored lines must be 1:2:2.5 and 2:3:1.
    FirstLineDeletedOnBoth,   // there and here: line 1 deleted (the lines below move up)
    // Here: the document deleted after the other station...
    DeletedAfterLineAdded,      // ...added a line 4: 1 x 50 000.00 at 19 %
    // The document's own row changes here through its stored totals, the deletion must still be
    // refused because of the line.
    DeletedAfterLineChanged,    // ...changed line 1 to 9
    DeletedAfterLineDeleted,    // ...deleted line 3
    DeletedAfterHeaderChanged,  // ...changed the date to 6 March
};

// A document case with its figures, independent of the kind of document; documentCases crosses
// each with the four kinds. One set of figures is enough because the kinds hold the same lines,
// apart from the stamp duty that a delivery note lacks.
struct DocumentCase {
    const char *name;
    Step step;
    // One case has false here, the header saved after a line changed there: the note typed here
    // and the line changed there are both kept.
    bool refused;
    QStringList lines;   // stored after both: NUM:ID_ART:QTE
    // Written as displayed. They are compared as they stand with the labels, and through A() with
    // the stored values.
    const char *ht, *tva;
    // Also the expected amount of the automatic payment, which includes the stamp: 4 582.94 with
    // tax gives 4 592.94.
    const char *toPay;      // with the stamp of 10.00
    const char *noteToPay;  // a delivery note has no stamp
    // Day and month alone; documentCases adds the current year.
    const char *date;       // the date stored and shown
    const char *note;       // the note stored and shown
    // Asked for after the two line deletions, where a refused delete must leave the count at 2 and
    // not take one more away.
    int count;              // the lines the status bar counts after a line deleted; 0: not asked
};

// The figures by hand from the lines stored after both stations acted:
// - line 1 at 9: 3 750.48, before tax 3 861.30, 19 % of 3 761.30 = 714.647 -> 714.64, tax
//   721.64, with tax 4 582.94;
// - line 3 gone: before tax 3 344.58, tax 635.47, with tax 3 980.05;
// - line 1 gone: before tax 110.82, 19 % of 10.82 = 2.0558 -> 2.05 and 7.00, tax 9.05, with
//   tax 119.87;
// - line 4 of 50 000.00 at 19 % added: before tax 53 444.58, 19 % of 53 344.58 = 10 135.4702
//   -> 10 135.47 and 7.00, tax 10 142.47, with tax 63 587.05.
const DocumentCase DocumentCases[] = {
    {"a delete after a line added there", Step::DeletedAfterLineAdded, true, {"1:1:8", "2:2:2.5", "3:3:1", "4:1:1"},
     "53 444.58", "10 142.47", "63 597.05", "63 587.05", "05/03", "", 0},
    {"a delete after a line changed there", Step::DeletedAfterLineChanged, true, {"1:1:9", "2:2:2.5", "3:3:1"},
     "3 861.30", "721.64", "4 592.94", "4 582.94", "05/03", "", 0},
    {"a delete after a line deleted there", Step::DeletedAfterLineDeleted, true, {"1:1:8", "2:2:2.5"}, "3 344.58",
     "635.47", "3 990.05", "3 980.05", "05/03", "", 0},
    {"a delete after the header changed there", Step::DeletedAfterHeaderChanged, true, {"1:1:8", "2:2:2.5", "3:3:1"},
     "3 444.58", "642.47", "4 097.05", "4 087.05", "06/03", "", 0},
    {"a header saved here after a line changed there", Step::HeaderWhileLineChanged, false,
     {"1:1:9", "2:2:2.5", "3:3:1"}, "3 861.30", "721.64", "4 592.94", "4 582.94", "05/03", "NOTE B", 0},
    {"a header changed on both", Step::HeaderOnBoth, true, {"1:1:8", "2:2:2.5", "3:3:1"}, "3 444.58", "642.47",
     "4 097.05", "4 087.05", "06/03", "", 0},
    {"a line changed on both", Step::LineOnBoth, true, {"1:1:9", "2:2:2.5", "3:3:1"}, "3 861.30", "721.64", "4 592.94",
     "4 582.94", "05/03", "", 0},
    {"the last line deleted on both", Step::LastLineDeletedOnBoth, true, {"1:1:8", "2:2:2.5"}, "3 344.58", "635.47",
     "3 990.05", "3 980.05", "05/03", "", 2},
    {"the first line deleted on both", Step::FirstLineDeletedOnBoth, true, {"1:2:2.5", "2:3:1"}, "110.82", "9.05",
     "129.87", "119.87", "05/03", "", 2},
};

// Holds the ground the cases stand on and the helpers that drive the windows. Most helpers are
// static, because the case tables are built by static members and their lambdas run without a
// fixture object at hand. The helpers work on whatever data module is the program's at the moment,
// so the same ones serve this station and, inside OtherStation::run, the other.
class TwoStations : public PurchaseData {
protected:
    // The option is a global of the program, so its value is kept for TearDown before being forced
    // on. The tables include deletions from the customers' and the attendants' payment lists,
    // which have to reach the comparison of the row.
    void SetUp() override
    {
        PurchaseData::SetUp();
        keptPaymentsOption = CanDeletePayments;
        CanDeletePayments = true;
    }
    // Puts the option back before the base class takes its own ground down; a later test in the
    // same process would otherwise find it changed.
    void TearDown() override
    {
        CanDeletePayments = keptPaymentsOption;
        PurchaseData::TearDown();
    }

    // Every table a case writes emptied, then the fixture's customers and suppliers alone.
    static void freshRows()
    {
        // Lines are emptied before their headers (FDET before FENT, FDET_L before FENT_L) and rows
        // that refer to others before those they refer to, such as T_CPT, T_CUVE, then T_CARB. A
        // table that a new case writes has to be added, or its rows stay for the cases that
        // follow.
        for (const char *table :
             {"MVT_STK", "MVT_STK_CARB", "F_INDEX", "F_VCR_P_INFOS", "VCR_P", "F_MONEY", "T_TERME", "T_TYPE_MONEY",
              "T_TAC", "T_FAM_TAC", "T_GRP_POMPISTE", "T_POMPISTE", "T_CPT", "T_CUVE", "T_CARB", "T_FAM_CARB",
              "T_TYPE_CARB", "FDET", "FENT", "FVCR", "FDET_L", "FENT_L", "FCL", "FART", "FDET_H", "FENT_H", "FVFR",
              "FDET_B", "FENT_B", "FFR", "FDEP", "FFAM_DEP", "FDEPOT_BNQ", "T_BNQ", "T_TAXES"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
        // documentGround sets a stamp formula; clearing it keeps that duty out of the next case,
        // which may not be about documents.
        StampFormula.clear();
        // The identifiers are used throughout: 3 is the customer of the documents and payments, 7
        // and 9 the suppliers of the purchases and of the remittance slip. The supplier list case
        // expects exactly these two suppliers, so another one added here changes its result. These
        // rows are not committed here; the tests do it once the case's own rows are in.
        client(3, "BENALI", "Oran");
        client(4, "SAHARA TRANSPORT", "Adrar");
        supplier(7, "SOTRADIS", "Blida");
        supplier(9, "NAFTAL", "Alger");
    }

    // A window made and shown with `setUp` run before, the steps run on it.
    template <typename W>
    static std::function<void(const Steps &)> window(std::function<void(W &)> setUp = {})
    {
        // Nothing is opened yet at this point: the case table is built first, and the window is
        // made when the returned function is called, once the rows are committed. The window lives
        // for that one call.
        return [setUp](const Steps &steps) {
            auto w = std::make_unique<W>();
            // Before show, because the window must know its row (CurrentId and the like) when it
            // opens and reads it.
            if (setUp)
                setUp(*w);
            w->show();
            // Activating the window and running the event loop once lets the events of showing it
            // be handled before the steps click or type.
            QApplication::setActiveWindow(w.get());
            QApplication::processEvents();
            steps(*w);
            w->close();
        };
    }
    // The card of a code table, opened by its list's "Modifier" on the list's first row.
    static std::function<void(const Steps &)> codeTableCard(const QString &table, const QString &key, const QString &caption,
                                                             const QString &rights)
    {
        // Everything is captured by value, as the parameters are references that end with this
        // call while the function returned is run later.
        return [=](const Steps &steps) {
            auto list = showCodeTableList(table, key, caption, rights, true);
            // Queued before the click below, because the card opens as a dialog and the click does
            // not return until it is closed. The steps therefore run inside the click, and the
            // card has to be closed here for the list to get control back.
            Modal::answer(run([steps](QWidget *card) {
                steps(*card);
                card->close();
            }));
            list->btnEdit->click();
            list->close();
        };
    }

    // The documents' ground: articles, fuels and their tanks, a tax, the right to change
    // and delete documents, and a stamp duty of 10.00.
    static void documentGround()
    {
        // The rights are globals of the program. Without them the edit and delete buttons would be
        // an obstacle of their own, and the cases are about changed rows.
        CanModifyDocuments = true;
        CanDeleteDocuments = true;
        // A constant formula gives 10.00 whatever the total, so the amount to pay can be worked
        // out by hand: 4 087.05 + 10.00 = 4 097.05.
        StampFormula = QStringLiteral("10");
        // Articles, fuels and the tax share the small numbers on purpose: line n refers to item n
        // in each kind of document. That is why "1:1:8 2:2:2.5 3:3:1" describes a fuel purchase as
        // well as an invoice.
        for (int id : {1, 2, 3})
            article(id, QStringLiteral("ART %1").arg(id), "1", "19");
        fuel(1, 1, "GASOIL");
        fuel(2, 2, "ESSENCE");
        // Each fuel has its own tank, 5 for fuel 1 and 6 for fuel 2; the lines of the fuel
        // purchase name them.
        tank(5, 1, "CUVE GASOIL", 1);
        tank(6, 2, "CUVE ESSENCE", 2);
        tax(3, "TAXE");
    }
    // The document of the comment above, its totals and its payment stored as a line change
    // stores them.
    static void makeDocument(DocumentKind kind)
    {
        // Quantity, unit price and tax rate of each line, kept as texts because the helpers and
        // the SQL below take them so. The expected figures of both tests were worked out from
        // these; changing one means working them all out again.
        const char *lines[][3] = {{"8", "416.72", "19"}, {"2.5", "4.33", "19"}, {"1", "100", "7"}};
        switch (kind) {
        case DocumentKind::SalesInvoice:
            invoice(1, "000010", day(3, 5), 3, 0);
            for (int n = 1; n <= 3; ++n)
                SalesData::line(1, n, n, lines[n - 1][0], lines[n - 1][1], lines[n - 1][2]);
            break;
        case DocumentKind::DeliveryNote:
            // Header totals go in as 0 and are filled by the call at the end, which needs the
            // lines to be there first.
            exec(QStringLiteral("INSERT INTO FENT_L (ID_FACT, NOFACT, DFACT, ID_CLIENT, MTHT, MTTVA, NB, ORIGINE, TO_IMPORT, "
                                "USERID) VALUES (1, '000010', '%1', 3, 0, 0, '', 0, 0, 'MANAGER')")
                     .arg(sqlDate(day(3, 5))));
            // Marker %1 stands twice in the values, so the first arg gives both the line's number
            // and its article; the second call then fills %2 to %4 together.
            for (int n = 1; n <= 3; ++n)
                exec(QStringLiteral("INSERT INTO FDET_L (ID_FACT, NUM, ID_ART, TYPE_ART, QTE, P_UNIT, TVA, CTL) "
                                    "VALUES (1, %1, %1, 1, %2, %3, %4, '1')")
                         .arg(n)
                         .arg(QLatin1String(lines[n - 1][0]), QLatin1String(lines[n - 1][1]), QLatin1String(lines[n - 1][2])));
            break;
        case DocumentKind::Purchase:
            purchase(1, "000010", day(3, 5), 7, 0, 0);
            for (int n = 1; n <= 3; ++n)
                PurchaseData::line(1, n, n, lines[n - 1][0], lines[n - 1][1], lines[n - 1][2]);
            break;
        case DocumentKind::FuelPurchase:
            // Two fuels into their tanks and a tax.
            purchase(1, "000010", day(3, 5), 7, 0, 1);
            PurchaseData::line(1, 1, 1, lines[0][0], lines[0][1], lines[0][2], "0", "1", 5);
            PurchaseData::line(1, 2, 2, lines[1][0], lines[1][1], lines[1][2], "0", "1", 6);
            PurchaseData::line(1, 3, 3, lines[2][0], lines[2][1], lines[2][2], "2");
            break;
        }
        // The program's own calculation is used rather than figures written by the test, so the
        // window opens on a document such as a real save leaves. Totals and payment are committed
        // together.
        ASSERT_TRUE(DM->WriteAndCommit([kind] { StoreTotalsAndPayment(DM->db(), ActionStamp(), kind, 1); }));
        // Checks the start against the sum by hand, 3 333.76 + 10.82 + 100.00 = 3 444.58. If
        // rounding or the lines above changed, the failure shows up here rather than as a
        // confusing difference after both stations have acted.
        ASSERT_EQ(amount(QStringLiteral("SELECT MTHT FROM %1 WHERE ID_FACT=1").arg(TablesOf(kind).header)), A("3444.58"));
    }
    // The document's window on the program's data module (the other station's inside its run).
    static std::unique_ptr<TFrmFact> openDocument(DocumentKind kind)
    {
        // The four windows are handled through their common base, so that one set of steps serves
        // all kinds. The caller owns the window.
        std::unique_ptr<TFrmFact> w;
        switch (kind) {
        case DocumentKind::SalesInvoice:
            w = std::make_unique<TFrmFact>();
            break;
        // The delivery note has an identifier of its own to set, which the base class does not
        // know, hence the local pointer of the exact type before it is moved into the base one.
        case DocumentKind::DeliveryNote: {
            auto note = std::make_unique<TfrmBL>();
            note->NoteId = 1;
            w = std::move(note);
            break;
        }
        case DocumentKind::Purchase:
            w = std::make_unique<TfrmHA>();
            break;
        case DocumentKind::FuelPurchase:
            w = std::make_unique<TfrmHA_Carb>();
            break;
        }
        // The identifier is 1 for each kind, as makeDocument writes one document per case. It is
        // set before show, which is when the window has to know its document.
        w->InvoiceId = 1;
        w->InvoiceSign = 1;
        w->show();
        QApplication::processEvents();
        return w;
    }
    static void selectLine(TFrmFact &w, int number)
    {
        // Moving the data set is not enough, since the grid keeps its own current row: the view is
        // brought to the cursor as well, so that the buttons act on the line meant. A missing line
        // is a failure of the test.
        ASSERT_TRUE(w.qDet->dataSet().locate(QStringLiteral("NUM"), number));
        w.qDet->syncViewToCursor();
    }
    // The line editor on line `number`, its quantity typed and confirmed; `refused`: the
    // refusal that follows is answered too.
    static void changeQuantity(TFrmFact &w, int number, const char *qty, bool refused = false)
    {
        selectLine(w, number);
        // The editor's steps are queued before the button that opens it is clicked. The OK for the
        // refusal is queued from inside the editor, just before its own confirmation, because that
        // click is what brings the refusal up; the answers are thus used in the order the windows
        // appear.
        Modal::answer(onWindow<TfrmQte>([qty, refused](TfrmQte &q) {
            q.edQte->setAsCurrency(A(QString::fromLatin1(qty)));
            if (refused)
                Modal::answer(pressButton(QStringLiteral("OK")));
            q.btnOk->click();
        }));
        // Returns once the editor and a possible refusal are closed, so the caller can read the
        // window at once.
        w.btnModifLine->click();
    }
    static void deleteLine(TFrmFact &w, int number, bool refused = false)
    {
        // Here one click brings the question and then the refusal, with no dialog between them, so
        // both answers are queued beforehand in that order.
        selectLine(w, number);
        Modal::answer(pressButton(QStringLiteral("&Oui")));
        if (refused)
            Modal::answer(pressButton(QStringLiteral("OK")));
        w.btnDelLine->click();
    }
    // The lines of a data set: NUM:ID_ART:QTE.
    static QStringList linesOf(DataSet &rows)
    {
        // Walks the data set from first to last and leaves its cursor at the end. Select a line
        // again before acting on one after this call. Quantities pass through Amount, so a
        // column's trailing zeros do not matter: 2.5 is written "2.5".
        QStringList out;
        for (rows.first(); !rows.eof(); rows.next())
            out << rows.field("NUM").asString() + u':' + rows.field("ID_ART").asString() + u':'
                       + rows.field("QTE").asAmount().toString();
        return out;
    }
    // The document as stored: its lines, totals, stamp duty and automatic payments, date
    // and note.
    static Stored storedDocument(DocumentKind kind)
    {
        // Gives the document as labelled texts, so that a failed comparison tells which figure
        // differs. documentCases builds its expected list with the same labels in the same order;
        // the two have to be changed together.
        return [kind](Database &db) {
            const DocumentTables t = TablesOf(kind);
            DataSet lines = Query(db, QStringLiteral("SELECT NUM, ID_ART, QTE FROM %1 WHERE ID_FACT=1 ORDER BY NUM").arg(t.lines)).open();
            const DataSet header = Query(db, QStringLiteral("SELECT * FROM %1 WHERE ID_FACT=1").arg(t.header)).open();
            // This is what a deletion that went through would give. Returning here avoids reading
            // the fields of a row that does not exist, and makes the failure plain to read.
            if (header.isEmpty())
                return QStringList{QStringLiteral("(no header)")};
            QStringList out{QStringLiteral("lines ") + linesOf(lines).join(u' '),
                            QStringLiteral("HT ") + header.field("MTHT").asAmount().toString(),
                            QStringLiteral("TVA ") + header.field("MTTVA").asAmount().toString()};
            // A delivery note carries neither stamp duty nor payment, so these two texts are left
            // out here and in the expected list.
            if (kind != DocumentKind::DeliveryNote) {
                out << QStringLiteral("stamp ") + header.field("MTTMB").asAmount().toString();
                // An invoice's payment is found by the document's identifier, a purchase's by a
                // key made of H and the document's number. That number, 000010, is set in
                // makeDocument and has to stay the same in both places.
                DataSet paid = Query(db, kind == DocumentKind::SalesInvoice ? QStringLiteral("SELECT MONTANT FROM FVCR WHERE ID_FACT=1")
                                                                            : QStringLiteral("SELECT MONTANT FROM FVFR WHERE ID='H000010'"))
                                   .open();
                // Every payment found is listed, not the first alone: a payment written twice, or
                // one left missing, gives a different text and fails the case.
                QStringList payments;
                for (paid.first(); !paid.eof(); paid.next())
                    payments << paid.field("MONTANT").asAmount().toString();
                out << QStringLiteral("payments ") + payments.join(u' ');
            }
            out << QStringLiteral("date ") + DateToStr(header.field("DFACT").asDate())
                << QStringLiteral("note ") + header.field("NB").asString();
            return out;
        };
    }
    static QList<TwoStationsCase> documentCases();

    // The station's day: the index window's ground, a coin of 10 and a note of 1 000.
    static void dayGround()
    {
        // Built on the ground of the index window's own tests; the names and meters the day cases
        // expect, such as the group "ALI - BOB" and meter 11, come from there.
        IndexSteps::layGround();
        // The identifiers and values are used in the money count: eight of note 2 make 8 000.00.
        // TYPE_MONEY is 1 for the coin and 0 for the note.
        exec("INSERT INTO T_TYPE_MONEY (ID_MONEY, TYPE_MONEY, VAL_MONEY, LIB_MONEY) VALUES (1, 1, 10, 'Pièce de 10')");
        exec("INSERT INTO T_TYPE_MONEY (ID_MONEY, TYPE_MONEY, VAL_MONEY, LIB_MONEY) VALUES (2, 0, 1000, 'Billet de 1000')");
    }
    // The payments page in edit on group "ALI - BOB".
    static void editPayments(TfrmIndex &w)
    {
        // Brings the window into the state where payments can be typed: the payments page, the
        // first group in the grid, then its edit button. Events are run at the end so that the
        // change of state is complete before the caller goes to a cell. The payments of the group
        // are read by then, so `elsewhere` has to be called after this.
        w.myPgCtrl->setCurrentIndex(1);
        w.pgVcrP->grdVCR_P->selectRow(0);
        w.pgVcrP->btnModif_VCR->click();
        QApplication::processEvents();
    }
    static QList<TwoStationsCase> dayCases();

    // The day's credit delivery note of BENALI, made from the index window (its totals
    // stored as a line change stores them):
    //   1: fuel GASOIL for 1 000.00 at 19 %
    //   2: 2 x 250.00 of article 1 at 19 % = 500.00
    // before tax 1 500.00, tax 285.00, with tax 1 785.00.
    static void dailyNote()
    {
        // The fuel and the article both have number 1; the lines are told apart by TYPE_ART, 0 for
        // the fuel and 1 for the article.
        fuel(1, 1, "GASOIL", "10.00", "19.00");
        article(1, QStringLiteral("HUILE MOTEUR 5L"), "250", "19");
        Query q(db(), QStringLiteral("INSERT INTO FENT_L (ID_FACT, NOFACT, DFACT, ID_CLIENT, MTHT, MTTVA, NB, ORIGINE, "
                                     "TO_IMPORT, USERID) VALUES (1, '000001', :D, 3, 0, 0, '', 1, 0, 'MANAGER')"));
        // Dated today, because the window for the daily notes is opened on today and would not
        // find it otherwise.
        q.setParam("D", Today());
        q.exec();
        // A fuel line is written with a quantity of 1 and the whole amount as its price. Changing
        // its amount to 1 200 thus changes P_UNIT, and the line reads 1:1:1200 afterwards.
        exec("INSERT INTO FDET_L (ID_FACT, NUM, ID_ART, TYPE_ART, QTE, P_UNIT, TVA, CTL) VALUES (1, 1, 1, 0, 1, 1000, 19, '1')");
        exec("INSERT INTO FDET_L (ID_FACT, NUM, ID_ART, TYPE_ART, QTE, P_UNIT, TVA, CTL) VALUES (1, 2, 1, 1, 2, 250, 19, '1')");
        // Comes after both lines, as the totals are summed from them: 1 000.00 + 500.00 = 1
        // 500.00, and 19 % of it is 285.00.
        ASSERT_TRUE(
            DM->WriteAndCommit([] { StoreTotalsAndPayment(DM->db(), ActionStamp(), DocumentKind::DeliveryNote, 1); }));
    }
    // The daily notes' window on today, BENALI's note shown.
    static std::unique_ptr<TfrmBL_Glob> dailyNotes()
    {
        // Used by both stations; it reads through the data module in place when it is called. The
        // day is set before show so that the window opens on it.
        auto w = std::make_unique<TfrmBL_Glob>();
        w->Day = Today();
        w->show();
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
        return w;
    }
    // Line `number` of the note changed through its dialog: the fuel line's amount, an
    // article line's quantity. `refused`: the refusal that follows is answered too.
    static void changeNoteLine(TfrmBL_Glob &w, int number, int value, bool refused = false)
    {
        ASSERT_TRUE(w.qDetBL->dataSet().locate(QStringLiteral("NUM"), number));
        w.qDetBL->syncViewToCursor();
        // Called inside the dialog's steps, just before the click that confirms. Queued earlier,
        // the OK would stand in line ahead of what the dialog still has to do.
        const auto answerRefusal = [refused] {
            if (refused)
                Modal::answer(pressButton(QStringLiteral("OK")));
        };
        // The type of the line decides which dialog the program opens, so the steps must be queued
        // for the right one: the payment dialog with its amount for a fuel, the quantity editor
        // for an article. The amount and the quantity come through the same `value`.
        if (w.qDetBL->dataSet().field(QStringLiteral("TYPE_ART")).asInteger() == ArticleTypeFuel)
            Modal::answer(onWindow<TfrmVcr_P>([value, answerRefusal](TfrmVcr_P &d) {
                d.edMtTrm->setAsCurrency(Amount(value));
                answerRefusal();
                d.btnPost->click();
            }));
        else
            Modal::answer(onWindow<TfrmQte>([value, answerRefusal](TfrmQte &q) {
                q.edQte->setAsCurrency(Amount(value));
                answerRefusal();
                q.btnOk->click();
            }));
        // The one click for both sorts of line; everything above merely prepares the answers to
        // what it opens.
        w.btnModifLine->click();
    }
    static QStringList noteShown(TfrmBL_Glob &w)
    {
        // Lines first, each as number:quantity:price, then the labels before tax, tax and with
        // tax, for instance "1:1:1200", "2:2:250", "1 700.00", "323.00", "2 023.00". The data
        // set's cursor is left at the end.
        QStringList shown;
        DataSet &lines = w.qDetBL->dataSet();
        for (lines.first(); !lines.eof(); lines.next())
            shown << lines.field("NUM").asString() + u':' + lines.field("QTE").asAmount().toString() + u':'
                         + lines.field("P_UNIT").asAmount().toString();
        return shown << w.lTotHT->text() << w.lTotTVA->text() << w.lTotTTC->text();
    }
    // Line `number` of the daily note changed there to `there`, then here to `here`.
    static TwoStationsCase noteLineChangedOnBoth(std::string name, int number, int there, int here, QStringList stored,
                                                 QStringList shown)
    {
        // Both stations go through the same window and the same helper, so the case covers two
        // real users and not a statement against a window. The other station's window is a
        // temporary that lives until its change is done. The refusal is expected by the default of
        // the case.
        return {.name = std::move(name),
                .rows = dailyNote,
                .open = [](const Steps &steps) {
                    auto w = dailyNotes();
                    steps(*w);
                    w->close();
                },
                .elsewhere = [number, there] { changeNoteLine(*dailyNotes(), number, there); },
                .user = as<TfrmBL_Glob>([number, here](TfrmBL_Glob &w, const std::function<void()> &elsewhere) {
                    // The window has been open since before this call, so it still holds the line
                    // as first read. From here on the stored line differs from it, and the change
                    // just below must be refused.
                    elsewhere();
                    changeNoteLine(w, number, here, true);
                    return noteShown(w);
                }),
                .stored = storedNote(),
                .storedRows = std::move(stored),
                .shown = std::move(shown)};
    }
    static Stored storedNote()
    {
        // Lines and totals are read as one list, so that totals not matching the lines would be
        // seen. The casts to text keep the columns' decimals, as in "1|0|1.0000|1200.00". FENT_L
        // needs no condition, since the case holds one note.
        return [](Database &db) {
            return rowsOf(QStringLiteral("SELECT NUM, TYPE_ART, CAST(QTE AS VARCHAR(20)), CAST(P_UNIT AS VARCHAR(20)) FROM FDET_L "
                                         "WHERE ID_FACT=1 ORDER BY NUM"))(db)
                   + rowsOf(QStringLiteral("SELECT CAST(MTHT AS VARCHAR(20)), CAST(MTTVA AS VARCHAR(20)) FROM FENT_L"))(db);
        };
    }

    static QList<TwoStationsCase> cases();

    // Value of CanDeletePayments before SetUp forced it on.
    bool keptPaymentsOption = false;
};

QList<TwoStationsCase> TwoStations::documentCases()
{
    QList<TwoStationsCase> rows;
    // Crosses four kinds with nine cases, 36 in all. Nothing is run here: the loop makes the
    // lambdas, which the test calls later one case at a time.
    for (const Kind &k : Kinds) {
        for (const DocumentCase &c : DocumentCases) {
            const DocumentKind kind = k.kind;
            const bool note = kind == DocumentKind::DeliveryNote;
            // The dates written by day(3, 5) and day(3, 6) have to fall in this same year for the
            // texts to agree.
            const QString date = QString::fromLatin1(c.date) + QStringLiteral("/") + QString::number(Today().year());
            TwoStationsCase row{
                .name = std::string(k.name) + ": " + c.name,
                .rows = [kind] {
                    documentGround();
                    makeDocument(kind);
                },
                .open = [kind](const Steps &steps) {
                    auto w = openDocument(kind);
                    steps(*w);
                    w->close();
                },
                .elsewhere = [kind, step = c.step] {
                    // Opened while the other station's data module is in place, so what this
                    // window reads and writes goes through its connection. It is destroyed at the
                    // end of the act, after its save has been committed.
                    auto there = openDocument(kind);
                    switch (step) {
                    case Step::HeaderWhileLineChanged:
                    case Step::LineOnBoth:
                    case Step::DeletedAfterLineChanged:
                        changeQuantity(*there, 1, "9");
                        break;
                    case Step::DeletedAfterLineAdded:
                        // As its line dialog writes it: the line, then the totals and payment.
                        ASSERT_TRUE(DM->WriteAndCommit([kind] {
                            // Neither a document's number of line nor a dialog is involved:
                            // WriteDocumentLine gives the line its number, expected to be 4. The
                            // totals are stored in the same unit, so this station finds both the
                            // line and the new totals, 53 444.58 before tax.
                            DocumentLine line;
                            line.kind = kind;
                            line.documentId = 1;
                            line.articleId = 1;
                            // In a fuel purchase the item is fuel 1 into tank 5; elsewhere it is
                            // article 1 with -1 in place of a tank.
                            line.articleType = kind == DocumentKind::FuelPurchase ? 0 : 1;
                            line.tankId = kind == DocumentKind::FuelPurchase ? 5 : -1;
                            line.qty = Amount(1);
                            line.price = Amount(50000);
                            line.rate = Amount(19);
                            line.designation = QStringLiteral("ART 1");
                            WriteDocumentLine(DM->db(), line);
                            StoreTotalsAndPayment(DM->db(), ActionStamp(), kind, 1);
                        }));
                        break;
                    case Step::DeletedAfterLineDeleted:
                        deleteLine(*there, 3);
                        break;
                    case Step::HeaderOnBoth:
                    case Step::DeletedAfterHeaderChanged:
                        // Goes through the header's normal edit and save, the same path this
                        // station's user takes in the header cases.
                        there->btnEdit->click();
                        there->edDFact->setText(DateToStr(day(3, 6)));
                        save(*there);
                        break;
                    case Step::LastLineDeletedOnBoth:
                        deleteLine(*there, 3);
                        break;
                    case Step::FirstLineDeletedOnBoth:
                        deleteLine(*there, 1);
                        break;
                    }
                },
                .user = as<TFrmFact>([c, note](TFrmFact &here, const std::function<void()> &elsewhere) {
                    // Makes sure that the window has read the document before the other station
                    // changes it. Without this a window that had read too late would make the case
                    // pass or fail for the wrong reason.
                    EXPECT_EQ(here.lblTotAPayer->text(), QString::fromLatin1(note ? "4 087.05" : "4 097.05"));
                    // For the header steps the edit begins before the other station acts, so the
                    // note is typed over the older header. The line and deletion steps start
                    // afterwards, from a window in browse that has not been told of the change.
                    const bool header = c.step == Step::HeaderWhileLineChanged || c.step == Step::HeaderOnBoth;
                    if (header) {
                        here.btnEdit->click();
                        here.edNB->setText(QStringLiteral("NOTE B"));
                    }
                    elsewhere();
                    switch (c.step) {
                    case Step::HeaderWhileLineChanged:
                    case Step::HeaderOnBoth:
                        // The question whether to save comes in either outcome, the refusal just
                        // in the refused case. An OK queued for nothing would be left over and
                        // fail the check on pending answers.
                        Modal::answer(pressButton(QStringLiteral("&Oui")));
                        if (c.refused)
                            Modal::answer(pressButton(QStringLiteral("OK")));
                        here.btnSave->click();
                        break;
                    case Step::LineOnBoth:
                        changeQuantity(here, 1, "7", true);
                        break;
                    case Step::LastLineDeletedOnBoth:
                        deleteLine(here, 3, true);
                        break;
                    case Step::FirstLineDeletedOnBoth:
                        deleteLine(here, 1, true);
                        break;
                    case Step::DeletedAfterLineAdded:
                    case Step::DeletedAfterLineChanged:
                    case Step::DeletedAfterLineDeleted:
                    case Step::DeletedAfterHeaderChanged:
                        // Deleting a document asks twice, and the refusal comes after the second
                        // yes; three answers are therefore queued before the click.
                        Modal::answer(pressButton(QStringLiteral("&Oui")));
                        Modal::answer(pressButton(QStringLiteral("&Oui")));
                        Modal::answer(pressButton(QStringLiteral("OK")));
                        here.btnDelFact->click();
                        break;
                    }
                    // The order is that of row.shown below: edit mode, lines, before tax, tax, to
                    // pay, date, note. Edit mode comes first because a refused header save must
                    // also take the window out of its edit state.
                    QStringList shown{here.EditMode, linesOf(here.qDet->dataSet()).join(u' '), here.lblHT->text(),
                                      here.lblTVA->text(), here.lblTotAPayer->text(), here.edDFact->text(), here.edNB->text()};
                    if (c.count)
                        shown << here.stBar->panelText(3);
                    return shown;
                }),
                .refused = c.refused,
                .stored = storedDocument(kind),
            };
            // The questions the user is expected to see, worded for a delivery note or an invoice;
            // the purchases use the invoice's wording. The refusal itself is added by the test.
            if (c.step == Step::HeaderWhileLineChanged || c.step == Step::HeaderOnBoth)
                row.asked << (note ? QStringLiteral("Enregistrer le B.L ?") : QStringLiteral("Enregistrer la facture ?"));
            if (c.step == Step::LastLineDeletedOnBoth || c.step == Step::FirstLineDeletedOnBoth)
                row.asked << QStringLiteral("Etes-vous sûr de vouloir supprimer cette ligne ?");
            // Relies on the deletions being the last values of Step.
            if (c.step >= Step::DeletedAfterLineAdded)
                row.asked << (note ? QStringList{QStringLiteral("Etes-vous sûr de vouloir supprimer ce BL ?"),
                                                 QStringLiteral("Confirmer la suppression définitive de ce BL ?")}
                                   : QStringList{QStringLiteral("Etes-vous sûr de vouloir supprimer cette facture ?"),
                                                 QStringLiteral("Confirmer la suppression définitive de cette facture ?")});
            // Built with the labels of storedDocument. The figures go through A() and toString, so
            // "3 861.30" is compared in the form the stored amount takes and not in that of the
            // label.
            row.storedRows = QStringList{QStringLiteral("lines ") + c.lines.join(u' '), QStringLiteral("HT ") + A(c.ht).toString(),
                                         QStringLiteral("TVA ") + A(c.tva).toString()};
            if (!note)
                row.storedRows << QStringLiteral("stamp ") + Amount(10).toString()
                               << QStringLiteral("payments ") + A(QString::fromLatin1(c.toPay)).toString();
            row.storedRows << QStringLiteral("date ") + date << QStringLiteral("note ") + QString::fromLatin1(c.note);
            // "B" is expected for every step, refused or not: the window ends in browse, on the
            // stored document.
            row.shown = QStringList{QStringLiteral("B"),
                                    c.lines.join(u' '),
                                    QString::fromLatin1(c.ht),
                                    QString::fromLatin1(c.tva),
                                    QString::fromLatin1(note ? c.noteToPay : c.toPay),
                                    date,
                                    QString::fromLatin1(c.note)};
            if (c.count)
                row.shown << QString::number(c.count) + QStringLiteral(" Articles");
            rows << row;
        }
    }
    return rows;
}

// Cases on the index window of the day, each with its own `user`, because the other station has to
// act at a precise moment: once the page or dialog is in use here, and not as soon as the window
// is shown.
QList<TwoStationsCase> TwoStations::dayCases()
{
    using Day = IndexSteps;
    // Today as text for a statement, appended to the SQL below. It is read when the table is built
    // and kept by the cases.
    const QString day = sqlToday();
    // The save's refusal, read and closed.
    const auto answerRefusal = [] { Modal::answer(pressButton(QStringLiteral("OK"))); };
    // The window is left without closing it: a payments page refused stays in its edit
    // state, whose closing asks whether to save.
    const auto index = [](const Steps &steps) { steps(*Day::showIndex()); };
    return {
        {.name = "a reading: the same meter and shift typed on both",
         .rows = [] {
             // Yesterday's last shift ends at 4 279 000, which is where the first shift of today
             // starts: the old index expected below.
             dayGround();
             Day::reading(1, 11, Today().addDays(-1), 3, 4278000, 4279000, 3);
         },
         .open = index,
         .elsewhere = QStringLiteral("UPDATE F_INDEX SET OLD_INDEX=4279000, NEW_INDEX=4279500, QTE=500, ID_GRP_POMPISTE=1 "
                                     "WHERE ID_CPT=11 AND NO_TEAM=1 AND DATE_IDX=") + day,
         .user = as<TfrmIndex>([answerRefusal](TfrmIndex &w, const std::function<void()> &elsewhere) {
             // Edit comes first, then the other station's update. That statement changes the row
             // of meter 11 and shift 1 for today, so the row has to be stored by then; an update
             // that finds no row would change nothing and no refusal would follow.
             w.pgIndex->btnModifIndex->click();
             elsewhere();
             // This user types 4 279 600 and group 2 against 4 279 500 and group 1 there. After
             // the refusal the fields must hold the other station's values: 4 279 500 - 4 279 000
             // = 500 litres, group 1.
             Day::typeInto(w.pgIndex->edNewIdx[0], 4279600);
             Day::chooseGroups(w, 2, -1, -1);
             answerRefusal();
             w.pgIndex->btnPostIndex->click();
             return QStringList{w.pgIndex->IndexEditMode, w.pgIndex->edOldIdx[0]->text(), w.pgIndex->edNewIdx[0]->text(),
                                QString::number(w.pgIndex->cmbPpiste[0]->KeyValue()), w.pgIndex->lNbLitre_Idx->text()};
         }),
         .stored = rowsOf(QStringLiteral("SELECT NO_TEAM, OLD_INDEX, NEW_INDEX, QTE, ID_GRP_POMPISTE FROM F_INDEX WHERE "
                                         "ID_CPT=11 AND DATE_IDX=") + day + QStringLiteral(" ORDER BY NO_TEAM")),
         .storedRows = {"1|4279000|4279500|500|1", "2|0|0|0|-1", "3|0|0|0|-1"},
         .shown = {"B", "4 279 000", "4 279 500", "1", "500"}},

        {.name = "a cash payment: its amount changed on both",
         .rows = [] {
             // The helper numbers its payments from 900001, which is the identifier the statement
             // below uses for the first one.
             dayGround();
             Day::payment(1, 1, Today(), "1000");
             Day::payment(2, 1, Today(), "40");
         },
         .open = index,
         .elsewhere = "UPDATE VCR_P SET MONTANT=1200 WHERE ID_VCR=900001",
         .user = as<TfrmIndex>([answerRefusal](TfrmIndex &w, const std::function<void()> &elsewhere) {
             // The payments are read into the grid here, the first at 1 000; the update to 1 200
             // comes after.
             editPayments(w);
             elsewhere();
             // The second row typed over: the grid is saved whole, the first row with it.
             w.pgVcrP->grdVCR_Esp->setCurrentCell(1, 0);
             // This user changes 40 to 45 on a row the other station left alone. It is refused all
             // the same because of the first row, and 45 must not be kept: the stored rows stay 1
             // 200 and 40, in total 1 240.00.
             Day::typeText(w.pgVcrP->edMtEsp, QStringLiteral("45"));
             answerRefusal();
             Day::enter(w.pgVcrP->edMtEsp);
             // The third text asked of the column is the empty row below the two payments,
             // expected as "".
             return Day::gridColumn(w.pgVcrP->grdVCR_Esp, 0, 3) << w.pgVcrP->lTotEsp->text() << w.pgVcrP->lTot_VCR_P->text();
         }),
         .stored = rowsOf(QStringLiteral("SELECT ID_VCR, MONTANT FROM VCR_P ORDER BY ID_VCR")),
         .storedRows = {"900001|1200", "900002|40"},
         .shown = {"1 200.00", "40.00", "", "1 240.00", "1 240.00"}},

        {.name = "a cheque: its bank changed there, its amount here",
         .rows = [] {
             // The cheque is spread over two tables, the amount in VCR_P and the bank in
             // F_VCR_P_INFOS. Each station changes a different one, and the save must still be
             // refused, since the two rows make up one payment.
             dayGround();
             Day::payment(1, 1, Today(), "300", pkCheque);
             exec("INSERT INTO F_VCR_P_INFOS (ID_VCR, ID_TERME, NO_CHQ, BNQ, ID_TAC, NBRE) VALUES (900001, -1, 'C9', 'BNA', -1, 0)");
         },
         .open = index,
         .elsewhere = "UPDATE F_VCR_P_INFOS SET BNQ='STB' WHERE ID_VCR=900001",
         .user = as<TfrmIndex>([answerRefusal](TfrmIndex &w, const std::function<void()> &elsewhere) {
             editPayments(w);
             elsewhere();
             // The cheque page is brought forward and its grid given the focus, then events are
             // run, so that the editor for the amount is in place when typing starts.
             w.pgVcrP->pgMoneyChq->setCurrentWidget(w.pgVcrP->pgChq);
             w.pgVcrP->grdVCR_Chq->setFocus();
             QApplication::processEvents();
             // Enter goes from the amount to the cheque number and then to the bank; the last one,
             // on the bank, saves the row. The OK is therefore queued just before that one.
             Day::typeText(w.pgVcrP->edMtChq, QStringLiteral("350"));
             Day::enter(w.pgVcrP->edMtChq);
             Day::enter(w.pgVcrP->edNoChq);
             answerRefusal();
             Day::enter(w.pgVcrP->edBnq);
             // Amount from column 0 and bank from column 3, one row each: 300.00 again instead of
             // the 350 typed, and the other station's STB.
             QStringList shown = Day::gridColumn(w.pgVcrP->grdVCR_Chq, 0, 1) << Day::gridColumn(w.pgVcrP->grdVCR_Chq, 3, 1);
             return shown << w.pgVcrP->lTotChqVcr->text();
         }),
         .stored = rowsOf(QStringLiteral("SELECT V.MONTANT, I.NO_CHQ, I.BNQ FROM VCR_P V JOIN F_VCR_P_INFOS I ON I.ID_VCR=V.ID_VCR")),
         .storedRows = {"300|C9|STB"},
         .shown = {"300.00", "STB", "300.00"}},

        {.name = "a money count: the group's notes counted on both",
         .rows = [] {
             dayGround();
             // The group starts with nine notes of 1 000 and no row at all for the coin.
             Query q(db(), QStringLiteral("INSERT INTO F_MONEY (ID_GRP, DATE_MONEY, ID_MONEY, NB_MONEY) VALUES (1, :D, 2, 9)"));
             q.setParam("D", Today());
             q.exec();
             db().commit();
         },
         .open = index,
         .elsewhere = QStringLiteral("UPDATE F_MONEY SET NB_MONEY=8 WHERE ID_GRP=1 AND ID_MONEY=2 AND DATE_MONEY=") + day,
         .user = as<TfrmIndex>([answerRefusal](TfrmIndex &w, const std::function<void()> &elsewhere) {
             QStringList shown;
             w.myPgCtrl->setCurrentIndex(1);
             w.pgVcrP->grdVCR_P->selectRow(0);
             // The steps capture locals by reference, which is sound because they run during the
             // click on btnMoney below, before this function returns.
             Modal::answer(onWindow<TfrmMoney_P>([&](TfrmMoney_P &m) {
                 QApplication::setActiveWindow(&m);
                 // Called from inside the dialog, once it has opened and read the count of nine,
                 // and before Edit is pressed.
                 elsewhere();
                 m.btnEdit->click();
                 // Notes of 1 000 first, then the coins of 10.
                 m.grdMoney_V->item(0, 2)->setText(QStringLiteral("10"));
                 m.grdMoney_V->item(1, 2)->setText(QStringLiteral("5"));
                 answerRefusal();
                 m.btnPost->click();
                 shown << m.grdMoney_V->item(0, 2)->text() << m.grdMoney_V->item(1, 2)->text() << m.lTotal->text();
             }));
             w.pgVcrP->btnMoney->click();
             // The payments page behind the dialog must show the stored count as well, hence its
             // total is read after the dialog has closed.
             return shown << w.pgVcrP->lTotChq->text();
         }),
         .stored = rowsOf(QStringLiteral("SELECT ID_GRP, ID_MONEY, NB_MONEY FROM F_MONEY ORDER BY ID_GRP, ID_MONEY")),
         .storedRows = {"1|2|8"},
         .shown = {"8", "0", "8 000.00", "8 000.00"}},
    };
}

QList<TwoStationsCase> TwoStations::cases()
{
    // A chain of fuel, tank and meter, needed by the reading case: a reading on meter 30005 lowers
    // the stock of fuel 30001 through tank 30003. The stock starts at 5 000 in both the fuel and
    // the tank.
    const auto fuelRows = [] {
        family(1, QStringLiteral("ESSENCE"));
        fuelType(1, 1, QStringLiteral("SUPER"));
        fuel(30001, 10, QStringLiteral("SUPER"), "10.00", "19.00", "20.00", 5000);
        tank(30003, 10, QStringLiteral("CUVE 1"), 30001, 20000, 5000);
        meter(30005, 10, QStringLiteral("POMPE 1"), 30003);
    };
    // The cards below are built once and copied into several cases; each call still makes a new
    // window.
    const auto fuelCard = window<TfrmCarb>([](TfrmCarb &w) { w.CurrentId = 30001; });
    const auto customerCard = window<TfrmClient>([](TfrmClient &w) { w.CurrentId = 3; });
    // Both numbers are set so that each case can tell the other station's change from a value
    // lost: TEL changes there and FAX is the one edited here.
    const auto customerPhones = [] { exec("UPDATE FCL SET TEL='021 11 11 11', FAX='021 22 22 22' WHERE ID_CLIENT=3"); };
    const auto expenseRows = [] {
        exec("INSERT INTO FFAM_DEP (ID_FAM, LIBELLE) VALUES (1, 'GROUPE ELECTROGENE')");
        exec("INSERT INTO FDEP (ID_DEP, ID_FAM, DATE_DEP, LIBELLE, MONTANT) VALUES (501, 1, " + sqlToday()
             + ", 'GASOIL GROUPE', 1500.00)");
    };
    const auto expenseCard = window<TfrmDep>([](TfrmDep &w) { w.CurrentId = 501; });

    // In the case names A is the other station and B this one. In these plain cases A acts between
    // the opening of the window and B's click on its edit button.
    QList<TwoStationsCase> all = {
        {.name = "customer card: A's new phone, then B's new fax",
         .rows = customerPhones,
         .open = customerCard,
         .elsewhere = "UPDATE FCL SET TEL='021 33 33 33' WHERE ID_CLIENT=3",
         .edit = on<TfrmClient>([](TfrmClient &w) {
             // Edit is pressed after the other station's commit, and a refusal is still expected:
             // the save has to compare with the row as read when the card opened. A card that
             // quietly read the row again on Edit would overwrite nothing but would fail this
             // case, as no message would come.
             w.btnModif->click();
             w.edFax->setText(QStringLiteral("021 44 44 44"));
         }),
         .save = on<TfrmClient>([](TfrmClient &w) { w.btnPost->click(); }),
         .shows = showing<TfrmClient>([](TfrmClient &w) { return QStringList{w.edTel->text(), w.edFax->text()}; }),
         .stored = rowsOf("SELECT TEL, FAX FROM FCL WHERE ID_CLIENT=3"),
         .storedRows = {"021 33 33 33|021 22 22 22"},
         .shown = {"021 33 33 33", "021 22 22 22"}},

        {.name = "customer card deleted after A's new phone",
         .rows = customerPhones,
         .open = customerCard,
         .elsewhere = "UPDATE FCL SET TEL='021 33 33 33' WHERE ID_CLIENT=3",
         .answers = {"&Oui"},
         .save = on<TfrmClient>([](TfrmClient &w) { w.btnDelete->click(); }),
         .shows = showing<TfrmClient>([](TfrmClient &w) { return QStringList{w.edRS->text(), w.edTel->text()}; }),
         .asked = {"Etes-vous sûr de vouloir supprimer cet enregistrement ?"},
         .stored = rowsOf("SELECT NOM, TEL FROM FCL WHERE ID_CLIENT=3"),
         .storedRows = {"BENALI|021 33 33 33"},
         .shown = {"BENALI", "021 33 33 33"}},

        {.name = "supplier card: A's new address, then B's e-mail",
         .open = window<TfrmFour>([](TfrmFour &w) { w.CurrentId = 7; }),
         .elsewhere = "UPDATE FFR SET ADR='MEDEA' WHERE ID_FOUR=7",
         .edit = on<TfrmFour>([](TfrmFour &w) {
             // The case lays no rows: supplier 7 is one of those freshRows puts in, without an
             // e-mail, so the refused address leaves an empty second cell in "MEDEA|".
             w.btnModif->click();
             w.edEmail->setText(QStringLiteral("contact@sotradis.dz"));
         }),
         .save = on<TfrmFour>([](TfrmFour &w) { w.btnPost->click(); }),
         .shows = showing<TfrmFour>([](TfrmFour &w) { return QStringList{w.edAdr->text(), w.edEmail->text()}; }),
         .stored = rowsOf("SELECT ADR, EMAIL FROM FFR WHERE ID_FOUR=7"),
         .storedRows = {"MEDEA|"},
         .shown = {"MEDEA", ""}},

        {.name = "code table row: A's new order, then B's new label",
         .rows = [] { fuelType(5, 10, QStringLiteral("SANS PLOMB")); },
         .open = codeTableCard("T_TYPE_CARB", "ID_TYPE", "Types de Carburants", "mnTypeCarb"),
         .elsewhere = "UPDATE T_TYPE_CARB SET NO_ORD=20 WHERE ID_TYPE=5",
         .edit = on<TfrmTable>([](TfrmTable &w) {
             // Runs on the card that the list opened as a dialog, so the refusal appears on top of
             // it and is answered from within the list's click.
             w.btnEdit->click();
             w.edLib->setText(QStringLiteral("SANS PLOMB 95"));
         }),
         .save = on<TfrmTable>([](TfrmTable &w) { w.btnPost->click(); }),
         .shows = showing<TfrmTable>([](TfrmTable &w) { return QStringList{QString::number(w.edNoOrd->AsInteger()), w.edLib->text()}; }),
         .stored = rowsOf("SELECT NO_ORD, LIBELLE FROM T_TYPE_CARB WHERE ID_TYPE=5"),
         .storedRows = {"20|SANS PLOMB"},
         .shown = {"20", "SANS PLOMB"}},

        {.name = "fuel card: A's new price, then B's new label",
         .rows = fuelRows,
         .open = fuelCard,
         .elsewhere = "UPDATE T_CARB SET P_VENTE=21.50 WHERE ID_CARB=30001",
         .edit = on<TfrmCarb>([](TfrmCarb &w) {
             // The price is a column the card writes back, so its change there refuses the label
             // typed here.
             w.btnEdit->click();
             w.edLib->setText(QStringLiteral("SUPER 98"));
         }),
         .save = on<TfrmCarb>([](TfrmCarb &w) { w.btnPost->click(); }),
         .shows = showing<TfrmCarb>([](TfrmCarb &w) { return QStringList{w.edLib->text(), w.edPVente->AsCurrency().toFixed(2)}; }),
         .stored = rowsOf("SELECT LIBELLE, CAST(P_VENTE AS VARCHAR(20)) FROM T_CARB WHERE ID_CARB=30001"),
         .storedRows = {"SUPER|21.50"},
         .shown = {"SUPER", "21.50"}},

        {.name = "fuel card: a reading of 500 l on A moves the stock, B's new label is stored",
         .rows = fuelRows,
         .open = fuelCard,
         .elsewhere = "INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, P_UNIT, DATE_IDX, NO_TEAM, "
                      "ID_GRP_POMPISTE) VALUES (1, 1, 30005, 1000, 1500, 500, 23.00, " + sqlToday() + ", 1, -1)",
         .edit = on<TfrmCarb>([](TfrmCarb &w) {
             // The exception to the case above: the reading moves the stock by 500, from 5 000 to
             // 4 500, and the stock is not something the card writes back. The label is stored,
             // and the stock must be neither refused for nor put back to 5 000; the card shows 4
             // 500 after the save.
             w.btnEdit->click();
             w.edLib->setText(QStringLiteral("SUPER 98"));
         }),
         .save = on<TfrmCarb>([](TfrmCarb &w) { w.btnPost->click(); }),
         .shows = showing<TfrmCarb>([](TfrmCarb &w) { return QStringList{w.edLib->text(), w.lQteStk->text().remove(u' ')}; }),
         .refused = false,
         .stored = rowsOf("SELECT LIBELLE, QT_ST FROM T_CARB WHERE ID_CARB=30001"),
         .storedRows = {"SUPER 98|4500"},
         .shown = {"SUPER 98", "4500"}},

        {.name = "expense: A's new amount, then B's new nature",
         .rows = expenseRows,
         .open = expenseCard,
         .elsewhere = "UPDATE FDEP SET MONTANT=1750.00 WHERE ID_DEP=501",
         .edit = on<TfrmDep>([](TfrmDep &w) {
             // The nature typed here and the amount changed there are different columns of one
             // row, and the row is refused whole.
             w.btnEdit->click();
             w.edNature->setText(QStringLiteral("GASOIL DU GROUPE"));
         }),
         .save = on<TfrmDep>([](TfrmDep &w) { w.btnPost->click(); }),
         .shows = showing<TfrmDep>([](TfrmDep &w) { return QStringList{w.edNature->text(), w.edMontant->AsCurrency().toFixed(2)}; }),
         .stored = rowsOf("SELECT LIBELLE, CAST(MONTANT AS VARCHAR(20)) FROM FDEP WHERE ID_DEP=501"),
         .storedRows = {"GASOIL GROUPE|1750.00"},
         .shown = {"GASOIL GROUPE", "1750.00"}},

        {.name = "expense deleted after A's new amount",
         .rows = expenseRows,
         .open = expenseCard,
         .elsewhere = "UPDATE FDEP SET MONTANT=1750.00 WHERE ID_DEP=501",
         .answers = {"&Oui"},
         .save = on<TfrmDep>([](TfrmDep &w) { w.btnDelete->click(); }),
         .shows = showing<TfrmDep>([](TfrmDep &w) { return QStringList{w.edNature->text(), w.edMontant->AsCurrency().toFixed(2)}; }),
         .asked = {"Etes-vous sûr de vouloir supprimer cette dépense ?"},
         .stored = rowsOf("SELECT LIBELLE, CAST(MONTANT AS VARCHAR(20)) FROM FDEP WHERE ID_DEP=501"),
         .storedRows = {"GASOIL GROUPE|1750.00"},
         .shown = {"GASOIL GROUPE", "1750.00"}},

        {.name = "bank deposit: A's new amount, then B's new depositor",
         .rows = [] {
             // The deposit refers to a bank, so the bank's row is laid first.
             exec("INSERT INTO T_BNQ (ID_BNQ, NO_ORD, LIBELLE) VALUES (1, 1, 'BNA AGENCE 12')");
             exec("INSERT INTO FDEPOT_BNQ (ID_DEPOT, ID_BNQ, NO_RECU, DATE_DEPOT, DEPOSITAIRE, MONTANT) VALUES (1, 1, "
                  "'000125', " + sqlToday() + ", 'SAIDI', 10000.00)");
         },
         .open = window<TfrmDepotBnq>([](TfrmDepotBnq &w) { w.CurrentId = 1; }),
         .elsewhere = "UPDATE FDEPOT_BNQ SET MONTANT=12000.00 WHERE ID_DEPOT=1",
         .edit = on<TfrmDepotBnq>([](TfrmDepotBnq &w) {
             // This save asks a question before it writes. The refusal therefore comes second,
             // after the yes, and the messages expected are the question and then the refusal.
             w.btnEdit->click();
             w.edNom->setText(QStringLiteral("BOUZID"));
         }),
         .answers = {"&Oui"},
         .save = on<TfrmDepotBnq>([](TfrmDepotBnq &w) { w.btnSave->click(); }),
         .shows = showing<TfrmDepotBnq>([](TfrmDepotBnq &w) { return QStringList{w.edNom->text(), w.edMontant->AsCurrency().toFixed(2)}; }),
         .asked = {"Enregistrer le Dépôt ?"},
         .stored = rowsOf("SELECT DEPOSITAIRE, CAST(MONTANT AS VARCHAR(20)) FROM FDEPOT_BNQ WHERE ID_DEPOT=1"),
         .storedRows = {"SAIDI|12000.00"},
         .shown = {"SAIDI", "12000.00"}},

        {.name = "remittance slip: A's new note, then B's new date",
         .rows = [] {
             // The slip's date is written from sqlToday() but expected back as a fixed text, so
             // the case depends on the fixture's Today() being that same day. The new date typed
             // below has to differ from it, or the edit would not be one.
             exec("INSERT INTO FENT_B (ID_FACT, NOFACT, DFACT, ID_FOUR, DATE_D, DATE_F, STATUT, MONTANT, NOFACT_FOUR, "
                  "DATE_DED, NB) VALUES (1, '0000010', " + sqlToday() + ", 9, '2026-07-01', '2026-07-10', 1, 0, '', NULL, '')");
         },
         .open = window<TfrmBord>([](TfrmBord &w) { w.CurrentId = 1; }),
         .elsewhere = "UPDATE FENT_B SET NB='REMIS A NAFTAL' WHERE ID_FACT=1",
         .edit = on<TfrmBord>([](TfrmBord &w) {
             w.btnEdit->click();
             w.edDate->setText(QStringLiteral("14/07/2026"));
         }),
         .answers = {"&Oui"},
         .save = on<TfrmBord>([](TfrmBord &w) { w.btnSave->click(); }),
         .shows = showing<TfrmBord>([](TfrmBord &w) { return QStringList{w.edDate->text(), w.edNB->text()}; }),
         .asked = {"Enregistrer le bordereau ?"},
         .stored = rowsOf("SELECT CAST(DFACT AS VARCHAR(10)), NB FROM FENT_B WHERE ID_FACT=1"),
         .storedRows = {"2026-07-15|REMIS A NAFTAL"},
         .shown = {"15/07/2026", "REMIS A NAFTAL"}},

        {.name = "article stock adjustment: A's new motive, then B's new quantity",
         .rows = [] {
             // The article is laid before the movement that refers to it.
             article(1, QStringLiteral("HUILE MOTEUR 5L"), "850.50", "19", "10");
             exec("INSERT INTO MVT_STK (ID_MVT, ID_ART, DATE_MVT, SENS, P_UNIT, QTE, LIBELLE, USERID, DATEM) VALUES (1, 1, "
                  + sqlToday() + ", 1, 850.50, 5, 'INVENTAIRE', 'SYSDBA', " + sqlToday() + ")");
         },
         .open = window<TfrmMvtStk>([](TfrmMvtStk &w) { w.MovementId = 1; }),
         .elsewhere = "UPDATE MVT_STK SET LIBELLE='CASSE' WHERE ID_MVT=1",
         .edit = on<TfrmMvtStk>([](TfrmMvtStk &w) {
             // A quantity of 7 replaces 5 here while the motive changes there. The expected
             // "CASSE|5" shows the other station's motive kept and this quantity dropped.
             w.btnEdit->click();
             w.edQte->setAsCurrency(Amount(7));
         }),
         .save = on<TfrmMvtStk>([](TfrmMvtStk &w) { w.btnPost->click(); }),
         .shows = showing<TfrmMvtStk>([](TfrmMvtStk &w) { return QStringList{w.edLibelle->text(), w.edQte->AsCurrency().toFixed(2)}; }),
         .stored = rowsOf("SELECT LIBELLE, CAST(QTE AS INTEGER) FROM MVT_STK WHERE ID_MVT=1"),
         .storedRows = {"CASSE|5"},
         .shown = {"CASSE", "5.00"}},

        {.name = "customer payment: A's new amount, then B's new label",
         .rows = [] {
             exec("INSERT INTO FVCR (ID_VCR, ID_CLIENT, DATE_VCR, TIME_VCR, ID_FACT, LIBELLE, MONTANT, CHQ) VALUES (11, 3, "
                  + sqlToday() + ", '09:00:00', -1, 'ESPECES', 1500.00, 0)");
         },
         .open = window<TfrmVCR>([](TfrmVCR &w) {
             // This card needs the customer as well as the payment; both are set before it is
             // shown.
             w.PartnerId = 3;
             w.CurrentId = 11;
         }),
         .elsewhere = "UPDATE FVCR SET MONTANT=1600.00 WHERE ID_VCR=11",
         .edit = on<TfrmVCR>([](TfrmVCR &w) {
             // The label is edited here and the amount there, 1 500.00 to 1 600.00; the payment
             // must end with the old label and the new amount.
             w.btnModif->click();
             w.edLibelle->setText(QStringLiteral("VERSEMENT ESPECES"));
         }),
         .save = on<TfrmVCR>([](TfrmVCR &w) { w.btnPost->click(); }),
         .shows = showing<TfrmVCR>([](TfrmVCR &w) { return QStringList{w.edLibelle->text(), w.edMontant->AsCurrency().toFixed(2)}; }),
         .stored = rowsOf("SELECT LIBELLE, CAST(MONTANT AS VARCHAR(20)) FROM FVCR WHERE ID_VCR=11"),
         .storedRows = {"ESPECES|1600.00"},
         .shown = {"ESPECES", "1600.00"}},
    };
    // 1 200.00 there: before tax 1 700.00, tax 323.00, with tax 2 023.00.
    all << noteLineChangedOnBoth("daily delivery note: the fuel line's amount changed on both", 1, 1200, 1500,
                                 {"1|0|1.0000|1200.00", "2|1|2.0000|250.00", "1700.00|323.00"},
                                 {"1:1:1200", "2:2:250", "1 700.00", "323.00", "2 023.00"});
    // 3 there: 750.00, before tax 1 750.00, tax 332.50, with tax 2 082.50.
    all << noteLineChangedOnBoth("daily delivery note: an article line's quantity changed on both", 2, 3, 5,
                                 {"1|0|1.0000|1000.00", "2|1|3.0000|250.00", "1750.00|332.50"},
                                 {"1:1:1000", "2:3:250", "1 750.00", "332.50", "2 082.50"});
    // A list shows a few columns of its rows; its delete compares every column the row's
    // card compares, read with the list's rows.
    all << TwoStationsCase{
        .name = "supplier list: a supplier deleted after A's new phone, which the list does not show",
        .open = window<TfrmListFour>(),
        .elsewhere = "UPDATE FFR SET TEL='021 55 66 77' WHERE ID_FOUR=9",
        .answers = {"&Oui"},
        .save = on<TfrmListFour>([](TfrmListFour &w) { w.btnDelete->click(); }),
        .shows = showing<TfrmListFour>([](TfrmListFour &w) { return gridRows(w.Model); }),
        .asked = {"Etes-vous sûr de vouloir supprimer cet enregistrement ?"},
        .stored = rowsOf("SELECT ID_FOUR, NOM, TEL FROM FFR ORDER BY ID_FOUR"),
        .storedRows = {"7|SOTRADIS|", "9|NAFTAL|021 55 66 77"},
        .shown = {"NAFTAL|Alger", "SOTRADIS|Blida"},
    };
    // The family is not among the columns of the grid, so the user had no way to see that it
    // changed. It is read from the list's data set to check that the rows were read again after
    // the refusal, and the row count shows that the article is still listed.
    all << TwoStationsCase{
        .name = "article list: an article deleted after A's new family, which the list does not show",
        .rows = [] { article(1, QStringLiteral("HUILE MOTEUR 5L"), "850.50", "19", "10"); },
        .open = window<TfrmListArticle>(),
        .elsewhere = "UPDATE FART SET ID_FAM=4 WHERE ID_ART=1",
        .answers = {"&Oui", "&Oui"},
        .save = on<TfrmListArticle>([](TfrmListArticle &w) { w.btnDelete->click(); }),
        .shows = showing<TfrmListArticle>([](TfrmListArticle &w) {
            return QStringList{QString::number(w.Model->rowCount()), w.Rows().field("DESIG").asString(),
                               w.Rows().field("ID_FAM").asString()};
        }),
        .asked = {"Etes-vous sûr de vouloir supprimer cet Article ?", "Confirmez la suppression définitive de cet article ?"},
        .stored = rowsOf("SELECT DESIG, ID_FAM FROM FART"),
        .storedRows = {"HUILE MOTEUR 5L|4"},
        .shown = {"1", "HUILE MOTEUR 5L", "4"},
    };
    // The total under the grid is checked along with the row, since it has to follow the other
    // station's 1 750.00 too.
    all << TwoStationsCase{
        .name = "expense list: an expense deleted after A's new amount",
        .rows = expenseRows,
        .open = window<TfrmListDep>(),
        .elsewhere = "UPDATE FDEP SET MONTANT=1750.00 WHERE ID_DEP=501",
        .answers = {"&Oui"},
        .save = on<TfrmListDep>([](TfrmListDep &w) { w.btnDelete->click(); }),
        .shows = showing<TfrmListDep>([](TfrmListDep &w) { return gridRows(w.Model) << w.lTot->text().trimmed(); }),
        .asked = {"Etes-vous sûr de vouloir supprimer cet enregistrement ?"},
        .stored = rowsOf("SELECT LIBELLE, CAST(MONTANT AS VARCHAR(20)) FROM FDEP WHERE ID_DEP=501"),
        .storedRows = {"GASOIL GROUPE|1750.00"},
        .shown = {DateToStr(Today()) + "|GASOIL GROUPE|1 750.00", "1 750.00"},
    };
    all << TwoStationsCase{
        .name = "code table list: a row deleted after A's new label",
        .rows = [] { fuelType(5, 10, QStringLiteral("SANS PLOMB")); },
        .open = [](const Steps &steps) {
            // The list itself is the window under test here, so the steps run on it directly;
            // codeTableCard would run them on the card.
            auto list = showCodeTableList("T_TYPE_CARB", "ID_TYPE", "Types de Carburants", "mnTypeCarb", true);
            steps(*list);
            list->close();
        },
        .elsewhere = "UPDATE T_TYPE_CARB SET LIBELLE='SANS PLOMB 95' WHERE ID_TYPE=5",
        .answers = {"&Oui", "&Oui"},
        .save = on<TfrmListTable>([](TfrmListTable &w) { w.btnDelete->click(); }),
        .shows = showing<TfrmListTable>([](TfrmListTable &w) { return gridRows(w.Model); }),
        .asked = {"Etes-vous sûr de vouloir supprimer cet enregistrement ?",
                  "Confirmez la suppression définitive de cet enregistrement ?"},
        .stored = rowsOf("SELECT NO_ORD, LIBELLE FROM T_TYPE_CARB WHERE ID_TYPE=5"),
        .storedRows = {"10|SANS PLOMB 95"},
        .shown = {"10|SANS PLOMB 95"},
    };
    all << TwoStationsCase{
        .name = "article stock adjustments' list: an adjustment deleted after A's new motive",
        .rows = [] {
            // The grid shows the article's label beside the movement, so the article is needed for
            // the text expected below.
            article(1, QStringLiteral("HUILE MOTEUR 5L"), "850.50", "19", "10");
            exec("INSERT INTO MVT_STK (ID_MVT, ID_ART, DATE_MVT, SENS, P_UNIT, QTE, LIBELLE, USERID, DATEM) VALUES (1, 1, "
                 + sqlToday() + ", 1, 850.50, 5, 'INVENTAIRE', 'SYSDBA', " + sqlToday() + ")");
        },
        .open = window<TfrmListMvtStk>(),
        .elsewhere = "UPDATE MVT_STK SET LIBELLE='CASSE' WHERE ID_MVT=1",
        .answers = {"&Oui"},
        .save = on<TfrmListMvtStk>([](TfrmListMvtStk &w) { w.btnDelete->click(); }),
        .shows = showing<TfrmListMvtStk>([](TfrmListMvtStk &w) { return gridRows(w.Model); }),
        .asked = {"Etes-vous sûr de vouloir supprimer ce mouvement ?"},
        .stored = rowsOf("SELECT LIBELLE, CAST(QTE AS INTEGER) FROM MVT_STK WHERE ID_MVT=1"),
        .storedRows = {"CASSE|5"},
        .shown = {DateToStr(Today()) + "|HUILE MOTEUR 5L|5.00|CASSE"},
    };
    all << TwoStationsCase{
        .name = "customer payments' list: a payment deleted after A's new amount",
        .rows = [] {
            // The same payment as in the card's case, deleted from the list this time.
            exec("INSERT INTO FVCR (ID_VCR, ID_CLIENT, DATE_VCR, TIME_VCR, ID_FACT, LIBELLE, MONTANT, CHQ) VALUES (11, 3, "
                 + sqlToday() + ", '09:00:00', -1, 'ESPECES', 1500.00, 0)");
        },
        .open = window<TfrmListVCR>([](TfrmListVCR &w) {
            // The caption is filled in by whoever opens the list, along with the customer's
            // identifier that its rows are chosen by.
            w.PartnerId = 3;
            w.lNom->setText(QStringLiteral("BENALI"));
        }),
        .elsewhere = "UPDATE FVCR SET MONTANT=1600.00 WHERE ID_VCR=11",
        .answers = {"&Oui"},
        .save = on<TfrmListVCR>([](TfrmListVCR &w) { w.btnDelete->click(); }),
        .shows = showing<TfrmListVCR>([](TfrmListVCR &w) { return gridRows(w.Model); }),
        .asked = {"Etes-vous sûr de vouloir supprimer cet enregistrement ?"},
        .stored = rowsOf("SELECT LIBELLE, CAST(MONTANT AS VARCHAR(20)) FROM FVCR WHERE ID_VCR=11"),
        .storedRows = {"ESPECES|1600.00"},
        .shown = {DateToStr(Today()) + "|ESPECES|1 600.00"},
    };
    all << TwoStationsCase{
        .name = "fuel list: a fuel deleted after A's new price",
        .rows = [] {
            // The fuel is laid without a tank or a meter, unlike fuelRows, which leaves the
            // changed price as what stands in the way of the delete.
            family(1, QStringLiteral("ESSENCE"));
            fuelType(1, 1, QStringLiteral("SUPER"));
            fuel(30001, 10, QStringLiteral("SUPER"), "10.00", "19.00", "20.00", 5000);
        },
        .open = window<TfrmListCarb>(),
        .elsewhere = "UPDATE T_CARB SET P_VENTE=21.50 WHERE ID_CARB=30001",
        .answers = {"&Oui"},
        .save = on<TfrmListCarb>([](TfrmListCarb &w) { w.btnDelete->click(); }),
        .shows = showing<TfrmListCarb>([](TfrmListCarb &w) { return gridRows(w.Model); }),
        .asked = {"Etes-vous sûr de vouloir supprimer cet enregistrement ?"},
        .stored = rowsOf("SELECT LIBELLE, CAST(P_VENTE AS VARCHAR(20)) FROM T_CARB WHERE ID_CARB=30001"),
        .storedRows = {"SUPER|21.50"},
        .shown = {"SUPER|10.00|19.00|21.50|5 000"},
    };
    // Meter 11's first shift of the day, 4 278 000 to 4 279 000 at 22.00, then 4 279 500
    // there: 1 500 litres, 33 000.00.
    all << TwoStationsCase{
        .name = "meter index list: a reading deleted after A's new index",
        .rows = [] {
            // A single reading, on meter 11 for today's first shift; the helper stores it under
            // 900001, which the statement uses.
            dayGround();
            IndexSteps::reading(1, 11, Today(), 1, 4278000, 4279000, 1);
        },
        .open = window<TfrmListIndex>(),
        .elsewhere = "UPDATE F_INDEX SET NEW_INDEX=4279500, QTE=1500 WHERE ID_INDEX=900001",
        .answers = {"&Oui"},
        .save = on<TfrmListIndex>([](TfrmListIndex &w) { w.btnDelete->click(); }),
        .shows = showing<TfrmListIndex>([](TfrmListIndex &w) { return gridRows(w.Model) << w.lTotal->text().trimmed(); }),
        .asked = {"Etes-vous sûr de vouloir supprimer cet enregistrement ?"},
        .stored = rowsOf("SELECT OLD_INDEX, NEW_INDEX, QTE FROM F_INDEX WHERE ID_INDEX=900001"),
        .storedRows = {"4278000|4279500|1500"},
        .shown = {DateToStr(Today()) + "|POMPE 1|1 ère|4 279 500|4 278 000|1500|33 000.00", "33 000.00"},
    };
    all << TwoStationsCase{
        .name = "attendants' payments list: a payment deleted after A's new amount",
        .rows = [] {
            // The payment belongs to group 1, listed as "ALI - BOB". Both its row and the total
            // must go from 1 000 to the 1 200.00 stored there.
            dayGround();
            IndexSteps::payment(1, 1, Today(), "1000");
        },
        .open = window<TfrmListVCR_P>(),
        .elsewhere = "UPDATE VCR_P SET MONTANT=1200 WHERE ID_VCR=900001",
        .answers = {"&Oui"},
        .save = on<TfrmListVCR_P>([](TfrmListVCR_P &w) { w.btnDelete->click(); }),
        .shows = showing<TfrmListVCR_P>([](TfrmListVCR_P &w) { return gridRows(w.Model) << w.lTotal->text().trimmed(); }),
        .asked = {"Etes-vous sûr de vouloir supprimer cet enregistrement ?"},
        .stored = rowsOf("SELECT CAST(MONTANT AS VARCHAR(20)) FROM VCR_P WHERE ID_VCR=900001"),
        .storedRows = {"1200.00"},
        .shown = {DateToStr(Today()) + "|ALI - BOB|1 200.00|ESPECE", "1 200.00"},
    };
    // The document and day cases join the same list, so each goes through the same checks as the
    // cards and lists.
    all << documentCases() << dayCases();
    return all;
}

} // namespace

TEST_F(TwoStations, ASaveOfARowAnotherStationChangedSinceIsRefusedAndTheWindowShowsWhatIsStored)
{
    // One test for all cases: a failed check is recorded and the loop goes on to the next case,
    // which starts again from emptied tables.
    for (const TwoStationsCase &c : cases()) {
        SCOPED_TRACE(c.name);
        // Each case on rows of its own: the other station's connection sees them committed.
        freshRows();
        // Left out by the cases that work on the suppliers of freshRows.
        if (c.rows)
            c.rows();
        db().commit();
        // Made after the commit and for this case alone; its connection is gone before the next
        // case empties the tables.
        OtherStation other;
        QStringList shown;
        // What this station's user is told: the other station's own questions are not.
        QStringList told;
        // Forgets the messages of earlier cases and of laying the rows, so that what is gathered
        // below belongs to this case.
        Modal::clearHistory();
        const std::function<void()> elsewhere = [&] {
            // The history of messages is one for the process, both stations' windows included.
            // What this user has seen so far is put aside first, because the clearing after the
            // other station's act would take it away along with that station's questions.
            told << shownMessages();
            c.elsewhere.on(other);
            Modal::clearHistory();
        };
        c.open([&](QWidget &w) {
            // A case with its own part decides itself when the other station acts, and queues its
            // own answers. The rest of this lambda is for plain cases.
            if (c.user) {
                shown = c.user(w, elsewhere);
                return;
            }
            // The window is open and has read its row; from here on, what it holds is out of date.
            elsewhere();
            if (c.edit)
                c.edit(w);
            // Answers are queued ahead of the save, which does not return while a message waits.
            // They are used in order: the questions first, then the OK for the refusal.
            for (const QString &answer : c.answers)
                Modal::answer(pressButton(answer));
            if (c.refused)
                Modal::answer(pressButton(QStringLiteral("OK")));
            c.save(w);
            // Read before the window closes, since its fields go with it.
            shown = c.shows(w);
        });
        // Adds what was shown since the other station acted, normally the save's questions and the
        // refusal, after what was put aside earlier.
        told << shownMessages();
        // An answer left over means that a message expected did not come. The queue is then
        // cleared so that the answer does not press a button in the next case.
        EXPECT_EQ(Modal::pendingAnswers(), 0);
        Modal::clearAnswers();

        QStringList expectedTold = c.asked;
        if (c.refused)
            expectedTold << Refused;
        // The lists are joined into one text so that a failure prints them in full, one message
        // per line. Number and order count: a refusal shown twice fails as well as one missing.
        EXPECT_EQ(told.join(u'\n').toStdString(), expectedTold.join(u'\n').toStdString());
        // Stored as both stations read it: this one and the other.
        EXPECT_EQ(c.stored(db()).join(u'\n').toStdString(), c.storedRows.join(u'\n').toStdString());
        // The second connection sees committed rows, so a change left uncommitted by this station
        // would show above and not here.
        EXPECT_EQ(c.stored(other.db()).join(u'\n').toStdString(), c.storedRows.join(u'\n').toStdString());
        EXPECT_EQ(shown.join(u'\n').toStdString(), c.shown.join(u'\n').toStdString());
    }
}

// Another station changes a document's header through its window (the note; the payment
// mode, bank and cheque where the document has them) while this window, in browse, works on
// the lines. A line saved here, or a line change refused here for the other station's own
// change of that line, shows the other station's header with the totals of its mode, and a
// save of the header from this window then starts from what it shows.
//
// By hand, with the document of the comment above paid by cheque (no stamp duty):
// - line 2 from 2.5 to 2 here: 8.66, before tax 3 442.42; 19 % of 3 342.42 = 635.0598 ->
//   635.05, and 7.00: tax 642.05; with tax 4 084.47;
// - line 1 at 9 there, the change here refused: with tax 4 582.94 (as above).
TEST_F(TwoStations, ALineSavedOrRefusedHereShowsTheHeaderAnotherStationChanged)
{
    // One amount to pay for all kinds: paid by cheque the invoices and purchases carry no stamp
    // duty, and a delivery note has none anyway.
    struct LineCase {
        const char *name;
        bool refused;
        const char *toPay;
    };
    // The amounts tell whether the totals follow the mode shown: still counted as cash, the first
    // would be 4 094.47 and the second 4 592.94, each with the stamp of 10.00.
    const LineCase lineCases[] = {{"a line saved here", false, "4 084.47"},
                                  {"a line change refused here", true, "4 582.94"}};
    for (const Kind &k : Kinds) {
        for (const LineCase &c : lineCases) {
            SCOPED_TRACE(std::string(k.name) + ": " + c.name);
            const DocumentKind kind = k.kind;
            const bool note = kind == DocumentKind::DeliveryNote;
            freshRows();
            documentGround();
            makeDocument(kind);
            db().commit();
            OtherStation other;
            // Opened before the other station starts, so that it holds the cash header with an
            // empty note.
            auto here = openDocument(kind);
            other.run([&] {
                auto there = openDocument(kind);
                there->btnEdit->click();
                there->edNB->setText(QStringLiteral("NOTE A"));
                // The delivery note has no payment mode, so the note is the one header field
                // changed for it.
                if (!note) {
                    there->cmbMP->setCurrentIndex(1);
                    there->edBnq->setText(QStringLiteral("BNA"));
                    there->edChq->setText(QStringLiteral("C77"));
                }
                save(*there);
                if (c.refused)
                    changeQuantity(*there, 1, "9");
                there->close();
            });
            // Drops the question the other station's save asked, so that the next check sees this
            // station's messages alone.
            Modal::clearHistory();

            if (c.refused)
                changeQuantity(*here, 1, "7", true);
            else
                changeQuantity(*here, 2, "2");
            // The accepted change must pass without a word: the other station's new header is no
            // reason to refuse a line, and it is taken over silently.
            EXPECT_EQ(shownMessages(), c.refused ? QStringList{Refused} : QStringList());
            EXPECT_EQ(here->EditMode, QStringLiteral("B"));
            EXPECT_EQ(here->edNB->text(), QStringLiteral("NOTE A"));
            if (!note) {
                // The mode, bank and cheque must all follow, not the totals alone; a header half
                // refreshed would send the old values back at the next save.
                EXPECT_EQ(here->cmbMP->currentText(), QStringLiteral("Chèque"));
                EXPECT_EQ(here->edBnq->text(), QStringLiteral("BNA"));
                EXPECT_EQ(here->edChq->text(), QStringLiteral("C77"));
            }
            EXPECT_EQ(here->lblTotAPayer->text(), QString::fromLatin1(c.toPay));

            // The header saved from here keeps the other station's mode and takes this note.
            Modal::clearHistory();
            // The header changed there after this window opened, yet this save must be accepted:
            // the line's save or refusal has brought the window up to date, and the comparison now
            // starts from there.
            here->btnEdit->click();
            here->edNB->setText(QStringLiteral("NOTE B"));
            save(*here);
            // The question and nothing after it, which also shows that no refusal came.
            EXPECT_EQ(shownMessages(), QStringList{note ? QStringLiteral("Enregistrer le B.L ?")
                                                        : QStringLiteral("Enregistrer la facture ?")});
            EXPECT_EQ(here->EditMode, QStringLiteral("B"));
            // Read from the table and not from the window, to be certain that the save wrote the
            // note without putting the cash mode back.
            const DataSet stored =
                Query(db(), QStringLiteral("SELECT * FROM %1 WHERE ID_FACT=1").arg(TablesOf(kind).header)).open();
            ASSERT_FALSE(stored.isEmpty());
            EXPECT_EQ(stored.field("NB").asString(), QStringLiteral("NOTE B"));
            if (!note) {
                // The stored value is the position chosen in the list there, 1 for the cheque.
                EXPECT_EQ(stored.field("MP").asInteger(), 1);
                EXPECT_EQ(stored.field("BNQ").asString(), QStringLiteral("BNA"));
                EXPECT_EQ(stored.field("CHQ").asString(), QStringLiteral("C77"));
            }
            here->close();
        }
    }
}
