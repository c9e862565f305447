#include "platform/CryptoLibrary.h"

#ifndef VESKAR_CRYPTO_LINKED
#include "platform/NativeLibrary.h"
#endif

#include <openssl/core_names.h>

#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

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

void wipe(void* data, std::size_t size) noexcept
{
    // Called through a pointer the compiler must read at run time, as OPENSSL_cleanse does: a
    // memset of memory about to be freed is otherwise dropped as a dead store. It needs no library
    // loaded, so it also runs in destructors.
    static void* (*const volatile zeroBytes)(void*, int, std::size_t) = std::memset;
    if (size != 0) {
        zeroBytes(data, 0, size);
    }
}

SecretBytes::SecretBytes(std::size_t size) : m_bytes(std::make_unique<unsigned char[]>(size)), m_size(size)
{ }

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : m_bytes(std::move(other.m_bytes)), m_size(std::exchange(other.m_size, 0))
{ }

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept
{
    if (this != &other) {
        clear();
        m_bytes = std::move(other.m_bytes);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

SecretBytes::~SecretBytes()
{
    clear();
}

void SecretBytes::clear() noexcept
{
    wipe(m_bytes.get(), m_size);
    m_bytes.reset();
    m_size = 0;
}

void hkdfSha256(std::span<const unsigned char> inputKey, std::span<const unsigned char> salt,
    std::span<const unsigned char> info, std::span<unsigned char> out)
{
    const CryptoLibrary& c = cryptoLibrary();
    std::unique_ptr<EVP_KDF, decltype(&EVP_KDF_free)> kdf(c.EVP_KDF_fetch(nullptr, "HKDF", nullptr), c.EVP_KDF_free);
    if (!kdf) {
        failCrypto("HKDF unavailable");
    }
    std::unique_ptr<EVP_KDF_CTX, decltype(&EVP_KDF_CTX_free)> ctx(c.EVP_KDF_CTX_new(kdf.get()), c.EVP_KDF_CTX_free);
    // The parameters point at the caller's bytes, which the library only reads (it keeps its own
    // copy of the key, wiped when the context is freed): no copy of the key is made here.
    const auto octets = [&c](const char* name, std::span<const unsigned char> bytes) {
        return c.OSSL_PARAM_construct_octet_string(name, const_cast<unsigned char*>(bytes.data()), bytes.size());
    };
    char digest[] = "SHA256";
    OSSL_PARAM params[5];
    OSSL_PARAM* param = params;
    *param++ = c.OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0);
    *param++ = octets(OSSL_KDF_PARAM_KEY, inputKey);
    // Without a salt the library takes the hash's length of zero bytes, as the RFC says.
    if (!salt.empty()) {
        *param++ = octets(OSSL_KDF_PARAM_SALT, salt);
    }
    *param++ = octets(OSSL_KDF_PARAM_INFO, info);
    *param = c.OSSL_PARAM_construct_end();
    if (!ctx || c.EVP_KDF_derive(ctx.get(), out.data(), out.size(), params) != 1) {
        failCrypto("HKDF");
    }
}

QByteArray hkdfSha256(const QByteArray& inputKey, const QByteArray& salt, const QByteArray& info, int length)
{
    QByteArray out(length, '\0');
    hkdfSha256(viewOf(inputKey), viewOf(salt), viewOf(info), {bytesOf(out), std::size_t(length)});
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
