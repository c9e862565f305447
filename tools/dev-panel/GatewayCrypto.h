#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veskar::devpanel {

using Bytes = std::string;

/// The primitives of the gateway envelope, written directly against OpenSSL 3.
/// Byte strings are held in std::string.
namespace GatewayCrypto {

/// RFC 4648 Base64url without trailing "=".
std::string base64UrlEncode(std::string_view bytes);
/// Accepts Base64url with or without padding; none on any character outside the alphabet.
std::optional<Bytes> base64UrlDecode(std::string_view text);

/// HKDF (RFC 5869) over HMAC-SHA256 with a salt of 32 zero bytes, 32 bytes of output.
Bytes hkdfSha256(std::string_view ikm, std::string_view info);
Bytes hmacSha256(std::string_view key, std::string_view data);

struct Sealed {
    Bytes ciphertext;
    Bytes tag;  // 16 bytes
};
Sealed aesGcmSeal(std::string_view key, std::string_view nonce, std::string_view aad, std::string_view plain);
/// None when the tag does not authenticate the ciphertext and the additional data.
std::optional<Bytes> aesGcmOpen(std::string_view key, std::string_view nonce, std::string_view aad,
    std::string_view ciphertext, std::string_view tag);

bool constantTimeEqual(std::string_view a, std::string_view b);
Bytes randomBytes(std::size_t count);
Bytes timestampBytes(std::int64_t timestampMs);

}  // namespace GatewayCrypto
}  // namespace veskar::devpanel
