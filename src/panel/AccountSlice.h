#pragma once

#include "panel/OneInFlight.h"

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

    /// Ends when the slice is as fresh as asked; fails with the error of the request it waited
    /// for (forced callers: of the forced request, unless the slice was cleared meanwhile).
    QCoro::Task<void> fetch(bool force = false);
    quint64 generation() const { return m_flight.generation(); }

signals:
    void changed();

protected:
    /// Asks the panel and stores the answer when `generation` is still current.
    virtual QCoro::Task<void> request(quint64 generation, bool force) = 0;
    /// Whether a non-forced call may end without a request.
    virtual bool isFresh() const { return false; }
    /// Forgets the in-flight request and ends the forced waiters; the subclass then empties
    /// its value.
    void clearFetches() { m_flight.clear(); }

private:
    QCoro::Task<bool> run(quint64 generation, bool force);

    /// Forced callers still waiting when the slice goes away end as after a clear.
    OneInFlight<bool> m_flight{{OneInFlight<bool>::Forced::queuesOneMore, OneInFlight<bool>::FurtherRun::separate}};
};

}  // namespace veskar
