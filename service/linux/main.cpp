// The helper service as a foreground Linux daemon: serves the loopback API until SIGTERM (or
// SIGINT), then stops the core it started and exits with 0. The users it answers are named at
// installation with --allow-user=NAME and --allow-group=NAME; without either, only the user it
// runs as.

#include "service/hub/CoreLauncher.h"
#include "service/hub/HelperService.h"
#include "service/hub/PeerProcess.h"
#include "service/hub/TrustedPaths.h"
#include "service/linux/AllowedUsers.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <pthread.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    using namespace veskar::service;
    std::string argumentError;
    const std::optional<AllowedUsers> allowed =
        AllowedUsers::fromArguments(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), argumentError);
    if (!allowed) {
        std::cerr << argumentError << std::endl;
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
    if (!allowed->empty()) {
        settings.userAllowed = [users = std::make_shared<AllowedUsers>(*allowed)](const std::string& user) {
            return users->allows(user);
        };
    }
    HelperService service(HelperConfig::built(), settings, *launcher,
        parentFolder(ownExecutablePath(), PathRules::posix));
    std::string failure;
    if (!service.listen(failure)) {
        std::cerr << failure << std::endl;
        std::_Exit(1);
    }
    service.serve(defaultWorkerCount());
    std::cout << "listening on 127.0.0.1:" << service.port() << std::endl;

    int signal = 0;
    while (sigwait(&stopSignals, &signal) != 0) {
    }
    // A core started with the service's rights must not outlive its owner.
    service.stop();
    std::fflush(nullptr);
    std::_Exit(0);
}
