// Resident memory of the program users run, signed in, with the managed subscription's profile
// applied in the core, after 10 s of rest: the program from its own `main` (SignedInProgram.h)
// on a private Xvfb screen, over the real development panel and the real stand-in core (child
// processes, not counted), in a network namespace with only the loopback device. Each round
// starts the program afresh; the summary gives the median and the load average.
#include "AppBenchmarkSupport.h"
#include "SignedInProgram.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

using namespace veskar;
using namespace veskar::appbench;

namespace {

struct World {
    const Screen* screen = nullptr;
    PrivateKeyring* keyring = nullptr;
    test::DevPanelProcess* panel = nullptr;
};
World world;
std::vector<double> rounds;

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

void signedInAtRest(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<SignedInProgram> program = SignedInProgram::start(VESKAR_APP_PROGRAM, *world.screen,
            *world.keyring, *world.panel, VESKAR_STANDIN_CORE_EXECUTABLE);
        if (!program->waitSignedInWithProfile(*world.panel, 90000)) {
            state.SkipWithError(
                ("not signed in with the profile applied; the program wrote:\n" + program->log()).c_str());
            return;
        }
        // At rest: only the program's own timers run.
        QEventLoop rest;
        QTimer::singleShot(10000, &rest, &QEventLoop::quit);
        rest.exec();
        const double rssMiB = program->statusKiB("VmRSS") / 1024.0;
        const bool engine = program->maps().find("libQt6WebEngine") != std::string::npos;
        state.counters["rss_MiB"] = rssMiB;
        state.counters["rss_peak_MiB"] = program->statusKiB("VmHWM") / 1024.0;
        state.counters["web_engine_loaded"] = engine ? 1 : 0;
        rounds.push_back(rssMiB);
        std::printf("signed in, one profile applied, 10 s at rest: resident %.1f MiB, web engine %s, load average %s\n",
            rssMiB, engine ? "loaded" : "not loaded", loadAverage().c_str());
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (const std::string refused = enterLoopbackOnlyNetwork(); !refused.empty()) {
        std::fprintf(stderr, "app memory benchmark: %s; not starting the application\n", refused.c_str());
        return 1;
    }
    QCoreApplication qtApp(argc, argv);
    std::string failure;
    const std::unique_ptr<Screen> screen = Screen::start(failure);
    const Home keyringHome;
    std::unique_ptr<PrivateKeyring> keyring = screen ? PrivateKeyring::start(keyringHome, failure) : nullptr;
    if (!keyring || !keyring->storeSignedInSession(QStringLiteral(VESKAR_DEV_PANEL_SEED), failure)) {
        std::fprintf(stderr, "app memory benchmark: %s\n", failure.c_str());
        return 1;
    }
    test::DevPanelProcess panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {});
    if (!panel.isReady()) {
        std::fprintf(stderr, "app memory benchmark: the development panel did not start\n");
        return 1;
    }
    world = World{screen.get(), keyring.get(), &panel};
    benchmark::RegisterBenchmark("SignedInAtRest/resident_memory", signedInAtRest)
        ->Iterations(3)
        ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!rounds.empty()) {
        std::vector<double> sorted = rounds;
        std::sort(sorted.begin(), sorted.end());
        std::printf("signed in at rest, median of %zu starts: resident %.1f MiB (goal <= 50 MB = 47.7 MiB), load "
                    "average %s\n",
            sorted.size(), sorted[sorted.size() / 2], loadAverage().c_str());
    }
    return 0;
}
