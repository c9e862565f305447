#pragma once

#include "platform/SystemProxySetting.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace veskar {

/// The operating system's proxy setting for the current user: WinINet's per-connection
/// options on Windows; GNOME's `org.gnome.system.proxy` settings and KDE's `kioslaverc` on
/// Linux. Reading before applying lets a caller put the user's own setting back afterwards.
class SystemProxy {
public:
    virtual ~SystemProxy() = default;

    /// Whether this system has a proxy setting that can be read and changed.
    virtual bool available() const = 0;
    /// The setting in force; nothing when it cannot be read.
    virtual QCoro::Task<std::optional<SystemProxySetting>> read() = 0;
    /// Makes `setting` the system's and tells running programs. True only when every store of
    /// the setting took it.
    virtual QCoro::Task<bool> apply(SystemProxySetting setting) = 0;
};

/// The system proxy of this operating system.
std::unique_ptr<SystemProxy> createSystemProxy();

}  // namespace veskar
