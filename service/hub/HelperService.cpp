#include "service/hub/HelperService.h"

#include "service/hub/PeerProcess.h"
#include "service/hub/TrustedPaths.h"

namespace veskar::service {

HttpServer::CallerCheck applicationCallerCheck(std::string folder, std::string executableName)
{
    return [folder = std::move(folder), name = std::move(executableName)](std::uint16_t peerPort,
               std::uint16_t localPort) {
        const std::optional<std::string> exe = peerExecutable(peerPort, localPort);
        return exe && isNamedFileInFolder(*exe, folder, name, nativePathRules());
    };
}

HttpServer::UserCheck applicationUserCheck(std::function<bool(const std::string& user)> allowed)
{
    if (!allowed) {
        allowed = [own = ownUser()](const std::string& user) {
            return user == own;
        };
    }
    return
        [allowed = std::move(allowed)](std::uint16_t peerPort, std::uint16_t localPort) -> std::optional<std::string> {
            std::optional<std::string> user = peerUser(peerPort, localPort);
            if (!user || !allowed(*user)) {
                return std::nullopt;
            }
            return user;
        };
}

namespace {

HttpServer::CallerChecks callerChecks(const HelperSettings& settings, const std::string& ownFolder)
{
    if (!settings.callerCheck) {
        return {};
    }
    const std::string executable = settings.clientName + (nativePathRules() == PathRules::windows ? ".exe" : "");
    return {applicationUserCheck(settings.userAllowed), applicationCallerCheck(ownFolder, executable)};
}

}  // namespace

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
    m_io.stop();
    for (auto& worker : m_workers) {
        worker.join();
    }
}

bool HelperService::listen(std::string& failure)
{
    const std::uint16_t port = m_settings.systemChosenPort ? 0 : m_config.port;
    std::string error;
    if (!m_server.listen(port, error)) {
        failure = "error binding to 127.0.0.1:" + std::to_string(port) + ": " + error;
        return false;
    }
    m_routes.setPort(m_server.port());
    return true;
}

std::uint16_t HelperService::port() const
{
    return m_server.port();
}

void HelperService::serve(unsigned workers)
{
    m_server.start();
    m_workers = startWorkers(m_io, workers, m_faultLog);
}

void HelperService::stop()
{
    m_server.close();
    m_core.shutdown();
}

}  // namespace veskar::service
