#pragma once

#include <QDateTime>
#include <QString>

namespace veskar {

class AppLocalizations;

/// Date texts shared by many screens.
namespace DateTimeExtension {
/// The date as yyyy-MM-dd.
QString show(const QDateTime& t);
/// The age of t at now as "<n> <unit><ago>" (years, months, days, hours, minutes), or
/// the "just" text when under a minute or in the future.
QString lastUpdateTimeDesc(const QDateTime& t, const QDateTime& now, const AppLocalizations& texts);
inline bool isBeforeNow(const QDateTime& t, const QDateTime& now)
{
    return t < now;
}
}  // namespace DateTimeExtension

}  // namespace veskar
