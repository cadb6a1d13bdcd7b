// Private to the data-access layer: the lexical pieces of SQL text that the parameter
// parser and the script splitter both step over untouched.
#pragma once

#include <QString>

namespace db::sql {

// `i` is on a quote (' or "): the index just past its closing quote (doubled quotes stay
// inside), or the end of the text.
inline int quotedEnd(const QString &s, int i)
{
    const QChar q = s.at(i);
    const int n = int(s.size());
    int j = i + 1;
    while (j < n) {
        if (s.at(j) == q) {
            if (j + 1 < n && s.at(j + 1) == q) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return n;
}

inline bool startsLineComment(const QString &s, int i)
{
    return s.at(i) == u'-' && i + 1 < s.size() && s.at(i + 1) == u'-';
}

inline bool startsBlockComment(const QString &s, int i)
{
    return s.at(i) == u'/' && i + 1 < s.size() && s.at(i + 1) == u'*';
}

// The index of the line end of a "--" comment starting at `i`, or the end of the text.
inline int lineCommentEnd(const QString &s, int i)
{
    const int j = int(s.indexOf(u'\n', i));
    return j < 0 ? int(s.size()) : j;
}

// The index just past the "*/" of a comment starting at `i`, or the end of the text.
inline int blockCommentEnd(const QString &s, int i)
{
    const int j = int(s.indexOf(QLatin1String("*/"), i + 2));
    return j < 0 ? int(s.size()) : j + 2;
}

} // namespace db::sql
