/*
 * Seals outgoing requests into an encrypted POST to a gateway endpoint and opens the sealed
 * answers. onRequest() picks the endpoint, takes the time and random bytes, and has seal() encrypt
 * and sign the document that innerDocument() builds from the original request, before the request
 * is rewritten in place. onResponse() decrypts an answer marked by its headers and puts the plain
 * data and content type in its place. Both directions share keys derived once, on first use, from
 * the master key; a failed derivation is remembered and fails each request that needs sealing.
 */
#include "panel/SecureGateway.h"

#include "model/BoundedJson.h"
#include "panel/AddressPolicy.h"
#include "panel/GatewayCrypto.h"
#include "panel/HttpClient.h"
#include "panel/PanelBuildSettings.h"
#include "panel/PanelTexts.h"

#include <algorithm>

namespace veskar {

namespace gc = gatewaycrypto;

namespace {

// The prefix sets malformed data apart from other failures, such as a failed authentication, in
// the message shown with the error.
QString describe(const std::exception& e)
{
    if (dynamic_cast<const SecureGateway::FormatError*>(&e)) {
        return QStringLiteral("FormatException: ") + QString::fromUtf8(e.what());
    }
    return QString::fromUtf8(e.what());
}

/// A request refused before anything of it was sent.
HttpError unsent(const HttpRequestOptions& options, const QString& why)
{
    HttpError error(HttpErrorKind::unknown, texts::gatewayRequestFailedWithError(why), options);
    error.mayHaveReachedServer = false;
    return error;
}

QPair<QByteArray, QByteArray> header(const char* name, const QByteArray& value)
{
    return {QByteArray(name), value};
}

// Decides which headers travel inside the encrypted document: innerDocument() copies exactly
// these, and seal() leaves the same ones out of the outer request. Both must use this one test, or
// a header would be lost or sent in the open.
bool isHidden(const QByteArray& name)
{
    return name.compare("authorization", Qt::CaseInsensitive) == 0 ||
        name.compare("x-api-key", Qt::CaseInsensitive) == 0;
}

// Fills the array from its last byte backwards, so the lowest byte ends up last: 258 gives six
// zero bytes, then 1 and 2. The conversion to unsigned makes the shift well defined for negative
// values too.
QByteArray bigEndian64(qint64 v)
{
    QByteArray out(8, '\0');
    auto u = static_cast<quint64>(v);
    for (int i = 7; i >= 0; --i) {
        out[i] = char(u & 0xff);
        u >>= 8;
    }
    return out;
}

QString jsonBodyString(const Json& data)
{
    if (data.is_null()) {
        return {};
    }
    // A text is taken as already encoded and passes unchanged; only an object is sorted and
    // serialized. Arrays, numbers and booleans at the top level are refused.
    if (data.is_string()) {
        return json::qstr(data.get<std::string>());
    }
    if (data.is_object()) {
        return json::qstr(compactJson(SecureGateway::sortJson(data)));
    }
    throw SecureGateway::FormatError("Unsupported body type for JSON encoding");
}

QString textBodyString(const Json& data)
{
    if (data.is_null()) {
        return {};
    }
    if (data.is_string()) {
        return json::qstr(data.get<std::string>());
    }
    if (!data.is_object()) {
        throw SecureGateway::FormatError("Unsupported body type for text encoding");
    }
    return QString::fromLatin1(HttpClient::encodeForm(data));
}

}  // namespace

// An empty masterKey selects the build's key. Nothing is decoded here, so a bad key shows up at
// the first use and not in the constructor.
SecureGateway::SecureGateway(OffsetProvider offsetProvider, const Clock& clock, QString masterKey)
    : m_offsetProvider(std::move(offsetProvider)), m_clock(clock), m_random(gc::randomBytes),
      m_masterKey(masterKey.isEmpty() ? QString::fromLatin1(build::kGatewayMasterKey) : std::move(masterKey))
{ }

void SecureGateway::deriveKeys() const
{
    // Deriving starts the crypto library; it waits for the first request instead of holding up
    // the first window.
    std::call_once(m_keysDerived, [this] {
        // An exception leaving call_once would not mark it as done, and the next call would derive
        // again. Caught and kept as text, the failure is final and requireKeys() repeats it for
        // each caller.
        try {
            const auto ikm = gc::base64UrlDecode(m_masterKey.toLatin1());
            if (!ikm || ikm->size() != 32) {
                throw FormatError("The gateway master key is not 32 bytes of Base64url");
            }
            // The two labels give two unrelated keys from the same input, one for encryption and
            // one for the signature.
            m_encKey = gc::hkdfSha256(*ikm, "secure-gateway-enc", 32);
            m_macKey = gc::hkdfSha256(*ikm, "secure-gateway-mac", 32);
        } catch (const std::exception& e) {
            m_keyError = describe(e);
        }
    });
}

void SecureGateway::requireKeys() const
{
    deriveKeys();
    if (!m_keyError.isEmpty()) {
        throw std::runtime_error(m_keyError.toStdString());
    }
}

// Does not throw when the derivation failed: the key is then empty, and only requireKeys() reports
// the reason.
const QByteArray& SecureGateway::encryptionKey() const
{
    deriveKeys();
    return m_encKey;
}

const QByteArray& SecureGateway::macKey() const
{
    deriveKeys();
    return m_macKey;
}

// Collapses runs of slashes and makes the path start with one: "a//b/" becomes "/a/b/". A trailing
// slash is kept.
QString SecureGateway::canonicalizePath(const QString& path)
{
    if (path.isEmpty()) {
        return QStringLiteral("/");
    }
    QString out;
    out.reserve(path.size() + 1);
    for (const QChar c : path) {
        if (c == u'/' && out.endsWith(u'/')) {
            continue;
        }
        out += c;
    }
    if (!out.startsWith(u'/')) {
        out.prepend(u'/');
    }
    return out;
}

// Drops a leading question mark and empty pieces, and gives a name without a value its equals
// sign: "?a&&b=1" becomes "a=&b=1". The order of the pieces and their encoding stay as they are.
QString SecureGateway::canonicalizeQuery(const QString& query)
{
    QString q = query.startsWith(u'?') ? query.mid(1) : query;
    QStringList pieces;
    for (const QString& piece : q.split(u'&', Qt::SkipEmptyParts)) {
        pieces.append(piece.contains(u'=') ? piece : piece + u'=');
    }
    return pieces.join(u'&');
}

// Sorts the keys at every depth, comparing them as QString, that is by UTF-16 code units and not
// by UTF-8 bytes. Arrays keep their order, since it carries meaning, but objects inside them are
// sorted too.
Json SecureGateway::sortJson(const Json& value)
{
    if (value.is_object()) {
        // The pointers refer into `value`, which stays unchanged while they are in use; the
        // members are copied only by the recursive call.
        std::vector<std::pair<QString, const Json*>> entries;
        for (const auto& [key, v] : value.items()) {
            entries.emplace_back(json::qstr(key), &v);
        }
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        Json out = Json::object();
        for (const auto& [key, v] : entries) {
            out[json::str(key)] = sortJson(*v);
        }
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const Json& e : value) {
            out.push_back(sortJson(e));
        }
        return out;
    }
    return value;
}

Json SecureGateway::innerDocument(const HttpRequestOptions& options)
{
    const QUrl url = options.resolvedUrl();
    const QByteArray method = options.method.toUpper();
    std::optional<QString> contentType;
    if (auto header = options.header("content-type")) {
        // Parameters are cut off, so "application/json; charset=utf-8" is passed on as
        // "application/json".
        contentType =
            QString::fromUtf8(header->left(header->indexOf(';') < 0 ? header->size() : header->indexOf(';'))).trimmed();
    }
    QString body;
    // GET and HEAD carry an empty body whatever options.data holds; a content type given with them
    // is still passed on.
    if (method != "GET" && method != "HEAD") {
        if (contentType) {
            const QString lower = contentType->toLower();
            if (lower.contains(u"json")) {
                body = jsonBodyString(options.data);
            } else if (lower.contains(u"application/x-www-form-urlencoded") || lower.startsWith(u"text/")) {
                body = textBodyString(options.data);
            } else {
                throw FormatError("Unsupported content type for encryption");
            }
        } else {
            // Without a content type the body is treated as JSON and labelled so, which lets the
            // receiver of the inner document read it.
            body = jsonBodyString(options.data);
            contentType = QStringLiteral("application/json");
        }
    }
    Json headers = Json::object();
    for (const auto& [name, value] : options.headers) {
        if (isHidden(name)) {
            headers[name.toLower().toStdString()] = value.toStdString();
        }
    }
    Json inner = Json::object();
    inner["method"] = method.toStdString();
    inner["path"] = json::str(canonicalizePath(url.path(QUrl::FullyEncoded)));
    inner["query"] = json::str(canonicalizeQuery(url.query(QUrl::FullyEncoded)));
    inner["headers"] = headers;
    inner["body"] = json::str(body);
    if (contentType) {
        inner["contentType"] = json::str(*contentType);
    }
    inner["userAgent"] = kInnerUserAgent;
    return inner;
}

// Must read everything it needs from `options` before the assignments at the end, which replace
// the method, address, headers and data with those of the outer request. If the keys are missing
// or the body cannot be encoded, it throws before any of that, and the original request is still
// intact.
void SecureGateway::seal(HttpRequestOptions& options, const QString& endpoint, qint64 timestamp,
    const QByteArray& random) const
{
    requireKeys();
    const QByteArray plain = QByteArray::fromStdString(compactJson(innerDocument(options)));
    const QByteArray tsBytes = bigEndian64(timestamp);
    // With the 16 random bytes that onRequest() passes, this is 8 + 16 = 24 bytes. Encryption
    // authenticates them along with the ciphertext, so a changed timestamp or nonce no longer
    // matches.
    const QByteArray aad = tsBytes + random;
    // The cipher takes only the first 12 random bytes as its nonce, while X-Nonce carries all of
    // them, because the associated data and the signature cover the full value.
    const gc::Sealed sealed = gc::aesGcmEncrypt(m_encKey, random.left(12), aad, plain);
    // Computed over the plain document and not the ciphertext, so it can be checked only after
    // decryption.
    const QByteArray signature = gc::hmacSha256(m_macKey, aad + plain);

    HttpHeaders headers;
    // Content-Type and User-Agent are left out as well, because the outer request sets its own and
    // would otherwise carry them twice.
    for (const auto& h : options.headers) {
        if (!isHidden(h.first) && h.first.compare("content-type", Qt::CaseInsensitive) != 0 &&
            h.first.compare("user-agent", Qt::CaseInsensitive) != 0) {
            headers.append(h);
        }
    }
    // Looks at the caller's headers, which are still in `options` at this point; the defaults
    // below apply only where the caller gave none.
    const auto has = [&](QByteArrayView name) {
        return options.header(name).has_value();
    };
    headers.append(header("Content-Type", "application/json"));
    if (!has("accept")) {
        headers.append(header("Accept", "application/json, text/plain, */*"));
    }
    if (!has("accept-language")) {
        headers.append(header("Accept-Language", "zh-CN,zh;q=0.9"));
    }
    if (const auto& origin = options.gateway.origin) {
        headers.append(header("Origin", origin->toUtf8()));
    }
    if (const auto& referer = options.gateway.referer) {
        headers.append(header("Referer", referer->toUtf8()));
    }
    headers.append(header("User-Agent", kOuterUserAgent));
    headers.append(header("X-Cipher-Mode", "AES-GCM"));
    headers.append(header("X-Nonce", gc::base64UrlEncode(random)));
    headers.append(header("X-Timestamp", QByteArray::number(timestamp)));
    headers.append(header("X-Signature", gc::base64UrlEncode(signature)));
    headers.append(header("X-Gateway-Flag", "flagA"));

    Json body = Json::object();
    body["ciphertext"] = gc::base64UrlEncode(sealed.ciphertext).toStdString();
    body["tag"] = gc::base64UrlEncode(sealed.tag).toStdString();

    options.method = "POST";
    // A redirect would carry the sealed request, session token inside, to another origin
    // (307/308) or turn it into a plain GET there (302) that looks like a success.
    options.redirectPolicy = RedirectPolicy::none;
    options.baseUrl = QUrl(endpoint);
    options.path = QStringLiteral("/");
    options.queryParameters.clear();
    options.headers = headers;
    options.data = body;
    // The panel refuses a nonce it has seen: a repeat must be sealed again, never resent as is.
    options.sendOnce = true;
}

QCoro::Task<void> SecureGateway::onRequest(HttpRequestOptions& options)
{
    // An endpoint set on the request wins over the default one.
    QString endpoint = options.gateway.endpointOverride;
    if (endpoint.isEmpty()) {
        endpoint = m_defaultEndpoint;
    }
    // Without an endpoint the request would go out unsealed to a placeholder: refuse it.
    if (endpoint.isEmpty()) {
        throw unsent(options, QStringLiteral("no gateway endpoint is known yet"));
    }
    if (!isAllowedPanelAddress(QUrl(endpoint))) {
        throw unsent(options, QStringLiteral("plain http is allowed only on loopback"));
    }
    QString failure;
    try {
        // The offset corrects the local clock: at 1000000 ms with an offset of -2500 the request
        // is stamped 997500. It is awaited before the random bytes are drawn and the request is
        // sealed.
        const qint64 offset = co_await m_offsetProvider();
        const qint64 timestamp = m_clock.nowMs() + offset;
        seal(options, endpoint, timestamp, m_random(16));
        co_return;
    } catch (const std::exception& e) {
        // A failed offset, key derivation or encoding ends up here, and since nothing has been
        // sent, the error says that the server was not reached.
        failure = describe(e);
    }
    throw unsent(options, failure);
}

QCoro::Task<void> SecureGateway::onResponse(HttpResponse& response)
{
    const auto encrypted = response.header("x-response-encrypted");
    const auto nonceText = response.header("x-response-nonce");
    // Both headers are needed to treat an answer as sealed; with either missing it passes through
    // untouched.
    if (!encrypted || !nonceText) {
        co_return;
    }
    QString failure;
    try {
        requireKeys();
        const Json& body = response.data.json;
        if (response.data.kind != ResponseData::Kind::json || !body.is_object() || !body.contains("ciphertext")) {
            throw FormatError("Missing ciphertext payload");
        }
        const Json& ct = body.at("ciphertext");
        if (!ct.is_string()) {
            throw FormatError("Invalid ciphertext payload");
        }
        const Json* tagValue = json::field(body, "tag");
        // An empty tag counts as missing, while one that is not a text, such as a number, counts
        // as invalid.
        if (!tagValue || (tagValue->is_string() && tagValue->get<std::string>().empty())) {
            throw FormatError("Missing response tag");
        }
        if (!tagValue->is_string()) {
            throw FormatError("Invalid response tag");
        }
        const auto ciphertext = gc::base64UrlDecode(QByteArray::fromStdString(ct.get<std::string>()));
        const auto tag = gc::base64UrlDecode(QByteArray::fromStdString(tagValue->get<std::string>()));
        const auto nonce = gc::base64UrlDecode(*nonceText);
        if (!ciphertext || !tag || !nonce) {
            throw FormatError("Invalid Base64url data");
        }
        if (nonce->size() < 12) {
            throw FormatError("Response nonce is shorter than 12 bytes");
        }
        // Uses the encryption key of the requests, but with empty associated data. As there, only
        // the first 12 bytes of the nonce count; a longer one is accepted and a shorter one was
        // refused above.
        const auto plain = gc::aesGcmDecrypt(m_encKey, nonce->left(12), {}, *ciphertext, *tag);
        if (!plain) {
            throw std::runtime_error("SecretBoxAuthenticationError: response authentication failed");
        }
        // Stands when the answer names no content type, and leads to the bytes branch below.
        QString contentType = QStringLiteral("application/octet-stream");
        if (const Json* ctType = json::field(body, "contentType"); ctType && ctType->is_string()) {
            contentType = json::qstr(ctType->get<std::string>());
        }
        ResponseData data;
        const QString lower = contentType.toLower();
        // Called only in the branches that need text, so binary data is not rejected for being
        // invalid UTF-8.
        const auto plainText = [&plain] {
            auto text = strictUtf8(*plain);
            if (!text) {
                throw FormatError("Malformed UTF-8");
            }
            return std::move(*text);
        };
        // The caller's wish for bytes comes before the content type, so even JSON is then handed
        // over unparsed.
        if (response.request.gateway.responseAsBytes) {
            data.kind = ResponseData::Kind::bytes;
            data.bytes = *plain;
        } else if (lower.contains(u"application/json")) {
            const QString text = plainText();
            try {
                data.json = json::parseBounded<Json>(text.toStdString());
            } catch (const std::exception& e) {
                throw FormatError(e.what());
            }
            data.kind = ResponseData::Kind::json;
        } else if (lower.startsWith(u"text/") || lower.contains(u"application/text")) {
            data.kind = ResponseData::Kind::text;
            data.text = plainText();
            data.bytes = *plain;
        } else {
            data.kind = ResponseData::Kind::bytes;
            data.bytes = *plain;
        }
        HttpHeaders headers;
        // The length and type described the sealed body and no longer fit. Dropping the
        // x-response- headers also keeps the opened answer from being taken for a sealed one if it
        // passes through here again.
        for (const auto& [name, value] : response.headers) {
            const QByteArray lowerName = name.toLower();
            if (lowerName.startsWith("x-response-") || lowerName == "content-type" || lowerName == "content-length") {
                continue;
            }
            headers.append({lowerName, value});
        }
        headers.append(header("content-type", contentType.toUtf8()));
        // Replaced only after every check and conversion has succeeded, so the error thrown below
        // carries the answer as it was received.
        response.headers = headers;
        response.data = data;
        co_return;
    } catch (const std::exception& e) {
        failure = describe(e);
    }
    HttpError error(HttpErrorKind::unknown, texts::gatewayResponseInvalidWithError(failure), response.request);
    error.response = response;
    error.answerFault = AnswerFault::unreadable;
    throw error;
}

}  // namespace veskar
