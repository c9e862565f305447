#pragma once

namespace veskar {

/// Whether the controller has finished its initialisation and whether any profile exists.
struct StartButtonSelectorState {
    bool isInit = false;
    bool hasProfile = false;

    bool operator==(const StartButtonSelectorState&) const = default;
};

}  // namespace veskar
