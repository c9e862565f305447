#pragma once

#include "panel/HttpTypes.h"

#include <QCoro/QCoroTask>

namespace veskar {

/// One link of an HTTP client's chain. The request operations run in chain order before the
/// request leaves, the response operations on an accepted reply, the error operations on a
/// failure (including a status the request does not accept). Throwing an HttpError from a
/// request or response operation fails the request at once; throwing one from an error
/// operation replaces the error for the following links.
class HttpInterceptor {
public:
    virtual ~HttpInterceptor() = default;
    virtual QCoro::Task<void> onRequest(HttpRequestOptions& options);
    virtual QCoro::Task<void> onResponse(HttpResponse& response);
    /// A reply completes the failed request with it; nothing passes the error on.
    virtual QCoro::Task<std::optional<HttpResponse>> onError(HttpError& error);
};

}  // namespace veskar
