/*
 * Decides what the node selector card shows and does, using plain values and no widgets. view()
 * turns one Input into a complete View, and alert() chooses the text and action of the
 * subscription snackbar. The remaining functions pick the main group, the delay band, the plan
 * destination and the group to test. The functions keep no state, so the result depends on the
 * arguments alone.
 */
#include "pages/dashboard/ProxySelectorRules.h"

#include "control/StateSelectors.h"

namespace veskar {

namespace {

// Treats an absent text and an empty one alike, so an empty message cannot take the main line.
bool selectorHasText(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

}  // namespace

// A global group wins wherever it stands: if it is second in the list, the second name is returned
// and not the first.
std::optional<QString> ProxySelectorRules::mainGroup(const QStringList& groupNames)
{
    if (groupNames.isEmpty()) {
        return std::nullopt;
    }
    for (const QString& name : groupNames) {
        if (StateSelectors::isGlobalGroup(name)) {
            return name;
        }
    }
    return groupNames.first();
}

// The limits belong to the slower band: 99 is green, 100 and 199 are orange, 200 is red. Zero and
// negative values have no band.
std::optional<ProxySelectorRules::Band> ProxySelectorRules::band(const std::optional<int>& shownDelay)
{
    if (!shownDelay || *shownDelay <= 0) {
        return std::nullopt;
    }
    if (*shownDelay < 100) {
        return Band::green;
    }
    return *shownDelay < 200 ? Band::orange : Band::red;
}

ProxySelectorRules::View ProxySelectorRules::view(const Input& input)
{
    View v;
    v.hasGroups = !input.groupNames.isEmpty();
    const bool denied = input.status.entitlement == SubscriptionEntitlement::denied;
    const bool failed = input.phase == SubscriptionUpdatePhase::failed;
    v.enabled = !denied;

    // The first matching branch wins. A synchronisation error takes the line only when there is no
    // usable node to show, that is without groups or when denied; with groups and access, the
    // selection stays and the error goes to failureReason below.
    if (failed && (!v.hasGroups || denied) && selectorHasText(input.syncError)) {
        v.mainLine = {MainLine::Kind::syncError, *input.syncError};
    } else if (const std::optional<QString> statusMessage = textOf(input.status.message);
               denied && selectorHasText(statusMessage)) {
        v.mainLine = {MainLine::Kind::statusMessage, *statusMessage};
    } else if (!v.hasGroups) {
        v.mainLine = {MainLine::Kind::noNodes, {}};
    } else if (denied) {
        v.mainLine = {MainLine::Kind::invalidSubscription, {}};
    } else if (input.selection) {
        v.mainLine = {MainLine::Kind::selection, *input.selection};
    } else {
        v.mainLine = {MainLine::Kind::none, {}};
    }

    // Requires a selection as well, so "none" on the main line is never accompanied by a delay.
    if (v.enabled && v.hasGroups && input.selection) {
        v.badge = band(input.delay);
    }

    // Depends on the main line chosen above, so the same error is not shown twice.
    if (failed && v.mainLine.kind != MainLine::Kind::syncError && selectorHasText(input.syncError)) {
        v.failureReason = *input.syncError;
    }

    // A running synchronisation outranks a recovery, and so does a failure, which offers the
    // retry.
    if (input.phase == SubscriptionUpdatePhase::downloading || input.phase == SubscriptionUpdatePhase::applying) {
        v.trailing = Trailing::progress;
    } else if (failed) {
        v.trailing = Trailing::retry;
    } else {
        v.trailing = input.hasRecoveryAction ? Trailing::recovery : Trailing::chevron;
    }

    // A failed synchronisation does not block the sheet while groups exist and access is not
    // denied; the retry button remains beside it.
    if (v.enabled && v.hasGroups) {
        v.tap = Tap::openSheet;
    } else if (failed || denied) {
        v.tap = Tap::subscriptionAlert;
    } else {
        v.tap = Tap::noNodesSnackbar;
    }
    return v;
}

// A failed synchronisation takes precedence over the status, even when a recovery exists. An empty
// message becomes no text, which leaves the caller to supply its own.
ProxySelectorRules::Alert ProxySelectorRules::alert(const SubscriptionStatus& status, SubscriptionUpdatePhase phase,
    const std::optional<QString>& syncError, bool hasRecoveryAction)
{
    const auto shown = [](const std::optional<QString>& text) {
        return selectorHasText(text) ? text : std::nullopt;
    };
    if (phase == SubscriptionUpdatePhase::failed) {
        return {shown(syncError), Alert::Action::retry};
    }
    return {shown(textOf(status.message)), hasRecoveryAction ? Alert::Action::recovery : Alert::Action::none};
}

ProxySelectorRules::PlanTarget ProxySelectorRules::planTarget(qint64 planId)
{
    return planId == 0 ? PlanTarget::planList : PlanTarget::planDetail;
}

std::optional<int> ProxySelectorRules::plansPageIndex(const QList<PageLabel>& navigationLabels)
{
    const qsizetype at = navigationLabels.indexOf(PageLabel::plans);
    return at < 0 ? std::nullopt : std::optional<int>(static_cast<int>(at));
}

std::optional<Group> ProxySelectorRules::testedGroup(const QList<Group>& currentGroups,
    const std::optional<QString>& currentGroupName)
{
    if (currentGroups.isEmpty()) {
        return std::nullopt;
    }
    // A name that matches no current group is not an error; it falls through to the first group.
    if (currentGroupName) {
        if (std::optional<Group> named = Group::getGroup(currentGroups, *currentGroupName)) {
            return named;
        }
    }
    return currentGroups.first();
}

}  // namespace veskar
