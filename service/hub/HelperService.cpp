/*
 * Assembles the helper service: log ring, core control, routes and server, joined by one io
 * context. Listening binds the endpoint and tells the routes how they are reached, and serving
 * starts the server and its worker threads. Stopping closes the server and shuts the core down,
 * while the workers are joined only on destruction.
 */
#include "service/hub/HelperService.h"

#include "service/hub/PeerProcess.h"
#include "service/hub/TrustedPaths.h"

namespace veskar::service {

HttpServer::ProgramCheck applicationProgramCheck(std::string folder, std::string executableName)
{
    // The check keeps its own copies of folder and name, since it is called after this function
    // has returned. A process whose executable cannot be determined is refused.
    return [folder = std::move(folder), name = std::move(executableName)](std::uint32_t pid) {
        const std::optional<std::string> exe = processExecutable(pid);
        return exe && isNamedFileInFolder(*exe, folder, name, nativePathRules());
    };
}

HttpServer::UserCheck applicationUserCheck(std::function<bool(const std::string& user)> allowed)
{
    if (allowed) {
        return allowed;
    }
    // The service's own user is looked up once, when the check is built, and compared as text on
    // each call.
    return [own = ownUser()](const std::string& user) {
        return user == own;
    };
}

namespace {

HttpServer::CallerChecks callerChecks(const HelperSettings& settings, const std::string& ownFolder)
{
    if (!settings.callerCheck) {
        return {};
    }
    const std::string executable = settings.clientName + (nativePathRules() == PathRules::windows ? ".exe" : "");
    return {connectionCaller, applicationUserCheck(settings.userAllowed),
        applicationProgramCheck(ownFolder, executable)};
}

}  // namespace

// Each part takes earlier ones: the ring goes to the fault log and the core, the core to the
// routes, the routes to the server. Members are initialized in the order the class declares them,
// so that order must match.
HelperService::HelperService(const HelperConfig& config, const HelperSettings& settings, CoreLauncher& launcher,
    std::string ownFolder)
    : m_config(config), m_settings(settings), m_logs(std::make_shared<LogRing>()),
      m_faultLog([logs = m_logs](const std::string& text) { logs->pushLog(text); }),
      m_core(launcher, m_logs, settings.expectedCoreDigest, ownFolder),
      m_routes(helperToken(settings.expectedCoreDigest, config), config.port, m_core),
      m_server(m_io, m_routes, callerChecks(settings, ownFolder), settings.limits, m_faultLog)
{ }

HelperService::~HelperService()
{
    m_server.close();
    // Stopping the context lets the workers return from it; without that the joins could wait
    // forever. They must finish before the members their handlers use are destroyed.
    m_io.stop();
    for (auto& worker : m_workers) {
        worker.join();
    }
#ifndef _WIN32
    m_server.removeSocketFile();
#endif
}

bool HelperService::listen(std::string& failure)
{
    std::string error;
#ifdef _WIN32
    const std::uint16_t port = m_settings.systemChosenPort ? 0 : m_config.port;
    if (!m_server.listen(port, error)) {
        failure = "error binding to 127.0.0.1:" + std::to_string(port) + ": " + error;
        return false;
    }
    // With port 0 the system picks the port, so the real number is known only once listening has
    // succeeded.
    m_routes.setPort(m_server.endpoint().port());
#else
    if (!m_server.listen(m_settings.socketPath, error)) {
        failure = "error listening on " + m_settings.socketPath + ": " + error;
        return false;
    }
    m_routes.setLocalSocket();
#endif
    return true;
}

HttpServer::Endpoint HelperService::endpoint() const
{
    return m_server.endpoint();
}

std::string HelperService::socketFileReach() const
{
#ifdef _WIN32
    return {};
#else
    return m_server.socketFileReach();
#endif
}

void HelperService::serve(unsigned workers)
{
    m_server.start();
    m_workers = startWorkers(m_io, workers, m_faultLog);
}

void HelperService::stop()
{
    m_server.close();
#ifndef _WIN32
    m_server.removeSocketFile();
#endif
    // Shutdown, unlike a plain stop of the core, also refuses starts that a worker is still
    // carrying out.
    m_core.shutdown();
}

}  // namespace veskar::service
