// The part of spreadsheet automation the exports use, over a workbook file of our own: one
// sheet whose ranges (between two cell names, in either order) take values, column widths,
// alignment, wrapping, orientation, indent, shrink-to-fit, merging, fonts and borders with
// the spreadsheet's own constants. Show() writes the workbook and opens it in the desktop's
// spreadsheet program, unsaved by the user; the program never prints it.
//
//   ExcelSheet sheet;
//   sheet.Range("A1").SetValue(QStringLiteral("Station"));
//   sheet.Range("I46", "I40").SetHorizontalAlignment(ExcelSheet::AlignRight);
//   sheet.Show(QStringLiteral("Achat 000123"));
#pragma once

#include "kernel/Amount.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>

class ExcelSheet {
public:
    // The spreadsheet's constants.
    static constexpr int AlignLeft = -4131;
    static constexpr int AlignRight = -4152;
    static constexpr int AlignBottom = -4107;
    static constexpr int EdgeLeft = 7, EdgeTop = 8, EdgeBottom = 9, EdgeRight = 10;
    static constexpr int LineContinuous = 1;
    static constexpr int WeightThin = 2, WeightThick = 4;

    struct Border {
        int lineStyle = 0;  // 0: none
        int weight = WeightThin;
        int colorIndex = 0;
    };
    struct Cell {
        QVariant value;        // QString, Amount or bool; invalid: empty
        bool bold = false, italic = false;
        int fontSize = 10;
        int horizontal = 0, vertical = AlignBottom;
        bool wrap = false, shrink = false, merged = false;
        int orientation = 0, indent = 0;
        QMap<int, Border> borders;   // by edge
    };

    class Range {
    public:
        Range &SetColumnWidth(double width);
        Range &SetValue(const QString &text);
        Range &SetValue(Amount number);
        Range &SetHorizontalAlignment(int a);
        Range &SetVerticalAlignment(int a);
        Range &SetWrapText(bool on);
        Range &SetOrientation(int degrees);
        Range &SetIndentLevel(int level);
        Range &SetShrinkToFit(bool on);
        Range &SetMergeCells(bool on);
        Range &SetBold(bool on);
        Range &SetItalic(bool on);
        Range &SetFontSize(int size);
        Range &SetBorder(int edge, int lineStyle, int weight, int colorIndex);

    private:
        friend class ExcelSheet;
        Range(ExcelSheet *sheet, int row1, int col1, int row2, int col2);
        void each(const std::function<void(Cell &)> &f);
        ExcelSheet *m_sheet;
        int m_row1, m_col1, m_row2, m_col2;
    };

    // The range between two cell names ("A1", "I40"); one cell when `to` is empty. Throws
    // std::invalid_argument for a name that is no cell.
    Range At(const QString &from, const QString &to = QString());

    // What the sheet holds (tests, and the file written).
    const Cell *CellAt(const QString &name) const;
    QString Text(const QString &name) const;   // a number in its shortest form; "" when empty
    double ColumnWidth(int column) const;      // 0-based; 8.43 when never set
    int LastRow() const;                       // 1-based; 0 when empty

    // Writes the workbook into `path` (.xlsx). Throws std::runtime_error when it cannot.
    void Save(const QString &path) const;
    // Writes the workbook under a fresh name in `folder` and opens it through Opener; throws
    // std::runtime_error when it cannot be written or opened (the file written stays).
    QString Show(const QString &folder, const QString &baseName) const;

    // How a written workbook is opened (the desktop's handler by default, which throws
    // std::runtime_error when there is none; tests replace it).
    static std::function<void(const QString &path)> &Opener();

    static bool CellPosition(const QString &name, int &row, int &column);  // 0-based

private:
    QMap<QPair<int, int>, Cell> m_cells;
    QMap<int, double> m_widths;
};
