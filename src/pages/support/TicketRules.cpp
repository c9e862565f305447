/*
 * Holds the stateless decisions behind the ticket pages: form checks, level colours, ticket
 * status, preview text and times.
 */
#include "pages/support/TicketRules.h"

#include "model/DisplayFormat.h"

namespace veskar {

TicketRules::Form TicketRules::checkForm(const QString& subject, const QString& message)
{
    Form out;
    out.subject = subject.trimmed();
    out.message = message.trimmed();
    // Tested after trimming, so a subject of three spaces counts as missing.
    out.subjectMissing = out.subject.isEmpty();
    out.messageMissing = out.message.isEmpty();
    return out;
}

TicketRules::Tint TicketRules::tint(qint64 level)
{
    switch (level) {
    case 2:
        return Tint::high;
    case 1:
        return Tint::medium;
    default:
        return Tint::other;
    }
}

bool TicketRules::isOpen(const Ticket& ticket)
{
    return ticket.status == 0;
}

std::optional<QString> TicketRules::preview(const Ticket& ticket)
{
    // The message list may be absent or empty; last() needs at least one entry.
    if (!ticket.message || ticket.message->isEmpty()) {
        return std::nullopt;
    }
    return ticket.message->last().message;
}

QString TicketRules::listTime(qint64 seconds)
{
    return DisplayFormat::formatEpochSeconds(seconds, DateTimePattern::minutes).value_or(QString());
}

TicketRules::ThreadTime TicketRules::threadTime(qint64 seconds)
{
    // So 0 and -5 are both unknown, while a positive count the formatter cannot turn into a date
    // falls through to error.
    if (seconds <= 0) {
        return {ThreadTime::Kind::unknown, {}};
    }
    if (const std::optional<QString> text = DisplayFormat::formatEpochSeconds(seconds, DateTimePattern::minutes)) {
        return {ThreadTime::Kind::time, *text};
    }
    return {ThreadTime::Kind::error, {}};
}

}  // namespace veskar
