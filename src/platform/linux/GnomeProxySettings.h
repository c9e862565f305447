#pragma once

#include "platform/linux/ProxySettingsStore.h"

#include <array>
#include <functional>

using GSettings = struct _GSettings;

namespace veskar {

struct GioFunctions;

/// GNOME's proxy setting: the `org.gnome.system.proxy` settings and their children `http`,
/// `https`, `ftp` and `socks`, through the session's settings back end (dconf on a desktop;
/// `GSETTINGS_BACKEND` picks another). Unavailable when GIO or the schema is not installed.
/// GIO and the settings are opened on the first call, not with the object: a program that never
/// touches the setting never loads GIO for it.
class GnomeProxySettings final : public ProxySettingsStore {
public:
    /// Gives GIO's functions, null when GIO cannot be loaded.
    using GioLoader = std::function<const GioFunctions*()>;

    /// With the system's GIO.
    GnomeProxySettings();
    explicit GnomeProxySettings(GioLoader loadGio);
    ~GnomeProxySettings() override;
    GnomeProxySettings(const GnomeProxySettings&) = delete;
    GnomeProxySettings& operator=(const GnomeProxySettings&) = delete;

    bool available() const override;
    std::optional<SystemProxySetting> read() const override;
    bool write(const SystemProxySetting& setting) override;

private:
    /// Opens GIO and the settings the first time; true when they are there.
    bool open() const;

    GioLoader m_loadGio;
    mutable bool m_opened = false;
    mutable const GioFunctions* m_gio = nullptr;
    mutable GSettings* m_proxy = nullptr;
    mutable std::array<GSettings*, 4> m_servers{};  ///< http, https, ftp, socks
};

}  // namespace veskar
