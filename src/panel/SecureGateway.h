#pragma once

#include "panel/HttpInterceptor.h"
#include "platform/Clock.h"

#include <functional>
#include <mutex>

namespace veskar {

/// Seals every panel request into an encrypted and signed POST to a gateway endpoint's root
/// and opens the encrypted replies. What leaves the machine carries the real request only
/// inside the ciphertext, its authorization header included.
class SecureGateway : public HttpInterceptor {
public:
    using OffsetProvider = std::function<QCoro::Task<qint64>()>;
    using RandomSource = std::function<QByteArray(int)>;

    static constexpr const char* kOuterUserAgent =
        "Mozilla/5.0 (iPhone; CPU iPhone OS 18_7 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
        "Mobile/15E148 MicroMessenger/8.0.66(0x18004228) NetType/WIFI Language/zh_CN";
    static constexpr const char* kInnerUserAgent = "veskar/ver-1.0.0";

    /// `masterKey` defaults to the build's gateway key; `clock` gives the local time. The keys
    /// are derived from it when first needed.
    explicit SecureGateway(OffsetProvider offsetProvider, const Clock& clock = SystemClock::instance(),
        QString masterKey = QString());

    void setDefaultEndpoint(QString endpoint) { m_defaultEndpoint = std::move(endpoint); }
    const QString& defaultEndpoint() const { return m_defaultEndpoint; }
    /// Replaces the random source (tests fix the random value to check known answers).
    void setRandomSource(RandomSource source) { m_random = std::move(source); }

    QCoro::Task<void> onRequest(HttpRequestOptions& options) override;
    QCoro::Task<void> onResponse(HttpResponse& response) override;

    /// The inner document of a request (method, path, query, headers, body, content type,
    /// user agent). Throws FormatError for a body that cannot be carried.
    static Json innerDocument(const HttpRequestOptions& options);
    static QString canonicalizePath(const QString& path);
    static QString canonicalizeQuery(const QString& query);
    /// Object keys ordered recursively (UTF-16 code-unit order); arrays keep their order.
    static Json sortJson(const Json& value);

    /// Seals with a given timestamp and random value; the request becomes the outer POST.
    void seal(HttpRequestOptions& options, const QString& endpoint, qint64 timestampMs, const QByteArray& random) const;

    /// The derived keys (empty when the master key is no key).
    const QByteArray& encryptionKey() const;
    const QByteArray& macKey() const;

    class FormatError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

private:
    /// Derives both keys once; a master key that is no key leaves m_keyError set.
    void deriveKeys() const;
    /// Throws the key error, if any, after deriving.
    void requireKeys() const;

    OffsetProvider m_offsetProvider;
    const Clock& m_clock;
    QString m_defaultEndpoint;
    RandomSource m_random;
    QString m_masterKey;
    mutable std::once_flag m_keysDerived;
    mutable QByteArray m_encKey;
    mutable QByteArray m_macKey;
    mutable QString m_keyError;
};

}  // namespace veskar
