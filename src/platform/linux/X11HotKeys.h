#pragma once

#include "platform/HotKeys.h"
#include "platform/linux/X11KeyCodes.h"

#include <QByteArray>

#include <vector>

struct xcb_connection_t;
class QSocketNotifier;

namespace veskar {

/// System-wide hotkeys on an X11 display: passive grabs of the keys on the root window,
/// through a connection of their own. Another client's grab of the same combination makes
/// the registration refused.
class X11HotKeys final : public HotKeys {
public:
    /// Connects to `displayName` (`$DISPLAY` when empty); unavailable when that fails or the
    /// display goes away.
    explicit X11HotKeys(const QByteArray& displayName = {}, QObject* parent = nullptr);
    ~X11HotKeys() override;

    bool available() const override;

    /// Whether the session's grabs reach every program: an X11 display that is not a
    /// Wayland session's compatibility server, whose grabs see only its own windows.
    static bool sessionOffersGrabs(const QByteArray& display, const QByteArray& waylandDisplay,
        const QByteArray& sessionType);

protected:
    void unregisterAll() override;
    HotKeyOutcome registerKey(int index, const HotKeyBinding& binding) override;

private:
    struct Grab {
        int index = 0;
        std::uint8_t keycode = 0;
        std::uint16_t mask = 0;
    };

    void readEvents();
    void ungrab(std::uint8_t keycode, std::uint16_t mask);
    void sync();
    void drainLater();

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    X11KeyCodes::ModifierMasks m_masks;
    X11KeyCodes::RepeatFilter m_repeats;
    std::vector<Grab> m_grabs;
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace veskar
