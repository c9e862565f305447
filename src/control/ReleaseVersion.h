#pragma once

#include <QString>
#include <QStringList>

namespace veskar {

/// Reading a release: its version number and its notes.
namespace ReleaseVersion {

/// Compares two version texts "major[.minor[.patch]][+build]" by number: below 0, 0 or above 0.
/// Missing parts count 0 and parts after the third are ignored. Throws std::invalid_argument
/// when a part that counts is not a decimal number (as in "1.2.3-beta").
int compare(const QString& a, const QString& b);
/// Release notes as lines: the texts after each "- " when there are any, otherwise the trimmed
/// non-empty lines when there are several, otherwise the body itself; an empty body gives
/// `fallback` alone.
QStringList notesLines(const QString& body, const QString& fallback);

}  // namespace ReleaseVersion

}  // namespace veskar
