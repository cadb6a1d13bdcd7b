/*
 * Exercises IniFile through real files on disk. Tests put raw bytes in a temporary directory, read
 * or change keys through IniFile, and after most writes compare the whole file byte for byte,
 * because a value check alone would miss a lost comment, a moved line or a changed encoding. The
 * expected bytes set the writing rules: CRLF line ends, a new key at the end of its section, and
 * foreign lines left where they were.
 */
#include "kernel/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so no test sees another's file, and
    // the directory goes with the object.
    QTemporaryDir dir;
    QString path() const { return dir.path() + QStringLiteral("/Tarvik.INI"); }
    // WriteOnly truncates, so a second call within a test replaces the file. The QFile closes on
    // return, which flushes the bytes before an IniFile opens the path.
    void write(const QByteArray &content)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // A missing file and an empty one both come back as an empty array, so absence has to be
    // tested with QFile::exists.
    QByteArray read() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(IniFileTest, MissingFileGivesDefaultsAndFirstWriteCreatesIt)
{
    IniFile ini(path());
    EXPECT_EQ(ini.readString("PARAM", "USERID", "MANAGER"), QStringLiteral("MANAGER"));
    EXPECT_EQ(ini.readInteger("PARAMS", "EXER", 7), 7);
    EXPECT_FALSE(QFile::exists(path()));
    ASSERT_TRUE(ini.writeString("PARAM", "USERID", "ALI"));
    EXPECT_EQ(read(), QByteArray("[PARAM]\r\nUSERID=ALI\r\n"));
}

TEST_F(IniFileTest, NamesIgnoreCaseAndOtherLinesStayInPlace)
{
    write("; comment\r\n[#FB]\r\nRootDirectory=/x/\r\n\r\n[Param]\r\nip_adr = 10.0.0.1\r\njunk line\r\nDB_WORKDIR=D:\\BASE\\\r\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readString("PARAM", "IP_ADR"), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(ini.readString("#fb", "ROOTDIRECTORY"), QStringLiteral("/x/"));
    ASSERT_TRUE(ini.writeString("PARAM", "IP_ADR", ""));
    ASSERT_TRUE(ini.writeString("param", "USERID", "MANAGER"));
    // The new key goes above the blank line that closes [#FB], not below it.
    ASSERT_TRUE(ini.writeString("#FB", "TempDirectories", "/x/Temp/"));
    EXPECT_EQ(read(), QByteArray("; comment\r\n[#FB]\r\nRootDirectory=/x/\r\nTempDirectories=/x/Temp/\r\n\r\n"
                                 "[Param]\r\nIP_ADR=\r\njunk line\r\nDB_WORKDIR=D:\\BASE\\\r\nUSERID=MANAGER\r\n"));
}

TEST_F(IniFileTest, JunkDuplicatesAndNoFinalNewlineLoseNothing)
{
    write("garbage ]]\n[A]\nK=1\nK=2\n=novalue\n[B]\nX=Espèce\n[A]\nK=3\nZ=9");
    IniFile ini(path());
    EXPECT_EQ(ini.readInteger("A", "K"), 1);  // the first of duplicates
    EXPECT_EQ(ini.readString("B", "X"), QStringLiteral("Espèce"));
    EXPECT_FALSE(ini.valueExists("A", "Z"));   // in a second [A], which is never read
    // Y lands at the end of [B], before the second [A]. The write also turns the LF ends into CRLF
    // and closes the last line.
    ASSERT_TRUE(ini.writeInteger("B", "Y", 5));
    EXPECT_EQ(QString::fromUtf8(read()),
              QStringLiteral("garbage ]]\r\n[A]\r\nK=1\r\nK=2\r\n=novalue\r\n[B]\r\nX=Espèce\r\nY=5\r\n[A]\r\nK=3\r\nZ=9\r\n"));
}

TEST_F(IniFileTest, IntegersAndFlags)
{
    write("[S]\nN=42\nF=1\nBad=abc\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readInteger("S", "N"), 42);
    EXPECT_EQ(ini.readInteger("S", "Bad", -1), -1);
    EXPECT_TRUE(ini.readBool("S", "F"));
    EXPECT_FALSE(ini.readBool("S", "Missing"));
    ASSERT_TRUE(ini.writeBool("S", "F", false));
    EXPECT_EQ(ini.readString("S", "F"), QStringLiteral("0"));
}

TEST_F(IniFileTest, LatinFilesOfOlderInstallationsReadBack)
{
    // The byte E9 followed by "t" is not valid UTF-8, so this text can only be read back with a
    // single-byte encoding.
    write("[SITCLIENT]\nCLIENT=Soci\xe9t\xe9\n");
    EXPECT_EQ(IniFile(path()).readString("SITCLIENT", "CLIENT"), QStringLiteral("Société"));
}

// Each encoding a configuration file comes in: the text read, and the file written back in
// the same encoding with the file's other lines unchanged.
TEST_F(IniFileTest, EachEncodingIsReadAndWrittenBackInItsOwn)
{
    struct Case {
        const char *name;
        QByteArray file;          // [P] K=<euro>uvre <OE>il
        QByteArray afterWrite;    // ... with N=Hélène added
    };
    // The euro sign and the OE ligature are 0x80 and 0x8C in Windows-1252 but control codes in
    // Latin-1, so a mix-up of the two shows.
    const QString value = QStringLiteral("€uvre Œil");
    auto utf16 = [](const QString &s, bool little) {
        QByteArray b(little ? "\xFF\xFE" : "\xFE\xFF");
        for (QChar c : s) {
            const char lo = char(c.unicode() & 0xff), hi = char(c.unicode() >> 8);
            // Starting from an empty QByteArray makes + append bytes; two chars alone would be
            // added as numbers. The euro sign, U+20AC, gives AC 20 in little endian and 20 AC in
            // big endian.
            b += little ? QByteArray() + lo + hi : QByteArray() + hi + lo;
        }
        return b;
    };
    const QString before = QStringLiteral("[P]\r\nK=€uvre Œil\r\n");
    const QString after = QStringLiteral("[P]\r\nK=€uvre Œil\r\nN=Hélène\r\n");
    const Case cases[] = {
        {"Windows-1252", QByteArray("[P]\r\nK=\x80uvre \x8Cil\r\n"), QByteArray("[P]\r\nK=\x80uvre \x8Cil\r\nN=H\xE9l\xE8ne\r\n")},
        {"UTF-8", before.toUtf8(), after.toUtf8()},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + before.toUtf8(), "\xEF\xBB\xBF" + after.toUtf8()},
        {"UTF-16 LE", utf16(before, true), utf16(after, true)},
        {"UTF-16 BE", utf16(before, false), utf16(after, false)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write(c.file);
        IniFile ini(path());
        EXPECT_EQ(ini.readString("P", "K"), value);
        ASSERT_TRUE(ini.writeString("P", "N", QStringLiteral("Hélène")));
        EXPECT_EQ(read(), c.afterWrite);
        EXPECT_EQ(IniFile(path()).readString("P", "N"), QStringLiteral("Hélène"));
    }
}

TEST_F(IniFileTest, AMalformedSectionLineIsNotTakenForAnotherSection)
{
    write("[PARAM]]\r\nUSERID=INTRUS\r\n[PARAM]\r\nUSERID=ALI\r\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readString("PARAM", "USERID"), QStringLiteral("ALI"));
    ASSERT_TRUE(ini.writeString("PARAM", "USERID", QStringLiteral("OMAR")));
    EXPECT_EQ(read(), QByteArray("[PARAM]]\r\nUSERID=INTRUS\r\n[PARAM]\r\nUSERID=OMAR\r\n"));

    // With the malformed header alone, the default must come back, not INTRUS.
    write("[PARAM]]\r\nUSERID=INTRUS\r\n");
    EXPECT_EQ(IniFile(path()).readString("PARAM", "USERID", QStringLiteral("MANAGER")), QStringLiteral("MANAGER"));
}
