// The articles on the shared data module's database: the list's search on the configured
// column and match mode, the picker's results, the checked delete, the grid layout, the
// card's save, price with tax, closing question and delete, and the line picker's
// type-ahead, marks and lines written through the line editor.
#include "controls/NimraNumEdit.h"
#include "kernel/Clock.h"
#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "kernel/IniFile.h"
#include "forms/StatusPanels.h"
#include "forms/WindowRegistry.h"
#include "ui/DataSetModel.h"
#include "kernel/db/Query.h"
#include "patterns/frmQte.h"
#include "support/LineWriter.h"
#include "support/OtherStation.h"
#include "masterdata/frmAddArt.h"
#include "masterdata/frmArticle.h"
#include "masterdata/frmListArticle.h"
#include "support/DataModuleDatabase.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace test;

namespace {

// Expected figures are written as text, so no price or rate in these tests passes through a
// floating-point literal. The text is read as Latin-1, which is enough for digits, a sign and a
// point.
Amount amount(const char *text)
{
    return Amount::fromText(QString::fromLatin1(text));
}

// Needs no window and no database: it works on the strings alone. The match mode places the "%"
// for DESIG, REF and CODE_B only. UM with Ends still gives "k%", and P_VENTE with Contains still
// gives "12%", both searched from the start of the value.
TEST(ArticleText, SearchPatternFollowsTheModeOnlyForDesignationReferenceAndBarCode)
{
    struct Case {
        const char *field, *text;
        ArticleMatch match;
        const char *pattern;
    } cases[] = {
        {"DESIG", "hui", ArticleMatch::Contains, "%hui%"},
        {"DESIG", "hui", ArticleMatch::Begins, "hui%"},
        {"DESIG", "hui", ArticleMatch::Ends, "%hui"},
        {"REF", "ab", ArticleMatch::Ends, "%ab"},
        {"CODE_B", "61", ArticleMatch::Contains, "%61%"},
        {"UM", "k", ArticleMatch::Ends, "k%"},
        {"P_VENTE", "12", ArticleMatch::Contains, "12%"},
        {"DESIG", "huile m", ArticleMatch::Begins, "huile m%"},     // the blank is searched too
        {"DESIG", "hu*le", ArticleMatch::Begins, "hu%le%"},        // "*" stands for anything
        {"DESIG", "l'huile", ArticleMatch::Contains, "%l'huile%"}, // bound, not spliced
    };
    // Two patterns come back from one text, as typed and in capitals: "hui" with Contains gives
    // "%hui%" and "%HUI%". A condition can then try both, or compare the capitals with an
    // upper-cased column.
    for (const Case &c : cases) {
        const ArticleSearch s = ArticleSearchCondition(QString::fromLatin1(c.field), QString::fromLatin1(c.text), c.match);
        EXPECT_EQ(s.pattern, QString::fromLatin1(c.pattern)) << c.field << " " << c.text;
        EXPECT_EQ(s.upperPattern, QString::fromLatin1(c.pattern).toUpper()) << c.field << " " << c.text;
        EXPECT_FALSE(s.condition.contains(QString::fromLatin1(c.text))) << "the text goes in as a parameter";
    }
    // Without typed text there is no condition at all, rather than one that matches everything.
    // With text, the designation is compared through UPPER, so "x" also finds "X".
    EXPECT_TRUE(ArticleSearchCondition("DESIG", "", ArticleMatch::Contains).condition.isEmpty());
    EXPECT_TRUE(ArticleSearchCondition("DESIG", "x", ArticleMatch::Contains).condition.contains("UPPER(DESIG)"));
    // A configured column that is no column name never reaches a statement.
    EXPECT_ANY_THROW(ArticleSearchCondition("DESIG) OR (1=1", "x", ArticleMatch::Contains));
}

// The tax is added and the result cut, not rounded: 99.99 at 19 % is 118.9881 and gives 118.98,
// where rounding would give 118.99. Cutting must be the last step, done on the full product, as
// the case just under 100 shows.
TEST(ArticleText, PriceWithTaxIsCutToTheCent)
{
    EXPECT_EQ(PriceWithTax(amount("99.99"), amount("19")), amount("118.98"));   // 118.9881
    EXPECT_EQ(PriceWithTax(amount("100"), amount("17")), amount("117"));
    // 99.999999: a product rounded to four decimals first would give 100.00.
    EXPECT_EQ(PriceWithTax(amount("99.99"), amount("0.01")), amount("99.99"));
    EXPECT_EQ(PriceWithTax(amount("0"), amount("19")), amount("0"));
}

// Each test starts from empty article, family, line and stock movement tables on the shared
// connection, with a settings file of its own. The helpers that insert rows commit at once, so a
// window or another connection opened afterwards finds them.
class Articles : public WindowTest {
protected:
    // The base class comes first, then dm, because db() goes through it. All the deletes end in
    // one commit, so the test begins with nothing pending on the shared connection.
    void SetUp() override
    {
        WindowTest::SetUp();
        dm = sharedDataModule();
        // The settings file lies in this test's own temporary folder, so a search column or match
        // mode left by one test cannot decide what the next one finds. Settings have to be written
        // after this line to reach the windows.
        IniFileName = folder.path() + QStringLiteral("/Tarvik.INI");
        // Lines and stock movements go before the articles they name, and articles before their
        // families, so no row is left pointing at one already deleted.
        for (const char *table : {"FDET", "FDET_L", "FDET_H", "MVT_STK", "FART", "FFAM"})
            Query(db(), QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table))).exec();
        // Grid layouts are kept in the database per user, under the name in capitals. One left
        // over from an earlier run would change the column titles that the list tests expect.
        Query grid(db(), "DELETE FROM T_GRID WHERE USER_NAME=:U");
        grid.setParam("U", CurrentUserName.toUpper());
        grid.exec();
        db().commit();
    }
    // The rollback drops whatever a test that stopped halfway left pending. Otherwise the commit
    // in the next SetUp, on the same connection, would store it.
    void TearDown() override
    {
        dm->Rollback();
        WindowTest::TearDown();
    }
    // Dereferences dm, so it can be used only once Articles::SetUp has run. A derived fixture must
    // call that SetUp before its own first query.
    static Database &db() { return dm->MAIN_DB; }

    static void family(int id, const char *label)
    {
        Query q(db(), "INSERT INTO FFAM (ID_FAM, LIBELLE) VALUES (:ID, :L)");
        q.setParam("ID", id);
        q.setParam("L", label);
        q.exec();
        db().commit();
    }
    // Tests fill this by position, so the order of the members matters: after the designation come
    // sale price, tax rate, purchase price, stock, reference, unit and bar code. Whatever is left
    // out keeps its default, as in {1, "PNEU"}, which has zero amounts and the unit "U".
    struct Art {
        int id;
        const char *desig;
        const char *price = "0";
        const char *tva = "0";
        const char *purchase = "0";
        const char *stock = "0";
        const char *ref = "";
        const char *um = "U";
        const char *codeB = "";
    };
    // The family is always 1, whether or not the test has created it. A test that looks at the
    // family's label must call family(1, ...) as well.
    static void article(const Art &a)
    {
        Query q(db(), "INSERT INTO FART (ID_ART, DESIG, P_VENTE, TVA, P_HA, QT_ST, REF, UM, CODE_B, ID_FAM) "
                      "VALUES (:ID, :D, :PV, :TVA, :PHA, :QT, :REF, :UM, :CB, 1)");
        q.setParam("ID", a.id);
        q.setParam("D", a.desig);
        q.setParam("PV", amount(a.price));
        q.setParam("TVA", amount(a.tva));
        q.setParam("PHA", amount(a.purchase));
        q.setParam("QT", amount(a.stock));
        q.setParam("REF", a.ref);
        q.setParam("UM", a.um);
        q.setParam("CB", a.codeB);
        q.exec();
        db().commit();
    }
    // Puts an article in use in the named table, with quantity 1, price 10 and no tax. A table
    // name cannot be a bound parameter, so it is spliced in and must be a literal of the test. For
    // FDET_L the AVOIR column is left out; the other line tables get 1 there.
    static void line(const char *table, int fact, int num, int art, int typeArt = 1)
    {
        const QString name = QString::fromLatin1(table);
        const bool signedLines = name != QLatin1String("FDET_L");
        Query q(db(), QStringLiteral("INSERT INTO ") + name
                          + (signedLines ? QStringLiteral(" (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, TYPE_ART, CTL, AVOIR) "
                                                          "VALUES (:F, :N, :A, 1, 10, 0, :T, '1', 1)")
                                         : QStringLiteral(" (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, TYPE_ART, CTL) "
                                                          "VALUES (:F, :N, :A, 1, 10, 0, :T, '1')")));
        q.setParam("F", fact);
        q.setParam("N", num);
        q.setParam("A", art);
        q.setParam("T", typeArt);
        q.exec();
        db().commit();
    }
    // Reads the table itself, not a window's rows, so it tells what is stored after a save or a
    // delete. The order by ID_ART keeps the expected lists independent of any sorting in a window.
    static QStringList designations()
    {
        QStringList out;
        DataSet ds = Query(db(), "SELECT DESIG FROM FART ORDER BY ID_ART").open();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.field("DESIG").asString();
        return out;
    }
    // Goes through the rows by number, in the order the window shows them, instead of stepping the
    // window's own cursor with next().
    static QList<qint64> shownIds(TListWindow &list)
    {
        QList<qint64> out;
        DataSet &rows = list.Rows();
        for (int r = 0; r < rows.recordCount(); ++r)
            out << rows.fieldAt(r, "ID_ART").asInteger();
        return out;
    }
    // For the tests where only the set of articles found matters. It keeps them from depending on
    // how the database orders capitals against small letters or equal designations.
    static QList<qint64> sortedIds(TListWindow &list)
    {
        QList<qint64> ids = shownIds(list);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    static QStringList titles(TListWindow &list)
    {
        QStringList out;
        for (int c = 0; c < list.Model->columnCount(); ++c)
            out << list.Model->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    // The setup runs before show(), so values such as PickerMode or SelectedId are already there
    // when the window opens. Activating it and letting the events through gives it the focus that
    // the key tests rely on. The call returns with the window still open, and the caller owns it.
    template <typename W>
    static std::unique_ptr<W> open(std::function<void(W &)> setup = {})
    {
        auto w = std::make_unique<W>();
        if (setup)
            setup(*w);
        w->show();
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
        return w;
    }
    // Must be called before the window is opened for the setting to count at that opening. It
    // writes in the section the tests read back after the window is closed.
    void setIni(const QString &key, const QString &value)
    {
        IniFile(IniFileName).writeString("INFORMATIONS", key, value);
    }
    static void typeIn(QWidget *w, const QString &text)
    {
        for (QChar ch : text)
            QTest::keyClicks(w, QString(ch));
    }

    static inline TDM *dm = nullptr;
    // A new fixture object is made for each test, so each one has a new folder, removed together
    // with it.
    QTemporaryDir folder;
};

TEST_F(Articles, ListShowsTheArticlesByTheStartOfTheirDesignationWithItsColumnsAndCount)
{
    EXPECT_TRUE(WindowRegistry::IsRegistered("mnListArt"));
    // Beyond 20 characters the designations tie: the database's order decides among them.
    article({3, "PNEU 175/65 R14", "5400", "19"});
    article({1, "HUILE MOTEUR 5W40", "1250.5", "19", "900", "12"});
    article({2, "FILTRE A HUILE", "650", "19"});
    auto list = open<TfrmListArticle>();
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Listing des Articles"));
    // The articles went in as 3, 1, 2. The expected 2, 1, 3 follows FILTRE, HUILE, PNEU, so
    // neither the insertion order nor the identifiers can pass for the sort by designation.
    EXPECT_EQ(shownIds(*list), (QList<qint64>{2, 1, 3}));
    EXPECT_EQ(titles(*list), (QStringList{"Ident.", "Désignation", "Qté Stock", "Px Vente", "TVA"}));
    EXPECT_EQ(list->StatusBar->panelText(0), CurrentUserName);
    EXPECT_EQ(list->StatusBar->panelText(1), QString::number(ExerciseYear));
    EXPECT_EQ(list->StatusBar->panelText(2), QStringLiteral("3 Articles"));
    EXPECT_FALSE(list->btnOk->isVisible());
    // Amounts as "### ### ##0.00"; the searched column's title in silver and bold.
    const int price = list->Model->visibleColumnOf("P_VENTE");
    list->Rows().locate("ID_ART", 1);
    EXPECT_EQ(list->Model->data(list->Model->index(1, price)).toString(), QStringLiteral("1 250.50"));
    const int desig = list->Model->visibleColumnOf("DESIG");
    EXPECT_EQ(list->Model->headerData(desig, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(192, 192, 192));
    // A column that is not searched gives no colour of its own, so the header's normal one
    // applies.
    EXPECT_FALSE(list->Model->headerData(price, Qt::Horizontal, Qt::ForegroundRole).isValid());
}

TEST_F(Articles, DefaultSearchContainsTheTypedLettersInAnyCaseAndEscUndoesItThenCloses)
{
    article({1, "HUILE MOTEUR"});
    article({2, "filtre a huile"});
    article({3, "PNEU"});
    article({4, "CHUILE"});
    auto list = open<TfrmListArticle>();
    // No setting has been written yet, so this is the mode a new installation starts with: the
    // text may stand anywhere in the designation.
    EXPECT_TRUE(list->rdHas->isChecked());
    EXPECT_FALSE(list->pnlSearch->isVisible());
    // The first letter typed in the grid opens the search box, typing goes on there.
    QTest::keyClicks(list->Grid, "h");
    EXPECT_TRUE(list->pnlSearch->isVisible());
    EXPECT_TRUE(list->edSearch->hasFocus());
    QTest::keyClicks(list->edSearch, "ui");
    EXPECT_EQ(list->edSearch->text(), QStringLiteral("hui"));
    // CHUILE is found because the letters may stand in the middle, and the small-letter "filtre a
    // huile" because case does not count. PNEU drops out, and the count in the status bar follows
    // the search.
    EXPECT_EQ(sortedIds(*list), (QList<qint64>{1, 2, 4}));
    EXPECT_EQ(list->StatusBar->panelText(2), QStringLiteral("3 Articles"));
    // A quote is only a character of the text.
    list->edSearch->setText("a h'");
    // The quote reaches the database inside the bound text, so the search finds nothing and raises
    // no error. Spliced into the statement, it would end the string too early.
    EXPECT_TRUE(shownIds(*list).isEmpty());
    EXPECT_TRUE(shownMessages().isEmpty());
    list->edSearch->setText("a hu");
    EXPECT_EQ(shownIds(*list), (QList<qint64>{2}));
    // Escape works in two stages. In the search box it clears the text, hides the box and brings
    // all four rows back with the list still open; the next one, in the grid, closes the list.
    QTest::keyClick(list->edSearch, Qt::Key_Escape);
    EXPECT_TRUE(list->edSearch->text().isEmpty());
    EXPECT_FALSE(list->pnlSearch->isVisible());
    EXPECT_EQ(shownIds(*list).size(), 4);
    EXPECT_TRUE(list->isVisible());
    QTest::keyClick(list->Grid, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
}

// The four articles are chosen so that each case leaves out a near miss. Outside the designation,
// only the text as typed and its capitals are tried: "ab" at the end finds X-AB and x-ab but not
// x-Ab, where the mixed case matches neither pattern.
TEST_F(Articles, ConfiguredColumnAndModeDecideWhatTheSearchFinds)
{
    article({1, "A", "12.5", "0", "0", "0", "X-AB", "KG", "6130"});
    article({2, "B", "120", "0", "0", "0", "x-ab", "PKG", "6131"});
    article({3, "C", "312", "0", "0", "0", "x-Ab", "KGS", "7613"});
    article({4, "D", "5", "0", "0", "0", "ABX", "L", "1613"});
    // The three flags are the stored values of RD_BEGIN, RD_HAS and RD_END, with "1" for the mode
    // in force. For P_VENTE the flag says Contains, yet "12" finds 12.5 and 120 and not 312.
    struct Case {
        const char *field, *begin, *has, *end, *typed;
        QList<qint64> expected;
    } cases[] = {
        // The reference ends with the text as typed or in capitals.
        {"REF", "0", "0", "1", "ab", {1, 2}},
        {"REF", "1", "0", "0", "AB", {4}},
        // The bar code honours the mode too.
        {"CODE_B", "0", "1", "0", "613", {1, 2, 3, 4}},
        {"CODE_B", "0", "0", "1", "613", {3, 4}},
        // Any other column is searched from its start whatever the mode.
        {"UM", "0", "0", "1", "kg", {1, 3}},
        {"P_VENTE", "0", "1", "0", "12", {1, 2}},
        // An empty setting is the designation.
        {"", "0", "1", "0", "b", {2}},
    };
    // A new window is opened for each case, after its settings are written, because the settings
    // are taken up at the opening. Closing it before the file is read again lets the window write
    // its own values first.
    for (const Case &c : cases) {
        setIni("ART_SEARCH_FLD", QString::fromLatin1(c.field));
        setIni("RD_BEGIN", c.begin);
        setIni("RD_HAS", c.has);
        setIni("RD_END", c.end);
        auto list = open<TfrmListArticle>();
        list->edSearch->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(sortedIds(*list), c.expected) << c.field << " " << c.typed;
        EXPECT_TRUE(shownMessages().isEmpty()) << c.field;
        list->close();
        // The column is written back as it was read, the mode as it was left.
        const IniFile ini(IniFileName);
        // An empty setting is the one exception to being written back as read: the list searches
        // the designation and leaves "DESIG" in the file.
        EXPECT_EQ(ini.readString("INFORMATIONS", "ART_SEARCH_FLD"), *c.field ? QString::fromLatin1(c.field) : "DESIG");
        EXPECT_EQ(ini.readString("INFORMATIONS", "RD_END"), QString::fromLatin1(c.end));
    }
}

// F7 is Begins, F8 Contains and F9 Ends. Each key runs the search again on the text already in the
// box: with "HUILE", Ends drops "ZZ HUILE X" and Begins leaves only the first article.
TEST_F(Articles, ModeKeysRerunTheSearchAndATitleSortStaysInForce)
{
    article({1, "HUILE"});
    article({2, "PNEU HUILE"});
    article({3, "ZZ HUILE X"});
    auto list = open<TfrmListArticle>();
    list->edSearch->setText("HUILE");
    EXPECT_EQ(shownIds(*list), (QList<qint64>{1, 2, 3}));
    QTest::keyClick(list->Grid, Qt::Key_F9);
    EXPECT_TRUE(list->rdEnding->isChecked());
    EXPECT_EQ(shownIds(*list), (QList<qint64>{1, 2}));
    QTest::keyClick(list->Grid, Qt::Key_F7);
    EXPECT_EQ(shownIds(*list), (QList<qint64>{1}));
    QTest::keyClick(list->Grid, Qt::Key_F8);
    // Designation descending after two clicks on its title; the search stays.
    const int desig = list->Model->visibleColumnOf("DESIG");
    // Calling the header's signal stands for a click on the title without needing its position on
    // the screen. The list already starts in ascending order, so two clicks are used to reach the
    // descending one.
    list->Grid->horizontalHeader()->sectionClicked(desig);
    list->Grid->horizontalHeader()->sectionClicked(desig);
    EXPECT_EQ(shownIds(*list), (QList<qint64>{3, 2, 1}));
    list->edSearch->setText("PNEU");
    EXPECT_EQ(shownIds(*list), (QList<qint64>{2}));
    // With a single row found, the rows cannot show their order, so the statement is checked
    // instead. Clearing the text afterwards brings back all three, still descending.
    EXPECT_TRUE(list->CurrentSql().contains("ORDER BY DESIG DESCENDING"));
    list->edSearch->clear();
    EXPECT_EQ(shownIds(*list), (QList<qint64>{3, 2, 1}));
    list->close();
    const IniFile ini(IniFileName);
    // F8 was the last mode key pressed, so Contains is what the closed list leaves in the
    // settings.
    EXPECT_EQ(ini.readString("INFORMATIONS", "RD_HAS"), QStringLiteral("1"));
    EXPECT_EQ(ini.readString("INFORMATIONS", "RD_BEGIN"), QStringLiteral("0"));
}

TEST_F(Articles, PickerHandsBackTheChosenArticleAndNothingWhenCancelled)
{
    article({7, "BOUGIE", "350.75", "19", "210.5", "42.5"});
    article({8, "AMPOULE", "120", "19", "80", "3"});
    setIni("RD_END", "1");
    {
        auto list = open<TfrmListArticle>([](TfrmListArticle &l) {
            l.PickerMode = true;
            l.SelectedId = 7;
        });
        EXPECT_TRUE(list->btnOk->isVisible());
        // AMPOULE sorts before BOUGIE, so the first row would be article 8. Standing on 7 shows
        // that the identifier handed in places the cursor.
        EXPECT_EQ(list->CurrentId(), 7);
        QTest::keyClick(list->Grid, Qt::Key_Return);
        EXPECT_EQ(list->result(), QDialog::Accepted);
        EXPECT_EQ(list->SelectedId, 7);
        EXPECT_EQ(list->SelectedLabel, QStringLiteral("BOUGIE"));
        EXPECT_EQ(list->SelectedPrice, amount("350.75"));
        EXPECT_EQ(list->SelectedStock, amount("42.5"));
        EXPECT_EQ(list->SelectedPurchasePrice, amount("210.5"));
    }
    {
        auto list = open<TfrmListArticle>([](TfrmListArticle &l) {
            l.PickerMode = true;
            l.SelectedId = 7;
        });
        QTest::keyClick(list->Grid, Qt::Key_Escape);
        // The identifier handed in was 7. Cancelling must replace it with -1 and empty the other
        // results, otherwise the caller would take the old article for a new choice.
        EXPECT_EQ(list->SelectedId, -1);
        EXPECT_TRUE(list->SelectedLabel.isEmpty());
        EXPECT_EQ(list->SelectedPrice, Amount());
        EXPECT_EQ(list->SelectedStock, Amount());
        EXPECT_EQ(list->SelectedPurchasePrice, Amount());
    }
}

// Each of the first four articles is used in exactly one place: FDET, FDET_H, stock movements and
// FDET_L, in the order of their identifiers. Dropping any one of these checks from the delete
// would let its article go.
TEST_F(Articles, ListDeleteRefusesAnArticleInUseAndAsksTwiceForAFreeOne)
{
    const QString first = QStringLiteral("Etes-vous sûr de vouloir supprimer cet Article ?");
    const QString second = QStringLiteral("Confirmez la suppression définitive de cet article ?");
    article({1, "A VENDU"});
    article({2, "B ACHETE"});
    article({3, "C REGULE"});
    article({4, "D LIVRE"});
    article({5, "E LIBRE"});
    line("FDET", 100, 1, 1);
    line("FDET_H", 100, 1, 2);
    line("FDET_L", 100, 1, 4);
    Query mvt(db(), "INSERT INTO MVT_STK (ID_MVT, ID_ART, DATE_MVT, SENS, QTE) VALUES (1, 3, " + sqlToday() + ", 1, 2)");
    mvt.exec();
    db().commit();
    auto list = open<TfrmListArticle>();
    // The answer is queued before the click, because the click does not return until the message
    // box is closed. An article in use gets one refusal and no question, hence four equal
    // messages.
    for (qint64 id : {1, 2, 3, 4}) {
        list->Rows().locate("ID_ART", id);
        Modal::answer(pressButton("OK"));
        list->btnDelete->click();
    }
    EXPECT_EQ(shownMessages(), QStringList(4, ArticleInUseMessage));
    // Forgets the four refusals, so the list compared below holds only the questions asked for the
    // free article.
    Modal::clearHistory();
    list->Rows().locate("ID_ART", 5);
    // Yes to the first question and No to the second deletes nothing: five articles remain. The
    // second round answers Yes twice, and only then does the row go.
    Modal::answer(pressButton("&Oui"));
    Modal::answer(pressButton("&Non"));
    list->btnDelete->click();
    EXPECT_EQ(designations().size(), 5);
    Modal::answer(pressButton("&Oui"));
    Modal::answer(pressButton("&Oui"));
    list->btnDelete->click();
    EXPECT_EQ(shownMessages(), (QStringList{first, second, first, second}));
    EXPECT_EQ(designations(), (QStringList{"A VENDU", "B ACHETE", "C REGULE", "D LIVRE"}));
    EXPECT_EQ(list->StatusBar->panelText(2), QStringLiteral("4 Articles"));
}

TEST_F(Articles, DefaultGridIsStoredAndComesBackAtTheNextOpening)
{
    article({1, "A"});
    {
        auto list = open<TfrmListArticle>();
        list->mnDefaultGrid->trigger();
        EXPECT_EQ(titles(*list), (QStringList{"Code", "Désignation", "U.Mesure", "Px Vente"}));
        // The designation takes what the other columns leave, less 55 pixels.
        const int desig = list->Model->visibleColumnOf("DESIG");
        int others = 0;
        // Adds up the other columns as they stand after the default layout is applied. In a list
        // 800 wide with 400 taken by the others, the designation gets 800 - 400 - 55 = 345; in one
        // 500 wide, 45 would be left and the minimum of 100 applies.
        for (int c = 0; c < list->Model->columnCount(); ++c)
            if (c != desig)
                others += list->Grid->columnWidth(c);
        const int fitted = qMax(100, list->width() - others - 55);
        EXPECT_EQ(list->Grid->columnWidth(desig), fitted);
        // A search reads the rows again: the width stays.
        list->edSearch->setText("A");
        EXPECT_EQ(list->Grid->columnWidth(desig), fitted);
        list->close();
    }
    // This is a new window, so these titles can come only from what was stored. Without it the
    // list would open with "Ident." and its other initial columns.
    auto list = open<TfrmListArticle>();
    EXPECT_EQ(titles(*list), (QStringList{"Code", "Désignation", "U.Mesure", "Px Vente"}));
}

TEST_F(Articles, CardShowsThePriceWithTaxAndSavesANewArticleOnlyWithAFamily)
{
    family(1, "LUBRIFIANTS");
    family(2, "PNEUMATIQUES");
    article({5, "HUILE", "99.99", "19", "70"});
    TfrmArticle card;
    card.CurrentId = 5;
    // This only queues the steps. They run once Modal::exec below has the card open, and the
    // answers queued inside them serve the message boxes that the card raises in turn. Queued
    // after exec, they would come too late, as exec returns only when the card is closed.
    Modal::answer(run([&](QWidget *) {
        QApplication::setActiveWindow(&card);
        EXPECT_EQ(card.windowTitle(), QStringLiteral("Fiche Article"));
        EXPECT_EQ(card.lblPxTTC->text(), QStringLiteral("118.98"));
        EXPECT_EQ(card.edDesig->text(), QStringLiteral("HUILE"));
        EXPECT_EQ(card.cmbFamille->currentText(), QStringLiteral("LUBRIFIANTS"));
        EXPECT_EQ(card.StatusBar->panelText(1), QString::number(ExerciseYear));
        EXPECT_FALSE(card.pnlMain->isEnabled());
        card.btnAdd->click();
        // "I" is the mode while a new article is typed and "B" while browsing. A new card starts
        // with the unit "U", a zero price and the family -1, which means none chosen.
        EXPECT_EQ(card.EditMode(), QStringLiteral("I"));
        EXPECT_EQ(card.edUM->text(), QStringLiteral("U"));
        EXPECT_EQ(card.lblPxTTC->text(), QStringLiteral("0.00"));
        EXPECT_EQ(card.FamilyId(), -1);
        EXPECT_TRUE(card.edDesig->hasFocus());
        // Enter in the designation goes to the family.
        QTest::keyClick(card.edDesig, Qt::Key_Return);
        EXPECT_EQ(card.focusWidget(), card.cmbFamille);
        card.edDesig->setFocus();
        QTest::keyClicks(card.edDesig, "filtre ");
        // The accented letter is sent as a key event that carries its text without a known key
        // code. The field must take it from the text and put it in capitals like the rest, giving
        // "À".
        QKeyEvent accented(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("à"));
        QApplication::sendEvent(card.edDesig, &accented);
        QTest::keyClicks(card.edDesig, " air");
        EXPECT_EQ(card.edDesig->text(), QStringLiteral("FILTRE À AIR"));
        card.edPxVente->setAsCurrency(amount("100"));
        card.edTVA->setAsCurrency(amount("17"));
        // The save without a family shows one message, leaves the card in insertion and moves the
        // focus to the missing field. Choosing a family is then enough for the same button to
        // save, with nothing to type again.
        Modal::answer(pressButton("OK"));
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("I"));
        EXPECT_EQ(card.focusWidget(), card.cmbFamille);
        card.SetFamilyId(2);
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        // The saved article is shown, its price with tax computed from what was stored.
        EXPECT_EQ(card.edDesig->text(), QStringLiteral("FILTRE À AIR"));
        EXPECT_EQ(card.lblPxTTC->text(), QStringLiteral("117.00"));
        // A family is all it takes: no designation, no price.
        card.btnAdd->click();
        card.SetFamilyId(1);
        card.btnPost->click();
        card.close();
    }));
    Modal::exec(&card);
    // One message in the whole run: the save without a designation or a price raised none.
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("La famille article est manquante !")});
    // Article 5 was put there by the test itself, so what is left are the two saved through the
    // card, in the order they were created.
    DataSet stored = Query(db(), "SELECT * FROM FART WHERE ID_ART<>5 ORDER BY ID_ART").open();
    ASSERT_EQ(stored.recordCount(), 2);
    EXPECT_EQ(stored.field("DESIG").asString(), QStringLiteral("FILTRE À AIR"));
    EXPECT_EQ(stored.field("ID_FAM").asInteger(), 2);
    EXPECT_EQ(stored.field("UM").asString(), QStringLiteral("U"));
    EXPECT_EQ(stored.field("P_VENTE").asAmount(), amount("100"));
    EXPECT_EQ(stored.field("TVA").asAmount(), amount("17"));
    // The stock was never typed and is stored as zero. The row also carries the current user and
    // today's date, which the card fills in itself.
    EXPECT_EQ(stored.field("QT_ST").asAmount(), Amount());
    EXPECT_EQ(stored.field("ID_USER").asString(), CurrentUserName);
    EXPECT_EQ(stored.field("DATEC").asDate(), Today());
    stored.next();
    EXPECT_TRUE(stored.field("DESIG").asString().isEmpty());
    EXPECT_EQ(stored.field("ID_FAM").asInteger(), 1);
}

// Covers a save that passes the card's own checks and fails in the database. The card must stay in
// insertion with the text and the family as they were, so the user can correct them and save
// again.
TEST_F(Articles, CardSaveTheDatabaseRefusesKeepsWhatWasTyped)
{
    family(1, "LUBRIFIANTS");
    TfrmArticle card;
    Modal::answer(run([&](QWidget *) {
        card.btnAdd->click();
        // A character the database's character set does not have.
        // Typed, it is refused as it comes; a text put there all the same is refused by the
        // database at the save.
        Modal::answer(pressButton("OK"));
        // Setting the text raises the first message but leaves the character in the field, which
        // is how it gets as far as the save and the second message.
        card.edDesig->setText(QStringLiteral("TROP CHER \u4E2D"));
        card.SetFamilyId(1);
        Modal::answer(pressButton("OK"));
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("I"));
        EXPECT_EQ(card.edDesig->text(), QStringLiteral("TROP CHER \u4E2D"));
        EXPECT_EQ(card.FamilyId(), 1);
        // Leaving insertion first means that closing asks no question about unsaved changes; only
        // the two refusals are in the history.
        card.btnCancel->click();
        card.close();
    }));
    Modal::exec(&card);
    // Stops here if the number differs, since the lines below index both messages.
    ASSERT_EQ(shownMessages().size(), 2);
    EXPECT_TRUE(shownMessages()[0].startsWith(QStringLiteral("Le caractère « \u4E2D » ne peut pas être enregistré")));
    EXPECT_TRUE(shownMessages()[1].startsWith(
        QStringLiteral("Le texte contient un caractère que la base de données ne peut pas enregistrer")));
    EXPECT_TRUE(shownMessages()[1].contains(QStringLiteral("Les informations n'ont pas été enregistrées")));
    EXPECT_TRUE(designations().isEmpty());
}

// Takes the three answers in turn on one card: Annuler keeps it open and still unsaved, Oui saves
// and keeps it open, Non closes it and drops the change.
TEST_F(Articles, CardClosingQuestionKeepsSavesOrDrops)
{
    family(1, "LUBRIFIANTS");
    article({5, "HUILE", "10"});
    const QString question = QStringLiteral("Les informations modifiées n'ont pas été enregistrées !\r"
                                            "Voulez-vous les enregistrer maintenant ?");
    TfrmArticle card;
    card.CurrentId = 5;
    Modal::answer(run([&](QWidget *) {
        card.btnModif->click();
        card.edDesig->setText("HUILE 5W30");
        // Cancel keeps the card open with what was typed.
        Modal::answer(pressButton("Annuler"));
        card.close();
        EXPECT_TRUE(card.isVisible());
        EXPECT_EQ(card.edDesig->text(), QStringLiteral("HUILE 5W30"));
        // Yes saves and the card stays open, browsing.
        Modal::answer(pressButton("&Oui"));
        card.close();
        EXPECT_TRUE(card.isVisible());
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        // No closes without saving.
        card.btnModif->click();
        card.edDesig->setText("PERDU");
        Modal::answer(pressButton("&Non"));
        card.close();
        EXPECT_FALSE(card.isVisible());
    }));
    Modal::exec(&card);
    EXPECT_EQ(shownMessages(), QStringList(3, question));
    // "HUILE 5W30" was saved by the Yes answer. "PERDU" was typed after it and dropped by the No,
    // so it must not appear.
    EXPECT_EQ(designations(), QStringList{"HUILE 5W30"});
    EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
}

// The same checks as in the list, started from the card. After the refusal the card moves on to
// the free article, and once that one is deleted it shows the article that remains instead of an
// empty card.
TEST_F(Articles, CardDeleteChecksTheArticlesLinesAndAsksTwice)
{
    article({1, "A VENDU"});
    article({2, "B LIBRE"});
    line("FDET", 100, 1, 1);
    TfrmArticle card;
    card.CurrentId = 1;
    Modal::answer(run([&](QWidget *) {
        Modal::answer(pressButton("OK"));
        card.btnDelete->click();
        card.btnNext->click();
        EXPECT_EQ(card.edDesig->text(), QStringLiteral("B LIBRE"));
        Modal::answer(pressButton("&Oui"));
        Modal::answer(pressButton("&Oui"));
        card.btnDelete->click();
        EXPECT_EQ(card.edDesig->text(), QStringLiteral("A VENDU"));
        card.close();
    }));
    Modal::exec(&card);
    EXPECT_EQ(shownMessages(), (QStringList{ArticleInUseMessage, QStringLiteral("Etes-vous sûr de vouloir supprimer cet Article ?"),
                                            QStringLiteral("Confirmez la suppression définitive de cet article ?")}));
    EXPECT_EQ(designations(), QStringList{"A VENDU"});
}

// Adds the lines of a document being edited: a dataset on delivery note 500, which the picker
// reads to know what is already there and through which the new lines are written.
class LinePicker : public Articles {
protected:
    void SetUp() override
    {
        Articles::SetUp();
        Query(db(), "DELETE FROM FDET_L").exec();
        db().commit();
        lines = new DataSetModel(&owner);
        // The document number here must match the IdFact given to the picker, or the lines it
        // writes would not show up in this dataset. A row inserted straight into the table appears
        // only after refresh().
        Query q(db(), "SELECT * FROM FDET_L WHERE ID_FACT=:F ORDER BY NUM");
        q.setParam("F", 500);
        lines->setDataSet(q.open());
    }
    // StoreLine is the function the picker calls to write a line, here bound to the same dataset
    // as LinesDataset. A written line can therefore be seen at once as already in the document.
    std::unique_ptr<TfrmAddArt> openPicker()
    {
        return open<TfrmAddArt>([this](TfrmAddArt &p) {
            p.Kind = DocumentKind::DeliveryNote;
            p.LinesDataset = lines;
            p.StoreLine = lineWriter(lines);
            p.IdFact = 500;
            p.PartnerId = 3;
            p.PartnerName = "CLIENT";
        });
    }
    // Owns the line datasets as their parent and deletes them with the fixture. The pickers are
    // locals of the tests, so they are gone before the datasets they point to.
    QWidget owner;
    DataSetModel *lines = nullptr;
};

// Unlike the list, the picker filters straight from the keys typed in the grid, and only on the
// beginning: AGRAFE contains a "g" but never appears.
TEST_F(LinePicker, TypeAheadKeepsTheArticlesBeginningWithTheLettersInAnyCase)
{
    article({1, "GAZ BOUTEILLE"});
    article({2, "galet"});
    article({3, "GRAISSE"});
    article({4, "AGRAFE"});
    article({5, "0W20 HUILE"});
    auto picker = openPicker();
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Ajout d'Articles"));
    EXPECT_EQ(picker->StatusBar->panelText(2), QStringLiteral("5 Articles"));
    QTest::keyClicks(picker->Grid, "g");
    EXPECT_EQ(shownIds(*picker), (QList<qint64>{1, 3, 2}));
    QTest::keyClicks(picker->Grid, "a");
    // GRAISSE drops out at the second letter and comes back when Backspace shortens the prefix to
    // "g". The status bar shows the letters typed so far, as there is no search box here.
    EXPECT_EQ(shownIds(*picker), (QList<qint64>{1, 2}));
    EXPECT_EQ(picker->StatusBar->panelText(3), QStringLiteral("Filtre ..."));
    EXPECT_EQ(picker->StatusBar->panelText(4), QStringLiteral("ga"));
    EXPECT_EQ(picker->StatusBar->panelText(2), QStringLiteral("2 Articles"));
    QTest::keyClick(picker->Grid, Qt::Key_Backspace);
    EXPECT_EQ(shownIds(*picker).size(), 3);
    QTest::keyClick(picker->Grid, Qt::Key_Escape);
    EXPECT_EQ(shownIds(*picker).size(), 5);
    EXPECT_TRUE(picker->StatusBar->panelText(3).isEmpty());
    EXPECT_TRUE(picker->isVisible());
    // "0" is a character of the prefix too.
    QTest::keyClicks(picker->Grid, "0w");
    EXPECT_EQ(shownIds(*picker), (QList<qint64>{5}));
    QTest::keyClick(picker->Grid, Qt::Key_Escape);
    // The first Escape above removes the filter; this one finds none and closes the picker.
    QTest::keyClick(picker->Grid, Qt::Key_Escape);
    EXPECT_FALSE(picker->isVisible());
}

TEST_F(LinePicker, SearchFieldChoiceMovesTheFilterAndTheMarkedColumn)
{
    article({1, "AAA", "250", "0", "0", "0", "", "U", "613000"});
    article({2, "BBB", "25", "0", "0", "0", "", "U", "700613"});
    auto picker = openPicker();
    picker->mnSearchPrice->trigger();
    // "25" is compared with the beginning of the price, so 250 and 25 both stay.
    QTest::keyClicks(picker->Grid, "25");
    EXPECT_EQ(shownIds(*picker), (QList<qint64>{1, 2}));
    const int price = picker->Model->visibleColumnOf("P_VENTE");
    EXPECT_EQ(picker->Delegate->LookOf(0, price).background, QColor(234, 234, 234));
    EXPECT_TRUE(picker->Delegate->LookOf(0, price).bold);
    EXPECT_FALSE(picker->Delegate->LookOf(0, picker->Model->visibleColumnOf("DESIG")).bold);
    picker->mnSearchCode->trigger();
    // Changing the field keeps the typed "25" and applies it to the bar codes, where neither
    // begins with it. After Escape, "61" finds 613000 but not 700613, which has those digits only
    // further on.
    EXPECT_TRUE(shownIds(*picker).isEmpty());
    QTest::keyClick(picker->Grid, Qt::Key_Escape);
    QTest::keyClicks(picker->Grid, "61");
    EXPECT_EQ(shownIds(*picker), (QList<qint64>{1}));
}

TEST_F(LinePicker, EachArticleTakenBecomesALineAndOneAlreadyThereIsAskedFor)
{
    article({1, "BOUGIE", "350", "17.5", "200", "10"});
    article({2, "AMPOULE", "120", "16.5", "80", "4"});
    line("FDET_L", 500, 1, 1);
    // The line went straight into the table, so the dataset has to be read again before the picker
    // can see the article as already in the note.
    lines->refresh();
    auto picker = openPicker();
    // The article already in the note is marked.
    picker->Rows().locate("ID_ART", 1);
    // locate() moves only the dataset's cursor; this brings the grid to the same row, so the key
    // sent later acts on the intended article.
    picker->Model->syncViewToCursor();
    const int row = picker->Rows().recNo();
    EXPECT_EQ(picker->Delegate->LookOf(row, 0).text, QColor(Qt::red));
    EXPECT_EQ(picker->Delegate->LookOf(row, 0).background, QColor(253, 245, 200));
    // Row numbers start at 0 and there are exactly two articles, so 1 - row is the other one.
    // BOUGIE sorts second: row is 1 and AMPOULE is 0.
    EXPECT_FALSE(picker->Delegate->LookOf(1 - row, 0).text.isValid());

    // Taken again: asked, and No adds nothing.
    Modal::answer(pressButton("&Non"));
    QTest::keyClick(picker->Grid, Qt::Key_Return);
    EXPECT_EQ(shownMessages(), QStringList{TfrmAddArt::AlreadyInDocument});
    EXPECT_EQ(lines->dataSet().recordCount(), 1);

    // Yes opens the line editor with quantity 1, the sale price and the article's own rate, 17.5 %.
    Modal::answer(pressButton("&Oui"));
    // Second in the queue: the Yes above answers the question, then this runs on the editor that
    // opens. A failed ASSERT_NE inside leaves only this function, not the whole test.
    Modal::answer(run([](QWidget *w) {
        auto *qte = qobject_cast<TfrmQte *>(w);
        ASSERT_NE(qte, nullptr);
        EXPECT_EQ(qte->EditMode, QStringLiteral("I"));
        EXPECT_EQ(qte->Kind, DocumentKind::DeliveryNote);
        EXPECT_EQ(qte->IdArt, 1);
        EXPECT_EQ(qte->lDesig->text(), QStringLiteral("BOUGIE"));
        EXPECT_EQ(qte->edQte->AsCurrency(), Amount(1));
        EXPECT_EQ(qte->edPU->AsCurrency(), amount("350"));
        EXPECT_EQ(qte->edTVA->AsCurrency(), amount("17.5"));
        EXPECT_EQ(qte->PurchasePrice, amount("200"));
        EXPECT_EQ(qte->PartnerId, 3);
        qte->edQte->setAsCurrency(amount("2"));
        qte->btnOk->click();
    }));
    QTest::keyClick(picker->Grid, Qt::Key_Return);
    EXPECT_TRUE(picker->isVisible());

    // A double-click on an article not in the note goes straight to the editor, with its 16.5 %.
    picker->Rows().locate("ID_ART", 2);
    picker->Model->syncViewToCursor();
    Modal::answer(run([](QWidget *w) {
        auto *qte = qobject_cast<TfrmQte *>(w);
        ASSERT_NE(qte, nullptr);
        EXPECT_EQ(qte->edTVA->AsCurrency(), amount("16.5"));
        qte->btnOk->click();
    }));
    // Emits the grid's signal with the row's index, as a double-click would. No answer is queued
    // for a question here, because article 2 is not yet in the note.
    picker->Grid->doubleClicked(picker->Model->index(picker->Rows().recNo(), 1));
    EXPECT_TRUE(picker->isVisible());
    EXPECT_TRUE(picker->InDocument(2));

    DataSet written = Query(db(), "SELECT NUM, ID_ART, QTE, P_UNIT, TVA, TYPE_ART, CTL FROM FDET_L WHERE ID_FACT=500 ORDER BY NUM").open();
    // One line was there from the start and two were added. The first next() skips the old one, so
    // the checks begin at NUM 2; the new lines take the numbers that follow it.
    ASSERT_EQ(written.recordCount(), 3);
    written.next();
    EXPECT_EQ(written.field("NUM").asInteger(), 2);
    EXPECT_EQ(written.field("ID_ART").asInteger(), 1);
    EXPECT_EQ(written.field("QTE").asAmount(), Amount(2));
    EXPECT_EQ(written.field("P_UNIT").asAmount(), amount("350"));
    EXPECT_EQ(written.field("TVA").asAmount(), amount("17.5"));
    EXPECT_EQ(written.field("TYPE_ART").asInteger(), 1);
    written.next();
    EXPECT_EQ(written.field("NUM").asInteger(), 3);
    EXPECT_EQ(written.field("ID_ART").asInteger(), 2);
    EXPECT_EQ(written.field("TVA").asAmount(), amount("16.5"));
    // The dataset handed to the picker shows the new lines too, not only the table.
    EXPECT_EQ(lines->dataSet().recordCount(), 3);
}

TEST_F(LinePicker, SalesLineIsWrittenAndThePickerShowsTheStockAsItIsNow)
{
    article({1, "BOUGIE", "350", "19", "200", "10"});
    // Replaces the delivery note's dataset with one on sales lines. It must happen before the
    // picker opens, since both LinesDataset and StoreLine take it from this pointer.
    lines = new DataSetModel(&owner);
    Query q(db(), "SELECT * FROM FDET WHERE ID_FACT=:F ORDER BY NUM");
    q.setParam("F", 600);
    lines->setDataSet(q.open());
    auto picker = open<TfrmAddArt>([this](TfrmAddArt &p) {
        p.Kind = DocumentKind::SalesInvoice;
        p.LinesDataset = lines;
        p.StoreLine = lineWriter(lines);
        p.IdFact = 600;
        p.Sign = -1;
        p.IsCreditNote = true;
    });
    Modal::answer(run([](QWidget *w) {
        auto *qte = qobject_cast<TfrmQte *>(w);
        ASSERT_NE(qte, nullptr);
        EXPECT_EQ(qte->Sign, -1) << "the credit note's sign reaches the editor";
        qte->edQte->setAsCurrency(amount("3"));
        // Meanwhile another station recounted the stock.
        OtherStation other;
        Query(other.db(), "UPDATE FART SET QT_ST=7 WHERE ID_ART=1").exec();
        // Committed before the line is accepted, so the fixture's connection can read the new
        // stock when the picker refreshes its row.
        other.db().commit();
        qte->btnOk->click();
    }));
    QTest::keyClick(picker->Grid, Qt::Key_Return);
    // The stock shown is the 7 just read from the database. The 10 from the opening, or a figure
    // worked out from the quantity of 3, would both fail here.
    EXPECT_EQ(picker->Rows().field("QT_ST").asAmount(), Amount(7));
    EXPECT_TRUE(picker->InDocument(1));
    // A credit note's line goes in negative, with its designation and purchase price.
    DataSet written = Query(db(), "SELECT * FROM FDET WHERE ID_FACT=600").open();
    ASSERT_EQ(written.recordCount(), 1);
    // The quantity is typed as a positive 3 and stored as 3 x -1 = -3; the user does not type the
    // minus.
    EXPECT_EQ(written.field("QTE").asAmount(), Amount(-3));
    EXPECT_EQ(written.field("TYPE_ART").asInteger(), ArticleTypeArticle);
    EXPECT_EQ(written.field("AVOIR").asInteger(), 1);
    EXPECT_EQ(written.field("DESIG").asString(), QStringLiteral("BOUGIE"));
    EXPECT_EQ(written.field("P_HA").asAmount(), amount("200"));
    EXPECT_EQ(written.field("TVA").asAmount(), amount("19"));
}

// The picker has its own wording for the two questions, compared letter for letter, while the
// refusal for an article in use is the same message as in the list and the card.
TEST_F(LinePicker, DeleteAsksItsOwnQuestionsAndSparesTheArticlesInUse)
{
    article({1, "BOUGIE"});
    article({2, "AMPOULE"});
    line("FDET_L", 500, 1, 1);
    lines->refresh();
    auto picker = openPicker();
    picker->Rows().locate("ID_ART", 1);
    picker->Model->syncViewToCursor();
    Modal::answer(pressButton("OK"));
    picker->btnDelete->click();
    picker->Rows().locate("ID_ART", 2);
    picker->Model->syncViewToCursor();
    Modal::answer(pressButton("&Oui"));
    Modal::answer(pressButton("&Oui"));
    picker->btnDelete->click();
    EXPECT_EQ(shownMessages(), (QStringList{ArticleInUseMessage, QStringLiteral("Etes-vous sûr de vouloir supprimer cet qArt ?"),
                                            QStringLiteral("Confirmez la suppression définitive de cet qArt ?")}));
    EXPECT_EQ(designations(), QStringList{"BOUGIE"});
    // The count follows the delete, and the label stays in the plural even for one article.
    EXPECT_EQ(picker->StatusBar->panelText(2), QStringLiteral("1 Articles"));
    // Up or Down from another control gives the grid the focus.
    picker->btnMenu->setFocus();
    QTest::keyClick(picker->btnMenu, Qt::Key_Down);
    EXPECT_EQ(picker->focusWidget(), picker->Grid);
}

// The card works on the article through the database, so the picker has to read its rows again
// afterwards, and do so without losing the typed filter or its place.
TEST_F(LinePicker, TheCardOpensOnTheCurrentArticleAndThePickerShowsWhatItSaved)
{
    family(1, "LUBRIFIANTS");
    article({1, "AMPOULE", "120"});
    article({2, "BOUGIE", "350", "19"});
    article({3, "CABLE", "80"});
    auto picker = openPicker();
    QTest::keyClicks(picker->Grid, "b");
    ASSERT_EQ(shownIds(*picker), (QList<qint64>{2}));
    Modal::answer(run([](QWidget *w) {
        auto *card = qobject_cast<TfrmArticle *>(w);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->CurrentId, 2);
        EXPECT_EQ(card->edDesig->text(), QStringLiteral("BOUGIE"));
        card->btnModif->click();
        card->edPxVente->setAsCurrency(amount("99.99"));
        card->btnPost->click();
        // 99.99 x 1.19 = 118.9881, cut to the cent.
        EXPECT_EQ(card->lblPxTTC->text(), QStringLiteral("118.98"));
        card->close();
    }));
    picker->btnEdit->click();
    // The change was saved before the card closed, so no closing question came up.
    EXPECT_TRUE(shownMessages().isEmpty());
    // Still on the article, with its new price and the filter in force.
    EXPECT_EQ(picker->CurrentId(), 2);
    EXPECT_EQ(shownIds(*picker), (QList<qint64>{2}));
    // The price comes from the picker's own rows, which held 350 before the card was opened.
    EXPECT_EQ(picker->Rows().field("P_VENTE").asAmount(), amount("99.99"));
    EXPECT_TRUE(picker->isVisible());
}

// Grabs the three windows as a user sees them when TARVIK_SHOTS names a folder.
TEST_F(LinePicker, WindowsAsTheUserSeesThem)
{
    family(1, "LUBRIFIANTS");
    article({1, "HUILE MOTEUR 5W40 BIDON 5L", "1250.5", "19", "900", "12", "HM-5W40", "BIDON"});
    article({2, "FILTRE A HUILE", "650", "19", "420", "30", "FH-01"});
    article({3, "PNEU 175/65 R14", "5400", "17.5", "4100", "8", "PN-175"});
    line("FDET_L", 500, 1, 2);
    lines->refresh();
    // Empty when the variable is not set. The windows are still opened and their row counts
    // checked, so the test is of use without a folder.
    const QString shots = qEnvironmentVariable("TARVIK_SHOTS");
    // Takes the picture from the widget itself rather than from the screen, and does nothing
    // without a folder. The name becomes the file's name, so it must differ for each picture.
    auto grab = [&](QWidget *w, const char *name) {
        if (!shots.isEmpty())
            w->grab().save(shots + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
    };
    {
        auto list = open<TfrmListArticle>();
        QTest::keyClicks(list->Grid, "h");
        QTest::keyClicks(list->edSearch, "ui");
        EXPECT_EQ(list->Rows().recordCount(), 2);
        grab(list.get(), "articles_list");
        list->close();
    }
    {
        TfrmArticle card;
        card.CurrentId = 1;
        // The card has to be grabbed from inside its modal run, because Modal::exec returns only
        // once it is closed. Cancelling the insertion before closing avoids the question about
        // unsaved changes.
        Modal::answer(run([&](QWidget *) {
            grab(&card, "article_card");
            card.btnAdd->click();
            grab(&card, "article_card_insert");
            card.btnCancel->click();
            card.close();
        }));
        Modal::exec(&card);
    }
    auto picker = openPicker();
    QTest::keyClicks(picker->Grid, "f");
    // Only FILTRE A HUILE begins with "f". It is also the article already on note 500, so the
    // picture shows the row marked as well as the filter.
    EXPECT_EQ(picker->Rows().recordCount(), 1);
    grab(picker.get(), "article_picker");
}

} // namespace
