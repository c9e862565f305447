/*
 * Runs the loopback connection: run() reads request lines and hands them to the runtime, whose
 * replies come back through send() into a queue that writeLoop() drains. Reading and writing are
 * separate coroutines sharing m_queue, and m_writing keeps a single write loop going so that
 * pieces leave in queue order. With a fault script, replies may be dropped, delayed, altered or
 * split before they are queued. Both the end of run() and the runtime's own callback lead to
 * finish(), which closes the socket and stops the io context.
 */
#include "CoreConnection.h"

#include "Protocol.h"

#include <cstdlib>
#include <iostream>

namespace veskar::standin {

CoreConnection::CoreConnection(asio::io_context& io, std::uint16_t port, std::optional<FaultScript> faults)
    : m_io(io), m_port(port), m_faults(std::move(faults)), m_socket(io),
      m_runtime(
          io.get_executor(), [this](const nlohmann::ordered_json& reply) { send(reply); }, [this] { finish(); })
{ }

void CoreConnection::start()
{
    asio::co_spawn(m_io, run(), [this](std::exception_ptr error) {
        if (error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                std::cerr << "VeskarCore: " << e.what() << std::endl;
            }
            // A failed connect or an exception out of run() ends with code 1; a connection closed
            // by the application leaves the code at 0.
            m_exitCode = 1;
        }
        finish();
    });
}

void CoreConnection::finish()
{
    // The runtime's callback and the completion of run() can both arrive here; the later one does
    // nothing.
    if (m_finished)
        return;
    m_finished = true;
    boost::system::error_code ignored;
    m_socket.close(ignored);
    m_io.stop();
}

asio::awaitable<void> CoreConnection::run()
{
    co_await m_socket.async_connect(tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), m_port), asio::use_awaitable);
    m_socket.set_option(tcp::no_delay(true));
    if (m_faults && m_faults->load().any()) {
        m_load = std::make_unique<LoadGenerator>(m_io.get_executor(), m_runtime, m_faults->load());
        m_load->start();
    }
    std::string buffer;
    int count = 0;
    for (;;) {
        boost::system::error_code error;
        // Profiles of many thousand nodes arrive as one line.
        std::size_t size = co_await asio::async_read_until(m_socket, asio::dynamic_buffer(buffer, 256 * 1024 * 1024),
            '\n', asio::redirect_error(asio::use_awaitable, error));
        if (error)
            break;  // the application closed the connection: the core shuts down
        // The size includes the newline, and the buffer may already hold part of the next line, so
        // just that many bytes go. "abc\r\nde" gives size 5 and the line "abc" once the '\r' is
        // dropped, while "de" stays for the next read.
        std::string line = buffer.substr(0, size - 1);
        buffer.erase(0, size);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        // Blank lines were skipped above, so the script's numbers count real requests, starting at
        // 1.
        ++count;
        if (m_faults && m_faults->exitAfter() == count) {
            std::cerr << "VeskarCore: exiting as the fault script asks" << std::endl;
            std::_Exit(m_faults->exitCode());
        }
        // The request that reaches this number is counted but not handled.
        if (m_faults && m_faults->disconnectAfter() == count)
            break;
        m_runtime.handleLine(line);
        if (m_faults) {
            for (auto& extra : m_faults->linesAfter(count))
                enqueue(extra + "\n");
        }
    }
    m_runtime.shutdown();
}

void CoreConnection::send(const nlohmann::ordered_json& reply)
{
    if (!m_faults) {
        enqueue(encode(reply) + "\n");
        return;
    }
    const FaultScript::MethodFault* fault = m_faults->forMethod(reply.value("method", std::string()));
    if (fault && fault->noReply)
        return;
    std::string line = encode(fault && fault->wrongType ? FaultScript::withWrongType(reply) : reply) + "\n";
    bool split = fault && fault->splitUtf8;
    auto pause = m_faults->splitPause();
    // The line is captured by value because a delayed write runs after send() has returned.
    auto write = [this, line, split, pause] {
        if (!split) {
            enqueue(line);
            return;
        }
        auto [first, second] = FaultScript::splitInsideCharacter(line);
        // Both halves are queued back to back, so no other line can get between them, even during
        // the pause.
        enqueue(first, pause);
        enqueue(second);
    };
    // The longer delay wins, they do not add up: 200 ms for the method and 50 ms for the event
    // wait 200 ms. Later replies may overtake a delayed one.
    auto delay = std::max(fault ? fault->delay : std::chrono::milliseconds(0), m_faults->eventDelay(reply));
    if (delay.count() <= 0) {
        write();
        return;
    }
    // The handler holds a reference to the timer, which keeps it alive until it fires.
    auto timer = std::make_shared<asio::steady_timer>(m_io, delay);
    timer->async_wait([timer, write](const boost::system::error_code& error) {
        if (!error)
            write();
    });
}

void CoreConnection::enqueue(std::string bytes, std::chrono::milliseconds pauseAfter)
{
    m_queue.push_back({std::move(bytes), pauseAfter});
    // A loop that is already running picks up the new piece itself.
    if (!m_writing) {
        m_writing = true;
        asio::co_spawn(m_io, writeLoop(), asio::detached);
    }
}

asio::awaitable<void> CoreConnection::writeLoop()
{
    while (!m_queue.empty()) {
        Piece piece = std::move(m_queue.front());
        m_queue.pop_front();
        boost::system::error_code error;
        co_await asio::async_write(m_socket, asio::buffer(piece.bytes),
            asio::redirect_error(asio::use_awaitable, error));
        if (error) {
            // A failed write drops what is queued but does not end the core; the read loop decides
            // that.
            m_queue.clear();
            break;
        }
        if (piece.pauseAfter.count() > 0) {
            // The pause makes the two pieces of a split line arrive in separate reads.
            asio::steady_timer timer(m_io, piece.pauseAfter);
            co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, error));
        }
    }
    m_writing = false;
}

}  // namespace veskar::standin
