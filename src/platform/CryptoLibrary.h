#pragma once

#include <QByteArray>

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <cstddef>
#include <memory>
#include <span>

namespace veskar {

// The functions of OpenSSL's libcrypto the program uses.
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
    F(EVP_aes_128_cbc)                                                                                                 \
    F(EVP_CIPHER_CTX_ctrl)                                                                                             \
    F(EVP_EncryptInit_ex)                                                                                              \
    F(EVP_EncryptUpdate)                                                                                               \
    F(EVP_EncryptFinal_ex)                                                                                             \
    F(EVP_DecryptInit_ex)                                                                                              \
    F(EVP_DecryptUpdate)                                                                                               \
    F(EVP_DecryptFinal_ex)                                                                                             \
    F(BN_new)                                                                                                          \
    F(BN_free)                                                                                                         \
    F(BN_clear_free)                                                                                                   \
    F(BN_CTX_secure_new)                                                                                               \
    F(BN_CTX_free)                                                                                                     \
    F(BN_get_rfc2409_prime_1024)                                                                                       \
    F(BN_set_word)                                                                                                     \
    F(BN_copy)                                                                                                         \
    F(BN_set_flags)                                                                                                    \
    F(BN_sub_word)                                                                                                     \
    F(BN_add_word)                                                                                                     \
    F(BN_cmp)                                                                                                          \
    F(BN_priv_rand_range)                                                                                              \
    F(BN_mod_exp)                                                                                                      \
    F(BN_bin2bn)                                                                                                       \
    F(BN_bn2bin)                                                                                                       \
    F(BN_bn2binpad)                                                                                                    \
    F(BN_num_bits)

/// OpenSSL's libcrypto. On Linux it is loaded when first used instead of with the program:
/// nothing needs it before the window is up, and loading and relocating it is a millisecond of
/// every start. Where the build links it (Windows), it is used as linked.
struct CryptoLibrary {
#define VESKAR_CRYPTO_FIELD(name) decltype(&::name) name;
    VESKAR_CRYPTO_FUNCTIONS(VESKAR_CRYPTO_FIELD)
#undef VESKAR_CRYPTO_FIELD
};

/// The library, loaded on the first call from any thread. Throws std::runtime_error when it
/// cannot be loaded.
const CryptoLibrary& cryptoLibrary();

namespace crypto {

/// The bytes of `b` as the library's functions take them.
inline const unsigned char* bytesOf(const QByteArray& b)
{
    return reinterpret_cast<const unsigned char*>(b.constData());
}
inline unsigned char* bytesOf(QByteArray& b)
{
    return reinterpret_cast<unsigned char*>(b.data());
}

/// Overwrites `size` bytes at `data` with zeros, also where they are about to be freed (where
/// the compiler would drop a plain memset).
void wipe(void* data, std::size_t size) noexcept;

/// Wipes the bytes of a plain text where they lie when it goes out of scope, however the scope
/// is left: for a text kept only while it is needed. An array that shares its bytes with another
/// is left alone (its bytes are that other's too, and writing would only wipe a copy).
class WipedOnExit {
public:
    explicit WipedOnExit(QByteArray& bytes) : m_bytes(bytes) { }
    ~WipedOnExit()
    {
        if (m_bytes.isDetached()) {
            wipe(m_bytes.data(), std::size_t(m_bytes.size()));
        }
    }
    WipedOnExit(const WipedOnExit&) = delete;
    WipedOnExit& operator=(const WipedOnExit&) = delete;

private:
    QByteArray& m_bytes;
};

/// Key material: bytes wiped when they go or are replaced. It cannot be copied, so no copy is
/// left behind unwiped; a move hands the same bytes over.
class SecretBytes {
public:
    SecretBytes() = default;
    /// `size` zero bytes.
    explicit SecretBytes(std::size_t size);
    SecretBytes(SecretBytes&& other) noexcept;
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    ~SecretBytes();

    unsigned char* data() { return m_bytes.get(); }
    const unsigned char* data() const { return m_bytes.get(); }
    std::size_t size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    std::span<const unsigned char> bytes() const { return {m_bytes.get(), m_size}; }

private:
    void clear() noexcept;

    std::unique_ptr<unsigned char[]> m_bytes;
    std::size_t m_size = 0;
};

/// The bytes of `b` as a view.
inline std::span<const unsigned char> viewOf(const QByteArray& b)
{
    return {bytesOf(b), std::size_t(b.size())};
}

/// HKDF-SHA256 (RFC 5869) of `inputKey` filling `out`; an empty salt stands for the hash's length
/// of zero bytes. Throws std::runtime_error when the library cannot derive.
void hkdfSha256(std::span<const unsigned char> inputKey, std::span<const unsigned char> salt,
    std::span<const unsigned char> info, std::span<unsigned char> out);
/// The same, `length` bytes long.
QByteArray hkdfSha256(const QByteArray& inputKey, const QByteArray& salt, const QByteArray& info, int length);
/// `count` bytes from the library's random source; throws std::runtime_error when it fails.
QByteArray randomBytes(int count);

}  // namespace crypto

}  // namespace veskar
