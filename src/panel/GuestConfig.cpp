/*
 * Reads the registration rules out of the panel's guest configuration, falling back to defaults
 * for whatever is absent or of the wrong type.
 */
#include "panel/GuestConfig.h"

namespace veskar {
namespace {

bool isOne(const Json& config, const char* key)
{
    const auto it = config.find(key);
    return it != config.end() && it->is_number() && *it == 1;
}

}  // namespace

GuestConfig GuestConfig::fromJson(const Json& config)
{
    GuestConfig result;
    if (!config.is_object()) {
        return result;
    }
    result.emailCodeRequired = isOne(config, "is_email_verify");
    result.inviteRequired = isOne(config, "is_invite_force");
    const auto suffixes = config.find("email_whitelist_suffix");
    // Returning here keeps the two flags already read; only the endings stay empty.
    if (suffixes == config.end() || !suffixes->is_array()) {
        return result;
    }
    for (const Json& element : *suffixes) {
        QString text = element.is_null() ? QString() : json::textForm(element);
        if (text.isEmpty()) {
            continue;
        }
        // "example.org" becomes "@example.org", while "@example.org" stays as it is. Repeated
        // entries are kept.
        if (!text.startsWith(u'@')) {
            text.prepend(u'@');
        }
        result.suffixes.append(text);
    }
    return result;
}

}  // namespace veskar
