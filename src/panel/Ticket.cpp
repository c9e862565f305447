/*
 * Reads support tickets and their messages from the panel's JSON and turns a ticket's numeric
 * level and status into display text. Each fromJson first checks that it has an object, then
 * checks the integers it does not keep, then lets a field table fill the record. Ticket's table
 * reads its nested messages through TicketMessage::fromJson.
 */
#include "panel/Ticket.h"

#include "model/FieldTable.h"
#include "panel/PanelTexts.h"

namespace veskar {

namespace {

constexpr auto kMessage =
    json::fieldTable<TicketMessage>("ticket message", json::field("message", &TicketMessage::message),
        json::field("created_at", &TicketMessage::createdAt), json::field("is_me", &TicketMessage::isMe));

// A message that is no object reads as the empty message.
QList<TicketMessage> messages(const Json& v, std::string_view key)
{
    QList<TicketMessage> list;
    for (const Json& m : json::memberList(v, key)) {
        // Only a non-object is forgiven here: an object goes through the strict reading, so a bad
        // member in one message fails the whole ticket.
        list.append(m.is_object() ? TicketMessage::fromJson(m) : TicketMessage{});
    }
    return list;
}

constexpr auto kTicket = json::fieldTable<Ticket>("ticket", json::field("id", &Ticket::id),
    json::field("subject", &Ticket::subject), json::field("level", &Ticket::level),
    json::field("status", &Ticket::status), json::field("created_at", &Ticket::createdAt),
    json::field("message", &Ticket::message).readWith([](const Json& v, std::string_view key) {
        // Wrapped in an optional because the field is one: an empty list from the panel stays
        // distinct from no list.
        return std::optional(messages(v, key));
    }));

/// Members the records check but do not keep must be integers or null.
void checkIntegers(const Json& o, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        json::check<std::optional<qint64>, json::PanelStrict>(o, key);
    }
}

}  // namespace

TicketMessage TicketMessage::fromJson(const Json& o)
{
    json::memberObject(o, "ticket message");
    // "id" is checked here because TicketMessage has no field for it; Ticket keeps its own, so its
    // table reads that one.
    checkIntegers(o, {"id", "user_id", "ticket_id", "updated_at"});
    return kMessage.read<json::PanelStrict>(o);
}

Ticket Ticket::fromJson(const Json& o)
{
    json::memberObject(o, "ticket");
    checkIntegers(o, {"user_id", "reply_status", "updated_at"});
    return kTicket.read<json::PanelStrict>(o);
}

QString Ticket::levelText() const
{
    switch (level) {
    case 0:
        return texts::low();
    case 1:
        return texts::medium();
    case 2:
        return texts::high();
    // The panel's number is stored unchecked, so a level outside 0 to 2 is still a valid ticket
    // and gets the unknown text.
    default:
        return texts::unknown();
    }
}

QString Ticket::statusText() const
{
    switch (status) {
    case 0:
        return texts::ticketStatusPending();
    case 1:
        return texts::ticketStatusClosed();
    case 2:
        return texts::ticketStatusProcessed();
    default:
        return texts::unknown();
    }
}

}  // namespace veskar
