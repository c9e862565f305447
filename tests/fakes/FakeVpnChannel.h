#pragma once

#include "proxycore/VpnChannel.h"

#include <QHash>

#include <vector>

namespace veskar {

/// The platform side of the VPN channel: records every call and answers from a table by method
/// (null when the table has no answer).
class FakeVpnChannel : public VpnChannel {
public:
    struct Call {
        QString method;
        OrderedJson arguments;
    };

    std::vector<Call> calls;
    QHash<QString, OrderedJson> answers;

    QCoro::Task<OrderedJson> invokeMethod(QString method, OrderedJson arguments) override
    {
        calls.push_back({method, arguments});
        co_return answers.value(method, OrderedJson(nullptr));
    }
};

}  // namespace veskar
