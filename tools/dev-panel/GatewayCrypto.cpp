/*
 * Wraps the OpenSSL primitives and the Base64url text form that the development panel needs. Keys,
 * nonces and data come in as byte views and results go out as owned byte strings, with no state
 * kept between calls. Failures take two ways: a broken library call or a key or nonce of the wrong
 * size throws, while undecodable text or a message that does not authenticate gives nullopt, so
 * callers can tell bad input from a broken setup.
 */
#include "GatewayCrypto.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace veskar::devpanel::GatewayCrypto {

namespace {

// A character's position is its 6-bit value, which the encoder uses as an index and the decoder
// finds by search.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

const unsigned char* uc(std::string_view s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

[[noreturn]] void fail(const char* what)
{
    throw std::runtime_error(std::string("OpenSSL: ") + what);
}

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

CipherCtx gcmContext(bool encrypt, std::string_view key, std::string_view nonce)
{
    // OpenSSL takes bare pointers here and reads 32 and 12 bytes without knowing the real lengths,
    // so a shorter view would be read past its end.
    if (key.size() != 32 || nonce.size() != 12)
        throw std::invalid_argument("AES-256-GCM needs a 32-byte key and a 12-byte nonce");
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        fail("cipher context");
    const int ok = encrypt ? EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, uc(key), uc(nonce))
                           : EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, uc(key), uc(nonce));
    if (ok != 1)
        fail("gcm init");
    return ctx;
}

}  // namespace

std::string base64UrlEncode(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Going through uint8_t stops a signed char of 0x80 or more from spreading its sign bits
        // over the other bytes.
        const unsigned v = (unsigned(uint8_t(bytes[i])) << 16) | (unsigned(uint8_t(bytes[i + 1])) << 8) |
            unsigned(uint8_t(bytes[i + 2]));
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One leftover byte gives two characters and two give three, without padding: "M" becomes TQ
    // and "Ma" becomes TWE.
    if (rest == 1) {
        const unsigned v = unsigned(uint8_t(bytes[i])) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
    } else if (rest == 2) {
        const unsigned v = (unsigned(uint8_t(bytes[i])) << 16) | (unsigned(uint8_t(bytes[i + 1])) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
    }
    return out;
}

std::optional<Bytes> base64UrlDecode(std::string_view text)
{
    while (!text.empty() && text.back() == '=')
        text.remove_suffix(1);
    // A single leftover character carries 6 bits, too few for a byte, so no encoder produces this
    // length.
    if (text.size() % 4 == 1)
        return std::nullopt;
    Bytes out;
    out.reserve(text.size() * 3 / 4);
    unsigned acc = 0;
    int bits = 0;
    for (const char c : text) {
        // Folding + and / into the URL-safe pair lets both alphabets decode, even mixed in one
        // text.
        const char normal = c == '+' ? '-' : c == '/' ? '_' : c;
        const auto pos = kAlphabet.find(normal);
        if (pos == std::string_view::npos)
            return std::nullopt;
        // For TQ the values 19 and 16 give 1232 with 12 bits; shifting out the low 4 leaves 77,
        // which is "M". Older bits may wrap off the top, as only the low ones are still needed.
        acc = (acc << 6) | unsigned(pos);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((acc >> bits) & 0xff);
        }
    }
    return out;
}

Bytes hkdfSha256(std::string_view ikm, std::string_view info)
{
    std::unique_ptr<EVP_KDF, decltype(&EVP_KDF_free)> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr), &EVP_KDF_free);
    if (!kdf)
        fail("hkdf fetch");
    std::unique_ptr<EVP_KDF_CTX, decltype(&EVP_KDF_CTX_free)> ctx(EVP_KDF_CTX_new(kdf.get()), &EVP_KDF_CTX_free);
    if (!ctx)
        fail("hkdf context");
    std::array<unsigned char, 32> salt{};
    char digest[] = "SHA256";
    // The parameters only point at the caller's bytes, so these must stay alive until the
    // derivation is done. A length of 0 for the digest name tells OpenSSL to measure the string
    // itself.
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<char*>(ikm.data()), ikm.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, salt.data(), salt.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char*>(info.data()), info.size()),
        OSSL_PARAM_construct_end(),
    };
    Bytes out(32, '\0');
    if (EVP_KDF_derive(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), out.size(), params) != 1)
        fail("hkdf derive");
    return out;
}

Bytes hmacSha256(std::string_view key, std::string_view data)
{
    Bytes out(32, '\0');
    unsigned int len = 0;
    if (!HMAC(EVP_sha256(), key.data(), int(key.size()), uc(data), data.size(),
            reinterpret_cast<unsigned char*>(out.data()), &len) ||
        len != 32)
        fail("hmac");
    return out;
}

Sealed aesGcmSeal(std::string_view key, std::string_view nonce, std::string_view aad, std::string_view plain)
{
    auto ctx = gcmContext(true, key, nonce);
    int len = 0;
    // A null output pointer marks the input as additional data, which is authenticated but not
    // encrypted and has to be fed before the plaintext.
    if (!aad.empty() && EVP_EncryptUpdate(ctx.get(), nullptr, &len, uc(aad), int(aad.size())) != 1)
        fail("gcm aad");
    Sealed sealed;
    sealed.ciphertext.resize(plain.size() + 16);
    auto* out = reinterpret_cast<unsigned char*>(sealed.ciphertext.data());
    if (EVP_EncryptUpdate(ctx.get(), out, &len, uc(plain), int(plain.size())) != 1)
        fail("gcm encrypt");
    int total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), out + total, &len) != 1)
        fail("gcm final");
    total += len;
    sealed.ciphertext.resize(std::size_t(total));
    // The tag exists only after the final call, so it is fetched last.
    sealed.tag.resize(16);
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, sealed.tag.data()) != 1)
        fail("gcm tag");
    return sealed;
}

std::optional<Bytes> aesGcmOpen(std::string_view key, std::string_view nonce, std::string_view aad,
    std::string_view ciphertext, std::string_view tag)
{
    if (tag.size() != 16)
        return std::nullopt;
    auto ctx = gcmContext(false, key, nonce);
    int len = 0;
    if (!aad.empty() && EVP_DecryptUpdate(ctx.get(), nullptr, &len, uc(aad), int(aad.size())) != 1)
        return std::nullopt;
    Bytes plain(ciphertext.size() + 16, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    if (EVP_DecryptUpdate(ctx.get(), out, &len, uc(ciphertext), int(ciphertext.size())) != 1)
        return std::nullopt;
    int total = len;
    Bytes tagCopy(tag);
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, 16, tagCopy.data()) != 1)
        return std::nullopt;
    // The final call checks the tag. Bytes decrypted before it are unverified, so they are dropped
    // on failure and returned only after it succeeds.
    if (EVP_DecryptFinal_ex(ctx.get(), out + total, &len) != 1)
        return std::nullopt;
    total += len;
    plain.resize(std::size_t(total));
    return plain;
}

bool constantTimeEqual(std::string_view a, std::string_view b)
{
    // Lengths are compared openly, but the time spent on the contents does not show where they
    // first differ.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

Bytes randomBytes(std::size_t count)
{
    Bytes out(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), int(count)) != 1)
        fail("random");
    return out;
}

Bytes timestampBytes(std::int64_t timestampMs)
{
    Bytes out(8, '\0');
    auto v = static_cast<std::uint64_t>(timestampMs);
    // Filling from the last byte gives big-endian order on any host: 1000 ends in 03 E8 after six
    // zero bytes.
    for (int i = 7; i >= 0; --i) {
        out[std::size_t(i)] = char(v & 0xff);
        v >>= 8;
    }
    return out;
}

}  // namespace veskar::devpanel::GatewayCrypto
