#include "platform/linux/SecretServiceCrypto.h"
#include "platform/CryptoLibrary.h"

#include <QFile>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace veskar {
namespace {

using secretservice::DhKeyAgreement;

// Written by tests/data/secretservice/make-vectors.mjs, an implementation of its own on Node's
// crypto module.
const nlohmann::json& vectors()
{
    static const nlohmann::json loaded = [] {
        QFile file(QStringLiteral(VESKAR_TEST_DATA_DIR "/secretservice/vectors.json"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "tests/data/secretservice/vectors.json";
        return nlohmann::json::parse(file.readAll().toStdString());
    }();
    return loaded;
}

QByteArray fromHex(const nlohmann::json& value)
{
    return QByteArray::fromHex(QByteArray::fromStdString(value.get<std::string>()));
}

// Hex digits, which a failure shows readably.
std::string hex(const QByteArray& bytes)
{
    return bytes.toHex().toStdString();
}

std::string hex(const crypto::SecretBytes& secret)
{
    return hex(QByteArray(reinterpret_cast<const char*>(secret.data()), qsizetype(secret.size())));
}

// A plain text held for a while is wiped where it lies when its scope ends, also when an error
// ends it; bytes shared with another array are that array's too and are left alone.
TEST(CryptoWipe, APlainTextIsWipedWhereItLiesWhenItsScopeEnds)
{
    QByteArray plain("opened secret");
    const char* where = plain.constData();
    try {
        const crypto::WipedOnExit wipePlain(plain);
        throw std::runtime_error("the text could not be used");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(plain.constData(), where);
    EXPECT_EQ(plain, QByteArray(13, '\0'));

    QByteArray shared("kept by another");
    const QByteArray other = shared;
    {
        const crypto::WipedOnExit wipeShared(shared);
    }
    EXPECT_EQ(other, QByteArray("kept by another"));
}

// Each agreement of the vectors, from our fixed private exponent: the same public value, the same
// session key from the service's public value (short ones included), and the same ciphertext of
// a text under that key. The first one's shared secret begins with a zero byte, which the key
// derivation must keep: dropping it gives another key, which the service would not share.
TEST(SecretServiceCrypto, AgreesWithTheIndependentKnownAnswers)
{
    const nlohmann::json& v = vectors();
    const DhKeyAgreement ours(crypto::viewOf(fromHex(v.at("privateKeyHex"))));
    EXPECT_EQ(hex(ours.publicKey()), v.at("publicKeyHex").get<std::string>());
    ASSERT_EQ(v.at("agreements").size(), 3u);
    EXPECT_TRUE(fromHex(v.at("agreements").at(0).at("sharedSecretHex")).startsWith('\0'));
    for (const nlohmann::json& agreement : v.at("agreements")) {
        SCOPED_TRACE(agreement.at("name").get<std::string>());
        const std::string sessionKey = agreement.at("sessionKeyHex");
        const crypto::SecretBytes key = ours.sessionKey(fromHex(agreement.at("peerPublicKeyHex")));
        EXPECT_EQ(hex(key), sessionKey);
        EXPECT_EQ(hex(crypto::hkdfSha256(fromHex(agreement.at("sharedSecretHex")), QByteArray(), QByteArray(), 16)),
            sessionKey);

        const QByteArray iv = fromHex(agreement.at("ivHex"));
        const QByteArray plain = QByteArray::fromStdString(agreement.at("plaintext").get<std::string>());
        const QByteArray ciphertext = fromHex(agreement.at("ciphertextHex"));
        EXPECT_EQ(hex(secretservice::aes128CbcEncrypt(key.bytes(), iv, plain)), hex(ciphertext));
        EXPECT_EQ(secretservice::aes128CbcDecrypt(key.bytes(), iv, ciphertext), std::optional<QByteArray>(plain));
    }
}

}  // namespace
}  // namespace veskar
