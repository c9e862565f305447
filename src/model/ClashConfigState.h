#pragma once

#include "model/ClashConfig.h"

namespace veskar {

/// What is pushed to the core when it changes.
struct ClashConfigState {
    bool overrideDns = false;
    ClashConfig clashConfig{};
    /// Chooses the TUN route addresses the core is sent, so a change of it is sent like a
    /// change of the patch.
    RouteMode routeMode = RouteMode::bypassPrivate;

    bool operator==(const ClashConfigState&) const = default;
};

}  // namespace veskar
