#pragma once

#include <QDateTime>
#include <QString>

namespace veskar {

class Clock;

/// Running times as "HH:MM:SS".
namespace ElapsedTimeText {

/// A duration as "HH:MM:SS"; 100 hours or more give "99:59:59".
QString clockText(qint64 milliseconds);
/// The time since `moment` as "HH:MM:SS".
QString since(const QDateTime& moment, const Clock& clock);

}  // namespace ElapsedTimeText

}  // namespace veskar
