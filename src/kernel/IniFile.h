// Initialisation files with the semantics the program's configuration has always had:
// sections in brackets, key=value lines, names compared without regard to case, every
// other line of the file kept where it stands, and the file, section or key created on
// the first write. Each write goes to disk at once, so no caller keeps the file open.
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
};
