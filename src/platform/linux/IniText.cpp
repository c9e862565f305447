/*
 * Converts values to and from the backslash escapes of INI-style files. `unescaped` restores
 * whatever `escaped` produced, since every backslash in the value is doubled.
 */
#include "platform/linux/IniText.h"

namespace veskar::IniText {

QString escaped(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\\') {
            out += QStringLiteral("\\\\");
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else if (c == u'\t') {
            out += QStringLiteral("\\t");
        } else if (c == u'\r') {
            out += QStringLiteral("\\r");
        } else if (c == u' ' && (i == 0 || i == value.size() - 1)) {
            // Readers trim blanks around a value.
            out += QStringLiteral("\\s");
        } else {
            out += c;
        }
    }
    return out;
}

QString unescaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end has no partner and is kept as it is.
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        // Consumes both characters at once, so an escaped backslash followed by `n` gives a
        // backslash and an `n`, not a line break.
        const QChar next = text[++i];
        if (next == u'n') {
            out += u'\n';
        } else if (next == u't') {
            out += u'\t';
        } else if (next == u'r') {
            out += u'\r';
        } else if (next == u's') {
            out += u' ';
        } else if (next == u'\\') {
            out += u'\\';
        } else {
            out += u'\\';
            out += next;
        }
    }
    return out;
}

}  // namespace veskar::IniText
