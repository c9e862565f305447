#pragma once

#include <QString>

namespace veskar {

/// The order names are sorted in, Chinese names by their pinyin.
namespace NameOrder {

/// Compares by the first differing character after lower-casing; an empty text comes first.
int compare(const QString& a, const QString& b);
/// The pinyin of the text's first character in lower case without tones, the character itself
/// when it has no Chinese reading, "" for an empty text.
QString pinyinOf(const QString& text);

}  // namespace NameOrder

}  // namespace veskar
