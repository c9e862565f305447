#include "panel/Ticket.h"

#include "panel/PanelTexts.h"
#include "panel/RecordReading.h"

namespace veskar {

using namespace reading;

TicketMessage TicketMessage::fromJson(const Json& o)
{
    requireObject(o, "ticket message");
    for (const char* key : {"id", "user_id", "ticket_id", "updated_at"}) {
        integerOrNull(o, key);
    }
    return TicketMessage{textOrNull(o, "message").value_or(QString()), integerOrNull(o, "created_at").value_or(0),
        boolOrNull(o, "is_me").value_or(false)};
}

Ticket Ticket::fromJson(const Json& o)
{
    requireObject(o, "ticket");
    for (const char* key : {"user_id", "reply_status", "updated_at"}) {
        integerOrNull(o, key);
    }
    Ticket t;
    t.id = integerOrNull(o, "id").value_or(0);
    t.subject = textOrNull(o, "subject").value_or(QString());
    t.level = integerOrNull(o, "level").value_or(0);
    t.status = integerOrNull(o, "status").value_or(0);
    t.createdAt = integerOrNull(o, "created_at").value_or(0);
    if (const Json* messages = listOrNull(o, "message")) {
        QList<TicketMessage> list;
        for (const Json& m : *messages) {
            list.append(m.is_object() ? TicketMessage::fromJson(m) : TicketMessage{});
        }
        t.message = list;
    }
    return t;
}

QString Ticket::levelText() const
{
    switch (level) {
    case 0: return texts::low();
    case 1: return texts::medium();
    case 2: return texts::high();
    default: return texts::unknown();
    }
}

QString Ticket::statusText() const
{
    switch (status) {
    case 0: return texts::ticketStatusPending();
    case 1: return texts::ticketStatusClosed();
    case 2: return texts::ticketStatusProcessed();
    default: return texts::unknown();
    }
}

}  // namespace veskar
