#include "panel/HttpClient.h"

#include "model/BoundedJson.h"
#include "panel/AddressPolicy.h"

#include <QCoro/QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace veskar {

HttpClient::HttpClient(QObject* parent) : QObject(parent), m_nam(new QNetworkAccessManager(this))
{
    m_nam->setAutoDeleteReplies(false);
}

HttpClient::~HttpClient() = default;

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
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~') {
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
        const QString v = value.is_null() ? QString() : value.is_string() ? json::qstr(value.get<std::string>())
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

enum class Phase { connecting, sending, receiving };

/// Follows one reply through its phases and aborts it when a phase outlasts its time-out.
struct ReplyWatch {
    Phase phase = Phase::connecting;
    bool requestStarted = false;
    std::optional<HttpErrorKind> abortedAs;
    QString abortText;
};

QString timeoutText(HttpErrorKind kind, std::chrono::milliseconds limit)
{
    const QString ms = QString::number(limit.count());
    switch (kind) {
    case HttpErrorKind::connectionTimeout: return QStringLiteral("The connection took longer than %1 ms.").arg(ms);
    case HttpErrorKind::sendTimeout: return QStringLiteral("Sending the request took longer than %1 ms.").arg(ms);
    default: return QStringLiteral("The reply did not arrive within %1 ms.").arg(ms);
    }
}

}  // namespace

QCoro::Task<HttpResponse> HttpClient::transport(const HttpRequestOptions& options)
{
    if (options.cancelToken && options.cancelToken->isCancelled()) {
        throw HttpError(HttpErrorKind::cancel, QStringLiteral("The request was cancelled."), options);
    }
    const QUrl url = options.resolvedUrl();
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    switch (options.redirectPolicy) {
    case RedirectPolicy::noLessSafe:
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        break;
    case RedirectPolicy::none:
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        break;
    case RedirectPolicy::panelAddressesOnly:
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        break;
    }
    for (const auto& [name, value] : options.headers) {
        request.setRawHeader(name, value);
    }
    const QByteArray body = encodeBody(options);
    QNetworkReply* reply = m_nam->sendCustomRequest(request, options.method, body);
    QPointer<QNetworkReply> guard(reply);

    auto watch = std::make_shared<ReplyWatch>();
    QTimer timer;
    timer.setSingleShot(true);
    auto limitFor = [&options](Phase phase) {
        return phase == Phase::connecting ? options.connectTimeout
            : phase == Phase::sending     ? options.sendTimeout
                                          : options.receiveTimeout;
    };
    auto armFor = [&timer, limitFor, watch](Phase phase) {
        watch->phase = phase;
        const auto limit = limitFor(phase);
        if (limit.count() > 0) {
            timer.start(limit);
        } else {
            timer.stop();
        }
    };
    const bool hasBody = !body.isEmpty();
    QObject::connect(&timer, &QTimer::timeout, reply, [reply, watch, limitFor, &armFor, hasBody] {
        // Without a body the stack gives no sign that the connection is up or the request
        // went out, so the connect time-out cannot tell a slow peer from a dead one: the
        // wait goes on as a receive wait, counted as possibly having reached the server.
        if (watch->phase == Phase::connecting && !hasBody && !watch->requestStarted) {
            watch->requestStarted = true;
            armFor(Phase::receiving);
            return;
        }
        const HttpErrorKind kind = watch->phase == Phase::connecting ? HttpErrorKind::connectionTimeout
            : watch->phase == Phase::sending                         ? HttpErrorKind::sendTimeout
                                                                     : HttpErrorKind::receiveTimeout;
        watch->abortedAs = kind;
        watch->abortText = timeoutText(kind, limitFor(watch->phase));
        reply->abort();
    });
    auto started = [&armFor, watch](bool complete) {
        watch->requestStarted = true;
        if (complete) {
            if (watch->phase != Phase::receiving) {
                armFor(Phase::receiving);
            }
        } else if (watch->phase == Phase::connecting) {
            armFor(Phase::sending);
        }
    };
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [started](qint64 sent, qint64 total) {
        if (sent > 0) {
            started(total > 0 && sent >= total);
        }
    });
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [started] { started(true); });
    QObject::connect(reply, &QNetworkReply::encrypted, reply, [&armFor, watch] {
        if (watch->phase == Phase::connecting) {
            armFor(Phase::sending);
        }
    });
    auto progress = [&armFor, watch, reply, &options] {
        watch->requestStarted = true;
        armFor(Phase::receiving);
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        const bool tooLarge = reply->bytesAvailable() > options.maxResponseBytes
            || (announced.isValid() && announced.toLongLong() > options.maxResponseBytes);
        if (options.maxResponseBytes >= 0 && tooLarge && !watch->abortedAs) {
            watch->abortedAs = HttpErrorKind::unknown;
            watch->abortText = QStringLiteral("The reply is larger than %1 bytes.").arg(options.maxResponseBytes);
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
                Q_EMIT reply->redirectAllowed();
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
    armFor(Phase::connecting);

    if (!reply->isFinished()) {
        co_await qCoro(reply, &QNetworkReply::finished);
    }
    timer.stop();
    overall.stop();
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    if (cancelRegistration) {
        options.cancelToken->forget(*cancelRegistration);
    }
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply, [](QNetworkReply* r) { r->deleteLater(); });

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError code = reply->error();
    if (watch->abortedAs) {
        HttpError error(*watch->abortedAs, watch->abortText, options);
        error.mayHaveReachedServer = !(*watch->abortedAs == HttpErrorKind::connectionTimeout);
        if (*watch->abortedAs == HttpErrorKind::connectionTimeout && watch->requestStarted) {
            error.mayHaveReachedServer = true;
        }
        throw error;
    }
    if (!status.isValid() || code == QNetworkReply::RemoteHostClosedError) {
        HttpErrorKind kind = HttpErrorKind::unknown;
        UnderlyingError underlying = UnderlyingError::other;
        bool reached = true;
        switch (code) {
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::ConnectionRefusedError:
            kind = HttpErrorKind::connectionError;
            underlying = UnderlyingError::socket;
            reached = false;
            break;
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
        case QNetworkReply::UnknownProxyError:
            kind = HttpErrorKind::connectionError;
            underlying = UnderlyingError::socket;
            break;
        case QNetworkReply::TimeoutError:
            kind = HttpErrorKind::receiveTimeout;
            break;
        case QNetworkReply::SslHandshakeFailedError:
            underlying = UnderlyingError::tls;
            reached = false;
            break;
        case QNetworkReply::OperationCanceledError:
            kind = HttpErrorKind::cancel;
            break;
        case QNetworkReply::ProtocolUnknownError:
        case QNetworkReply::ProtocolInvalidOperationError:
        case QNetworkReply::ProtocolFailure:
        case QNetworkReply::TooManyRedirectsError:
        case QNetworkReply::InsecureRedirectError:
            underlying = UnderlyingError::httpProtocol;
            break;
        default:
            break;
        }
        HttpError error(kind, reply->errorString(), options);
        error.underlying = underlying;
        error.underlyingText = reply->errorString();
        error.mayHaveReachedServer = reached;
        throw error;
    }

    HttpResponse response;
    response.statusCode = status.toInt();
    response.statusMessage = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    response.headers = reply->rawHeaderPairs();
    response.request = options;
    const QByteArray raw = reply->readAll();
    if (options.maxResponseBytes >= 0 && raw.size() > options.maxResponseBytes) {
        throw HttpError(HttpErrorKind::unknown,
            QStringLiteral("The reply is larger than %1 bytes.").arg(options.maxResponseBytes), options);
    }
    switch (options.responseType) {
    case ResponseType::bytes:
        response.data.kind = ResponseData::Kind::bytes;
        response.data.bytes = raw;
        break;
    case ResponseType::text:
        response.data.kind = ResponseData::Kind::text;
        response.data.text = QString::fromUtf8(raw);
        break;
    case ResponseType::json: {
        const QByteArray type = response.header("content-type").value_or(QByteArray()).toLower();
        if (raw.isEmpty()) {
            break;
        }
        if (type.contains("json")) {
            try {
                response.data.json = json::parseBounded<Json>(raw);
                response.data.kind = ResponseData::Kind::json;
            } catch (const std::exception& e) {
                HttpError error(HttpErrorKind::unknown, QStringLiteral("FormatException: ") + QString::fromUtf8(e.what()),
                    options);
                error.response = response;
                throw error;
            }
        } else {
            response.data.kind = ResponseData::Kind::text;
            response.data.text = QString::fromUtf8(raw);
        }
        break;
    }
    }
    co_return response;
}

}  // namespace veskar
