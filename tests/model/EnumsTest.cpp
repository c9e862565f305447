/*
 * Pins the texts under which enum values are stored and read back, the separate profile spellings
 * of group types, the width limits of the view modes, and two ways of reading subscription usage.
 * The stored texts go through one template helper that checks both directions of the mapping and
 * the position of each entry. Usage can come from a header string or from JSON, and the two differ
 * on bad input: the header yields zeros where JSON throws.
 */
#include "model/Enums.h"
#include "model/SubscriptionInfo.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

// The table must name each entry of E in the order of EnumTraits<E>::entries, because the row
// number is compared with enumIndex(). An entry added to the enum but not to its table fails on
// the size check. That ASSERT leaves only this helper, so the caller goes on with its next enum.
template<class E> void expectStored(const std::vector<std::pair<E, const char*>>& table)
{
    ASSERT_EQ(table.size(), EnumTraits<E>::entries.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& [value, text] = table[i];
        EXPECT_EQ(enumIndex(value), static_cast<int>(i));
        EXPECT_EQ(storedText(value), text);
        EXPECT_EQ(fromStoredText<E>(text), value);
    }
}

TEST(Enums, StoreTheirTexts)
{
    expectStored<Mode>({{Mode::rule, "rule"}, {Mode::global, "global"}, {Mode::direct, "direct"}});
    expectStored<DnsMode>({{DnsMode::normal, "normal"}, {DnsMode::fakeIp, "fake-ip"},
        {DnsMode::redirHost, "redir-host"}, {DnsMode::hosts, "hosts"}});
    expectStored<ExternalControllerStatus>(
        {{ExternalControllerStatus::close, ""}, {ExternalControllerStatus::open, "127.0.0.1:9090"}});
    expectStored<GroupType>({{GroupType::Selector, "Selector"}, {GroupType::URLTest, "URLTest"},
        {GroupType::Fallback, "Fallback"}, {GroupType::LoadBalance, "LoadBalance"}, {GroupType::Relay, "Relay"}});
    expectStored<KeyboardModifier>({{KeyboardModifier::alt, "alt"}, {KeyboardModifier::capsLock, "capsLock"},
        {KeyboardModifier::control, "control"}, {KeyboardModifier::fn, "fn"}, {KeyboardModifier::meta, "meta"},
        {KeyboardModifier::shift, "shift"}});
    expectStored<DashboardWidget>(
        {{DashboardWidget::proxySelector, "proxySelector"}, {DashboardWidget::outboundMode, "outboundMode"},
            {DashboardWidget::trafficUsage, "trafficUsage"}, {DashboardWidget::systemProxyButton, "systemProxyButton"},
            {DashboardWidget::lanProxyButton, "lanProxyButton"}, {DashboardWidget::intranetIp, "intranetIp"},
            {DashboardWidget::tunButton, "tunButton"}, {DashboardWidget::campusNetwork, "campusNetwork"}});

    // Lookup is exact: neither a different case nor the entry's own name is accepted. The entry
    // fakeIp is stored as "fake-ip", while enumName() still gives "fakeIp".
    EXPECT_FALSE(fromStoredText<Mode>("Rule").has_value());
    EXPECT_FALSE(fromStoredText<DnsMode>("fakeIp").has_value());
    EXPECT_EQ(enumTextForm(Mode::rule), QStringLiteral("Mode.rule"));
    EXPECT_EQ(enumName(DnsMode::fakeIp), QStringLiteral("fakeIp"));
}

TEST(Enums, GroupTypeProfileTexts)
{
    const std::pair<GroupType, const char*> cases[] = {{GroupType::Selector, "select"},
        {GroupType::URLTest, "url-test"}, {GroupType::Fallback, "fallback"}, {GroupType::LoadBalance, "load-balance"},
        {GroupType::Relay, "relay"}};
    // The mapping is checked both ways, so a text that parses must also be the one written.
    for (const auto& [type, text] : cases) {
        EXPECT_EQ(groupTypeParseProfileType(text), type);
        EXPECT_EQ(groupTypeProfileText(type), text);
    }
    // "Selector" is the stored spelling and not a profile one. An unknown profile text throws
    // here, whereas fromStoredText() returns an empty optional.
    EXPECT_THROW(groupTypeParseProfileType("Selector"), JsonReadError);
    EXPECT_TRUE(groupTypeIsComputedSelected(GroupType::Fallback));
    EXPECT_FALSE(groupTypeIsComputedSelected(GroupType::LoadBalance));
    EXPECT_EQ(groupTypeValueList().join(QLatin1Char(',')),
        QStringLiteral("Selector,URLTest,Fallback,LoadBalance,Relay"));
}

TEST(Enums, ViewModeEdges)
{
    // Each limit belongs to the narrower mode: 600 is still mobile and 840 still laptop. NaN
    // compares false with any limit, and the expected result for it is desktop.
    const std::pair<double, ViewMode> cases[] = {{0, ViewMode::mobile}, {600, ViewMode::mobile},
        {600.5, ViewMode::laptop}, {840, ViewMode::laptop}, {840.5, ViewMode::desktop},
        {std::numeric_limits<double>::quiet_NaN(), ViewMode::desktop}};
    for (const auto& [width, mode] : cases) {
        EXPECT_EQ(viewModeForWidth(width), mode) << width;
    }
}

TEST(SubscriptionInfo, ParsesTheUsageHeader)
{
    struct Case {
        std::optional<QString> header;
        SubscriptionInfo info;
    };
    // A repeated key takes its last value, even a bad one: 5 then 7 gives 7, but 5 then "x" gives
    // 0. Blanks around a value are accepted, as in "download= 9 ", while " download = 9 " is not
    // recognised. A number too large for 64 bits gives 0, and in "1=2" only the part before the
    // second equals sign counts. Signs are allowed.
    const Case cases[] = {
        {QStringLiteral("upload=1; download=2; total=3; expire=4"), {1, 2, 3, 4}},
        {QStringLiteral("upload=1; download=2; total=3; expire=4;"), {1, 2, 3, 4}},
        {QStringLiteral("total=abc; expire="), {0, 0, 0, 0}},
        {std::nullopt, {0, 0, 0, 0}},
        {QStringLiteral("upload=5; upload=7"), {7, 0, 0, 0}},
        {QStringLiteral("upload=5; upload=x"), {0, 0, 0, 0}},
        {QStringLiteral(" download = 9 ;foo=1;total=99999999999999999999"), {0, 0, 0, 0}},
        {QStringLiteral("download= 9 ;total=-3;expire=+8"), {0, 9, -3, 8}},
        {QStringLiteral("upload=1=2"), {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SubscriptionInfo::formHString(c.header), c.info)
            << c.header.value_or(QStringLiteral("<none>")).toStdString();
    }
}

TEST(SubscriptionInfo, ReadsJsonByTruncation)
{
    // 1.9 is cut to 1, and a null or missing count becomes 0. toJson() then writes out all four
    // keys, including those the input never had.
    const auto info = SubscriptionInfo::fromJson(OrderedJson::parse(R"({"upload":1.9,"total":null})"));
    EXPECT_EQ(info, (SubscriptionInfo{1, 0, 0, 0}));
    EXPECT_EQ(info.toJson().dump(), R"({"upload":1,"download":0,"total":0,"expire":0})");
    // A number inside quotes is not converted but rejected.
    EXPECT_THROW(SubscriptionInfo::fromJson(OrderedJson::parse(R"({"upload":"1"})")), JsonReadError);
}

}  // namespace
}  // namespace veskar
