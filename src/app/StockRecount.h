// The two bulk recounts of the main window: tank and fuel stock from meter readings, fuel
// purchases and adjustments; article stock from opening stocks, sales, purchases and
// adjustments. Both first remove the leftovers of abandoned documents.
#pragma once

class QWidget;

namespace StockRecount {

// Pause before the loops, so that the information window is seen (tests set it to 0).
inline int PauseMs = 500;

// Each runs to its end with the information window and a progress bar, the rest of the
// program taking no input meanwhile. The clean-up and the new stocks are one unit: Esc in
// that window, or a database error, rolls all of it back and says so once. Returns
// whether the recount was committed.
bool RecountFuelStock(QWidget *owner);
bool RecountArticleStock(QWidget *owner);

} // namespace StockRecount
