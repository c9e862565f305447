#pragma once

#include "model/Json.h"

#include <QString>

#include <optional>

namespace veskar {

/// Usage of a subscription as its server reports it.
struct SubscriptionInfo {
    qint64 upload = 0;  ///< bytes uploaded
    qint64 download = 0;  ///< bytes downloaded
    qint64 total = 0;  ///< allowance in bytes; 0: no usage to show
    qint64 expire = 0;  ///< seconds since the Unix epoch; 0: no expiry

    /// Keys "upload", "download", "total", "expire"; absent ones are 0, fractions truncated.
    template<class J> static SubscriptionInfo fromJson(const J& object);
    /// The core's form: "Upload", "Download", "Total", "Expire" (0 when absent or null).
    template<class J> static SubscriptionInfo fromCore(const J& object);
    OrderedJson toJson() const;

    /// Parses a "subscription-userinfo" header ("upload=1; download=2; total=3; expire=4").
    /// Never fails: unreadable parts count as 0, and no header gives all 0.
    static SubscriptionInfo formHString(const std::optional<QString>& header);

    bool operator==(const SubscriptionInfo&) const = default;
};

}  // namespace veskar
