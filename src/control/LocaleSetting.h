#pragma once

#include "l10n/LocaleRecord.h"

#include <QString>

#include <optional>

namespace veskar {

/// The locale the language setting names.
namespace LocaleSetting {

/// The locale a setting text names, or nothing (no text, or more than three parts).
std::optional<LocaleRecord> parse(const std::optional<QString>& text);

}  // namespace LocaleSetting

}  // namespace veskar
