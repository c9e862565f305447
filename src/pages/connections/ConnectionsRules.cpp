#include "pages/connections/ConnectionsRules.h"

#include "l10n/DateTimeExtension.h"

#include <algorithm>

namespace veskar {

bool ConnectionsRules::countsAsCurrent(PageLabel currentPage, ViewMode viewMode)
{
    return currentPage == PageLabel::tools && viewMode == ViewMode::mobile;
}

ConnectionsRules::AgeText ConnectionsRules::ageText(const QDateTime& now, const AppLocalizations& texts)
{
    // In universal time once: a local time is turned into an instant through the time zone
    // files at every comparison, and a list compares thousands of start times with it.
    return [at = now.toUTC(), &texts](const QDateTime& start) {
        return DateTimeExtension::lastUpdateTimeDesc(start, at, texts);
    };
}

QString ConnectionsRules::sourceText(const QString& process, const QString& age)
{
    if (process.isEmpty()) {
        return age;
    }
    return process + QStringLiteral(" · ") + age;
}

LongListRow ConnectionsRules::row(const Connection& connection, const AgeText& age)
{
    LongListRow out;
    out.key = connection.id;
    out.title = connection.desc();
    out.subtitle = sourceText(connection.metadata.process, age(connection.start));
    out.chips = connection.chains;
    return out;
}

ConnectionsRules::View ConnectionsRules::view(const ConnectionsState& state, Order order, const AgeText& age)
{
    View out;
    out.rows.reserve(state.connections.size());
    state.forEachShown([&](const Connection& connection) { out.rows.append(row(connection, age)); });
    if (order == Order::newestFirst) {
        std::reverse(out.rows.begin(), out.rows.end());
    }
    return out;
}

}  // namespace veskar
