#pragma once

#include "model/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace veskar {

/// A date-time with the microseconds below its millisecond, which QDateTime cannot hold, so
/// that a stored time is written back exactly as it was read.
struct PreciseDateTime {
    QDateTime dateTime;
    int microseconds = 0;  ///< 0 to 999, below the millisecond of `dateTime`

    PreciseDateTime() = default;
    PreciseDateTime(QDateTime t, int micros = 0)  // implicit: a QDateTime is one without micros
        : dateTime(std::move(t)), microseconds(micros)
    { }
    bool operator==(const PreciseDateTime&) const = default;
};

/// ISO-8601 date-time texts of the stored records and the core's reports.
namespace DateTimeText {
/// Reads a general ISO-8601 date-time: a date (YYYY-MM-DD or YYYYMMDD), optionally followed by
/// "T" or a blank and a time (HH, HH:MM, HH:MM:SS, with any number of fraction digits, kept
/// to the microsecond), optionally followed by "Z" or an offset. Without a zone the time is
/// local, and a local time that the clock skipped (a daylight-saving gap) is read with the
/// offset in force before the gap, as 02:30 becomes 03:30; with a zone it is converted to
/// UTC. Nothing for anything else or an impossible date.
std::optional<PreciseDateTime> parsePrecise(const QString& text);
/// As parsePrecise, kept to the millisecond.
std::optional<QDateTime> parse(const QString& text);
/// YYYY-MM-DDTHH:MM:SS.mmm, followed by three more digits when the microseconds are not
/// zero; a UTC time ends in "Z", a local one has no zone designator.
QString format(const PreciseDateTime& dateTime);
}  // namespace DateTimeText

namespace json {

void warnUnreadableDateTime(std::string_view key);

/// A date-time text as `DateTimeText::parse` reads it; anything else fails naming the key.
template<class J> QDateTime toDateTime(const J& v, std::string_view key)
{
    const QString text = toString(v, key);
    const auto parsed = DateTimeText::parse(text);
    if (!parsed) {
        fail(key, "not a date-time: \"" + text.toStdString() + "\"");
    }
    return *parsed;
}

/// A date-time text read leniently: anything that is not one gives nothing (with a warning),
/// so one unreadable time cannot make a whole stored record unreadable.
template<class J> std::optional<PreciseDateTime> toPreciseDateTimeOrNone(const J& v, std::string_view key)
{
    auto parsed =
        v.is_string() ? DateTimeText::parsePrecise(qstr(v.template get_ref<const std::string&>())) : std::nullopt;
    if (!parsed) {
        warnUnreadableDateTime(key);
    }
    return parsed;
}

}  // namespace json

}  // namespace veskar
