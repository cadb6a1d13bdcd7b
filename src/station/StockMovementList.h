// What the fuel and the article stock adjustment lists share: newest first, removals in
// red, the search panel (F3, or a character typed in the grid) keeping the rows whose
// label begins with the typed text as typed or in capitals, Esc closing that panel before
// the window, and the popup reduced to the filter and the listing.
#pragma once

#include "patterns/ListWindow.h"

class TStockMovementList : public TListWindow {
    Q_OBJECT
public:
    // `baseSql`: the list's statement without its order; `searchField`: the label searched.
    TStockMovementList(QWidget *owner, ListDescription description, QString baseSql, QString searchField);

    // The list's statement keeping the rows whose label begins with `text` as typed or in
    // capitals (every row for an empty text); the text goes in as parameters.
    QString SearchSql(const QString &text, QVariantHash &params) const;

    void btnEditClick() { btnModifClick(); }
    // The search box changed: the list is read again for its text.
    void edSearchChange();

    // The shared part of the two lists' descriptions: caption, key, counts, search box,
    // removals in red, the listing's title and the delete from `table`.
    static ListDescription CommonDescription(const QString &table);
    static const QString NewestFirst;  // " ORDER BY DATE_MVT DESC"

protected:
    void AfterShow() override;

    // The capitals searched raise the letters a to z only (accented letters stay as typed).
    bool AsciiCapitals = false;

private:
    QString m_baseSql;
    QString m_searchField;
};
