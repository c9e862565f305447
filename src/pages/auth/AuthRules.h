#pragma once

#include "l10n/AppLocalizations.h"

#include <QString>

#include <exception>
#include <optional>

namespace veskar {

/// The field checks of the sign-in, registration and password-reset forms, run only when the
/// form is sent: each gives the message shown under its field, or none when the text passes.
class AuthRules {
public:
    explicit AuthRules(const AppLocalizations& texts) : m_texts(texts) { }

    /// Sign-in and password reset: the address must not be empty; its form is not checked.
    std::optional<QString> requiredEmail(const QString& text) const;
    /// Sign-in: the password must not be empty.
    std::optional<QString> requiredPassword(const QString& text) const;
    /// Registration: without address endings to choose from, a whole address; with them, a
    /// local part and at most one "@" (what follows it is replaced by the chosen ending).
    std::optional<QString> registerEmail(const QString& text, bool hasSuffixes) const;
    /// Registration: at least 8 characters.
    std::optional<QString> registerPassword(const QString& text) const;
    std::optional<QString> inviteCode(const QString& text, bool required) const;
    std::optional<QString> emailCode(const QString& text, bool required) const;
    /// Password reset: the new password must not be empty (its own caption is the message).
    std::optional<QString> newPassword(const QString& text) const;

    /// A failure's text as the signed-out screens show it: every "Exception: " removed.
    static QString failureText(const std::exception_ptr& failure);

private:
    AppLocalizations m_texts;
};

}  // namespace veskar
