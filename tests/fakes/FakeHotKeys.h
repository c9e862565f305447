#pragma once

#include "platform/HotKeys.h"

#include <utility>
#include <vector>

namespace veskar {

/// In-memory system-wide hotkeys. Combinations in `m_heldElsewhere` are refused as when
/// another program holds them; `press(index)` fires a registered entry as the system would.
class FakeHotKeys final : public HotKeys {
public:
    bool available() const override { return m_available; }

    /// Fires the entry as the system would; false when that entry is not registered.
    bool press(int index)
    {
        for (const auto& [registered, binding] : m_registered) {
            if (registered == index) {
                Q_EMIT activated(index);
                return true;
            }
        }
        return false;
    }

    std::vector<std::pair<int, HotKeyBinding>> m_registered;
    std::vector<HotKeyBinding> m_heldElsewhere;
    bool m_available = true;
    int m_unregisterAlls = 0;

protected:
    void unregisterAll() override
    {
        ++m_unregisterAlls;
        m_registered.clear();
    }
    HotKeyOutcome registerKey(int index, const HotKeyBinding& binding) override
    {
        for (const HotKeyBinding& held : m_heldElsewhere) {
            if (held == binding) {
                return HotKeyOutcome::Refused;
            }
        }
        m_registered.emplace_back(index, binding);
        return HotKeyOutcome::Registered;
    }
};

}  // namespace veskar
