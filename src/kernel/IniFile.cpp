/*
 * Reads and changes single values in a configuration file, working on its lines as text. Each read
 * loads the file afresh and has find locate the section and key, so changes made by others are
 * seen at the next call. A write loads, changes or adds one line, and saves the whole text again.
 * load also records the encoding in m_encoding, which writeString uses when saving, so it must run
 * first.
 */
#include "kernel/IniFile.h"

#include "kernel/CodePage.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

IniFile::IniFile(QString fileName) : m_fileName(std::move(fileName)) {}

QStringList IniFile::load() const
{
    m_encoding = Encoding::Utf8;
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_encoding = Encoding::Utf8Bom;
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        m_encoding = little ? Encoding::Utf16Le : Encoding::Utf16Be;
        QStringDecoder utf16(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        text = utf16.decode(bytes.mid(2));
    } else {
        // Stateless makes a character cut off at the end of the file count as an error instead of
        // waiting for more bytes.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(bytes);
        // The decoding happens when the result is assigned to `text`, so the error can only be
        // asked for afterwards. Plain ASCII passes as UTF-8.
        if (utf8.hasError()) {
            m_encoding = Encoding::Windows1252;
            text = CodePage::FromWindows1252(bytes);
        }
    }
    // The pairs go first; otherwise each "\r\n" would become two line ends and add a blank line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // The line end closing the file leaves an empty last piece. writeString adds that line end
    // again, so keeping the piece would add a blank line at each write.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool IniFile::sectionHeader(const QString &line, QString *name)
{
    QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(u'['))
        return false;
    // Text after the last "]" is ignored, so "[PARAM] x" is still PARAM. A line without "]" is no
    // header and stays in the current section.
    const int close = t.lastIndexOf(u']');
    if (close < 0)
        return false;
    // "[PARAM]]" names a section of its own ("PARAM]"), never the section PARAM.
    *name = t.mid(1, close - 1).trimmed();
    return true;
}

bool IniFile::keyLine(const QString &line, QString *key, QString *value)
{
    QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';'))
        return false;
    // Only the first "=" separates, so a value may contain others: "F=A=B" gives "A=B".
    int eq = t.indexOf(u'=');
    if (eq <= 0)
        return false;
    *key = t.left(eq).trimmed();
    *value = t.mid(eq + 1).trimmed();
    // A value quoted as a whole is read without its quotes, as the profile functions did.
    if (value->size() >= 2 && ((value->startsWith(u'"') && value->endsWith(u'"'))
                               || (value->startsWith(u'\'') && value->endsWith(u'\''))))
        *value = value->mid(1, value->size() - 2);
    return !key->isEmpty();
}

IniFile::Location IniFile::find(const QStringList &lines, const QString &section, const QString &key)
{
    Location loc;
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        if (sectionHeader(lines[i], &name)) {
            if (inSection)
                break;  // the first section of that name is the one used
            if (name.compare(section, Qt::CaseInsensitive) == 0) {
                inSection = true;
                loc.sectionLine = i;
                loc.sectionEnd = i + 1;
            }
            continue;
        }
        if (!inSection)
            continue;
        // Blank lines do not move the end, so a new key lands before the gap ahead of the next
        // section: for "[A]", "x=1", "", "[B]" it goes in at index 2.
        if (!lines[i].trimmed().isEmpty())
            loc.sectionEnd = i + 1;
        QString k, v;
        if (loc.keyLine < 0 && keyLine(lines[i], &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0)
            loc.keyLine = i;  // the first of duplicate keys wins
    }
    return loc;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const QStringList lines = load();
    Location loc = find(lines, section, key);
    // The default stands only for a missing key; a key with nothing after "=" gives an empty text.
    if (loc.keyLine < 0)
        return def;
    QString k, v;
    keyLine(lines[loc.keyLine], &k, &v);
    return v;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    QString s = readString(section, key, QString());
    bool ok = false;
    int v = s.trimmed().toInt(&ok);
    // Hexadecimal is tried only when decimal fails: "0x1F" gives 31. Missing, empty or other text
    // gives the default.
    if (!ok && s.trimmed().startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        v = s.trimmed().mid(2).toInt(&ok, 16);
    return ok ? v : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    // Any number but 0 is true, while words such as "yes" are not numbers and give the default.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::sectionExists(const QString &section) const
{
    // keyLine accepts no empty key, so the search matches none and only the section line counts.
    return find(load(), section, QString()).sectionLine >= 0;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return find(load(), section, key).keyLine >= 0;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    QStringList lines = load();
    Location loc = find(lines, section, key);
    const QString entry = key + u'=' + value;
    if (loc.keyLine >= 0) {
        // The whole line is replaced, so the key takes the caller's spelling and any quotes or
        // spacing around the old value go.
        lines[loc.keyLine] = entry;
    } else if (loc.sectionLine >= 0) {
        lines.insert(loc.sectionEnd, entry);
    } else {
        // A blank line sets the new section apart, unless the file is empty or already ends with
        // one.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(u'[' + section + u']');
        lines.append(entry);
    }
    // QSaveFile writes beside the old file and replaces it only in commit, so a failed write
    // leaves the old content in place and returns false.
    QSaveFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Every line is written with "\r\n", whatever line ends the file had before.
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QByteArray out;
    switch (m_encoding) {
    case Encoding::Utf8: out = text.toUtf8(); break;
    case Encoding::Utf8Bom: out = "\xEF\xBB\xBF" + text.toUtf8(); break;
    case Encoding::Utf16Le:
    case Encoding::Utf16Be: {
        const bool little = m_encoding == Encoding::Utf16Le;
        QStringEncoder utf16(little ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
        // The encoder writes no byte-order mark by itself, so it is put in front here; load needs
        // it to recognise UTF-16 next time.
        out = QByteArray(little ? "\xFF\xFE" : "\xFE\xFF") + QByteArray(utf16.encode(text));
        break;
    }
    case Encoding::Windows1252: out = CodePage::ToWindows1252(text); break;
    }
    f.write(out);
    return f.commit();
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
