#pragma once

#include "model/Json.h"
#include "model/SubscriptionInfo.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace veskar {

/// A rule or proxy provider of the running configuration.
struct ExternalProvider {
    QString name;
    QString type;
    std::optional<QString> path;
    qint64 count = 0;
    std::optional<SubscriptionInfo> subscriptionInfo;
    bool isUpdating = false;  ///< set by the application while it updates the provider
    QString vehicleType;
    QDateTime updateAt;

    /// Reads the core's form; "subscription-info" may carry the core's capitalised keys
    /// ("Upload", ...) or the record's own keys.
    template<class J> static ExternalProvider fromJson(const J& object);
    OrderedJson toJson() const;

    bool operator==(const ExternalProvider&) const = default;
};

}  // namespace veskar
