#pragma once

// Boost 1.74's coroutine support uses std::exchange without including <utility> itself.
#include <utility>

#include <boost/asio.hpp>

namespace veskar::standin {
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
}  // namespace veskar::standin
