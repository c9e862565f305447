#pragma once

#include "GatewayEnvelope.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veskar::devpanel {

/// Account situations a test can put the demo account in.
enum class AccountState { active, noPlan, expired, trafficUsedUp };

std::optional<AccountState> accountStateFromText(std::string_view text);
std::string accountStateText(AccountState state);

/// A panel answer before the gateway decides how to send it.
struct PanelReply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    HeaderList headers;  // extra reply headers (subscription metadata)
};

/// The panel's in-memory data, seeded from a JSON file, and its routes under /api/v1/.
class PanelState {
public:
    /// Throws std::invalid_argument when the seed lacks a part the routes need.
    explicit PanelState(nlohmann::ordered_json seed);
    /// The seed document in a file; throws std::invalid_argument when it is not a JSON object.
    static nlohmann::ordered_json readSeed(const std::string& path);

    PanelReply handle(const InnerRequest& request, std::int64_t nowMs);

    void setAccountState(AccountState state) { m_accountState = state; }
    AccountState accountState() const { return m_accountState; }
    /// Makes every token issued so far invalid; a new sign-in issues a fresh one.
    void revokeTokens();
    bool tokensRevoked() const { return m_tokensRevoked; }

    /// Origin (scheme, host, port) that subscribe addresses point at.
    void setSubscribeOrigin(std::string origin) { m_subscribeOrigin = std::move(origin); }
    void setPaymentBase(std::string base) { m_paymentBase = std::move(base); }
    /// Payment-method icons the seed gives as a path are served at this origin.
    void setPictureBase(std::string origin) { m_pictureBase = std::move(origin); }
    /// How a waiting order ends outside the client: paid (the account gets the plan), cancelled,
    /// or failed (the order takes a status the client does not know). False when the order is
    /// not waiting for payment.
    enum class OrderOutcome { paid, cancelled, failed };
    bool settleOrder(const std::string& tradeNo, OrderOutcome outcome, std::int64_t nowSeconds);
    void setUpstreams(nlohmann::ordered_json upstreams) { m_seed["upstreams"] = std::move(upstreams); }

    const nlohmann::ordered_json& seed() const { return m_seed; }
    std::string subscribeUrl() const;
    std::string demoToken() const { return m_users.front().token; }

private:
    struct User {
        std::string email;
        std::string password;
        std::string token;
    };
    using Json = nlohmann::ordered_json;
    using Params = std::vector<std::pair<std::string, std::string>>;
    struct Call {
        const InnerRequest& request;
        Params query;
        Json body;  // object of the JSON or form body, empty object when none
        std::int64_t nowSeconds;
        const User* user;

        /// A body parameter as text; empty when absent.
        std::string text(const char* key) const;
        /// A body parameter as an integer; none when absent or not an integer.
        std::optional<std::int64_t> integer(const char* key) const;
    };
    using Route = PanelReply (PanelState::*)(Call&);

    /// A JSON answer with the given body.
    static PanelReply answer(const Json& body, int status = 200);
    static PanelReply ok(const Json& data);
    static PanelReply message(int status, const std::string& text);
    static std::optional<std::int64_t> intParam(const Json& value);
    static std::string textParam(const Json& value);

    Json subscribeInfo(std::int64_t nowSeconds) const;
    /// The paid order's plan on the account: its traffic from nothing used and its period.
    void activatePlan(const Json& order);
    Json planById(std::int64_t id) const;
    Json orderWithPlan(const Json& order) const;
    Json* findOrder(const std::string& tradeNo);
    Json* findTicket(std::int64_t id);
    std::string issueToken();

    PanelReply login(Call&);
    PanelReply registerUser(Call&);
    PanelReply sendEmailVerify(Call&);
    PanelReply forgetPassword(Call&);
    PanelReply checkLogin(Call&);
    PanelReply userInfo(Call&);
    PanelReply getSubscribe(Call&);
    PanelReply fetchPlans(Call&);
    PanelReply fetchOrders(Call&);
    PanelReply orderDetail(Call&);
    PanelReply orderCheck(Call&);
    PanelReply orderSave(Call&);
    PanelReply orderCancel(Call&);
    PanelReply paymentMethods(Call&);
    PanelReply checkout(Call&);
    PanelReply couponCheck(Call&);
    PanelReply inviteFetch(Call&);
    PanelReply inviteSave(Call&);
    PanelReply ticketFetch(Call&);
    PanelReply ticketSave(Call&);
    PanelReply ticketReply(Call&);
    PanelReply ticketClose(Call&);
    PanelReply ticketWithdraw(Call&);
    PanelReply transfer(Call&);
    PanelReply redeemGiftCard(Call&);
    PanelReply changePassword(Call&);
    PanelReply commConfig(Call&);
    PanelReply noticeFetch(Call&);
    PanelReply trafficLog(Call&);
    PanelReply guestConfig(Call&);
    PanelReply subscription(Call&);

    struct RouteInfo {
        Route route;
        bool needsToken;
    };
    static const std::map<std::string, RouteInfo>& routes();

    Json m_seed;
    std::vector<User> m_users;
    AccountState m_accountState = AccountState::active;
    bool m_tokensRevoked = false;
    std::int64_t m_tokenCounter = 0;
    std::int64_t m_orderCounter = 0;
    std::string m_subscribeOrigin = "http://127.0.0.1";
    std::string m_paymentBase = "http://127.0.0.1/pay";
    std::string m_pictureBase;
};

}  // namespace veskar::devpanel
