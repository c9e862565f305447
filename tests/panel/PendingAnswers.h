#pragma once

#include "panel/SharedOutcome.h"

#include <QCoreApplication>
#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>

namespace veskar {

/// Panel answers the test hands out one by one, in the order the requests were made.
template<typename T> class PendingAnswers {
public:
    struct Pending {
        std::optional<T> value;
        std::exception_ptr error;
        bool done = false;
        OutcomeSignal signal;
        bool force = false;
    };

    QCoro::Task<T> ask(bool force = false)
    {
        auto pending = std::make_shared<Pending>();
        pending->force = force;
        m_all.push_back(pending);
        if (!pending->done) {
            co_await qCoro(&pending->signal, &OutcomeSignal::settled);
        }
        if (pending->error) {
            std::rethrow_exception(pending->error);
        }
        co_return T(*pending->value);
    }

    int count() const { return int(m_all.size()); }
    bool forced(int i) const { return m_all.at(i)->force; }
    void answer(int i, T value)
    {
        m_all.at(i)->value = std::move(value);
        settle(i);
    }
    void fail(int i, const char* text)
    {
        m_all.at(i)->error = std::make_exception_ptr(std::runtime_error(text));
        settle(i);
    }

private:
    void settle(int i)
    {
        m_all.at(i)->done = true;
        emit m_all.at(i)->signal.settled();
        // The callers resume over a few turns of the event loop.
        for (int turn = 0; turn < 10; ++turn) {
            QCoreApplication::processEvents();
        }
    }
    std::deque<std::shared_ptr<Pending>> m_all;
};

/// A call started now that the test checks later: whether it ended and with what failure.
struct Call {
    bool done = false;
    QString failure;
    /// The answer of a call that gives a number.
    int value = 0;
};

inline QCoro::Task<void> track(QCoro::Task<void> task, std::shared_ptr<Call> call)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        call->failure = QString::fromUtf8(e.what());
    }
    call->done = true;
}

inline QCoro::Task<void> track(QCoro::Task<int> task, std::shared_ptr<Call> call)
{
    try {
        call->value = co_await std::move(task);
    } catch (const std::exception& e) {
        call->failure = QString::fromUtf8(e.what());
    }
    call->done = true;
}

}  // namespace veskar
