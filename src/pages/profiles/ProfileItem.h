#pragma once

#include "model/Profile.h"
#include "pages/profiles/ProfilesRules.h"
#include "widgets/CommonCard.h"

#include <QCoro/QCoroTask>
#include <QPointer>

class QProgressBar;

namespace veskar {

class FadeBox;
class PlainLabel;
struct ProfilesContext;

/// The card of one profile: its name, a subscription's use and expiry, the age of its last
/// update and the background-update hint; selected while its profile is the current one. Its
/// menu edits, refreshes, exports and deletes the profile; while the profile updates, a spinner
/// stands in for the menu.
class ProfileItem : public CommonCard {
    Q_OBJECT
public:
    ProfileItem(const ProfilesContext& context, const Profile& profile, QWidget* parent = nullptr);

    const Profile& profile() const { return m_profile; }
    void setProfile(const Profile& profile);
    void setCurrentProfileId(const std::optional<QString>& id);

    /// The menu's operations.
    void edit();
    QCoro::Task<void> sync();
    QCoro::Task<void> exportFile();
    QCoro::Task<void> remove();
    /// The menu entry's operation.
    void run(ProfilesRules::CardMenuEntry entry);

signals:
    /// The card was pressed: its profile should become the current one.
    void picked(const QString& id);

protected:
    void applyTheme() override;

private:
    void refresh();
    QWidget* makeMenuButton();
    void showTrailing();

    const ProfilesContext& m_context;
    Profile m_profile;
    PlainLabel* m_name;
    QWidget* m_usage;
    QProgressBar* m_bar;
    PlainLabel* m_usageText;
    PlainLabel* m_lastUpdate;
    PlainLabel* m_hint;
    FadeBox* m_trailing;
    bool m_showsSpinner = false;
};

}  // namespace veskar
