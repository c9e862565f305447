#pragma once

#include "model/Profile.h"

#include <QCoro/QCoroTask>
#include <QMap>

#include <optional>

namespace veskar {

struct CoreConfigStatus;

/// What the account flow and the managed subscription need of the application: its proxy run,
/// profiles, core status, preferences and tray. The application wires in the controller's
/// implementation; tests give a fake.
/// Arguments of its coroutines are references the caller keeps alive until they end.
class AccountHost {
public:
    virtual ~AccountHost() = default;

    // The proxy run and the core.
    /// Stops the proxy run (the core keeps running).
    virtual QCoro::Task<void> stopProxy() = 0;
    virtual bool isProxyRunning() const = 0;
    virtual const CoreConfigStatus& coreConfigStatus() const = 0;
    virtual void resetCoreConfigStatus() = 0;
    /// Applies the current profile; failures are raised.
    virtual QCoro::Task<void> applyProfile() = 0;

    // Profiles.
    virtual QList<Profile> profiles() const = 0;
    virtual std::optional<QString> currentProfileId() const = 0;
    /// Makes the profile current, which starts its apply.
    virtual void setCurrentProfileId(const QString& id) = 0;
    /// Stores the profile in place of the one with its id, or appends it.
    virtual void setProfile(const Profile& profile) = 0;
    /// Stores the profile and makes it current when none is.
    virtual QCoro::Task<void> addProfile(const Profile& profile) = 0;
    /// Removes the profile's entry and its files.
    virtual QCoro::Task<void> deleteProfile(const QString& id) = 0;
    /// The next apply caused by a change of the current profile runs without the loading
    /// indicator.
    virtual void suppressNextProfileApplyLoading() = 0;
    /// Validates and writes downloaded subscription bytes with their reply headers; returns the
    /// refreshed profile. Fails when the core rejects the text.
    virtual QCoro::Task<Profile> saveSubscriptionBytes(const Profile& profile, const QByteArray& bytes,
        const QMap<QString, std::optional<QString>>& headers) = 0;

    // Preferences, tray and home page.
    virtual QCoro::Task<void> savePreferences() = 0;
    virtual std::optional<bool> getBool(const QString& name) const = 0;
    /// False when the store could not be written.
    virtual bool setBool(const QString& name, bool value) = 0;
    virtual void updateTray() = 0;
    /// The home page opens on the dashboard.
    virtual void showDashboard() = 0;
};

}  // namespace veskar
