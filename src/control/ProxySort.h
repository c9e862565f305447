#pragma once

#include "model/Enums.h"
#include "model/Proxy.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace veskar {

/// The order in which a group's members are shown.
namespace ProxySort {

/// The delay of a member for the test address in use; none when it was never measured.
using DelayOf = std::function<std::optional<int>(const QString& proxyName)>;

/// The members in the order of the sort setting. While a global group is the one shown its
/// built-in DIRECT and REJECT targets are left out. By delay: the measured ones from fast to
/// slow, then those without a usable value, each in their order. By name: by the pinyin of the
/// first character, then character by character; equal names keep their order.
QList<Proxy> sorted(const QList<Proxy>& proxies, const std::optional<QString>& currentGroupName,
    ProxiesSortType sortType, const DelayOf& delayOf);

}  // namespace ProxySort

}  // namespace veskar
