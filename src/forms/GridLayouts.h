// Each user's columns of a grid (order, titles, widths, alignment, colours, fonts), kept
// by rules/GridLayoutStore under the user's name and the grid's objectName. The grid's
// model is a DataSetModel. A window keeps the fields its grid was last laid out with (a
// GridFields) and hands them to the appearance editor.
#pragma once

#include <QString>
#include <Qt>

#include <QStringList>

class Database;
class QTableView;
class TDM;

// The fields a grid is laid out with, in order, and their titles (parallel lists).
struct GridFields {
    QStringList names;
    QStringList titles;
    bool operator==(const GridFields &) const = default;
};

bool HasGridLayout(Database &db, const QString &user, const QTableView *grid);
// Applies the stored layout and returns the fields it shows (names in upper case); no
// stored row leaves the grid as it is and returns none.
GridFields LoadGridLayout(Database &db, const QString &user, QTableView *grid);
// Replaces the stored layout by the grid's visible columns, in a unit of its own; nothing
// while the grid's window does not show what is stored (FormBehaviour::showsStored). A
// failure is told and keeps the old layout; returns whether it was stored.
bool SaveGridLayout(TDM &dm, const QString &user, const QTableView *grid);
// Replaces the stored layout by `fields` (nothing when there are none).
bool SaveGridLayoutFromLists(TDM &dm, const QString &user, const QTableView *grid, const GridFields &fields);

// A column's alignment as stored: 0 left, 1 centre, 2 right (any other code reads as right).
int GridAlignmentCode(Qt::Alignment a);
Qt::Alignment GridAlignmentOf(qint64 code);

// Where the rows listed take their look from.
enum class ListedLook {
    // The list's title, the grid's colour and font; width, alignment and style of the
    // grid's column of the field (defaults without one). Names stored as listed.
    Grid,
    // Everything from the grid's column of the field (its own title, colour and font
    // too); the list's title and the grid's look without one. Names in upper case.
    Columns,
};

// The one writer behind SaveGridLayoutFromLists and the column chooser: replaces the
// stored layout of (user, grid) by the fields listed, numbered from 0, in one unit (a
// failure is told and keeps the old layout). Nothing happens when there are none.
bool SaveListedGridLayout(TDM &dm, const QString &user, const QTableView *grid, ListedLook look, const GridFields &fields);

// "Afficher la grille par défaut": the window's default fields and titles become the user's
// layout of the grid (stored) and are shown on it; returns the fields shown.
GridFields ShowDefaultGridLayout(const QString &user, QTableView *grid, const QStringList &fields, const QStringList &titles);
// A window that restores its layout on opening: the user's stored layout, or else the
// default one, stored at once; returns the fields shown.
GridFields RestoreGridLayout(const QString &user, QTableView *grid, const QStringList &fields, const QStringList &titles);
