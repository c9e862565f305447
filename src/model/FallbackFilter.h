/*
 * Holds the DNS fallback filter as a plain value whose member initialisers double as the defaults
 * for missing or null JSON keys.
 */
#pragma once

#include "model/Json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace veskar {

/// When the core's DNS server uses its fallback resolvers. Built without arguments: the
/// built-in filter.
struct FallbackFilter {
    bool geoip = true;
    QString geoipCode = QStringLiteral("CN");
    // A list in the JSON replaces this default rather than adding to it, so an empty array leaves
    // none.
    QStringList geosite = {QStringLiteral("gfw")};
    QStringList ipcidr = {QStringLiteral("240.0.0.0/4")};
    QStringList domain = {QStringLiteral("+.google.com"), QStringLiteral("+.facebook.com"),
        QStringLiteral("+.youtube.com")};

    // An unset member keeps the old value; a set but empty list clears it.
    struct Changes {
        std::optional<bool> geoip{};
        std::optional<QString> geoipCode{};
        std::optional<QStringList> geosite{};
        std::optional<QStringList> ipcidr{};
        std::optional<QStringList> domain{};
    };
    FallbackFilter copyWith(const Changes& c) const;

    template<class J> static FallbackFilter fromJson(const J& object);
    OrderedJson toJson() const;

    bool operator==(const FallbackFilter&) const = default;
};

}  // namespace veskar
