/*
 * Compares release versions as four numbers and splits release notes into lines for display.
 * `compare` turns both texts into number arrays through `versionParts`, which checks each piece
 * with `versionNumber`. The notes are handled separately.
 */
#include "control/ReleaseVersion.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace veskar {
namespace {

qint64 versionNumber(const QString& text)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // The digit check rejects signs and spaces that `toLongLong` accepts, such as "-5"; a number
    // too large for 64 bits fails through `ok`.
    if (text.isEmpty() || !ok || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); })) {
        throw std::invalid_argument("not a version number: " + text.toStdString());
    }
    return n;
}

/// Major, minor, patch and build number.
std::array<qint64, 4> versionParts(const QString& version)
{
    const qsizetype plus = version.indexOf(QLatin1Char('+'));
    const QStringList pieces = (plus < 0 ? version : version.left(plus)).split(QLatin1Char('.'));
    std::array<qint64, 4> parts{versionNumber(pieces[0]), 0, 0, 0};
    for (int i = 1; i < 3 && i < pieces.size(); ++i) {
        parts[std::size_t(i)] = versionNumber(pieces[i]);
    }
    if (plus >= 0) {
        // Only the text up to a second "+" counts: "1.2+3+4" has build 3, while "1.2+" throws.
        parts[3] = versionNumber(version.mid(plus + 1).section(QLatin1Char('+'), 0, 0));
    }
    return parts;
}

}  // namespace

namespace ReleaseVersion {

// "1.10.2" against "1.9.3+7" compares 1 with 1, then 10 with 9, and gives 1; the build number
// decides only when the rest is equal.
int compare(const QString& a, const QString& b)
{
    const std::array<qint64, 4> x = versionParts(a);
    const std::array<qint64, 4> y = versionParts(b);
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i] != y[i]) {
            return x[i] < y[i] ? -1 : 1;
        }
    }
    return 0;
}

QStringList notesLines(const QString& body, const QString& fallback)
{
    if (body.isEmpty()) {
        return {fallback};
    }
    // The dot stops at a line break, so a note ends with its line.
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
    QStringList lines;
    for (const QString& line : body.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty()) {
            lines.append(line.trimmed());
        }
    }
    // A single line returns the body as it came, untrimmed.
    return lines.size() > 1 ? lines : QStringList{body};
}

}  // namespace ReleaseVersion

}  // namespace veskar
