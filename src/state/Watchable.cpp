#include "state/Watchable.h"
