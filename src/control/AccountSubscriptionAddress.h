#pragma once

#include <QString>

#include <optional>

namespace veskar {

/// Which stored profile is the account's own subscription.
namespace AccountSubscriptionAddress {

/// Whether a profile stored from `profileUrl` is the account's subscription, whose address the
/// account gives now as `accountUrl` (none or blank: the account has none). The same address
/// (spaces around it aside) is; so is the same path and query under another origin, as the
/// panel may have moved since the profile was stored. An address without a query (no token)
/// matches only itself.
bool matches(const std::optional<QString>& accountUrl, const QString& profileUrl);

}  // namespace AccountSubscriptionAddress

}  // namespace veskar
