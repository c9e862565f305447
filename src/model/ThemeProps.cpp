/*
 * Reads and writes the theme, with a strict reader and a tolerant one. The tolerant reader settles
 * absent and non-object values itself, then hands over the default theme as the fallback.
 */
#include "model/ThemeProps.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

constexpr auto kThemePropsFields = json::fieldTable<ThemeProps>("ThemeProps",
    json::field("primaryColor", &ThemeProps::primaryColor).readWith([](const OrderedJson& v, std::string_view key) {
        const qint64 color = json::toInt64(v, key);
        // The range is checked at 64 bits, before narrowing; otherwise 0x100000000 would wrap to 0
        // and pass as a colour.
        if (color < 0 || color > 0xFFFFFFFFLL) {
            json::fail(key, "not a 32-bit colour");
        }
        return std::optional<quint32>(static_cast<quint32>(color));
    }),
    json::field("themeMode", &ThemeProps::themeMode), json::field("pureBlack", &ThemeProps::pureBlack));

}  // namespace

ThemeProps ThemeProps::defaultThemeProps()
{
    // Not the same as ThemeProps{}, which has no colour and uses the system mode.
    return ThemeProps{0xFF03A9F4u, ThemeMode::light, false};
}

ThemeProps ThemeProps::fromJson(const OrderedJson& object)
{
    return kThemePropsFields.read(object);
}

ThemeProps ThemeProps::safeFromJson(const OrderedJson* object)
{
    if (!object || object->is_null()) {
        return defaultThemeProps();
    }
    // Raised outside the tolerant read, so it is not turned into the default theme.
    if (!object->is_object()) {
        json::fail("themeProps", "expected an object");
    }
    return json::tolerantRecord(object, defaultThemeProps());
}

OrderedJson ThemeProps::toJson() const
{
    return kThemePropsFields.write(*this);
}

}  // namespace veskar
