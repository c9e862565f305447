#pragma once

#include <QString>
#include <QStringList>

namespace veskar {

/// What the system-proxy manager applies: whether the proxy runs, the system-proxy setting, the bypass list (order
/// matters) and the mixed port.
struct ProxyState {
    bool isStart = false;
    bool systemProxy = false;
    QStringList bassDomain{};
    int port = 0;

    bool operator==(const ProxyState&) const = default;
};

}  // namespace veskar
