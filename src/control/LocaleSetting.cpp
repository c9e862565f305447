/*
 * Passes a setting text that is present to LocaleRecord::fromString; an absent one gives nothing.
 */
#include "control/LocaleSetting.h"

namespace veskar {

namespace LocaleSetting {

std::optional<LocaleRecord> parse(const std::optional<QString>& text)
{
    if (!text) {
        return std::nullopt;
    }
    return LocaleRecord::fromString(*text);
}

}  // namespace LocaleSetting

}  // namespace veskar
