/*
 * Simulates the API of a subscription panel in memory on top of one JSON document, the seed.
 * handle() maps method and path to a route, turns query and body into a Call, checks the token
 * where the route asks for it and runs the route, which reads or changes the shared state and
 * returns a PanelReply. Logins live in m_users, while account, orders and tickets form one common
 * set, so a newly registered user sees the same data as the seeded one. subscribeInfo() works out
 * the plan, traffic and expiry figures for several routes.
 */
#include "PanelState.h"

#include <yaml-cpp/yaml.h>

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace veskar::devpanel {

namespace {

constexpr std::int64_t kDaySeconds = 86'400;
// These texts are both the period values an order may name and the names of the price members in a
// plan.
const char* const kPeriods[] = {"month_price", "quarter_price", "half_year_price", "year_price", "two_year_price",
    "three_year_price", "onetime_price", "reset_price"};

/// The first value of a query parameter; none when the query does not name it.
std::optional<std::string> queryValue(const std::vector<std::pair<std::string, std::string>>& query,
    const std::string& name)
{
    for (const auto& [key, value] : query) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

// Limits which plan members a client can address: orderSave() uses the period as a member name,
// and without this test a text such as "name" would be looked up as a price.
bool isPeriod(const std::string& period)
{
    for (const char* p : kPeriods) {
        if (period == p)
            return true;
    }
    return false;
}

}  // namespace

// The counterpart of accountStateText(); a new state needs an entry in both. An unknown text gives
// none, which the constructor turns into an exception.
std::optional<AccountState> accountStateFromText(std::string_view text)
{
    if (text == "active")
        return AccountState::active;
    if (text == "no_plan")
        return AccountState::noPlan;
    if (text == "expired")
        return AccountState::expired;
    if (text == "traffic_used_up")
        return AccountState::trafficUsedUp;
    return std::nullopt;
}

std::string accountStateText(AccountState state)
{
    switch (state) {
    case AccountState::active:
        return "active";
    case AccountState::noPlan:
        return "no_plan";
    case AccountState::expired:
        return "expired";
    case AccountState::trafficUsedUp:
        return "traffic_used_up";
    }
    // Reached only if the value is none of the enumerators.
    return "active";
}

// Takes over the seed and checks its outline before any route can run. Missing members, a user
// without email or token, an unknown account state and lists of the wrong type throw
// std::invalid_argument. The entries within the lists are not checked here.
PanelState::PanelState(Json seed) : m_seed(std::move(seed))
{
    for (const char* part : {"user", "account", "plans", "orders", "paymentMethods", "coupons", "tickets", "notices",
             "invite", "commission", "guestConfig", "trafficLogs"}) {
        // This test has to come before the indexing below, because operator[] on a mutable JSON
        // object silently adds a missing member as null.
        if (!m_seed.contains(part))
            throw std::invalid_argument(std::string("seed: missing member ") + part);
    }
    const auto& user = m_seed["user"];
    // The seeded user becomes the first login. Its email and token are copied, so later changes to
    // m_users do not touch the seed.
    m_users.push_back(User{user.value("email", ""), user.value("password", ""), user.value("token", "")});
    if (m_users.front().email.empty() || m_users.front().token.empty())
        throw std::invalid_argument("seed: the user needs an email and a token");
    // A seed that names no state starts as active.
    const auto state = accountStateFromText(m_seed["account"].value("state", "active"));
    if (!state)
        throw std::invalid_argument("seed: unknown account state");
    m_accountState = *state;
    for (const char* list : {"plans", "orders", "paymentMethods", "coupons", "tickets", "notices", "trafficLogs"}) {
        if (!m_seed[list].is_array())
            throw std::invalid_argument(std::string("seed: ") + list + " must be a list");
    }
}

PanelState::Json PanelState::readSeed(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::invalid_argument("cannot read seed file " + path);
    // Parsing without exceptions gives a discarded value on bad JSON, so the object test below
    // covers both broken text and a document of another type.
    auto seed = Json::parse(in, nullptr, false);
    if (!seed.is_object())
        throw std::invalid_argument("seed file " + path + " is not a JSON object");
    return seed;
}

// Signs out all users at once. The flag changes the text of the 401 answer and also blocks the
// subscription download; the next successful login clears it.
void PanelState::revokeTokens()
{
    m_tokensRevoked = true;
    for (auto& user : m_users)
        user.token.clear();
}

std::string PanelState::issueToken()
{
    // The counter makes consecutive tokens differ by themselves, and the 12 random bytes add 16
    // Base64url characters.
    return "dev-token-" + std::to_string(++m_tokenCounter) + "-" +
        GatewayCrypto::base64UrlEncode(GatewayCrypto::randomBytes(12));
}

std::string PanelState::subscribeUrl() const
{
    // The token is encoded so that characters such as "&" or "+" cannot break up the query;
    // subscription() receives it decoded again.
    return m_subscribeOrigin +
        "/api/v1/client/subscribe?token=" + percentEncode(m_seed["user"].value("subscribeToken", ""));
}

// ---- helpers ------------------------------------------------------------------------------

PanelReply PanelState::answer(const Json& body, int status)
{
    PanelReply reply;
    reply.status = status;
    reply.body = body.dump();
    return reply;
}

PanelReply PanelState::ok(const Json& data)
{
    // The usual envelope of a successful answer: the payload sits under "data". Routes that need
    // other members beside it build their body themselves and call answer().
    Json body;
    body["status"] = "success";
    body["data"] = data;
    return answer(body);
}

PanelReply PanelState::message(int status, const std::string& text)
{
    // Failures keep the shape of a success, with "data" present but null, and carry the HTTP
    // status separately.
    Json body;
    body["status"] = "fail";
    body["message"] = text;
    body["data"] = nullptr;
    return answer(body, status);
}

// Form bodies and queries deliver numbers as text while JSON bodies may hold real numbers, so both
// are accepted. Floating-point numbers, booleans and null give none.
std::optional<std::int64_t> PanelState::intParam(const Json& value)
{
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_string()) {
        const auto text = value.get<std::string>();
        try {
            std::size_t used = 0;
            const auto parsed = std::stoll(text, &used);
            // stoll stops at the first foreign character, so "12abc" uses 2 of 5 characters and is
            // refused. Empty or oversized text throws and ends as none as well.
            if (used == text.size())
                return parsed;
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

// Turns a scalar into the text a form would have sent: the number 5 becomes "5", true becomes
// "true", and null becomes empty.
std::string PanelState::textParam(const Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_null())
        return {};
    return value.dump();
}

std::string PanelState::Call::text(const char* key) const
{
    // A missing key is replaced by null and so reads as empty text. value() requires an object,
    // which handle() ensures for the body.
    return textParam(body.value(key, Json()));
}

std::optional<std::int64_t> PanelState::Call::integer(const char* key) const
{
    // None stands for both a missing key and a value that is no whole number, so a route cannot
    // tell the two apart.
    return intParam(body.value(key, Json()));
}

// Returns a copy, or JSON null when no plan has the id; callers test with is_object(). Ids are
// compared as numbers, so a plan id written as "3" in the seed matches 3.
PanelState::Json PanelState::planById(std::int64_t id) const
{
    for (const auto& plan : m_seed["plans"]) {
        if (intParam(plan["id"]) == id)
            return plan;
    }
    return nullptr;
}

// Works on a copy, so the plan details are attached to the answer and never stored in the order.
// "plan" is null when the plan is unknown, and "plan_name" is then not set here.
PanelState::Json PanelState::orderWithPlan(const Json& order) const
{
    Json out = order;
    const auto plan = planById(intParam(order["plan_id"]).value_or(0));
    out["plan"] = plan;
    if (plan.is_object())
        out["plan_name"] = plan["name"];
    return out;
}

// Points into the seed so that callers can change the order in place. The pointer must not be kept
// across an insertion into the list, which moves the elements.
PanelState::Json* PanelState::findOrder(const std::string& tradeNo)
{
    for (auto& order : m_seed["orders"]) {
        if (order.value("trade_no", "") == tradeNo)
            return &order;
    }
    return nullptr;
}

// Gives direct access to the stored ticket, under the same limit as findOrder(): ticketSave()
// inserts at the front and thereby invalidates earlier pointers.
PanelState::Json* PanelState::findTicket(std::int64_t id)
{
    for (auto& ticket : m_seed["tickets"]) {
        if (intParam(ticket["id"]) == id)
            return &ticket;
    }
    return nullptr;
}

// Builds the subscription record from the seed and then bends it to the current account state.
// Nothing is written back, so switching the state to active again brings the original figures into
// view.
PanelState::Json PanelState::subscribeInfo(std::int64_t nowSeconds) const
{
    const auto& account = m_seed["account"];
    const auto& user = m_seed["user"];
    const std::int64_t total = account.value("transferEnable", std::int64_t(0));
    std::int64_t up = account.value("u", std::int64_t(0));
    std::int64_t down = account.value("d", std::int64_t(0));
    Json info;
    info["plan_id"] = nullptr;
    info["token"] = user.value("subscribeToken", "");
    // The expiry is counted from the current clock on every call, so with expiresInDays at 30 it
    // stays 30 days ahead.
    info["expired_at"] = nowSeconds + account.value("expiresInDays", std::int64_t(30)) * kDaySeconds;
    info["u"] = up;
    info["d"] = down;
    info["transfer_enable"] = total;
    info["email"] = user.value("email", "");
    info["uuid"] = user.value("uuid", "");
    info["plan"] = nullptr;
    info["subscribe_url"] = subscribeUrl();
    info["reset_day"] = account.value("resetDay", 0);
    switch (m_accountState) {
    case AccountState::noPlan:
        // Without a plan the expiry and the reset day are null and the traffic is zero; the early
        // return keeps plan and plan_id null as well.
        info["expired_at"] = nullptr;
        info["transfer_enable"] = 0;
        info["u"] = 0;
        info["d"] = 0;
        info["reset_day"] = nullptr;
        return info;
    case AccountState::expired:
        // One day in the past, whatever expiresInDays says.
        info["expired_at"] = nowSeconds - kDaySeconds;
        break;
    case AccountState::trafficUsedUp:
        // Raises the download until the traffic is exhausted: with a total of 100, an upload of 30
        // and a download of 20 it becomes 70. A download that is already higher stays.
        down = std::max<std::int64_t>(down, total - up);
        info["d"] = down;
        break;
    case AccountState::active:
        break;
    }
    const auto planId = account.value("planId", std::int64_t(0));
    info["plan_id"] = planId;
    const auto plan = planById(planId);
    // plan_id is reported even if the seed holds no such plan; only "plan" then stays null.
    if (plan.is_object())
        info["plan"] = plan;
    return info;
}

// ---- dispatch -----------------------------------------------------------------------------

const std::map<std::string, PanelState::RouteInfo>& PanelState::routes()
{
    // The key is the method, a blank and the path behind the common prefix, exactly as handle()
    // composes it. The flag tells handle() to demand a signed-in user, so routes marked false must
    // not use call.user. The subscription download is marked false because it checks its own token
    // from the query.
    static const std::map<std::string, RouteInfo> table = {
        {"POST passport/auth/login", {&PanelState::login, false}},
        {"POST passport/auth/register", {&PanelState::registerUser, false}},
        {"POST passport/comm/sendEmailVerify", {&PanelState::sendEmailVerify, false}},
        {"POST passport/auth/forget", {&PanelState::forgetPassword, false}},
        {"GET guest/comm/config", {&PanelState::guestConfig, false}},
        {"GET client/subscribe", {&PanelState::subscription, false}},
        {"GET user/checkLogin", {&PanelState::checkLogin, true}},
        {"GET user/info", {&PanelState::userInfo, true}},
        {"GET user/getSubscribe", {&PanelState::getSubscribe, true}},
        {"GET user/plan/fetch", {&PanelState::fetchPlans, true}},
        {"GET user/order/fetch", {&PanelState::fetchOrders, true}},
        {"GET user/order/detail", {&PanelState::orderDetail, true}},
        {"GET user/order/check", {&PanelState::orderCheck, true}},
        {"POST user/order/save", {&PanelState::orderSave, true}},
        {"POST user/order/cancel", {&PanelState::orderCancel, true}},
        {"GET user/order/getPaymentMethod", {&PanelState::paymentMethods, true}},
        {"POST user/order/checkout", {&PanelState::checkout, true}},
        {"POST user/coupon/check", {&PanelState::couponCheck, true}},
        {"GET user/invite/fetch", {&PanelState::inviteFetch, true}},
        {"GET user/invite/save", {&PanelState::inviteSave, true}},
        {"GET user/ticket/fetch", {&PanelState::ticketFetch, true}},
        {"POST user/ticket/save", {&PanelState::ticketSave, true}},
        {"POST user/ticket/reply", {&PanelState::ticketReply, true}},
        {"POST user/ticket/close", {&PanelState::ticketClose, true}},
        {"POST user/ticket/withdraw", {&PanelState::ticketWithdraw, true}},
        {"POST user/transfer", {&PanelState::transfer, true}},
        {"POST user/redeemgiftcard", {&PanelState::redeemGiftCard, true}},
        {"POST user/changePassword", {&PanelState::changePassword, true}},
        {"GET user/comm/config", {&PanelState::commConfig, true}},
        {"GET user/notice/fetch", {&PanelState::noticeFetch, true}},
        {"GET user/stat/getTrafficLog", {&PanelState::trafficLog, true}},
    };
    return table;
}

// Runs one request from start to end: prefix, route, parameters, token, then the route itself. The
// body is parsed before the token is checked, so a malformed JSON body gets 422 even from a client
// that is not signed in.
PanelReply PanelState::handle(const InnerRequest& request, std::int64_t nowMs)
{
    static constexpr std::string_view kPrefix = "/api/v1/";
    if (request.path.rfind(kPrefix, 0) != 0)
        return message(404, "Not found");
    // For example "POST" and "/api/v1/user/transfer" give "POST user/transfer". A known path with
    // another method therefore answers 404.
    const auto key = request.method + " " + request.path.substr(kPrefix.size());
    const auto found = routes().find(key);
    if (found == routes().end())
        return message(404, "Not found");

    // Routes count in whole seconds, so the milliseconds are cut off here. The user stays null
    // until a token matches.
    Call call{request, {}, Json::object(), nowMs / 1000, nullptr};
    call.query = parseForm(request.query);
    if (!request.body.empty()) {
        // The content type selects the parser. Without "json" in it, the body counts as a form,
        // also when the client reported no type.
        if (request.contentType.find("json") != std::string::npos) {
            auto parsed = Json::parse(request.body, nullptr, false);
            if (!parsed.is_object())
                return message(422, "The request body is not a JSON object");
            call.body = std::move(parsed);
        } else {
            for (const auto& [name, value] : parseForm(request.body))
                call.body[name] = value;
        }
    }
    if (found->second.needsToken) {
        // The header must equal the stored token in full; a scheme word in front of it would not
        // match.
        const auto* token = request.header("authorization");
        for (const auto& user : m_users) {
            // Signed-out users have an empty token, and the test for that keeps an empty header
            // from matching them.
            if (token && !user.token.empty() && *token == user.token)
                call.user = &user;
        }
        if (!call.user)
            return message(401,
                m_tokensRevoked ? "Your session was signed out, please sign in again"
                                : "Not signed in or the session has expired");
    }
    // The route is a pointer to a member function, hence the call through this.
    return (this->*(found->second.route))(call);
}

// ---- passport and guest -------------------------------------------------------------------

PanelReply PanelState::login(Call& call)
{
    const auto email = call.text("email");
    const auto password = call.text("password");
    for (auto& user : m_users) {
        if (user.email == email && user.password == password) {
            // A user who still has a token gets the same one again, so a second login does not
            // sign out the first client. A new token is made only after a sign-out or a password
            // reset.
            if (user.token.empty())
                user.token = issueToken();
            // Ends the revoked state for the whole panel, which also opens the subscription
            // download again.
            m_tokensRevoked = false;
            Json data;
            data["token"] = m_seed["user"].value("uuid", "");
            data["is_admin"] = 0;
            // "auth_data" is the value clients must send as authorization; "token" above carries
            // only the uuid of the seeded user.
            data["auth_data"] = user.token;
            return ok(data);
        }
    }
    return message(422, "Incorrect email or password");
}

// Adds a login and signs it in at once. The new user gets no account of its own but works on the
// shared seed data. A growing m_users may move its entries, so pointers to users must not outlive
// a request.
PanelReply PanelState::registerUser(Call& call)
{
    const auto email = call.text("email");
    const auto password = call.text("password");
    if (email.find('@') == std::string::npos || password.size() < 8)
        return message(422, "Please enter a valid email and a password of at least 8 characters");
    for (const auto& user : m_users) {
        if (user.email == email)
            return message(400, "Email already exists");
    }
    // The code is compared only when the guest configuration sets is_email_verify to 1; otherwise
    // email_code is ignored.
    if (m_seed["guestConfig"].value("is_email_verify", 0) == 1 &&
        call.text("email_code") != m_seed.value("emailCode", ""))
        return message(400, "Incorrect email verification code");
    m_users.push_back(User{email, password, issueToken()});
    Json data;
    data["token"] = m_users.back().token;
    data["is_admin"] = 0;
    data["auth_data"] = m_users.back().token;
    return ok(data);
}

PanelReply PanelState::sendEmailVerify(Call& call)
{
    if (call.text("email").find('@') == std::string::npos)
        return message(422, "Please enter a valid email");
    // No mail is sent. The code that registration and password reset expect is the fixed emailCode
    // of the seed.
    return ok(true);
}

PanelReply PanelState::forgetPassword(Call& call)
{
    const auto email = call.text("email");
    if (call.text("email_code") != m_seed.value("emailCode", ""))
        return message(400, "Incorrect email verification code");
    for (auto& user : m_users) {
        if (user.email == email) {
            user.password = call.text("password");
            // Clearing the token signs the user out, so the next login has to use the new password
            // and receives a new token.
            user.token.clear();
            return ok(true);
        }
    }
    return message(400, "This email is not registered in the system");
}

PanelReply PanelState::guestConfig(Call&)
{
    return ok(m_seed["guestConfig"]);
}

// ---- user ---------------------------------------------------------------------------------

PanelReply PanelState::checkLogin(Call&)
{
    // handle() has already matched the token when this runs, so the answer is constant.
    Json data;
    data["is_login"] = true;
    data["is_admin"] = false;
    return ok(data);
}

// Mixes two sources: the email belongs to the signed-in user, while balances, uuid and creation
// time come from the seed and are the same for all users.
PanelReply PanelState::userInfo(Call& call)
{
    const auto& user = m_seed["user"];
    const auto info = subscribeInfo(call.nowSeconds);
    Json data;
    data["email"] = call.user->email;
    data["transfer_enable"] = m_seed["account"].value("transferEnable", std::int64_t(0));
    data["last_login_at"] = call.nowSeconds;
    data["created_at"] = user.value("created_at", std::int64_t(0));
    data["banned"] = 0;
    data["remind_expire"] = 1;
    data["remind_traffic"] = 1;
    // Expiry and plan id are taken from subscribeInfo(), so they follow the simulated account
    // state and agree with what getSubscribe() reports.
    data["expired_at"] = info["expired_at"];
    data["balance"] = user.value("balance", std::int64_t(0));
    data["commission_balance"] = user.value("commission_balance", std::int64_t(0));
    data["plan_id"] = info["plan_id"];
    data["uuid"] = user.value("uuid", "");
    data["avatar_url"] = nullptr;
    return ok(data);
}

PanelReply PanelState::getSubscribe(Call& call)
{
    return ok(subscribeInfo(call.nowSeconds));
}

PanelReply PanelState::fetchPlans(Call& call)
{
    // With an id the answer is one plan object, without it the whole list. Text that is no number
    // becomes -1 and normally ends in the error below.
    if (const auto id = queryValue(call.query, "id")) {
        const auto plan = planById(intParam(Json(*id)).value_or(-1));
        if (!plan.is_object())
            return message(400, "Subscription plan does not exist");
        return ok(plan);
    }
    return ok(m_seed["plans"]);
}

PanelReply PanelState::fetchOrders(Call&)
{
    Json list = Json::array();
    // The plan is joined in at reading time, so the list shows the plan as it is now and not as it
    // was when the order was saved.
    for (const auto& order : m_seed["orders"])
        list.push_back(orderWithPlan(order));
    return ok(list);
}

PanelReply PanelState::orderDetail(Call& call)
{
    const auto* order = findOrder(queryValue(call.query, "trade_no").value_or(""));
    if (!order)
        return message(400, "Order does not exist or has been paid");
    return ok(orderWithPlan(*order));
}

PanelReply PanelState::orderCheck(Call& call)
{
    const auto* order = findOrder(queryValue(call.query, "trade_no").value_or(""));
    if (!order)
        return message(400, "Order does not exist");
    // The payload is the bare status and not an object, which suits a client that polls until the
    // order leaves 0.
    return ok((*order)["status"]);
}

// Creates an open order after checking the plan, the period, other open orders and the coupon, in
// that sequence. Nothing is stored before all checks have passed, so a refused request leaves the
// state as it was.
PanelReply PanelState::orderSave(Call& call)
{
    const auto period = call.text("period");
    const auto planId = call.integer("plan_id");
    const auto plan = planById(planId.value_or(-1));
    if (!plan.is_object())
        return message(400, "Subscription plan does not exist");
    // A period whose price is null is not offered for this plan. The name is tested first, so only
    // known price members are looked up.
    if (!isPeriod(period) || plan[period].is_null())
        return message(400, "This payment period cannot be purchased, please choose another period");
    // Status 0 marks an open order, and only one may exist at a time; it has to be paid, cancelled
    // or failed before the next one.
    for (const auto& order : m_seed["orders"]) {
        if (order.value("status", 0) == 0)
            return message(400, "You have an unpaid or pending order, please try again later or cancel it");
    }
    std::int64_t total = intParam(plan[period]).value_or(0);
    // Both stay null in the stored order when no coupon is used.
    Json couponId = nullptr;
    Json discount = nullptr;
    const auto couponCode = call.text("coupon_code");
    if (!couponCode.empty()) {
        const Json* coupon = nullptr;
        for (const auto& c : m_seed["coupons"]) {
            // The loop runs to the end, so if two coupons share a code the later one counts.
            if (c.value("code", "") == couponCode)
                coupon = &c;
        }
        if (!coupon)
            return message(400, "Invalid coupon");
        const auto value = intParam((*coupon)["value"]).value_or(0);
        // Type 2 is a percentage, other types are a fixed amount. A total of 2000 with value 15
        // gives 300 off; the integer division rounds down, so 10 percent of 999 is 99.
        const auto off = (*coupon).value("type", 0) == 2 ? total * value / 100 : value;
        // The discount is capped at the price, so a fixed 5000 on a total of 2000 takes off 2000
        // and leaves 0. It has to be recorded before the total is reduced, because the cap uses
        // the full price.
        discount = std::min(off, total);
        total -= std::min(off, total);
        couponId = (*coupon)["id"];
    }
    Json order;
    order["invite_user_id"] = nullptr;
    order["plan_id"] = *planId;
    order["coupon_id"] = couponId;
    order["payment_id"] = nullptr;
    order["type"] = 1;
    order["period"] = period;
    // The counter rises with each saved order, which keeps the numbers of orders created here
    // apart. The number is stored as text, the form in which findOrder() compares it.
    order["trade_no"] = std::to_string(2026121500000000 + ++m_orderCounter);
    order["callback_no"] = nullptr;
    order["total_amount"] = total;
    order["handling_amount"] = nullptr;
    order["discount_amount"] = discount;
    order["surplus_amount"] = nullptr;
    order["refund_amount"] = nullptr;
    order["balance_amount"] = nullptr;
    order["surplus_order_ids"] = nullptr;
    order["status"] = 0;
    order["commission_status"] = 0;
    order["commission_balance"] = 0;
    order["actual_commission_balance"] = nullptr;
    order["paid_at"] = nullptr;
    order["created_at"] = call.nowSeconds;
    order["updated_at"] = call.nowSeconds;
    // Newest first. The insertion shifts the list, so pointers from findOrder() are invalid
    // afterwards.
    m_seed["orders"].insert(m_seed["orders"].begin(), order);
    return ok(order["trade_no"]);
}

PanelReply PanelState::orderCancel(Call& call)
{
    auto* order = findOrder(call.text("trade_no"));
    if (!order)
        return message(400, "Order does not exist");
    // Paid, failed and already cancelled orders are left alone; the status 2 set below is the same
    // that settleOrder() uses for a cancellation.
    if ((*order).value("status", 0) != 0)
        return message(400, "You can only cancel pending orders");
    (*order)["status"] = 2;
    (*order)["updated_at"] = call.nowSeconds;
    return ok(true);
}

PanelReply PanelState::paymentMethods(Call&)
{
    // A copy, so the seed keeps its relative icon paths and each call applies the m_pictureBase
    // valid at that time.
    Json methods = m_seed["paymentMethods"];
    for (Json& method : methods) {
        auto icon = method.find("icon");
        // Only paths starting with "/" get the base in front; complete addresses and methods
        // without an icon pass unchanged.
        if (icon != method.end() && icon->is_string() && icon->get<std::string>().starts_with("/"))
            *icon = m_pictureBase + icon->get<std::string>();
    }
    return ok(methods);
}

// Records the chosen payment method on an open order and tells the client how to go on. The "flow"
// of the method decides: "paid" settles at once, "qr" hands out a code to scan, and the remaining
// values lead to the payment page.
PanelReply PanelState::checkout(Call& call)
{
    auto* order = findOrder(call.text("trade_no"));
    if (!order || (*order).value("status", 0) != 0)
        return message(400, "Order does not exist or has been paid");
    const auto method = call.integer("method");
    bool known = false;
    for (const auto& m : m_seed["paymentMethods"])
        known = known || intParam(m["id"]) == method;
    if (!known)
        return message(400, "Payment method is not available");
    (*order)["payment_id"] = *method;
    // The default for a method that names no flow; it ends in the last branch below.
    std::string flow = "address";
    for (const auto& m : m_seed["paymentMethods"]) {
        if (intParam(m["id"]) == method)
            flow = m.value("flow", flow);
    }
    const std::string tradeNo = (*order).value("trade_no", "");
    // The trade number in the query is what ties the payment page to this order.
    const std::string payPage = m_paymentBase + "?trade_no=" + percentEncode(tradeNo);
    Json body;
    if (flow == "paid") {
        // Settled at once (a balance, say): the account gets its plan now.
        settleOrder(tradeNo, OrderOutcome::paid, call.nowSeconds);
        // The type tells the client what "data" is: -1 for nothing left to pay, 0 for the content
        // of a code, 1 for an address to open.
        body["type"] = -1;
        body["data"] = true;
    } else if (flow == "qr") {
        // A code to scan; the order waits until the payment page is opened or /control settles it.
        body["type"] = 0;
        body["data"] = payPage;
    } else {
        // The payment page in the browser settles the order when it is opened.
        body["type"] = 1;
        body["data"] = payPage;
    }
    // Sent without the usual "status" member, since "type" has to stand beside "data" at the top
    // level.
    return answer(body);
}

// Moves an open order to its final status and returns whether it did. Because only status 0 is
// accepted, a second call for the same order returns false and cannot activate the plan or reset
// the traffic again.
bool PanelState::settleOrder(const std::string& tradeNo, OrderOutcome outcome, std::int64_t nowSeconds)
{
    auto* order = findOrder(tradeNo);
    if (!order || (*order).value("status", 0) != 0)
        return false;
    (*order)["updated_at"] = nowSeconds;
    switch (outcome) {
    case OrderOutcome::paid:
        (*order)["status"] = 3;
        (*order)["paid_at"] = nowSeconds;
        // Only a payment touches the account. The order reference stays valid, because
        // activatePlan() changes the account and not the list of orders.
        activatePlan(*order);
        break;
    case OrderOutcome::cancelled:
        (*order)["status"] = 2;
        break;
    case OrderOutcome::failed:
        (*order)["status"] = 5;
        break;
    }
    return true;
}

// Applies a paid order to the shared account. The used traffic goes back to zero and the state
// becomes active for every period; plan, duration and allowance change only for periods other than
// the reset package.
void PanelState::activatePlan(const Json& order)
{
    const auto planId = intParam(order["plan_id"]).value_or(0);
    const auto plan = planById(planId);
    auto& account = m_seed["account"];
    const std::string period = order.value("period", "");
    account["u"] = 0;
    account["d"] = 0;
    m_accountState = AccountState::active;
    // A reset package only gives the traffic back.
    if (period == "reset_price")
        return;
    static const std::map<std::string, std::int64_t> months{{"month_price", 1}, {"quarter_price", 3},
        {"half_year_price", 6}, {"year_price", 12}, {"two_year_price", 24}, {"three_year_price", 36}};
    const auto it = months.find(period);
    account["planId"] = planId;
    // A month counts as 30 days, so a quarter gives 3 * 30 = 90. A period missing from the table,
    // such as onetime_price, gets 3650 days. The value replaces the remaining days and does not
    // add to them.
    account["expiresInDays"] = it == months.end() ? 3650 : it->second * 30;
    // The plan states its traffic in units of 2^30 bytes, the account in bytes: 100 becomes
    // 107374182400. The shift is done in 64 bits so that the product does not overflow an int.
    // With an unknown plan the old allowance stays.
    if (plan.is_object())
        account["transferEnable"] = intParam(plan["transfer_enable"]).value_or(0) * (std::int64_t(1) << 30);
}

// Looks a coupon up for display; it does not reserve or consume it. The first coupon with the code
// decides, whether it is allowed or refused.
PanelReply PanelState::couponCheck(Call& call)
{
    const auto code = call.text("code");
    const auto planId = call.integer("plan_id");
    for (const auto& coupon : m_seed["coupons"]) {
        if (coupon.value("code", "") != code)
            continue;
        const auto& limit = coupon["limit_plan_ids"];
        // The restriction applies only if the coupon has a list of plans and the request names a
        // plan; a limit that is null means the coupon fits all plans.
        if (limit.is_array() && planId) {
            bool allowed = false;
            for (const auto& id : limit)
                allowed = allowed || intParam(id) == planId;
            if (!allowed)
                return message(400, "The coupon code cannot be used for this subscription");
        }
        return ok(coupon);
    }
    return message(400, "Invalid coupon");
}

PanelReply PanelState::inviteFetch(Call&)
{
    Json data;
    // Either member may be missing from the seed, and an empty list is then returned.
    data["codes"] = m_seed["invite"].value("codes", Json::array());
    data["stat"] = m_seed["invite"].value("stat", Json::array());
    return ok(data);
}

PanelReply PanelState::inviteSave(Call& call)
{
    auto& invite = m_seed["invite"];
    // Creates the list if the seed has none, so that size() and push_back() below work on an
    // array.
    if (!invite["codes"].is_array())
        invite["codes"] = Json::array();
    // The limit comes from the seed, or is 5 if it names none: with 5 codes present a sixth is
    // refused.
    if (std::int64_t(invite["codes"].size()) >= invite.value("maxCodes", std::int64_t(5)))
        return message(400, "The maximum number of creations has been reached");
    Json code;
    code["id"] = invite["codes"].size() + 1;
    code["user_id"] = 1;
    // Built from the last digits of the clock and the current number of codes: seconds ending in
    // 12345 with 2 codes present give "INV123452". The count keeps two codes created in the same
    // second apart.
    code["code"] = "INV" + std::to_string(call.nowSeconds % 100000) + std::to_string(invite["codes"].size());
    code["status"] = 0;
    code["pv"] = 0;
    code["created_at"] = call.nowSeconds;
    code["updated_at"] = call.nowSeconds;
    invite["codes"].push_back(code);
    return ok(true);
}

// With an id the whole ticket is returned, conversation included; without one a list of summaries.
PanelReply PanelState::ticketFetch(Call& call)
{
    if (const auto id = queryValue(call.query, "id")) {
        const auto* ticket = findTicket(intParam(Json(*id)).value_or(-1));
        if (!ticket)
            return message(400, "Ticket does not exist");
        return ok(*ticket);
    }
    Json list = Json::array();
    for (const auto& ticket : m_seed["tickets"]) {
        Json summary = ticket;
        // Removed from the copy only, so the stored ticket keeps its messages.
        summary.erase("message");
        list.push_back(summary);
    }
    return ok(list);
}

// Opens a ticket with its first message. It also serves ticketWithdraw(), which calls it with a
// Call of its own, so changed checks here apply to withdrawals too.
PanelReply PanelState::ticketSave(Call& call)
{
    const auto subject = call.text("subject");
    const auto text = call.text("message");
    const auto level = call.integer("level");
    // Levels run from 0 to 2. The test also covers a missing or unreadable level, so the value can
    // be dereferenced below.
    if (subject.empty() || text.empty() || !level || *level < 0 || *level > 2)
        return message(422, "Please fill in the subject, the level and the message");
    for (const auto& ticket : m_seed["tickets"]) {
        // Only an open ticket with exactly the same subject blocks a new one; once it is closed,
        // the subject may be used again.
        if (ticket.value("status", 0) == 0 && ticket.value("subject", "") == subject)
            return message(400, "There are other unresolved tickets");
    }
    std::int64_t nextId = 1;
    std::int64_t nextMessageId = 1;
    for (const auto& ticket : m_seed["tickets"]) {
        // One above the highest id so far: tickets 3 and 7 lead to 8, and an empty list to 1.
        // Message ids are counted the same way across all tickets.
        nextId = std::max(nextId, intParam(ticket["id"]).value_or(0) + 1);
        for (const auto& m : ticket.value("message", Json::array()))
            nextMessageId = std::max(nextMessageId, intParam(m["id"]).value_or(0) + 1);
    }
    Json ticket;
    ticket["id"] = nextId;
    ticket["user_id"] = 1;
    ticket["subject"] = subject;
    ticket["level"] = *level;
    ticket["status"] = 0;
    ticket["reply_status"] = 1;
    ticket["created_at"] = call.nowSeconds;
    ticket["updated_at"] = call.nowSeconds;
    Json first;
    first["id"] = nextMessageId;
    first["user_id"] = 1;
    first["ticket_id"] = nextId;
    first["message"] = text;
    first["created_at"] = call.nowSeconds;
    first["updated_at"] = call.nowSeconds;
    first["is_me"] = true;
    // Json::array() states that a list with one element is meant; bare braces around a JSON value
    // can be taken for a copy of that value.
    ticket["message"] = Json::array({first});
    // The newest ticket goes to the front, as orders do.
    m_seed["tickets"].insert(m_seed["tickets"].begin(), ticket);
    return ok(true);
}

PanelReply PanelState::ticketReply(Call& call)
{
    // A missing or unreadable id becomes -1 and normally finds no ticket, so it gets the same
    // answer as an unknown one.
    auto* ticket = findTicket(call.integer("id").value_or(-1));
    const auto text = call.text("message");
    if (!ticket)
        return message(400, "Ticket does not exist");
    // Status 1 means closed. This is tested before the text, so an empty reply to a closed ticket
    // reports the closure.
    if ((*ticket).value("status", 0) == 1)
        return message(400, "The ticket is closed and cannot be replied to");
    if (text.empty())
        return message(422, "Message cannot be empty");
    Json reply;
    reply["id"] = (*ticket)["message"].size() + 100;
    reply["user_id"] = 1;
    reply["ticket_id"] = (*ticket)["id"];
    reply["message"] = text;
    reply["created_at"] = call.nowSeconds;
    reply["updated_at"] = call.nowSeconds;
    reply["is_me"] = true;
    (*ticket)["message"].push_back(reply);
    (*ticket)["updated_at"] = call.nowSeconds;
    return ok(true);
}

// Closing a ticket twice is not an error; the second call just renews updated_at.
PanelReply PanelState::ticketClose(Call& call)
{
    auto* ticket = findTicket(call.integer("id").value_or(-1));
    if (!ticket)
        return message(400, "Ticket does not exist");
    (*ticket)["status"] = 1;
    (*ticket)["updated_at"] = call.nowSeconds;
    return ok(true);
}

// Turns a withdrawal into a support ticket. The commission balance must be above zero but is not
// reduced here, and no amount is asked for.
PanelReply PanelState::ticketWithdraw(Call& call)
{
    const auto account = call.text("withdraw_account");
    const auto method = call.text("withdraw_method");
    const auto& config = m_seed["commission"];
    if (config.value("withdraw_close", 0) != 0)
        return message(400, "Withdrawals are not supported");
    bool known = false;
    for (const auto& m : config.value("withdraw_methods", Json::array()))
        known = known || (m.is_string() && m.get<std::string>() == method);
    // The method must match one of the configured texts exactly; entries that are not text are
    // passed over.
    if (!known || account.empty())
        return message(400, "Unsupported withdrawal method");
    if (m_seed["user"].value("commission_balance", std::int64_t(0)) <= 0)
        return message(400, "The commission balance is too low to withdraw");
    // Uses the same request, time and user but a body of its own, so none of the client's ticket
    // fields reach ticketSave().
    Call ticketCall{call.request, {}, Json::object(), call.nowSeconds, call.user};
    // The fixed subject has a side effect: while one withdrawal ticket is open, ticketSave()
    // refuses the next as a duplicate.
    ticketCall.body["subject"] = "[Commission withdrawal] This ticket is opened by the system";
    // Text is fine here, since integer() reads "2" as 2.
    ticketCall.body["level"] = "2";
    ticketCall.body["message"] = "Method: " + method + "\nAccount: " + account;
    return ticketSave(ticketCall);
}

PanelReply PanelState::transfer(Call& call)
{
    const auto amount = call.integer("transfer_amount");
    auto& user = m_seed["user"];
    const auto commission = user.value("commission_balance", std::int64_t(0));
    if (!amount || *amount <= 0)
        return message(422, "The transfer amount must be greater than 0");
    // The amount may equal the commission balance but not exceed it, so the balance cannot fall
    // below zero.
    if (*amount > commission)
        return message(400, "Insufficient commission balance");
    // Both sides change by the same amount: with a commission of 500 and a balance of 100, moving
    // 200 leaves 300 on each.
    user["commission_balance"] = commission - *amount;
    user["balance"] = user.value("balance", std::int64_t(0)) + *amount;
    return ok(true);
}

// Credits the value of a card to the balance and removes the card, so each entry can be redeemed
// once.
PanelReply PanelState::redeemGiftCard(Call& call)
{
    const auto code = call.text("giftcard");
    // Gift cards are optional in the seed. If the member is missing, this access adds it as null,
    // the array test fails and the code is reported as invalid.
    auto& cards = m_seed["giftCards"];
    if (cards.is_array()) {
        for (auto it = cards.begin(); it != cards.end(); ++it) {
            if ((*it).value("code", "") != code)
                continue;
            auto& user = m_seed["user"];
            user["balance"] = user.value("balance", std::int64_t(0)) + intParam((*it)["value"]).value_or(0);
            // The answer is put together before the card is erased, because erasing invalidates
            // the iterator it reads from. Returning right after that also ends the loop in time.
            Json body;
            body["data"] = true;
            body["type"] = (*it)["type"];
            body["value"] = (*it)["value"];
            cards.erase(it);
            return answer(body);
        }
    }
    return message(400, "The gift card is invalid or has been used");
}

PanelReply PanelState::changePassword(Call& call)
{
    for (auto& user : m_users) {
        // call.user points to a constant entry of m_users, so the loop compares addresses to reach
        // the same entry in writable form.
        if (&user != call.user)
            continue;
        if (call.text("old_password") != user.password)
            return message(400, "The old password is wrong");
        const auto next = call.text("new_password");
        // The length is counted in bytes, with the same minimum of 8 as in registerUser().
        if (next.size() < 8)
            return message(422, "The password must be at least 8 characters");
        user.password = next;
        return ok(true);
    }
    return message(401, "Not signed in or the session has expired");
}

PanelReply PanelState::commConfig(Call&)
{
    return ok(m_seed["commission"]);
}

PanelReply PanelState::noticeFetch(Call&)
{
    // Built by hand because "total" belongs beside "data", where ok() has no place for it.
    Json body;
    body["status"] = "success";
    body["data"] = m_seed["notices"];
    body["total"] = m_seed["notices"].size();
    return answer(body);
}

PanelReply PanelState::trafficLog(Call&)
{
    return ok(m_seed["trafficLogs"]);
}

// ---- managed subscription -----------------------------------------------------------------

PanelReply PanelState::subscription(Call& call)
{
    // The link is opened without a sign-in, so the token in its query takes that role. It is the
    // subscribeToken of the seed and not a login token, but revoking the logins blocks it too.
    const auto token = queryValue(call.query, "token").value_or("");
    if (m_tokensRevoked || token.empty() || token != m_seed["user"].value("subscribeToken", ""))
        return message(403, "The subscription token is not valid");
    // Each state other than active ends in a 403 with its own reason, so a client can show why no
    // profile was delivered.
    switch (m_accountState) {
    case AccountState::noPlan:
        return message(403, "This account has no active subscription");
    case AccountState::expired:
        return message(403, "The subscription has expired");
    case AccountState::trafficUsedUp:
        return message(403, "The traffic of this period is used up");
    case AccountState::active:
        break;
    }
    const auto info = subscribeInfo(call.nowSeconds);

    YAML::Emitter out;
    out << YAML::BeginMap;
    out << YAML::Key << "mixed-port" << YAML::Value << 7890;
    out << YAML::Key << "mode" << YAML::Value << "rule";
    out << YAML::Key << "proxies" << YAML::Value << YAML::BeginSeq;
    // Collected while the proxies are written, so the group below lists exactly the names defined
    // above it.
    std::vector<std::string> names;
    // The upstreams are optional; entries without their own values fall back to a SOCKS5 proxy on
    // the local machine.
    for (const auto& upstream : m_seed.value("upstreams", Json::array())) {
        const auto name = upstream.value("name", "node");
        names.push_back(name);
        out << YAML::BeginMap;
        out << YAML::Key << "name" << YAML::Value << name;
        out << YAML::Key << "type" << YAML::Value << upstream.value("type", "socks5");
        out << YAML::Key << "server" << YAML::Value << upstream.value("server", "127.0.0.1");
        out << YAML::Key << "port" << YAML::Value << upstream.value("port", 1080);
        out << YAML::EndMap;
    }
    out << YAML::EndSeq;
    out << YAML::Key << "proxy-groups" << YAML::Value << YAML::BeginSeq << YAML::BeginMap;
    out << YAML::Key << "name" << YAML::Value << "Proxy";
    out << YAML::Key << "type" << YAML::Value << "select";
    out << YAML::Key << "proxies" << YAML::Value << YAML::BeginSeq;
    for (const auto& name : names)
        out << name;
    // The fixed entry keeps the group from being empty when the seed has no upstreams.
    out << "DIRECT" << YAML::EndSeq << YAML::EndMap << YAML::EndSeq;
    // The rule refers to the group by its name, so "Proxy" has to be the same text in both places.
    out << YAML::Key << "rules" << YAML::Value << YAML::BeginSeq << "MATCH,Proxy" << YAML::EndSeq;
    out << YAML::EndMap;

    PanelReply reply;
    reply.contentType = "text/yaml; charset=utf-8";
    reply.body = std::string(out.c_str()) + "\n";
    std::ostringstream usage;
    // The figures come from subscribeInfo(), so header and getSubscribe() agree. With 10 up, 20
    // down and a total of 100 the text starts "upload=10; download=20; total=100". An expiry that
    // is no number is written as 0.
    usage << "upload=" << info.value("u", std::int64_t(0)) << "; download=" << info.value("d", std::int64_t(0))
          << "; total=" << info.value("transfer_enable", std::int64_t(0))
          << "; expire=" << (info["expired_at"].is_number() ? info["expired_at"].get<std::int64_t>() : 0);
    reply.headers.emplace_back("subscription-userinfo", usage.str());
    // The extended filename form takes percent-encoded UTF-8, so a name with blanks or accents has
    // to be encoded: "My Panel" becomes "My%20Panel".
    const auto name = m_seed.value("profileName", std::string("Veskar"));
    reply.headers.emplace_back("content-disposition", "attachment; filename*=UTF-8''" + percentEncode(name));
    reply.headers.emplace_back("profile-update-interval", "24");
    return reply;
}

}  // namespace veskar::devpanel
