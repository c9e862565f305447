#pragma once

#include "control/CampusHosts.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

namespace veskar {

class CampusNetworkView;
class Preferences;
struct Profile;
class StateProviders;

/// Switches the campus-network mode: the remote configuration's campus hosts answered by the
/// core itself, with the application's DNS settings in place of the profile's. Switching on
/// remembers the user's own hosts and DNS switches and switching off puts them back; each
/// switch restarts the core and refreshes the current subscription.
///
/// It lives as long as the application's state, so a switch that is running goes on when the
/// card goes away; only the dialogs stop.
class CampusNetworkSwitch : public QObject {
    Q_OBJECT
public:
    struct Services {
        StateProviders& providers;
        /// Keeps the memo of the user's own settings across runs.
        Preferences& preferences;
        /// The campus hosts of the remote configuration, one "address name" line each.
        std::function<QCoro::Task<QStringList>()> campusHosts;
        /// Applies the changed settings to the core soon (debounced).
        std::function<void()> applySettings;
        std::function<QCoro::Task<void>()> restartCore;
        /// Downloads the profile again.
        std::function<QCoro::Task<void>(const Profile&)> updateProfile;
        /// A line of the application's log.
        std::function<void(const QString&)> log;
    };

    explicit CampusNetworkSwitch(Services services, QObject* parent = nullptr);

    /// The preference under which the memo is kept.
    static QString memoKey();

    /// On when the patch uses its hosts and the application's DNS settings override the profile's.
    bool isOn() const;
    bool isRunning() const { return m_running; }
    std::optional<CampusNetworkMemo> memo() const;

    /// Each runs the whole procedure and ends with a result on `view` while `viewOwner` exists; a
    /// call while one runs does nothing.
    QCoro::Task<void> enable(QObject* viewOwner, CampusNetworkView* view);
    QCoro::Task<void> disable(QObject* viewOwner, CampusNetworkView* view);

signals:
    void runningChanged(bool running);

private:
    QCoro::Task<void> run(bool on, QObject* viewOwner, CampusNetworkView* view);
    QCoro::Task<void> enableSteps(QObject* viewOwner, CampusNetworkView* view);
    QCoro::Task<void> disableSteps(QObject* viewOwner, CampusNetworkView* view);
    /// Restarts the core and refreshes the current profile when it has an address.
    QCoro::Task<void> restartAndRefresh(QObject* viewOwner, CampusNetworkView* view);
    void setRunning(bool running);
    void log(const QString& text) const;

    Services m_services;
    bool m_running = false;
};

}  // namespace veskar
