/*
 * Implements the values that pass between the HTTP client and its interceptors. A request builds
 * its address from base, path and parameters, and a reply body is decoded by the type the request
 * asked for. Failures become HttpError objects, whose kind, underlying layer and answer fault
 * together decide what the user reads. CancelToken runs registered callbacks at most once, which
 * lets one token stop several requests.
 */
#include "panel/HttpTypes.h"

#include "model/BoundedJson.h"
#include "model/FailureText.h"
#include "panel/PanelTexts.h"

#include <QStringDecoder>
#include <QUrlQuery>

namespace veskar {

void CancelToken::cancel()
{
    if (m_cancelled) {
        return;
    }
    // Set before the callbacks run, so one that registers another on this token has it run
    // immediately instead of stored and forgotten.
    m_cancelled = true;
    // A callback may register or forget others: run each from a copy.
    const auto callbacks = std::exchange(m_callbacks, {});
    for (const auto& [registration, onCancel] : callbacks) {
        onCancel();
    }
}

quint64 CancelToken::whenCancelled(std::function<void()> onCancel)
{
    const quint64 registration = ++m_next;
    if (m_cancelled) {
        // Nothing is stored in this case, so the returned number matches no entry and forget()
        // with it does nothing.
        onCancel();
    } else {
        m_callbacks.emplace(registration, std::move(onCancel));
    }
    return registration;
}

void CancelToken::forget(quint64 registration)
{
    m_callbacks.erase(registration);
}

std::shared_ptr<CancelToken> CancelToken::child()
{
    auto made = std::make_shared<CancelToken>();
    // The weak pointer keeps this token from holding the child alive. Cancelling goes one way, and
    // a child made from a cancelled token is returned already cancelled.
    whenCancelled([weak = std::weak_ptr<CancelToken>(made)] {
        if (const auto token = weak.lock()) {
            token->cancel();
        }
    });
    return made;
}

// A path with a scheme replaces the base address entirely. Otherwise it is appended, even with a
// leading slash: base path "/api" with "/v1?x=1" gives "/api/v1" and the query "x=1".
QUrl HttpRequestOptions::resolvedUrl() const
{
    QUrl url = baseUrl;
    if (!path.isEmpty()) {
        const QUrl relative = QUrl(path);
        if (relative.isRelative() || relative.scheme().isEmpty()) {
            QString basePath = url.path();
            QString p = path;
            QString query;
            if (const qsizetype q = p.indexOf(u'?'); q >= 0) {
                query = p.mid(q + 1);
                p = p.left(q);
            }
            if (!basePath.endsWith(u'/') && !p.startsWith(u'/') && !p.isEmpty()) {
                basePath += u'/';
            }
            url.setPath(basePath.endsWith(u'/') && p.startsWith(u'/') ? basePath + p.mid(1) : basePath + p);
            // A non-empty path also decides the query: one the base address had is dropped, even
            // when the path brings none.
            url.setQuery(query.isEmpty() ? QString() : query, QUrl::TolerantMode);
        } else {
            url = relative;
        }
    }
    if (!queryParameters.isEmpty()) {
        QString query = url.query(QUrl::FullyEncoded);
        for (const auto& [key, value] : queryParameters) {
            if (!query.isEmpty()) {
                query += u'&';
            }
            query += QString::fromLatin1(QUrl::toPercentEncoding(key)) + u'=' +
                QString::fromLatin1(QUrl::toPercentEncoding(value));
        }
        // Strict, because the whole query is already encoded: the value "a b&c" was added as
        // "a%20b%26c".
        url.setQuery(query, QUrl::StrictMode);
    }
    return url;
}

static std::optional<QByteArray> findHeader(const HttpHeaders& headers, QByteArrayView name)
{
    for (const auto& [n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            return v;
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> HttpRequestOptions::header(QByteArrayView name) const
{
    return findHeader(headers, name);
}

void HttpRequestOptions::removeHeader(QByteArrayView name)
{
    headers.removeIf([&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

void HttpRequestOptions::setHeader(const QByteArray& name, const QByteArray& value)
{
    for (auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            h.second = value;
            // Later duplicates go, so setting "a" to 9 in A:1, B:2, a:3 leaves A:9, B:2. Comparing
            // addresses works because h is the first match: nothing before it is removed, so it
            // does not move.
            headers.removeIf(
                [&](const auto& other) { return &other != &h && other.first.compare(name, Qt::CaseInsensitive) == 0; });
            return;
        }
    }
    headers.append({name, value});
}

ResponseData ResponseData::decode(ResponseType type, const QByteArray& contentType, const QByteArray& raw)
{
    ResponseData data;
    switch (type) {
    case ResponseType::bytes:
        data.kind = Kind::bytes;
        data.bytes = raw;
        break;
    case ResponseType::text:
        data.kind = Kind::text;
        data.text = QString::fromUtf8(raw);
        data.bytes = raw;
        break;
    case ResponseType::json:
        // An empty body, as with a 204, is no parse failure: the kind stays none.
        if (raw.isEmpty()) {
            break;
        }
        if (contentType.toLower().contains("json")) {
            data.json = json::parseBounded<Json>(raw);
            data.kind = Kind::json;
        } else {
            data.kind = Kind::text;
            data.text = QString::fromUtf8(raw);
            data.bytes = raw;
        }
        break;
    }
    return data;
}

std::optional<QByteArray> HttpResponse::header(QByteArrayView name) const
{
    return findHeader(headers, name);
}

// The base class is initialised first, so it reads m before the member below moves from it.
HttpError::HttpError(HttpErrorKind k, QString m, HttpRequestOptions r)
    : std::runtime_error(m.toStdString()), kind(k), message(std::move(m)), request(std::move(r))
{ }

HttpError HttpError::carrying(const std::exception& other, HttpRequestOptions request)
{
    HttpError error(HttpErrorKind::unknown, QString::fromUtf8(other.what()), std::move(request));
    error.cause = std::current_exception();
    return error;
}

bool HttpError::isNetworkLike() const
{
    switch (kind) {
    case HttpErrorKind::connectionTimeout:
    case HttpErrorKind::sendTimeout:
    case HttpErrorKind::receiveTimeout:
    case HttpErrorKind::connectionError:
    case HttpErrorKind::badCertificate:
        return true;
    case HttpErrorKind::unknown:
        // An unknown kind counts only by its layer, so an oversized reply, which names none, keeps
        // its own text.
        return underlying == UnderlyingError::socket || underlying == UnderlyingError::tls ||
            underlying == UnderlyingError::httpProtocol;
    default:
        return false;
    }
}

QString HttpError::reason() const
{
    return shownReason().text();
}

// The order matters: an unreadable reply with status 500 is reported as unreadable, while a
// refused 404 gives "HTTP 404".
ShownText HttpError::shownReason() const
{
    if (isNetworkLike()) {
        return ShownText::catalogued(QStringLiteral("networkErrorCheckConnection"));
    }
    switch (answerFault) {
    case AnswerFault::unreadable:
        return ShownText::catalogued(QStringLiteral("failureAnswerUnreadable"));
    case AnswerFault::tooLarge:
        return ShownText::catalogued(QStringLiteral("failureAnswerTooLarge"));
    case AnswerFault::none:
        break;
    }
    if (kind == HttpErrorKind::badResponse && response) {
        return httpStatusText(response->statusCode);
    }
    return message;
}

bool HttpError::hasDiagnostic() const
{
    return !message.isEmpty() && message != reason();
}

QString httpStatusText(int status)
{
    return QStringLiteral("HTTP ") + QString::number(status);
}

std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Must be a QString, not auto: decode() returns a lazy object, and the conversion that finds
    // errors runs only here, before hasError() is asked.
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace veskar
