#include "panel/HttpClient.h"

#include "model/BoundedJson.h"
#include "panel/AddressPolicy.h"
#include "panel/NetworkFailure.h"
#include "panel/RequestPhaseTimer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <coroutine>
#include <cstring>

namespace veskar {

HttpClient::HttpClient(QObject* parent) : QObject(parent), m_nam(new QNetworkAccessManager(this))
{
    m_nam->setAutoDeleteReplies(false);
}

HttpClient::~HttpClient() = default;

void HttpClient::cancelAll()
{
    m_cancelledAll = true;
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

QByteArray HttpClient::formComponent(const QString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char ch : text.toUtf8()) {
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
    if (data.is_string()) {
        return QByteArray::fromStdString(data.get<std::string>());
    }
    const QByteArray type = options.header("content-type").value_or(QByteArray()).toLower();
    if (data.is_object() && type.contains("application/x-www-form-urlencoded")) {
        return encodeForm(data);
    }
    return QByteArray::fromStdString(compactJson(data));
}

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
    for (const auto& interceptor : m_interceptors) {
        co_await interceptor->onRequest(options);
    }
    std::optional<HttpError> failure;
    try {
        HttpResponse response = co_await transport(options);
        if (!options.acceptsStatus(response.statusCode)) {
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
        failure = e;
    }
    for (const auto& interceptor : m_interceptors) {
        std::optional<HttpResponse> resolved;
        try {
            resolved = co_await interceptor->onError(*failure);
        } catch (const HttpError& replaced) {
            failure = replaced;
            continue;
        } catch (const std::exception& other) {
            failure = HttpError::carrying(other, failure->request);
            continue;
        }
        if (resolved) {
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

/// What ended a reply early, when something did.
struct ReplyWatch {
    std::optional<HttpErrorKind> abortedAs;
    QString abortText;
    AnswerFault answerFault = AnswerFault::none;
};

/// Waits for a reply to finish. It resumes from the event loop, not inside the reply's own
/// signal; `waiter` is shared so that whoever resumes it first (the reply, or a cancel of the
/// whole client) leaves nothing for the other.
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

QNetworkRequest::RedirectPolicy qtRedirectPolicy(RedirectPolicy policy)
{
    switch (policy) {
    case RedirectPolicy::none:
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
HttpResponse responseOf(QNetworkReply& reply, const HttpRequestOptions& options, const ReplyWatch& watch,
    bool requestStarted)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError code = reply.error();
    if (watch.abortedAs) {
        HttpError error(*watch.abortedAs, watch.abortText, options);
        error.mayHaveReachedServer = *watch.abortedAs != HttpErrorKind::connectionTimeout || requestStarted;
        error.answerFault = watch.answerFault;
        throw error;
    }
    // A reply whose body did not arrive whole is a failed transfer, not its status with part of
    // a body.
    if (!status.isValid() || bodyBroke(code, status.toInt())) {
        NetworkFailure failure = networkFailureOf(code);
        if (status.isValid() && failure == NetworkFailure{}) {
            failure = {HttpErrorKind::unknown, UnderlyingError::httpProtocol, true};
        }
        HttpError error(failure.kind, reply.errorString(), options);
        error.underlying = failure.underlying;
        error.underlyingText = reply.errorString();
        error.mayHaveReachedServer = failure.mayHaveReachedServer;
        throw error;
    }

    HttpResponse response;
    response.statusCode = status.toInt();
    response.statusMessage = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    response.headers = reply.rawHeaderPairs();
    response.request = options;
    const QByteArray raw = reply.readAll();
    if (options.maxResponseBytes >= 0 && raw.size() > options.maxResponseBytes) {
        HttpError error(HttpErrorKind::unknown,
            QStringLiteral("The reply is larger than %1 bytes.").arg(options.maxResponseBytes), options);
        error.answerFault = AnswerFault::tooLarge;
        throw error;
    }
    try {
        response.data =
            ResponseData::decode(options.responseType, response.header("content-type").value_or(QByteArray()), raw);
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

QCoro::Task<HttpResponse> HttpClient::transport(const HttpRequestOptions& options)
{
    if (m_cancelledAll || (options.cancelToken && options.cancelToken->isCancelled())) {
        throw HttpError(HttpErrorKind::cancel, QStringLiteral("The request was cancelled."), options);
    }
    QNetworkRequest request(options.resolvedUrl());
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, qtRedirectPolicy(options.redirectPolicy));
    for (const auto& [name, value] : options.headers) {
        request.setRawHeader(name, value);
    }
    const QByteArray body = encodeBody(options);
    QNetworkReply* reply = nullptr;
    if (options.sendOnce && !body.isEmpty()) {
        // Unbuffered, so the stack keeps no copy of its own to send again.
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        auto* once = new OnceOnlyBody(body, nullptr);
        reply = m_nam->sendCustomRequest(request, options.method, once);
        once->setParent(reply);
    } else {
        reply = m_nam->sendCustomRequest(request, options.method, body);
    }
    QPointer<QNetworkReply> guard(reply);

    auto watch = std::make_shared<ReplyWatch>();
    RequestPhaseTimer phases(options.connectTimeout, options.sendTimeout, options.receiveTimeout, !body.isEmpty());
    QObject::connect(&phases, &RequestPhaseTimer::expired, reply,
        [reply, watch](HttpErrorKind kind, const QString& text) {
            watch->abortedAs = kind;
            watch->abortText = text;
            reply->abort();
        });
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [&phases](qint64 sent, qint64 total) {
        if (sent > 0) {
            phases.requestSent(total > 0 && sent >= total);
        }
    });
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [&phases] { phases.requestSent(true); });
    QObject::connect(reply, &QNetworkReply::encrypted, reply, [&phases] { phases.encrypted(); });
    auto progress = [&phases, watch, reply, &options] {
        phases.replyProgress();
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        const bool tooLarge = reply->bytesAvailable() > options.maxResponseBytes ||
            (announced.isValid() && announced.toLongLong() > options.maxResponseBytes);
        if (options.maxResponseBytes >= 0 && tooLarge && !watch->abortedAs) {
            watch->abortedAs = HttpErrorKind::unknown;
            watch->abortText = QStringLiteral("The reply is larger than %1 bytes.").arg(options.maxResponseBytes);
            watch->answerFault = AnswerFault::tooLarge;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, progress);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, progress);
    QTimer overall;
    overall.setSingleShot(true);
    if (options.overallTimeout.count() > 0) {
        QObject::connect(&overall, &QTimer::timeout, reply, [reply, watch, &options] {
            watch->abortedAs = HttpErrorKind::receiveTimeout;
            watch->abortText = timeoutText(HttpErrorKind::receiveTimeout, options.overallTimeout);
            reply->abort();
        });
        overall.start(options.overallTimeout);
    }
    if (options.redirectPolicy == RedirectPolicy::panelAddressesOnly) {
        QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, watch](const QUrl& target) {
            if (isAllowedPanelAddress(target)) {
                emit reply->redirectAllowed();
                return;
            }
            watch->abortedAs = HttpErrorKind::unknown;
            watch->abortText = QStringLiteral("Redirect refused: plain http is allowed only on loopback");
            reply->abort();
        });
    }
    std::optional<quint64> cancelRegistration;
    if (options.cancelToken) {
        cancelRegistration = options.cancelToken->whenCancelled([guard, watch] {
            if (guard && !watch->abortedAs) {
                watch->abortedAs = HttpErrorKind::cancel;
                watch->abortText = QStringLiteral("The request was cancelled.");
                guard->abort();
            }
        });
    }
    phases.start();

    if (!reply->isFinished()) {
        auto waiter = std::make_shared<std::coroutine_handle<>>();
        const quint64 waiting = ++m_lastWaiting;
        m_waiting.emplace(waiting, [guard, watch, waiter] {
            if (guard && !guard->isFinished()) {
                watch->abortedAs = HttpErrorKind::cancel;
                watch->abortText = QStringLiteral("The request was cancelled.");
                guard->abort();
            }
            if (const auto resume = std::exchange(*waiter, {})) {
                resume.resume();
            }
        });
        ReplyFinished finished{reply, waiter};
        co_await finished;
        m_waiting.erase(waiting);
    }
    phases.stop();
    overall.stop();
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    if (cancelRegistration) {
        options.cancelToken->forget(*cancelRegistration);
    }
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply, [](QNetworkReply* r) { r->deleteLater(); });

    co_return responseOf(*reply, options, *watch, phases.requestStarted());
}

}  // namespace veskar
