#pragma once

#include <QString>

#include <exception>

namespace veskar {

/// Turning a failure into the text a user is shown. Every exception the code base throws carries
/// its message as UTF-8 in `what()`; the screens differ only in what they show for anything else
/// and in whether the "Exception: " marker some failures carry stays in the text.
namespace FailureText {

enum class Prefix {
    /// The text as the failure carries it (logs, the core's own reports).
    kept,
    /// Every "Exception: " removed, as the screens that talk to the user show it.
    removed,
};

/// The failure's message; `unknownText` for something thrown that is not an exception.
QString of(const std::exception_ptr& failure, const QString& unknownText, Prefix prefix = Prefix::kept);

/// The text with every "Exception: " removed.
QString withoutExceptionPrefix(QString text);

/// What a failure that is not an exception shows where a screen names nothing else.
QString unknownError();

}  // namespace FailureText

}  // namespace veskar
