#pragma once

#include "platform/linux/ProxySettingsStore.h"

#include <array>

using GSettings = struct _GSettings;

namespace veskar {

struct GioFunctions;

/// GNOME's proxy setting: the `org.gnome.system.proxy` settings and their children `http`,
/// `https`, `ftp` and `socks`, through the session's settings back end (dconf on a desktop;
/// `GSETTINGS_BACKEND` picks another). Unavailable when GIO or the schema is not installed.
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
    const GioFunctions* m_gio;
    GSettings* m_proxy = nullptr;
    std::array<GSettings*, 4> m_servers{};  ///< http, https, ftp, socks
};

}  // namespace veskar
