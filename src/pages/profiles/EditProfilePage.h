#pragma once

#include "model/Profile.h"
#include "pages/profiles/EditProfileRules.h"
#include "widgets/Themed.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class QLineEdit;
class QPushButton;

namespace veskar {

class GrowingTextField;
class PlainLabel;
class Switch;
struct ProfilesContext;

/// The page that changes one profile: its name, a subscription's address, auto-update and
/// interval, and the profile's file (uploaded anew or edited in the configuration editor).
/// Nothing is stored before Save; leaving with a changed file asks first.
class EditProfilePage : public Themed<QWidget> {
    Q_OBJECT
public:
    EditProfilePage(const ProfilesContext& context, const Profile& profile, QWidget* parent = nullptr);

    /// Opens the page as a side sheet (a page in mobile view) over the context; its close
    /// control and the back key ask the page before it goes.
    static EditProfilePage* open(const ProfilesContext& context, QWidget* anchor, const Profile& profile,
        const QString& title);

    EditProfileRules::Form form() const;
    bool hasPendingFile() const { return m_pending.has_value(); }
    const std::optional<FileInfo>& fileInfo() const { return m_fileInfo; }

    /// Validates, stores along the path the changes call for, and closes.
    QCoro::Task<void> save();
    /// Leaving: at once without a changed file, else after asking whether to save it.
    QCoro::Task<void> requestLeave();
    /// A file picked to replace the profile's, checked only on save.
    QCoro::Task<void> upload();
    /// The profile's text in the configuration editor; an accepted text waits for save.
    QCoro::Task<void> editFile();
    /// The editor's save: the core checks the text; accepted, the editor closes with it.
    QCoro::Task<void> saveEdit(QWidget* editor, QString text);
    /// The editor's leave check.
    QCoro::Task<bool> editorMayLeave(QWidget* editor, QString text);

private:
    void close();
    void showErrors(const EditProfileRules::Errors& errors);
    void refreshFileRow();
    void takePending(const QByteArray& bytes);

    const ProfilesContext& m_context;
    Profile m_profile;
    QLineEdit* m_name;
    GrowingTextField* m_url = nullptr;
    Switch* m_autoUpdate = nullptr;
    QWidget* m_intervalRow = nullptr;
    QLineEdit* m_interval = nullptr;
    PlainLabel* m_nameError;
    PlainLabel* m_urlError = nullptr;
    PlainLabel* m_intervalError = nullptr;
    QWidget* m_fileRow;
    PlainLabel* m_fileDesc;
    std::optional<FileInfo> m_fileInfo;
    std::optional<QByteArray> m_pending;
    std::optional<QString> m_editorText;
    bool m_saving = false;
};

}  // namespace veskar
