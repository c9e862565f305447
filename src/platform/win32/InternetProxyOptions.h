#pragma once

#include "platform/SystemProxySetting.h"

#include <cstdint>
#include <string>

namespace veskar::win32 {

/// The WinINet per-connection options that make up a system proxy setting, as the system
/// stores them.
struct InternetProxyOptions {
    /// INTERNET_PER_CONN_FLAGS: the PROXY_TYPE_* bits below.
    std::uint32_t flags = kDirect;
    /// INTERNET_PER_CONN_PROXY_SERVER: "host:port" for every protocol, or
    /// "http=host:port;https=host:port;ftp=host:port;socks=host:port".
    std::string server;
    /// INTERNET_PER_CONN_PROXY_BYPASS: entries separated by ";" ("<local>" for plain host names).
    std::string bypass;
    /// INTERNET_PER_CONN_AUTOCONFIG_URL.
    std::string autoConfigUrl;

    bool operator==(const InternetProxyOptions&) const = default;

    static constexpr std::uint32_t kDirect = 0x1;  // PROXY_TYPE_DIRECT
    static constexpr std::uint32_t kProxy = 0x2;  // PROXY_TYPE_PROXY
    static constexpr std::uint32_t kAutoProxyUrl = 0x4;  // PROXY_TYPE_AUTO_PROXY_URL
    static constexpr std::uint32_t kAutoDetect = 0x8;  // PROXY_TYPE_AUTO_DETECT
};

/// The options that store `setting`. One server for HTTP, HTTPS and FTP (and none for SOCKS)
/// is written in the short "host:port" form, anything else per protocol.
InternetProxyOptions internetProxyOptionsFor(const SystemProxySetting& setting);

/// The setting the options describe. A server without a protocol serves HTTP, HTTPS and FTP,
/// as WinINet reads it; protocols other than those four are dropped.
SystemProxySetting systemProxySettingOf(const InternetProxyOptions& options);

}  // namespace veskar::win32
