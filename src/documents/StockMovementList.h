// What the fuel and the article stock adjustment lists share: newest first, removals in
// red, the search panel (F3, or a character typed in the grid) keeping the rows whose
// label begins with the typed text as typed or in capitals, Esc closing that panel before
// the window, and the popup reduced to the filter and the listing.
#pragma once

#include "patterns/ListWindow.h"

class TStockMovementList : public TListWindow {
    Q_OBJECT
public:
    // `searchField`: the label searched.
    TStockMovementList(QWidget *owner, ListDescription description, QString searchField);

    // The condition keeping the rows whose label begins with `text` as typed or in capitals
    // (every row for an empty text); the text goes in as parameters.
    QString SearchCondition(const QString &text, QVariantHash &params) const;

    void btnEditClick() { btnModifClick(); }
    // The search box changed: the list is read again for its text.
    void edSearchChange();

    // The shared part of the two lists' descriptions: caption, key, order, counts, search
    // box, removals in red, the listing's title and the delete from `table`, whose
    // adjustments are of what `subjectColumn` names (an article, a tank).
    static ListDescription CommonDescription(const QString &table, const QString &subjectColumn);

protected:
    void AfterShow() override;

    // The capitals searched raise the letters a to z only (accented letters stay as typed).
    bool AsciiCapitals = false;

private:
    QString m_searchField;
};
