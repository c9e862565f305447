/*
 * Checks the text of the signed-out forms' fields and turns a failure into display text. Each
 * check returns the message to show, or nullopt when the text passes. Most go through whenEmpty,
 * while the registration address and password have rules of their own.
 */
#include "pages/auth/AuthRules.h"

#include "model/FailureText.h"
#include "panel/HttpTypes.h"

#include <QRegularExpression>

namespace veskar {
namespace {

constexpr int kMinPasswordLength = 8;

// Only a null or zero-length text counts as empty; a single space passes, since nothing is
// trimmed.
std::optional<QString> whenEmpty(const QString& text, const QString& message)
{
    if (text.isEmpty())
        return message;
    return std::nullopt;
}

}  // namespace

std::optional<QString> AuthRules::requiredEmail(const QString& text) const
{
    return whenEmpty(text, m_texts.pleaseInputEmail());
}

std::optional<QString> AuthRules::requiredPassword(const QString& text) const
{
    return whenEmpty(text, m_texts.pleaseInputPassword());
}

std::optional<QString> AuthRules::registerEmail(const QString& text, bool hasSuffixes) const
{
    if (text.isEmpty())
        return m_texts.emailInput();
    if (!hasSuffixes) {
        static const QRegularExpression address(
            QRegularExpression::anchoredPattern(QStringLiteral(R"([a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,})")));
        if (!address.match(text).hasMatch())
            return m_texts.pleaseInputEmail();
        return std::nullopt;
    }
    // Splitting gives at least one piece, so first() is valid even without an "@". "ann" gives one
    // piece and "ann@x" two, and both pass; "a@b@c" gives three and fails.
    const QStringList pieces = text.split(u'@');
    if (pieces.first().isEmpty())
        return m_texts.emailInput();
    if (pieces.size() > 2)
        return m_texts.emailInputError();
    return std::nullopt;
}

std::optional<QString> AuthRules::registerPassword(const QString& text) const
{
    if (text.isEmpty())
        return m_texts.pleaseInputPassword();
    // Characters, not UTF-16 units: a character outside the basic plane counts once.
    if (text.toUcs4().size() < kMinPasswordLength)
        return m_texts.passwordInputMustBeAtLeast8Characters();
    return std::nullopt;
}

std::optional<QString> AuthRules::inviteCode(const QString& text, bool required) const
{
    // An optional code passes whatever it holds, even when empty.
    if (!required)
        return std::nullopt;
    return whenEmpty(text, m_texts.inviteCodeInputRequiredDesc());
}

std::optional<QString> AuthRules::emailCode(const QString& text, bool required) const
{
    if (!required)
        return std::nullopt;
    return whenEmpty(text, m_texts.pleaseInputEmailCode());
}

std::optional<QString> AuthRules::newPassword(const QString& text) const
{
    return whenEmpty(text, m_texts.newPassword());
}

QString AuthRules::failureText(const std::exception_ptr& failure)
{
    return FailureText::of(failure, FailureText::unknownError(), FailureText::Prefix::removed);
}

}  // namespace veskar
