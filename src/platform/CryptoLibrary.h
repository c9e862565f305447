#pragma once

#include <QByteArray>

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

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
    F(BN_CTX_new)                                                                                                      \
    F(BN_CTX_free)                                                                                                     \
    F(BN_get_rfc2409_prime_1024)                                                                                       \
    F(BN_set_word)                                                                                                     \
    F(BN_copy)                                                                                                         \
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

/// HKDF-SHA256 (RFC 5869); an empty salt stands for the hash's length of zero bytes. Throws
/// std::runtime_error when the library cannot derive.
QByteArray hkdfSha256(const QByteArray& inputKey, const QByteArray& salt, const QByteArray& info, int length);
/// `count` bytes from the library's random source; throws std::runtime_error when it fails.
QByteArray randomBytes(int count);

}  // namespace crypto

}  // namespace veskar
