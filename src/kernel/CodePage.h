// The database keeps its texts in the Windows Latin code page (WIN1252), and older
// installations wrote their configuration in it: what fits in it, and the conversions.
#pragma once

#include <QByteArray>
#include <QString>

namespace CodePage {

// True when `c` has a place in Windows-1252 (the C0 controls included).
bool Storable(QChar c);
// The first character of `text` that has no place in Windows-1252, surrogate pairs taken as
// one character; empty when every character fits.
QString FirstUnstorable(const QString &text);

QString FromWindows1252(const QByteArray &bytes);
// Characters that do not fit become "?".
QByteArray ToWindows1252(const QString &text);

// "Le caractère « X » ne peut pas être enregistré ..." : the one message for a text the
// database cannot hold.
QString UnstorableMessage(const QString &character);
// The message for a text longer than its column.
QString TooLongMessage(int maxChars);

} // namespace CodePage
