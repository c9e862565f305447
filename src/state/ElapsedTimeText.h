#pragma once

#include <QDateTime>
#include <QString>

namespace veskar {

class Clock;

/// Running times as "HH:MM:SS".
namespace Other {

/// A duration as "HH:MM:SS"; 100 hours or more give "99:59:59".
QString getTimeText(qint64 milliseconds);
/// The time since `moment` as "HH:MM:SS".
QString getTimeDifference(const QDateTime& moment, const Clock& clock);

}  // namespace Other

}  // namespace veskar
