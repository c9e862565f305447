#pragma once

// Build settings of one helper service executable. The product takes the defaults; a test
// build of the same entry may define its own (a core digest of its test core, another
// client, a port chosen by the system).

#include "brand/BrandTexts.h"
#include "service/hub/HttpServer.h"

#include <functional>
#include <string>

#ifndef VESKAR_HELPER_CORE_SHA256
#define VESKAR_HELPER_CORE_SHA256 ::veskar::brand_texts::kCoreSha256
#endif
#ifndef VESKAR_HELPER_CALLER_CHECK
#define VESKAR_HELPER_CALLER_CHECK 1
#endif
#ifndef VESKAR_HELPER_CLIENT_NAME
#define VESKAR_HELPER_CLIENT_NAME "Veskar"
#endif
#ifndef VESKAR_HELPER_SYSTEM_CHOSEN_PORT
#define VESKAR_HELPER_SYSTEM_CHOSEN_PORT 0
#endif

namespace veskar::service {

struct HelperSettings {
    /// SHA-256 of the only core file that may be started (empty: none may).
    std::string expectedCoreDigest;
    /// Whether only the client executable beside the service may use the API.
    bool callerCheck = true;
    /// Base name of that executable (".exe" is added on Windows).
    std::string clientName;
    /// Windows test builds: listen on a port chosen by the system and announce it.
    bool systemChosenPort = false;
    /// Deadlines and the session cap of the listener.
    HttpServer::Limits limits{};
    /// With the caller check: whether a user (in the form of `HttpServer::Caller::user`) may use
    /// the API.
    /// Unset: only the user the service runs as.
    std::function<bool(const std::string& user)> userAllowed{};
    /// Linux: the path of the listener's socket file.
    std::string socketPath{};

    static HelperSettings built()
    {
        return HelperSettings{VESKAR_HELPER_CORE_SHA256, VESKAR_HELPER_CALLER_CHECK != 0, VESKAR_HELPER_CLIENT_NAME,
            VESKAR_HELPER_SYSTEM_CHOSEN_PORT != 0};
    }
};

}  // namespace veskar::service
