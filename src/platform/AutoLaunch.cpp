/*
 * Switches the start-up entry through the platform's overrides; a matching state succeeds without
 * writing.
 */
#include "platform/AutoLaunch.h"

namespace veskar {

bool AutoLaunch::updateStatus(bool wanted)
{
    if (isEnabled() == wanted) {
        return true;
    }
    return wanted ? enable() : disable();
}

}  // namespace veskar
