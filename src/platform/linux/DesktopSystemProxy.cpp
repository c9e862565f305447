/*
 * Puts several desktop stores behind one proxy setting: reading stops at the first available
 * store, even if that store yields nothing, while writing goes on through them all.
 */
#include "platform/linux/DesktopSystemProxy.h"

namespace veskar {

DesktopSystemProxy::DesktopSystemProxy(std::vector<std::unique_ptr<ProxySettingsStore>> stores)
    : m_stores(std::move(stores))
{ }

bool DesktopSystemProxy::available() const
{
    for (const auto& store : m_stores) {
        if (store->available()) {
            return true;
        }
    }
    return false;
}

QCoro::Task<std::optional<SystemProxySetting>> DesktopSystemProxy::read()
{
    for (const auto& store : m_stores) {
        if (store->available()) {
            co_return store->read();
        }
    }
    co_return std::nullopt;
}

QCoro::Task<bool> DesktopSystemProxy::apply(SystemProxySetting setting)
{
    bool wrote = false;
    bool ok = true;
    for (const auto& store : m_stores) {
        if (store->available()) {
            // The write stands before `&& ok`, so one failed store does not keep the later ones
            // from being written.
            ok = store->write(setting) && ok;
            wrote = true;
        }
    }
    co_return wrote&& ok;
}

}  // namespace veskar
