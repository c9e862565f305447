#pragma once

#include "platform/SystemProxy.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <memory>
#include <stdexcept>
#include <vector>

namespace veskar {

/// An in-memory system proxy setting. Records every applied setting; `hold()` keeps the
/// following applies in flight until `release()`, so callers that overlap calls can be
/// tested. `answer` is what an apply answers (a false answer leaves the setting), and
/// `throwing` makes it fail with an error.
class FakeSystemProxy final : public SystemProxy {
public:
    bool available() const override { return isAvailable; }

    QCoro::Task<std::optional<SystemProxySetting>> read() override
    {
        if (unreadable) {
            co_return std::nullopt;
        }
        std::optional<SystemProxySetting> current = setting;
        co_return current;
    }

    QCoro::Task<bool> apply(SystemProxySetting wanted) override
    {
        applied.push_back(wanted);
        if (const auto gate = m_gate) {
            co_await gate->future();
        }
        if (throwing) {
            throw std::runtime_error("system proxy could not be changed");
        }
        if (answer) {
            setting = std::move(wanted);
        }
        co_return answer;
    }

    void hold()
    {
        m_gate = std::make_shared<QPromise<void>>();
        m_gate->start();
    }
    void release()
    {
        const auto gate = std::move(m_gate);
        m_gate.reset();
        gate->finish();
    }
    bool held() const { return m_gate != nullptr; }

    SystemProxySetting setting;
    std::vector<SystemProxySetting> applied;
    bool isAvailable = true;
    bool unreadable = false;
    bool answer = true;
    bool throwing = false;

private:
    std::shared_ptr<QPromise<void>> m_gate;
};

}  // namespace veskar
