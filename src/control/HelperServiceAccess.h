#pragma once

#include "control/WindowsHelper.h"

namespace veskar {

class HelperClient;
class HelperService;

/// The helper service as the controller needs it, over the core bridge's client and service
/// operations. At exit it ends the cores, never the service: a standard user may not stop it.
class HelperServiceAccess final : public WindowsHelper {
public:
    HelperServiceAccess(HelperService& service, HelperClient& client);

    QCoro::Task<AuthorizeCode> authorizeCore() override;
    QCoro::Task<bool> isUsable() override;
    QCoro::Task<void> stopCoreByHelper() override;
    QCoro::Task<void> cleanUpCoreProcesses() override;

private:
    HelperService& m_service;
    HelperClient& m_client;
};

}  // namespace veskar
