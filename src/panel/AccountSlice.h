#pragma once

#include "panel/SharedOutcome.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

namespace veskar {

/// One slice of the signed-in account's data that is fetched from the panel. At most one
/// request runs at a time: callers that do not force a refresh join it; forced calls that come
/// in meanwhile are answered together by exactly one further request. A clear raises the
/// generation, so an answer that arrives after it is dropped.
class AccountSlice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~AccountSlice() override;

    /// Ends when the slice is as fresh as asked; fails with the error of the request it waited
    /// for (forced callers: of the forced request, unless the slice was cleared meanwhile).
    QCoro::Task<void> fetch(bool force = false);
    quint64 generation() const { return m_generation; }

signals:
    void changed();

protected:
    /// Asks the panel and stores the answer when `generation` is still current.
    virtual QCoro::Task<void> request(quint64 generation, bool force) = 0;
    /// Whether a non-forced call may end without a request.
    virtual bool isFresh() const { return false; }
    /// Forgets the in-flight request and ends the forced waiters; the subclass then empties
    /// its value.
    void clearFetches();

private:
    using Outcome = SharedOutcome<bool>;
    QCoro::Task<bool> run(quint64 generation, bool force);
    QCoro::Task<void> forceChain(quint64 generation);
    /// How a request ended: its failure, if any.
    struct Ended {
        std::exception_ptr error;
    };
    /// Starts a request as the one in flight (`started`) and waits for it.
    QCoro::Task<Ended> startAndWait(quint64 generation, bool force, Outcome::Handle& started);
    void settleForcedWaiters(const Outcome::Handle& waiters, std::exception_ptr error);

    Outcome::Handle m_inFlight;
    Outcome::Handle m_forcedWaiters;
    bool m_forcedPending = false;
    quint64 m_generation = 0;
};

}  // namespace veskar
