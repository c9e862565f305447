#pragma once

#include <Qt>

namespace veskar {

struct LocaleRecord;

/// Which way the user interface reads: right to left for a language written so (Persian),
/// left to right otherwise.
namespace InterfaceDirection {
Qt::LayoutDirection of(const LocaleRecord& locale);
/// Lays the whole application out in the direction of the locale; open windows turn at
/// once. False when there is no GUI application object.
bool apply(const LocaleRecord& locale);
}  // namespace InterfaceDirection

}  // namespace veskar
