// Each user's columns of a grid (order, titles, widths, alignment, colours, fonts), kept
// in T_GRID under the user's name and the grid's objectName, both in upper case. The
// grid's model is a DataSetModel; GridFieldNames/GridFieldTitles carry the choice.
#pragma once

#include <QString>
#include <Qt>

#include <QStringList>

class Database;
class QTableView;
class TDM;

bool HasGridLayout(Database &db, const QString &user, const QTableView *grid);
// Applies the stored layout and refills the shared lists; no stored row leaves the grid
// (and the lists, emptied) as they are.
void LoadGridLayout(Database &db, const QString &user, QTableView *grid);
// Replaces the stored layout by the grid's visible columns, committed.
void SaveGridLayout(TDM &dm, const QString &user, const QTableView *grid);
// Replaces the stored layout by the fields of the shared lists (nothing when empty).
void SaveGridLayoutFromLists(TDM &dm, const QString &user, const QTableView *grid);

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
// stored layout of (user, grid) by the fields listed, numbered from 0: the
// old rows are removed and committed first, the new ones committed at the end. Nothing
// happens when the lists are empty.
void SaveListedGridLayout(TDM &dm, const QString &user, const QTableView *grid, ListedLook look);

// "Afficher la grille par défaut": the window's default fields and titles become the user's
// layout of the grid (stored) and are shown on it.
void ShowDefaultGridLayout(const QString &user, QTableView *grid, const QStringList &fields, const QStringList &titles);
// A window that restores its layout on opening: the user's stored layout, or else the
// default one, stored at once.
void RestoreGridLayout(const QString &user, QTableView *grid, const QStringList &fields, const QStringList &titles);
