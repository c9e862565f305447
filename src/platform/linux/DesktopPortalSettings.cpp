/*
 * Asks the desktop portal for single settings over D-Bus with a blocking call and a short timeout,
 * then converts the replies to plain types. `prefersDark` and `accentColor` both go through
 * `read`, which first checks whether asking makes sense at all. Two memories keep a bad portal
 * from costing time: `m_gone` belongs to one object and is final for it, while the `Silence`
 * record can be shared between objects and ends once the repeated call finishes. The record's
 * mutex guards only the pending call, not the rest of the object.
 */
#include "platform/linux/DesktopPortalSettings.h"

#include "platform/linux/DesktopAccentLinux.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcPortal, "veskar.platform.portal")

namespace veskar {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceGroup = QStringLiteral("org.freedesktop.appearance");

// The values of `color-scheme`.
constexpr uint kPreferDark = 1;
constexpr uint kPreferLight = 2;
constexpr uint kNoPreference = 0;

// Older portals wrap the value of `Read` in one more variant than `ReadOne` does.
QVariant unwrapped(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

// The accent triple (each part 0..1) as an opaque 0xAARRGGBB value; nothing for any other
// value, out of range parts included.
std::optional<std::uint32_t> fromRgbTriple(const QVariant& value)
{
    // Qt hands over a D-Bus structure still undecoded, as a `QDBusArgument`; simple types arrive
    // as ordinary variants and are refused here.
    if (value.metaType() != QMetaType::fromType<QDBusArgument>()) {
        return std::nullopt;
    }
    const QDBusArgument argument = value.value<QDBusArgument>();
    // The signature is checked before anything is extracted, because the reads below are only
    // valid for exactly three doubles.
    if (argument.currentSignature() != QLatin1String("(ddd)")) {
        return std::nullopt;
    }
    double channels[3] = {};
    argument.beginStructure();
    argument >> channels[0] >> channels[1] >> channels[2];
    argument.endStructure();
    std::uint32_t rgb = 0;
    for (const double channel : channels) {
        // Also false for NaN.
        if (!(channel >= 0.0 && channel <= 1.0)) {
            return std::nullopt;
        }
        // Rounds to the nearest step: 0.5 becomes 127.5 and then 128, so (0.5, 0, 1) ends as
        // 0xFF8000FF.
        rgb = (rgb << 8) | static_cast<std::uint32_t>(std::lround(channel * 255.0));
    }
    return 0xFF000000u | rgb;
}

// Errors after which the portal is not asked again: it is not there, or the bus is gone.
bool portalGone(const QDBusError::ErrorType type)
{
    return type == QDBusError::ServiceUnknown || type == QDBusError::Disconnected;
}

}  // namespace

// Gives the object a silence record of its own, shared only with copies made of it.
DesktopPortalSettings::DesktopPortalSettings(QDBusConnection bus, std::chrono::milliseconds timeout)
    : DesktopPortalSettings(std::move(bus), timeout, std::make_shared<Silence>())
{ }

DesktopPortalSettings::DesktopPortalSettings(QDBusConnection bus, std::chrono::milliseconds timeout,
    std::shared_ptr<Silence> silence)
    : m_bus(std::move(bus)), m_timeoutMs(static_cast<int>(timeout.count())), m_silence(std::move(silence))
{ }

std::optional<DesktopPortalSettings> DesktopPortalSettings::session()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return std::nullopt;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    // One record for the whole process, so a timeout seen by one object also holds back those
    // returned by later calls.
    static const std::shared_ptr<Silence> silence = std::make_shared<Silence>();
    return DesktopPortalSettings(bus, kDefaultTimeout, silence);
}

bool DesktopPortalSettings::silent()
{
    const std::lock_guard lock(m_silence->mutex);
    // The answer is taken in by the bus's own thread, so this needs no event loop.
    if (m_silence->repeat && !m_silence->repeat->isFinished()) {
        return true;
    }
    // The repeated call is over, whether answered or failed, so its result is dropped and the next
    // read asks the portal afresh.
    m_silence->repeat.reset();
    return false;
}

std::optional<QVariant> DesktopPortalSettings::read(const QString& group, const QString& key)
{
    if (m_gone || !m_bus.isConnected() || silent()) {
        return std::nullopt;
    }
    for (const QString& method : {QStringLiteral("ReadOne"), QStringLiteral("Read")}) {
        QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalInterface, method);
        call << group << key;
        const QDBusMessage reply = m_bus.call(call, QDBus::Block, m_timeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1) {
            return unwrapped(reply.arguments().constFirst());
        }
        const QDBusError error(reply);
        // Portals before `ReadOne` know only `Read`.
        if (error.type() == QDBusError::UnknownMethod) {
            continue;
        }
        // The timeout ran out. The same message goes out again without blocking and with the bus's
        // default timeout, and until it finishes `silent()` turns reads away at once.
        if (error.type() == QDBusError::NoReply) {
            const std::lock_guard lock(m_silence->mutex);
            m_silence->repeat = m_bus.asyncCall(call);
        } else if (portalGone(error.type())) {
            m_gone = true;
        }
        qCDebug(lcPortal) << "no answer for" << group << key << ":" << error.name();
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<bool> DesktopPortalSettings::prefersDark()
{
    const std::optional<QVariant> scheme = read(kAppearanceGroup, QStringLiteral("color-scheme"));
    // A value of another type counts as no answer instead of being converted, since a conversion
    // could yield 0 and pass for "no preference".
    if (!scheme || scheme->metaType() != QMetaType::fromType<uint>()) {
        return std::nullopt;
    }
    switch (scheme->toUInt()) {
    case kPreferDark:
        return true;
    case kPreferLight:
    case kNoPreference:
        return false;
    default:
        return std::nullopt;
    }
}

std::optional<std::optional<std::uint32_t>> DesktopPortalSettings::accentColor()
{
    if (const std::optional<QVariant> triple = read(kAppearanceGroup, QStringLiteral("accent-color"))) {
        // The result is wrapped as the inner value, so even an unusable triple gives a filled
        // outer optional and GNOME's name is not asked for.
        return fromRgbTriple(*triple);
    }
    // A portal without the triple may still pass on GNOME's own interface settings, which name
    // the accent.
    const std::optional<QVariant> name =
        read(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("accent-color"));
    if (!name || name->metaType() != QMetaType::fromType<QString>()) {
        // Here the outer optional stays empty, which tells the caller that there was no answer.
        return std::nullopt;
    }
    return DesktopAccentLinux::fromGnomeName(name->toString());
}

}  // namespace veskar
