#include "net/BoundedRequest.h"

#include "net/ArrivedBytes.h"

#include <QNetworkAccessManager>
#include <QTimer>

#include <array>

namespace veskar {

namespace {

// How much of an answer the network layer holds before it stops reading from the server until
// it has been taken: without it, a fast server fills memory far past the body cap before the
// first check of the size runs.
constexpr qint64 kReadBufferBytes = qint64(1) << 20;

// The piece of an answer moved from the network layer to a sink at a time.
constexpr qint64 kSinkPieceBytes = qint64(64) << 10;

/// Waits for a reply to finish. It resumes from the event loop, not inside the reply's own
/// signal; `waiter` is shared so that whoever resumes it first (the reply, or a stop from the
/// request's handle) leaves nothing for the other.
struct ReplyFinished {
    QNetworkReply* reply;
    std::shared_ptr<std::coroutine_handle<>> waiter;

    bool await_ready() const noexcept { return reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> h)
    {
        *waiter = h;
        QObject::connect(
            reply, &QNetworkReply::finished, reply,
            [shared = waiter] {
                if (const auto resume = std::exchange(*shared, {})) {
                    resume.resume();
                }
            },
            Qt::QueuedConnection);
    }
    void await_resume() const noexcept { }
};

QNetworkReply* sendOn(QNetworkAccessManager& network, const BoundedRequest& bounded)
{
    if (bounded.bodyDevice) {
        QNetworkReply* reply = network.sendCustomRequest(bounded.request, bounded.verb, bounded.bodyDevice);
        bounded.bodyDevice->setParent(reply);
        return reply;
    }
    if (bounded.body) {
        return network.sendCustomRequest(bounded.request, bounded.verb, *bounded.body);
    }
    if (bounded.verb == "GET") {
        return network.get(bounded.request);
    }
    return network.sendCustomRequest(bounded.request, bounded.verb);
}

}  // namespace

void RequestHandle::abort()
{
    if (running()) {
        m_stopped = true;
        m_reply->abort();
    }
}

void RequestHandle::stop()
{
    abort();
    if (const auto resume = std::exchange(*m_waiter, {})) {
        resume.resume();
    }
}

QCoro::Task<BoundedReply> sendBounded(QNetworkAccessManager& network, BoundedRequest bounded,
    std::shared_ptr<RequestHandle> handle)
{
    if (!handle) {
        handle = std::make_shared<RequestHandle>();
    }
    const bool hasBody = bounded.bodyDevice || (bounded.body && !bounded.body->isEmpty());
    QNetworkReply* reply = sendOn(network, bounded);
    handle->m_reply = reply;
    reply->setReadBufferSize(kReadBufferBytes);

    BoundedReply out;
    std::optional<BoundedReply::Ended> endedEarly;
    const auto endEarly = [&](BoundedReply::Ended how) {
        if (!endedEarly) {
            endedEarly = how;
            reply->abort();
        }
    };

    // One timer for the phase the request is in, where every sign of progress starts the
    // silence anew.
    const RequestTimeouts timeouts = bounded.timeouts;
    RequestPhaseTimer phases(timeouts.connect, timeouts.send, timeouts.receive,
        bounded.bodylessConnectWaitsOn && !hasBody);
    QObject::connect(&phases, &RequestPhaseTimer::expired, reply, [&](RequestPhaseTimer::Phase phase) {
        if (!endedEarly) {
            out.timedOutIn = phase;
        }
        endEarly(BoundedReply::Ended::timedOut);
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] { endEarly(BoundedReply::Ended::timedOut); });

    // The body is taken as it arrives, and refused as soon as it shows to be larger than the cap.
    const std::optional<qint64> cap = bounded.maxBodyBytes;
    QIODevice* const sink = bounded.sink;
    const auto refuseLarger = [&](qint64 size) {
        if (cap && size > *cap) {
            endEarly(BoundedReply::Ended::tooLarge);
        }
    };
    // To the sink, piece by piece, never past the cap.
    const auto spool = [&] {
        std::array<char, kSinkPieceBytes> piece;
        while (!endedEarly && reply->bytesAvailable() > 0) {
            const qint64 room = cap ? std::min<qint64>(kSinkPieceBytes, *cap + 1 - out.bodyBytes) : kSinkPieceBytes;
            const qint64 taken = reply->read(piece.data(), std::min(room, reply->bytesAvailable()));
            if (taken <= 0) {
                break;
            }
            out.bodyBytes += taken;
            refuseLarger(out.bodyBytes);
            if (!endedEarly && sink->write(piece.data(), taken) != taken) {
                out.sinkError = sink->errorString();
                endEarly(BoundedReply::Ended::notWritten);
            }
        }
    };
    const auto take = [&] {
        if (sink) {
            spool();
            return;
        }
        if (cap) {
            takeArrived(*reply, out.body, *cap);
        } else {
            out.body += reply->readAll();
        }
        out.bodyBytes = out.body.size();
        refuseLarger(out.body.size() + reply->bytesAvailable());
    };

    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [&phases](qint64 sent, qint64 total) {
        if (sent > 0) {
            phases.requestSent(total > 0 && sent >= total);
        }
    });
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [&phases] { phases.requestSent(true); });
    QObject::connect(reply, &QNetworkReply::encrypted, reply, [&phases] { phases.encrypted(); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        phases.replyProgress();
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid()) {
            refuseLarger(announced.toLongLong());
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        phases.replyProgress();
        take();
    });
    // The wait below resumes on a later turn of the event loop; a limit running out in between
    // would fail a request that has ended.
    QObject::connect(reply, &QNetworkReply::finished, reply, [&] {
        phases.stop();
        deadline.stop();
    });
    phases.start();
    if (timeouts.overall.count() > 0) {
        deadline.start(timeouts.overall);
    }

    if (!reply->isFinished()) {
        ReplyFinished finished{reply, handle->m_waiter};
        co_await finished;
    }
    phases.stop();
    deadline.stop();
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply, [](QNetworkReply* r) { r->deleteLater(); });

    // An aborted reply holds nothing more to read.
    if (!endedEarly && reply->isOpen()) {
        // What came with the end and was not announced by a signal of its own.
        take();
        if (!endedEarly && cap && !sink && reply->bytesAvailable() > 0) {
            endedEarly = BoundedReply::Ended::tooLarge;
        }
    }
    if (!endedEarly && handle->m_stopped) {
        endedEarly = BoundedReply::Ended::stopped;
    }
    out.ended = endedEarly.value_or(BoundedReply::Ended::finished);
    out.requestStarted = phases.requestStarted();
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    out.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    out.headers = reply->rawHeaderPairs();
    out.location = reply->header(QNetworkRequest::LocationHeader).toUrl();
    out.error = reply->error();
    out.errorString = reply->errorString();
    co_return out;
}

}  // namespace veskar
