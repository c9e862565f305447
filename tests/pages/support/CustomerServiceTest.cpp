/*
 * Tests the parts under the customer-service page without a window or a web engine: choosing the
 * vendor, the user's metadata and client id, the generated chat pages and the loading states. The
 * pages are checked by running their script in a bare script engine, where PageRun replaces the
 * document and the bridge and the tests fire the callbacks by hand. The loading states run on a
 * fake host that counts views and reloads and on a fake scheduler, so the delays are exact and
 * take no real time.
 */
#include "pages/support/CustomerService.h"
#include "fakes/FakeScheduler.h"
#include "pages/support/ChatLoading.h"
#include "pages/support/ChatPages.h"
#include "pages/support/CustomerServiceContext.h"
#include "pages/support/CustomerServiceUserContext.h"
#include "support/QtPrinting.h"

#include <QJSEngine>
#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace std::chrono_literals;

// The case's keys are merged over the required ones and replace those of the same name. Keys are
// compared with their case, so "crisp" and "Crisp" can stand side by side.
RemoteConfig configOf(const char* json)
{
    // The members every configuration must hold, around the chat keys of the case.
    Json document = Json::parse(R"({"Authentication":"a","host_source":"https://site","Customer":"c",
        "InviteLink":"i","UpdateUrl":"u","notice":1,"exchange":0,"TrafficDetails":1,"OnlineTicket":1,"hosts":[],
        "Carousel":[]})");
    document.update(Json::parse(json));
    return RemoteConfig::fromJson(document);
}

// Values are trimmed before they are judged. With chatra "   " and crisp " xyz ", the first counts
// as empty and the second is chosen as "xyz". The capitalised key is used only where the
// lower-case one gives nothing.
TEST(CustomerServiceTest, ChatraWinsThenCrispThenNone)
{
    using V = CustomerServiceVendorType;
    struct Case {
        const char* name;
        const char* config;
        std::optional<CustomerServiceEntry> entry;
    };
    const Case cases[] = {
        {"chatra set, crisp empty", R"({"chatra": "abc", "crisp": ""})",
            CustomerServiceEntry{V::chatra, QStringLiteral("abc")}},
        {"both set", R"({"chatra": "abc", "crisp": "xyz"})", CustomerServiceEntry{V::chatra, QStringLiteral("abc")}},
        {"blank chatra", R"({"chatra": "   ", "crisp": " xyz "})",
            CustomerServiceEntry{V::crisp, QStringLiteral("xyz")}},
        {"capitalised key only", R"({"Crisp": "cap"})", CustomerServiceEntry{V::crisp, QStringLiteral("cap")}},
        {"both casings: lower case wins", R"({"crisp": "low", "Crisp": "cap"})",
            CustomerServiceEntry{V::crisp, QStringLiteral("low")}},
        {"neither", R"({})", std::nullopt},
        {"only blanks", R"({"chatra": " ", "crisp": "\t"})", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(selectCustomerService(configOf(c.config)), c.entry) << c.name;
    }
}

SubscribeInfo subscription()
{
    SubscribeInfo s;
    // Zero means that the subscription names no plan id of its own, so the id is taken from the
    // plan: 7.
    s.planId = 0;
    s.plan.id = 7;
    s.plan.name = QStringLiteral(" Pro ");
    // Zero is a real time here, not a missing one: the metadata still holds both expiry entries.
    s.expiredAt = 0;
    // One and a half times 1024^3 bytes, shown as "1.50 GB". The upload below is exactly 1024^3
    // bytes, shown as "1.00 GB".
    s.transferEnable = 1'610'612'736;
    s.u = 1'073'741'824;
    s.d = 0;
    return s;
}

UserInfo user(const QString& email)
{
    UserInfo u;
    u.email = email;
    u.balance = 12345;
    return u;
}

// Keeps the order of the entries, so comparing two key lists checks their order as well.
QStringList keysOf(const ChatMetadata& metadata)
{
    QStringList keys;
    for (const auto& entry : metadata) {
        keys.append(entry.first);
    }
    return keys;
}

TEST(CustomerServiceTest, MetadataHoldsOnlyWhatIsPresentInItsOrder)
{
    struct Case {
        const char* name;
        std::optional<SubscribeInfo> subscribe;
        std::optional<UserInfo> user;
        const char* version;
        const char* build;
        QStringList keys;
    };
    const QStringList all{QStringLiteral("platform"), QStringLiteral("email"), QStringLiteral("balance_cents"),
        QStringLiteral("balance"), QStringLiteral("app_version"), QStringLiteral("app_build"),
        QStringLiteral("app_version_full"), QStringLiteral("plan_name"), QStringLiteral("plan_id"),
        QStringLiteral("expired_at_seconds"), QStringLiteral("expired_at"), QStringLiteral("transfer_enable_bytes"),
        QStringLiteral("transfer_enable"), QStringLiteral("used_traffic_bytes"), QStringLiteral("used_traffic")};
    // A blank text counts as absent. The build " " therefore removes app_build and also
    // app_version_full, which needs both parts, while app_version stays. A blank e-mail removes
    // only its own entry, not the balance.
    const Case cases[] = {
        {"everything", subscription(), user(QStringLiteral("a@b.c")), "1.2.3", "45", all},
        {"no records, no build", std::nullopt, std::nullopt, "1.2.3", " ",
            {QStringLiteral("platform"), QStringLiteral("app_version")}},
        {"blank e-mail keeps the balance", std::nullopt, user(QStringLiteral("   ")), "", "",
            {QStringLiteral("platform"), QStringLiteral("balance_cents"), QStringLiteral("balance")}},
    };
    for (const Case& c : cases) {
        const auto context = CustomerServiceUserContext::from(c.subscribe, c.user, QString::fromUtf8(c.version),
            QString::fromUtf8(c.build));
        EXPECT_EQ(keysOf(context.buildCommonMetadata()), c.keys) << c.name;
    }
}

TEST(CustomerServiceTest, MetadataValues)
{
    // The address is trimmed but keeps its capitals in the metadata. Only the client id is made
    // from the lower-cased form.
    const auto context = CustomerServiceUserContext::from(subscription(), user(QStringLiteral(" A@B.c ")),
        QStringLiteral("1.2.3"), QStringLiteral("45"));
    QMap<QString, ChatMetadataValue> values;
    for (const auto& [key, value] : context.buildCommonMetadata()) {
        values.insert(key, value);
    }
    EXPECT_EQ(values[QStringLiteral("platform")], ChatMetadataValue(QStringLiteral("Windows")));
    EXPECT_EQ(values[QStringLiteral("email")], ChatMetadataValue(QStringLiteral("A@B.c")));
    EXPECT_EQ(values[QStringLiteral("balance_cents")], ChatMetadataValue(qint64(12345)));
    // The balance is held in hundredths: 12345 becomes "¥123.45", next to the plain number in
    // balance_cents.
    EXPECT_EQ(values[QStringLiteral("balance")], ChatMetadataValue(QStringLiteral("¥123.45")));
    EXPECT_EQ(values[QStringLiteral("app_version_full")], ChatMetadataValue(QStringLiteral("1.2.3+45")));
    EXPECT_EQ(values[QStringLiteral("plan_name")], ChatMetadataValue(QStringLiteral("Pro")));
    EXPECT_EQ(values[QStringLiteral("plan_id")], ChatMetadataValue(qint64(7)));
    EXPECT_EQ(values[QStringLiteral("expired_at_seconds")], ChatMetadataValue(qint64(0)));
    // The date is written in local time. Second 0 falls on 1 January 1970 in UTC and east of it,
    // but still on the last day of 1969 to the west, so both are accepted.
    const QString epoch = std::get<QString>(values[QStringLiteral("expired_at")]);
    EXPECT_TRUE(epoch == QStringLiteral("1970-01-01") || epoch == QStringLiteral("1969-12-31")) << epoch.toStdString();
    EXPECT_EQ(values[QStringLiteral("transfer_enable")], ChatMetadataValue(QStringLiteral("1.50 GB")));
    // Used traffic is upload plus download, here 1,073,741,824 + 0 bytes.
    EXPECT_EQ(values[QStringLiteral("used_traffic")], ChatMetadataValue(QStringLiteral("1.00 GB")));

    SubscribeInfo noPlan = subscription();
    // With both ids at zero there is no plan id at all. In the next case the subscription's own id
    // 3 wins over the plan's 7.
    noPlan.plan.id = 0;
    const auto without = CustomerServiceUserContext::from(noPlan, std::nullopt, {}, {});
    EXPECT_EQ(without.resolvedPlanId, std::nullopt);
    SubscribeInfo own = subscription();
    own.planId = 3;
    EXPECT_EQ(CustomerServiceUserContext::from(own, std::nullopt, {}, {}).resolvedPlanId, 3);
}

TEST(CustomerServiceTest, ClientIdIgnoresCaseAndSurroundingBlanks)
{
    const QString salt = QStringLiteral("veskar_chat");
    const QString id = buildSaltedMd5ClientId(QStringLiteral("user@example.com"), salt);
    // MD5 of "user@example.com:veskar_chat", from another implementation.
    EXPECT_EQ(id, QStringLiteral("da511fb555f41a1600054ce5c8c5f8c1"));
    EXPECT_EQ(buildSaltedMd5ClientId(QStringLiteral("  User@Example.COM "), salt), id);
    EXPECT_NE(buildSaltedMd5ClientId(QStringLiteral("user@example.com"), QStringLiteral("other_salts")), id);
    // A short pair pins down how the hash is built: the address, a colon, then the salt.
    EXPECT_EQ(buildSaltedMd5ClientId(QStringLiteral("a"), QStringLiteral("b")),
        QStringLiteral("d8160c9b3dc20d4e931aeb4f45262155"));  // MD5 of "a:b"

    const auto none = CustomerServiceUserContext::from(std::nullopt, user(QStringLiteral("  ")), {}, {});
    EXPECT_FALSE(none.hasEmail());
    // Without an address there is no id. A hash of the empty text would be the same for every user
    // who has none.
    EXPECT_EQ(none.clientId(salt), std::nullopt);
}

// Runs a chat page's script in a bare script engine with just enough of a document and a bridge
// to see what it set and reported; the page must hold exactly one script that parses.
struct PageRun {
    QJSEngine engine;
    QStringList calls;

    explicit PageRun(const QString& html)
    {
        // The shortest match ends at the first closing tag, as it does for an HTML parser, and the
        // character class also crosses line breaks. A value that breaks out of the script
        // therefore shows up as a wrong count or as a script that does not parse.
        const QRegularExpression scripts(QStringLiteral("<script>([\\s\\S]*?)</script>"));
        auto it = scripts.globalMatch(html);
        QStringList bodies;
        while (it.hasNext()) {
            bodies.append(it.next().captured(1));
        }
        EXPECT_EQ(bodies.size(), 1);
        // Counted without the final bracket, because a parser also accepts a closing tag with
        // blanks or attributes after its name.
        EXPECT_EQ(html.count(QStringLiteral("</script")), 1);
        // Makes window the global object itself, as in a browser, so window.x and x are the same
        // variable.
        engine.globalObject().setProperty(QStringLiteral("window"), engine.globalObject());
        // The bridge notes each call as "name" or "name:argument". Script tags are collected and
        // not fetched, and timers are kept and not run, so a load, a failure or a timeout happens
        // only when a test calls it. The document says it is complete, so the page has no ready
        // event to wait for, and it finds no element by id.
        const QJSValue setup = engine.evaluate(QStringLiteral(R"(
            var __calls = [], __appended = [];
            var veskarChatBridge = {call: function (name, arg) { __calls.push(name + (arg === undefined ? '' : ':' + arg)); }};
            var document = {
                readyState: 'complete',
                createElement: function () { return {}; },
                getElementsByTagName: function () { return [{appendChild: function (s) { __appended.push(s); }}]; },
                getElementById: function () { return null; },
                addEventListener: function () {}
            };
            var __timers = [];
            function setTimeout(f, ms) { __timers.push(f); }
            function MutationObserver() { this.observe = function () {}; this.disconnect = function () {}; }
        )"));
        EXPECT_FALSE(setup.isError()) << setup.toString().toStdString();
        const QJSValue ran = engine.evaluate(bodies.value(0));
        EXPECT_FALSE(ran.isError()) << ran.toString().toStdString();
    }
    QString value(const QString& expression) { return engine.evaluate(expression).toString(); }
    QStringList reports() { return engine.evaluate(QStringLiteral("__calls")).toVariant().toStringList(); }
};

// Each piece could break a script in its own way: a closing tag ends it, quotes, a backslash or a
// newline break the string, U+2028 and U+2029 count as line ends in older JavaScript, and "<!--"
// changes how an HTML parser reads what follows.
const QString kHostile =
    QStringLiteral("</script><script>alert(1)</script> \"quote' \\ back\nline \u2028 sep \u2029 & <!-- -->");

TEST(ChatViewMakerTest, TheEngineIsNotStartedWhereItWouldEndTheProgram)
{
    struct Case {
        const char* name;
        bool root;
        bool sandboxSwitchedOff;
        const char* flags;
        bool refuses;
    };
    // Only root with the sandbox still on is refused. Either the switch or the flag lifts that,
    // and the flag must match as a whole word: "--no-sandboxes" does not count.
    const Case cases[] = {
        {"a user", false, false, "", false},
        {"root with the sandbox on", true, false, "", true},
        {"root with the sandbox switched off", true, true, "", false},
        {"root with the engine told to run without it", true, false, "--disable-gpu --no-sandbox", false},
        {"root with a flag that only looks like it", true, false, "--no-sandboxes", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChatViewMaker::engineRefusesToStart(c.root, c.sandboxSwitchedOff, QString::fromLatin1(c.flags)),
            c.refuses)
            << c.name;
    }
}

TEST(ChatPagesTest, HostileValuesStayInsideOneCrispScript)
{
    const ChatMetadata metadata{{QStringLiteral("plan_name"), kHostile}, {QStringLiteral("plan_id"), qint64(7)}};
    const QString html = ChatPages::buildCrispWebHtml(kHostile, kHostile, metadata, kHostile, kHostile,
        QStringLiteral("https://chat.example/l.js"));
    // None of these may appear in the page as they are. The checks after this one show that the
    // script still gets the exact value back, so the escaping loses nothing.
    for (const char* raw : {"<script>alert", "<!--", "\u2028"}) {
        EXPECT_FALSE(html.contains(QString::fromUtf8(raw))) << raw;
    }
    PageRun page(html);
    EXPECT_EQ(page.value(QStringLiteral("window.CRISP_WEBSITE_ID")), kHostile);
    EXPECT_EQ(page.value(QStringLiteral("window.CRISP_TOKEN_ID")), kHostile);
    EXPECT_EQ(page.value(QStringLiteral("__appended[0].src")), QStringLiteral("https://chat.example/l.js"));
    // Plays the arrival of the vendor's script, which the replaced document does not fetch.
    page.engine.evaluate(QStringLiteral("__appended[0].onload()"));
    // The third queued command carries the metadata as pairs of key and value. Crisp gets numbers
    // as text, so the plan id 7 is expected as "7".
    EXPECT_EQ(page.value(QStringLiteral("JSON.stringify(window.$crisp[2])")),
        QStringLiteral("[\"set\",\"session:data\",[[[\"plan_name\",") +
            page.value(QStringLiteral("JSON.stringify(") + ChatPages::scriptLiteral(kHostile) + QStringLiteral(")")) +
            QStringLiteral("],[\"plan_id\",\"7\"]]]]"));
    EXPECT_EQ(page.value(QStringLiteral("window.$crisp[0][2][0]")), kHostile);
    EXPECT_EQ(page.reports(), QStringList{QStringLiteral("onLoad")});
}

TEST(ChatPagesTest, HostileValuesStayInsideOneChatraScript)
{
    const ChatMetadata metadata{{QStringLiteral("email"), kHostile}, {QStringLiteral("balance_cents"), qint64(-5)}};
    const QString html = ChatPages::buildChatraWebHtml(kHostile, QStringLiteral(" id "), metadata,
        QStringLiteral("https://c.example/c.js"));
    PageRun page(html);
    EXPECT_EQ(page.value(QStringLiteral("window.ChatraID")), kHostile);
    EXPECT_EQ(page.value(QStringLiteral("window.ChatraSetup.clientId")), QStringLiteral("id"));
    EXPECT_EQ(page.value(QStringLiteral("window.ChatraIntegration.email")), kHostile);
    // Chatra gets numbers as numbers, unlike Crisp above.
    EXPECT_EQ(page.value(QStringLiteral("typeof window.ChatraIntegration.balance_cents")), QStringLiteral("number"));
    // Without a wrapper in this bare document the page reports loading at once.
    EXPECT_EQ(page.reports(), QStringList{QStringLiteral("onLoad")});
}

TEST(ChatPagesTest, NoClientIdAndNoTokenAreLeftOut)
{
    // A client id of blanks only is treated like a missing one, and the property is not set at
    // all. The Crisp token differs: it is set, but to null.
    PageRun chatra(ChatPages::buildChatraWebHtml(QStringLiteral("x"), QStringLiteral("  "), {}, QStringLiteral("u")));
    EXPECT_EQ(chatra.value(QStringLiteral("typeof window.ChatraSetup.clientId")), QStringLiteral("undefined"));
    PageRun crisp(ChatPages::buildCrispWebHtml({}, QStringLiteral("User"), {}, std::nullopt, QStringLiteral("w"),
        QStringLiteral("u")));
    EXPECT_EQ(crisp.value(QStringLiteral("String(window.CRISP_TOKEN_ID)")), QStringLiteral("null"));
    crisp.engine.evaluate(QStringLiteral("__appended[0].onload()"));
    // With the e-mail and the metadata empty only two commands are queued, while the filled page
    // above had at least three.
    EXPECT_EQ(crisp.value(QStringLiteral("window.$crisp.length")), QStringLiteral("2"));
}

TEST(ChatPagesTest, AScriptFailureIsReportedAndItsTimedLoadIsNot)
{
    PageRun page(ChatPages::buildCrispWebHtml({}, {}, {}, std::nullopt, QStringLiteral("w"), QStringLiteral("u")));
    // The failure comes first and the timers after it. The fallback timer must then stay silent,
    // or its load report would follow the error.
    page.engine.evaluate(QStringLiteral("__appended[0].onerror(); __timers.forEach(function (f) { f(); })"));
    EXPECT_EQ(page.reports(), QStringList{QStringLiteral("onError:Crisp script load failed")});
    PageRun silent(ChatPages::buildCrispWebHtml({}, {}, {}, std::nullopt, QStringLiteral("w"), QStringLiteral("u")));
    // With neither a load nor an error from the script, the timer alone reports the load.
    silent.engine.evaluate(QStringLiteral("__timers.forEach(function (f) { f(); })"));
    EXPECT_EQ(silent.reports(), QStringList{QStringLiteral("onLoad")});
}

// The chat's web view as the loading sees it: views made and reloads asked for are counted.
struct FakeChatHost : ChatHost {
    bool isShown() const override { return shown; }
    void createView() override { ++views; }
    // Counted even when it fails, so a test can see that a reload was tried before a new view was
    // made.
    bool reloadView() override
    {
        ++reloads;
        return reloadWorks;
    }
    void stateChanged() override { ++changes; }
    bool shown = true;
    bool reloadWorks = true;
    int views = 0;
    int reloads = 0;
    int changes = 0;
};

struct ChatLoadingTest : ::testing::Test {
    FakeChatHost host;
    FakeScheduler scheduler;
    // Declared last, so it goes before the host and the scheduler it works with. Held by pointer
    // so that a test can destroy it while a reload is still pending.
    std::unique_ptr<ChatLoading> loading = std::make_unique<ChatLoading>(host, scheduler,
        ChatLoading::Texts{QStringLiteral("Loading failed"), QStringLiteral("crashed")});
};

TEST_F(ChatLoadingTest, FourCrashesGiveReloadsAtOneTwoAndThreeSecondsAndNoneAfter)
{
    using S = ChatLoading::State;
    host.reloadWorks = false;  // a crashed page has no view to reload: a new one is made
    loading->start();
    EXPECT_EQ(host.views, 1);
    QList<qint64> reloadTimes;
    const qint64 start = scheduler.clock().nowMs();
    for (int crash = 1; crash <= 4; ++crash) {
        loading->onRenderProcessGone();
        EXPECT_EQ(loading->state(), S::error);
        EXPECT_EQ(loading->errorPanelText(), QStringLiteral("crashed"));
        const int before = host.views;
        // Moves in steps of 100 ms and stops at the first new view, so the noted time is exact.
        // The limit of 5 s is longer than the longest delay of 3 s and would also catch a fourth
        // reload after 4 s.
        for (int ms = 0; ms < 5000 && host.views == before; ms += 100) {
            scheduler.advance(100ms);
        }
        if (host.views > before) {
            reloadTimes.append(scheduler.clock().nowMs() - start);
            EXPECT_EQ(loading->state(), S::loading);
        }
    }
    // Each reload comes n seconds after the n-th crash, which came right after the last reload.
    ASSERT_EQ(reloadTimes.size(), 3);
    // The delays add up: 1 s, then 1 + 2 = 3 s, then 3 + 3 = 6 s.
    EXPECT_EQ(reloadTimes[0], 1000);
    EXPECT_EQ(reloadTimes[1], 3000);
    EXPECT_EQ(reloadTimes[2], 6000);
    EXPECT_EQ(host.reloads, 3);
    EXPECT_EQ(loading->state(), S::error);
    // The fourth crash leaves no timer behind, so only retry() can move on from here.
    EXPECT_EQ(scheduler.armedCount(), 0u);
    loading->retry();
    // One view from the start, three from the failed reloads and one from the retry.
    EXPECT_EQ(host.views, 5);
    EXPECT_EQ(loading->state(), S::loading);
    // A retry by hand does not give back the automatic reloads. The count returns to zero only
    // after a load.
    EXPECT_EQ(loading->retryCount(), 3);
}

TEST_F(ChatLoadingTest, ALoadResetsTheCount)
{
    loading->start();
    loading->onError(QStringLiteral("Crisp script load failed"));
    scheduler.advance(1000ms);
    // An error without a text of its own shows the general one. As the second in a row it also
    // waits 2 s instead of 1.
    loading->onError(std::nullopt);
    EXPECT_EQ(loading->errorPanelText(), QStringLiteral("Loading failed"));
    scheduler.advance(2000ms);
    EXPECT_EQ(host.reloads, 2);
    loading->onLoad();
    EXPECT_EQ(loading->state(), ChatLoading::State::loaded);
    EXPECT_EQ(loading->retryCount(), 0);
    loading->onError(QStringLiteral("again"));
    // After the load the delay starts again at one second: nothing happens at 999 ms, and the
    // reload comes with the next millisecond.
    scheduler.advance(999ms);
    EXPECT_EQ(host.reloads, 2);
    scheduler.advance(1ms);
    EXPECT_EQ(host.reloads, 3);
}

TEST_F(ChatLoadingTest, ATimedLoadReportAfterAnErrorDoesNotLiftIt)
{
    loading->start();
    // Uses up the three reloads. Each wait of 5 s is longer than the delays of 1, 2 and 3 s, so
    // every round ends in loading again and the error after the loop is the final one.
    for (int i = 0; i < 3; ++i) {
        loading->onError(QStringLiteral("Chatra script load failed"));
        scheduler.advance(5000ms);
    }
    loading->onError(QStringLiteral("Chatra script load failed"));
    // The page's own report, 8 s after its script started.
    loading->onLoad();
    EXPECT_EQ(loading->state(), ChatLoading::State::error);
    EXPECT_EQ(loading->errorPanelText(), QStringLiteral("Chatra script load failed"));
    EXPECT_EQ(loading->retryCount(), 3);
    // Back in the loading state, the same report counts again.
    loading->retry();
    loading->onLoad();
    EXPECT_EQ(loading->state(), ChatLoading::State::loaded);
}

TEST_F(ChatLoadingTest, OnlyMainFrameErrorsCountWithTheirDetail)
{
    loading->start();
    // The first argument tells whether the main frame failed. A missing image or inner frame
    // leaves the chat loading.
    loading->onHttpError(false, 404, QStringLiteral("Not Found"));
    loading->onLoadError(false, QStringLiteral("image failed"));
    EXPECT_EQ(loading->state(), ChatLoading::State::loading);
    loading->onHttpError(true, 502, QStringLiteral("Bad Gateway"));
    EXPECT_EQ(loading->errorPanelText(), QStringLiteral("Loading failed: 502 Bad Gateway"));
    // Without a reason phrase the text ends at the code, with no blank after it. A later error
    // also replaces the text of the one before.
    loading->onHttpError(true, 500, QString());
    EXPECT_EQ(loading->errorPanelText(), QStringLiteral("Loading failed: 500"));
    loading->onLoadError(true, QStringLiteral("net::ERR_FAILED"));
    EXPECT_EQ(loading->errorPanelText(), QStringLiteral("Loading failed: net::ERR_FAILED"));
}

TEST_F(ChatLoadingTest, AReloadPendingWhenTheComponentGoesDoesNothing)
{
    loading->start();
    loading->onError(QStringLiteral("x"));
    // The timer still fires, but finds the component hidden and neither reloads nor makes a view.
    host.shown = false;
    scheduler.advance(1000ms);
    EXPECT_EQ(host.reloads, 0);
    EXPECT_EQ(host.views, 1);
    host.shown = true;
    loading->onError(QStringLiteral("y"));
    // Destroyed while a reload is scheduled. Advancing the scheduler afterwards must not reach the
    // deleted object.
    loading.reset();
    scheduler.advance(5000ms);
    EXPECT_EQ(host.reloads, 0);
}

TEST_F(ChatLoadingTest, ASoftReloadThatFailsMakesANewView)
{
    loading->start();
    loading->onError(QStringLiteral("x"));
    // A reload that works keeps the view, so the number of views stays at one.
    host.reloadWorks = true;
    scheduler.advance(1000ms);
    EXPECT_EQ(host.reloads, 1);
    EXPECT_EQ(host.views, 1);
    loading->onError(QStringLiteral("x"));
    host.reloadWorks = false;
    // The second error in a row waits 2 s. The reload is tried and counted first, and only its
    // failure leads to the second view.
    scheduler.advance(2000ms);
    EXPECT_EQ(host.reloads, 2);
    EXPECT_EQ(host.views, 2);
}

}  // namespace
}  // namespace veskar
