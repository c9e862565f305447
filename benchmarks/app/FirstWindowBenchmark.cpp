// Start to first shown window: `Veskar` against a bare Qt Widgets program that shows one window.
// Both run on a private Xvfb screen; the time runs from starting the process to the X server's
// notice that the program mapped its first top-level window (an event, so nothing is polled).
// The whole program runs in a network namespace of its own with only the loopback device, so
// the application's start-up requests can reach nothing outside this machine.
#include "AppBenchmarkSupport.h"

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace veskar::appbench;

namespace {

using Clock = std::chrono::steady_clock;

std::map<std::string, std::vector<double>>& samples()
{
    static std::map<std::string, std::vector<double>> all;
    return all;
}

Screen* screen = nullptr;

/// Starts `program` and waits for its first mapped top-level window; the seconds it took, or
/// an error text.
std::variant<double, std::string> timeFirstWindow(const std::string& program, const Environment& env)
{
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> x(xcb_connect(screen->name().c_str(), nullptr),
        &xcb_disconnect);
    if (xcb_connection_has_error(x.get()))
        return std::string("cannot connect to the private screen");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x.get())).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_request_check(x.get(), xcb_change_window_attributes_checked(x.get(), root, XCB_CW_EVENT_MASK, &mask));

    const Clock::time_point start = Clock::now();
    Child child = Child::start({program}, env);
    if (!child.running())
        return std::string("cannot start ") + program;
    const Clock::time_point deadline = start + std::chrono::seconds(60);
    pollfd wait{xcb_get_file_descriptor(x.get()), POLLIN, 0};
    while (Clock::now() < deadline) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x.get())) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
            std::free(event);
            if (mapped) {
                const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
                child.stop();
                return seconds;
            }
        }
        if (!child.running())
            return program + " ended before it showed a window";
        poll(&wait, 1, 50);
    }
    child.stop();
    return program + " showed no window within 60 s";
}

// Both programs in turn, one start of each per round: the machine's slower and quicker spells
// fall on both alike, so their ratio is not skewed by when each ran.
void firstWindows(benchmark::State& state)
{
    if (!screen) {
        state.SkipWithError("no private screen (see the first lines of the output)");
        return;
    }
    const Home home;
    const Environment bareEnv = screen->environment(nullptr);
    const Environment appEnv = screen->environment(&home);
    // A first start creates the stored configuration; the measured starts find it, as a user's do.
    if (auto warm = timeFirstWindow(VESKAR_APP_PROGRAM, appEnv); std::holds_alternative<std::string>(warm)) {
        state.SkipWithError(std::get<std::string>(warm).c_str());
        return;
    }
    for (auto _ : state) {
        const auto bare = timeFirstWindow(VESKAR_BARE_WINDOW_PROGRAM, bareEnv);
        const auto app = timeFirstWindow(VESKAR_APP_PROGRAM, appEnv);
        for (const auto* failed : {&bare, &app}) {
            if (std::holds_alternative<std::string>(*failed)) {
                state.SkipWithError(std::get<std::string>(*failed).c_str());
                return;
            }
        }
        state.SetIterationTime(std::get<double>(app));
        samples()["bare"].push_back(std::get<double>(bare));
        samples()["veskar"].push_back(std::get<double>(app));
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // Before any thread exists: the namespace is the calling thread's.
    if (const std::string refused = enterLoopbackOnlyNetwork(); !refused.empty()) {
        std::fprintf(stderr, "app benchmarks: %s; not starting the application\n", refused.c_str());
        return 1;
    }
    std::string failure;
    std::unique_ptr<Screen> privateScreen = Screen::start(failure);
    if (!privateScreen)
        std::fprintf(stderr, "app benchmarks: %s\n", failure.c_str());
    screen = privateScreen.get();
    const int rounds = 25;
    // The time reported is Veskar's; the bare program's is in the summary line below.
    benchmark::RegisterBenchmark("FirstWindow/veskar_and_bare_in_turn", firstWindows)
        ->UseManualTime()
        ->Iterations(rounds)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto& all = samples();
    if (all.count("bare") && all.count("veskar")) {
        const double bare = median(all.at("bare"));
        const double app = median(all.at("veskar"));
        std::printf("first window, median of %zu starts: bare %.1f ms, Veskar %.1f ms, ratio %.2f (goal <= 1.3)\n",
            all.at("veskar").size(), bare * 1000, app * 1000, app / bare);
    }
    return 0;
}
