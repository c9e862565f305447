/*
 * Adapts the service and client operations to the WindowsHelper interface by forwarding each call.
 * It holds both objects by reference, so they must outlive it.
 */
#include "control/HelperServiceAccess.h"

#include "proxycore/HelperClient.h"

namespace veskar {

HelperServiceAccess::HelperServiceAccess(HelperService& service, HelperClient& client)
    : m_service(service), m_client(client)
{ }

QCoro::Task<WindowsHelper::AuthorizeCode> HelperServiceAccess::authorizeCore()
{
    auto authorize = m_service.authorizeCore();
    // Translates between two separate enums; a value outside the listed cases ends as an error.
    switch (co_await std::move(authorize)) {
    case HelperService::AuthorizeCode::none:
        co_return AuthorizeCode::none;
    case HelperService::AuthorizeCode::success:
        co_return AuthorizeCode::success;
    case HelperService::AuthorizeCode::error:
        break;
    }
    co_return AuthorizeCode::error;
}

QCoro::Task<bool> HelperServiceAccess::isUsable()
{
    auto usable = m_service.isUsable();
    co_return co_await std::move(usable);
}

QCoro::Task<void> HelperServiceAccess::stopCoreByHelper()
{
    auto stop = m_client.stopCoreByHelper();
    co_await std::move(stop);
}

QCoro::Task<void> HelperServiceAccess::cleanUpCoreProcesses()
{
    // Runs to its end before the caller gets the task; the co_return only makes this a coroutine,
    // as the interface asks.
    m_service.endRecordedCore();
    co_return;
}

}  // namespace veskar
