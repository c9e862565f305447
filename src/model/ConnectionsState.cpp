#include "model/ConnectionsState.h"

#include <QSet>

namespace veskar {

QList<Connection> ConnectionsState::list() const
{
    const QString q = query.toLower().trimmed();
    QList<Connection> out;
    for (const Connection& c : connections) {
        QSet<QString> names(c.chains.begin(), c.chains.end());
        names.insert(c.metadata.process);
        bool keywordsHold = true;
        for (const QString& keyword : keywords) {
            if (!names.contains(keyword)) {
                keywordsHold = false;
                break;
            }
        }
        if (!keywordsHold) {
            continue;
        }
        const bool textHolds = q.isEmpty() || c.metadata.network.toLower().contains(q) ||
            c.metadata.host.toLower().contains(q) || c.metadata.destinationIP.toLower().contains(q) ||
            c.metadata.process.toLower().contains(q) || c.chains.join(QString()).toLower().contains(q);
        if (textHolds) {
            out.append(c);
        }
    }
    return out;
}

}  // namespace veskar
