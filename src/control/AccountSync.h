#pragma once

namespace veskar {

/// What the proxy run tells the account layer: whether the panel's traffic now goes through
/// the proxy, so its endpoint checks start again. The panel client implements it.
class AccountSync {
public:
    virtual ~AccountSync() = default;
    virtual void setTrafficThroughTunnel(bool throughTunnel) = 0;
};

}  // namespace veskar
