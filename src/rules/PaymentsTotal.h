// What the payments of a list come to.
#pragma once

#include "kernel/Amount.h"

class DataSet;

// The payments' amounts (MONTANT) summed, over every row of the data set.
Amount PaymentsTotalOf(const DataSet &payments);
