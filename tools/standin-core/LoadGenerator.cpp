/*
 * Feeds the runtime with made-up connections, log lines and request events. The open connections
 * are added at once in start(); one coroutine then produces lines and events for as long as its
 * timer works, and is not spawned when both rates are zero. Metadata and chains follow from a
 * running number alone, so runs are repeatable. The coroutine uses this object and the runtime by
 * reference, so both must outlive it.
 */
#include "LoadGenerator.h"

#include "CoreRuntime.h"

#include <string>

namespace veskar::standin {
namespace {

ConnectionEntry madeUpEntry(std::int64_t n, TimePoint start)
{
    ConnectionEntry entry;
    entry.metadata = LoadGenerator::madeUpMetadata(n);
    // A multiple of 3 goes direct; 41, for example, gives "Proxy" and "node-1".
    entry.chains = n % 3 == 0 ? std::vector<std::string>{"DIRECT"}
                              : std::vector<std::string>{"Proxy", "node-" + std::to_string(n % 40)};
    entry.rule = "Match";
    entry.start = start;
    return entry;
}

}  // namespace

LoadGenerator::LoadGenerator(asio::any_io_executor executor, CoreRuntime& runtime, FaultScript::Load load)
    : m_executor(std::move(executor)), m_runtime(runtime), m_load(load)
{ }

nlohmann::json LoadGenerator::madeUpMetadata(std::int64_t n)
{
    // The remainders keep the values in range: source ports 40000 to 59999, last address part 0 to
    // 249. The host carries the full number and stays distinct.
    return {{"network", n % 5 == 0 ? "udp" : "tcp"}, {"type", "Socks5"}, {"sourceIP", "127.0.0.1"},
        {"sourcePort", std::to_string(40000 + n % 20000)}, {"destinationIP", "198.51.100." + std::to_string(n % 250)},
        {"destinationPort", "443"}, {"host", "load-" + std::to_string(n) + ".example"},
        {"process", n % 2 == 0 ? "load-client" : ""}, {"uid", 0}, {"remoteDestination", ""}};
}

void LoadGenerator::start()
{
    const TimePoint now = m_runtime.model().currentTime();
    for (int i = 0; i < m_load.openConnections; ++i) {
        m_runtime.connections().add(madeUpEntry(i, now));
    }
    if (m_load.logLinesPerSecond > 0 || m_load.requestsPerSecond > 0) {
        asio::co_spawn(m_executor, run(), asio::detached);
    }
}

asio::awaitable<void> LoadGenerator::run()
{
    using Steady = std::chrono::steady_clock;
    // The steady clock sets the pace, so a change of the system time causes no burst or pause.
    const Steady::time_point begin = Steady::now();
    std::int64_t lines = 0;
    std::int64_t requests = 0;
    asio::steady_timer timer(m_executor);
    for (;;) {
        // Catch up to the rate at each tick, so a slow tick does not lower it.
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - begin).count();
        // The total due since the beginning is compared with the count so far: at 50 lines a
        // second, 130 ms make 6 lines due, and the lost half line is made up at a later tick.
        for (; lines < m_load.logLinesPerSecond * elapsed / 1000; ++lines) {
            m_runtime.log().stream(CoreLog::Level::info,
                "[TCP] 127.0.0.1:" + std::to_string(40000 + lines % 20000) + " --> load-" + std::to_string(lines) +
                    ".example:443 match Match using Proxy[node-" + std::to_string(lines % 40) + "]");
        }
        for (; requests < m_load.requestsPerSecond * elapsed / 1000; ++requests) {
            ConnectionEntry entry = madeUpEntry(requests, m_runtime.model().currentTime());
            // This entry is only reported and never added to the registry, so it gets its id here.
            entry.id = randomId();
            m_runtime.log().event("request", ConnectionRegistry::connectionJson(entry));
        }
        timer.expires_after(kTick);
        boost::system::error_code error;
        co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, error));
        if (error) {
            co_return;
        }
    }
}

}  // namespace veskar::standin
