#pragma once

#include "control/Notifier.h"

#include <QString>

#include <optional>

namespace veskar {

/// The local address shown on the dashboard. Every assignment reaches the store, also one that
/// did not count as a change, so the store always holds the last address looked up.
class LocalIp : public Notifier<std::optional<QString>> {
public:
    using Notifier::Notifier;

    bool assign(const std::optional<QString>& address)
    {
        const bool changedNow = set(address);
        writeBack(address);
        return changedNow;
    }
};

}  // namespace veskar
