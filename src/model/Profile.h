#pragma once

#include "model/DateTimeText.h"
#include "model/Enums.h"
#include "model/Json.h"
#include "model/Nullable.h"
#include "model/SubscriptionInfo.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <set>

namespace veskar {

class Clock;

/// One configuration source of the core: a subscription address or a file the user supplied.
/// The configuration text itself lives in the profile's own file, named after `id`.
struct Profile {
    QString id;
    std::optional<QString> label;
    std::optional<QString> currentGroupName;
    QString url;
    std::optional<PreciseDateTime> lastUpdateDate;
    qint64 autoUpdateDuration = 0;  ///< microseconds
    std::optional<SubscriptionInfo> subscriptionInfo;
    bool autoUpdate = true;
    QMap<QString, QString> selectedMap;  ///< group name to chosen proxy name
    std::set<QString> unfoldSet;
    bool isUpdating = false;  ///< held in memory only, never written

    /// One day, in microseconds.
    static constexpr qint64 kDefaultAutoUpdateDuration = 86'400'000'000;

    /// A new profile whose id is the current time in milliseconds since the epoch. Ids are
    /// distinct within the process even when two profiles are made in the same millisecond.
    static Profile normal(const std::optional<QString>& label = std::nullopt, const QString& url = QString());
    static Profile normal(const std::optional<QString>& label, const QString& url, const Clock& clock);

    /// Profile ids become file names: only ASCII letters, digits, "_" and "-" are accepted. The
    /// one rule for every place that checks an id.
    static bool isValidId(const QString& id);

    ProfileType type() const { return url.isEmpty() ? ProfileType::file : ProfileType::url; }

    struct Changes {
        NullableChange<QString> label{};
        NullableChange<QString> currentGroupName{};
        std::optional<QString> url{};
        NullableChange<PreciseDateTime> lastUpdateDate{};
        std::optional<qint64> autoUpdateDuration{};
        NullableChange<SubscriptionInfo> subscriptionInfo{};
        std::optional<bool> autoUpdate{};
        std::optional<QMap<QString, QString>> selectedMap{};
        std::optional<std::set<QString>> unfoldSet{};
        std::optional<bool> isUpdating{};
    };
    /// Every field but the id can change.
    Profile copyWith(const Changes& c) const;

    /// "id" and "autoUpdateDuration" are required; a "lastUpdateDate" that is not a date reads as
    /// none (one unreadable time must not lose the whole stored configuration).
    static Profile fromJson(const OrderedJson& object);
    OrderedJson toJson() const;

    /// The first profile with that id; nothing when there is none or the id is null.
    static std::optional<Profile> getProfile(const QList<Profile>& profiles, const std::optional<QString>& id);

    bool operator==(const Profile&) const = default;
};

/// Size and age of a file, as the profile and geo-data lists describe it.
struct FileInfo {
    qint64 size = 0;
    QDateTime lastModified;

    bool operator==(const FileInfo&) const = default;
};

}  // namespace veskar
