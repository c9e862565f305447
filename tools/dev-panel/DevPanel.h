#pragma once

#include "GatewayEnvelope.h"
#include "HttpMessage.h"
#include "PanelState.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veskar::devpanel {

/// How a gateway endpoint (or the subscription origin) behaves.
/// `Stopped` closes the listener itself, so connecting is refused.
enum class Health { healthy, noData, http500, dropped, slow, stopped };
std::optional<Health> healthFromText(std::string_view text);
std::string healthText(Health health);

/// Every listener of the development panel shares this one handler. It is a pure function of
/// the request and the in-memory state, so it is tested without sockets.
class DevPanel {
public:
    enum class Role { gateway, subscribe, time, doh, config, control };

    struct Options {
        std::string masterKey;
        int gatewayCount = 3;
        int dohCount = 2;
        std::int64_t windowMs = 300'000;
        std::int64_t slowMs = 10'000;
    };
    using NowMs = std::function<std::int64_t()>;
    using Random = std::function<Bytes(std::size_t)>;
    /// Opens or closes the listener of one endpoint.
    using ListenerSwitch = std::function<void(Role role, int index, bool listening)>;

    DevPanel(nlohmann::ordered_json seed, Options options, NowMs nowMs, Random random);

    /// The addresses the listeners were bound to, each "http://127.0.0.1:PORT".
    struct Addresses {
        std::vector<std::string> gateways;
        std::string subscribe;
        std::string time;
        std::vector<std::string> doh;
        std::string config;
        std::string control;
    };
    void setAddresses(Addresses addresses);
    const Options& options() const { return m_options; }
    void setListenerSwitch(ListenerSwitch listenerSwitch) { m_listenerSwitch = std::move(listenerSwitch); }

    HttpResponse handle(Role role, int index, const HttpRequest& request);

    /// The one line printed when every listener is up.
    nlohmann::ordered_json readyLine() const;
    bool stopRequested() const { return m_stopRequested; }

    PanelState& state() { return m_state; }
    const GatewayEnvelope& envelope() const { return m_envelope; }

private:
    using Json = nlohmann::ordered_json;
    struct Injection {
        int status = 500;
        std::string contentType = "application/json";
        std::string body;
        bool drop = false;
        std::int64_t delayMs = 0;
        std::int64_t stallMs = 0;
        int remaining = 1;  // negative: every request
    };

    static std::string endpointName(Role role, int index);
    HttpResponse dispatch(Role role, int index, const HttpRequest& request);
    std::optional<HttpResponse> takeInjection(const std::string& target);
    HttpResponse gateway(Role role, int index, const HttpRequest& request);
    HttpResponse sendPanelReply(const PanelReply& reply);
    HttpResponse timeService(const HttpRequest& request);
    HttpResponse dohService(const HttpRequest& request);
    HttpResponse configService(const HttpRequest& request);
    HttpResponse chatScript(const std::string& path) const;
    HttpResponse control(const HttpRequest& request);
    Json configDocument() const;
    Json stateJson() const;
    void reset();
    /// Subscribe and payment addresses in panel answers point at this panel's listeners.
    void pointStateAtAddresses();
    void setHealth(Role role, int index, Health health);

    Json m_seed;
    Options m_options;
    NowMs m_nowMs;
    Random m_random;
    PanelState m_state;
    GatewayEnvelope m_envelope;
    Addresses m_addresses;

    std::vector<Health> m_gatewayHealth;
    Health m_subscribeHealth = Health::healthy;
    std::map<std::string, Injection> m_injections;
    std::map<std::string, std::int64_t> m_endpointCounts;
    std::map<std::string, std::int64_t> m_routeCounts;
    /// Requests per path that the config listener answered (chat scripts, banners, release).
    std::map<std::string, std::int64_t> m_configPathCounts;
    std::map<std::string, std::int64_t> m_refusalCounts;
    /// The request inside the last envelope that was opened, as the client sent it.
    Json m_lastRequest;
    std::int64_t m_skewMs = 0;
    bool m_timeInSeconds = false;
    bool m_encryptReplies = true;
    std::string m_configFormat = "json";
    // The loopback chat scripts: "normal", "slow" (answered after m_chatDelayMs), "fail" (500) or
    // "never" (not answered while the panel runs).
    std::string m_chatMode = "normal";
    std::int64_t m_chatDelayMs = 3000;
    // The release document served at /release/latest.json (the seed's "release"); null: 404.
    Json m_release;
    std::optional<Json> m_configHosts;
    bool m_stopRequested = false;
    ListenerSwitch m_listenerSwitch;
};

}  // namespace veskar::devpanel
