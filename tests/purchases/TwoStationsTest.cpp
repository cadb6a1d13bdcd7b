// Two stations on one row: a window reads a row, another station changes the same row and
// commits, then the user edits and saves (or deletes) in the window. The save is refused in
// French, the other station's change stays stored, and the window shows what is stored.
// A change the window's save does not write back (a fuel's stock, which readings move)
// refuses nothing.
//
// Each case is a row of one table: how to open the window on its row, what the other
// station writes, the user's edit and save, what must be stored and shown after.
#include "PurchaseData.h"
#include "controls/NimraNumEdit.h"
#include "masterdata/frmCarb.h"
#include "masterdata/frmClient.h"
#include "masterdata/frmFour.h"
#include "patterns/frmListTable.h"
#include "patterns/frmTable.h"
#include "purchases/frmMvtStk.h"
#include "sales/frmVCR.h"
#include "station/frmBord.h"
#include "station/frmDep.h"
#include "station/frmDepotBnq.h"
#include "support/OtherStation.h"
#include "support/TestDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace test;

namespace {

const QString RefusedElsewhere = QStringLiteral("Cet enregistrement a été modifié ou supprimé sur un autre poste.\r"
                                       "Les informations n'ont pas été enregistrées ! Elles ont été restaurées.");

// Runs the steps on the window shown; the window is closed after them.
using Steps = std::function<void(QWidget &)>;

struct TwoStationsCase {
    const char *name;
    // The rows the case works on, committed before the window opens.
    std::function<void()> rows;
    // Opens the window on its row as the user would, runs the steps on it, and closes it.
    std::function<void(const Steps &)> open;
    // What the other station writes and commits once the window has read the row.
    QString otherStation;
    // The user's edit in the window (the edit command included).
    Steps edit;
    // The buttons that answer the questions the save asks before it writes, in order.
    QStringList answers;
    // The save (or delete) command.
    Steps save;
    // One row of the database after the save, its columns joined with "|".
    QString storedSql;
    QString stored;
    // What the window shows after the save, joined with "|".
    std::function<QString(QWidget &)> shown;
    QString shownAfter;
    // Whether the save must be refused; a change of a column the save leaves alone is
    // none of its business.
    bool refused = true;
};

// The steps on a window of type W.
template <typename W>
Steps on(std::function<void(W &)> f)
{
    return [f](QWidget &w) {
        auto *window = qobject_cast<W *>(&w);
        ASSERT_NE(window, nullptr) << w.metaObject()->className();
        f(*window);
    };
}
template <typename W>
std::function<QString(QWidget &)> showing(std::function<QStringList(W &)> f)
{
    return [f](QWidget &w) {
        auto *window = qobject_cast<W *>(&w);
        return window ? f(*window).join(u'|') : QStringLiteral("(not a %1)").arg(QLatin1String(W::staticMetaObject.className()));
    };
}

class TwoStations : public PurchaseData {
protected:
    void SetUp() override
    {
        PurchaseData::SetUp();
        keptPaymentsOption = CanDeletePayments;
        CanDeletePayments = true;
    }
    // The fixture's customers and suppliers alone, before each case.
    static void freshRows()
    {
        for (const char *table : {"MVT_STK", "MVT_STK_CARB", "F_INDEX", "T_CPT", "T_CUVE", "T_CARB", "T_FAM_CARB",
                                  "T_TYPE_CARB", "FDET", "FENT", "FVCR", "FCL", "FART", "FDET_H", "FENT_H", "FVFR",
                                  "FDET_B", "FENT_B", "FFR", "FDEP", "FFAM_DEP", "FDEPOT_BNQ", "T_BNQ"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
        client(3, "BENALI", "Oran");
        client(4, "SAHARA TRANSPORT", "Adrar");
        supplier(7, "SOTRADIS", "Blida");
        supplier(9, "NAFTAL", "Alger");
    }
    void TearDown() override
    {
        CanDeletePayments = keptPaymentsOption;
        PurchaseData::TearDown();
    }

    // A window made and shown with `setUp` run before, the steps run on it.
    template <typename W>
    static std::function<void(const Steps &)> window(std::function<void(W &)> setUp)
    {
        return [setUp](const Steps &steps) {
            auto w = std::make_unique<W>();
            setUp(*w);
            w->show();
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
        return [=](const Steps &steps) {
            auto list = std::make_unique<TfrmListTable>();
            list->TableName = table;
            list->IdColumn = key;
            list->LabelColumn = QStringLiteral("LIBELLE");
            list->ListCaption = caption;
            list->RightsKey = rights;
            list->NoOrdMode = true;
            list->show();
            QApplication::setActiveWindow(list.get());
            QApplication::processEvents();
            Modal::answer(run([steps](QWidget *card) {
                steps(*card);
                card->close();
            }));
            list->btnEdit->click();
            list->close();
        };
    }

    // The columns of the first row of `sql`, joined with "|".
    static QString storedRow(const QString &sql)
    {
        DataSet ds = Query(db(), sql).open();
        if (ds.isEmpty())
            return QStringLiteral("(no row)");
        QStringList cells;
        for (int i = 0; i < ds.fieldCount(); ++i)
            cells << ds.field(i).asString().trimmed();
        return cells.join(u'|');
    }

    static QList<TwoStationsCase> cases();

    bool keptPaymentsOption = false;
};

QList<TwoStationsCase> TwoStations::cases()
{
    const auto fuelRows = [] {
        family(1, QStringLiteral("ESSENCE"));
        fuelType(1, 1, QStringLiteral("SUPER"));
        fuel(30001, 10, QStringLiteral("SUPER"), "10.00", "19.00", "20.00", 5000);
        tank(30003, 10, QStringLiteral("CUVE 1"), 30001, 20000, 5000);
        meter(30005, 10, QStringLiteral("POMPE 1"), 30003);
    };
    const auto fuelCard = window<TfrmCarb>([](TfrmCarb &w) { w.CurrentId = 30001; });
    const auto customerCard = window<TfrmClient>([](TfrmClient &w) { w.CurrentId = 3; });
    const auto customerPhones = [] { exec("UPDATE FCL SET TEL='021 11 11 11', FAX='021 22 22 22' WHERE ID_CLIENT=3"); };
    const auto expenseRows = [] {
        exec("INSERT INTO FFAM_DEP (ID_FAM, LIBELLE) VALUES (1, 'GROUPE ELECTROGENE')");
        exec("INSERT INTO FDEP (ID_DEP, ID_FAM, DATE_DEP, LIBELLE, MONTANT) VALUES (501, 1, " + sqlToday()
             + ", 'GASOIL GROUPE', 1500.00)");
    };
    const auto expenseCard = window<TfrmDep>([](TfrmDep &w) { w.CurrentId = 501; });

    return {
        {"customer card: A's new phone, then B's new fax",
         customerPhones,
         customerCard,
         "UPDATE FCL SET TEL='021 33 33 33' WHERE ID_CLIENT=3",
         on<TfrmClient>([](TfrmClient &w) {
             w.btnModif->click();
             w.edFax->setText(QStringLiteral("021 44 44 44"));
         }),
         {},
         on<TfrmClient>([](TfrmClient &w) { w.btnPost->click(); }),
         "SELECT TEL, FAX FROM FCL WHERE ID_CLIENT=3",
         "021 33 33 33|021 22 22 22",
         showing<TfrmClient>([](TfrmClient &w) { return QStringList{w.edTel->text(), w.edFax->text()}; }),
         "021 33 33 33|021 22 22 22"},

        {"customer card deleted after A's new phone",
         customerPhones,
         customerCard,
         "UPDATE FCL SET TEL='021 33 33 33' WHERE ID_CLIENT=3",
         {},
         {"&Oui"},
         on<TfrmClient>([](TfrmClient &w) { w.btnDelete->click(); }),
         "SELECT NOM, TEL FROM FCL WHERE ID_CLIENT=3",
         "BENALI|021 33 33 33",
         showing<TfrmClient>([](TfrmClient &w) { return QStringList{w.edRS->text(), w.edTel->text()}; }),
         "BENALI|021 33 33 33"},

        {"supplier card: A's new address, then B's e-mail",
         {},
         window<TfrmFour>([](TfrmFour &w) { w.CurrentId = 7; }),
         "UPDATE FFR SET ADR='MEDEA' WHERE ID_FOUR=7",
         on<TfrmFour>([](TfrmFour &w) {
             w.btnModif->click();
             w.edEmail->setText(QStringLiteral("contact@sotradis.dz"));
         }),
         {},
         on<TfrmFour>([](TfrmFour &w) { w.btnPost->click(); }),
         "SELECT ADR, EMAIL FROM FFR WHERE ID_FOUR=7",
         "MEDEA|",
         showing<TfrmFour>([](TfrmFour &w) { return QStringList{w.edAdr->text(), w.edEmail->text()}; }),
         "MEDEA|"},

        {"code table row: A's new order, then B's new label",
         [] { fuelType(5, 10, QStringLiteral("SANS PLOMB")); },
         codeTableCard("T_TYPE_CARB", "ID_TYPE", "Types de Carburants", "mnTypeCarb"),
         "UPDATE T_TYPE_CARB SET NO_ORD=20 WHERE ID_TYPE=5",
         on<TfrmTable>([](TfrmTable &w) {
             w.btnEdit->click();
             w.edLib->setText(QStringLiteral("SANS PLOMB 95"));
         }),
         {},
         on<TfrmTable>([](TfrmTable &w) { w.btnPost->click(); }),
         "SELECT NO_ORD, LIBELLE FROM T_TYPE_CARB WHERE ID_TYPE=5",
         "20|SANS PLOMB",
         showing<TfrmTable>([](TfrmTable &w) { return QStringList{QString::number(w.edNoOrd->AsInteger()), w.edLib->text()}; }),
         "20|SANS PLOMB"},

        {"fuel card: A's new price, then B's new label",
         fuelRows,
         fuelCard,
         "UPDATE T_CARB SET P_VENTE=21.50 WHERE ID_CARB=30001",
         on<TfrmCarb>([](TfrmCarb &w) {
             w.btnEdit->click();
             w.edLib->setText(QStringLiteral("SUPER 98"));
         }),
         {},
         on<TfrmCarb>([](TfrmCarb &w) { w.btnPost->click(); }),
         "SELECT LIBELLE, CAST(P_VENTE AS VARCHAR(20)) FROM T_CARB WHERE ID_CARB=30001",
         "SUPER|21.50",
         showing<TfrmCarb>([](TfrmCarb &w) { return QStringList{w.edLib->text(), w.edPVente->AsCurrency().toFixed(2)}; }),
         "SUPER|21.50"},

        {"fuel card: a reading of 500 l on A moves the stock, B's new label is stored",
         fuelRows,
         fuelCard,
         "INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, P_UNIT, DATE_IDX, NO_TEAM, "
         "ID_GRP_POMPISTE) VALUES (1, 1, 30005, 1000, 1500, 500, 23.00, " + sqlToday() + ", 1, -1)",
         on<TfrmCarb>([](TfrmCarb &w) {
             w.btnEdit->click();
             w.edLib->setText(QStringLiteral("SUPER 98"));
         }),
         {},
         on<TfrmCarb>([](TfrmCarb &w) { w.btnPost->click(); }),
         "SELECT LIBELLE, QT_ST FROM T_CARB WHERE ID_CARB=30001",
         "SUPER 98|4500",
         showing<TfrmCarb>([](TfrmCarb &w) { return QStringList{w.edLib->text(), w.lQteStk->text().remove(u' ')}; }),
         "SUPER 98|4500",
         false},

        {"expense: A's new amount, then B's new nature",
         expenseRows,
         expenseCard,
         "UPDATE FDEP SET MONTANT=1750.00 WHERE ID_DEP=501",
         on<TfrmDep>([](TfrmDep &w) {
             w.btnEdit->click();
             w.edNature->setText(QStringLiteral("GASOIL DU GROUPE"));
         }),
         {},
         on<TfrmDep>([](TfrmDep &w) { w.btnPost->click(); }),
         "SELECT LIBELLE, CAST(MONTANT AS VARCHAR(20)) FROM FDEP WHERE ID_DEP=501",
         "GASOIL GROUPE|1750.00",
         showing<TfrmDep>([](TfrmDep &w) { return QStringList{w.edNature->text(), w.edMontant->AsCurrency().toFixed(2)}; }),
         "GASOIL GROUPE|1750.00"},

        {"expense deleted after A's new amount",
         expenseRows,
         expenseCard,
         "UPDATE FDEP SET MONTANT=1750.00 WHERE ID_DEP=501",
         {},
         {"&Oui"},
         on<TfrmDep>([](TfrmDep &w) { w.btnDelete->click(); }),
         "SELECT LIBELLE, CAST(MONTANT AS VARCHAR(20)) FROM FDEP WHERE ID_DEP=501",
         "GASOIL GROUPE|1750.00",
         showing<TfrmDep>([](TfrmDep &w) { return QStringList{w.edNature->text(), w.edMontant->AsCurrency().toFixed(2)}; }),
         "GASOIL GROUPE|1750.00"},

        {"bank deposit: A's new amount, then B's new depositor",
         [] {
             exec("INSERT INTO T_BNQ (ID_BNQ, NO_ORD, LIBELLE) VALUES (1, 1, 'BNA AGENCE 12')");
             exec("INSERT INTO FDEPOT_BNQ (ID_DEPOT, ID_BNQ, NO_RECU, DATE_DEPOT, DEPOSITAIRE, MONTANT) VALUES (1, 1, "
                  "'000125', " + sqlToday() + ", 'SAIDI', 10000.00)");
         },
         window<TfrmDepotBnq>([](TfrmDepotBnq &w) { w.CurrentId = 1; }),
         "UPDATE FDEPOT_BNQ SET MONTANT=12000.00 WHERE ID_DEPOT=1",
         on<TfrmDepotBnq>([](TfrmDepotBnq &w) {
             w.btnEdit->click();
             w.edNom->setText(QStringLiteral("BOUZID"));
         }),
         {"&Oui"},
         on<TfrmDepotBnq>([](TfrmDepotBnq &w) { w.btnSave->click(); }),
         "SELECT DEPOSITAIRE, CAST(MONTANT AS VARCHAR(20)) FROM FDEPOT_BNQ WHERE ID_DEPOT=1",
         "SAIDI|12000.00",
         showing<TfrmDepotBnq>([](TfrmDepotBnq &w) { return QStringList{w.edNom->text(), w.edMontant->AsCurrency().toFixed(2)}; }),
         "SAIDI|12000.00"},

        {"remittance slip: A's new note, then B's new date",
         [] {
             exec("INSERT INTO FENT_B (ID_FACT, NOFACT, DFACT, ID_FOUR, DATE_D, DATE_F, STATUT, MONTANT, NOFACT_FOUR, "
                  "DATE_DED, NB) VALUES (1, '0000010', " + sqlToday() + ", 9, '2026-07-01', '2026-07-10', 1, 0, '', NULL, '')");
         },
         window<TfrmBord>([](TfrmBord &w) { w.CurrentId = 1; }),
         "UPDATE FENT_B SET NB='REMIS A NAFTAL' WHERE ID_FACT=1",
         on<TfrmBord>([](TfrmBord &w) {
             w.btnEdit->click();
             w.edDate->setText(QStringLiteral("14/07/2026"));
         }),
         {"&Oui"},
         on<TfrmBord>([](TfrmBord &w) { w.btnSave->click(); }),
         "SELECT CAST(DFACT AS VARCHAR(10)), NB FROM FENT_B WHERE ID_FACT=1",
         "2026-07-15|REMIS A NAFTAL",
         showing<TfrmBord>([](TfrmBord &w) { return QStringList{w.edDate->text(), w.edNB->text()}; }),
         "15/07/2026|REMIS A NAFTAL"},

        {"article stock adjustment: A's new motive, then B's new quantity",
         [] {
             article(1, QStringLiteral("HUILE MOTEUR 5L"), "850.50", "19", "10");
             exec("INSERT INTO MVT_STK (ID_MVT, ID_ART, DATE_MVT, SENS, P_UNIT, QTE, LIBELLE, USERID, DATEM) VALUES (1, 1, "
                  + sqlToday() + ", 1, 850.50, 5, 'INVENTAIRE', 'SYSDBA', " + sqlToday() + ")");
         },
         window<TfrmMvtStk>([](TfrmMvtStk &w) { w.MovementId = 1; }),
         "UPDATE MVT_STK SET LIBELLE='CASSE' WHERE ID_MVT=1",
         on<TfrmMvtStk>([](TfrmMvtStk &w) {
             w.btnEdit->click();
             w.edQte->setAsCurrency(Amount(7));
         }),
         {},
         on<TfrmMvtStk>([](TfrmMvtStk &w) { w.btnPost->click(); }),
         "SELECT LIBELLE, CAST(QTE AS INTEGER) FROM MVT_STK WHERE ID_MVT=1",
         "CASSE|5",
         showing<TfrmMvtStk>([](TfrmMvtStk &w) { return QStringList{w.edLibelle->text(), w.edQte->AsCurrency().toFixed(2)}; }),
         "CASSE|5.00"},

        {"customer payment: A's new amount, then B's new label",
         [] {
             exec("INSERT INTO FVCR (ID_VCR, ID_CLIENT, DATE_VCR, TIME_VCR, ID_FACT, LIBELLE, MONTANT, CHQ) VALUES (11, 3, "
                  + sqlToday() + ", '09:00:00', -1, 'ESPECES', 1500.00, 0)");
         },
         window<TfrmVCR>([](TfrmVCR &w) {
             w.PartnerId = 3;
             w.CurrentId = 11;
         }),
         "UPDATE FVCR SET MONTANT=1600.00 WHERE ID_VCR=11",
         on<TfrmVCR>([](TfrmVCR &w) {
             w.btnModif->click();
             w.edLibelle->setText(QStringLiteral("VERSEMENT ESPECES"));
         }),
         {},
         on<TfrmVCR>([](TfrmVCR &w) { w.btnPost->click(); }),
         "SELECT LIBELLE, CAST(MONTANT AS VARCHAR(20)) FROM FVCR WHERE ID_VCR=11",
         "ESPECES|1600.00",
         showing<TfrmVCR>([](TfrmVCR &w) { return QStringList{w.edLibelle->text(), w.edMontant->AsCurrency().toFixed(2)}; }),
         "ESPECES|1600.00"},
    };
}

} // namespace

TEST_F(TwoStations, ASaveOfARowAnotherStationChangedSinceIsRefusedAndTheWindowShowsWhatIsStored)
{
    for (const TwoStationsCase &c : cases()) {
        SCOPED_TRACE(c.name);
        // Each case on rows of its own: the other station's connection sees them committed.
        freshRows();
        if (c.rows)
            c.rows();
        db().commit();
        OtherStation other;
        QString shown;
        c.open([&](QWidget &w) {
            run(other.db(), c.otherStation);
            other.db().commit();
            if (c.edit)
                c.edit(w);
            Modal::clearHistory();
            for (const QString &answer : c.answers)
                Modal::answer(pressButton(answer));
            if (c.refused)
                Modal::answer(pressButton(QStringLiteral("OK")));
            c.save(w);
            shown = c.shown(w);
        });
        if (c.refused)
            EXPECT_TRUE(shownMessages().contains(RefusedElsewhere)) << shownMessages().join(u'|').toStdString();
        else
            EXPECT_FALSE(shownMessages().join(u'|').contains(RowChangedElsewhereMessage));
        EXPECT_EQ(storedRow(c.storedSql).toStdString(), c.stored.toStdString());
        EXPECT_EQ(shown.toStdString(), c.shownAfter.toStdString());
    }
}
