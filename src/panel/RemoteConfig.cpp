#include "panel/RemoteConfig.h"

#include "model/BoundedJson.h"
#include "panel/GatewayCrypto.h"
#include "panel/HttpTypes.h"
#include "panel/RecordReading.h"

namespace veskar {

using namespace reading;

/// The text under `key`, or else under `otherKey`; empty when neither is there.
static QString textOfEither(const Json& o, const char* key, const char* otherKey)
{
    const Json* v = json::field(o, key);
    if (!v) {
        v = json::field(o, otherKey);
    }
    return v ? SafeTypeConverter::textForm(*v) : QString();
}

Carousel Carousel::fromJson(const Json& o)
{
    requireObject(o, "carousel");
    return Carousel{requiredText(o, "Carouselimages"), requiredText(o, "Carouseladdress")};
}

RemoteConfig RemoteConfig::fromJson(const Json& o)
{
    requireObject(o, "remote configuration");
    RemoteConfig c;
    c.authentication = requiredText(o, "Authentication");
    c.hostSource = requiredText(o, "host_source");
    c.customer = requiredText(o, "Customer");
    c.crisp = textOfEither(o, "crisp", "Crisp");
    c.chatra = textOfEither(o, "chatra", "Chatra");
    c.inviteLink = requiredText(o, "InviteLink");
    c.updateUrl = requiredText(o, "UpdateUrl");
    c.notice = requiredInteger(o, "notice");
    c.exchange = requiredInteger(o, "exchange");
    c.trafficDetails = requiredInteger(o, "TrafficDetails");
    c.onlineTicket = requiredInteger(o, "OnlineTicket");
    for (const Json& h : requiredList(o, "hosts")) {
        if (!h.is_string()) {
            wrongType("hosts", "a list of texts");
        }
        c.hosts.append(json::qstr(h.get<std::string>()));
    }
    for (const Json& item : requiredList(o, "Carousel")) {
        c.carousel.append(Carousel::fromJson(item));
    }
    if (const Json* campus = listOrNull(o, "campusHosts")) {
        for (const Json& h : *campus) {
            c.campusHosts.append(SafeTypeConverter::textForm(h));
        }
    }
    return c;
}

std::optional<Json> RemoteConfigDecoder::decode(const Json& value)
{
    try {
        QString text = value.is_string() ? json::qstr(value.get<std::string>()) : json::qstr(compactJson(value));
        text = text.trimmed();
        if (text.isEmpty()) {
            return std::nullopt;
        }
        if (const auto bytes = gatewaycrypto::base64UrlDecode(text.toLatin1()); bytes && !text.contains(u'{')) {
            if (const auto decoded = strictUtf8(*bytes)) {
                const Json parsed = json::parseBoundedOrDiscarded<Json>(decoded->toStdString());
                if (parsed.is_object()) {
                    return parsed;
                }
            }
        }
        const Json parsed = json::parseBoundedOrDiscarded<Json>(text.toStdString());
        if (parsed.is_object()) {
            return parsed;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace veskar
