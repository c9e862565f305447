#include "platform/SystemAppearance.h"

#include "platform/linux/GioFunctions.h"

#include <cstring>

namespace veskar {

std::optional<bool> systemPrefersDark()
{
    constexpr const char* kSchema = "org.gnome.desktop.interface";
    const GioFunctions* g = gio();
    if (!g || !hasSettingsSchema(*g, kSchema, "color-scheme")) {
        return std::nullopt;
    }
    GSettings* settings = g->settings_new(kSchema);
    gchar* scheme = g->settings_get_string(settings, "color-scheme");
    const bool dark = scheme && std::strcmp(scheme, "prefer-dark") == 0;
    g->free(scheme);
    g->object_unref(settings);
    return dark;
}

}  // namespace veskar
