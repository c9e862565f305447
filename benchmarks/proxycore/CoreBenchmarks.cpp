// Costs of the core bridge against bare baselines, reported side by side:
//  - one small action through ClashService and a peer on loopback vs a bare echo of the line;
//  - the same action through ClashService and the real stand-in core process, against an echo
//    of the same line by a peer in a process of its own (the fair baseline) and one inside this
//    process and thread;
//  - decoding a proxies reply of 10,000 nodes into groups vs a bare parse of the same text;
//  - 500 concurrent delay tests, each of which must be answered.
#include "proxycore/ClashCore.h"
#include "proxycore/ClashService.h"

#include "fakes/FakeCoreHost.h"
#include "fakes/FakeCorePeer.h"
#include "fakes/FakeHelperAccess.h"
#include "support/StandinCore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>

#include <benchmark/benchmark.h>

namespace veskar {
namespace {

std::string proxiesReply(int nodes)
{
    nlohmann::json root = nlohmann::json::object();
    nlohmann::json all = nlohmann::json::array();
    nlohmann::json autoAll = nlohmann::json::array();
    for (int i = 0; i < nodes; ++i) {
        const std::string name = "node-" + std::to_string(i) + "-香港";
        root[name] = {{"name", name}, {"type", "Shadowsocks"}, {"udp", true}, {"history", nlohmann::json::array()}};
        autoAll.push_back(name);
    }
    root["Auto"] = {{"name", "Auto"}, {"type", "URLTest"}, {"all", autoAll}, {"now", "node-0-香港"}};
    root["Pick"] = {{"name", "Pick"}, {"type", "Selector"}, {"all", autoAll}, {"now", "node-1-香港"}};
    all.push_back("Auto");
    all.push_back("Pick");
    root["GLOBAL"] = {{"name", "GLOBAL"}, {"type", "Selector"}, {"all", all}, {"now", "Auto"}};
    return root.dump();
}

void BM_DecodeGroups10k(benchmark::State& state)
{
    const std::string text = proxiesReply(10000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ClashCore::decodeGroups(text));
    }
}
BENCHMARK(BM_DecodeGroups10k)->Unit(benchmark::kMillisecond);

void BM_BareParse10k(benchmark::State& state)
{
    const std::string text = proxiesReply(10000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    }
}
BENCHMARK(BM_BareParse10k)->Unit(benchmark::kMillisecond);

// A service whose core is the in-process peer; the peer answers every request at once.
struct Bridge {
    FakeCoreHost host;
    FakeHelperAccess helper;
    ClashService service{ClashService::Settings{[] { return QString(); }, {}}, &host, &helper};
    std::unique_ptr<FakeCorePeer> peer;

    Bridge()
    {
        service.start();
        waitUntil([&] { return !helper.starts.isEmpty() && !service.isStarting(); });
        peer = std::make_unique<FakeCorePeer>(service.serverPort());
        waitUntil([&] { return service.isConnected(); });
        peer->onRequest = [this](const nlohmann::json& r) {
            if (r["method"] == "asyncTestDelay") {
                const auto d = nlohmann::json::parse(r["data"].get<std::string>());
                peer->reply(r, nlohmann::json{{"name", d["proxy-name"]}, {"url", d["test-url"]}, {"value", 42}}.dump());
            } else {
                peer->reply(r, R"({"up":1,"down":2})");
            }
        };
    }
};

template<typename T> T run(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

void BM_RoundTripThroughClashService(benchmark::State& state)
{
    Bridge bridge;
    for (auto _ : state) {
        benchmark::DoNotOptimize(run(bridge.service.getTraffic()));
    }
}
BENCHMARK(BM_RoundTripThroughClashService)->Unit(benchmark::kMicrosecond);

void BM_RoundTripThroughStandinCore(benchmark::State& state)
{
#ifdef VESKAR_STANDIN_CORE_EXECUTABLE
    const QString program = QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE);
    if (!QFileInfo(program).isExecutable()) {
        state.SkipWithError("the stand-in core is not built");
        return;
    }
    FakeCoreHost host;
    FakeHelperAccess helper;
    const std::unique_ptr<ClashService> service = StandinCore::makeService({}, &host, helper);
    service->start();
    if (!waitUntil([&] { return service->isConnected(); }, 20000)) {
        state.SkipWithError("the stand-in core did not connect");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(run(service->getTraffic()));
    }
    run(service->shutdown());
#else
    state.SkipWithError("the stand-in core is not built");
#endif
}
BENCHMARK(BM_RoundTripThroughStandinCore)->Unit(benchmark::kMicrosecond);

const QByteArray kRequestLine =
    R"({"method":"getTraffic","data":null,"default-value":"","id":"getTraffic#1700000000000000abcdefgh"})"
    "\n";

// Writes the line and runs the event loop, as a waiting request does, until the whole line has
// come back; then reads it as JSON, as a reply is read.
void echoOnce(QTcpSocket& socket)
{
    socket.write(kRequestLine);
    QByteArray received;
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
        received += socket.readAll();
        if (received.endsWith('\n')) {
            loop.quit();
        }
    });
    loop.exec();
    benchmark::DoNotOptimize(nlohmann::json::parse(received.constData(), received.constData() + received.size() - 1));
}

// The echo inside this process and thread: no second process is woken at all.
void BM_InProcessEcho(benchmark::State& state)
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    client.waitForConnected();
    server.waitForNewConnection(5000);
    QTcpSocket* echo = server.nextPendingConnection();
    QObject::connect(echo, &QTcpSocket::readyRead, echo, [echo] { echo->write(echo->readAll()); });
    for (auto _ : state) {
        echoOnce(client);
    }
}
BENCHMARK(BM_InProcessEcho)->Unit(benchmark::kMicrosecond);

// The fair baseline: the same line to a peer in a process of its own that connects to us, as
// the core does, and writes each line back.
void BM_OutOfProcessEcho(benchmark::State& state)
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QProcess peer;
    peer.start(QStringLiteral(VESKAR_ECHO_PEER), {QString::number(server.serverPort())});
    if (!peer.waitForStarted() || !server.waitForNewConnection(20000)) {
        state.SkipWithError("the echo peer did not connect");
        return;
    }
    QTcpSocket* client = server.nextPendingConnection();
    client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    for (auto _ : state) {
        echoOnce(*client);
    }
    client->close();
    peer.waitForFinished();
}
BENCHMARK(BM_OutOfProcessEcho)->Unit(benchmark::kMicrosecond);

void BM_ConcurrentDelayTests500(benchmark::State& state)
{
    Bridge bridge;
    for (auto _ : state) {
        std::vector<QCoro::Task<QString>> tasks;
        tasks.reserve(500);
        for (int i = 0; i < 500; ++i) {
            tasks.push_back(bridge.service.asyncTestDelay(QStringLiteral("https://t"), QStringLiteral("n%1").arg(i)));
        }
        int answered = 0;
        for (auto& task : tasks) {
            const QString text = run(std::move(task));
            if (nlohmann::json::parse(text.toStdString())["value"] == 42) {
                ++answered;
            }
        }
        if (answered != 500) {
            state.SkipWithError("a delay reply was dropped");
            break;
        }
    }
}
BENCHMARK(BM_ConcurrentDelayTests500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veskar
