#pragma once

#include "model/ClashConfig.h"

namespace veskar {

/// What is pushed to the core when it changes.
struct ClashConfigState {
    bool overrideDns = false;
    ClashConfig clashConfig{};

    bool operator==(const ClashConfigState&) const = default;
};

}  // namespace veskar
