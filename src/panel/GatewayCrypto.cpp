#include "panel/GatewayCrypto.h"

#ifndef VESKAR_CRYPTO_LINKED
#include "platform/NativeLibrary.h"
#endif

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace veskar::gatewaycrypto {

namespace {

[[noreturn]] void fail(const char* what)
{
    throw std::runtime_error(std::string("crypto failure: ") + what);
}

unsigned char* bytes(QByteArray& b)
{
    return reinterpret_cast<unsigned char*>(b.data());
}
const unsigned char* bytes(const QByteArray& b)
{
    return reinterpret_cast<const unsigned char*>(b.constData());
}

// The library's functions this file uses.
#define VESKAR_CRYPTO_FUNCTIONS(F)                                                                                     \
    F(EVP_KDF_fetch)                                                                                                   \
    F(EVP_KDF_free)                                                                                                    \
    F(EVP_KDF_CTX_new)                                                                                                 \
    F(EVP_KDF_CTX_free)                                                                                                \
    F(EVP_KDF_derive)                                                                                                  \
    F(OSSL_PARAM_construct_utf8_string)                                                                                \
    F(OSSL_PARAM_construct_octet_string)                                                                               \
    F(OSSL_PARAM_construct_end)                                                                                        \
    F(EVP_MAC_fetch)                                                                                                   \
    F(EVP_MAC_free)                                                                                                    \
    F(EVP_MAC_CTX_new)                                                                                                 \
    F(EVP_MAC_CTX_free)                                                                                                \
    F(EVP_MAC_init)                                                                                                    \
    F(EVP_MAC_update)                                                                                                  \
    F(EVP_MAC_final)                                                                                                   \
    F(RAND_bytes)                                                                                                      \
    F(EVP_CIPHER_CTX_new)                                                                                              \
    F(EVP_CIPHER_CTX_free)                                                                                             \
    F(EVP_aes_256_gcm)                                                                                                 \
    F(EVP_CIPHER_CTX_ctrl)                                                                                             \
    F(EVP_EncryptInit_ex)                                                                                              \
    F(EVP_EncryptUpdate)                                                                                               \
    F(EVP_EncryptFinal_ex)                                                                                             \
    F(EVP_DecryptInit_ex)                                                                                              \
    F(EVP_DecryptUpdate)                                                                                               \
    F(EVP_DecryptFinal_ex)

/// The crypto library is loaded when the gateway first seals or opens a message instead of with
/// the program: start-up does neither before its window is up, and loading and relocating the
/// library is a millisecond of every start. Where the build links it (Windows), it is used as linked.
struct Crypto {
#define VESKAR_CRYPTO_FIELD(name) decltype(&::name) name;
    VESKAR_CRYPTO_FUNCTIONS(VESKAR_CRYPTO_FIELD)
#undef VESKAR_CRYPTO_FIELD
};

std::optional<Crypto> loadCrypto()
{
    Crypto c{};
#ifdef VESKAR_CRYPTO_LINKED
#define VESKAR_CRYPTO_ADDRESS(name) c.name = &::name;
    VESKAR_CRYPTO_FUNCTIONS(VESKAR_CRYPTO_ADDRESS)
#undef VESKAR_CRYPTO_ADDRESS
#else
    try {
        // By the versioned name of the OpenSSL 3 library the build found, from the system's
        // library folders as the linker would have; it stays loaded for the rest of the run.
        static NativeLibrary library(QStringLiteral("libcrypto.so.3"));
#define VESKAR_CRYPTO_LOOKUP(name) c.name = library.function<decltype(c.name)>(#name);
        VESKAR_CRYPTO_FUNCTIONS(VESKAR_CRYPTO_LOOKUP)
#undef VESKAR_CRYPTO_LOOKUP
    } catch (const NativeLibraryError&) {
        return std::nullopt;
    }
#endif
    return c;
}

/// Loaded on the first call, from any thread.
const Crypto& crypto()
{
    static const std::optional<Crypto> loaded = loadCrypto();
    if (!loaded)
        fail("the crypto library cannot be loaded");
    return *loaded;
}

}  // namespace

QByteArray base64UrlEncode(const QByteArray& data)
{
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

std::optional<QByteArray> base64UrlDecode(QByteArray text)
{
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
    const Crypto& c = crypto();
    std::unique_ptr<EVP_KDF, decltype(&EVP_KDF_free)> kdf(c.EVP_KDF_fetch(nullptr, "HKDF", nullptr), c.EVP_KDF_free);
    if (!kdf) {
        fail("HKDF unavailable");
    }
    std::unique_ptr<EVP_KDF_CTX, decltype(&EVP_KDF_CTX_free)> ctx(c.EVP_KDF_CTX_new(kdf.get()), c.EVP_KDF_CTX_free);
    QByteArray salt(32, '\0');
    QByteArray ikm = inputKey;
    QByteArray inf = info;
    char digest[] = "SHA256";
    OSSL_PARAM params[] = {
        c.OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        c.OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, ikm.data(), size_t(ikm.size())),
        c.OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, salt.data(), size_t(salt.size())),
        c.OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, inf.data(), size_t(inf.size())),
        c.OSSL_PARAM_construct_end(),
    };
    QByteArray out(length, '\0');
    if (!ctx || c.EVP_KDF_derive(ctx.get(), bytes(out), size_t(length), params) != 1) {
        fail("HKDF");
    }
    return out;
}

QByteArray hmacSha256(const QByteArray& key, const QByteArray& data)
{
    const Crypto& c = crypto();
    std::unique_ptr<EVP_MAC, decltype(&EVP_MAC_free)> mac(c.EVP_MAC_fetch(nullptr, "HMAC", nullptr), c.EVP_MAC_free);
    if (!mac) {
        fail("HMAC unavailable");
    }
    std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> ctx(c.EVP_MAC_CTX_new(mac.get()), c.EVP_MAC_CTX_free);
    char digest[] = "SHA256";
    OSSL_PARAM params[] = {c.OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
        c.OSSL_PARAM_construct_end()};
    QByteArray out(32, '\0');
    size_t outLength = 0;
    if (!ctx || c.EVP_MAC_init(ctx.get(), bytes(key), size_t(key.size()), params) != 1 ||
        c.EVP_MAC_update(ctx.get(), bytes(data), size_t(data.size())) != 1 ||
        c.EVP_MAC_final(ctx.get(), bytes(out), &outLength, size_t(out.size())) != 1 || outLength != 32) {
        fail("HMAC");
    }
    return out;
}

QByteArray randomBytes(int count)
{
    const Crypto& c = crypto();
    QByteArray out(count, '\0');
    if (c.RAND_bytes(bytes(out), count) != 1) {
        fail("random source");
    }
    return out;
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

Sealed aesGcmEncrypt(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad, const QByteArray& plain)
{
    const Crypto& c = crypto();
    CipherCtx ctx(c.EVP_CIPHER_CTX_new(), c.EVP_CIPHER_CTX_free);
    int length = 0;
    Sealed out{QByteArray(plain.size(), '\0'), QByteArray(16, '\0')};
    if (key.size() != 32 || nonce.size() != 12 || !ctx ||
        c.EVP_EncryptInit_ex(ctx.get(), c.EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        c.EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) != 1 ||
        c.EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1 ||
        (!aad.isEmpty() && c.EVP_EncryptUpdate(ctx.get(), nullptr, &length, bytes(aad), int(aad.size())) != 1) ||
        c.EVP_EncryptUpdate(ctx.get(), bytes(out.ciphertext), &length, bytes(plain), int(plain.size())) != 1 ||
        c.EVP_EncryptFinal_ex(ctx.get(), bytes(out.ciphertext) + length, &length) != 1 ||
        c.EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, out.tag.data()) != 1) {
        fail("AES-GCM encryption");
    }
    return out;
}

std::optional<QByteArray> aesGcmDecrypt(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad,
    const QByteArray& ciphertext, const QByteArray& tag)
{
    const Crypto& c = crypto();
    CipherCtx ctx(c.EVP_CIPHER_CTX_new(), c.EVP_CIPHER_CTX_free);
    int length = 0;
    QByteArray plain(ciphertext.size(), '\0');
    QByteArray tagCopy = tag;
    if (key.size() != 32 || nonce.size() != 12 || tag.size() != 16 || !ctx ||
        c.EVP_DecryptInit_ex(ctx.get(), c.EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        c.EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) != 1 ||
        c.EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1 ||
        (!aad.isEmpty() && c.EVP_DecryptUpdate(ctx.get(), nullptr, &length, bytes(aad), int(aad.size())) != 1) ||
        c.EVP_DecryptUpdate(ctx.get(), bytes(plain), &length, bytes(ciphertext), int(ciphertext.size())) != 1 ||
        c.EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, 16, tagCopy.data()) != 1) {
        return std::nullopt;
    }
    int finalLength = 0;
    if (c.EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + length, &finalLength) != 1) {
        return std::nullopt;
    }
    return plain;
}

}  // namespace veskar::gatewaycrypto
