/*
 * Filters the connection records by keywords and search text. The rules live in forEachShown, and
 * list collects what it passes on, so both give the same records in the same order.
 */
#include "model/ConnectionsState.h"

namespace veskar {

QList<Connection> ConnectionsState::list() const
{
    // Without a filter the list is returned as it is, which shares its data instead of appending
    // record by record.
    if (keywords.isEmpty() && query.isEmpty()) {
        return connections;
    }
    QList<Connection> out;
    forEachShown([&out](const Connection& c) { out.append(c); });
    return out;
}

void ConnectionsState::forEachShown(const std::function<void(const Connection&)>& take) const
{
    if (keywords.isEmpty() && query.isEmpty()) {
        // The empty search text is found in every text.
        for (const Connection& c : connections) {
            take(c);
        }
        return;
    }
    // The destination address is searched with the blanks the user typed; the names with them
    // trimmed.
    const QString untrimmed = query.toLower();
    const QString q = untrimmed.trimmed();
    for (const Connection& c : connections) {
        bool keywordsHold = true;
        for (const QString& keyword : keywords) {
            // A keyword must equal the process or a chain member exactly, including case, and one
            // failing keyword rules the connection out.
            if (keyword != c.metadata.process && !c.chains.contains(keyword)) {
                keywordsHold = false;
                break;
            }
        }
        if (!keywordsHold) {
            continue;
        }
        // A search text of blanks only trims to the empty text, which is found everywhere, so it
        // hides nothing.
        const bool textHolds = c.metadata.network.toLower().contains(q) || c.metadata.host.toLower().contains(q) ||
            c.metadata.process.toLower().contains(q) || c.chains.join(QString()).toLower().contains(q) ||
            c.metadata.destinationIP.toLower().contains(untrimmed);
        if (textHolds) {
            take(c);
        }
    }
}

}  // namespace veskar
