/*
 * Fills a table of GIO function pointers at run time and checks for schemas through it.
 */
#include "platform/linux/GioFunctions.h"

#include "platform/NativeLibrary.h"

#include <optional>

namespace veskar {

const GioFunctions* gio()
{
    // A function-local static is initialised once, even with concurrent callers, and a failure is
    // remembered as well.
    static const std::optional<GioFunctions> loaded = []() -> std::optional<GioFunctions> {
        try {
            // By its versioned name from the system's library folders, as the linker would have.
            static NativeLibrary library(QStringLiteral("libgio-2.0.so.0"));
            GioFunctions f{};
// For `settings_new` this looks up "g_settings_new" and stores it in the field of the same name.
#define VESKAR_GIO_LOOKUP(name) f.name = library.function<decltype(f.name)>("g_" #name);
            VESKAR_GIO_FUNCTIONS(VESKAR_GIO_LOOKUP)
#undef VESKAR_GIO_LOOKUP
            return f;
        } catch (const NativeLibraryError&) {
            return std::nullopt;
        }
    }();
    return loaded ? &*loaded : nullptr;
}

bool hasSettingsSchema(const GioFunctions& g, const char* id, const char* key)
{
    // The default source can be null; TRUE extends the search to its parent sources.
    GSettingsSchemaSource* source = g.settings_schema_source_get_default();
    GSettingsSchema* schema = source ? g.settings_schema_source_lookup(source, id, TRUE) : nullptr;
    if (!schema) {
        return false;
    }
    const bool found = !key || g.settings_schema_has_key(schema, key);
    g.settings_schema_unref(schema);
    return found;
}

}  // namespace veskar
