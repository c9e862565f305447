/*
 * Feeds lists of proxies to ProxySort::sorted and compares whole lists, so a lost node and a wrong
 * position both fail. The sorter receives the name of the shown group, the sort type and a
 * function that looks up delays by name. The table crosses these inputs, including rows where
 * built-ins are hidden and the rest is sorted in the same call.
 */
#include "control/ProxySort.h"

#include <QMap>

#include <gtest/gtest.h>

#include <vector>

namespace veskar {
namespace {

QList<Proxy> nodes(const std::vector<const char*>& names)
{
    QList<Proxy> out;
    for (const char* name : names) {
        // Input and expected lists both come from here with nothing but the name filled in, so the
        // comparison comes down to names and their order.
        Proxy p;
        p.name = QString::fromUtf8(name);
        out.append(p);
    }
    return out;
}

TEST(ProxySortTest, OrdersByTheSettingAndHidesBuiltInsOnlyWhileAGlobalGroupIsShown)
{
    const QMap<QString, int> delays{{QStringLiteral("slow"), 400}, {QStringLiteral("fast"), 117},
        {QStringLiteral("also-fast"), 117}, {QStringLiteral("failed"), -1}, {QStringLiteral("zero"), 0}};
    // An empty answer means no measurement and differs from the stored numbers: 0 sorts first as
    // the shortest time, while -1 goes behind the measured nodes.
    const ProxySort::DelayOf delayOf = [&delays](const QString& name) -> std::optional<int> {
        return delays.contains(name) ? std::optional<int>(delays.value(name)) : std::nullopt;
    };
    struct Case {
        const char* name;
        std::vector<const char*> in;
        std::optional<QString> currentGroup;
        ProxiesSortType sort;
        std::vector<const char*> out;
    };
    // Ties need a stable order: fast and also-fast both have 117 and stay as given, and so do
    // unmeasured and failed at the end. By name, 日 reads "ri" and 香 reads "xiang", so the keys run
    // a, b, ri, xiang.
    const Case cases[] = {
        {"unsorted keeps the order", {"slow", "DIRECT", "fast"}, QStringLiteral("Proxy"), ProxiesSortType::none,
            {"slow", "DIRECT", "fast"}},
        {"no group shown keeps the built-ins", {"REJECT", "fast"}, std::nullopt, ProxiesSortType::none,
            {"REJECT", "fast"}},
        {"a global group hides DIRECT and REJECT", {"DIRECT", "slow", "REJECT"}, QStringLiteral("GLOBAL"),
            ProxiesSortType::none, {"slow"}},
        {"a group named with global hides them too", {"DIRECT", "slow"}, QStringLiteral("Streaming-Global"),
            ProxiesSortType::none, {"slow"}},
        {"by delay: measured fast to slow, equal ones in order, then the rest in order",
            {"unmeasured", "slow", "failed", "fast", "also-fast", "zero"}, QStringLiteral("Proxy"),
            ProxiesSortType::delay, {"zero", "fast", "also-fast", "slow", "unmeasured", "failed"}},
        {"by name: pinyin of the first character, case left aside", {"Bravo", "香港", "alpha", "日本"},
            QStringLiteral("Proxy"), ProxiesSortType::name, {"alpha", "Bravo", "日本", "香港"}},
        {"by name in a global group without the built-ins", {"DIRECT", "b", "a"}, QStringLiteral("GLOBAL"),
            ProxiesSortType::name, {"a", "b"}},
        {"nothing to sort", {}, QStringLiteral("Proxy"), ProxiesSortType::delay, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProxySort::sorted(nodes(c.in), c.currentGroup, c.sort, delayOf), nodes(c.out)) << c.name;
    }
}

}  // namespace
}  // namespace veskar
