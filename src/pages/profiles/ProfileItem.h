#pragma once

#include "model/Profile.h"
#include "pages/profiles/ProfileCardPainter.h"
#include "pages/profiles/ProfilesRules.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

class QWidget;

namespace veskar {

class AppLocalizations;
struct ProfilesContext;

/// The card of one profile: what it shows (its name, a subscription's use and expiry, the
/// age of its last update and the background-update hint; selected while its profile is the
/// current one) and what its menu does (edit, refresh, export, delete). The card is painted
/// by the profiles list; this object lives while its profile is in the list, and its
/// operations open their pages and dialogs from the list.
class ProfileItem : public QObject {
    Q_OBJECT
public:
    ProfileItem(const ProfilesContext& context, const Profile& profile, QWidget* host);

    /// What the card shows.
    static ProfileCardPainter::Card view(const ProfilesContext& context, const Profile& profile,
        const std::optional<QString>& currentProfileId, const AppLocalizations& texts);

    const Profile& profile() const { return m_profile; }
    void setProfile(const Profile& profile) { m_profile = profile; }

    /// The menu's operations.
    void edit();
    QCoro::Task<void> sync();
    QCoro::Task<void> exportFile();
    QCoro::Task<void> remove();
    /// The menu entry's operation.
    void run(ProfilesRules::CardMenuEntry entry);

private:
    const ProfilesContext& m_context;
    Profile m_profile;
    QPointer<QWidget> m_host;
};

}  // namespace veskar
