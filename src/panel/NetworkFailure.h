#pragma once

#include "panel/HttpTypes.h"

#include <QNetworkReply>

namespace veskar {

/// How the HTTP stack's network error of a reply without an HTTP status counts as a failure.
struct NetworkFailure {
    HttpErrorKind kind = HttpErrorKind::unknown;
    UnderlyingError underlying = UnderlyingError::other;
    /// False only when the request cannot have reached the server: the name did not resolve,
    /// the connection was refused, or the TLS handshake failed.
    bool mayHaveReachedServer = true;

    bool operator==(const NetworkFailure&) const = default;
};

/// The failure a network error stands for.
NetworkFailure networkFailureOf(QNetworkReply::NetworkError code);

}  // namespace veskar
