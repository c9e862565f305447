/*
 * Turns the build's raw texts into one settings record, replacing unusable values with defaults
 * instead of reporting an error. The built record is made once and shared by reference; the ping
 * token takes its tag only when no core digest is set.
 */
#include "service/hub/HelperConfig.h"

#include "brand/Brand.h"

#include <mutex>

namespace veskar::service {

HelperConfig HelperConfig::fromTexts(std::string_view serviceName, std::string_view port, std::string_view tag)
{
    HelperConfig config;
    config.serviceName = trimUnicode(serviceName);
    if (config.serviceName.empty()) {
        config.serviceName = kDefaultServiceName;
    }
    config.tag = trimUnicode(tag);
    if (config.tag.empty()) {
        config.tag = kDefaultTag;
    }
    config.port = parsePort(port);
    return config;
}

std::uint16_t HelperConfig::parsePort(std::string_view text)
{
    const std::string trimmed = trimUnicode(text);
    std::string_view digits = trimmed;
    // Just one sign is dropped, so "++80" stops at the second plus and gives the default port.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return kDefaultPort;
    }
    std::uint32_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return kDefaultPort;
        }
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Checking after each digit keeps the value small enough to multiply: at most 65535 * 10 +
        // 9, far below the 32-bit limit.
        if (value > 65535) {
            return kDefaultPort;
        }
    }
    // Texts such as "0" or "000" pass the loop and end up here as zero.
    return value == 0 ? kDefaultPort : static_cast<std::uint16_t>(value);
}

const HelperConfig& HelperConfig::built()
{
    static std::once_flag once;
    static HelperConfig config;
    std::call_once(once, [] {
        config = fromTexts(Brand::windowsHelperServiceName(), std::to_string(Brand::helperPort()), Brand::helperTag());
    });
    return config;
}

std::string helperToken(std::string_view expectedCoreDigest, const HelperConfig& config)
{
    std::string digest = trimUnicode(expectedCoreDigest);
    return digest.empty() ? config.tag : digest;
}

}  // namespace veskar::service
