#pragma once

#include "model/Enums.h"
#include "model/ProxiesSelectorState.h"
#include "model/Proxy.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace veskar {

/// The decisions of the proxies view and its cards, kept apart from the widgets that show them.
namespace ProxiesRules {

/// Groups whose member the core picks itself (the user's pick only pins it).
bool isComputedSelected(GroupType type);

/// The tab shown first: the initial group's position, else the current group's, else the
/// first; -1 without groups.
int startTab(const QStringList& groupNames, const std::optional<QString>& initialGroupName,
    const std::optional<QString>& currentGroupName);

/// Whether a new group list keeps the tabs as they are: the same state, or the same number of
/// groups (names that only differ keep the position); a list that grows or shrinks rebuilds them.
bool keepsTabs(const std::optional<ProxiesSelectorState>& previous, const ProxiesSelectorState& next);

/// Where a group view opens: its saved offset, no further than the content now reaches.
double restoredOffset(double savedOffset, double maxExtent);

/// The members a grid shows, in the given order, without the built-in targets.
QList<Proxy> shownProxies(const QList<Proxy>& sorted);

/// The height of one grid cell for a card type, from the text line heights of the theme.
double itemHeight(ProxyCardType type, double bodyMediumHeight, double bodySmallHeight, double labelSmallHeight);

/// The number of name lines a card shows.
int nameLines(ProxyCardType type);

/// What a card shows for its delay value (already scaled for display).
struct DelayDisplay {
    enum class Kind { testButton, testing, text };
    enum class Tone { none, timeout, fast, slow };
    Kind kind = Kind::testButton;
    Tone tone = Tone::none;
    /// "Timeout" or the value with " ms".
    QString text;

    bool operator==(const DelayDisplay&) const = default;
};
DelayDisplay delayDisplay(const std::optional<int>& shownDelay);

/// What a press on a card does.
struct ProxyPress {
    /// False: the group cannot be chosen in (load balance, relay); only a tip is shown.
    bool selects = false;
    /// The name recorded and sent; empty releases a pinned member of a computed group.
    QString chosenName;

    bool operator==(const ProxyPress&) const = default;
};
ProxyPress pressProxy(GroupType groupType, const QString& proxyName, const std::optional<QString>& savedChoice);

}  // namespace ProxiesRules

}  // namespace veskar
