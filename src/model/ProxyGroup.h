#pragma once

#include "model/Enums.h"
#include "model/Json.h"
#include "model/Nullable.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace veskar {

/// A proxy group laid over the profile's groups. "type" is stored in the profile's type texts
/// ("select", "url-test", ...).
struct ProxyGroup {
    QString name;
    GroupType type = GroupType::Selector;
    std::optional<QStringList> proxies;
    std::optional<QStringList> use;
    std::optional<int> interval;
    std::optional<bool> lazy;
    std::optional<QString> url;
    std::optional<int> timeout;
    std::optional<int> maxFailedTimes;
    std::optional<QString> filter;
    std::optional<QString> excludeFilter;  ///< stored under "expected-filter"
    std::optional<QString> excludeType;
    std::optional<int> expectedStatus;
    std::optional<bool> hidden;
    std::optional<QString> icon;

    struct Changes {
        std::optional<QString> name{};
        std::optional<GroupType> type{};
        NullableChange<QStringList> proxies{};
        NullableChange<QStringList> use{};
        NullableChange<int> interval{};
        NullableChange<bool> lazy{};
        NullableChange<QString> url{};
        NullableChange<int> timeout{};
        NullableChange<int> maxFailedTimes{};
        NullableChange<QString> filter{};
        NullableChange<QString> excludeFilter{};
        NullableChange<QString> excludeType{};
        NullableChange<int> expectedStatus{};
        NullableChange<bool> hidden{};
        NullableChange<QString> icon{};
    };
    ProxyGroup copyWith(const Changes& c) const;

    /// "name" and "type" are required; a "type" other than the five profile texts fails.
    template<class J> static ProxyGroup fromJson(const J& object);
    OrderedJson toJson() const;

    bool operator==(const ProxyGroup&) const = default;
};

}  // namespace veskar
