/*
 * Shows the customers of table FCL in a partner list, with a search on the name and a grid layout
 * kept per user. Description() adapts the partner description, and the constructor adds the layout
 * menu and connects the search box and the closing step. AfterShow() restores the saved layout,
 * the menu commands change it, and closing saves it. Each of those changes, like a resize, ends in
 * FitNameColumn(), so the name column follows the space that is left. Each change of the search
 * text reopens the rows with new bound values.
 */
#include "masterdata/frmListClient.h"
#include "controls/NimraNumEdit.h"

#include "ui/Command.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "forms/GridLayouts.h"
#include "ui/Modal.h"
#include "forms/Widgets.h"
#include "forms/WindowRegistry.h"
#include "forms/frmConfig_Fact_Grid.h"
#include "forms/frmGet_Fields.h"
#include "masterdata/frmClient.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

REGISTER_WINDOW("mnListClient", TfrmListClient);

namespace {

// Callers give the horizontal alignment alone; the vertical centring is added here.
DataSetColumn column(const char *field, const QString &title, int width, Qt::Alignment align = Qt::AlignLeft)
{
    DataSetColumn c;
    c.field = QString::fromLatin1(field);
    c.title = title;
    c.width = width;
    c.alignment = align | Qt::AlignVCenter;
    return c;
}

} // namespace

// Paired by position with DefaultTitles, so both lists must keep the same length and order.
const QStringList TfrmListClient::DefaultFields{QStringLiteral("ID_CLIENT"), QStringLiteral("NOM")};
const QStringList TfrmListClient::DefaultTitles{QStringLiteral("Code"), QStringLiteral("Nom/Raison Sociale")};

ListDescription TfrmListClient::Description()
{
    // Starts from the partner description for customers; whatever is not assigned below stays as
    // it is there.
    ListDescription d = TPartnerList::PartnerDescription(CustomerKind);
    d.name = QStringLiteral("frmListClient");
    d.caption = QStringLiteral("Clients");
    d.statement.select = QStringLiteral("SELECT * FROM FCL");
    d.statement.order = QStringLiteral("NOM");
    d.gridName = QStringLiteral("grdClient");
    d.countText = QStringLiteral(" Client(s)");
    d.printTitle = QStringLiteral("Listing des Clients");
    // Every column the user may choose to show; the layout says which are shown.
    const Qt::Alignment right = Qt::AlignRight;
    d.columns = {column("ID_CLIENT", QStringLiteral("Code"), 50, Qt::AlignHCenter),
                 column("NOM", QStringLiteral("Nom/Raison Sociale"), 300),
                 column("ADR", QStringLiteral("Adresse"), 200),
                 column("TEL", QStringLiteral("Téléphone"), 100),
                 column("FAX", QStringLiteral("Fax"), 100),
                 column("RC", QStringLiteral("R.C"), 100),
                 column("MF", QStringLiteral("M.F"), 110),
                 column("AI", QStringLiteral("A.I"), 100),
                 column("NIS", QStringLiteral("N.I.S"), 100),
                 column("CREDIT_MAX", QStringLiteral("Crédit Max."), 90, right),
                 column("OLDSOLDE", QStringLiteral("Solde Antérieur"), 90, right),
                 column("CURSOLDE", QStringLiteral("Solde Actuel"), 90, right),
                 column("DATEC", QStringLiteral("Créé le"), 80, Qt::AlignHCenter),
                 column("DATEM", QStringLiteral("Modifié le"), 80, Qt::AlignHCenter)};
    // Right alignment is what marks an amount here: CREDIT_MAX, OLDSOLDE and CURSOLDE get the
    // format and the widest text. Another column aligned right would be formatted as an amount
    // too, so give it a different alignment if it holds none.
    for (DataSetColumn &c : d.columns)
        if (c.alignment & Qt::AlignRight) {
            // A null amount shows as blank, not as 0.00.
            c.format = [](const Field &f) { return f.isNull() ? QString() : FormatAmount(f.asAmount()); };
            c.widest = WidestAmountText(ColumnDigits::Money);
        }
    return d;
}

TfrmListClient::TfrmListClient(QWidget *owner) : TPartnerList(owner, CustomerKind, Description())
{
    grdClient = Grid;
    PopMenu->addSeparator();
    mnConfigGrid = NewMenuItem(PopMenu, QStringLiteral("mnConfigGrid"), QStringLiteral("Configurer la grille"));
    mnSelectFields = NewMenuItem(PopMenu, QStringLiteral("mnSelectFields"), QStringLiteral("Seléctionner les champs à afficher"));
    mnDefaultGrid = NewMenuItem(PopMenu, QStringLiteral("mnDefaultGrid"), QStringLiteral("Afficher la grille par défaut"));
    connect(mnConfigGrid, &QAction::triggered, this, Command(this, &TfrmListClient::mnConfigGridClick));
    connect(mnSelectFields, &QAction::triggered, this, Command(this, &TfrmListClient::mnSelectFieldsClick));
    connect(mnDefaultGrid, &QAction::triggered, this, Command(this, &TfrmListClient::mnDefaultGridClick));
    // The name holds 300 characters, and the search pattern adds a "%" at each end.
    edSearch->setMaxLength(298);
    // Fires at each change of the text, typed or set by code, so each one reopens the list.
    connect(edSearch, &QLineEdit::textChanged, this, [this](const QString &text) {
        RunCommand([&] { edSearchChange(text); });
    });

    // Copied before it is replaced, or the new handler would call itself. It is called without a
    // test, so it relies on the base constructor having set one. The layout is saved first, ahead
    // of the base's closing step.
    const auto closing = Behaviour->formClose;
    Behaviour->formClose = [this, closing] {
        RunCommand([this] { SaveGridLayout(*DM, CurrentUserName, Grid); });
        closing();
    };
}

void TfrmListClient::AfterShow()
{
    ShownGridFields = RestoreGridLayout(CurrentUserName, Grid, DefaultFields, DefaultTitles);
    FitNameColumn();
}

// "ali" gives "%ali%" and "%ALI%", so a customer stored as "KHALID" is found through the second
// pattern.
void TfrmListClient::edSearchChange(const QString &text)
{
    // A text set before the list is first opened has no rows to narrow and is ignored.
    if (!Rows().isOpen())
        return;
    // An empty text makes a clause without parameters, so the values of the last search must not
    // stay bound.
    SqlParams.clear();
    QString clause;
    if (!text.isEmpty()) {
        // The text goes to the server as values, never into the statement.
        const QString pattern = QStringLiteral("%") + text + QStringLiteral("%");
        SqlParams.insert(QStringLiteral("SEARCH"), pattern);
        SqlParams.insert(QStringLiteral("SEARCH_UP"), UpperCaseAscii(pattern));
        clause = QStringLiteral("(NOM LIKE :SEARCH) OR (NOM LIKE :SEARCH_UP)");
    }
    OpenWhere(clause, Order::Described);
    // First row, then view, then buttons: the view is matched to the cursor, and the buttons
    // depend on the rows just read.
    Rows().first();
    Model->syncViewToCursor();
    UpdateListButtons();
}

void TfrmListClient::UpdateListButtons()
{
    // The base goes first, because its setting of the delete button is then replaced: a delete
    // needs the write right and at least one row.
    TPartnerList::UpdateListButtons();
    btnDelete->setEnabled(Behaviour->mayWrite() && !Rows().isEmpty());
    // Read back from the button, so the menu entry and the button agree.
    mnDelete->setEnabled(btnDelete->isEnabled());
}

qint64 TfrmListClient::OpenCard(qint64 id)
{
    TfrmClient card(this);
    // Set before the card runs, as it tells the card which customer to show. The id is returned
    // unchanged however the card is closed.
    card.IdClient = id;
    Modal::exec(&card);
    return id;
}

void TfrmListClient::mnConfigGridClick()
{
    TfrmConfig_Fact_Grid::Execute(this, Grid, ShownGridFields);
    FitNameColumn();
}

void TfrmListClient::mnSelectFieldsClick()
{
    // An empty result changes nothing: the fields and the widths stay as they were.
    if (const auto chosen = TfrmGet_Fields::Execute(this, Grid)) {
        ShownGridFields = *chosen;
        FitNameColumn();
    }
}

void TfrmListClient::mnDefaultGridClick()
{
    ShownGridFields = ShowDefaultGridLayout(CurrentUserName, Grid, DefaultFields, DefaultTitles);
    FitNameColumn();
}

void TfrmListClient::FitNameColumn()
{
    const int name = Model->visibleColumnOf(QStringLiteral("NOM"));
    // The user may have left the name out of the layout; there is then no column to fit.
    if (name < 0)
        return;
    int others = 0;
    for (int c = 0; c < Model->columnCount(); ++c)
        if (c != name && !Grid->isColumnHidden(c))
            others += Grid->columnWidth(c);
    // 42 pixels are kept free and the name never goes below 40. In a window 600 wide with only a
    // 50-pixel code beside it, the name gets 508.
    Grid->setColumnWidth(name, qMax(40, width() - others - 42));
}

void TfrmListClient::resizeEvent(QResizeEvent *e)
{
    // The window already has its new width here, so the fit works with the current size.
    TPartnerList::resizeEvent(e);
    FitNameColumn();
}
