// The lists of invoices (sales invoices, fuel purchases): the invoices newest number first
// with their partner, total and payment mode; filtered by partner, payment mode or credit
// notes, amount range and the beginning of the partner's name typed in the grid; a number
// search, a sort by any title, the total of the period, and the invoice opened in its
// window. Each list says its tables and where it differs through the hooks.
#pragma once

#include "kernel/Amount.h"
#include "kernel/db/ListStatement.h"
#include "forms/BaseForm.h"
#include "rules/Documents.h"

#include <QDate>
#include <QHash>
#include <QVariant>

class DataSetModel;
class Query;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class RowDelegate;
class TListGrid;
class TStatusPanels;

struct DocumentListKind {
    // The documents listed: their kind decides their tables and partner column.
    DocumentKind kind = DocumentKind::SalesInvoice;
    QString partnerTable;   // FCL, FFR
    QString partnerTitle;   // the partner column's title
    QString filterKind;     // the filter dialog's kind, "V" or "H"
    QString editCaption;    // the menu item that opens the invoice
    QString partnerCaption; // the menu item that opens the partner's card
    QString rightsKey;      // the menu name of the write right
    QString listingTitle;   // the printed listing's title; none: the list does not print
    // The listed columns and the total of a row (delivery notes have neither payment,
    // stamp duty nor discount), and the word after the count in the status bar.
    QString columns = QStringLiteral("ID_FACT, NOFACT, DFACT, HFACT, ID_CLIENT, MP,        MTHT, MTTVA, MTTMB, MTREMISE, AVOIR, ");
    QString total = QStringLiteral("(MTHT + MTTVA + MTTMB - MTREMISE)");
    QString countWord = QStringLiteral(" Factures");
    // The invoice lists' own layout (sales and article purchases): modify, filter and print
    // lead the tool row, the search and the total after them; the menu parts its items with
    // separators; the grid's columns are narrower. Otherwise the search and the total lead
    // and the buttons follow.
    bool commandsLead() const { return kind == DocumentKind::SalesInvoice || kind == DocumentKind::Purchase; }
};

class DataSet;
struct CellLook;
struct DataSetColumn;
class QTableView;
// The bold "Total T.T.C" column of the document lists over `TOT`.
DataSetColumn DocumentTotalColumn(const QTableView *grid, int width);
// A row whose total is below 0 in window-text letters on cream.
void PaintNegativeTotalRow(const DataSet &rows, int row, CellLook &look);

class TDocumentList : public TBaseForm {
    Q_OBJECT
public:
    TDocumentList(QWidget *owner, const DocumentListKind &kind);

    // Filter state.
    QDate PeriodStart, PeriodEnd;
    qint64 FilterPartnerId = -1;
    QString FilterPartnerName;
    int FilterMode = 255;   // 0-3 a payment mode, 4 credit notes, 255 all
    Amount FilterAmountMin, FilterAmountMax;
    QString TypeAheadText;
    bool WriteAllowed = true;

    QLineEdit *edSearch;
    QLabel *lTotFact;
    QPushButton *btnMenu, *btnFilter, *btnPrint, *btnEdit, *btnClose;
    TListGrid *Grid;
    DataSetModel *qFent;
    RowDelegate *Painter;
    QMenu *PopMenu;
    QAction *mnEdit, *mnPartner, *mnFilter, *mnCancelFilter, *mnPrint, *Fermer1;
    TStatusPanels *stBar;

    // The statement the list shows (with its condition and order).
    QString CurrentSql() const { return m_statement.text(); }

    void FormShow();
    // Reads the rows of the filter set; a failure is told, and the list reads them again as
    // after a failed opening.
    void ApplyFilter();
    void ShowTotal(const QString &condition);
    void btnFilterClick();
    void mnCancelFilterClick();
    void btnEditClick();
    void mnPartnerClick();
    void btnPrintClick();
    void edSearchChange();
    void GridKeyPress(QChar ch);
    void TypeAheadBackspace();
    void GridTitleClick(int column);

protected:
    // The condition of the period (and of the kind of invoice the list holds), without
    // "WHERE" as every condition here.
    virtual QString PeriodCondition() const = 0;
    // The condition the list opens with (empty: every invoice).
    virtual QString OpeningCondition() const { return PeriodCondition(); }
    // The condition of the total shown once an invoice window closed.
    virtual QString TotalAfterEditCondition() const { return PeriodCondition(); }
    // The invoice's total as the amount bounds of the filter compare it.
    virtual QString FilteredTotal() const { return QStringLiteral("(MTHT+MTTVA+MTTMB-MTREMISE)"); }
    // The period start the filter dialog proposes.
    virtual QDate FilterDialogStart() const { return PeriodStart; }
    // Shows the invoice (id 0 or -1 when the list is empty) in its window; true when the
    // list must be read again.
    virtual bool OpenDocument(qint64 id, int sign) = 0;
    virtual void OpenPartnerCard(qint64 id) = 0;
    // Gives up the order a title click chose: newest number first, as the list opens.
    void ReturnToOpeningOrder() { m_statement.order = QStringLiteral("NOFACT DESC"); }

private:
    void ReadFiltered();
    // Whether the rows differ from those counted last (a new order only keeps them).
    enum class RowCount { Recount, Keep };
    // Reads the rows of the list's statement again.
    void Reopen(RowCount rowCount = RowCount::Recount);
    void CountRows();
    void BindListParams(Query &q) const;
    void UpdateCommands();
    void UpdateEditCommands();
    DocumentListKind m_kind;
    DocumentTables m_tables;   // the listed kind's
    // The list's statement in its parts: a filter changes its condition, a title click its
    // order, and neither touches the rest.
    ListStatement m_statement{QString(), QString(), QStringLiteral("NOFACT DESC")};
    QHash<QString, QVariant> m_params;
    int m_rowCount = 0;   // the rows of the list's statement
    bool m_rowCountKnown = false;
    QString m_countedCondition;   // the list's condition, blanks collapsed
};
