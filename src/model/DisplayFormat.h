#pragma once

#include <QString>
#include <QTimeZone>

#include <optional>

namespace veskar {

/// How a panel time is written: the date alone, to the minute, or to the second.
enum class DateTimePattern { date, minutes, seconds };

/// The texts every screen writes money, byte counts and panel times with, so that no screen
/// formats them by hand. The dashboard's traffic figures (B to TB, at most two decimals) are
/// `TrafficValue::show`.
namespace DisplayFormat {
/// "¥" and the cents over 100 with exactly two decimals, the sign kept: 12345 -> "¥123.45",
/// -1990 -> "¥-19.90". Exact for every count of cents.
QString formatCnyFromCents(qint64 cents);
/// The byte count over 2^30 with exactly two decimals and " GB": 1.5 * 2^30 -> "1.50 GB".
QString formatTrafficGbFromBytes(qint64 bytes);
/// A plan's traffic, given in whole gigabytes: 100 -> "100 GB".
QString formatWholeGb(qint64 gigabytes);
/// Below 1024 the count and " B"; else KB, MB or GB (steps of 1024) with exactly two decimals:
/// 1023 -> "1023 B", 1024 -> "1.00 KB", 1048575 -> "1024.00 KB", 2^20 -> "1.00 MB".
QString formatBytes(qint64 bytes);
/// A file's size: the count over the largest unit of B, KB, MB, GB or TB (steps of 1024) that it
/// exceeds, with at most two decimals and no trailing zeros: 1024 -> "1024 B", 1025 -> "1 KB",
/// 1536 -> "1.5 KB".
QString formatFileSize(qint64 bytes);
/// Seconds since 1970 in `zone` (the computer's local time by default): "2024-03-07" (the
/// year unpadded), "2024-03-07 09:05" or "2024-03-07 09:05:30". None for an instant that is
/// not a date.
std::optional<QString> formatEpochSeconds(qint64 seconds, DateTimePattern pattern,
    const QTimeZone& zone = QTimeZone::systemTimeZone());
/// A caption and its value on one line. Catalogues end captions in ": " or "：" in some
/// languages and in a bare ":" in others; the value never touches a bare colon:
/// ("زمان ایجاد:", "2024") -> "زمان ایجاد: 2024", ("Create time: ", "2024") -> "Create time: 2024".
QString captioned(const QString& caption, const QString& value);
}  // namespace DisplayFormat

}  // namespace veskar
