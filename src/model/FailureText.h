#pragma once

#include "l10n/MessageLookup.h"

#include <QString>

#include <exception>
#include <optional>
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

/// The failure of a panel operation, for the screen to show: the operation's heading (none
/// for a few texts that stand alone) and the reason, the panel's own message among them.
class PanelError : public std::runtime_error {
public:
    explicit PanelError(QString reason) : PanelError(QString(), std::move(reason)) { }
    PanelError(QString heading, QString reason);

    /// The heading, ": " and the reason; the reason alone without a heading.
    const QString& text() const { return m_text; }
    const QString& heading() const { return m_heading; }
    const QString& reason() const { return m_reason; }

private:
    QString m_heading;
    QString m_reason;
    QString m_text;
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

/// Whose heading stands before a failure's text where a screen shows it.
enum class Heading {
    /// None of the screen's own: a panel failure shows its operation's heading, ": " and its reason.
    failure,
    /// The screen puts its own before the text: a panel failure shows its reason alone, so that
    /// one heading is shown.
    screen,
};

/// The one rule for the text a screen shows of a failure, in the current language: a panel
/// failure's as `heading` says, a catalogued failure's text, any other exception's message, with
/// or without "Exception: " as `prefix` says (the lists that show a failure's full text keep it);
/// `unknownError()` for something thrown that is not an exception.
QString shown(const std::exception_ptr& failure, Heading heading, Prefix prefix = Prefix::removed);

/// The text with every "Exception: " removed.
QString withoutExceptionPrefix(QString text);

/// What a failure that is not an exception shows where a screen names nothing else, in the
/// current language.
QString unknownError();

}  // namespace FailureText

/// A text kept to be shown later, shown in the language of the moment it is shown: a catalogue
/// key with its arguments, looked up each time, or a text that needs no lookup (a panel's or the
/// core's own words, a status code), shown as it is. State that outlives a change of language
/// keeps these rather than the text of one language.
class ShownText {
public:
    ShownText() = default;
    /// A text needing no lookup; a text converts to it, as the words of a panel or a core do.
    ShownText(QString plain) : m_plain(std::move(plain)) { }
    static ShownText catalogued(QString key, MessageArguments arguments = {});
    /// A failure's text: a catalogued failure's key and arguments, another exception's message
    /// (without "Exception: " when `prefix` says so), or `unknown` for anything else.
    static ShownText of(const std::exception_ptr& failure, ShownText unknown,
        FailureText::Prefix prefix = FailureText::Prefix::kept);

    /// The text in the current language.
    QString text() const;
    bool isCatalogued() const { return !m_key.isEmpty(); }
    const QString& key() const { return m_key; }
    bool operator==(const ShownText&) const = default;

private:
    QString m_key;
    MessageArguments m_arguments;
    QString m_plain;
};

/// The text of a kept text in the current language; none for none.
std::optional<QString> textOf(const std::optional<ShownText>& shown);

}  // namespace veskar
