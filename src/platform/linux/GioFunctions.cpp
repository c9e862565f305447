#include "platform/linux/GioFunctions.h"

#include <dlfcn.h>

#include <optional>

namespace veskar {

const GioFunctions* gio()
{
    static const std::optional<GioFunctions> loaded = []() -> std::optional<GioFunctions> {
        // By its versioned name from the system's library folders, as the linker would have.
        void* library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return std::nullopt;
        GioFunctions f{};
        bool complete = true;
#define VESKAR_GIO_LOOKUP(name)                                                                                        \
    f.name = reinterpret_cast<decltype(f.name)>(dlsym(library, "g_" #name));                                           \
    complete = complete && f.name;
        VESKAR_GIO_FUNCTIONS(VESKAR_GIO_LOOKUP)
#undef VESKAR_GIO_LOOKUP
        // The library stays loaded for the rest of the run: GIO cannot be unloaded safely.
        if (!complete)
            return std::nullopt;
        return f;
    }();
    return loaded ? &*loaded : nullptr;
}

}  // namespace veskar
