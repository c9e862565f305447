#pragma once

#include "brand/Brand.h"
#include "model/Enums.h"
#include "model/Json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace veskar {

/// The core's TUN device settings. A record built without arguments is the built-in one.
struct Tun {
    bool enable = false;
    QString device = QString::fromUtf8(Brand::kDisplayName);
    TunStack stack = TunStack::mixed;
    QStringList dnsHijack = {QStringLiteral("any:53")};
    QStringList routeAddress;

    struct Changes {
        std::optional<bool> enable{};
        std::optional<QString> device{};
        std::optional<TunStack> stack{};
        std::optional<QStringList> dnsHijack{};
        std::optional<QStringList> routeAddress{};
    };
    Tun copyWith(const Changes& c) const;

    template<class J> static Tun fromJson(const J& object);
    /// The built-in record when given null or when the strict reader fails in any way.
    static Tun safeFormJson(const OrderedJson* object);
    OrderedJson toJson() const;

    bool operator==(const Tun&) const = default;
};

}  // namespace veskar
