#pragma once

#include "pages/dashboard/DashboardPanel.h"

namespace veskar {

class Application;

/// The dashboard's panel data in the running application: the remote configuration it fetched
/// once and the panel client's notice list.
class AppDashboardPanel final : public DashboardPanel {
public:
    explicit AppDashboardPanel(Application& application) : m_application(application) { }

    QCoro::Task<RemoteConfig> remoteConfig() override;
    QCoro::Task<QList<Notice>> fetchNotices() override;

private:
    Application& m_application;
};

}  // namespace veskar
