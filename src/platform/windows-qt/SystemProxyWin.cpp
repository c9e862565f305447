/*
 * Reads and changes the system proxy by translating between the application's setting and
 * WinINet's options. Neither coroutine awaits anything, so the system calls run directly in the
 * caller's thread.
 */
#include "platform/SystemProxy.h"

#include "platform/win32/InternetProxy.h"

namespace veskar {

namespace {

// WinINet's per-connection options, which the system's own proxy settings show.
class WindowsSystemProxy final : public SystemProxy {
public:
    bool available() const override { return true; }

    QCoro::Task<std::optional<SystemProxySetting>> read() override
    {
        const auto options = win32::InternetProxy::read();
        // Options that cannot be read give nothing, which stays distinct from a setting that was
        // read.
        if (!options) {
            co_return std::nullopt;
        }
        co_return win32::systemProxySettingOf(*options);
    }

    QCoro::Task<bool> apply(SystemProxySetting setting) override
    {
        co_return win32::InternetProxy::write(win32::internetProxyOptionsFor(setting));
    }
};

}  // namespace

std::unique_ptr<SystemProxy> createSystemProxy()
{
    return std::make_unique<WindowsSystemProxy>();
}

}  // namespace veskar
