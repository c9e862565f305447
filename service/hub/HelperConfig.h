#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veskar::service {

/// Settings the helper service is built with. Read once and never changed afterwards.
struct HelperConfig {
    std::string serviceName;
    std::string tag;
    std::uint16_t port = 0;

    static constexpr std::string_view kDefaultServiceName = "VeskarHelperService";
    static constexpr std::string_view kDefaultTag = "2024125";
    static constexpr std::uint16_t kDefaultPort = 47890;

    /// Builds the record from raw texts: each is trimmed of Unicode white space, and an
    /// empty name or tag, or a port text that is not a valid non-zero port, takes its default.
    static HelperConfig fromTexts(std::string_view serviceName, std::string_view port, std::string_view tag);
    /// The trimmed text as a port: digits after at most one leading "+", 1..65535, else the
    /// default port.
    static std::uint16_t parsePort(std::string_view text);

    /// This build's record. The texts come from the shared brand constants, so the service
    /// and the application always agree on name, port and tag.
    static const HelperConfig& built();
};

/// What the ping route answers: the trimmed expected core digest, or the tag without one.
std::string helperToken(std::string_view expectedCoreDigest, const HelperConfig& config);

}  // namespace veskar::service
