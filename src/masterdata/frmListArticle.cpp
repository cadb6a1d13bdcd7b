/*
 * Lists the articles of table FART in a grid, narrows them to a typed text and hands the chosen
 * one's amounts to a caller. ArticleList() describes the statement and columns for the base
 * window; the constructor adds the match-mode buttons and the layout menu, and wraps the key and
 * close handlers. A character typed in the grid fills edSearch, whose change, like a change of
 * mode, runs ApplyArticleSearch(), which binds what ArticleSearchCondition() builds and reopens
 * the rows. BeforeShow() reads the field and the mode from the configuration file before the data
 * opens, and closing writes them back.
 */
#include "masterdata/frmListArticle.h"
#include "controls/NimraNumEdit.h"
#include "forms/WriteRights.h"

#include "ui/Command.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "kernel/db/Query.h"
#include "forms/GridLayouts.h"
#include "kernel/IniFile.h"
#include "forms/StatusPanels.h"
#include "forms/WindowRegistry.h"
#include "forms/Widgets.h"
#include "forms/frmConfig_Fact_Grid.h"
#include "forms/frmGet_Fields.h"
#include "masterdata/frmArticle.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

REGISTER_WINDOW("mnListArt", TfrmListArticle);

namespace {

const QString Section = QStringLiteral("INFORMATIONS");

ListDescription ArticleList()
{
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    ListDescription d;
    d.name = QStringLiteral("frmListArticle");
    d.caption = QStringLiteral("Listing des Articles");
    d.rightsKey = QStringLiteral("mnListArt");
    // The family is read though not shown: the delete compares what the card compares.
    d.statement.select = QStringLiteral("SELECT ID_ART, REF, DESIG, P_VENTE, P_HA,        QT_ST, TVA, UM, ID_FAM FROM FART");
    // Only the first 20 characters sort: designations that first differ at the 21st come in no set
    // order.
    d.statement.order = QStringLiteral("SUBSTRING ( DESIG FROM 1 FOR 20 )");
    d.idField = QStringLiteral("ID_ART");
    d.labelField = QStringLiteral("DESIG");
    d.gridName = QStringLiteral("grdArticle");
    d.size = QSize(680, 460);
    // The first flag after the alignment is visibility, the second the amount format. REF, UM and
    // P_HA start hidden, and QT_ST, not flagged as an amount, takes the text branch of
    // ArticleColumn().
    d.columns = {ArticleColumn("ID_ART", QStringLiteral("Ident."), 50, Qt::AlignCenter),
                 ArticleColumn("DESIG", QStringLiteral("Désignation"), 280, left),
                 ArticleColumn("QT_ST", QStringLiteral("Qté Stock"), 80, right),
                 ArticleColumn("P_VENTE", QStringLiteral("Px Vente"), 90, right, true, true),
                 ArticleColumn("TVA", QStringLiteral("TVA"), 60, right, true, true),
                 ArticleColumn("REF", QStringLiteral("Référence"), 100, left, false),
                 ArticleColumn("UM", QStringLiteral("U.Mesure"), 60, Qt::AlignCenter, false),
                 ArticleColumn("P_HA", QStringLiteral("Px Achat"), 90, right, false, true)};
    d.panelWidths = {120, 60, 110, 80, 100};
    d.yearInPanel1 = true;
    d.countPanel = 2;
    d.countText = QStringLiteral(" Articles");
    d.searchBox = true;
    // A starting value: BeforeShow() replaces it with the configured field.
    d.searchField = QStringLiteral("DESIG");
    d.searchTitleColor = QColor(192, 192, 192);
    d.editButton = QStringLiteral("btnEdit");
    d.printTitle = QStringLiteral("Listing des Articles");
    d.deleteRule = ArticleDeleteRule();
    return d;
}

} // namespace

DataSetColumn ArticleColumn(const char *field, const QString &title, int width, Qt::Alignment align, bool visible, bool amount)
{
    DataSetColumn c;
    c.field = QString::fromLatin1(field);
    c.title = title;
    c.width = width;
    c.alignment = align;
    c.visible = visible;
    if (amount) {
        // A null amount shows as blank, not as 0.00, so that a missing price differs from a price
        // of zero.
        c.format = [](const Field &f) { return f.isNull() ? QString() : FormatAmount(f.asAmount()); };
        // The stock of a DECIMAL(15,4) column, prices and rates of DECIMAL(15,2) ones.
        c.widest = WidestAmountText(c.field == QLatin1String("QT_ST") ? ColumnDigits::Quantity : ColumnDigits::Money);
    } else if (c.field == QLatin1String("QT_ST")) {
        // The stock as its field's own text, without blanks: the digits and the 4 decimals
        // of its DECIMAL(15,4) column.
        c.widest = u'-' + QString(ColumnDigits::Quantity, u'9') + u'.' + QString(Amount::Decimals, u'9');
    }
    return c;
}

// Paired by position with DefaultTitles: ID_ART is headed "Code", P_VENTE "Px Vente". A field
// added to one list needs its title at the same place in the other.
const QStringList TfrmListArticle::DefaultFields = {QStringLiteral("ID_ART"), QStringLiteral("DESIG"), QStringLiteral("UM"),
                                                    QStringLiteral("P_VENTE")};
const QStringList TfrmListArticle::DefaultTitles = {QStringLiteral("Code"), QStringLiteral("Désignation"),
                                                    QStringLiteral("U.Mesure"), QStringLiteral("Px Vente")};

// For DESIG, "ab*c" and Contains, the pattern is "%ab%c%" and the capital one "%AB%C%". An empty
// text returns before the field name is even checked, with all three strings empty.
ArticleSearch ArticleSearchCondition(const QString &field, const QString &text, ArticleMatch match)
{
    ArticleSearch s;
    if (text.isEmpty())
        return s;
    const QString f = field.trimmed().toUpper();
    // The column name becomes part of the statement's text, since only values can be bound, so it
    // is checked before it is used.
    CheckIdentifier(f);
    // A "*" stands for any run of characters, as "%" does.
    const QString t = QString(text).replace(u'*', u'%');
    const bool honoursMode = f == QLatin1String("DESIG") || f == QLatin1String("REF") || f == QLatin1String("CODE_B");
    // A column outside the three falls back to Begins whatever the mode: "12" on ID_ART with
    // Contains gives "12%", which finds 125 but not 312.
    switch (honoursMode ? match : ArticleMatch::Begins) {
    case ArticleMatch::Begins: s.pattern = t + u'%'; break;
    case ArticleMatch::Contains: s.pattern = u'%' + t + u'%'; break;
    case ArticleMatch::Ends: s.pattern = u'%' + t; break;
    }
    s.upperPattern = s.pattern.toUpper();
    // The column is compared as text, whatever its type, as the values typed are.
    const QString asText = QStringLiteral("CAST(") + f + QStringLiteral(" AS VARCHAR(250))");
    // DESIG is put in capitals by the server for the second test, so "vis" finds "Vis" through
    // "VIS%". The other columns are compared as stored with either pattern.
    s.condition = f == QLatin1String("DESIG")
                      ? QStringLiteral(" ((DESIG LIKE :PAT) OR   (UPPER(DESIG) LIKE :PATU) ) ")
                      : QStringLiteral(" ((") + asText + QStringLiteral(" LIKE :PAT) OR   (") + asText
                            + QStringLiteral(" LIKE :PATU) ) ");
    return s;
}

TfrmListArticle::TfrmListArticle(QWidget *owner) : TListWindow(owner, ArticleList())
{
    btnEdit->setToolTip(QStringLiteral("Modifier les informations"));
    btnClose->setToolTip(QStringLiteral("Fermer cet écran"));
    btnMenu->setText(QStringLiteral("Menu"));
    edSearch->setMaxLength(100);

    rdBegin = new QRadioButton(QStringLiteral("&Commençant par (F7)"), pnlSearch);
    rdBegin->setObjectName(QStringLiteral("rdBegin"));
    rdHas = new QRadioButton(QStringLiteral("Con&tenant ce mot (F8)"), pnlSearch);
    rdHas->setObjectName(QStringLiteral("rdHas"));
    rdEnding = new QRadioButton(QStringLiteral("&Finissant par (F9)"), pnlSearch);
    rdEnding->setObjectName(QStringLiteral("rdEnding"));
    rdBegin->setChecked(true);
    // The cast is unchecked: the base window must have given pnlSearch a QHBoxLayout.
    auto *row = static_cast<QHBoxLayout *>(pnlSearch->layout());
    for (QRadioButton *rd : {rdBegin, rdHas, rdEnding}) {
        // A click on a mode leaves the focus where it was, so typing in the search box goes on.
        rd->setFocusPolicy(Qt::NoFocus);
        row->addWidget(rd);
        // A change of mode toggles two buttons, one off and one on; acting on the one that goes on
        // runs a single search.
        connect(rd, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                RunCommand([this] { ApplyArticleSearch(); });
        });
    }

    PopMenu->addSeparator();
    mnConfigGrid = NewMenuItem(PopMenu, QStringLiteral("mnConfigGrid"), QStringLiteral("Configurer la grille"));
    mnSelectColumns = NewMenuItem(PopMenu, QStringLiteral("mnSelectColumns"), QStringLiteral("Sélectionner les colonnes à afficher"));
    mnDefaultGrid = NewMenuItem(PopMenu, QStringLiteral("mnDefaultGrid"), QStringLiteral("Afficher la grille par défaut"));
    connect(mnConfigGrid, &QAction::triggered, this, Command(this, &TfrmListArticle::mnConfigGridClick));
    connect(mnSelectColumns, &QAction::triggered, this, Command(this, &TfrmListArticle::mnSelectColumnsClick));
    connect(mnDefaultGrid, &QAction::triggered, this, Command(this, &TfrmListArticle::mnDefaultGridClick));

    // textChanged also fires for text set by code, which is how the character passed on by
    // GridChar() starts its search.
    connect(edSearch, &QLineEdit::textChanged, this, Command(this, &TfrmListArticle::edSearchChange));
    connect(Grid, &TListGrid::charTyped, this, [this](QChar ch) { RunCommand([&] { GridChar(ch); }); });

    // The list's handler is copied before it is replaced; reading Behaviour->shortCut inside the
    // new one would call itself without end. SearchKey() goes first, so Escape ends a search
    // before the list can act on it.
    const auto listKeys = Behaviour->shortCut;
    Behaviour->shortCut = [this, listKeys](QKeyEvent *e) { return SearchKey(e) || (listKeys && listKeys(e)); };
    const auto listClose = Behaviour->formClose;
    Behaviour->formClose = [this, listClose] {
        SaveGridLayout(*DM, CurrentUserName, Grid);
        if (listClose)
            listClose();
        WriteSearchSettings();
    };
}

// The later tests win: RD_END beats RD_HAS, which beats RD_BEGIN. With none of the three keys in
// the file, RD_HAS counts as true and the mode is Contains.
void TfrmListArticle::BeforeShow()
{
    const IniFile ini(IniFileName);
    const QString field = ini.readString(Section, QStringLiteral("ART_SEARCH_FLD"), QStringLiteral("DESIG")).trimmed();
    d.searchField = field.isEmpty() ? QStringLiteral("DESIG") : field;
    ArticleMatch match = ArticleMatch::Begins;
    if (ini.readBool(Section, QStringLiteral("RD_BEGIN"), false))
        match = ArticleMatch::Begins;
    if (ini.readBool(Section, QStringLiteral("RD_HAS"), true))
        match = ArticleMatch::Contains;
    if (ini.readBool(Section, QStringLiteral("RD_END"), false))
        match = ArticleMatch::Ends;
    // The data set opens on the whole table just after: no search now.
    for (QRadioButton *rd : {rdBegin, rdHas, rdEnding})
        rd->blockSignals(true);
    SetMatch(match);
    for (QRadioButton *rd : {rdBegin, rdHas, rdEnding})
        rd->blockSignals(false);
    // The first opening has no condition, so no pattern may be left bound.
    SqlParams.clear();
}

void TfrmListArticle::AfterShow()
{
    mnCancelFilter->setVisible(true);
    // Without a saved layout the columns of ArticleList() stand and ShownGridFields keeps its
    // value.
    if (HasGridLayout(DM->db(), CurrentUserName, Grid))
        ShownGridFields = LoadGridLayout(DM->db(), CurrentUserName, Grid);
    FitDesignationColumn();
}

void TfrmListArticle::WriteSearchSettings()
{
    IniFile ini(IniFileName);
    ini.writeString(Section, QStringLiteral("ART_SEARCH_FLD"), SearchFieldName);
    ini.writeBool(Section, QStringLiteral("RD_HAS"), rdHas->isChecked());
    ini.writeBool(Section, QStringLiteral("RD_END"), rdEnding->isChecked());
    ini.writeBool(Section, QStringLiteral("RD_BEGIN"), rdBegin->isChecked());
}

ArticleMatch TfrmListArticle::Match() const
{
    if (rdHas->isChecked())
        return ArticleMatch::Contains;
    if (rdEnding->isChecked())
        return ArticleMatch::Ends;
    return ArticleMatch::Begins;
}

// Checking a button unchecks its neighbours and, unless signals are blocked, starts a search
// through toggled. Setting the mode already in force emits nothing, so no search runs.
void TfrmListArticle::SetMatch(ArticleMatch match)
{
    switch (match) {
    case ArticleMatch::Begins: rdBegin->setChecked(true); break;
    case ArticleMatch::Contains: rdHas->setChecked(true); break;
    case ArticleMatch::Ends: rdEnding->setChecked(true); break;
    }
}

void TfrmListArticle::ApplyArticleSearch()
{
    const ArticleSearch search = ArticleSearchCondition(SearchFieldName, edSearch->text(), Match());
    // The values of the previous search go first: an empty text gives a condition without :PAT and
    // :PATU, and nothing may then be bound.
    SqlParams.clear();
    if (!search.condition.isEmpty()) {
        SqlParams.insert(QStringLiteral("PAT"), search.pattern);
        SqlParams.insert(QStringLiteral("PATU"), search.upperPattern);
    }
    OpenWhere(search.condition, Order::Current);
    // The cursor moves to the first row before the view is matched to it, and the buttons come
    // last because they depend on the rows found.
    Rows().first();
    Model->syncViewToCursor();
    UpdateListButtons();
}

// Emptying the box hides the panel and returns the focus to the grid, then still runs the search,
// whose empty condition brings back the whole table.
void TfrmListArticle::edSearchChange()
{
    const bool empty = edSearch->text().isEmpty();
    pnlSearch->setVisible(!empty);
    if (empty)
        Grid->setFocus();
    ApplyArticleSearch();
}

void TfrmListArticle::GridChar(QChar ch)
{
    if (pnlSearch->isVisible())
        return;
    // Lets through digits, letters and accented letters, plus space, "*" and ".". Control
    // characters such as Enter, and signs below "0" such as "-", start no search.
    if (!(ch == u' ' || ch == u'*' || ch == u'.' || ch.unicode() >= u'0'))
        return;
    pnlSearch->show();
    edSearch->setFocus();
    edSearch->setText(QString(ch));
    // Puts the cursor after the first character, so that the next one typed follows it.
    edSearch->setCursorPosition(1);
}

// Returns true when the key is used up; false passes it on to the list's own handler.
bool TfrmListArticle::SearchKey(QKeyEvent *e)
{
    // The keypad flag is ignored, but a key with Shift, Ctrl or Alt is left to the list.
    if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (e->key()) {
    case Qt::Key_Escape:
        // Escape works in steps: with text it cancels the filter, with an empty box still showing
        // it hides the panel, and otherwise it goes to the list.
        if (!edSearch->text().isEmpty()) {
            CancelFilter();
            return true;
        }
        if (pnlSearch->isVisible()) {
            pnlSearch->hide();
            Grid->setFocus();
            return true;
        }
        return false;
    case Qt::Key_F7: SetMatch(ArticleMatch::Begins); return true;
    case Qt::Key_F8: SetMatch(ArticleMatch::Contains); return true;
    case Qt::Key_F9: SetMatch(ArticleMatch::Ends); return true;
    default: return false;
    }
}

qint64 TfrmListArticle::OpenCard(qint64 id)
{
    TfrmArticle::Show(this, id);
    return id;
}

// The amounts come from the current row, not from the grid, so the purchase price is found though
// its column starts hidden. They go back to 0 on a cancel or an empty list, so no earlier choice
// lingers.
void TfrmListArticle::TakeResults(bool ok)
{
    TListWindow::TakeResults(ok);
    const bool chosen = ok && !Rows().isEmpty();
    SelectedPrice = chosen ? Rows().field(QStringLiteral("P_VENTE")).asAmount() : Amount();
    SelectedStock = chosen ? Rows().field(QStringLiteral("QT_ST")).asAmount() : Amount();
    SelectedPurchasePrice = chosen ? Rows().field(QStringLiteral("P_HA")).asAmount() : Amount();
}

void TfrmListArticle::mnConfigGridClick()
{
    TfrmConfig_Fact_Grid::Execute(this, Grid, ShownGridFields);
    FitDesignationColumn();
}

void TfrmListArticle::mnSelectColumnsClick()
{
    if (!WriteAllowed)
        DenyWrite();
    // An empty result keeps the fields shown before.
    if (const auto chosen = TfrmGet_Fields::Execute(this, Grid))
        ShownGridFields = *chosen;
    FitDesignationColumn();
}

void TfrmListArticle::mnDefaultGridClick()
{
    ShownGridFields = ShowDefaultGridLayout(CurrentUserName, Grid, DefaultFields, DefaultTitles);
    FitDesignationColumn();
}

void TfrmListArticle::FitDesignationColumn()
{
    const int designation = Model->visibleColumnOf(QStringLiteral("DESIG"));
    if (designation < 0)
        return;
    int others = 0;
    for (int c = 0; c < Model->columnCount(); ++c)
        if (c != designation)
            others += Grid->columnWidth(c);
    // 55 pixels are kept free and the column never goes below 100. In a window 680 wide with 280
    // taken by the others it gets 345; in one 400 wide, 65 is raised to 100.
    Model->setColumnWidth(designation, qMax(100, width() - others - 55));
}

void TfrmListArticle::resizeEvent(QResizeEvent *e)
{
    TListWindow::resizeEvent(e);
    FitDesignationColumn();
}
