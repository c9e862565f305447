#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace veskar {

/// Looks a user-visible text up by its catalogue key.
using TextLookup = std::function<QString(const QString& key)>;

/// Date texts shared by many screens.
struct DateTimeExtension {
    /// The date as yyyy-MM-dd.
    static QString show(const QDateTime& t);
    /// The age of t at now as "<n> <unit><ago>" (years, months, days, hours, minutes), or
    /// the "just" text when under a minute or in the future.
    static QString lastUpdateTimeDesc(const QDateTime& t, const QDateTime& now, const TextLookup& text);
    static bool isBeforeNow(const QDateTime& t, const QDateTime& now) { return t < now; }
};

}  // namespace veskar
