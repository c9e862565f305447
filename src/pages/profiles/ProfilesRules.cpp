/*
 * Works out the page's numbers, texts and choices from the arguments alone. The functions keep no
 * state and leave the lists they are given unchanged, so they can be called in any order. Input
 * out of range gets a plain answer, such as one column or the same list, instead of an error.
 */
#include "pages/profiles/ProfilesRules.h"

#include "model/TrafficValue.h"

#include <algorithm>
#include <cmath>

namespace veskar {

namespace {
// The width one grid column takes at least.
constexpr double kColumnWidth = 350;
}  // namespace

int ProfilesRules::columns(double viewWidth)
{
    // Written as a negation so that NaN is caught too, as well as zero and negative widths.
    if (!(viewWidth > 0)) {
        return 1;
    }
    // Rounded down: 1049 gives 2 columns and 1050 gives 3. A width of 300 would give 0, which is
    // raised to 1.
    return std::max(1, static_cast<int>(std::floor(viewWidth / kColumnWidth)));
}

QList<Profile> ProfilesRules::dropped(const QList<Profile>& profiles, int oldIndex, int newIndex)
{
    const int count = static_cast<int>(profiles.size());
    // newIndex may equal the count, which means behind the last row; oldIndex has to name an
    // existing row.
    if (oldIndex < 0 || oldIndex >= count || newIndex < 0 || newIndex > count) {
        return profiles;
    }
    int target = newIndex;
    // Taking the row out moves the later ones up by one. In A B C D, moving 0 to 3 inserts at 2
    // and gives B C A D.
    if (oldIndex < target) {
        target -= 1;
    }
    QList<Profile> out = profiles;
    const Profile moved = out.takeAt(oldIndex);
    out.insert(target, moved);
    return out;
}

QString ProfilesRules::displayName(const Profile& profile)
{
    return profile.label.value_or(profile.id);
}

std::optional<ProfilesRules::SubscriptionInfoView> ProfilesRules::subscriptionInfoView(const SubscriptionInfo& info,
    const std::optional<QString>& expiryDate, const QString& infiniteText)
{
    // Also keeps the division below from having a zero divisor.
    if (info.total == 0) {
        return std::nullopt;
    }
    const qint64 used = info.upload + info.download;
    SubscriptionInfoView view;
    // The bar stops at full, while the text keeps the real amount: 150 used of 100 gives a
    // fraction of 1.
    view.fraction = std::clamp(static_cast<double>(used) / static_cast<double>(info.total), 0.0, 1.0);
    const QString expiry = info.expire != 0 && expiryDate ? *expiryDate : infiniteText;
    view.text = TrafficValue(used).show() + QStringLiteral(" / ") + TrafficValue(info.total).show() +
        QStringLiteral(" · ") + expiry;
    return view;
}

bool ProfilesRules::backgroundHint(const Profile& profile, const SubscriptionUpdateState& sync)
{
    // The synchronisation only ever works on subscriptions.
    if (profile.type() != ProfileType::url || !sync.isInProgress() || !sync.silent) {
        return false;
    }
    // Matched by id or by address, so a synchronisation that names only the address still finds
    // its card.
    return sync.profileId == profile.id || (sync.subscribeUrl && *sync.subscribeUrl == profile.url);
}

QList<ProfilesRules::CardMenuEntry> ProfilesRules::cardMenu(const Profile& profile)
{
    if (profile.url.isEmpty()) {
        return {CardMenuEntry::edit, CardMenuEntry::exportFile, CardMenuEntry::remove};
    }
    return {CardMenuEntry::edit, CardMenuEntry::sync, CardMenuEntry::exportFile, CardMenuEntry::remove};
}

QList<Profile> ProfilesRules::updateAllTargets(const QList<Profile>& profiles)
{
    QList<Profile> out;
    for (const Profile& profile : profiles) {
        if (!profile.url.isEmpty()) {
            out.append(profile);
        }
    }
    return out;
}

QString ProfilesRules::failureLine(const Profile& profile, const QString& failure)
{
    // Each line ends in its own break, so the caller can join failures by appending.
    return displayName(profile) + QStringLiteral(": ") + failure + QStringLiteral(" \n");
}

}  // namespace veskar
