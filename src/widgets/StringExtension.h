#pragma once

#include <QString>

namespace veskar {

struct StringExtension {
    /// True when the text starts with http://, https:// or ftp:// (case-sensitive).
    static bool isUrl(const QString& text);
    /// Ordinal comparison of both texts lower-cased: negative, zero or positive.
    static int compareToLower(const QString& a, const QString& b);
};

}  // namespace veskar
