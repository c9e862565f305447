/*
 * Sends requests through QNetworkAccessManager and turns the outcome into an HttpResponse or an
 * exception. send() runs the interceptors' request steps, hands the options to transport(), then
 * runs the response steps or, after an HttpError, the error steps. transport() encodes the body,
 * starts a bounded exchange and waits for it, while a refused redirect, a cancel token or
 * cancelAll() may end it early. Whichever of these ends it first leaves its reason in a shared
 * ReplyWatch, and responseOf() reads that afterwards to choose the error kind.
 */
#include "panel/HttpClient.h"

#include "model/BoundedJson.h"
#include "net/BoundedRequest.h"
#include "panel/AddressPolicy.h"
#include "panel/NetworkFailure.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cstring>

namespace veskar {

HttpClient::HttpClient(QObject* parent) : QObject(parent), m_nam(new QNetworkAccessManager(this))
{
    m_nam->setAutoDeleteReplies(false);
}

HttpClient::~HttpClient() = default;

void HttpClient::cancelAll()
{
    // Set before anything is cancelled: a caller that resumes inside the loop and sends again is
    // then refused at the top of transport().
    m_cancelledAll = true;
    // The map is emptied first because a resumed transport() erases its own entry, which would
    // otherwise invalidate this iteration.
    for (const auto& [id, cancel] : std::exchange(m_waiting, {})) {
        cancel();
    }
}

void HttpClient::addInterceptor(std::shared_ptr<HttpInterceptor> interceptor)
{
    m_interceptors.push_back(std::move(interceptor));
}

HttpRequestOptions HttpClient::options(QByteArray method, QString path, Json data) const
{
    HttpRequestOptions o = m_defaults;
    o.method = std::move(method);
    o.path = std::move(path);
    o.data = std::move(data);
    return o;
}

// Works on UTF-8 bytes, so one character may give several escapes: "é" is C3 A9 and becomes
// "%C3%A9". A literal "+" becomes "%2B", which keeps it distinct from a space.
QByteArray HttpClient::formComponent(const QString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char ch : text.toUtf8()) {
        // Unsigned, because a negative char would shift to a negative index into the hex table.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += char(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

QByteArray HttpClient::encodeBody(const HttpRequestOptions& options)
{
    const Json& data = options.data;
    if (data.is_null()) {
        return {};
    }
    // Tested before the content type, so a body that is already text goes out unchanged even when
    // the request is declared a form.
    if (data.is_string()) {
        return QByteArray::fromStdString(data.get<std::string>());
    }
    const QByteArray type = options.header("content-type").value_or(QByteArray()).toLower();
    // Matched as a substring so that parameters such as a charset may follow. An array under this
    // content type still goes out as JSON.
    if (data.is_object() && type.contains("application/x-www-form-urlencoded")) {
        return encodeForm(data);
    }
    return QByteArray::fromStdString(compactJson(data));
}

// For example {"a": null, "b": 1, "c d": "x y"} gives "a=&b=1&c+d=x+y".
QByteArray HttpClient::encodeForm(const Json& map)
{
    QByteArray out;
    for (const auto& [key, value] : map.items()) {
        if (!out.isEmpty()) {
            out += '&';
        }
        const QString v = value.is_null() ? QString()
            : value.is_string()           ? json::qstr(value.get<std::string>())
                                          : json::qstr(compactJson(value));
        out += formComponent(json::qstr(key)) + '=' + formComponent(v);
    }
    return out;
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequestOptions options)
{
    // Outside the try block: a failure in a request step goes straight to the caller and the error
    // steps do not see it.
    for (const auto& interceptor : m_interceptors) {
        co_await interceptor->onRequest(options);
    }
    std::optional<HttpError> failure;
    try {
        HttpResponse response = co_await transport(options);
        if (!options.acceptsStatus(response.statusCode)) {
            // Thrown inside the try block so that a refused status takes the same path through the
            // error steps as a failed transfer. The response travels with it, for links that need
            // its body or headers.
            HttpError error(HttpErrorKind::badResponse,
                QStringLiteral("The request returned an invalid status code of %1.").arg(response.statusCode), options);
            error.response = std::move(response);
            throw error;
        }
        for (const auto& interceptor : m_interceptors) {
            co_await interceptor->onResponse(response);
        }
        co_return response;
    } catch (const HttpError& e) {
        // Kept as a copy because co_await is not permitted inside a catch block, and the error
        // steps below are awaited. Exceptions of other types are not caught here and leave send()
        // directly.
        failure = e;
    }
    for (const auto& interceptor : m_interceptors) {
        std::optional<HttpResponse> resolved;
        try {
            // The link gets the stored error by reference, so changes it makes are seen by the
            // links after it.
            resolved = co_await interceptor->onError(*failure);
        } catch (const HttpError& replaced) {
            failure = replaced;
            continue;
        } catch (const std::exception& other) {
            // Wrapped so the remaining links still receive an HttpError; the request of the
            // failure being replaced is carried over.
            failure = HttpError::carrying(other, failure->request);
            continue;
        }
        if (resolved) {
            // Ends the chain at once: the response steps and the status check are not run on a
            // response supplied by a link.
            co_return std::move(*resolved);
        }
    }
    throw *failure;
}

namespace {

/// A body the HTTP stack can read once but not rewind. The stack sends a request again by
/// itself when its connection drops before the reply, and rewinds the body to do so; this body
/// refuses, so the request fails (ContentReSendError) instead of leaving twice. (Not a QBuffer:
/// the stack reads a QBuffer's bytes directly and rewinds them itself.)
class OnceOnlyBody : public QIODevice {
public:
    OnceOnlyBody(QByteArray bytes, QObject* parent) : QIODevice(parent), m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    // The base class may have read ahead into its own buffer. Those bytes already count in m_read,
    // so they are added back here.
    qint64 bytesAvailable() const override { return m_bytes.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = std::min(maxSize, m_bytes.size() - m_read);
        if (n <= 0) {
            return -1;
        }
        std::memcpy(data, m_bytes.constData() + m_read, static_cast<std::size_t>(n));
        m_read += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_read = 0;
};

/// What its caller ended a reply for, when it did.
struct ReplyWatch {
    std::optional<HttpErrorKind> abortedAs;
    QString abortText;
};

QNetworkRequest::RedirectPolicy qtRedirectPolicy(RedirectPolicy policy)
{
    switch (policy) {
    case RedirectPolicy::none:
        // A 302 then arrives as an ordinary response, which send() raises as badResponse unless
        // the request accepts all statuses.
        return QNetworkRequest::ManualRedirectPolicy;
    case RedirectPolicy::panelAddressesOnly:
        return QNetworkRequest::UserVerifiedRedirectPolicy;
    case RedirectPolicy::noLessSafe:
        break;
    }
    return QNetworkRequest::NoLessSafeRedirectPolicy;
}

// Whether a reply that has a status lost its body on the way: the connection closed early,
// the framing broke, or a compressed body would not unpack (which the HTTP stack reports as
// the error it also gives a 4xx status, so only below 400 does it mean that).
bool bodyBroke(QNetworkReply::NetworkError code, int status)
{
    switch (code) {
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProtocolFailure:
        return true;
    case QNetworkReply::UnknownContentError:
        return status < 400;
    default:
        return false;
    }
}

// The finished reply as a response, or the failure it ended in.
HttpResponse responseOf(BoundedReply& reply, const HttpRequestOptions& options, const ReplyWatch& watch)
{
    std::optional<HttpErrorKind> abortedAs;
    QString abortText;
    AnswerFault answerFault = AnswerFault::none;
    switch (reply.ended) {
    case BoundedReply::Ended::stopped:
        // May still be empty when no reason was recorded; the reply is then judged by its status
        // and error further down.
        abortedAs = watch.abortedAs;
        abortText = watch.abortText;
        break;
    case BoundedReply::Ended::timedOut:
        // No phase means the limit on the whole exchange ran out. It is reported as a receive
        // time-out, but with the overall limit in the text.
        if (!reply.timedOutIn) {
            abortedAs = HttpErrorKind::receiveTimeout;
            abortText = timeoutText(HttpErrorKind::receiveTimeout, options.overallTimeout);
        } else if (*reply.timedOutIn == RequestPhaseTimer::Phase::connecting) {
            abortedAs = HttpErrorKind::connectionTimeout;
            abortText = timeoutText(HttpErrorKind::connectionTimeout, options.connectTimeout);
        } else if (*reply.timedOutIn == RequestPhaseTimer::Phase::sending) {
            abortedAs = HttpErrorKind::sendTimeout;
            abortText = timeoutText(HttpErrorKind::sendTimeout, options.sendTimeout);
        } else {
            abortedAs = HttpErrorKind::receiveTimeout;
            abortText = timeoutText(HttpErrorKind::receiveTimeout, options.receiveTimeout);
        }
        break;
    case BoundedReply::Ended::tooLarge:
        abortedAs = HttpErrorKind::unknown;
        abortText = QStringLiteral("The reply is larger than %1 bytes.").arg(options.maxResponseBytes);
        answerFault = AnswerFault::tooLarge;
        break;
    case BoundedReply::Ended::finished:
    case BoundedReply::Ended::notWritten:  // no sink here: the body is held
        break;
    }
    if (abortedAs) {
        HttpError error(*abortedAs, abortText, options);
        // Only a connection time-out before the request started proves that nothing was sent. A
        // cancel or a later time-out leaves it open, which matters to whoever decides on a repeat.
        error.mayHaveReachedServer = *abortedAs != HttpErrorKind::connectionTimeout || reply.requestStarted;
        error.answerFault = answerFault;
        throw error;
    }
    // A reply whose body did not arrive whole is a failed transfer, not its status with part of
    // a body.
    if (!reply.status.isValid() || bodyBroke(reply.error, reply.statusCode())) {
        NetworkFailure failure = networkFailureOf(reply.error);
        if (reply.status.isValid() && failure == NetworkFailure{}) {
            // The error code mapped to nothing specific, but a status did arrive, so the server
            // was reached and the transfer broke. Marking it httpProtocol makes isNetworkLike()
            // true.
            failure = {HttpErrorKind::unknown, UnderlyingError::httpProtocol, true};
        }
        HttpError error(failure.kind, reply.errorString, options);
        error.underlying = failure.underlying;
        error.underlyingText = reply.errorString;
        error.mayHaveReachedServer = failure.mayHaveReachedServer;
        throw error;
    }

    HttpResponse response;
    response.statusCode = reply.statusCode();
    response.statusMessage = reply.reasonPhrase;
    response.headers = reply.headers;
    response.request = options;
    // Decoding comes before send() checks the status, so a 500 with malformed JSON ends as
    // unreadable, not as badResponse. The attached response has its status and headers, but its
    // data stays empty.
    try {
        response.data = ResponseData::decode(options.responseType,
            response.header("content-type").value_or(QByteArray()), reply.body);
    } catch (const std::exception& e) {
        HttpError error(HttpErrorKind::unknown, QStringLiteral("FormatException: ") + QString::fromUtf8(e.what()),
            options);
        error.response = response;
        error.answerFault = AnswerFault::unreadable;
        throw error;
    }
    return response;
}

}  // namespace

// The options are held by reference across the wait; this works because send() keeps them in its
// own coroutine frame until transport() is done.
QCoro::Task<HttpResponse> HttpClient::transport(const HttpRequestOptions& options)
{
    if (m_cancelledAll || (options.cancelToken && options.cancelToken->isCancelled())) {
        throw HttpError(HttpErrorKind::cancel, QStringLiteral("The request was cancelled."), options);
    }
    BoundedRequest bounded;
    bounded.request = QNetworkRequest(options.resolvedUrl());
    bounded.request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    bounded.request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, qtRedirectPolicy(options.redirectPolicy));
    for (const auto& [name, value] : options.headers) {
        bounded.request.setRawHeader(name, value);
    }
    bounded.verb = options.method;
    const QByteArray body = encodeBody(options);
    if (options.sendOnce && !body.isEmpty()) {
        // Unbuffered, so the stack keeps no copy of its own to send again.
        bounded.request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        // Qt needs the length up front for an unbuffered sequential body, since it cannot ask such
        // a device for its size.
        bounded.request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        bounded.bodyDevice = new OnceOnlyBody(body, nullptr);
    } else {
        bounded.body = body;
    }
    bounded.timeouts.connect = options.connectTimeout;
    bounded.timeouts.send = options.sendTimeout;
    bounded.timeouts.receive = options.receiveTimeout;
    bounded.timeouts.overall = options.overallTimeout;
    if (options.maxResponseBytes >= 0) {
        bounded.maxBodyBytes = options.maxResponseBytes;
    }
    bounded.bodylessConnectWaitsOn = true;

    // Shared, because the callbacks below and this coroutine use the same record and handle, and a
    // callback may outlive the wait.
    auto watch = std::make_shared<ReplyWatch>();
    auto handle = std::make_shared<RequestHandle>();
    // The task starts running at once, so the handle can be asked for its reply before the
    // co_await. If the request has already ended there is no redirect to watch.
    auto sending = sendBounded(*m_nam, std::move(bounded), handle);
    if (options.redirectPolicy == RedirectPolicy::panelAddressesOnly && handle->running()) {
        QNetworkReply* reply = handle->reply();
        QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, handle, watch](const QUrl& target) {
            if (isAllowedPanelAddress(target)) {
                // Under this policy Qt holds the redirect until this signal is emitted.
                emit reply->redirectAllowed();
                return;
            }
            // The reason is written before abort(), which may finish the reply. With kind unknown
            // and no underlying layer, reason() shows this text itself.
            watch->abortedAs = HttpErrorKind::unknown;
            watch->abortText = QStringLiteral("Redirect refused: plain http is allowed only on loopback");
            handle->abort();
        });
    }
    std::optional<quint64> cancelRegistration;
    if (options.cancelToken) {
        cancelRegistration = options.cancelToken->whenCancelled([handle, watch] {
            // CancelToken::cancel() runs its callbacks from a copy, so this may be called even
            // after forget(); the check keeps a finished reply's outcome untouched.
            if (handle->running()) {
                watch->abortedAs = HttpErrorKind::cancel;
                watch->abortText = QStringLiteral("The request was cancelled.");
                handle->abort();
            }
        });
    }
    const quint64 waiting = ++m_lastWaiting;
    m_waiting.emplace(waiting, [handle, watch] {
        if (handle->running()) {
            watch->abortedAs = HttpErrorKind::cancel;
            watch->abortText = QStringLiteral("The request was cancelled.");
        }
        handle->stop();
    });
    BoundedReply reply = co_await std::move(sending);
    // Touches the client right after resuming, so the client must still exist then. After
    // cancelAll() the entry is already gone and this does nothing.
    m_waiting.erase(waiting);
    if (cancelRegistration) {
        // A token may outlive this request; without this it would keep the handle and the watch
        // alive until it is cancelled or destroyed.
        options.cancelToken->forget(*cancelRegistration);
    }
    co_return responseOf(reply, options, *watch);
}

QString timeoutText(HttpErrorKind kind, std::chrono::milliseconds limit)
{
    const QString ms = QString::number(limit.count());
    switch (kind) {
    case HttpErrorKind::connectionTimeout:
        return QStringLiteral("The connection took longer than %1 ms.").arg(ms);
    case HttpErrorKind::sendTimeout:
        return QStringLiteral("Sending the request took longer than %1 ms.").arg(ms);
    default:
        return QStringLiteral("The reply did not arrive within %1 ms.").arg(ms);
    }
}

}  // namespace veskar
