/*
 * Reads the options, loads the seed into a DevPanel and lets an HttpServer answer for it on one
 * port per role instance until a signal or a stop request ends the event loop. The listeners are
 * opened before the ready line is printed, because the panel is given its addresses from the ports
 * that listen() returns. Bad options return 2 before anything is opened, an exception during
 * set-up or serving returns 1, and a normal stop returns 0.
 */
#include "DevPanel.h"
#include "HttpServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#ifndef VESKAR_DEV_PANEL_MASTER_KEY
#error "VESKAR_DEV_PANEL_MASTER_KEY must be set by the build"
#endif

using namespace veskar::devpanel;

namespace {

void usage()
{
    std::cerr << "usage: veskar-dev-panel [--seed FILE] [--config-port N] [--gateways N]\n"
                 "  Serves gateway endpoints, the subscription origin, a time service, two "
                 "DNS-over-HTTPS\n"
                 "  resolvers, the remote configuration and a control route on 127.0.0.1, then "
                 "prints one\n"
                 "  JSON ready line. VESKAR_DEV_PANEL_MASTER_KEY in the environment replaces the "
                 "built-in\n"
                 "  gateway key.\n";
}

std::string address(unsigned short port)
{
    return "http://127.0.0.1:" + std::to_string(port);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string seedPath = "tools/dev-panel/seed.json";
    unsigned short configPort = 0;
    int gateways = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last without its value matches no branch below, so a trailing --seed
        // ends in the usage text and code 2, just as an unknown option does.
        const bool hasValue = i + 1 < argc;
        try {
            if (arg == "--seed" && hasValue) {
                seedPath = argv[++i];
            } else if (arg == "--config-port" && hasValue) {
                const int port = std::stoi(argv[++i]);
                if (port < 0 || port > 65535)
                    throw std::out_of_range("port");
                configPort = static_cast<unsigned short>(port);
            } else if (arg == "--gateways" && hasValue) {
                gateways = std::stoi(argv[++i]);
                if (gateways < 1 || gateways > 16)
                    throw std::out_of_range("gateways");
            } else {
                usage();
                return arg == "--help" ? 0 : 2;
            }
        } catch (const std::exception&) {
            // std::stoi throws for text that does not start with a number or does not fit an int,
            // and the range checks above throw too, so "--gateways x" and "--gateways 0" both end
            // here.
            std::cerr << "veskar-dev-panel: bad value for " << arg << "\n";
            return 2;
        }
    }

    try {
        auto seed = PanelState::readSeed(seedPath);

        DevPanel::Options options;
        const char* keyFromEnv = std::getenv("VESKAR_DEV_PANEL_MASTER_KEY");
        // An empty variable counts as unset, so the key from the build is used in that case too.
        options.masterKey = keyFromEnv && *keyFromEnv ? keyFromEnv : VESKAR_DEV_PANEL_MASTER_KEY;
        options.gatewayCount = gateways;
        // The panel takes its clock and its random source as functions; the clock gives
        // milliseconds since the epoch.
        DevPanel panel(
            std::move(seed), options,
            [] {
                return std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
            },
            [](std::size_t count) { return GatewayCrypto::randomBytes(count); });

        boost::asio::io_context io;
        HttpServer server(io, panel);
        DevPanel::Addresses addresses;
        for (int i = 0; i < gateways; ++i)
            addresses.gateways.push_back(address(server.listen(DevPanel::Role::gateway, i)));
        addresses.subscribe = address(server.listen(DevPanel::Role::subscribe, 0));
        addresses.time = address(server.listen(DevPanel::Role::time, 0));
        for (int i = 0; i < options.dohCount; ++i)
            addresses.doh.push_back(address(server.listen(DevPanel::Role::doh, i)));
        addresses.config = address(server.listen(DevPanel::Role::config, 0, configPort));
        addresses.control = address(server.listen(DevPanel::Role::control, 0));
        panel.setAddresses(addresses);

        boost::asio::signal_set signals(io, SIGINT, SIGTERM);
        signals.async_wait([&io](const boost::system::error_code&, int) { io.stop(); });
        server.setStopHandler([&io] { io.stop(); });

        // std::endl flushes the line, so a process reading it through a pipe gets it before run()
        // blocks.
        std::cout << panel.readyLine().dump() << std::endl;
        io.run();
        server.close();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "veskar-dev-panel: " << e.what() << "\n";
        return 1;
    }
}
