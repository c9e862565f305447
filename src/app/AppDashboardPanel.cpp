/*
 * Passes on the tasks of its two sources; nothing is awaited or kept here.
 */
#include "app/AppDashboardPanel.h"

#include "panel/ApiService.h"

namespace veskar {

QCoro::Task<RemoteConfig> AppDashboardPanel::remoteConfig()
{
    return m_remoteConfig();
}

QCoro::Task<QList<Notice>> AppDashboardPanel::fetchNotices()
{
    return m_api.fetchNotices();
}

}  // namespace veskar
