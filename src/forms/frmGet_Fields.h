// The column chooser of a grid: every field of the grid on the left, the chosen ones in
// their display order on the right. OK stores the choice as the current user's layout of
// the grid; the caller then loads it onto the grid.
#pragma once

#include "forms/BaseForm.h"
#include "forms/GridLayouts.h"

#include <optional>

class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;

class TfrmGet_Fields : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmGet_Fields(QWidget *owner = nullptr);

    // "Sélectionner les champs": shows the chooser on `grid`; after OK the user's new
    // layout is on the grid and its fields are returned (the window lays itself out
    // again); nothing when the chooser was closed otherwise.
    static std::optional<GridFields> Execute(QWidget *owner, QTableView *grid);

    // The grid whose columns are chosen (set by the caller before showing).
    QTableView *Grid = nullptr;
    // The fields chosen: the grid's shown ones at the start, the list's after OK.
    GridFields Fields;

    QLabel *Label1;
    QTableWidget *grdSrc;   // columns: 0 field name (hidden), 1 title, 2 chosen "1"/"0" (hidden)
    QTableWidget *grdDst;   // columns: 0 field name (hidden), 1 title, 2 unused (hidden)
    QPushButton *btnAdd;
    QPushButton *btnAddAll;
    QPushButton *btnRetire;
    QPushButton *btnRetireAll;
    QPushButton *btnUp;
    QPushButton *btnDown;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // How many fields are chosen (the filled rows at the top of grdDst).
    int Count = 0;

    static constexpr int DstRows = 99;

    void FormShow();
    void UpdateButtons();
    void btnAddClick();
    void btnAddAllClick();
    void btnRetireClick();
    void btnRetireAllClick();
    void btnUpClick();
    void btnDownClick();
    void btnOkClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    // Puts the field of grdSrc row `srcRow` after the chosen ones and moves the selection
    // of grdSrc one row below `selected` when it can.
    void Choose(int srcRow, int selected);
    void moveDst(int step);
    int srcRowOfName(const QString &name) const;
    bool m_shown = false;
};
