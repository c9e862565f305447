/*
 * Fetches a release document and reduces it to four members. A fetch checks the address, sends a
 * GET, brings the reply to JSON whichever form its body has, makes sure it is a release, and then
 * lays the document's Windows entry over its top-level values. The HTTP client is built by the
 * first fetch that passes the address check and is kept for later ones.
 */
#include "panel/ReleaseClient.h"

#include "model/BoundedJson.h"
#include "model/ReleaseDocument.h"
#include "panel/AddressPolicy.h"
#include "panel/HttpClient.h"
#include "panel/PanelTexts.h"
#include "panel/SafeTypeConverter.h"
#include "panel/SecureGateway.h"

#include <QUrl>

namespace veskar {

ReleaseClient::ReleaseClient(Settings settings) : m_settings(settings)
{ }

ReleaseClient::ReleaseClient() : ReleaseClient(Settings{})
{ }

// Defined here, where HttpClient is a complete type, because the unique_ptr needs that to delete
// it.
ReleaseClient::~ReleaseClient() = default;

void ReleaseClient::cancelAll()
{
    // Before the first request there is no client and nothing to cancel.
    if (m_client)
        m_client->cancelAll();
}

Json ReleaseClient::extractPlatformSpecificUpdateInfo(const Json& object)
{
    // Takes a value of any kind by its text form; none tells the callers below to use their
    // fallback.
    auto textOf = [](const Json& o, const char* key) -> std::optional<std::string> {
        if (const Json* v = json::field(o, key)) {
            return json::str(SafeTypeConverter::textForm(*v));
        }
        return std::nullopt;
    };
    Json result = Json::object();
    try {
        result["version"] = textOf(object, "version").value_or("1.0.0");
        // Built from the version set just above, so a document with only version 1.4.0 gets the
        // tag v1.4.0.
        result["tag_name"] = textOf(object, "tag_name").value_or("v" + result["version"].get<std::string>());
        auto body = textOf(object, "body");
        if (!body) {
            body = textOf(object, "changelog");
        }
        result["body"] = body.value_or(json::str(texts::newVersionAvailable()));
        const auto download = textOf(object, "download_url");
        // Without a link the key is still written, as null, until the Windows entry supplies one.
        result["download_url"] = download ? Json(*download) : Json(nullptr);
        const Json* platforms = json::field(object, "platforms");
        const Json* windows = platforms && platforms->is_object() ? json::field(*platforms, "windows") : nullptr;
        if (windows && windows->is_object()) {
            if (auto d = textOf(*windows, "download_url")) {
                result["download_url"] = *d;
            }
            if (auto b = textOf(*windows, "body")) {
                result["body"] = *b;
            } else if (auto c = textOf(*windows, "changelog")) {
                result["body"] = *c;
            }
            if (auto v = textOf(*windows, "version")) {
                result["version"] = *v;
                // The tag has to follow a version taken from the Windows entry: with 1.4.0 and
                // v1.4.0 at the top and only version 1.5.0 under Windows, the result is 1.5.0 with
                // v1.5.0 and not the older tag.
                if (!windows->contains("tag_name")) {
                    result["tag_name"] = "v" + *v;
                }
            }
            if (auto t = textOf(*windows, "tag_name")) {
                result["tag_name"] = *t;
            }
        }
    } catch (const std::exception&) {
        // Values set before the failure are kept and only the gaps are filled. The version comes
        // first because the tag is built from it.
        if (!result.contains("version")) {
            result["version"] = "1.0.0";
        }
        if (!result.contains("tag_name")) {
            result["tag_name"] = "v" + result["version"].get<std::string>();
        }
        if (!result.contains("body")) {
            result["body"] = json::str(texts::newVersionAvailable());
        }
    }
    return result;
}

QCoro::Task<std::optional<Json>> ReleaseClient::fetch(QString url)
{
    url = url.trimmed();
    // The document names the download: plain http only where it cannot be tampered with, and
    // the same for every address a redirect leads to.
    if (url.isEmpty() || !isAllowedPanelAddress(QUrl(url))) {
        co_return std::nullopt;
    }
    if (!m_client)
        m_client = std::make_unique<HttpClient>();
    HttpClient& plain = *m_client;
    HttpRequestOptions& d = plain.defaults();
    d.headers = {{"Accept", "application/json"}, {"User-Agent", SecureGateway::kOuterUserAgent}};
    d.connectTimeout = m_settings.connectTimeout;
    d.sendTimeout = m_settings.sendTimeout;
    d.receiveTimeout = m_settings.receiveTimeout;
    d.redirectPolicy = RedirectPolicy::panelAddressesOnly;
    HttpResponse response;
    try {
        response = co_await plain.send(plain.options("GET", url));
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    Json parsed;
    switch (response.data.kind) {
    case ResponseData::Kind::none:
        co_return std::nullopt;
    case ResponseData::Kind::json:
        // A JSON string can carry the whole document as text, so it is parsed once more; any other
        // JSON value is used as it is.
        parsed = response.data.json.is_string()
            ? json::parseBoundedOrDiscarded<Json>(response.data.json.get<std::string>())
            : response.data.json;
        break;
    case ResponseData::Kind::text:
        parsed = json::parseBoundedOrDiscarded<Json>(response.data.text.toStdString());
        break;
    case ResponseData::Kind::bytes:
        parsed = json::parseBoundedOrDiscarded<Json>(response.data.bytes);
        break;
    }
    // A page or an error document is no release: a made-up one would read as "up to date".
    if (!isReleaseDocument(parsed)) {
        co_return std::nullopt;
    }
    co_return extractPlatformSpecificUpdateInfo(parsed);
}

}  // namespace veskar
