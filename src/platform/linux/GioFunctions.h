#pragma once

// GLib's headers name struct members "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace veskar {

// The GIO and GLib functions the GNOME settings use, by their names without "g_".
#define VESKAR_GIO_FUNCTIONS(F)                                                                                        \
    F(free)                                                                                                            \
    F(strfreev)                                                                                                        \
    F(object_unref)                                                                                                    \
    F(settings_schema_source_get_default)                                                                              \
    F(settings_schema_source_lookup)                                                                                   \
    F(settings_schema_has_key)                                                                                         \
    F(settings_schema_unref)                                                                                           \
    F(settings_new)                                                                                                    \
    F(settings_get_child)                                                                                              \
    F(settings_get_string)                                                                                             \
    F(settings_get_strv)                                                                                               \
    F(settings_get_int)                                                                                                \
    F(settings_set_string)                                                                                             \
    F(settings_set_strv)                                                                                               \
    F(settings_set_int)                                                                                                \
    F(settings_sync)

/// GIO is loaded the first time a GNOME setting is read or written, not with the program: it
/// brings half a dozen libraries whose loading every start would wait for, and the window does
/// not need any of them.
struct GioFunctions {
#define VESKAR_GIO_FIELD(name) decltype(&::g_##name) name;
    VESKAR_GIO_FUNCTIONS(VESKAR_GIO_FIELD)
#undef VESKAR_GIO_FIELD
};

/// The system's GIO, loaded on the first call (from any thread); null when it cannot be loaded,
/// and the GNOME settings are then unavailable.
const GioFunctions* gio();

/// Whether the settings schema `id` is installed and, when `key` is given, has that key.
bool hasSettingsSchema(const GioFunctions& g, const char* id, const char* key = nullptr);

}  // namespace veskar
