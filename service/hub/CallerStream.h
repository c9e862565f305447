#pragma once

#include "service/hub/HttpServer.h"

#include <boost/asio/compose.hpp>
#include <boost/beast/core/error.hpp>

#include <cstdint>
#include <string>
#include <utility>

#ifndef _WIN32
#include <array>
#include <sys/socket.h>
#include <sys/uio.h>
#endif

namespace veskar::service {

/// The connection as a session reads and writes it. On Linux every read also takes the kernel's
/// record of which process wrote the bytes (the socket passes credentials), since the process
/// that connected is not necessarily the one that writes: a descriptor can be handed to another
/// process.
class CallerStream {
public:
    using Protocol = HttpServer::Protocol;
    using executor_type = Protocol::socket::executor_type;

    explicit CallerStream(Protocol::socket socket) : m_socket(std::move(socket)) { }

    executor_type get_executor() noexcept { return m_socket.get_executor(); }
    Protocol::socket& socket() { return m_socket; }

    template<typename Buffers, typename Token> auto async_write_some(const Buffers& buffers, Token&& token)
    {
        return m_socket.async_write_some(buffers, std::forward<Token>(token));
    }

#ifdef _WIN32
    template<typename Buffers, typename Token> auto async_read_some(const Buffers& buffers, Token&& token)
    {
        return m_socket.async_read_some(buffers, std::forward<Token>(token));
    }
#else
    /// From now on, bytes written by any other process (or user) are noted.
    void expectWriter(std::uint32_t pid, std::string user)
    {
        m_expectedPid = pid;
        m_expectedUser = std::move(user);
        m_expecting = true;
    }

    /// Whether any byte read so far came from another writer than the expected one.
    bool otherWriterSeen() const
    {
        return m_otherWriter;
    }

    template<typename Buffers, typename Token> auto async_read_some(const Buffers& buffers, Token&& token)
    {
        return boost::asio::async_compose<Token, void(boost::beast::error_code, std::size_t)>(
            ReadSome<Buffers>{*this, buffers}, token, m_socket);
    }

private:
    // Waits until the socket has bytes (or an end), then takes them with their writer.
    template<typename Buffers> struct ReadSome {
        CallerStream& stream;
        Buffers buffers;
        bool waited = false;

        template<typename Self> void operator()(Self& self, boost::beast::error_code ec = {})
        {
            if (!ec && waited) {
                const std::size_t n = stream.receive(buffers, ec);
                if (ec != boost::asio::error::would_block) {
                    self.complete(ec, n);
                    return;
                }
                ec = {};
            }
            if (ec) {
                self.complete(ec, 0);
                return;
            }
            waited = true;
            stream.m_socket.async_wait(Protocol::socket::wait_read, std::move(self));
        }
    };

    template<typename Buffers> std::size_t receive(const Buffers& buffers, boost::beast::error_code& ec)
    {
        std::array<iovec, 16> parts{};
        std::size_t count = 0;
        for (auto it = boost::asio::buffer_sequence_begin(buffers); it != boost::asio::buffer_sequence_end(buffers);
             ++it) {
            const boost::asio::mutable_buffer part(*it);
            if (part.size() > 0 && count < parts.size()) {
                parts[count++] = iovec{part.data(), part.size()};
            }
        }
        if (count == 0) {
            return 0;
        }
        return receiveInto(parts.data(), count, ec);
    }

    std::size_t receiveInto(iovec* parts, std::size_t count, boost::beast::error_code& ec);
    void noteWriter(const ucred* writer);

    bool m_expecting = false;
    std::uint32_t m_expectedPid = 0;
    std::string m_expectedUser;
    bool m_otherWriter = false;
#endif
    Protocol::socket m_socket;
};

}  // namespace veskar::service
