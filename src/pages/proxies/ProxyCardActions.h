#pragma once

#include "model/Enums.h"
#include "model/Proxy.h"

#include <QString>

class QWidget;

namespace veskar {

struct ProxiesContext;

/// What a press on a proxy card does to the state.
namespace ProxyCardActions {

/// Chooses the proxy in its group: records the choice and has the core switch after the pause;
/// a second press on the pinned member of a URL-test or fallback group releases it. Groups that
/// cannot be chosen in only show `notSelectedTip` in a toast over `card`. True when a choice was
/// made (the card's route then closes).
bool changeProxy(const ProxiesContext& context, QWidget* card, const QString& groupName, GroupType groupType,
    const QString& proxyName, const QString& notSelectedTip);

}  // namespace ProxyCardActions

}  // namespace veskar
