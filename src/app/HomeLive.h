#pragma once

#include "pages/connections/ConnectionsContext.h"
#include "pages/logs/LogsContext.h"

#include <memory>

class QWidget;

namespace veskar {

class AppController;
class ClashCore;
class Scheduler;
class ScreenServices;
class StateProviders;
class StateSelectors;
class WindowAfterFrame;

/// What the connections, requests and logs views work with in the running application: the
/// core bridge's connection operations, the controller's log export and the dialogs, the store
/// and the window's frames.
class HomeLive {
public:
    /// What the live views work with; everything outlives it.
    struct Parts {
        ScreenServices& screens;
        ClashCore& core;
        AppController& controller;
        StateProviders& providers;
        StateSelectors& selectors;
        Scheduler& scheduler;
        /// The window whose frames the views follow.
        QWidget* window;
    };

    explicit HomeLive(Parts parts);
    ~HomeLive();
    HomeLive(const HomeLive&) = delete;
    HomeLive& operator=(const HomeLive&) = delete;

    const ConnectionsContext& connections() const { return *m_connections; }
    const LogsContext& logs() const { return *m_logs; }

private:
    struct Actions;
    std::unique_ptr<Actions> m_actions;
    std::unique_ptr<WindowAfterFrame> m_frame;
    std::unique_ptr<ConnectionsContext> m_connections;
    std::unique_ptr<LogsContext> m_logs;
};

}  // namespace veskar
