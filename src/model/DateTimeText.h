#pragma once

#include "model/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace veskar {

/// ISO-8601 date-time texts of the stored records and the core's reports.
class DateTimeText {
public:
    /// Reads a general ISO-8601 date-time: a date (YYYY-MM-DD or YYYYMMDD), optionally followed by
    /// "T" or a blank and a time (HH, HH:MM, HH:MM:SS, with any number of fraction digits, kept
    /// to the millisecond), optionally followed by "Z" or an offset. Without a zone the time is
    /// local; with one it is converted to UTC. Nothing for anything else or an impossible date.
    static std::optional<QDateTime> parse(const QString& text);
    /// YYYY-MM-DDTHH:MM:SS.mmm; a UTC time ends in "Z", a local one has no zone designator.
    static QString format(const QDateTime& dateTime);
};

namespace json {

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

}  // namespace json

}  // namespace veskar
