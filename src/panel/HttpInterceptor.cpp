/*
 * Default steps that change nothing, so a link overrides just what it needs; nullopt leaves the
 * failure standing.
 */
#include "panel/HttpInterceptor.h"

namespace veskar {

QCoro::Task<void> HttpInterceptor::onRequest(HttpRequestOptions&)
{
    co_return;
}

QCoro::Task<void> HttpInterceptor::onResponse(HttpResponse&)
{
    co_return;
}

QCoro::Task<std::optional<HttpResponse>> HttpInterceptor::onError(HttpError&)
{
    co_return std::nullopt;
}

}  // namespace veskar
