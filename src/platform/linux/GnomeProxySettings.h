#pragma once

#include "platform/linux/ProxySettingsStore.h"

#include <array>

using GSettings = struct _GSettings;

namespace veskar {

/// GNOME's proxy setting: the `org.gnome.system.proxy` settings and their children `http`,
/// `https`, `ftp` and `socks`, through the session's settings back end (dconf on a desktop;
/// `GSETTINGS_BACKEND` picks another). Unavailable when the schema is not installed.
class GnomeProxySettings final : public ProxySettingsStore {
public:
    GnomeProxySettings();
    ~GnomeProxySettings() override;
    GnomeProxySettings(const GnomeProxySettings&) = delete;
    GnomeProxySettings& operator=(const GnomeProxySettings&) = delete;

    bool available() const override;
    std::optional<SystemProxySetting> read() const override;
    bool write(const SystemProxySetting& setting) override;

private:
    GSettings* m_proxy = nullptr;
    std::array<GSettings*, 4> m_servers{};  ///< http, https, ftp, socks
};

}  // namespace veskar
