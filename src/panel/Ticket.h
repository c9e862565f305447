#pragma once

#include "panel/PanelJson.h"

#include <QList>

namespace veskar {

/// One message of a support ticket.
struct TicketMessage {
    QString message;
    qint64 createdAt = 0;
    bool isMe = false;

    static TicketMessage fromJson(const Json& object);
};

/// A support ticket (level 0 low, 1 medium, 2 high; status 0 pending, 1 closed, 2 processed).
struct Ticket {
    qint64 id = 0;
    QString subject;
    qint64 level = 0;
    qint64 status = 0;
    qint64 createdAt = 0;
    std::optional<QList<TicketMessage>> message;

    static Ticket fromJson(const Json& object);
    QString levelText() const;
    QString statusText() const;
};

}  // namespace veskar
