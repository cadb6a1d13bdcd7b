// The customer list: the partner search list whose search box looks for the typed text
// anywhere in the name, with the user's own grid layout and the print of the list.
#pragma once

#include "forms/GridLayouts.h"
#include "masterdata/Partners.h"

class TfrmListClient : public TPartnerList {
    Q_OBJECT
public:
    explicit TfrmListClient(QWidget *owner = nullptr);

    static ListDescription Description();
    // The fields and titles of the default layout.
    static const QStringList DefaultFields;
    static const QStringList DefaultTitles;

    TListGrid *grdClient;
    QAction *mnConfigGrid;
    QAction *mnSelectFields;
    QAction *mnDefaultGrid;

    // Reopens the list on the customers whose name contains `text`, as typed or in
    // capitals (all of them for an empty text).
    void edSearchChange(const QString &text);
    // The fields the grid was last laid out with, which the appearance editor lists.
    GridFields ShownGridFields;
    void mnConfigGridClick();
    void mnSelectFieldsClick();
    void mnDefaultGridClick();
    // The name column takes what the other columns leave of the window's width.
    void FitNameColumn();

    // The delete (and the listing with it) follows the rows alone: without the write
    // right it stays on and refuses when clicked.
    void UpdateListButtons() override;

protected:
    qint64 OpenCard(qint64 id) override;
    void AfterShow() override;
    void resizeEvent(QResizeEvent *e) override;
};
