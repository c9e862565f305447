#pragma once

#include "panel/AccountHost.h"

namespace veskar {

class AppController;
class CoreConfigStatusNotifier;
class DesktopServices;
class GlobalState;
class ProfileFiles;
class StateProviders;
class StateSelectors;

/// The account layer's view of the application, carried out by the controller and the store:
/// profiles are added, stored and deleted by the controller's own operations.
class ControllerAccountHost final : public AccountHost {
public:
    struct Services {
        AppController* controller = nullptr;
        GlobalState* state = nullptr;
        StateProviders* providers = nullptr;
        StateSelectors* selectors = nullptr;
        ProfileFiles* profileFiles = nullptr;
        CoreConfigStatusNotifier* configStatus = nullptr;
        /// Optional: the tray, where the platform has one.
        DesktopServices* desktop = nullptr;
    };

    explicit ControllerAccountHost(Services services);

    QCoro::Task<void> stopProxy() override;
    bool isProxyRunning() const override;
    const CoreConfigStatus& coreConfigStatus() const override;
    void resetCoreConfigStatus() override;
    QCoro::Task<void> applyProfile() override;
    QList<Profile> profiles() const override;
    std::optional<QString> currentProfileId() const override;
    void setCurrentProfileId(const QString& id) override;
    void setProfile(const Profile& profile) override;
    QCoro::Task<void> addProfile(const Profile& profile) override;
    QCoro::Task<void> deleteProfile(const QString& id) override;
    void suppressNextProfileApplyLoading() override;
    QCoro::Task<Profile> saveSubscriptionBytes(const Profile& profile, const QByteArray& bytes,
        const QMap<QString, std::optional<QString>>& headers) override;
    QCoro::Task<void> savePreferences() override;
    std::optional<bool> getBool(const QString& name) const override;
    bool setBool(const QString& name, bool value) override;
    void updateTray() override;
    void showDashboard() override;

private:
    Services m_s;
};

}  // namespace veskar
