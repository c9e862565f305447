// The helper service as a foreground Linux daemon: serves the API on a Unix socket until
// SIGTERM (or SIGINT), then stops the core it started, removes the socket file and exits with
// 0. The users it answers are named at installation with --allow-user=NAME and
// --allow-group=NAME; without either, only the user it runs as. The socket file is
// /run/VeskarHelperService.sock for a daemon run by root, $XDG_RUNTIME_DIR/VeskarHelperService.sock
// for one run by a user, or the path given with --socket=PATH.

#include "service/hub/CoreLauncher.h"
#include "service/hub/HelperService.h"
#include "service/hub/PeerProcess.h"
#include "service/hub/TrustedPaths.h"
#include "service/linux/AllowedUsers.h"

#include "platform/HelperSocketPath.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <pthread.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    using namespace veskar::service;
    static const std::string kSocket = "--socket=";
    std::string socketPath;
    std::vector<std::string> userArguments;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind(kSocket, 0) == 0) {
            socketPath = argument.substr(kSocket.size());
        } else {
            userArguments.push_back(argument);
        }
    }
    std::string argumentError;
    const std::optional<AllowedUsers> allowed = AllowedUsers::fromArguments(userArguments, argumentError);
    if (!allowed) {
        std::cerr << argumentError << std::endl;
        return 2;
    }
    const HelperConfig& config = HelperConfig::built();
    if (socketPath.empty()) {
        const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
        socketPath = veskar::helperSocketPath(config.serviceName, ::geteuid() == 0, runtimeFolder ? runtimeFolder : "");
    }
    if (socketPath.empty()) {
        std::cerr << "no runtime folder (XDG_RUNTIME_DIR) to put the socket in: name one with --socket=PATH"
                  << std::endl;
        return 2;
    }
    // Blocked before any thread exists, so only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    const std::unique_ptr<CoreLauncher> launcher = makeCoreLauncher();
    HelperSettings settings = HelperSettings::built();
    settings.socketPath = socketPath;
    if (!allowed->empty()) {
        settings.userAllowed = [users = std::make_shared<AllowedUsers>(*allowed)](const std::string& user) {
            return users->allows(user);
        };
    }
    HelperService service(config, settings, *launcher, parentFolder(ownExecutablePath(), PathRules::posix));
    std::string failure;
    if (!service.listen(failure) || !allowed->grantAccess(service.socketFileReach(), failure)) {
        std::cerr << failure << std::endl;
        service.stop();
        std::_Exit(1);
    }
    service.serve(defaultWorkerCount());
    std::cout << "listening on " << socketPath << std::endl;

    int signal = 0;
    while (sigwait(&stopSignals, &signal) != 0) {
    }
    // A core started with the service's rights must not outlive its owner.
    service.stop();
    std::fflush(nullptr);
    std::_Exit(0);
}
