#pragma once

#include "service/hub/CoreProcess.h"
#include "service/hub/HelperConfig.h"
#include "service/hub/HelperSettings.h"
#include "service/hub/HttpServer.h"
#include "service/hub/LogRing.h"
#include "service/hub/RouteDispatcher.h"

#include <boost/asio/io_context.hpp>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace veskar::service {

class CoreLauncher;

/// The whole service apart from its system entry: log ring, core control, routes and the
/// listener with its worker threads.
class HelperService {
public:
    HelperService(const HelperConfig& config, const HelperSettings& settings, CoreLauncher& launcher,
        std::string ownFolder);
    ~HelperService();

    /// Binds the listener; on failure gives the line to write before the process ends.
    bool listen(std::string& failure);
    /// Where it listens.
    HttpServer::Endpoint endpoint() const;
    /// Linux: a path to the socket file through its folder held open (see HttpServer);
    /// Windows: nothing.
    std::string socketFileReach() const;
    /// Serves on the worker threads; returns at once.
    void serve(unsigned workers);
    /// Before the process ends: stops accepting (on Linux removing the socket file), refuses
    /// every further start, then stops the core this service started, so no core is left
    /// running untracked.
    void stop();

    CoreProcess& core() { return m_core; }

private:
    HelperConfig m_config;
    HelperSettings m_settings;
    std::shared_ptr<LogRing> m_logs;
    /// The listener's own failure texts go to the log ring.
    HttpServer::FaultLog m_faultLog;
    CoreProcess m_core;
    RouteDispatcher m_routes;
    boost::asio::io_context m_io;
    HttpServer m_server;
    std::vector<std::thread> m_workers;
};

/// The program check of a build: the caller must run the named executable in the folder.
HttpServer::ProgramCheck applicationProgramCheck(std::string folder, std::string executableName);

/// The user check of a build: the caller's user must be one `allowed` accepts (unset: the user
/// this program runs as).
HttpServer::UserCheck applicationUserCheck(std::function<bool(const std::string& user)> allowed);

}  // namespace veskar::service
