#pragma once

#include <QString>

namespace veskar {

namespace StringExtension {
/// True when the text starts with http:// or https:// (case-sensitive): the only addresses a
/// profile can be downloaded from.
bool isUrl(const QString& text);
/// Ordinal comparison of both texts lower-cased: negative, zero or positive.
int compareToLower(const QString& a, const QString& b);
}  // namespace StringExtension

}  // namespace veskar
