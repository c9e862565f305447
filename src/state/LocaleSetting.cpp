/*
 * Hands a setting text to the locale parser, and gives nothing without a text.
 */
#include "state/LocaleSetting.h"

namespace veskar {

namespace Other {

std::optional<LocaleRecord> getLocaleForString(const std::optional<QString>& text)
{
    if (!text) {
        return std::nullopt;
    }
    return LocaleRecord::fromString(*text);
}

}  // namespace Other

}  // namespace veskar
