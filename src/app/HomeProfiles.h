#pragma once

#include "pages/profiles/ProfilesActions.h"
#include "pages/profiles/ProfilesContext.h"
#include "pages/scan/ScanContext.h"
#include "panel/ProfilesSync.h"

#include <QMetaObject>

#include <chrono>

namespace veskar {

class AppController;
class Application;
class ClashCore;
class LoadingIndicator;
class NamedRoutes;
class Picker;
class ProfileFiles;
class Scheduler;
class ScreenServices;
class SubscriptionUpdateNotifier;

/// What the profile screens work with in the running application: the controller's profile
/// operations, the profile files and the core's check, the window's file dialogs, and the
/// account's synchronisation as the cards see it; and the scanner's picture button.
class HomeProfiles final : public ProfilesActions, public ScanActions {
public:
    /// The pause before a refresh after a changed address, so the edit page has gone first.
    static constexpr std::chrono::milliseconds kUpdatePause{300};

    /// What it works with; everything outlives it.
    struct Parts {
        AppController& controller;
        StateProviders& providers;
        StateSelectors& selectors;
        ProfileFiles& profileFiles;
        ClashCore& core;
        Picker& picker;
        ScreenServices& screens;
        LoadingIndicator& loading;
        Scheduler& scheduler;
        /// The window's named pages: the editor opens by its route.
        NamedRoutes& routes;
    };

    explicit HomeProfiles(Parts parts);
    /// The parts of the running application.
    static Parts partsOf(Application& application);
    ~HomeProfiles() override;
    HomeProfiles(const HomeProfiles&) = delete;
    HomeProfiles& operator=(const HomeProfiles&) = delete;

    const ProfilesContext& context() const { return m_context; }
    /// Mirrors the synchronisation of the moment (a new one comes with every sign-in).
    void followSync(SubscriptionUpdateNotifier& sync);

    void setCurrentProfileId(const QString& id) override;
    void setProfile(const Profile& profile) override;
    void setProfiles(const QList<Profile>& profiles) override;
    void setProfileAndAutoApply(const Profile& profile) override;
    QCoro::Task<void> updateProfile(Profile profile) override;
    QCoro::Task<void> deleteProfile(QString id) override;
    void updateProfileLater(Profile profile) override;
    void addProfileFormURL(QString url) override;
    void addProfileFormFile() override;
    void addProfileFormQrCode() override;
    std::optional<FileInfo> fileInfo(const QString& id) const override;
    QCoro::Task<std::optional<QByteArray>> readFile(QString id) override;
    QCoro::Task<Profile> saveFile(Profile profile, QByteArray bytes) override;
    QCoro::Task<QString> validateConfig(QString text) override;
    QCoro::Task<std::optional<ProfileUpload>> pickFile() override;
    QCoro::Task<bool> exportFile(QString suggestedName, QByteArray bytes) override;
    QCoro::Task<std::optional<QString>> editText(QWidget* context, QString title, QString content,
        EditedTextOwner* owner) override;

    /// The controller's add from a QR image.
    void scanImage() override;

private:
    Parts m_parts;
    ProfilesSync m_sync;
    ProfilesContext m_context;
    QMetaObject::Connection m_following;
};

/// Registers the configuration editor ("/editor") on the routes.
void addEditorRoute(NamedRoutes& routes, ScreenServices& screens);
/// Puts the profiles page into the home navigation's table (listed in no navigation of this
/// build, as the add operations expect) and registers the configuration editor ("/editor") and
/// the QR scanner ("/scan") among the window's named pages.
void registerProfilesPages(Application& application);

}  // namespace veskar
