/*
 * Runs the client's panel code against a development panel in a process of its own, and checks
 * both what the client returns and what the panel reports having received. A test steers the panel
 * through its /control/ routes (reset, forced failures, endpoint health, clock skew) and then
 * makes calls through ApiService, whose requests go to a gateway sealed under a key both sides
 * hold. The panel process is shared by the tests, so the fixture resets it first and builds the
 * client side anew. Endpoint choice lives in GatewayEndpointManager, which the service and the
 * bootstrap pipeline share, so a change of main endpoint made by one is seen through the other.
 */
#include "PanelTestSupport.h"
#include "fakes/FakeClock.h"
#include "fakes/FakePanelPreferences.h"
#include "fakes/FakeSecretStore.h"
#include "panel/ApiService.h"
#include "panel/BootstrapPipeline.h"
#include "panel/GatewayCrypto.h"
#include "panel/GatewayEndpointManager.h"
#include "panel/RemoteConfigRepository.h"
#include "panel/TimeSyncService.h"
#include "support/DevPanelProcess.h"

#include <QTcpServer>

#include <gtest/gtest.h>

using namespace veskar;
using namespace veskar::test;

namespace {

// A key of this test's own, given to both sides.
const QString kMasterKey = QStringLiteral("aW91GGlsBVGum15xqUXisE3kTIYft7W6FUoouB2mAgD");

/// The development panel process; started once.
DevPanelProcess& panel()
{
    // Built on the first call, so the process starts when a test first asks for it, and is kept
    // until the program ends. What one test does to the panel therefore outlasts that test, which
    // is why SetUp() resets it.
    static DevPanelProcess instance(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED),
        kMasterKey);
    return instance;
}

// Stands in for a clock offset provider where no correction is wanted: the timestamps are then
// exactly those the test passes to seal().
QCoro::Task<qint64> zero()
{
    co_return 0;
}

// Sends an already sealed request to the given gateway. It works on a copy, so the caller's
// request stays as sealed and can be posted a second time. acceptAllStatuses lets a 400 come back
// as a response whose status and body can be checked.
HttpResponse post(const QString& url, const HttpRequestOptions& sealed)
{
    HttpClient client;
    HttpRequestOptions o = sealed;
    o.baseUrl = QUrl(url);
    o.acceptAllStatuses = true;
    return awaitTask(client.send(o));
}

}  // namespace

// Gives each test a reset panel, empty fakes, an endpoint manager and a service that points at
// gateway 0. Nobody is signed in and no bootstrap has run, so a test that needs either does it
// itself.
class PanelIntegration : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so a panel that did not
        // start is reported once here and not as a row of network errors. A ready line without the
        // key counts as false.
        ASSERT_EQ(panel().ready.value("ready", false), true) << "no ready line";
        // Must come before the client is used: the tests below compare exact route counts and
        // trade numbers, which requests from an earlier test would shift.
        panel().control(QStringLiteral("/control/reset"), Json::object());
        GatewayEndpointSettings endpointSettings;
        endpointSettings.masterKey = kMasterKey;
        endpointSettings.probeTimeout = std::chrono::seconds(5);
        // The bootstrap test reads the preferences under this same key, so the two strings have to
        // agree.
        endpointSettings.lastGoodHostKey = QStringLiteral("last_good_host::it");
        manager = std::make_unique<GatewayEndpointManager>(preferences, SystemClock::instance(), endpointSettings);
        // Comes after the manager is made, because makeApi() hands manager.get() to the service;
        // in the other order it would get a null pointer.
        api = makeApi(std::chrono::seconds(10));
    }

    // Builds a service over the fixture's secrets, clock offset and manager. Only the receive
    // timeout varies: 10 seconds for the usual service, 500 milliseconds for the one that must
    // give up on a slow panel. Because the secret store and token key are the same, a second
    // service can use the session that signIn() opened on the first.
    std::unique_ptr<ApiService> makeApi(std::chrono::milliseconds receive)
    {
        ApiServiceSettings s;
        s.masterKey = kMasterKey;
        s.tokenKey = QStringLiteral("auth_token::it");
        s.connectTimeout = s.sendTimeout = std::chrono::seconds(10);
        s.receiveTimeout = receive;
        auto made = std::make_unique<ApiService>(secrets, offset.provider(), manager.get(), SystemClock::instance(), s);
        // Gives the service a target without a bootstrap, which the first two tests rely on.
        made->updateBaseUrl(panel().gateway(0));
        return made;
    }

    // Uses the account seeded in the panel and goes through the member api, so a service made
    // separately does not need to log in again.
    void signIn() { awaitTask(api->login(QStringLiteral("demo@veskar.test"), QStringLiteral("demo-password"))); }

    // Members are destroyed in reverse order, so the service goes before the manager it points to,
    // and both go before the fakes and the offset they were built on. Keep api last and manager
    // just above it.
    FakePanelPreferences preferences;
    FakeSecretStore secrets;
    ClockOffset offset;
    std::unique_ptr<GatewayEndpointManager> manager;
    std::unique_ptr<ApiService> api;
};

// First shows that a request sealed normally is answered, then alters one thing at a time and
// expects a 400. Without the accepted request up front, a panel that refuses everything would pass
// the second half.
TEST_F(PanelIntegration, RoundTripAndRefusedEnvelopes)
{
    signIn();
    EXPECT_EQ(awaitTask(api->fetchUserInfo()).data.email, QStringLiteral("demo@veskar.test"));

    // A second sealer beside the one in the service, since ApiService gives the test no say over
    // the timestamp and random bytes in an envelope.
    SecureGateway gateway(zero, SystemClock::instance(), kMasterKey);
    // Seals a GET that needs no session, so a refusal below comes from the envelope and not from a
    // missing token. The gateway address given to seal() is the one post() sends to.
    auto sealed = [&](qint64 timestamp, QByteArray random) {
        HttpRequestOptions o;
        o.method = "GET";
        o.path = QStringLiteral("/api/v1/guest/comm/config");
        o.headers = {{"Content-Type", "application/json"}};
        gateway.seal(o, panel().gateway(0), timestamp, random);
        return o;
    };
    // Read once, so the good request and the altered ones carry the same time and only the stale
    // case differs in age.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const HttpRequestOptions good = sealed(now, gatewaycrypto::randomBytes(16));
    // This first delivery is also the setup for the replay case, which posts the same object
    // again.
    EXPECT_EQ(post(panel().gateway(0), good).statusCode, 200);

    // The request is made by a function and not stored, so an altered one is sealed only when its
    // turn comes in the loop.
    struct Case {
        const char* name;
        std::function<HttpRequestOptions()> make;
    };
    const Case refused[] = {
        {"replayed nonce",
            [&] {
                // Nothing is changed here: the envelope that was answered with 200 a moment ago is
                // refused for having been seen.
                return good;
            }},
        {"tampered tag",
            [&] {
                // Fresh random bytes keep this from being refused as a replay, which would hide
                // whether the tag is checked at all.
                HttpRequestOptions o = sealed(now, gatewaycrypto::randomBytes(16));
                // The tag is decoded before it is altered, since changing a character of the text
                // could leave invalid base64url and test the decoder instead. Flipping the lowest
                // bit of the first byte, 0x41 to 0x40 for example, gives a well-formed tag of the
                // same length that no longer fits.
                QByteArray tag =
                    *gatewaycrypto::base64UrlDecode(QByteArray::fromStdString(o.data["tag"].get<std::string>()));
                tag[0] = char(tag[0] ^ 1);
                o.data["tag"] = gatewaycrypto::base64UrlEncode(tag).toStdString();
                return o;
            }},
        {"bad signature",
            [&] {
                HttpRequestOptions o = sealed(now, gatewaycrypto::randomBytes(16));
                // Replaces the header after sealing with the encoding of 32 equal bytes. It still
                // decodes, and the body stays as sealed, so only the signature is wrong.
                o.setHeader("X-Signature", gatewaycrypto::base64UrlEncode(QByteArray(32, 'x')));
                return o;
            }},
        {"stale timestamp",
            [&] {
                // 3'600'000 ms is one hour. The old time goes in through seal(), so the envelope
                // agrees with itself and only its age is at fault.
                return sealed(now - 3'600'000, gatewaycrypto::randomBytes(16));
            }},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const HttpResponse r = post(panel().gateway(0), c.make());
        EXPECT_EQ(r.statusCode, 400);
        // A refusal has to carry readable words as well as the status.
        EXPECT_TRUE(r.data.json.contains("message"));
    }
}

// Runs a table of service calls, one row after another, and checks two things for a row: the value
// or failure text the caller gets, and the inner request the panel reports. Rows build on each
// other, such as the order that is created and then cancelled, so moving or removing one can break
// those after it.
TEST_F(PanelIntegration, EveryOperationAgainstTheDevelopmentPanel)
{
    using Call = std::function<QCoro::Task<QString>(ApiService&)>;
    // Compared as exact text. In the JSON bodies the keys stand in alphabetical order, as in
    // new_password before old_password, while form bodies keep the order in which the client
    // writes the fields, as in period, plan_id, coupon_code.
    struct Sent {
        const char* method;
        const char* path;
        const char* query;
        const char* body;
        const char* contentType;
    };
    struct Case {
        const char* name;
        Call call;
        Sent sent;  // the request inside the envelope, as the panel opened it
        // For a failure the rest of the text is matched whole: "!invalid" expects the message
        // "invalid" and nothing before or after it.
        const char* expected;  // "!" marks a failure text
        // Null means that nothing is forced and the panel answers by itself.
        Json inject = nullptr;  // an answer forced on the route
    };
    constexpr const char* kJson = "application/json";
    constexpr const char* kForm = "application/x-www-form-urlencoded";
    // Turns a bool into text, so that calls with different result types fit the one Call
    // signature.
    const auto yes = [](bool b) {
        return b ? QStringLiteral("yes") : QStringLiteral("no");
    };
    // Builds the order for /control/fail; target is the method and path joined by a space. The
    // table counts on a forced answer being spent on one request: "login 500" is followed by
    // "login" on the same route, which must succeed.
    const auto failed = [](const char* target, int status, Json body) {
        return Json{{"target", target}, {"status", status}, {"body", std::move(body)}};
    };
    // In order: each operation finds the panel as the ones before it left it.
    const std::vector<Case> cases = {
        // A refusal without words names its status, as the lists do.
        {"login 500",
            [](ApiService& a) -> QCoro::Task<QString> {
                co_return (co_await a.login(QStringLiteral("demo@veskar.test"), QStringLiteral("demo-password")))
                    .authData;
            },
            {"POST", "/api/v1/passport/auth/login", "", R"({"email":"demo@veskar.test","password":"demo-password"})",
                kJson},
            "!Request failed: HTTP 500", failed("POST /api/v1/passport/auth/login", 500, Json::object())},
        {"login",
            [](ApiService& a) -> QCoro::Task<QString> {
                // The blanks around both values are deliberate. The body expected below has none,
                // so the row shows that login trims the address and the password before sending.
                co_return (co_await a.login(QStringLiteral(" demo@veskar.test "), QStringLiteral(" demo-password ")))
                    .authData;
            },
            {"POST", "/api/v1/passport/auth/login", "", R"({"email":"demo@veskar.test","password":"demo-password"})",
                kJson},
            "dev-token-demo"},
        {"check login", [yes](ApiService& a) -> QCoro::Task<QString> { co_return yes(co_await a.checkLogin()); },
            {"GET", "/api/v1/user/checkLogin", "", "", kJson}, "yes"},
        {"user info", [](ApiService& a) -> QCoro::Task<QString> { co_return (co_await a.fetchUserInfo()).data.email; },
            {"GET", "/api/v1/user/info", "", "", kJson}, "demo@veskar.test"},
        {"user info 500",
            [](ApiService& a) -> QCoro::Task<QString> { co_return (co_await a.fetchUserInfo()).data.email; },
            {"GET", "/api/v1/user/info", "", "", kJson}, "!Failed to load user info: HTTP 500",
            failed("GET /api/v1/user/info", 500, Json::object())},
        {"subscription",
            [](ApiService& a) -> QCoro::Task<QString> {
                // The plan id is read from the seeded subscription; planIdOrZero() gives a plain
                // number to print even where there is no plan.
                co_return QString::number((co_await a.fetchSubscribeInfo(true)).data.planIdOrZero());
            },
            {"GET", "/api/v1/user/getSubscribe", "", "", kJson}, "2"},
        {"plans", [](ApiService& a) -> QCoro::Task<QString> { co_return (co_await a.fetchPlans()).data.value(0).name; },
            {"GET", "/api/v1/user/plan/fetch", "", "", kJson}, "Starter"},
        {"plan detail", [](ApiService& a) -> QCoro::Task<QString> { co_return (co_await a.fetchPlanDetail(1)).name; },
            {"GET", "/api/v1/user/plan/fetch", "id=1", "", kJson}, "Starter"},
        {"orders",
            [](ApiService& a) -> QCoro::Task<QString> { co_return (co_await a.fetchOrders()).data.value(0).tradeNo; },
            {"GET", "/api/v1/user/order/fetch", "", "", kJson}, "2026120110000001"},
        {"order detail",
            [](ApiService& a) -> QCoro::Task<QString> {
                co_return (co_await a.fetchOrderDetail(QStringLiteral("2026120110000001"))).getStatusText();
            },
            {"GET", "/api/v1/user/order/detail", "trade_no=2026120110000001", "", kJson}, "Completed"},
        {"order status",
            [](ApiService& a) -> QCoro::Task<QString> {
                // The same order as in the row above, seen as a raw number: status 3 here is what
                // that row reads as "Completed".
                co_return QString::number(co_await a.checkOrderStatus(QStringLiteral("2026120110000001")));
            },
            {"GET", "/api/v1/user/order/check", "trade_no=2026120110000001", "", kJson}, "3"},
        {"create order refused",
            [](ApiService& a) -> QCoro::Task<QString> {
                // With no coupon the field is still sent, empty, as "coupon_code=". The forced 422
                // takes the place of the panel's own answer, and the row after it still gets the
                // first new trade number.
                co_return co_await a.createOrder(1, QStringLiteral("month_price"), std::nullopt);
            },
            {"POST", "/api/v1/user/order/save", "", "period=month_price&plan_id=1&coupon_code=", kForm},
            "!Failed to create order: m", failed("POST /api/v1/user/order/save", 422, Json{{"message", "m"}})},
        {"create order",
            [](ApiService& a) -> QCoro::Task<QString> {
                // The first order that goes through. Its number ends in 0001, and the next row
                // cancels it by that number, so both literals have to change together.
                co_return co_await a.createOrder(1, QStringLiteral("month_price"), std::nullopt);
            },
            {"POST", "/api/v1/user/order/save", "", "period=month_price&plan_id=1&coupon_code=", kForm},
            "2026121500000001"},
        {"cancel order",
            [yes](ApiService& a) -> QCoro::Task<QString> {
                co_return yes(co_await a.cancelOrder(QStringLiteral("2026121500000001")));
            },
            {"POST", "/api/v1/user/order/cancel", "", "trade_no=2026121500000001", kForm}, "yes"},
        {"create order with coupon",
            [](ApiService& a) -> QCoro::Task<QString> {
                // Same call with a coupon: only the last form field differs. The order made here,
                // ending in 0002, is the one paid for further down.
                co_return co_await a.createOrder(1, QStringLiteral("month_price"), QStringLiteral("WELCOME10"));
            },
            {"POST", "/api/v1/user/order/save", "", "period=month_price&plan_id=1&coupon_code=WELCOME10", kForm},
            "2026121500000002"},
        {"payment methods",
            [](ApiService& a) -> QCoro::Task<QString> {
                co_return QString::number((co_await a.fetchPaymentMethods()).size());
            },
            {"GET", "/api/v1/user/order/getPaymentMethod", "", "", kJson}, "3"},
        {"submit payment",
            [](ApiService& a) -> QCoro::Task<QString> {
                // The method goes out as a JSON number and the trade number as a string, and the
                // expected body holds them to that.
                co_return QString::number((co_await a.submitPayment(QStringLiteral("2026121500000002"), 1)).type);
            },
            {"POST", "/api/v1/user/order/checkout", "", R"({"method":1,"trade_no":"2026121500000002"})", kJson}, "0"},
        {"coupon",
            [](ApiService& a) -> QCoro::Task<QString> {
                co_return (co_await a.checkCoupon(QStringLiteral("HALF"), 2)).code;
            },
            {"POST", "/api/v1/user/coupon/check", "", R"({"code":"HALF","plan_id":2})", kJson}, "HALF"},
        {"invite codes",
            [](ApiService& a) -> QCoro::Task<QString> {
                co_return (co_await a.fetchInviteCodes()).codes.value(0).code;
            },
            {"GET", "/api/v1/user/invite/fetch", "", "", kJson}, "DEMOINV1"},
        {"create invite code",
            [](ApiService& a) -> QCoro::Task<QString> {
                // The call's result is not used. A failure would be thrown out of the co_await, so
                // reaching the next line is what the row proves.
                co_await a.createInviteCode();
                co_return QStringLiteral("made");
            },
            {"GET", "/api/v1/user/invite/save", "", "", kJson}, "made"},
        // The panel's own words come after the operation's heading.
        {"tickets 500",
            [](ApiService& a) -> QCoro::Task<QString> {
                co_return QString::number((co_await a.fetchTickets()).size());
            },
            {"GET", "/api/v1/user/ticket/fetch", "", "", kJson}, "!Request failed: Internal Server Error",
            failed("GET /api/v1/user/ticket/fetch", 500, Json{{"message", "Internal Server Error"}})},
        {"tickets",
            [](ApiService& a) -> QCoro::Task<QString> {
                co_return QString::number((co_await a.fetchTickets()).size());
            },
            {"GET", "/api/v1/user/ticket/fetch", "", "", kJson}, "2"},
        {"ticket detail",
            [](ApiService& a) -> QCoro::Task<QString> { co_return (co_await a.fetchTicketDetail(1)).subject; },
            {"GET", "/api/v1/user/ticket/fetch", "id=1", "", kJson}, "Cannot connect from the office"},
        {"create ticket",
            [yes](ApiService& a) -> QCoro::Task<QString> {
                // The text is picked to exercise form encoding: blanks become "+" and the colon in
                // 22:00 becomes "%3A".
                co_return yes(co_await a.createTicket(QStringLiteral("Slow nodes at night"), 2,
                    QStringLiteral("Speed drops after 22:00")));
            },
            {"POST", "/api/v1/user/ticket/save", "",
                "subject=Slow+nodes+at+night&level=2&message=Speed+drops+after+22%3A00", kForm},
            "yes"},
        {"reply ticket",
            [yes](ApiService& a) -> QCoro::Task<QString> {
                co_return yes(co_await a.replyTicket(1, QStringLiteral("thanks")));
            },
            {"POST", "/api/v1/user/ticket/reply", "", R"({"id":1,"message":"thanks"})", kJson}, "yes"},
        {"close ticket", [yes](ApiService& a) -> QCoro::Task<QString> { co_return yes(co_await a.closeTicket(1)); },
            {"POST", "/api/v1/user/ticket/close", "", R"({"id":1})", kJson}, "yes"},
        {"withdraw",
            [yes](ApiService& a) -> QCoro::Task<QString> {
                co_return yes(co_await a.submitWithdraw(QStringLiteral("payee@veskar.test"), QStringLiteral("Alipay")));
            },
            {"POST", "/api/v1/user/ticket/withdraw", "",
                R"({"withdraw_account":"payee@veskar.test","withdraw_method":"Alipay"})", kJson},
            "yes"},
        {"transfer",
            [yes](ApiService& a) -> QCoro::Task<QString> { co_return yes(co_await a.transferCommission(100)); },
            {"POST", "/api/v1/user/transfer", "", R"({"transfer_amount":100})", kJson}, "yes"},
        {"gift card wrong",
            [yes](ApiService& a) -> QCoro::Task<QString> {
                // The forced answer has status 200 but data false, so the service must judge by
                // the body. The panel's message reaches the caller without a heading, unlike the
                // "Request failed:" rows.
                co_return yes(co_await a.redeemGiftCard(QStringLiteral("NOPE")));
            },
            {"POST", "/api/v1/user/redeemgiftcard", "", R"({"giftcard":"NOPE"})", kJson}, "!invalid",
            failed("POST /api/v1/user/redeemgiftcard", 200, Json{{"data", false}, {"message", "invalid"}})},
        {"gift card",
            [yes](ApiService& a) -> QCoro::Task<QString> {
                co_return yes(co_await a.redeemGiftCard(QStringLiteral("GIFT-100")));
            },
            {"POST", "/api/v1/user/redeemgiftcard", "", R"({"giftcard":"GIFT-100"})", kJson}, "yes"},
        {"change password wrong",
            [yes](ApiService& a) -> QCoro::Task<QString> {
                // Nothing is forced here; the panel itself compares the old password. It has to
                // run before the next row, while "demo-password" is still the right one.
                co_return yes(co_await a.changePassword(QStringLiteral("wrong"), QStringLiteral("new-password-1")));
            },
            {"POST", "/api/v1/user/changePassword", "", R"({"new_password":"new-password-1","old_password":"wrong"})",
                kJson},
            "!Request failed: The old password is wrong"},
        {"change password",
            [yes](ApiService& a) -> QCoro::Task<QString> {
                // From here on the account's password is "new-password-1", until the last row sets
                // it back.
                co_return yes(
                    co_await a.changePassword(QStringLiteral("demo-password"), QStringLiteral("new-password-1")));
            },
            {"POST", "/api/v1/user/changePassword", "",
                R"({"new_password":"new-password-1","old_password":"demo-password"})", kJson},
            "yes"},
        {"withdraw config",
            [](ApiService& a) -> QCoro::Task<QString> {
                co_return (co_await a.fetchWithdrawConfig()).methods.join(u',');
            },
            {"GET", "/api/v1/user/comm/config", "", "", kJson}, "Alipay,USDT"},
        {"notices",
            [](ApiService& a) -> QCoro::Task<QString> {
                co_return QString::number((co_await a.fetchNotices()).size());
            },
            {"GET", "/api/v1/user/notice/fetch", "", "", kJson}, "2"},
        {"traffic logs",
            [](ApiService& a) -> QCoro::Task<QString> {
                co_return QString::number((co_await a.fetchTrafficLogs()).size());
            },
            {"GET", "/api/v1/user/stat/getTrafficLog", "", "", kJson}, "2"},
        {"guest config",
            [](ApiService& a) -> QCoro::Task<QString> {
                co_return (co_await a.fetchEmailWhitelistConfig()).suffixes.join(u',');
            },
            {"GET", "/api/v1/guest/comm/config", "", "", kJson}, "@gmail.com,@veskar.test"},
        {"send e-mail code",
            [](ApiService& a) -> QCoro::Task<QString> {
                co_await a.sendEmailVerify(QStringLiteral("new@veskar.test"));
                co_return QStringLiteral("sent");
            },
            {"POST", "/api/v1/passport/comm/sendEmailVerify", "", "email=new%40veskar.test&recaptcha_data=", kForm},
            "sent"},
        {"register",
            [](ApiService& a) -> QCoro::Task<QString> {
                // The empty invite code is still sent, as "invite_code=". Only the presence of a
                // token is checked, so the row does not depend on how the panel forms one for a
                // new account.
                const AuthAnswer reply = co_await a.registerAccount(QStringLiteral("new@veskar.test"),
                    QStringLiteral("new-password-2"), QString(), QStringLiteral("123456"));
                co_return reply.authData.isEmpty() ? QStringLiteral("no token") : QStringLiteral("registered");
            },
            {"POST", "/api/v1/passport/auth/register", "",
                "email=new%40veskar.test&password=new-password-2&invite_code=&email_code=123456", kForm},
            "registered"},
        {"reset password",
            [](ApiService& a) -> QCoro::Task<QString> {
                // Also restores the seeded password that an earlier row changed. The signIn()
                // after the loop logs in with it, so this row must stay behind the password
                // change.
                co_await a.resetPassword(QStringLiteral("demo@veskar.test"), QStringLiteral("123456"),
                    QStringLiteral("demo-password"));
                co_return QStringLiteral("reset");
            },
            {"POST", "/api/v1/passport/auth/forget", "",
                "email=demo%40veskar.test&password=demo-password&email_code=123456", kForm},
            "reset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The failure has to be in place before the call, since it is the call's own request that
        // must meet it.
        if (!c.inject.is_null()) {
            panel().control(QStringLiteral("/control/fail"), c.inject);
        }
        const QString expected = QString::fromUtf8(c.expected);
        if (expected.startsWith(u'!')) {
            // failureOf() gives the text of the failure; mid(1) drops the "!" mark before the two
            // are compared.
            EXPECT_EQ(failureOf(c.call(*api)), expected.mid(1));
        } else {
            // An exception that left the loop would end the test and leave the remaining rows
            // unrun. Caught here, it is recorded under the row's name and the next row follows.
            try {
                EXPECT_EQ(awaitTask(c.call(*api)), expected);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
        // Read straight after the call, while the row's request is still the last one the panel
        // opened. Failed rows are checked too: a refused call must have sent the right request as
        // well. Comparing one whole object prints all five fields when any differs.
        const Json sent = panel().control(QStringLiteral("/control/state"))["lastRequest"];
        EXPECT_EQ(sent,
            (Json{{"method", c.sent.method}, {"path", c.sent.path}, {"query", c.sent.query}, {"body", c.sent.body},
                {"contentType", c.sent.contentType}}));
    }
    // A revoked session answers 401, which fires the sign-out hook.
    signIn();
    // Counted and not just flagged, because the hook must fire exactly once for one refused
    // request.
    int unauthorized = 0;
    QObject::connect(api.get(), &ApiService::unauthorized, [&] { ++unauthorized; });
    panel().control(QStringLiteral("/control/account"), Json{{"state", "token_revoked"}});
    EXPECT_FALSE(failureOf(api->fetchUserInfo()).isEmpty());
    EXPECT_EQ(unauthorized, 1);
}

// Follows a whole start-up: time sync, fetching the configuration, probing its three hosts, then
// signing in. The first host refuses connections, the second answers without data and only the
// third is healthy, so gateway 2 is the one right outcome.
TEST_F(PanelIntegration, BootstrapWithDeadUnhealthyAndHealthyEndpoints)
{
    // Port 0 lets the system pick a free port. Closing the server again leaves an address where
    // nothing listens, so the connection is refused at once and the probe need not run into its
    // timeout. The port is read first, because a closed server reports 0.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QString dead = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    panel().control(QStringLiteral("/control/health"), Json{{"endpoint", "gateway1"}, {"mode", "no_data"}});
    // The healthy host is listed last, so taking the first entry without probing would fail the
    // check of the main endpoint.
    panel().control(QStringLiteral("/control/config"),
        Json{{"format", "base64url"},
            {"hosts",
                Json::array(
                    {dead.toStdString(), panel().gateway(1).toStdString(), panel().gateway(2).toStdString()})}});
    // Puts the panel's clock 90 seconds ahead, which the time sync has to measure before requests
    // are sealed.
    panel().control(QStringLiteral("/control/time"), Json{{"skewMs", 90'000}});

    TimeSyncSettings timeSettings;
    timeSettings.endpoint = panel().text("time");
    TimeSyncService timeSync(SystemClock::instance(), timeSettings);
    RemoteConfigSettings configSettings;
    configSettings.sources = QStringList{panel().text("dnsName"), panel().text("config")};
    configSettings.resolvers = {json::qstr(panel().ready["doh"][0]), json::qstr(panel().ready["doh"][1])};
    RemoteConfigRepository configs(configSettings);
    // Starts empty, so there is no earlier configuration for the run to begin with.
    std::optional<RemoteConfig> held;
    BootstrapPipeline pipeline(timeSync, offset, configs, held, *manager, *api);
    QStringList lines;
    // The callback gathers the progress lines in order; the checks below read the first, the last
    // two and some between.
    const BootstrapResult result = awaitTask(pipeline.run([&](const QString& l) { lines.append(l); }));
    ASSERT_TRUE(result.ok) << result.errorDetails.value_or(QString()).toStdString();
    EXPECT_EQ(manager->mainEndpoint(), panel().gateway(2));
    // The chosen host must also be written to the preferences, not just held in memory.
    EXPECT_EQ(preferences.values.value(QStringLiteral("last_good_host::it")), panel().gateway(2));
    // The skew is 90'000 ms. The bound of 80'000 leaves ten seconds for inexact measurement, yet
    // an offset near zero still fails.
    EXPECT_GT(offset.value(), 80'000);
    EXPECT_EQ(lines.first(), QStringLiteral("Syncing time..."));
    EXPECT_TRUE(lines.contains(QStringLiteral("Config fetched")));
    // The 3 is the number of hosts in the configuration above, the dead one included.
    EXPECT_TRUE(lines.contains(QStringLiteral("Checking availability... (1/3)")));
    EXPECT_EQ(lines.mid(lines.size() - 2),
        (QStringList{QStringLiteral("Available endpoint confirmed"), QStringLiteral("Initialization complete")}));
    // Sealed with the measured offset, the panel accepts the requests.
    signIn();
    EXPECT_EQ(awaitTask(api->fetchUserInfo()).data.email, QStringLiteral("demo@veskar.test"));
}

// Shows the two sides of retrying: a read moves on to another gateway when the main one stops,
// while an order that ran out of time is not sent again, since a repeat could place it twice.
TEST_F(PanelIntegration, FailOverAndNoSecondSendOfAPost)
{
    // Both gateways are probed at once and the first healthy answer wins, so gateway 1 is kept
    // silent until gateway 0 has become the main endpoint.
    panel().control(QStringLiteral("/control/health"), Json{{"endpoint", "gateway1"}, {"mode", "stopped"}});
    awaitTask(manager->bootstrap({panel().gateway(0), panel().gateway(1)}, {}, offset.provider()));
    ASSERT_EQ(manager->mainEndpoint(), panel().gateway(0));
    panel().control(QStringLiteral("/control/health"), Json{{"endpoint", "gateway1"}, {"mode", "healthy"}});
    signIn();
    // Stopped only after signing in, so the failure meets a service with a session and gateway 0
    // as its main endpoint. The user info must still arrive, and the manager must have switched to
    // gateway 1 for it.
    panel().control(QStringLiteral("/control/health"), Json{{"endpoint", "gateway0"}, {"mode", "stopped"}});
    EXPECT_EQ(awaitTask(api->fetchUserInfo()).data.email, QStringLiteral("demo@veskar.test"));
    EXPECT_EQ(manager->mainEndpoint(), panel().gateway(1));

    panel().control(QStringLiteral("/control/health"),
        Json{{"endpoint", "gateway1"}, {"mode", "slow"}, {"delayMs", 3000}});
    // Waits 500 ms where the gateway takes 3000 ms, so the client gives up after the panel has the
    // request. That is the case in which it cannot know whether the order was carried out.
    auto impatient = makeApi(std::chrono::milliseconds(500));
    EXPECT_EQ(failureOf(impatient->createOrder(1, QStringLiteral("month_price"), std::nullopt)),
        QStringLiteral("Failed to create order: Network error, please check your connection"));
    const Json state = panel().control(QStringLiteral("/control/state"));
    // Exactly one: zero would mean the order never reached the panel, two that it was repeated.
    // The default of 0 turns a missing route into a plain mismatch, and the counts are printed
    // with it.
    EXPECT_EQ(state["routes"].value("POST /api/v1/user/order/save", 0), 1) << state["routes"].dump();
}

// The panel opened a request and its connection dropped before the reply: the request is not
// sent again as it was (the panel would refuse the seen nonce, and a carried-out order would be
// placed twice). A read is asked again under a new envelope; an order is not sent again.
TEST_F(PanelIntegration, AReplyLostAfterThePanelOpenedTheRequestIsNoReplay)
{
    // Only one endpoint is offered, so the repeated read has to go back to the gateway that
    // dropped the connection.
    awaitTask(manager->bootstrap({panel().gateway(0)}, {}, offset.provider()));
    ASSERT_EQ(manager->mainEndpoint(), panel().gateway(0));
    signIn();
    // The drop is meant for a single request: the first read loses its reply, and the second, on
    // the same route, is answered.
    panel().control(QStringLiteral("/control/fail"), Json{{"target", "GET /api/v1/user/plan/fetch"}, {"drop", true}});
    EXPECT_FALSE(awaitTask(api->fetchPlans()).data.isEmpty());
    panel().control(QStringLiteral("/control/fail"), Json{{"target", "POST /api/v1/user/order/save"}, {"drop", true}});
    EXPECT_EQ(failureOf(api->createOrder(1, QStringLiteral("month_price"), std::nullopt)),
        QStringLiteral("Failed to create order: Network error, please check your connection"));
    const Json state = panel().control(QStringLiteral("/control/state"));
    // Two reads are the dropped one and its repeat; the single order below is the dropped one
    // alone.
    EXPECT_EQ(state["routes"].value("GET /api/v1/user/plan/fetch", 0), 2) << state["routes"].dump();
    EXPECT_EQ(state["routes"].value("POST /api/v1/user/order/save", 0), 1) << state["routes"].dump();
    // The read count alone does not show how the repeat was sealed. Had the same envelope gone out
    // twice, the panel would have listed this refusal.
    EXPECT_FALSE(state["refusals"].contains("replayed nonce")) << state["refusals"].dump();
}
