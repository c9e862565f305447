/*
 * Gives the signed-out screens a recording flow and panel, and a real credential keeper over fake
 * storage. A test sets fields on the fakes, builds a page from AuthWorld::context() and then reads
 * the recorded calls. An operation that honours `gate` notes the call, fixes its outcome and
 * suspends until the test opens the gate, so the state in between can be checked. Without a gate
 * the coroutine runs to its end inside the call.
 */
#pragma once

#include "control/Preferences.h"
#include "fakes/FakeScheduler.h"
#include "fakes/FakeScreenServices.h"
#include "fakes/FakeSecretStore.h"
#include "model/AppSettingProps.h"
#include "model/ThemeProps.h"
#include "pages/auth/AuthContext.h"
#include "pages/auth/AuthFlow.h"
#include "pages/auth/AuthPanel.h"
#include "panel/HttpTypes.h"
#include "panel/SavedCredentials.h"
#include "widgets/MessageManager.h"
#include "widgets/Snackbar.h"

#include <QCoro/QCoroSignal>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <optional>

namespace veskar {

/// Holds a fake's answer back until the test opens it.
class Gate : public QObject {
    Q_OBJECT
public:
    // A signal isn't remembered: this releases the calls waiting at that moment, and a call that
    // starts later needs another open().
    void open() { emit opened(); }
signals:
    void opened();
};

/// Records what the screens ask of the flow; a sign-in fails with `loginFailure` when set.
class FakeAuthFlow final : public AuthFlow {
public:
    QCoro::Task<void> login(const QString& email, const QString& password) override
    {
        logins.append({email, password});
        // Taken before the wait: the outcome is settled at the call, and nothing after the resume
        // reads the fake's fields or the reference parameters.
        const std::optional<QString> failure = loginFailure;
        if (gate)
            co_await qCoro(gate, &Gate::opened);
        if (failure)
            throw PanelError(*failure);
    }
    void showRegister() override { calls.append(QStringLiteral("showRegister")); }
    void showResetPassword() override { calls.append(QStringLiteral("showResetPassword")); }
    void backToLogin(std::optional<QString> message) override
    {
        calls.append(QStringLiteral("backToLogin:") + message.value_or(QStringLiteral("<none>")));
    }

    QList<QPair<QString, QString>> logins;
    QStringList calls;
    std::optional<QString> loginFailure;
    // Not owned; the test keeps the gate alive while a call waits on it.
    Gate* gate = nullptr;
};

/// The panel's signed-out operations, answered from fields the test sets.
class FakeAuthPanel final : public AuthPanel {
public:
    struct Registration {
        QString email, password, inviteCode;
        std::optional<QString> emailCode;
    };

    QCoro::Task<GuestConfig> fetchEmailWhitelistConfig() override
    {
        const std::optional<QString> failure = configFailure;
        // Parsed at the call, so a `config` changed while the gate is shut affects the next fetch,
        // not this one.
        const GuestConfig answer = GuestConfig::fromJson(config);
        if (gate)
            co_await qCoro(gate, &Gate::opened);
        if (failure)
            throw PanelError(*failure);
        co_return answer;
    }
    QCoro::Task<void> sendEmailVerify(const QString& email) override
    {
        codeRequests.append(email);
        const std::optional<QString> failure = sendFailure;
        if (gate)
            co_await qCoro(gate, &Gate::opened);
        if (failure)
            throw PanelError(*failure);
    }
    QCoro::Task<void> registerAccount(const QString& email, const QString& password, const QString& inviteCode,
        const std::optional<QString>& emailCode) override
    {
        registrations.append({email, password, inviteCode, emailCode});
        if (registerFailure)
            throw PanelError(*registerFailure);
        // The sole coroutine keyword in this body: it makes the throw above travel in the task to
        // the awaiter. Registration doesn't wait on the gate.
        co_return;
    }
    QCoro::Task<void> resetPassword(const QString& email, const QString& emailCode, const QString& password) override
    {
        resets.append({email, emailCode, password});
        const std::optional<QString> failure = resetFailure;
        if (gate)
            co_await qCoro(gate, &Gate::opened);
        if (failure)
            throw PanelError(*failure);
    }

    Json config = Json::object();
    std::optional<QString> configFailure, sendFailure, registerFailure, resetFailure;
    QStringList codeRequests;
    QList<Registration> registrations;
    QList<QStringList> resets;
    Gate* gate = nullptr;
};

/// A value with a notifier over it, as the store's slices are.
template<class T> struct HeldSetting {
    // Declared ahead of the notifier, whose functions hold `this`, so a HeldSetting must stay
    // where it was built.
    T value{};
    // The written-out `const T&` return hands back the stored value itself; a deduced type would
    // copy it.
    Notifier<T> notifier{[this]() -> const T& { return value; },
        [this](const T& next) {
            value = next;
        }};
};

/// Everything the screens need, faked, with a real credential keeper over a fake secret
/// store and a preference file in a temporary folder.
struct AuthWorld {
    FakeAuthFlow flow;
    FakeAuthPanel panel;
    FakeSecretStore secrets;
    // Comes before `preferences`, so the folder is deleted after the object that uses its file is
    // gone.
    QTemporaryDir dir;
    Preferences preferences{
        Preferences::Settings{dir.filePath(QStringLiteral("shared_preferences.json")), QStringLiteral("tolmir"), {}},
        secrets};
    SavedCredentials credentials{secrets, preferences};
    FakeScheduler scheduler;
    HeldSetting<AppSettingProps> appSetting;
    HeldSetting<ThemeProps> themeSetting;

    FakeScreenServices services;

    AuthContext context()
    {
        return {services, flow, panel, credentials, scheduler, appSetting.notifier, themeSetting.notifier};
    }
};

/// A window that keeps the toasts shown inside it.
class ToastWindow : public QWidget, public MessageManager {
public:
    explicit ToastWindow(QWidget* content = nullptr)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // Adding to the layout also makes the window the parent, and so the owner, of the content.
        if (content)
            layout->addWidget(content);
    }
    void message(const QString& text) override { toasts.append(text); }
    /// The text of the snackbar shown over the window, or an empty text.
    QString snackbar() const
    {
        for (const Snackbar* bar : findChildren<Snackbar*>()) {
            if (bar->isVisible())
                return bar->text();
        }
        return {};
    }
    QStringList toasts;
};

}  // namespace veskar
