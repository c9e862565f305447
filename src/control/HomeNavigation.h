#pragma once

#include "control/NavigationItem.h"

#include <QList>

namespace veskar {

/// The home page's navigation entries, which the screens define; the navigation selectors ask
/// for them.
class HomeNavigation {
public:
    virtual ~HomeNavigation() = default;
    /// The entries in order; the logs entry is shown in the desktop and "more" modes only when
    /// the log view is on.
    virtual QList<NavigationItem> getItems(bool openLogs) const = 0;
};

}  // namespace veskar
