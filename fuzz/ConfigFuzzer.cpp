// Reading the stored configuration (the preference entry and a backup's config.json): any text
// is read or refused with a read error, and what was read is written and read back unchanged.
#include "model/BoundedJson.h"
#include "model/Config.h"

#include "FuzzQt.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace veskar;
    fuzz::ensureApplication();
    const OrderedJson stored = json::parseBoundedOrDiscarded(fuzz::view(data, size));
    if (stored.is_discarded()) {
        return 0;
    }
    Config config;
    try {
        config = Config::compatibleFromJson(stored);
    } catch (const JsonReadError&) {
        return 0;
    }
    const Config migrated = config.withNarrowedPrivateBypass().withLanProxyCard();
    for (const Config& c : {config, migrated}) {
        const std::string written = c.toJson().dump();
        const Config reread = Config::compatibleFromJson(json::parseBounded(written));
        if (!(reread.copyWith({.dav = c.dav}) == c)) {
            std::abort();  // what was written must read back as the same configuration
        }
    }
    return 0;
}
