#include "app/AppDashboardPanel.h"

#include "app/Application.h"
#include "panel/ApiService.h"

namespace veskar {

QCoro::Task<RemoteConfig> AppDashboardPanel::remoteConfig()
{
    return m_application.remoteConfig();
}

QCoro::Task<QList<Notice>> AppDashboardPanel::fetchNotices()
{
    return m_application.api().fetchNotices();
}

}  // namespace veskar
