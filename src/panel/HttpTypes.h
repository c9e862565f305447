#pragma once

#include "model/FailureText.h"
#include "panel/PanelJson.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

namespace veskar {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

/// How a reply body is handed over.
enum class ResponseType { json, text, bytes };

/// Cancels the requests that carry it; one token may serve any number of requests at once.
class CancelToken {
public:
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    /// Runs `onCancel` when the token is cancelled (at once when it already is); the number
    /// identifies the registration for `forget`.
    quint64 whenCancelled(std::function<void()> onCancel);
    void forget(quint64 registration);
    /// A token of its own that is also cancelled with this one.
    std::shared_ptr<CancelToken> child();

private:
    bool m_cancelled = false;
    quint64 m_next = 0;
    std::map<quint64, std::function<void()>> m_callbacks;
};

/// Limits every request carries unless it names its own: a reply that drips or grows without
/// end is cut off instead of holding the caller (or the memory) forever.
inline constexpr std::chrono::milliseconds kDefaultOverallTimeout{60000};
inline constexpr qint64 kDefaultMaxResponseBytes = 8 * 1024 * 1024;
/// Subscription profiles are larger and may come over slow links.
inline constexpr std::chrono::milliseconds kSubscriptionOverallTimeout{300000};
inline constexpr qint64 kSubscriptionMaxResponseBytes = 32 * 1024 * 1024;

/// What a request does with a redirect.
enum class RedirectPolicy {
    /// Followed unless it leads from https to http.
    noLessSafe,
    /// Not followed: the 3xx reply is the answer.
    none,
    /// Followed only to addresses the panel address rule allows (plain http only on loopback).
    panelAddressesOnly,
};

/// What the gateway interceptors and the envelope carry with a request between them.
struct GatewayRequestState {
    /// The endpoint the sealed request goes to in place of the main one; empty: the main one.
    QString endpointOverride;
    /// Fail-over's account: the endpoint of this attempt, every endpoint tried so far, and how
    /// often the main endpoint was tried again after a network failure.
    QString currentEndpoint;
    QStringList attemptedEndpoints;
    int mainEndpointRetries = 0;
    /// Whether fail-over may ask the user before it probes for a new main endpoint; unset: it may.
    std::optional<bool> allowInteractiveProbe;
    /// The opened reply is handed over as bytes, whatever its content type.
    bool responseAsBytes = false;
    /// The Origin and Referer headers of the sealed request.
    std::optional<QString> origin;
    std::optional<QString> referer;
};

/// A request as it travels through the interceptors. `data` is null for no body, a text
/// for a text body, or any other JSON value (a map for JSON and form bodies).
struct HttpRequestOptions {
    QByteArray method = "GET";
    QUrl baseUrl;
    QString path;
    /// Added to the query of the resolved address; values are percent-encoded.
    QList<QPair<QString, QString>> queryParameters;
    HttpHeaders headers;
    Json data;
    ResponseType responseType = ResponseType::json;
    /// Every status is accepted; otherwise 200 to 299.
    bool acceptAllStatuses = false;
    std::chrono::milliseconds connectTimeout{30000};
    std::chrono::milliseconds sendTimeout{30000};
    std::chrono::milliseconds receiveTimeout{35000};
    /// A bound on the whole exchange (0: none).
    std::chrono::milliseconds overallTimeout = kDefaultOverallTimeout;
    /// A bound on the reply body (-1: none).
    qint64 maxResponseBytes = kDefaultMaxResponseBytes;
    RedirectPolicy redirectPolicy = RedirectPolicy::noLessSafe;
    GatewayRequestState gateway;
    /// How often a retry interceptor has sent this request again.
    int retries = 0;
    /// The body may leave the machine once: the HTTP stack does not send it again by itself
    /// when a connection drops before the reply (a sealed request seen twice is refused as a
    /// replay, and may already have been carried out); the request fails instead, and whoever
    /// repeats it seals it anew.
    bool sendOnce = false;
    /// The request as its caller issued it, before fail-over wrote an endpoint into it.
    std::shared_ptr<const HttpRequestOptions> gatewaySeed;
    std::shared_ptr<CancelToken> cancelToken;

    /// Base address, path and query parameters combined.
    QUrl resolvedUrl() const;
    bool acceptsStatus(int status) const { return acceptAllStatuses || (status >= 200 && status < 300); }
    /// The first value of a header, names compared without regard to case.
    std::optional<QByteArray> header(QByteArrayView name) const;
    void setHeader(const QByteArray& name, const QByteArray& value);
    void removeHeader(QByteArrayView name);
};

/// A reply body: a parsed JSON value, a text or raw bytes.
struct ResponseData {
    enum class Kind { none, json, text, bytes };
    Kind kind = Kind::none;
    Json json;
    /// A text reply decoded as UTF-8, where anything malformed became U+FFFD.
    QString text;
    /// Raw bytes; for a text reply, the bytes it was decoded from, so a reader that must refuse
    /// malformed text still sees them.
    QByteArray bytes;

    bool isJsonObject() const { return kind == Kind::json && json.is_object(); }

    /// A reply body as the request asked for it. For JSON: nothing when empty, parsed when the
    /// content type names JSON (a parse failure is thrown), else the text.
    static ResponseData decode(ResponseType type, const QByteArray& contentType, const QByteArray& raw);
};

struct HttpResponse {
    int statusCode = 0;
    QByteArray statusMessage;
    /// Names as the reply gave them, in order.
    HttpHeaders headers;
    ResponseData data;
    HttpRequestOptions request;
    bool isRedirect = false;
    QList<QUrl> redirects;

    std::optional<QByteArray> header(QByteArrayView name) const;
};

/// What went wrong with a request, from the network error codes of the HTTP stack.
enum class HttpErrorKind {
    connectionTimeout,
    sendTimeout,
    receiveTimeout,
    badCertificate,
    badResponse,
    cancel,
    connectionError,
    unknown
};

/// The layer an underlying failure came from.
enum class UnderlyingError { none, socket, tls, httpProtocol, other };

/// A reply that came but cannot be used: what the user is told, while the error's message
/// keeps the reader's own words for the log.
enum class AnswerFault { none, unreadable, tooLarge };

class HttpError : public std::runtime_error {
public:
    HttpError(HttpErrorKind kind, QString message, HttpRequestOptions request = {});
    /// An unknown-kind error carrying `other`, the failure being handled: call it only inside
    /// the catch block of `other`.
    static HttpError carrying(const std::exception& other, HttpRequestOptions request);

    HttpErrorKind kind;
    QString message;
    HttpRequestOptions request;
    std::optional<HttpResponse> response;
    UnderlyingError underlying = UnderlyingError::none;
    QString underlyingText;
    /// False only when the request cannot have reached the server: the name did not resolve,
    /// the connection was refused or never came up, or the TLS handshake failed.
    bool mayHaveReachedServer = true;
    /// Another failure carried by this one (a repeat that failed with a foreign error).
    std::exception_ptr cause;
    AnswerFault answerFault = AnswerFault::none;

    /// Time-outs, connection and certificate failures, and socket, TLS and protocol failures.
    bool isNetworkLike() const;
    /// What the user is told, in the current language: the network text for a network-like
    /// failure, the catalogue's text for an answer that cannot be used, "HTTP " and the status
    /// for a refused status, otherwise the message (empty when there is none).
    QString reason() const;
    /// The same, kept by its catalogue key where it has one.
    ShownText shownReason() const;
    /// Whether the message says more than the reason, and belongs in the log.
    bool hasDiagnostic() const;
};

/// How a failure names an answer's status when the panel gives no words of its own: "HTTP 500".
QString httpStatusText(int status);

/// The bytes as UTF-8 text; none when they are not valid UTF-8.
std::optional<QString> strictUtf8(const QByteArray& bytes);

}  // namespace veskar
