#pragma once

#include "model/Dns.h"
#include "model/Enums.h"
#include "model/GeoXUrl.h"
#include "model/Json.h"
#include "model/Nullable.h"
#include "model/ProxyGroup.h"
#include "model/StringMap.h"
#include "model/Tun.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace veskar {

/// The patch of core settings the application owns; the core lays it over the current profile.
/// A record built without arguments is the built-in default patch.
struct ClashConfig {
    int mixedPort = 7890;
    Mode mode = Mode::rule;
    /// Off until the user turns it on: the core's listeners have no authentication, so accepting
    /// other machines would open the proxy to the whole local network.
    bool allowLan = false;
    LogLevel logLevel = LogLevel::info;
    bool ipv6 = true;
    FindProcessMode findProcessMode = FindProcessMode::off;
    int keepAliveInterval = 30;
    bool unifiedDelay = true;
    bool tcpConcurrent = true;
    Tun tun;
    Dns dns;
    GeoXUrl geoXUrl;
    GeodataLoader geodataLoader = GeodataLoader::memconservative;
    QList<ProxyGroup> proxyGroups;
    QStringList rule;
    std::optional<QString> globalUa;
    ExternalControllerStatus externalController = ExternalControllerStatus::close;
    /// What a program must present to the core's external controller; given a random value
    /// whenever the controller is opened, so no other local program or web page can drive it.
    QString secret;
    StringMap hosts;

    struct Changes {
        std::optional<int> mixedPort{};
        std::optional<Mode> mode{};
        std::optional<bool> allowLan{};
        std::optional<LogLevel> logLevel{};
        std::optional<bool> ipv6{};
        std::optional<FindProcessMode> findProcessMode{};
        std::optional<int> keepAliveInterval{};
        std::optional<bool> unifiedDelay{};
        std::optional<bool> tcpConcurrent{};
        std::optional<Tun> tun{};
        std::optional<Dns> dns{};
        std::optional<GeoXUrl> geoXUrl{};
        std::optional<GeodataLoader> geodataLoader{};
        std::optional<QList<ProxyGroup>> proxyGroups{};
        std::optional<QStringList> rule{};
        NullableChange<QString> globalUa{};
        std::optional<ExternalControllerStatus> externalController{};
        std::optional<QString> secret{};
        std::optional<StringMap> hosts{};
    };
    ClashConfig copyWith(const Changes& c) const;
    /// A new random secret for the external controller: 128 bits from the system's generator,
    /// as 32 hexadecimal digits.
    static QString newControllerSecret();
    /// A copy whose `tun` is changed, every other field kept.
    ClashConfig copyWithTun(const Tun::Changes& c) const;
    ClashConfig copyWithDns(const Dns::Changes& c) const;
    /// A copy whose `dns` keeps everything but a changed `fallbackFilter`.
    ClashConfig copyWithFallbackFilter(const FallbackFilter::Changes& c) const;

    /// Reads "tun", "dns" and "geox-url" tolerantly (any failure inside gives the built-in
    /// record), everything else strictly. An absent "allow-lan" reads as false.
    static ClashConfig fromJson(const OrderedJson& object);
    OrderedJson toJson() const;

    bool operator==(const ClashConfig&) const = default;
};

}  // namespace veskar
