// Initialisation files with the semantics the program's configuration has always had:
// sections in brackets, key=value lines, names compared without regard to case, every
// other line of the file kept where it stands, and the file, section or key created on
// the first write. Each write goes to disk at once, so no caller keeps the file open.
// A file is written back in the encoding it was read in: one with a byte-order mark in
// that encoding (UTF-8, UTF-16), a valid UTF-8 file as UTF-8, any other file in the
// Windows code page older installations wrote; a new file is UTF-8.
#pragma once

#include <QString>
#include <QStringList>

class IniFile {
public:
    explicit IniFile(QString fileName);

    QString fileName() const { return m_fileName; }

    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    int readInteger(const QString &section, const QString &key, int def = 0) const;
    bool readBool(const QString &section, const QString &key, bool def = false) const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;

    // Return false when the file could not be written.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);

private:
    enum class Encoding { Utf8, Utf8Bom, Utf16Le, Utf16Be, Windows1252 };
    struct Location {
        int sectionLine = -1;  // index of the "[section]" line, -1 when absent
        int keyLine = -1;      // index of the key's line, -1 when absent
        int sectionEnd = 0;    // index just past the last non-blank line of the section
    };
    QStringList load() const;
    static Location find(const QStringList &lines, const QString &section, const QString &key);
    static bool sectionHeader(const QString &line, QString *name);
    static bool keyLine(const QString &line, QString *key, QString *value);

    QString m_fileName;
    mutable Encoding m_encoding = Encoding::Utf8;  // of the file as last read
};
