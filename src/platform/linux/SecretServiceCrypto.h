#pragma once

#include <QByteArray>

#include <memory>
#include <optional>

namespace veskar::secretservice {

/// Our side of the Secret Service's "dh-ietf1024-sha256-aes128-cbc-pkcs7" session: a
/// Diffie-Hellman key agreement in the 1024-bit MODP group of RFC 2409 (generator 2), whose
/// shared secret gives the session's AES-128 key through HKDF-SHA256. Throws std::runtime_error
/// when the crypto library fails.
class DhKeyAgreement {
public:
    DhKeyAgreement();
    ~DhKeyAgreement();
    DhKeyAgreement(const DhKeyAgreement&) = delete;
    DhKeyAgreement& operator=(const DhKeyAgreement&) = delete;

    /// Our public value, big-endian.
    QByteArray publicKey() const { return m_publicKey; }
    /// The 16-byte session key agreed with the service's public value (big-endian); throws
    /// std::runtime_error when that value is not one of the group's.
    QByteArray sessionKey(const QByteArray& peerPublicKey) const;

private:
    struct Numbers;
    std::unique_ptr<Numbers> m_numbers;
    QByteArray m_publicKey;
};

/// AES-128-CBC with PKCS#7 padding.
QByteArray aes128CbcEncrypt(const QByteArray& key, const QByteArray& iv, const QByteArray& plain);
/// None when the key or the padding does not fit.
std::optional<QByteArray> aes128CbcDecrypt(const QByteArray& key, const QByteArray& iv, const QByteArray& ciphertext);

}  // namespace veskar::secretservice
