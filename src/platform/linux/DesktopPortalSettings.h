#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QString>
#include <QVariant>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace veskar {

/// The desktop's appearance settings as its portal (`org.freedesktop.portal.Settings` on the
/// session bus) hands them to sandboxed and unsandboxed programs alike. Read over the bus, so no
/// toolkit of the desktop is loaded for them.
class DesktopPortalSettings {
public:
    /// How long a read waits for the portal: the appearance is read before the first window
    /// is shown, and a portal that is still starting or is stuck must not hold it back.
    static constexpr std::chrono::milliseconds kDefaultTimeout{250};

    /// Reads through `bus`. A portal that did not answer in time is not waited for again by
    /// this object's reads until it has answered the call repeated in the background.
    explicit DesktopPortalSettings(QDBusConnection bus, std::chrono::milliseconds timeout = kDefaultTimeout);

    /// The portal of the session bus named in the environment; nothing when none is named (the
    /// D-Bus library would otherwise try to start a bus of its own) or it cannot be reached. Its
    /// objects share what they learnt of a silent portal, so the reads made one after another
    /// before the first window wait for it once.
    static std::optional<DesktopPortalSettings> session();

    /// The setting `key` of `group`, taken out of the variants it travels in; nothing when the
    /// portal gives no answer (absent, failing, silent, or the key is unknown to it).
    std::optional<QVariant> read(const QString& group, const QString& key);

    /// `color-scheme`: true for "prefer dark", false for "prefer light" and for no preference;
    /// nothing when the portal gives no such answer.
    std::optional<bool> prefersDark();

    /// The accent the desktop offers as 0xAARRGGBB: its `accent-color` triple or, where that is
    /// missing, GNOME's named accent. The inner value is empty when the portal answered that
    /// there is no accent (a triple out of range, a name GNOME does not have); the outer one
    /// when it gave no answer.
    std::optional<std::optional<std::uint32_t>> accentColor();

private:
    /// A portal that did not answer in time: the call it left unanswered, asked again without
    /// the short wait. The portal counts as silent until that call has its answer (or fails).
    struct Silence {
        std::mutex mutex;
        std::optional<QDBusPendingCall> repeat;
    };

    DesktopPortalSettings(QDBusConnection bus, std::chrono::milliseconds timeout, std::shared_ptr<Silence> silence);

    bool silent();

    QDBusConnection m_bus;
    int m_timeoutMs;
    std::shared_ptr<Silence> m_silence;
    /// The portal is not on the bus, or the bus is gone: later reads do not ask again.
    bool m_gone = false;
};

}  // namespace veskar
