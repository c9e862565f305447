#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace veskar {

/// The extended parameters of a configuration update.
struct ConfigExtendedParams {
    bool isPatch = false;
    QMap<QString, QString> selectedMap;  ///< group name -> node name
    bool overrideDns = false;
    QString testUrl;

    nlohmann::ordered_json toJson() const;
    QString toString() const;
    bool operator==(const ConfigExtendedParams&) const = default;
};

/// The data of `updateConfig`.
struct UpdateConfigParams {
    QString profileId;
    /// The core-settings patch in its JSON form, "external-controller" as the patch holds it.
    nlohmann::ordered_json config = nlohmann::ordered_json::object();
    ConfigExtendedParams params;

    nlohmann::ordered_json toJson() const;
    QString toString() const;
    bool operator==(const UpdateConfigParams&) const = default;
};

/// The data of `changeProxy`.
struct ChangeProxyParams {
    QString groupName;
    QString proxyName;

    nlohmann::ordered_json toJson() const;
    QString toString() const;
    bool operator==(const ChangeProxyParams&) const = default;
};

/// The data of `updateGeoData`.
struct UpdateGeoDataParams {
    QString geoType;
    QString geoName;

    nlohmann::ordered_json toJson() const;
    QString toString() const;
    bool operator==(const UpdateGeoDataParams&) const = default;
};

/// The data of `setState`.
struct CoreState {
    /// The VPN settings in their JSON form.
    nlohmann::ordered_json vpnProps = nlohmann::ordered_json::object();
    bool onlyStatisticsProxy = false;
    QString currentProfileName;
    QStringList bypassDomain;

    nlohmann::ordered_json toJson() const;
    QString toString() const;
    bool operator==(const CoreState&) const = default;
};

}  // namespace veskar
