// The stand-in proxy core: connects to the application's loopback port given as the only
// argument and serves the action protocol until the application closes the connection.
#include "CoreConnection.h"

#include <cctype>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    using namespace veskar::standin;
    std::string portText = argc == 2 ? argv[1] : "";
    bool digits =
        !portText.empty() && portText.size() <= 5 && portText.find_first_not_of("0123456789") == std::string::npos;
    int port = digits ? std::stoi(portText) : 0;
    if (port < 1 || port > 65535) {
        std::cerr << "usage: VeskarCore <port of the application's loopback socket>" << std::endl;
        return 2;
    }
    std::optional<FaultScript> faults;
    try {
        faults = FaultScript::fromEnvironment();
    } catch (const std::exception& error) {
        std::cerr << "VeskarCore: " << error.what() << std::endl;
        return 2;
    }
    asio::io_context io(1);
    asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&io](const boost::system::error_code&, int) { io.stop(); });
    CoreConnection connection(io, static_cast<std::uint16_t>(port), std::move(faults));
    connection.start();
    io.run();
    return connection.exitCode();
}
