// Routines over any document's header or line table that the document windows share:
// the amount of a subtotal line and the document before or after a number.
#pragma once

#include "core/Amount.h"

#include <QString>

class Database;

// The sum of quantity x unit price of the lines above `lineNumber` of the document, back
// to the previous subtotal line (kind "5"), which is not counted; each product is kept to
// four decimals and the sum is neither cut nor rounded. `lineTable` is FDET, FDET_L or
// FDET_H.
Amount SubtotalAbove(Database &db, const QString &lineTable, int documentId, int lineNumber);

// The identifier of the document numbered just before `number` (direction "P") or just
// after it (any other direction) in `headerTable`; 0 when there is none or no table is
// given. Numbers compare as text: they are padded to one width.
int FindNeighbourDocument(Database &db, const QString &headerTable, const QString &number, const QString &direction);
