#pragma once

#include "Asio.h"
#include "CoreRuntime.h"
#include "FaultScript.h"
#include "LoadGenerator.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace veskar::standin {

/// The core's side of the loopback connection: connects to the application's port, reads its
/// request lines, writes reply and event lines (through the fault script when one is given),
/// and ends the core when the application closes the connection.
class CoreConnection {
public:
    CoreConnection(asio::io_context& io, std::uint16_t port, std::optional<FaultScript> faults);

    /// Connects and serves until the connection ends; then stops the io context.
    void start();
    /// The exit code the program should end with.
    int exitCode() const { return m_exitCode; }
    CoreRuntime& runtime() { return m_runtime; }

private:
    asio::awaitable<void> run();
    asio::awaitable<void> writeLoop();
    void send(const nlohmann::ordered_json& reply);
    void enqueue(std::string bytes, std::chrono::milliseconds pauseAfter = {});
    void finish();

    struct Piece {
        std::string bytes;
        std::chrono::milliseconds pauseAfter;
    };

    asio::io_context& m_io;
    std::uint16_t m_port;
    std::optional<FaultScript> m_faults;
    tcp::socket m_socket;
    std::deque<Piece> m_queue;
    bool m_writing = false;
    bool m_finished = false;
    int m_exitCode = 0;
    CoreRuntime m_runtime;
    std::unique_ptr<LoadGenerator> m_load;
};

}  // namespace veskar::standin
