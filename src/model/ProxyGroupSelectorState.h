#pragma once

#include "model/Enums.h"
#include "model/Proxy.h"

#include <QList>
#include <QString>

#include <optional>

namespace veskar {

/// One group's view: its delay-test address, the sort order and card size, the sort counter, the group's type, its
/// members and the number of grid columns.
struct ProxyGroupSelectorState {
    std::optional<QString> testUrl{};
    ProxiesSortType proxiesSortType = ProxiesSortType::none;
    ProxyCardType proxyCardType = ProxyCardType::expand;
    qint64 sortNum = 0;
    GroupType groupType = GroupType::Selector;
    QList<Proxy> proxies{};
    int columns = 0;

    bool operator==(const ProxyGroupSelectorState&) const = default;
};

}  // namespace veskar
