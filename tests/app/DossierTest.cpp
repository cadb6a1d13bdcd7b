// The company window on the shared data module's database: browse and edit states, the
// save of every company row, the region left out, the header reloaded from what is stored
// when the window closes, a refused save and a refused right.
#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "forms/WindowRegistry.h"
#include "kernel/db/Query.h"
#include "app/frmDossier.h"
#include "support/DataModuleDatabase.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace test;

namespace {

// Drives a TfrmDossier through its widgets and compares the screen, the FDOS rows and the global
// CompanyHeader after each action. The fixture snapshots FDOS, commits one known row before each
// test and puts the snapshot back afterwards, because the data module is shared with other tests.
// The tests prepare rows with setRow or setRows, show the window with open, then read the table
// back through stored on the same database object. This list names the columns that are put back
// and compared, and its order fixes the positions in a stored row, so STATUT must stay first for
// stored()[0][0].
const QStringList Columns = {"STATUT", "ACTIVITE", "CAPITAL", "ADR",   "ADR_SIEGE", "VILLE", "ID_WIL", "TEL", "MOB",
                             "FAX",    "EMAIL",    "WEB",     "RC",    "MF",        "AI",    "RIB",    "NIS"};

class Dossier : public WindowTest {
protected:
    void SetUp() override
    {
        // The order matters: dm must be set before db() is used, and the snapshot must be taken
        // before setRow empties the table.
        WindowTest::SetUp();
        dm = sharedDataModule();
        saved = Query(db(), QStringLiteral("SELECT * FROM FDOS")).open();
        // Blanked so that a value found in the header later in a test cannot be a leftover from an
        // earlier one.
        CompanyHeader = TCompanyHeader();
        setRow({{"STATUT", "SARL EL BARAKA"}, {"VILLE", "Blida"}, {"ID_WIL", 9}, {"RC", "R.C : 09/00-123456"}});
    }
    void TearDown() override
    {
        // The window goes first, while the data module's state it was opened on is still in place.
        // The rollback then drops pending work before the table is rebuilt.
        window.reset();
        dm->Rollback();
        // Removes the access row that the write-right test installs, which would otherwise refuse
        // edits in later tests.
        dm->qSecur = DataSet();
        // The company row as the other tests know it.
        Query(db(), QStringLiteral("DELETE FROM FDOS")).exec();
        for (saved.first(); !saved.eof(); saved.next()) {
            // The second join puts a colon before each name after the first, and the format
            // supplies the first colon: "STATUT,VILLE" pairs with ":STATUT, :VILLE".
            Query q(db(), QStringLiteral("INSERT INTO FDOS (%1) VALUES (:%2)").arg(Columns.join(u','), Columns.join(QStringLiteral(", :"))));
            for (const QString &c : Columns)
                q.setValue(c, saved.field(c).value());
            q.exec();
        }
        // Committed because setRows committed the test's own rows; a later rollback would
        // otherwise bring those back.
        db().commit();
        CompanyHeader = TCompanyHeader();
        WindowTest::TearDown();
    }
    static Database &db() { return dm->MAIN_DB; }

    // Replaces the company rows: one per list of column values.
    static void setRows(const QList<QList<std::pair<QString, QVariant>>> &rows)
    {
        // An empty list stops here in effect: the table is left without a row, and that state is
        // committed.
        Query(db(), QStringLiteral("DELETE FROM FDOS")).exec();
        for (const auto &row : rows) {
            QStringList names;
            for (const auto &[name, value] : row)
                names << name;
            // Only the columns given are named in the insert, so a row without ID_WIL leaves the
            // region to the table itself.
            Query q(db(), QStringLiteral("INSERT INTO FDOS (%1) VALUES (:%2)").arg(names.join(u','), names.join(QStringLiteral(", :"))));
            for (const auto &[name, value] : row)
                q.setValue(name, value);
            q.exec();
        }
        // Makes the starting rows survive a rollback, which
        // ClosingWithoutSavingKeepsTheStoredValues relies on.
        db().commit();
    }
    using Row = QList<std::pair<QString, QVariant>>;
    static void setRow(const Row &row) { setRows(QList<Row>{row}); }

    // Every company row as "column=value" texts, in insertion order.
    static QList<QStringList> stored()
    {
        QList<QStringList> out;
        DataSet ds = Query(db(), QStringLiteral("SELECT * FROM FDOS")).open();
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList row;
            // Null is written as "<null>" so that it stays distinct from an empty text, which
            // gives "VILLE=" with nothing after it.
            for (const QString &c : Columns)
                row << c + u'=' + (ds.field(c).isNull() ? QStringLiteral("<null>") : ds.field(c).asString());
            out << row;
        }
        return out;
    }

    // The fixture owns the window, and the reference dies with the next open, window.reset() or
    // TearDown. Activation and the event pass are needed because QApplication::focusWidget()
    // reports a widget only in the active window.
    TfrmDossier &open()
    {
        window = std::make_unique<TfrmDossier>();
        window->show();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        return *window;
    }
    // States of Modify, Post, Cancel and the field panel, in that order: true, false, false, false
    // while browsing and false, true, true, true while editing. It dereferences window, so open
    // must have run.
    QList<bool> buttons() const
    {
        return {window->btnModif->isEnabled(), window->btnPost->isEnabled(), window->btnCancel->isEnabled(),
                window->pnlMain->isEnabled()};
    }

    // Static because db() and the row helpers are static; each SetUp assigns it again.
    static inline TDM *dm = nullptr;
    DataSet saved;
    std::unique_ptr<TfrmDossier> window;
};

} // namespace

TEST_F(Dossier, BrowseEditAndCancel)
{
    TfrmDossier &w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Dossier"));
    EXPECT_EQ(w.size(), QSize(506, 389));
    EXPECT_EQ(w.EditMode, QStringLiteral("B"));
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(buttons(), (QList<bool>{true, false, false, false}));
    if (qEnvironmentVariableIsSet("TARVIK_SHOTS"))
        w.grab().save(qEnvironmentVariable("TARVIK_SHOTS") + QStringLiteral("/dossier_browse.png"));
    EXPECT_EQ(w.edStatut->text(), QStringLiteral("SARL EL BARAKA"));
    EXPECT_EQ(w.edRC->text(), QStringLiteral("R.C : 09/00-123456"));
    // The region's name comes from the key ID_WIL=9, not from the town "Blida" stored in VILLE.
    EXPECT_EQ(w.cmbWil->currentText(), QStringLiteral("BLIDA"));
    EXPECT_EQ(w.cmbWil->count(), 48);
    EXPECT_EQ(w.cmbWil->itemText(0), QStringLiteral("ADRAR")) << "regions by name";
    EXPECT_TRUE(w.edStatut->font().bold());
    EXPECT_EQ((QStringList{w.btnModif->toolTip(), w.btnPost->toolTip(), w.btnCancel->toolTip(), w.btnClose->toolTip()}),
              (QStringList{"Modifier les informations", "Valider les informations", "Annuler les modifications",
                           "Fermer cet écran"}));

    w.btnModif->click();
    EXPECT_EQ(w.EditMode, QStringLiteral("E"));
    EXPECT_EQ(buttons(), (QList<bool>{false, true, true, true}));
    // Modify puts the focus on the activity field, so the keys that follow need no click first.
    EXPECT_EQ(QApplication::focusWidget(), w.edActivite);
    QTest::keyClicks(w.edActivite, QStringLiteral("Carburants"));
    if (qEnvironmentVariableIsSet("TARVIK_SHOTS"))
        w.grab().save(qEnvironmentVariable("TARVIK_SHOTS") + QStringLiteral("/dossier.png"));
    QTest::keyClick(w.edActivite, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.edCapital) << "Enter moves to the next field";
    w.edVille->setText(QStringLiteral("Boufarik"));
    w.cmbWil->setCurrentIndex(w.cmbWil->findText(QStringLiteral("ALGER")));
    // Choosing an item from code does not move the focus, so it is set by hand before Enter is
    // sent.
    w.cmbWil->setFocus();
    QTest::keyClick(w.cmbWil, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.edTel) << "Enter in the region list moves on too";
    EXPECT_EQ(w.cmbWil->currentText(), QStringLiteral("ALGER"));

    w.btnCancel->click();
    EXPECT_EQ(w.EditMode, QStringLiteral("B"));
    EXPECT_EQ(buttons(), (QList<bool>{true, false, false, false}));
    // Empty because the starting row gives no ACTIVITE; the typed "Carburants" is gone.
    EXPECT_EQ(w.edActivite->text(), QString());
    EXPECT_EQ(w.edVille->text(), QStringLiteral("Blida"));
    EXPECT_EQ(w.cmbWil->currentText(), QStringLiteral("BLIDA"));
    EXPECT_TRUE(Modal::history().isEmpty());
}

TEST_F(Dossier, RegionLeftOutIsStoredAsMinusOneAndShowsNothing)
{
    setRow({{"STATUT", "SARL EL BARAKA"}});
    TfrmDossier &w = open();
    EXPECT_EQ(w.cmbWil->currentIndex(), -1);
    w.btnModif->click();
    // Posting with nothing typed still writes: the list's empty choice becomes -1 in the table.
    w.btnPost->click();
    EXPECT_EQ(w.EditMode, QStringLiteral("B"));
    ASSERT_EQ(stored().size(), 1);
    EXPECT_TRUE(stored()[0].contains(QStringLiteral("ID_WIL=-1")));
    // Destroys the first window, so that the next one has to read the -1 back from the table.
    window.reset();

    TfrmDossier &again = open();
    EXPECT_EQ(again.cmbWil->currentIndex(), -1);
    EXPECT_EQ(again.cmbWil->currentText(), QString());

    // A region chosen is stored by its key.
    again.btnModif->click();
    // findText gives a position in the list sorted by name, while the row receives the region's
    // key, 16 for ALGER.
    again.cmbWil->setCurrentIndex(again.cmbWil->findText(QStringLiteral("ALGER")));
    again.btnPost->click();
    EXPECT_TRUE(stored()[0].contains(QStringLiteral("ID_WIL=16")));
    EXPECT_EQ(again.cmbWil->currentText(), QStringLiteral("ALGER"));
}

TEST_F(Dossier, SavedValuesReachTheReportHeaderWhenTheWindowCloses)
{
    TfrmDossier &w = open();
    w.btnModif->click();
    // The trailing space is deliberate: the field, the table and the header are each expected to
    // keep it.
    w.edStatut->setText(QStringLiteral("EURL STATION DU CENTRE "));
    w.edTel->setText(QStringLiteral("025 41 22 33"));
    w.btnPost->click();
    EXPECT_EQ(w.EditMode, QStringLiteral("B"));
    EXPECT_EQ(w.edStatut->text(), QStringLiteral("EURL STATION DU CENTRE "));
    EXPECT_EQ(stored()[0][0], QStringLiteral("STATUT=EURL STATION DU CENTRE ")) << "stored as typed";
    // Fields left untouched must keep their values through the save.
    EXPECT_TRUE(stored()[0].contains(QStringLiteral("ID_WIL=9")));
    EXPECT_TRUE(stored()[0].contains(QStringLiteral("RC=R.C : 09/00-123456")));
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(CompanyHeader.STATUT, QStringLiteral("EURL STATION DU CENTRE "));
    EXPECT_EQ(CompanyHeader.TEL, QStringLiteral("025 41 22 33"));
    // The town was never typed, so its presence shows that the header takes in the whole stored
    // row and not just the edited fields.
    EXPECT_EQ(CompanyHeader.VILLE, QStringLiteral("Blida"));
    EXPECT_EQ(CompanyHeader.RC, QStringLiteral("R.C : 09/00-123456"));
}

TEST_F(Dossier, ClosingWithoutSavingKeepsTheStoredValues)
{
    const QList<QStringList> before = stored();
    TfrmDossier &w = open();
    w.btnModif->click();
    w.edStatut->setText(QStringLiteral("NOM NON ENREGISTRE"));
    w.edVille->setText(QStringLiteral("Oran"));
    w.btnClose->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(Modal::history().isEmpty()) << "no question on closing";
    EXPECT_EQ(CompanyHeader.STATUT, QStringLiteral("SARL EL BARAKA"));
    EXPECT_EQ(CompanyHeader.VILLE, QStringLiteral("Blida"));
    // Drops anything the closed window may have left pending, so the comparison sees only
    // committed values.
    db().rollback();
    EXPECT_EQ(stored(), before);
}

TEST_F(Dossier, WithoutACompanyRowNothingCanBeChanged)
{
    setRows({});
    // A non-empty start proves that closing clears the header when there is no row to load,
    // instead of leaving the old name.
    CompanyHeader.STATUT = QStringLiteral("ANCIEN");
    TfrmDossier &w = open();
    EXPECT_EQ(buttons(), (QList<bool>{false, false, false, false}));
    EXPECT_EQ(w.edStatut->text(), QString());
    EXPECT_EQ(w.edRC->text(), QString());
    EXPECT_EQ(w.cmbWil->currentIndex(), -1);
    w.close();
    EXPECT_EQ(CompanyHeader.STATUT, QString());
}

TEST_F(Dossier, SaveWritesEveryCompanyRow)
{
    // The rows differ in STATUT, VILLE and NIS. The window shows the first, and Post copies the
    // screen's values over both, so "SECONDE", "Medea" and "N.I.S : 77" disappear.
    setRows({{{"STATUT", "PREMIERE"}, {"VILLE", "Blida"}}, {{"STATUT", "SECONDE"}, {"VILLE", "Medea"}, {"NIS", "N.I.S : 77"}}});
    TfrmDossier &w = open();
    EXPECT_EQ(w.edStatut->text(), QStringLiteral("PREMIERE"));
    w.btnModif->click();
    w.edNIS->setText(QStringLiteral("N.I.S : 0001"));
    w.btnPost->click();
    const QList<QStringList> rows = stored();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_TRUE(rows[1].contains(QStringLiteral("STATUT=PREMIERE")));
    EXPECT_TRUE(rows[1].contains(QStringLiteral("VILLE=Blida")));
    EXPECT_TRUE(rows[1].contains(QStringLiteral("NIS=N.I.S : 0001")));
    EXPECT_TRUE(rows[1].contains(QStringLiteral("ID_WIL=-1")));
}

TEST_F(Dossier, TownTooLongIsRefusedWithTheServersMessage)
{
    const QList<QStringList> before = stored();
    TfrmDossier &w = open();
    w.btnModif->click();
    w.edStatut->setText(QStringLiteral("NOUVEAU NOM"));
    // One character over the limit of 20. The valid change to STATUT beside it shows that a
    // refused save stores neither.
    w.edVille->setText(QString(21, u'V'));
    // The answer is queued before the click because the message is modal and the click does not
    // return until it is dismissed.
    Modal::answer(pressButton(QStringLiteral("OK")));
    w.btnPost->click();
    const QStringList shown = shownMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Texte trop long : 20 caractères au plus.\r"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Les informations n'ont pas été enregistrées ! ")));
    // The typing stays on screen to be put right.
    EXPECT_EQ(w.EditMode, QStringLiteral("E"));
    EXPECT_EQ(w.edVille->text(), QString(21, u'V'));
    // A commit and not a rollback: had the refused save left part of its changes pending, this
    // would make them permanent and the comparison would fail.
    db().commit();
    EXPECT_EQ(stored(), before);

    // Exactly 20 characters pass. The window is still in edit mode, so the second Post also
    // carries the name typed before the refusal.
    w.edVille->setText(QString(20, u'V'));
    w.btnPost->click();
    EXPECT_EQ(w.EditMode, QStringLiteral("B"));
    EXPECT_TRUE(stored()[0].contains(QStringLiteral("VILLE=") + QString(20, u'V')));
    EXPECT_TRUE(stored()[0].contains(QStringLiteral("STATUT=NOUVEAU NOM")));
}

TEST_F(Dossier, WithoutTheWriteRightModifyIsRefused)
{
    // Replaces the rights held in memory with a single MNDOSSIER row for the current user. With it
    // the window still opens, but Modify is refused and the buttons stay in their browse state.
    dm->qSecur = DataSet({{QStringLiteral("ID_USER"), FieldKind::Integer},
                          {QStringLiteral("OBJECT_NAME"), FieldKind::Text},
                          {QStringLiteral("TYPE_ACCES"), FieldKind::Integer}},
                         {{qlonglong(CurrentUserId), QStringLiteral("MNDOSSIER"), qlonglong(1)}});
    TfrmDossier &w = open();
    Modal::answer(pressButton(QStringLiteral("OK")));
    w.btnModif->click();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Alerte de sécurité : Ecriture non autorisée !")});
    EXPECT_EQ(w.EditMode, QStringLiteral("B"));
    EXPECT_EQ(buttons(), (QList<bool>{true, false, false, false}));
}

TEST_F(Dossier, CompanyMenuItemOpensTheWindow)
{
    QString opened;
    // Queued before Open, which runs the window modally: the callback notes the window's name
    // while it exists, then closes it with Escape so that Open can return.
    Modal::answer(run([&](QWidget *w) {
        opened = w->objectName();
        QTest::keyClick(w, Qt::Key_Escape);
    }));
    EXPECT_TRUE(WindowRegistry::Open(QStringLiteral("mnDossier"), nullptr));
    EXPECT_EQ(opened, QStringLiteral("frmDossier"));
    // The header was blank at the start, so the name shows that closing reloads it on the menu's
    // path too.
    EXPECT_EQ(CompanyHeader.STATUT, QStringLiteral("SARL EL BARAKA"));
}
