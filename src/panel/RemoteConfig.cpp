/*
 * Decodes the remote configuration in two steps. The decoder first turns a text or a JSON value
 * into an object and answers none when it finds no object. The record reader then maps that object
 * to fields through a table and throws when a required key is missing, so its callers need a
 * handler as well as a check for none.
 */
#include "panel/RemoteConfig.h"

#include "model/BoundedJson.h"
#include "model/FieldTable.h"
#include "panel/GatewayCrypto.h"
#include "panel/HttpTypes.h"

namespace veskar {

namespace {

/// The text under `key`, or else under `otherKey`; empty when neither is there.
QString textOfEither(const Json& o, const char* key, const char* otherKey)
{
    // The second spelling is looked up only when the first gives nothing, so the first wins when
    // both are there.
    const Json* v = json::field(o, key);
    if (!v) {
        v = json::field(o, otherKey);
    }
    return v ? json::textForm(*v) : QString();
}

// Any value of the list is taken by its text form.
QStringList campusHosts(const Json& v, std::string_view key)
{
    QStringList out;
    for (const Json& h : json::memberList(v, key)) {
        out.append(json::textForm(h));
    }
    return out;
}

constexpr auto kCarousel =
    json::fieldTable<Carousel>("carousel", json::field("Carouselimages", &Carousel::image).isRequired(),
        json::field("Carouseladdress", &Carousel::link).isRequired());

// "crisp" and "chatra" are read by fromJson: either spelling of the key counts.
constexpr auto kConfig = json::fieldTable<RemoteConfig>("remote configuration",
    json::field("Authentication", &RemoteConfig::authentication).isRequired(),
    json::field("host_source", &RemoteConfig::hostSource).isRequired(),
    json::field("Customer", &RemoteConfig::customer).isRequired(),
    json::field("InviteLink", &RemoteConfig::inviteLink).isRequired(),
    json::field("UpdateUrl", &RemoteConfig::updateUrl).isRequired(),
    json::field("notice", &RemoteConfig::notice).isRequired(),
    json::field("exchange", &RemoteConfig::exchange).isRequired(),
    json::field("TrafficDetails", &RemoteConfig::trafficDetails).isRequired(),
    json::field("OnlineTicket", &RemoteConfig::onlineTicket).isRequired(),
    json::field("hosts", &RemoteConfig::hosts).isRequired(),
    json::field("Carousel", &RemoteConfig::carousel).isRequired(),
    json::field("campusHosts", &RemoteConfig::campusHosts).readWith(campusHosts));

}  // namespace

Carousel Carousel::fromJson(const Json& o)
{
    return kCarousel.read<json::PanelStrict>(o);
}

RemoteConfig RemoteConfig::fromJson(const Json& o)
{
    RemoteConfig c = kConfig.read<json::PanelStrict>(o);
    // A missing text here stays empty, unlike the table's required keys, which fail the whole
    // record.
    c.crisp = textOfEither(o, "crisp", "Crisp");
    c.chatra = textOfEither(o, "chatra", "Chatra");
    return c;
}

std::optional<Json> RemoteConfigDecoder::decode(const Json& value)
{
    try {
        // A value that is no string is written out as compact JSON, so both kinds take the same
        // path below.
        QString text = value.is_string() ? json::qstr(value.get<std::string>()) : json::qstr(compactJson(value));
        text = text.trimmed();
        if (text.isEmpty()) {
            return std::nullopt;
        }
        // Neither Base64 alphabet has a brace, so a text with one goes straight to the plain
        // parse: eyJhIjoxfQ is decoded to {"a":1}, while {"a":1} itself skips this branch. Bytes
        // that are not UTF-8, or hold no object, also fall through to the plain parse and do not
        // end the decoding.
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
