// Cost of the stand-in core's profile work on a large profile (10,000 nodes, 50 groups),
// against yaml-cpp's bare parse of the same text in the same run. The counter "vsBareParse"
// of each benchmark is its time divided by the bare parse's; the goal is 3 or less.
#include "ActionHandler.h"
#include "ConnectionRegistry.h"
#include "CoreLog.h"
#include "CoreModel.h"
#include "CoreServices.h"
#include "ProfileConfig.h"

#include <benchmark/benchmark.h>
#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

using namespace veskar::standin;
namespace fs = std::filesystem;

// Generates one YAML profile, times a plain YAML::Load of it, then times three requests sent
// through ActionHandler. The text is built once and shared, while each request benchmark makes its
// own Core, which writes the text to a temporary home folder and removes that folder at the end.
// The bare parse leaves its nanoseconds per iteration in a shared variable that the later
// benchmarks divide by, so they must run after it in the same process.
constexpr int kNodes = 10000;
// Main counts as one of these, so the numbered groups are kGroups - 1 = 49, "group 0" to "group
// 48".
constexpr int kGroups = 50;

std::string makeProfile()
{
    std::string text = "mixed-port: 7890\nmode: rule\nproxies:\n";
    for (int i = 0; i < kNodes; ++i) {
        text += "  - {name: \"node " + std::to_string(i) + "\", type: " + (i % 2 ? "socks5" : "ss") + ", server: 10." +
            std::to_string(i / 256 % 256) + "." + std::to_string(i % 256) + ".1, port: " + std::to_string(1000 + i) +
            ", cipher: aes-128-gcm, password: secret, udp: true}\n";
    }
    text += "proxy-groups:\n  - {name: Main, type: select, proxies: [";
    for (int g = 0; g < kGroups - 1; ++g)
        text += (g ? ", " : "") + std::string("\"group ") + std::to_string(g) + "\"";
    text += "]}\n";
    const char* types[] = {"select", "url-test", "fallback", "load-balance"};
    // Integer division: 10000 / 49 gives 204 nodes a group, so the groups cover nodes 0 to 9995
    // without overlap and the last four nodes are in no group.
    int perGroup = kNodes / (kGroups - 1);
    for (int g = 0; g < kGroups - 1; ++g) {
        text += "  - name: \"group " + std::to_string(g) + "\"\n    type: " + types[g % 4] +
            "\n    url: http://probe.test/\n    proxies:\n";
        for (int i = g * perGroup; i < (g + 1) * perGroup; ++i)
            text += "      - \"node " + std::to_string(i) + "\"\n";
    }
    text += "rules:\n  - DOMAIN-SUFFIX,example.com,Main\n  - IP-CIDR,10.0.0.0/8,DIRECT,no-resolve\n  - MATCH,Main\n";
    return text;
}

const std::string& profile()
{
    static const std::string text = makeProfile();
    return text;
}

// Opens no connection, and testDelay and download return without ever calling their callbacks.
class NoServices : public CoreServices {
public:
    std::string startListener() override { return {}; }
    void stopListener() override { }
    bool isListening() const override { return false; }
    int listenerPort() const override { return 0; }
    void testDelay(const Route&, const std::string&, std::chrono::milliseconds,
        std::function<void(int, const std::string&)>) override
    { }
    void download(const std::string&, std::chrono::milliseconds,
        std::function<void(std::optional<HttpResponse>, const std::string&)>) override
    { }
    void shutdown() override { }
};

// A core with the profile written to its home folder.
struct Core {
    Core()
        : home(fs::temp_directory_path() / ("standin-bench-" + std::to_string(std::random_device{}()))), log({}),
          handler(model, connections, log, services)
    {
        fs::create_directories(home / "profiles");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // initialise runs. Its name has to match the profile-id in kApply.
        std::ofstream(home / "profiles" / "big.yaml") << profile();
        model.initialise(home.string());
    }
    ~Core()
    {
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }
    nlohmann::json call(const std::string& method, const std::string& data)
    {
        nlohmann::ordered_json request = {{"method", method}, {"data", data}, {"id", method + "#1"}};
        return (*handler.handle(request.dump(), {}))["data"];
    }

    fs::path home;
    CoreModel model;
    ConnectionRegistry connections;
    CoreLog log;
    NoServices services;
    // Takes references to the members above, so it stays last: members are built in declaration
    // order and destroyed in reverse.
    ActionHandler handler;
};

const std::string kApply =
    R"({"profile-id":"big","config":{"mixed-port":7890,"mode":"rule"},"params":{"is-patch":false,"selected-map":{"Main":"group 3"},"override-dns":false,"test-url":"http://probe.test/"}})";

double& bareParseNs()
{
    static double ns = 0;
    return ns;
}

void reportRatio(benchmark::State& state, double nsPerIteration)
{
    // Still zero when a benchmark filter leaves out the bare parse; the counter is then omitted
    // instead of dividing by zero.
    if (bareParseNs() > 0)
        state.counters["vsBareParse"] = nsPerIteration / bareParseNs();
}

// Set-up done before the call, such as making a Core, stays out of the measured time.
template<typename F> void timed(benchmark::State& state, F work)
{
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        work();
    auto elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    reportRatio(state, elapsed / static_cast<double>(state.iterations()));
}

void BareYamlParse(benchmark::State& state)
{
    profile();  // generated outside the measurement
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(YAML::Load(profile()));
    auto elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    bareParseNs() = elapsed / static_cast<double>(state.iterations());
}

void ValidateConfig(benchmark::State& state)
{
    Core core;
    timed(state, [&] { benchmark::DoNotOptimize(core.call("validateConfig", profile())); });
}

void ApplyConfig(benchmark::State& state)
{
    Core core;
    timed(state, [&] {
        // An empty string as the reply's data counts as success; anything else marks the run as
        // failed.
        if (core.call("updateConfig", kApply) != "")
            state.SkipWithError("apply failed");
    });
}

void GetProxies(benchmark::State& state)
{
    Core core;
    // Applied once before the clock starts, so only the getProxies requests are timed.
    core.call("updateConfig", kApply);
    timed(state, [&] { benchmark::DoNotOptimize(core.call("getProxies", {})); });
}

// The bare parse runs first: the others are measured against it.
BENCHMARK(BareYamlParse)->Unit(benchmark::kMillisecond);
BENCHMARK(ValidateConfig)->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyConfig)->Unit(benchmark::kMillisecond);
BENCHMARK(GetProxies)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
