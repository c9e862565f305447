#pragma once

#include "Asio.h"
#include "Dialer.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace veskar::standin {

/// A decimal port text (1 to 65535); none for anything else.
std::optional<std::uint16_t> parsePort(const std::string& text);

/// The parts of a test address.
struct TestUrl {
    std::string scheme;
    std::string host;
    std::uint16_t port = 0;
    std::string path;
    /// Reads an http or https address; none when it is not one.
    static std::optional<TestUrl> parse(const std::string& url);
};

/// Measures delays for real: a TCP connect to a node the stand-in cannot speak, otherwise a
/// request for the test address along the node's road (for https, the opened tunnel).
class DelayTester {
public:
    using Done = std::function<void(int delayMs, const std::string& error)>;
    explicit DelayTester(const asio::any_io_executor& executor);
    void test(const Route& route, const std::string& url, std::chrono::milliseconds timeout,
        const DialOptions& options, Done done);

private:
    asio::any_io_executor m_executor;
};

}  // namespace veskar::standin
