#pragma once

#include "panel/Ticket.h"

#include <QString>

#include <optional>

namespace veskar {

/// The decisions of the ticket list, the create form and the ticket's thread.
namespace TicketRules {

/// What the create form holds: kept after a create the panel refused, so nothing typed is lost.
struct Draft {
    QString subject;
    qint64 level = 0;
    QString message;
    bool operator==(const Draft&) const = default;
};

/// The create form on submission: the texts trimmed, and which of them is missing.
struct Form {
    QString subject;
    QString message;
    bool subjectMissing = false;
    bool messageMissing = false;
    bool valid() const { return !subjectMissing && !messageMissing; }
    bool operator==(const Form&) const = default;
};
Form checkForm(const QString& subject, const QString& message);

/// The priority levels the form offers, in order (0 low, 1 medium, 2 high).
constexpr int kLevels = 3;

/// The colour family a level is tinted with: high, medium, or any other level.
enum class Tint { high, medium, other };
Tint tint(qint64 level);

/// Only a pending ticket can be closed or answered.
bool isOpen(const Ticket& ticket);

/// The last message's text, shown under a card; none without messages.
std::optional<QString> preview(const Ticket& ticket);

/// A time of the list's cards: "2024-03-07 09:05" in local time ("" for no date).
QString listTime(qint64 seconds);

/// A time in a ticket's thread: none or a negative count reads "unknown", an instant that is
/// no date reads "error".
struct ThreadTime {
    enum class Kind { time, unknown, error };
    Kind kind = Kind::unknown;
    QString text;
    bool operator==(const ThreadTime&) const = default;
};
ThreadTime threadTime(qint64 seconds);

}  // namespace TicketRules

}  // namespace veskar
