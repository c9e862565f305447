#pragma once

#include "model/Profile.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

namespace veskar {

/// A file the user picked, read whole, for the edit page's upload.
struct ProfileUpload {
    QString name;
    QByteArray bytes;
};

/// The owner of a text opened in the configuration editor: it checks a save and decides a leave.
/// `editor` is the editor's page, to show questions over and to close.
class EditedTextOwner {
public:
    virtual ~EditedTextOwner() = default;
    /// Save was pressed with the current text; the editor stays until the owner closes it with
    /// a text (`SubPage::close(editor, text)`).
    virtual void save(QWidget* editor, QString text) = 0;
    /// The user leaves with the current text; true lets the editor close.
    virtual QCoro::Task<bool> mayLeave(QWidget* editor, QString text) = 0;
};

/// What the profile screens ask of the application: the controller's profile operations, the
/// profile files, the core's check of a text and the file dialogs.
class ProfilesActions {
public:
    virtual ~ProfilesActions() = default;

    // Stored profiles.
    virtual void setCurrentProfileId(const QString& id) = 0;
    virtual void setProfile(const Profile& profile) = 0;
    virtual void setProfiles(const QList<Profile>& profiles) = 0;
    /// Stores the profile and re-applies it when it is the current one.
    virtual void setProfileAndAutoApply(const Profile& profile) = 0;
    /// Refreshes a profile from its address (storing it with the updating mark meanwhile);
    /// fails with the reason.
    virtual QCoro::Task<void> updateProfile(Profile profile) = 0;
    virtual QCoro::Task<void> deleteProfile(QString id) = 0;
    /// After a changed address: under the home page's loading indicator and after a short
    /// pause, refreshes the profile from its new address (which stores it); a failure is shown
    /// in a dialog. Not waited for: the edit page has closed by then.
    virtual void updateProfileLater(Profile profile) = 0;

    // Adding.
    virtual void addProfileFormURL(QString url) = 0;
    virtual void addProfileFormFile() = 0;
    virtual void addProfileFormQrCode() = 0;

    // Profile files.
    /// Size and change time of the profile's file; none when it does not exist.
    virtual std::optional<FileInfo> fileInfo(const QString& id) const = 0;
    /// The profile file's bytes; none when it does not exist. Fails when it cannot be read.
    virtual QCoro::Task<std::optional<QByteArray>> readFile(QString id) = 0;
    /// Checks the bytes with the core and writes them; the profile with its update time.
    virtual QCoro::Task<Profile> saveFile(Profile profile, QByteArray bytes) = 0;
    /// The core's objection to a configuration text, empty when it takes it. Fails when the
    /// core does not answer: an unchecked text is never taken for a valid one.
    virtual QCoro::Task<QString> validateConfig(QString text) = 0;
    /// A file the user picks; none when cancelled. Fails when it cannot be read.
    virtual QCoro::Task<std::optional<ProfileUpload>> pickFile() = 0;
    /// Writes the bytes where the user chooses; false when the choice was cancelled.
    virtual QCoro::Task<bool> exportFile(QString suggestedName, QByteArray bytes) = 0;

    // Editing.
    /// Opens the configuration editor on the text over the window around `context`; completes
    /// with the text the owner closed it with, none when it was left.
    virtual QCoro::Task<std::optional<QString>> editText(QWidget* context, QString title, QString content,
        EditedTextOwner* owner) = 0;
};

}  // namespace veskar
