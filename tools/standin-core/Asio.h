#pragma once

#include <string>
// Boost 1.74's coroutine support uses std::exchange without including <utility> itself.
#include <utility>

#include <boost/asio.hpp>

namespace veskar::standin {
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

/// Whether the host is an IP address rather than a name.
inline bool isAddress(const std::string& host)
{
    boost::system::error_code error;
    asio::ip::make_address(host, error);
    return !error;
}
}  // namespace veskar::standin
