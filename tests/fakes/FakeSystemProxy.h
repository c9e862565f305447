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
/// tested. `m_answer` is what an apply answers (a false answer leaves the setting), and
/// `m_throwing` makes it fail with an error.
class FakeSystemProxy final : public SystemProxy {
public:
    bool available() const override { return m_available; }

    QCoro::Task<std::optional<SystemProxySetting>> read() override
    {
        if (m_unreadable) {
            co_return std::nullopt;
        }
        co_return m_setting;
    }

    QCoro::Task<bool> apply(SystemProxySetting setting) override
    {
        m_applied.push_back(setting);
        if (const auto gate = m_gate) {
            co_await gate->future();
        }
        if (m_throwing) {
            throw std::runtime_error("system proxy could not be changed");
        }
        if (m_answer) {
            m_setting = std::move(setting);
        }
        co_return m_answer;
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

    SystemProxySetting m_setting;
    std::vector<SystemProxySetting> m_applied;
    bool m_available = true;
    bool m_unreadable = false;
    bool m_answer = true;
    bool m_throwing = false;

private:
    std::shared_ptr<QPromise<void>> m_gate;
};

}  // namespace veskar
