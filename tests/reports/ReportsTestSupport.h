// Shared by the report tests: a program folder with its configuration file, and a small
// report of n rows to preview.
#pragma once

#include "kernel/Globals.h"
#include "platform/report/Report.h"
#include "support/TestSupport.h"


namespace reports_test {

class ReportWindowTest : public test::WindowTest {
protected:
    void SetUp() override
    {
        test::WindowTest::SetUp();
        ResetGlobals();
        AppPath = folder.path();
        IniFileName = folder.file(QStringLiteral("Tarvik.INI"));
        AppTitle = QStringLiteral("Tarvik v. 1.0.0.1");
        ExerciseYear = 2024;
    }
    void TearDown() override
    {
        test::WindowTest::TearDown();
        ResetGlobals();
    }
    test::TempProgramFolder folder;
};

using test::pdfText;

} // namespace reports_test
