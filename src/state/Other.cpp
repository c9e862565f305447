/*
 * Independent helpers for ids, addresses, labels, times, versions and release notes, which can be
 * called in any order. Functions that depend on the current time take a Clock, so the caller
 * decides what now is. The unnamed namespace holds the shared steps: padding times, ranking
 * network interfaces and their addresses, and splitting versions into numbers. Only the compiled
 * patterns and the transliterator are kept between calls, each built on first use.
 */
#include "state/Other.h"

#include "platform/Clock.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace veskar {
namespace {

QString twoDigits(qint64 n)
{
    // A zero is put in front and the last two characters are kept: 7 gives "07", and 42 goes
    // through "042" to "42".
    return QString(QStringLiteral("0") + QString::number(n)).right(2);
}

QString hms(qint64 hours, qint64 minutes, qint64 seconds)
{
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds);
}

bool preferredInterface(const QNetworkInterface& i)
{
    const QString name = i.name().toLower();
    return name.contains(QStringLiteral("wlan")) || name.contains(QStringLiteral("wi-fi")) ||
        name == QStringLiteral("en0") || name == QStringLiteral("eth0");
}

QList<QHostAddress> usableAddresses(const QNetworkInterface& i)
{
    QList<QHostAddress> out;
    for (const QNetworkAddressEntry& entry : i.addressEntries()) {
        const QHostAddress a = entry.ip();
        if (!a.isLoopback() && !a.isLinkLocal() && !a.isNull()) {
            out.append(a);
        }
    }
    // IPv4 addresses move to the front; being stable, the sort keeps the system's order within
    // each group.
    std::stable_sort(out.begin(), out.end(), [](const QHostAddress& a, const QHostAddress& b) {
        return a.protocol() == QAbstractSocket::IPv4Protocol && b.protocol() != QAbstractSocket::IPv4Protocol;
    });
    return out;
}

qint64 versionNumber(const QString& text)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // The digit check is needed besides the conversion, which also accepts a sign, as in "-1" or
    // "+1".
    if (text.isEmpty() || !ok || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); })) {
        throw std::invalid_argument("not a version number: " + text.toStdString());
    }
    return n;
}

/// Major, minor, patch and build number.
std::array<qint64, 4> versionParts(const QString& version)
{
    // "1.2.3+45" gives 1, 2, 3, 45 and "1.2" gives 1, 2, 0, 0. A fourth dotted piece is ignored,
    // and so is what follows a second plus.
    const qsizetype plus = version.indexOf(QLatin1Char('+'));
    const QStringList pieces = (plus < 0 ? version : version.left(plus)).split(QLatin1Char('.'));
    // Splitting gives at least one piece even for an empty text, so the index is valid and the
    // empty piece throws.
    std::array<qint64, 4> parts{versionNumber(pieces[0]), 0, 0, 0};
    for (int i = 1; i < 3 && i < pieces.size(); ++i) {
        parts[std::size_t(i)] = versionNumber(pieces[i]);
    }
    if (plus >= 0) {
        parts[3] = versionNumber(version.mid(plus + 1).section(QLatin1Char('+'), 0, 0));
    }
    return parts;
}

}  // namespace

namespace Other {

QString id(const Clock& clock)
{
    QString letters;
    for (int i = 0; i < 8; ++i) {
        letters.append(QChar(u'a' + static_cast<char16_t>(QRandomGenerator::global()->bounded(26))));
    }
    // The time in milliseconds is scaled by 1000; the random letters tell apart ids made within
    // the same millisecond.
    return QString::number(clock.nowMs() * 1000) + letters;
}

QString uuidV4()
{
    quint8 bytes[16];
    for (quint8& b : bytes) {
        b = static_cast<quint8>(QRandomGenerator::global()->bounded(256));
    }
    // Sets the version to 4 in the high half of byte 6 and the variant to binary 10 in the top
    // bits of byte 8; the other bits stay random. A byte of 0xff becomes 0x4f in the first place
    // and 0xbf in the second.
    bytes[6] = static_cast<quint8>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<quint8>((bytes[8] & 0x3f) | 0x80);
    const QString hex = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), 16).toHex());
    return hex.mid(0, 8) + QLatin1Char('-') + hex.mid(8, 4) + QLatin1Char('-') + hex.mid(12, 4) + QLatin1Char('-') +
        hex.mid(16, 4) + QLatin1Char('-') + hex.mid(20, 12);
}

QString getLocalIpAddress()
{
    QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    // A preferred name counts first, then having an IPv4 address; interfaces equal in both keep
    // the system's order. A preferred interface without usable addresses may lead the list, so the
    // loop below passes over it.
    std::stable_sort(interfaces.begin(), interfaces.end(), [](const QNetworkInterface& a, const QNetworkInterface& b) {
        if (preferredInterface(a) != preferredInterface(b)) {
            return preferredInterface(a);
        }
        const auto hasV4 = [](const QNetworkInterface& i) {
            const auto list = usableAddresses(i);
            return std::any_of(list.begin(), list.end(),
                [](const QHostAddress& x) { return x.protocol() == QAbstractSocket::IPv4Protocol; });
        };
        return hasV4(a) && !hasV4(b);
    });
    for (const QNetworkInterface& i : interfaces) {
        const QList<QHostAddress> addresses = usableAddresses(i);
        if (!addresses.isEmpty()) {
            QHostAddress first = addresses.first();
            // With a scope id, an IPv6 address would be printed with a "%" suffix.
            first.setScopeId(QString());
            return first.toString();
        }
    }
    return QString();
}

QString getOverwriteLabel(const QString& label)
{
    // The first group is greedy, so only the last number in brackets is counted up: "a(1)(2)"
    // becomes "a(1)(3)". Dots match line breaks too, so labels of several lines work.
    static const QRegularExpression numbered(QStringLiteral("^(.*)\\((\\d+)\\)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = numbered.match(label);
    if (!m.hasMatch()) {
        return label + QStringLiteral("(1)");
    }
    // Digits are counted up as text, so a number of any length carries over correctly.
    QString digits = m.captured(2);
    // Leading zeros go, down to a last digit: "a(007)" becomes "a(8)".
    while (digits.size() > 1 && digits[0] == QLatin1Char('0')) {
        digits.remove(0, 1);
    }
    // Trailing nines turn to zeros and the digit before them rises by one: "199" becomes "200".
    // With nothing but nines the index runs below 0 and a 1 goes in front: "99" becomes "100".
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[i] == QLatin1Char('9')) {
        digits[i] = QLatin1Char('0');
        --i;
    }
    if (i < 0) {
        digits.prepend(QLatin1Char('1'));
    } else {
        digits[i] = QChar(digits[i].unicode() + 1);
    }
    return m.captured(1) + QLatin1Char('(') + digits + QLatin1Char(')');
}

int sortByChar(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] == b[i]) {
            continue;
        }
        const char16_t x = a[i].toLower().unicode();
        const char16_t y = b[i].toLower().unicode();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // No difference within the shorter length: the shorter text comes first, "ab" before "abc".
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

QString getPinyin(const QString& text)
{
    if (text.isEmpty()) {
        return QString();
    }
    // The first character, a surrogate pair kept whole.
    const qsizetype length = text[0].isHighSurrogate() && text.size() > 1 ? 2 : 1;
    const QString first = text.left(length);
    static std::once_flag once;
    static std::unique_ptr<icu::Transliterator> toLatin;
    // Built once even when several threads call at the same time. If creation fails the pointer
    // stays null, and from then on the first character is returned as it is.
    std::call_once(once, [] {
        UErrorCode status = U_ZERO_ERROR;
        toLatin.reset(icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8("Han-Latin/Names; Latin-ASCII"),
            UTRANS_FORWARD, status));
        if (U_FAILURE(status)) {
            toLatin.reset();
        }
    });
    if (!toLatin || first[0].script() != QChar::Script_Han) {
        return first;
    }
    icu::UnicodeString s(reinterpret_cast<const UChar*>(first.utf16()), static_cast<int32_t>(first.size()));
    toLatin->transliterate(s);
    QString out = QString::fromUtf16(reinterpret_cast<const char16_t*>(s.getBuffer()), s.length()).trimmed();
    // A transliteration that leaves nothing falls back to the character itself.
    return out.isEmpty() ? first : out.toLower();
}

QString getTimeText(qint64 milliseconds)
{
    const double seconds = static_cast<double>(milliseconds) / 1000.0;
    const auto hours = static_cast<qint64>(seconds / 3600);
    if (hours > 99) {
        return QStringLiteral("99:59:59");
    }
    // Minutes and seconds are both taken from the total: 3,725,000 ms are 3725 s, so 1 hour, 62 %
    // 60 = 2 minutes and 3725 % 60 = 5 seconds, "01:02:05".
    const auto minutes = static_cast<qint64>(seconds / 60) % 60;
    const auto secs = static_cast<qint64>(seconds) % 60;
    return hms(hours, minutes, secs);
}

QString getTimeDifference(const QDateTime& moment, const Clock& clock)
{
    // Parts of a second are dropped: 59,999 ms show as "00:00:59".
    const qint64 elapsed = moment.msecsTo(clock.now()) / 1000;
    return hms(elapsed / 3600, (elapsed / 60) % 60, elapsed % 60);
}

QString logFile(const QString& displayName, const QDate& date)
{
    return displayName + QLatin1Char('_') + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
}

QString getBackupFileName(const QString& displayName, const QDate& date)
{
    return displayName + QStringLiteral("_backup_") + date.toString(QStringLiteral("yyyy-MM-dd")) +
        QStringLiteral(".zip");
}

std::optional<LocaleRecord> getLocaleForString(const std::optional<QString>& text)
{
    if (!text) {
        return std::nullopt;
    }
    return LocaleRecord::fromString(*text);
}

int compareVersions(const QString& a, const QString& b)
{
    // Both texts are parsed before anything is compared, so a malformed one throws even if the
    // major numbers already differ.
    const std::array<qint64, 4> x = versionParts(a);
    const std::array<qint64, 4> y = versionParts(b);
    // The first differing part decides, as a number: "1.10.0" is above "1.9.9". The build number
    // comes last, so "1.2.0+3" is above "1.2.0+2", while "1.2" equals "1.2.0".
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i] != y[i]) {
            return x[i] < y[i] ? -1 : 1;
        }
    }
    return 0;
}

QStringList parseReleaseBody(const QString& body, const QString& fallback)
{
    if (body.isEmpty()) {
        return {fallback};
    }
    // Captures the rest of the line after a dash and a space, without further leading blanks: a
    // title line followed by "- One" and "-  Two" gives "One" and "Two".
    static const QRegularExpression note(QStringLiteral("- \\s*(.*)"));
    QStringList notes;
    for (auto it = note.globalMatch(body); it.hasNext();) {
        const QString rest = it.next().captured(1);
        if (!rest.isEmpty()) {
            notes.append(rest);
        }
    }
    if (!notes.isEmpty()) {
        return notes;
    }
    // Without such notes, the lines that are not blank are used, trimmed.
    QStringList lines;
    for (const QString& line : body.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty()) {
            lines.append(line.trimmed());
        }
    }
    // A single line, or a body of blanks alone, comes back as the unchanged body, so the list is
    // never empty.
    return lines.size() > 1 ? lines : QStringList{body};
}

}  // namespace Other

}  // namespace veskar
