#pragma once

#include <QByteArray>

#include <optional>

namespace veskar::gatewaycrypto {

/// Unpadded Base64url.
QByteArray base64UrlEncode(const QByteArray& bytes);
/// Base64url with or without padding; none when the text is not Base64.
std::optional<QByteArray> base64UrlDecode(QByteArray text);
/// HKDF-SHA256 with 32 zero bytes as salt.
QByteArray hkdfSha256(const QByteArray& inputKey, const QByteArray& info, int length);
QByteArray hmacSha256(const QByteArray& key, const QByteArray& data);
QByteArray randomBytes(int count);

struct Sealed {
    QByteArray ciphertext;
    QByteArray tag;
};
/// AES-256-GCM with a 12-byte nonce and a 16-byte tag.
Sealed aesGcmEncrypt(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad, const QByteArray& plain);
/// None when the tag does not match.
std::optional<QByteArray> aesGcmDecrypt(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad,
    const QByteArray& ciphertext, const QByteArray& tag);

}  // namespace veskar::gatewaycrypto
