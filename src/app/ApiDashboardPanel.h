#pragma once

#include "pages/dashboard/DashboardPanel.h"

#include <functional>

namespace veskar {

class ApiService;

/// The dashboard's panel data in the running application: the remote configuration it fetched
/// once and the panel client's notice list.
class ApiDashboardPanel final : public DashboardPanel {
public:
    /// The panel client, and the remote configuration the start-up fetched (fetched and kept
    /// when it has none yet).
    ApiDashboardPanel(ApiService& api, std::function<QCoro::Task<RemoteConfig>()> remoteConfig)
        : m_api(api), m_remoteConfig(std::move(remoteConfig))
    { }

    QCoro::Task<RemoteConfig> remoteConfig() override;
    QCoro::Task<QList<Notice>> fetchNotices() override;

private:
    ApiService& m_api;
    std::function<QCoro::Task<RemoteConfig>()> m_remoteConfig;
};

}  // namespace veskar
