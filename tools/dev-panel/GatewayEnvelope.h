#pragma once

#include "GatewayCrypto.h"
#include "HttpMessage.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace veskar::devpanel {

/// The request a client sealed inside the envelope.
struct InnerRequest {
    std::string method;
    std::string path;
    std::string query;  // raw, still percent-encoded
    HeaderList headers;  // authorization and x-api-key only, lower-case names
    std::string body;
    std::string contentType;  // empty when the client reported none
    std::string userAgent;

    const std::string* header(std::string_view name) const { return findHeader(headers, name); }
};

/// Why a sealed request was refused; answered as a plain JSON message.
struct EnvelopeRefusal {
    int status = 400;
    std::string message;
};

/// Server side of the gateway envelope: checks and opens sealed requests and seals replies.
/// Keeps the nonces it accepted until their timestamp leaves the window, so a request
/// replayed inside the window is refused.
class GatewayEnvelope {
public:
    /// Throws std::invalid_argument when the key text is not Base64url of 32 bytes.
    explicit GatewayEnvelope(std::string_view masterKeyText, std::int64_t windowMs = 300'000);

    std::variant<InnerRequest, EnvelopeRefusal> open(const HttpRequest& outer, std::int64_t nowMs);

    /// An encrypted reply: the content sealed under the first 12 bytes of `nonce`, which is
    /// sent whole in x-response-nonce.
    HttpResponse seal(int status, std::string_view contentType, std::string_view content, const Bytes& nonce) const;

    const Bytes& encryptionKey() const { return m_encKey; }
    const Bytes& macKey() const { return m_macKey; }
    std::int64_t windowMs() const { return m_windowMs; }
    void setWindowMs(std::int64_t windowMs) { m_windowMs = windowMs; }
    void forgetNonces() { m_seenNonces.clear(); }

private:
    Bytes m_encKey;
    Bytes m_macKey;
    std::int64_t m_windowMs;
    std::map<Bytes, std::int64_t> m_seenNonces;  // nonce -> time after which it may be forgotten
};

}  // namespace veskar::devpanel
