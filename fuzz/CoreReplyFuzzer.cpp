// The core's reply lines: one line as the socket service decodes it, and the texts a reply or
// an event carries as the facade and the event queue decode them.
#include "model/BoundedJson.h"
#include "model/Connection.h"
#include "model/Delay.h"
#include "model/Log.h"
#include "platform/Clock.h"
#include "proxycore/Action.h"
#include "proxycore/ClashCore.h"
#include "proxycore/ClashMessage.h"

#include "FuzzQt.h"

namespace {

class Listener final : public veskar::AppMessageListener {
public:
    void onLog(const veskar::Log&) override { }
    void onDelay(const veskar::Delay&) override { }
    void onRequest(const veskar::Connection&) override { }
    void onLoaded(const QString&) override { }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    veskar::fuzz::ensureApplication();
    static Listener listener;
    static veskar::ClashMessage events(veskar::SystemClock::instance());
    static const bool listening = [] {
        events.addListener(&listener);
        // A dropped event is reported, then dropped.
        QObject::connect(&events, &veskar::ClashMessage::unreadableEvent, [](const QString&) {});
        return true;
    }();
    (void)listening;

    const std::string text(veskar::fuzz::view(data, size));
    veskar::fuzz::ignoringFailures([&] {
        nlohmann::json line = veskar::json::parseBoundedOrDiscarded<nlohmann::json>(text);
        if (!line.is_discarded()) {
            const veskar::ActionResult result = veskar::ActionResult::fromJson(std::move(line));
            if (result.data.is_string()) {
                const std::string inner = result.data.get<std::string>();
                veskar::fuzz::ignoringFailures([&] { veskar::ClashCore::decodeGroups(inner); });
                veskar::fuzz::ignoringFailures([&] { veskar::ClashCore::decodeProviders(inner); });
                events.push(inner);
            }
        }
    });
    veskar::fuzz::ignoringFailures([&] { veskar::ClashCore::decodeGroups(text); });
    veskar::fuzz::ignoringFailures([&] { veskar::ClashCore::decodeProviders(text); });
    events.push(text);
    QCoreApplication::processEvents();  // the queue hands the events to the listener
    veskar::fuzz::ignoringFailures([&] { veskar::Delay::fromJson(veskar::json::parseBounded<nlohmann::json>(text)); });
    return 0;
}
