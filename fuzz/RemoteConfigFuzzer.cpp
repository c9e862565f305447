// The start-up documents from outside: the remote configuration as a plain, Base64 or
// Base64url document, a DNS-over-HTTPS answer with its TXT pieces, the time service's reply
// and the update document.
#include "model/BoundedJson.h"
#include "panel/ReleaseClient.h"
#include "panel/RemoteConfig.h"
#include "panel/RemoteConfigRepository.h"
#include "panel/TimeSyncService.h"

#include "FuzzQt.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace veskar;
    fuzz::ensureApplication();
    const std::string_view input = fuzz::view(data, size);
    const QString text = QString::fromUtf8(input.data(), qsizetype(input.size()));

    if (const auto document = RemoteConfigDecoder::decode(Json(text.toStdString()))) {
        if (!document->is_object()) {
            std::abort();  // the decoder gives objects only
        }
        try {
            RemoteConfig::fromJson(*document);
        } catch (const RecordError&) {
            // a document without a required key counts as a failed source
        }
    }
    const Json parsed = json::parseBoundedOrDiscarded<Json>(input);
    if (!parsed.is_discarded()) {
        (void)RemoteConfigRepository::decodeAnswers(parsed);
        if (parsed.is_object()) {
            const Json update = ReleaseClient::extractPlatformSpecificUpdateInfo(parsed);
            for (const char* key : {"version", "tag_name", "body"}) {
                if (!update.contains(key)) {
                    std::abort();  // these three are always filled in
                }
            }
        }
    }
    try {
        if (const auto ms = TimeSyncService::parseServerMs(text);
            ms && (*ms < 1'000'000'000'000 || *ms >= 4'102'444'800'000)) {
            std::abort();  // only a time between 2001 and 2100 is taken
        }
    } catch (const std::exception&) {
        // a reply that is no time fails that attempt
    }
    return 0;
}
