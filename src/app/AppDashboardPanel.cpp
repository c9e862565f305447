#include "app/AppDashboardPanel.h"

#include "app/Application.h"
#include "panel/ApiService.h"

namespace veskar {

QCoro::Task<RemoteConfig> AppDashboardPanel::remoteConfig()
{
    return m_application.remoteConfig();
}

QCoro::Task<Json> AppDashboardPanel::fetchNotices()
{
    return m_application.api().fetchNoticesJson();
}

}  // namespace veskar
