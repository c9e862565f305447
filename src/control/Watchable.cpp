#include "control/Watchable.h"
