// One data module on a database it made itself (the whole schema and its seeds) in a
// temporary folder, shared by every suite of a test program that asks for it: made on
// first use, closed after the last test. Suites roll back or remove what they write.
#pragma once

class TDM;

namespace test {

// Sets the start-up values (DbPath in the temporary folder, SYSDBA) and opens the data
// module the first time; makes it the program's DM.
TDM *sharedDataModule();

} // namespace test
