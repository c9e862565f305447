#pragma once

#include "model/AppSettingProps.h"
#include "model/ClashConfig.h"
#include "model/Dav.h"
#include "model/HotKeyAction.h"
#include "model/Json.h"
#include "model/NetworkProps.h"
#include "model/Nullable.h"
#include "model/Profile.h"
#include "model/ProxiesStyle.h"
#include "model/ThemeProps.h"
#include "model/VpnProps.h"
#include "model/WindowProps.h"

#include <QList>
#include <QString>

#include <optional>

namespace veskar {

/// Everything the application remembers about itself, stored as one JSON text. A record built
/// without arguments holds exactly what an empty JSON object reads as.
struct Config {
    AppSettingProps appSetting;
    QList<Profile> profiles;
    QList<HotKeyAction> hotKeyActions;
    std::optional<QString> currentProfileId;
    bool overrideDns = false;
    std::optional<DAV> dav;
    NetworkProps networkProps;
    VpnProps vpnProps;
    ThemeProps themeProps = ThemeProps::defaultThemeProps();
    ProxiesStyle proxiesStyle;
    WindowProps windowProps;
    ClashConfig patchClashConfig;

    struct Changes {
        std::optional<AppSettingProps> appSetting{};
        std::optional<QList<Profile>> profiles{};
        std::optional<QList<HotKeyAction>> hotKeyActions{};
        NullableChange<QString> currentProfileId{};
        std::optional<bool> overrideDns{};
        NullableChange<DAV> dav{};
        std::optional<NetworkProps> networkProps{};
        std::optional<VpnProps> vpnProps{};
        std::optional<ThemeProps> themeProps{};
        std::optional<ProxiesStyle> proxiesStyle{};
        std::optional<WindowProps> windowProps{};
        std::optional<ClashConfig> patchClashConfig{};
    };
    Config copyWith(const Changes& c) const;

    /// The reader for stored data and backups: carries the legacy top-level access control over
    /// into `vpnProps` (ignoring any failure of that step), then reads with `fromJson`.
    static Config compatibleFromJson(const OrderedJson& object);
    /// Strict except for the dashboard cards and the theme. Profiles whose id could not be used
    /// as a file name are dropped (with a warning), and so is a current id that is not valid.
    static Config fromJson(const OrderedJson& object);
    OrderedJson toJson() const;

    /// The profile named by `currentProfileId`, if any.
    std::optional<Profile> currentProfile() const;

    /// The one-time LAN migration of older stored data: puts the LAN card on the dashboard just
    /// before the TUN card (at the end without one; nothing when it is there). It leaves
    /// `allow-lan` of the patch as stored, so a LAN the user kept closed stays closed.
    Config withLanProxyCard() const;

    /// The start-up migration of the bypass list saved by older installs: each "172.2*" entry,
    /// which also matched public addresses (172.2.x.x, 172.200.x.x and up), is replaced in place
    /// by "172.20.*" to "172.29.*" (those already listed are not repeated). Nothing else changes,
    /// so it can run at every start.
    Config withNarrowedPrivateBypass() const;

    bool operator==(const Config&) const = default;
};

}  // namespace veskar
