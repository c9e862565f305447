#include "control/ExitSequence.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace std::chrono_literals;

TEST(ExitSequenceTest, AStepWaitsItsLimitButNeverPastWhatIsLeftOfTheExit)
{
    struct Case {
        const char* name;
        std::chrono::milliseconds elapsed;
        std::chrono::milliseconds limit;
    };
    // An exit of 3 s with steps of at most 1.2 s; 100 ms stay for ending the process.
    const Case cases[] = {
        {"at the start", 0ms, 1200ms},
        {"while a whole step still fits", 1700ms, 1200ms},
        {"once less than a step is left", 1701ms, 1199ms},
        {"just before the margin", 2899ms, 1ms},
        {"at the margin", 2900ms, 0ms},
        {"past the exit's limit", 3500ms, 0ms},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExitSequence::stepLimit(3000ms, 1200ms, c.elapsed), c.limit) << c.name;
    }
}

}  // namespace
}  // namespace veskar
