// The helper service as a foreground Linux daemon: serves the loopback API until SIGTERM (or
// SIGINT), then stops the core it started and exits with 0.

#include "service/hub/CoreLauncher.h"
#include "service/hub/HelperService.h"
#include "service/hub/PeerProcess.h"
#include "service/hub/TrustedPaths.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>
#include <unistd.h>

int main()
{
    using namespace veskar::service;
    // Blocked before any thread exists, so only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    const std::unique_ptr<CoreLauncher> launcher = makeCoreLauncher();
    HelperService service(HelperConfig::built(), HelperSettings::built(), *launcher,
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
