/*
 * Turns the parameter structs of the core calls into JSON and into readable text. Each struct has
 * a constant field table that pairs a JSON key with a member, and its toJson() only runs that
 * table. The toString() methods are separate, hand-written texts that use the member names, so a
 * new member has to be added in both places.
 */
#include "proxycore/CoreParams.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

QString q(const nlohmann::ordered_json& j)
{
    // Without an indent argument dump() gives compact one-line JSON; it throws if a string in the
    // value is not valid UTF-8.
    return QString::fromStdString(j.dump());
}

// The key strings are what the receiver of the JSON sees: a member can be renamed freely, a key
// cannot.
constexpr auto kExtendedParams = json::fieldTable<ConfigExtendedParams>("ConfigExtendedParams",
    json::field("is-patch", &ConfigExtendedParams::isPatch),
    json::field("selected-map", &ConfigExtendedParams::selectedMap),
    json::field("override-dns", &ConfigExtendedParams::overrideDns),
    json::field("test-url", &ConfigExtendedParams::testUrl));

constexpr auto kUpdateConfigParams = json::fieldTable<UpdateConfigParams>("UpdateConfigParams",
    json::field("profile-id", &UpdateConfigParams::profileId), json::field("config", &UpdateConfigParams::config),
    json::field("params", &UpdateConfigParams::params));

constexpr auto kChangeProxyParams = json::fieldTable<ChangeProxyParams>("ChangeProxyParams",
    json::field("group-name", &ChangeProxyParams::groupName), json::field("proxy-name", &ChangeProxyParams::proxyName));

constexpr auto kUpdateGeoDataParams = json::fieldTable<UpdateGeoDataParams>("UpdateGeoDataParams",
    json::field("geo-type", &UpdateGeoDataParams::geoType), json::field("geo-name", &UpdateGeoDataParams::geoName));

constexpr auto kCoreState = json::fieldTable<CoreState>("CoreState", json::field("vpn-props", &CoreState::vpnProps),
    json::field("only-statistics-proxy", &CoreState::onlyStatisticsProxy),
    json::field("current-profile-name", &CoreState::currentProfileName),
    json::field("bypass-domain", &CoreState::bypassDomain));

}  // namespace

nlohmann::ordered_json ConfigExtendedParams::toJson() const
{
    return kExtendedParams.write(*this);
}

QString ConfigExtendedParams::toString() const
{
    // All values go into one arg() call, here and in the other toString() methods, because that
    // call fills the markers in a single pass.
    return QStringLiteral("ConfigExtendedParams(isPatch: %1, selectedMap: %2, overrideDns: %3, testUrl: %4)")
        .arg(isPatch ? QStringLiteral("true") : QStringLiteral("false"), q(json::toJson(selectedMap)),
            overrideDns ? QStringLiteral("true") : QStringLiteral("false"), testUrl);
}

nlohmann::ordered_json UpdateConfigParams::toJson() const
{
    return kUpdateConfigParams.write(*this);
}

QString UpdateConfigParams::toString() const
{
    return QStringLiteral("UpdateConfigParams(profileId: %1, config: %2, params: %3)")
        .arg(profileId, q(config), params.toString());
}

nlohmann::ordered_json ChangeProxyParams::toJson() const
{
    return kChangeProxyParams.write(*this);
}

QString ChangeProxyParams::toString() const
{
    // A group named "a%2" with the proxy "b" prints as "a%2"; chained arg() calls would replace
    // the marker inside the name and print "ab".
    return QStringLiteral("ChangeProxyParams(groupName: %1, proxyName: %2)").arg(groupName, proxyName);
}

nlohmann::ordered_json UpdateGeoDataParams::toJson() const
{
    return kUpdateGeoDataParams.write(*this);
}

QString UpdateGeoDataParams::toString() const
{
    return QStringLiteral("UpdateGeoDataParams(geoType: %1, geoName: %2)").arg(geoType, geoName);
}

nlohmann::ordered_json CoreState::toJson() const
{
    return kCoreState.write(*this);
}

QString CoreState::toString() const
{
    // vpnProps is already JSON and is dumped as it stands; left at its default it prints as {}.
    return QStringLiteral("CoreState(vpnProps: %1, onlyStatisticsProxy: %2, currentProfileName: %3, bypassDomain: %4)")
        .arg(q(vpnProps), onlyStatisticsProxy ? QStringLiteral("true") : QStringLiteral("false"), currentProfileName,
            q(json::toJson(bypassDomain)));
}

}  // namespace veskar
