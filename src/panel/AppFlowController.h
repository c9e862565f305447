#pragma once

#include "panel/AppFlowState.h"
#include "panel/BootstrapPipeline.h"
#include "panel/GatewayEndpointManager.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

namespace veskar {

class AccountHost;
class ApiService;
class AppDialogs;
class SecretStore;
class SubscriptionStatusNotifier;
class UserDataNotifier;

/// The application's top-level flow: start-up (bootstrap, stored session, automatic sign-in),
/// the sign-in screens, sign-in and sign-out. The root shell renders `snapshot()`; the sign-in
/// screens call `login` and the page switches; the account screens call `logout`, as does every
/// 401 reply of the panel.
class AppFlowController : public QObject {
    Q_OBJECT
public:
    using Bootstrap = std::function<QCoro::Task<BootstrapResult>(BootstrapPipeline::Progress)>;
    /// Asks the user before endpoints are probed again; none: the dialog was closed.
    using ConfirmProbe = std::function<QCoro::Task<std::optional<bool>>(GatewayProbePrompt)>;

    struct Services {
        ApiService* api = nullptr;
        Bootstrap bootstrap;
        SecretStore* secrets = nullptr;
        AccountHost* host = nullptr;
        UserDataNotifier* userData = nullptr;
        SubscriptionStatusNotifier* subscriptionStatus = nullptr;
        /// Drops the managed synchronisation, so the next use starts a fresh one.
        std::function<void()> discardSubscriptionSync;
        /// The addresses the account's managed subscription is known under; a sign-out deletes
        /// only the profiles with one of them.
        std::function<QStringList()> managedSubscriptionUrls;
        /// Optional: the endpoint manager gets the probe question and notices once a window
        /// can show them.
        GatewayEndpointManager* endpoints = nullptr;
        ConfirmProbe confirmProbe;
        AppDialogs* dialogs = nullptr;
    };

    explicit AppFlowController(Services services, QObject* parent = nullptr);
    ~AppFlowController() override;

    const AppFlowSnapshot& snapshot() const { return m_snapshot; }
    /// The current value, when not loading without one.
    const std::optional<AppFlowState>& state() const { return m_snapshot.value; }

    /// The start-up run; the root shell starts it once. Never fails.
    QCoro::Task<void> start();
    /// Runs the whole start-up again (after a failure).
    QCoro::Task<void> retryBootstrap();
    /// Signs in; on failure shows the sign-in page and rethrows. The flow carries the failure's
    /// text only when the sign-in page was not the one showing, which tells it itself.
    QCoro::Task<void> login(const QString& email, const QString& password);
    /// Signs out. Always ends on the sign-in page with the session and automatic sign-in
    /// cleared; every step runs, and the first failure is raised afterwards. A call while a
    /// sign-out runs returns at once.
    QCoro::Task<void> logout();
    void showRegister();
    void showResetPassword();
    void backToLogin(const std::optional<QString>& message = std::nullopt);

    /// Names of the stored entries the sign-in screen writes and the automatic sign-in reads.
    static QString emailKey();
    static QString passwordKey();
    static QString autoLoginPreference() { return QStringLiteral("autoLogin"); }
    static QString rememberAccountPreference() { return QStringLiteral("rememberAccount"); }

signals:
    void changed();

private:
    QCoro::Task<AppFlowState> runFlow();
    QCoro::Task<std::optional<QString>> tryAutoLogin(const std::optional<QString>& statusLine, bool clearExistingToken);
    void pushLine(const QString& line);
    void afterLoginSideEffects();
    void installEndpointHooks();
    /// Shows a probe failure, unless the dialog of one is still open.
    QCoro::Task<void> showProbeFailure(QString text);
    void setSnapshot(AppFlowSnapshot snapshot);
    void setValue(AppFlowState value);
    void setLoading(bool keepValue);
    QCoro::Task<void> logoutSteps(std::exception_ptr& firstFailure);

    Services m_s;
    AppFlowSnapshot m_snapshot;
    QStringList m_lines;
    bool m_signingOut = false;
    bool m_checkingSession = false;
    /// A probe failure's dialog is open.
    bool m_probeFailureShown = false;
    /// Raised by every start-up run, so the lines of an older run stop reaching the state.
    quint64 m_run = 0;
};

}  // namespace veskar
