// What the last save told through a data module (TDM::Tell, TDM::WriteAndCommit) met,
// beside TDM::LastSaveShowsStored().
#pragma once

class TDM;

// Whether the last save that failed met a row another station was changing at that moment
// (it waited for it, then was refused): nothing is wrong with what was typed, so the window
// keeps it, in its state, for the same save to go through once the other station is done,
// even where another refusal would show what is stored.
bool LastSaveMetRowInUse(const TDM &dm);
