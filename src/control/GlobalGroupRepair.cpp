/*
 * Decides whether a global group sits on a built-in target and, if so, which member should replace
 * it, changing nothing itself.
 */
#include "control/GlobalGroupRepair.h"

#include "control/StateSelectors.h"

namespace veskar {

bool GlobalGroupRepair::isDirectOrReject(const QString& proxyName)
{
    return proxyName == u"DIRECT" || proxyName == u"REJECT";
}

std::optional<QString> GlobalGroupRepair::repairTarget(const QString& groupName, const std::optional<QString>& selected,
    const QList<Group>& groups)
{
    // The null test must come before the dereference of the selection.
    if (!StateSelectors::isGlobalGroup(groupName) || !selected || !isDirectOrReject(*selected)) {
        return std::nullopt;
    }
    const std::optional<Group> group = Group::getGroup(groups, groupName);
    if (!group) {
        return std::nullopt;
    }
    // Member order decides: DIRECT, REJECT, A, B gives A.
    for (const Proxy& p : group->all) {
        if (!isDirectOrReject(p.name)) {
            return p.name;
        }
    }
    return std::nullopt;
}

}  // namespace veskar
