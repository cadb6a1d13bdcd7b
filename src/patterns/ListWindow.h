// The list window of every reference table, built once: a grid over the table's rows with
// type-ahead search, sorting by a column title, the card opened on the current row, the
// delete after a usage check, and picker mode, which hands the chosen row back. An entity's
// list is a ListDescription (its statement, columns, search, texts...) plus the few hooks where it
// really differs (opening its card, usage check, confirmations, results).
//
//   class TfrmListCuve : public TListWindow {
//   public:
//       explicit TfrmListCuve(QWidget *owner) : TListWindow(owner, Description()) {}
//       static ListDescription Description();          // {"SELECT * FROM T_CUVE", "", "NO_ORD"}
//   protected:
//       void OpenCard(qint64 id) override { TfrmCuve card(this); card.CurrentId = id; Modal::exec(&card); }
//   };
#pragma once

#include "forms/BaseForm.h"
#include "patterns/DeleteRule.h"
#include "ui/DataSetModel.h"
#include "kernel/db/ListStatement.h"

#include <QColor>
#include <QHash>
#include <QVariant>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVariantHash>
#include <functional>
#include <utility>

class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class Query;
class TStatusPanels;


// How one cell is drawn; a hook of the description may change it.
struct CellLook {
    QColor background;   // invalid: the grid's base colour
    QColor text;         // invalid: the grid's text colour
    QColor selectedText; // invalid: the selection's text colour
    bool bold = false;
};

// Paints a list's rows: even rows (the 2nd, 4th...) in the zebra colour when there is one,
// the selected row in the selection colours, and whatever the description's cell hook says
// (red rows, the searched column). Cell texts are drawn trimmed, word-wrapped when asked.
class RowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using CellHook = std::function<void(const DataSet &rows, int visibleRow, const QString &field, CellLook &look)>;

    RowDelegate(QTableView *grid, DataSetModel *model);

    QColor Zebra;                // RGB(245,245,245) in the lists that stripe their rows
    QColor SelectionBackground;  // invalid: the system highlight
    QColor SelectionText;        // invalid: the system highlight text
    bool WordWrap = false;
    int TextIndent = 2;          // pixels from the cell's left edge
    CellHook Cells;

    // The look of a cell before the selection is applied (tests read it).
    CellLook LookOf(int visibleRow, int column) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QTableView *m_grid;
    DataSetModel *m_model;
};

// The list's grid: whole rows selected, nothing edited, and no search of its own when a
// key is typed; typed characters and Enter go to the window.
class TListGrid : public QTableView {
    Q_OBJECT
public:
    explicit TListGrid(QWidget *parent = nullptr);
    void keyboardSearch(const QString &) override {}

signals:
    void charTyped(QChar ch);
    void backspacePressed();
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

// The grid's model: shows the searched column's title in its own colour, in bold.
class ListModel : public DataSetModel {
    Q_OBJECT
public:
    using DataSetModel::DataSetModel;
    QString SearchField;
    QColor SearchTitleColor;   // invalid: the searched title looks like the others
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};

enum class SearchKind {
    None,       // plain lists
    TypeAhead,  // typed characters keep the rows whose search column starts with them
};

struct ListDescription {
    QString name;            // the window's objectName ("frmListCuve"): its position section
    QString caption;
    QString rightsKey;       // main-menu item whose write right gates the delete; empty: allowed
    ListStatement statement; // opened when the window is shown; a title click sets its order
    QString idField;         // the row's key: SelectedId, the card, the delete
    QString labelField;      // SelectedLabel
    QString gridName = QStringLiteral("grdList");
    QList<DataSetColumn> columns;
    // The text column that gives way to the figures: it takes the room the other columns
    // leave in the grid, down to `givingWayLeast` pixels (GiveRoomLeft). Empty: none, the
    // columns keep their widths.
    QString givingWay;
    int givingWayLeast = 80;
    QSize size = QSize(560, 420);
    bool keepsPosition = true;  // the window's position kept in the configuration file

    // Status bar: the widths of its panels; after every opening and refresh the row count
    // followed by countText goes into countPanel (no count when countText is empty).
    QList<int> panelWidths = {120, 100, 100, 80, 100};
    int countPanel = 1;
    QString countText;
    // Panel 1 shows the exercise year (the lists whose count goes elsewhere or nowhere).
    bool yearInPanel1 = false;

    SearchKind search = SearchKind::None;
    QString searchField;
    bool blankExtendsSearch = true;   // a typed blank extends the type-ahead text
    bool zeroExtendsSearch = false;   // so does a typed "0"
    bool filterInStatusBar = false;   // "Filtre ..." in panel 3 and the text in panel 4
    int typedTextPanel = -1;          // the panel that shows the type-ahead text alone (-1: none)
    bool filterInSearchPanel = true;  // the search panel shows a type-ahead text while there is one
    bool searchBox = false;           // F3 shows the search panel
    QColor searchTitleColor;

    bool sortable = true;    // a click on a title sorts by its column
    QColor zebra;            // RGB(245,245,245) for striped lists
    QColor selectionBackground, selectionText;
    bool wordWrap = false;
    RowDelegate::CellHook cells;

    QString editButton = QStringLiteral("btnModif");  // the button that opens the card
    QString editCaption = QStringLiteral("Ajouter/Modifier");
    bool hasPopup = true;
    bool ctrlFCloses = true;  // the popup's "Fermer" answers Ctrl+F
    // The rows read again after the card closes also write the count again (else the count
    // stays as the last opening of the list wrote it).
    bool recountAfterCard = true;
    bool enterOpensCard = true;
    bool writeRightToOpenCard = false;  // opening the card asks the write right
    // Modify is offered as the window opens, rows or not; once the list is read again (after
    // its card or a delete) it is offered only when there are rows.
    bool editNeedsRowsOnceReadAgain = false;
    QString printTitle;                 // the listing's default title; empty: no print
    bool printItemWithoutPrint = false; // the popup offers "Imprimer le listing" all the same
    bool printsEmptyList = false;       // the listing is offered with no row listed too

    // The usage check, the questions and the statements of a delete (shared with the card).
    DeleteRule deleteRule;
    // Delete on an empty list asks its questions all the same, and then deletes nothing.
    bool emptyListDeleteAsks = false;
};

class TListWindow : public TBaseForm {
    Q_OBJECT
public:
    TListWindow(QWidget *owner, ListDescription description, QString *typeAheadText = nullptr);
    ~TListWindow() override;

    const ListDescription &Description() const { return d; }

    // Set by a caller before showing: shows btnOk and lets a double-click choose.
    bool PickerMode = false;
    // On entry the row to show first (-1 none); on exit the chosen row, -1 and empty when
    // the window did not close with OK or the list was empty.
    qint64 SelectedId = -1;
    QString SelectedLabel;
    // The names the document and report windows give the picker's flag and label.
    bool &PickMode = PickerMode;
    QString &SelectedName = SelectedLabel;
    bool WriteAllowed = true;
    QString SearchFieldName;
    // The type-ahead text: one value per list class, kept by the entity module.
    QString &TypeAheadText() { return *m_typeAhead; }

    TListGrid *Grid;
    ListModel *Model;
    RowDelegate *Delegate;
    QWidget *pnlButtons;
    QPushButton *btnOk;
    QPushButton *btnEdit;     // objectName from the description
    QPushButton *btnDelete;
    QPushButton *btnPrint;
    QPushButton *btnMenu;
    QPushButton *btnClose;
    QWidget *pnlSearch;
    QLineEdit *edSearch;
    QMenu *PopMenu;
    QAction *mnModif;
    QAction *mnDelete;
    QAction *mnCancelFilter;
    QAction *mnPrintList;
    QAction *mnClose;
    TStatusPanels *StatusBar;

    DataSet &Rows() { return Model->dataSet(); }
    // The current row's key; 0 when the list is empty.
    qint64 CurrentId();
    // The statement the list shows, in its parts, and as the server receives it.
    const ListStatement &Statement() const { return m_statement; }
    QString CurrentSql() const { return m_statement.text(); }
    // Values of the statement's ":NAME" parameters, bound at every opening (a filter that
    // sets the condition sets them with it; sorting keeps them).
    QVariantHash SqlParams;

    void FormShow();
    virtual void UpdateListButtons();
    // Runs the query again and makes the row of `id` current (the first row for id < 0); a
    // failure is told, and the window reads again as after a failed opening. `recount`
    // writes the count of the rows read.
    void ReloadAndLocate(qint64 id, bool recount = true);
    // Reopens the data set on `statement`, its parameters bound from SqlParams, and stands
    // on the row of `standOn` (Model->currentKey(): the same rows read again keep their
    // row, whatever another station added above it), or on the first row without it.
    void OpenStatement(const ListStatement &statement, const RowKey &standOn = {});
    // Which order a filter keeps: the described one (the rows as the window opened them) or
    // the one the user chose by a title.
    enum class Order { Described, Current };
    // Reopens the list's statement with `condition` in place of its own (empty: every row),
    // in `order`; the parameters the condition names are in SqlParams.
    void OpenWhere(const QString &condition, Order order, const RowKey &standOn = {});
    void SortByField(const QString &field);
    void TypeAheadChar(QChar ch);
    void TypeAheadBackspace();
    void CancelFilter();
    void btnModifClick();
    void btnDeleteClick();
    // The print command (button and popup item); by default the listing of the grid.
    virtual void mnPrintListClick();
    void btnMenuClick();
    virtual void btnOkClick();

    void done(int r) override;

protected:
    // Hooks of the entities.
    // Shows the card of the row `id` (modal) and returns the row to make current when the
    // list reloads afterwards (by default `id`, the row that was current before).
    virtual qint64 OpenCard(qint64 id);
    // The message refusing the delete of `id`, empty when nothing uses the row.
    virtual QString UsageMessage(qint64 id);
    virtual bool ConfirmDelete();
    virtual void DeleteRow(qint64 id);
    // Fills the results from the current row (ok) or empties them.
    virtual void TakeResults(bool ok);
    // Double-click: picks in picker mode, else opens the card.
    virtual void GridDoubleClick();
    // The grid received Enter.
    virtual void GridEnter();
    // Runs first in FormShow: a list configured by its opener's fields completes `d` here.
    virtual void BeforeShow() {}
    // Runs once the data set is open in FormShow (grid layouts, extra panels...).
    virtual void AfterShow() {}
    // Completes the rows just read, before the grid shows them (calculated fields).
    virtual void PrepareRows(DataSet &) {}
    // Puts the description into the window (caption, columns, search, buttons).
    void ApplyDescription();
    // The period panel above the status bar: "Du :" and "Au :" date boxes (edDateD,
    // edDateF), the button that lists the period, and at the right "Total :" with the
    // total's label, which it returns.
    QLabel *AddPeriodPanel(QDateEdit *&from, QDateEdit *&to, QPushButton *button, const QString &totalName);

    // Writes the row count in its panel (lists that show more figures of their rows add them).
    virtual void ShowCount();
    void ApplyTypeAheadFilter();
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

    ListDescription d;

private:
    bool EscapeKey();
    // Offers Modify (button and menu item) or takes it away; while a command holds it, what
    // is given back when the command ends.
    void OfferEdit(bool on);

    ListStatement m_statement;
    QString m_ownTypeAhead;
    QString *m_typeAhead;
    bool m_shown = false;
    int m_closing = 0;
    // Modify as the list offered it (button, menu item) while a failed reading took it away.
    bool m_editTaken = false;
    std::pair<bool, bool> m_editOffered;
};

// The manners of the people's lists (users, attendants, attendant groups): even rows
// striped, the selected row white on navy, no sorting by a title, Enter without meaning in
// the grid, and the card opened only with the write right.
void UsePeopleListManners(ListDescription &d);
// A grid column showing `field` under `title`; `format` gives its cell texts (the field's
// text when empty).
DataSetColumn GridColumn(const QString &field, const QString &title, int width,
                         Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter,
                         std::function<QString(const Field &)> format = {});
// A right-aligned column of amounts (AmountCellText) never laid narrower than its widest
// figure: a negative number of `integerDigits` digits before its two decimals (13 for a
// DECIMAL(15,2) column, AmountDigits for a sum over rows).
DataSetColumn AmountColumn(const QString &field, const QString &title, int width, int integerDigits = 13);
// A column of whole numbers (WholeNumberCellText) never laid narrower than a negative
// number of `integerDigits` digits (10 for an INTEGER column, 11 for a DECIMAL(15,4) one).
DataSetColumn WholeNumberColumn(const QString &field, const QString &title, int width, int integerDigits,
                                Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter);
// Cell texts of the lists' number columns, blanks between thousands: amounts with 2
// decimals ("### ### ##0.00"), whole numbers ("### ### ##0").
QString AmountCellText(const Field &f);
QString WholeNumberCellText(const Field &f);
// Whether a typed character extends a type-ahead text: codes above "0" (so "1" to "9",
// letters, accented letters) and, when allowed, the blank.
bool ExtendsTypeAhead(QChar ch, bool blankAllowed);
