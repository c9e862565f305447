/*
 * Works out what the proxies view shows and does, from the arguments alone and with no state kept
 * here, so calls need no order. Group lists become a tab position or a keep-or-rebuild answer, and
 * text heights a cell size. Delays and presses become small result structs, which the caller draws
 * or carries out.
 */
#include "pages/proxies/ProxiesRules.h"

#include "control/GlobalGroupRepair.h"

#include <algorithm>

namespace veskar {

bool ProxiesRules::isComputedSelected(GroupType type)
{
    return type == GroupType::URLTest || type == GroupType::Fallback;
}

int ProxiesRules::startTab(const QStringList& groupNames, const std::optional<QString>& initialGroupName,
    const std::optional<QString>& currentGroupName)
{
    if (groupNames.isEmpty()) {
        return -1;
    }
    // A name missing from the list falls through to the next candidate, so a vanished initial
    // group still yields the current one.
    for (const std::optional<QString>& name : {initialGroupName, currentGroupName}) {
        if (name) {
            if (const qsizetype at = groupNames.indexOf(*name); at >= 0) {
                return static_cast<int>(at);
            }
        }
    }
    return 0;
}

bool ProxiesRules::keepsTabs(const std::optional<ProxiesSelectorState>& previous, const ProxiesSelectorState& next)
{
    // Without a previous state this is false, so the first state builds the tabs.
    return previous && (*previous == next || previous->groupNames.size() == next.groupNames.size());
}

double ProxiesRules::restoredOffset(double savedOffset, double maxExtent)
{
    // The outer max comes last, so a negative extent still gives 0.
    return std::max(0.0, std::min(savedOffset, maxExtent));
}

QList<Proxy> ProxiesRules::shownProxies(const QList<Proxy>& sorted)
{
    QList<Proxy> out = sorted;
    out.removeIf([](const Proxy& p) { return GlobalGroupRepair::isDirectOrReject(p.name); });
    return out;
}

double ProxiesRules::itemHeight(ProxyCardType type, double bodyMediumHeight, double bodySmallHeight,
    double labelSmallHeight)
{
    // With line heights 20, 16 and 14 the base is 84, expand gives 104 and min 64; min drops the
    // one name line that nameLines also drops.
    const double base = 2 * bodyMediumHeight + 16 + bodySmallHeight + 8 + 4;
    switch (type) {
    case ProxyCardType::expand:
        return base + labelSmallHeight + 6;
    case ProxyCardType::shrink:
        return base;
    case ProxyCardType::min:
        return base - bodyMediumHeight;
    }
    return base;
}

int ProxiesRules::nameLines(ProxyCardType type)
{
    return type == ProxyCardType::min ? 1 : 2;
}

ProxiesRules::DelayDisplay ProxiesRules::delayDisplay(const std::optional<int>& shownDelay)
{
    if (!shownDelay) {
        return {};
    }
    if (*shownDelay == 0) {
        return {DelayDisplay::Kind::testing, DelayDisplay::Tone::none, {}};
    }
    // Zero was taken above, so only negative values arrive here.
    if (*shownDelay < 1) {
        return {DelayDisplay::Kind::text, DelayDisplay::Tone::timeout, QStringLiteral("Timeout")};
    }
    // 599 is still fast, 600 is slow.
    return {DelayDisplay::Kind::text, *shownDelay < 600 ? DelayDisplay::Tone::fast : DelayDisplay::Tone::slow,
        QString::number(*shownDelay) + QStringLiteral(" ms")};
}

ProxiesRules::ProxyPress ProxiesRules::pressProxy(GroupType groupType, const QString& proxyName,
    const std::optional<QString>& savedChoice)
{
    if (groupType != GroupType::Selector && !isComputedSelected(groupType)) {
        return {};
    }
    // A second press on the pinned member of a computed group hands the choice back to the core.
    if (isComputedSelected(groupType) && savedChoice == proxyName) {
        return {true, QString()};
    }
    return {true, proxyName};
}

}  // namespace veskar
