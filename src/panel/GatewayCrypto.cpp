/*
 * Encodes, derives, authenticates and seals byte arrays, calling OpenSSL through the function
 * table that cryptoLibrary() returns. Each context sits in a unique_ptr with the library's own
 * free function, so it is released on every exit, throws included. HMAC and encryption report
 * failure by throwing through fail(), whereas Base64 decoding and decryption return an empty
 * optional. No state is kept here between calls.
 */
#include "panel/GatewayCrypto.h"

#include "platform/CryptoLibrary.h"

#include <openssl/core_names.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace veskar::gatewaycrypto {

namespace {

[[noreturn]] void fail(const char* what)
{
    throw std::runtime_error(std::string("crypto failure: ") + what);
}

using crypto::bytesOf;

}  // namespace

QByteArray base64UrlEncode(const QByteArray& data)
{
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

std::optional<QByteArray> base64UrlDecode(QByteArray text)
{
    // Text in the standard alphabet is accepted too, because + and / pass through unchanged.
    // Padding is then restored to a multiple of four: "TWE" becomes "TWE=" and decodes to "Ma".
    text.replace('-', '+').replace('_', '/');
    while (text.size() % 4 != 0) {
        text.append('=');
    }
    auto result = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!result) {
        return std::nullopt;
    }
    return *result;
}

QByteArray hkdfSha256(const QByteArray& inputKey, const QByteArray& info, int length)
{
    return crypto::hkdfSha256(inputKey, QByteArray(32, '\0'), info, length);
}

QByteArray hmacSha256(const QByteArray& key, const QByteArray& data)
{
    const CryptoLibrary& c = cryptoLibrary();
    std::unique_ptr<EVP_MAC, decltype(&EVP_MAC_free)> mac(c.EVP_MAC_fetch(nullptr, "HMAC", nullptr), c.EVP_MAC_free);
    if (!mac) {
        fail("HMAC unavailable");
    }
    std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> ctx(c.EVP_MAC_CTX_new(mac.get()), c.EVP_MAC_CTX_free);
    char digest[] = "SHA256";
    // Length 0 makes OpenSSL measure the string itself. The parameter only points at digest, so
    // that array must live until EVP_MAC_init has read it.
    OSSL_PARAM params[] = {c.OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
        c.OSSL_PARAM_construct_end()};
    QByteArray out(32, '\0');
    size_t outLength = 0;
    if (!ctx || c.EVP_MAC_init(ctx.get(), bytesOf(key), size_t(key.size()), params) != 1 ||
        c.EVP_MAC_update(ctx.get(), bytesOf(data), size_t(data.size())) != 1 ||
        c.EVP_MAC_final(ctx.get(), bytesOf(out), &outLength, size_t(out.size())) != 1 || outLength != 32) {
        fail("HMAC");
    }
    return out;
}

QByteArray randomBytes(int count)
{
    return crypto::randomBytes(count);
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

Sealed aesGcmEncrypt(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad, const QByteArray& plain)
{
    const CryptoLibrary& c = cryptoLibrary();
    CipherCtx ctx(c.EVP_CIPHER_CTX_new(), c.EVP_CIPHER_CTX_free);
    int length = 0;
    Sealed out{QByteArray(plain.size(), '\0'), QByteArray(16, '\0')};
    // The order matters: choose the cipher, set the nonce length, then give key and nonce.
    // Additional data goes in with a null output pointer and must precede the plaintext. GCM adds
    // no padding, so 20 bytes in give 20 bytes out, and the tag can be read only after the final
    // call.
    if (key.size() != 32 || nonce.size() != 12 || !ctx ||
        c.EVP_EncryptInit_ex(ctx.get(), c.EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        c.EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) != 1 ||
        c.EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytesOf(key), bytesOf(nonce)) != 1 ||
        (!aad.isEmpty() && c.EVP_EncryptUpdate(ctx.get(), nullptr, &length, bytesOf(aad), int(aad.size())) != 1) ||
        c.EVP_EncryptUpdate(ctx.get(), bytesOf(out.ciphertext), &length, bytesOf(plain), int(plain.size())) != 1 ||
        c.EVP_EncryptFinal_ex(ctx.get(), bytesOf(out.ciphertext) + length, &length) != 1 ||
        c.EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, out.tag.data()) != 1) {
        fail("AES-GCM encryption");
    }
    return out;
}

std::optional<QByteArray> aesGcmDecrypt(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad,
    const QByteArray& ciphertext, const QByteArray& tag)
{
    const CryptoLibrary& c = cryptoLibrary();
    CipherCtx ctx(c.EVP_CIPHER_CTX_new(), c.EVP_CIPHER_CTX_free);
    int length = 0;
    QByteArray plain(ciphertext.size(), '\0');
    // The control call takes a non-const pointer, so the tag is handed over as a copy.
    QByteArray tagCopy = tag;
    // Unlike encryption, a wrong key, nonce or tag size gives no result here instead of an
    // exception.
    if (key.size() != 32 || nonce.size() != 12 || tag.size() != 16 || !ctx ||
        c.EVP_DecryptInit_ex(ctx.get(), c.EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        c.EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) != 1 ||
        c.EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytesOf(key), bytesOf(nonce)) != 1 ||
        (!aad.isEmpty() && c.EVP_DecryptUpdate(ctx.get(), nullptr, &length, bytesOf(aad), int(aad.size())) != 1) ||
        c.EVP_DecryptUpdate(ctx.get(), bytesOf(plain), &length, bytesOf(ciphertext), int(ciphertext.size())) != 1 ||
        c.EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, 16, tagCopy.data()) != 1) {
        return std::nullopt;
    }
    int finalLength = 0;
    // The tag is compared only in this call. Until it succeeds, plain holds unauthenticated bytes
    // and must not be returned.
    if (c.EVP_DecryptFinal_ex(ctx.get(), bytesOf(plain) + length, &finalLength) != 1) {
        return std::nullopt;
    }
    return plain;
}

}  // namespace veskar::gatewaycrypto
