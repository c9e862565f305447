/*
 * Tests ApiService, and beside it ReleaseClient, against local HTTP servers. A call on the service
 * goes out as a sealed request; the stub server opens it with the service's own key, records the
 * inner request and lets the current route choose the reply. Tests then compare the result or
 * failure text with what was expected, and the recorded inner request with what should have been
 * sent. The route must be set before the call is awaited, and it stays in force until it is
 * replaced. Further tests cover token storage, reuse of answers, redirects, size limits,
 * unreadable replies and dropped connections.
 */
#include "panel/ApiService.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeSecretStore.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "panel/AddressPolicy.h"
#include "panel/ReleaseClient.h"
#include "panel/SubscriptionBody.h"

#include "PanelTestSupport.h"
#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QNetworkProxyFactory>
#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace veskar;
using namespace veskar::test;

namespace {

/// A boolean answer as a case's summary.
QString yesNo(bool answer)
{
    return answer ? QStringLiteral("yes") : QStringLiteral("no");
}

// Finishes without suspending and gives every ApiService built here the same fixed offset, so no
// test depends on fetching one.
QCoro::Task<qint64> zeroOffset()
{
    co_return 0;
}

/// A secret store whose writes wait until the test opens the gate.
class GatedSecretStore final : public SecretStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        // A missing key gives nullopt, which differs from a key that holds an empty text. Clearing
        // a token leaves the second kind of entry.
        co_return values.contains(key) ? std::optional<QString>(values.value(key)) : std::nullopt;
    }
    // The parameters are taken by value because the coroutine may be suspended at the gate after
    // its caller has returned; references could dangle by then.
    QCoro::Task<void> write(QString key, QString secret) override
    {
        // Looked at once, when the write starts. Until settled is emitted, read still returns the
        // old entry, and that is the window the token test needs.
        if (gated) {
            co_await qCoro(&gate, &OutcomeSignal::settled);
        }
        values.insert(key, secret);
    }
    QCoro::Task<void> remove(QString key) override
    {
        values.remove(key);
        co_return;
    }
    QMap<QString, QString> values;
    bool gated = false;
    OutcomeSignal gate;
};

}  // namespace

// Joins one service to one stub server. The server's handler looks up api and route when a request
// arrives and not when the server is built, so api can be created later, in SetUp, and a test can
// change the route between calls.
class ApiServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApiServiceSettings settings;
        // Bounds each phase of a request, so a reply that fails to come ends the test with a
        // failure and does not block it.
        settings.connectTimeout = settings.sendTimeout = settings.receiveTimeout = std::chrono::seconds(5);
        // Tests that look into the secret store use this same key, so the two must stay equal.
        settings.tokenKey = QStringLiteral("auth_token::test");
        api = std::make_unique<ApiService>(secrets, zeroOffset, nullptr, clock, settings);
        api->updateBaseUrl(server.origin());
    }

    // Captures the pointer and not the text, and parses it anew for each request. The body must
    // therefore outlive the route, as a string literal does.
    void reply(int status, const char* body)
    {
        route = [status, body](const Json&) {
            return StubReply::json(status, Json::parse(body));
        };
    }
    void signIn() { api->setAuthToken(QStringLiteral("tok")); }

    // Declaration order matters here. The service is declared last and so goes first, before the
    // store and clock it was given; the server goes before the route and the list that its handler
    // uses.
    FakeSecretStore secrets;
    FakeClock clock;
    std::function<StubReply(const Json&)> route = [](const Json&) {
        return StubReply::json(200, Json::object());
    };
    QList<Json> inners;
    StubHttpServer server{[this](const StubRequest& r) {
        // Opens the request with the key of the fixture's api. A request from another service can
        // be read here only if that service uses the same key.
        const Json inner = openSealed(r, api->gateway().encryptionKey());
        // Recorded before the route runs, so inners.last() is the latest request whatever reply it
        // got.
        inners.append(inner);
        return route(inner);
    }};
    std::unique_ptr<ApiService> api;
};

// Runs each operation once against a canned reply and checks three things: the result or failure
// text, the inner path, and that the token went along. A new operation needs a row with a
// coroutine that reduces its result to one text.
TEST_F(ApiServiceTest, EveryOperationAgainstRepliesTable)
{
    using Call = std::function<QCoro::Task<QString>(ApiService&)>;
    struct Case {
        const char* name;
        Call call;
        int status;
        const char* reply;
        const char* expected;  // result summary, or the failure text after "!"
        const char* path;
    };
    // Turns each coroutine lambda into the common Call type. The lambdas capture nothing and get
    // the service as a parameter, so no closure state has to survive a suspension.
    auto text = [](auto f) -> Call {
        return f;
    };
    const Case cases[] = {
        {"register ok", text([](ApiService& a) -> QCoro::Task<QString> {
             co_return (co_await a.registerAccount(QStringLiteral("e"), QStringLiteral("p"), QString(), std::nullopt))
                 .authData;
         }),
            200, R"({"data":{"auth_data":"R-1"}})", "R-1", "/api/v1/passport/auth/register"},
        {"register without a token", text([](ApiService& a) -> QCoro::Task<QString> {
             // A data field of true counts as success without a token: authData comes back empty.
             // Null data, in the next row, is a failure.
             co_return (co_await a.registerAccount(QStringLiteral("e"), QStringLiteral("p"), QString(), std::nullopt))
                 .authData;
         }),
            200, R"({"data":true})", "", "/api/v1/passport/auth/register"},
        {"register null data", text([](ApiService& a) -> QCoro::Task<QString> {
             co_await a.registerAccount(QStringLiteral("e"), QStringLiteral("p"), QString(), std::nullopt);
             co_return QString();
         }),
            200, R"({"data":null})", "!Request failed", "/api/v1/passport/auth/register"},
        {"register 400", text([](ApiService& a) -> QCoro::Task<QString> {
             co_await a.registerAccount(QStringLiteral("e"), QStringLiteral("p"), QString(), std::nullopt);
             co_return QString();
         }),
            400, R"({"message":"m"})", "!Request failed: m", "/api/v1/passport/auth/register"},
        {"send email verify", text([](ApiService& a) -> QCoro::Task<QString> {
             co_await a.sendEmailVerify(QStringLiteral("e"));
             co_return QStringLiteral("sent");
         }),
            200, R"({"data":true})", "sent", "/api/v1/passport/comm/sendEmailVerify"},
        {"reset password fails", text([](ApiService& a) -> QCoro::Task<QString> {
             // Null data on a status of 200 is a refusal here, and the text is the operation's own
             // heading without a reason.
             co_await a.resetPassword(QStringLiteral("e"), QStringLiteral("c"), QStringLiteral("p"));
             co_return QString();
         }),
            200, R"({"data":null})", "!Failed to reset password", "/api/v1/passport/auth/forget"},
        {"user info",
            text([](ApiService& a) -> QCoro::Task<QString> { co_return (co_await a.fetchUserInfo()).data.email; }), 200,
            R"({"data":{"email":"u@x","balance":1,"commission_balance":2}})", "u@x", "/api/v1/user/info"},
        {"user info 502",
            text([](ApiService& a) -> QCoro::Task<QString> { co_return (co_await a.fetchUserInfo()).data.email; }), 502,
            R"({})", "!Failed to load user info: HTTP 502", "/api/v1/user/info"},
        {"plans", text([](ApiService& a) -> QCoro::Task<QString> {
             co_return QString::number((co_await a.fetchPlans()).data.size());
         }),
            200, R"({"data":[{"id":1,"name":"P","created_at":1,"updated_at":1}]})", "1", "/api/v1/user/plan/fetch"},
        {"plans message", text([](ApiService& a) -> QCoro::Task<QString> {
             // A message without data is a failure even on status 200, and its words follow the
             // operation's heading.
             co_return QString::number((co_await a.fetchPlans()).data.size());
         }),
            200, R"({"message":"x"})", "!Failed to get plan info: x", "/api/v1/user/plan/fetch"},
        {"plan detail",
            text([](ApiService& a) -> QCoro::Task<QString> { co_return (co_await a.fetchPlanDetail(3)).name; }), 200,
            R"({"data":{"id":3,"name":"Gold"}})", "Gold", "/api/v1/user/plan/fetch"},
        {"plan detail list",
            text([](ApiService& a) -> QCoro::Task<QString> { co_return (co_await a.fetchPlanDetail(3)).name; }), 200,
            R"({"data":[1]})", "!Parse failed", "/api/v1/user/plan/fetch"},
        {"plan detail none",
            text([](ApiService& a) -> QCoro::Task<QString> { co_return (co_await a.fetchPlanDetail(3)).name; }), 200,
            R"({})", "!Invalid response format", "/api/v1/user/plan/fetch"},
        {"orders", text([](ApiService& a) -> QCoro::Task<QString> {
             // On an empty list value(0) gives a default order, so a lost entry fails the
             // comparison and causes no out-of-range access.
             co_return (co_await a.fetchOrders()).data.value(0).tradeNo;
         }),
            200, R"({"data":[{"trade_no":"T1"}]})", "T1", "/api/v1/user/order/fetch"},
        {"order detail", text([](ApiService& a) -> QCoro::Task<QString> {
             co_return (co_await a.fetchOrderDetail(QStringLiteral("T1"))).getStatusText();
         }),
            200, R"({"data":{"status":3}})", "Completed", "/api/v1/user/order/detail"},
        {"order status", text([](ApiService& a) -> QCoro::Task<QString> {
             co_return QString::number(co_await a.checkOrderStatus(QStringLiteral("T1")));
         }),
            200, R"({"data":2})", "2", "/api/v1/user/order/check"},
        {"order status text", text([](ApiService& a) -> QCoro::Task<QString> {
             // The status must be a JSON number: the text "2" is refused, although the payment
             // kind and the coupon value below are accepted as text.
             co_return QString::number(co_await a.checkOrderStatus(QStringLiteral("T1")));
         }),
            200, R"({"data":"2"})", "!Invalid response format", "/api/v1/user/order/check"},
        {"create order numeric trade no", text([](ApiService& a) -> QCoro::Task<QString> {
             // A numeric trade number is accepted and turned into text, so 12345 becomes "12345".
             co_return co_await a.createOrder(5, QStringLiteral("month_price"), std::nullopt);
         }),
            200, R"({"data":12345})", "12345", "/api/v1/user/order/save"},
        {"cancel order 500", text([](ApiService& a) -> QCoro::Task<QString> {
             co_return yesNo(co_await a.cancelOrder(QStringLiteral("T1")));
         }),
            500, R"({"message":"busy"})", "!Failed to cancel order: busy", "/api/v1/user/order/cancel"},
        {"payment methods null", text([](ApiService& a) -> QCoro::Task<QString> {
             // Null data means an empty list for payment methods, whereas for registration it is a
             // failure.
             co_return QString::number((co_await a.fetchPaymentMethods()).size());
         }),
            200, R"({"data":null})", "0", "/api/v1/user/order/getPaymentMethod"},
        {"submit payment", text([](ApiService& a) -> QCoro::Task<QString> {
             // The reply names no type, and the result then has type 1, which gives "1|u".
             const PaymentResult paid = co_await a.submitPayment(QStringLiteral("T1"), 2);
             co_return QString::number(paid.type) + u'|' + paid.data;
         }),
            200, R"({"data":"u"})", "1|u", "/api/v1/user/order/checkout"},
        {"submit payment with a text kind", text([](ApiService& a) -> QCoro::Task<QString> {
             // A type sent as text is read as its number: "0" becomes 0 and does not fall back to
             // 1.
             const PaymentResult paid = co_await a.submitPayment(QStringLiteral("T1"), 2);
             co_return QString::number(paid.type) + u'|' + paid.data;
         }),
            200, R"({"type":"0","data":"qr"})", "0|qr", "/api/v1/user/order/checkout"},
        {"check coupon", text([](ApiService& a) -> QCoro::Task<QString> {
             // The value arrives as the text "15" and is read as the number 15, while type is a
             // plain number in the same reply.
             const Coupon coupon = co_await a.checkCoupon(QStringLiteral("C"), 2);
             co_return coupon.code + u'|' + QString::number(coupon.type) + u'|' + QString::number(coupon.value);
         }),
            200, R"({"data":{"code":"C","type":2,"value":"15"}})", "C|2|15", "/api/v1/user/coupon/check"},
        {"check coupon not an object", text([](ApiService& a) -> QCoro::Task<QString> {
             co_return (co_await a.checkCoupon(QStringLiteral("C"), 2)).code;
         }),
            200, R"({"data":"C"})", "!Invalid response format", "/api/v1/user/coupon/check"},
        {"invite codes without stat", text([](ApiService& a) -> QCoro::Task<QString> {
             // The list of codes is present, but without stat the whole answer is refused and no
             // partial result is returned.
             co_return QString::number((co_await a.fetchInviteCodes()).codes.size());
         }),
            200, R"({"data":{"codes":[]}})", "!Invalid response format", "/api/v1/user/invite/fetch"},
        {"create invite code refused", text([](ApiService& a) -> QCoro::Task<QString> {
             // A false with a message fails with the message alone; no heading is put before it,
             // unlike in the rows that answer with a refused status.
             co_await a.createInviteCode();
             co_return QStringLiteral("made");
         }),
            200, R"({"data":false,"message":"limit"})", "!limit", "/api/v1/user/invite/save"},
        {"tickets", text([](ApiService& a) -> QCoro::Task<QString> {
             co_return QString::number((co_await a.fetchTickets()).size());
         }),
            200, R"({"data":[{"id":1},{"id":2}]})", "2", "/api/v1/user/ticket/fetch"},
        {"tickets, the panel's own words on a 500", text([](ApiService& a) -> QCoro::Task<QString> {
             co_return QString::number((co_await a.fetchTickets()).size());
         }),
            500, R"({"message":"Internal Server Error"})", "!Request failed: Internal Server Error",
            "/api/v1/user/ticket/fetch"},
        {"ticket detail",
            text([](ApiService& a) -> QCoro::Task<QString> { co_return (co_await a.fetchTicketDetail(1)).subject; }),
            200, R"({"data":{"id":1,"subject":"S","message":[]}})", "S", "/api/v1/user/ticket/fetch"},
        {"create ticket", text([](ApiService& a) -> QCoro::Task<QString> {
             co_return yesNo(co_await a.createTicket(QStringLiteral("s"), 1, QStringLiteral("m")));
         }),
            200, R"({"data":true})", "yes", "/api/v1/user/ticket/save"},
        {"reply ticket", text([](ApiService& a) -> QCoro::Task<QString> {
             co_return yesNo(co_await a.replyTicket(1, QStringLiteral("m")));
         }),
            422, R"({"message":"closed"})", "!Failed to reply: closed", "/api/v1/user/ticket/reply"},
        {"close ticket",
            text([](ApiService& a) -> QCoro::Task<QString> { co_return yesNo(co_await a.closeTicket(1)); }), 200,
            R"({"data":false})", "no", "/api/v1/user/ticket/close"},
        {"withdraw format", text([](ApiService& a) -> QCoro::Task<QString> {
             // Data that is not a boolean is a format error. For this operation the error also
             // follows its heading, whereas transferCommission below gives the bare text.
             co_return yesNo(co_await a.submitWithdraw(QStringLiteral("acc"), QStringLiteral("alipay")));
         }),
            200, R"({"data":"x"})", "!The withdrawal application failed: Invalid response format",
            "/api/v1/user/ticket/withdraw"},
        {"withdraw message", text([](ApiService& a) -> QCoro::Task<QString> {
             co_return yesNo(co_await a.submitWithdraw(QStringLiteral("acc"), QStringLiteral("alipay")));
         }),
            200, R"({"message":"too small"})", "!The withdrawal application failed: too small",
            "/api/v1/user/ticket/withdraw"},
        {"transfer",
            text([](ApiService& a) -> QCoro::Task<QString> { co_return yesNo(co_await a.transferCommission(100)); }),
            200, R"({"data":true})", "yes", "/api/v1/user/transfer"},
        {"transfer noted in the log", text([](ApiService& a) -> QCoro::Task<QString> {
             // The slot writes to a local of the coroutine, so it is connected before the call and
             // disconnected before that local goes away.
             QString noted;
             const auto c =
                 QObject::connect(&a, &ApiService::logMessage, [&noted](const QString& line) { noted = line; });
             co_await a.transferCommission(100);
             QObject::disconnect(c);
             co_return noted;
         }),
            200, R"({"data":true})", "Transfer success", "/api/v1/user/transfer"},
        {"transfer number",
            text([](ApiService& a) -> QCoro::Task<QString> { co_return yesNo(co_await a.transferCommission(100)); }),
            200, R"({"data":1})", "!Invalid response format", "/api/v1/user/transfer"},
        {"gift card", text([](ApiService& a) -> QCoro::Task<QString> {
             // Here false is a failure and not an answer of "no", as it is for closeTicket.
             // Without a message the text falls back to the general one.
             co_return yesNo(co_await a.redeemGiftCard(QStringLiteral("G")));
         }),
            200, R"({"data":false})", "!Request failed", "/api/v1/user/redeemgiftcard"},
        {"change password", text([](ApiService& a) -> QCoro::Task<QString> {
             co_return yesNo(co_await a.changePassword(QStringLiteral("o"), QStringLiteral("n")));
         }),
            200, R"({"data":false,"message":"m"})", "!m", "/api/v1/user/changePassword"},
        {"withdraw config", text([](ApiService& a) -> QCoro::Task<QString> {
             // The blank entry is dropped and the number 3 becomes text, so ["A"," ",3] gives
             // "A,3".
             co_return (co_await a.fetchWithdrawConfig()).methods.join(u',');
         }),
            200, R"({"data":{"withdraw_methods":["A"," ",3],"withdraw_close":0}})", "A,3", "/api/v1/user/comm/config"},
        {"withdraw config without methods", text([](ApiService& a) -> QCoro::Task<QString> {
             // The method list is required: when it is absent the answer counts as unreadable and
             // not as an empty list.
             co_return (co_await a.fetchWithdrawConfig()).methods.join(u',');
         }),
            200, R"({"data":{"withdraw_close":0}})",
            "!Failed to get withdraw config: The server's answer could not be read", "/api/v1/user/comm/config"},
        {"notices", text([](ApiService& a) -> QCoro::Task<QString> {
             const QList<Notice> notices = co_await a.fetchNotices();
             co_return QString::number(notices.size()) + u'|' + notices.value(0).title.value_or(QString());
         }),
            200, R"({"data":[{"title":"t"}]})", "1|t", "/api/v1/user/notice/fetch"},
        {"notices not a list", text([](ApiService& a) -> QCoro::Task<QString> {
             co_return QString::number((co_await a.fetchNotices()).size());
         }),
            200, R"({"data":{"title":"t"}})", "!Invalid response format", "/api/v1/user/notice/fetch"},
        {"notice with a text show left out", text([](ApiService& a) -> QCoro::Task<QString> {
             // One bad entry does not spoil the list: the notice whose show is the text "1" is
             // left out and the other stays, which gives a count of 1.
             co_return QString::number((co_await a.fetchNotices()).size());
         }),
            200, R"({"data":[{"show":1},{"show":"1"}]})", "1", "/api/v1/user/notice/fetch"},
        {"traffic logs", text([](ApiService& a) -> QCoro::Task<QString> {
             // Data is an object where a list is expected, and the reply's message is then used as
             // the failure text.
             co_return QString::number((co_await a.fetchTrafficLogs()).size());
         }),
            200, R"({"data":{},"message":"none"})", "!none", "/api/v1/user/stat/getTrafficLog"},
        {"guest config", text([](ApiService& a) -> QCoro::Task<QString> {
             // An empty list in place of the config object is reported as empty data and not as a
             // config without suffixes.
             co_return (co_await a.fetchCommConfig()).suffixes.join(u',');
         }),
            200, R"({"data":[]})", "!Empty response data", "/api/v1/guest/comm/config"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the token back before each row, so the authorization check below holds whatever the
        // previous row did to it.
        signIn();
        // Leaves just this row's request in the list, which the size check below relies on.
        inners.clear();
        reply(c.status, c.reply);
        const QString expected = QString::fromUtf8(c.expected);
        // A leading "!" marks a row that must fail; the rest of the text is the exact failure
        // message.
        if (expected.startsWith(u'!')) {
            EXPECT_EQ(failureOf(c.call(*api)), expected.mid(1));
        } else {
            EXPECT_EQ(awaitTask(c.call(*api)), expected);
        }
        // An operation sends exactly one request. The assertion ends the test when it fails, since
        // inners[0] would not exist for an empty list.
        ASSERT_EQ(inners.size(), 1);
        EXPECT_EQ(inners[0]["path"], c.path);
        // The token travels inside the sealed request, on the passport and guest paths as well.
        EXPECT_EQ(inners[0]["headers"]["authorization"], "tok") << inners[0].dump();
    }
}

TEST_F(ApiServiceTest, BodiesAndQueriesAsSent)
{
    signIn();
    reply(200, R"({"data":"T9"})");
    awaitTask(api->createOrder(5, QStringLiteral("month_price"), std::nullopt));
    // A missing coupon is still sent, as an empty field, and the plan id is written as plain text
    // in the form.
    EXPECT_EQ(inners.last()["body"], "period=month_price&plan_id=5&coupon_code=");
    EXPECT_EQ(inners.last()["contentType"], "application/x-www-form-urlencoded");
    // Values put into a query are percent-encoded.
    reply(200, R"({"data":{"status":0}})");
    awaitTask(api->fetchOrderDetail(QStringLiteral("a&b=c d")));
    EXPECT_EQ(inners.last()["query"], "trade_no=a%26b%3Dc%20d");
    reply(200, R"({"data":1})");
    // An unescaped "#" would end the query and start a fragment, cutting the value to "x".
    awaitTask(api->checkOrderStatus(QStringLiteral("x#y")));
    EXPECT_EQ(inners.last()["query"], "trade_no=x%23y");
    reply(200, R"({"data":{"id":4}})");
    awaitTask(api->fetchPlanDetail(4));
    EXPECT_EQ(inners.last()["query"], "id=4");
    reply(200, R"({"data":"u"})");
    awaitTask(api->submitPayment(QStringLiteral("T1"), 3));
    // Payment is sent as JSON and not as a form; the comparison is on the exact text, including
    // the order of the keys.
    EXPECT_EQ(inners.last()["body"], R"({"method":3,"trade_no":"T1"})");
    reply(200, R"({"data":true})");
    awaitTask(api->createTicket(QStringLiteral("a b"), 2, QStringLiteral("m")));
    // A form body writes a space as "+", while the query above writes it as "%20".
    EXPECT_EQ(inners.last()["body"], "subject=a+b&level=2&message=m");
}

TEST_F(ApiServiceTest, LoginTrimsStoresTokenAndMapsFailures)
{
    reply(200, R"({"data":{"auth_data":"T-1","is_admin":0}})");
    // Both fields lose their outer spaces before they are sent, the password included.
    const AuthAnswer data = awaitTask(api->login(QStringLiteral("  a@b  "), QStringLiteral(" pw ")));
    EXPECT_EQ(data.authData, QStringLiteral("T-1"));
    EXPECT_EQ(inners.last()["body"], R"({"email":"a@b","password":"pw"})");
    EXPECT_TRUE(api->isLoggedIn());
    // A login both signs the service in and writes the token to the store under the configured
    // key.
    EXPECT_EQ(secrets.secrets.value(QStringLiteral("auth_token::test")), QStringLiteral("T-1"));
    // The outer request never carries the token.
    EXPECT_TRUE(server.requests.last().header("Authorization").isEmpty());
    reply(422, R"({"message":"m"})");
    EXPECT_EQ(failureOf(api->login(QStringLiteral("a"), QStringLiteral("b"))), QStringLiteral("Request failed: m"));
    // Status 200 without data is a failed login as well. There is no message and no refused status
    // to name, so the heading stands alone.
    reply(200, R"({})");
    EXPECT_EQ(failureOf(api->login(QStringLiteral("a"), QStringLiteral("b"))), QStringLiteral("Request failed"));
    // A refusal without words is named by its status, as the lists name it.
    reply(500, R"({})");
    EXPECT_EQ(failureOf(api->login(QStringLiteral("a"), QStringLiteral("b"))),
        QStringLiteral("Request failed: HTTP 500"));
}

// The panel's own words, often English, keep the operation's heading in the user's language
// before them, as a refusal without words does with its status.
TEST_F(ApiServiceTest, ThePanelsOwnWordsFollowTheHeadingInTheUsersLanguage)
{
    AppLocalizations::load(LocaleRecord{QStringLiteral("fa"), std::nullopt, std::nullopt});
    // The catalogue is shared by the whole process, so English must come back even when an
    // assertion ends this test early; later tests compare English texts.
    const auto english = qScopeGuard([] {
        AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
    });
    const QString heading = appLocalizations().requestFailed();
    // Without this check a catalogue that failed to switch would let the comparisons below pass in
    // English.
    ASSERT_NE(heading, QStringLiteral("Request failed"));
    signIn();
    reply(500, R"({"message":"Internal Server Error"})");
    EXPECT_EQ(failureOf(api->fetchTickets()), heading + QStringLiteral(": Internal Server Error"));
    reply(500, R"({})");
    EXPECT_EQ(failureOf(api->fetchTickets()), heading + QStringLiteral(": HTTP 500"));
    EXPECT_EQ(failureOf(api->login(QStringLiteral("a"), QStringLiteral("b"))), heading + QStringLiteral(": HTTP 500"));
}

TEST_F(ApiServiceTest, TokenRulesAndStaleTokenNeverReturns)
{
    // Without a token the call fails before anything is sent, as the empty request list below
    // confirms.
    EXPECT_EQ(failureOf(api->fetchUserInfo()), QStringLiteral("Please log in first"));
    EXPECT_FALSE(awaitTask(api->checkLogin()));
    EXPECT_TRUE(server.requests.isEmpty());

    // A second service on its own store starts out with a saved token, as after a restart. It
    // counts as not logged in until getToken has read the entry.
    GatedSecretStore gated;
    gated.values.insert(QStringLiteral("auth_token::test"), QStringLiteral("old"));
    ApiServiceSettings settings;
    settings.tokenKey = QStringLiteral("auth_token::test");
    ApiService other(gated, zeroOffset, nullptr, clock, settings);
    other.updateBaseUrl(server.origin());
    EXPECT_FALSE(other.isLoggedIn());
    EXPECT_EQ(awaitTask(other.getToken()), QStringLiteral("old"));
    // Closed only now, so that the next write, the one made by clearAuthToken, stays pending while
    // the old entry can still be read.
    gated.gated = true;
    other.clearAuthToken();  // the write of the empty entry is still pending
    // The store still holds "old" at this point. The service must not read it back, or a user who
    // signed out would be signed in again.
    EXPECT_EQ(failureOf(other.fetchUserInfo()), QStringLiteral("Please log in first"));
    emit gated.gate.settled();
    // Gives the resumed write a chance to finish before the stored entry is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(gated.values.value(QStringLiteral("auth_token::test")), QString());
}

TEST_F(ApiServiceTest, SubscribeInfoIsSharedAndReused)
{
    signIn();
    reply(200, R"({"data":{"plan_id":1,"subscribe_url":"s"}})");
    // Both calls are made before either is awaited, so the second meets the first one still
    // running and shares its request.
    auto first = api->fetchSubscribeInfo();
    auto second = api->fetchSubscribeInfo();
    EXPECT_EQ(awaitTask(std::move(first)).data.subscribeUrl, QStringLiteral("s"));
    EXPECT_EQ(awaitTask(std::move(second)).data.subscribeUrl, QStringLiteral("s"));
    EXPECT_EQ(inners.size(), 1);
    // At an age of 2,000 ms the answer is reused. After the next step it is 4,000 ms old and a new
    // request goes out, so the limit lies between the two.
    clock.advanceMs(2000);
    awaitTask(api->fetchSubscribeInfo());
    EXPECT_EQ(inners.size(), 1);
    clock.advanceMs(2000);
    awaitTask(api->fetchSubscribeInfo());
    EXPECT_EQ(inners.size(), 2);
    // Both calls pass true, and each sends its own request even while the other is running: the
    // count goes from 2 to 4.
    auto unforced = api->fetchSubscribeInfo(true);
    auto forced = api->fetchSubscribeInfo(true);
    awaitTask(std::move(unforced));
    awaitTask(std::move(forced));
    EXPECT_EQ(inners.size(), 4);
    // Setting the token again drops the kept answer. The clock has not moved, so age cannot be the
    // cause of the fifth request.
    signIn();
    awaitTask(api->fetchSubscribeInfo());
    EXPECT_EQ(inners.size(), 5);
}

TEST_F(ApiServiceTest, UnauthorizedHookAndNetworkFailures)
{
    signIn();
    // Counts the unauthorized signal. The two operations treat the refused status differently, yet
    // a 401 must raise the signal once for each.
    int fired = 0;
    QObject::connect(api.get(), &ApiService::unauthorized, [&] { ++fired; });
    reply(401, R"({"message":"expired"})");
    EXPECT_EQ(failureOf(api->fetchPlans()), QStringLiteral("Failed to get plan info: expired"));
    // An endpoint that accepts every status composes the message with its context.
    EXPECT_EQ(failureOf(api->changePassword(QStringLiteral("a"), QStringLiteral("b"))),
        QStringLiteral("Request failed: expired"));
    EXPECT_EQ(fired, 2);

    // Listening on port 0 lets the system pick a free port. Closing the server again leaves an
    // address where connections are refused, which gives a network failure without leaving the
    // machine.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QString refused = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    api->updateBaseUrl(refused);
    EXPECT_EQ(failureOf(api->fetchPlans()),
        QStringLiteral("Failed to get plan info: Network error, please check your connection"));
    // An operation with a heading of its own puts it before the network text too.
    EXPECT_EQ(failureOf(api->submitWithdraw(QStringLiteral("a"), QStringLiteral("b"))),
        QStringLiteral("The withdrawal application failed: Network error, please check your connection"));
}

TEST_F(ApiServiceTest, NoEndpointOrPlainRemoteEndpointSendsNothing)
{
    signIn();
    // With no address known the call must fail on its own, without falling back to the address set
    // earlier.
    api->updateBaseUrl(QString());
    EXPECT_EQ(failureOf(api->fetchPlans()),
        QStringLiteral("Failed to get plan info: Gateway request failed: no gateway endpoint is known yet"));
    // The scheme is checked before any connection is made, so the host name is not contacted and
    // the reason names the loopback rule.
    api->updateBaseUrl(QStringLiteral("http://panel.example.com"));
    EXPECT_EQ(failureOf(api->fetchPlans()),
        QStringLiteral("Failed to get plan info: Gateway request failed: plain http is allowed only on loopback"));
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(ApiServiceTest, GuestConfigCachedAndWhitelistRewritten)
{
    // Covers each kind of entry: "gmail.com" gets its "@", "@qq.com" keeps the one it has, the
    // empty text and null are dropped, and the number 5 becomes "@5".
    reply(200, R"({"data":{"email_whitelist_suffix":["gmail.com","@qq.com","",null,5]}})");
    const GuestConfig whitelist = awaitTask(api->fetchEmailWhitelistConfig());
    EXPECT_EQ(whitelist.suffixes,
        (QStringList{QStringLiteral("@gmail.com"), QStringLiteral("@qq.com"), QStringLiteral("@5")}));
    // Signing out does not discard the guest config. The second call, made under another name, is
    // served from the first answer, and the count stays at 1.
    api->clearAuthToken();
    awaitTask(api->fetchCommConfig());
    EXPECT_EQ(inners.size(), 1);
}

TEST_F(ApiServiceTest, DownloadGoesSealedToTheAddressOrigin)
{
    // A second server, separate from the service's base address. It opens the request with the
    // same service key, which shows that downloads are sealed like any other call.
    StubHttpServer origin([&](const StubRequest& r) {
        const Json inner = openSealed(r, api->gateway().encryptionKey());
        inners.append(inner);
        return StubReply::json(200, Json{{"ok", true}});
    });
    HttpRequestOptions options;
    options.acceptAllStatuses = true;
    options.gateway.responseAsBytes = true;
    const HttpResponse r = awaitTask(api->downloadWithGateway(
        origin.origin() + QStringLiteral("/api/v1/client/subscribe?token=a%2Bb&flag=x"), nullptr, options));
    EXPECT_EQ(r.statusCode, 200);
    ASSERT_EQ(origin.requests.size(), 1);
    // The outer request shows just "/"; the real path and the token in the query are inside the
    // sealed part.
    EXPECT_EQ(origin.requests[0].path, "/");
    EXPECT_EQ(inners.last()["path"], "/api/v1/client/subscribe");
    // The query must arrive exactly as written: decoding "%2B" and encoding it again could turn
    // the plus sign into a space.
    EXPECT_EQ(inners.last()["query"], "token=a%2Bb&flag=x");
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(ApiServiceTest, AppUpdateDocument)
{
    ReleaseClient releases;
    StubHttpServer updates([](const StubRequest& r) {
        // The paths up to "/list" are answers that name no release: a missing page, text that is
        // not JSON, a web page, an object holding just a message, and a list.
        if (r.path == "/missing") {
            return StubReply::json(404, Json::object());
        }
        if (r.path == "/text") {
            return StubReply{200, {{"Content-Type", "text/plain"}}, "not json", StubReply::Mode::respond};
        }
        if (r.path == "/page") {
            return StubReply{200, {{"Content-Type", "text/html"}}, "<html>Maintenance</html>",
                StubReply::Mode::respond};
        }
        if (r.path == "/error") {
            return StubReply::json(200, Json::parse(R"({"message":"Not Found"})"));
        }
        if (r.path == "/list") {
            return StubReply::json(200, Json::parse(R"(["2.0.0"])"));
        }
        // Valid JSON sent as text/plain is still read, so the content type alone does not decide
        // whether a release is found.
        if (r.path == "/text-release") {
            return StubReply{200, {{"Content-Type", "text/plain"}}, R"({"tag_name":"v3"})", StubReply::Mode::respond};
        }
        return StubReply::json(200,
            Json::parse(R"({"version":"2.1.0","platforms":{"windows":{"download_url":"u","tag_name":"w2"}}})"));
    });
    const auto doc = awaitTask(releases.fetch(updates.origin() + QStringLiteral("/update")));
    ASSERT_TRUE(doc);
    // Shows how the result is put together: version comes from the top level, tag_name and
    // download_url from the windows entry, and body is a default text because the reply has none.
    // The comparison is on the text, so key order counts.
    EXPECT_EQ(compactJson(*doc),
        R"({"version":"2.1.0","tag_name":"w2","body":"A new version is available","download_url":"u"})");
    // Whatever names no release is a failed check, never a made-up release.
    for (const char* path : {"/missing", "/text", "/page", "/error", "/list"}) {
        EXPECT_FALSE(awaitTask(releases.fetch(updates.origin() + QString::fromLatin1(path)))) << path;
    }
    const auto fromText = awaitTask(releases.fetch(updates.origin() + QStringLiteral("/text-release")));
    ASSERT_TRUE(fromText);
    EXPECT_EQ((*fromText)["tag_name"], "v3");
    // A blank address gives no document, just as a failed check does.
    EXPECT_FALSE(awaitTask(releases.fetch(QStringLiteral("  "))));
}

namespace {

/// A reply sealed as the panel seals one, holding `plain` of `contentType`.
StubReply sealedReply(const QByteArray& encKey, const QByteArray& plain, const char* contentType)
{
    // A new random 12-byte nonce for each reply. The receiver needs the same nonce to open it, so
    // it travels in a header below.
    const QByteArray nonce = gatewaycrypto::randomBytes(12);
    const auto sealed = gatewaycrypto::aesGcmEncrypt(encKey, nonce, {}, plain);
    // Ciphertext and tag are separate base64url fields. The inner content type goes into the body,
    // because the outer one describes just the envelope.
    const Json body{{"ciphertext", gatewaycrypto::base64UrlEncode(sealed.ciphertext).toStdString()},
        {"tag", gatewaycrypto::base64UrlEncode(sealed.tag).toStdString()}, {"contentType", contentType}};
    StubReply reply = StubReply::json(200, body);
    // Marks the reply as sealed; routes that answer with plain JSON leave this header out.
    reply.headers.append(qMakePair(QByteArray("x-response-encrypted"), QByteArray("1")));
    reply.headers.append(qMakePair(QByteArray("x-response-nonce"), gatewaycrypto::base64UrlEncode(nonce)));
    return reply;
}

/// Sends requests for hosts other than loopback to a recording stand-in proxy, so a test sees
/// whether the client would have reached out to a remote address.
class RemoteHostsProxy : public QNetworkProxyFactory {
public:
    explicit RemoteHostsProxy(quint16 port) : m_port(port) { }
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        // Loopback goes direct, otherwise the tests' own stub servers would be reached through the
        // proxy as well.
        if (isLoopbackHost(query.peerHostName())) {
            return {QNetworkProxy::NoProxy};
        }
        return {QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), m_port)};
    }

private:
    quint16 m_port;
};

}  // namespace

// A sealed request is meant for one origin, so a redirect must end it and not carry it to another
// address. The second server would answer with valid user info if it were reached, and its request
// list must stay empty.
TEST_F(ApiServiceTest, SealedRequestsFollowNoRedirect)
{
    StubHttpServer elsewhere([](const StubRequest&) {
        return StubReply::json(200, Json{{"data", Json{{"email", "x"}}}});
    });
    signIn();
    for (const int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        // Captures status by reference, which holds because every call of this round is awaited
        // before the loop moves on.
        route = [&](const Json&) {
            return StubReply{status, {{"Location", elsewhere.origin().toUtf8() + "/api/v1/user/info"}}, {},
                StubReply::Mode::respond};
        };
        EXPECT_EQ(failureOf(api->fetchUserInfo()), QStringLiteral("Failed to load user info: HTTP %1").arg(status));
        // This operation accepts every status, so the redirect does not fail as such; its empty
        // body then does, as a format error.
        EXPECT_EQ(failureOf(api->changePassword(QStringLiteral("a"), QStringLiteral("b"))),
            QStringLiteral("Request failed: Invalid response format"));
        HttpRequestOptions options;
        options.acceptAllStatuses = true;
        // With acceptAllStatuses the caller gets the redirect's own status back as an ordinary
        // response.
        EXPECT_EQ(
            awaitTask(api->downloadWithGateway(server.origin() + QStringLiteral("/sub?token=t"), nullptr, options))
                .statusCode,
            status);
    }
    EXPECT_TRUE(elsewhere.requests.isEmpty());
}

TEST_F(ApiServiceTest, DeeplyNestedRepliesFailTheOperation)
{
    // Lists nested 200,000 deep. Reading or freeing such a value by recursion could exhaust the
    // stack, so it must be turned down as unreadable.
    const QByteArray deep = "{\"data\":" + QByteArray(200'000, '[') + QByteArray(200'000, ']') + "}";
    signIn();
    route = [&](const Json&) {
        return StubReply{200, {{"Content-Type", "application/json"}}, deep, StubReply::Mode::respond};
    };
    EXPECT_EQ(failureOf(api->fetchNotices()), QStringLiteral("Loading failed: The server's answer could not be read"));
    // The same text again, now inside a sealed reply, since the opened content is parsed apart
    // from the outer body.
    route = [&](const Json&) {
        return sealedReply(api->gateway().encryptionKey(), deep, "application/json");
    };
    EXPECT_EQ(failureOf(api->fetchNotices()), QStringLiteral("Loading failed: The server's answer could not be read"));
}

TEST_F(ApiServiceTest, OutOfRangeNumbersAreReadErrors)
{
    signIn();
    // 18446744073709551615 is 2^64 - 1, above the largest signed 64-bit value,
    // 9223372036854775807. A plain conversion would wrap it to a wrong number, so it has to be an
    // error.
    reply(200, R"({"data":18446744073709551615})");
    EXPECT_EQ(failureOf(api->checkOrderStatus(QStringLiteral("T1"))), QStringLiteral("Invalid response format"));
    // The same number inside an object fails the whole answer; the valid email is not returned on
    // its own.
    reply(200, R"({"data":{"email":"u@x","balance":18446744073709551615,"commission_balance":0}})");
    EXPECT_EQ(failureOf(api->fetchUserInfo()),
        QStringLiteral("Failed to load user info: The server's answer could not be read"));
}

namespace {

/// The messages of one logging category while it lives.
class CategoryLog {
public:
    explicit CategoryLog(const char* category)
    {
        // Set before the handler is installed, so the first message is already compared with the
        // right category and the lines of an earlier instance are gone.
        s_category = category;
        s_lines.clear();
        // Qt takes a plain function pointer here, so the lambda can capture nothing and the state
        // has to be static. While it is installed, messages of other categories are swallowed.
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (context.category && s_category == context.category) {
                s_lines.append(text);
            }
        });
    }
    // Restores the handler found at construction, so instances must be destroyed in the reverse
    // order of their creation.
    ~CategoryLog() { qInstallMessageHandler(m_previous); }
    QString all() const { return s_lines.join(u'\n'); }

private:
    // Shared by all instances: a second one alive at the same time would wipe the first one's
    // lines and change its category.
    static inline QByteArray s_category;
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

}  // namespace

// What a failed panel request reads: the operation's heading once, then what happened in the
// catalogue's words; the words of a parser or of the envelope go to the log only.
TEST_F(ApiServiceTest, FailureTextsHeadTheCauseOnceInCatalogueWords)
{
    signIn();
    const QString network = QStringLiteral("Network error, please check your connection");
    const QString unreadable = QStringLiteral("The server's answer could not be read");
    const QString heading = QStringLiteral("Failed to get plan info");
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QString refused = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    // A separate service with a 300 ms limit keeps the time-out row short, without making the
    // other rows sensitive to a slow machine.
    ApiServiceSettings impatient;
    impatient.receiveTimeout = std::chrono::milliseconds(300);
    impatient.tokenKey = QStringLiteral("auth_token::test");
    ApiService quick(secrets, zeroOffset, nullptr, clock, impatient);
    quick.updateBaseUrl(server.origin());
    quick.setAuthToken(QStringLiteral("tok"));
    const auto plain = [](int status, const QByteArray& contentType, const QByteArray& body) {
        return StubReply{status, {{"Content-Type", contentType}}, body, StubReply::Mode::respond};
    };
    struct Case {
        const char* name;
        std::function<StubReply()> reply;  // none: the request goes nowhere
        ApiService* client;
        QString heading;
        QString reason;
        const char* logged;  // in the panel's log category; "" for nothing in particular
    };
    const Case cases[] = {
        {"network", nullptr, api.get(), heading, network, ""},
        {"time-out",
            [] {
                // The server accepts the request but sends nothing, so the client's receive limit
                // ends the call. To the user that reads like any other network failure.
                return StubReply{200, {}, {}, StubReply::Mode::hang};
            },
            &quick, heading, network, ""},
        {"unreadable answer", [&] { return plain(200, "application/json", "<html>busy</html>"); }, api.get(), heading,
            unreadable, "parse_error"},
        {"unreadable sealed answer",
            [&] { return sealedReply(api->gateway().encryptionKey(), "{\"data\":", "application/json"); }, api.get(),
            heading, unreadable, "Invalid gateway response"},
        {"answer without its tag",
            [&] {
                // Keeps the headers that mark a sealed reply and replaces just the body. The
                // client therefore tries to open it and finds the tag missing.
                StubReply sealed = sealedReply(api->gateway().encryptionKey(), "{}", "application/json");
                sealed.body = R"({"ciphertext":"AAAA"})";
                return sealed;
            },
            api.get(), heading, unreadable, "Missing response tag"},
        {"panel message",
            [] {
                return StubReply::json(200, Json{{"message", "closed for maintenance"}});
            },
            api.get(), heading, QStringLiteral("closed for maintenance"), ""},
        {"panel message with a refused status",
            [] {
                // The panel's own words win over the status: the reason is the message and not
                // "HTTP 503".
                return StubReply::json(503, Json{{"message", "closed for maintenance"}});
            },
            api.get(), heading, QStringLiteral("closed for maintenance"), ""},
        {"refused status", [] { return StubReply::json(502, Json::object()); }, api.get(), heading,
            QStringLiteral("HTTP 502"), ""},
    };
    for (const Case& c : cases) {
        // A row without a reply is sent to the closed port. The address is set for each row, so
        // the row after it reaches the server again.
        c.client->updateBaseUrl(c.reply ? server.origin() : refused);
        if (c.reply) {
            route = [&c](const Json&) {
                return c.reply();
            };
        }
        // Created inside the loop, so each row sees just the lines logged by its own request.
        CategoryLog log("veskar.panel");
        // Kept as a pointer because the failure is used twice: rethrown to check its parts, then
        // handed to FailureText as a screen would do.
        std::exception_ptr failure;
        try {
            awaitTask(c.client->fetchPlans());
        } catch (...) {
            failure = std::current_exception();
        }
        ASSERT_TRUE(failure) << c.name;
        try {
            std::rethrow_exception(failure);
        } catch (const PanelError& e) {
            EXPECT_EQ(e.heading(), c.heading) << c.name;
            EXPECT_EQ(e.reason(), c.reason) << c.name;
            // For the refused status this gives "Failed to get plan info: HTTP 502", with the
            // heading appearing once.
            EXPECT_EQ(e.text(), c.heading.isEmpty() ? c.reason : c.heading + QStringLiteral(": ") + c.reason) << c.name;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.name << ": not a panel failure: " << e.what();
        }
        // A screen with its own heading shows the reason after it, so the heading is not doubled.
        EXPECT_EQ(FailureText::shown(failure, FailureText::Heading::screen), c.reason) << c.name;
        EXPECT_TRUE(log.all().contains(QLatin1String(c.logged))) << c.name << ": " << log.all().toStdString();
    }
}

TEST_F(ApiServiceTest, DownloadKeepsTheCallersHeadersAndLimits)
{
    // 64 KiB, four times the caller's cap of 16 KiB. The server captures the variable by
    // reference, so the new body assigned further down is what the second download gets.
    QByteArray body(64 * 1024, 'p');
    StubHttpServer origin([&](const StubRequest&) {
        return StubReply{200, {{"Content-Type", "text/yaml"}}, body, StubReply::Mode::respond};
    });
    const QString url = origin.origin() + QStringLiteral("/api/v1/client/subscribe?token=t");
    HttpRequestOptions small = ApiService::subscriptionDownloadOptions(true);
    // Set on top of the ready-made options; both this cap and the added header must survive until
    // the request is made.
    small.maxResponseBytes = 16 * 1024;
    small.setHeader("X-Trace", "caller");
    try {
        awaitTask(api->downloadWithGateway(url, nullptr, small));
        ADD_FAILURE() << "the caller's cap was not applied";
    } catch (const HttpError& e) {
        // The text states the caller's limit, 16 * 1024 = 16384 bytes, which shows that neither
        // the default nor the subscription limit was used.
        EXPECT_EQ(e.message, QStringLiteral("The reply is larger than 16384 bytes."));
    }
    ASSERT_EQ(origin.requests.size(), 1);
    EXPECT_EQ(origin.requests[0].header("Accept"), "text/yaml, text/plain, */*");
    EXPECT_EQ(origin.requests[0].header("X-Trace"), "caller");

    // A subscription may be larger than any other reply.
    body = QByteArray(kDefaultMaxResponseBytes + 1024, 'p');
    const HttpResponse r =
        awaitTask(api->downloadWithGateway(url, nullptr, ApiService::subscriptionDownloadOptions(false)));
    // Text length and byte count can be compared because the body is pure ASCII, one character for
    // each byte.
    EXPECT_EQ(r.data.text.size(), body.size());
}

TEST_F(ApiServiceTest, ASubscriptionReachesTheProfileAsTheBytesTheServerSent)
{
    struct Case {
        const char* name;
        QByteArray body;
        QByteArray contentType;
        // Whether the body is valid UTF-8. A lone E9 byte is "é" in Latin-1 but an incomplete
        // sequence in UTF-8, where the letter is C3 A9.
        bool utf8;
    };
    const Case cases[] = {
        {"Latin-1 text", "proxies:\n  - name: Caf\xE9\n", "text/plain; charset=iso-8859-1", false},
        {"UTF-8 text", "proxies:\n  - name: Caf\xC3\xA9\n", "text/plain", true},
        {"Latin-1 as YAML", "name: \xE9", "text/yaml", false},
    };
    for (const Case& c : cases) {
        StubHttpServer origin([&](const StubRequest&) {
            return StubReply{200, {{"Content-Type", c.contentType}}, c.body, StubReply::Mode::respond};
        });
        const HttpResponse r = awaitTask(api->downloadWithGateway(origin.origin() + QStringLiteral("/sub?token=t"),
            nullptr, ApiService::subscriptionDownloadOptions(true)));
        const std::optional<QByteArray> content = SubscriptionBody::contentBytes(r.data);
        ASSERT_TRUE(content) << c.name;
        // Byte equality rules out a silent conversion: decoding the Latin-1 body and writing it
        // back as UTF-8 would turn E9 into C3 A9.
        EXPECT_EQ(*content, c.body) << c.name;
        // The unchanged bytes still let a later step tell text that is not UTF-8 from text that
        // is.
        EXPECT_EQ(strictUtf8(*content).has_value(), c.utf8) << c.name;
    }
}

TEST_F(ApiServiceTest, UpdateCheckUsesPlainHttpOnlyOnLoopback)
{
    ReleaseClient releases;
    const Json document = Json::parse(R"({"version":"9.9.9"})");
    // Would answer any remote request with a valid 9.9.9 release, so a client that did reach out
    // would be noticed by its result as well as by the recorded request.
    StubHttpServer proxy([&](const StubRequest&) { return StubReply::json(200, document); });
    StubHttpServer updates([](const StubRequest& r) {
        if (r.path == "/moved") {
            return StubReply{302, {{"Location", "http://updates.example.com/doc"}}, {}, StubReply::Mode::respond};
        }
        return StubReply::json(200, Json::parse(R"({"version":"2.0.0"})"));
    });
    // Qt takes ownership of the factory and uses it for the whole process. Setting null afterwards
    // deletes it, so later tests do not go through a proxy that has gone.
    QNetworkProxyFactory::setApplicationProxyFactory(new RemoteHostsProxy(proxy.port()));
    const auto unset = qScopeGuard([] { QNetworkProxyFactory::setApplicationProxyFactory(nullptr); });
    EXPECT_FALSE(awaitTask(releases.fetch(QStringLiteral("http://updates.example.com/doc"))));
    // The first address is on loopback and allowed, but it redirects to a remote plain address.
    // The rule has to apply to the redirect target too.
    EXPECT_FALSE(awaitTask(releases.fetch(updates.origin() + QStringLiteral("/moved"))));
    EXPECT_TRUE(proxy.requests.isEmpty());
    // The counterpart: plain http on loopback works, so the refusals above are due to the address
    // and not to http as such.
    EXPECT_EQ((*awaitTask(releases.fetch(updates.origin() + QStringLiteral("/doc"))))["version"], "2.0.0");
}

// A panel that read a request and lost the connection before its reply may have carried it
// out: the HTTP stack must not send the same sealed request again (the panel refuses a nonce it
// has seen, and the user would read that refusal instead of the network failure).
TEST_F(ApiServiceTest, ARequestWhoseConnectionDroppedIsNotSentAgainAsIs)
{
    signIn();
    int requests = 0;
    route = [&](const Json&) {
        // The first answer keeps the connection alive; every later request is read and then
        // its connection dropped.
        return ++requests == 1 ? StubReply::json(200, Json{{"data", Json::array()}})
                               : StubReply{200, {}, {}, StubReply::Mode::drop};
    };
    // Must come first and succeed: it leaves an open connection that the next request can reuse. A
    // dropped reused connection is the case in which an HTTP stack may resend on its own.
    awaitTask(api->fetchPlans());
    EXPECT_EQ(failureOf(api->createOrder(1, QStringLiteral("month_price"), std::nullopt)),
        QStringLiteral("Failed to create order: Network error, please check your connection"));
    EXPECT_EQ(failureOf(api->fetchPlans()),
        QStringLiteral("Failed to get plan info: Network error, please check your connection"));
    QStringList nonces;
    for (const StubRequest& r : server.requests) {
        // Read from the outer header, where the nonce identifies one sealed request; a repeated
        // send would show the same value twice.
        nonces.append(QString::fromLatin1(r.header("X-Nonce")));
    }
    // Three calls must give three requests. This is checked first, because removeDuplicates below
    // changes the list; it returns how many entries it removed, and 0 means every nonce was
    // different.
    EXPECT_EQ(nonces.size(), 3) << nonces.join(u' ').toStdString();
    EXPECT_EQ(nonces.removeDuplicates(), 0) << nonces.join(u' ').toStdString();
}
