#pragma once

#include "l10n/MessageLookup.h"

#include <QString>

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace veskar {

/// A failure the user reads in their language: a catalogue key and the arguments of its
/// placeholders, looked up when the failure is shown. Layers that know no texts name the key;
/// `what()` keeps the diagnostic (what was asked, of whom, with which answer) for the logs.
class CataloguedFailure : public std::runtime_error {
public:
    CataloguedFailure(QString key, const std::string& diagnostic, MessageArguments arguments = {})
        : std::runtime_error(diagnostic), m_key(std::move(key)), m_arguments(std::move(arguments))
    { }

    const QString& key() const { return m_key; }
    const MessageArguments& arguments() const { return m_arguments; }
    /// The catalogue's text in the current language.
    QString text() const;

private:
    QString m_key;
    MessageArguments m_arguments;
};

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

/// The failure's message (a catalogued failure's text in the current language); `unknownText`
/// for something thrown that is not an exception.
QString of(const std::exception_ptr& failure, const QString& unknownText, Prefix prefix = Prefix::kept);

/// The text with every "Exception: " removed.
QString withoutExceptionPrefix(QString text);

/// What a failure that is not an exception shows where a screen names nothing else, in the
/// current language.
QString unknownError();

}  // namespace FailureText

}  // namespace veskar
