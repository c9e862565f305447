#include "app/HomeLive.h"

#include "app/Application.h"
#include "app/WindowAfterFrame.h"
#include "core/ClashCore.h"
#include "pages/connections/ConnectionsActions.h"
#include "pages/logs/LogsActions.h"
#include "state/AppController.h"
#include "state/GlobalState.h"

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

struct HomeLive::Actions {
    CoreConnectionsActions connections;
    ControllerLogsActions logs;
};

HomeLive::HomeLive(Application& application)
    : m_actions(std::make_unique<Actions>(
          Actions{CoreConnectionsActions(application.core()), ControllerLogsActions(application.controller())})),
      m_frame(std::make_unique<WindowAfterFrame>(application.window()))
{
    Scheduler& scheduler = application.state().scheduler();
    m_connections = std::make_unique<ConnectionsContext>(ConnectionsContext{application.screens(),
        m_actions->connections, application.providers(), application.selectors(), scheduler, *m_frame});
    m_logs = std::make_unique<LogsContext>(LogsContext{application.screens(), m_actions->logs, application.providers(),
        application.selectors(), scheduler, *m_frame});
}

HomeLive::~HomeLive() = default;

}  // namespace veskar
