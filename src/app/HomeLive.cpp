#include "app/HomeLive.h"

#include "app/Application.h"
#include "app/WindowAfterFrame.h"
#include "core/ClashCore.h"
#include "pages/connections/ConnectionsActions.h"
#include "pages/logs/LogsActions.h"
#include "state/AppController.h"
#include "state/AppDialogs.h"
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
    ControllerLogsActions(AppController& controller, AppDialogs& dialogs) : m_controller(controller), m_dialogs(dialogs)
    { }
    QCoro::Task<bool> exportLogs() override { return m_controller.exportLogs(); }
    void showMessage(const QString& title, const QString& text) override { m_dialogs.showMessage(title, text, false); }

private:
    AppController& m_controller;
    AppDialogs& m_dialogs;
};

}  // namespace

struct HomeLive::Actions {
    CoreConnectionsActions connections;
    ControllerLogsActions logs;
};

HomeLive::HomeLive(Application& application)
    : m_actions(std::make_unique<Actions>(Actions{CoreConnectionsActions(application.core()),
          ControllerLogsActions(application.controller(), application.dialogs())})),
      m_frame(std::make_unique<WindowAfterFrame>(application.window()))
{
    Scheduler& scheduler = application.state().scheduler();
    m_connections = std::make_unique<ConnectionsContext>(ConnectionsContext{m_actions->connections,
        application.providers(), application.selectors(), scheduler, *m_frame});
    m_logs = std::make_unique<LogsContext>(
        LogsContext{m_actions->logs, application.providers(), application.selectors(), scheduler, *m_frame});
}

HomeLive::~HomeLive() = default;

}  // namespace veskar
