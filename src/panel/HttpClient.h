#pragma once

#include "panel/HttpInterceptor.h"

#include <QObject>

#include <chrono>

#include <functional>
#include <map>
#include <vector>

class QNetworkAccessManager;

namespace veskar {

/// An HTTP client over QNetworkAccessManager: default options, a chain of interceptors,
/// accepted statuses, typed error kinds, and each request bounded in time and size.
class HttpClient : public QObject {
    Q_OBJECT
public:
    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    /// The defaults every request starts from (base address, headers, time-outs, ...).
    HttpRequestOptions& defaults() { return m_defaults; }
    const HttpRequestOptions& defaults() const { return m_defaults; }
    void addInterceptor(std::shared_ptr<HttpInterceptor> interceptor);

    /// A copy of the defaults for one request.
    HttpRequestOptions options(QByteArray method, QString path, Json data = nullptr) const;

    /// Runs the whole chain; fails with HttpError (or what an interceptor throws).
    QCoro::Task<HttpResponse> send(HttpRequestOptions options);
    /// Cancels every request waiting for its reply, and every later one: their callers resume
    /// with a cancel failure before this returns. An owner calls it as it goes away, while what
    /// those callers reach is still whole; otherwise they would wait for good once the client
    /// and its replies are gone.
    void cancelAll();

    /// The request body as it goes on the wire: a text as UTF-8, a form map as an encoded
    /// form, any other value as compact JSON.
    static QByteArray encodeBody(const HttpRequestOptions& options);
    /// A map as an encoded form: each value as its text (a non-text as compact JSON), null as
    /// an empty value.
    static QByteArray encodeForm(const Json& map);
    /// HTML form component encoding: letters, digits and "-._~" kept, space as "+".
    static QByteArray formComponent(const QString& text);

private:
    QCoro::Task<HttpResponse> transport(const HttpRequestOptions& options);

    HttpRequestOptions m_defaults;
    std::vector<std::shared_ptr<HttpInterceptor>> m_interceptors;
    QNetworkAccessManager* m_nam;
    /// How to end each reply still being waited for, as cancelled.
    std::map<quint64, std::function<void()>> m_waiting;
    quint64 m_lastWaiting = 0;
    bool m_cancelledAll = false;
};

/// The text of a time-out failure of the kind after the limit.
QString timeoutText(HttpErrorKind kind, std::chrono::milliseconds limit);

}  // namespace veskar
