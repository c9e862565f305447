/*
 * Builds the values a profile's card is painted from and carries out its menu entries through the
 * shared actions and services. The operations that wait are coroutines, and the item or its host
 * widget may be gone when they resume, as the list can drop a profile meanwhile. They therefore
 * copy what they need before the first wait, and touch members afterwards only behind a guard. The
 * profile held here is a snapshot, so an operation works on the values last set, not on later
 * ones.
 */
#include "pages/profiles/ProfileItem.h"

#include "l10n/AppLocalizations.h"
#include "l10n/DateTimeExtension.h"
#include "model/DisplayFormat.h"
#include "model/FailureText.h"
#include "pages/profiles/EditProfilePage.h"
#include "pages/profiles/ProfilesActions.h"
#include "pages/profiles/ProfilesContext.h"
#include "pages/profiles/ProfilesRules.h"
#include "panel/ProfilesSync.h"
#include "platform/Clock.h"
#include "widgets/CommonScaffold.h"
#include "widgets/ScreenServices.h"

namespace veskar {

// The host is also the parent, so it deletes this item with itself; the context is kept by
// reference and must outlive both.
ProfileItem::ProfileItem(const ProfilesContext& context, const Profile& profile, QWidget* host)
    : QObject(host), m_context(context), m_profile(profile), m_host(host)
{ }

ProfileCardPainter::Card ProfileItem::view(const ProfilesContext& context, const Profile& profile,
    const std::optional<QString>& currentProfileId, const AppLocalizations& texts)
{
    ProfileCardPainter::Card card;
    card.name = ProfilesRules::displayName(profile);
    // Usage stays unset for a file profile or before any subscription data has arrived, and the
    // card then leaves out the bar and its line.
    if (profile.type() == ProfileType::url && profile.subscriptionInfo) {
        const SubscriptionInfo& info = *profile.subscriptionInfo;
        card.usage = ProfilesRules::subscriptionInfoView(info,
            DisplayFormat::formatEpochSeconds(info.expire, DateTimePattern::date), texts.infiniteTime());
    }
    if (profile.lastUpdateDate) {
        card.lastUpdate = DateTimeExtension::lastUpdateTimeDesc(profile.lastUpdateDate->dateTime,
            context.services.clock().now(), texts);
    }
    if (ProfilesRules::backgroundHint(profile, context.sync.value())) {
        card.hint = texts.backgroundUpdating();
    }
    card.updating = profile.isUpdating;
    // With no current profile the optional is empty and compares unequal to every id, so no card
    // is selected.
    card.selected = currentProfileId == profile.id;
    return card;
}

// The tasks returned here are dropped, not awaited: an operation goes on by itself after this call
// returns.
void ProfileItem::run(ProfilesRules::CardMenuEntry entry)
{
    switch (entry) {
    case ProfilesRules::CardMenuEntry::edit:
        edit();
        break;
    case ProfilesRules::CardMenuEntry::sync:
        sync();
        break;
    case ProfilesRules::CardMenuEntry::exportFile:
        exportFile();
        break;
    case ProfilesRules::CardMenuEntry::remove:
        remove();
        break;
    }
}

void ProfileItem::edit()
{
    const AppLocalizations& texts = appLocalizations();
    if (m_host) {
        EditProfilePage::open(m_context, m_host, m_profile, texts.joinWords(texts.edit(), texts.profile()));
    }
}

QCoro::Task<void> ProfileItem::sync()
{
    // From here on only locals are used, so the refresh can finish even if this item is deleted
    // during the wait.
    const Profile profile = m_profile;
    if (profile.url.isEmpty()) {
        co_return;
    }
    ProfilesActions& actions = m_context.actions;
    ScreenServices& services = m_context.services;
    QPointer<QWidget> host = m_host;
    // The mark is set before the request starts, so the spinner shows at once; the request itself
    // gets the unmarked profile.
    actions.setProfile(profile.copyWith({.isUpdating = true}));
    try {
        auto updating = actions.updateProfile(profile);
        co_await std::move(updating);
    } catch (const std::exception&) {
        // The controller clears the mark on its own paths; a failure before it ran leaves it set.
        actions.setProfile(profile.copyWith({.isUpdating = false}));
        services.showMessage(host, appLocalizations().tip(), FailureText::of(std::current_exception(), QString()),
            ScreenServices::MessageButtons::cancelAndConfirm);
    }
}

QCoro::Task<void> ProfileItem::exportFile()
{
    QPointer<ProfileItem> self(this);
    QPointer<CommonScaffold> scaffold = m_host ? CommonScaffold::of(m_host) : nullptr;
    if (!scaffold) {
        co_return;
    }
    const Profile profile = m_profile;
    ProfilesActions& actions = m_context.actions;
    // A coroutine lambda's captures live in the closure, not in the running coroutine. Naming it
    // keeps the closure in this frame until the wait below is over; a temporary would leave the
    // captures dangling.
    auto run = [&actions, profile]() -> QCoro::Task<bool> {
        auto reading = actions.readFile(profile.id);
        const std::optional<QByteArray> bytes = co_await std::move(reading);
        if (!bytes) {
            // Exporting an empty stand-in would report a success that holds nothing.
            throw std::runtime_error(appLocalizations().noFile().toStdString());
        }
        auto exporting = actions.exportFile(ProfilesRules::displayName(profile), *bytes);
        co_return co_await std::move(exporting);
    };
    auto task = run();
    auto loading = scaffold->loadingRun(std::move(task), appLocalizations().tip());
    const std::optional<bool> saved = co_await std::move(loading);
    // The loading indicator belongs to the scaffold, not to this item, so the item must be checked
    // before its members are read again.
    if (!self) {
        co_return;
    }
    // An empty result and false both fail this test, so a cancelled file choice passes without a
    // message.
    if (saved == true) {
        m_context.services.showNotifier(m_host, appLocalizations().exportSuccess());
    }
}

QCoro::Task<void> ProfileItem::remove()
{
    // Id and actions are taken before the question opens, because the profile may leave the list
    // while the dialog waits for an answer.
    const QString id = m_profile.id;
    ProfilesActions& actions = m_context.actions;
    const AppLocalizations& texts = appLocalizations();
    auto asking = m_context.services.confirm(m_host, texts.tip(), texts.deleteProfileTip());
    const bool confirmed = co_await std::move(asking);
    if (!confirmed) {
        co_return;
    }
    auto deleting = actions.deleteProfile(id);
    co_await std::move(deleting);
}

}  // namespace veskar
