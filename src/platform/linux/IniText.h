#pragma once

#include <QString>

namespace veskar {

/// Values of the key files that desktops keep (desktop entries, KDE's configuration files):
/// `\\`, `\n`, `\t`, `\r` and, at either end of a value, `\s` for a blank.
namespace IniText {

QString escaped(const QString& value);

/// Undoes `escaped`. Any other backslash pair is kept as it is, for readers of a second level
/// (the `\,` of a list).
QString unescaped(const QString& text);

}  // namespace IniText

}  // namespace veskar
