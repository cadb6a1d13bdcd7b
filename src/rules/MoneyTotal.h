// The money a count of notes and coins makes.
#pragma once

#include "kernel/Amount.h"

#include <QVector>

// So many pieces of one denomination, worth `value` dinars each.
struct MoneyPieces {
    qint64 count = 0;
    qint64 value = 0;
};

// Each count times its value, summed, in whole dinars. A total beyond what an amount holds
// raises AmountOverflow rather than wrapping into a wrong figure.
Amount MoneyOf(const QVector<MoneyPieces> &pieces);
