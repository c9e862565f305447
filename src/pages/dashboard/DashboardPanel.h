#pragma once

#include "panel/Notice.h"
#include "panel/RemoteConfig.h"

#include <QCoro/QCoroTask>

namespace veskar {

/// The panel data the dashboard asks for itself; the account's records come through the
/// account slices of the context. Failures are thrown.
class DashboardPanel {
public:
    virtual ~DashboardPanel() = default;
    /// The remote configuration (fetched once, then reused): banners, notices switch, campus hosts.
    virtual QCoro::Task<RemoteConfig> remoteConfig() = 0;
    /// The panel's notice list.
    virtual QCoro::Task<QList<Notice>> fetchNotices() = 0;
};

}  // namespace veskar
