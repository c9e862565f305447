#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace veskar {

/// The sign-in screens. (`registerAccount`: `register` is a reserved word in C++.)
enum class AuthPage { login, registerAccount, resetPassword };

/// How the signed-in state was reached: a stored session confirmed or renewed at start-up, or
/// the user's own sign-in.
enum class AuthEntryReason { resume, interactive };

/// Start-up in progress, or failed when `errorMessage` is set.
struct AppBootstrapping {
    QStringList lines;
    std::optional<QString> errorMessage;
    std::optional<QString> errorDetails;
    bool operator==(const AppBootstrapping&) const = default;
};

/// Nobody signed in: the sign-in screen to show and a message for it.
struct AppUnauthenticated {
    AuthPage page = AuthPage::login;
    std::optional<QString> message;
    bool operator==(const AppUnauthenticated&) const = default;
};

struct AppAuthenticated {
    AuthEntryReason reason = AuthEntryReason::resume;
    bool operator==(const AppAuthenticated&) const = default;
};

using AppFlowState = std::variant<AppBootstrapping, AppUnauthenticated, AppAuthenticated>;

/// What the root shell renders: the flow's value, or loading (keeping the previous value while
/// a sign-in or sign-out runs, none at start-up and after Retry), or an unexpected error.
struct AppFlowSnapshot {
    bool loading = false;
    std::optional<AppFlowState> value;
    /// Set when an error escaped the start-up run; the shell offers Retry.
    std::optional<QString> error;
    bool operator==(const AppFlowSnapshot&) const = default;

    /// A sign-in or sign-out is running over a shown state.
    bool isBusy() const { return loading && value.has_value() && !error; }
};

}  // namespace veskar
