/*
 * Adapts the core bridge and the controller to the narrow action interfaces of the live views,
 * then builds one context for connections and one for logs. Both contexts are given the same frame
 * follower, scheduler and stores, and each gets its own adapter.
 */
#include "app/HomeLive.h"

#include "app/WindowAfterFrame.h"
#include "control/AppController.h"
#include "pages/connections/ConnectionsActions.h"
#include "pages/logs/LogsActions.h"
#include "proxycore/ClashCore.h"

namespace veskar {
namespace {

class CoreConnectionsActions final : public ConnectionsActions {
public:
    explicit CoreConnectionsActions(ClashCore& core) : m_core(core) { }
    QCoro::Task<QList<Connection>> getConnections() override { return m_core.getConnections(); }
    void closeConnection(const QString& id) override { m_core.closeConnection(id); }
    void closeConnections() override { m_core.closeConnections(); }

private:
    ClashCore& m_core;
};

class ControllerLogsActions final : public LogsActions {
public:
    explicit ControllerLogsActions(AppController& controller) : m_controller(controller) { }
    QCoro::Task<bool> exportLogs() override { return m_controller.exportLogs(); }

private:
    AppController& m_controller;
};

}  // namespace

// Holds both adapters by value in one allocation, so their addresses stay fixed for the contexts.
// The header only declares the struct, which keeps the adapter classes private to this source.
struct HomeLive::Actions {
    CoreConnectionsActions connections;
    ControllerLogsActions logs;
};

HomeLive::HomeLive(Parts parts)
    : m_actions(std::make_unique<Actions>(
          Actions{CoreConnectionsActions(parts.core), ControllerLogsActions(parts.controller)})),
      m_frame(std::make_unique<WindowAfterFrame>(parts.window)),
      m_connections(std::make_unique<ConnectionsContext>(ConnectionsContext{parts.screens, m_actions->connections,
          parts.providers, parts.selectors, parts.scheduler, *m_frame})),
      m_logs(std::make_unique<LogsContext>(
          LogsContext{parts.screens, m_actions->logs, parts.providers, parts.selectors, parts.scheduler, *m_frame}))
{ }

// Defined here because unique_ptr needs the complete Actions and WindowAfterFrame types to delete
// them.
HomeLive::~HomeLive() = default;

}  // namespace veskar
