#include "platform/linux/X11HotKeys.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace veskar {

namespace {

template<typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template<typename T> Reply<T> owned(T* reply)
{
    return Reply<T>(reply, &std::free);
}

// The server's modifier mapping: the key codes of each of the 8 modifiers.
std::vector<std::vector<std::uint8_t>> modifierRows(xcb_connection_t* connection)
{
    std::vector<std::vector<std::uint8_t>> rows;
    const auto reply = owned(xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!reply) {
        return rows;
    }
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int perRow = reply->keycodes_per_modifier;
    for (int row = 0; row < 8; ++row) {
        rows.emplace_back(codes + row * perRow, codes + (row + 1) * perRow);
    }
    return rows;
}

}  // namespace

X11HotKeys::X11HotKeys(const QByteArray& displayName, QObject* parent) : HotKeys(parent)
{
    int screenNumber = 0;
    m_connection = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    m_root = screens.data->root;
    m_masks = X11KeyCodes::masksFromMapping(modifierRows(m_connection));
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11HotKeys::readEvents);
}

X11HotKeys::~X11HotKeys()
{
    if (m_connection) {
        // Closing the connection releases its grabs.
        delete m_notifier;
        xcb_disconnect(m_connection);
    }
}

bool X11HotKeys::available() const
{
    // A display that went away answers no grab: nothing could be registered any more.
    return m_connection != nullptr && !xcb_connection_has_error(m_connection);
}

bool X11HotKeys::sessionOffersGrabs(const QByteArray& display, const QByteArray& waylandDisplay,
    const QByteArray& sessionType)
{
    return !display.isEmpty() && waylandDisplay.isEmpty() && sessionType.toLower() != "wayland";
}

void X11HotKeys::unregisterAll()
{
    for (const Grab& grab : m_grabs) {
        for (const std::uint16_t mask : X11KeyCodes::lockVariants(grab.mask, m_masks)) {
            ungrab(grab.keycode, mask);
        }
    }
    const bool released = !m_grabs.empty();
    m_grabs.clear();
    if (released) {
        sync();
    }
}

HotKeyOutcome X11HotKeys::registerKey(int index, const HotKeyBinding& binding)
{
    const auto keycode = X11KeyCodes::keycodeOf(binding.key);
    const auto mask = X11KeyCodes::modifierMask(binding.modifiers, m_masks);
    if (!keycode || !mask) {
        return HotKeyOutcome::unsupported;
    }
    const std::vector<std::uint16_t> variants = X11KeyCodes::lockVariants(*mask, m_masks);
    std::vector<xcb_void_cookie_t> cookies;
    for (const std::uint16_t variant : variants) {
        cookies.push_back(
            xcb_grab_key_checked(m_connection, 0, m_root, variant, *keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    bool refused = false;
    drainLater();
    for (const xcb_void_cookie_t cookie : cookies) {
        // BadAccess: another client holds the combination.
        if (const auto error = owned(xcb_request_check(m_connection, cookie))) {
            refused = true;
        }
    }
    if (xcb_connection_has_error(m_connection)) {
        // A lost connection reports no error for the grab, and grabs nothing.
        return HotKeyOutcome::unavailable;
    }
    if (refused) {
        // Ungrabbing releases only this client's own grabs, never the other client's.
        for (const std::uint16_t variant : variants) {
            ungrab(*keycode, variant);
        }
        sync();
        return HotKeyOutcome::refused;
    }
    m_grabs.push_back({index, *keycode, *mask});
    return HotKeyOutcome::registered;
}

void X11HotKeys::ungrab(std::uint8_t keycode, std::uint16_t mask)
{
    xcb_ungrab_key(m_connection, keycode, m_root, mask);
}

void X11HotKeys::sync()
{
    // A request with a reply returns only when the server has handled everything sent before
    // it, so other clients can take the released combinations at once.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    drainLater();
}

void X11HotKeys::drainLater()
{
    // Waiting for a reply may have read key events off the socket into the connection's
    // queue, where the socket notifier never sees them.
    QMetaObject::invokeMethod(this, &X11HotKeys::readEvents, Qt::QueuedConnection);
}

void X11HotKeys::readEvents()
{
    while (xcb_generic_event_t* raw = xcb_poll_for_event(m_connection)) {
        const auto event = owned(raw);
        const std::uint8_t type = event->response_type & 0x7F;
        if (type == XCB_KEY_RELEASE) {
            const auto* release = reinterpret_cast<const xcb_key_release_event_t*>(event.get());
            m_repeats.released(release->detail, release->time);
        } else if (type == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
            if (m_repeats.isRepeat(press->detail, press->time)) {
                continue;
            }
            const std::uint16_t state = X11KeyCodes::significantState(press->state, m_masks);
            for (const Grab& grab : m_grabs) {
                if (grab.keycode == press->detail && grab.mask == state) {
                    emit activated(grab.index);
                    break;
                }
            }
        }
    }
    if (xcb_connection_has_error(m_connection)) {
        // The display went away; nothing more will arrive.
        m_notifier->setEnabled(false);
    }
}

}  // namespace veskar
