#pragma once

#include "fakes/FakeAfterFrame.h"
#include "fakes/FakeScreenServices.h"
#include "pages/connections/ConnectionsActions.h"
#include "pages/connections/ConnectionsContext.h"
#include "support/StateFixture.h"

#include <QCoro/QCoroSignal>
#include <QObject>

#include <deque>
#include <optional>
#include <stdexcept>

namespace veskar {

/// Holds the fake core's answers back until the test opens it.
class ReplyGate : public QObject {
    Q_OBJECT
public:
    void open() { emit opened(); }
signals:
    void opened();
};

/// A core whose connection lists the test scripts: each read takes the next scripted reply
/// (a list, or nothing for a reply that cannot be read); with the script empty it answers the
/// last list again.
class FakeConnectionsActions final : public ConnectionsActions {
public:
    QCoro::Task<QList<Connection>> getConnections() override
    {
        ++reads;
        std::optional<QList<Connection>> reply = current;
        if (!script.empty()) {
            reply = script.front();
            script.pop_front();
            if (reply) {
                current = reply;
            }
        }
        if (gate) {
            co_await qCoro(gate, &ReplyGate::opened);
        }
        ++answered;
        if (!reply) {
            throw std::runtime_error("unreadable");
        }
        co_return *reply;
    }
    void closeConnection(const QString& id) override { sent.append(QStringLiteral("close:") + id); }
    void closeConnections() override { sent.append(QStringLiteral("closeAll")); }

    std::deque<std::optional<QList<Connection>>> script;
    std::optional<QList<Connection>> current = QList<Connection>{};
    QStringList sent;
    int reads = 0;
    /// Replies given (after the gate, when there is one).
    int answered = 0;
    ReplyGate* gate = nullptr;
};

inline Connection connectionOf(const QString& id, const QString& host = QStringLiteral("a.example"),
    QStringList chains = {QStringLiteral("Proxy"), QStringLiteral("NodeA")})
{
    Connection c;
    c.id = id;
    c.metadata.network = QStringLiteral("tcp");
    c.metadata.host = host;
    c.metadata.destinationIP = QStringLiteral("10.0.0.1");
    c.metadata.destinationPort = QStringLiteral("443");
    c.metadata.process = QStringLiteral("curl");
    c.chains = std::move(chains);
    return c;
}

/// The connections area over a fake core, a store on a fake clock and frames the test draws.
/// The screen services read the same clock as the store's scheduler.
struct ConnectionsWorld {
    ConnectionsWorld() : context{services, actions, *state.providers, *state.selectors, state.scheduler, frame}
    {
        services.clockSource = &state.scheduler.clock();
    }

    StateFixture state;
    FakeConnectionsActions actions;
    FakeAfterFrame frame;
    FakeScreenServices services;
    ConnectionsContext context;
};

}  // namespace veskar
