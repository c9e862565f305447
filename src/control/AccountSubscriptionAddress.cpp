/*
 * Compares the account's present address with a stored profile's, first as trimmed text and then
 * as parsed URLs by path and query alone, so a changed scheme, host or port still matches.
 */
#include "control/AccountSubscriptionAddress.h"

#include <QUrl>

namespace veskar {

bool AccountSubscriptionAddress::matches(const std::optional<QString>& accountUrl, const QString& profileUrl)
{
    if (!accountUrl || accountUrl->trimmed().isEmpty()) {
        return false;
    }
    if (accountUrl->trimmed() == profileUrl.trimmed()) {
        return true;
    }
    const QUrl current(accountUrl->trimmed());
    const QUrl stored(profileUrl.trimmed());
    return current.isValid() && stored.isValid() && current.hasQuery() && current.path() == stored.path() &&
        current.query() == stored.query();
}

}  // namespace veskar
