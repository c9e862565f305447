#pragma once

#include "control/AccountSync.h"

#include <vector>

namespace veskar {

/// Records the network contexts the proxy run reports.
class FakeAccountSync final : public AccountSync {
public:
    void setTrafficThroughTunnel(bool throughTunnel) override { contexts.push_back(throughTunnel); }
    std::vector<bool> contexts;
};

}  // namespace veskar
