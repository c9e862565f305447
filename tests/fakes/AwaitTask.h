#pragma once

// The task waiter moved to the test support kit; the core tests still include it from here.
#include "support/AwaitTask.h"
