/*
 * Checks the gateway envelope from two sides: against stored test vectors that fix keys,
 * ciphertexts, tags and signatures byte for byte, and against freshly sealed requests that are
 * then damaged to see the exact refusal. The vector tests share a fixture holding the parsed JSON
 * and an envelope built from its master key. The refusal tests seal a request with a TestSealer
 * under the same kind of key, optionally alter it, and pass it to open() together with an explicit
 * current time, so no result depends on the clock. open() yields either an inner request or a
 * refusal, and the tests check which one before reading it.
 */
#include "GatewayEnvelope.h"
#include "TestSealer.h"

#include <gtest/gtest.h>

#include <variant>

namespace veskar::devpanel {
namespace {

using Json = nlohmann::ordered_json;

// Reads two digits at a time, so "0aff" becomes the bytes 10 and 255. An odd last digit is
// dropped, and a pair that starts with no hex digit makes std::stoi throw.
std::string fromHex(const std::string& hex)
{
    std::string out;
    // Written as i + 1 < size rather than i < size - 1, because the unsigned subtraction would
    // wrap around for an empty string.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

std::string toHex(const std::string& bytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // The bytes must be taken as unsigned: where char is signed, 0xfb would be negative and c >> 4
    // would index before the table. As unsigned it gives 15 and 11, hence "fb".
    for (const unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

// Method and target are fixed here; only headers and body come from the vector. Headers are stored
// as name and value pairs, so their order and any repeated names survive.
HttpRequest outerFromVector(const Json& vector)
{
    HttpRequest request;
    request.method = "POST";
    request.target = "/";
    for (const auto& header : vector["headers"])
        request.headers.emplace_back(header[0].get<std::string>(), header[1].get<std::string>());
    request.body = vector["body"].get<std::string>();
    return request;
}

// The order of the two members matters: envelope is initialised from vectors, so vectors must be
// declared first. GoogleTest builds a new fixture for each test, so nothing carries over between
// them.
class GatewayVectors : public ::testing::Test {
protected:
    Json vectors = test::loadVectors();
    GatewayEnvelope envelope{vectors["masterKey"].get<std::string>()};
};

TEST_F(GatewayVectors, DerivesTheKnownKeys)
{
    EXPECT_EQ(toHex(envelope.encryptionKey()), vectors["keys"]["encHex"]);
    EXPECT_EQ(toHex(envelope.macKey()), vectors["keys"]["macHex"]);
}

// Rebuilds each sealed request from the primitives alone, without open(), so a mismatch points at
// the step that differs.
TEST_F(GatewayVectors, PrimitivesReproduceEverySealedRequest)
{
    for (const auto& vector : vectors["requests"]) {
        SCOPED_TRACE(vector["name"].get<std::string>());
        const auto random = fromHex(vector["random"]);
        const auto inner = vector["inner"].get<std::string>();
        // The timestamp bytes and the whole random value are authenticated together, while only
        // the first 12 random bytes serve as the GCM nonce.
        const auto aad = GatewayCrypto::timestampBytes(vector["timestampMs"].get<std::int64_t>()) + random;
        EXPECT_EQ(toHex(aad), vector["aad"]);
        const auto sealed = GatewayCrypto::aesGcmSeal(envelope.encryptionKey(), random.substr(0, 12), aad, inner);
        EXPECT_EQ(GatewayCrypto::base64UrlEncode(sealed.ciphertext), vector["ciphertext"]);
        EXPECT_EQ(GatewayCrypto::base64UrlEncode(sealed.tag), vector["tag"]);
        // The signature covers the associated data followed by the plaintext document, not the
        // ciphertext, so it can only be checked after decryption.
        EXPECT_EQ(GatewayCrypto::base64UrlEncode(GatewayCrypto::hmacSha256(envelope.macKey(), aad + inner)),
            vector["signature"]);
    }
}

TEST_F(GatewayVectors, OpensEverySealedRequestToItsInnerDocument)
{
    for (const auto& vector : vectors["requests"]) {
        SCOPED_TRACE(vector["name"].get<std::string>());
        // An envelope remembers the nonces it has accepted; a new one per vector keeps the vectors
        // independent of each other. Passing the vector's own timestamp as the current time puts
        // the request in the middle of the window.
        GatewayEnvelope fresh(vectors["masterKey"].get<std::string>());
        auto opened = fresh.open(outerFromVector(vector), vector["timestampMs"].get<std::int64_t>());
        ASSERT_TRUE(std::holds_alternative<InnerRequest>(opened)) << std::get<EnvelopeRefusal>(opened).message;
        const auto& inner = std::get<InnerRequest>(opened);
        const auto expected = Json::parse(vector["inner"].get<std::string>());
        EXPECT_EQ(inner.method, expected["method"]);
        EXPECT_EQ(inner.path, expected["path"]);
        EXPECT_EQ(inner.query, expected["query"]);
        EXPECT_EQ(inner.body, expected["body"]);
        EXPECT_EQ(inner.contentType, expected.value("contentType", ""));
        EXPECT_EQ(inner.userAgent, vectors["innerUserAgent"]);
        // Looking up the expected names would not reveal an extra header, so the counts are
        // compared first.
        ASSERT_EQ(inner.headers.size(), expected["headers"].size());
        for (const auto& [name, value] : expected["headers"].items())
            EXPECT_EQ(*inner.header(name), value.get<std::string>());
    }
}

TEST_F(GatewayVectors, SealsEveryReplyAsTheVectorsSay)
{
    for (const auto& vector : vectors["replies"]) {
        SCOPED_TRACE(vector["name"].get<std::string>());
        // The decoded header value goes to seal() whole, but its first 12 bytes are the GCM nonce.
        // Unlike requests, replies carry no associated data, which is why the reopening below
        // passes an empty one.
        const auto nonce = GatewayCrypto::base64UrlDecode(vector["nonceHeader"].get<std::string>()).value();
        EXPECT_EQ(toHex(nonce.substr(0, 12)), vector["nonce"]);
        const auto plain = fromHex(vector["plainHex"]);
        const auto reply = envelope.seal(200, vector.value("contentType", "application/octet-stream"), plain, nonce);
        const auto body = Json::parse(reply.body);
        EXPECT_EQ(body["ciphertext"], vector["ciphertext"]);
        EXPECT_EQ(body["tag"], vector["tag"]);
        EXPECT_EQ(body["contentType"], vector.value("contentType", "application/octet-stream"));
        EXPECT_NE(findHeader(reply.headers, "x-response-encrypted"), nullptr);
        // What the panel sends opens again under the vector's own ciphertext and tag.
        const auto opened = GatewayCrypto::aesGcmOpen(envelope.encryptionKey(), nonce.substr(0, 12), {},
            GatewayCrypto::base64UrlDecode(vector["ciphertext"].get<std::string>()).value(),
            GatewayCrypto::base64UrlDecode(vector["tag"].get<std::string>()).value());
        ASSERT_TRUE(opened.has_value());
        EXPECT_EQ(*opened, plain);
    }
}

TEST_F(GatewayVectors, FormBodiesDecodeBackToTheirEntries)
{
    for (const auto& form : vectors["canonical"]["forms"]) {
        const auto pairs = parseForm(form["output"].get<std::string>());
        // Must be an ASSERT: the loop uses one index for both lists and would run past the shorter
        // one if the sizes differed.
        ASSERT_EQ(pairs.size(), form["entries"].size());
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const auto& entry = form["entries"][i];
            EXPECT_EQ(pairs[i].first, entry[0]);
            // An entry without a value is null in the vectors but decodes to an empty string, so
            // the two cases can't be told apart after parsing.
            EXPECT_EQ(pairs[i].second, entry[1].is_null() ? "" : entry[1].get<std::string>());
        }
    }
}

TEST(GatewayCryptoTest, Base64UrlAcceptsPaddingAndRefusesForeignCharacters)
{
    // The explicit length is needed because the first byte is zero; the plain literal would give
    // an empty string.
    EXPECT_EQ(GatewayCrypto::base64UrlDecode("AAECAw==").value(), std::string("\x00\x01\x02\x03", 4));
    EXPECT_EQ(GatewayCrypto::base64UrlDecode("AAECAw").value(), std::string("\x00\x01\x02\x03", 4));
    // The characters stand for 62, 63 and 60, that is 111110 111111 111100. The first 16 bits are
    // fb ff and the two left over are zero.
    EXPECT_EQ(GatewayCrypto::base64UrlDecode("-_8").value(), "\xfb\xff");
    EXPECT_FALSE(GatewayCrypto::base64UrlDecode("AA*A").has_value());
    // A single character carries only 6 bits, too few for a byte.
    EXPECT_FALSE(GatewayCrypto::base64UrlDecode("A").has_value());
    EXPECT_EQ(GatewayCrypto::base64UrlEncode("\xfb\xff"), "-_8");
    EXPECT_EQ(GatewayCrypto::base64UrlEncode(""), "");
}

TEST(GatewayEnvelopeKey, RefusesAKeyThatIsNotThirtyTwoBytes)
{
    // Valid base64url, but it decodes to 4 bytes; the next key fails at decoding instead. Both
    // must surface as the same exception type.
    EXPECT_THROW(GatewayEnvelope("AAECAw"), std::invalid_argument);
    EXPECT_THROW(GatewayEnvelope("not base64 *"), std::invalid_argument);
}

// ---- refusals -----------------------------------------------------------------------------

constexpr std::int64_t kNow = 1'765'700'000'000;

// The timestamp shift is applied before sealing, so the request stays correctly sealed and only
// the window check can refuse it. The tamper function runs after sealing and may be empty.
struct RefusalCase {
    const char* name;
    std::function<void(HttpRequest&)> tamper;
    std::int64_t timestampShiftMs;
    const char* message;
};

// Names are compared exactly, including case, and a name that isn't present changes nothing, so it
// has to be spelled as the sealer writes it.
void setHeader(HttpRequest& request, const std::string& name, const std::string& value)
{
    for (auto& [key, v] : request.headers) {
        if (key == name)
            v = value;
    }
}

void removeHeader(HttpRequest& request, const std::string& name)
{
    std::erase_if(request.headers, [&](const auto& header) { return header.first == name; });
}

// Flips one bit in the decoded bytes rather than in the text, so the member remains well-formed
// and keeps its length, and the refusal comes from decryption, not parsing. The member must not be
// empty.
void flipBodyMember(HttpRequest& request, const char* member)
{
    auto body = Json::parse(request.body);
    auto bytes = GatewayCrypto::base64UrlDecode(body[member].get<std::string>()).value();
    bytes[0] = char(bytes[0] ^ 0x01);
    body[member] = GatewayCrypto::base64UrlEncode(bytes);
    request.body = body.dump();
}

TEST(GatewayEnvelopeRefusals, RefusesEveryBrokenEnvelope)
{
    // The expected messages also pin the order of checks. A changed timestamp alters the
    // associated data and would break the signature too, yet "decryption failed" is expected, so
    // decryption comes first. The foreign signature has the full 32 bytes and so fails on content,
    // while "AAEC" is only 3 bytes long.
    const std::vector<RefusalCase> cases = {
        {"tampered tag", [](HttpRequest& r) { flipBodyMember(r, "tag"); }, 0, "decryption failed"},
        {"tampered ciphertext", [](HttpRequest& r) { flipBodyMember(r, "ciphertext"); }, 0, "decryption failed"},
        {"signature of another request",
            [](HttpRequest& r) { setHeader(r, "X-Signature", GatewayCrypto::base64UrlEncode(std::string(32, 'x'))); },
            0, "invalid signature"},
        {"short signature", [](HttpRequest& r) { setHeader(r, "X-Signature", "AAEC"); }, 0, "invalid signature"},
        {"timestamp changed after signing",
            [](HttpRequest& r) { setHeader(r, "X-Timestamp", std::to_string(kNow + 1)); }, 0, "decryption failed"},
        {"stale timestamp", nullptr, -300'001, "timestamp outside the accepted window"},
        {"timestamp from the future", nullptr, 300'001, "timestamp outside the accepted window"},
        {"timestamp not a number", [](HttpRequest& r) { setHeader(r, "X-Timestamp", "12a"); }, 0, "invalid timestamp"},
        {"missing flag", [](HttpRequest& r) { removeHeader(r, "X-Gateway-Flag"); }, 0,
            "missing or unknown gateway flag"},
        {"other flag", [](HttpRequest& r) { setHeader(r, "X-Gateway-Flag", "flagB"); }, 0,
            "missing or unknown gateway flag"},
        {"other cipher mode", [](HttpRequest& r) { setHeader(r, "X-Cipher-Mode", "AES-CBC"); }, 0,
            "unsupported cipher mode"},
        {"nonce of 12 bytes",
            [](HttpRequest& r) { setHeader(r, "X-Nonce", GatewayCrypto::base64UrlEncode(std::string(12, 'n'))); }, 0,
            "invalid nonce"},
        {"body not JSON", [](HttpRequest& r) { r.body = "ciphertext"; }, 0, "invalid envelope body"},
        {"body without tag", [](HttpRequest& r) { r.body = R"({"ciphertext":"AAAA"})"; }, 0, "invalid envelope body"},
        {"token in the clear", [](HttpRequest& r) { r.headers.emplace_back("Authorization", "dev-token-demo"); }, 0,
            "credentials outside the envelope"},
        {"api key in the clear", [](HttpRequest& r) { r.headers.emplace_back("x-api-key", "k"); }, 0,
            "credentials outside the envelope"},
        {"not a POST", [](HttpRequest& r) { r.method = "GET"; }, 0, "method not allowed"},
    };
    const auto key = test::vectorMasterKey();
    const test::TestSealer sealer(key);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GatewayEnvelope envelope(key);
        test::SealInput input;
        input.timestampMs = kNow + c.timestampShiftMs;
        auto request = sealer.seal(input);
        // Calling an empty std::function throws, and the two window cases have none.
        if (c.tamper)
            c.tamper(request);
        const auto opened = envelope.open(request, kNow);
        ASSERT_TRUE(std::holds_alternative<EnvelopeRefusal>(opened));
        EXPECT_EQ(std::get<EnvelopeRefusal>(opened).message, c.message);
    }
}

// The limits are inclusive: a shift of exactly 300000 ms either way is accepted, while the refusal
// cases show that 300001 is not.
TEST(GatewayEnvelopeRefusals, AcceptsTheEdgesOfTheWindow)
{
    const auto key = test::vectorMasterKey();
    const test::TestSealer sealer(key);
    GatewayEnvelope envelope(key);
    for (const std::int64_t shift : {-300'000, 300'000}) {
        test::SealInput input;
        input.timestampMs = kNow + shift;
        // Both requests go to the same envelope, so they need different nonces or the second would
        // be refused as a replay. The last of the 16 bytes is 0 for the negative shift and 1 for
        // the positive one.
        input.random = std::string(15, 'r') + char(shift > 0);
        EXPECT_TRUE(std::holds_alternative<InnerRequest>(envelope.open(sealer.seal(input), kNow)));
    }
}

TEST(GatewayEnvelopeRefusals, RefusesANonceReplayedInsideTheWindowOnly)
{
    const auto key = test::vectorMasterKey();
    const test::TestSealer sealer(key);
    // The second argument sets the window to 1000 ms, so the replay at +500 is still inside it and
    // the attempt at +1001 is just outside.
    GatewayEnvelope envelope(key, 1000);
    test::SealInput input;
    input.timestampMs = kNow;
    const auto request = sealer.seal(input);
    EXPECT_TRUE(std::holds_alternative<InnerRequest>(envelope.open(request, kNow)));
    const auto replay = envelope.open(request, kNow + 500);
    ASSERT_TRUE(std::holds_alternative<EnvelopeRefusal>(replay));
    EXPECT_EQ(std::get<EnvelopeRefusal>(replay).message, "replayed nonce");
    // Once the timestamp has left the window the request is stale, whatever its nonce.
    const auto late = envelope.open(request, kNow + 1001);
    ASSERT_TRUE(std::holds_alternative<EnvelopeRefusal>(late));
    EXPECT_EQ(std::get<EnvelopeRefusal>(late).message, "timestamp outside the accepted window");

    // A refused forgery does not burn the nonce of the real request.
    GatewayEnvelope other(key, 1000);
    // Damages a copy, since the intact request with the same nonce has to be opened afterwards. It
    // is accepted only if open() records a nonce after the tag has been verified.
    auto forged = request;
    flipBodyMember(forged, "tag");
    EXPECT_TRUE(std::holds_alternative<EnvelopeRefusal>(other.open(forged, kNow)));
    EXPECT_TRUE(std::holds_alternative<InnerRequest>(other.open(request, kNow)));
}

}  // namespace
}  // namespace veskar::devpanel
