#include "control/AsyncResults.h"
#include "fakes/FakeScheduler.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace veskar {
namespace {

using namespace std::chrono_literals;

/// A clean-up step that takes `duration` on the scheduler's time, then ends or fails.
QCoro::Task<void> step(Scheduler& scheduler, std::chrono::milliseconds duration, bool fails, bool& ended)
{
    auto pause = scheduler.sleep(duration);
    co_await std::move(pause);
    ended = true;
    if (fails) {
        throw std::runtime_error("the step failed");
    }
}

QCoro::Task<void> collect(QCoro::Task<bool>& wait, std::optional<bool>& result)
{
    result = co_await wait;
}

struct WithinCase {
    const char* name;
    int stepMs;
    bool fails;
    bool finished;
};

// GoogleTest would otherwise print the case as raw bytes, padding included, which memory
// checkers report as a read of uninitialised memory.
void PrintTo(const WithinCase& c, std::ostream* os)
{
    *os << c.name;
}

class FinishesWithinTest : public ::testing::TestWithParam<WithinCase> { };

// The wait ends at whichever comes first; a step cut off runs on to its own end afterwards,
// touching nothing the finished wait has let go of.
TEST_P(FinishesWithinTest, TheEarlierOfStepAndLimitEndsTheWait)
{
    const WithinCase& c = GetParam();
    FakeScheduler scheduler;
    const qint64 began = scheduler.clock().nowMs();
    bool ended = false;
    auto running = step(scheduler, std::chrono::milliseconds(c.stepMs), c.fails, ended);
    auto wait = AsyncResults::finishesWithin(scheduler, std::move(running), 1000ms);
    std::optional<bool> result;
    auto collecting = collect(wait, result);
    std::optional<qint64> settledAt;
    for (int i = 0; i < 20; ++i) {
        scheduler.advance(100ms);
        if (result && !settledAt) {
            settledAt = scheduler.clock().nowMs() - began;
        }
    }
    EXPECT_EQ(result, c.finished);
    EXPECT_EQ(settledAt, std::min(c.stepMs, 1000));
    EXPECT_TRUE(ended);
}

INSTANTIATE_TEST_SUITE_P(Steps, FinishesWithinTest,
    ::testing::Values(WithinCase{"EndsInTime", 500, false, true}, WithinCase{"FailsInTime", 500, true, true},
        WithinCase{"EndsAfterTheLimit", 1500, false, false}, WithinCase{"FailsAfterTheLimit", 1500, true, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace veskar
