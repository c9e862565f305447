#pragma once

#include <QString>

#include <optional>

namespace veskar {

/// The node a proxy card stands for after following nested groups, and the delay-test address of the last group passed.
struct ProxyCardState {
    QString proxyName{};
    std::optional<QString> testUrl{};

    bool operator==(const ProxyCardState&) const = default;
};

}  // namespace veskar
