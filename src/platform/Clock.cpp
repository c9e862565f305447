/*
 * Holds the shared system clock, built on first use, thread-safely.
 */
#include "platform/Clock.h"

namespace veskar {

const Clock& SystemClock::instance()
{
    static const SystemClock clock;
    return clock;
}

}  // namespace veskar
