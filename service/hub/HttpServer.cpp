#include "service/hub/HttpServer.h"

#include "service/hub/HttpListener.h"

#include <boost/beast/core/error.hpp>

#include <algorithm>
#include <exception>
#include <utility>

#ifdef _WIN32
#include <boost/asio/ip/address_v4.hpp>
#else
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#endif

namespace veskar::service {

namespace asio = boost::asio;
namespace beast = boost::beast;

HttpServer::HttpServer(asio::io_context& io, RouteDispatcher& routes, CallerChecks callerChecks, Limits limits,
    FaultLog faultLog)
    : m_listener(std::make_unique<HttpListener>(io, routes, std::move(callerChecks), limits, std::move(faultLog)))
{ }

HttpServer::~HttpServer() = default;

#ifdef _WIN32

bool HttpServer::listen(std::uint16_t port, std::string& error)
{
    const Endpoint endpoint(asio::ip::address_v4::loopback(), port);
    Protocol::acceptor& acceptor = m_listener->acceptor();
    beast::error_code ec;
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) {
        acceptor.bind(endpoint, ec);
    }
    if (!ec) {
        acceptor.listen(128, ec);
    }
    if (ec) {
        error = ec.message();
        beast::error_code ignored;
        acceptor.close(ignored);
        return false;
    }
    return true;
}

#else

bool HttpServer::listen(const std::string& path, std::string& error)
{
    if (!m_socketFile.prepare(path, error)) {
        return false;
    }
    Protocol::acceptor& acceptor = m_listener->acceptor();
    beast::error_code ec;
    acceptor.open(Protocol(), ec);
    if (!ec) {
        // Every connection tells which process wrote each of its bytes (see CallerStream);
        // the accepted sockets take the option over.
        const int on = 1;
        if (::setsockopt(acceptor.native_handle(), SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0) {
            ec.assign(errno, boost::system::system_category());
        }
    }
    if (!ec) {
        // The file is made readable and writable by this user alone from the start; other
        // users the service answers are given access afterwards, by name.
        const mode_t saved = ::umask(0177);
        acceptor.bind(Endpoint(m_socketFile.reach()), ec);
        ::umask(saved);
    }
    if (!ec) {
        m_socketFile.noteMade();
        acceptor.listen(128, ec);
    }
    if (ec) {
        error = ec.message();
        beast::error_code ignored;
        acceptor.close(ignored);
        removeSocketFile();
        return false;
    }
    return true;
}

std::string HttpServer::socketFileReach() const
{
    return m_socketFile.reach();
}

void HttpServer::removeSocketFile()
{
    m_socketFile.removeFile();
}

#endif

HttpServer::Endpoint HttpServer::endpoint() const
{
#ifndef _WIN32
    // Bound through the folder's descriptor; callers reach it by its own path.
    if (!m_socketFile.madePath().empty()) {
        return Endpoint(m_socketFile.madePath());
    }
#endif
    beast::error_code ec;
    return m_listener->acceptor().local_endpoint(ec);
}

void HttpServer::start()
{
    m_listener->start();
}

void HttpServer::close()
{
    m_listener->close();
}

std::size_t HttpServer::openSessions() const
{
    return m_listener->openSessions();
}

std::vector<std::thread> startWorkers(asio::io_context& io, unsigned count, HttpServer::FaultLog faultLog)
{
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < std::max(count, 1u); ++i) {
        workers.emplace_back([&io, faultLog] {
            // A fault that escapes one handler ends that handler only; this worker goes on
            // running the others.
            for (;;) {
                std::string fault;
                try {
                    io.run();
                    return;
                } catch (const std::exception& e) {
                    fault = e.what();
                } catch (...) {
                    fault = "unknown exception";
                }
                if (faultLog) {
                    faultLog("Internal error: " + fault);
                }
            }
        });
    }
    return workers;
}

unsigned defaultWorkerCount()
{
    return std::max(std::thread::hardware_concurrency(), 1u);
}

}  // namespace veskar::service
