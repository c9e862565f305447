/*
 * Turns connection records into list rows, with the process and the age joined as the subtitle.
 * The plain view and the one of RowCache both run through connectionsViewOf, which walks the
 * records that pass the state's filter, asks a callback for each row and applies the order
 * afterwards. The age wording comes in as a function, so one list is built against a single
 * instant chosen by the caller.
 */
#include "pages/connections/ConnectionsRules.h"

#include "l10n/DateTimeExtension.h"

#include <QHash>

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

namespace {

LongListRow connectionRowAt(const Connection& connection, const QString& age)
{
    LongListRow out;
    out.key = connection.id;
    out.title = connection.desc();
    out.subtitle = ConnectionsRules::sourceText(connection.metadata.process, age);
    out.chips = connection.chains;
    return out;
}

ConnectionsRules::View connectionsViewOf(const ConnectionsState& state, ConnectionsRules::Order order,
    const std::function<LongListRow(const Connection&)>& rowOf)
{
    ConnectionsRules::View out;
    out.rows.reserve(state.connections.size());
    state.forEachShown([&](const Connection& connection) { out.rows.append(rowOf(connection)); });
    if (order == ConnectionsRules::Order::newestFirst) {
        std::reverse(out.rows.begin(), out.rows.end());
    }
    return out;
}

}  // namespace

LongListRow ConnectionsRules::row(const Connection& connection, const AgeText& age)
{
    return connectionRowAt(connection, age(connection.start));
}

ConnectionsRules::View ConnectionsRules::view(const ConnectionsState& state, Order order, const AgeText& age)
{
    return connectionsViewOf(state, order, [&age](const Connection& connection) { return row(connection, age); });
}

ConnectionsRules::View ConnectionsRules::RowCache::view(const ConnectionsState& state, Order order, const AgeText& age)
{
    // A connection is first looked for where the last list had the next one, then by its id:
    // a list read again holds mostly the same connections in the same order.
    QList<Kept> next;
    next.reserve(state.connections.size());
    // The pointer stays valid through the walk because m_rows is left alone until the new list
    // replaces it at the end.
    Kept* const kept = m_rows.data();
    const qsizetype keptCount = m_rows.size();
    QHash<QString, qsizetype> where;
    qsizetype at = 0;
    View out = connectionsViewOf(state, order, [&](const Connection& connection) {
        // With A B C D kept and B C D E coming in, B misses at 0 and is found by id at 1, C and D
        // then match the cursor directly, and E gets keptCount, which means a new row. The index
        // is built on the first miss, so an unchanged list pays for no hashing.
        if (at >= keptCount || kept[at].row.key != connection.id) {
            if (where.isEmpty()) {
                where.reserve(keptCount);
                for (qsizetype i = 0; i < keptCount; ++i) {
                    where.insert(kept[i].row.key, i);
                }
            }
            at = where.value(connection.id, keptCount);
        }
        QString ageText = age(connection.start);
        const Metadata& m = connection.metadata;
        if (at < keptCount) {
            Kept& old = kept[at++];
            // An entry already taken has held false, so a second record with the same id gets a
            // fresh row instead of emptied texts.
            if (old.held && old.age == ageText && old.network == m.network && old.host == m.host &&
                old.destinationIP == m.destinationIP && old.destinationPort == m.destinationPort &&
                old.process == m.process && old.chains == connection.chains) {
                next.append(std::move(old));
                old.held = false;
                return next.last().row;
            }
        }
        next.append(Kept{m.network, m.host, m.destinationIP, m.destinationPort, m.process, connection.chains, ageText,
            connectionRowAt(connection, ageText), true});
        return next.last().row;
    });
    // Kept in walk order, before any reversal, so the cursor lines up with the next walk.
    // Connections missing from this list drop out here.
    m_rows = std::move(next);
    return out;
}

}  // namespace veskar
