#pragma once

#include "model/ClashConfigState.h"
#include "proxycore/ClashMessage.h"
#include "proxycore/CoreParams.h"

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
/// the core settings to the core.
///
/// The control layer hands over the four watched values when it mounts the relay and then calls
/// the `on...Changed` operations whenever their slices notify. The relay compares by value
/// itself: a value equal to the last one seen (the one present at mounting included) does
/// nothing, so a rebuilt but equal record does not re-apply anything. Before mounting and
/// after unmounting the operations do nothing.
class ClashManager : public QObject, public AppMessageListener {
    Q_OBJECT
public:
    /// The watched slices of the state, as they are at one moment.
    struct Watched {
        bool openLogs = false;
        std::optional<QString> currentProfileId;
        CoreState coreState;
        ClashConfigState clashConfigState;
    };

    ClashManager(ClashCore& core, ClashMessage& messages, ClashManagerHost& host,
        std::chrono::milliseconds delayRefreshDebounce = std::chrono::seconds(5), QObject* parent = nullptr);
    ~ClashManager() override;

    /// Registers as listener, remembers the values present now and sets the core's log stream
    /// to the current setting.
    void mount(const Watched& current);
    void unmount();
    bool isMounted() const { return m_mounted; }

    /// Sends `startLog` or `stopLog` (not awaited).
    void onOpenLogsChanged(bool openLogs);
    /// Starts the controller's change of profile.
    void onCurrentProfileIdChanged(const std::optional<QString>& currentProfileId);
    /// Sends the new core state and waits for the reply; false when the core did not take it
    /// (no retry: the next change sends again). True without sending when nothing changed.
    QCoro::Task<bool> onCoreStateChanged(CoreState state);
    /// Starts the controller's debounced apply of the core settings.
    void onClashConfigStateChanged(const ClashConfigState& clashConfigState);

    void onLog(const Log& log) override;
    void onDelay(const Delay& delay) override;
    void onRequest(const Connection& connection) override;
    void onLoaded(const QString& providerName) override;

private:
    void sendLogSwitch(bool openLogs);
    QCoro::Task<void> refreshProvider(QString name);

    ClashCore& m_core;
    ClashMessage& m_messages;
    ClashManagerHost& m_host;
    QTimer m_delayRefresh;
    bool m_mounted = false;
    /// Counts the mountings, so work begun under an earlier one is recognised.
    quint64 m_mounting = 0;
    Watched m_last;
};

}  // namespace veskar
