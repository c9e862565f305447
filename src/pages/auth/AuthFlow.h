#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace veskar {

/// What the sign-in screens ask of the application flow: signing in and switching between
/// the sign-in, registration and password-reset pages. The flow decides what is shown next.
class AuthFlow {
public:
    virtual ~AuthFlow() = default;
    /// Signs in; on failure the flow returns to the sign-in page with the failure's text and
    /// the failure passes on to the caller.
    virtual QCoro::Task<void> login(const QString& email, const QString& password) = 0;
    virtual void showRegister() = 0;
    virtual void showResetPassword() = 0;
    /// The sign-in page, with a message to show there once.
    virtual void backToLogin(std::optional<QString> message) = 0;
};

}  // namespace veskar
