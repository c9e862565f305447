#include "platform/CryptoLibrary.h"

#ifndef VESKAR_CRYPTO_LINKED
#include "platform/NativeLibrary.h"
#endif

#include <openssl/core_names.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace veskar {

namespace {

std::optional<CryptoLibrary> loadCryptoLibrary()
{
    CryptoLibrary c{};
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

}  // namespace

const CryptoLibrary& cryptoLibrary()
{
    static const std::optional<CryptoLibrary> loaded = loadCryptoLibrary();
    if (!loaded) {
        throw std::runtime_error("crypto failure: the crypto library cannot be loaded");
    }
    return *loaded;
}

namespace crypto {

namespace {

[[noreturn]] void failCrypto(const char* what)
{
    throw std::runtime_error(std::string("crypto failure: ") + what);
}

}  // namespace

QByteArray hkdfSha256(const QByteArray& inputKey, const QByteArray& salt, const QByteArray& info, int length)
{
    const CryptoLibrary& c = cryptoLibrary();
    std::unique_ptr<EVP_KDF, decltype(&EVP_KDF_free)> kdf(c.EVP_KDF_fetch(nullptr, "HKDF", nullptr), c.EVP_KDF_free);
    if (!kdf) {
        failCrypto("HKDF unavailable");
    }
    std::unique_ptr<EVP_KDF_CTX, decltype(&EVP_KDF_CTX_free)> ctx(c.EVP_KDF_CTX_new(kdf.get()), c.EVP_KDF_CTX_free);
    QByteArray ikm = inputKey;
    QByteArray saltCopy = salt;
    QByteArray inf = info;
    char digest[] = "SHA256";
    OSSL_PARAM params[5];
    OSSL_PARAM* param = params;
    *param++ = c.OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0);
    *param++ = c.OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, ikm.data(), size_t(ikm.size()));
    // Without a salt the library takes the hash's length of zero bytes, as the RFC says.
    if (!saltCopy.isEmpty()) {
        *param++ = c.OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, saltCopy.data(), size_t(saltCopy.size()));
    }
    *param++ = c.OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, inf.data(), size_t(inf.size()));
    *param = c.OSSL_PARAM_construct_end();
    QByteArray out(length, '\0');
    if (!ctx || c.EVP_KDF_derive(ctx.get(), bytesOf(out), size_t(length), params) != 1) {
        failCrypto("HKDF");
    }
    return out;
}

QByteArray randomBytes(int count)
{
    QByteArray out(count, '\0');
    if (cryptoLibrary().RAND_bytes(bytesOf(out), count) != 1) {
        failCrypto("random source");
    }
    return out;
}

}  // namespace crypto

}  // namespace veskar
