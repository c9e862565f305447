/*
 * Checks SecureGateway against a JSON document of test vectors: key derivation, sealing of
 * requests, opening of replies and the canonical forms of paths, queries, JSON and bodies. The
 * helpers turn vector entries into byte arrays and HttpRequestOptions, and the tests compare what
 * the gateway makes of them with the output stored beside the input. Timestamps and random bytes
 * for sealing come from the vectors too, so a sealed request can be compared exactly. The gateways
 * share one FakeClock and a time offset of zero.
 */
#include "fakes/FakeClock.h"
#include "panel/GatewayCrypto.h"
#include "panel/HttpClient.h"
#include "panel/SecureGateway.h"

#include "PanelTestSupport.h"
#include <QFile>

#include <gtest/gtest.h>

using namespace veskar;
using namespace veskar::test;

namespace {

// EXPECT_TRUE records a file that does not open but does not stop, so parsing then goes on with
// empty input.
Json loadVectors()
{
    QFile file(QStringLiteral(VESKAR_TEST_DATA_DIR "/gateway/vectors.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    return Json::parse(raw.constBegin(), raw.constEnd());
}

const Json& vectors()
{
    // Loaded on first use and not at program start, so that a failed EXPECT in loadVectors falls
    // inside a running test. If loading throws, the static stays unset and the next call tries
    // again.
    static const Json v = loadVectors();
    return v;
}

QByteArray fromHex(const Json& v)
{
    return QByteArray::fromHex(QByteArray::fromStdString(v.get<std::string>()));
}

QByteArray text(const Json& v)
{
    return QByteArray::fromStdString(v.get<std::string>());
}

// Form entries are stored as an array of pairs and become an object here: [["b","1"],["a","2"]]
// gives {"b":"1","a":"2"}. Kinds other than "none" and "entries" pass their value through
// unchanged.
Json dataOf(const Json& d)
{
    const std::string kind = d.at("kind");
    if (kind == "none") {
        return nullptr;
    }
    if (kind == "entries") {
        Json o = Json::object();
        for (const Json& pair : d.at("value")) {
            // A key that occurs twice keeps its last value.
            o[pair.at(0).get<std::string>()] = pair.at(1);
        }
        return o;
    }
    return d.at("value");
}

// Headers are appended one by one, so their order and any repeated names survive into the request.
HttpRequestOptions requestOf(const Json& r)
{
    HttpRequestOptions o;
    o.method = text(r.at("method"));
    o.path = QString::fromUtf8(text(r.at("url")));
    for (const Json& h : r.at("headers")) {
        o.headers.append({text(h.at(0)), text(h.at(1))});
    }
    o.data = dataOf(r.at("data"));
    // Without these members the gateway fields keep their defaults, so a vector can also cover a
    // request that sets neither.
    if (r.contains("origin")) {
        o.gateway.origin = QString::fromStdString(r.at("origin"));
    }
    if (r.contains("referer")) {
        o.gateway.referer = QString::fromStdString(r.at("referer"));
    }
    return o;
}

// Handed to the gateway as a function, which asks it for the offset when needed.
QCoro::Task<qint64> zeroOffset()
{
    co_return 0;
}

// Static storage lets the clock outlive each gateway built on it. No test here moves it, so they
// do not influence each other through it.
FakeClock g_clock;

SecureGateway vectorGateway()
{
    return SecureGateway(zeroOffset, g_clock, QString::fromStdString(vectors().at("masterKey")));
}

}  // namespace

// Both keys are derived from the one master key. toHex() writes lower-case digits, so the vectors
// have to hold lower-case hex.
TEST(GatewayVectors, DerivedKeysMatch)
{
    SecureGateway gateway = vectorGateway();
    EXPECT_EQ(gateway.encryptionKey().toHex(), text(vectors()["keys"]["encHex"]));
    EXPECT_EQ(gateway.macKey().toHex(), text(vectors()["keys"]["macHex"]));
    EXPECT_EQ(SecureGateway::kOuterUserAgent, vectors()["outerUserAgent"].get<std::string>());
    EXPECT_EQ(SecureGateway::kInnerUserAgent, vectors()["innerUserAgent"].get<std::string>());
}

// Construction has to succeed with an unusable key; the error appears on sealing, sending and
// opening, with the same text each time, and both derived keys stay empty.
TEST(GatewayVectors, AMasterKeyThatIsNoKeyFailsEveryUseAndNotTheConstruction)
{
    // The last key has 43 characters, exactly what 32 bytes take in unpadded Base64url, so only
    // its characters give it away and not its length.
    const char* const keys[] = {
        "c2hvcnQ",  // 5 bytes
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",  // 36 bytes
        "not*base64url*at*all*but*forty*three*chars*",
    };
    const std::string keyError = "FormatException: The gateway master key is not 32 bytes of Base64url";
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        SecureGateway gateway(zeroOffset, g_clock, QString::fromLatin1(key));
        gateway.setDefaultEndpoint(QStringLiteral("https://gw.example.test"));
        HttpRequestOptions sealed = requestOf(vectors().at("requests").at(0).at("request"));
        try {
            // Called directly, seal throws a plain runtime_error; onRequest and onResponse below
            // report the same text inside an HttpError.
            gateway.seal(sealed, QStringLiteral("https://gw.example.test"), 1, QByteArray(16, '\1'));
            ADD_FAILURE() << "sealed";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), keyError);
        }
        // Built afresh, since seal works on the options in place.
        HttpRequestOptions sent = requestOf(vectors().at("requests").at(0).at("request"));
        try {
            awaitTask(gateway.onRequest(sent));
            ADD_FAILURE() << "sent";
        } catch (const HttpError& e) {
            // The failure comes before anything is sent, so a caller may know that the server saw
            // nothing.
            EXPECT_FALSE(e.mayHaveReachedServer);
            EXPECT_TRUE(e.message.contains(QString::fromStdString(keyError))) << e.message.toStdString();
        }
        HttpResponse reply;
        reply.headers = {{"X-Response-Encrypted", "1"}, {"X-Response-Nonce", "AAAAAAAAAAAAAAAA"}};
        try {
            awaitTask(gateway.onResponse(reply));
            ADD_FAILURE() << "opened";
        } catch (const HttpError& e) {
            EXPECT_TRUE(e.message.contains(QString::fromStdString(keyError))) << e.message.toStdString();
        }
        EXPECT_TRUE(gateway.encryptionKey().isEmpty());
        EXPECT_TRUE(gateway.macKey().isEmpty());
    }
}

TEST(GatewayVectors, SealedRequestsMatch)
{
    SecureGateway gateway = vectorGateway();
    for (const Json& v : vectors().at("requests")) {
        SCOPED_TRACE(v.at("name").get<std::string>());
        HttpRequestOptions o = requestOf(v.at("request"));
        // Has to come before seal, which replaces the data, headers, method and address this
        // document is built from.
        EXPECT_EQ(compactJson(SecureGateway::innerDocument(o)), v.at("inner").get<std::string>());
        gateway.seal(o, QStringLiteral("https://gw.example.test"), v.at("timestampMs").get<qint64>(),
            fromHex(v.at("random")));
        EXPECT_EQ(compactJson(o.data), v.at("body").get<std::string>());
        HttpHeaders expected;
        for (const Json& h : v.at("headers")) {
            expected.append({text(h.at(0)), text(h.at(1))});
        }
        // A list comparison, so the order of the headers counts as well as their content.
        EXPECT_EQ(o.headers, expected);
        EXPECT_EQ(o.method, "POST");
        EXPECT_EQ(o.resolvedUrl().toString(), QStringLiteral("https://gw.example.test/"));
        // Recomputes the signature apart from seal: HMAC-SHA256 over the aad directly followed by
        // the inner document, with no separator, under the derived MAC key.
        const QByteArray aad = fromHex(v.at("aad"));
        const QByteArray inner = text(v.at("inner"));
        EXPECT_EQ(gatewaycrypto::base64UrlEncode(gatewaycrypto::hmacSha256(gateway.macKey(), aad + inner)),
            text(v.at("signature")));
    }
}

TEST(GatewayVectors, RepliesOpen)
{
    SecureGateway gateway = vectorGateway();
    for (const Json& v : vectors().at("replies")) {
        SCOPED_TRACE(v.at("name").get<std::string>());
        // Each reply is opened twice, from a fresh response, because onResponse rewrites it in
        // place: once decoded by its content type and once with raw bytes asked for.
        for (bool asBytes : {false, true}) {
            HttpResponse response;
            response.statusCode = 200;
            response.headers = {{"X-Response-Encrypted", "1"}, {"X-Response-Nonce", text(v.at("nonceHeader"))},
                {"Content-Type", "application/json"}, {"Content-Length", "10"}, {"X-Other", "kept"}};
            response.data.kind = ResponseData::Kind::json;
            response.data.json = Json::parse(v.at("body").get<std::string>());
            if (asBytes) {
                response.request.gateway.responseAsBytes = true;
            }
            awaitTask(gateway.onResponse(response));
            const QByteArray plain = fromHex(v.at("plainHex"));
            // A reply that names no inner content type counts as application/octet-stream and so
            // ends up as bytes.
            const QByteArray type = v.contains("contentType") ? text(v.at("contentType")) : "application/octet-stream";
            EXPECT_EQ(response.header("content-type"), type);
            // Of the five headers only X-Other is left, in lower case, followed by the inner
            // content type. The outer type and length described the sealed body and no longer fit.
            EXPECT_EQ(response.headers.size(), 2);
            EXPECT_EQ(response.headers.first().first, "x-other");
            // "json" is looked for before "text/", so text/json is parsed as JSON and not kept as
            // text.
            if (asBytes || !(type.toLower().contains("json") || type.toLower().startsWith("text/"))) {
                EXPECT_EQ(response.data.kind, ResponseData::Kind::bytes);
                EXPECT_EQ(response.data.bytes, plain);
            } else if (type.toLower().contains("json")) {
                EXPECT_EQ(response.data.json, Json::parse(plain.toStdString()));
            } else {
                EXPECT_EQ(response.data.text, QString::fromUtf8(plain));
            }
        }
    }
}

TEST(GatewayCanonical, PathsQueriesJsonAndForms)
{
    const Json& c = vectors().at("canonical");
    for (const Json& p : c.at("paths")) {
        EXPECT_EQ(SecureGateway::canonicalizePath(QString::fromUtf8(text(p["input"]))).toUtf8(), text(p["output"]));
    }
    for (const Json& q : c.at("queries")) {
        EXPECT_EQ(SecureGateway::canonicalizeQuery(QString::fromUtf8(text(q["input"]))).toUtf8(), text(q["output"]));
    }
    for (const Json& j : c.at("json")) {
        EXPECT_EQ(compactJson(SecureGateway::sortJson(Json::parse(j["input"].get<std::string>()))), j["output"]);
    }
    for (const Json& f : c.at("forms")) {
        HttpRequestOptions o;
        o.method = "POST";
        o.path = QStringLiteral("https://h/x");
        o.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
        o.data = dataOf(Json{{"kind", "entries"}, {"value", f.at("entries")}});
        // The same entries go through the inner document and through the client's own encoder, and
        // both have to give the same form text.
        EXPECT_EQ(SecureGateway::innerDocument(o)["body"], f.at("output"));
        EXPECT_EQ(HttpClient::encodeBody(o), text(f.at("output")));
    }
}

// A case either names an error or gives the expected body. The prefix "FormatException: " is added
// before comparing, because what() comes without it.
TEST(GatewayCanonical, BodiesAndRefusedTypes)
{
    for (const Json& b : vectors().at("canonical").at("bodies")) {
        SCOPED_TRACE(b.dump());
        HttpRequestOptions o;
        o.method = text(b.at("method"));
        o.path = QStringLiteral("https://h/x");
        if (b.contains("contentType")) {
            o.headers = {{"Content-Type", text(b.at("contentType"))}};
        }
        o.data = dataOf(b.at("data"));
        if (b.contains("error")) {
            try {
                SecureGateway::innerDocument(o);
                ADD_FAILURE() << "accepted";
            } catch (const SecureGateway::FormatError& e) {
                EXPECT_EQ("FormatException: " + std::string(e.what()), b.at("error").get<std::string>());
            }
            continue;
        }
        const Json inner = SecureGateway::innerDocument(o);
        EXPECT_EQ(inner.at("body"), b.at("body"));
        if (b.contains("reportedContentType")) {
            EXPECT_EQ(inner.at("contentType"), b.at("reportedContentType"));
        } else {
            // With no type to report, the member has to be absent altogether, not empty or null.
            EXPECT_FALSE(inner.contains("contentType"));
        }
    }
}
