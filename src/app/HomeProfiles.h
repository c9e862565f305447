#pragma once

#include "pages/editor/EditorContext.h"
#include "pages/profiles/ProfilesActions.h"
#include "pages/profiles/ProfilesContext.h"
#include "pages/scan/ScanContext.h"
#include "panel/ProfilesSync.h"

#include <QMetaObject>

#include <chrono>

namespace veskar {

class AppController;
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
/// account's synchronisation as the cards see it; the configuration viewer, and the QR scanner
/// with its picture button.
class HomeProfiles final : public ProfilesActions, public ScanActions {
public:
    /// The pause before a refresh after a changed address, so the edit page has gone first.
    static constexpr std::chrono::milliseconds kUpdatePause{300};

    /// What the profile screens work with; everything outlives it.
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
    ~HomeProfiles() override;
    HomeProfiles(const HomeProfiles&) = delete;
    HomeProfiles& operator=(const HomeProfiles&) = delete;

    const ProfilesContext& context() const { return m_context; }
    /// The configuration viewer's: it only shows.
    const EditorContext& editor() const { return m_editor; }
    const ScanContext& scan() const { return m_scan; }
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
    EditorContext m_editor;
    ScanContext m_scan;
    QMetaObject::Connection m_following;
};

/// Registers the configuration editor ("/editor") and the QR scanner ("/scan") among the
/// window's named pages.
void registerProfileRoutes(HomeProfiles& profiles, NamedRoutes& routes);
/// Registers the configuration editor ("/editor") on the routes.
void addEditorRoute(NamedRoutes& routes, ScreenServices& screens);

}  // namespace veskar
