#pragma once

#include "model/Json.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace veskar {

// The closed enumerations shared by the records. The order of the values is part of the
// contract (code compares positions), and so are the stored texts.

enum class Mode { rule, global, direct };
enum class LogLevel { debug, info, warning, error, silent };
enum class FindProcessMode { always, off };
enum class TunStack { gvisor, system, mixed };
enum class DnsMode { normal, fakeIp, redirHost, hosts };
enum class GeodataLoader { standard, memconservative };
enum class ExternalControllerStatus { close, open };
enum class GroupType { Selector, URLTest, Fallback, LoadBalance, Relay };
enum class RouteMode { bypassPrivate, config };
enum class AccessControlMode { acceptSelected, rejectSelected };
enum class AccessSortType { none, name, time };
enum class ProxiesType { tab, list };
enum class ProxiesSortType { none, delay, name };
enum class ProxiesLayout { loose, standard, tight };
enum class ProxiesIconStyle { standard, none, icon };
enum class ProxyCardType { expand, shrink, min };
enum class DashboardWidget {
    proxySelector,
    outboundMode,
    trafficUsage,
    systemProxyButton,
    lanProxyButton,
    intranetIp,
    tunButton,
    campusNetwork,
};
enum class HotAction { start, view, mode, proxy, tun };
enum class KeyboardModifier { alt, capsLock, control, fn, meta, shift };
/// Brightness of the user interface; stored as "system", "light" or "dark".
enum class ThemeMode { system, light, dark };

// Never stored.
enum class ProfileType { file, url };
enum class RecoveryOption { all, onlyProfiles };
enum class DebounceTag {
    updateClashConfig,
    updateGroups,
    addCheckIpNum,
    applyProfile,
    savePreferences,
    changeProxy,
    handleWill,
    updateDelay,
    autoLaunch,
    renderPause,
};
enum class NavigationItemMode { mobile, desktop, more };
enum class ViewMode { mobile, laptop, desktop };
enum class PageLabel {
    dashboard,
    profiles,
    requests,
    connections,
    resources,
    logs,
    plans,
    tools,
    profile,
};
enum class SupportPlatform { Windows, MacOS, Linux, Android };
/// The platform's light or dark brightness.
enum class Brightness { light, dark };

/// One value of an enumeration: its name and the text it is stored under.
template<class E> struct EnumEntry {
    E value;
    std::string_view name;
    std::string_view stored;
};

template<class E> struct EnumTraits;

#define VESKAR_ENUM_TRAITS(E, ...)                                                                                     \
    template<> struct EnumTraits<E> {                                                                                  \
        static constexpr std::string_view typeName = #E;                                                               \
        static constexpr auto entries = std::to_array<EnumEntry<E>>({__VA_ARGS__});                                    \
    };

VESKAR_ENUM_TRAITS(Mode, {Mode::rule, "rule", "rule"}, {Mode::global, "global", "global"},
    {Mode::direct, "direct", "direct"})
VESKAR_ENUM_TRAITS(LogLevel, {LogLevel::debug, "debug", "debug"}, {LogLevel::info, "info", "info"},
    {LogLevel::warning, "warning", "warning"}, {LogLevel::error, "error", "error"},
    {LogLevel::silent, "silent", "silent"})
VESKAR_ENUM_TRAITS(FindProcessMode, {FindProcessMode::always, "always", "always"}, {FindProcessMode::off, "off", "off"})
VESKAR_ENUM_TRAITS(TunStack, {TunStack::gvisor, "gvisor", "gvisor"}, {TunStack::system, "system", "system"},
    {TunStack::mixed, "mixed", "mixed"})
VESKAR_ENUM_TRAITS(DnsMode, {DnsMode::normal, "normal", "normal"}, {DnsMode::fakeIp, "fakeIp", "fake-ip"},
    {DnsMode::redirHost, "redirHost", "redir-host"}, {DnsMode::hosts, "hosts", "hosts"})
VESKAR_ENUM_TRAITS(GeodataLoader, {GeodataLoader::standard, "standard", "standard"},
    {GeodataLoader::memconservative, "memconservative", "memconservative"})
VESKAR_ENUM_TRAITS(ExternalControllerStatus, {ExternalControllerStatus::close, "close", ""},
    {ExternalControllerStatus::open, "open", "127.0.0.1:9090"})
// The core reports group types by name; the profile form is handled by groupTypeFromProfile.
VESKAR_ENUM_TRAITS(GroupType, {GroupType::Selector, "Selector", "Selector"}, {GroupType::URLTest, "URLTest", "URLTest"},
    {GroupType::Fallback, "Fallback", "Fallback"}, {GroupType::LoadBalance, "LoadBalance", "LoadBalance"},
    {GroupType::Relay, "Relay", "Relay"})
VESKAR_ENUM_TRAITS(RouteMode, {RouteMode::bypassPrivate, "bypassPrivate", "bypassPrivate"},
    {RouteMode::config, "config", "config"})
VESKAR_ENUM_TRAITS(AccessControlMode, {AccessControlMode::acceptSelected, "acceptSelected", "acceptSelected"},
    {AccessControlMode::rejectSelected, "rejectSelected", "rejectSelected"})
VESKAR_ENUM_TRAITS(AccessSortType, {AccessSortType::none, "none", "none"}, {AccessSortType::name, "name", "name"},
    {AccessSortType::time, "time", "time"})
VESKAR_ENUM_TRAITS(ProxiesType, {ProxiesType::tab, "tab", "tab"}, {ProxiesType::list, "list", "list"})
VESKAR_ENUM_TRAITS(ProxiesSortType, {ProxiesSortType::none, "none", "none"}, {ProxiesSortType::delay, "delay", "delay"},
    {ProxiesSortType::name, "name", "name"})
VESKAR_ENUM_TRAITS(ProxiesLayout, {ProxiesLayout::loose, "loose", "loose"},
    {ProxiesLayout::standard, "standard", "standard"}, {ProxiesLayout::tight, "tight", "tight"})
VESKAR_ENUM_TRAITS(ProxiesIconStyle, {ProxiesIconStyle::standard, "standard", "standard"},
    {ProxiesIconStyle::none, "none", "none"}, {ProxiesIconStyle::icon, "icon", "icon"})
VESKAR_ENUM_TRAITS(ProxyCardType, {ProxyCardType::expand, "expand", "expand"},
    {ProxyCardType::shrink, "shrink", "shrink"}, {ProxyCardType::min, "min", "min"})
VESKAR_ENUM_TRAITS(DashboardWidget, {DashboardWidget::proxySelector, "proxySelector", "proxySelector"},
    {DashboardWidget::outboundMode, "outboundMode", "outboundMode"},
    {DashboardWidget::trafficUsage, "trafficUsage", "trafficUsage"},
    {DashboardWidget::systemProxyButton, "systemProxyButton", "systemProxyButton"},
    {DashboardWidget::lanProxyButton, "lanProxyButton", "lanProxyButton"},
    {DashboardWidget::intranetIp, "intranetIp", "intranetIp"}, {DashboardWidget::tunButton, "tunButton", "tunButton"},
    {DashboardWidget::campusNetwork, "campusNetwork", "campusNetwork"})
VESKAR_ENUM_TRAITS(HotAction, {HotAction::start, "start", "start"}, {HotAction::view, "view", "view"},
    {HotAction::mode, "mode", "mode"}, {HotAction::proxy, "proxy", "proxy"}, {HotAction::tun, "tun", "tun"})
VESKAR_ENUM_TRAITS(KeyboardModifier, {KeyboardModifier::alt, "alt", "alt"},
    {KeyboardModifier::capsLock, "capsLock", "capsLock"}, {KeyboardModifier::control, "control", "control"},
    {KeyboardModifier::fn, "fn", "fn"}, {KeyboardModifier::meta, "meta", "meta"},
    {KeyboardModifier::shift, "shift", "shift"})
VESKAR_ENUM_TRAITS(ThemeMode, {ThemeMode::system, "system", "system"}, {ThemeMode::light, "light", "light"},
    {ThemeMode::dark, "dark", "dark"})
VESKAR_ENUM_TRAITS(ProfileType, {ProfileType::file, "file", "file"}, {ProfileType::url, "url", "url"})
VESKAR_ENUM_TRAITS(RecoveryOption, {RecoveryOption::all, "all", "all"},
    {RecoveryOption::onlyProfiles, "onlyProfiles", "onlyProfiles"})
VESKAR_ENUM_TRAITS(NavigationItemMode, {NavigationItemMode::mobile, "mobile", "mobile"},
    {NavigationItemMode::desktop, "desktop", "desktop"}, {NavigationItemMode::more, "more", "more"})
VESKAR_ENUM_TRAITS(ViewMode, {ViewMode::mobile, "mobile", "mobile"}, {ViewMode::laptop, "laptop", "laptop"},
    {ViewMode::desktop, "desktop", "desktop"})
VESKAR_ENUM_TRAITS(PageLabel, {PageLabel::dashboard, "dashboard", "dashboard"},
    {PageLabel::profiles, "profiles", "profiles"}, {PageLabel::requests, "requests", "requests"},
    {PageLabel::connections, "connections", "connections"}, {PageLabel::resources, "resources", "resources"},
    {PageLabel::logs, "logs", "logs"}, {PageLabel::plans, "plans", "plans"}, {PageLabel::tools, "tools", "tools"},
    {PageLabel::profile, "profile", "profile"})
VESKAR_ENUM_TRAITS(SupportPlatform, {SupportPlatform::Windows, "Windows", "Windows"},
    {SupportPlatform::MacOS, "MacOS", "MacOS"}, {SupportPlatform::Linux, "Linux", "Linux"},
    {SupportPlatform::Android, "Android", "Android"})
VESKAR_ENUM_TRAITS(Brightness, {Brightness::light, "light", "light"}, {Brightness::dark, "dark", "dark"})

#undef VESKAR_ENUM_TRAITS

/// Position of the value in its enumeration, from 0.
template<class E> constexpr int enumIndex(E value)
{
    return static_cast<int>(value);
}

/// All values in order.
template<class E> QList<E> enumValues()
{
    QList<E> out;
    for (const auto& e : EnumTraits<E>::entries) {
        out.append(e.value);
    }
    return out;
}

/// The value's name (`fakeIp`).
template<class E> QString enumName(E value)
{
    const auto& e = EnumTraits<E>::entries[static_cast<std::size_t>(value)];
    return QString::fromLatin1(e.name.data(), static_cast<qsizetype>(e.name.size()));
}

/// The text the value is stored under (`fake-ip`).
template<class E> std::string storedText(E value)
{
    return std::string(EnumTraits<E>::entries[static_cast<std::size_t>(value)].stored);
}

/// The text form used by the diagnostic texts (`DnsMode.fakeIp`).
template<class E> QString enumTextForm(E value)
{
    return QString::fromLatin1(EnumTraits<E>::typeName.data(), static_cast<qsizetype>(EnumTraits<E>::typeName.size())) +
        QLatin1Char('.') + enumName(value);
}

/// The value whose stored text is exactly `text` (case included), or nothing.
template<class E> std::optional<E> fromStoredText(std::string_view text)
{
    for (const auto& e : EnumTraits<E>::entries) {
        if (e.stored == text) {
            return e.value;
        }
    }
    return std::nullopt;
}

namespace json {

/// A stored enumeration text; any other value (null included) fails naming the key.
template<class E, class J> E toEnum(const J& v, std::string_view key)
{
    if (!v.is_string()) {
        fail(key, "expected a text");
    }
    const auto& text = v.template get_ref<const std::string&>();
    const auto value = fromStoredText<E>(text);
    if (!value) {
        fail(key, "unknown value \"" + text + "\"");
    }
    return *value;
}

/// A stored enumeration text; a text that names no value gives `fallback`, a value that is no
/// text fails.
template<class E, class J> E toEnumOr(const J& v, std::string_view key, E fallback)
{
    if (!v.is_string()) {
        fail(key, "expected a text");
    }
    return fromStoredText<E>(v.template get_ref<const std::string&>()).value_or(fallback);
}

/// Required enumeration: absent, null or an unknown text fails.
template<class E, class J> E requiredEnum(const J& obj, std::string_view key)
{
    return toEnum<E>(required(obj, key), key);
}

}  // namespace json

/// The profile type text of a proxy group ("select", "url-test", "fallback", "load-balance",
/// "relay"), which the core also takes.
std::string groupTypeProfileText(GroupType type);
/// Maps the five profile type texts to their values; any other text fails.
GroupType groupTypeParseProfileType(std::string_view text);
/// True for the groups whose member the core chooses itself (`URLTest`, `Fallback`).
bool groupTypeIsComputedSelected(GroupType type);
/// The stored names of all group types in order; the core bridge keeps only such groups.
QStringList groupTypeValueList();

/// Platforms on which a dashboard card is offered.
QList<SupportPlatform> dashboardWidgetPlatforms(DashboardWidget widget);
/// The cards shown when nothing (or nothing readable) is stored.
QList<DashboardWidget> defaultDashboardWidgets();

/// The layout class of a view width in logical pixels: up to 600 `mobile`, up to 840 `laptop`,
/// wider (or not a number) `desktop`.
ViewMode viewModeForWidth(double viewWidth);

}  // namespace veskar
