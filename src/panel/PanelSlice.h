#pragma once

#include "panel/AccountSlice.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace veskar {

/// An account slice holding one value of the panel that several screens read (a list of
/// plans, orders, tickets...): the last answer, kept until a later one or a clear. Every
/// non-forced refresh asks the panel unless a request runs; a failed request keeps the value
/// it had.
template<class T> class PanelSlice : public AccountSlice {
public:
    using Fetch = std::function<QCoro::Task<T>()>;

    explicit PanelSlice(Fetch fetch, QObject* parent = nullptr) : AccountSlice(parent), m_fetch(std::move(fetch)) { }

    /// None before the first answer and after a clear.
    const std::optional<T>& value() const { return m_value; }
    QCoro::Task<void> refresh(bool force = false) { return fetch(force); }
    /// Forgets the value (sign-out); an answer still on its way is dropped.
    void clear()
    {
        clearFetches();
        const bool had = m_value.has_value();
        m_value.reset();
        if (had) {
            emit changed();
        }
    }

protected:
    QCoro::Task<void> request(quint64 generation, bool) override
    {
        QPointer<AccountSlice> self(this);
        auto asking = m_fetch();
        T answer = co_await std::move(asking);
        if (!self || generation != this->generation()) {
            co_return;
        }
        m_value = std::move(answer);
        emit changed();
    }

private:
    Fetch m_fetch;
    std::optional<T> m_value;
};

}  // namespace veskar
