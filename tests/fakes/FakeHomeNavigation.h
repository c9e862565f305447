#pragma once

#include "control/HomeNavigation.h"

namespace veskar {

/// Gives one of two fixed entry lists, by the log-view switch.
class FakeHomeNavigation final : public HomeNavigation {
public:
    QList<NavigationItem> getItems(bool openLogs) const override { return openLogs ? withLogs : withoutLogs; }
    QList<NavigationItem> withLogs;
    QList<NavigationItem> withoutLogs;
};

}  // namespace veskar
