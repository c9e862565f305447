/*
 * Drives one AppFlowController through start-up, sign-in, page switches, endpoint probing and
 * sign-out, with fakes for the clock, secrets, host and dialogs and a stub HTTP server playing the
 * panel. The fixture owns these parts, and flow() builds a controller from what its members hold
 * at that moment, so a case sets its dialogs, endpoint manager or probe question before calling
 * it. Requests end up in answer(), which records the path and picks the reply. Each case then
 * compares the controller's state with what reached the fakes. LogoutTest adds a signed-in
 * starting point to the same fixture.
 */
#include "panel/AppFlowController.h"
#include "fakes/FakeAccountHost.h"
#include "fakes/FakeAppDialogs.h"
#include "fakes/FakeClock.h"
#include "fakes/FakePanelPreferences.h"
#include "fakes/FakeSecretStore.h"
#include "model/FailureText.h"
#include "panel/ApiService.h"
#include "panel/PanelTexts.h"
#include "panel/SharedOutcome.h"
#include "panel/SubscribeInfoNotifier.h"
#include "panel/SubscriptionStatusNotifier.h"
#include "panel/UserDataNotifier.h"
#include "panel/UserInfoNotifier.h"

#include "PanelTestSupport.h"
#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

using namespace veskar;
using namespace veskar::test;

namespace {

// Finishes without suspending and sends nothing, so awaiting it adds no entry to the request paths
// that the cases compare.
QCoro::Task<qint64> noOffset()
{
    co_return 0;
}

// Reports one line before it succeeds. StartUpTable expects that line to be the last one when
// neither a token check nor an automatic sign-in follows.
QCoro::Task<BootstrapResult> bootstrapOk(BootstrapPipeline::Progress progress)
{
    progress(QStringLiteral("Config fetched"));
    co_return BootstrapResult{true, std::nullopt, std::nullopt};
}

// Its error text and its details are expected unchanged in the AppBootstrapping state that ends a
// failed run.
QCoro::Task<BootstrapResult> bootstrapFails(BootstrapPipeline::Progress progress)
{
    progress(QStringLiteral("Fetching config..."));
    co_return BootstrapResult{false, QStringLiteral("Config request timed out"), QStringLiteral("stage: config")};
}

QCoro::Task<SubscribeResponse> noSubscription(bool)
{
    co_return SubscribeResponse{};
}

QCoro::Task<UserInfoResponse> noUser()
{
    co_return UserInfoResponse{};
}

// The service is given this key through settings.tokenKey and stored() writes under the same one;
// with two different keys a stored token would not be found at start-up.
const QString kToken = QStringLiteral("auth_token::flow");

}  // namespace

class AppFlowControllerTest : public ::testing::Test {
protected:
    // The members are already initialised when this body runs, so server.origin() is available
    // here although server is declared after api.
    AppFlowControllerTest()
    {
        ApiServiceSettings settings;
        settings.connectTimeout = settings.sendTimeout = settings.receiveTimeout = std::chrono::seconds(5);
        settings.tokenKey = kToken;
        api = std::make_unique<ApiService>(secrets, noOffset, nullptr, clock, settings);
        api->updateBaseUrl(server.origin());
    }

    // Replaces the controller, so a reference from an earlier call is dead after the next one. The
    // services are plain pointers into the fixture, while shownDialogs, endpoints and confirmProbe
    // are copied as they are now; changing those members later does not reach a controller already
    // built.
    AppFlowController& flow(AppFlowController::Bootstrap bootstrap = bootstrapOk)
    {
        AppFlowController::Services s;
        s.api = api.get();
        s.bootstrap = std::move(bootstrap);
        s.secrets = &secrets;
        s.host = &host;
        s.userData = &userData;
        s.subscriptionStatus = &status;
        // Only counts. The count is expected to be 1 after an accepted sign-in or a sign-out, and
        // 0 after a refused sign-in.
        s.discardSubscriptionSync = [this] {
            ++discarded;
        };
        // Matches the URL of the profile "managed" in LogoutTest and no other profile there, which
        // is how that test tells the profile to delete from the ones to keep.
        s.managedSubscriptionUrls = [] {
            return QStringList{QStringLiteral("https://panel/sub?token=a")};
        };
        s.dialogs = shownDialogs;
        s.endpoints = endpoints;
        s.confirmProbe = confirmProbe;
        // The new controller is constructed before the assignment destroys the old one, so for a
        // moment both exist.
        controller = std::make_unique<AppFlowController>(std::move(s));
        return *controller;
    }

    /// Stored state before start-up: a session token, the automatic sign-in switch and the
    /// stored e-mail and password.
    void stored(const char* token, bool autoLogin, const char* email, const char* password)
    {
        // A null token writes nothing but does not remove an earlier entry either; a case that
        // needs "no token" has to start from an empty store. An empty password, in contrast, is
        // stored as an entry with an empty value.
        if (token) {
            secrets.secrets.insert(kToken, QString::fromLatin1(token));
        }
        host.bools.insert(AppFlowController::autoLoginPreference(), autoLogin);
        secrets.secrets.insert(AppFlowController::emailKey(), QString::fromLatin1(email));
        secrets.secrets.insert(AppFlowController::passwordKey(), QString::fromLatin1(password));
    }

    // Plays the panel for one opened request. The path is recorded before it is matched, so an
    // unexpected request gets a 404 and still shows up when a case compares paths. The replies are
    // read from the members on each request, which lets a case change them between two runs of the
    // same controller.
    StubReply answer(const Json& inner)
    {
        const QString path = json::qstr(inner.value("path", std::string()));
        paths << path;
        if (path == QStringLiteral("/api/v1/user/checkLogin")) {
            return checkLogin;
        }
        if (path == QStringLiteral("/api/v1/passport/auth/login")) {
            return loginReply;
        }
        return StubReply::json(404, Json::object());
    }

    FakeSecretStore secrets;
    FakeClock clock;
    FakeAccountHost host;
    FakeAppDialogs dialogs;
    // A pointer rather than the fake itself, so that a case can put in dialogs of its own before
    // it calls flow().
    AppDialogs* shownDialogs = &dialogs;
    AppFlowController::ConfirmProbe confirmProbe;
    // A case's endpoint manager, made before the controller that refers to it and ended after.
    FakePanelPreferences preferences;
    std::optional<GatewayEndpointManager> endpointManager;
    // Stays null in cases that have nothing to do with probing; the others point it at the manager
    // they emplace.
    GatewayEndpointManager* endpoints = nullptr;
    SubscribeInfoNotifier subscription{noSubscription, clock};
    UserInfoNotifier user{noUser};
    // Built from the two notifiers above and so declared after them, since members are initialised
    // in declaration order.
    UserDataNotifier userData{user, subscription};
    SubscriptionStatusNotifier status;
    int discarded = 0;
    QStringList paths;
    StubReply checkLogin = StubReply::json(200, Json::parse(R"({"data":{"is_login":true}})"));
    StubReply loginReply = StubReply::json(200, Json::parse(R"({"data":{"auth_data":"renewed"}})"));
    std::unique_ptr<ApiService> api;
    // The lambda looks up api when a request arrives, not when the server is made. At construction
    // api is still null, and StartUpTable replaces it for each row, so the key always comes from
    // the service in use.
    StubHttpServer server{[this](const StubRequest& r) {
        return answer(openSealed(r, api->gateway().encryptionKey()));
    }};
    // Declared last so that it is destroyed first, while the service, notifiers and fakes it
    // points to still exist.
    std::unique_ptr<AppFlowController> controller;
};

// Each row sets the stored state and the panel's answer to the token check, then compares the
// final state, progress lines, token and exact request list. For example, with token "stored", a
// 401 and automatic sign-in on, the flow goes on to the login request, receives "renewed", and
// ends authenticated with that token and both paths recorded.
TEST_F(AppFlowControllerTest, StartUpTable)
{
    const Json rejected = Json::parse(R"({"message":"Not signed in"})");
    struct Case {
        const char* name;
        const char* token;
        bool autoLogin;
        const char* password;
        StubReply check;
        AppFlowState expected;
        // Only the end of the progress is compared, so a row names just the lines that matter to
        // it.
        QStringList lastLines;
        const char* tokenAfter;  // nullptr: cleared
        QStringList requests;
    };
    const QStringList checking{QStringLiteral("Checking login status...")};
    // The rows hold copies of checkLogin as it is here, so overwriting the member inside the loop
    // does not alter later rows.
    const Case cases[] = {
        {"token confirmed", "stored", true, "pw", checkLogin, AppAuthenticated{AuthEntryReason::resume}, checking,
            "stored", {QStringLiteral("/api/v1/user/checkLogin")}},
        {"token rejected, automatic sign-in off", "stored", false, "pw", StubReply::json(401, rejected),
            AppUnauthenticated{AuthPage::login, QStringLiteral("Session expired, please log in again")}, checking,
            nullptr, {QStringLiteral("/api/v1/user/checkLogin")}},
        {"token rejected, automatic sign-in on", "stored", true, "pw", StubReply::json(401, rejected),
            AppAuthenticated{AuthEntryReason::resume},
            {QStringLiteral("Checking login status..."), QStringLiteral("Session expired, trying auto login...")},
            "renewed", {QStringLiteral("/api/v1/user/checkLogin"), QStringLiteral("/api/v1/passport/auth/login")}},
        {"panel says not signed in", "stored", false, "pw",
            StubReply::json(200, Json::parse(R"({"data":{"is_login":false}})")),
            AppUnauthenticated{AuthPage::login, QStringLiteral("Session expired, please log in again")}, checking,
            nullptr, {QStringLiteral("/api/v1/user/checkLogin")}},
        {"no token, automatic sign-in on", nullptr, true, "pw", checkLogin, AppAuthenticated{AuthEntryReason::resume},
            {QStringLiteral("Trying auto login...")}, "renewed", {QStringLiteral("/api/v1/passport/auth/login")}},
        {"no token, stored password empty", nullptr, true, "", checkLogin,
            AppUnauthenticated{AuthPage::login, std::nullopt}, {QStringLiteral("Config fetched")}, nullptr, {}},
        {"no token, automatic sign-in off", nullptr, false, "pw", checkLogin,
            AppUnauthenticated{AuthPage::login, std::nullopt}, {QStringLiteral("Config fetched")}, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier row may have left a renewed token and recorded calls behind; stored() with a
        // null token would not remove that token.
        secrets.secrets.clear();
        paths.clear();
        host.calls.clear();
        stored(c.token, c.autoLogin, "a@example.com", c.password);
        checkLogin = c.check;
        // A service of its own keeps one row's session from answering for the next. The previous
        // controller still points to the service replaced here, so flow() has to follow before any
        // controller is used again.
        api = std::make_unique<ApiService>(secrets, noOffset, nullptr, clock,
            ApiServiceSettings{std::chrono::seconds(5), std::chrono::seconds(5), std::chrono::seconds(5),
                std::chrono::seconds(3), QString(), kToken});
        api->updateBaseUrl(server.origin());
        AppFlowController& f = flow();
        QStringList lines;
        // Lines are copied only while the state is AppBootstrapping, so the last set survives the
        // change to the final state, which carries none.
        QObject::connect(&f, &AppFlowController::changed, [&] {
            if (f.state() && std::holds_alternative<AppBootstrapping>(*f.state())) {
                lines = std::get<AppBootstrapping>(*f.state()).lines;
            }
        });
        awaitTask(f.start());
        ASSERT_TRUE(f.state().has_value());
        EXPECT_EQ(*f.state(), c.expected);
        // With the three lines "Initializing...", "Config fetched" and "Checking login status..."
        // and one expected line, mid(2) leaves just the last to compare.
        EXPECT_EQ(lines.mid(lines.size() - c.lastLines.size()), c.lastLines);
        EXPECT_EQ(paths, c.requests);
        // Nothing else ran beside the start-up: a 401 there is the start-up's own answer.
        EXPECT_FALSE(host.calls.contains(QStringLiteral("stopProxy")));
        const bool signedIn = std::holds_alternative<AppAuthenticated>(*f.state());
        EXPECT_EQ(host.calls.contains(QStringLiteral("showDashboard")), signedIn);
        // The token is read through the service and again from the store, so a token dropped in
        // one place but kept in the other fails the row.
        const std::optional<QString> tokenAfter = awaitTask(api->getToken());
        EXPECT_EQ(tokenAfter, c.tokenAfter ? std::optional<QString>(QString::fromLatin1(c.tokenAfter)) : std::nullopt);
        // A missing key yields a default QString, which equals an empty one, so a cleared token
        // passes whether its entry was removed or emptied.
        EXPECT_EQ(secrets.secrets.value(kToken), c.tokenAfter ? QString::fromLatin1(c.tokenAfter) : QString());
        EXPECT_TRUE(f.snapshot().error == std::nullopt);
    }
}

TEST_F(AppFlowControllerTest, AFailedProbeIsToldInADialogWithNothingToCancel)
{
    endpoints = &endpointManager.emplace(preferences, clock);
    awaitTask(flow().start());
    // No event loop turn follows the emit, so the handler has to reach the dialog within the emit
    // itself; a queued connection would leave messages empty here.
    emit endpoints->probeFailure(QStringLiteral("No available endpoints"));
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Endpoint probe failed: No available endpoints")});
    EXPECT_EQ(dialogs.cancelables, QList<bool>{false});
}

// The network-issue question closed by Escape or a click beside it (no answer) is a no: nothing
// is probed, and the no is remembered like one given with the button.
TEST_F(AppFlowControllerTest, AProbeQuestionClosedWithoutAnAnswerProbesNothing)
{
    StubHttpServer spare([](const StubRequest&) { return StubReply::json(500, Json::object()); });
    StubHttpServer current([](const StubRequest&) { return StubReply::json(500, Json::object()); });
    endpoints = &endpointManager.emplace(preferences, clock);
    // Promoting current second makes it the main endpoint and leaves spare as the other one, whose
    // empty request list later shows that no probe went out.
    endpoints->promote(spare.origin());
    endpoints->promote(current.origin());
    int asked = 0;
    confirmProbe = [&asked](GatewayProbePrompt) -> QCoro::Task<std::optional<bool>> {
        ++asked;
        // No value stands for a closed question and is distinct from a false given with the
        // button.
        co_return std::nullopt;
    };
    awaitTask(flow().start());
    EXPECT_EQ(awaitTask(endpoints->probeForNewMain(true, QStringLiteral("timed out"))), std::nullopt);
    // The same call again must not ask: asked stays at 1, and the notices hold one entry for the
    // two calls.
    EXPECT_EQ(awaitTask(endpoints->probeForNewMain(true, QStringLiteral("timed out"))), std::nullopt);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(spare.requests.isEmpty()) << "an endpoint was probed without the user's yes";
    EXPECT_EQ(endpoints->mainEndpoint(), current.origin());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.notices, QStringList{QStringLiteral("Endpoint probing canceled")});
}

/// Message dialogs that stay open until the test closes them all.
class HeldDialogs final : public AppDialogs {
public:
    // Suspends until closing settles. One signal wakes every waiting call, and each then returns
    // no value, like a dialog closed without an answer.
    QCoro::Task<std::optional<bool>> showMessage(QString title, QString message, bool, std::optional<QString>) override
    {
        shown.append(title + QStringLiteral(": ") + message);
        ++open;
        co_await qCoro(&closing, &OutcomeSignal::settled);
        --open;
        co_return std::nullopt;
    }
    void showNotifier(const QString&) override { }
    void popToFirstRoute() override { }
    void closeAll()
    {
        emit closing.settled();
        // Lets the resumed calls run past their decrement, so open is up to date when closeAll()
        // returns.
        QCoreApplication::processEvents();
    }

    QStringList shown;
    // Falls again when a dialog closes, unlike shown, which keeps every message ever displayed.
    int open = 0;
    OutcomeSignal closing;
};

// Failures arriving while the last one's dialog is still open do not stack a dialog each; once it
// is closed, the next failure is shown again.
TEST_F(AppFlowControllerTest, OneProbeFailureDialogAtATime)
{
    HeldDialogs held;
    shownDialogs = &held;
    endpoints = &endpointManager.emplace(preferences, clock);
    awaitTask(flow().start());
    emit endpoints->probeFailure(QStringLiteral("No available endpoints"));
    emit endpoints->probeFailure(QStringLiteral("Probe failed, try again later"));
    emit endpoints->probeFailure(QStringLiteral("No available endpoints"));
    EXPECT_EQ(held.open, 1);
    EXPECT_EQ(held.shown, QStringList{QStringLiteral("Endpoint probe failed: No available endpoints")});
    held.closeAll();
    EXPECT_EQ(held.open, 0);
    emit endpoints->probeFailure(QStringLiteral("Probe failed, try again later"));
    EXPECT_EQ(held.open, 1);
    // Four failures were emitted but only the first and the last were shown; the two in between
    // were dropped, not queued for after the close.
    EXPECT_EQ(held.shown.size(), 2);
    // Ends the waiting call while held still exists: it is local to the test, whereas the
    // controller lives on in the fixture until after the body.
    held.closeAll();
}

// A token is stored so that the run gets as far as the login check; every bootstrapping state is
// collected, showing the list grow from one line to three.
TEST_F(AppFlowControllerTest, ProgressLinesOfEachRunStartWithInitializing)
{
    stored("stored", false, "a@example.com", "pw");
    AppFlowController& f = flow();
    QList<QStringList> shown;
    QObject::connect(&f, &AppFlowController::changed, [&] {
        if (f.state() && std::holds_alternative<AppBootstrapping>(*f.state())) {
            shown.append(std::get<AppBootstrapping>(*f.state()).lines);
        }
    });
    awaitTask(f.start());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), QStringList{QStringLiteral("Initializing...")});
    EXPECT_EQ(shown.last(),
        (QStringList{QStringLiteral("Initializing..."), QStringLiteral("Config fetched"),
            QStringLiteral("Checking login status...")}));
}

// Unlike a 401, a lost connection says nothing about the token. It is therefore kept, and no login
// request goes out even though automatic sign-in is on.
TEST_F(AppFlowControllerTest, NetworkFailureWhileCheckingTheTokenKeepsItAndOffersRetry)
{
    stored("stored", true, "a@example.com", "pw");
    checkLogin = StubReply{0, {}, {}, StubReply::Mode::drop};
    AppFlowController& f = flow();
    awaitTask(f.start());
    ASSERT_TRUE(f.state() && std::holds_alternative<AppBootstrapping>(*f.state()));
    const auto& failed = std::get<AppBootstrapping>(*f.state());
    ASSERT_TRUE(failed.errorMessage.has_value());
    EXPECT_TRUE(failed.errorMessage->contains(QStringLiteral("Network error"))) << failed.errorMessage->toStdString();
    EXPECT_TRUE(failed.errorDetails.has_value());
    EXPECT_EQ(secrets.secrets.value(kToken), QStringLiteral("stored"));
    EXPECT_FALSE(paths.contains(QStringLiteral("/api/v1/passport/auth/login")));

    // The same controller and service see this new answer, because answer() reads the member on
    // each request.
    checkLogin = StubReply::json(200, Json::parse(R"({"data":{"is_login":true}})"));
    awaitTask(f.retryBootstrap());
    EXPECT_EQ(*f.state(), AppFlowState(AppAuthenticated{AuthEntryReason::resume}));
}

TEST_F(AppFlowControllerTest, FailedBootstrapEndsWithItsErrorAndRetryStartsFromTheFirstLine)
{
    bool fail = true;
    // The closure reads fail by reference on each run, so one controller can fail at start and
    // succeed on retry.
    AppFlowController& f = flow([&fail](BootstrapPipeline::Progress progress) {
        return fail ? bootstrapFails(std::move(progress)) : bootstrapOk(std::move(progress));
    });
    awaitTask(f.start());
    EXPECT_EQ(*f.state(),
        AppFlowState(AppBootstrapping{{QStringLiteral("Initializing..."), QStringLiteral("Fetching config...")},
            QStringLiteral("Config request timed out"), QStringLiteral("stage: config")}));
    fail = false;
    QList<AppFlowSnapshot> seen;
    QObject::connect(&f, &AppFlowController::changed, [&] { seen.append(f.snapshot()); });
    awaitTask(f.retryBootstrap());
    ASSERT_GE(seen.size(), 2);
    // The retry first publishes a busy snapshot with neither value nor error, which clears the
    // failed run's text before the first line of the new run appears.
    EXPECT_EQ(seen[0], (AppFlowSnapshot{true, std::nullopt, std::nullopt}));
    EXPECT_EQ(seen[1].value, AppFlowState(AppBootstrapping{{QStringLiteral("Initializing...")}, {}, {}}));
    EXPECT_EQ(*f.state(), AppFlowState(AppUnauthenticated{AuthPage::login, std::nullopt}));
}

// A failed sign-in is told once: on the sign-in page by the page itself (the caller gets the
// failure), so the flow carries no message there to be shown a second time; after a registration
// the sign-in page is new and the flow brings the failure to it.
TEST_F(AppFlowControllerTest, SignInTable)
{
    struct Case {
        const char* name;
        AuthPage from;
        StubReply reply;
        AppFlowState expected;
        const char* failure;  // the text of what the caller is given; none: signed in
    };
    // The message carries "Exception: " twice, while the rows expect "Request failed: Wrong
    // password", so every repeat of the prefix has to be removed, not just one.
    const StubReply wrongPassword =
        StubReply::json(422, Json::parse(R"({"message":"Exception: Exception: Wrong password"})"));
    const Case cases[] = {
        {"accepted", AuthPage::login, loginReply, AppAuthenticated{AuthEntryReason::interactive}, nullptr},
        {"refused", AuthPage::login, wrongPassword, AppUnauthenticated{AuthPage::login, std::nullopt},
            "Request failed: Wrong password"},
        {"server error without words", AuthPage::login, StubReply::json(500, Json::object()),
            AppUnauthenticated{AuthPage::login, std::nullopt}, "Request failed: HTTP 500"},
        {"server error page", AuthPage::login, StubReply{502, {{"Content-Type", "text/html"}}, "<h1>Bad</h1>"},
            AppUnauthenticated{AuthPage::login, std::nullopt}, "Request failed: HTTP 502"},
        {"refused after a registration", AuthPage::registerAccount, wrongPassword,
            AppUnauthenticated{AuthPage::login, QStringLiteral("Request failed: Wrong password")},
            "Request failed: Wrong password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.calls.clear();
        discarded = 0;
        loginReply = c.reply;
        AppFlowController& f = flow();
        if (c.from == AuthPage::registerAccount) {
            f.showRegister();
        } else {
            f.backToLogin();
        }
        QList<AppFlowSnapshot> seen;
        // Connected after the starting page is chosen, so the first snapshot belongs to the login
        // itself and has to be the busy one.
        QObject::connect(&f, &AppFlowController::changed, [&] { seen.append(f.snapshot()); });
        std::optional<QString> failure;
        try {
            awaitTask(f.login(QStringLiteral("a@example.com"), QStringLiteral("pw")));
        } catch (...) {
            // As the sign-in page shows it.
            failure = FailureText::of(std::current_exception(), QString(), FailureText::Prefix::removed);
        }
        ASSERT_FALSE(seen.isEmpty());
        EXPECT_TRUE(seen.first().isBusy());
        EXPECT_EQ(*f.state(), c.expected);
        EXPECT_EQ(failure, c.failure ? std::optional<QString>(QString::fromUtf8(c.failure)) : std::nullopt);
        const bool accepted = std::holds_alternative<AppAuthenticated>(c.expected);
        EXPECT_EQ(discarded, accepted ? 1 : 0);
        EXPECT_EQ(host.calls.contains(QStringLiteral("showDashboard")), accepted);
    }
}

// The switches work without start() having run. Only backToLogin() is given a message here, and
// the other two pages are expected to carry none.
TEST_F(AppFlowControllerTest, PageSwitches)
{
    AppFlowController& f = flow();
    f.showRegister();
    EXPECT_EQ(*f.state(), AppFlowState(AppUnauthenticated{AuthPage::registerAccount, std::nullopt}));
    f.showResetPassword();
    EXPECT_EQ(*f.state(), AppFlowState(AppUnauthenticated{AuthPage::resetPassword, std::nullopt}));
    f.backToLogin(QStringLiteral("Password reset"));
    EXPECT_EQ(*f.state(), AppFlowState(AppUnauthenticated{AuthPage::login, QStringLiteral("Password reset")}));
}

class LogoutTest : public AppFlowControllerTest {
protected:
    // Sets up one profile with a managed URL, one with a foreign URL and one with no URL, makes
    // the managed one current and marks the proxy as running, so that a sign-out has something to
    // stop, to delete and to keep.
    void SetUp() override
    {
        Profile managed = Profile::normal(QStringLiteral("Managed"), QStringLiteral("https://panel/sub?token=a"));
        managed.id = QStringLiteral("managed");
        Profile added = Profile::normal(QStringLiteral("Mine"), QStringLiteral("https://example.com/mine.yaml"));
        added.id = QStringLiteral("mine");
        Profile file = Profile::normal(QStringLiteral("Local"));
        file.id = QStringLiteral("local");
        host.list = {managed, added, file};
        host.current = QStringLiteral("managed");
        host.running = true;
        stored("stored", true, "a@example.com", "pw");
        // stored() fills only the secret store; the service is given the token separately, so that
        // a later isLoggedIn() check has a session to see ended.
        api->setAuthToken(QStringLiteral("stored"));
        status.set(SubscriptionStatus::allowedStatus());
        AppFlowController& f = flow();
        // Gives the controller a state without a start-up and its requests.
        f.backToLogin();
    }
};

TEST_F(LogoutTest, SignsOutDeletingOnlyTheManagedProfile)
{
    awaitTask(controller->logout());
    EXPECT_EQ(*controller->state(), AppFlowState(AppUnauthenticated{AuthPage::login, std::nullopt}));
    QStringList left;
    for (const Profile& p : host.list) {
        left << p.id;
    }
    EXPECT_EQ(left, (QStringList{QStringLiteral("mine"), QStringLiteral("local")}));
    // The whole list is compared, so the order counts too: the proxy stops before the profile it
    // was using is deleted, and the tray is updated last.
    EXPECT_EQ(host.calls,
        (QStringList{QStringLiteral("stopProxy"), QStringLiteral("deleteProfile managed"),
            QStringLiteral("resetCoreConfigStatus"), QStringLiteral("savePreferences"), QStringLiteral("updateTray")}));
    EXPECT_EQ(discarded, 1);
    EXPECT_EQ(status.value(), SubscriptionStatus::unknownStatus());
    EXPECT_FALSE(api->isLoggedIn());
    // Left on, this switch would let the next start-up sign in again with the stored password, as
    // in the "no token, automatic sign-in on" row of StartUpTable.
    EXPECT_EQ(host.bools.value(AppFlowController::autoLoginPreference()), false);
}

TEST_F(LogoutTest, FailedPreferenceSaveStillClearsTheSessionAndReachesTheCaller)
{
    host.saveFails = true;
    EXPECT_THROW(awaitTask(controller->logout()), std::runtime_error);
    EXPECT_EQ(*controller->state(), AppFlowState(AppUnauthenticated{AuthPage::login, std::nullopt}));
    EXPECT_FALSE(api->isLoggedIn());
    EXPECT_EQ(secrets.secrets.value(kToken), QString());
    EXPECT_EQ(host.bools.value(AppFlowController::autoLoginPreference()), false);
    // In an ordinary sign-out this call comes after savePreferences, so finding it here shows that
    // the failure did not cut the remaining steps short.
    EXPECT_TRUE(host.calls.contains(QStringLiteral("updateTray")));
    // The next sign-out is not blocked by the failed one.
    host.saveFails = false;
    host.calls.clear();
    awaitTask(controller->logout());
    // A sign-out turned away as already running would have left the cleared list without this
    // call.
    EXPECT_TRUE(host.calls.contains(QStringLiteral("stopProxy")));
}

TEST_F(LogoutTest, SecondCallAndA401DuringASignOutRunItOnce)
{
    // Keeps the first sign-out suspended in the middle of its work until releaseStop().
    host.holdStop = true;
    bool firstDone = false;
    // The controller and the flag are parameters, not captures: the lambda object is gone at the
    // end of this statement while the coroutine is still suspended, and parameters are copied into
    // its frame. The task starts running at once, so the controller is already busy on the next
    // line.
    auto first = [](AppFlowController& f, bool& done) -> QCoro::Task<void> {
        co_await f.logout();
        done = true;
    }(*controller, firstDone);
    EXPECT_TRUE(controller->snapshot().isBusy());
    // Has to return while the first sign-out is still held; if it waited for that one,
    // releaseStop() below would never be reached.
    awaitTask(controller->logout());
    emit api->unauthorized();
    host.releaseStop();
    EXPECT_TRUE(waitUntil([&] { return firstDone; }));
    EXPECT_EQ(host.calls.count(QStringLiteral("stopProxy")), 1);
    EXPECT_EQ(*controller->state(), AppFlowState(AppUnauthenticated{AuthPage::login, std::nullopt}));
}

TEST_F(LogoutTest, A401ReplySignsOut)
{
    emit api->unauthorized();
    // The signal hands back no task to await, so the test polls until the session is gone.
    EXPECT_TRUE(waitUntil([&] { return !api->isLoggedIn(); }));
    EXPECT_EQ(host.calls.count(QStringLiteral("stopProxy")), 1);
    EXPECT_EQ(*controller->state(), AppFlowState(AppUnauthenticated{AuthPage::login, std::nullopt}));
}
