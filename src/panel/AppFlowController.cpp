/*
 * Moves the application between start-up, the sign-in pages and the signed-in state by replacing
 * one snapshot and emitting `changed` when the new one differs. A start-up run executes the
 * bootstrap, then checks the held token or signs in with stored credentials; its result is
 * published only while no newer run has begun. Sign-in and sign-out lay a loading mark over the
 * present value and end in a state of their own. Several coroutines keep a QPointer to the
 * controller, which may be destroyed while they wait. Flags hold back a sign-out during the
 * session check, a second sign-out and a second failure dialog.
 */
#include "panel/AppFlowController.h"

#include "control/AppDialogs.h"
#include "model/FailureText.h"
#include "panel/AccountHost.h"
#include "panel/ApiService.h"
#include "panel/PanelLogging.h"
#include "panel/PanelTexts.h"
#include "panel/SubscriptionStatusNotifier.h"
#include "panel/UserDataNotifier.h"
#include "platform/SecretStore.h"

#include <QDebug>
#include <QPointer>
#include <QScopeGuard>

namespace veskar {

namespace {

/// A stored secret, or the empty text when it is absent or the store cannot be read.
QCoro::Task<QString> readSecret(SecretStore& secrets, const QString& key)
{
    try {
        const std::optional<QString> value = co_await secrets.read(key);
        co_return value.value_or(QString());
    } catch (const std::exception&) {
        co_return QString();
    }
}

/// Runs one sign-out step; its failure is kept when it is the first, and the sign-out goes on.
QCoro::Task<void> runStep(QCoro::Task<void> step, std::exception_ptr& firstFailure)
{
    try {
        // A QCoro task starts when it is created, so the step is already under way here; this wait
        // only collects its outcome.
        co_await std::move(step);
    } catch (...) {
        if (!firstFailure) {
            firstFailure = std::current_exception();
        }
    }
}

}  // namespace

AppFlowController::AppFlowController(Services services, QObject* parent) : QObject(parent), m_s(std::move(services))
{
    // Every 401 reply signs out; nobody waits for that sign-out. At start-up the session check
    // itself handles a rejected session: a sign-out running beside it would clear the session
    // the automatic sign-in has just renewed.
    connect(m_s.api, &ApiService::unauthorized, this, [this] {
        if (!m_checkingSession) {
            logout();
        }
    });
}

AppFlowController::~AppFlowController()
{
    // The endpoint manager must still exist at this point. Emptying the hooks also lets another
    // controller install its own, as `installEndpointHooks` leaves hooks it finds in place.
    if (m_s.endpoints) {
        m_s.endpoints->uiHooks.reset();
    }
}

QString AppFlowController::emailKey()
{
    return preferenceKey(QStringLiteral("email"));
}

QString AppFlowController::passwordKey()
{
    return preferenceKey(QStringLiteral("password"));
}

void AppFlowController::setSnapshot(AppFlowSnapshot snapshot)
{
    // An equal snapshot emits nothing, so setting the same state twice redraws once.
    if (snapshot == m_snapshot) {
        return;
    }
    // Stored before the signal, so a slot that calls `snapshot()` reads the new state.
    m_snapshot = std::move(snapshot);
    emit changed();
}

void AppFlowController::setValue(AppFlowState value)
{
    // Also ends loading and drops the error of an earlier run.
    setSnapshot(AppFlowSnapshot{false, std::move(value), std::nullopt});
}

void AppFlowController::setLoading(bool keepValue)
{
    setSnapshot(AppFlowSnapshot{true, keepValue ? m_snapshot.value : std::nullopt, std::nullopt});
}

void AppFlowController::installEndpointHooks()
{
    // `start` comes here again on every retry; returning when hooks exist keeps the two signals
    // below from being connected twice, which would show each notice twice.
    if (!m_s.endpoints || m_s.endpoints->uiHooks) {
        return;
    }
    GatewayEndpointUiHooks hooks;
    ConfirmProbe confirm = m_s.confirmProbe;
    hooks.confirm = [confirm](GatewayProbePrompt prompt) -> QCoro::Task<bool> {
        // With no way to ask, probing goes ahead; only a question that was put and not answered
        // counts as a no.
        if (!confirm) {
            co_return true;
        }
        // A question closed without an answer (Escape, a click beside it) is a no: probing
        // sends requests the user did not agree to.
        const std::optional<bool> answer = co_await confirm(prompt);
        co_return answer.value_or(false);
    };
    m_s.endpoints->uiHooks = std::move(hooks);
    if (m_s.dialogs) {
        AppDialogs* dialogs = m_s.dialogs;
        connect(m_s.endpoints, &GatewayEndpointManager::probeNotice, this,
            [dialogs](const QString& text) { dialogs->showNotifier(text); });
        connect(m_s.endpoints, &GatewayEndpointManager::probeFailure, this,
            [this](const QString& text) { showProbeFailure(text); });
    }
}

// The text is taken by value because the coroutine still runs after the signal's argument may be
// gone.
QCoro::Task<void> AppFlowController::showProbeFailure(QString text)
{
    // A failure while the last one is still on screen says nothing new: one dialog, not a stack
    // of them to close one by one.
    if (m_probeFailureShown) {
        co_return;
    }
    m_probeFailureShown = true;
    QPointer<AppFlowController> self(this);
    auto showing = m_s.dialogs->showMessage(texts::gatewayProbeFailed(), text, false);
    try {
        co_await std::move(showing);
    } catch (...) {
        // A dialog that could not be shown is closed all the same.
    }
    if (self) {
        m_probeFailureShown = false;
    }
}

QCoro::Task<void> AppFlowController::start()
{
    installEndpointHooks();
    // Tells overlapping runs apart: if run 1 is still waiting when a retry draws 2, run 1 later
    // finds 1 != 2 and its result or error is dropped.
    const quint64 run = ++m_run;
    QPointer<AppFlowController> self(this);
    // Drops the previous value. The first progress line, which `runFlow` pushes before it waits,
    // soon replaces this loading snapshot.
    setLoading(false);
    try {
        AppFlowState result = co_await runFlow();
        if (self && run == m_run) {
            setValue(std::move(result));
        }
    } catch (...) {
        // Only exceptions that escape `runFlow` end here as a snapshot error; a bootstrap that
        // reports failure arrives above as an ordinary `AppBootstrapping` value with its message
        // set.
        const QString text = FailureText::of(std::current_exception(), texts::unknown());
        if (self && run == m_run) {
            setSnapshot(AppFlowSnapshot{false, std::nullopt, text});
        }
    }
}

QCoro::Task<void> AppFlowController::retryBootstrap()
{
    co_await start();
}

void AppFlowController::pushLine(const QString& line)
{
    m_lines.append(line);
    // Each call publishes the whole list so far, so the third line is shown together with the
    // first two.
    setValue(AppBootstrapping{m_lines, std::nullopt, std::nullopt});
}

QCoro::Task<AppFlowState> AppFlowController::runFlow()
{
    const quint64 run = m_run;
    QPointer<AppFlowController> self(this);
    m_lines.clear();
    pushLine(texts::bootInitializing());
    // The pipeline may call this late. The pointer is tested before `m_run` is read, and lines of
    // a superseded run are dropped so they cannot mix with the newer run's list.
    const BootstrapPipeline::Progress progress = [this, self, run](const QString& line) {
        if (self && run == m_run) {
            pushLine(line);
        }
    };
    const BootstrapResult result = co_await m_s.bootstrap(progress);
    if (!self) {
        // This value only ends the coroutine: `start` finds its own pointer null too and discards
        // it.
        co_return AppBootstrapping{};
    }
    if (!result.ok) {
        if (result.errorDetails && !result.errorDetails->trimmed().isEmpty()) {
            qCDebug(lcPanel).noquote() << QStringLiteral("[Bootstrap] failed details:\n") + *result.errorDetails;
        }
        // The lines already shown stay in the failed state, so the screen still tells how far
        // start-up came.
        co_return AppBootstrapping{m_lines, result.errorMessage, result.errorDetails};
    }

    // From here until this coroutine ends, automatic sign-in included, the handler in the
    // constructor ignores 401 replies.
    m_checkingSession = true;
    // A guard rather than a plain assignment, because the function leaves by several returns and
    // possibly by an exception; a flag left set would block the sign-out on 401 for good.
    const auto done = qScopeGuard([this, self] {
        if (self) {
            m_checkingSession = false;
        }
    });
    const std::optional<QString> token = co_await m_s.api->getToken();
    if (token && !token->isEmpty()) {
        pushLine(texts::bootCheckingLoginStatus());
        LoginCheck check = LoginCheck::rejected;
        try {
            check = co_await m_s.api->checkStoredLogin();
        } catch (...) {
            // The panel could not be asked: the session is kept and start-up can be retried.
            const QString error = FailureText::of(std::current_exception(), texts::unknown());
            co_return AppBootstrapping{m_lines, error,
                BootstrapPipeline::buildErrorDetails(QStringLiteral("checkLogin"), error)};
        }
        if (!self) {
            co_return AppBootstrapping{};
        }
        // Any answer but `confirmed` leads to one attempt with the stored credentials before the
        // user is asked to sign in.
        if (check != LoginCheck::confirmed) {
            const std::optional<QString> line = texts::bootSessionInvalidTryingAutoLogin();
            const std::optional<QString> renewed = co_await tryAutoLogin(line, true);
            if (!renewed) {
                // Needed although `tryAutoLogin` was told to clear the token: it returns before
                // doing so when the switch is off or a credential is missing.
                m_s.api->clearAuthToken();
                co_return AppUnauthenticated{AuthPage::login, texts::loginExpiredPleaseLoginAgain()};
            }
        }
    } else {
        const std::optional<QString> defaultLine;
        const std::optional<QString> signedIn = co_await tryAutoLogin(defaultLine, false);
        if (!signedIn) {
            // No message here: there was no session that could have expired.
            co_return AppUnauthenticated{AuthPage::login, std::nullopt};
        }
    }
    // Runs before `start` publishes the state, so the host has been asked for its dashboard by the
    // time `changed` is emitted.
    afterLoginSideEffects();
    co_return AppAuthenticated{AuthEntryReason::resume};
}

// Gives the new token, or none when the switch is off, a credential is missing, the sign-in fails
// or the answer holds no token. The caller only tests whether there is a value and chooses the
// message itself.
QCoro::Task<std::optional<QString>> AppFlowController::tryAutoLogin(const std::optional<QString>& statusLine,
    bool clearExistingToken)
{
    if (m_s.host->getBool(autoLoginPreference()) != true) {
        co_return std::nullopt;
    }
    const QString emailEntry = emailKey();
    const QString passwordEntry = passwordKey();
    const QString email = co_await readSecret(*m_s.secrets, emailEntry);
    const QString password = co_await readSecret(*m_s.secrets, passwordEntry);
    if (email.isEmpty() || password.isEmpty()) {
        co_return std::nullopt;
    }
    // Pushed only once both credentials are found, so the screen does not announce an attempt that
    // cannot be made.
    pushLine(statusLine.value_or(texts::bootTryingAutoLogin()));
    if (clearExistingToken) {
        m_s.api->clearAuthToken();
    }
    try {
        const AuthAnswer answer = co_await m_s.api->login(email, password);
        if (!answer.authData.isEmpty()) {
            co_return answer.authData;
        }
    } catch (...) {
    }
    co_return std::nullopt;
}

void AppFlowController::afterLoginSideEffects()
{
    // Each call has its own try block: a tray that cannot be updated does not keep the dashboard
    // from showing, and neither undoes the sign-in.
    try {
        m_s.host->updateTray();
    } catch (...) {
    }
    try {
        m_s.host->showDashboard();
    } catch (...) {
    }
}

QCoro::Task<void> AppFlowController::login(const QString& emailArgument, const QString& passwordArgument)
{
    // The arguments are references and the caller's texts may be gone after the first wait, so
    // they are copied before it.
    const QString email = emailArgument;
    const QString password = passwordArgument;
    QPointer<AppFlowController> self(this);
    // The sign-in page shows its own failure beside the form; the flow carries it only to a page
    // that was not showing (the sign-in after a registration), which would otherwise say nothing.
    const AppUnauthenticated* before = m_snapshot.value ? std::get_if<AppUnauthenticated>(&*m_snapshot.value) : nullptr;
    // Worked out before `setLoading`, which replaces the snapshot `before` points into.
    const bool fromLoginPage = before && before->page == AuthPage::login;
    setLoading(true);
    try {
        co_await m_s.api->login(email, password);
        if (!self) {
            co_return;
        }
        afterLoginSideEffects();
        // Dropped before the signed-in state is published, so whoever reacts to `changed` starts
        // with a fresh synchronisation.
        if (m_s.discardSubscriptionSync) {
            m_s.discardSubscriptionSync();
        }
        setValue(AppAuthenticated{AuthEntryReason::interactive});
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) {
            std::optional<QString> message;
            if (!fromLoginPage) {
                message = FailureText::of(failure, texts::unknown(), FailureText::Prefix::removed);
            }
            setValue(AppUnauthenticated{AuthPage::login, message});
        }
        // Rethrown after the state is set, and also when the controller is gone, so the caller
        // learns of the failure either way.
        std::rethrow_exception(failure);
    }
}

QCoro::Task<void> AppFlowController::logout()
{
    // Several requests can be refused at about the same time; three 401 replies in a row lead to
    // one sign-out.
    if (m_signingOut) {
        co_return;
    }
    m_signingOut = true;
    QPointer<AppFlowController> self(this);
    setLoading(true);
    // Lives in this coroutine's frame, which waits for `logoutSteps`, so the reference passed on
    // stays valid.
    std::exception_ptr firstFailure;
    co_await logoutSteps(firstFailure);
    if (self) {
        // Published while the flag is still set, so a slot on `changed` that calls `logout` again
        // returns at once.
        setValue(AppUnauthenticated{AuthPage::login, std::nullopt});
        m_signingOut = false;
    }
    if (firstFailure) {
        std::rethrow_exception(firstFailure);
    }
}

QCoro::Task<void> AppFlowController::logoutSteps(std::exception_ptr& firstFailure)
{
    AccountHost& host = *m_s.host;
    QCoro::Task<void> stop = host.stopProxy();
    co_await runStep(std::move(stop), firstFailure);
    // Only the account's own profile goes; profiles the user added stay.
    const QStringList managed = m_s.managedSubscriptionUrls ? m_s.managedSubscriptionUrls() : QStringList();
    // A copy of the list, so deleting profiles does not disturb the loop that walks it.
    const QList<Profile> profiles = host.profiles();
    for (const Profile& profile : profiles) {
        // A profile with no address is kept even if the managed list should contain an empty text.
        if (!profile.url.isEmpty() && managed.contains(profile.url)) {
            // A profile that cannot be deleted neither stops the rest nor counts as the sign-out's
            // failure.
            try {
                co_await host.deleteProfile(profile.id);
            } catch (...) {
            }
        }
    }
    // The counterpart of `runStep` for plain calls. Both fill the same `firstFailure`, so if
    // saving the preferences fails and a later step fails too, the saving error is the one raised.
    auto syncStep = [&](const std::function<void()>& step) {
        try {
            step();
        } catch (...) {
            if (!firstFailure) {
                firstFailure = std::current_exception();
            }
        }
    };
    syncStep([&] { host.resetCoreConfigStatus(); });
    syncStep([&] {
        if (m_s.discardSubscriptionSync) {
            m_s.discardSubscriptionSync();
        }
    });
    syncStep([&] {
        if (m_s.subscriptionStatus) {
            m_s.subscriptionStatus->set(SubscriptionStatus::unknownStatus());
        }
    });
    QCoro::Task<void> save = host.savePreferences();
    co_await runStep(std::move(save), firstFailure);
    syncStep([&] { m_s.api->clearAuthToken(); });
    syncStep([&] {
        // A refused write is turned into an error because, with the switch still on, the next
        // start-up could sign in again from stored credentials, which these steps do not delete.
        if (!host.setBool(autoLoginPreference(), false)) {
            throw std::runtime_error("the automatic sign-in switch could not be saved");
        }
    });
    syncStep([&] {
        if (m_s.userData) {
            m_s.userData->clearUserData();
        }
    });
    try {
        host.updateTray();
    } catch (...) {
    }
}

void AppFlowController::showRegister()
{
    setValue(AppUnauthenticated{AuthPage::registerAccount, std::nullopt});
}

void AppFlowController::showResetPassword()
{
    setValue(AppUnauthenticated{AuthPage::resetPassword, std::nullopt});
}

void AppFlowController::backToLogin(const std::optional<QString>& message)
{
    // Like the other page switches, this replaces the whole state, so a message from the page
    // being left disappears with it.
    setValue(AppUnauthenticated{AuthPage::login, message});
}

}  // namespace veskar
