#pragma once

#include "net/RequestPhaseTimer.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>

class QIODevice;
class QNetworkAccessManager;

namespace veskar {

/// The limits of one request's time. A limit of 0 does not run out.
struct RequestTimeouts {
    /// Until the connection is up or the request starts to go out.
    std::chrono::milliseconds connect{0};
    /// The longest silence while the request goes out.
    std::chrono::milliseconds send{0};
    /// The longest silence while the answer is awaited and read.
    std::chrono::milliseconds receive{0};
    /// From the start until the whole answer is in, however steadily it comes: a server that
    /// sends a byte now and then never lets a silence run out.
    std::chrono::milliseconds overall{0};
};

/// One request to send within bounds. The request as prepared (headers, redirect policy, HTTP
/// version) goes out as it stands.
struct BoundedRequest {
    QNetworkRequest request;
    QByteArray verb = "GET";
    /// The body to send; none: no body at all (no upload device is made, so the request counts
    /// as sent once written). An empty body is still sent as one.
    std::optional<QByteArray> body;
    /// A body read from a device instead, once; the reply takes it over.
    QIODevice* bodyDevice = nullptr;
    RequestTimeouts timeouts;
    /// The largest answer body taken, announced or received; none: any.
    std::optional<qint64> maxBodyBytes;
    /// Where the answer body goes as it arrives instead of into memory; it is not closed.
    QIODevice* sink = nullptr;
    /// Whether a request without a body waits on as a receive wait when the connect limit runs
    /// out with no sign of it going out (see `RequestPhaseTimer::expire`).
    bool bodylessConnectWaitsOn = false;
};

/// How a bounded request ended, with what the reply held.
struct BoundedReply {
    enum class Ended {
        /// The reply ended by itself: an answer, or a network failure in `error`.
        finished,
        /// A limit ran out: the phase in `timedOutIn`, or the overall deadline when none.
        timedOut,
        /// The answer body is larger than the cap, by its announcement or as it arrived.
        tooLarge,
        /// The sink refused the body; its reason in `sinkError`.
        notWritten,
        /// Stopped by its caller through its `RequestHandle`.
        stopped,
    };
    Ended ended = Ended::finished;
    std::optional<RequestPhaseTimer::Phase> timedOutIn;
    QString sinkError;
    /// Whether the request may have started to go out.
    bool requestStarted = false;

    /// The HTTP status; not valid when no status line came.
    QVariant status;
    QByteArray reasonPhrase;
    QList<QNetworkReply::RawHeaderPair> headers;
    /// The Location header, resolved as Qt reads it.
    QUrl location;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    /// The answer body, when no sink took it.
    QByteArray body;
    /// The body bytes taken in all, into memory or the sink.
    qint64 bodyBytes = 0;

    /// The status, 0 when none came.
    int statusCode() const { return status.toInt(); }
};

class RequestHandle;

/// Sends the request on `network` and waits for it within its bounds. Never fails: how it ended
/// is in the answer. Once the request is on its way nothing of its caller's is touched but the
/// sink, so a caller without a sink may go before the answer comes. The reply is made (and
/// `handle` knows it) before this first waits.
QCoro::Task<BoundedReply> sendBounded(QNetworkAccessManager& network, BoundedRequest bounded,
    std::shared_ptr<RequestHandle> handle = {});

/// A running bounded request as its caller steers it from outside.
class RequestHandle {
public:
    /// The reply once the request has been sent; null once it has gone.
    QNetworkReply* reply() const { return m_reply; }
    /// Whether the request is still waiting for its reply.
    bool running() const { return m_reply && !m_reply->isFinished(); }
    /// Ends a running request as `stopped`; its caller resumes when the reply's end reaches the
    /// event loop.
    void abort();
    /// Ends a running request as `stopped`, and resumes its caller before this returns (also
    /// when the reply had ended but its caller had not resumed yet).
    void stop();

private:
    friend QCoro::Task<BoundedReply> sendBounded(QNetworkAccessManager&, BoundedRequest,
        std::shared_ptr<RequestHandle>);

    QPointer<QNetworkReply> m_reply;
    bool m_stopped = false;
    std::shared_ptr<std::coroutine_handle<>> m_waiter = std::make_shared<std::coroutine_handle<>>();
};

}  // namespace veskar
