// The appearance editor of a grid's columns: title, width, alignment, colour and font of
// the column chosen in the list, changed on the grid as they are given. Nothing is stored
// here: the window that owns the grid stores its layout when it closes.
#pragma once

#include "forms/BaseForm.h"
#include "forms/GridLayouts.h"

#include <QColor>
#include <QFont>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QToolButton;
class TNimraNumEdit;
struct DataSetColumn;

class TfrmConfig_Fact_Grid : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmConfig_Fact_Grid(QWidget *owner = nullptr);

    // "Configurer la grille": shows the editor on `grid`, laid out with `fields` (as the
    // window last laid it out), whose changes are on the grid when it returns (the window
    // lays itself out again).
    static void Execute(QWidget *owner, QTableView *grid, const GridFields &fields);

    // The grid whose columns are set and the fields it is laid out with, in that order
    // (set by the caller before showing).
    QTableView *Grid = nullptr;
    GridFields Fields;

    QLabel *lblTitle;
    QTableWidget *grdCols;
    QLineEdit *edTitle;
    QLineEdit *edFonte;
    TNimraNumEdit *edWidth;
    QToolButton *UpDownUp;
    QToolButton *UpDownDown;
    QFrame *shpColor;
    QPushButton *btnGetColor;
    QComboBox *cmbAlign;
    QPushButton *BitBtn2;
    QPushButton *btnClose;

    static constexpr int MaxWidth = 30000;

    void FormShow();
    // Shows the column of list row `row` (0 the first).
    void ShowColumn(int row);
    void edTitleChange();
    void edWidthChange();
    void StepWidth(int step);
    void btnGetColorClick();
    void BitBtn2Click();
    void cmbAlignCloseUp();

protected:
    void showEvent(QShowEvent *e) override;

private:
    // The index among the grid's columns of list row `row`, -1 when none.
    int ColumnIndex(int row) const;
    // Applies `change` to the column of the selected row.
    template <typename F>
    void ChangeColumn(F change);
    void ShowLook(const DataSetColumn &c);

    bool m_shown = false;
    bool m_showing = false;   // filling the boxes: their change handlers stay still
};
