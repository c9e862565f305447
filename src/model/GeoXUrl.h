#pragma once

#include "model/Json.h"

#include <QString>

#include <optional>

namespace veskar {

/// Download addresses of the core's geo-data files; absent keys take their built-in address
/// one by one.
struct GeoXUrl {
    QString mmdb = QStringLiteral("https://geo.veskar.net/releases/latest/geoip.metadb");
    QString asn = QStringLiteral("https://geo.veskar.net/releases/latest/GeoLite2-ASN.mmdb");
    QString geoip = QStringLiteral("https://geo.veskar.net/releases/latest/geoip.dat");
    QString geosite = QStringLiteral("https://geo.veskar.net/releases/latest/geosite.dat");

    struct Changes {
        std::optional<QString> mmdb{};
        std::optional<QString> asn{};
        std::optional<QString> geoip{};
        std::optional<QString> geosite{};
    };
    GeoXUrl copyWith(const Changes& c) const;

    template<class J> static GeoXUrl fromJson(const J& object);
    /// The built-in record when given null or when the strict reader fails in any way.
    static GeoXUrl safeFormJson(const OrderedJson* object);
    OrderedJson toJson() const;

    bool operator==(const GeoXUrl&) const = default;
};

}  // namespace veskar
