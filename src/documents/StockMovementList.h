// What the fuel and the article stock adjustment lists share: newest first, removals in
// red, the search panel (F3, or a character typed in the grid) keeping the rows whose
// label begins with the typed text as typed or in capitals, Esc closing that panel before
// the window, and the popup reduced to the filter and the listing.
#pragma once

#include "patterns/ListWindow.h"

// What one adjustment list is made of: its window, the adjustments' table and what they
// are of, the rows' statement and the columns' widths.
struct StockMovementKind {
    QString name;           // the window's objectName
    QString rightsKey;
    QString table;          // the adjustments (MVT_STK...)
    QString subjectColumn;  // what an adjustment is of: an article, a tank (ID_ART...)
    QString select;         // the rows, the subject's label as DESIG; read with the direction
                            // and price, which the delete compares as the card does
    QString searchField;    // the subject's label as the statement names it
    QString subjectTitle;   // the title of the subject's column
    int widths[4];          // date, subject, quantity, reason
    bool wholeQuantities;   // quantities in whole numbers (litres), else with their decimals
    QSize size;
};

class TStockMovementList : public TListWindow {
    Q_OBJECT
public:
    TStockMovementList(QWidget *owner, const StockMovementKind &kind, ListDescription description);

    // The condition keeping the rows whose label begins with `text` as typed or in capitals
    // (every row for an empty text); the text goes in as parameters.
    QString SearchCondition(const QString &text, QVariantHash &params) const;

    void btnEditClick() { btnModifClick(); }
    // The search box changed: the list is read again for its text.
    void edSearchChange();

    // A list's description: caption, key, order, columns, counts, search box, removals in
    // red, the listing's title and the delete.
    static ListDescription DescriptionOf(const StockMovementKind &kind);

    QTableView *grdMvt;

protected:
    void AfterShow() override;

    // The capitals searched raise the letters a to z only (accented letters stay as typed).
    bool AsciiCapitals = false;

private:
    QString m_searchField;
};
