/*
 * Filters a group's members and then orders them by the chosen setting. For delay and name, each
 * member gets a key paired with its index; `byKeys` sorts those pairs and rebuilds the list from
 * them.
 */
#include "control/ProxySort.h"

#include "control/GlobalGroupRepair.h"
#include "control/NameOrder.h"
#include "control/StateSelectors.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace veskar {

namespace {

/// The members in the order of their keys; equal keys keep the members' order.
template<typename Key, typename Less>
QList<Proxy> byKeys(const QList<Proxy>& proxies, std::vector<std::pair<Key, qsizetype>> keys, Less less)
{
    // Stability matters because many members can share a key, such as all those without a delay.
    std::stable_sort(keys.begin(), keys.end(),
        [&less](const auto& a, const auto& b) { return less(a.first, b.first); });
    QList<Proxy> out;
    out.reserve(proxies.size());
    for (const auto& [key, index] : keys) {
        out.append(proxies[index]);
    }
    return out;
}

}  // namespace

QList<Proxy> ProxySort::sorted(const QList<Proxy>& proxies, const std::optional<QString>& currentGroupName,
    ProxiesSortType sortType, const DelayOf& delayOf)
{
    QList<Proxy> out = proxies;
    if (currentGroupName && StateSelectors::isGlobalGroup(*currentGroupName)) {
        // Filtering comes before the keys are made, so their indices match the list given to
        // `byKeys`.
        out.removeIf([](const Proxy& x) { return GlobalGroupRepair::isDirectOrReject(x.name); });
    }
    switch (sortType) {
    case ProxiesSortType::none:
        return out;
    case ProxiesSortType::delay: {
        // Each delay is looked up once; members without a usable delay go last, in their order.
        std::vector<std::pair<int, qsizetype>> keys;
        keys.reserve(static_cast<std::size_t>(out.size()));
        for (qsizetype i = 0; i < out.size(); ++i) {
            const std::optional<int> d = delayOf(out[i].name);
            // Missing and negative delays get the largest int. Delays of 120, none, 40 and -1
            // therefore give the order 40, 120, none, -1; a delay of 0 counts as usable.
            keys.emplace_back(d && *d >= 0 ? *d : std::numeric_limits<int>::max(), i);
        }
        return byKeys(out, std::move(keys), std::less<int>());
    }
    case ProxiesSortType::name: {
        std::vector<std::pair<QString, qsizetype>> keys;
        keys.reserve(static_cast<std::size_t>(out.size()));
        for (qsizetype i = 0; i < out.size(); ++i) {
            // The reading is worked out once per member, not again in every comparison.
            keys.emplace_back(NameOrder::pinyinOf(out[i].name), i);
        }
        return byKeys(out, std::move(keys),
            [](const QString& a, const QString& b) { return NameOrder::compare(a, b) < 0; });
    }
    }
    // Reached only when the sort type matches no case; the filtered order stays.
    return out;
}

}  // namespace veskar
