/*
 * Measures the panel gateway's cryptography in both directions: sealing an outgoing request and
 * decrypting a reply. Both benchmarks prepare keys and input before the timed loop, with fixed
 * nonces and random bytes so that each pass does the same work.
 */
#include "panel/GatewayCrypto.h"
#include "panel/SecureGateway.h"

#include <benchmark/benchmark.h>

using namespace veskar;

namespace {

// Finishes at once with 0, so the gateway gets the callable it is built with and no waiting.
QCoro::Task<qint64> zero()
{
    co_return 0;
}

HttpRequestOptions request(int bodyEntries)
{
    HttpRequestOptions o;
    o.method = "POST";
    o.path = QStringLiteral("https://gw.example.test/api/v1/user/ticket/reply");
    o.headers = {{"Content-Type", "application/json"}, {"Authorization", "token"}};
    o.data = Json::object();
    for (int i = 0; i < bodyEntries; ++i) {
        // Keys are added from the highest number down: two entries give k2 = "value 0", then k1 =
        // "value 1".
        o.data["k" + std::to_string(bodyEntries - i)] = "value " + std::to_string(i);
    }
    return o;
}

}  // namespace

// Sealing one panel request: canonical inner document, AES-256-GCM and HMAC-SHA256.
static void BM_SealRequest(benchmark::State& state)
{
    SecureGateway gateway(zero);
    const HttpRequestOptions base = request(int(state.range(0)));
    const QByteArray random(16, '\x01');
    for (auto _ : state) {
        // Each pass seals a fresh copy, so the copying is timed too.
        HttpRequestOptions o = base;
        gateway.seal(o, QStringLiteral("https://gw.example.test"), 1'765'700'000'000, random);
        benchmark::DoNotOptimize(o.data);
    }
}
BENCHMARK(BM_SealRequest)->Arg(2)->Arg(200);

// Opening an encrypted reply of the given size.
static void BM_OpenReply(benchmark::State& state)
{
    SecureGateway gateway(zero);
    const QByteArray nonce(12, '\x02');
    const QByteArray plain(int(state.range(0)), 'a');
    // Decryption succeeds only with the same key, nonce and tag.
    const auto sealed = gatewaycrypto::aesGcmEncrypt(gateway.encryptionKey(), nonce, {}, plain);
    for (auto _ : state) {
        auto opened = gatewaycrypto::aesGcmDecrypt(gateway.encryptionKey(), nonce, {}, sealed.ciphertext, sealed.tag);
        benchmark::DoNotOptimize(opened);
    }
}
BENCHMARK(BM_OpenReply)->Arg(1024)->Arg(1 << 20);

BENCHMARK_MAIN();
