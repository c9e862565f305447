/*
 * Agrees on a session key by Diffie-Hellman and encrypts and decrypts with AES-128-CBC, using the
 * functions that cryptoLibrary() supplies. Both constructors set the prime and the private
 * exponent and end in makePublicKey(), which flags the exponent for constant-time use;
 * sessionKey() relies on that flag too. Big numbers and contexts sit in unique_ptrs, so an
 * exception on any path frees them. Failures in the key agreement and in encryption throw, while a
 * failed decryption returns an empty optional.
 */
#include "platform/linux/SecretServiceCrypto.h"

#include "platform/CryptoLibrary.h"

#include <stdexcept>
#include <string>

namespace veskar::secretservice {

using crypto::bytesOf;

namespace {

// The group's prime, and so the shared secret HKDF takes, is 128 bytes long.
constexpr int kPrimeBytes = 128;
constexpr int kSessionKeyBytes = 16;
constexpr int kAesBlockBytes = 16;

using BigNumber = std::unique_ptr<BIGNUM, decltype(&BN_clear_free)>;
using BigNumberContext = std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)>;
using AesContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Takes ownership of the number, which is wiped when freed. Null is accepted, so callers can wrap
// a library result first and test several of them together afterwards.
BigNumber bigNumber(BIGNUM* number)
{
    return BigNumber(number, cryptoLibrary().BN_clear_free);
}

[[noreturn]] void failKeyAgreement(const char* what)
{
    throw std::runtime_error(std::string("secret store session failed: ") + what);
}

}  // namespace

// Both members start through bigNumber(nullptr) because a unique_ptr whose deleter is a function
// pointer has no default constructor.
struct DhKeyAgreement::Numbers {
    BigNumber prime = bigNumber(nullptr);
    BigNumber privateKey = bigNumber(nullptr);
};

DhKeyAgreement::DhKeyAgreement() : m_numbers(std::make_unique<Numbers>())
{
    const CryptoLibrary& c = cryptoLibrary();
    m_numbers->prime = bigNumber(c.BN_get_rfc2409_prime_1024(nullptr));
    m_numbers->privateKey = bigNumber(c.BN_new());
    // The random draw runs from 0 to range - 1. With range = p - 3 it ends at p - 4, and adding 2
    // moves it to 2 up to p - 2; for a toy prime of 23, draws of 0 to 19 become 2 to 21.
    BigNumber range = bigNumber(c.BN_new());
    if (!m_numbers->prime || !m_numbers->privateKey || !range) {
        failKeyAgreement("out of memory");
    }
    // The private exponent lies in [2, p - 2].
    if (!c.BN_copy(range.get(), m_numbers->prime.get()) || c.BN_sub_word(range.get(), 3) != 1 ||
        c.BN_priv_rand_range(m_numbers->privateKey.get(), range.get()) != 1 ||
        c.BN_add_word(m_numbers->privateKey.get(), 2) != 1) {
        failKeyAgreement("no key pair");
    }
    makePublicKey();
}

DhKeyAgreement::DhKeyAgreement(std::span<const unsigned char> privateExponent) : m_numbers(std::make_unique<Numbers>())
{
    const CryptoLibrary& c = cryptoLibrary();
    m_numbers->prime = bigNumber(c.BN_get_rfc2409_prime_1024(nullptr));
    // An exponent longer than the prime becomes null and is refused by the check below. The size
    // test also comes before the cast to int, which therefore cannot overflow.
    m_numbers->privateKey = bigNumber(privateExponent.size() > std::size_t(kPrimeBytes)
            ? nullptr
            : c.BN_bin2bn(privateExponent.data(), int(privateExponent.size()), nullptr));
    BigNumber highest = bigNumber(c.BN_new());
    if (!m_numbers->prime || !m_numbers->privateKey || !highest || !c.BN_copy(highest.get(), m_numbers->prime.get()) ||
        c.BN_sub_word(highest.get(), 2) != 1) {
        failKeyAgreement("no key pair");
    }
    // Fewer than two bits means 0 or 1, the values below the allowed range.
    if (c.BN_cmp(m_numbers->privateKey.get(), highest.get()) > 0 || c.BN_num_bits(m_numbers->privateKey.get()) < 2) {
        failKeyAgreement("the private exponent is not in [2, p - 2]");
    }
    makePublicKey();
}

// Defined here because the unique_ptr can delete Numbers only where that type is complete.
DhKeyAgreement::~DhKeyAgreement() = default;

void DhKeyAgreement::makePublicKey()
{
    const CryptoLibrary& c = cryptoLibrary();
    // Every power of the private exponent takes the same time whatever its bits: without the
    // flag the library takes a faster path for the small generator whose time follows them. The
    // context's numbers hold the exponentiation's intermediate values: it wipes them when freed.
    c.BN_set_flags(m_numbers->privateKey.get(), BN_FLG_CONSTTIME);
    BigNumberContext context(c.BN_CTX_secure_new(), c.BN_CTX_free);
    BigNumber generator = bigNumber(c.BN_new());
    BigNumber publicKey = bigNumber(c.BN_new());
    if (!context || !generator || !publicKey || c.BN_set_word(generator.get(), 2) != 1 ||
        c.BN_mod_exp(publicKey.get(), generator.get(), m_numbers->privateKey.get(), m_numbers->prime.get(),
            context.get()) != 1) {
        failKeyAgreement("no key pair");
    }
    // Rounds the bits up to whole bytes, since BN_bn2bin writes no leading zeros and needs a
    // buffer of that size: 1017 bits take 128 bytes, 1016 bits take 127. The public value can thus
    // be shorter than the prime.
    m_publicKey = QByteArray((c.BN_num_bits(publicKey.get()) + 7) / 8, '\0');
    c.BN_bn2bin(publicKey.get(), bytesOf(m_publicKey));
}

// Raises the peer's value to our private exponent modulo the prime and derives the key from the
// result. The peer's value is checked first, so one out of range never meets the private exponent.
crypto::SecretBytes DhKeyAgreement::sessionKey(const QByteArray& peerPublicKey) const
{
    const CryptoLibrary& c = cryptoLibrary();
    // Longer than the prime is not one of the group's values, also when it begins with zeros.
    if (peerPublicKey.size() > kPrimeBytes) {
        failKeyAgreement("the service's public value is not in the group");
    }
    BigNumberContext context(c.BN_CTX_secure_new(), c.BN_CTX_free);
    BigNumber peer = bigNumber(c.BN_bin2bn(bytesOf(peerPublicKey), int(peerPublicKey.size()), nullptr));
    BigNumber one = bigNumber(c.BN_new());
    BigNumber primeLessOne = bigNumber(c.BN_new());
    BigNumber shared = bigNumber(c.BN_new());
    if (!context || !peer || !one || !primeLessOne || !shared || c.BN_set_word(one.get(), 1) != 1 ||
        !c.BN_copy(primeLessOne.get(), m_numbers->prime.get()) || c.BN_sub_word(primeLessOne.get(), 1) != 1) {
        failKeyAgreement("out of memory");
    }
    // A value outside (1, p - 1) would give a secret anyone can guess.
    if (c.BN_cmp(peer.get(), one.get()) <= 0 || c.BN_cmp(peer.get(), primeLessOne.get()) >= 0) {
        failKeyAgreement("the service's public value is not in the group");
    }
    // The shared secret is the prime's length, leading zero bytes kept, as the service takes it.
    crypto::SecretBytes secret(kPrimeBytes);
    // BN_bn2binpad fills the front with zeros: a 127-byte result gets one zero byte. Without it
    // HKDF would take a different input from the service's and the two keys would differ.
    if (c.BN_mod_exp(shared.get(), peer.get(), m_numbers->privateKey.get(), m_numbers->prime.get(), context.get()) !=
            1 ||
        c.BN_bn2binpad(shared.get(), secret.data(), kPrimeBytes) != kPrimeBytes) {
        failKeyAgreement("no shared secret");
    }
    crypto::SecretBytes key(kSessionKeyBytes);
    crypto::hkdfSha256(secret.bytes(), {}, {}, {key.data(), key.size()});
    return key;
}

QByteArray aes128CbcEncrypt(std::span<const unsigned char> key, const QByteArray& iv, const QByteArray& plain)
{
    const CryptoLibrary& c = cryptoLibrary();
    AesContext context(c.EVP_CIPHER_CTX_new(), c.EVP_CIPHER_CTX_free);
    // Padding adds 1 to 16 bytes, so one extra block is enough: 20 bytes of text give 32 of
    // output, and 16 also give 32. The resize below cuts off the rest.
    QByteArray out(plain.size() + kAesBlockBytes, '\0');
    int length = 0;
    int finalLength = 0;
    // The sizes are tested before the library calls, which read 16 bytes from the key and the IV
    // without knowing their lengths.
    if (key.size() != std::size_t(kSessionKeyBytes) || iv.size() != kAesBlockBytes || !context ||
        c.EVP_EncryptInit_ex(context.get(), c.EVP_aes_128_cbc(), nullptr, key.data(), bytesOf(iv)) != 1 ||
        c.EVP_EncryptUpdate(context.get(), bytesOf(out), &length, bytesOf(plain), int(plain.size())) != 1 ||
        c.EVP_EncryptFinal_ex(context.get(), bytesOf(out) + length, &finalLength) != 1) {
        throw std::runtime_error("crypto failure: AES-CBC encryption");
    }
    out.resize(length + finalLength);
    return out;
}

std::optional<QByteArray> aes128CbcDecrypt(std::span<const unsigned char> key, const QByteArray& iv,
    const QByteArray& ciphertext)
{
    const CryptoLibrary& c = cryptoLibrary();
    AesContext context(c.EVP_CIPHER_CTX_new(), c.EVP_CIPHER_CTX_free);
    QByteArray plain(ciphertext.size() + kAesBlockBytes, '\0');
    int length = 0;
    int finalLength = 0;
    // Padded ciphertext is at least one whole block, even for an empty text, so an empty or uneven
    // length is refused before any decryption.
    if (key.size() != std::size_t(kSessionKeyBytes) || iv.size() != kAesBlockBytes || ciphertext.isEmpty() ||
        ciphertext.size() % kAesBlockBytes != 0 || !context ||
        c.EVP_DecryptInit_ex(context.get(), c.EVP_aes_128_cbc(), nullptr, key.data(), bytesOf(iv)) != 1 ||
        c.EVP_DecryptUpdate(context.get(), bytesOf(plain), &length, bytesOf(ciphertext), int(ciphertext.size())) != 1 ||
        c.EVP_DecryptFinal_ex(context.get(), bytesOf(plain) + length, &finalLength) != 1) {
        // What was opened before the padding failed is the secret's text.
        crypto::wipe(plain.data(), std::size_t(plain.size()));
        return std::nullopt;
    }
    // Drops the padding and the spare block. For 20 bytes of text in 32 of ciphertext, the update
    // gives 16 bytes and the final step the other 4.
    plain.resize(length + finalLength);
    return plain;
}

}  // namespace veskar::secretservice
