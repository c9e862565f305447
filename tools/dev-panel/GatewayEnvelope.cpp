/*
 * Opens requests that a client sealed with AES-GCM and seals the replies to them. The constructor
 * derives separate encryption and MAC keys from one master key. open() checks the outer headers
 * first, then decrypts, verifies the signature, looks the nonce up among those already accepted
 * and only then reads the inner document. It returns either the inner request or a refusal with a
 * status and a text, so a caller has to test which one it got. seal() uses the encryption key but
 * neither the MAC key nor the nonce memory.
 */
#include "GatewayEnvelope.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <stdexcept>

namespace veskar::devpanel {

namespace {

EnvelopeRefusal refuse(std::string message, int status = 400)
{
    return EnvelopeRefusal{status, std::move(message)};
}

// Accepts the text only as one whole decimal number. from_chars stops at the first foreign
// character, so comparing ptr with the end refuses "12x"; a number beyond 64 bits sets ec and is
// refused too.
std::optional<std::int64_t> parseTimestamp(std::string_view text)
{
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

std::optional<std::string> textMember(const nlohmann::json& object, const char* name)
{
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

GatewayEnvelope::GatewayEnvelope(std::string_view masterKeyText, std::int64_t windowMs) : m_windowMs(windowMs)
{
    const auto master = GatewayCrypto::base64UrlDecode(masterKeyText);
    if (!master || master->size() != 32)
        throw std::invalid_argument("the gateway master key must be Base64url text of 32 bytes");
    // The info text keeps the two keys apart although both come from the same master. A client
    // must derive its keys with the same two texts, or its requests fail to open.
    m_encKey = GatewayCrypto::hkdfSha256(*master, "secure-gateway-enc");
    m_macKey = GatewayCrypto::hkdfSha256(*master, "secure-gateway-mac");
}

std::variant<InnerRequest, EnvelopeRefusal> GatewayEnvelope::open(const HttpRequest& outer, std::int64_t nowMs)
{
    const auto [path, query] = splitTarget(outer.target);
    if (path != "/")
        return refuse("not found", 404);
    if (outer.method != "POST")
        return refuse("method not allowed", 405);

    // The token travels only inside the ciphertext; one in the clear is a client fault.
    if (findHeader(outer.headers, "authorization") || findHeader(outer.headers, "x-api-key"))
        return refuse("credentials outside the envelope");
    const auto* flag = findHeader(outer.headers, "x-gateway-flag");
    if (!flag || *flag != "flagA")
        return refuse("missing or unknown gateway flag");
    const auto* mode = findHeader(outer.headers, "x-cipher-mode");
    if (!mode || *mode != "AES-GCM")
        return refuse("unsupported cipher mode");

    // All 16 bytes go into the additional data and identify the request in the replay check;
    // AES-GCM itself gets only the first 12 as its nonce.
    const auto* nonceText = findHeader(outer.headers, "x-nonce");
    const auto random = nonceText ? GatewayCrypto::base64UrlDecode(*nonceText) : std::nullopt;
    if (!random || random->size() != 16)
        return refuse("invalid nonce");

    const auto* timestampText = findHeader(outer.headers, "x-timestamp");
    const auto timestamp = timestampText ? parseTimestamp(*timestampText) : std::nullopt;
    if (!timestamp)
        return refuse("invalid timestamp");
    // Both ends of the window are accepted: with a clock of 1000000 and a window of 300000,
    // timestamps from 700000 to 1300000 pass.
    if (*timestamp < nowMs - m_windowMs || *timestamp > nowMs + m_windowMs)
        return refuse("timestamp outside the accepted window");

    const auto* signatureText = findHeader(outer.headers, "x-signature");
    const auto signature = signatureText ? GatewayCrypto::base64UrlDecode(*signatureText) : std::nullopt;
    if (!signature || signature->size() != 32)
        return refuse("invalid signature");

    // With exceptions switched off, malformed JSON yields a discarded value, which fails the
    // is_object() check like a list or a number does.
    const auto body = nlohmann::json::parse(outer.body, nullptr, false);
    if (!body.is_object())
        return refuse("invalid envelope body");
    const auto ciphertextText = textMember(body, "ciphertext");
    const auto tagText = textMember(body, "tag");
    const auto ciphertext = ciphertextText ? GatewayCrypto::base64UrlDecode(*ciphertextText) : std::nullopt;
    const auto tag = tagText ? GatewayCrypto::base64UrlDecode(*tagText) : std::nullopt;
    if (!ciphertext || !tag || tag->size() != 16)
        return refuse("invalid envelope body");

    const Bytes aad = GatewayCrypto::timestampBytes(*timestamp) + *random;
    const auto plain = GatewayCrypto::aesGcmOpen(m_encKey, random->substr(0, 12), aad, *ciphertext, *tag);
    if (!plain)
        return refuse("decryption failed");
    // The signature covers the plain text, so it can be checked only after decryption.
    const Bytes expected = GatewayCrypto::hmacSha256(m_macKey, aad + *plain);
    if (!GatewayCrypto::constantTimeEqual(expected, *signature))
        return refuse("invalid signature");

    // Only an authenticated request takes a place in the nonce memory, so forged requests
    // cannot crowd out real ones.
    for (auto it = m_seenNonces.begin(); it != m_seenNonces.end();)
        it = it->second < nowMs ? m_seenNonces.erase(it) : std::next(it);
    if (m_seenNonces.count(*random))
        return refuse("replayed nonce");
    // The entry lasts to the final moment at which its timestamp still passes the window check:
    // 1000000 plus 300000 gives 1300000. It is stored before the inner document is read, so a
    // request refused further down has used up its nonce.
    m_seenNonces.emplace(*random, *timestamp + m_windowMs);

    const auto inner = nlohmann::json::parse(*plain, nullptr, false);
    if (!inner.is_object())
        return refuse("invalid inner document");
    InnerRequest request;
    const auto method = textMember(inner, "method");
    const auto innerPath = textMember(inner, "path");
    const auto innerQuery = textMember(inner, "query");
    const auto innerBody = textMember(inner, "body");
    const auto headers = inner.find("headers");
    if (!method || !innerPath || !innerQuery || !innerBody || headers == inner.end() || !headers->is_object())
        return refuse("invalid inner document");
    request.method = *method;
    request.path = *innerPath;
    request.query = *innerQuery;
    request.body = *innerBody;
    // A single header value that is not text refuses the whole request.
    for (const auto& [name, value] : headers->items()) {
        if (!value.is_string())
            return refuse("invalid inner document");
        request.headers.emplace_back(name, value.get<std::string>());
    }
    request.contentType = textMember(inner, "contentType").value_or(std::string());
    request.userAgent = textMember(inner, "userAgent").value_or(std::string());
    return request;
}

HttpResponse GatewayEnvelope::seal(int status, std::string_view contentType, std::string_view content,
    const Bytes& nonce) const
{
    // The reply is sealed without additional data; its content type and nonce travel readable
    // beside the ciphertext.
    const auto sealed = GatewayCrypto::aesGcmSeal(m_encKey, nonce.substr(0, 12), {}, content);
    nlohmann::ordered_json body;
    body["ciphertext"] = GatewayCrypto::base64UrlEncode(sealed.ciphertext);
    body["tag"] = GatewayCrypto::base64UrlEncode(sealed.tag);
    body["contentType"] = contentType;
    auto response = HttpResponse::json(status, body.dump());
    response.headers.emplace_back("x-response-encrypted", "1");
    response.headers.emplace_back("x-response-nonce", GatewayCrypto::base64UrlEncode(nonce));
    return response;
}

}  // namespace veskar::devpanel
