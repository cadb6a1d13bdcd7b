// Storing a grid's layout from the shared field lists (GridFieldNames, GridFieldTitles):
// the one writer behind the data module's SaveGridLayoutFromLists and the column chooser.
#pragma once

#include <QString>
#include <Qt>

#include <QStringList>

class QTableView;
class TDM;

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

// Replaces the stored layout of (user, grid) by the fields listed, numbered from 0: the
// old rows are removed and committed first, the new ones committed at the end. Nothing
// happens when the lists are empty.
void SaveListedGridLayout(TDM &dm, const QString &user, const QTableView *grid, ListedLook look);

// "Afficher la grille par défaut": the window's default fields and titles become the user's
// layout of the grid (stored) and are shown on it.
void ShowDefaultGridLayout(const QString &user, QTableView *grid, const QStringList &fields, const QStringList &titles);
// A window that restores its layout on opening: the user's stored layout, or else the
// default one, stored at once.
void RestoreGridLayout(const QString &user, QTableView *grid, const QStringList &fields, const QStringList &titles);
