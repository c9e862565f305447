/*
 * Turns accent settings that the caller has already fetched into opaque colours, without touching
 * the desktop itself. One function looks a name up in a fixed table, the other scans the text line
 * by line. Both build a 24-bit RGB value first and set the alpha byte last.
 */
#include "platform/linux/DesktopAccentLinux.h"

#include <QStringList>

#include <array>
#include <utility>

namespace veskar::DesktopAccentLinux {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

}  // namespace

std::optional<std::uint32_t> fromGnomeName(const QString& name)
{
    static constexpr std::array<std::pair<const char*, std::uint32_t>, 9> kColours{{
        {"blue", 0x3584E4u},
        {"teal", 0x2190A4u},
        {"green", 0x3A944Au},
        {"yellow", 0xC88800u},
        {"orange", 0xED5B00u},
        {"red", 0xE62D42u},
        {"pink", 0xD56199u},
        {"purple", 0x9141ACu},
        {"slate", 0x6F8396u},
    }};
    for (const auto& [known, rgb] : kColours) {
        if (name == QLatin1String(known)) {
            return kOpaque | rgb;
        }
    }
    return std::nullopt;
}

std::optional<std::uint32_t> fromKdeGlobals(const QString& text)
{
    bool inGeneral = false;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // Every header resets the flag, so an `AccentColor` in another group, or in a nested one
        // such as `[General][x]`, is passed over.
        if (line.startsWith(QLatin1Char('['))) {
            inGeneral = line == QStringLiteral("[General]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inGeneral || equals < 0 || line.left(equals).trimmed() != QStringLiteral("AccentColor")) {
            continue;
        }
        // The first `AccentColor` in the group decides: a malformed value ends the search with
        // nothing.
        const QString value = line.mid(equals + 1).trimmed();
        if (value.startsWith(QLatin1Char('#')) && value.size() == 7) {
            bool ok = false;
            const uint rgb = value.mid(1).toUInt(&ok, 16);
            return ok ? std::optional(kOpaque | rgb) : std::nullopt;
        }
        const QStringList parts = value.split(QLatin1Char(','));
        if (parts.size() != 3 && parts.size() != 4) {
            return std::nullopt;
        }
        std::uint32_t rgb = 0;
        for (qsizetype i = 0; i < 3; ++i) {
            bool ok = false;
            const int channel = parts[i].trimmed().toInt(&ok);
            if (!ok || channel < 0 || channel > 255) {
                return std::nullopt;
            }
            // Shifts the earlier channels up a byte: "61,174,233" grows from 0x3D over 0x3DAE to
            // 0x3DAEE9.
            rgb = (rgb << 8) | static_cast<std::uint32_t>(channel);
        }
        return kOpaque | rgb;
    }
    return std::nullopt;
}

}  // namespace veskar::DesktopAccentLinux
