#pragma once

#include "l10n/LocaleRecord.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace veskar {

class Clock;

/// Small stateless helpers the screens and the controller share.
namespace Other {

/// The current time in microseconds since the epoch, then 8 random lower-case letters.
QString id(const Clock& clock);
/// A version-4 UUID in lower-case hexadecimal, 8-4-4-4-12.
QString uuidV4();
/// The machine's preferred local address (Wi-Fi and Ethernet first, IPv4 first), or "".
QString getLocalIpAddress();
/// A label for a copy that clashes: a trailing "(n)" becomes "(n+1)", otherwise "(1)" is
/// appended.
QString getOverwriteLabel(const QString& label);
/// Compares by the first differing character after lower-casing; an empty text comes first.
int sortByChar(const QString& a, const QString& b);
/// The pinyin of the text's first character in lower case without tones, the character itself
/// when it has no Chinese reading, "" for an empty text.
QString getPinyin(const QString& text);
/// A duration as "HH:MM:SS"; 100 hours or more give "99:59:59".
QString getTimeText(qint64 milliseconds);
/// The time since `moment` as "HH:MM:SS".
QString getTimeDifference(const QDateTime& moment, const Clock& clock);
/// "<display name>_YYYY-MM-DD.log".
QString logFile(const QString& displayName, const QDate& date);
/// "<display name>_backup_YYYY-MM-DD.zip".
QString getBackupFileName(const QString& displayName, const QDate& date);
/// The locale a setting text names, or nothing (no text, or more than three parts).
std::optional<LocaleRecord> getLocaleForString(const std::optional<QString>& text);
/// Compares two version texts "major[.minor[.patch]][+build]" by number: below 0, 0 or above 0.
/// Missing parts count 0 and parts after the third are ignored. Throws std::invalid_argument
/// when a part that counts is not a decimal number (as in "1.2.3-beta").
int compareVersions(const QString& a, const QString& b);
/// Release notes as lines: the texts after each "- " when there are any, otherwise the trimmed
/// non-empty lines when there are several, otherwise the body itself; an empty body gives
/// `fallback` alone.
QStringList parseReleaseBody(const QString& body, const QString& fallback);

}  // namespace Other

}  // namespace veskar
