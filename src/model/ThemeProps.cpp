#include "model/ThemeProps.h"

namespace veskar {

ThemeProps ThemeProps::defaultThemeProps()
{
    return ThemeProps{0xFF03A9F4u, ThemeMode::light, false};
}

ThemeProps ThemeProps::fromJson(const OrderedJson& object)
{
    return json::inRecord("ThemeProps", [&] {
        json::requireObject(object, "ThemeProps");
        ThemeProps out;
        if (const auto color = json::optInt64(object, "primaryColor")) {
            if (*color < 0 || *color > 0xFFFFFFFFLL) {
                json::fail("primaryColor", "not a 32-bit colour");
            }
            out.primaryColor = static_cast<quint32>(*color);
        }
        out.themeMode = json::enumOr(object, "themeMode", ThemeMode::system);
        out.pureBlack = json::boolOr(object, "pureBlack", false);
        return out;
    });
}

ThemeProps ThemeProps::safeFromJson(const OrderedJson* object)
{
    if (!object || object->is_null()) {
        return defaultThemeProps();
    }
    if (!object->is_object()) {
        json::fail("themeProps", "expected an object");
    }
    return json::orFallback([&] { return fromJson(*object); }, defaultThemeProps());
}

OrderedJson ThemeProps::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["primaryColor"] = json::toJson(primaryColor);
    out["themeMode"] = storedText(themeMode);
    out["pureBlack"] = pureBlack;
    return out;
}

}  // namespace veskar
