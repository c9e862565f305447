#pragma once

#include "model/Profile.h"
#include "panel/SubscriptionStatus.h"

#include <QList>
#include <QString>

#include <optional>

namespace veskar {

/// The decisions of the profiles page and its cards, kept apart from the widgets.
namespace ProfilesRules {

/// Grid columns for a view width: one per whole 350 units, at least one.
int columns(double viewWidth);

/// The list after a row dropped in the reorder sheet: `oldIndex` and `newIndex` as a list that
/// still holds the dragged row reports them (a row moved down lands one place earlier).
/// Indexes outside the list leave it as it was.
QList<Profile> dropped(const QList<Profile>& profiles, int oldIndex, int newIndex);

/// The name a card, the reorder sheet and the export show: the label, else the id.
QString displayName(const Profile& profile);

/// The use bar and the line under it; none when the subscription names no allowance.
struct SubscriptionInfoView {
    double fraction = 0;  ///< used over total, at most 1
    QString text;
    bool operator==(const SubscriptionInfoView&) const = default;
};
/// `expiryDate` is the local date of the expiry (none when it does not expire);
/// `infiniteText` is what stands in for it.
std::optional<SubscriptionInfoView> subscriptionInfoView(const SubscriptionInfo& info,
    const std::optional<QString>& expiryDate, const QString& infiniteText);

/// Whether a card shows that the account's synchronisation works on its profile in the
/// background.
bool backgroundHint(const Profile& profile, const SubscriptionUpdateState& sync);

enum class CardMenuEntry { edit, sync, exportFile, remove };
/// The card menu's entries in order; Sync only for a profile with an address.
QList<CardMenuEntry> cardMenu(const Profile& profile);

/// The profiles an update-all pass refreshes, in list order: those with an address.
QList<Profile> updateAllTargets(const QList<Profile>& profiles);
/// One line of the update-all failure report.
QString failureLine(const Profile& profile, const QString& failure);

}  // namespace ProfilesRules

}  // namespace veskar
