/*
 * Turns the parameter structs sent to the core into JSON objects and into one-line texts. Each
 * toJson() writes the hyphenated keys of the protocol, and UpdateConfigParams nests the object of
 * its ConfigExtendedParams under "params". Each toString() gives the same fields under their C++
 * names, with JSON values dumped by q().
 */
#include "core/CoreParams.h"

#include "model/Json.h"

namespace veskar {

namespace {

std::string s(const QString& text)
{
    return text.toStdString();
}

// Compact JSON on one line. dump() throws when a string inside is not valid UTF-8, so the
// toString() methods that use this can throw as well.
QString q(const nlohmann::ordered_json& j)
{
    return QString::fromStdString(j.dump());
}

}  // namespace

nlohmann::ordered_json ConfigExtendedParams::toJson() const
{
    // ordered_json keeps keys in the order of insertion, so the order of these assignments is the
    // order in the output.
    nlohmann::ordered_json j;
    j["is-patch"] = isPatch;
    j["selected-map"] = json::toJson(selectedMap);
    j["override-dns"] = overrideDns;
    j["test-url"] = s(testUrl);
    return j;
}

QString ConfigExtendedParams::toString() const
{
    // The values go into one arg() call on purpose: chained calls would also replace a "%1" that
    // occurs inside an earlier value, such as a test URL with percent escapes.
    return QStringLiteral("ConfigExtendedParams(isPatch: %1, selectedMap: %2, overrideDns: %3, testUrl: %4)")
        .arg(isPatch ? QStringLiteral("true") : QStringLiteral("false"), q(json::toJson(selectedMap)),
            overrideDns ? QStringLiteral("true") : QStringLiteral("false"), testUrl);
}

nlohmann::ordered_json UpdateConfigParams::toJson() const
{
    nlohmann::ordered_json j;
    j["profile-id"] = s(profileId);
    // The configuration is embedded as a JSON tree, not as a string holding JSON, so the receiver
    // parses it once.
    j["config"] = config;
    j["params"] = params.toJson();
    return j;
}

QString UpdateConfigParams::toString() const
{
    return QStringLiteral("UpdateConfigParams(profileId: %1, config: %2, params: %3)")
        .arg(profileId, q(config), params.toString());
}

nlohmann::ordered_json ChangeProxyParams::toJson() const
{
    nlohmann::ordered_json j;
    j["group-name"] = s(groupName);
    j["proxy-name"] = s(proxyName);
    return j;
}

QString ChangeProxyParams::toString() const
{
    return QStringLiteral("ChangeProxyParams(groupName: %1, proxyName: %2)").arg(groupName, proxyName);
}

nlohmann::ordered_json UpdateGeoDataParams::toJson() const
{
    nlohmann::ordered_json j;
    j["geo-type"] = s(geoType);
    j["geo-name"] = s(geoName);
    return j;
}

QString UpdateGeoDataParams::toString() const
{
    return QStringLiteral("UpdateGeoDataParams(geoType: %1, geoName: %2)").arg(geoType, geoName);
}

nlohmann::ordered_json CoreState::toJson() const
{
    nlohmann::ordered_json j;
    // Already JSON, so it is copied in as it stands.
    j["vpn-props"] = vpnProps;
    j["only-statistics-proxy"] = onlyStatisticsProxy;
    j["current-profile-name"] = s(currentProfileName);
    j["bypass-domain"] = json::toJson(bypassDomain);
    return j;
}

QString CoreState::toString() const
{
    return QStringLiteral("CoreState(vpnProps: %1, onlyStatisticsProxy: %2, currentProfileName: %3, bypassDomain: %4)")
        .arg(q(vpnProps), onlyStatisticsProxy ? QStringLiteral("true") : QStringLiteral("false"),
            currentProfileName, q(json::toJson(bypassDomain)));
}

}  // namespace veskar
