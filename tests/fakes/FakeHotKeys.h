#pragma once

#include "platform/HotKeys.h"

#include <utility>
#include <vector>

namespace veskar {

/// In-memory system-wide hotkeys. Combinations in `heldElsewhere` are refused as when
/// another program holds them; `press(index)` fires a registered entry as the system would.
class FakeHotKeys final : public HotKeys {
public:
    bool available() const override { return isAvailable; }

    /// Fires the entry as the system would; false when that entry is not registered.
    bool press(int index)
    {
        for (const auto& [registeredIndex, binding] : registered) {
            if (registeredIndex == index) {
                emit activated(index);
                return true;
            }
        }
        return false;
    }

    std::vector<std::pair<int, HotKeyBinding>> registered;
    std::vector<HotKeyBinding> heldElsewhere;
    bool isAvailable = true;
    int unregisterAlls = 0;

protected:
    void unregisterAll() override
    {
        ++unregisterAlls;
        registered.clear();
    }
    HotKeyOutcome registerKey(int index, const HotKeyBinding& binding) override
    {
        for (const HotKeyBinding& held : heldElsewhere) {
            if (held == binding) {
                return HotKeyOutcome::refused;
            }
        }
        registered.emplace_back(index, binding);
        return HotKeyOutcome::registered;
    }
};

}  // namespace veskar
