#pragma once

#include "proxycore/HelperAccess.h"

#include <QCoro/QCoroTimer>
#include <QStringList>

namespace veskar {

/// A helper service that is usable or not and accepts starts or not; records every call.
class FakeHelperAccess final : public HelperAccess {
public:
    QCoro::Task<bool> isUsable() override { co_return usable; }
    QCoro::Task<bool> startCore(QString corePath, QString argument) override
    {
        starts.append(corePath + QLatin1Char(' ') + argument);
        // A real helper answers later: let the event loop run once.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        co_return accepts;
    }
    QCoro::Task<bool> stopCore() override
    {
        ++stops;
        co_return true;
    }

    bool usable = true;
    bool accepts = true;
    QStringList starts;
    int stops = 0;
};

}  // namespace veskar
