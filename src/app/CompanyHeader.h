// Reading the company's particulars that report headers print (CompanyHeader of
// Globals.h): when the main window is shown and after the company window saved them.
#pragma once

// Fills CompanyHeader from the company row; empty texts when there is no row or no
// connection. A database error is shown and leaves the texts empty.
void ReadCompanyHeader();
