#pragma once

// The task waiter moved to the test support kit; the state tests still include it from here.
#include "support/AwaitTask.h"
