/*
 * Builds the client half of an encrypted gateway exchange: seal turns a SealInput into a POST
 * request, and open recovers the text of the reply. One master key yields an encryption key, used
 * in both directions, and a signing key, used for requests. The master key can be taken from the
 * JSON vector file.
 */
#pragma once

// A minimal client side of the gateway envelope for driving the panel in tests. Its
// primitives are the panel's own, which the known-answer vectors check independently.

#include "GatewayCrypto.h"
#include "HttpMessage.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace veskar::devpanel::test {

// Reads the file anew on each call; if it cannot be opened, the parse of the empty stream throws.
inline nlohmann::ordered_json loadVectors()
{
    std::ifstream in(std::string(VESKAR_TEST_DATA_DIR) + "/gateway/vectors.json", std::ios::binary);
    return nlohmann::ordered_json::parse(in);
}

inline std::string vectorMasterKey()
{
    return loadVectors()["masterKey"].get<std::string>();
}

struct SealInput {
    std::string method = "GET";
    std::string path = "/api/v1/guest/comm/config";
    std::string query;
    std::string token;  // empty: no authorization header inside
    std::string body;
    std::string contentType = "application/json";
    // Left at 0 this means 1970, so a test against a gateway that checks the time must set it.
    std::int64_t timestampMs = 0;
    // Sixteen bytes: all of them go into X-Nonce and the additional data, the first twelve serve
    // as the AES-GCM nonce.
    std::string random = std::string(16, '\x2a');
};

class TestSealer {
public:
    // The two labels derive different keys from the same master key. A master key that does not
    // decode makes value() throw.
    explicit TestSealer(const std::string& masterKey)
    {
        const auto master = GatewayCrypto::base64UrlDecode(masterKey).value();
        m_enc = GatewayCrypto::hkdfSha256(master, "secure-gateway-enc");
        m_mac = GatewayCrypto::hkdfSha256(master, "secure-gateway-mac");
    }

    HttpRequest seal(const SealInput& in) const
    {
        nlohmann::ordered_json inner;
        inner["method"] = in.method;
        inner["path"] = in.path;
        inner["query"] = in.query;
        inner["headers"] = nlohmann::ordered_json::object();
        if (!in.token.empty())
            inner["headers"]["authorization"] = in.token;
        inner["body"] = in.body;
        if (!in.contentType.empty())
            inner["contentType"] = in.contentType;
        inner["userAgent"] = "veskar/ver-1.0.0";
        const auto plain = inner.dump();
        // The timestamp and the random bytes are authenticated twice, as additional data of the
        // cipher and as the start of the signed text, so neither header can change after sealing.
        const auto aad = GatewayCrypto::timestampBytes(in.timestampMs) + in.random;
        const auto sealed = GatewayCrypto::aesGcmSeal(m_enc, in.random.substr(0, 12), aad, plain);
        HttpRequest request;
        request.method = "POST";
        request.target = "/";
        // The signature is taken over the plaintext, not the ciphertext, so a receiver has to
        // decrypt before it can check it.
        request.headers = {
            {"Content-Type", "application/json"},
            {"X-Cipher-Mode", "AES-GCM"},
            {"X-Nonce", GatewayCrypto::base64UrlEncode(in.random)},
            {"X-Timestamp", std::to_string(in.timestampMs)},
            {"X-Signature", GatewayCrypto::base64UrlEncode(GatewayCrypto::hmacSha256(m_mac, aad + plain))},
            {"X-Gateway-Flag", "flagA"},
        };
        nlohmann::ordered_json body;
        body["ciphertext"] = GatewayCrypto::base64UrlEncode(sealed.ciphertext);
        body["tag"] = GatewayCrypto::base64UrlEncode(sealed.tag);
        request.body = body.dump();
        return request;
    }

    /// The content of an encrypted reply; throws when it does not open.
    std::string open(const HttpResponse& response) const
    {
        const auto* nonce = findHeader(response.headers, "x-response-nonce");
        if (!findHeader(response.headers, "x-response-encrypted") || !nonce)
            throw std::runtime_error("reply is not encrypted");
        const auto body = nlohmann::json::parse(response.body);
        // Unlike requests, replies carry no additional data; the nonce is the first twelve bytes
        // of the decoded header.
        const auto plain =
            GatewayCrypto::aesGcmOpen(m_enc, GatewayCrypto::base64UrlDecode(*nonce).value().substr(0, 12), {},
                GatewayCrypto::base64UrlDecode(body.at("ciphertext").get<std::string>()).value(),
                GatewayCrypto::base64UrlDecode(body.at("tag").get<std::string>()).value());
        if (!plain)
            throw std::runtime_error("reply tag does not match");
        return *plain;
    }

private:
    std::string m_enc;
    std::string m_mac;
};

}  // namespace veskar::devpanel::test
