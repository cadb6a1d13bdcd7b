// The workbook layer's own failures: a workbook no program can open is an error, and the
// file written stays where the message says.
#include "platform/ExcelSheet.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ExcelSheetOpen, AWorkbookNoProgramOpensIsAFailureAndTheFileStays)
{
    // The test session has no desktop handler for spreadsheets.
    QTemporaryDir folder;
    ExcelSheet sheet;
    sheet.At(QStringLiteral("A1")).SetValue(QStringLiteral("Station"));
    try {
        sheet.Show(folder.path(), QStringLiteral("Facture_000010"));
        FAIL() << "no failure";
    } catch (const std::runtime_error &e) {
        const QString text = QString::fromStdString(e.what());
        const QStringList files = QDir(folder.path()).entryList({QStringLiteral("Facture_000010_*.xlsx")});
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Aucun tableur n'a pu ouvrir le classeur "))) << e.what();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(QDir(folder.path()).filePath(files[0])))) << e.what();
    }
}

} // namespace
