/*
 * Sorts Qt's network errors into a failure kind, an underlying cause and a flag telling whether
 * the request may have reached the server. It is one switch without state, and the flag is false
 * just for the cases that rule out delivery.
 */
#include "panel/NetworkFailure.h"

namespace veskar {

NetworkFailure networkFailureOf(QNetworkReply::NetworkError code)
{
    switch (code) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ConnectionRefusedError:
        return {HttpErrorKind::connectionError, UnderlyingError::socket, false};
    case QNetworkReply::RemoteHostClosedError:
    // The connection dropped before the reply and a request that may be sent once was not sent
    // again.
    case QNetworkReply::ContentReSendError:
    // The proxy errors keep the flag true: a direct ConnectionRefusedError gives false,
    // ProxyConnectionRefusedError gives true, though kind and cause are the same.
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError:
        return {HttpErrorKind::connectionError, UnderlyingError::socket, true};
    case QNetworkReply::TimeoutError:
        return {HttpErrorKind::receiveTimeout, UnderlyingError::other, true};
    // The handshake precedes the HTTP request, hence false; the kind stays unknown, so
    // `underlying` is what identifies a TLS failure.
    case QNetworkReply::SslHandshakeFailedError:
        return {HttpErrorKind::unknown, UnderlyingError::tls, false};
    // A cancel can come after sending, hence true.
    case QNetworkReply::OperationCanceledError:
        return {HttpErrorKind::cancel, UnderlyingError::other, true};
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return {HttpErrorKind::unknown, UnderlyingError::httpProtocol, true};
    // The empty braces take the struct's defaults: unknown, other, true.
    default:
        return {};
    }
}

}  // namespace veskar
