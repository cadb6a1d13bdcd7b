// Figures shown whole: the room a figure takes in a font, and grid columns of figures that
// no one lays narrower than their widest figure (neither a cut nor Qt's "…" takes a digit).
// The grids over a DataSetModel get it from their columns' `widest`; a grid of its own
// cells (a QTableWidget) names its columns of figures:
//
//   KeepFiguresWhole(grid, {{0, WidestAmountText(ColumnDigits::Money)}});
#pragma once

#include <QHash>
#include <QString>
#include <functional>

class QFont;
class QFontMetrics;
class QObject;
class QTableView;

// The advance of `text` with each of its digits counted as wide as the font's widest digit:
// digits are not equally wide in every font, and any of them may stand where a 9 does.
int FigureAdvance(const QFontMetrics &fm, const QString &text);

// The width a column of `grid` takes to show `widest` whole in `font`, bold or not: the
// figure, the item margins the style keeps on both sides, and the grid line (0 for no text).
int FigureColumnWidth(const QTableView *grid, const QFont &font, const QString &widest);

// Keeps each column of `grid` at least `least(column)` wide (0: no floor of its own): laid
// so at once, again when the grid's font or style changes, and taken back as soon as the
// user or the program narrows it. Ends with `owner`; laid again for the same grid and owner,
// the new floors replace the old.
void KeepColumnsAtLeast(QTableView *grid, QObject *owner, std::function<int(int column)> least);

// A grid whose columns are its own: each column named in `widest` is never narrower than
// that text in the grid's font.
void KeepFiguresWhole(QTableView *grid, QHash<int, QString> widest);

// A text column that takes the room the grid's other columns leave in its viewport, and
// gives way to them: laid again when the viewport or another column changes width, never
// narrower than `least` (past that the grid scrolls sideways), and never wider than that room
// (the user may narrow it). `column` answers the column's place, -1 when not shown. The
// grid's last column no longer stretches: the text column takes the room instead.
void GiveRoomLeft(QTableView *grid, std::function<int()> column, int least);
