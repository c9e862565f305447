#pragma once

#include <QDateTime>
#include <QString>

namespace veskar {

class AppLocalizations;

/// Date texts shared by many screens.
namespace DateTimeExtension {
/// The date as yyyy-MM-dd.
QString show(const QDateTime& t);
/// The age of t at now in its largest whole unit (years, months, days, hours, minutes), as
/// the unit's text with the count in the count's plural form ("1 Minute Ago", "5 Minutes Ago"),
/// or the "just" text when under a minute or in the future.
QString lastUpdateTimeDesc(const QDateTime& t, const QDateTime& now, const AppLocalizations& texts);
inline bool isBeforeNow(const QDateTime& t, const QDateTime& now)
{
    return t < now;
}
}  // namespace DateTimeExtension

}  // namespace veskar
