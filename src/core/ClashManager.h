#pragma once

#include "core/ClashMessage.h"
#include "core/CoreParams.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

namespace veskar {

class ClashCore;
class ClashManagerHost;

/// Keeps the application's state and the core in step while it is mounted: listens to the
/// core's events and pushes changes of the log switch, the current profile, the core state and
/// the core settings to the core. The state layer calls the `on...Changed` operations when
/// those values change (not for the values present at mounting).
class ClashManager : public QObject, public AppMessageListener {
    Q_OBJECT
public:
    ClashManager(ClashCore& core, ClashMessage& messages, ClashManagerHost& host,
        std::chrono::milliseconds delayRefreshDebounce = std::chrono::seconds(5), QObject* parent = nullptr);
    ~ClashManager() override;

    /// Registers as listener and sets the core's log stream to the current setting.
    void mount(bool openLogs);
    void unmount();

    void onOpenLogsChanged(bool openLogs);
    void onCurrentProfileIdChanged();
    /// Sends the new core state (when it differs by value from the last one) and waits for
    /// the reply; false when the core did not take it.
    QCoro::Task<bool> onCoreStateChanged(CoreState state);
    void onClashConfigStateChanged();

    void onLog(const Log& log) override;
    void onDelay(const Delay& delay) override;
    void onRequest(const Connection& connection) override;
    void onLoaded(const QString& providerName) override;

private:
    QCoro::Task<void> refreshProvider(QString name);

    ClashCore& m_core;
    ClashMessage& m_messages;
    ClashManagerHost& m_host;
    QTimer m_delayRefresh;
    bool m_mounted = false;
    std::optional<CoreState> m_lastCoreState;
};

}  // namespace veskar
