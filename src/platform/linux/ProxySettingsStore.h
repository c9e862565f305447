#pragma once

#include "platform/SystemProxySetting.h"

#include <optional>

namespace veskar {

/// One place where a Linux desktop keeps its proxy setting.
class ProxySettingsStore {
public:
    virtual ~ProxySettingsStore() = default;
    /// Whether the store exists on this system.
    virtual bool available() const = 0;
    /// The stored setting; nothing when it cannot be read.
    virtual std::optional<SystemProxySetting> read() const = 0;
    /// Stores the setting whole. False when any part of it could not be written.
    virtual bool write(const SystemProxySetting& setting) = 0;
};

}  // namespace veskar
