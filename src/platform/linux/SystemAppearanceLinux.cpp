#include "platform/SystemAppearance.h"

#include "platform/linux/GioFunctions.h"

#include <cstring>

namespace veskar {

std::optional<bool> systemPrefersDark()
{
    constexpr const char* kSchema = "org.gnome.desktop.interface";
    const GioFunctions* g = gio();
    if (!g) {
        return std::nullopt;
    }
    GSettingsSchemaSource* source = g->settings_schema_source_get_default();
    GSettingsSchema* schema = source ? g->settings_schema_source_lookup(source, kSchema, TRUE) : nullptr;
    if (!schema) {
        return std::nullopt;
    }
    const bool hasKey = g->settings_schema_has_key(schema, "color-scheme");
    g->settings_schema_unref(schema);
    if (!hasKey) {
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
