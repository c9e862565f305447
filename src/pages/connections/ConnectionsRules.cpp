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
    return [now, &texts](const QDateTime& start) {
        return DateTimeExtension::lastUpdateTimeDesc(start, now, texts);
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
    const QList<Connection> shown = state.list();
    View out;
    out.rows.reserve(shown.size());
    for (const Connection& connection : shown) {
        out.rows.append(row(connection, age));
    }
    if (order == Order::newestFirst) {
        std::reverse(out.rows.begin(), out.rows.end());
    }
    return out;
}

}  // namespace veskar
