#pragma once

#include "platform/SystemProxy.h"
#include "platform/linux/ProxySettingsStore.h"

#include <QByteArray>

#include <vector>

namespace veskar {

/// The system proxy of a Linux desktop: the same setting written to every desktop's store
/// (GNOME and KDE), read back from the running desktop's own.
class DesktopSystemProxy final : public SystemProxy {
public:
    /// `stores` in the order they are read: the running desktop's first.
    explicit DesktopSystemProxy(std::vector<std::unique_ptr<ProxySettingsStore>> stores);

    bool available() const override;
    /// The first available store's setting.
    QCoro::Task<std::optional<SystemProxySetting>> read() override;
    /// Writes every available store; true when all of them took it.
    QCoro::Task<bool> apply(SystemProxySetting setting) override;

private:
    std::vector<std::unique_ptr<ProxySettingsStore>> m_stores;
};

}  // namespace veskar
