/*
 * Runs the managed subscription synchronisation against a fake host and a fake clock, then checks
 * the outcome, the notifier's state, the stored bytes and the calls the host received. The fixture
 * supplies both inputs: fetchInfo() answers with the subscription, download() with the profile
 * body, each from members a test sets beforehand. sync() builds the notifier on first use, so a
 * test that swaps the host also drops the notifier and lets the next sync() take the new pointer.
 * Downloads answer at once, or wait in helds until release() settles them, which lets a test
 * decide the order in which overlapping runs finish.
 */
#include "panel/SubscriptionUpdateNotifier.h"
#include "fakes/FakeAccountHost.h"
#include "fakes/FakeClock.h"
#include "panel/PanelTexts.h"
#include "panel/SubscribeInfoNotifier.h"
#include "panel/SubscriptionBody.h"
#include "panel/SubscriptionStatusNotifier.h"
#include "panel/SubscriptionUpdateProvider.h"
#include "support/AwaitTask.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using namespace veskar;

namespace {

// The managed address, which the notifier learns through info.subscribeUrl. A profile counts as
// managed here when its url equals this one.
const QString kUrl = QStringLiteral("https://panel.example/api/v1/client/subscribe?token=secret");
const QString kOtherUrl = QStringLiteral("https://example.com/mine.yaml");

HttpResponse reply(int status, ResponseData body, HttpHeaders headers = {})
{
    HttpResponse r;
    r.statusCode = status;
    r.data = std::move(body);
    r.headers = std::move(headers);
    return r;
}

// Like the two helpers below, sets kind together with the one payload member that belongs to it
// and leaves the others at their defaults.
ResponseData text(const QString& t)
{
    ResponseData d;
    d.kind = ResponseData::Kind::text;
    d.text = t;
    return d;
}

ResponseData bytes(const QByteArray& b)
{
    ResponseData d;
    d.kind = ResponseData::Kind::bytes;
    d.bytes = b;
    return d;
}

ResponseData jsonBody(const char* document)
{
    ResponseData d;
    d.kind = ResponseData::Kind::json;
    d.json = Json::parse(document);
    return d;
}

/// A download the test answers later.
struct HeldDownload {
    // Kept so a test can ask whether the notifier gave this download up. Cancelling does not wake
    // the waiting coroutine; only release() does.
    std::shared_ptr<CancelToken> cancel;
    OutcomeSignal signal;
    // Must be filled before settled is emitted, because download() dereferences it as soon as it
    // resumes.
    std::optional<HttpResponse> response;
};

}  // namespace

class SubscriptionUpdateTest : public ::testing::Test {
protected:
    // Starts from a subscription that passes every check: a resolved plan, one day left and none
    // of the 1000 units of traffic set as used. Tests spoil single fields from there.
    SubscriptionUpdateTest()
    {
        info.subscribeUrl = kUrl;
        info.planId = 1;
        info.hasResolvedPlanId = true;
        // expiredAt is in seconds while the clock gives milliseconds, hence the division; 86400
        // seconds is one day.
        info.expiredAt = clock.nowMs() / 1000 + 86400;
        info.transferEnable = 1000;
        // A core that never answers is polled every millisecond and given up after 20, so the
        // timeout cases stay quick.
        settings.corePollInterval = std::chrono::milliseconds(1);
        settings.coreApplyDeadline = std::chrono::milliseconds(20);
    }

    // Hands out plain pointers to objects the fixture owns. host.get() is read at the time of the
    // call, so a set of services made before the host is replaced must not be used afterwards.
    SubscriptionUpdateNotifier::Services services()
    {
        SubscriptionUpdateNotifier::Services s;
        s.host = host.get();
        s.subscribeInfo = &subscribeInfo;
        s.status = &status;
        s.clock = &clock;
        // Not a coroutine itself: it only passes the task on. The url reference is copied into
        // download()'s own parameter during the call.
        s.download = [this](const QString& url, std::shared_ptr<CancelToken> cancel, bool) {
            return download(url, std::move(cancel));
        };
        return s;
    }

    // Takes its parameters by value because a coroutine keeps them in its frame; a reference to
    // the caller's string could dangle while a held download waits.
    QCoro::Task<HttpResponse> download(QString url, std::shared_ptr<CancelToken> cancel)
    {
        downloads << url;
        if (!holdDownloads) {
            // A copy: co_return hands a named value over by moving from it.
            co_return HttpResponse(next);
        }
        // Owned by both the list and this frame, so the signal object stays alive for the wait
        // whichever of them goes first.
        auto held = std::make_shared<HeldDownload>();
        held->cancel = cancel;
        // Nothing suspends between this append and the wait below, so a test that sees the entry
        // in helds from the event loop knows the coroutine is already listening for the signal.
        helds.append(held);
        co_await qCoro(&held->signal, &OutcomeSignal::settled);
        co_return HttpResponse(*held->response);
    }

    // Answers the download with index i, counted in the order the held downloads started. The
    // response is stored first, since the emit may resume the coroutine at once; the events are
    // then processed so that follow-up work is done before the caller checks results.
    void release(int i, HttpResponse response)
    {
        helds[i]->response = std::move(response);
        emit helds[i]->signal.settled();
        QCoreApplication::processEvents();
    }

    // Counts failed fetches too. As this is a coroutine, the exception does not leave the call
    // itself but reaches whoever awaits the task.
    QCoro::Task<SubscribeResponse> fetchInfo(bool)
    {
        ++infoFetches;
        if (infoFailure) {
            throw std::runtime_error(infoFailure);
        }
        co_return SubscribeResponse{info};
    }

    // Creation is put off until the first call so that a test can still change the host or the
    // settings. After notifier.reset() the next call starts over with an empty state.
    SubscriptionUpdateNotifier& sync()
    {
        if (!notifier) {
            notifier = std::make_unique<SubscriptionUpdateNotifier>(services(), settings);
        }
        return *notifier;
    }

    // Waits for the whole run, so it does not suit a test with holdDownloads on: nothing could
    // call release() in the meantime.
    SubscriptionBootstrapStatus run(bool silent = false, bool force = false, bool activate = false)
    {
        return awaitTask(sync().syncManagedSubscription(silent, force, activate));
    }

    // The id is overwritten with the given one so that a test can name the profile in
    // host->current.
    Profile profile(const char* id, const QString& url)
    {
        Profile p = Profile::normal(QString::fromLatin1(id), url);
        p.id = QString::fromLatin1(id);
        return p;
    }

    FakeClock clock;
    std::unique_ptr<FakeAccountHost> host = std::make_unique<FakeAccountHost>();
    SubscribeInfo info = SubscribeInfo::empty();
    int infoFetches = 0;
    // Null lets the fetch succeed; otherwise this is the text of the exception it throws.
    const char* infoFailure = nullptr;
    // The callback reads info, infoFetches and infoFailure at the time of each fetch, so changing
    // them between runs takes effect with the next fetch.
    SubscribeInfoNotifier subscribeInfo{[this](bool force) { return fetchInfo(force); }, clock};
    SubscriptionStatusNotifier status;
    SubscriptionUpdateSettings settings;
    HttpResponse next = reply(200, bytes("proxies: []\n"));
    bool holdDownloads = false;
    QList<std::shared_ptr<HeldDownload>> helds;
    QStringList downloads;
    // Declared last and therefore destroyed first, while the host, status and clock it points to
    // still exist.
    std::unique_ptr<SubscriptionUpdateNotifier> notifier;
};

// One silent run per row, each with a new host and notifier. A row with stored bytes expects
// success and ignores kind and message; a row without them expects the failed phase with exactly
// that kind and message.
TEST_F(SubscriptionUpdateTest, DownloadReplyTable)
{
    const QString long300 = QString(300, QLatin1Char('e'));
    // An emoji (two UTF-16 code units) across the 200th unit.
    const QString splitAt200 = QString(199, QLatin1Char('x')) + QStringLiteral("\U0001F600") + QStringLiteral("tail");
    struct Case {
        const char* name;
        HttpResponse response;
        std::optional<QByteArray> stored;  // success: the bytes stored
        SubscriptionUpdateFailureKind kind;
        QString message;
    };
    const auto unknown = SubscriptionUpdateFailureKind::unknown;
    const auto invalid = SubscriptionUpdateFailureKind::invalidContent;
    const QString http500 = QStringLiteral("Subscription download failed: HTTP 500");
    const QString empty = QStringLiteral("Subscription content is empty");
    // The failure rows also fix where an error text comes from. For a 500 the body's own message
    // is used, cut to 200 units; blank text, raw bytes or a message that is not a string give the
    // HTTP status instead. A null message counts as absent, so msg is tried next, and an error
    // nested in data is found as well.
    const Case cases[] = {
        {"raw bytes", reply(200, bytes("proxies: []\n")), QByteArray("proxies: []\n"), unknown, {}},
        {"text", reply(200, text(QStringLiteral("mixed-port: 7890"))), QByteArray("mixed-port: 7890"), unknown, {}},
        // The store sees the bytes as sent, so its UTF-8 check refuses them; decoded, they would
        // reach it as U+FFFD.
        {"Latin-1 text", reply(200, ResponseData::decode(ResponseType::json, "text/plain", "name: Caf\xE9\n")),
            QByteArray("name: Caf\xE9\n"), unknown, {}},
        {"yaml inside data", reply(200, jsonBody(R"({"data":{"yaml":"a: 1"}})")), QByteArray("a: 1"), unknown, {}},
        {"empty preferred member passed over", reply(200, jsonBody(R"({"code":1,"config":"","other":"abc"})")),
            QByteArray("abc"), unknown, {}},
        {"object without text", reply(200, jsonBody(R"({"code":1})")), std::nullopt, invalid, empty},
        {"list body", reply(200, jsonBody(R"(["a","b"])")), std::nullopt, invalid, empty},
        {"204 empty text", reply(204, text(QString())), std::nullopt, invalid, empty},
        {"500 long text", reply(500, text(long300)), std::nullopt, unknown, long300.left(200)},
        {"500 text cut before a split character", reply(500, text(splitAt200)), std::nullopt, unknown,
            QString(199, QLatin1Char('x'))},
        {"500 empty text", reply(500, text(QStringLiteral("  "))), std::nullopt, unknown, http500},
        {"500 encrypted bytes", reply(500, bytes("\x01\x02")), std::nullopt, unknown, http500},
        {"500 number message hides msg", reply(500, jsonBody(R"({"message":5,"msg":"from msg"})")), std::nullopt,
            unknown, http500},
        {"500 null message falls to msg", reply(500, jsonBody(R"({"message":null,"msg":"from msg"})")), std::nullopt,
            unknown, QStringLiteral("from msg")},
        {"500 error inside data", reply(500, jsonBody(R"({"data":{"error":"inner"}})")), std::nullopt, unknown,
            QStringLiteral("inner")},
        {"no status", reply(0, text(QString())), std::nullopt, unknown,
            QStringLiteral("Subscription download failed: HTTP 0")},
        {"store rejected", reply(200, bytes("not: [yaml")), std::nullopt, invalid, QStringLiteral("bad profile")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = std::make_unique<FakeAccountHost>();
        // Wrapped in QByteArray to compare the characters; comparing two const char pointers would
        // compare addresses. Only the last row makes the store refuse, and its reason has to come
        // out as the error message.
        host->saveFailure = QByteArray(c.name) == "store rejected" ? "bad profile" : nullptr;
        notifier.reset();
        next = c.response;
        const SubscriptionBootstrapStatus outcome = run(true);
        // sync() returns the notifier that run() has just used, so this is the state that run left
        // behind.
        const SubscriptionUpdateState& s = sync().value();
        // Only a stored profile ends the first synchronisation; a failure keeps its card up.
        EXPECT_EQ(s.initialSyncCompleted, c.stored.has_value());
        if (c.stored) {
            EXPECT_EQ(outcome, SubscriptionBootstrapStatus::success);
            // An assertion that ends the test, because the next line indexes the list.
            ASSERT_EQ(host->saved.size(), 1);
            EXPECT_EQ(host->saved[0], *c.stored);
            EXPECT_EQ(s.phase, SubscriptionUpdatePhase::idle);
            EXPECT_EQ(s.profileId, host->current);
            EXPECT_EQ(status.value(), SubscriptionStatus::allowedStatus());
            // Nothing was current: the managed profile was added, quietly in a silent run.
            EXPECT_TRUE(host->calls.contains(QStringLiteral("suppressLoading")));
        } else {
            EXPECT_EQ(s.phase, SubscriptionUpdatePhase::failed);
            EXPECT_EQ(s.failureKind, c.kind);
            EXPECT_EQ(textOf(s.errorMessage), c.message);
            EXPECT_EQ(s.silent, true);
            // The value returned to the caller and the failure kind in the state must agree, so
            // the expected one is derived from the kind rather than listed per row.
            EXPECT_EQ(outcome, SubscriptionRules::bootstrapStatusForFailure(c.kind));
            // Catches a cut through a surrogate pair. In the split row the emoji takes units 200
            // and 201, so a plain cut at 200 would keep its first half; the message has to stop
            // after the 199 x's.
            EXPECT_TRUE(textOf(s.errorMessage).value_or(QString()).isValidUtf16());
        }
    }
}

// The limit counts UTF-16 code units, and a pair that does not fit is dropped whole. "ab" plus the
// face is 4 units: limit 4 keeps everything, limit 3 would split the face and gives "ab". Two
// faces at limit 1 leave nothing.
TEST(SubscriptionBodyTest, CutNeverLeavesHalfACharacter)
{
    struct Case {
        QString text;
        int limit;
        QString expected;
    };
    const QString face = QStringLiteral("\U0001F600");
    const Case cases[] = {
        {QStringLiteral("abc"), 200, QStringLiteral("abc")},
        {QStringLiteral("ab") + face, 3, QStringLiteral("ab")},
        {QStringLiteral("ab") + face, 4, QStringLiteral("ab") + face},
        {face + face, 1, QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SubscriptionBody::cutWhole(c.text, c.limit), c.expected);
    }
}

// A 403 is handled as a denial, not as a failed download: the phase returns to idle, the first
// synchronisation counts as done and nothing is stored. The reason comes from the subscription
// rather than the reply: 2000 used of 1000 gives trafficExhausted, while 0 used leaves only the
// general accessDenied.
TEST_F(SubscriptionUpdateTest, RefusedDownloadDeniesWithTheSubscriptionsReason)
{
    struct Case {
        const char* name;
        qint64 used;
        SubscriptionDenialReason reason;
    };
    const Case cases[] = {
        {"traffic used up", 2000, SubscriptionDenialReason::trafficExhausted},
        {"no reason in the subscription", 0, SubscriptionDenialReason::accessDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notifier.reset();
        info.u = c.used;
        // Fetches again with force so that the usage just set is the one the denial is judged by.
        awaitTask(subscribeInfo.fetchSubscribeInfo(true));
        next = reply(403, text(QStringLiteral("forbidden")));
        awaitTask(sync().updateFromUrl(kUrl, true, false, std::nullopt));
        const SubscriptionUpdateState& s = sync().value();
        EXPECT_EQ(s.bootstrapStatus, SubscriptionBootstrapStatus::failedAccessDenied);
        EXPECT_EQ(s.phase, SubscriptionUpdatePhase::idle);
        EXPECT_FALSE(s.silent);
        EXPECT_TRUE(s.initialSyncCompleted);
        EXPECT_EQ(s.errorMessage, SubscriptionRules::denialMessage(c.reason));
        EXPECT_EQ(status.value(), SubscriptionStatus::denied(c.reason));
        EXPECT_TRUE(host->saved.isEmpty());
    }
}

// An expired subscription ends the run before any download. The proxy is stopped only if the
// current profile has the managed address; a profile of the user's own keeps running although the
// status is denied all the same.
TEST_F(SubscriptionUpdateTest, DenialBeforeTheDownloadStopsTheProxyOnlyOnTheManagedProfile)
{
    struct Case {
        const char* name;
        QString currentUrl;
        bool stopped;
    };
    const Case cases[] = {{"managed profile running", kUrl, true}, {"another profile running", kOtherUrl, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = std::make_unique<FakeAccountHost>();
        host->list = {profile("current", c.currentUrl)};
        host->current = QStringLiteral("current");
        host->running = true;
        notifier.reset();
        // Each row starts with no subscription loaded.
        subscribeInfo.clearSubscribeInfo();
        // Ten seconds in the past, again in seconds.
        info.expiredAt = clock.nowMs() / 1000 - 10;
        EXPECT_EQ(run(), SubscriptionBootstrapStatus::skippedExpired);
        EXPECT_EQ(host->calls.contains(QStringLiteral("stopProxy")), c.stopped);
        EXPECT_TRUE(downloads.isEmpty());
        EXPECT_EQ(status.value(), SubscriptionStatus::denied(SubscriptionDenialReason::expired));
        const SubscriptionUpdateState& s = sync().value();
        EXPECT_EQ(s.phase, SubscriptionUpdatePhase::idle);
        EXPECT_TRUE(s.initialSyncCompleted);
        EXPECT_EQ(s.errorMessage, SubscriptionRules::denialMessage(SubscriptionDenialReason::expired));
    }
}

// Two runs overlap and the newer must win even though the older download answers last. Cancelling
// only marks the token, so the stale reply still arrives and has to be dropped by the notifier.
TEST_F(SubscriptionUpdateTest, NewerRunSupersedesTheOneDownloading)
{
    holdDownloads = true;
    bool firstDone = false;
    // The lambda captures nothing and takes what it needs as parameters: captures would live in
    // the temporary lambda, gone after this statement, while parameters live in the coroutine
    // frame.
    auto first = [](SubscriptionUpdateNotifier& n, bool& done) -> QCoro::Task<void> {
        co_await n.syncManagedSubscription(false, false, true);
        done = true;
    }(sync(), firstDone);
    // The first run has to be inside its download before the second starts, or there would be no
    // download to cancel.
    ASSERT_TRUE(waitUntil([&] { return helds.size() == 1; }));
    auto second = [](SubscriptionUpdateNotifier& n) -> QCoro::Task<void> {
        co_await n.syncManagedSubscription(false, true, true);
    }(sync());
    ASSERT_TRUE(waitUntil([&] { return helds.size() == 2; }));
    EXPECT_TRUE(helds[0]->cancel->isCancelled());
    EXPECT_FALSE(helds[1]->cancel->isCancelled());
    // Answered in reverse order on purpose: the newer run stores its profile first, then the late
    // reply of the older one gets its chance to overwrite it.
    release(1, reply(200, bytes("second: run\n")));
    release(0, reply(200, bytes("first: run\n")));
    // The superseded run must still finish; otherwise whoever awaits it would hang.
    EXPECT_TRUE(waitUntil([&] { return firstDone; }));
    EXPECT_EQ(host->saved, QList<QByteArray>{QByteArray("second: run\n")});
    EXPECT_EQ(sync().value().bootstrapStatus, SubscriptionBootstrapStatus::success);
}

// The managed profile is added as a second one in each row. It takes over as current if activation
// is asked for, if the core is not ready, or if the current profile still has the previous managed
// address; otherwise the user's choice stays.
TEST_F(SubscriptionUpdateTest, WhenTheManagedProfileBecomesCurrent)
{
    struct Case {
        const char* name;
        bool activate;
        bool coreReady;
        QString currentUrl;
        bool madeCurrent;
    };
    const Case cases[] = {
        {"another current, core ready", false, true, kOtherUrl, false},
        {"another current, activate", true, true, kOtherUrl, true},
        {"another current, core not ready", false, false, kOtherUrl, true},
        {"current has the previous managed address", false, true,
            QStringLiteral("https://panel.example/api/v1/client/subscribe?token=old"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = std::make_unique<FakeAccountHost>();
        host->list = {profile("current", c.currentUrl)};
        host->current = QStringLiteral("current");
        host->status.ready = c.coreReady;
        notifier.reset();
        // Passed in every row, but it matters only in the last one, where the current profile has
        // this address.
        const std::optional<QString> previous =
            QStringLiteral("https://panel.example/api/v1/client/subscribe?token=old");
        awaitTask(sync().syncManagedSubscription(false, true, c.activate, false, previous));
        EXPECT_EQ(sync().value().bootstrapStatus, SubscriptionBootstrapStatus::success);
        ASSERT_EQ(host->list.size(), 2);
        EXPECT_EQ(host->list[1].url, kUrl);
        // The new profile's id is not known here, so the check is only whether current moved away
        // from the old one.
        EXPECT_EQ(host->current != QStringLiteral("current"), c.madeCurrent);
        EXPECT_FALSE(host->calls.contains(QStringLiteral("applyProfile")));
    }
}

// When the managed profile is already current, new content has to be applied to the core and the
// run waits for its answer. A core error or silence past the 20 ms deadline turns the run into
// failedCoreApply, even though the download succeeded.
TEST_F(SubscriptionUpdateTest, ManagedProfileAlreadyCurrentIsAppliedAndAwaited)
{
    struct Case {
        const char* name;
        const char* coreError;
        bool coreSilent;
        SubscriptionBootstrapStatus outcome;
        QString message;
    };
    const Case cases[] = {
        {"applied", nullptr, false, SubscriptionBootstrapStatus::success, {}},
        {"core error", "proxy group missing", false, SubscriptionBootstrapStatus::failedCoreApply,
            QStringLiteral("proxy group missing")},
        {"no answer", nullptr, true, SubscriptionBootstrapStatus::failedCoreApply,
            QStringLiteral("Timed out waiting for the core to apply configuration")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = std::make_unique<FakeAccountHost>();
        host->list = {profile("managed", kUrl)};
        host->current = QStringLiteral("managed");
        host->status.ready = true;
        host->coreError = c.coreError;
        host->coreSilent = c.coreSilent;
        notifier.reset();
        EXPECT_EQ(run(), c.outcome);
        EXPECT_TRUE(host->calls.contains(QStringLiteral("applyProfile")));
        // An empty message marks the row that succeeds and has no failure to inspect.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(textOf(sync().value().errorMessage), c.message);
            EXPECT_EQ(sync().value().failureKind, SubscriptionUpdateFailureKind::coreApply);
        }
    }
}

namespace {

// Qt takes a plain function as message handler, which cannot capture, so the target list is
// reached through this pointer. While it is null, lines are dropped.
QStringList* g_capturedLines = nullptr;

// Each line is kept with the category it went through: "veskar.panel: text".
void captureLine(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (g_capturedLines) {
        g_capturedLines->append(QString::fromUtf8(context.category) + u": " + text);
    }
}

}  // namespace

TEST_F(SubscriptionUpdateTest, AWaitThatTimesOutLogsTheCorePhaseUnderTheNameItIsGiven)
{
    host->list = {profile("managed", kUrl)};
    host->current = QStringLiteral("managed");
    host->status.ready = true;
    host->coreSilent = true;
    // Adjusted before the notifier is built; run() then finds it in place and sync() does not
    // create one with the default services.
    SubscriptionUpdateNotifier::Services s = services();
    s.phaseName = [](CoreConfigPhase phase) {
        return QStringLiteral("core-phase-%1").arg(static_cast<int>(phase));
    };
    notifier = std::make_unique<SubscriptionUpdateNotifier>(s, settings);
    QStringList lines;
    g_capturedLines = &lines;
    // The handler applies to the whole process. It is put back before any check, as a failed
    // ASSERT leaves the test at once and lines is a local that must not be written to later.
    const QtMessageHandler previous = qInstallMessageHandler(captureLine);
    const SubscriptionBootstrapStatus outcome = run();
    qInstallMessageHandler(previous);
    g_capturedLines = nullptr;
    EXPECT_EQ(outcome, SubscriptionBootstrapStatus::failedCoreApply);
    const QStringList timeouts = lines.filter(QStringLiteral("waitForCoreReady timeout"));
    ASSERT_EQ(timeouts.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    // Built from the phase the fake host ended in, so the check does not depend on the number
    // behind any phase.
    const QString expected = QStringLiteral(" phase=core-phase-%1 ").arg(static_cast<int>(host->status.phase));
    EXPECT_TRUE(timeouts[0].contains(expected)) << timeouts[0].toStdString();
    EXPECT_TRUE(timeouts[0].startsWith(QStringLiteral("veskar.panel: [Sub][update] "))) << timeouts[0].toStdString();
}

// After a success the address is known, so retry() goes straight to the download: the count of
// info fetches stays put and exactly one new download appears.
TEST_F(SubscriptionUpdateTest, RetryAfterSuccessDownloadsTheKnownAddressDirectly)
{
    host->status.ready = true;
    run(false, false, true);
    const int fetches = infoFetches;
    downloads.clear();
    awaitTask(sync().retry());
    EXPECT_EQ(infoFetches, fetches);
    EXPECT_EQ(downloads, QStringList{kUrl});
}

// The first run is denied as expired but still makes the address known. When the retry then cannot
// fetch the subscription, it downloads from that address instead of failing.
TEST_F(SubscriptionUpdateTest, FailedSubscriptionFetchOnRetryFallsBackToTheKnownAddress)
{
    info.expiredAt = clock.nowMs() / 1000 - 10;
    EXPECT_EQ(run(), SubscriptionBootstrapStatus::skippedExpired);
    // Set only after the first run, which needs a working fetch to learn the address.
    infoFailure = "Network error, please check your connection";
    awaitTask(sync().retry());
    EXPECT_EQ(downloads, QStringList{kUrl});
    EXPECT_EQ(sync().value().bootstrapStatus, SubscriptionBootstrapStatus::success);
}

// updateManagedProfile() reports failure by throwing, with the state's error message as its text;
// here that is the body of the 500 reply. The same notifier then succeeds with a good reply, so
// the failure does not stick.
TEST_F(SubscriptionUpdateTest, ControllerUpdateFailsWithTheStatesMessage)
{
    next = reply(500, text(QStringLiteral("panel down")));
    try {
        awaitTask(sync().updateManagedProfile(kUrl));
        FAIL() << "no failure";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "panel down");
    }
    next = reply(200, bytes("a: 1\n"));
    EXPECT_NO_THROW(awaitTask(sync().updateManagedProfile(kUrl)));
}

TEST_F(SubscriptionUpdateTest, DiscardedSynchronisationStopsWritingAndAFreshOneStartsEmpty)
{
    SubscriptionUpdateProvider provider(services(), settings);
    holdDownloads = true;
    // Kept for comparing addresses only; it is not dereferenced once the provider has been
    // invalidated.
    SubscriptionUpdateNotifier* old = &provider.get();
    auto running = old->syncManagedSubscription(false, false, true);
    ASSERT_TRUE(waitUntil([&] { return helds.size() == 1; }));
    // The address is listed while the download is still pending, before any profile has been
    // stored.
    EXPECT_EQ(provider.managedSubscriptionUrls(), QStringList{kUrl});
    provider.invalidate();
    EXPECT_TRUE(helds[0]->cancel->isCancelled());
    // The late reply reaches the discarded run, which must neither store a profile nor touch the
    // shared status checked at the end.
    release(0, reply(200, bytes("a: 1\n")));
    EXPECT_TRUE(host->saved.isEmpty());
    SubscriptionUpdateNotifier& fresh = provider.get();
    EXPECT_NE(&fresh, old);
    EXPECT_EQ(fresh.value().phase, SubscriptionUpdatePhase::idle);
    EXPECT_FALSE(fresh.value().initialSyncCompleted);
    EXPECT_EQ(status.value(), SubscriptionStatus::unknownStatus());
}

// Scheme, host and path stay readable. The query is replaced by an ellipsis after the question
// mark, and a user name with password is removed; without a query no ellipsis is added.
TEST(SubscriptionUpdateLogTest, LogLinesHideTheSubscriptionToken)
{
    EXPECT_EQ(SubscriptionUpdateNotifier::forLog(kUrl),
        QStringLiteral("https://panel.example/api/v1/client/subscribe?…"));
    EXPECT_EQ(SubscriptionUpdateNotifier::forLog(QStringLiteral("https://u:p@h.example/s")),
        QStringLiteral("https://h.example/s"));
}
