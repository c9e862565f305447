/*
 * Returns the tasks of its two sources directly, adding no coroutine of its own.
 */
#include "app/ApiDashboardPanel.h"

#include "panel/ApiService.h"

namespace veskar {

QCoro::Task<RemoteConfig> ApiDashboardPanel::remoteConfig()
{
    return m_remoteConfig();
}

QCoro::Task<QList<Notice>> ApiDashboardPanel::fetchNotices()
{
    return m_api.fetchNotices();
}

}  // namespace veskar
