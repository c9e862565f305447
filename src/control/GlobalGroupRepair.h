#pragma once

#include "model/Group.h"

#include <QList>
#include <QString>

#include <optional>

namespace veskar {

/// The built-in targets every profile carries, and how a global group left on one of them is
/// moved back onto a real node. The controller, the proxies view and the dashboard's node card
/// all decide this the same way.
namespace GlobalGroupRepair {

/// "DIRECT" and "REJECT" are built into every profile; lists of nodes never show them.
bool isDirectOrReject(const QString& proxyName);

/// The node a global group left on a built-in target moves to: its first member that is not
/// built in. None when the group is not global, is on a node already (or on nothing), is not
/// among `groups`, or holds no other member.
std::optional<QString> repairTarget(const QString& groupName, const std::optional<QString>& selected,
    const QList<Group>& groups);

}  // namespace GlobalGroupRepair

}  // namespace veskar
