// The start-up sequence of the program, shared by main() and the tests that start it.
#pragma once

class TfrmMain;

struct StartUpOptions {
    int splashMs = 1500;  // how long the splash window stays
    bool showMain = true; // show the main window maximised
    bool openDatabase = true;  // the data module opens (and when missing creates) the database
};

// Runs everything from the title string to the data module. Returns the main window
// (owned by the caller), or nullptr when the preparation failed and the program stops.
TfrmMain *StartProgram(const StartUpOptions &options = {});
