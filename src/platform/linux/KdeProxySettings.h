#pragma once

#include "platform/linux/ProxySettingsStore.h"

#include <QString>

#include <functional>

namespace veskar {

/// KDE's proxy setting: the [Proxy Settings] group of `kioslaverc`. Writing replaces only the
/// keys of the setting and keeps every other line of the file as it was.
class KdeProxySettings final : public ProxySettingsStore {
public:
    /// `configFile` is the user's `kioslaverc`; `changed` runs after each successful write, to
    /// tell running programs.
    explicit KdeProxySettings(QString configFile, std::function<void()> changed = {});

    bool available() const override { return true; }
    /// A missing file is KDE's default: no proxy.
    std::optional<SystemProxySetting> read() const override;
    bool write(const SystemProxySetting& setting) override;

private:
    QString m_configFile;
    std::function<void()> m_changed;
};

}  // namespace veskar
