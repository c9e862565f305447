// The headers of a subscription download: "subscription-userinfo" (the usage) and
// "content-disposition" (the file name that may become a profile's label).
#include "model/SubscriptionInfo.h"
#include "proxycore/ProfileFiles.h"

#include "FuzzQt.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace veskar;
    fuzz::ensureApplication();
    const std::string_view input = fuzz::view(data, size);
    const QString header = QString::fromUtf8(input.data(), qsizetype(input.size()));
    (void)SubscriptionInfo::formHString(header);
    if (const auto name = ProfileFiles::fileNameForDisposition(header); name && name->isEmpty()) {
        std::abort();  // no name is nothing, never an empty name
    }
    return 0;
}
