#pragma once

#include "model/Enums.h"
#include "model/Group.h"
#include "panel/SubscriptionStatus.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace veskar {

/// The decisions of the dashboard's node selector card, kept apart from the card itself.
namespace ProxySelectorRules {

/// The group whose choice the card shows: the first global one, else the first; none without
/// groups.
std::optional<QString> mainGroup(const QStringList& groupNames);

/// What the card is given on each rebuild.
struct Input {
    QStringList groupNames;
    SubscriptionStatus status;
    SubscriptionUpdatePhase phase = SubscriptionUpdatePhase::idle;
    std::optional<QString> syncError;
    /// The main group's effective choice.
    std::optional<QString> selection;
    /// The shown delay of that choice; none when the main group is not in the core's list.
    std::optional<int> delay;
    bool hasRecoveryAction = false;
};

/// The card's main line: which text, and the text where it is a message or a node name.
struct MainLine {
    enum class Kind { syncError, statusMessage, noNodes, invalidSubscription, selection, none };
    Kind kind = Kind::none;
    QString text;
    bool operator==(const MainLine&) const = default;
};

enum class Trailing { progress, recovery, chevron, retry };
enum class Tap { openSheet, subscriptionAlert, noNodesSnackbar };
/// The delay badge's colour band.
enum class Band { green, orange, red };

struct View {
    bool enabled = false;
    bool hasGroups = false;
    MainLine mainLine;
    /// Shown only for a positive delay of an enabled card's choice.
    std::optional<Band> badge;
    Trailing trailing = Trailing::chevron;
    Tap tap = Tap::noNodesSnackbar;
    /// Why the last synchronisation failed, under the main line when the main line says
    /// something else (a working profile's node), so the Retry beside it is not left unexplained.
    std::optional<QString> failureReason;
    bool operator==(const View&) const = default;
};

View view(const Input& input);

/// The colour band of a shown delay; none for no value, a running test or a failure.
std::optional<Band> band(const std::optional<int>& shownDelay);

/// The red subscription snackbar: its text (none: the generic plan error) and its action.
struct Alert {
    enum class Action { none, retry, recovery };
    std::optional<QString> text;
    Action action = Action::none;
    bool operator==(const Alert&) const = default;
};
Alert alert(const SubscriptionStatus& status, SubscriptionUpdatePhase phase, const std::optional<QString>& syncError,
    bool hasRecoveryAction);

/// Where "renew" and "buy a reset package" lead: the current plan's detail, or the plan list
/// when the account has no plan (id 0).
enum class PlanTarget { planDetail, planList };
PlanTarget planTarget(qint64 planId);

/// The position of the plan list among the home page's entries; none when it is not there.
std::optional<int> plansPageIndex(const QList<PageLabel>& navigationLabels);

/// The group the sheet's latency test measures: the profile's current group when it is among
/// the current groups, else the first; none without groups.
std::optional<Group> testedGroup(const QList<Group>& currentGroups, const std::optional<QString>& currentGroupName);

/// The kinds of the node-selection sheet's status bar.
enum class MessageKind { success = 1, error = 2, progress = 3 };

/// One message of the status bar.
struct MessageData {
    QString text;
    int kind = 0;
    bool operator==(const MessageData&) const = default;
};

}  // namespace ProxySelectorRules

}  // namespace veskar
