#include "platform/HotKeys.h"
#include "platform/linux/X11HotKeys.h"

namespace veskar {

namespace {

// Sessions without X11 grabs (Wayland) offer no system-wide hotkeys to applications.
class NoHotKeys final : public HotKeys {
public:
    bool available() const override { return false; }

protected:
    void unregisterAll() override { }
    HotKeyOutcome registerKey(int, const HotKeyBinding&) override { return HotKeyOutcome::unavailable; }
};

}  // namespace

std::unique_ptr<HotKeys> createHotKeys()
{
    if (X11HotKeys::sessionOffersGrabs(qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE"))) {
        return std::make_unique<X11HotKeys>();
    }
    return std::make_unique<NoHotKeys>();
}

}  // namespace veskar
