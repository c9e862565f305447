#pragma once

#include "platform/CryptoLibrary.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <span>

namespace veskar::secretservice {

/// Our side of the Secret Service's "dh-ietf1024-sha256-aes128-cbc-pkcs7" session: a
/// Diffie-Hellman key agreement in the 1024-bit MODP group of RFC 2409 (generator 2), whose
/// shared secret gives the session's AES-128 key through HKDF-SHA256. Throws std::runtime_error
/// when the crypto library fails.
class DhKeyAgreement {
public:
    /// With a fresh random private exponent.
    DhKeyAgreement();
    /// With the private exponent given (big-endian), for known answers; throws
    /// std::runtime_error unless it lies in [2, p - 2].
    explicit DhKeyAgreement(std::span<const unsigned char> privateExponent);
    ~DhKeyAgreement();
    DhKeyAgreement(const DhKeyAgreement&) = delete;
    DhKeyAgreement& operator=(const DhKeyAgreement&) = delete;

    /// Our public value, big-endian.
    QByteArray publicKey() const { return m_publicKey; }
    /// The 16-byte session key agreed with the service's public value (big-endian, at most the
    /// prime's 128 bytes long); throws std::runtime_error when that value is not one of the
    /// group's.
    crypto::SecretBytes sessionKey(const QByteArray& peerPublicKey) const;

private:
    struct Numbers;
    void makePublicKey();

    std::unique_ptr<Numbers> m_numbers;
    QByteArray m_publicKey;
};

/// AES-128-CBC with PKCS#7 padding.
QByteArray aes128CbcEncrypt(std::span<const unsigned char> key, const QByteArray& iv, const QByteArray& plain);
/// None when the key, the IV or the padding does not fit.
std::optional<QByteArray> aes128CbcDecrypt(std::span<const unsigned char> key, const QByteArray& iv,
    const QByteArray& ciphertext);

}  // namespace veskar::secretservice
