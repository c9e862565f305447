#include "platform/SystemAppearance.h"

#include <cstring>

// GLib's headers name struct members "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace veskar {

std::optional<bool> systemPrefersDark()
{
    constexpr const char* kSchema = "org.gnome.desktop.interface";
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, kSchema, TRUE) : nullptr;
    if (!schema) {
        return std::nullopt;
    }
    const bool hasKey = g_settings_schema_has_key(schema, "color-scheme");
    g_settings_schema_unref(schema);
    if (!hasKey) {
        return std::nullopt;
    }
    GSettings* settings = g_settings_new(kSchema);
    gchar* scheme = g_settings_get_string(settings, "color-scheme");
    const bool dark = scheme && std::strcmp(scheme, "prefer-dark") == 0;
    g_free(scheme);
    g_object_unref(settings);
    return dark;
}

}  // namespace veskar
