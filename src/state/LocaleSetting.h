#pragma once

#include "l10n/LocaleRecord.h"

#include <QString>

#include <optional>

namespace veskar {

/// The locale the language setting names.
namespace Other {

/// The locale a setting text names, or nothing (no text, or more than three parts).
std::optional<LocaleRecord> getLocaleForString(const std::optional<QString>& text);

}  // namespace Other

}  // namespace veskar
