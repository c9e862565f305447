#pragma once

#include "Asio.h"
#include "FaultScript.h"

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace veskar::standin {

class CoreRuntime;

/// Made-up traffic for load tests: log lines and request events at steady rates, and a number
/// of connections that stay open and carry nothing (closing one forgets it).
class LoadGenerator {
public:
    static constexpr std::chrono::milliseconds kTick{10};

    LoadGenerator(asio::any_io_executor executor, CoreRuntime& runtime, FaultScript::Load load);
    /// Opens the connections and starts the rates.
    void start();

    /// The report of the made-up connection or request number `n`.
    static nlohmann::json madeUpMetadata(std::int64_t n);

private:
    asio::awaitable<void> run();

    asio::any_io_executor m_executor;
    CoreRuntime& m_runtime;
    FaultScript::Load m_load;
};

}  // namespace veskar::standin
