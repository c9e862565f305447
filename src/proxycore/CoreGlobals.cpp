#include "proxycore/CoreGlobals.h"

#include "base/AppPath.h"
#include "platform/Clock.h"
#include "proxycore/ClashCore.h"
#include "proxycore/ClashMessage.h"
#include "proxycore/ClashService.h"
#include "proxycore/CoreHost.h"

#include <memory>
#include <stdexcept>

namespace veskar {
namespace {

struct CoreGlobals {
    CoreHost* host = nullptr;
    HelperAccess* helper = nullptr;
    std::unique_ptr<ClashService> service;
    std::unique_ptr<ClashCore> core;
};

CoreGlobals& globals()
{
    static CoreGlobals instance;
    return instance;
}

}  // namespace

void setCoreEnvironment(CoreHost* host, HelperAccess* helper)
{
    globals().host = host;
    globals().helper = helper;
}

ClashService* clashService()
{
    return globals().service.get();
}

ClashCore& clashCore()
{
    CoreGlobals& g = globals();
    if (g.core) {
        return *g.core;
    }
    if (!g.host || !g.helper) {
        throw std::logic_error("The core bridge was used before the application set its environment");
    }
    // The facade and its transport are made and dropped together.
    const AppPath& paths = appPath();
    g.service = std::make_unique<ClashService>(
        ClashService::Settings{[&paths] { return paths.corePath(); }, paths.corePidPath()}, g.host, g.helper);
    // The core's events go to the process-wide queue that the event relay listens to; one that
    // cannot be read is logged while this transport lives.
    QObject::connect(g.service.get(), &ClashService::coreEvent,
        [](const std::string& text) { clashMessage().push(text); });
    QObject::connect(&clashMessage(), &ClashMessage::unreadableEvent, g.service.get(),
        [host = g.host](const QString& text) { host->log(text); });
    g.service->start();
    g.core = std::make_unique<ClashCore>(*g.service, paths, SystemClock::instance(), g.host);
    return *g.core;
}

void releaseClashCore()
{
    CoreGlobals& g = globals();
    // Callers still waiting on the core resume first, while the facade they may call again is
    // whole (it then answers at once with the no-reply value).
    if (g.service) {
        g.service->endAllRequests();
    }
    g.core.reset();
    g.service.reset();
}

}  // namespace veskar
